// Oneof fields that a message refuses, one message per failure.

#[derive(quelt::Message)]
struct OneofPathNotAnIdentifier {
    #[quelt(oneof(a::Shape), tags = "1")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct OneofLiteralInList {
    #[quelt(oneof("Shape"), tags = "1")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct OneofTwoItems {
    #[quelt(oneof(Shape, Other), tags = "1")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct OneofWord {
    #[quelt(oneof, tags = "1")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct OneofNotAString {
    #[quelt(oneof = 5, tags = "1")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct OneofStringNotAPath {
    #[quelt(oneof = "Shape; fn f() {}", tags = "1")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct TwoOneofs {
    #[quelt(oneof = "Shape", oneof(Other), tags = "1")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct TwoTagLists {
    #[quelt(oneof = "Shape", tags = "1, 2")]
    #[quelt(tags(3))]
    shape: Option<u8>,
}

// Read before the kind decides: a field without `oneof` is refused too.
#[derive(quelt::Message)]
struct TwoTagListsWithoutOneof {
    #[quelt(tags = "1", tags = "2")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct MalformedTags {
    #[quelt(oneof = "Shape", tags = "1,,2")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct TagsNotAString {
    #[quelt(oneof = "Shape", tags = 5)]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct MissingTags {
    #[quelt(oneof = "Shape")]
    shape: Option<u8>,
}

// A single `tag` is not accepted on a oneof field.
#[derive(quelt::Message)]
struct UnknownItem {
    #[quelt(oneof = "Shape", tags = "1", tag = "2")]
    shape: Option<u8>,
}

// Unknown items are reported before the missing tags.
#[derive(quelt::Message)]
struct UnknownItems {
    #[quelt(oneof = "Shape", optional, boxed)]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct NoTags {
    #[quelt(oneof = "Shape", tags())]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct TagOutOfRange {
    #[quelt(oneof = "Shape", tags = "1, 536870912")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct TagRepeatedWithinTheList {
    #[quelt(oneof = "Shape", tags = "3, 3")]
    shape: Option<u8>,
}

#[derive(quelt::Message)]
struct TagsSharedByTwoOneofs {
    #[quelt(oneof = "Shape", tags = "4, 5")]
    shape: Option<u8>,
    #[quelt(oneof = "Other", tags = "6, 5")]
    other: Option<u8>,
}

fn main() {}
