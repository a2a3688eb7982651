//! The wire layer: varints, keys, lengths, skipping, and the loops that decode a message.
//!
//! Decoding looks at the buffer's current chunk first: when the value lies wholly inside it,
//! one bounds check admits a straight read from the slice, and only values that straddle
//! chunks (or the end of input) take the byte-by-byte path.

use bytes::{Buf, BufMut};

use crate::{DecodeError, DecodeErrorKind, Message};

/// The longest varint: ten bytes carry 64 bits.
pub const MAX_VARINT_LEN: usize = 10;

/// The longest key or length prefix: both are 32-bit values, which five bytes carry. Longer
/// ones, however padded, are refused, as libprotobuf refuses them.
pub const MAX_PREFIX_LEN: usize = 5;

/// The smallest field number.
pub const MIN_TAG: u32 = 1;

/// The largest field number, 2^29 - 1.
pub const MAX_TAG: u32 = (1 << 29) - 1;

/// How many nested messages and groups a [`DecodeContext`] admits by default.
pub const RECURSION_LIMIT: u32 = 100;

/// The wire type of a field: the low three bits of its key.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash)]
#[repr(u8)]
pub enum WireType {
    /// `int32`, `int64`, `uint32`, `uint64`, `sint32`, `sint64`, `bool`, enumerations.
    Varint = 0,
    /// `fixed64`, `sfixed64`, `double`.
    SixtyFourBit = 1,
    /// `string`, `bytes`, messages, map entries, packed repeated fields.
    LengthDelimited = 2,
    /// The start of a group.
    StartGroup = 3,
    /// The end of a group.
    EndGroup = 4,
    /// `fixed32`, `sfixed32`, `float`.
    ThirtyTwoBit = 5,
}

impl TryFrom<u64> for WireType {
    type Error = DecodeError;

    /// The wire type of the low three bits' value; 6 and 7 are refused.
    #[inline]
    fn try_from(value: u64) -> Result<WireType, DecodeError> {
        match value {
            0 => Ok(WireType::Varint),
            1 => Ok(WireType::SixtyFourBit),
            2 => Ok(WireType::LengthDelimited),
            3 => Ok(WireType::StartGroup),
            4 => Ok(WireType::EndGroup),
            5 => Ok(WireType::ThirtyTwoBit),
            _ => Err(DecodeErrorKind::InvalidWireType(value as u8).into()),
        }
    }
}

/// State that travels down a decode: the number of further message and group levels that
/// may be entered.
///
/// It is passed by value; every nested message or group gets a context whose budget is one
/// smaller, so input nested deeper than the budget fails with
/// [`DecodeErrorKind::RecursionLimitReached`] instead of overflowing the stack.
///
/// ```
/// use quelt::encoding::DecodeContext;
///
/// let ctx = DecodeContext::default();
/// assert_eq!(ctx.recursion_budget(), 100);
/// let inner = ctx.enter_recursion().unwrap();
/// assert_eq!(inner.recursion_budget(), 99);
/// assert!(DecodeContext::with_recursion_limit(0).enter_recursion().is_err());
/// ```
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct DecodeContext {
    recursion_budget: u32,
}

impl Default for DecodeContext {
    #[inline]
    fn default() -> DecodeContext {
        DecodeContext::with_recursion_limit(RECURSION_LIMIT)
    }
}

impl DecodeContext {
    /// A context that admits `limit` levels of nested messages and groups.
    pub const fn with_recursion_limit(limit: u32) -> DecodeContext {
        DecodeContext {
            recursion_budget: limit,
        }
    }

    /// The levels that may still be entered.
    pub fn recursion_budget(&self) -> u32 {
        self.recursion_budget
    }

    /// The context for one level further down, or an error if the budget is spent.
    #[inline]
    pub fn enter_recursion(self) -> Result<DecodeContext, DecodeError> {
        match self.recursion_budget.checked_sub(1) {
            Some(recursion_budget) => Ok(DecodeContext { recursion_budget }),
            None => Err(DecodeErrorKind::RecursionLimitReached.into()),
        }
    }
}

/// The number of bytes that `value` takes as a varint, 1 to 10.
#[inline]
pub const fn encoded_len_varint(value: u64) -> usize {
    VARINT_LEN[(value | 1).ilog2() as usize & 63] as usize
}

