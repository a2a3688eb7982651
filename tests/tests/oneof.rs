//! Oneofs through the real compiler and the real peer: a oneof of every alternative kind and a
//! message with two oneofs, whose proto2 twins are in `tests/oneof/oneofs.proto`. The vectors
//! beside it are written by `scripts/make-vectors.sh tests/tests/oneof`.

use quelt::bytes::Bytes;
use quelt::{DecodeErrorKind, Message};
use quelt_tests::protoc;

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
pub enum Color {
    Red = 0,
    Green = 1,
    Blue = 2,
}

/// `oneof value` of `message Holder`.
#[derive(Clone, PartialEq, quelt::Oneof)]
pub enum Value {
    #[quelt(double, tag = "1")]
    FDouble(f64),
    #[quelt(float, tag = "2")]
    FFloat(f32),
    #[quelt(int32, tag = "3")]
    FInt32(i32),
    #[quelt(int64, tag = "4")]
    FInt64(i64),
    #[quelt(uint32, tag = "5")]
    FUint32(u32),
    #[quelt(uint64, tag = "6")]
    FUint64(u64),
    #[quelt(sint32, tag = "7")]
    FSint32(i32),
    #[quelt(sint64, tag = "8")]
    FSint64(i64),
    #[quelt(fixed32, tag = "9")]
    FFixed32(u32),
    #[quelt(fixed64, tag = "10")]
    FFixed64(u64),
    #[quelt(sfixed32, tag = "11")]
    FSfixed32(i32),
    #[quelt(sfixed64, tag = "12")]
    FSfixed64(i64),
    #[quelt(bool, tag = "13")]
    FBool(bool),
    #[quelt(string, tag = "14")]
    FString(String),
    #[quelt(bytes, tag = "15")]
    FBytes(Vec<u8>),
    #[quelt(bytes = "bytes", tag = "16")]
    FShared(Bytes),
    #[quelt(enumeration = "Color", tag(17))]
    FColor(i32),
}

#[derive(Clone, PartialEq, Message)]
pub struct Holder {
    #[quelt(
        oneof = "Value",
        tags = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17"
    )]
    pub value: Option<Value>,
}

/// `oneof first` of `message Two`.
#[derive(Clone, PartialEq, quelt::Oneof)]
pub enum First {
    #[quelt(string, tag = "2")]
    Name(String),
    #[quelt(int64, tag = "5")]
    Number(i64),
}

/// `oneof second` of `message Two`.
#[derive(Clone, PartialEq, quelt::Oneof)]
pub enum Second {
    #[quelt(bool, tag = "3")]
    Flag(bool),
}

/// Two oneofs whose tags interleave with each other and with the plain fields.
#[derive(Clone, PartialEq, Message)]
pub struct Two {
    #[quelt(string, optional, tag = "6")]
    pub after: Option<String>,
    #[quelt(oneof(Second), tags(3))]
    pub second: Option<Second>,
    #[quelt(oneof = "First", tags = "5, 2")]
    pub first: Option<First>,
    #[quelt(int32, optional, tag = "1")]
    pub before: Option<i32>,
}

const PROTO: &str = "oneofs.proto";
const HOLDER: &str = "quelt.oneofs.Holder";
const TWO: &str = "quelt.oneofs.Two";

fn dir() -> std::path::PathBuf {
    protoc::dir("oneof")
}

fn holder(value: Value) -> Holder {
    Holder { value: Some(value) }
}

/// Decodes a checked-in protoc vector and checks that quelt writes it back byte for byte.
fn vector<M: Message + Default>(name: &str) -> M {
    let bytes = protoc::read(&dir(), &format!("{}.bin", name));
    let message = M::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", name, e));
    assert_eq!(message.encoded_len(), bytes.len(), "{}: encoded_len", name);
    assert_eq!(message.encode_to_vec(), bytes, "{}: re-encoded bytes", name);
    message
}

