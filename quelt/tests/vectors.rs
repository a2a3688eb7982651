//! Interoperability with libprotobuf through `protoc`.
//!
//! `tests/vectors/*.bin` were written by `protoc --encode` from the text-format cases beside
//! them (`scripts/make-vectors.sh`). Each must decode into the hand-written twin of its message and
//! re-encode to the same bytes; a few are also checked value by value, so that a fault
//! shared by encoder and decoder cannot hide behind the round trip. In the other direction,
//! messages built here are encoded, read back by `protoc --decode` and `protoc --encode`, and
//! must decode to what was built.

mod common;

use std::collections::{BTreeMap, HashMap};
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

use quelt::bytes::Bytes;
use quelt::Message;

use common::{Choice, Color, Entry, Item, Nested, Repeated, Scalars, Tag, WithGroups};

fn vectors_dir() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/vectors")
}

fn vector(name: &str) -> Vec<u8> {
    let path = vectors_dir().join(format!("{}.bin", name));
    std::fs::read(&path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e))
}

/// Decodes vector `name` as `M`, checks that it re-encodes byte for byte, and returns it.
fn round_trip<M: Message + Default>(name: &str) -> M {
    let bytes = vector(name);
    let message = M::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", name, e));
    assert_eq!(message.encoded_len(), bytes.len(), "{}: encoded_len", name);
    assert_eq!(message.encode_to_vec(), bytes, "{}: re-encoded bytes", name);
    // The same through a `Bytes` source, whose `bytes` fields share the input's memory.
    let shared = M::decode(Bytes::from(bytes.clone())).unwrap();
    assert_eq!(
        shared.encode_to_vec(),
        bytes,
        "{}: decoded from Bytes",
        name
    );
    message
}

#[test]
fn every_vector_round_trips_byte_for_byte() {
    let mut seen = 0;
    for entry in std::fs::read_dir(vectors_dir()).unwrap() {
        let path = entry.unwrap().path();
        if path
            .extension()
            .map_or(true, |extension| extension != "bin")
        {
            continue;
        }
        let name = path.file_stem().unwrap().to_str().unwrap().to_owned();
        let message = name.split('.').nth(1).unwrap();
        match message {
            "Scalars" => drop(round_trip::<Scalars>(&name)),
            "Repeated" => drop(round_trip::<Repeated>(&name)),
            "Nested" => drop(round_trip::<Nested>(&name)),
            "WithGroups" => drop(round_trip::<WithGroups>(&name)),
            other => panic!("{}: no Rust twin for message {}", name, other),
        }
        seen += 1;
    }
    assert!(seen > 0, "no vectors found");
}

#[test]
fn extreme_scalars_decode_to_their_values() {
    let decoded: Scalars = round_trip("vectors.Scalars.edge");
    let expected = Scalars {
        f_double: -f64::MAX,
        f_float: f32::MAX,
        f_int32: -1,
        f_int64: i64::MIN,
        f_uint32: u32::MAX,
        f_uint64: u64::MAX,
        f_sint32: i32::MIN,
        f_sint64: i64::MIN,
        f_fixed32: u32::MAX,
        f_fixed64: u64::MAX,
        f_sfixed32: i32::MIN,
        f_sfixed64: i64::MIN,
        f_bool: true,
        f_string: "héllo ✓ 😀".into(),
        f_bytes: Bytes::from_static(b"\x00\xff\x80\n"),
        f_color: Color::Blue as i32,
        o_int32: Some(0),
        o_double: Some(-0.0),
        o_string: Some(String::new()),
        o_bytes: Some(Vec::new()),
    };
    assert_eq!(decoded, expected);
    assert!(decoded.o_double.unwrap().is_sign_negative());

    let typical: Scalars = round_trip("vectors.Scalars.typical");
    assert!(typical.f_double.is_nan());
    assert_eq!(typical.f_float, f32::NEG_INFINITY);
    assert_eq!((typical.f_sint32, typical.f_sint64), (-64, 63));
    assert_eq!(typical.f_color, 7, "an unknown enum value is kept");
}