/// The length of a varint whose highest set bit is bit `i`, `i / 7 + 1`: one load where the
/// arithmetic takes three steps, which makes measuring GoogleMessage1 about a tenth faster.
const VARINT_LEN: [u8; 64] = {
    let mut table = [0; 64];
    let mut i = 0;
    while i < 64 {
        table[i] = (i / 7 + 1) as u8;
        i += 1;
    }
    table
};

/// Writes `value` as a varint.
///
/// One- and two-byte varints (every key of a field numbered below 2048, and most lengths and
/// small values) are written in line; longer ones by a call, which keeps the generated
/// `encode_raw` of a large message small.
#[inline(always)]
pub fn encode_varint<B: BufMut + ?Sized>(value: u64, buf: &mut B) {
    if value < 0x80 {
        buf.put_u8(value as u8);
    } else if value < 0x4000 {
        buf.put_slice(&[value as u8 | 0x80, (value >> 7) as u8]);
    } else {
        encode_varint_wide(value, buf);
    }
}

/// Three bytes (values below 2^21, the commonest of the longer varints) in one write of
/// constant length, in a function of its own, so that it saves none of the registers that
/// [`encode_varint_long`] needs.
#[inline(never)]
fn encode_varint_wide<B: BufMut + ?Sized>(value: u64, buf: &mut B) {
    if value < 1 << 21 {
        buf.put_slice(&[
            value as u8 | 0x80,
            (value >> 7) as u8 | 0x80,
            (value >> 14) as u8,
        ]);
    } else {
        encode_varint_long(value, buf);
    }
}

#[inline(never)]
fn encode_varint_long<B: BufMut + ?Sized>(value: u64, buf: &mut B) {
    let chunk = buf.chunk_mut();
    if chunk.len() >= MAX_VARINT_LEN {
        let len = if value < 1 << 56 {
            let (word, len) = varint_word(value);
            chunk[..8].copy_from_slice(&word.to_le_bytes());
            len
        } else {
            // Eight full bytes of seven bits each, then the last eight bits in one or two.
            let low = spread_varint_groups(value & ((1 << 56) - 1)) | 0x8080_8080_8080_8080;
            chunk[..8].copy_from_slice(&low.to_le_bytes());
            let high = value >> 56;
            if high < 0x80 {
                chunk.write_byte(8, high as u8);
                9
            } else {
                chunk.write_byte(8, high as u8 | 0x80);
                chunk.write_byte(9, (high >> 7) as u8);
                10
            }
        };
        // SAFETY: the first `len` bytes of the chunk were written just above.
        unsafe { buf.advance_mut(len) };
        return;
    }
    let mut scratch = [0u8; MAX_VARINT_LEN];
    let len = write_varint_slow(value, &mut scratch);
    buf.put_slice(&scratch[..len]);
}

/// The varint of `value` (below 2^56, so at most eight bytes) as the little-endian word of
/// its bytes, and its length. The word's bytes past the length are zero.
#[inline]
pub(crate) fn varint_word(value: u64) -> (u64, usize) {
    debug_assert!(value < 1 << 56);
    // Seven bits per byte: ceil(bits / 7) as (bits * 9 + 64) / 64, exact for 1..=64. Computed,
    // not looked up as `encoded_len_varint` does: with the load on the way to the store,
    // encoding GoogleMessage1 proto2 took a quarter longer.
    let bits = 64 - (value | 1).leading_zeros() as usize;
    let len = (bits * 9 + 64) / 64;
    // Every byte but the last carries the continuation bit.
    let continuation = 0x8080_8080_8080_8080 & ((1u64 << (8 * (len - 1))) - 1);
    (spread_varint_groups(value) | continuation, len)
}

/// Spreads the seven-bit groups of `value` (below 2^56) one to a byte: 28-bit halves, then
/// 14-bit quarters, then 7-bit eighths.
#[inline]
fn spread_varint_groups(value: u64) -> u64 {
    let mut word = (value & 0x0fff_ffff) | ((value & 0x00ff_ffff_f000_0000) << 4);
    word = (word & 0x0000_3fff_0000_3fff) | ((word & 0x0fff_c000_0fff_c000) << 2);
    (word & 0x007f_007f_007f_007f) | ((word & 0x3f80_3f80_3f80_3f80) << 1)
}

