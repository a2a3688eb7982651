//! Map fields through the real compiler and the real peer: every key type and every value type,
//! each message with a `HashMap` and a `BTreeMap` twin, against the `.proto` twins in
//! `tests/map/` and the vectors `scripts/make-vectors.sh tests/tests/map` writes there.

use std::collections::{BTreeMap, HashMap};

use quelt::Message;
use quelt_tests::protoc;

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
pub enum Color {
    Red = 0,
    Green = 1,
    Blue = 2,
}

/// The value of the message-valued maps.
#[derive(Clone, PartialEq, Message)]
pub struct Point {
    #[quelt(int32)]
    pub x: i32,
    #[quelt(string)]
    pub label: String,
}

/// `quelt.maps.Keys`, declared once per container.
macro_rules! keys {
    ($name:ident, $word:ident, $Map:ident) => {
        #[derive(Clone, PartialEq, Message)]
        pub struct $name {
            #[quelt($word = "int32, string")]
            pub k_int32: $Map<i32, String>,
            #[quelt($word = "int64, string")]
            pub k_int64: $Map<i64, String>,
            #[quelt($word = "uint32, string")]
            pub k_uint32: $Map<u32, String>,
            #[quelt($word = "uint64, string")]
            pub k_uint64: $Map<u64, String>,
            #[quelt($word = "sint32, string")]
            pub k_sint32: $Map<i32, String>,
            #[quelt($word = "sint64, string")]
            pub k_sint64: $Map<i64, String>,
            #[quelt($word = "fixed32, string")]
            pub k_fixed32: $Map<u32, String>,
            #[quelt($word = "fixed64, string")]
            pub k_fixed64: $Map<u64, String>,
            #[quelt($word = "sfixed32, string")]
            pub k_sfixed32: $Map<i32, String>,
            #[quelt($word = "sfixed64, string")]
            pub k_sfixed64: $Map<i64, String>,
            #[quelt($word(bool, string))]
            pub k_bool: $Map<bool, String>,
            #[quelt($word(string, string))]
            pub k_string: $Map<String, String>,
        }
    };
}

keys!(HashKeys, map, HashMap);
keys!(TreeKeys, btree_map, BTreeMap);

/// `quelt.maps.Values`, declared once per container.
macro_rules! values {
    ($name:ident, $word:ident, $Map:ident) => {
        #[derive(Clone, PartialEq, Message)]
        pub struct $name {
            #[quelt($word = "string, double", tag = "1")]
            pub v_double: $Map<String, f64>,
            #[quelt($word = "string, float")]
            pub v_float: $Map<String, f32>,
            #[quelt($word = "string, int32")]
            pub v_int32: $Map<String, i32>,
            #[quelt($word = "string, int64")]
            pub v_int64: $Map<String, i64>,
            #[quelt($word = "string, uint32")]
            pub v_uint32: $Map<String, u32>,
            #[quelt($word = "string, uint64")]
            pub v_uint64: $Map<String, u64>,
            #[quelt($word = "string, sint32")]
            pub v_sint32: $Map<String, i32>,
            #[quelt($word = "string, sint64")]
            pub v_sint64: $Map<String, i64>,
            #[quelt($word = "string, fixed32")]
            pub v_fixed32: $Map<String, u32>,
            #[quelt($word = "string, fixed64")]
            pub v_fixed64: $Map<String, u64>,
            #[quelt($word = "string, sfixed32")]
            pub v_sfixed32: $Map<String, i32>,
            #[quelt($word = "string, sfixed64")]
            pub v_sfixed64: $Map<String, i64>,
            #[quelt($word = "string, bool")]
            pub v_bool: $Map<String, bool>,
            #[quelt($word = "string, string")]
            pub v_string: $Map<String, String>,
            #[quelt($word = "string, bytes")]
            pub v_bytes: $Map<String, Vec<u8>>,
            #[quelt($word = "string, enumeration(Color)")]
            pub v_color: $Map<String, i32>,
            #[quelt($word = "sint64, enumeration<Color>", tag = 17)]
            pub n_color: $Map<i64, i32>,
            #[quelt($word(uint32, message), tag(18))]
            pub v_point: $Map<u32, Point>,
        }
    };
}

