//! Hostile input: one malformed input per error kind with the error it must give, and a
//! bounded random-mutation run over the vectors that must never panic or hang.

mod common;

use quelt::bytes::Buf;
use quelt::{DecodeError, DecodeErrorKind, Message};

use common::{hex, Nested, Repeated, Rng, Scalars, WithGroups};

type Decode = fn(&[u8]) -> DecodeError;
type Path = &'static [(&'static str, &'static str)];

fn decode_error<M: Message + Default>(input: &[u8]) -> DecodeError {
    match M::decode(input) {
        Ok(message) => panic!("{:02x?} decoded as {:?}", input, message),
        Err(error) => error,
    }
}

#[test]
fn each_malformation_gives_its_error() {
    use quelt::encoding::WireType::*;
    use DecodeErrorKind::*;

    let scalars: Decode = decode_error::<Scalars>;
    let repeated: Decode = decode_error::<Repeated>;
    let nested: Decode = decode_error::<Nested>;
    let groups: Decode = decode_error::<WithGroups>;
    const SCALARS: &str = "Scalars";
    const NESTED: &str = "Nested";
    const REPEATED: &str = "Repeated";

    // (input, message type, error kind, path from the outside in)
    #[rustfmt::skip]
    let cases: Vec<(&str, Decode, DecodeErrorKind, Path)> = vec![
        // A varint key cut short, and values cut short.
        ("80", scalars, UnexpectedEof, &[]),
        ("09 00 00 00", scalars, UnexpectedEof, &[(SCALARS, "f_double")]),
        ("18 ff ff", scalars, UnexpectedEof, &[(SCALARS, "f_int32")]),
        // Eleven bytes, and ten bytes whose last carries more than bit 63.
        ("18 ff ff ff ff ff ff ff ff ff ff 01", scalars, InvalidVarint, &[(SCALARS, "f_int32")]),
        ("18 ff ff ff ff ff ff ff ff ff 02", scalars, InvalidVarint, &[(SCALARS, "f_int32")]),
        // Lengths past the end, for each length-delimited kind.
        ("72 05 61", scalars, LengthOutOfBounds { length: 5, remaining: 1 }, &[(SCALARS, "f_string")]),
        ("7a ff ff ff ff 0f", scalars, LengthOutOfBounds { length: 0xffff_ffff, remaining: 0 },
            &[(SCALARS, "f_bytes")]),
        ("0a ff ff ff ff 0f", nested, LengthOutOfBounds { length: 0xffff_ffff, remaining: 0 },
            &[(NESTED, "scalars")]),
        ("1a 7f 01", repeated, LengthOutOfBounds { length: 127, remaining: 1 }, &[(REPEATED, "r_int32")]),
        ("1a 03 0a 10 08", nested, LengthOutOfBounds { length: 16, remaining: 1 }, &[(NESTED, "counts")]),
        ("a2 06 02 00", scalars, LengthOutOfBounds { length: 2, remaining: 1 }, &[]),
        // Keys and lengths of more than five bytes, padded or not.
        ("88 80 80 80 80 00 01", scalars, OverlongPrefix, &[]),
        ("0a 80 80 80 80 80 80 80 80 80 01", nested, OverlongPrefix, &[(NESTED, "scalars")]),
        ("72 81 80 80 80 80 00 61", scalars, OverlongPrefix, &[(SCALARS, "f_string")]),
        // Field number 0, above 536870911, and wire types 6 and 7.
        ("00", scalars, InvalidTag(0), &[]),
        ("80 80 80 80 10", scalars, InvalidTag(1 << 29), &[]),
        ("1e", scalars, InvalidWireType(6), &[]),
        ("1f", scalars, InvalidWireType(7), &[]),
        // Known fields with wire types that their types cannot have.
        ("70 01", scalars, UnexpectedWireType { expected: LengthDelimited, actual: Varint },
            &[(SCALARS, "f_string")]),
        ("0d 00 00 00 00", scalars, UnexpectedWireType { expected: SixtyFourBit, actual: ThirtyTwoBit },
            &[(SCALARS, "f_double")]),
        ("55 00 00 00 00", repeated, UnexpectedWireType { expected: SixtyFourBit, actual: ThirtyTwoBit },
            &[(REPEATED, "r_fixed64")]),
        ("08 01", nested, UnexpectedWireType { expected: LengthDelimited, actual: Varint },
            &[(NESTED, "scalars")]),
        ("12 00", groups, UnexpectedWireType { expected: StartGroup, actual: LengthDelimited },
            &[("WithGroups", "item")]),
        ("0c", scalars, UnexpectedWireType { expected: SixtyFourBit, actual: EndGroup },
            &[(SCALARS, "f_double")]),
        // Text that is not UTF-8: a stray continuation byte, an overlong form, a surrogate.
        ("72 01 80", scalars, InvalidUtf8, &[(SCALARS, "f_string")]),
        ("72 02 c0 80", scalars, InvalidUtf8, &[(SCALARS, "f_string")]),
        ("72 03 ed a0 80", scalars, InvalidUtf8, &[(SCALARS, "f_string")]),
        ("72 01 61 72 01 ff", scalars, InvalidUtf8, &[(SCALARS, "f_string")]),
        // A nested field that runs past the end of its message or map entry, and a packed
        // value past the end of its run.
        ("0a 02 72 03 61 62 63", nested, DelimitedLengthExceeded, &[(NESTED, "scalars")]),
        ("1a 02 08 ff 01", repeated, DelimitedLengthExceeded, &[(REPEATED, "r_int32")]),
        ("1a 03 0a 02 08 01", nested, DelimitedLengthExceeded, &[(NESTED, "counts")]),
        // Packed fixed-width runs whose length is not a multiple of the value size.
        ("4a 03 00 00 00", repeated, InvalidPackedLength { length: 3, value_size: 4 },
            &[(REPEATED, "r_fixed32")]),
        ("0a 09 00 00 00 00 00 00 00 00 00", repeated, InvalidPackedLength { length: 9, value_size: 8 },
            &[(REPEATED, "r_double")]),
        // End-group keys with no group open: at the top, in a message, in a map entry.
        ("a4 06", scalars, UnexpectedEndGroup(100), &[]),
        ("0a 02 a4 06", nested, UnexpectedEndGroup(100), &[(NESTED, "scalars")]),
        ("1a 02 1c 00", nested, UnexpectedEndGroup(3), &[(NESTED, "counts")]),
        // End-group keys of another group.
        ("13 1c", groups, EndGroupMismatch { expected: 2, actual: 3 }, &[("WithGroups", "item")]),
        ("13 2b 34", groups, EndGroupMismatch { expected: 5, actual: 6 },
            &[("WithGroups", "item"), ("Item", "tags")]),
        // Groups that the input leaves open: a known one and a skipped one.
        ("13 1a 01 61", groups, UnterminatedGroup(2), &[("WithGroups", "item")]),
        ("a3 06 08 01", scalars, UnterminatedGroup(100), &[]),
    ];
    for (input, decode, kind, path) in cases {
        let error = decode(&hex(input));
        assert_eq!(error.kind(), &kind, "{}", input);
        assert_eq!(error.path().collect::<Vec<_>>(), path, "{}", input);
    }

    // Too deep: a known group holding 100 nested unknown groups is 101 levels.
    let mut bytes = hex("13");
    for _ in 0..100 {
        bytes.extend(hex("a3 06"));
    }
    let error = decode_error::<WithGroups>(&bytes);
    assert_eq!(error.kind(), &RecursionLimitReached);

    // An error of the caller's own.
    let error = DecodeError::new("checksum mismatch");
    assert_eq!(error.kind(), &Other("checksum mismatch".into()));
    assert_eq!(
        error.to_string(),
        "failed to decode message: checksum mismatch"
    );
}

