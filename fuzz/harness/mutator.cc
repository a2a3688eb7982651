/*
 * Turns one fuzz input into another at several levels: as a parsed message, as raw wire records,
 * as JSON text, and by deep nesting. On a parsed message, Mutate picks a field and Put fills it,
 * the two calling each other through nested messages until a depth limit stops them;
 * MutateJsonFields reuses that path by taking JSON to binary and back. MutateBody edits the
 * records' bytes instead, so its results need not parse. The mutators draw from the Rng the caller
 * passes, so adding or removing one draw shifts what a given seed yields, while Nest and NestJson
 * draw nothing.
 */
#include "mutator.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/json_util.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "wire.h"

namespace quelt_fuzz {
namespace {

namespace pb = google::protobuf;
using FD = pb::FieldDescriptor;

// Favours boundaries: six draws in eight give a fixed edge or a single set bit. For an unsigned T,
// min() is 0 again and -1 converts to the maximum, so both of those come up twice as often.
template <typename T>
T Integer(Rng &rng) {
  using L = std::numeric_limits<T>;
  switch (rng() % 8) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return L::max();
    case 3:
      return L::min();
    case 4:
      return static_cast<T>(-1);
    case 5:
      // The shift stays below T's width. For int32_t it is 0 to 31, and 31 gives the minimum.
      return static_cast<T>(1ULL << (rng() % (8 * sizeof(T))));
    default:
      // minstd_rand yields 1 to 2147483646, so two draws are joined, one widened before its shift.
      // Bits 31 and 63 stay clear: a 32-bit T keeps just the low draw, and negative numbers come
      // from the cases above.
      return static_cast<T>(static_cast<uint64_t>(rng()) << 32 | rng());
  }
}

template <typename T>
T Real(Rng &rng) {
  using L = std::numeric_limits<T>;
  const T edges[] = {0,
                     -0.0F,
                     1,
                     -1,
                     L::infinity(),
                     -L::infinity(),
                     L::quiet_NaN(),
                     L::denorm_min(),
                     L::max(),
                     L::lowest(),
                     L::epsilon()};
  // Eleven edges and two spare picks: 2 in 13 go on to the computed number.
  size_t pick = rng() % (std::size(edges) + 2);
  if (pick < std::size(edges)) return edges[pick];
  // The draw is made signed first, as an unsigned subtraction would wrap for draws below 2^30.
  // Results have either sign and reach about 1.5e8; a draw of 2^30 + 3 gives 3/7.
  return static_cast<T>(static_cast<int64_t>(rng()) - (1 << 30)) / 7;
}

std::string Text(Rng &rng) {
  // Each piece is a complete UTF-8 sequence or empty, so any concatenation is still valid UTF-8,
  // as proto3 string fields require when parsed.
  static const char *const kTexts[] = {"",
                                       "a",
                                       "\xc3\xa9",
                                       "\xe2\x82\xac",
                                       "\xf0\x9f\x98\x80",
                                       "\xed\x9f\xbf",
                                       "\xef\xbf\xbf",
                                       "\xf4\x8f\xbf\xbf"};
  std::string text;
  size_t parts = rng() % 4;
  for (size_t i = 0; i < parts; ++i) text += kTexts[rng() % std::size(kTexts)];
  return text;
}

std::string Bytes(Rng &rng) {
  std::string bytes(rng() % 6, '\0');
  for (char &c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// One time in four the number is any int32, often one the enum does not declare. Otherwise a
// declared value is picked; the modulus is never zero because protobuf requires an enum to have at
// least one value.
int EnumNumber(const FD &field, Rng &rng) {
  const pb::EnumDescriptor &type = *field.enum_type();
  if (rng() % 4 == 0) return Integer<int32_t>(rng);
  return type.value(static_cast<int>(rng() % static_cast<unsigned>(type.value_count())))->number();
}

void Mutate(pb::Message &message, Rng &rng, int depth);

// Sets singular `field`, or adds an element to repeated `field`, with a value of its type.
void Put(pb::Message &message, const FD &field, Rng &rng, int depth) {
  const pb::Reflection &r = *message.GetReflection();
  bool add = field.is_repeated();
// `value` appears twice in the expansion but only the chosen branch is evaluated, so the generator
// is advanced for one value, not two.
#define QUELT_PUT(Kind, value) \
  add ? r.Add##Kind(&message, &field, value) : r.Set##Kind(&message, &field, value)
  switch (field.cpp_type()) {
    case FD::CPPTYPE_INT32:
      QUELT_PUT(Int32, Integer<int32_t>(rng));
      break;
    case FD::CPPTYPE_INT64:
      QUELT_PUT(Int64, Integer<int64_t>(rng));
      break;
    case FD::CPPTYPE_UINT32:
      QUELT_PUT(UInt32, Integer<uint32_t>(rng));
      break;
    case FD::CPPTYPE_UINT64:
      QUELT_PUT(UInt64, Integer<uint64_t>(rng));
      break;
    case FD::CPPTYPE_FLOAT:
      QUELT_PUT(Float, Real<float>(rng));
      break;
    case FD::CPPTYPE_DOUBLE:
      QUELT_PUT(Double, Real<double>(rng));
      break;
    case FD::CPPTYPE_BOOL:
      QUELT_PUT(Bool, rng() % 2 == 0);
      break;
    case FD::CPPTYPE_ENUM:
      QUELT_PUT(EnumValue, EnumNumber(field, rng));
      break;
    case FD::CPPTYPE_STRING:
      // CPPTYPE_STRING covers both string and bytes fields. A string field gets raw bytes one time
      // in eight, which may be invalid UTF-8 and can make a later parse of a proto3 message fail.
      QUELT_PUT(String, field.type() == FD::TYPE_STRING && rng() % 8 != 0 ? Text(rng) : Bytes(rng));
      break;
    case FD::CPPTYPE_MESSAGE: {
      // Reflection shows a map as repeated entry messages, so adding to a map comes through here
      // too. The submessage then gets a single change, which may set an entry's key or its value
      // but not both.
      pb::Message *sub = add ? r.AddMessage(&message, &field) : r.MutableMessage(&message, &field);
      Mutate(*sub, rng, depth + 1);
      break;
    }
  }
#undef QUELT_PUT
}

// Changes one field of `message`, or of a message nested in it.
void Mutate(pb::Message &message, Rng &rng, int depth) {
  const pb::Descriptor &type = *message.GetDescriptor();
  const pb::Reflection &r = *message.GetReflection();
  if (type.field_count() == 0) return;
  const FD &field =
      *type.field(static_cast<int>(rng() % static_cast<unsigned>(type.field_count())));
  bool nested = field.cpp_type() == FD::CPPTYPE_MESSAGE;
  // Half the time a message field is entered rather than replaced. The depth test here and the one
  // before Put end the recursion: at depth 8 no message field is entered or added.
  if (nested && depth < 8 && rng() % 2 == 0) {
    // MutableMessage creates the submessage when it is absent, so descending may also set the
    // field.
    if (!field.is_repeated()) return Mutate(*r.MutableMessage(&message, &field), rng, depth + 1);
    int size = r.FieldSize(message, &field);
    if (size > 0) {
      // The draw fits in an int and is positive, so the index is from 0 to size - 1. An empty list
      // falls through to the switch instead.
      return Mutate(*r.MutableRepeatedMessage(&message, &field, static_cast<int>(rng()) % size),
                    rng, depth + 1);
    }
  }
  switch (rng() % 5) {
    case 0:
      // Clearing a field that is not set does nothing, so a round may leave the message as it was.
      r.ClearField(&message, &field);
      break;
    case 1:
      if (field.is_repeated() && r.FieldSize(message, &field) > 1) {
        // Exchanges the first and last elements; with fewer than two there is nothing to reorder
        // and a value is put instead.
        r.SwapElements(&message, &field, 0, r.FieldSize(message, &field) - 1);
        break;
      }
      [[fallthrough]];
    default:
      if (depth < 8 || !nested) Put(message, field, rng, depth);
  }
}

// Three adjoining views that together cover the body they were cut from. They own nothing, so that
// body must outlive them.
struct Cursor {
  std::string_view head, record, tail;
};

// Picks one record of `body`, or none when it has none.
std::optional<Cursor> PickRecord(std::string_view body, Rng &rng) {
  std::string_view rest;
  std::vector<Record> records = SplitRecords(body, &rest);
  if (records.empty()) return std::nullopt;
  const Record &pick = records[rng() % records.size()];
  // The offset is a pointer difference, valid only because the record's view points into `body`
  // itself. The tail is cut from `body` too, so bytes after the last record are kept.
  size_t at = static_cast<size_t>(pick.whole.data() - body.data());
  return Cursor{body.substr(0, at), pick.whole, body.substr(at + pick.whole.size())};
}

// A field number of `type` (when known), else any small one.
uint32_t FieldNumber(const pb::Descriptor *type, Rng &rng) {
  // Gives 1 to 600 without consulting the type one time in four, or whenever there is no type or
  // it has no fields.
  if (type == nullptr || type->field_count() == 0 || rng() % 4 == 0) return rng() % 600 + 1;
  int index = static_cast<int>(rng() % static_cast<unsigned>(type->field_count()));
  return static_cast<uint32_t>(type->field(index)->number());
}

std::string FreshRecord(const pb::Descriptor *type, Rng &rng) {
  uint32_t number = FieldNumber(type, rng);
  auto wire_type = static_cast<WireType>(rng() % 6);
  // An end-group key on its own would have no matching start, so it becomes a length-delimited
  // record, which is thus twice as likely. The wire type is chosen without regard to the field's
  // declared type.
  if (wire_type == kEndGroup) wire_type = kLength;
  std::string out;
  PutKey(number, wire_type, out);
  switch (wire_type) {
    case kVarint:
      PutVarint(Integer<uint64_t>(rng), out);
      break;
    case kFixed64:
      // Bytes gives at most five, so zeros are appended and the result cut to exactly eight: three
      // random bytes are followed by five zeros.
      out.append(Bytes(rng).append(8, '\0').substr(0, 8));
      break;
    case kFixed32:
      out.append(Bytes(rng).append(4, '\0').substr(0, 4));
      break;
    case kStartGroup:
      // An empty group: the start key is closed at once by an end key of the same number.
      PutKey(number, kEndGroup, out);
      break;
    default: {
      std::string payload = Bytes(rng);
      PutVarint(payload.size(), out);
      out += payload;
    }
  }
  return out;
}

std::string MutateBody(std::string_view body, const pb::Descriptor *type, Rng &rng, int depth) {
  std::optional<Cursor> at = PickRecord(body, rng);
  std::string out;
  if (!at || rng() % 8 == 0) {  // insert a record somewhere
    // Without a record to go by, the split may be at any byte, both ends included. With one, it is
    // moved to that record's start so that no record is cut in two.
    size_t split = body.empty() ? 0 : rng() % (body.size() + 1);
    if (at) split = static_cast<size_t>(at->record.data() - body.data());
    out.append(body.substr(0, split));
    out += FreshRecord(type, rng);
    out.append(body.substr(split));
    return out;
  }
  std::string_view tail;
  // Cursor holds the record just as bytes, so it is split again to get its key, number, type and
  // value. These views still point into `body`.
  std::vector<Record> one = SplitRecords(at->record, &tail);
  const Record &record = one.front();
  out.append(at->head);
  switch (rng() % 7) {
    case 0:  // duplicate
      out.append(record.whole).append(record.whole);
      break;
    case 1:  // drop
      break;
    case 2:  // move to the end
      out.append(at->tail).append(record.whole);
      // Returns here because the tail is already written; the shared append at the end would write
      // it again.
      return out;
    case 3: {  // another wire type, the same value bytes
      // The old value is read by the new type's rules, which can shift every later boundary. Bytes
      // 0a 02 61 62 (field 1, length 2) retyped as a varint are 08 02 61 62: the value is 2, and
      // 61 is taken for the next key.
      PutKey(record.number, static_cast<WireType>(rng() % 6), out);
      out.append(record.whole.substr(record.key.size()));
      break;
    }
    case 4: {  // an over-long key
      // For a one-byte key the length passed is 2 to 10. std::min keeps the modulus at one or more
      // even for a ten-byte key.
      PutLongVarint(static_cast<uint64_t>(record.number) << 3 | record.type,
                    record.key.size() + 1 + rng() % (10 - std::min<size_t>(record.key.size(), 9)),
                    out);
      out.append(record.whole.substr(record.key.size()));
      break;
    }
    case 5: {  // another field's number
      PutKey(FieldNumber(type, rng), record.type, out);
      out.append(record.whole.substr(record.key.size()));
      break;
    }
    default: {  // into a nested message, whose length is then written again
      // Other wire types have no length to rewrite and are copied as they are. The depth test lets
      // the recursion reach depth 5 and no further.
      if (record.type != kLength || depth > 4) {
        out.append(record.whole);
        break;
      }
      // Stays null for an unknown field or one that is not a message, such as a string. Its
      // payload is still treated as records, with field numbers drawn from the small range.
      const pb::Descriptor *inner = nullptr;
      if (type != nullptr) {
        const FD *field = type->FindFieldByNumber(static_cast<int>(record.number));
        if (field != nullptr && field->cpp_type() == FD::CPPTYPE_MESSAGE)
          inner = field->message_type();
      }
      out.append(record.key);
      // The inner body is finished before its length is written, so each enclosing length matches
      // on the way out: a 3-byte value whose one record is duplicated gets length 6.
      std::string payload = MutateBody(record.value, inner, rng, depth + 1);
      PutVarint(payload.size(), out);
      out += payload;
    }
  }
  out.append(at->tail);
  return out;
}

}  // namespace

std::string MutateFields(std::string_view input, const pb::Message &prototype, Rng &rng) {
  std::unique_ptr<pb::Message> message(prototype.New());
  // The partial calls accept proto2 messages that lack required fields. A message left with no
  // fields also serializes to an empty string, so an empty result does not always mean a failed
  // parse.
  if (!message->ParsePartialFromArray(input.data(), static_cast<int>(input.size()))) return {};
  for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i) Mutate(*message, rng, 0);
  std::string out;
  pb::io::StringOutputStream stream(&out);
  pb::io::CodedOutputStream coded(&stream);
  // Deterministic output sorts map entries by key. It must be set before serializing.
  coded.SetSerializationDeterministic(rng() % 2 == 0);
  message->SerializePartialToCodedStream(&coded);
  // Gives back the unused part of the buffer taken from `out`. The destructor would do so only
  // after the return value is formed, which could leave stray bytes at its end.
  coded.Trim();
  return out;
}

std::string MutateRecords(std::string_view input, const pb::Descriptor &type, Rng &rng) {
  return MutateBody(input, &type, rng, 0);
}

std::string Nest(std::string_view input, Nesting kind, int depth) {
  constexpr uint32_t kRecursive = 27, kNested = 18, kCorecursive = 2, kMap = 71;
  constexpr uint32_t kUnknown = 9999;
  std::string body(input);
  std::string next;
  switch (kind) {
    case Nesting::kRecursiveMessage:
      // Built from the inside out, since each layer's length prefix needs the finished size of
      // what it holds. The swap makes the new layer the next round's body. A depth of zero or less
      // returns the input unchanged.
      for (int i = 0; i < depth; ++i, body.swap(next)) {
        next.clear();
        PutDelimited(kRecursive, body, next);
      }
      break;
    case Nesting::kCorecursive:
      // Each round adds two levels, so an odd depth is rounded down: 5 gives two rounds and four
      // levels.
      for (int i = 0; i + 1 < depth; i += 2, body.swap(next)) {
        std::string nested;
        PutDelimited(kCorecursive, body, nested);
        next.clear();
        PutDelimited(kNested, nested, next);
      }
      break;
    case Nesting::kMapValue:
      // A round adds three levels, the map entry, its value and the message within, so a depth of
      // 7 gives two rounds and six levels.
      for (int i = 0; i + 2 < depth; i += 3, body.swap(next)) {
        // Starts the entry with its key, field 1 of length 1 holding "k"; the value then follows
        // as field 2, the numbers protobuf gives every map entry.
        std::string value, entry = "\x0a\x01k";
        PutDelimited(kCorecursive, body, value);
        PutDelimited(2, value, entry);
        next.clear();
        PutDelimited(kMap, entry, next);
      }
      break;
    case Nesting::kUnknownGroup:
      next.clear();
      // Groups carry no length, so all start keys can be written first, then the body, then as
      // many end keys of the same number.
      for (int i = 0; i < depth; ++i) PutKey(kUnknown, kStartGroup, next);
      next += body;
      for (int i = 0; i < depth; ++i) PutKey(kUnknown, kEndGroup, next);
      body.swap(next);
      break;
  }
  return body;
}

pb::util::Status LibprotobufJson(std::string_view input, pb::Message &message) {
  // Only FatalException becomes a status; any other exception passes through to the caller.
  try {
    return pb::util::JsonStringToMessage(pb::StringPiece(input.data(), input.size()), &message);
  } catch (const pb::FatalException &e) {
    return pb::util::Status(pb::util::StatusCode::kInternal,
                            std::string("libprotobuf failed a check: ") + e.what());
  }
}

std::string MutateJsonFields(std::string_view input, const pb::Message &prototype, Rng &rng) {
  std::unique_ptr<pb::Message> message(prototype.New());
  if (!LibprotobufJson(input, *message).ok()) return {};
  // If this comes back empty, the parse below still succeeds and yields an empty message rather
  // than a failure.
  std::string mutated = MutateFields(message->SerializePartialAsString(), prototype, rng);
  message->Clear();
  // Can fail when Put has stored invalid UTF-8 in a proto3 string. Printing can fail too, for
  // instance on a Timestamp whose seconds are now out of range.
  if (!message->ParsePartialFromString(mutated)) return {};
  pb::util::JsonPrintOptions options;
  options.always_print_primitive_fields = rng() % 4 == 0;
  options.preserve_proto_field_names = rng() % 2 == 0;
  options.always_print_enums_as_ints = rng() % 4 == 0;
  std::string out;
  if (!pb::util::MessageToJsonString(*message, &out, options).ok()) return {};
  return out;
}

std::string MutateJsonToken(std::string_view input, Rng &rng) {
  // Some entries, such as 01 and .5, are not JSON, so the result need not parse. Others sit just
  // past a limit: 18446744073709551616 is one more than uint64 holds, and 9007199254740993 is 2^53
  // + 1, which a double cannot represent.
  static const char *const kTokens[] = {"0",
                                        "-0",
                                        "1e2",
                                        "1E+2",
                                        "1.0",
                                        "1.5",
                                        "-1",
                                        "1e400",
                                        "-1e400",
                                        "4294967296",
                                        "18446744073709551615",
                                        "18446744073709551616",
                                        "9223372036854775808",
                                        "-9223372036854775809",
                                        "9007199254740993",
                                        "0.1e1",
                                        "01",
                                        ".5",
                                        "1.",
                                        "\"1\"",
                                        "\"-0\"",
                                        "\"1e2\"",
                                        "\" 1\"",
                                        "\"0x10\"",
                                        "\"NaN\"",
                                        "\"Infinity\"",
                                        "\"-Infinity\"",
                                        "\"nan\"",
                                        "null",
                                        "true",
                                        "false",
                                        "\"true\"",
                                        "[]",
                                        "{}",
                                        "[null]",
                                        "\"\"",
                                        "\"\\u0000\"",
                                        "\"\\ud800\"",
                                        "\"\\ud83d\\ude00\"",
                                        "\"\\x41\"",
                                        "\"AAAA\"",
                                        "\"AA\"",
                                        "\"A===\"",
                                        "\"-_-_\"",
                                        "\"+/+/\"",
                                        "\"1s\"",
                                        "\"-1.5s\"",
                                        "\"1.0000000001s\"",
                                        "\"315576000001s\"",
                                        "\"1970-01-01T00:00:00Z\"",
                                        "\"1970-01-01T00:00:00.1+01:00\"",
                                        "\"0001-01-01T00:00:00Z\"",
                                        "\"9999-12-31T23:59:60Z\"",
                                        "\"a.b,c\"",
                                        "\"FOO\"",
                                        "\"foo\"",
                                        "\"BAZ\"",
                                        "\"NEG\"",
                                        "1.0e0",
                                        "\"\\u00e9\""};
  std::string out(input);
  if (out.empty()) return kTokens[rng() % std::size(kTokens)];
  // Any byte may be hit, not just a token's first. In {"a":123}, landing on the 2 replaces 23 and
  // keeps the 1, so the token 0 gives {"a":10}. Landing on a closing quote takes everything up to
  // the next quote or the end.
  size_t at = rng() % out.size();
  size_t end = at;
  char first = out[at];
  if (first == '"') {  // a string, escapes included
    for (end = at + 1; end < out.size() && out[end] != '"'; ++end) {
      // Steps over the escaped character so that \" does not end the string. After a trailing
      // backslash `end` passes the size, which the std::min below corrects.
      if (out[end] == '\\') ++end;
    }
    end = std::min(end + 1, out.size());
  } else {  // a number or literal, else nothing
    // These are the characters of numbers, true, false and null. On any other character the range
    // stays empty, and the token is inserted there.
    while (end < out.size() &&
           std::string_view("+-.0123456789eEaflnrstu").find(out[end]) != std::string_view::npos) {
      ++end;
    }
  }
  out.replace(at, end - at, kTokens[rng() % std::size(kTokens)]);
  return out;
}

std::string NestJson(std::string_view input, int kind, int depth) {
  constexpr std::string_view kAnyType =
      "\"@type\":\"type.googleapis.com/protobuf_test_messages.proto3.TestAllTypesProto3\"";
  std::string_view inner = input.empty() ? std::string_view("{}") : input;
  // Needed before the casts to size_t below, which would turn a negative depth into a huge count.
  if (depth <= 0) return std::string(inner);
  std::string out;
  switch (kind % kJsonNestingKinds) {
    case 0:
      for (int i = 0; i < depth; ++i) out += "{\"recursiveMessage\":";
      out.append(inner);
      out.append(static_cast<size_t>(depth), '}');
      return out;
    case 1:
      // The input is not used here, nor for the Struct below. A depth of 3 gives
      // {"optionalValue":[[[]]]}.
      out = "{\"optionalValue\":";
      out.append(static_cast<size_t>(depth), '[');
      out.append(static_cast<size_t>(depth), ']');
      return out + "}";
    case 2:
      out = "{\"optionalStruct\":";
      for (int i = 0; i < depth; ++i) out += "{\"a\":";
      out += "1";
      out.append(static_cast<size_t>(depth), '}');
      return out + "}";
    case 3:  // a message and its nested message in turn, two levels a round
      for (int i = 0; i + 1 < depth; i += 2) out += "{\"optionalNestedMessage\":{\"corecursive\":";
      out.append(inner);
      // Each round opened two braces, and the integer division rounds just as the loop does: a
      // depth of 5 runs two rounds and closes four.
      out.append(static_cast<size_t>(depth / 2 * 2), '}');
      return out;
    case 4:  // a map's message value, then its corecursive: three levels a round
      for (int i = 0; i + 2 < depth; i += 3) {
        out += "{\"mapStringNestedMessage\":{\"k\":{\"corecursive\":";
      }
      out.append(inner);
      out.append(static_cast<size_t>(depth / 3 * 4), '}');
      return out;
    default:  // an Any in an Any, @type first and last in turn
      for (int i = 0; i < depth; ++i) {
        out += "{\"optionalAny\":{";
        if (i % 2 == 0) out.append(kAnyType).append(",");
      }
      out += "\"optionalInt32\":1";
      for (int i = depth - 1; i >= 0; --i) {
        if (i % 2 != 0) out.append(",").append(kAnyType);
        out += "}}";
      }
      return out;
  }
}

}  // namespace quelt_fuzz
