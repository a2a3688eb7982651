#include "bridge/wire.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "syntax/printer.h"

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
    QUELT_TRY_ASSIGN(const size_t len, text_len());
    out.assign(bytes_.substr(pos_, len));
    pos_ += len;
    return ok_status();
  }

  Status skip_text() {
    QUELT_TRY_ASSIGN(const size_t len, text_len());
    pos_ += len;
    return ok_status();
  }

 private:
  // A text's length, which the rest of the input must hold.
  Result<size_t> text_len() {
    QUELT_TRY_ASSIGN(const uint64_t len, varint());
    if (len > bytes_.size() - pos_) return Error("truncated token encoding");
    return static_cast<size_t>(len);
  }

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

// How many tokens lie directly at the top level and in each group, the groups in the order they
// open, so that decoding sizes each level's vector once instead of growing it token by token (an
// enumeration's braces hold thousands). Malformed input ends the count; decoding reports it.
std::vector<uint32_t> level_sizes(std::string_view bytes) {
  std::vector<uint32_t> sizes(1, 0);
  std::vector<size_t> open;  // the levels around the current one, as indices into `sizes`
  size_t level = 0;
  Reader in(bytes);
  while (!in.done()) {
    const Result<uint8_t> tag = in.byte();  // not done: there is a byte
    if (*tag == kGroupClose) {
      if (!open.empty()) {
        level = open.back();
        open.pop_back();
      }
      continue;
    }
    ++sizes[level];
    if (*tag == kGroupOpen) {
      if (!in.byte().ok()) break;  // the delimiter
      open.push_back(level);
      level = sizes.size();
      sizes.push_back(0);
      continue;
    }
    // Every other input record is a text.
    if (!in.skip_text().ok()) break;
  }
  return sizes;
}

}  // namespace

