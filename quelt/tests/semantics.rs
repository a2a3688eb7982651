//! Decoding rules that go beyond single values: merging, unknown fields, groups, maps,
//! recursion, and the provided methods of `Message`.

mod common;

use std::collections::BTreeMap;

use quelt::bytes::{Buf, BufMut, Bytes};
use quelt::encoding::{self, DecodeContext, WireType};
use quelt::{DecodeErrorKind, EncodeError, Message};

use common::{hex, Choice, Entry, Item, Nested, Repeated, Scalars, Tag, WithGroups};

fn encode(write: impl FnOnce(&mut Vec<u8>)) -> Vec<u8> {
    let mut buf = Vec::new();
    write(&mut buf);
    buf
}

#[test]
fn last_scalar_wins_messages_merge_and_lists_append() {
    let first = Nested {
        scalars: Some(Scalars {
            f_int32: 1,
            f_string: "first".into(),
            ..Scalars::default()
        }),
        children: vec![Nested::default()],
        counts: BTreeMap::from([("a".into(), 1), ("b".into(), 2)]),
        choice: Some(Choice::Body(Scalars {
            f_bool: true,
            ..Scalars::default()
        })),
        ..Nested::default()
    };
    let second = Nested {
        scalars: Some(Scalars {
            f_int32: 2,
            f_uint64: 9,
            ..Scalars::default()
        }),
        children: vec![Nested::default(), Nested::default()],
        counts: BTreeMap::from([("b".into(), 20)]),
        choice: Some(Choice::Body(Scalars {
            f_sint32: -4,
            ..Scalars::default()
        })),
        ..Nested::default()
    };
    // Two encodings one after the other decode as their merge.
    let mut bytes = first.encode_to_vec();
    bytes.extend(second.encode_to_vec());
    let merged = Nested::decode(bytes.as_slice()).unwrap();

    let scalars = merged.scalars.unwrap();
    assert_eq!(scalars.f_int32, 2, "the last scalar wins");
    assert_eq!(
        scalars.f_string, "first",
        "fields the second leaves out stay"
    );
    assert_eq!(scalars.f_uint64, 9);
    assert_eq!(merged.children.len(), 3, "lists append");
    assert_eq!(
        merged.counts,
        BTreeMap::from([("a".into(), 1), ("b".into(), 20)])
    );
    match merged.choice {
        Some(Choice::Body(body)) => assert_eq!((body.f_bool, body.f_sint32), (true, -4)),
        other => panic!("{:?}", other),
    }

    // A oneof switching cases replaces the value.
    let mut switched = first.clone();
    switched
        .merge(
            Nested {
                choice: Some(Choice::Name("n".into())),
                ..Nested::default()
            }
            .encode_to_vec()
            .as_slice(),
        )
        .unwrap();
    assert_eq!(switched.choice, Some(Choice::Name("n".into())));
    assert_eq!(
        switched.scalars, first.scalars,
        "merge keeps what the input leaves out"
    );
}

#[test]
fn unknown_fields_of_every_wire_type_are_skipped() {
    let known = Scalars {
        f_int32: 7,
        f_string: "kept".into(),
        ..Scalars::default()
    };
    let mut bytes = Vec::new();
    encoding::uint64::encode(100, &u64::MAX, &mut bytes);
    known.encode_raw(&mut bytes);
    encoding::fixed64::encode(101, &1, &mut bytes);
    encoding::fixed32::encode(102, &1, &mut bytes);
    encoding::string::encode(103, &"skip me".to_string(), &mut bytes);
    // A group holding a field of each type and a nested group.
    encoding::encode_key(104, WireType::StartGroup, &mut bytes);
    encoding::int32::encode(1, &-1, &mut bytes);
    encoding::double::encode(2, &1.0, &mut bytes);
    encoding::encode_key(3, WireType::StartGroup, &mut bytes);
    encoding::float::encode(4, &1.0, &mut bytes);
    encoding::encode_key(3, WireType::EndGroup, &mut bytes);
    encoding::bytes::encode(5, &vec![1u8], &mut bytes);
    encoding::encode_key(104, WireType::EndGroup, &mut bytes);
    encoding::int32::encode(3, &5, &mut bytes);

    let decoded = Scalars::decode(bytes.as_slice()).unwrap();
    assert_eq!(
        decoded,
        Scalars {
            f_int32: 5,
            ..known
        }
    );
}

