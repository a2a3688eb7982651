// Message and group fields that the Message derive refuses: one struct per failure.

struct Inner;

#[derive(quelt::Message)]
struct TwoMessageWords {
    #[quelt(message, message, tag = "1")]
    a: Option<Inner>,
}

#[derive(quelt::Message)]
struct TwoBoxedWords {
    #[quelt(message, boxed, boxed, tag = "1")]
    a: Option<Box<Inner>>,
}

#[derive(quelt::Message)]
struct MalformedTag {
    #[quelt(message, tag = 1.5)]
    a: Option<Inner>,
}

#[derive(quelt::Message)]
struct TwoTags {
    #[quelt(message, tag = "3", tag = "2")]
    a: Option<Inner>,
}

#[derive(quelt::Message)]
struct TwoLabels {
    #[quelt(message)]
    #[quelt(optional, repeated)]
    a: Vec<Inner>,
}

#[derive(quelt::Message)]
struct UnknownItem {
    #[quelt(message, tag = "1", default = "1")]
    a: Option<Inner>,
}

#[derive(quelt::Message)]
struct UnknownItems {
    #[quelt(message, default = "1", packed)]
    a: Option<Inner>,
}

#[derive(quelt::Message)]
struct TwoGroupWords {
    #[quelt(group, group, tag = "2")]
    a: Option<Inner>,
}

// The message kind, asked first, reads every item and refuses the second `boxed` in its words.
#[derive(quelt::Message)]
struct TwoBoxedWordsOnAGroup {
    #[quelt(group, boxed, boxed, tag = "2")]
    a: Option<Box<Inner>>,
}

#[derive(quelt::Message)]
struct UnknownGroupItem {
    #[quelt(group, tag = "2", default = "1")]
    a: Option<Inner>,
}

#[derive(quelt::Message)]
struct UnknownGroupItems {
    #[quelt(group, required, boxed(true), message = "Inner")]
    a: Inner,
}

// The message kind is asked before the group kind.
#[derive(quelt::Message)]
struct GroupAndMessage {
    #[quelt(group, message, tag = "2")]
    a: Option<Inner>,
}

#[derive(quelt::Message)]
struct Positional(
    #[quelt(group)] Option<Inner>,
    #[quelt(group, repeated, repeated)] Vec<Inner>,
);

// A oneof variant takes no inferred tag and no label.
#[derive(quelt::Oneof)]
enum MessageVariantWithoutTag { #[quelt(message)] A(Inner) }
#[derive(quelt::Oneof)]
enum MessageVariantWithLabel { #[quelt(message, optional, tag = "1")] A(Inner) }

fn main() {}
