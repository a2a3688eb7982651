//! `bytes` fields, held in a `Vec<u8>` or a [`Bytes`](::bytes::Bytes).
//!
//! Every function is generic over the container ([`BytesAdapter`]). Decoding into `Bytes`
//! from a `Bytes` buffer shares the buffer's memory instead of copying.
//!
//! ```
//! use quelt::bytes::Bytes;
//! use quelt::encoding::{self, DecodeContext, WireType};
//!
//! let mut buf = Vec::new();
//! encoding::bytes::encode(1, &vec![1u8, 2, 3], &mut buf);
//!
//! let mut input = Bytes::from(buf).slice(1..); // after the key
//! let mut value = Bytes::new();
//! let ctx = DecodeContext::default();
//! encoding::bytes::merge(WireType::LengthDelimited, &mut value, &mut input, ctx).unwrap();
//! assert_eq!(value, [1u8, 2, 3][..]);
//! ```

use alloc::vec::Vec;

use ::bytes::{Buf, BufMut};

use super::length_delimited::{delimited_len, BytesAdapter};
use super::wire::{check_wire_type, decode_length, encode_key_and_varint, key_len};
use super::{DecodeContext, WireType};
use crate::DecodeError;

/// Writes `value` as field `tag`.
#[inline]
pub fn encode<A: BytesAdapter, B: BufMut>(tag: u32, value: &A, buf: &mut B) {
    encode_key_and_varint(tag, WireType::LengthDelimited, value.len() as u64, buf);
    value.append_to(buf);
}

/// Reads one `bytes` value into `value`, replacing what it held.
#[inline]
pub fn merge<A: BytesAdapter, B: Buf>(
    wire_type: WireType,
    value: &mut A,
    buf: &mut B,
    _ctx: DecodeContext,
) -> Result<(), DecodeError> {
    check_wire_type(WireType::LengthDelimited, wire_type)?;
    let len = decode_length(buf)?;
    value.replace_with(buf, len);
    Ok(())
}

/// The bytes that [`encode`] writes.
#[inline]
pub fn encoded_len<A: BytesAdapter>(tag: u32, value: &A) -> usize {
    key_len(tag) + delimited_len(value.len())
}

/// Writes every element of `values` as its own field `tag`.
#[inline]
pub fn encode_repeated<A: BytesAdapter, B: BufMut>(tag: u32, values: &[A], buf: &mut B) {
    for value in values {
        encode(tag, value, buf);
    }
}

/// Reads one `bytes` value and appends it to `values`.
#[inline]
pub fn merge_repeated<A: BytesAdapter, B: Buf>(
    wire_type: WireType,
    values: &mut Vec<A>,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError> {
    let mut value = A::default();
    merge(wire_type, &mut value, buf, ctx)?;
    values.push(value);
    Ok(())
}

/// The bytes that [`encode_repeated`] writes.
#[inline]
pub fn encoded_len_repeated<A: BytesAdapter>(tag: u32, values: &[A]) -> usize {
    key_len(tag) * values.len()
        + values
            .iter()
            .map(|value| delimited_len(value.len()))
            .sum::<usize>()
}

/// A value takes as many bytes as it holds: its length is added in a branch.
const FIXED_LEN: bool = false;

super::plain_forms!([A: BytesAdapter,] A, |v| v.is_empty());
super::optional_forms!([A: BytesAdapter,] A);
super::value_kind!([A: BytesAdapter] A);
