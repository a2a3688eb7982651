//! Oneofs through the real compiler and the real peer: a oneof of every alternative kind and a
//! message with two oneofs, whose proto2 twins are in `tests/oneof/oneofs.proto`. The vectors
//! beside it are written by `scripts/make-vectors.sh tests/tests/oneof`.

use std::collections::{BTreeMap, HashMap};

use quelt::bytes::Bytes;
use quelt::{DecodeErrorKind, Message};
use quelt_tests::protoc;

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
pub enum Color {
    Red = 0,
    Green = 1,
    Blue = 2,
}

/// `message Inner`, also the body of group `FGroup`.
#[derive(Clone, PartialEq, Message)]
pub struct Inner {
    #[quelt(int32, optional, tag = "1")]
    pub number: Option<i32>,
    #[quelt(string, optional)]
    pub text: Option<String>,
    #[quelt(sint32, repeated, packed = false)]
    pub list: Vec<i32>,
}

/// `oneof value` of `message Holder`, and the map alternatives that `MapTwin` stands for.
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
    #[quelt(message, tag = "18")]
    FMessage(Inner),
    #[quelt(group, tag = "19")]
    FGroup(Inner),
    #[quelt(map = "string, int32", tag = "20")]
    FMap(HashMap<String, i32>),
    #[quelt(btree_map = "int32, message", tag = "21")]
    FTree(BTreeMap<i32, Inner>),
    #[quelt(hash_map = "string, enumeration(Color)", tag = "22")]
    FColors(HashMap<String, i32>),
}

#[derive(Clone, PartialEq, Message)]
pub struct Holder {
    #[quelt(
        oneof = "Value",
        tags = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22"
    )]
    pub value: Option<Value>,
}

/// `message MapTwin`: on the wire, a `Holder` whose oneof holds one of its maps.
#[derive(Clone, PartialEq, Message)]
pub struct MapTwin {
    #[quelt(map = "string, int32", tag = "20")]
    pub f_map: HashMap<String, i32>,
    #[quelt(btree_map = "int32, message")]
    pub f_tree: BTreeMap<i32, Inner>,
    #[quelt(hash_map = "string, enumeration(Color)")]
    pub f_colors: HashMap<String, i32>,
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
    #[quelt(message, boxed, tag = "4")]
    Inner(Box<Inner>),
}

/// Two oneofs whose tags interleave with each other and with the plain fields.
#[derive(Clone, PartialEq, Message)]
pub struct Two {
    #[quelt(string, optional, tag = "6")]
    pub after: Option<String>,
    #[quelt(oneof(Second), tags(4, 3))]
    pub second: Option<Second>,
    #[quelt(oneof = "First", tags = "5, 2")]
    pub first: Option<First>,
    #[quelt(int32, optional, tag = "1")]
    pub before: Option<i32>,
}

