//! The varint value types: `int32`, `int64`, `uint32`, `uint64`, `sint32`, `sint64`, `bool`.
//!
//! Each type is a codec that maps its Rust value to and from the 64-bit varint payload; the
//! field functions here are generic over the codec and the per-type modules call them.

use alloc::vec::Vec;

use bytes::{Buf, BufMut};

use super::wire::{
    check_wire_type, decode_length, decode_varint, decode_varint_slice, encode_key_and_varint,
    encoded_len_varint, key_len, varint_word, write_varint_slow,
};
use super::WireType;
use crate::{DecodeError, DecodeErrorKind};

/// How one varint type maps its values onto the wire.
pub(crate) trait VarintCodec {
    type Value: Copy;

    fn to_wire(value: Self::Value) -> u64;

    fn from_wire(wire: u64) -> Self::Value;

    #[inline]
    fn value_len(value: Self::Value) -> usize {
        encoded_len_varint(Self::to_wire(value))
    }

    /// Whether every value takes the same bytes.
    const FIXED_LEN: bool = false;
}

/// Whether every value of `C` takes the same bytes: only a `bool`'s do.
pub(crate) const fn fixed_len<C: VarintCodec>() -> bool {
    C::FIXED_LEN
}

pub(crate) struct Int32;
pub(crate) struct Int64;
pub(crate) struct Uint32;
pub(crate) struct Uint64;
pub(crate) struct Sint32;
pub(crate) struct Sint64;
pub(crate) struct Bool;

impl VarintCodec for Int32 {
    type Value = i32;

    /// Negative values are sign-extended to 64 bits, so they take ten bytes, as every peer
    /// expects.
    #[inline]
    fn to_wire(value: i32) -> u64 {
        i64::from(value) as u64
    }

    /// A wider value keeps its low 32 bits.
    #[inline]
    fn from_wire(wire: u64) -> i32 {
        wire as i32
    }
}

impl VarintCodec for Int64 {
    type Value = i64;

    #[inline]
    fn to_wire(value: i64) -> u64 {
        value as u64
    }

    #[inline]
    fn from_wire(wire: u64) -> i64 {
        wire as i64
    }
}

impl VarintCodec for Uint32 {
    type Value = u32;

    #[inline]
    fn to_wire(value: u32) -> u64 {
        u64::from(value)
    }

    #[inline]
    fn from_wire(wire: u64) -> u32 {
        wire as u32
    }
}

impl VarintCodec for Uint64 {
    type Value = u64;

    #[inline]
    fn to_wire(value: u64) -> u64 {
        value
    }

    #[inline]
    fn from_wire(wire: u64) -> u64 {
        wire
    }
}

impl VarintCodec for Sint32 {
    type Value = i32;

    /// Zigzag: 0, -1, 1, -2, ... become 0, 1, 2, 3, ...
    #[inline]
    fn to_wire(value: i32) -> u64 {
        u64::from(((value << 1) ^ (value >> 31)) as u32)
    }

    #[inline]
    fn from_wire(wire: u64) -> i32 {
        let wire = wire as u32;
        ((wire >> 1) as i32) ^ -((wire & 1) as i32)
    }
}

impl VarintCodec for Sint64 {
    type Value = i64;

    #[inline]
    fn to_wire(value: i64) -> u64 {
        ((value << 1) ^ (value >> 63)) as u64
    }

    #[inline]
    fn from_wire(wire: u64) -> i64 {
        ((wire >> 1) as i64) ^ -((wire & 1) as i64)
    }
}

impl VarintCodec for Bool {
    type Value = bool;

    #[inline]
    fn to_wire(value: bool) -> u64 {
        u64::from(value)
    }

    /// Any value but zero is `true`.
    #[inline]
    fn from_wire(wire: u64) -> bool {
        wire != 0
    }

    #[inline]
    fn value_len(_: bool) -> usize {
        1
    }

    const FIXED_LEN: bool = true;
}

#[inline]
pub(crate) fn encode<C: VarintCodec, B: BufMut>(tag: u32, value: C::Value, buf: &mut B) {
    encode_key_and_varint(tag, WireType::Varint, C::to_wire(value), buf);
}

#[inline]
pub(crate) fn merge<C: VarintCodec, B: Buf>(
    wire_type: WireType,
    value: &mut C::Value,
    buf: &mut B,
) -> Result<(), DecodeError> {
    check_wire_type(WireType::Varint, wire_type)?;
    *value = C::from_wire(decode_varint(buf)?);
    Ok(())
}

#[inline]
pub(crate) fn encoded_len<C: VarintCodec>(tag: u32, value: C::Value) -> usize {
    key_len(tag) + C::value_len(value)
}

#[inline]
pub(crate) fn encode_repeated<C: VarintCodec, B: BufMut>(
    tag: u32,
    values: &[C::Value],
    buf: &mut B,
) {
    for &value in values {
        encode::<C, B>(tag, value, buf);
    }
}

#[inline]
pub(crate) fn encoded_len_repeated<C: VarintCodec>(tag: u32, values: &[C::Value]) -> usize {
    key_len(tag) * values.len() + packed_body_len::<C>(values)
}

#[inline]
fn packed_body_len<C: VarintCodec>(values: &[C::Value]) -> usize {
    values.iter().map(|&value| C::value_len(value)).sum()
}

