#include "syntax/builder.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "syntax/lexer.h"
#include "syntax/literal.h"

namespace quelt {
namespace {

const TokenStream *find_binding(std::initializer_list<Binding> bindings, std::string_view name) {
  for (const Binding &b : bindings) {
    if (b.name == name) return &b.value;
  }
  return nullptr;
}

TokenStream substitute(const TokenStream &tmpl, std::initializer_list<Binding> bindings,
                       std::string_view source) {
  // Sized up front: looking each binding up twice costs less than growing the result while the
  // bound streams go in (a few percent of a derive, by the bridge benchmark).
  size_t size = tmpl.size();
  for (size_t i = 0; i + 1 < tmpl.size(); ++i) {
    if (!tmpl[i].is_punct('$') || !tmpl[i + 1].is_ident()) continue;
    if (const TokenStream *value = find_binding(bindings, tmpl[i + 1].text)) {
      size += value->size();
    }
  }
  TokenStream out;
  out.reserve(size);
  for (size_t i = 0; i < tmpl.size(); ++i) {
    const TokenTree &t = tmpl[i];
    if (t.is_punct('$')) {
      if (i + 1 >= tmpl.size() || !tmpl[i + 1].is_ident()) {
        throw std::logic_error("template `" + std::string(source) + "`: `$` without a name");
      }
      const std::string &name = tmpl[++i].text;
      const TokenStream *value = find_binding(bindings, name);
      if (value == nullptr) {
        throw std::logic_error("template `" + std::string(source) + "`: unbound `$" + name + "`");
      }
      out.insert(out.end(), value->begin(), value->end());
    } else if (t.is_group()) {
      out.push_back(TokenTree::group(t.delimiter, substitute(t.contents(), bindings, source)));
    } else {
      out.push_back(t);
    }
  }
  return out;
}

// Templates are fixed program text, so each is lexed once per thread and kept. User input never
// enters a template's text (it comes in through bindings), so the cache holds only our own
// templates; the bound keeps a misuse from growing it without limit.
struct TemplateHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

const TokenStream &lexed_template(std::string_view tmpl) {
  constexpr size_t kMaxCached = 1024;
  thread_local std::unordered_map<std::string, TokenStream, TemplateHash, std::equal_to<>> cache;
  auto found = cache.find(tmpl);
  if (found != cache.end()) return found->second;
  Result<TokenStream> tokens = lex(tmpl);
  if (!tokens.ok()) {
    throw std::logic_error("template `" + std::string(tmpl) + "`: " + tokens.error().message());
  }
  if (cache.size() >= kMaxCached) {
    thread_local TokenStream scratch;
    scratch = std::move(tokens).value();
    return scratch;
  }
  return cache.emplace(std::string(tmpl), std::move(tokens).value()).first->second;
}

}  // namespace

TokenStream quote(std::string_view tmpl, std::initializer_list<Binding> bindings) {
  return substitute(lexed_template(tmpl), bindings, tmpl);
}

TokenTree make_ident(std::string_view name) {
  if (name.substr(0, 2) == "r#") return TokenTree::ident(std::string(name.substr(2)), true);
  return TokenTree::ident(std::string(name));
}

TokenTree make_string_lit(std::string_view value) {
  return TokenTree::literal(quote_string(value));
}

TokenTree make_byte_string_lit(std::string_view bytes) {
  return TokenTree::literal(quote_byte_string(bytes));
}

TokenTree make_unsuffixed_int(uint64_t value) { return TokenTree::literal(std::to_string(value)); }

TokenStream make_uint(uint64_t value, std::string_view suffix) {
  return {TokenTree::literal(std::to_string(value) + std::string(suffix))};
}

TokenStream make_int(int64_t value, std::string_view suffix) {
  if (value >= 0) return make_uint(static_cast<uint64_t>(value), suffix);
  // The magnitude of INT64_MIN does not fit in int64_t; compute it unsigned.
  const uint64_t magnitude = 0 - static_cast<uint64_t>(value);
  return {TokenTree::punct('-'),
          TokenTree::literal(std::to_string(magnitude) + std::string(suffix))};
}

void append(TokenStream &out, const TokenStream &more) {
  out.insert(out.end(), more.begin(), more.end());
}

void append(TokenStream &out, TokenTree token) { out.push_back(std::move(token)); }

namespace {

void borrow_span_in(uint32_t source, TokenStream &stream) {
  for (TokenTree &t : stream) {
    if (t.is_copy()) continue;
    t.borrow_span(source);
    if (t.is_group()) {
      // Engine groups are a few template levels deep, so this recursion stays shallow.
      TokenStream contents = t.contents();
      borrow_span_in(source, contents);
      t.stream = Shared<TokenStream>::make(std::move(contents));
    }
  }
}

}  // namespace

TokenStream at_span_of(const TokenTree &anchor, TokenStream stream) {
  const uint32_t source = anchor.is_copy() ? anchor.id : anchor.span_source();
  if (source != kNoTokenId) borrow_span_in(source, stream);
  return stream;
}

TokenStream join(const std::vector<TokenStream> &parts, char separator) {
  TokenStream out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back(TokenTree::punct(separator));
    append(out, parts[i]);
  }
  return out;
}

}  // namespace quelt