/// Corrupts `input` in one of the ways real damage and attacks take: flipped bits, random
/// bytes, inserted or deleted runs, truncation, overlong varints, huge lengths, duplicated
/// slices.
fn mutate(input: &[u8], rng: &mut Rng) -> Vec<u8> {
    let mut bytes = input.to_vec();
    for _ in 0..1 + rng.below(4) {
        let len = bytes.len();
        let at = if len == 0 { 0 } else { rng.below(len) };
        match rng.below(8) {
            0 if len > 0 => bytes[at] ^= 1 << rng.below(8),
            1 if len > 0 => bytes[at] = rng.next() as u8,
            2 => bytes.insert(at, rng.next() as u8),
            3 if len > 0 => drop(bytes.drain(at..(at + 1 + rng.below(8)).min(len))),
            4 => bytes.truncate(at),
            5 => bytes
                .splice(at..at, [0xff; 11].iter().take(1 + rng.below(11)).copied())
                .for_each(drop),
            6 => {
                let huge = [0x80 | rng.next() as u8, 0xff, 0xff, 0xff, 0x0f];
                bytes.splice(at..at, huge).for_each(drop);
            }
            _ if len > 0 => {
                let end = (at + 1 + rng.below(16)).min(len);
                let slice = bytes[at..end].to_vec();
                let to = rng.below(len);
                bytes.splice(to..to, slice).for_each(drop);
            }
            _ => bytes.push(rng.next() as u8),
        }
    }
    bytes
}