values!(HashValues, hash_map, HashMap);
values!(TreeValues, btree_map, BTreeMap);

const KEYS: (&str, &str) = ("maps.proto", "quelt.maps.Keys");
const VALUES: (&str, &str) = ("maps.proto", "quelt.maps.Values");

fn dir() -> std::path::PathBuf {
    protoc::dir("map")
}

fn vector(name: &str) -> Vec<u8> {
    protoc::read(&dir(), &format!("{}.bin", name))
}

/// What libprotobuf makes of `bytes`: decoded and written again, entries in key order. The
/// unknown fields that protoc prints by number (inside map entries, where a real map drops
/// them) are left out, as protoc can not read them back.
fn libprotobuf_reading(bytes: &[u8], (proto, type_name): (&str, &str)) -> Vec<u8> {
    let mut text = String::new();
    let mut skipping = 0;
    for line in protoc::decode(&dir(), proto, type_name, bytes).lines() {
        let unknown = line.trim_start().starts_with(|c: char| c.is_ascii_digit());
        if skipping > 0 || unknown {
            skipping += usize::from(line.ends_with('{'));
            skipping -= usize::from(skipping > 0 && line.trim() == "}");
            continue;
        }
        text.push_str(line);
        text.push('\n');
    }
    let encode = format!("--encode={}", type_name);
    protoc::run(
        &dir(),
        &["--deterministic_output", &encode, proto],
        text.as_bytes(),
    )
}

/// Decodes a protoc vector into both twins: the `BTreeMap` twin writes it back byte for byte
/// (the vectors hold their entries in key order); protoc reads what either twin writes as the
/// same message.
fn round_trip<H, T>(name: &str, twin: (&str, &str)) -> (H, T)
where
    H: Message + Default,
    T: Message + Default,
{
    let bytes = vector(name);
    let tree = T::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", name, e));
    assert_eq!(tree.encoded_len(), bytes.len(), "{}: encoded_len", name);
    assert_eq!(tree.encode_to_vec(), bytes, "{}: re-encoded bytes", name);
    let hash = H::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", name, e));
    let hashed = hash.encode_to_vec();
    assert_eq!(hash.encoded_len(), hashed.len(), "{}: encoded_len", name);
    assert_eq!(
        libprotobuf_reading(&hashed, twin),
        bytes,
        "{}: HashMap twin",
        name
    );
    (hash, tree)
}

#[test]
fn every_key_type_round_trips_through_protoc() {
    let (hash, tree): (HashKeys, TreeKeys) = round_trip("maps.Keys.typical", KEYS);
    let expect = |map: &BTreeMap<String, String>| {
        map.iter()
            .map(|(k, v)| (k.clone(), v.clone()))
            .collect::<HashMap<_, _>>()
    };
    assert_eq!(tree.k_int32[&i32::MIN], "min");
    assert_eq!(tree.k_int32[&0], "");
    assert_eq!(tree.k_int64[&i64::MIN], "min");
    assert_eq!(tree.k_uint32[&u32::MAX], "max");
    assert_eq!(tree.k_uint64[&u64::MAX], "max");
    assert_eq!(tree.k_sint32[&-1], "minus one");
    assert_eq!(tree.k_sint64[&i64::MIN], "min");
    assert_eq!(tree.k_fixed32[&u32::MAX], "max");
    assert_eq!(tree.k_fixed64[&u64::MAX], "max");
    assert_eq!(tree.k_sfixed32[&i32::MIN], "min");
    assert_eq!(tree.k_sfixed64[&-1], "minus one");
    assert_eq!(tree.k_bool[&false], "no");
    assert_eq!(
        tree.k_string.keys().collect::<Vec<_>>(),
        ["", "B", "a", "héllo"]
    );
    assert_eq!(hash.k_string, expect(&tree.k_string));
    assert_eq!(hash.k_sint32.len(), 2);
    assert_eq!(hash.k_bool[&true], "yes");
}

