/*
 * Stores generated tokens as a flat list of nodes whose text lies in one shared buffer, and turns
 * that list back into a token tree. Writers add single tokens, trees, other code or references to
 * template runs, and nested contents are bracketed by opening and closing a group. The groups
 * still open form a chain threaded through the nodes themselves, so no separate stack is kept
 * while writing. Reading back as a tree first swaps runs for their tokens, then rebuilds the
 * nesting with an explicit stack.
 */
#include "syntax/code.h"

#include <stdexcept>
#include <utility>

namespace quelt {

Code::Code(const TokenStream &tokens) { append(tokens); }

Code::Code(const TokenTree &token) { append(token); }

// Both arguments are amounts to add to what is already held, not totals.
void Code::reserve(size_t nodes, size_t text) {
  nodes_.reserve(nodes_.size() + nodes);
  text_.reserve(text_.size() + text);
}

void Code::token(TokenKind kind, std::string_view text, uint32_t id, Spacing spacing, bool raw) {
  CodeNode node;
  // The offset is the buffer's size before this token's text goes in, so it must be read before
  // the append below.
  node.text_begin = static_cast<uint32_t>(text_.size());
  node.text_size = static_cast<uint32_t>(text.size());
  node.id = id;
  node.kind = kind;
  node.spacing = spacing;
  node.raw = raw;
  text_.append(text.data(), text.size());
  nodes_.push_back(node);
}

void Code::append(const Code &more) {
  if (more.nodes_.empty()) return;
  // In an open group `contents` holds an index into `more`'s own nodes, which would point at the
  // wrong node once copied here.
  if (more.open_ != kNoTokenId) throw std::logic_error("code appended with a group still open");
  const auto shift = static_cast<uint32_t>(text_.size());
  const size_t first = nodes_.size();
  nodes_.append(more.nodes_.data(), more.nodes_.size());
  text_.append(more.text_.data(), more.text_.size());
  // Only tokens have text; code with none (runs and groups only) keeps its offsets.
  if (shift == 0 || more.text_.empty()) return;
  // With 10 bytes already here, a copied token at offset 3 moves to 13. A closed group's
  // `contents` is a count, so it needs no shift.
  CodeNode *node = nodes_.data() + first;
  CodeNode *const end = nodes_.data() + nodes_.size();
  for (; node != end; ++node) node->text_begin += shift;
}

void Code::append(const TokenTree &t) {
  if (!t.is_group()) {
    token(t.kind, t.text, t.id, t.spacing, t.raw);
    return;
  }
  open_group(t.delimiter, t.id);
  // Input nests at most kMaxNestingDepth deep (the bridge and the lexer refuse more), and the
  // engine's own groups a few levels, so this recursion stays bounded.
  append(t.contents());
  close_group();
}

void Code::append(const TokenStream &tokens) {
  for (const TokenTree &t : tokens) append(t);
}

void Code::append(const CodeRun &run) {
  CodeNode node;
  // The node keeps its default kind, Ident, so readers must test is_run() before is_ident().
  node.run = &run;
  nodes_.push_back(node);
}

void Code::open_group(Delimiter delimiter, uint32_t id) {
  CodeNode node;
  node.kind = TokenKind::Group;
  node.delimiter = delimiter;
  node.id = id;
  node.text_begin = static_cast<uint32_t>(text_.size());
  // Until the group closes, `contents` links to the group around it. Opening node 4 inside open
  // node 1 stores 1 here and makes `open_` 4.
  node.contents = open_;
  open_ = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back(node);
}

void Code::close_group() {
  if (open_ == kNoTokenId) throw std::logic_error("code closes a group it did not open");
  CodeNode &group = nodes_[open_];
  // The link must be read before the count overwrites it. Closing node 4 with 7 nodes written
  // restores `open_` to 1 and stores 7 - 4 - 1 = 2.
  open_ = group.contents;
  group.contents =
      static_cast<uint32_t>(nodes_.size()) - static_cast<uint32_t>(&group - nodes_.data()) - 1;
}

bool Code::has_word(std::string_view word) const {
  for (const CodeNode &node : nodes_) {
    if (node.is_run()) {
      if (node.run->code.has_word(word)) return true;
    } else if (node.is_ident() && !node.raw && text(node) == word) {
      return true;
    }
  }
  return false;
}

void Code::borrow_span(uint32_t source) {
  if (source == kNoTokenId) return;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    CodeNode &node = nodes_[i];
    if (node.is_copy()) {
      // A copied group is the input's, contents and all.
      if (node.is_group()) i += node.contents;
      continue;
    }
    // A new group is not skipped, so its contents are visited too, and a span borrowed earlier is
    // replaced. A run gets the id on its one node, and expanded() passes it on to the tokens.
    node.id = source | kBorrowedSpan;
  }
}

namespace {

// Builds the tokens of nodes [begin, end), a group's contents, without recursion: input can
// nest kMaxNestingDepth deep.
TokenStream tree_of(const Code &code) {
  struct Open {
    TokenStream tokens;
    // Index of the first node after the group.
    size_t end;
    const CodeNode *group;
  };
  const PodBuffer<CodeNode> &nodes = code.nodes();
  std::vector<Open> stack;
  // The bottom entry collects the top-level tokens. It has no group and is not popped, as the loop
  // below stops at size 1.
  stack.push_back({{}, nodes.size(), nullptr});
  for (size_t i = 0;; ++i) {
    // Several groups can end at one index: in `([x])` both end at 3, and the inner one must close
    // first to land in the outer. This runs before the bounds check so that groups ending at the
    // last node are closed too.
    while (stack.size() > 1 && i == stack.back().end) {
      Open done = std::move(stack.back());
      stack.pop_back();
      stack.back().tokens.push_back(
          TokenTree::group(done.group->delimiter, std::move(done.tokens), done.group->id));
    }
    if (i >= nodes.size()) break;
    const CodeNode &node = nodes[i];
    TokenStream &out = stack.back().tokens;
    const std::string text(code.text(node));
    switch (node.kind) {
      case TokenKind::Ident:
        out.push_back(TokenTree::ident(text, node.raw, node.id));
        break;
      case TokenKind::Punct:
        // A punct without text becomes a space, which avoids indexing an empty string.
        out.push_back(TokenTree::punct(text.empty() ? ' ' : text[0], node.spacing, node.id));
        break;
      case TokenKind::Literal:
        out.push_back(TokenTree::literal(text, node.id));
        break;
      case TokenKind::Group:
        stack.push_back({{}, i + 1 + node.contents, &node});
        break;
    }
  }
  return std::move(stack.front().tokens);
}

}  // namespace

Code Code::expanded() const {
  Code out;
  std::vector<size_t> ends;  // where the groups open in `out` end among these nodes
  for (size_t i = 0;; ++i) {
    while (!ends.empty() && ends.back() == i) {
      ends.pop_back();
      // Closing recomputes the count, since a run can grow into several nodes: a group holding one
      // run of three tokens goes from 1 to 3.
      out.close_group();
    }
    if (i >= nodes_.size()) break;
    const CodeNode &n = nodes_[i];
    if (n.is_run()) {
      // Works on a copy, because the run is shared by reference and another use may borrow a
      // different span.
      Code tokens = n.run->code;
      tokens.borrow_span(n.span_source());
      out.append(tokens);
    } else if (n.is_group()) {
      out.open_group(n.delimiter, n.id);
      ends.push_back(i + 1 + n.contents);
    } else {
      out.token(n.kind, text(n), n.id, n.spacing, n.raw);
    }
  }
  return out;
}

TokenStream Code::to_tokens() const { return tree_of(expanded()); }

}  // namespace quelt