#[test]
fn protoc_vectors_decode_to_their_alternatives() {
    let cases = [
        ("oneofs.Holder.string", Value::FString("héllo".into())),
        ("oneofs.Holder.color", Value::FColor(Color::Blue as i32)),
        // A oneof that holds its type's default is still written.
        ("oneofs.Holder.zero", Value::FInt32(0)),
        ("oneofs.Holder.bytes", Value::FBytes(vec![0, 0xff])),
    ];
    for (name, value) in cases {
        assert!(vector::<Holder>(name) == holder(value), "{}", name);
    }

    let both: Two = vector("oneofs.Two.both");
    assert!(
        both == Two {
            before: Some(7),
            first: Some(First::Name("n".into())),
            second: Some(Second::Flag(false)),
            after: Some("a".into()),
        }
    );
    let neither: Two = vector("oneofs.Two.neither");
    assert!(neither.first.is_none() && neither.second.is_none());
    assert_eq!(neither.after.as_deref(), Some("only"));
}

/// Every alternative, written by quelt, read by protoc as the expected text, written again by
/// protoc from that text to the same bytes, and decoded back to the same value.
#[test]
fn every_alternative_round_trips_through_protoc() {
    let cases = [
        (Value::FDouble(-0.0), "f_double: -0"),
        (
            Value::FDouble(f64::MAX),
            "f_double: 1.7976931348623157e+308",
        ),
        (Value::FFloat(0.5), "f_float: 0.5"),
        (Value::FInt32(i32::MIN), "f_int32: -2147483648"),
        (Value::FInt64(-1), "f_int64: -1"),
        (Value::FUint32(u32::MAX), "f_uint32: 4294967295"),
        (Value::FUint64(0), "f_uint64: 0"),
        (Value::FSint32(-64), "f_sint32: -64"),
        (Value::FSint64(i64::MIN), "f_sint64: -9223372036854775808"),
        (Value::FFixed32(0), "f_fixed32: 0"),
        (Value::FFixed64(u64::MAX), "f_fixed64: 18446744073709551615"),
        (Value::FSfixed32(-1), "f_sfixed32: -1"),
        (
            Value::FSfixed64(i64::MAX),
            "f_sfixed64: 9223372036854775807",
        ),
        (Value::FBool(false), "f_bool: false"),
        (Value::FString(String::new()), "f_string: \"\""),
        (
            Value::FString("ünï".into()),
            "f_string: \"\\303\\274n\\303\\257\"",
        ),
        (Value::FBytes(vec![]), "f_bytes: \"\""),
        (
            Value::FShared(Bytes::from_static(b"\x01a")),
            "f_shared: \"\\001a\"",
        ),
        (Value::FColor(Color::Red as i32), "f_color: RED"),
    ];
    for (value, text) in cases {
        let message = holder(value);
        let ours = message.encode_to_vec();
        assert_eq!(message.encoded_len(), ours.len(), "{}", text);
        let printed = protoc::decode(&dir(), PROTO, HOLDER, &ours);
        assert_eq!(printed.trim_end(), text);
        let theirs = protoc::encode(&dir(), PROTO, HOLDER, &printed);
        assert_eq!(theirs, ours, "{}", text);
        assert!(
            Holder::decode(theirs.as_slice()).unwrap() == message,
            "{}",
            text
        );
    }

    let two = Two {
        before: Some(-1),
        first: Some(First::Number(i64::MAX)),
        second: Some(Second::Flag(true)),
        after: None,
    };
    let printed = protoc::decode(&dir(), PROTO, TWO, &two.encode_to_vec());
    assert_eq!(
        printed,
        "before: -1\nflag: true\nnumber: 9223372036854775807\n"
    );
    let back = protoc::encode(&dir(), PROTO, TWO, &printed);
    assert!(Two::decode(back.as_slice()).unwrap() == two);
}

#[test]
fn fields_are_written_in_tag_order_across_oneofs() {
    let two = Two {
        before: Some(1),
        first: Some(First::Name("n".into())),
        second: Some(Second::Flag(true)),
        after: Some("a".into()),
    };
    // before (1), first (smallest tag 2), second (3), after (6).
    assert_eq!(
        two.encode_to_vec(),
        [0x08, 1, 0x12, 1, b'n', 0x18, 1, 0x32, 1, b'a']
    );
    let number = Two {
        first: Some(First::Number(3)),
        ..two
    };
    // The oneof is placed by its smallest tag, whichever alternative is set.
    assert_eq!(
        number.encode_to_vec(),
        [0x08, 1, 0x28, 3, 0x18, 1, 0x32, 1, b'a']
    );
}

