// Code: the output of a derive, a flat sequence of tokens that templates write into.
//
// A group is a node followed by its contents, so appending one piece of code to another copies
// plain nodes and their text, with no tree to rebuild and no allocation per token. Tokens keep
// the id they had (see TokenTree): copied input tokens keep their spans, new tokens have none
// or borrow the span of an input token. The bridge (bridge/wire.h) and the printer
// (syntax/printer.h) both read this form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/pod_buffer.h"
#include "syntax/token.h"

namespace quelt {

// Deepest nesting of groups inside one template's text.
inline constexpr size_t kTemplateDepth = 32;

struct CodeRun;

struct CodeNode {
  uint32_t text_begin = 0;  // into Code's text: an identifier without `r#`, a punct, a literal
  uint32_t text_size = 0;
  uint32_t id = kNoTokenId;  // as TokenTree::id
  // A group: how many nodes follow that are inside it (while it is open, the index of the
  // group open around it).
  uint32_t contents = 0;
  TokenKind kind = TokenKind::Ident;
  Spacing spacing = Spacing::Alone;
  Delimiter delimiter = Delimiter::None;
  bool raw = false;
  // A run of a template's new tokens, standing for all of them; `id` is theirs.
  const CodeRun *run = nullptr;

  bool is_run() const { return run != nullptr; }
  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_copy() const { return (id & kBorrowedSpan) == 0; }
  uint32_t span_source() const {
    return is_copy() || id == kNoTokenId ? kNoTokenId : id & ~kBorrowedSpan;
  }
};

class Code {
 public:
  Code() = default;
  // Input tokens, or tokens made by the engine, with their ids.
  Code(const TokenStream &tokens);  // NOLINT(google-explicit-constructor): streams bind as code
  Code(const TokenTree &token);     // NOLINT(google-explicit-constructor)

  bool empty() const { return nodes_.empty(); }
  size_t size() const { return nodes_.size(); }
  size_t text_size() const { return text_.size(); }
  const PodBuffer<CodeNode> &nodes() const { return nodes_; }
  std::string_view text(const CodeNode &node) const {
    return {text_.data() + node.text_begin, node.text_size};
  }

  void append(const Code &more);
  void append(const TokenTree &token);
  void append(const TokenStream &tokens);
  // A template's run, by reference: it lives as long as the thread (see syntax/builder.h).
  void append(const CodeRun &run);
  // A group of what is written between open_group and close_group.
  void open_group(Delimiter delimiter, uint32_t id = kNoTokenId);
  void close_group();
  void reserve(size_t nodes, size_t text);

  // Whether an identifier among the tokens (in groups and runs too) is `word`, not raw.
  bool has_word(std::string_view word) const;

  // Every new token (new groups' contents too) takes the span of input token `source`.
  void borrow_span(uint32_t source);

  // The same code with every run replaced by its tokens (taking the run's id).
  Code expanded() const;
  // The same tokens as a tree, for the tests and fuzz targets that look at them one by one.
  TokenStream to_tokens() const;

 private:
  void token(TokenKind kind, std::string_view text, uint32_t id, Spacing spacing, bool raw);

  PodBuffer<CodeNode> nodes_;
  PodBuffer<char> text_;
  uint32_t open_ = kNoTokenId;  // the innermost group not yet closed
};

// New tokens of a template between its places, written as one node. The bridge sends `exact`,
// their text as print_exact spells it; the printer and `expanded` read `code`. A run never ends
// in joint punctuation, whose spacing would depend on what follows.
struct CodeRun {
  Code code;
  std::string exact;
  // The bridge's records of the tokens one by one, for a run that borrows a span; written at
  // the first such use (templates belong to one thread).
  mutable std::string records;
};

}  // namespace quelt
