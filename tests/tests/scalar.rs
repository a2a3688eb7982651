//! Scalar fields through the real compiler and the real peer: every type and every kind, in a
//! proto3 and a proto2 message whose `.proto` twins are in `tests/scalar/`.

use quelt::bytes::Bytes;
use quelt::Message;
use quelt_tests::protoc;

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
pub enum Color {
    Red = 0,
    Green = 1,
    Blue = 2,
}

#[derive(Clone, PartialEq, Message)]
pub struct Proto3 {
    #[quelt(double, tag = "1")]
    pub f_double: f64,
    #[quelt(float)]
    pub f_float: f32,
    #[quelt(int32)]
    pub f_int32: i32,
    #[quelt(int64)]
    pub f_int64: i64,
    #[quelt(uint32)]
    pub f_uint32: u32,
    #[quelt(uint64)]
    pub f_uint64: u64,
    #[quelt(sint32)]
    pub f_sint32: i32,
    #[quelt(sint64)]
    pub f_sint64: i64,
    #[quelt(fixed32)]
    pub f_fixed32: u32,
    #[quelt(fixed64)]
    pub f_fixed64: u64,
    #[quelt(sfixed32)]
    pub f_sfixed32: i32,
    #[quelt(sfixed64)]
    pub f_sfixed64: i64,
    #[quelt(bool)]
    pub f_bool: bool,
    #[quelt(string)]
    pub f_string: String,
    #[quelt(bytes)]
    pub f_bytes: Vec<u8>,
    #[quelt(enumeration = "Color")]
    pub f_color: i32,

    #[quelt(double, repeated, tag = "21")]
    pub r_double: Vec<f64>,
    #[quelt(float, repeated)]
    pub r_float: Vec<f32>,
    #[quelt(int32, repeated)]
    pub r_int32: Vec<i32>,
    #[quelt(int64, repeated)]
    pub r_int64: Vec<i64>,
    #[quelt(uint32, repeated)]
    pub r_uint32: Vec<u32>,
    #[quelt(uint64, repeated)]
    pub r_uint64: Vec<u64>,
    #[quelt(sint32, repeated)]
    pub r_sint32: Vec<i32>,
    #[quelt(sint64, repeated)]
    pub r_sint64: Vec<i64>,
    #[quelt(fixed32, repeated)]
    pub r_fixed32: Vec<u32>,
    #[quelt(fixed64, repeated)]
    pub r_fixed64: Vec<u64>,
    #[quelt(sfixed32, repeated)]
    pub r_sfixed32: Vec<i32>,
    #[quelt(sfixed64, repeated)]
    pub r_sfixed64: Vec<i64>,
    #[quelt(bool, repeated)]
    pub r_bool: Vec<bool>,
    #[quelt(string, repeated)]
    pub r_string: Vec<String>,
    #[quelt(bytes = "bytes", repeated)]
    pub r_bytes: Vec<Bytes>,
    #[quelt(enumeration(Color), repeated)]
    pub r_color: Vec<i32>,

    #[quelt(int32, optional, tag = "41")]
    pub o_int32: Option<i32>,
    #[quelt(string, optional)]
    pub o_string: Option<String>,
    #[quelt(enumeration = "Color", optional)]
    pub o_color: Option<i32>,
    #[quelt(double, optional)]
    pub o_double: Option<f64>,
    #[quelt(bytes = "bytes", optional)]
    pub o_bytes: Option<Bytes>,
}

#[derive(Clone, PartialEq, Message)]
pub struct Proto2 {
    #[quelt(int32, optional, default = "-5", tag = "1")]
    pub o_int32: Option<i32>,
    #[quelt(int64, optional, default = "-9223372036854775808")]
    pub o_int64: Option<i64>,
    #[quelt(uint32, optional, default = 7)]
    pub o_uint32: Option<u32>,
    #[quelt(uint64, optional, default = 18446744073709551615u64)]
    pub o_uint64: Option<u64>,
    #[quelt(sint32, optional, default = "-2147483648")]
    pub o_sint32: Option<i32>,
    #[quelt(sint64, optional, default = "123")]
    pub o_sint64: Option<i64>,
    #[quelt(fixed32, optional, default = 0xffff_ffff)]
    pub o_fixed32: Option<u32>,
    #[quelt(fixed64, optional)]
    pub o_fixed64: Option<u64>,
    #[quelt(sfixed32, optional, default = "-1")]
    pub o_sfixed32: Option<i32>,
    #[quelt(sfixed64, optional)]
    pub o_sfixed64: Option<i64>,
    #[quelt(float, optional, default = "inf")]
    pub o_float: Option<f32>,
    #[quelt(double, optional, default = "-1.5")]
    pub o_double: Option<f64>,
    #[quelt(bool, optional, default = true)]
    pub o_bool: Option<bool>,
    #[quelt(string, optional, default = "hello \"world\"")]
    pub o_string: Option<String>,
    #[quelt(bytes, optional, default = b"\x01\x02")]
    pub o_bytes: Option<Vec<u8>>,
    #[quelt(enumeration = "Color", optional, default = "Blue")]
    pub o_color: Option<i32>,