#[test]
fn groups_end_at_their_own_end_key() {
    let groups = WithGroups {
        item: Some(Item {
            tags: vec![Tag {
                label: Some("t".into()),
            }],
            ..Item::default()
        }),
        entries: vec![Entry { key: Some(3) }],
        ..WithGroups::default()
    };
    let bytes = groups.encode_to_vec();
    // item: start 2, tag group: start 5 ... end 5, end 2.
    assert_eq!(bytes[..2], [0x13, 0x2b]);
    assert_eq!(WithGroups::decode(bytes.as_slice()).unwrap(), groups);

    let mismatched = hex("13 1c");
    let error = WithGroups::decode(mismatched.as_slice()).unwrap_err();
    assert_eq!(
        error.kind(),
        &DecodeErrorKind::EndGroupMismatch {
            expected: 2,
            actual: 3
        }
    );
    assert_eq!(error.path().collect::<Vec<_>>(), [("WithGroups", "item")]);

    // An end-group key that closes a skipped group of another number.
    let skipped = hex("a3 06 ac 06");
    let error = WithGroups::decode(skipped.as_slice()).unwrap_err();
    assert_eq!(
        error.kind(),
        &DecodeErrorKind::EndGroupMismatch {
            expected: 100,
            actual: 101
        }
    );
}

#[test]
fn map_entries_fill_in_missing_keys_and_values() {
    let ctx = DecodeContext::default();
    let mut map: BTreeMap<String, i32> = BTreeMap::new();
    // Entries after the map field's key: key only, value only, both with an unknown field
    // between them, then the same key again.
    let entries = [
        "03 0a 01 61",
        "02 10 05",
        "09 0a 01 62 1a 02 ff ff 10 07",
        "05 0a 01 61 10 08",
        "00",
    ];
    for entry in entries {
        let bytes = hex(entry);
        let mut buf = bytes.as_slice();
        encoding::btree_map::merge(
            encoding::string::merge,
            encoding::int32::merge,
            &mut map,
            &mut buf,
            ctx,
        )
        .unwrap();
        assert!(buf.is_empty());
    }
    assert_eq!(
        map,
        BTreeMap::from([("".into(), 0), ("a".into(), 8), ("b".into(), 7)]),
        "the empty entry and the value-only entry share the default key; the last wins"
    );

    // An enumeration value left out takes the enumeration's default, whatever it is.
    let mut colors: BTreeMap<u32, i32> = BTreeMap::new();
    let bytes = hex("02 08 04");
    encoding::btree_map::merge_with_default(
        encoding::uint32::merge,
        encoding::int32::merge,
        5,
        &mut colors,
        &mut bytes.as_slice(),
        ctx,
    )
    .unwrap();
    assert_eq!(colors, BTreeMap::from([(4, 5)]));

    // Encoding always writes both halves of an entry, defaults included, as libprotobuf does.
    let encoded = encode(|buf| {
        encoding::btree_map::encode_with_default(
            encoding::uint32::encode,
            encoding::uint32::encoded_len,
            encoding::int32::encode,
            encoding::int32::encoded_len,
            &5,
            1,
            &BTreeMap::from([(0u32, 5i32)]),
            buf,
        )
    });
    assert_eq!(encoded, hex("0a 04 08 00 10 05"));

    // A key or value of the wrong wire type fails.
    let bytes = hex("02 0d 00");
    let error = encoding::btree_map::merge(
        encoding::string::merge,
        encoding::int32::merge,
        &mut map,
        &mut bytes.as_slice(),
        ctx,
    )
    .unwrap_err();
    assert!(matches!(
        error.kind(),
        DecodeErrorKind::UnexpectedWireType { .. }
    ));
}

/// A chain of `depth` messages, each boxed in the one before.
fn chain(depth: usize) -> Nested {
    let mut message = Nested::default();
    for _ in 0..depth {
        message = Nested {
            boxed: Some(Box::new(message)),
            ..Nested::default()
        };
    }
    message
}

fn group_chain(depth: usize) -> Vec<u8> {
    // Unknown field 5 of Scalars: groups inside groups.
    let mut bytes = Vec::new();
    for _ in 0..depth {
        encoding::encode_key(5000, WireType::StartGroup, &mut bytes);
    }
    for _ in 0..depth {
        encoding::encode_key(5000, WireType::EndGroup, &mut bytes);
    }
    bytes
}