#[test]
fn every_value_type_round_trips_through_protoc() {
    let (hash, tree): (HashValues, TreeValues) = round_trip("maps.Values.typical", VALUES);
    for m in [&tree.v_double, &hash.v_double.clone().into_iter().collect()] {
        assert_eq!(m["inf"], f64::INFINITY);
        assert_eq!(m["min"], -f64::MAX);
        assert!(m["neg zero"] == 0.0 && m["neg zero"].is_sign_negative());
    }
    assert_eq!(tree.v_float["half"], 0.5);
    assert_eq!(tree.v_int32["min"], i32::MIN);
    assert_eq!(tree.v_int64["min"], i64::MIN);
    assert_eq!(tree.v_uint32["max"], u32::MAX);
    assert_eq!(tree.v_uint64["max"], u64::MAX);
    assert_eq!(tree.v_sint32["minus one"], -1);
    assert_eq!(tree.v_sint64["max"], i64::MAX);
    assert_eq!(tree.v_fixed32["one"], 1);
    assert_eq!(tree.v_fixed64["max"], u64::MAX);
    assert_eq!(tree.v_sfixed32["min"], i32::MIN);
    assert_eq!(tree.v_sfixed64["minus two"], -2);
    assert_eq!((tree.v_bool["no"], tree.v_bool["yes"]), (false, true));
    assert_eq!(tree.v_string["text"], "héllo");
    assert_eq!(hash.v_bytes["raw"], [0, 0xff, 0x80]);
    assert_eq!(hash.v_bytes["empty"], b"");
    // An enumeration value no variant has stays the number it was.
    assert_eq!(tree.v_color["blue"], 2);
    assert_eq!(tree.v_color["unknown"], 99);
    assert_eq!(hash.n_color[&i64::MAX], 99);
    assert_eq!(hash.n_color[&-5], 1);
    assert!(tree.v_point[&0] == Point::default());
    assert_eq!(
        (tree.v_point[&1].x, tree.v_point[&1].label.as_str()),
        (-1, "p")
    );
    assert_eq!(hash.v_point[&u32::MAX].x, i32::MAX);
}

/// Built here, written by quelt, read by protoc: the text is the value we built.
#[test]
fn protoc_reads_what_quelt_writes() {
    let mut m = HashValues::default();
    m.v_sint32.insert("k".into(), i32::MIN);
    m.v_bytes.insert(String::new(), vec![0xfe]);
    m.insert_v_color("c".into(), Color::Green);
    m.n_color.insert(-1, 7);
    m.v_point.insert(
        3,
        Point {
            x: 0,
            label: "q".into(),
        },
    );
    let text = protoc::decode(&dir(), VALUES.0, VALUES.1, &m.encode_to_vec());
    assert_eq!(
        text,
        "v_sint32 {\n  key: \"k\"\n  value: -2147483648\n}\n\
         v_bytes {\n  key: \"\"\n  value: \"\\376\"\n}\n\
         v_color {\n  key: \"c\"\n  value: GREEN\n}\n\
         n_color {\n  key: -1\n  value: 7\n}\n\
         v_point {\n  key: 3\n  value {\n    label: \"q\"\n  }\n}\n"
    );
    let back = protoc::encode(&dir(), VALUES.0, VALUES.1, &text);
    assert!(HashValues::decode(back.as_slice()).unwrap() == m);
}

fn hex(text: &str) -> Vec<u8> {
    text.split_whitespace()
        .map(|byte| u8::from_str_radix(byte, 16).unwrap())
        .collect()
}

/// What a case is about, its input in hex, and a check of the decoded message.
type OddCase = (&'static str, &'static str, fn(&TreeValues));

