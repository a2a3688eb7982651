//! The `Message` trait.

use alloc::boxed::Box;
use alloc::vec::Vec;
use core::fmt::Debug;

use bytes::{Buf, BufMut};

use crate::encoding::{self, DecodeContext, Lengths, NestedLengths, WireType};
use crate::{DecodeError, EncodeError};

/// A Protocol Buffers message.
///
/// Four methods make a message: [`encode_raw`](Message::encode_raw) writes its fields,
/// [`merge_field`](Message::merge_field) reads one field, [`encoded_len`](Message::encoded_len)
/// measures what `encode_raw` writes and [`clear`](Message::clear) resets every field. They
/// are what `#[derive(quelt::Message)]` generates; the other methods are built on them.
///
/// Decoding refuses input nested deeper than 100 levels; encoding and `Debug` cannot fail and
/// take one call per level of a message built by hand, so their depth is bounded by the stack
/// (see [Nesting](crate::encoding#nesting)).
///
/// ```
/// use quelt::bytes::{Buf, BufMut};
/// use quelt::encoding::{self, DecodeContext, WireType};
/// use quelt::{DecodeError, Message};
///
/// /// `message Point { sint32 x = 1; sint32 y = 2; }`
/// #[derive(Debug, Default, PartialEq)]
/// struct Point {
///     x: i32,
///     y: i32,
/// }
///
/// impl Message for Point {
///     fn encode_raw<B: BufMut>(&self, buf: &mut B) {
///         if self.x != 0 {
///             encoding::sint32::encode(1, &self.x, buf);
///         }
///         if self.y != 0 {
///             encoding::sint32::encode(2, &self.y, buf);
///         }
///     }
///
///     fn merge_field<B: Buf>(
///         &mut self,
///         tag: u32,
///         wire_type: WireType,
///         buf: &mut B,
///         ctx: DecodeContext,
///     ) -> Result<(), DecodeError> {
///         match tag {
///             1 => encoding::sint32::merge(wire_type, &mut self.x, buf, ctx),
///             2 => encoding::sint32::merge(wire_type, &mut self.y, buf, ctx),
///             _ => encoding::skip_field(wire_type, tag, buf, ctx),
///         }
///     }
///
///     fn encoded_len(&self) -> usize {
///         (if self.x != 0 { encoding::sint32::encoded_len(1, &self.x) } else { 0 })
///             + (if self.y != 0 { encoding::sint32::encoded_len(2, &self.y) } else { 0 })
///     }
///
///     fn clear(&mut self) {
///         self.x = 0;
///         self.y = 0;
///     }
/// }
///
/// let point = Point { x: -1, y: 300 };
/// let bytes = point.encode_to_vec();
/// assert_eq!(bytes, [0x08, 0x01, 0x10, 0xd8, 0x04]);
/// assert_eq!(Point::decode(bytes.as_slice())?, point);
///
/// // A stream of messages, each with its length in front.
/// let mut stream = Vec::new();
/// point.encode_length_delimited(&mut stream)?;
/// Point::default().encode_length_delimited(&mut stream)?;
/// let mut input = stream.as_slice();
/// assert_eq!(Point::decode_length_delimited(&mut input)?, point);
/// assert_eq!(Point::decode_length_delimited(&mut input)?, Point::default());
/// assert!(input.is_empty());
/// # Ok::<(), Box<dyn std::error::Error>>(())
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not a protobuf message",
    label = "derive `quelt::Message` on `{Self}`"
)]
pub trait Message: Debug {
    /// Writes the message's fields to `buf`, without a length in front.
    ///
    /// `buf` must have room for [`encoded_len`](Message::encoded_len) bytes; a buffer that
    /// cannot grow and is too small panics. [`encode`](Message::encode) checks first.
    fn encode_raw<B>(&self, buf: &mut B)
    where
        B: BufMut,
        Self: Sized;

    /// Reads one field, whose key (`tag`, `wire_type`) has just been read from `buf`, and
    /// merges it into the message. A field number that the message does not know is skipped
    /// with [`encoding::skip_field`].
    fn merge_field<B>(
        &mut self,
        tag: u32,
        wire_type: WireType,
        buf: &mut B,
        ctx: DecodeContext,
    ) -> Result<(), DecodeError>
    where
        B: Buf,
        Self: Sized;

    /// The number of bytes that [`encode_raw`](Message::encode_raw) writes.
    fn encoded_len(&self) -> usize;

    /// Resets every field to its default value.
    fn clear(&mut self);

    /// [`encoded_len`](Message::encoded_len), with each nested message measured through
    /// `lengths`, which may record its length for [`encode_raw_with`](Message::encode_raw_with).
    /// The derive implements both for messages with nested messages; a hand-written impl needs
    /// neither.
    #[inline]
    fn encoded_len_with<L>(&self, lengths: &mut L) -> usize
    where
        L: NestedLengths,
        Self: Sized,
    {
        let _ = lengths;
        self.encoded_len()
    }

