// Meta items, the contents of attributes such as `#[quelt(int32, tag = "1")]`, and their debug
// rendering for messages.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/error.h"
#include "support/shared.h"
#include "syntax/literal.h"
#include "syntax/path.h"
#include "syntax/token.h"

namespace quelt {

struct Meta;

// One item of a list: a nested meta item or a literal.
class NestedMeta {
 public:
  explicit NestedMeta(Meta meta);
  explicit NestedMeta(Lit lit) : lit_(std::move(lit)) {}

  const Meta *meta() const;  // nullptr for a literal
  const Lit *lit() const;    // nullptr for a meta item

 private:
  Shared<Meta> meta_;  // null for a literal
  Lit lit_;
};

struct Meta {
  enum class Form : uint8_t { Word, NameValue, List };

  Form form = Form::Word;
  Path path;
  Lit lit;                         // NameValue: the value
  std::vector<NestedMeta> nested;  // List: the items, in order

  bool is_word() const { return form == Form::Word; }
  bool is_name_value() const { return form == Form::NameValue; }
  bool is_list() const { return form == Form::List; }
};

// Parses a whole attribute body (the tokens inside `#[...]`) as one meta item: a path alone, a
// path `=` a literal, or a path and a parenthesised, comma-separated list of meta items and
// literals (a trailing comma allowed). Anything else, e.g. `tag = 1 + 2`, fails.
Result<Meta> parse_meta(const TokenStream &attribute_body);

// Debug renderings: `Word(packed)`, `NameValue(tag = 1.5)`, `List(tag(5, 6))`, `Lit("int32")`,
// and a list of items as `[Word(foo), NameValue(default = "1")]`.
std::string debug_string(const Meta &meta);
std::string debug_string(const Lit &lit);
std::string debug_string(const NestedMeta &item);
std::string debug_string(const std::vector<Meta> &items);
// The item as source text in canonical spacing: `packed`, `tag = 1.5`, `tag(5, 6)`.
std::string source_string(const Meta &meta);

}  // namespace quelt
