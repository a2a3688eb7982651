/*
 * Makes new text-format inputs out of old ones, on two levels. On the level of tokens, SplitText
 * cuts the text into pieces, MutateText edits the list for a few rounds, and Join glues it
 * together again, so the result need not parse. On the level of messages, MutateTextMessage goes
 * through libprotobuf's own message and printer. TextDictionary supplies the words that MutateText
 * inserts, and NestText wraps a text in repeated message fields. The random choices come from the
 * caller's generator, so adding or removing one draw changes what a given seed produces from there
 * on.
 */
#include "text_mutator.h"

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/json_util.h>

#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "json_tree.h"
#include "mutator.h"

namespace quelt_fuzz {
namespace {

namespace pb = google::protobuf;

// The cast is needed because isalnum is undefined for negative values, which bytes from 0x80 up
// are where char is signed.
bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void AddNames(const pb::Descriptor *type, std::set<std::string> &words,
              std::set<const pb::Descriptor *> &seen) {
  // `type` is null for a field that holds no message, which ends the recursion there. Marking the
  // type as seen before visiting its fields ends it for messages that contain themselves.
  if (type == nullptr || !seen.insert(type).second) return;
  words.insert(type->name());
  for (int i = 0; i < type->field_count(); ++i) {
    const pb::FieldDescriptor *field = type->field(i);
    words.insert(field->name());
    if (const pb::EnumDescriptor *e = field->enum_type()) {
      for (int v = 0; v < e->value_count(); ++v) words.insert(e->value(v)->name());
    }
    AddNames(field->message_type(), words, seen);
  }
}

// `value` of an integer token in another base, with or without a minus sign.
std::string Rebase(const std::string &text, std::minstd_rand &rng) {
  // The sign is taken off first, so the bases below are written from the magnitude and the minus
  // goes in front of the prefix: -26 becomes -0x1a.
  bool negative = !text.empty() && text[0] == '-';
  std::string digits = negative ? text.substr(1) : text;
  uint64_t value = 0;
  // The `i` conversion reads the base from the prefix, so 0x1a, 032 and 26 all give 26. It stops
  // at the first byte that does not fit: 1.5 gives 1 and the rest is lost. A token such as .5
  // gives no number and comes back unchanged, sign included.
  if (std::sscanf(digits.c_str(), "%" SCNi64, reinterpret_cast<int64_t *>(&value)) != 1) {
    return text;
  }
  char out[40];
  switch (rng() % 5) {
    case 0:
      std::snprintf(out, sizeof out, "0x%" PRIx64, value);
      break;
    case 1:
      std::snprintf(out, sizeof out, "0X%" PRIX64, value);
      break;
    case 2:
      std::snprintf(out, sizeof out, "0%" PRIo64, value);
      break;
    case 3:
      std::snprintf(out, sizeof out, "%" PRIu64 ".0", value);
      break;
    default:
      // One less, the same or one more, in unsigned arithmetic: 0 minus 1 wraps to
      // 18446744073709551615.
      std::snprintf(out, sizeof out, "%" PRIu64, value + (rng() % 3) - 1);
  }
  // The sign is flipped one time in four and otherwise kept.
  return (negative != (rng() % 4 == 0) ? "-" : "") + std::string(out);
}

// The end of the field that starts at piece `begin` (a word): its name, an optional colon,
// and a value: a message in braces, a list in brackets, or a run of scalars and strings.
size_t FieldEnd(const std::vector<TextPiece> &pieces, size_t begin) {
  // Returns the index one past the field's last piece. In `a: 1 b: 2`, starting at `a` (piece 0),
  // the result is 5, the index of `b`, so the space after the 1 belongs to the field.
  size_t i = begin + 1;
  int depth = 0;
  for (; i < pieces.size(); ++i) {
    const TextPiece &p = pieces[i];
    if (p.kind == TextPiece::kSymbol) {
      char c = p.text[0];
      // All three kinds of bracket share one depth, so a closer ends whatever was opened last,
      // even when an earlier mutation left the pair mismatched. An emptied symbol is harmless
      // here: the first character of an empty string reads as a null character.
      if (c == '{' || c == '<' || c == '[') ++depth;
      if (c == '}' || c == '>' || c == ']') {
        // A closer at depth 0 belongs to the message around the field and stays outside it; the
        // closer that brings the depth back to 0 is the field's own and is included.
        if (depth == 0) return i;
        if (--depth == 0) return i + 1;
      }
    } else if (depth == 0 && p.kind == TextPiece::kWord && i > begin + 1 &&
               pieces[i - 1].kind == TextPiece::kSpace) {
      // A word after a space starts the next field unless a colon stands before that space, as in
      // `a: FOO`, where it is the value. The test for `i > begin + 1` keeps this index from going
      // below `begin`.
      const TextPiece &before = pieces[i - 2];
      if (before.kind != TextPiece::kSymbol || before.text != ":") return i;
    }
  }
  return i;
}

// Only the text counts here; the kinds merely steer the mutations, so a piece whose kind no longer
// fits its text does no harm.
std::string Join(const std::vector<TextPiece> &pieces) {
  std::string out;
  for (const TextPiece &p : pieces) out += p.text;
  return out;
}

}  // namespace

std::vector<std::string> TextDictionary(const std::vector<const pb::Descriptor *> &types) {
  std::set<std::string> words;
  std::set<const pb::Descriptor *> seen;
  for (const pb::Descriptor *type : types) AddNames(type, words, seen);
  // The set drops repeated names and fixes their order, so an index drawn by MutateText means the
  // same word in every run with the same types.
  std::vector<std::string> out(words.begin(), words.end());
  for (const char *extra : {
           "{",
           "}",
           "<",
           ">",
           "[",
           "]",
           ":",
           ",",
           ";",
           "-",
           ".",
           "/",
           " ",
           "\n",
           "# comment\n",
           "true",
           "false",
           "True",
           "t",
           "f",
           "inf",
           "-inf",
           "Infinity",
           "nan",
           "-nan",
           "key",
           "value",
           "0",
           "1",
           "-0",
           "2147483647",
           "2147483648",
           "-2147483648",
           "-2147483649",
           "4294967295",
           "4294967296",
           "9223372036854775807",
           "-9223372036854775808",
           "9223372036854775808",
           "18446744073709551615",
           "18446744073709551616",
           "0x7fffffff",
           "0x80000000",
           "0xffffffff",
           "0xFFFFFFFFFFFFFFFF",
           "0x10000000000000000",
           "0777",
           "08",
           "0x",
           "1e39",
           "1e-46",
           "3.4028235e38",
           "3.4028236e38",
           "1.7976931348623157e308",
           "1e309",
           "3.4028235677973366e38",
           "1.5f",
           "1.5F",
           "1f",
           "0f",
           ".5",
           "5.",
           "1e",
           "1e+",
           "0.0",
           "-0.0",
           "\"\"",
           "''",
           "\"a\" 'b'",
           "\"\\n\\t\\\\\\\"\\'\\a\\b\\f\\v\\?\"",
           "\"\\001\\377\"",
           "\"\\400\"",
           "\"\\8\"",
           "\"\\x\"",
           "\"\\xff\"",
           "\"\\x1g\"",
           "\"\\xfff\"",
           "\"\\u00e9\"",
           "\"\\u12\"",
           "\"\\ud800\"",
           "\"\\udc00\"",
           "\"\\ud83d\\ude00\"",
           "\"\\U0001f600\"",
           "\"\\U00110000\"",
           "\"\\Uffffffff\"",
           "\"\\q\"",
           "\"\\303\\251\"",
           "\"\\303\"",
           "\"\\xc3\\xa9\"",
           "\"\xc3\xa9\"",
           "\"\xff\"",
           "\"\\0\"",
           "\"\\00\"",
           "\"\\\n\"",
           "[type.googleapis.com/protobuf_test_messages.proto3.TestAllTypesProto3]",
           "[type.googleapis.com/protobuf_test_messages.proto3.TestAllTypesProto3.NestedMessage]",
           "[type.googleapis.com/google.protobuf.Duration]",
           "[type.googleapis.com/google.protobuf.Empty]",
           "[type.googleprod.com/google.protobuf.Int32Value]",
           "[example.com/google.protobuf.Int32Value]",
           "[google.protobuf.Int32Value]",
           "[protobuf_test_messages.proto2.extension_int32]: 1 ",
           "data { group_int32: 1 } ",
           "[protobuf_test_messages.proto2.TestAllTypesProto2.MessageSetCorrectExtension1]",
           "type_url",
           "\"type.googleapis.com/google.protobuf.Int32Value\"",
           "seconds",
           "nanos",
           "paths",
           "fields",
           "null_value",
           "NULL_VALUE",
           "string_value",
           "list_value",
       }) {
    // Each entry is read up to its first null character, so escapes such as \0 are spelled with a
    // backslash and a digit. An entry may repeat a field name, which only makes it likelier to be
    // drawn.
    out.emplace_back(extra);
  }
  return out;
}

std::vector<TextPiece> SplitText(std::string_view text) {
  std::vector<TextPiece> pieces;
  size_t i = 0;
  while (i < text.size()) {
    // Every branch below moves `i` forward by at least one byte and the piece is all that was
    // passed over, so the loop ends and no byte is lost.
    size_t begin = i;
    char c = text[i];
    TextPiece::Kind kind;
    if (std::isspace(static_cast<unsigned char>(c)) || c == '#') {
      kind = TextPiece::kSpace;
      // Comments and white space that touch form one piece. A comment stops before its newline,
      // which the next turn takes as space.
      while (i < text.size()) {
        if (text[i] == '#') {
          while (i < text.size() && text[i] != '\n') ++i;
        } else if (std::isspace(static_cast<unsigned char>(text[i]))) {
          ++i;
        } else {
          break;
        }
      }
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < text.size() &&
                std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      kind = TextPiece::kNumber;
      // A sign belongs to the number only right after an e or E: `1e-46` is one piece, `1-2` is
      // three. A leading minus is a symbol of its own, which the rebasing in MutateText relies on.
      // The first byte is a digit or a dot, so looking back one byte stays within the token.
      while (i < text.size() &&
             (IsWordByte(text[i]) || text[i] == '.' ||
              ((text[i] == '-' || text[i] == '+') && (text[i - 1] == 'e' || text[i - 1] == 'E')))) {
        ++i;
      }
    } else if (IsWordByte(c)) {
      kind = TextPiece::kWord;
      while (i < text.size() && IsWordByte(text[i])) ++i;
    } else if (c == '"' || c == '\'') {
      kind = TextPiece::kString;
      ++i;
      while (i < text.size() && text[i] != c && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
      // Takes in the closing quote, or the newline that cut the string short. A backslash as the
      // last byte makes the loop step past the end, hence the bound: for the three bytes `"a\` it
      // leaves `i` at 4 and the result is 3.
      i = std::min(i + 1, text.size());
    } else {
      kind = TextPiece::kSymbol;
      ++i;
    }
    pieces.push_back({kind, std::string(text.substr(begin, i - begin))});
  }
  return pieces;
}

std::string MutateText(std::string_view text, const std::vector<std::string> &dictionary,
                       std::minstd_rand &rng) {
  std::vector<TextPiece> pieces = SplitText(text);
  // The dictionary must not be empty, since its size is the divisor; what TextDictionary returns
  // never is.
  auto word = [&] { return dictionary[rng() % dictionary.size()]; };
  for (int round = 0, rounds = 1 + static_cast<int>(rng() % 3); round < rounds; ++round) {
    // Size and position are taken anew in each round because the previous one may have changed the
    // list. An empty list goes straight to insertion, so the other cases may rely on `pieces[at]`
    // being there.
    size_t n = pieces.size();
    size_t at = n == 0 ? 0 : rng() % n;
    switch (n == 0 ? 0 : rng() % 10) {
      case 0:  // insert a word, spaced or not
        pieces.insert(pieces.begin() + static_cast<ptrdiff_t>(at),
                      {TextPiece::kWord, word() + (rng() % 2 ? " " : "")});
        break;
      case 1:
        pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(at));
        break;
      case 2:
        // The piece keeps its old kind whatever the new word is, and later rounds treat it by that
        // kind.
        pieces[at].text = word();
        break;
      case 3: {  // duplicate a token
        TextPiece copy = pieces[at];
        pieces.insert(pieces.begin() + static_cast<ptrdiff_t>(at), copy);
        break;
      }
      case 4:
      case 5: {  // duplicate or move a field
        size_t begin = at;
        while (begin < n && pieces[begin].kind != TextPiece::kWord) ++begin;
        // With no word from `at` onwards the round changes nothing.
        if (begin == n) break;
        size_t end = FieldEnd(pieces, begin);
        std::vector<TextPiece> field(pieces.begin() + static_cast<ptrdiff_t>(begin),
                                     pieces.begin() + static_cast<ptrdiff_t>(end));
        // Keeps the field's last token from running into whatever it lands in front of.
        field.push_back({TextPiece::kSpace, " "});
        // Half the time the original is removed, which makes this a move. With `b` chosen in `a: 1
        // b: 2`, the erasure leaves `a: 1 ` and inserting at 0 gives `b: 2 a: 1 `. The field was
        // copied out beforehand, so the erasure cannot touch it.
        if (rng() % 2 == 0) {
          pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(begin),
                       pieces.begin() + static_cast<ptrdiff_t>(end));
        }
        // One more than the size, so that the field can also go at the very end.
        size_t to = pieces.empty() ? 0 : rng() % (pieces.size() + 1);
        pieces.insert(pieces.begin() + static_cast<ptrdiff_t>(to), field.begin(), field.end());
        break;
      }
      case 6: {  // a separator swapped
        static const char *const kSeparators[] = {"", " ", "\n", ",", ";", ", ", "# c\n", "\t"};
        size_t i = at;
        while (i < n && pieces[i].kind != TextPiece::kSpace &&
               !(pieces[i].kind == TextPiece::kSymbol &&
                 (pieces[i].text == "," || pieces[i].text == ";" || pieces[i].text == ":"))) {
          ++i;
        }
        // With no separator from here on, the piece at `at` itself is overwritten, whatever it is.
        if (i == n) i = at;
        // The 8 must match the number of entries in kSeparators.
        pieces[i] = {TextPiece::kSpace, kSeparators[rng() % 8]};
        break;
      }
      case 7: {  // a number in another base
        size_t i = at;
        while (i < n && pieces[i].kind != TextPiece::kNumber) ++i;
        if (i == n) break;
        bool negative = i > 0 && pieces[i - 1].text == "-";
        std::string rebased = Rebase((negative ? "-" : "") + pieces[i].text, rng);
        // Rebase was given the sign and has put its own into the result, so the old minus must go.
        // It is emptied rather than erased, which would shift the piece at `i`.
        if (negative) pieces[i - 1].text.clear();
        pieces[i].text = rebased;
        break;
      }
      case 8: {  // braces swapped, a colon added or dropped
        size_t i = at;
        while (i < n && pieces[i].kind != TextPiece::kSymbol) ++i;
        if (i == n) break;
        static const std::pair<char, char> kSwaps[] = {
            {'{', '<'}, {'<', '{'}, {'}', '>'}, {'>', '}'}, {':', ' '}, {'[', '{'}, {']', '}'}};
        // Stops at the first match; otherwise `{` would turn into `<` and the next pair would turn
        // it back. Only this one symbol changes, not its partner, so `a { }` can become `a < }`.
        // Symbols not in the table stay as they are.
        for (auto [from, to] : kSwaps) {
          if (pieces[i].text[0] == from) {
            pieces[i].text = std::string(1, to);
            break;
          }
        }
        break;
      }
      default:  // a colon before a value, or a minus sign
        pieces.insert(pieces.begin() + static_cast<ptrdiff_t>(at),
                      {TextPiece::kSymbol, rng() % 2 ? ": " : "-"});
    }
  }
  return Join(pieces);
}

