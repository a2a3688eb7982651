//! Unknown fields kept: byte-exact round trips through every buffer path, the iterator's view
//! of them, and hostile input, which must fail exactly as skipping fails and keep nothing.

mod common;

use quelt::bytes::{Buf, BufMut};
use quelt::encoding::{self, DecodeContext, WireType};
use quelt::unknown::UnknownValue;
use quelt::{DecodeError, DecodeErrorKind, Message, UnknownFields};

use common::{hex, Rng};

/// `message Keeper { int32 id = 1; }` keeping what it does not know, written the way the
/// derive writes a message with an `unknown_fields` field.
#[derive(Clone, Debug, Default, PartialEq)]
struct Keeper {
    id: i32,
    unknown: UnknownFields,
}

impl Message for Keeper {
    fn encode_raw<B: BufMut>(&self, buf: &mut B) {
        if self.id != 0i32 {
            encoding::int32::encode(1u32, &self.id, buf);
        }
        UnknownFields::encode(&self.unknown, buf);
    }

    fn merge_field<B: Buf>(
        &mut self,
        tag: u32,
        wire_type: WireType,
        buf: &mut B,
        ctx: DecodeContext,
    ) -> Result<(), DecodeError> {
        match tag {
            1u32 => encoding::int32::merge(wire_type, &mut self.id, buf, ctx),
            _ => UnknownFields::merge_field(&mut self.unknown, tag, wire_type, buf, ctx),
        }
    }

    fn encoded_len(&self) -> usize {
        (if self.id != 0i32 {
            encoding::int32::encoded_len(1u32, &self.id)
        } else {
            0
        }) + UnknownFields::encoded_len(&self.unknown)
    }

    fn clear(&mut self) {
        self.id = 0i32;
        UnknownFields::clear(&mut self.unknown);
    }
}

/// The same message, skipping what it does not know.
#[derive(Debug, Default)]
struct Skipper {
    id: i32,
}

impl Message for Skipper {
    fn encode_raw<B: BufMut>(&self, buf: &mut B) {
        if self.id != 0i32 {
            encoding::int32::encode(1u32, &self.id, buf);
        }
    }

    fn merge_field<B: Buf>(
        &mut self,
        tag: u32,
        wire_type: WireType,
        buf: &mut B,
        ctx: DecodeContext,
    ) -> Result<(), DecodeError> {
        match tag {
            1u32 => encoding::int32::merge(wire_type, &mut self.id, buf, ctx),
            _ => encoding::skip_field(wire_type, tag, buf, ctx),
        }
    }

    fn encoded_len(&self) -> usize {
        unreachable!("not measured")
    }

    fn clear(&mut self) {
        self.id = 0;
    }
}

/// Inputs without field 1, so that re-encoding must give them back unchanged.
const VERBATIM: &[&str] = &[
    "",
    "10 96 01",                         // 2: varint 150
    "10 80 80 80 00",                   // a non-canonical varint: zero padded to four bytes
    "10 ff ff ff ff ff ff ff ff ff 01", // the largest varint
    "19 01 02 03 04 05 06 07 08",       // 3: 64-bit
    "25 01 02 03 04",                   // 4: 32-bit
    "2a 00",                            // 5: empty length-delimited
    "2a 83 00 61 62 63",                // a non-canonical length prefix
    "33 10 01 3a 01 61 43 44 34",       // 6: group holding a varint, a string, and a nested group 8
    "33 b4 00",                         // an empty group closed by a non-canonical end key
    "f8 ff ff ff 0f 07",                // 536870911, the largest field number
    "10 01 10 02 10 03",                // the same number three times, order kept
];

fn round_trip(input: &[u8]) {
    let keeper = Keeper::decode(input).unwrap();
    assert_eq!(keeper.encode_to_vec(), input, "{:02x?}", input);
    assert_eq!(keeper.encoded_len(), input.len());
    assert_eq!(keeper.unknown.as_bytes(), input);
    // Every split point, so varints and values straddle chunks.
    for at in 0..input.len() {
        let (head, tail) = input.split_at(at);
        let split = Keeper::decode(head.chain(tail)).unwrap();
        assert_eq!(split, keeper, "{:02x?} split at {}", input, at);
    }
}

#[test]
fn kept_fields_re_encode_byte_for_byte() {
    for input in VERBATIM {
        round_trip(&hex(input));
    }
    // Known and unknown fields interleaved: the known one is written first.
    let keeper = Keeper::decode(&hex("10 05 08 07 2a 01 61")[..]).unwrap();
    assert_eq!(keeper.id, 7);
    assert_eq!(keeper.encode_to_vec(), hex("08 07 10 05 2a 01 61"));
}

