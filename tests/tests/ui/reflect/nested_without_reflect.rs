// A message that derives Reflect reaches messages that do not, through each storage of a message
// field: the report names the message to derive `quelt::Reflect` on.
use std::collections::HashMap;

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Inner {
    #[quelt(int32, tag = "1")]
    pub a: i32,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "tasks")]
pub struct Task {
    #[quelt(message, tag = "1")]
    pub inner: Option<Inner>,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
pub struct Required {
    #[quelt(message, required, tag = "1")]
    pub inner: Inner,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
pub struct Repeated {
    #[quelt(message, repeated, tag = "1")]
    pub inner: Vec<Inner>,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
pub struct Boxed {
    #[quelt(message, optional, boxed, tag = "1")]
    pub inner: Option<Box<Inner>>,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
pub struct Mapped {
    #[quelt(map = "string, message", tag = "1")]
    pub inner: HashMap<String, Inner>,
}

fn main() {
    let _ = quelt::json::to_string(&Task::default());
}