    #[quelt(int32, required, tag = "20")]
    pub q_int32: i32,
    #[quelt(string, required, default = "req")]
    pub q_string: String,
    #[quelt(enumeration = "Color", required, default = "Green")]
    pub q_color: i32,
    #[quelt(double, required, default = 0.25)]
    pub q_double: f64,
    #[quelt(bytes = "bytes", required)]
    pub q_bytes: Bytes,

    #[quelt(int32, repeated, packed = false, tag = "30")]
    pub r_int32: Vec<i32>,
    #[quelt(string, repeated)]
    pub r_string: Vec<String>,
    #[quelt(bytes, repeated)]
    pub r_bytes: Vec<Vec<u8>>,
    #[quelt(enumeration = "Color", repeated, packed = "false")]
    pub r_color: Vec<i32>,
    #[quelt(float, repeated, packed(false))]
    pub r_float: Vec<f32>,

    #[quelt(sint64, repeated, packed, tag = "40")]
    pub p_sint64: Vec<i64>,
    #[quelt(fixed32, repeated, packed = true)]
    pub p_fixed32: Vec<u32>,
    #[quelt(bool, repeated)]
    pub p_bool: Vec<bool>,
    #[quelt(enumeration = "Color", repeated, packed = "true")]
    pub p_color: Vec<i32>,
}

/// The repeated fields of `Proto3` declared the other way: numeric lists unpacked.
#[derive(Clone, PartialEq, Message)]
pub struct Proto3Unpacked {
    #[quelt(double, repeated, packed = false, tag = "21")]
    pub r_double: Vec<f64>,
    #[quelt(float, repeated, packed = false)]
    pub r_float: Vec<f32>,
    #[quelt(int32, repeated, packed = false)]
    pub r_int32: Vec<i32>,
    #[quelt(int64, repeated, packed = false)]
    pub r_int64: Vec<i64>,
    #[quelt(uint32, repeated, packed = false)]
    pub r_uint32: Vec<u32>,
    #[quelt(uint64, repeated, packed = false)]
    pub r_uint64: Vec<u64>,
    #[quelt(sint32, repeated, packed = false)]
    pub r_sint32: Vec<i32>,
    #[quelt(sint64, repeated, packed = false)]
    pub r_sint64: Vec<i64>,
    #[quelt(fixed32, repeated, packed = false)]
    pub r_fixed32: Vec<u32>,
    #[quelt(fixed64, repeated, packed = false)]
    pub r_fixed64: Vec<u64>,
    #[quelt(sfixed32, repeated, packed = false)]
    pub r_sfixed32: Vec<i32>,
    #[quelt(sfixed64, repeated, packed = false)]
    pub r_sfixed64: Vec<i64>,
    #[quelt(bool, repeated, packed = false)]
    pub r_bool: Vec<bool>,
    #[quelt(enumeration = "Color", repeated, packed = false, tag = "36")]
    pub r_color: Vec<i32>,
}

const PROTO3: (&str, &str) = ("scalars3.proto", "quelt.scalars3.Proto3");
const PROTO2: (&str, &str) = ("scalars2.proto", "quelt.scalars2.Proto2");

fn vector(name: &str) -> Vec<u8> {
    protoc::read(&protoc::dir("scalar"), &format!("{}.bin", name))
}

/// Decodes a protoc vector, checks that quelt writes it back byte for byte and that protoc
/// reads quelt's bytes as the same text.
fn round_trip<M: Message + Default>(name: &str, (proto, type_name): (&str, &str)) -> M {
    let bytes = vector(name);
    let message = M::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", name, e));
    let ours = message.encode_to_vec();
    assert_eq!(message.encoded_len(), ours.len(), "{}: encoded_len", name);
    assert_eq!(ours, bytes, "{}: re-encoded bytes", name);
    let dir = protoc::dir("scalar");
    assert_eq!(
        protoc::decode(&dir, proto, type_name, &ours),
        protoc::decode(&dir, proto, type_name, &bytes),
        "{}",
        name
    );
    message
}

