#include "bridge/wire.h"

#include <utility>
#include <vector>

namespace quelt {
namespace {

enum Record : uint8_t {
  kIdent = 1,
  kPunctAlone = 2,
  kPunctJoint = 3,
  kLiteral = 4,
  kGroupOpen = 5,
  kGroupClose = 6,
  kCopy = 7,
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool done() const { return pos_ >= bytes_.size(); }

  Result<uint8_t> byte() {
    if (done()) return Error("truncated token encoding");
    return static_cast<uint8_t>(bytes_[pos_++]);
  }

  Result<uint64_t> varint() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      QUELT_TRY_ASSIGN(const uint8_t b, byte());
      value |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (b < 0x80) return value;
    }
    return Error("malformed length in token encoding");
  }

  // Fills `out` (an out-parameter: a Result<std::string> here trips bogus GCC 12 warnings).
  Status text(std::string &out) {
    QUELT_TRY_ASSIGN(const uint64_t len, varint());
    if (len > bytes_.size() - pos_) return Error("truncated token encoding");
    out.assign(bytes_.substr(pos_, static_cast<size_t>(len)));
    pos_ += static_cast<size_t>(len);
    return ok_status();
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

void put_varint(std::string &out, uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

void put_text(std::string &out, std::string_view text) {
  put_varint(out, text.size());
  out += text;
}

}  // namespace

Result<TokenStream> decode_tokens(std::string_view bytes) {
  struct Open {
    Delimiter delimiter;
    uint32_t id;
    TokenStream tokens;
  };
  std::vector<Open> stack;
  stack.push_back({Delimiter::None, kNoTokenId, {}});
  Reader in(bytes);
  uint32_t next_id = 0;
  while (!in.done()) {
    QUELT_TRY_ASSIGN(const uint8_t tag, in.byte());
    switch (tag) {
      case kIdent: {
        std::string text;
        QUELT_TRY(in.text(text));
        const bool raw = text.size() > 2 && text.compare(0, 2, "r#") == 0;
        if (raw) text.erase(0, 2);
        stack.back().tokens.push_back(TokenTree::ident(std::move(text), raw, next_id++));
        break;
      }
      case kPunctAlone:
      case kPunctJoint: {
        std::string text;
        QUELT_TRY(in.text(text));
        if (text.size() != 1) return Error("malformed punctuation in token encoding");
        stack.back().tokens.push_back(TokenTree::punct(
            text[0], tag == kPunctJoint ? Spacing::Joint : Spacing::Alone, next_id++));
        break;
      }
      case kLiteral: {
        std::string text;
        QUELT_TRY(in.text(text));
        stack.back().tokens.push_back(TokenTree::literal(std::move(text), next_id++));
        break;
      }
      case kGroupOpen: {
        QUELT_TRY_ASSIGN(const uint8_t d, in.byte());
        if (d > 3) return Error("malformed delimiter in token encoding");
        if (static_cast<int>(stack.size()) > kMaxNestingDepth) {
          return Error("the item nests delimiters more than " + std::to_string(kMaxNestingDepth) +
                       " levels deep, which quelt does not support");
        }
        stack.push_back({static_cast<Delimiter>(d), next_id++, {}});
        break;
      }
      case kGroupClose: {
        if (stack.size() < 2) return Error("unbalanced group in token encoding");
        Open done = std::move(stack.back());
        stack.pop_back();
        stack.back().tokens.push_back(
            TokenTree::group(done.delimiter, std::move(done.tokens), done.id));
        break;
      }
      default:
        return Error("unknown record in token encoding");
    }
  }
  if (stack.size() != 1) return Error("unbalanced group in token encoding");
  return std::move(stack.back().tokens);
}

namespace {

void encode_into(std::string &out, const TokenStream &stream) {
  for (const TokenTree &t : stream) {
    if (t.id != kNoTokenId) {
      out += static_cast<char>(kCopy);
      put_varint(out, t.id);
      continue;
    }
    switch (t.kind) {
      case TokenKind::Ident:
        out += static_cast<char>(kIdent);
        put_text(out, t.ident_source());
        break;
      case TokenKind::Punct:
        out += static_cast<char>(t.spacing == Spacing::Joint ? kPunctJoint : kPunctAlone);
        put_text(out, t.text);
        break;
      case TokenKind::Literal:
        out += static_cast<char>(kLiteral);
        put_text(out, t.text);
        break;
      case TokenKind::Group:
        out += static_cast<char>(kGroupOpen);
        out += static_cast<char>(t.delimiter);
        // New groups are built by the engine's own templates, a few levels deep; copied input
        // groups never get here, so this recursion stays shallow.
        encode_into(out, t.contents());
        out += static_cast<char>(kGroupClose);
        break;
    }
  }
}

}  // namespace

std::string encode_tokens(const TokenStream &stream) {
  std::string out;
  encode_into(out, stream);
  return out;
}

}  // namespace quelt
