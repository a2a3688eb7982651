//! Errors of encoding and decoding.

use alloc::borrow::Cow;
use alloc::boxed::Box;
use alloc::vec::Vec;
use core::fmt;

use crate::encoding::WireType;

/// Why a decode failed.
///
/// Each kind is one way in which input can be malformed (or, for
/// [`RecursionLimitReached`](DecodeErrorKind::RecursionLimitReached), too deep to decode).
/// Its `Display` text is the last part of the [`DecodeError`] message.
#[derive(Clone, Debug, PartialEq, Eq)]
#[non_exhaustive]
pub enum DecodeErrorKind {
    /// The input ended inside a value: a varint whose last byte still has its continuation
    /// bit set, or a fixed-width value with too few bytes left.
    UnexpectedEof,
    /// A varint of more than ten bytes, or a ten-byte varint whose value does not fit in 64
    /// bits.
    InvalidVarint,
    /// A key or a length prefix of more than five bytes: both are 32-bit values, and
    /// libprotobuf refuses them too, however they are padded.
    OverlongPrefix,
    /// A length prefix larger than the input that is left.
    LengthOutOfBounds {
        /// The length that the prefix announced.
        length: u64,
        /// The bytes that were left after the prefix.
        remaining: usize,
    },
    /// A key whose field number is 0 or above 536870911.
    InvalidTag(u64),
    /// A key whose wire type is 6 or 7.
    InvalidWireType(u8),
    /// A field of a known number encoded with a wire type that its type cannot have.
    UnexpectedWireType {
        /// The wire type that the field's type uses.
        expected: WireType,
        /// The wire type that the input has.
        actual: WireType,
    },
    /// A `string` field whose bytes are not UTF-8.
    InvalidUtf8,
    /// The contents of a length-delimited field (a nested message, a map entry or a packed
    /// run) end past the length that the field announced.
    DelimitedLengthExceeded,
    /// A packed run of fixed-width values whose length is not a multiple of the value size.
    InvalidPackedLength {
        /// The length of the run in bytes.
        length: usize,
        /// The size of one value in bytes.
        value_size: usize,
    },
    /// An end-group key where no group is open, for example in a top-level or a
    /// length-delimited message.
    UnexpectedEndGroup(u32),
    /// An end-group key whose field number differs from that of the open group.
    EndGroupMismatch {
        /// The field number of the open group.
        expected: u32,
        /// The field number of the end-group key.
        actual: u32,
    },
    /// The input ended inside a group, before its end-group key.
    UnterminatedGroup(u32),
    /// A oneof's derived `merge` was given a field number that none of its variants has: the
    /// message that holds the oneof lists the number among the oneof's tags.
    InvalidOneofTag {
        /// The name of the oneof enum.
        oneof: &'static str,
        /// The field number.
        tag: u32,
    },
    /// Messages and groups are nested deeper than the [`DecodeContext`] allows.
    ///
    /// [`DecodeContext`]: crate::encoding::DecodeContext
    RecursionLimitReached,
    /// An error raised by code outside this crate, with its own description.
    Other(Cow<'static, str>),
}

impl fmt::Display for DecodeErrorKind {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            DecodeErrorKind::UnexpectedEof => f.write_str("unexpected end of input"),
            DecodeErrorKind::InvalidVarint => {
                f.write_str("invalid varint: longer than 10 bytes or above 64 bits")
            }
            DecodeErrorKind::OverlongPrefix => {
                f.write_str("invalid varint: a key or length of more than 5 bytes")
            }
            DecodeErrorKind::LengthOutOfBounds { length, remaining } => write!(
                f,
                "length {} exceeds the {} remaining bytes of input",
                length, remaining
            ),
            DecodeErrorKind::InvalidTag(tag) => write!(
                f,
                "invalid field number {}: must be between 1 and 536870911",
                tag
            ),
            DecodeErrorKind::InvalidWireType(value) => {
                write!(f, "invalid wire type value: {}", value)
            }
            DecodeErrorKind::UnexpectedWireType { expected, actual } => write!(
                f,
                "invalid wire type: {:?} (expected {:?})",
                actual, expected
            ),
            DecodeErrorKind::InvalidUtf8 => f.write_str("invalid string value: data is not UTF-8"),
            DecodeErrorKind::DelimitedLengthExceeded => f.write_str("delimited length exceeded"),
            DecodeErrorKind::InvalidPackedLength { length, value_size } => write!(
                f,
                "invalid packed length {}: not a multiple of {}",
                length, value_size
            ),
            DecodeErrorKind::UnexpectedEndGroup(tag) => {
                write!(f, "unexpected end group tag {}", tag)
            }
            DecodeErrorKind::EndGroupMismatch { expected, actual } => write!(
                f,
                "end group tag {} does not match start group tag {}",
                actual, expected
            ),
            DecodeErrorKind::UnterminatedGroup(tag) => {
                write!(f, "group {} is not terminated", tag)
            }
            DecodeErrorKind::InvalidOneofTag { oneof, tag } => {
                write!(f, "invalid {} tag: {}", oneof, tag)
            }
            DecodeErrorKind::RecursionLimitReached => f.write_str("recursion limit reached"),
            DecodeErrorKind::Other(description) => f.write_str(description),
        }
    }
}