#[test]
fn lists_decode_to_their_values() {
    let decoded: Repeated = round_trip("vectors.Repeated.lists");
    assert_eq!(decoded.r_int32, [0, -1, i32::MAX, i32::MIN, 127, 128]);
    assert_eq!(decoded.r_sint32, [0, -1, 1, i32::MIN, i32::MAX]);
    assert_eq!(decoded.r_sint64, [0, -1, 1, i64::MIN, i64::MAX]);
    assert_eq!(decoded.r_uint64, [0, u64::MAX, 2097151]);
    assert_eq!(decoded.r_sfixed64, [-1, i64::MIN]);
    assert_eq!(decoded.r_bool, [true, false, true]);
    assert_eq!(decoded.r_string, ["", "a", "αβγ", ""]);
    assert_eq!(decoded.r_bytes, [&b""[..], b"\0", b"\xff\xfe"]);
    assert_eq!(decoded.r_color, [2, 0, 9, 1]);
    assert_eq!(decoded.u_double, [2.5, -0.0]);
    assert_eq!(decoded.r_float[1], f32::MIN_POSITIVE);
    assert_eq!(
        decoded.r_bytes_shared,
        [Bytes::from_static(b"shared"), Bytes::new()]
    );
}

#[test]
fn nested_messages_maps_and_oneofs_decode_to_their_values() {
    let tree: Nested = round_trip("vectors.Nested.tree");
    assert_eq!(tree.scalars.as_ref().unwrap().f_string, "root");
    assert_eq!(tree.children.len(), 2);
    let grandchild = &tree.children[0].children[0];
    assert_eq!(grandchild.choice, Some(Choice::Name("grandchild".into())));
    assert_eq!(grandchild.children, [Nested::default()]);
    assert_eq!(
        tree.counts,
        BTreeMap::from([("".into(), 0), ("a".into(), -1), ("b".into(), i32::MAX)])
    );
    assert!(tree.by_id[&-5].f_bool);
    assert_eq!(tree.by_id[&0], Scalars::default());
    assert_eq!(
        tree.colors,
        BTreeMap::from([(0, 0), (1, 2), (u32::MAX, 12)])
    );
    assert_eq!(
        tree.flags,
        BTreeMap::from([(false, vec![]), (true, vec![1, 2])])
    );
    assert_eq!(tree.choice, Some(Choice::Name("the name".into())));
    let boxed = tree.boxed.as_ref().unwrap().boxed.as_ref().unwrap();
    assert_eq!(boxed.scalars.as_ref().unwrap().f_uint64, 1);
    assert_eq!(tree.hashed, HashMap::from([(-1, "minus one".into())]));

    let body: Nested = round_trip("vectors.Nested.body");
    match body.choice {
        Some(Choice::Body(ref scalars)) => assert_eq!(scalars.f_fixed32, 3),
        ref other => panic!("{:?}", other),
    }
}

#[test]
fn groups_decode_to_their_values() {
    let decoded: WithGroups = round_trip("groups.WithGroups.full");
    let tag = |label: Option<&str>| Tag {
        label: label.map(String::from),
    };
    let expected = WithGroups {
        id: Some(42),
        item: Some(Item {
            name: Some("widget".into()),
            qty: Some(-3),
            tags: vec![tag(Some("red")), tag(None), tag(Some(""))],
        }),
        entries: vec![
            Entry { key: Some(1) },
            Entry { key: None },
            Entry {
                key: Some(u64::MAX),
            },
        ],
        must: "must".into(),
        unpacked: vec![-1, 0, i32::MAX],
        packed: vec![i32::MIN, 1],
        required_inner: tag(Some("inner")),
    };
    assert_eq!(decoded, expected);
}

/// Runs protoc with `args`, feeding it `input`; `None` if protoc is not installed.
fn protoc(args: &[&str], input: &[u8]) -> Option<Vec<u8>> {
    let mut child = match Command::new("protoc")
        .args(args)
        .current_dir(vectors_dir())
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
    {
        Ok(child) => child,
        Err(error) if error.kind() == std::io::ErrorKind::NotFound => return None,
        Err(error) => panic!("protoc: {}", error),
    };
    child.stdin.take().unwrap().write_all(input).unwrap();
    let output = child.wait_with_output().unwrap();
    assert!(
        output.status.success(),
        "protoc {:?} failed: {}",
        args,
        String::from_utf8_lossy(&output.stderr)
    );
    Some(output.stdout)
}