/// Writes `value` byte by byte into `out`, which has room for any varint; returns its
/// length.
#[inline]
pub(crate) fn write_varint_slow(mut value: u64, out: &mut [u8]) -> usize {
    let mut len = 0;
    while value >= 0x80 {
        out[len] = value as u8 | 0x80;
        value >>= 7;
        len += 1;
    }
    out[len] = value as u8;
    len + 1
}

/// Reads a varint.
///
/// Fails with [`UnexpectedEof`](DecodeErrorKind::UnexpectedEof) if the input ends inside it,
/// and with [`InvalidVarint`](DecodeErrorKind::InvalidVarint) if it is longer than ten bytes
/// or its value needs more than 64 bits.
///
/// ```
/// use quelt::encoding::decode_varint;
///
/// let mut input: &[u8] = &[0xac, 0x02, 0x7f];
/// assert_eq!(decode_varint(&mut input).unwrap(), 300);
/// assert_eq!(input, [0x7f]);
/// assert!(decode_varint(&mut &[0x80u8][..]).is_err());
/// ```
#[inline(always)]
pub fn decode_varint<B: Buf + ?Sized>(buf: &mut B) -> Result<u64, DecodeError> {
    // Most varints are one byte: that case stays in line, the rest is a call.
    if let Some(&first) = buf.chunk().first() {
        if first < 0x80 {
            buf.advance(1);
            return Ok(u64::from(first));
        }
    }
    decode_varint_multi(buf)
}

/// [`decode_varint`] past its first byte's fast path.
#[inline(never)]
fn decode_varint_multi<B: Buf + ?Sized>(buf: &mut B) -> Result<u64, DecodeError> {
    let chunk = buf.chunk();
    // The varint ends inside the chunk if the chunk holds the longest varint or ends with a
    // byte that ends a varint.
    if !chunk.is_empty() && (chunk.len() >= MAX_VARINT_LEN || chunk[chunk.len() - 1] < 0x80) {
        let (value, len) = decode_varint_slice(chunk);
        if len == 0 {
            return Err(DecodeErrorKind::InvalidVarint.into());
        }
        buf.advance(len);
        return Ok(value);
    }
    decode_varint_slow(buf)
}

/// Decodes the varint at the start of `bytes`, which either holds [`MAX_VARINT_LEN`] bytes
/// or ends with a byte below 0x80. Returns the value and its length, or a length of 0 for a
/// varint longer than ten bytes or above 64 bits.
///
/// Varints of up to eight bytes, nearly all of them, are decoded a word at a time without a
/// branch per byte. The result is a plain pair so that it stays in registers in the loops
/// that call this.
#[inline(always)]
pub(crate) fn decode_varint_slice(bytes: &[u8]) -> (u64, usize) {
    let mut head = [0u8; 8];
    match bytes.get(..8) {
        Some(first) => head.copy_from_slice(first),
        // A short slice ends with a final byte, so the zeros after it change nothing.
        None => head[..bytes.len()].copy_from_slice(bytes),
    }
    let word = u64::from_le_bytes(head);
    let stops = !word & 0x8080_8080_8080_8080;
    if stops == 0 {
        return decode_varint_long(word, bytes);
    }
    let len = (stops.trailing_zeros() as usize + 1) / 8;
    (gather_varint_word(word & (u64::MAX >> (64 - 8 * len))), len)
}

/// The value of up to eight varint bytes held as a little-endian word (continuation bits
/// included, bytes past the varint zero).
#[inline(always)]
fn gather_varint_word(word: u64) -> u64 {
    let mut value = word & 0x7f7f_7f7f_7f7f_7f7f;
    // Gather the seven-bit groups: pairs into 14 bits, quarters into 28, halves into 56.
    value = (value & 0x00ff_00ff_00ff_00ff) | ((value & 0xff00_ff00_ff00_ff00) >> 1);
    value = (value & 0x0000_ffff_0000_ffff) | ((value & 0xffff_0000_ffff_0000) >> 2);
    (value & 0x0000_0000_ffff_ffff) | ((value & 0xffff_ffff_0000_0000) >> 4)
}