/// Entries that libprotobuf itself never writes, read as libprotobuf reads them. protoc's
/// own reading is compared where it keeps libprotobuf's map rules: its reflection-based
/// messages keep every entry of a repeated key, where a real map keeps the last one (the rule
/// protobuf documents for maps), so those cases are checked against the rule alone.
#[test]
fn odd_entries_decode_as_libprotobuf_reads_them() {
    let cases: &[OddCase] = &[
        (
            "an entry without its key: the key is the default",
            "1a 02 10 05", // v_int32 { value: 5 }
            |m| assert_eq!(m.v_int32[""], 5),
        ),
        (
            "an entry without its value: the value is the default",
            "8a 01 02 08 03 92 01 02 08 04", // n_color { key: -2 }, v_point { key: 4 }
            |m| {
                assert_eq!(m.v_color.len(), 0);
                assert_eq!(m.n_color[&-2], 0);
                assert!(m.v_point[&4] == Point::default());
            },
        ),
        (
            "an empty entry: both defaults",
            "72 00 7a 00", // v_string {}, v_bytes {}
            |m| assert_eq!((&m.v_string[""][..], &m.v_bytes[""][..]), ("", &b""[..])),
        ),
        (
            "unknown fields inside an entry are skipped, of every wire type",
            // v_int32 { key: "a" 3: 9 4: 1.0f64 value: 7 5: "zz" 6: fixed32 7: group }
            "1a 1d 0a 01 61 18 09 21 00 00 00 00 00 00 f0 3f 10 07 2a 02 7a 7a \
             35 01 02 03 04 3b 08 01 3c",
            |m| assert_eq!(m.v_int32["a"], 7),
        ),
        (
            "a key or value given twice: the last one counts",
            "1a 0a 0a 01 61 10 01 0a 01 62 10 02",
            |m| assert_eq!(m.v_int32, BTreeMap::from([("b".into(), 2)])),
        ),
        (
            "a message value given twice merges",
            "92 01 0b 08 01 12 02 08 05 12 03 12 01 71",
            |m| assert_eq!((m.v_point[&1].x, m.v_point[&1].label.as_str()), (5, "q")),
        ),
        (
            "an enumeration value no variant has is kept as its number",
            "8a 01 04 08 01 10 63",
            |m| assert_eq!(m.n_color[&-1], 99),
        ),
    ];
    let repeated_keys: &[OddCase] = &[
        (
            "a repeated key keeps the last value",
            "1a 05 0a 01 61 10 01 1a 05 0a 01 61 10 02 1a 05 0a 01 62 10 03",
            |m| {
                assert_eq!(
                    m.v_int32,
                    BTreeMap::from([("a".into(), 2), ("b".into(), 3)])
                )
            },
        ),
        (
            "a repeated key of a message value replaces the message, it does not merge",
            "92 01 06 08 01 12 02 08 05 92 01 07 08 01 12 03 12 01 71",
            |m| {
                assert!(
                    m.v_point[&1]
                        == Point {
                            x: 0,
                            label: "q".into()
                        }
                )
            },
        ),
    ];
    for (what, input, check) in repeated_keys {
        let bytes = hex(input);
        let tree =
            TreeValues::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", what, e));
        check(&tree);
        let hash =
            HashValues::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", what, e));
        check(&TreeValues::decode(hash.encode_to_vec().as_slice()).unwrap());
    }
    for (what, input, check) in cases {
        let bytes = hex(input);
        let m = TreeValues::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", what, e));
        check(&m);
        assert_eq!(
            m.encode_to_vec(),
            libprotobuf_reading(&bytes, VALUES),
            "{}",
            what
        );
        let hash = HashValues::decode(bytes.as_slice()).unwrap();
        assert_eq!(
            libprotobuf_reading(&hash.encode_to_vec(), VALUES),
            m.encode_to_vec(),
            "{}",
            what
        );
    }
}

