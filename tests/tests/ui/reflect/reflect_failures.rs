// The Reflect derive's own reports: one case per item. The other derives skip `reflect`
// attributes, so each item's only error is the Reflect derive's.

#[derive(quelt::Message, quelt::Reflect)]
struct UnknownKey {
    #[quelt(int32)]
    #[reflect(nmae = "x")]
    a: i32,
}

#[derive(quelt::Message, quelt::Reflect)]
struct NotAString {
    #[quelt(int32)]
    #[reflect(name = 5)]
    a: i32,
}

#[derive(quelt::Message, quelt::Reflect)]
struct Duplicate {
    #[quelt(int32)]
    #[reflect(json_name = "a")]
    #[reflect(json_name = "b")]
    a: i32,
}

#[derive(quelt::Message, quelt::Reflect)]
struct BadName {
    #[quelt(int32)]
    #[reflect(name = "a.b")]
    a: i32,
}

#[derive(quelt::Message, quelt::Reflect)]
#[reflect(package = "acme..v1")]
struct BadPackage {}

#[derive(quelt::Message, quelt::Reflect)]
struct Malformed {
    #[quelt(int32)]
    #[reflect(name = "a" "b")]
    a: i32,
}

#[derive(quelt::Message, quelt::Reflect)]
struct NotAList {
    #[quelt(int32)]
    #[reflect]
    a: i32,
}

#[derive(quelt::Message, quelt::Reflect)]
struct OnUnknownFields {
    #[quelt(unknown_fields)]
    #[reflect(name = "u")]
    unknown: quelt::UnknownFields,
}

#[derive(quelt::Message, quelt::Reflect)]
struct OneofJsonName {
    #[quelt(oneof = "Choice", tags = "1")]
    #[reflect(json_name = "c")]
    choice: Option<Choice>,
}

#[derive(Clone, PartialEq, quelt::Oneof, quelt::Reflect)]
#[reflect(package = "acme")]
enum Choice {
    #[quelt(int32, tag = "1")]
    A(i32),
}

#[derive(Clone, Copy, Debug, PartialEq, quelt::Enumeration, quelt::Reflect)]
enum Level {
    #[reflect(json_name = "LOW")]
    Low = 0,
}

#[derive(quelt::Reflect)]
enum Mixed {
    A,
    B(i32),
}

#[derive(quelt::Reflect)]
enum Never {}

#[derive(quelt::Reflect)]
union Both {
    a: u32,
}

fn main() {}