#[test]
fn proto3_vector_decodes_to_its_values() {
    let m: Proto3 = round_trip("scalars3.Proto3.typical", PROTO3);
    assert_eq!((m.f_double, m.f_float), (2.5, -0.75));
    assert_eq!((m.f_int32, m.f_int64), (-1, 1234567890123));
    assert_eq!((m.f_uint32, m.f_uint64), (4000000000, u64::MAX));
    assert_eq!((m.f_sint32, m.f_sint64), (-64, i64::MIN));
    assert_eq!(
        (m.f_fixed32, m.f_fixed64),
        (0x12345678, 0x1234_5678_9abc_def0)
    );
    assert_eq!((m.f_sfixed32, m.f_sfixed64), (i32::MIN, -2));
    assert!(m.f_bool);
    assert_eq!(m.f_string, "héllo, wörld");
    assert_eq!(m.f_bytes, [0, 0xff, 0x80]);
    assert_eq!(m.f_color(), Color::Blue);
    assert_eq!(m.r_double[..2], [1.0, -0.0]);
    assert!(m.r_double[1].is_sign_negative() && m.r_double[2] == f64::INFINITY);
    assert_eq!(m.r_float, [0.5, f32::NEG_INFINITY]);
    assert_eq!(m.r_int32, [0, -1, i32::MAX]);
    assert_eq!(m.r_int64, [i64::MIN, i64::MAX]);
    assert_eq!(m.r_uint32, [0, u32::MAX]);
    assert_eq!(m.r_uint64, [1, u64::MAX]);
    assert_eq!(m.r_sint32, [-1, 1, i32::MIN]);
    assert_eq!(m.r_sint64, [0, i64::MIN]);
    assert_eq!(
        (m.r_fixed32.as_slice(), m.r_fixed64.as_slice()),
        (&[u32::MAX][..], &[0][..])
    );
    assert_eq!(
        (m.r_sfixed32.as_slice(), m.r_sfixed64.as_slice()),
        (&[-7][..], &[i64::MAX][..])
    );
    assert_eq!(m.r_bool, [true, false, true]);
    assert_eq!(m.r_string, ["", "two"]);
    assert_eq!(m.r_bytes, [Bytes::from_static(b"\x01"), Bytes::new()]);
    assert_eq!(m.r_color, [0, 2, 99]);
    assert_eq!(m.r_color().collect::<Vec<_>>(), [Color::Red, Color::Blue]);
    // Present but holding the default: optional fields are written all the same.
    assert_eq!(m.o_int32, Some(0));
    assert_eq!(m.o_string.as_deref(), Some(""));
    assert_eq!(m.o_color, Some(0));
    assert!(m.o_double.unwrap().is_sign_negative());
    assert_eq!(m.o_bytes.as_deref(), Some(&b"x"[..]));
}

#[test]
fn proto3_defaults_are_not_written() {
    let m: Proto3 = round_trip("scalars3.Proto3.empty", PROTO3);
    assert!(m == Proto3::default());
    assert_eq!(m.encoded_len(), 0);
}

#[test]
fn proto2_vectors_decode_to_their_values() {
    let m: Proto2 = round_trip("scalars2.Proto2.required", PROTO2);
    assert_eq!(m.o_int32, None);
    assert_eq!(
        (m.q_int32, m.q_string.as_str(), m.q_color, m.q_double),
        (0, "", 0, 0.0)
    );

    let m: Proto2 = round_trip("scalars2.Proto2.full", PROTO2);
    assert_eq!(m.o_int32, Some(-5));
    assert_eq!(m.o_sint32, Some(i32::MIN));
    assert!(m.o_float.unwrap().is_nan());
    assert_eq!(
        (m.o_bool, m.o_bytes.as_deref()),
        (Some(false), Some(&[][..]))
    );
    assert_eq!(m.o_color(), Color::Green);
    assert_eq!(
        (m.q_int32, m.q_double, &m.q_bytes[..]),
        (-100, 1e300, &[0xff][..])
    );
    assert_eq!(m.q_color(), Color::Blue);
    assert_eq!(
        (m.r_int32.as_slice(), m.r_float.as_slice()),
        (&[1, -1][..], &[1.5][..])
    );
    assert_eq!(m.r_bytes, [b"b".to_vec()]);
    assert_eq!(
        (m.p_sint64.as_slice(), m.p_bool.as_slice()),
        (&[-1, 1][..], &[false, true][..])
    );
    assert_eq!(m.p_color().collect::<Vec<_>>(), [Color::Blue]);
}

