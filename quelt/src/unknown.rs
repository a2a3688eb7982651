//! Fields that a message's declaration does not name, kept as they arrived so that decoding
//! and re-encoding a newer peer's message loses nothing: [`UnknownFields`].

use alloc::vec::Vec;
use core::fmt;
use core::iter::FusedIterator;

use bytes::{Buf, BufMut};

use crate::encoding::{
    copy_into, decode_key, decode_length, decode_varint, encode_key, skip_field, DecodeContext,
    WireType, MAX_TAG, MIN_TAG,
};
use crate::{DecodeError, DecodeErrorKind};

/// The fields of a message that its declaration does not know, in the order they arrived.
///
/// A derived message keeps them when one of its struct fields has this type and the
/// attribute `#[quelt(unknown_fields)]`: every field that decoding would otherwise skip is
/// stored here, and encoding writes them back after the known fields, each value byte for
/// byte as it was read (non-canonical varints and the insides of groups included). A message
/// without such a field skips them.
///
/// ```
/// use quelt::encoding::{decode_key, DecodeContext, WireType};
/// use quelt::unknown::UnknownValue;
/// use quelt::UnknownFields;
///
/// // Field 1 = 150, then group 4 holding field 2 = "hi".
/// let input = [0x08, 0x96, 0x01, 0x23, 0x12, 0x02, b'h', b'i', 0x24];
/// let mut unknown = UnknownFields::default();
/// let mut buf = &input[..];
/// while !buf.is_empty() {
///     let (tag, wire_type) = decode_key(&mut buf)?;
///     unknown.merge_field(tag, wire_type, &mut buf, DecodeContext::default())?;
/// }
///
/// let fields: Vec<_> = unknown.iter().collect();
/// assert_eq!((fields[0].number(), fields[0].value()), (1, UnknownValue::Varint(150)));
/// assert_eq!(fields[1].wire_type(), WireType::StartGroup);
/// assert_eq!(format!("{:?}", unknown), r#"{1: Varint(150), 4: Group({2: LengthDelimited([104, 105])})}"#);
///
/// let mut out = Vec::new();
/// unknown.encode(&mut out);
/// assert_eq!(out, input);
/// assert_eq!(unknown.encoded_len(), input.len());
/// # Ok::<(), quelt::DecodeError>(())
/// ```
#[derive(Clone, Default, PartialEq, Eq, Hash)]
pub struct UnknownFields {
    /// Every kept field in arrival order: its key, then its value's bytes exactly as read.
    /// Only whole, well-formed fields are ever appended, so the bytes always decode.
    bytes: Vec<u8>,
}

impl UnknownFields {
    /// No fields.
    pub const fn new() -> UnknownFields {
        UnknownFields { bytes: Vec::new() }
    }

    /// Whether no field is kept.
    pub fn is_empty(&self) -> bool {
        self.bytes.is_empty()
    }

    /// The kept fields, in the order they arrived.
    pub fn iter(&self) -> Iter<'_> {
        Iter { bytes: &self.bytes }
    }

    /// The kept fields as [`encode`](UnknownFields::encode) writes them.
    pub fn as_bytes(&self) -> &[u8] {
        &self.bytes
    }

    /// Reads the value of one field, whose key (`tag`, `wire_type`) has just been read from
    /// `buf`, and keeps the field: the catch-all of a message's
    /// [`merge_field`](crate::Message::merge_field) that keeps unknown fields.
    ///
    /// Input is checked exactly as [`skip_field`] checks it,
    /// groups at every depth included, each level counted against the context's recursion
    /// budget. On an error nothing of the field is kept.
    pub fn merge_field<B: Buf>(
        &mut self,
        tag: u32,
        wire_type: WireType,
        buf: &mut B,
        ctx: DecodeContext,
    ) -> Result<(), DecodeError> {
        if !(MIN_TAG..=MAX_TAG).contains(&tag) {
            return Err(DecodeErrorKind::InvalidTag(u64::from(tag)).into());
        }
        let start = self.bytes.len();
        encode_key(tag, wire_type, &mut self.bytes);
        let mut recording = Recording {
            buf,
            out: &mut self.bytes,
        };
        let result = skip_field(wire_type, tag, &mut recording, ctx);
        if result.is_err() {
            self.bytes.truncate(start);
        }
        result
    }

    /// Writes the kept fields to `buf`.
    #[inline]
    pub fn encode<B: BufMut>(&self, buf: &mut B) {
        if !self.bytes.is_empty() {
            buf.put_slice(&self.bytes);
        }
    }

    /// The bytes that [`encode`](UnknownFields::encode) writes.
    #[inline]
    pub fn encoded_len(&self) -> usize {
        self.bytes.len()
    }

    /// Drops every kept field.
    #[inline]
    pub fn clear(&mut self) {
        self.bytes.clear();
    }
}

impl fmt::Debug for UnknownFields {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Debug::fmt(&self.iter(), f)
    }
}

impl<'a> IntoIterator for &'a UnknownFields {
    type Item = UnknownField<'a>;
    type IntoIter = Iter<'a>;

    fn into_iter(self) -> Iter<'a> {
        self.iter()
    }
}

/// A buffer that appends to `out` every byte read past, so that skipping a field keeps it:
/// a kept field is checked by the very code that skips one.
struct Recording<'a, B> {
    buf: &'a mut B,
    out: &'a mut Vec<u8>,
}