std::string NestText(std::string_view inner, int kind, int levels) {
  // The three tables are indexed by `kind`, which must be from 0 to kTextNestingKinds - 1. Each
  // kClose entry needs as many braces as its kOpen entry opens; kLevels counts messages, not
  // braces, so the two differ for the last kind.
  static const char *const kOpen[] = {
      "recursive_message {",
      "optional_nested_message { corecursive {",
      "map_string_nested_message { key: \"k\" value { corecursive {",
      "optional_any { [type.googleapis.com/protobuf_test_messages.proto3.TestAllTypesProto3] {",
  };
  static const char *const kClose[] = {"}", "} }", "} } }", "} }"};
  static const int kLevels[] = {1, 2, 3, 1};
  // Rounds up, so the text is never shallower than asked: 101 levels of kind 1 take (101 + 2 - 1)
  // / 2 = 51 openings, while plain division would give 50 and stop at 100 levels. With 0 levels,
  // `inner` comes back as it is.
  int depth = (levels + kLevels[kind] - 1) / kLevels[kind];
  std::string out;
  for (int i = 0; i < depth; ++i) out += std::string(kOpen[kind]) + " ";
  out += inner;
  for (int i = 0; i < depth; ++i) out += std::string(" ") + kClose[kind];
  return out;
}

