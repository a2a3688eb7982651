//! `string` fields, held in a [`String`].
//!
//! Input is checked as UTF-8 before it is stored, so a `String` never holds invalid text,
//! not even after a failed decode.
//!
//! ```
//! use quelt::encoding::{string, DecodeContext, WireType};
//!
//! let mut buf = Vec::new();
//! string::encode(2, &String::from("grüß"), &mut buf);
//! assert_eq!(buf.len(), string::encoded_len(2, &String::from("grüß")));
//!
//! let mut input = &buf[1..]; // after the key
//! let mut value = String::new();
//! string::merge(WireType::LengthDelimited, &mut value, &mut input, DecodeContext::default())
//!     .unwrap();
//! assert_eq!(value, "grüß");
//! ```

// The functions take `&String` rather than `&str` so that they can be passed as values where a
// map's key or value functions are expected, which see the map's own types.
#![allow(clippy::ptr_arg)]

use alloc::string::String;
use alloc::vec::Vec;

use bytes::{Buf, BufMut};

use super::length_delimited::{copy_into, delimited_len, encode_delimited, invalid_utf8};
use super::wire::{check_wire_type, decode_length, key_len};
use super::{DecodeContext, WireType};
use crate::DecodeError;

/// Writes `value` as field `tag`.
#[inline]
pub fn encode<B: BufMut>(tag: u32, value: &String, buf: &mut B) {
    encode_delimited(tag, value.as_bytes(), buf);
}

/// Reads one `string` value into `value`, replacing what it held.
#[inline]
pub fn merge<B: Buf>(
    wire_type: WireType,
    value: &mut String,
    buf: &mut B,
    _ctx: DecodeContext,
) -> Result<(), DecodeError> {
    check_wire_type(WireType::LengthDelimited, wire_type)?;
    merge_value(value, buf)
}

/// The bytes that [`encode`] writes.
#[inline]
pub fn encoded_len(tag: u32, value: &String) -> usize {
    key_len(tag) + delimited_len(value.len())
}

/// Writes every element of `values` as its own field `tag`.
#[inline]
pub fn encode_repeated<B: BufMut>(tag: u32, values: &[String], buf: &mut B) {
    for value in values {
        encode_delimited(tag, value.as_bytes(), buf);
    }
}

/// Reads one `string` value and appends it to `values`.
#[inline]
pub fn merge_repeated<B: Buf>(
    wire_type: WireType,
    values: &mut Vec<String>,
    buf: &mut B,
    _ctx: DecodeContext,
) -> Result<(), DecodeError> {
    check_wire_type(WireType::LengthDelimited, wire_type)?;
    let mut value = String::new();
    merge_value(&mut value, buf)?;
    values.push(value);
    Ok(())
}

/// The bytes that [`encode_repeated`] writes.
#[inline]
pub fn encoded_len_repeated(tag: u32, values: &[String]) -> usize {
    key_len(tag) * values.len()
        + values
            .iter()
            .map(|value| delimited_len(value.len()))
            .sum::<usize>()
}

#[inline]
fn merge_value<B: Buf>(value: &mut String, buf: &mut B) -> Result<(), DecodeError> {
    let len = decode_length(buf)?;
    if let Some(bytes) = buf.chunk().get(..len) {
        let text = check_utf8(bytes)?;
        if value.capacity() >= len {
            value.clear();
            value.push_str(text);
        } else {
            // One allocation of the exact size, not the growth path of `push_str`.
            *value = String::from(text);
        }
        buf.advance(len);
        return Ok(());
    }
    merge_fragmented(len, value, buf)
}

/// Most strings on the wire are ASCII, which a word-at-a-time scan admits faster than a full
/// UTF-8 check.
#[inline]
fn check_utf8(bytes: &[u8]) -> Result<&str, DecodeError> {
    if bytes.is_ascii() {
        // SAFETY: ASCII is valid UTF-8.
        return Ok(unsafe { core::str::from_utf8_unchecked(bytes) });
    }
    core::str::from_utf8(bytes).map_err(|_| invalid_utf8())
}

/// The string straddles chunks: gather it, reusing the string's allocation, then check it.
#[cold]
fn merge_fragmented<B: Buf>(
    len: usize,
    value: &mut String,
    buf: &mut B,
) -> Result<(), DecodeError> {
    let mut bytes = core::mem::take(value).into_bytes();
    bytes.clear();
    copy_into(buf, len, &mut bytes);
    // On failure `value` is left empty, which is valid.
    *value = String::from_utf8(bytes).map_err(|_| invalid_utf8())?;
    Ok(())
}

/// A string takes as many bytes as it holds: its length is added in a branch.
const FIXED_LEN: bool = false;

super::plain_forms!([] String, |v| v.is_empty());
super::optional_forms!([] String);
super::value_kind!([] String);
