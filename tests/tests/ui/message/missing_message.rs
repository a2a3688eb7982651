// A message field whose type is not a message: the report says to derive `quelt::Message` on it.

#[derive(Clone, Debug, Default, PartialEq)]
pub struct NotAMessage {
    pub a: i32,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Holder {
    #[quelt(message, tag = "1")]
    pub inner: Option<NotAMessage>,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Boxed {
    #[quelt(message, optional, boxed, tag = "1")]
    pub inner: Option<Box<NotAMessage>>,
}

fn main() {}