/// A message built here, written by quelt, read by protoc: the text protoc prints is the
/// value we built.
#[test]
fn protoc_reads_what_quelt_writes() {
    let m = Proto2 {
        o_int64: Some(i64::MIN),
        o_float: Some(f32::NEG_INFINITY),
        o_string: Some("ünïcode \"quoted\"".into()),
        q_string: "req".into(),
        q_double: -0.0,
        q_bytes: Bytes::from_static(b"\x00\x01"),
        r_color: vec![2, 1],
        p_fixed32: vec![1, u32::MAX],
        ..Proto2::default()
    };
    let dir = protoc::dir("scalar");
    let text = protoc::decode(&dir, PROTO2.0, PROTO2.1, &m.encode_to_vec());
    assert_eq!(
        text,
        "o_int64: -9223372036854775808\n\
         o_float: -inf\n\
         o_string: \"\\303\\274n\\303\\257code \\\"quoted\\\"\"\n\
         q_int32: 0\n\
         q_string: \"req\"\n\
         q_color: GREEN\n\
         q_double: -0\n\
         q_bytes: \"\\000\\001\"\n\
         r_color: BLUE\n\
         r_color: GREEN\n\
         p_fixed32: 1\n\
         p_fixed32: 4294967295\n"
    );
    let back = protoc::encode(&dir, PROTO2.0, PROTO2.1, &text);
    assert!(Proto2::decode(back.as_slice()).unwrap() == m);
}

#[test]
fn packed_and_unpacked_lists_read_each_other() {
    let packed: Proto3 = round_trip("scalars3.Proto3.typical", PROTO3);
    let unpacked = Proto3Unpacked::decode(vector("scalars3.Proto3.typical").as_slice()).unwrap();
    assert_eq!(unpacked.r_int64, packed.r_int64);
    assert_eq!(unpacked.r_color, packed.r_color);
    assert_eq!(unpacked.r_bool, packed.r_bool);
    assert_eq!(unpacked.r_float, packed.r_float);

    let unpacked_bytes = unpacked.encode_to_vec();
    assert!(unpacked_bytes.len() > unpacked.r_int32.len() * 2);
    let back = Proto3::decode(unpacked_bytes.as_slice()).unwrap();
    assert_eq!(back.r_sint64, packed.r_sint64);
    assert_eq!(back.r_fixed64, packed.r_fixed64);
    assert_eq!(back.r_sfixed32, packed.r_sfixed32);
    // libprotobuf takes either form too.
    let dir = protoc::dir("scalar");
    let via_protoc = protoc::encode(
        &dir,
        PROTO3.0,
        PROTO3.1,
        &protoc::decode(&dir, PROTO3.0, PROTO3.1, &unpacked_bytes),
    );
    assert!(Proto3Unpacked::decode(via_protoc.as_slice()).unwrap() == unpacked);
}

#[test]
fn defaults_default_and_clear() {
    let m = Proto2::default();
    assert_eq!((m.o_int32, m.q_color), (None, 1));
    assert_eq!((m.q_string.as_str(), m.q_double), ("req", 0.25));
    // Unset optional fields answer their defaults through their getters.
    assert_eq!((m.o_int32(), m.o_int64(), m.o_uint32()), (-5, i64::MIN, 7));
    assert_eq!(
        (m.o_uint64(), m.o_sint32(), m.o_fixed32()),
        (u64::MAX, i32::MIN, u32::MAX)
    );
    assert_eq!((m.o_sfixed32(), m.o_fixed64(), m.o_double()), (-1, 0, -1.5));
    assert_eq!(m.o_float(), f32::INFINITY);
    assert!(m.o_bool());
    assert_eq!(m.o_string(), "hello \"world\"");
    assert_eq!(m.o_bytes(), b"\x01\x02");
    assert_eq!(m.o_color(), Color::Blue);
    assert_eq!(m.q_color(), Color::Green);

    // Required fields are written even when they hold their defaults.
    let dir = protoc::dir("scalar");
    assert_eq!(
        protoc::decode(&dir, PROTO2.0, PROTO2.1, &m.encode_to_vec()),
        "q_int32: 0\nq_string: \"req\"\nq_color: GREEN\nq_double: 0.25\nq_bytes: \"\"\n"
    );

    let mut full: Proto2 = round_trip("scalars2.Proto2.full", PROTO2);
    full.clear();
    assert!(
        full == Proto2::default(),
        "clear restores every default: {:?}",
        full
    );

    let mut m3: Proto3 = round_trip("scalars3.Proto3.typical", PROTO3);
    m3.clear();
    assert!(m3 == Proto3::default());
}