/// Encodes `message`, has protoc decode it to text and encode the text again, and checks
/// that the result decodes to `message`. Returns protoc's text, or `None` without protoc.
fn through_protoc<M: Message + Default + PartialEq>(
    proto: &str,
    type_name: &str,
    message: &M,
) -> Option<String> {
    let decode = format!("--decode={}", type_name);
    let encode = format!("--encode={}", type_name);
    let text = protoc(&[&decode, proto], &message.encode_to_vec())?;
    let bytes = protoc(&[&encode, proto], &text)?;
    let back = M::decode(bytes.as_slice()).unwrap();
    assert_eq!(
        &back,
        message,
        "protoc read back:\n{}",
        String::from_utf8_lossy(&text)
    );
    Some(String::from_utf8(text).unwrap())
}

#[test]
fn protoc_reads_what_we_write() {
    let scalars = Scalars {
        f_double: 0.1,
        f_float: -0.5,
        f_int32: i32::MIN,
        f_int64: -2,
        f_uint32: 1 << 31,
        f_uint64: 1 << 63,
        f_sint32: i32::MAX,
        f_sint64: -3,
        f_fixed32: 0xdead_beef,
        f_fixed64: 1,
        f_sfixed32: -1,
        f_sfixed64: i64::MAX,
        f_bool: true,
        f_string: "ünïcödé \u{10ffff}".into(),
        f_bytes: Bytes::from_static(&[0, 1, 0xff]),
        f_color: Color::Green as i32,
        o_int32: Some(-7),
        o_double: Some(f64::INFINITY),
        o_string: Some("opt".into()),
        o_bytes: None,
    };
    let Some(text) = through_protoc("vectors.proto", "quelt.vectors.Scalars", &scalars) else {
        eprintln!("skipped: protoc is not installed, so the round trip through it is not checked");
        return;
    };
    assert!(text.contains("f_color: GREEN"), "{}", text);
    assert!(text.contains("f_int32: -2147483648"), "{}", text);

    let repeated = Repeated {
        r_double: vec![1.0, -0.0],
        r_int64: vec![i64::MIN, 0],
        r_sint32: vec![-1, i32::MIN],
        r_fixed32: vec![1, 2, 3],
        r_bool: vec![true, false],
        r_string: vec!["".into(), "x".into()],
        r_bytes: vec![vec![0xfe]],
        r_color: vec![2, 1, 77],
        u_int32: vec![-1],
        u_bool: vec![true, true],
        u_fixed32: vec![u32::MAX],
        r_bytes_shared: vec![Bytes::from_static(b"s")],
        ..Repeated::default()
    };
    through_protoc("vectors.proto", "quelt.vectors.Repeated", &repeated);

    let nested = Nested {
        scalars: Some(scalars.clone()),
        children: vec![Nested {
            choice: Some(Choice::Body(Scalars {
                f_int32: 5,
                ..Scalars::default()
            })),
            ..Nested::default()
        }],
        counts: BTreeMap::from([("".into(), 0), ("z".into(), -9)]),
        by_id: BTreeMap::from([(i64::MIN, Scalars::default()), (3, scalars)]),
        colors: BTreeMap::from([(0, 0), (7, 2)]),
        flags: BTreeMap::from([(true, vec![])]),
        choice: Some(Choice::Name(String::new())),
        boxed: Some(Box::new(Nested::default())),
        hashed: (-3..3).map(|key| (key, format!("v{}", key))).collect(),
    };
    through_protoc("vectors.proto", "quelt.vectors.Nested", &nested);

    let groups = WithGroups {
        id: Some(-1),
        item: Some(Item {
            name: None,
            qty: Some(0),
            tags: vec![
                Tag::default(),
                Tag {
                    label: Some("t".into()),
                },
            ],
        }),
        entries: vec![Entry { key: Some(0) }],
        must: "m".into(),
        unpacked: vec![i32::MIN],
        packed: vec![],
        required_inner: Tag::default(),
    };
    through_protoc("groups.proto", "quelt.groups.WithGroups", &groups);
}