const PROTO: &str = "oneofs.proto";
const HOLDER: &str = "quelt.oneofs.Holder";
const MAP_TWIN: &str = "quelt.oneofs.MapTwin";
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
        (
            "oneofs.Holder.message",
            Value::FMessage(Inner {
                number: Some(-1),
                text: Some("in".into()),
                list: vec![1, -2],
            }),
        ),
        // An empty message is written too, as an empty record.
        (
            "oneofs.Holder.empty_message",
            Value::FMessage(Inner::default()),
        ),
        (
            "oneofs.Holder.group",
            Value::FGroup(Inner {
                number: Some(3),
                text: None,
                list: vec![-64],
            }),
        ),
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
    let inner: Two = vector("oneofs.Two.inner");
    assert!(inner.first == Some(First::Name("n".into())));
    assert!(
        inner.second
            == Some(Second::Inner(Box::new(Inner {
                text: Some("deep".into()),
                ..Inner::default()
            })))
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
        (
            Value::FMessage(Inner {
                number: Some(0),
                text: None,
                list: vec![i32::MIN],
            }),
            "f_message {\n  number: 0\n  list: -2147483648\n}",
        ),
        (Value::FGroup(Inner::default()), "FGroup {\n}"),
        (
            Value::FGroup(Inner {
                text: Some("g".into()),
                ..Inner::default()
            }),
            "FGroup {\n  text: \"g\"\n}",
        ),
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

/// A oneof holding a map is that map on the wire: protoc reads it as the twin's map field.
#[test]
fn map_alternatives_are_their_maps_on_the_wire() {
    let inner = |number| Inner {
        number: Some(number),
        ..Inner::default()
    };
    let cases = [
        (
            Value::FMap(HashMap::from([("k".into(), -3)])),
            MapTwin {
                f_map: HashMap::from([("k".into(), -3)]),
                ..MapTwin::default()
            },
            "f_map {\n  key: \"k\"\n  value: -3\n}",
        ),
        (
            Value::FTree(BTreeMap::from([(-1, Inner::default()), (2, inner(5))])),
            MapTwin {
                f_tree: BTreeMap::from([(-1, Inner::default()), (2, inner(5))]),
                ..MapTwin::default()
            },
            "f_tree {\n  key: -1\n  value {\n  }\n}\nf_tree {\n  key: 2\n  value {\n    number: 5\n  }\n}",
        ),
        (
            Value::FColors(HashMap::from([("c".into(), Color::Blue as i32)])),
            MapTwin {
                f_colors: HashMap::from([("c".into(), Color::Blue as i32)]),
                ..MapTwin::default()
            },
            "f_colors {\n  key: \"c\"\n  value: BLUE\n}",
        ),
    ];
    for (value, twin, text) in cases {
        let message = holder(value);
        let ours = message.encode_to_vec();
        assert_eq!(ours, twin.encode_to_vec(), "{}", text);
        assert_eq!(message.encoded_len(), ours.len(), "{}", text);
        let printed = protoc::decode(&dir(), PROTO, MAP_TWIN, &ours);
        assert_eq!(printed.trim_end(), text);
        let theirs = protoc::encode(&dir(), PROTO, MAP_TWIN, &printed);
        assert!(
            Holder::decode(theirs.as_slice()).unwrap() == message,
            "{}",
            text
        );
    }

    // Several hash map entries, in whatever order the map keeps them.
    let many: HashMap<String, i32> = (0..20).map(|i| (format!("k{}", i), i)).collect();
    let message = holder(Value::FMap(many.clone()));
    let printed = protoc::decode(&dir(), PROTO, MAP_TWIN, &message.encode_to_vec());
    let theirs = protoc::encode(&dir(), PROTO, MAP_TWIN, &printed);
    assert!(Holder::decode(theirs.as_slice()).unwrap() == message);

    // A map has no presence: an empty map alternative writes nothing and reads back as no
    // alternative at all.
    let empty = holder(Value::FMap(HashMap::new()));
    assert!(empty.encode_to_vec().is_empty());
    assert!(Holder::decode(&[][..]).unwrap().value.is_none());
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

    // The same message alternative twice is merged in place, as protoc merges it.
    let first = holder(Value::FMessage(Inner {
        number: Some(1),
        text: Some("a".into()),
        list: vec![1],
    }));
    let second = holder(Value::FMessage(Inner {
        number: None,
        text: Some("b".into()),
        list: vec![2],
    }));
    let merged = holder(Value::FMessage(Inner {
        number: Some(1),
        text: Some("b".into()),
        list: vec![1, 2],
    }));
    let mut bytes = first.encode_to_vec();
    bytes.extend(second.encode_to_vec());
    assert!(Holder::decode(bytes.as_slice()).unwrap() == merged);
    assert_eq!(
        protoc::decode(&dir(), PROTO, HOLDER, &bytes),
        protoc::decode(&dir(), PROTO, HOLDER, &merged.encode_to_vec())
    );
    // So are a group and a map; any other alternative starts afresh.
    let mut group = holder(Value::FGroup(Inner::default())).encode_to_vec();
    group.extend(
        holder(Value::FGroup(Inner {
            list: vec![7],
            ..Inner::default()
        }))
        .encode_to_vec(),
    );
    group.extend(
        holder(Value::FGroup(Inner {
            list: vec![8],
            ..Inner::default()
        }))
        .encode_to_vec(),
    );
    let Some(Value::FGroup(ref body)) = Holder::decode(group.as_slice()).unwrap().value else {
        panic!("not a group");
    };
    assert_eq!(body.list, [7, 8]);
    let mut maps = holder(Value::FTree(BTreeMap::from([(1, Inner::default())]))).encode_to_vec();
    maps.extend(holder(Value::FTree(BTreeMap::from([(2, Inner::default())]))).encode_to_vec());
    let Some(Value::FTree(ref tree)) = Holder::decode(maps.as_slice()).unwrap().value else {
        panic!("not a map");
    };
    assert_eq!(tree.keys().copied().collect::<Vec<_>>(), [1, 2]);
    maps.extend(first.encode_to_vec());
    maps.extend(holder(Value::FTree(BTreeMap::from([(3, Inner::default())]))).encode_to_vec());
    let Some(Value::FTree(ref tree)) = Holder::decode(maps.as_slice()).unwrap().value else {
        panic!("not a map");
    };
    assert_eq!(tree.keys().copied().collect::<Vec<_>>(), [3]);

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
    use quelt::encoding::WireType;
    let inputs: [(&[u8], DecodeErrorKind); 7] = [
        // f_int32 with a truncated varint.
        (&[0x18, 0x80], DecodeErrorKind::UnexpectedEof),
        // f_int32 sent length-delimited.
        (
            &[0x1a, 0x01, 0x00],
            DecodeErrorKind::UnexpectedWireType {
                expected: WireType::Varint,
                actual: WireType::LengthDelimited,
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
        // f_message whose record ends inside its first field.
        (&[0x92, 0x01, 0x01, 0x08], DecodeErrorKind::UnexpectedEof),
        // f_group without its end.
        (
            &[0x9b, 0x01, 0x08, 0x01],
            DecodeErrorKind::UnterminatedGroup(19),
        ),
        // f_map sent as a varint.
        (
            &[0xa0, 0x01, 0x00],
            DecodeErrorKind::UnexpectedWireType {
                expected: WireType::LengthDelimited,
                actual: WireType::Varint,
            },
        ),
    ];
    for start in [
        None,
        Some(Value::FString("kept".into())),
        Some(Value::FUint64(7)),
        Some(Value::FTree(BTreeMap::from([(1, Inner::default())]))),
        Some(Value::FColors(HashMap::from([("c".into(), 1)]))),
    ] {
        for (input, kind) in &inputs {
            let mut message = Holder {
                value: start.clone(),
            };
            let error = message.merge(*input).unwrap_err();
            assert_eq!(error.kind(), kind, "{:?}", input);
            assert_eq!(error.path().next(), Some(("Holder", "value")));
            assert!(message.value == start, "{:?} changed {:?}", input, start);
        }
    }
}

/// A tag that no variant of the oneof owns (a derived message refuses to list one, but a
/// hand-written one may pass it on): decoding it is a decode error, never a stop of the program.
#[test]
fn a_tag_that_no_variant_owns_is_a_decode_error() {
    #[derive(Clone, PartialEq, quelt::Oneof)]
    enum Small {
        #[quelt(int32, tag = "1")]
        One(i32),
    }

    // Without an alternative or with one, the field is left as it was.
    for (start, tag) in [(None, 9), (Some(Small::One(4)), 2)] {
        let mut field = start.clone();
        let error = Small::merge(
            &mut field,
            tag,
            quelt::encoding::WireType::Varint,
            &mut &[1u8][..],
            Default::default(),
        )
        .unwrap_err();
        assert_eq!(
            error.kind(),
            &DecodeErrorKind::InvalidOneofTag {
                oneof: "Small",
                tag
            }
        );
        assert_eq!(
            error.to_string(),
            format!("failed to decode message: invalid Small tag: {tag}")
        );
        assert!(field == start);
    }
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
        (
            Some(Value::FMessage(Inner {
                number: Some(1),
                ..Inner::default()
            })),
            "Holder { value: Some(FMessage(Inner { number: Some(1), text: None, list: [] })) }",
        ),
        (
            Some(Value::FGroup(Inner::default())),
            "Holder { value: Some(FGroup(Inner { number: None, text: None, list: [] })) }",
        ),
        (
            Some(Value::FTree(BTreeMap::from([(2, Inner::default())]))),
            "Holder { value: Some(FTree({2: Inner { number: None, text: None, list: [] }})) }",
        ),
        (
            Some(Value::FMap(HashMap::from([("k".into(), -1)]))),
            "Holder { value: Some(FMap({\"k\": -1})) }",
        ),
        (
            Some(Value::FColors(HashMap::from([("c".into(), 2)]))),
            "Holder { value: Some(FColors({\"c\": Blue})) }",
        ),
    ];
    for (value, text) in cases {
        assert_eq!(format!("{:?}", Holder { value }), text);
    }
    assert_eq!(
        format!("{:?}", Second::Inner(Box::default())),
        "Inner(Inner { number: None, text: None, list: [] })"
    );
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

    /// A oneof generic in the type of its message alternative.
    #[derive(Clone, PartialEq, quelt::Oneof)]
    pub enum Of<T>
    where
        T: quelt::Message + Default + core::fmt::Debug,
    {
        #[quelt(message, tag = "3")]
        Message(T),
        #[quelt(btree_map = "uint32, message", tag = "4")]
        Many(std::collections::BTreeMap<u32, T>),
    }

    #[derive(Clone, PartialEq, quelt::Message)]
    pub struct Wrap {
        #[quelt(oneof = "Either<4>", tags = "1, 2")]
        pub either: Option<Either<4>>,
        #[quelt(oneof = "Of<super::Inner>", tags = "3, 4")]
        pub of: Option<Of<super::Inner>>,
    }

    /// The enums named with the message's own parameters, tags listed in another order.
    #[derive(Clone, PartialEq, quelt::Message)]
    pub struct Generic<T: quelt::Message + Default + core::fmt::Debug, const N: usize> {
        #[quelt(oneof = "Either<N>", tags = "2, 1")]
        pub either: Option<Either<N>>,
        #[quelt(oneof = "Of<T>", tags = "4, 3")]
        pub of: Option<Of<T>>,
    }
}

#[test]
fn generic_enums() {
    use generic::Of;
    use generic::{Either, Wrap};
    let wrap = Wrap {
        either: Some(Either::Fixed(1)),
        of: Some(Of::Message(Inner {
            number: Some(2),
            ..Inner::default()
        })),
    };
    let bytes = wrap.encode_to_vec();
    assert_eq!(bytes, [0x15, 1, 0, 0, 0, 0x1a, 2, 0x08, 2]);
    assert!(Wrap::decode(bytes.as_slice()).unwrap() == wrap);
    assert_eq!(
        format!("{:?}", wrap),
        "Wrap { either: Some(Fixed(1)), of: Some(Message(Inner { number: Some(2), text: None, list: [] })) }"
    );
    let many = Wrap {
        either: None,
        of: Some(Of::Many([(7, Inner::default())].into())),
    };
    assert!(Wrap::decode(many.encode_to_vec().as_slice()).unwrap() == many);

    let generic = generic::Generic::<Inner, 4> {
        either: wrap.either,
        of: wrap.of,
    };
    assert_eq!(generic.encode_to_vec(), bytes);
    assert!(generic::Generic::<Inner, 4>::decode(bytes.as_slice()).unwrap() == generic);
}
