// Every way to misplace the field that keeps unknown fields: each derive fails on its own.
use quelt::UnknownFields;

#[derive(quelt::Message)]
struct Twice {
    #[quelt(unknown_fields)]
    first: UnknownFields,
    #[quelt(unknown_fields)]
    second: UnknownFields,
}

#[derive(quelt::Message)]
struct WithATag {
    #[quelt(unknown_fields, tag = "4")]
    kept: UnknownFields,
}

#[derive(quelt::Message)]
struct WithAType(#[quelt(bytes)] #[quelt(unknown_fields)] UnknownFields);

#[derive(quelt::Message)]
struct AsAFlag {
    #[quelt(unknown_fields = true)]
    kept: UnknownFields,
}

// A oneof's variants are fields of the message that holds it, which keeps the unknown ones.
#[derive(quelt::Oneof)]
enum Choice {
    #[quelt(string, tag = "1")]
    Name(String),
    #[quelt(unknown_fields)]
    Kept(UnknownFields),
}

fn main() {}
