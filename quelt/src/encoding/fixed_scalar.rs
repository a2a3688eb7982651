//! The fixed-width value types: `fixed32`, `fixed64`, `sfixed32`, `sfixed64`, `float`,
//! `double`, all little-endian on the wire.

use alloc::vec::Vec;

use bytes::{Buf, BufMut};

use super::wire::{
    check_wire_type, decode_length, encode_key, encode_key_and_varint, encoded_len_varint, key_len,
};
use super::WireType;
use crate::{DecodeError, DecodeErrorKind};

/// How one fixed-width type maps its values onto the wire.
///
/// Only the plain integer and float types of this module implement it: the bulk copies of
/// packed runs rely on values without padding whose bytes are all initialised.
pub(crate) trait FixedCodec {
    type Value: Copy;
    const SIZE: usize;
    const WIRE_TYPE: WireType;

    fn put<B: BufMut>(value: Self::Value, buf: &mut B);

    /// `bytes` holds exactly `SIZE` bytes.
    fn from_le_slice(bytes: &[u8]) -> Self::Value;
}

/// Every value of a fixed-width type takes the same bytes.
pub(crate) const fn fixed_len<C: FixedCodec>() -> bool {
    true
}

macro_rules! fixed_codec {
    ($codec:ident, $ty:ty, $size:expr, $wire_type:ident, $put:ident) => {
        pub(crate) struct $codec;

        impl FixedCodec for $codec {
            type Value = $ty;
            const SIZE: usize = $size;
            const WIRE_TYPE: WireType = WireType::$wire_type;

            #[inline]
            fn put<B: BufMut>(value: $ty, buf: &mut B) {
                buf.$put(value);
            }

            #[inline]
            fn from_le_slice(bytes: &[u8]) -> $ty {
                let mut array = [0u8; $size];
                array.copy_from_slice(bytes);
                <$ty>::from_le_bytes(array)
            }
        }
    };
}

fixed_codec!(Fixed32, u32, 4, ThirtyTwoBit, put_u32_le);
fixed_codec!(Fixed64, u64, 8, SixtyFourBit, put_u64_le);
fixed_codec!(Sfixed32, i32, 4, ThirtyTwoBit, put_i32_le);
fixed_codec!(Sfixed64, i64, 8, SixtyFourBit, put_i64_le);
fixed_codec!(Float, f32, 4, ThirtyTwoBit, put_f32_le);
fixed_codec!(Double, f64, 8, SixtyFourBit, put_f64_le);

#[inline]
fn decode_value<C: FixedCodec, B: Buf>(buf: &mut B) -> Result<C::Value, DecodeError> {
    if let Some(bytes) = buf.chunk().get(..C::SIZE) {
        let value = C::from_le_slice(bytes);
        buf.advance(C::SIZE);
        return Ok(value);
    }
    decode_value_slow::<C, B>(buf)
}

#[cold]
fn decode_value_slow<C: FixedCodec, B: Buf>(buf: &mut B) -> Result<C::Value, DecodeError> {
    if buf.remaining() < C::SIZE {
        return Err(DecodeErrorKind::UnexpectedEof.into());
    }
    let mut bytes = [0u8; 8];
    buf.copy_to_slice(&mut bytes[..C::SIZE]);
    Ok(C::from_le_slice(&bytes[..C::SIZE]))
}

#[inline]
pub(crate) fn encode<C: FixedCodec, B: BufMut>(tag: u32, value: C::Value, buf: &mut B) {
    encode_key(tag, C::WIRE_TYPE, buf);
    C::put(value, buf);
}

#[inline]
pub(crate) fn merge<C: FixedCodec, B: Buf>(
    wire_type: WireType,
    value: &mut C::Value,
    buf: &mut B,
) -> Result<(), DecodeError> {
    check_wire_type(C::WIRE_TYPE, wire_type)?;
    *value = decode_value::<C, B>(buf)?;
    Ok(())
}

#[inline]
pub(crate) fn encoded_len<C: FixedCodec>(tag: u32, _: C::Value) -> usize {
    key_len(tag) + C::SIZE
}

#[inline]
pub(crate) fn encode_repeated<C: FixedCodec, B: BufMut>(
    tag: u32,
    values: &[C::Value],
    buf: &mut B,
) {
    for &value in values {
        encode::<C, B>(tag, value, buf);
    }
}

#[inline]
pub(crate) fn encoded_len_repeated<C: FixedCodec>(tag: u32, values: &[C::Value]) -> usize {
    (key_len(tag) + C::SIZE) * values.len()
}

#[inline]
pub(crate) fn encode_packed<C: FixedCodec, B: BufMut>(tag: u32, values: &[C::Value], buf: &mut B) {
    if values.is_empty() {
        return;
    }
    encode_key_and_varint(
        tag,
        WireType::LengthDelimited,
        (values.len() * C::SIZE) as u64,
        buf,
    );
    put_all::<C, B>(values, buf);
}

/// On a little-endian machine the values' memory is their wire form: one copy.
#[cfg(target_endian = "little")]
#[inline]
fn put_all<C: FixedCodec, B: BufMut>(values: &[C::Value], buf: &mut B) {
    // SAFETY: `C::Value` is one of u32, u64, i32, i64, f32, f64 (see `FixedCodec`): no
    // padding and every byte initialised, so the slice's memory may be read as bytes.
    let bytes = unsafe {
        core::slice::from_raw_parts(values.as_ptr().cast::<u8>(), core::mem::size_of_val(values))
    };
    buf.put_slice(bytes);
}

#[cfg(not(target_endian = "little"))]
#[inline]
fn put_all<C: FixedCodec, B: BufMut>(values: &[C::Value], buf: &mut B) {
    for &value in values {
        C::put(value, buf);
    }
}

#[inline]
pub(crate) fn encoded_len_packed<C: FixedCodec>(tag: u32, values: &[C::Value]) -> usize {
    if values.is_empty() {
        return 0;
    }
    let body = values.len() * C::SIZE;
    key_len(tag) + encoded_len_varint(body as u64) + body
}

/// One element in the unpacked form, or a whole packed run: peers may send either.
#[inline]
pub(crate) fn merge_repeated<C: FixedCodec, B: Buf>(
    wire_type: WireType,
    values: &mut Vec<C::Value>,
    buf: &mut B,
) -> Result<(), DecodeError> {
    if wire_type == WireType::LengthDelimited {
        let len = decode_length(buf)?;
        return merge_packed::<C, B>(len, values, buf);
    }
    check_wire_type(C::WIRE_TYPE, wire_type)?;
    values.push(decode_value::<C, B>(buf)?);
    Ok(())
}

fn merge_packed<C: FixedCodec, B: Buf>(
    len: usize,
    values: &mut Vec<C::Value>,
    buf: &mut B,
) -> Result<(), DecodeError> {
    if len % C::SIZE != 0 {
        return Err(DecodeErrorKind::InvalidPackedLength {
            length: len,
            value_size: C::SIZE,
        }
        .into());
    }
    // `len` has been checked against the input, so this reserves no more than it holds.
    values.reserve(len / C::SIZE);
    if let Some(run) = buf.chunk().get(..len) {
        values.extend(run.chunks_exact(C::SIZE).map(C::from_le_slice));
        buf.advance(len);
        return Ok(());
    }
    for _ in 0..len / C::SIZE {
        values.push(decode_value::<C, B>(buf)?);
    }
    Ok(())
}
