//! Messages that keep their unknown fields, derived through the compiler: an older schema
//! keeps what a newer one wrote (checked against protoc on `unknown_fields/versions.proto`),
//! and the kept fields take part in length, clearing, equality and `Debug`.

use quelt::{Message, UnknownFields};
use quelt_tests::protoc;

/// `quelt.versions.Old`.
#[derive(Clone, PartialEq, Message)]
pub struct Old {
    #[quelt(int32, optional, tag = "1")]
    pub id: Option<i32>,
    #[quelt(message, tag = "4")]
    pub inner: Option<OldInner>,
    #[quelt(unknown_fields)]
    pub unknown: UnknownFields,
    #[quelt(string, optional, tag = "15")]
    pub note: Option<String>,
}

/// `quelt.versions.Old.Inner`: keeps what it does not know too.
#[derive(Clone, PartialEq, Message)]
pub struct OldInner {
    #[quelt(bytes, optional, tag = "1")]
    pub blob: Option<Vec<u8>>,
    #[quelt(unknown_fields)]
    pub unknown: UnknownFields,
}

/// The same messages without the opt-in: what they do not know is dropped.
#[derive(Clone, PartialEq, Message)]
pub struct OldSkipping {
    #[quelt(int32, optional, tag = "1")]
    pub id: Option<i32>,
    #[quelt(message, tag = "4")]
    pub inner: Option<OldInnerSkipping>,
    #[quelt(string, optional, tag = "15")]
    pub note: Option<String>,
}

#[derive(Clone, PartialEq, Message)]
pub struct OldInnerSkipping {
    #[quelt(bytes, optional, tag = "1")]
    pub blob: Option<Vec<u8>>,
}

const PROTO: &str = "versions.proto";

fn newer_bytes() -> Vec<u8> {
    let dir = protoc::dir("unknown_fields");
    let text = String::from_utf8(protoc::read(&dir, "new.txt")).unwrap();
    protoc::encode(&dir, PROTO, "quelt.versions.New", &text)
}

fn as_new(bytes: &[u8]) -> String {
    protoc::decode(
        &protoc::dir("unknown_fields"),
        PROTO,
        "quelt.versions.New",
        bytes,
    )
}

#[test]
fn an_older_schema_keeps_what_a_newer_one_wrote() {
    let bytes = newer_bytes();
    let mut old = Old::decode(bytes.as_slice()).unwrap();
    assert_eq!(old.id, Some(7));
    assert_eq!(old.note.as_deref(), Some("kept by both"));
    let inner = old.inner.as_ref().unwrap();
    assert_eq!(inner.blob.as_deref(), Some(&[0, 0xff][..]));
    assert_eq!(inner.unknown.iter().count(), 2); // the two tags
    assert!(!old.unknown.is_empty());

    // Known fields first, then the kept ones as they came: the newer peer reads everything.
    let again = old.encode_to_vec();
    assert_eq!(again.len(), bytes.len());
    assert_eq!(old.encoded_len(), bytes.len());
    assert_eq!(as_new(&again), as_new(&bytes));

    // Changing what the old schema knows leaves the rest alone.
    old.id = Some(8);
    let changed = as_new(&old.encode_to_vec());
    assert_eq!(changed, as_new(&bytes).replace("id: 7", "id: 8"));

    // Without the opt-in only the known fields survive.
    let skipping = OldSkipping::decode(bytes.as_slice()).unwrap();
    assert_eq!(
        as_new(&skipping.encode_to_vec()),
        "id: 7\ninner {\n  blob: \"\\000\\377\"\n}\nnote: \"kept by both\"\n"
    );
}

#[test]
fn kept_fields_in_length_clear_equality_and_debug() {
    let mut old = Old::decode(&[0x08, 0x01, 0x10, 0x96, 0x01][..]).unwrap();
    assert_eq!(
        format!("{:?}", old),
        "Old { id: Some(1), inner: None, unknown: {2: Varint(150)}, note: None }"
    );
    let copy = old.clone();
    assert!(copy == old);
    old.unknown.clear();
    assert!(copy != old);
    let mut copy = copy;
    copy.clear();
    assert!(copy == Old::default());
    assert_eq!(copy.encoded_len(), 0);
    assert!(Old::default().unknown.is_empty());
}

#[derive(Clone, PartialEq, quelt::Oneof)]
pub enum Shape {
    #[quelt(uint32, tag = "4")]
    Side(u32),
    #[quelt(string, tag = "5")]
    Label(String),
}

/// A oneof field beside the unknown fields: its tags are its own, the others are kept.
#[derive(Clone, PartialEq, Message)]
pub struct Drawing {
    #[quelt(oneof = "Shape", tags = "4, 5")]
    pub shape: Option<Shape>,
    #[quelt(unknown_fields)]
    pub unknown: UnknownFields,
}

#[test]
fn tags_beside_a_oneof_field_are_kept() {
    let input = [0x20, 0x03, 0x32, 0x01, b'a'];
    let drawing = Drawing::decode(&input[..]).unwrap();
    assert!(drawing.shape == Some(Shape::Side(3)));
    assert_eq!(drawing.unknown.as_bytes(), &input[2..]);
    assert_eq!(drawing.encode_to_vec(), input);
}

/// Positional, alone, in a scope that shadows every name the derive uses.
mod hostile_scope {
    #![allow(dead_code)]
    struct Buf;
    struct BufMut;
    struct UnknownFields;
    struct Default;
    type Result<T> = T;
    mod core {}
    mod quelt {}

    #[derive(::quelt::Message)]
    pub struct Tuple(
        #[quelt(unknown_fields)] pub ::quelt::UnknownFields,
        #[quelt(uint32, tag = 3)] pub u32,
    );

    #[derive(::quelt::Message)]
    pub struct Alone {
        #[quelt(unknown_fields)]
        pub kept: ::quelt::UnknownFields,
    }
}

#[test]
fn positional_and_lone_fields_keep_too() {
    use hostile_scope::{Alone, Tuple};

    let input = [0x18, 0x05, 0x0d, 1, 2, 3, 4];
    let tuple = Tuple::decode(&input[..]).unwrap();
    assert_eq!(tuple.1, 5);
    assert_eq!(tuple.encode_to_vec(), input);
    assert_eq!(
        format!("{:?}", tuple),
        "Tuple({1: ThirtyTwoBit(67305985)}, 5)"
    );

    let alone = Alone::decode(&input[..]).unwrap();
    assert_eq!(alone.kept.as_bytes(), input);
    assert_eq!(alone.encode_to_vec(), input);
    assert_eq!(
        format!("{:?}", alone),
        "Alone { kept: {3: Varint(5), 1: ThirtyTwoBit(67305985)} }"
    );
    // Errors name no field of the message: the kept field is not one.
    let error = Alone::decode(&[0x13, 0x08][..]).unwrap_err();
    assert_eq!(error.path().count(), 0);
}