#[test]
fn negative_zero_and_nan_survive_plain_floats() {
    let m = Proto3 {
        f_double: -0.0,
        f_float: f32::NAN,
        ..Proto3::default()
    };
    let bytes = m.encode_to_vec();
    assert_eq!(m.encoded_len(), bytes.len());
    assert_eq!(bytes.len(), 9 + 5);
    let back = Proto3::decode(bytes.as_slice()).unwrap();
    assert!(back.f_double == 0.0 && back.f_double.is_sign_negative());
    assert!(back.f_float.is_nan());
    let dir = protoc::dir("scalar");
    assert_eq!(
        protoc::decode(&dir, PROTO3.0, PROTO3.1, &bytes),
        "f_double: -0\nf_float: nan\n"
    );
}

#[test]
fn enumeration_accessors() {
    let mut m = Proto3::default();
    assert_eq!(m.f_color(), Color::Red);
    m.set_f_color(Color::Blue);
    assert_eq!(m.f_color, 2);
    m.f_color = 99;
    assert_eq!(
        m.f_color(),
        Color::Red,
        "an unknown value reads as the default"
    );

    assert_eq!(m.o_color(), Color::Red);
    m.set_o_color(Color::Green);
    assert_eq!(m.o_color, Some(1));
    m.o_color = Some(99);
    assert_eq!(m.o_color(), Color::Red);

    m.push_r_color(Color::Green);
    m.r_color.push(99);
    m.push_r_color(Color::Red);
    assert_eq!(m.r_color, [1, 99, 0]);
    assert_eq!(m.r_color().collect::<Vec<_>>(), [Color::Green, Color::Red]);

    let mut p = Proto2 {
        q_color: 99,
        ..Proto2::default()
    };
    assert_eq!(
        p.q_color(),
        Color::Green,
        "the declared default, not the enum's first variant"
    );
    p.set_q_color(Color::Red);
    assert_eq!(p.q_color, 0);
}

#[test]
fn debug_prints_enumerations_by_name() {
    let m = Proto3 {
        f_int32: 5,
        f_color: 2,
        o_color: Some(2),
        r_color: vec![0, 99],
        o_string: Some("x".into()),
        ..Proto3::default()
    };
    let text = format!("{:?}", m);
    for part in [
        "f_int32: 5,",
        "f_color: Blue,",
        "o_color: Some(Blue),",
        "r_color: [Red, 99],",
        "o_string: Some(\"x\"),",
        "o_int32: None,",
        "f_bytes: [],",
    ] {
        assert!(text.contains(part), "{} in {}", part, text);
    }
    assert!(text.starts_with("Proto3 { f_double: 0.0,"), "{}", text);
    let unknown = Proto3 {
        f_color: 99,
        o_color: Some(99),
        ..Proto3::default()
    };
    let text = format!("{:?}", unknown);
    assert!(
        text.contains("f_color: 99,") && text.contains("o_color: Some(99),"),
        "{}",
        text
    );
}

/// Positional and raw-named fields get accessors under their position and their bare name.
#[derive(Clone, PartialEq, Message)]
pub struct Pair(
    #[quelt(enumeration = "Color", tag = "1")] pub i32,
    #[quelt(string, optional, default = "none")] pub Option<String>,
);

#[derive(Clone, PartialEq, Message)]
pub struct Raw {
    #[quelt(enumeration = "Color", default = "Green", tag = "1")]
    pub r#type: i32,
    #[quelt(int64, optional, default = 3)]
    pub r#match: Option<i64>,
}

#[test]
fn accessors_of_positions_and_raw_names() {
    let mut pair = Pair::default();
    assert_eq!(pair.get_0(), Color::Red);
    pair.set_0(Color::Blue);
    assert_eq!(pair.0, 2);
    assert_eq!(pair.get_1(), "none");
    assert_eq!(format!("{:?}", pair), "Pair(Blue, None)");

    let mut raw = Raw::default();
    assert_eq!(raw.r#type(), Color::Green);
    raw.set_type(Color::Red);
    assert_eq!((raw.r#type, raw.r#match()), (0, 3));
}
