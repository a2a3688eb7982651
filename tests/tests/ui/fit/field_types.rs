// A field whose Rust type does not fit its attributes: the first error of each points at the
// field, with what the attribute expects ("expected due to this") at the attribute.
use std::collections::HashMap;

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
enum Color {
    Red = 0,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct Point {
    #[quelt(int32)]
    x: i32,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct StringOnU64 {
    #[quelt(string)]
    name: u64,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct EnumInsteadOfI32 {
    #[quelt(enumeration = "Color")]
    color: Color,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct OptionOfVec {
    #[quelt(int32, repeated)]
    values: Option<Vec<i32>>,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct MessageWithoutOption {
    #[quelt(message)]
    point: Point,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct EnumerationNamesAMessage {
    #[quelt(enumeration = "Point")]
    point: i32,
}

#[derive(Clone, PartialEq, quelt::Message)]
struct MapOfOtherTypes {
    #[quelt(map = "string, int32")]
    counts: HashMap<u32, String>,
}

// A positional field is pointed at by its type.
#[derive(Clone, PartialEq, quelt::Message)]
struct Positional(#[quelt(bool)] u8);

fn main() {}