std::string MutateTextMessage(std::string_view text, const pb::Message &prototype,
                              std::minstd_rand &rng) {
  std::unique_ptr<pb::Message> message(prototype.New());
  // The draw comes first, so one time in eight the text is not parsed at all.
  bool parsed = rng() % 8 != 0 && pb::TextFormat::ParseFromString(std::string(text), message.get());
  if (parsed) {
    // The change is made on the encoded bytes, then decoded into the same message. The partial
    // calls do not insist on required fields.
    std::string mutated = MutateFields(message->SerializePartialAsString(), prototype, rng);
    message->Clear();
    if (!message->ParsePartialFromString(mutated)) return {};
  } else {
    std::string json = PrintJson(GenerateJsonMessage(*prototype.GetDescriptor(), rng));
    // A failed parse may have left some fields set, and they must not mix with the generated ones.
    message->Clear();
    if (!LibprotobufJson(json, *message).ok()) return {};
  }
  pb::TextFormat::Printer printer;
  printer.SetSingleLineMode(rng() % 2 == 0);
  printer.SetUseShortRepeatedPrimitives(rng() % 2 == 0);
  // Unknown fields would be printed under their numbers, which the text parser does not accept by
  // default.
  printer.SetHideUnknownFields(true);
  std::string out;
  // An empty result stands for failure here and above, but a message with no fields set also
  // prints as empty text, so a caller cannot tell the two apart.
  if (!printer.PrintToString(*message, &out)) return {};
  return out;
}

}  // namespace quelt_fuzz