/// A failed decode: what went wrong, and the fields that enclosed it.
///
/// Derived code calls [`push`](DecodeError::push) with the message and field name on the way
/// out of every field that failed, so the text names the whole path:
///
/// ```
/// use quelt::{DecodeError, DecodeErrorKind};
///
/// let mut error = DecodeError::from(DecodeErrorKind::InvalidUtf8);
/// error.push("Inner", "name");
/// error.push("Outer", "inner");
/// assert_eq!(
///     error.to_string(),
///     "failed to decode message: Outer.inner: Inner.name: invalid string value: data is not UTF-8",
/// );
/// assert_eq!(error.kind(), &DecodeErrorKind::InvalidUtf8);
/// ```
///
/// The error is one pointer wide, so that the `Result` of every field merge stays small.
#[derive(Clone, PartialEq, Eq)]
pub struct DecodeError {
    inner: Box<Inner>,
}

#[derive(Clone, PartialEq, Eq)]
struct Inner {
    kind: DecodeErrorKind,
    /// Innermost first: the order in which the fields were left.
    stack: Vec<(&'static str, &'static str)>,
}

impl DecodeError {
    /// An error with a description of its own, of kind [`DecodeErrorKind::Other`].
    ///
    /// For hand-written [`Message`](crate::Message) impls that refuse input for reasons of
    /// their own.
    #[cold]
    pub fn new(description: impl Into<Cow<'static, str>>) -> DecodeError {
        DecodeError::from(DecodeErrorKind::Other(description.into()))
    }

    /// An error of kind [`DecodeErrorKind::InvalidOneofTag`]: what a derived oneof's `merge`
    /// returns for a field number that none of its variants has.
    ///
    /// ```
    /// let error = quelt::DecodeError::invalid_oneof_tag("Shape", 9);
    /// assert_eq!(error.to_string(), "failed to decode message: invalid Shape tag: 9");
    /// ```
    #[cold]
    pub fn invalid_oneof_tag(oneof: &'static str, tag: u32) -> DecodeError {
        DecodeError::from(DecodeErrorKind::InvalidOneofTag { oneof, tag })
    }

    /// Why the decode failed.
    pub fn kind(&self) -> &DecodeErrorKind {
        &self.inner.kind
    }

    /// Records that the error passed out of field `field` of message `message`.
    ///
    /// Called innermost first, as the error travels outwards.
    #[cold]
    pub fn push(&mut self, message: &'static str, field: &'static str) {
        self.inner.stack.push((message, field));
    }

    /// [`push`](Self::push), returning the error: what each field's decoding arm in a derived
    /// `merge_field` does on failure (through `__private::in_field`). In line: a call here makes
    /// a large `merge_field` too large to be inlined into the decoding loop.
    #[doc(hidden)]
    #[inline(always)]
    pub fn pushed(mut self, message: &'static str, field: &'static str) -> DecodeError {
        self.push(message, field);
        self
    }

    /// The fields that enclosed the failure, as `(message, field)` pairs, outermost first.
    pub fn path(&self) -> impl Iterator<Item = (&'static str, &'static str)> + '_ {
        self.inner.stack.iter().rev().copied()
    }
}

impl From<DecodeErrorKind> for DecodeError {
    #[cold]
    #[inline(never)]
    fn from(kind: DecodeErrorKind) -> DecodeError {
        DecodeError {
            inner: Box::new(Inner {
                kind,
                stack: Vec::new(),
            }),
        }
    }
}

impl fmt::Debug for DecodeError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("DecodeError")
            .field("kind", &self.inner.kind)
            .field("path", &self.inner.stack.iter().rev().collect::<Vec<_>>())
            .finish()
    }
}

impl fmt::Display for DecodeError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("failed to decode message: ")?;
        for (message, field) in self.path() {
            write!(f, "{}.{}: ", message, field)?;
        }
        fmt::Display::fmt(&self.inner.kind, f)
    }
}

#[cfg(feature = "std")]
impl std::error::Error for DecodeError {}

#[cfg(feature = "std")]
impl From<DecodeError> for std::io::Error {
    fn from(error: DecodeError) -> std::io::Error {
        std::io::Error::new(std::io::ErrorKind::InvalidData, error)
    }
}

/// A refused encode: the buffer had less room than the message needs.
///
/// Nothing is written when this is returned.
///
/// ```
/// use quelt::EncodeError;
///
/// let error = EncodeError::new(12, 4);
/// assert_eq!(error.required_capacity(), 12);
/// assert_eq!(
///     error.to_string(),
///     "failed to encode message: insufficient buffer capacity (required: 12, remaining: 4)",
/// );
/// ```
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct EncodeError {
    required: usize,
    remaining: usize,
}

impl EncodeError {
    /// An error for a message of `required` bytes and a buffer with room for `remaining`.
    pub fn new(required: usize, remaining: usize) -> EncodeError {
        EncodeError {
            required,
            remaining,
        }
    }

    /// The bytes the message needs.
    pub fn required_capacity(&self) -> usize {
        self.required
    }

    /// The room the buffer had.
    pub fn remaining(&self) -> usize {
        self.remaining
    }
}

impl fmt::Display for EncodeError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            f,
            "failed to encode message: insufficient buffer capacity (required: {}, remaining: {})",
            self.required, self.remaining
        )
    }
}

#[cfg(feature = "std")]
impl std::error::Error for EncodeError {}

#[cfg(feature = "std")]
impl From<EncodeError> for std::io::Error {
    fn from(error: EncodeError) -> std::io::Error {
        std::io::Error::new(std::io::ErrorKind::InvalidInput, error)
    }
}
