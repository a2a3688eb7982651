// A read position in one level of a token stream; groups are entered with a new Cursor over
// their contents.
#pragma once

#include <cstddef>

#include "syntax/token.h"

namespace quelt {

class Cursor {
 public:
  explicit Cursor(const TokenStream &stream) : stream_(&stream) {}

  bool eof() const { return pos_ >= stream_->size(); }
  // The token `ahead` places on, or nullptr past the end.
  const TokenTree *peek(size_t ahead = 0) const {
    return pos_ + ahead < stream_->size() ? &(*stream_)[pos_ + ahead] : nullptr;
  }
  const TokenTree &next() { return (*stream_)[pos_++]; }
  size_t position() const { return pos_; }
  void seek(size_t pos) { pos_ = pos; }
  const TokenStream &stream() const { return *stream_; }

  bool peek_punct(char ch, size_t ahead = 0) const {
    const TokenTree *t = peek(ahead);
    return t != nullptr && t->is_punct(ch);
  }
  bool peek_word(std::string_view word, size_t ahead = 0) const {
    const TokenTree *t = peek(ahead);
    return t != nullptr && t->is_word(word);
  }
  // Consumes the punctuation `ch` if it is next.
  bool eat_punct(char ch) {
    if (!peek_punct(ch)) return false;
    ++pos_;
    return true;
  }
  bool eat_word(std::string_view word) {
    if (!peek_word(word)) return false;
    ++pos_;
    return true;
  }
  // The tokens from `from` up to the current position.
  TokenStream slice(size_t from) const {
    return TokenStream(stream_->begin() + static_cast<std::ptrdiff_t>(from),
                       stream_->begin() + static_cast<std::ptrdiff_t>(pos_));
  }

 private:
  const TokenStream *stream_;
  size_t pos_ = 0;
};

}  // namespace quelt