impl<B: Buf> Buf for Recording<'_, B> {
    fn remaining(&self) -> usize {
        self.buf.remaining()
    }

    fn chunk(&self) -> &[u8] {
        self.buf.chunk()
    }

    fn advance(&mut self, cnt: usize) {
        copy_into(self.buf, cnt, self.out);
    }
}

/// One kept field: its number and its value.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct UnknownField<'a> {
    number: u32,
    value: UnknownValue<'a>,
}

impl<'a> UnknownField<'a> {
    /// The field number.
    pub fn number(&self) -> u32 {
        self.number
    }

    /// The wire type the field arrived with.
    pub fn wire_type(&self) -> WireType {
        self.value.wire_type()
    }

    /// The value.
    pub fn value(&self) -> UnknownValue<'a> {
        self.value.clone()
    }
}

/// The value of a kept field, as its wire type gives it.
#[derive(Clone, Debug, PartialEq, Eq)]
pub enum UnknownValue<'a> {
    /// A varint, undecoded: the field's type (signed, zigzag, boolean, ...) is not known.
    Varint(u64),
    /// Eight bytes, as a little-endian integer.
    SixtyFourBit(u64),
    /// The bytes after the length prefix.
    LengthDelimited(&'a [u8]),
    /// The fields inside a group, its end-group key excluded.
    Group(Iter<'a>),
    /// Four bytes, as a little-endian integer.
    ThirtyTwoBit(u32),
}

impl UnknownValue<'_> {
    /// The wire type of a field that holds this value.
    pub fn wire_type(&self) -> WireType {
        match self {
            UnknownValue::Varint(_) => WireType::Varint,
            UnknownValue::SixtyFourBit(_) => WireType::SixtyFourBit,
            UnknownValue::LengthDelimited(_) => WireType::LengthDelimited,
            UnknownValue::Group(_) => WireType::StartGroup,
            UnknownValue::ThirtyTwoBit(_) => WireType::ThirtyTwoBit,
        }
    }
}

/// The fields of an [`UnknownFields`] or of a kept group, in the order they arrived.
#[derive(Clone, PartialEq, Eq)]
pub struct Iter<'a> {
    bytes: &'a [u8],
}

#[cfg(feature = "json")]
impl<'a> Iter<'a> {
    /// The encoding of the fields not yet iterated (for a group: its body, without the
    /// end-group key), to decode them as a message.
    pub(crate) fn as_bytes(&self) -> &'a [u8] {
        self.bytes
    }
}

impl<'a> Iterator for Iter<'a> {
    type Item = UnknownField<'a>;

    fn next(&mut self) -> Option<UnknownField<'a>> {
        if self.bytes.is_empty() {
            return None;
        }
        // The bytes were checked when they were kept; should they not read, the iteration
        // ends rather than fails.
        let field = read_field(&mut self.bytes);
        if field.is_err() {
            self.bytes = &[];
        }
        field.ok()
    }
}

impl FusedIterator for Iter<'_> {}

impl fmt::Debug for Iter<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map()
            .entries(self.clone().map(|field| (field.number, field.value)))
            .finish()
    }
}

fn read_field<'a>(bytes: &mut &'a [u8]) -> Result<UnknownField<'a>, DecodeError> {
    let (number, wire_type) = decode_key(bytes)?;
    let value = match wire_type {
        WireType::Varint => UnknownValue::Varint(decode_varint(bytes)?),
        WireType::SixtyFourBit => UnknownValue::SixtyFourBit(take(bytes, 8)?.get_u64_le()),
        WireType::ThirtyTwoBit => UnknownValue::ThirtyTwoBit(take(bytes, 4)?.get_u32_le()),
        WireType::LengthDelimited => {
            let len = decode_length(bytes)?;
            UnknownValue::LengthDelimited(take(bytes, len)?)
        }
        WireType::StartGroup => UnknownValue::Group(Iter {
            bytes: group_body(number, bytes)?,
        }),
        WireType::EndGroup => return Err(DecodeErrorKind::UnexpectedEndGroup(number).into()),
    };
    Ok(UnknownField { number, value })
}

/// Reads past the body of group `number` and its end-group key; returns the body. Nested
/// groups are counted, not recursed into.
fn group_body<'a>(number: u32, bytes: &mut &'a [u8]) -> Result<&'a [u8], DecodeError> {
    let start = *bytes;
    let mut depth = 0usize;
    loop {
        let body_len = start.len() - bytes.len();
        if bytes.is_empty() {
            return Err(DecodeErrorKind::UnterminatedGroup(number).into());
        }
        match decode_key(bytes)?.1 {
            WireType::Varint => drop(decode_varint(bytes)?),
            WireType::SixtyFourBit => drop(take(bytes, 8)?),
            WireType::ThirtyTwoBit => drop(take(bytes, 4)?),
            WireType::LengthDelimited => {
                let len = decode_length(bytes)?;
                take(bytes, len)?;
            }
            WireType::StartGroup => depth += 1,
            WireType::EndGroup if depth == 0 => return Ok(&start[..body_len]),
            WireType::EndGroup => depth -= 1,
        }
    }
}

fn take<'a>(bytes: &mut &'a [u8], len: usize) -> Result<&'a [u8], DecodeError> {
    if bytes.len() < len {
        return Err(DecodeErrorKind::UnexpectedEof.into());
    }
    let (head, tail) = bytes.split_at(len);
    *bytes = tail;
    Ok(head)
}
