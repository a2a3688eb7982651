//! One table of single-field cases per wire type: the exact bytes each value encodes to, and
//! back. Edge values sit beside ordinary ones.

use quelt::bytes::{Buf, Bytes};
use quelt::encoding::{self, decode_key, DecodeContext, WireType};

/// Parses hex bytes written with spaces between them.
fn hex(text: &str) -> Vec<u8> {
    text.split_whitespace()
        .map(|byte| u8::from_str_radix(byte, 16).unwrap())
        .collect()
}

fn default_like<T: Default>(_: &T) -> T {
    T::default()
}

fn equal<T: PartialEq>(a: &T, b: &T) -> bool {
    a == b
}

fn same_bits_f64(a: &f64, b: &f64) -> bool {
    a.to_bits() == b.to_bits()
}

fn same_bits_f32(a: &f32, b: &f32) -> bool {
    a.to_bits() == b.to_bits()
}

/// For each `(module, type): value => bytes` case: `encode` writes exactly `bytes` (key
/// included), `encoded_len` agrees, and `merge` reads the value back, compared by `same`.
macro_rules! cases {
    ($same:expr; $($module:ident: $value:expr => $bytes:literal,)*) => {{
        $({
            let value = $value;
            let expected = hex($bytes);
            let mut buf = Vec::new();
            encoding::$module::encode(1, &value, &mut buf);
            assert_eq!(buf, expected, "{}: {:?}", stringify!($module), value);
            assert_eq!(encoding::$module::encoded_len(1, &value), expected.len());

            let mut input = expected.as_slice();
            let (tag, wire_type) = decode_key(&mut input).unwrap();
            assert_eq!(tag, 1);
            let mut decoded = default_like(&value);
            encoding::$module::merge(wire_type, &mut decoded, &mut input, DecodeContext::default())
                .unwrap();
            assert!(input.is_empty());
            assert!($same(&decoded, &value), "{}: {:?} read back as {:?}", stringify!($module), value, decoded);
        })*
    }};
}

#[test]
fn varint_types() {
    cases! { equal;
        int32: 0i32 => "08 00",
        int32: 150i32 => "08 96 01",
        int32: -1i32 => "08 ff ff ff ff ff ff ff ff ff 01",
        int32: i32::MIN => "08 80 80 80 80 f8 ff ff ff ff 01",
        int32: i32::MAX => "08 ff ff ff ff 07",
        int64: i64::MIN => "08 80 80 80 80 80 80 80 80 80 01",
        int64: i64::MAX => "08 ff ff ff ff ff ff ff ff 7f",
        uint32: u32::MAX => "08 ff ff ff ff 0f",
        uint64: u64::MAX => "08 ff ff ff ff ff ff ff ff ff 01",
        uint64: 127u64 => "08 7f",
        uint64: 128u64 => "08 80 01",
        sint32: -1i32 => "08 01",
        sint32: i32::MIN => "08 ff ff ff ff 0f",
        sint64: i64::MIN => "08 ff ff ff ff ff ff ff ff ff 01",
        sint64: 1i64 => "08 02",
        bool: true => "08 01",
        bool: false => "08 00",
    }
}

#[test]
fn fixed_width_types() {
    // Floats are compared by their bits, so that NaN and -0.0 count.
    cases! { same_bits_f64;
        double: 1.0f64 => "09 00 00 00 00 00 00 f0 3f",
        double: -0.0f64 => "09 00 00 00 00 00 00 00 80",
        double: f64::NAN => "09 00 00 00 00 00 00 f8 7f",
        double: f64::from_bits(0x7ff0_0000_0000_0001) => "09 01 00 00 00 00 00 f0 7f",
        double: f64::NEG_INFINITY => "09 00 00 00 00 00 00 f0 ff",
    }
    cases! { same_bits_f32;
        float: 1.5f32 => "0d 00 00 c0 3f",
        float: -0.0f32 => "0d 00 00 00 80",
        float: f32::NAN => "0d 00 00 c0 7f",
        float: f32::MIN_POSITIVE => "0d 00 00 80 00",
    }
    cases! { equal;
        fixed32: 0x0403_0201u32 => "0d 01 02 03 04",
        fixed32: u32::MAX => "0d ff ff ff ff",
        fixed64: u64::MAX => "09 ff ff ff ff ff ff ff ff",
        sfixed32: -1i32 => "0d ff ff ff ff",
        sfixed32: i32::MIN => "0d 00 00 00 80",
        sfixed64: i64::MIN => "09 00 00 00 00 00 00 00 80",
    }
}