/// In a concatenation the last alternative wins, as protoc reads it too.
#[test]
fn the_last_alternative_wins() {
    let parts = [
        holder(Value::FString("first".into())),
        holder(Value::FInt32(5)),
        holder(Value::FColor(Color::Green as i32)),
        holder(Value::FString("last".into())),
    ];
    let mut bytes = Vec::new();
    for (i, part) in parts.iter().enumerate() {
        bytes.extend(part.encode_to_vec());
        let decoded = Holder::decode(bytes.as_slice()).unwrap();
        assert!(decoded == *part, "after part {}", i);
        let printed = protoc::decode(&dir(), PROTO, HOLDER, &bytes);
        let expected = protoc::decode(&dir(), PROTO, HOLDER, &part.encode_to_vec());
        assert_eq!(printed, expected, "protoc after part {}", i);
    }

    // The same scalar alternative twice: the later value replaces the earlier.
    let mut twice = holder(Value::FString("ab".into())).encode_to_vec();
    twice.extend(holder(Value::FString("c".into())).encode_to_vec());
    assert!(Holder::decode(twice.as_slice()).unwrap() == holder(Value::FString("c".into())));

    // Each oneof of a message switches on its own.
    let mut two = Two::default();
    two.merge(&[0x12, 1, b'n', 0x18, 1][..]).unwrap();
    two.merge(&[0x28, 9][..]).unwrap();
    assert!(two.first == Some(First::Number(9)));
    assert!(two.second == Some(Second::Flag(true)));
}

#[test]
fn a_failed_merge_leaves_the_field_as_it_was() {
    let inputs: [(&[u8], DecodeErrorKind); 4] = [
        // f_int32 with a truncated varint.
        (&[0x18, 0x80], DecodeErrorKind::UnexpectedEof),
        // f_int32 sent length-delimited.
        (
            &[0x1a, 0x01, 0x00],
            DecodeErrorKind::UnexpectedWireType {
                expected: quelt::encoding::WireType::Varint,
                actual: quelt::encoding::WireType::LengthDelimited,
            },
        ),
        // f_string that is not UTF-8.
        (&[0x72, 0x01, 0xff], DecodeErrorKind::InvalidUtf8),
        // f_bytes longer than the input.
        (
            &[0x7a, 0x05, 0x00],
            DecodeErrorKind::LengthOutOfBounds {
                length: 5,
                remaining: 1,
            },
        ),
    ];
    for start in [
        None,
        Some(Value::FString("kept".into())),
        Some(Value::FUint64(7)),
    ] {
        for (input, kind) in &inputs {
            let mut message = Holder {
                value: start.clone(),
            };
            let error = message.merge(*input).unwrap_err();
            assert_eq!(error.kind(), kind, "{:?}", input);
            assert_eq!(error.path().collect::<Vec<_>>(), [("Holder", "value")]);
            assert!(message.value == start, "{:?} changed {:?}", input, start);
        }
    }
}

/// The message lists a tag that no variant of its oneof owns: decoding it is a decode error,
/// never a stop of the program.
#[test]
fn a_listed_tag_that_no_variant_owns_is_a_decode_error() {
    #[derive(Clone, PartialEq, quelt::Oneof)]
    enum Small {
        #[quelt(int32, tag = "1")]
        One(i32),
    }
    #[derive(Clone, PartialEq, Message)]
    struct Loose {
        #[quelt(oneof = "Small", tags = "1, 9")]
        small: Option<Small>,
    }

    let error = Loose::decode(&[0x48, 0x01][..]).unwrap_err();
    assert_eq!(
        error.kind(),
        &DecodeErrorKind::InvalidOneofTag {
            oneof: "Small",
            tag: 9
        }
    );
    assert_eq!(
        error.to_string(),
        "failed to decode message: Loose.small: invalid Small tag: 9"
    );

    // The enum's own merge refuses the tag the same way and leaves the field alone.
    let mut field = Some(Small::One(4));
    let error = Small::merge(
        &mut field,
        2,
        quelt::encoding::WireType::Varint,
        &mut &[1u8][..],
        Default::default(),
    )
    .unwrap_err();
    assert_eq!(
        error.to_string(),
        "failed to decode message: invalid Small tag: 2"
    );
    assert!(field == Some(Small::One(4)));
}

