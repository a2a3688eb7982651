//! quelt: a Protocol Buffers runtime for Rust with derive macros.
//!
//! The crate has three layers:
//!
//! - [`Message`], the trait every protobuf message implements: encoding to a
//!   [`BufMut`](bytes::BufMut), decoding from a [`Buf`](bytes::Buf), measuring and clearing.
//!   Normally it is derived with `#[derive(quelt::Message)]`; it can also be written by hand.
//! - [`encoding`], the wire format: varints, keys, and one module per protobuf value type
//!   (`encoding::int32`, `encoding::string`, `encoding::message`, `encoding::btree_map`, ...),
//!   which is what derived code calls field by field.
//! - [`DecodeError`] and [`EncodeError`].
//! - [`UnknownFields`], where a message that opts in keeps the fields it does not know.
//! - [`Name`], a type's protobuf name, package and type URL (for `Any`).
//!
//! # Example
//!
//! A message with a `string` field 1 and a packed `repeated int32` field 2, written by hand the
//! way the derive writes it:
//!
//! ```
//! use quelt::bytes::{Buf, BufMut};
//! use quelt::encoding::{self, DecodeContext, WireType};
//! use quelt::{DecodeError, Message};
//!
//! #[derive(Debug, Default, PartialEq)]
//! struct Reading {
//!     sensor: String,
//!     samples: Vec<i32>,
//! }
//!
//! impl Message for Reading {
//!     fn encode_raw<B: BufMut>(&self, buf: &mut B) {
//!         if self.sensor != "" {
//!             encoding::string::encode(1, &self.sensor, buf);
//!         }
//!         encoding::int32::encode_packed(2, &self.samples, buf);
//!     }
//!
//!     fn merge_field<B: Buf>(
//!         &mut self,
//!         tag: u32,
//!         wire_type: WireType,
//!         buf: &mut B,
//!         ctx: DecodeContext,
//!     ) -> Result<(), DecodeError> {
//!         match tag {
//!             1 => encoding::string::merge(wire_type, &mut self.sensor, buf, ctx),
//!             2 => encoding::int32::merge_repeated(wire_type, &mut self.samples, buf, ctx),
//!             _ => encoding::skip_field(wire_type, tag, buf, ctx),
//!         }
//!     }
//!
//!     fn encoded_len(&self) -> usize {
//!         (if self.sensor != "" { encoding::string::encoded_len(1, &self.sensor) } else { 0 })
//!             + encoding::int32::encoded_len_packed(2, &self.samples)
//!     }
//!
//!     fn clear(&mut self) {
//!         self.sensor.clear();
//!         self.samples.clear();
//!     }
//! }
//!
//! let reading = Reading { sensor: "t1".into(), samples: vec![1, -1] };
//! let bytes = reading.encode_to_vec();
//! assert_eq!(bytes[..4], [0x0a, 0x02, b't', b'1']);
//! assert_eq!(Reading::decode(&bytes[..]).unwrap(), reading);
//! ```
//!
//! # Features
//!
//! - `std` (on by default): the `encoding::hash_map` module and the `std::error::Error` impls.
//!   Without it the crate is `no_std` and needs only `alloc`.
//! - `derive` (on by default): re-exports the derives `Message`, `Enumeration` and `Oneof`.
#![cfg_attr(not(feature = "std"), no_std)]
#![warn(missing_docs)]

#[doc(hidden)]
pub extern crate alloc;

pub use bytes;

#[cfg(feature = "derive")]
pub use quelt_derive::{Enumeration, Message, Oneof};

pub mod encoding;
mod error;
mod message;
mod name;
pub mod unknown;

pub use crate::error::{DecodeError, DecodeErrorKind, EncodeError};
pub use crate::message::Message;
pub use crate::name::{Name, TYPE_URL_PREFIX};
pub use crate::unknown::UnknownFields;

/// Includes the code that quelt-build generated into `OUT_DIR` for one protobuf package:
/// `quelt::include_proto!("a.b")` in the module of package `a.b` (`_` for files without a
/// package).
#[macro_export]
macro_rules! include_proto {
    ($package:literal) => {
        include!(concat!(env!("OUT_DIR"), "/", $package, ".rs"));
    };
}