/// Decodes `input`; whatever the outcome, the message must be left valid: it encodes to as
/// many bytes as it says, and that encoding decodes and re-encodes to itself.
fn check<M: Message + Default>(input: &[u8], outcomes: &mut [usize; 2]) {
    let mut message = M::default();
    let result = message.merge(input);
    outcomes[result.is_ok() as usize] += 1;
    let encoded = message.encode_to_vec();
    assert_eq!(encoded.len(), message.encoded_len());
    let again = M::decode(encoded.as_slice()).unwrap_or_else(|error| {
        panic!(
            "{:02x?}: re-encoding of {:?} fails to decode: {}",
            input, message, error
        )
    });
    assert_eq!(again.encode_to_vec(), encoded, "{:02x?}", input);

    // The same input in two chunks takes the slow paths.
    if input.len() > 1 {
        let (head, tail) = input.split_at(input.len() / 2);
        let mut split = M::default();
        let split_result = split.merge(head.chain(tail));
        assert_eq!(split_result.is_ok(), result.is_ok(), "{:02x?}", input);
    }
}

#[test]
fn mutated_vectors_never_panic() {
    let dir = std::path::Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/vectors");
    let mut seeds: Vec<(String, Vec<u8>)> = std::fs::read_dir(&dir)
        .unwrap()
        .map(|entry| entry.unwrap().path())
        .filter(|path| path.extension().is_some_and(|extension| extension == "bin"))
        .map(|path| {
            let name = path.file_name().unwrap().to_str().unwrap().to_owned();
            (name, std::fs::read(path).unwrap())
        })
        .collect();
    seeds.sort();
    assert!(!seeds.is_empty());

    let mut rng = Rng(0x9e37_79b9_7f4a_7c15);
    let mut outcomes = [0usize; 2];
    const ROUNDS: usize = 3_000;
    for _ in 0..ROUNDS {
        for (name, seed) in &seeds {
            let input = mutate(seed, &mut rng);
            // Every input is also tried as every message type: damage can turn one
            // message's bytes into anything.
            check::<Scalars>(&input, &mut outcomes);
            check::<Repeated>(&input, &mut outcomes);
            check::<WithGroups>(&input, &mut outcomes);
            if !name.contains("Nested") {
                continue;
            }
            // Nested holds a HashMap, whose encoding order is not stable, so it is only
            // checked for a clean outcome.
            let mut message = Nested::default();
            let _ = message.merge(input.as_slice());
            let encoded = message.encode_to_vec();
            assert_eq!(encoded.len(), message.encoded_len());
            Nested::decode(encoded.as_slice()).unwrap();
        }
    }
    // Both outcomes must occur, or the mutations are too mild or too wild to test anything.
    assert!(
        outcomes[0] > ROUNDS && outcomes[1] > ROUNDS,
        "{:?}",
        outcomes
    );
}
