//! Nested message fields, encoded length-delimited: a key, the message's length, the message.
//!
//! Each nested message is one level of the [`DecodeContext`]'s recursion budget.

use alloc::vec::Vec;

use bytes::{Buf, BufMut};

use super::wire::{
    check_wire_type, encode_key_and_varint, encoded_len_varint, key_len, merge_delimited_message,
};
use super::{DecodeContext, Lengths, NestedLengths, OnDemand, WireType};
use crate::{DecodeError, Message};

/// Writes `message` as field `tag`, measuring each message in it once.
#[inline]
pub fn encode<M: Message, B: BufMut>(tag: u32, message: &M, buf: &mut B) {
    // Its own length first, then its nested messages': the order in which they are written.
    let mut lengths = Lengths::new();
    lengths.measure(message);
    encode_with(tag, message, buf, &mut lengths);
}

/// Writes `message` as field `tag`, inside a message being written with `lengths`.
#[inline]
#[doc(hidden)]
pub fn encode_with<M: Message, B: BufMut, L: NestedLengths>(
    tag: u32,
    message: &M,
    buf: &mut B,
    lengths: &mut L,
) {
    let len = lengths.length(message) as u64;
    encode_key_and_varint(tag, WireType::LengthDelimited, len, buf);
    message.encode_raw_with(buf, lengths);
}

/// [`encode_with`] of the message in `message`, if there is one.
#[inline]
#[doc(hidden)]
pub fn encode_optional_with<M: Message, B: BufMut, L: NestedLengths>(
    tag: u32,
    message: &Option<M>,
    buf: &mut B,
    lengths: &mut L,
) {
    if let Some(message) = message {
        encode_with(tag, message, buf, lengths);
    }
}

/// Reads one occurrence of the field and merges it into `message`: fields that occur are
/// replaced, nested messages merged, repeated fields extended.
#[inline]
pub fn merge<M: Message, B: Buf>(
    wire_type: WireType,
    message: &mut M,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError> {
    check_wire_type(WireType::LengthDelimited, wire_type)?;
    merge_delimited_message(message, buf, ctx.enter_recursion()?)
}

/// [`merge`] into the message in `message`, which becomes `Some` of a default message first.
#[inline]
#[doc(hidden)]
pub fn merge_optional<M: Message + Default, B: Buf>(
    wire_type: WireType,
    message: &mut Option<M>,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError> {
    merge(wire_type, message.get_or_insert_with(M::default), buf, ctx)
}

/// The bytes that [`encode`] writes.
#[inline]
pub fn encoded_len<M: Message>(tag: u32, message: &M) -> usize {
    encoded_len_with(tag, message, &mut OnDemand)
}

/// The bytes that [`encode_with`] writes, measuring `message` through `lengths`.
#[inline]
#[doc(hidden)]
pub fn encoded_len_with<M: Message, L: NestedLengths>(
    tag: u32,
    message: &M,
    lengths: &mut L,
) -> usize {
    let len = lengths.measure(message);
    key_len(tag) + encoded_len_varint(len as u64) + len
}

/// Adds the bytes that [`encode_optional_with`] writes to `len`: derived code sums a
/// message's fields this way, so that an absent field costs one test.
#[inline]
#[doc(hidden)]
pub fn add_optional_with<M: Message, L: NestedLengths>(
    tag: u32,
    message: &Option<M>,
    lengths: &mut L,
    len: &mut usize,
) {
    if let Some(message) = message {
        *len += encoded_len_with(tag, message, lengths);
    }
}

/// Writes every element of `messages` as its own field `tag`.
#[inline]
pub fn encode_repeated<M: Message, B: BufMut>(tag: u32, messages: &[M], buf: &mut B) {
    for message in messages {
        encode(tag, message, buf);
    }
}

/// [`encode_repeated`], inside a message being written with `lengths`.
#[inline]
#[doc(hidden)]
pub fn encode_repeated_with<M: Message, B: BufMut, L: NestedLengths>(
    tag: u32,
    messages: &[M],
    buf: &mut B,
    lengths: &mut L,
) {
    for message in messages {
        encode_with(tag, message, buf, lengths);
    }
}

/// Reads one message and appends it to `messages`.
#[inline]
pub fn merge_repeated<M: Message + Default, B: Buf>(
    wire_type: WireType,
    messages: &mut Vec<M>,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError> {
    check_wire_type(WireType::LengthDelimited, wire_type)?;
    let mut message = M::default();
    merge_delimited_message(&mut message, buf, ctx.enter_recursion()?)?;
    messages.push(message);
    Ok(())
}

/// The bytes that [`encode_repeated`] writes.
#[inline]
pub fn encoded_len_repeated<M: Message>(tag: u32, messages: &[M]) -> usize {
    encoded_len_repeated_with(tag, messages, &mut OnDemand)
}

/// The bytes that [`encode_repeated_with`] writes, measuring through `lengths`.
#[inline]
#[doc(hidden)]
pub fn encoded_len_repeated_with<M: Message, L: NestedLengths>(
    tag: u32,
    messages: &[M],
    lengths: &mut L,
) -> usize {
    key_len(tag) * messages.len()
        + messages
            .iter()
            .map(|message| {
                let len = lengths.measure(message);
                encoded_len_varint(len as u64) + len
            })
            .sum::<usize>()
}

super::value_kind!([M: Message] M);