/// The rest of [`decode_varint_slice`], for varints whose first eight bytes all continue:
/// nine and ten bytes (negative `int32` and `int64` values among them), or too many.
#[inline]
fn decode_varint_long(word: u64, bytes: &[u8]) -> (u64, usize) {
    let low = gather_varint_word(word);
    match bytes.get(8..10) {
        Some(&[ninth, _]) if ninth < 0x80 => (low | u64::from(ninth) << 56, 9),
        // The tenth byte carries only bit 63.
        Some(&[ninth, tenth]) if tenth <= 1 => (
            low | u64::from(ninth & 0x7f) << 56 | u64::from(tenth) << 63,
            10,
        ),
        Some(_) => (0, 0),
        // Nine bytes, the last a final one, is the only short slice that meets the
        // precondition; anything else is refused rather than read past.
        None => match bytes.get(8) {
            Some(&ninth) if ninth < 0x80 => (low | u64::from(ninth) << 56, 9),
            _ => (0, 0),
        },
    }
}

#[cold]
#[inline(never)]
fn decode_varint_slow<B: Buf + ?Sized>(buf: &mut B) -> Result<u64, DecodeError> {
    let mut value = 0u64;
    for index in 0..MAX_VARINT_LEN {
        if !buf.has_remaining() {
            return Err(DecodeErrorKind::UnexpectedEof.into());
        }
        let byte = buf.get_u8();
        value |= u64::from(byte & 0x7f) << (index * 7);
        if byte < 0x80 {
            if index == MAX_VARINT_LEN - 1 && byte > 1 {
                return Err(DecodeErrorKind::InvalidVarint.into());
            }
            return Ok(value);
        }
    }
    Err(DecodeErrorKind::InvalidVarint.into())
}

/// Writes the key of field `tag` with `wire_type`.
#[inline]
pub fn encode_key<B: BufMut + ?Sized>(tag: u32, wire_type: WireType, buf: &mut B) {
    debug_assert!(
        (MIN_TAG..=MAX_TAG).contains(&tag),
        "invalid field number {}",
        tag
    );
    encode_varint((u64::from(tag) << 3) | wire_type as u64, buf);
}

/// Writes the key of field `tag` with `wire_type`, then `value` as a varint: a key of one or two
/// bytes (a constant in derived code) and a value below 0x80 in one write, so that the buffer
/// checks its room and moves its length once.
#[inline(always)]
pub(crate) fn encode_key_and_varint<B: BufMut + ?Sized>(
    tag: u32,
    wire_type: WireType,
    value: u64,
    buf: &mut B,
) {
    debug_assert!(
        (MIN_TAG..=MAX_TAG).contains(&tag),
        "invalid field number {}",
        tag
    );
    let key = (u64::from(tag) << 3) | wire_type as u64;
    if value < 0x80 {
        if key < 0x80 {
            buf.put_slice(&[key as u8, value as u8]);
            return;
        }
        if key < 0x4000 {
            buf.put_slice(&[key as u8 | 0x80, (key >> 7) as u8, value as u8]);
            return;
        }
    }
    encode_key(tag, wire_type, buf);
    encode_varint(value, buf);
}

/// Reads a key and returns its field number and wire type.
///
/// Fails with [`InvalidTag`](DecodeErrorKind::InvalidTag) for field number 0 and numbers
/// above [`MAX_TAG`], with [`InvalidWireType`](DecodeErrorKind::InvalidWireType) for wire
/// types 6 and 7, and with [`OverlongPrefix`](DecodeErrorKind::OverlongPrefix) for a key of
/// more than [`MAX_PREFIX_LEN`] bytes.
#[inline(always)]
pub fn decode_key<B: Buf + ?Sized>(buf: &mut B) -> Result<(u32, WireType), DecodeError> {
    // Keys of fields numbered below 2048 take one or two bytes: both stay in line.
    let key = match *buf.chunk() {
        [first, ..] if first < 0x80 => {
            buf.advance(1);
            u64::from(first)
        }
        [first, second, ..] if second < 0x80 => {
            buf.advance(2);
            u64::from(first & 0x7f) | u64::from(second) << 7
        }
        _ => decode_long_prefix(buf)?,
    };
    split_key(key)
}

/// The field number and wire type of a key's varint value, checked as [`decode_key`] checks
/// them.
#[inline]
pub(crate) fn split_key(key: u64) -> Result<(u32, WireType), DecodeError> {
    let tag = key >> 3;
    if tag < u64::from(MIN_TAG) || tag > u64::from(MAX_TAG) {
        return Err(DecodeErrorKind::InvalidTag(tag).into());
    }
    let wire_type = WireType::try_from(key & 7)?;
    Ok((tag as u32, wire_type))
}

