//! Messages without fields, derived through the compiler: they encode to nothing, skip every
//! field of their input and print their name alone.

use quelt::Message;

#[derive(PartialEq, Message)]
struct Named {}

#[derive(PartialEq, Message)]
struct Unit;

#[derive(PartialEq, Message)]
struct Tuple();

#[derive(PartialEq, Message)]
pub(crate) struct Fixed<const N: usize>
where
    [u8; N]: core::fmt::Debug, {}

/// One field of every wire type, each under a field number that none of the messages has.
const EVERY_WIRE_TYPE: &[u8] = &[
    0x08, 0x96, 0x01, // 1: varint 150
    0x11, 1, 2, 3, 4, 5, 6, 7, 8, // 2: 64-bit
    0x1a, 0x03, b'a', b'b', b'c', // 3: length-delimited "abc"
    0x23, 0x08, 0x01, 0x24, // 4: group holding a varint field, then its end
    0x2d, 1, 2, 3, 4, // 5: 32-bit
    0xf8, 0xff, 0xff, 0xff, 0x0f, 0x00, // 536870911, the largest field number: varint 0
];

fn round_trip<M: Message + Default + PartialEq>() {
    let message = M::default();
    assert!(message.encode_to_vec().is_empty());
    assert_eq!(message.encoded_len(), 0);
    let decoded = M::decode(EVERY_WIRE_TYPE).expect("unknown fields are skipped");
    assert!(decoded == message, "decoding kept something");
    let mut merged = M::default();
    merged.merge(EVERY_WIRE_TYPE).expect("merge skips too");
    merged.clear();
    assert!(merged == message);
}

#[test]
fn empty_messages_encode_nothing_and_skip_every_field() {
    round_trip::<Named>();
    round_trip::<Unit>();
    round_trip::<Tuple>();
    round_trip::<Fixed<3>>();
}

#[test]
fn skipping_reports_malformed_input() {
    // A length-delimited field whose length runs past the end, and a group that never ends.
    for input in [&[0x1a, 0x05, b'a'][..], &[0x23, 0x08, 0x01][..]] {
        assert!(Named::decode(input).is_err(), "{input:?} decoded");
        assert!(Unit::decode(input).is_err(), "{input:?} decoded");
    }
}

#[test]
fn debug_prints_the_name_alone() {
    assert_eq!(format!("{:?}", Named {}), "Named");
    assert_eq!(format!("{:?}", Unit), "Unit");
    assert_eq!(format!("{:?}", Tuple()), "Tuple");
    assert_eq!(format!("{:?}", Fixed::<2> {}), "Fixed");
}

/// The derive must not depend on what the user's module imports.
mod hostile_scope {
    #![allow(dead_code)]
    struct Buf;
    struct BufMut;
    struct WireType;
    struct DecodeError;
    struct Formatter;
    type Result<T> = T;
    mod core {}
    mod quelt {}

    #[derive(::quelt::Message)]
    pub struct Shadowed {}
}

#[test]
fn generated_code_uses_absolute_paths() {
    let message = hostile_scope::Shadowed::default();
    assert_eq!(message.encoded_len(), 0);
    assert!(hostile_scope::Shadowed::decode(EVERY_WIRE_TYPE).is_ok());
}