Result<TokenStream> decode_tokens(std::string_view bytes) {
  struct Open {
    Delimiter delimiter;
    uint32_t id;
    TokenStream tokens;
  };
  const std::vector<uint32_t> sizes = level_sizes(bytes);
  size_t levels = 0;  // the levels opened so far, the top one included
  std::vector<Open> stack;
  stack.push_back({Delimiter::None, kNoTokenId, {}});
  stack.back().tokens.reserve(sizes[levels++]);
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
        if (levels < sizes.size()) stack.back().tokens.reserve(sizes[levels++]);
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
void put_token(std::string &out, TokenKind kind, Spacing spacing, bool raw, std::string_view text);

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

void encode_token(std::string &out, const TokenTree &t) {
  if (t.is_copy()) {
    out += static_cast<char>(kCopy);
    put_varint(out, t.id);
    return;
  }
  if (t.kind != TokenKind::Group) {
    put_token(out, t.kind, t.spacing, t.raw, t.text);
    return;
  }
  out += static_cast<char>(kGroupOpen);
  out += static_cast<char>(t.delimiter);
  // New groups are built by the engine's own templates, a few levels deep; copied input groups
  // never get here, so this recursion stays shallow.
  encode_into(out, t.contents());
  out += static_cast<char>(kGroupClose);
}

void encode_into(std::string &out, const TokenStream &stream) {
  for (const TokenTree &t : stream) encode_token(out, t);
}

// Per node: whether it is new with nothing copied inside, so that it can travel as text. A
// group without delimiters has no spelling. Groups come before their contents, so this is
// decided from the end.
std::vector<uint8_t> new_nodes(const Code &code) {
  const size_t count = code.size();
  const CodeNode *nodes = code.nodes().data();
  std::vector<uint8_t> fresh(count);
  uint8_t *out = fresh.data();
  for (size_t i = count; i-- > 0;) {
    const CodeNode &n = nodes[i];
    bool is_new = n.id == kNoTokenId;
    if (is_new && n.is_group()) {
      is_new = n.delimiter != Delimiter::None;
      const size_t end = i + 1 + n.contents;
      for (size_t j = i + 1; is_new && j < end; j += 1 + nodes[j].contents) is_new = out[j] != 0;
    }
    out[i] = is_new ? 1 : 0;
  }
  return fresh;
}

void put_token(std::string &out, TokenKind kind, Spacing spacing, bool raw, std::string_view text) {
  switch (kind) {
    case TokenKind::Ident:
      out += static_cast<char>(kIdent);
      put_varint(out, text.size() + (raw ? 2 : 0));
      if (raw) out += "r#";
      out += text;
      break;
    case TokenKind::Punct:
      out += static_cast<char>(spacing == Spacing::Joint ? kPunctJoint : kPunctAlone);
      put_text(out, text);
      break;
    case TokenKind::Literal:
      out += static_cast<char>(kLiteral);
      put_text(out, text);
      break;
    case TokenKind::Group:
      break;  // the callers write groups
  }
}

// The tokens of a run, one record each, taking the span of input token `source`. The records
// are the same each time, so they are made once per run.
void put_borrowed_run(std::string &out, const CodeRun &run, uint32_t source, SpanState &spans) {
  if (run.records.empty()) {
    const Code &code = run.code;
    const CodeNode *nodes = code.nodes().data();
    uint32_t ends[kTemplateDepth];  // where the open groups end
    size_t open = 0;
    for (size_t i = 0;; ++i) {
      while (open > 0 && ends[open - 1] == i) {
        --open;
        run.records += static_cast<char>(kGroupClose);
      }
      if (i >= code.size()) break;
      const CodeNode &n = nodes[i];
      if (!n.is_group()) {
        put_token(run.records, n.kind, n.spacing, n.raw, code.text(n));
        continue;
      }
      if (open == kTemplateDepth) throw std::logic_error("a template nests groups too deep");
      run.records += static_cast<char>(kGroupOpen);
      run.records += static_cast<char>(n.delimiter);
      ends[open++] = static_cast<uint32_t>(i + 1 + n.contents);
    }
  }
  spans.set(out, source);
  out += run.records;
}

class OutputEncoder {
 public:
  OutputEncoder(const Code &code, std::string &out)
      : code_(code), nodes_(code.nodes().data()), fresh_(new_nodes(code)), out_(out) {}

  // The sibling nodes from `begin` to `end`. Runs of nodes that can travel as text go as one
  // Text record: new ones, except joint punctuation whose follower does not (its spacing lives
  // only in its own record).
  void level(size_t begin, size_t end) {
    size_t i = begin;
    while (i < end) {
      if (as_text(i, end)) {
        size_t run_end = i;
        while (run_end < end && as_text(run_end, end)) run_end = next(run_end);
        text_.clear();
        print_exact(code_, i, run_end, text_);
        out_ += static_cast<char>(kText);
        put_text(out_, text_);
        i = run_end;
        continue;
      }
      const CodeNode &n = nodes_[i];
      if (n.is_run()) {
        put_borrowed_run(out_, *n.run, n.span_source(), spans_);
      } else if (n.is_group() && !n.is_copy()) {
        // Engine groups are a few template levels deep, and input groups come as copies, so
        // this recursion stays shallow.
        spans_.set(out_, n.span_source());
        out_ += static_cast<char>(kGroupOpen);
        out_ += static_cast<char>(n.delimiter);
        level(i + 1, i + 1 + n.contents);
        out_ += static_cast<char>(kGroupClose);
      } else if (n.is_copy()) {
        out_ += static_cast<char>(kCopy);
        put_varint(out_, n.id);
      } else {
        spans_.set(out_, n.span_source());
        put_token(out_, n.kind, n.spacing, n.raw, code_.text(n));
      }
      i = next(i);
    }
  }

 private:
  size_t next(size_t i) const { return i + 1 + nodes_[i].contents; }
  bool joint(size_t i) const { return nodes_[i].is_punct() && nodes_[i].spacing == Spacing::Joint; }

  bool as_text(size_t i, size_t end) const {
    if (fresh_[i] == 0) return false;
    // Joint punctuation goes as text only before a token that does.
    while (joint(i)) {
      i = next(i);
      if (i >= end || fresh_[i] == 0) return false;
    }
    return true;
  }

  const Code &code_;
  const CodeNode *nodes_;
  std::vector<uint8_t> fresh_;
  std::string &out_;
  std::string text_;
  SpanState spans_;
};

}  // namespace

std::string encode_tokens(const TokenStream &stream) {
  std::string out;
  encode_into(out, stream);
  return out;
}

std::string encode_output(const Code &code) {
  std::string out;
  OutputEncoder(code, out).level(0, code.size());
  return out;
}

}  // namespace quelt