/// A map's record is length-delimited; under any other wire type it is the same error as for
/// any field, never bytes read as an entry.
#[test]
fn a_map_record_of_another_wire_type_is_refused() {
    // Field 3 (v_int32) as a varint 2, then bytes that would read as the entry { value: 1 }.
    let wrong_type = hex("18 02 10 01");
    for error in [
        TreeValues::decode(wrong_type.as_slice()).unwrap_err(),
        HashValues::decode(wrong_type.as_slice()).unwrap_err(),
    ] {
        let text = error.to_string();
        assert!(
            text.contains("invalid wire type: Varint (expected LengthDelimited)"),
            "{}",
            text
        );
        assert!(text.contains("Values.v_int32"), "{}", text);
    }
    // The same bytes in a scalar field give the same error.
    let scalar = Point::decode(hex("10 02").as_slice()).unwrap_err();
    assert!(scalar
        .to_string()
        .contains("invalid wire type: Varint (expected LengthDelimited)"));
    for input in ["1d 01 02 03 04", "19 01 02 03 04 05 06 07 08", "1b 1c"] {
        assert!(
            TreeValues::decode(hex(input).as_slice()).is_err(),
            "{}",
            input
        );
    }
    // A truncated entry and one whose length runs past the record are errors too.
    for input in ["1a 05 0a 01 61 10", "1a 02 0a 05 61 62 63 64 65"] {
        assert!(
            HashValues::decode(hex(input).as_slice()).is_err(),
            "{}",
            input
        );
    }
}

#[test]
fn default_and_clear_leave_the_maps_empty() {
    let (_, mut tree): (HashValues, TreeValues) = round_trip("maps.Values.typical", VALUES);
    assert!(!tree.v_point.is_empty());
    tree.clear();
    assert!(tree == TreeValues::default());
    assert_eq!(tree.encoded_len(), 0);
    let mut keys = HashKeys::default();
    assert!(keys.encode_to_vec().is_empty());
    keys.k_bool.insert(false, String::new());
    // An entry holding both defaults is still written, key and value: 2 + 2 + 2 bytes.
    assert_eq!(keys.encode_to_vec(), [0x5a, 0x04, 0x08, 0x00, 0x12, 0x00]);
    keys.clear();
    assert!(keys == HashKeys::default());
}

#[test]
fn enumeration_accessors_with_numeric_and_string_keys() {
    let mut m = TreeValues::default();
    assert_eq!(m.get_v_color("a"), None);
    assert_eq!(m.insert_v_color("a".into(), Color::Blue), None);
    assert_eq!(m.v_color["a"], 2);
    assert_eq!(
        m.insert_v_color("a".into(), Color::Green),
        Some(Color::Blue)
    );
    assert_eq!(m.get_v_color("a"), Some(Color::Green));
    m.v_color.insert("b".into(), 99);
    assert_eq!(m.get_v_color("b"), None, "no variant has 99");
    assert_eq!(m.insert_v_color("b".into(), Color::Red), None);

    let mut h = HashValues::default();
    assert_eq!(h.get_n_color(-3), None);
    assert_eq!(h.insert_n_color(-3, Color::Green), None);
    assert_eq!(h.get_n_color(-3), Some(Color::Green));
    assert_eq!(h.n_color[&-3], 1);
    h.n_color.insert(4, -1);
    assert_eq!(h.get_n_color(4), None);
    assert_eq!(h.insert_n_color(4, Color::Blue), None);
    assert_eq!(h.get_n_color(4), Some(Color::Blue));
}