#[test]
fn length_delimited_types() {
    cases! { equal;
        string: String::new() => "0a 00",
        string: String::from("testing") => "0a 07 74 65 73 74 69 6e 67",
        string: String::from("ñ€😀") => "0a 09 c3 b1 e2 82 ac f0 9f 98 80",
        bytes: Vec::<u8>::new() => "0a 00",
        bytes: vec![0u8, 0xff] => "0a 02 00 ff",
        bytes: Bytes::from_static(b"\x80") => "0a 01 80",
    }
    // A length that needs two bytes.
    let long = "x".repeat(300);
    let mut buf = Vec::new();
    encoding::string::encode(1, &long, &mut buf);
    assert_eq!(&buf[..3], [0x0a, 0xac, 0x02]);
    assert_eq!(buf.len(), 303);
}

/// Packed runs: the run's length, then the values without keys; nothing at all when empty.
#[test]
fn packed_runs() {
    let packed = |write: &dyn Fn(&mut Vec<u8>)| {
        let mut buf = Vec::new();
        write(&mut buf);
        buf
    };
    let cases: [(Vec<u8>, usize, &str); 6] = [
        (
            packed(&|buf| encoding::int32::encode_packed(4, &[3, 270, 86942], buf)),
            encoding::int32::encoded_len_packed(4, &[3, 270, 86942]),
            "22 06 03 8e 02 9e a7 05",
        ),
        (
            packed(&|buf| encoding::int32::encode_packed(4, &[-1], buf)),
            encoding::int32::encoded_len_packed(4, &[-1]),
            "22 0a ff ff ff ff ff ff ff ff ff 01",
        ),
        (
            packed(&|buf| encoding::bool::encode_packed(1, &[true, false], buf)),
            encoding::bool::encoded_len_packed(1, &[true, false]),
            "0a 02 01 00",
        ),
        (
            packed(&|buf| encoding::sfixed32::encode_packed(1, &[-2, 1], buf)),
            encoding::sfixed32::encoded_len_packed(1, &[-2, 1]),
            "0a 08 fe ff ff ff 01 00 00 00",
        ),
        (
            packed(&|buf| encoding::float::encode_packed(1, &[-0.0], buf)),
            encoding::float::encoded_len_packed(1, &[-0.0]),
            "0a 04 00 00 00 80",
        ),
        (
            packed(&|buf| encoding::uint64::encode_packed(1, &[], buf)),
            encoding::uint64::encoded_len_packed(1, &[]),
            "",
        ),
    ];
    for (bytes, len, expected) in cases {
        assert_eq!(bytes, hex(expected));
        assert_eq!(len, bytes.len());
    }
}

/// Every repeated merge takes both forms, mixed in one input, and appends.
#[test]
fn repeated_merges_take_packed_and_unpacked_forms() {
    // Field 1: unpacked 1, packed [2, 300], unpacked 4.
    let input = hex("08 01 0a 03 02 ac 02 08 04");
    let mut values: Vec<u64> = vec![0];
    let mut buf = input.as_slice();
    while buf.has_remaining() {
        let (_, wire_type) = decode_key(&mut buf).unwrap();
        encoding::uint64::merge_repeated(wire_type, &mut values, &mut buf, Default::default())
            .unwrap();
    }
    assert_eq!(values, [0, 1, 2, 300, 4]);

    // The same for a fixed-width type, and for a run split across two chunks.
    let input = hex("0d 01 00 00 00 0a 08 02 00 00 00 03 00 00 00");
    let (head, tail) = input.split_at(9);
    let mut buf = head.chain(tail);
    let mut values: Vec<u32> = Vec::new();
    while buf.has_remaining() {
        let (_, wire_type) = decode_key(&mut buf).unwrap();
        encoding::fixed32::merge_repeated(wire_type, &mut values, &mut buf, Default::default())
            .unwrap();
    }
    assert_eq!(values, [1, 2, 3]);

    // A packed varint run split inside a value.
    let input = hex("0a 04 01 ff 7f 05");
    let (head, tail) = input.split_at(4);
    let mut buf = head.chain(tail);
    let (_, wire_type) = decode_key(&mut buf).unwrap();
    let mut values: Vec<i32> = Vec::new();
    encoding::int32::merge_repeated(wire_type, &mut values, &mut buf, Default::default()).unwrap();
    assert_eq!(values, [1, 16383, 5]);
}

#[test]
fn wire_types_of_keys() {
    let keys: [(&str, u32, WireType); 7] = [
        ("08", 1, WireType::Varint),
        ("11", 2, WireType::SixtyFourBit),
        ("1a", 3, WireType::LengthDelimited),
        ("23", 4, WireType::StartGroup),
        ("2c", 5, WireType::EndGroup),
        ("35", 6, WireType::ThirtyTwoBit),
        ("fd ff ff ff 0f", 536870911, WireType::ThirtyTwoBit),
    ];
    for (bytes, tag, wire_type) in keys {
        let bytes = hex(bytes);
        assert_eq!(decode_key(&mut bytes.as_slice()).unwrap(), (tag, wire_type));
        let mut buf = Vec::new();
        encoding::encode_key(tag, wire_type, &mut buf);
        assert_eq!(buf, bytes);
    }
}
