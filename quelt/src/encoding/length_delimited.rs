//! `string` and `bytes` values: a length, then that many bytes.

use alloc::vec::Vec;

use bytes::{Buf, BufMut, Bytes};

use super::wire::{encode_key_and_varint, encoded_len_varint};
use super::WireType;
use crate::{DecodeError, DecodeErrorKind};

/// The byte containers that `bytes` fields may use: `Vec<u8>` and [`Bytes`].
///
/// Sealed: the [`encoding::bytes`](crate::encoding::bytes) functions accept exactly these two.
pub trait BytesAdapter: sealed::Sealed + Default {
    /// The number of bytes held.
    fn len(&self) -> usize;

    /// Whether no byte is held.
    fn is_empty(&self) -> bool {
        self.len() == 0
    }

    /// Replaces the contents with the next `len` bytes of `buf`, which holds at least that
    /// many.
    fn replace_with<B: Buf>(&mut self, buf: &mut B, len: usize);

    /// Writes the contents to `buf`.
    fn append_to<B: BufMut>(&self, buf: &mut B);
}

mod sealed {
    pub trait Sealed {}
    impl Sealed for alloc::vec::Vec<u8> {}
    impl Sealed for bytes::Bytes {}
}

impl BytesAdapter for Vec<u8> {
    #[inline]
    fn len(&self) -> usize {
        Vec::len(self)
    }

    #[inline]
    fn replace_with<B: Buf>(&mut self, buf: &mut B, len: usize) {
        self.clear();
        copy_into(buf, len, self);
    }

    #[inline]
    fn append_to<B: BufMut>(&self, buf: &mut B) {
        buf.put_slice(self);
    }
}

/// Decoding from a `Bytes` buffer shares its memory instead of copying.
impl BytesAdapter for Bytes {
    #[inline]
    fn len(&self) -> usize {
        Bytes::len(self)
    }

    #[inline]
    fn replace_with<B: Buf>(&mut self, buf: &mut B, len: usize) {
        *self = buf.copy_to_bytes(len);
    }

    #[inline]
    fn append_to<B: BufMut>(&self, buf: &mut B) {
        buf.put_slice(self);
    }
}

/// Appends the next `len` bytes of `buf` (which holds them) to `out`, chunk by chunk.
#[inline]
pub(crate) fn copy_into<B: Buf>(buf: &mut B, len: usize, out: &mut Vec<u8>) {
    out.reserve(len);
    let mut left = len;
    while left > 0 {
        let chunk = buf.chunk();
        let take = chunk.len().min(left);
        if take == 0 {
            // Only a `Buf` that breaks its contract has no chunk while bytes remain.
            break;
        }
        out.extend_from_slice(&chunk[..take]);
        buf.advance(take);
        left -= take;
    }
}

#[inline]
pub(crate) fn encode_delimited<B: BufMut>(tag: u32, bytes: &[u8], buf: &mut B) {
    encode_key_and_varint(tag, WireType::LengthDelimited, bytes.len() as u64, buf);
    buf.put_slice(bytes);
}

#[inline]
pub(crate) fn delimited_len(len: usize) -> usize {
    encoded_len_varint(len as u64) + len
}

#[cold]
pub(crate) fn invalid_utf8() -> DecodeError {
    DecodeErrorKind::InvalidUtf8.into()
}