#[inline]
pub(crate) fn encode_packed<C: VarintCodec, B: BufMut>(tag: u32, values: &[C::Value], buf: &mut B) {
    if values.is_empty() {
        return;
    }
    encode_key_and_varint(
        tag,
        WireType::LengthDelimited,
        packed_body_len::<C>(values) as u64,
        buf,
    );
    // Values are gathered in a local batch, a word store each, and the buffer sees one
    // copy per batch instead of one call per value.
    const BATCH: usize = 256;
    let mut batch = [0u8; BATCH + 16];
    let mut filled = 0;
    for &value in values {
        let wire = C::to_wire(value);
        if wire < 1 << 56 {
            let (word, len) = varint_word(wire);
            batch[filled..filled + 8].copy_from_slice(&word.to_le_bytes());
            filled += len;
        } else {
            filled += write_varint_slow(wire, &mut batch[filled..]);
        }
        if filled >= BATCH {
            buf.put_slice(&batch[..filled]);
            filled = 0;
        }
    }
    buf.put_slice(&batch[..filled]);
}

#[inline]
pub(crate) fn encoded_len_packed<C: VarintCodec>(tag: u32, values: &[C::Value]) -> usize {
    if values.is_empty() {
        return 0;
    }
    let body = packed_body_len::<C>(values);
    key_len(tag) + encoded_len_varint(body as u64) + body
}

/// One element in the unpacked form, or a whole packed run: peers may send either.
#[inline]
pub(crate) fn merge_repeated<C: VarintCodec, B: Buf>(
    wire_type: WireType,
    values: &mut Vec<C::Value>,
    buf: &mut B,
) -> Result<(), DecodeError> {
    if wire_type == WireType::LengthDelimited {
        let len = decode_length(buf)?;
        return merge_packed::<C, B>(len, values, buf);
    }
    check_wire_type(WireType::Varint, wire_type)?;
    values.push(C::from_wire(decode_varint(buf)?));
    Ok(())
}

fn merge_packed<C: VarintCodec, B: Buf>(
    len: usize,
    values: &mut Vec<C::Value>,
    buf: &mut B,
) -> Result<(), DecodeError> {
    if let Some(run) = buf.chunk().get(..len) {
        decode_packed_run::<C>(run, values)?;
        buf.advance(len);
        return Ok(());
    }
    // The run straddles chunks: decode value by value and check that the last value ends
    // exactly at the end of the run.
    let limit = buf.remaining() - len;
    while buf.remaining() > limit {
        values.push(C::from_wire(decode_varint(buf)?));
    }
    if buf.remaining() != limit {
        return Err(DecodeErrorKind::DelimitedLengthExceeded.into());
    }
    Ok(())
}

/// Decodes a packed run that lies in one slice.
fn decode_packed_run<C: VarintCodec>(
    mut run: &[u8],
    values: &mut Vec<C::Value>,
) -> Result<(), DecodeError> {
    match run.last() {
        None => return Ok(()),
        // The last value would go on past the run.
        Some(&last) if last >= 0x80 => return Err(DecodeErrorKind::DelimitedLengthExceeded.into()),
        Some(_) => {}
    }
    // Every varint has exactly one byte below 0x80, its last: counting them sizes the
    // vector exactly, and never beyond what the input holds.
    values.reserve(run.iter().filter(|&&byte| byte < 0x80).count());
    // The run ends with a final byte, so every suffix of it meets the precondition of
    // `decode_varint_slice`.
    while let Some(&first) = run.first() {
        if first < 0x80 {
            values.push(C::from_wire(u64::from(first)));
            run = &run[1..];
        } else {
            let (wire, consumed) = decode_varint_slice(run);
            if consumed == 0 {
                return Err(DecodeErrorKind::InvalidVarint.into());
            }
            values.push(C::from_wire(wire));
            run = &run[consumed..];
        }
    }
    Ok(())
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn zigzag_maps_signs_alternately() {
        let cases32: [(i32, u64); 6] = [
            (0, 0),
            (-1, 1),
            (1, 2),
            (-2, 3),
            (i32::MAX, 0xffff_fffe),
            (i32::MIN, 0xffff_ffff),
        ];
        for (value, wire) in cases32 {
            assert_eq!(Sint32::to_wire(value), wire);
            assert_eq!(Sint32::from_wire(wire), value);
        }
        let cases64: [(i64, u64); 4] = [
            (0, 0),
            (-1, 1),
            (i64::MAX, u64::MAX - 1),
            (i64::MIN, u64::MAX),
        ];
        for (value, wire) in cases64 {
            assert_eq!(Sint64::to_wire(value), wire);
            assert_eq!(Sint64::from_wire(wire), value);
        }
    }

    #[test]
    fn narrow_types_truncate_wide_input() {
        assert_eq!(Int32::from_wire(u64::MAX), -1);
        assert_eq!(Int32::from_wire(0x1_0000_0005), 5);
        assert_eq!(Uint32::from_wire(0x1_ffff_ffff), u32::MAX);
        // sint32 takes the low 32 bits first, then undoes the zigzag.
        assert_eq!(Sint32::from_wire(0x1_0000_0003), -2);
        assert!(Bool::from_wire(0x100));
        assert!(!Bool::from_wire(0));
    }

    #[test]
    fn packed_runs_must_end_on_a_value_boundary() {
        let mut values = Vec::new();
        let error = decode_packed_run::<Uint64>(&[0x01, 0x80], &mut values).unwrap_err();
        assert_eq!(error.kind(), &DecodeErrorKind::DelimitedLengthExceeded);

        let mut values = Vec::new();
        decode_packed_run::<Uint64>(&[0x01, 0xac, 0x02, 0x00], &mut values).unwrap();
        assert_eq!(values, [1, 300, 0]);
    }
}
