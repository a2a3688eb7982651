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

fn main() {}
