// What a message that derives Reflect needs of the types it names, and what the formats need
// of a message: each report says which derive to add on which type.

#[derive(Clone, Copy, Debug, PartialEq, quelt::Enumeration)]
pub enum Level {
    Low = 0,
}

#[derive(Clone, PartialEq, quelt::Oneof)]
pub enum Choice {
    #[quelt(int32, tag = "2")]
    A(i32),
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
pub struct Holder {
    #[quelt(enumeration = "Level", tag = "1")]
    pub level: i32,
    #[quelt(oneof = "Choice", tags = "2")]
    pub choice: Option<Choice>,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Plain {
    #[quelt(int32, tag = "1")]
    pub a: i32,
}

// What `quelt_types::Any::from_msg` asks of a message.
fn pack<M: quelt::Message + quelt::Name>(_: &M) {}

fn main() {
    let _ = quelt::json::to_string(&Plain::default());
    let _ = quelt::text::to_string(&Plain::default());
    pack(&Plain::default());
}