#[test]
fn recursion_stops_at_the_budget_not_the_stack() {
    let limit = quelt::encoding::RECURSION_LIMIT as usize;
    assert!(Nested::decode(chain(limit).encode_to_vec().as_slice()).is_ok());
    let error = Nested::decode(chain(limit + 1).encode_to_vec().as_slice()).unwrap_err();
    assert_eq!(error.kind(), &DecodeErrorKind::RecursionLimitReached);
    assert_eq!(error.path().count(), limit + 1);

    assert!(Scalars::decode(group_chain(limit).as_slice()).is_ok());
    let error = Scalars::decode(group_chain(limit + 1).as_slice()).unwrap_err();
    assert_eq!(error.kind(), &DecodeErrorKind::RecursionLimitReached);

    // Far past the budget: an error, not a stack overflow.
    let deep = group_chain(1_000_000);
    assert!(Scalars::decode(deep.as_slice()).is_err());
    let mut deep_messages = Vec::new();
    for _ in 0..100_000 {
        deep_messages.extend([0x4a, 0x80, 0x80, 0x04]); // field 9, length 65536
    }
    assert!(Nested::decode(deep_messages.as_slice()).is_err());

    // The budget is the caller's to choose.
    let mut message = Nested::default();
    let bytes = chain(3).encode_to_vec();
    let ctx = DecodeContext::with_recursion_limit(2);
    let error = encoding::merge_message(&mut message, &mut bytes.as_slice(), ctx).unwrap_err();
    assert_eq!(error.kind(), &DecodeErrorKind::RecursionLimitReached);
}

#[test]
fn encode_refuses_a_short_buffer_and_writes_nothing() {
    let message = Scalars {
        f_string: "0123456789".into(),
        ..Scalars::default()
    };
    let len = message.encoded_len();
    let mut storage = [0u8; 64];

    let mut short = &mut storage[..len - 1];
    assert_eq!(
        message.encode(&mut short),
        Err(EncodeError::new(len, len - 1))
    );
    assert_eq!(short.len(), len - 1, "nothing was written");

    let mut exact = &mut storage[..len];
    message.encode(&mut exact).unwrap();
    assert!(exact.is_empty());
    assert_eq!(storage[..len], message.encode_to_vec()[..]);

    let mut delimited_short = &mut storage[..len];
    let error = message
        .encode_length_delimited(&mut delimited_short)
        .unwrap_err();
    assert_eq!(error.required_capacity(), len + 1);
    assert_eq!(delimited_short.remaining_mut(), len);
}

#[test]
fn length_delimited_streams() {
    let messages = [
        Repeated {
            r_int32: (0..200).collect(),
            ..Repeated::default()
        },
        Repeated::default(),
        Repeated {
            r_string: vec!["x".into()],
            ..Repeated::default()
        },
    ];
    let mut stream = Vec::new();
    for message in &messages {
        message.encode_length_delimited(&mut stream).unwrap();
    }
    assert_eq!(
        stream[..messages[0].encoded_len_varint_prefix()],
        messages[0].encode_length_delimited_to_vec()[..2]
    );
    let mut input = stream.as_slice();
    for message in &messages {
        assert_eq!(
            &Repeated::decode_length_delimited(&mut input).unwrap(),
            message
        );
    }
    assert!(input.is_empty());

    // A length past the end fails before anything is read.
    let error = Repeated::decode_length_delimited(&[0x05, 0x08][..]).unwrap_err();
    assert_eq!(
        error.kind(),
        &DecodeErrorKind::LengthOutOfBounds {
            length: 5,
            remaining: 1
        }
    );
}

trait PrefixLen {
    fn encoded_len_varint_prefix(&self) -> usize;
}

impl<M: Message> PrefixLen for M {
    fn encoded_len_varint_prefix(&self) -> usize {
        encoding::encoded_len_varint(self.encoded_len() as u64)
    }
}

#[test]
fn bytes_decoded_from_bytes_share_the_input() {
    let message = Repeated {
        r_bytes_shared: vec![Bytes::from_static(&[7; 100])],
        ..Repeated::default()
    };
    let input = Bytes::from(message.encode_to_vec());
    let range = input.as_ptr() as usize..input.as_ptr() as usize + input.len();
    let decoded = Repeated::decode(input.clone()).unwrap();
    let shared = &decoded.r_bytes_shared[0];
    assert_eq!(shared.len(), 100);
    assert!(
        range.contains(&(shared.as_ptr() as usize)),
        "copied, not shared"
    );
}