#[test]
fn the_iterator_shows_number_wire_type_and_value() {
    let input =
        hex("10 96 01 19 01 00 00 00 00 00 00 80 25 04 03 02 01 2a 02 68 69 33 10 01 3b 3c 34");
    let keeper = Keeper::decode(&input[..]).unwrap();
    let fields: Vec<_> = keeper.unknown.iter().collect();
    let numbers: Vec<_> = fields.iter().map(|f| (f.number(), f.wire_type())).collect();
    assert_eq!(
        numbers,
        [
            (2, WireType::Varint),
            (3, WireType::SixtyFourBit),
            (4, WireType::ThirtyTwoBit),
            (5, WireType::LengthDelimited),
            (6, WireType::StartGroup),
        ]
    );
    assert_eq!(fields[0].value(), UnknownValue::Varint(150));
    assert_eq!(fields[1].value(), UnknownValue::SixtyFourBit(1 | 1 << 63));
    assert_eq!(fields[2].value(), UnknownValue::ThirtyTwoBit(0x0102_0304));
    assert_eq!(fields[3].value(), UnknownValue::LengthDelimited(b"hi"));
    let UnknownValue::Group(group) = fields[4].value() else {
        panic!("not a group: {:?}", fields[4]);
    };
    let inner: Vec<_> = group.map(|f| (f.number(), f.wire_type())).collect();
    assert_eq!(inner, [(2, WireType::Varint), (7, WireType::StartGroup)]);
    assert_eq!(
        format!("{:?}", keeper),
        "Keeper { id: 0, unknown: {2: Varint(150), 3: SixtyFourBit(9223372036854775809), \
         4: ThirtyTwoBit(16909060), 5: LengthDelimited([104, 105]), \
         6: Group({2: Varint(1), 7: Group({})})} }"
    );
    assert_eq!((&keeper.unknown).into_iter().count(), 5);
}

#[test]
fn clear_clone_and_equality() {
    let mut keeper = Keeper::decode(&hex("08 01 10 02")[..]).unwrap();
    let copy = keeper.clone();
    assert_eq!(copy, keeper);
    assert!(!keeper.unknown.is_empty());
    // The same field encoded another way is another value.
    assert_ne!(Keeper::decode(&hex("08 01 10 82 00")[..]).unwrap(), keeper);
    keeper.clear();
    assert_eq!(keeper, Keeper::default());
    assert!(keeper.unknown.is_empty() && keeper.encode_to_vec().is_empty());
    assert_eq!(UnknownFields::new(), UnknownFields::default());
    // Merging appends.
    keeper.merge(&hex("18 01")[..]).unwrap();
    keeper.merge(&hex("18 02")[..]).unwrap();
    assert_eq!(keeper.encode_to_vec(), hex("18 01 18 02"));
}

/// Decodes `input` with both messages, each starting with one kept field. Both must agree on
/// success or on the error's kind; on an error the keeper keeps no byte of the failed field.
fn agree(input: &[u8]) -> Result<(), DecodeErrorKind> {
    agree_keeping(input).0
}

fn agree_keeping(input: &[u8]) -> (Result<(), DecodeErrorKind>, Keeper) {
    let mut keeper = Keeper::decode(&hex("10 01")[..]).unwrap();
    let kept = keeper.merge(input).map_err(|e| e.kind().clone());
    let skipped = Skipper::default()
        .merge(input)
        .map_err(|e| e.kind().clone());
    assert_eq!(kept, skipped, "{:02x?}", input);

    let encoded = keeper.encode_to_vec();
    assert_eq!(encoded.len(), keeper.encoded_len());
    let again = Keeper::decode(encoded.as_slice())
        .unwrap_or_else(|e| panic!("{:02x?}: {:?} re-decodes with {}", input, keeper, e));
    assert_eq!(again.encode_to_vec(), encoded, "{:02x?}", input);
    if kept.is_ok() {
        // Every field of the input is either field 1 or kept.
        let known = Keeper {
            id: keeper.id,
            ..Keeper::default()
        }
        .encoded_len();
        assert!(keeper.encoded_len() >= 2 + known);
    }
    (kept, keeper)
}

