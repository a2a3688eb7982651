// Every way the scalar kind refuses a field, one small message per row.

#[derive(quelt::Message)]
struct EnumerationTwoPaths { #[quelt(enumeration(Color, a::Color))] a: i32 }
#[derive(quelt::Message)]
struct EnumerationEmpty { #[quelt(enumeration())] a: i32 }
#[derive(quelt::Message)]
struct EnumerationLiteral { #[quelt(enumeration("Color"))] a: i32 }
#[derive(quelt::Message)]
struct EnumerationNotAPath { #[quelt(enumeration = "a::")] a: i32 }
#[derive(quelt::Message)]
struct EnumerationTrailingText { #[quelt(enumeration = "Color; fn x() {}")] a: i32 }
#[derive(quelt::Message)]
struct BytesContainer { #[quelt(bytes = "Bytes")] a: Vec<u8> }

#[derive(quelt::Message)]
struct DefaultWord { #[quelt(int32, default)] a: i32 }
#[derive(quelt::Message)]
struct DefaultSuffix { #[quelt(int32, default = 5i64)] a: i32 }
#[derive(quelt::Message)]
struct DefaultFloatSuffix { #[quelt(float, default = 1.5f64)] a: f32 }
#[derive(quelt::Message)]
struct DefaultBoolForInt { #[quelt(bool, default = 1)] a: bool }
#[derive(quelt::Message)]
struct DefaultChar { #[quelt(string, default = 'c')] a: String }
#[derive(quelt::Message)]
struct DefaultUpperInf { #[quelt(float, default = "INF")] a: f32 }
#[derive(quelt::Message)]
struct DefaultBytesFromString { #[quelt(bytes, default = "ab")] a: Vec<u8> }
#[derive(quelt::Message)]
struct DefaultStringInString { #[quelt(int32, default = "\"5\"")] a: i32 }
#[derive(quelt::Message)]
struct DefaultTooLarge { #[quelt(int32, default = 2147483648)] a: i32 }
#[derive(quelt::Message)]
struct DefaultTooSmall { #[quelt(int32, default = "-2147483649")] a: i32 }
#[derive(quelt::Message)]
struct DefaultNegativeUnsigned { #[quelt(uint32, default = "-1")] a: u32 }
#[derive(quelt::Message)]
struct DefaultFloatOverflow { #[quelt(float, default = 1e40)] a: f32 }
#[derive(quelt::Message)]
struct DefaultVariantNumber { #[quelt(enumeration = "Color", default = "1")] a: i32 }
#[derive(quelt::Message)]
struct DefaultVariantList { #[quelt(enumeration = "Color", default = "Red, x")] a: i32 }
#[derive(quelt::Message)]
struct DefaultVariantKeyword { #[quelt(enumeration = "Color", default = "type")] a: i32 }

#[derive(quelt::Message)]
struct DuplicateType { #[quelt(int32, uint32)] a: i32 }
#[derive(quelt::Message)]
struct DuplicatePacked { #[quelt(int32, repeated, packed, packed = false)] a: Vec<i32> }
#[derive(quelt::Message)]
struct DuplicateTag { #[quelt(int32, tag = "3", tag = 2)] a: i32 }
#[derive(quelt::Message)]
struct DuplicateLabel { #[quelt(int32, optional, repeated)] a: i32 }
#[derive(quelt::Message)]
struct DuplicateDefault { #[quelt(int32, default = 1, default = "2")] a: i32 }
#[derive(quelt::Message)]
struct PackedNotBool { #[quelt(int32, repeated, packed = 1)] a: Vec<i32> }
#[derive(quelt::Message)]
struct PackedBadString { #[quelt(int32, repeated, packed = "yes")] a: Vec<i32> }
#[derive(quelt::Message)]
struct TagNotANumber { #[quelt(int32, tag = "1x")] a: i32 }
#[derive(quelt::Message)]
struct UnknownItem { #[quelt(int32, tag = "1", foo)] a: i32 }
#[derive(quelt::Message)]
struct UnknownItems { #[quelt(string = "x", int32, bytes = 1)] a: i32 }
#[derive(quelt::Message)]
struct PackedNotRepeated { #[quelt(int32, optional, packed)] a: Option<i32> }
#[derive(quelt::Message)]
struct PackedString { #[quelt(string, repeated, packed)] a: Vec<String> }
#[derive(quelt::Message)]
struct RepeatedDefault { #[quelt(int32, repeated, default = "5")] a: Vec<i32> }
#[derive(quelt::Message)]
struct RepeatedBadDefault { #[quelt(int32, repeated, default = "x")] a: Vec<i32> }

// A oneof variant carries no label, and no tag is inferred for it.
#[derive(quelt::Oneof)]
enum OneofOptional { #[quelt(int32, optional, tag = "1")] A(i32) }
#[derive(quelt::Oneof)]
enum OneofRequired { #[quelt(string, required, tag = "1")] A(String) }
#[derive(quelt::Oneof)]
enum OneofRepeated { #[quelt(int32, repeated, tag = "1")] A(Vec<i32>) }
#[derive(quelt::Oneof)]
enum OneofWithoutTag { #[quelt(bool)] A(bool) }

fn main() {}
