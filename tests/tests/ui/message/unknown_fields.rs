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

fn main() {}