#[test]
fn strings_never_hold_invalid_utf8() {
    let ctx = DecodeContext::default();
    let invalid = hex("03 61 ff 62");
    for split in [None, Some(2)] {
        let mut value = String::from("old");
        let error = match split {
            None => encoding::string::merge(
                WireType::LengthDelimited,
                &mut value,
                &mut invalid.as_slice(),
                ctx,
            ),
            Some(at) => {
                let (head, tail) = invalid.split_at(at);
                encoding::string::merge(
                    WireType::LengthDelimited,
                    &mut value,
                    &mut head.chain(tail),
                    ctx,
                )
            }
        }
        .unwrap_err();
        assert_eq!(error.kind(), &DecodeErrorKind::InvalidUtf8);
        assert!(value == "old" || value.is_empty(), "{:?}", value);
    }
    // A valid string split across chunks, and inside a code point.
    let valid = hex("04 f0 9f 98 80");
    let (head, tail) = valid.split_at(3);
    let mut value = String::from("old");
    encoding::string::merge(
        WireType::LengthDelimited,
        &mut value,
        &mut head.chain(tail),
        ctx,
    )
    .unwrap();
    assert_eq!(value, "😀");
}

/// A decoded string replaces what the field held, whether it fits the old allocation or not,
/// and text is checked wherever its first non-ASCII byte lies.
#[test]
fn strings_replace_the_old_value() {
    let ctx = DecodeContext::default();
    let long_ascii = "0123456789abcdefghij";
    let late_accent = "0123456789abcdefé";
    for old in [String::new(), String::from("x"), "y".repeat(64)] {
        for text in ["", "a", long_ascii, late_accent, "é0123456789abcdefgh"] {
            let mut wire = Vec::new();
            encoding::string::encode(1, &String::from(text), &mut wire);
            let mut value = old.clone();
            let mut input = &wire[1..];
            encoding::string::merge(WireType::LengthDelimited, &mut value, &mut input, ctx)
                .unwrap();
            assert_eq!(value, text);
        }
    }
    // An invalid byte after sixteen ASCII ones, past the word-at-a-time scan's first words.
    let mut invalid = vec![18u8];
    invalid.extend_from_slice(b"0123456789abcdef\xc3(");
    let mut value = String::new();
    let error = encoding::string::merge(
        WireType::LengthDelimited,
        &mut value,
        &mut invalid.as_slice(),
        ctx,
    )
    .unwrap_err();
    assert_eq!(error.kind(), &DecodeErrorKind::InvalidUtf8);
}

#[test]
fn error_text_names_the_path() {
    // Nested.scalars (field 1) holding Scalars.f_string (field 14) with invalid UTF-8.
    let bytes = hex("0a 03 72 01 ff");
    let error = Nested::decode(bytes.as_slice()).unwrap_err();
    assert_eq!(
        error.to_string(),
        "failed to decode message: Nested.scalars: Scalars.f_string: invalid string value: data is not UTF-8"
    );
    let io: std::io::Error = error.into();
    assert_eq!(io.kind(), std::io::ErrorKind::InvalidData);
}

#[test]
fn boxed_messages_encode_as_the_message() {
    let inner = Scalars {
        f_int64: -1,
        ..Scalars::default()
    };
    let boxed = Box::new(inner.clone());
    assert_eq!(boxed.encode_to_vec(), inner.encode_to_vec());
    assert_eq!(
        *Box::<Scalars>::decode(inner.encode_to_vec().as_slice()).unwrap(),
        inner
    );
    let mut cleared = boxed;
    cleared.clear();
    assert_eq!(*cleared, Scalars::default());
}

#[test]
fn decoding_reads_fragmented_input() {
    let message = Nested {
        scalars: Some(Scalars {
            f_double: 2.5,
            f_string: "fragmented ✓".into(),
            f_fixed64: u64::MAX,
            ..Scalars::default()
        }),
        counts: BTreeMap::from([("k".into(), -1)]),
        ..Nested::default()
    };
    let bytes = message.encode_to_vec();
    // Split at every position: every multi-byte value straddles a chunk boundary somewhere.
    for at in 0..=bytes.len() {
        let (head, tail) = bytes.split_at(at);
        assert_eq!(
            Nested::decode(head.chain(tail)).unwrap(),
            message,
            "split at {}",
            at
        );
    }
}
