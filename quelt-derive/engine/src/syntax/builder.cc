#include "syntax/builder.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "syntax/lexer.h"
#include "syntax/literal.h"
#include "syntax/printer.h"

namespace quelt {
namespace {

// A template, lexed: runs of new tokens, groups that hold places, and places.
struct Segment {
  enum Kind : uint8_t { Run, Tokens, Open, Close, Place };
  Kind kind = Run;
  Delimiter delimiter = Delimiter::None;  // Open
  std::string name;                       // Place
  CodeRun run;                            // Run
  Code tokens;                            // Tokens: joint punctuation that ends a run
};

bool has_place(const TokenStream &tokens) {
  for (const TokenTree &t : tokens) {
    if (t.is_punct('$')) return true;
    // Templates are our own text, a few groups deep.
    if (t.is_group() && has_place(t.contents())) return true;
  }
  return false;
}

// Ends the run of `pending` tokens: a run, and the joint punctuation at its end apart.
void flush_run(TokenStream &pending, std::vector<Segment> &out) {
  size_t cut = pending.size();
  while (cut > 0 && pending[cut - 1].is_punct() && pending[cut - 1].spacing == Spacing::Joint) {
    --cut;
  }
  if (cut > 0) {
    Segment s;
    for (size_t i = 0; i < cut; ++i) {
      s.run.code.append(pending[i]);
    }
    print_exact(s.run.code, 0, s.run.code.size(), s.run.exact);
    out.push_back(std::move(s));
  }
  if (cut < pending.size()) {
    Segment s;
    s.kind = Segment::Tokens;
    for (size_t i = cut; i < pending.size(); ++i) s.tokens.append(pending[i]);
    out.push_back(std::move(s));
  }
  pending.clear();
}

void compile_segments(const TokenStream &tokens, std::string_view source,
                      std::vector<Segment> &out) {
  TokenStream pending;
  const auto segment = [&](Segment::Kind kind, Delimiter delimiter = Delimiter::None,
                           std::string name = {}) {
    flush_run(pending, out);
    Segment s;
    s.kind = kind;
    s.delimiter = delimiter;
    s.name = std::move(name);
    out.push_back(std::move(s));
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree &t = tokens[i];
    if (t.is_punct('$')) {
      if (i + 1 >= tokens.size() || !tokens[i + 1].is_ident()) {
        throw std::logic_error("template `" + std::string(source) + "`: `$` without a name");
      }
      segment(Segment::Place, Delimiter::None, tokens[++i].text);
    } else if (t.is_group() && has_place(t.contents())) {
      segment(Segment::Open, t.delimiter);
      compile_segments(t.contents(), source, out);
      segment(Segment::Close);
    } else {
      pending.push_back(t);
    }
  }
  flush_run(pending, out);
}

struct Template {
  std::vector<Segment> segments;
  size_t places = 0;
};

// Templates are fixed program text, so each is lexed once per thread and kept for the thread's
// life: code refers to the runs of new tokens in them. User input never enters a template's
// text (it comes in through bindings), so the cache holds only the engine's own few hundred
// templates; the bound turns a misuse into an internal error instead of unbounded growth.
struct TemplateHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

const Template &compiled_template(std::string_view tmpl) {
  constexpr size_t kMaxCached = 4096;
  thread_local std::unordered_map<std::string, Template, TemplateHash, std::equal_to<>> cache;
  // Templates are literals, so most calls find theirs by address, which costs no hash of the
  // text; the text is still compared, in case an address was reused for other text.
  thread_local std::unordered_map<const char *, const std::pair<const std::string, Template> *>
      by_address;
  if (auto known = by_address.find(tmpl.data()); known != by_address.end()) {
    if (known->second->first == tmpl) return known->second->second;
  }
  auto found = cache.find(tmpl);
  if (found != cache.end()) {
    if (by_address.size() < kMaxCached) by_address[tmpl.data()] = &*found;
    return found->second;
  }
  if (cache.size() >= kMaxCached) throw std::logic_error("too many distinct templates");
  Result<TokenStream> tokens = lex(tmpl);
  if (!tokens.ok()) {
    throw std::logic_error("template `" + std::string(tmpl) + "`: " + tokens.error().message());
  }
  Template compiled;
  compile_segments(*tokens, tmpl, compiled.segments);
  for (const Segment &s : compiled.segments) compiled.places += s.kind == Segment::Place ? 1 : 0;
  const auto &entry = *cache.emplace(std::string(tmpl), std::move(compiled)).first;
  if (by_address.size() < kMaxCached) by_address[tmpl.data()] = &entry;
  return entry.second;
}

const Binding *find_binding(std::initializer_list<Binding> bindings, std::string_view name) {
  for (const Binding &b : bindings) {
    if (b.name.size() == name.size() && std::memcmp(b.name.data(), name.data(), name.size()) == 0) {
      return &b;
    }
  }
  return nullptr;
}

}  // namespace

void quote_into(Code &out, std::string_view tmpl, std::initializer_list<Binding> bindings) {
  const Template &t = compiled_template(tmpl);
  // The bindings of the places, found first so that the output is sized once: growing it while
  // the bound code goes in costs more than looking the places up.
  constexpr size_t kInline = 32;  // more places than any template has, so no allocation
  const Binding *inline_bound[kInline] = {};
  std::vector<const Binding *> more;
  if (t.places > kInline) more.resize(t.places);
  const Binding **bound = t.places > kInline ? more.data() : inline_bound;
  size_t found = 0;
  size_t nodes = t.segments.size();
  size_t text = 0;
  for (const Segment &s : t.segments) {
    if (s.kind != Segment::Place) continue;
    const Binding *b = find_binding(bindings, s.name);
    if (b == nullptr) {
      throw std::logic_error("template `" + std::string(tmpl) + "`: unbound `$" + s.name + "`");
    }
    bound[found++] = b;
    if (b->code != nullptr) {
      nodes += b->code->size();
      text += b->code->text_size();
    } else if (b->tokens != nullptr) {
      nodes += b->tokens->size();
    }
  }
  out.reserve(nodes, text);
  size_t place = 0;
  for (const Segment &s : t.segments) {
    switch (s.kind) {
      case Segment::Run:
        out.append(s.run);
        break;
      case Segment::Tokens:
        out.append(s.tokens);
        break;
      case Segment::Open:
        out.open_group(s.delimiter);
        break;
      case Segment::Close:
        out.close_group();
        break;
      case Segment::Place: {
        // The first pass bound every place or threw.
        const Binding &b = *bound[place++];
        if (b.code != nullptr) out.append(*b.code);
        if (b.tokens != nullptr) out.append(*b.tokens);
        if (b.token != nullptr) out.append(*b.token);
        if (b.writer != nullptr) (*b.writer)(out);
        break;
      }
    }
  }
}

Code quote(std::string_view tmpl, std::initializer_list<Binding> bindings) {
  Code out;
  quote_into(out, tmpl, bindings);
  return out;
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

Code at_span_of(const TokenTree &anchor, Code code) {
  code.borrow_span(anchor.is_copy() ? anchor.id : anchor.span_source());
  return code;
}

Code join(const std::vector<Code> &parts, char separator) {
  Code out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(TokenTree::punct(separator));
    out.append(parts[i]);
  }
  return out;
}

}  // namespace quelt
