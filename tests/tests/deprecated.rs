//! Deprecated messages, enums, variants and fields derive without a warning: the generated
//! impls name them with their own spans, and must not set off the user's deprecation lint.
#![deny(warnings)]

#[deprecated]
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Old {
    #[quelt(int32, tag = "1")]
    pub a: i32,
    #[deprecated]
    #[quelt(enumeration = "Level", optional, tag = "2")]
    pub level: Option<i32>,
    #[allow(deprecated)]
    #[quelt(oneof = "Choice", tags = "3")]
    pub choice: Option<Choice>,
}

#[deprecated]
#[derive(Clone, Copy, Debug, PartialEq, quelt::Enumeration)]
pub enum Level {
    A = 0,
    #[deprecated]
    B = 1,
}

#[deprecated]
#[derive(Clone, PartialEq, quelt::Oneof)]
pub enum Choice {
    #[deprecated]
    #[quelt(int32, tag = "3")]
    A(i32),
}

#[test]
#[allow(deprecated)]
fn deprecated_items_still_work() {
    use quelt::Message;
    let old = Old {
        a: 1,
        level: Some(1),
        choice: Some(Choice::A(2)),
    };
    let back = Old::decode(old.encode_to_vec().as_slice()).unwrap();
    assert!(back == old);
    assert_eq!(back.level(), Level::B);
}
