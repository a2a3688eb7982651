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
  kText = 8,
  kSpan = 9,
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
    // Ids with the borrowed-span bit would read as spans; no real input comes near.
    if (next_id >= kBorrowedSpan - 1) return Error("the item has too many tokens");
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

void encode_into(std::string &out, const TokenStream &stream);

// The span that the new tokens written one by one take, as the last Span record set it.
struct SpanState {
  uint32_t current = kNoTokenId;

  void set(std::string &out, uint32_t source) {
    if (source == current) return;
    current = source;
    out += static_cast<char>(kSpan);
    put_varint(out, source == kNoTokenId ? 0 : uint64_t{source} + 1);
  }
};

void encode_token(std::string &out, const TokenTree &t, SpanState *spans = nullptr) {
  if (t.is_copy()) {
    out += static_cast<char>(kCopy);
    put_varint(out, t.id);
    return;
  }
  if (spans != nullptr) spans->set(out, t.span_source());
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

void encode_into(std::string &out, const TokenStream &stream) {
  for (const TokenTree &t : stream) encode_token(out, t);
}

// A token the engine made with nothing copied inside, which can travel as text. A group
// without delimiters has no spelling.
bool is_new(const TokenTree &t) {
  if (t.id != kNoTokenId) return false;  // copied, or with a borrowed span
  if (!t.is_group()) return true;
  if (t.delimiter == Delimiter::None) return false;
  for (const TokenTree &inner : t.contents()) {
    if (!is_new(inner)) return false;
  }
  return true;
}

// Whether `b` is written right after `a`: only after joint punctuation, so `::` and `=>` lex back
// as the same marks with the same spacing, and `'a` as a lifetime. `//` and `/*` would open a
// comment, so they stay apart.
bool touches(const TokenTree &a, const TokenTree &b) {
  if (!a.is_punct() || a.spacing != Spacing::Joint) return false;
  if (a.is_punct('\'')) return b.is_ident();
  if (a.is_punct('/') && (b.is_punct('/') || b.is_punct('*'))) return false;
  return b.is_punct();
}

void put_source(std::string &text, const TokenTree &t);

void put_source(std::string &text, const TokenStream &stream) {
  for (size_t i = 0; i < stream.size(); ++i) {
    if (i > 0 && !touches(stream[i - 1], stream[i])) text += ' ';
    put_source(text, stream[i]);
  }
}

void put_source(std::string &text, const TokenTree &t) {
  switch (t.kind) {
    case TokenKind::Ident:
      if (t.raw) text += "r#";
      text += t.text;
      break;
    case TokenKind::Punct:
    case TokenKind::Literal:
      text += t.text;
      break;
    case TokenKind::Group: {
      static constexpr std::string_view kOpen = "({[";
      static constexpr std::string_view kClose = ")}]";
      const auto d = static_cast<size_t>(t.delimiter);
      text += kOpen[d];
      put_source(text, t.contents());
      text += kClose[d];
      break;
    }
  }
}

void encode_output_into(std::string &out, const TokenStream &stream, SpanState &spans) {
  std::string text;
  const auto flush = [&] {
    if (text.empty()) return;
    out += static_cast<char>(kText);
    put_text(out, text);
    text.clear();
  };
  // Which tokens go into text: new ones, except joint punctuation whose follower does not (its
  // spacing lives only in its own record), decided from the end.
  std::vector<uint8_t> as_text(stream.size());
  for (size_t i = stream.size(); i-- > 0;) {
    const TokenTree &t = stream[i];
    const bool joint = t.is_punct() && t.spacing == Spacing::Joint;
    as_text[i] = is_new(t) && (!joint || (i + 1 < stream.size() && as_text[i + 1] != 0));
  }
  for (size_t i = 0; i < stream.size(); ++i) {
    const TokenTree &t = stream[i];
    if (as_text[i] != 0) {
      if (!text.empty() && !touches(stream[i - 1], t)) text += ' ';
      put_source(text, t);
      continue;
    }
    flush();
    if (t.is_group() && !t.is_copy()) {
      // Engine groups are a few template levels deep, so this recursion stays shallow.
      spans.set(out, t.span_source());
      out += static_cast<char>(kGroupOpen);
      out += static_cast<char>(t.delimiter);
      encode_output_into(out, t.contents(), spans);
      out += static_cast<char>(kGroupClose);
    } else {
      encode_token(out, t, &spans);
    }
  }
  flush();
}

}  // namespace

std::string encode_tokens(const TokenStream &stream) {
  std::string out;
  encode_into(out, stream);
  return out;
}

std::string encode_output(const TokenStream &stream) {
  std::string out;
  SpanState spans;
  encode_output_into(out, stream, spans);
  return out;
}

}  // namespace quelt