#[test]
fn malformed_fields_fail_as_skipping_fails_and_keep_nothing() {
    use DecodeErrorKind::*;
    #[rustfmt::skip]
    let cases: &[(&str, DecodeErrorKind)] = &[
        ("10", UnexpectedEof),
        ("10 ff ff", UnexpectedEof),
        ("10 ff ff ff ff ff ff ff ff ff ff 01", InvalidVarint),
        ("10 ff ff ff ff ff ff ff ff ff 02", InvalidVarint),
        ("19 01 02 03", UnexpectedEof),
        ("25 01 02", UnexpectedEof),
        ("2a 05 61", LengthOutOfBounds { length: 5, remaining: 1 }),
        ("2a ff ff ff ff 0f", LengthOutOfBounds { length: 0xffff_ffff, remaining: 0 }),
        ("2a 80 80 80 80 80 80 80 80 80 01", OverlongPrefix),
        ("2c", UnexpectedEndGroup(5)),
        ("33 10 01", UnterminatedGroup(6)),
        ("33 3c", EndGroupMismatch { expected: 6, actual: 7 }),
        ("33 3b 34", EndGroupMismatch { expected: 7, actual: 6 }),
        ("33 10", UnexpectedEof),
        ("33 2a 09 61", LengthOutOfBounds { length: 9, remaining: 1 }),
        ("33 00", InvalidTag(0)),
        ("33 0e", InvalidWireType(6)),
        ("33 80 80 80 80 10", InvalidTag(1 << 29)),
    ];
    for (input, kind) in cases {
        let (result, keeper) = agree_keeping(&hex(input));
        assert_eq!(result, Err(kind.clone()), "{}", input);
        // Each input is one field: only the field kept before it is left.
        assert_eq!(keeper.unknown.as_bytes(), hex("10 01"), "{}", input);
    }
    for input in VERBATIM {
        assert_eq!(agree(&hex(input)), Ok(()), "{}", input);
    }

    // Field numbers outside the protobuf range are refused, whoever passes them.
    let mut unknown = UnknownFields::new();
    for tag in [0, 1 << 29] {
        let error = unknown
            .merge_field(
                tag,
                WireType::Varint,
                &mut &[0u8][..],
                DecodeContext::default(),
            )
            .unwrap_err();
        assert_eq!(error.kind(), &InvalidTag(u64::from(tag)));
    }
    assert!(unknown.is_empty());
}

#[test]
fn kept_groups_spend_the_recursion_budget() {
    let nested = |depth: usize| {
        let mut bytes = hex("33").repeat(depth);
        bytes.extend(hex("34").repeat(depth));
        bytes
    };
    // The default budget admits 100 levels, counted from the top.
    assert_eq!(agree(&nested(100)), Ok(()));
    round_trip(&nested(100));
    assert_eq!(
        agree(&nested(101)),
        Err(DecodeErrorKind::RecursionLimitReached)
    );
    // Inside a known group of a message the levels add up, as with any context.
    let mut unknown = UnknownFields::new();
    let ctx = DecodeContext::with_recursion_limit(2);
    let mut two = &nested(2)[1..];
    unknown
        .merge_field(6, WireType::StartGroup, &mut two, ctx)
        .unwrap();
    let mut three = &nested(3)[1..];
    let error = unknown
        .merge_field(6, WireType::StartGroup, &mut three, ctx)
        .unwrap_err();
    assert_eq!(error.kind(), &DecodeErrorKind::RecursionLimitReached);
    assert_eq!(unknown.encoded_len(), 4);
}

#[test]
fn mutated_inputs_keep_or_fail_as_skipping_does() {
    let seeds: Vec<Vec<u8>> = VERBATIM.iter().map(|s| hex(s)).collect();
    let all = seeds.concat();
    let mut rng = Rng(0x9e37_79b9_7f4a_7c15);
    let mut outcomes = [0usize; 2];
    for _ in 0..20_000 {
        let mut bytes = if rng.below(4) == 0 {
            all.clone()
        } else {
            seeds[rng.below(seeds.len())].clone()
        };
        for _ in 0..1 + rng.below(3) {
            let at = rng.below(bytes.len() + 1);
            match rng.below(4) {
                0 if at < bytes.len() => bytes[at] ^= 1 << rng.below(8),
                1 if at < bytes.len() => bytes[at] = rng.next() as u8,
                2 => bytes.truncate(at),
                _ => bytes.insert(at, [0x33, 0x34, 0x2a, 0xff, 0x80][rng.below(5)]),
            }
        }
        outcomes[agree(&bytes).is_ok() as usize] += 1;
    }
    // Both outcomes are well exercised.
    assert!(outcomes.iter().all(|&n| n > 2_000), "{:?}", outcomes);
}