/// The number of bytes that the key of field `tag` takes.
#[inline]
pub const fn key_len(tag: u32) -> usize {
    encoded_len_varint((tag as u64) << 3)
}

/// Fails with [`UnexpectedWireType`](DecodeErrorKind::UnexpectedWireType) unless `actual` is
/// `expected`.
#[inline]
pub fn check_wire_type(expected: WireType, actual: WireType) -> Result<(), DecodeError> {
    if expected == actual {
        Ok(())
    } else {
        Err(unexpected_wire_type(expected, actual))
    }
}

#[cold]
#[inline(never)]
fn unexpected_wire_type(expected: WireType, actual: WireType) -> DecodeError {
    DecodeErrorKind::UnexpectedWireType { expected, actual }.into()
}

/// A key or length prefix of more than one byte: a varint of at most [`MAX_PREFIX_LEN`]
/// bytes.
#[inline(never)]
fn decode_long_prefix<B: Buf + ?Sized>(buf: &mut B) -> Result<u64, DecodeError> {
    let before = buf.remaining();
    let value = decode_varint_multi(buf)?;
    if before - buf.remaining() > MAX_PREFIX_LEN {
        return Err(DecodeErrorKind::OverlongPrefix.into());
    }
    Ok(value)
}

/// Reads a length prefix and checks it against the input that is left, so that nothing is
/// ever allocated for bytes that are not there.
///
/// Fails with [`OverlongPrefix`](DecodeErrorKind::OverlongPrefix) for a prefix of more than
/// [`MAX_PREFIX_LEN`] bytes, and with
/// [`LengthOutOfBounds`](DecodeErrorKind::LengthOutOfBounds) for a length past the input.
#[inline]
pub fn decode_length<B: Buf + ?Sized>(buf: &mut B) -> Result<usize, DecodeError> {
    let length = match buf.chunk().first() {
        Some(&first) if first < 0x80 => {
            buf.advance(1);
            u64::from(first)
        }
        _ => decode_long_prefix(buf)?,
    };
    let remaining = buf.remaining();
    if length > remaining as u64 {
        return Err(DecodeErrorKind::LengthOutOfBounds { length, remaining }.into());
    }
    Ok(length as usize)
}