#[test]
fn debug_prints_each_value_case() {
    let mut m = TreeValues::default();
    m.v_int32.insert("b".into(), -1);
    m.v_int32.insert("a".into(), 2);
    m.v_string.insert("s".into(), "x\"y".into());
    m.v_bytes.insert("raw".into(), vec![0, 255]);
    m.v_color.insert("k".into(), 2);
    m.v_color.insert("u".into(), 99);
    m.n_color.insert(-7, 1);
    m.v_point.insert(
        1,
        Point {
            x: 3,
            label: "p".into(),
        },
    );
    let text = format!("{:?}", m);
    for part in [
        "v_int32: {\"a\": 2, \"b\": -1},",
        "v_string: {\"s\": \"x\\\"y\"},",
        "v_bytes: {\"raw\": [0, 255]},",
        "v_color: {\"k\": Blue, \"u\": 99},",
        "n_color: {-7: Green},",
        "v_point: {1: Point { x: 3, label: \"p\" }} }",
        "v_double: {},",
    ] {
        assert!(text.contains(part), "{} in {}", part, text);
    }
    let mut h = HashValues::default();
    h.v_color.insert("z".into(), 0);
    h.v_point.insert(0, Point::default());
    h.v_bytes.insert("b".into(), vec![1]);
    let text = format!("{:#?}", h);
    assert!(
        text.contains("v_color: {\n        \"z\": Red,\n    },"),
        "{}",
        text
    );
    assert!(
        text.contains("v_bytes: {\n        \"b\": [\n            1,\n"),
        "{}",
        text
    );
    assert!(
        text.contains("v_point: {\n        0: Point {\n            x: 0,"),
        "{}",
        text
    );
}

/// Accessor names from positions and raw identifiers.
#[derive(Clone, PartialEq, Message)]
pub struct Pair(
    #[quelt(btree_map = "string, enumeration(Color)")] pub BTreeMap<String, i32>,
    #[quelt(map = "bool, enumeration(Color)")] pub HashMap<bool, i32>,
);

#[derive(Clone, PartialEq, Message)]
pub struct Raw {
    #[quelt(hash_map = "uint64, enumeration(self::Color)", tag = "3")]
    pub r#type: HashMap<u64, i32>,
}

#[test]
fn accessors_of_positions_and_raw_names() {
    let mut pair = Pair::default();
    pair.insert_0("x".into(), Color::Blue);
    pair.insert_1(true, Color::Green);
    assert_eq!(
        (pair.get_0("x"), pair.get_1(true)),
        (Some(Color::Blue), Some(Color::Green))
    );
    assert_eq!(format!("{:?}", pair), "Pair({\"x\": Blue}, {true: Green})");
    assert_eq!(
        pair.encode_to_vec(),
        hex("0a 05 0a 01 78 10 02 12 04 08 01 10 01")
    );

    let mut raw = Raw::default();
    assert_eq!(raw.insert_type(1, Color::Red), None);
    assert_eq!(raw.get_type(1), Some(Color::Red));
    assert_eq!(raw.r#type.len(), 1);
    assert!(format!("{:?}", raw).ends_with("type: {1: Red} }"));
}

/// The derive must not depend on what the user's module imports.
mod hostile_scope {
    #![allow(dead_code)]
    struct Buf;
    struct BufMut;
    struct WireType;
    struct DecodeError;
    struct Formatter;
    struct HashMap;
    struct BTreeMap;
    type Result<T> = T;
    mod core {}
    mod quelt {}
    mod std {}

    #[derive(::quelt::Message)]
    pub struct Shadowed {
        #[quelt(map = "string, bytes")]
        pub a: ::std::collections::HashMap<::std::string::String, ::std::vec::Vec<u8>>,
        #[quelt(btree_map = "int32, message")]
        pub b: ::quelt::alloc::collections::BTreeMap<i32, super::Point>,
        #[quelt(btree_map = "bool, enumeration(super::Color)")]
        pub c: ::quelt::alloc::collections::BTreeMap<bool, i32>,
    }
}

#[test]
fn maps_derive_in_a_hostile_scope() {
    let mut m = hostile_scope::Shadowed::default();
    m.insert_c(true, Color::Blue);
    m.a.insert("a".into(), vec![1]);
    let back = hostile_scope::Shadowed::decode(m.encode_to_vec().as_slice()).unwrap();
    assert_eq!(back.get_c(true), Some(Color::Blue));
    assert_eq!(format!("{:?}", back.a), "{\"a\": [1]}");
}