#[test]
fn clear_and_default_leave_no_alternative() {
    let mut message = holder(Value::FInt32(3));
    message.clear();
    assert!(message.value.is_none());
    assert!(message.encode_to_vec().is_empty());
    assert!(Holder::default().value.is_none());
}

#[test]
fn debug_prints_the_variant_and_its_value() {
    let cases = [
        (None, "Holder { value: None }"),
        (
            Some(Value::FString("x".into())),
            "Holder { value: Some(FString(\"x\")) }",
        ),
        (
            Some(Value::FBytes(vec![1, 2])),
            "Holder { value: Some(FBytes([1, 2])) }",
        ),
        (
            Some(Value::FDouble(0.5)),
            "Holder { value: Some(FDouble(0.5)) }",
        ),
        // Enumerations by name; a number the enumeration does not know as the number.
        (
            Some(Value::FColor(Color::Blue as i32)),
            "Holder { value: Some(FColor(Blue)) }",
        ),
        (Some(Value::FColor(7)), "Holder { value: Some(FColor(7)) }"),
    ];
    for (value, text) in cases {
        assert_eq!(format!("{:?}", Holder { value }), text);
    }
    assert_eq!(
        format!("{:#?}", First::Name("n".into())),
        "Name(\n    \"n\",\n)"
    );
}

/// Paths to the enum in another module, in both attribute forms, and derives in a module that
/// imports neither trait nor derive.
mod elsewhere {
    pub mod inner {
        #[derive(Clone, PartialEq, quelt::Oneof)]
        pub enum Kind {
            #[quelt(uint32, tag = "2")]
            Id(u32),
        }
    }

    #[derive(Clone, PartialEq, quelt::Message)]
    pub struct ByPath {
        #[quelt(oneof = "self::inner::Kind", tags = "2")]
        pub kind: Option<inner::Kind>,
    }

    use inner::Kind;

    #[derive(Clone, PartialEq, quelt::Message)]
    pub struct ByName {
        #[quelt(oneof(Kind), tags = "2")]
        pub kind: Option<Kind>,
    }
}

#[test]
fn enums_named_by_path_and_without_imports() {
    use elsewhere::{inner::Kind, ByName, ByPath};
    let by_path = ByPath {
        kind: Some(Kind::Id(300)),
    };
    let bytes = by_path.encode_to_vec();
    assert_eq!(bytes, [0x10, 0xac, 0x02]);
    assert!(ByName::decode(bytes.as_slice()).unwrap().kind == by_path.kind);
}

/// A generic enum, named in the message with its arguments.
mod generic {
    #[derive(Clone, PartialEq, quelt::Oneof)]
    pub enum Either<const N: usize> {
        #[quelt(bytes, tag = "1")]
        Raw(Vec<u8>),
        #[quelt(fixed32, tag = "2")]
        Fixed(u32),
    }

    #[derive(Clone, PartialEq, quelt::Message)]
    pub struct Wrap {
        #[quelt(oneof = "Either<4>", tags = "1, 2")]
        pub either: Option<Either<4>>,
    }
}

#[test]
fn generic_enums() {
    use generic::{Either, Wrap};
    let wrap = Wrap {
        either: Some(Either::Fixed(1)),
    };
    let bytes = wrap.encode_to_vec();
    assert_eq!(bytes, [0x15, 1, 0, 0, 0]);
    assert!(Wrap::decode(bytes.as_slice()).unwrap() == wrap);
    assert_eq!(format!("{:?}", wrap), "Wrap { either: Some(Fixed(1)) }");
}