    /// [`encode_raw`](Message::encode_raw), with the length of each nested message taken from
    /// `lengths`, in the order in which [`encoded_len_with`](Message::encoded_len_with)
    /// measured them.
    #[inline]
    fn encode_raw_with<B, L>(&self, buf: &mut B, lengths: &mut L)
    where
        B: BufMut,
        L: NestedLengths,
        Self: Sized,
    {
        let _ = lengths;
        self.encode_raw(buf)
    }

    /// Writes the message to `buf`, or refuses with an [`EncodeError`] and writes nothing if
    /// `buf` has too little room.
    fn encode<B>(&self, buf: &mut B) -> Result<(), EncodeError>
    where
        B: BufMut,
        Self: Sized,
    {
        let mut lengths = Lengths::new();
        let required = self.encoded_len_with(&mut lengths);
        let remaining = buf.remaining_mut();
        if required > remaining {
            return Err(EncodeError::new(required, remaining));
        }
        self.encode_raw_with(buf, &mut lengths);
        Ok(())
    }

    /// The encoded message in a new vector of exactly its length.
    fn encode_to_vec(&self) -> Vec<u8>
    where
        Self: Sized,
    {
        let mut lengths = Lengths::new();
        let mut buf = Vec::with_capacity(self.encoded_len_with(&mut lengths));
        self.encode_raw_with(&mut buf, &mut lengths);
        buf
    }

    /// Writes the message's length as a varint, then the message; or refuses with an
    /// [`EncodeError`] and writes nothing if `buf` has too little room for both.
    fn encode_length_delimited<B>(&self, buf: &mut B) -> Result<(), EncodeError>
    where
        B: BufMut,
        Self: Sized,
    {
        let mut lengths = Lengths::new();
        let len = self.encoded_len_with(&mut lengths);
        let required = len + encoding::encoded_len_varint(len as u64);
        let remaining = buf.remaining_mut();
        if required > remaining {
            return Err(EncodeError::new(required, remaining));
        }
        encoding::encode_varint(len as u64, buf);
        self.encode_raw_with(buf, &mut lengths);
        Ok(())
    }

    /// The message's length as a varint and then the message, in a new vector.
    fn encode_length_delimited_to_vec(&self) -> Vec<u8>
    where
        Self: Sized,
    {
        let mut lengths = Lengths::new();
        let len = self.encoded_len_with(&mut lengths);
        let mut buf = Vec::with_capacity(len + encoding::encoded_len_varint(len as u64));
        encoding::encode_varint(len as u64, &mut buf);
        self.encode_raw_with(&mut buf, &mut lengths);
        buf
    }

    /// Decodes a message that fills the whole of `buf`.
    fn decode<B>(buf: B) -> Result<Self, DecodeError>
    where
        B: Buf,
        Self: Default,
    {
        let mut message = Self::default();
        message.merge(buf)?;
        Ok(message)
    }

    /// Decodes a message that is preceded by its length as a varint, and leaves `buf` just
    /// after it. Pass `&mut buf` to read several messages from one buffer.
    fn decode_length_delimited<B>(buf: B) -> Result<Self, DecodeError>
    where
        B: Buf,
        Self: Default,
    {
        let mut message = Self::default();
        message.merge_length_delimited(buf)?;
        Ok(message)
    }

    /// Decodes the whole of `buf` into this message: scalar fields that occur are replaced,
    /// nested messages merged and repeated fields extended.
    fn merge<B>(&mut self, mut buf: B) -> Result<(), DecodeError>
    where
        B: Buf,
        Self: Sized,
    {
        encoding::merge_message(self, &mut buf, DecodeContext::default())
    }

    /// Like [`merge`](Message::merge), for a message preceded by its length as a varint.
    fn merge_length_delimited<B>(&mut self, mut buf: B) -> Result<(), DecodeError>
    where
        B: Buf,
        Self: Sized,
    {
        encoding::merge_delimited_message(self, &mut buf, DecodeContext::default())
    }
}

/// A boxed message encodes as the message itself, so that recursive message types can hold
/// their nested messages in a `Box`.
impl<M> Message for Box<M>
where
    M: Message,
{
    #[inline]
    fn encode_raw<B>(&self, buf: &mut B)
    where
        B: BufMut,
    {
        (**self).encode_raw(buf)
    }

    #[inline]
    fn merge_field<B>(
        &mut self,
        tag: u32,
        wire_type: WireType,
        buf: &mut B,
        ctx: DecodeContext,
    ) -> Result<(), DecodeError>
    where
        B: Buf,
    {
        (**self).merge_field(tag, wire_type, buf, ctx)
    }

    #[inline]
    fn encoded_len(&self) -> usize {
        (**self).encoded_len()
    }

    #[inline]
    fn clear(&mut self) {
        (**self).clear()
    }

    #[inline]
    fn encoded_len_with<L: NestedLengths>(&self, lengths: &mut L) -> usize {
        (**self).encoded_len_with(lengths)
    }

    #[inline]
    fn encode_raw_with<B: BufMut, L: NestedLengths>(&self, buf: &mut B, lengths: &mut L) {
        (**self).encode_raw_with(buf, lengths)
    }
}
