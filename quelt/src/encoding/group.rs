//! Nested message fields encoded as groups: a start-group key, the message's fields, and an
//! end-group key with the same field number.
//!
//! Each group is one level of the [`DecodeContext`]'s recursion budget. The merge functions
//! take the field number first, since it is what the end-group key must match.

use alloc::vec::Vec;

use bytes::{Buf, BufMut};

use super::wire::{check_end_group, check_wire_type, decode_key, encode_key, key_len};
use super::{DecodeContext, NestedLengths, OnDemand, WireType};
use crate::{DecodeError, DecodeErrorKind, Message};

/// Writes `message` as group `tag`.
#[inline]
pub fn encode<M: Message, B: BufMut>(tag: u32, message: &M, buf: &mut B) {
    encode_key(tag, WireType::StartGroup, buf);
    message.encode_raw(buf);
    encode_key(tag, WireType::EndGroup, buf);
}

/// Writes `message` as group `tag`, inside a message being written with `lengths`.
#[inline]
#[doc(hidden)]
pub fn encode_with<M: Message, B: BufMut, L: NestedLengths>(
    tag: u32,
    message: &M,
    buf: &mut B,
    lengths: &mut L,
) {
    encode_key(tag, WireType::StartGroup, buf);
    message.encode_raw_with(buf, lengths);
    encode_key(tag, WireType::EndGroup, buf);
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

/// Reads group `tag`, whose start-group key has just been read, up to its end-group key and
/// merges its fields into `message`.
pub fn merge<M: Message, B: Buf>(
    tag: u32,
    wire_type: WireType,
    message: &mut M,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError> {
    check_wire_type(WireType::StartGroup, wire_type)?;
    let ctx = ctx.enter_recursion()?;
    loop {
        if !buf.has_remaining() {
            return Err(DecodeErrorKind::UnterminatedGroup(tag).into());
        }
        let (field_tag, field_wire_type) = decode_key(buf)?;
        if field_wire_type == WireType::EndGroup {
            return check_end_group(tag, field_tag);
        }
        message.merge_field(field_tag, field_wire_type, buf, ctx)?;
    }
}

/// [`merge`] into the message in `message`, which becomes `Some` of a default message first.
#[inline]
#[doc(hidden)]
pub fn merge_optional<M: Message + Default, B: Buf>(
    tag: u32,
    wire_type: WireType,
    message: &mut Option<M>,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError> {
    merge(
        tag,
        wire_type,
        message.get_or_insert_with(M::default),
        buf,
        ctx,
    )
}

/// The bytes that [`encode`] writes.
#[inline]
pub fn encoded_len<M: Message>(tag: u32, message: &M) -> usize {
    2 * key_len(tag) + message.encoded_len()
}

/// The bytes that [`encode_with`] writes; a group has no length, but the messages in it do.
#[inline]
#[doc(hidden)]
pub fn encoded_len_with<M: Message, L: NestedLengths>(
    tag: u32,
    message: &M,
    lengths: &mut L,
) -> usize {
    2 * key_len(tag) + message.encoded_len_with(lengths)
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

/// Writes every element of `messages` as its own group `tag`.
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

/// Reads one group and appends its message to `messages`.
#[inline]
pub fn merge_repeated<M: Message + Default, B: Buf>(
    tag: u32,
    wire_type: WireType,
    messages: &mut Vec<M>,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError> {
    check_wire_type(WireType::StartGroup, wire_type)?;
    let mut message = M::default();
    merge(tag, wire_type, &mut message, buf, ctx)?;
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
    2 * key_len(tag) * messages.len()
        + messages
            .iter()
            .map(|message| message.encoded_len_with(lengths))
            .sum::<usize>()
}