/// Reads past one field whose key (`tag`, `wire_type`) has just been read: the catch-all of
/// a message's [`merge_field`](Message::merge_field) for field numbers it does not know.
///
/// Groups are skipped up to their matching end-group key, nested groups included, each
/// level counted against the context's recursion budget.
pub fn skip_field<B: Buf + ?Sized>(
    wire_type: WireType,
    tag: u32,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError> {
    match wire_type {
        WireType::Varint => decode_varint(buf).map(drop),
        WireType::SixtyFourBit => skip_bytes(buf, 8),
        WireType::ThirtyTwoBit => skip_bytes(buf, 4),
        WireType::LengthDelimited => {
            let len = decode_length(buf)?;
            buf.advance(len);
            Ok(())
        }
        WireType::StartGroup => {
            let ctx = ctx.enter_recursion()?;
            loop {
                if !buf.has_remaining() {
                    return Err(DecodeErrorKind::UnterminatedGroup(tag).into());
                }
                let (inner_tag, inner_wire_type) = decode_key(buf)?;
                if inner_wire_type == WireType::EndGroup {
                    return check_end_group(tag, inner_tag);
                }
                skip_field(inner_wire_type, inner_tag, buf, ctx)?;
            }
        }
        WireType::EndGroup => Err(DecodeErrorKind::UnexpectedEndGroup(tag).into()),
    }
}

#[inline]
fn skip_bytes<B: Buf + ?Sized>(buf: &mut B, len: usize) -> Result<(), DecodeError> {
    if buf.remaining() < len {
        return Err(DecodeErrorKind::UnexpectedEof.into());
    }
    buf.advance(len);
    Ok(())
}

/// Checks that the end-group key with field number `actual` closes the group `expected`.
#[inline]
pub(crate) fn check_end_group(expected: u32, actual: u32) -> Result<(), DecodeError> {
    if expected == actual {
        Ok(())
    } else {
        Err(DecodeErrorKind::EndGroupMismatch { expected, actual }.into())
    }
}

/// Decodes fields into `message` until `buf` is empty: the body of
/// [`Message::merge`], with a context of the caller's choice.
///
/// ```
/// use quelt::encoding::{merge_message, DecodeContext};
/// use quelt::Message;
///
/// // A message with nothing but unknown fields: field 1 holds 150.
/// #[derive(Debug, Default)]
/// struct Empty;
/// # impl Message for Empty {
/// #     fn encode_raw<B: quelt::bytes::BufMut>(&self, _: &mut B) {}
/// #     fn merge_field<B: quelt::bytes::Buf>(
/// #         &mut self, tag: u32, wire_type: quelt::encoding::WireType, buf: &mut B,
/// #         ctx: DecodeContext,
/// #     ) -> Result<(), quelt::DecodeError> {
/// #         quelt::encoding::skip_field(wire_type, tag, buf, ctx)
/// #     }
/// #     fn encoded_len(&self) -> usize { 0 }
/// #     fn clear(&mut self) {}
/// # }
/// let mut input: &[u8] = &[0x08, 0x96, 0x01];
/// merge_message(&mut Empty, &mut input, DecodeContext::with_recursion_limit(5)).unwrap();
/// assert!(input.is_empty());
/// ```
pub fn merge_message<M, B>(
    message: &mut M,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError>
where
    M: Message,
    B: Buf,
{
    while buf.has_remaining() {
        let (tag, wire_type) = decode_key(buf)?;
        message.merge_field(tag, wire_type, buf, ctx)?;
    }
    Ok(())
}

/// Decodes a message preceded by its length, leaving `buf` just after it. The message's
/// fields are decoded with `ctx` unchanged: the caller decides whether this is a new level.
pub(crate) fn merge_delimited_message<M, B>(
    message: &mut M,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(), DecodeError>
where
    M: Message,
    B: Buf,
{
    merge_delimited(message, buf, ctx, |message, buf, ctx| {
        let (tag, wire_type) = decode_key(buf)?;
        message.merge_field(tag, wire_type, buf, ctx)
    })
}

/// Reads a length prefix, then calls `merge_one` until exactly that many bytes are used.
///
/// The buffer is not wrapped in a limiting adapter: nested messages keep the caller's buffer
/// type (so generic code does not grow a new type per level), and a field that runs past the
/// end of its enclosing field is caught when the loop ends.
#[inline]
pub(crate) fn merge_delimited<T, B, F>(
    value: &mut T,
    buf: &mut B,
    ctx: DecodeContext,
    mut merge_one: F,
) -> Result<(), DecodeError>
where
    T: ?Sized,
    B: Buf + ?Sized,
    F: FnMut(&mut T, &mut B, DecodeContext) -> Result<(), DecodeError>,
{
    let len = decode_length(buf)?;
    let limit = buf.remaining() - len;
    while buf.remaining() > limit {
        merge_one(value, buf, ctx)?;
    }
    if buf.remaining() != limit {
        return Err(DecodeErrorKind::DelimitedLengthExceeded.into());
    }
    Ok(())
}

#[cfg(test)]
mod tests {
    use super::*;
    use alloc::vec::Vec;

    #[test]
    fn varint_lengths_at_every_boundary() {
        assert_eq!(encoded_len_varint(0), 1);
        for bytes in 1..=9u32 {
            let last = (1u64 << (7 * bytes)) - 1;
            assert_eq!(encoded_len_varint(last), bytes as usize, "{:#x}", last);
            assert_eq!(encoded_len_varint(last + 1), bytes as usize + 1);
        }
        assert_eq!(encoded_len_varint(u64::MAX), 10);
    }

    /// Every boundary value round-trips, with the length `encoded_len_varint` predicts,
    /// through each buffer path: a roomy vector (direct writes), a vector with too little
    /// spare room (scratch copy), and a fragmented input (byte-by-byte decode).
    #[test]
    fn varints_round_trip_through_every_path() {
        let mut values = vec![0, 1, 127, 128, 300, u64::MAX, u64::MAX - 1, 1 << 63];
        for shift in 0..64 {
            values.push(1 << shift);
            values.push((1 << shift) - 1);
        }
        for &value in &values {
            let mut roomy = Vec::with_capacity(64);
            encode_varint(value, &mut roomy);
            assert_eq!(roomy.len(), encoded_len_varint(value));

            let mut tight = Vec::with_capacity(3);
            tight.extend_from_slice(&[0xaa, 0xbb]);
            encode_varint(value, &mut tight);
            assert_eq!(&tight[2..], &roomy[..]);

            assert_eq!(decode_varint(&mut roomy.as_slice()).unwrap(), value);
            let (head, tail) = roomy.split_at(roomy.len() / 2);
            let mut fragmented = head.chain(tail);
            assert_eq!(decode_varint(&mut fragmented).unwrap(), value);
            assert!(!fragmented.has_remaining());
        }
    }

    #[test]
    fn malformed_varints_fail_on_every_path() {
        let overlong = [0xffu8; 11];
        let overflowing = [0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02];
        let truncated = [0x80u8, 0x80];
        let cases: [(&[u8], DecodeErrorKind); 3] = [
            (&overlong, DecodeErrorKind::InvalidVarint),
            (&overflowing, DecodeErrorKind::InvalidVarint),
            (&truncated, DecodeErrorKind::UnexpectedEof),
        ];
        for (input, kind) in cases {
            assert_eq!(decode_varint(&mut &input[..]).unwrap_err().kind(), &kind);
            let (head, tail) = input.split_at(1);
            let mut fragmented = head.chain(tail);
            assert_eq!(decode_varint(&mut fragmented).unwrap_err().kind(), &kind);
        }
        // Non-canonical but in range: zero padded out to ten bytes.
        let padded = [0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00];
        assert_eq!(decode_varint(&mut &padded[..]).unwrap(), 0);
        let max = [0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01];
        assert_eq!(decode_varint(&mut &max[..]).unwrap(), u64::MAX);
    }

    #[test]
    fn keys_refuse_bad_tags_and_wire_types() {
        let mut buf = Vec::new();
        encode_key(MAX_TAG, WireType::ThirtyTwoBit, &mut buf);
        assert_eq!(buf.len(), key_len(MAX_TAG));
        assert_eq!(
            decode_key(&mut buf.as_slice()).unwrap(),
            (MAX_TAG, WireType::ThirtyTwoBit)
        );

        let mut above_max = Vec::new();
        encode_varint((u64::from(MAX_TAG) + 1) << 3, &mut above_max);
        let cases: [(&[u8], DecodeErrorKind); 4] = [
            (&[0x00], DecodeErrorKind::InvalidTag(0)),
            (
                &above_max,
                DecodeErrorKind::InvalidTag(u64::from(MAX_TAG) + 1),
            ),
            (&[0x0e], DecodeErrorKind::InvalidWireType(6)),
            (&[0x0f], DecodeErrorKind::InvalidWireType(7)),
        ];
        for (input, kind) in cases {
            assert_eq!(decode_key(&mut &input[..]).unwrap_err().kind(), &kind);
        }
    }

    /// `value` as a varint of exactly `len` bytes, then one more byte.
    fn padded(value: u8, len: usize) -> Vec<u8> {
        let mut bytes = vec![0x80; len];
        bytes[0] |= value;
        bytes[len - 1] &= 0x7f;
        bytes.push(0x2a);
        bytes
    }

    /// Keys and length prefixes are 32-bit values: padded out to five bytes they decode, a
    /// sixth byte is refused (libprotobuf refuses it too), in one chunk or across two.
    #[test]
    fn keys_and_lengths_take_at_most_five_bytes() {
        for len in 1..=7 {
            let fits = len <= MAX_PREFIX_LEN;
            let key = padded(8, len);
            let length = padded(1, len);
            let (key_head, key_tail) = key.split_at(1);
            let (length_head, length_tail) = length.split_at(1);
            let keys = [
                decode_key(&mut &key[..]),
                decode_key(&mut key_head.chain(key_tail)),
            ];
            let lengths = [
                decode_length(&mut &length[..]),
                decode_length(&mut length_head.chain(length_tail)),
            ];
            for key in keys {
                match key {
                    Ok(key) => assert!(fits && key == (1, WireType::Varint), "{len}: {key:?}"),
                    Err(e) => assert!(!fits && e.kind() == &DecodeErrorKind::OverlongPrefix),
                }
            }
            for length in lengths {
                match length {
                    Ok(length) => assert!(fits && length == 1, "{len}: {length}"),
                    Err(e) => assert!(!fits && e.kind() == &DecodeErrorKind::OverlongPrefix),
                }
            }
        }
    }
}
