// Declarations the Oneof derive refuses, one per item: rustc reports every failing derive.

#[derive(quelt::Oneof)]
struct OnStruct {
    a: i32,
}

#[derive(quelt::Oneof)]
union OnUnion {
    a: i32,
}

#[derive(quelt::Oneof)]
enum UnitVariant {
    Empty,
}

#[derive(quelt::Oneof)]
enum PairVariant {
    Pair(u32, u32),
}

#[derive(quelt::Oneof)]
enum NamedPair {
    Named { x: u32, y: u32 },
}

// The field model's Error passes unchanged: it names neither the enum nor the variant.
#[derive(quelt::Oneof)]
enum NoAttribute {
    Plain(i32),
}

// A variant can not hold a oneof itself.
#[derive(quelt::Oneof)]
enum NestedOneof {
    #[quelt(oneof = "Other", tags = "1")]
    Inner(Option<u8>),
}

#[derive(quelt::Oneof)]
enum LiteralItem {
    #[quelt("int32")]
    Number(i32),
}

// The first variant without a single field decides, before any later attribute is read.
#[derive(quelt::Oneof)]
enum FirstFailureDecides {
    Empty,
    #[quelt("int32")]
    Number(i32),
}

// The kinds' own checks of a variant pass through unchanged.
#[derive(quelt::Oneof)]
enum LabelOnVariant {
    #[quelt(string, optional, tag = "1")]
    Name(String),
}

#[derive(quelt::Oneof)]
enum MissingTag {
    #[quelt(int32)]
    Number(i32),
}

#[derive(quelt::Oneof)]
enum LabelOnMessage {
    #[quelt(message, required, tag = "1")]
    Inner(Inner),
}

#[derive(quelt::Oneof)]
enum GroupWithoutTag {
    #[quelt(group)]
    Inner(Inner),
}

// A map without a tag is no kind's variant.
#[derive(quelt::Oneof)]
enum MapWithoutTag {
    #[quelt(map = "string, int32")]
    Map(std::collections::HashMap<String, i32>),
}

#[derive(quelt::Oneof)]
enum TagOutOfRange {
    #[quelt(int32, tag = "0")]
    Zero(i32),
}

// Duplicate tags stop the derivation with their own message, after every variant's checks.
#[derive(quelt::Oneof)]
enum DuplicateTags {
    #[quelt(string, tag = "4")]
    Name(String),
    #[quelt(int32, tag = "5")]
    Size(i32),
    #[quelt(bytes, tag = "4")]
    Raw(Vec<u8>),
}

#[derive(quelt::Message)]
struct Inner {}

fn main() {}
