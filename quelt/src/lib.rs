//! quelt: a Protocol Buffers runtime for Rust with derive macros.
//!
//! The crate has three layers:
//!
//! - [`Message`], the trait every protobuf message implements: encoding to a
//!   [`BufMut`](bytes::BufMut), decoding from a [`Buf`](bytes::Buf), measuring and clearing.
//!   Normally it is derived with `#[derive(quelt::Message)]`; it can also be written by hand.
//!   The derives [`Message`](derive@Message), [`Enumeration`](derive@Enumeration) and
//!   [`Oneof`](derive@Oneof) document every `#[quelt(...)]` attribute.
//! - [`encoding`], the wire format: varints, keys, and one module per protobuf value type
//!   (`encoding::int32`, `encoding::string`, `encoding::message`, `encoding::btree_map`, ...),
//!   which is what derived code calls field by field.
//! - [`DecodeError`] and [`EncodeError`].
//! - [`UnknownFields`], where a message that opts in keeps the fields it does not know.
//! - [`Name`], a type's protobuf name, package and type URL (for `Any`).
//! - [`reflect`], the description of messages that the formats beyond binary read, and access
//!   to their fields through `dyn Reflect`.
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
//! - `derive` (on by default): re-exports the derives `Message`, `Enumeration`, `Oneof`
//!   and `Reflect`.
//! - `json`: `quelt::json`, protobuf's JSON mapping for every message that derives `Reflect`, and
//!   serde's `Serialize`/`Deserialize` for them (needs `std`; brings in serde and serde_json).
//! - `text`: `quelt::text`, protobuf's text format (what `protoc --decode` prints and
//!   `protoc --encode` reads) for every message that derives `Reflect`; works without `std`.
#![cfg_attr(not(feature = "std"), no_std)]
#![warn(missing_docs)]

#[doc(hidden)]
pub extern crate alloc;

pub use bytes;

// The derives' documentation is the attribute reference; it lives here, where its examples run
// as doctests against the derives through this crate.
#[cfg(feature = "derive")]
#[doc = include_str!("docs/message.md")]
pub use quelt_derive::Message;

#[cfg(feature = "derive")]
#[doc = include_str!("docs/enumeration.md")]
pub use quelt_derive::Enumeration;

#[cfg(feature = "derive")]
#[doc = include_str!("docs/oneof.md")]
pub use quelt_derive::Oneof;

#[cfg(feature = "derive")]
#[doc = include_str!("docs/reflect.md")]
pub use quelt_derive::Reflect;

mod derived;
pub mod encoding;
mod error;
#[cfg(feature = "json")]
pub mod json;
mod message;
mod name;
mod private;
pub mod reflect;
#[cfg(feature = "text")]
pub mod text;
// The string forms of Timestamp and Duration, shared by `json` and quelt-types.
#[doc(hidden)]
pub mod time;
pub mod unknown;

pub use crate::derived::{Enumeration, Oneof, UnknownEnumValue};
pub use crate::error::{DecodeError, DecodeErrorKind, EncodeError};
pub use crate::message::Message;
pub use crate::name::{Name, TYPE_URL_PREFIX};
pub use crate::reflect::Reflect;
pub use crate::unknown::UnknownFields;

/// The serde impls that `#[derive(quelt::Reflect)]` gives a message, delegating to
/// `quelt::json`: nothing without the `json` feature, so the derive's output is the same either
/// way. Called as `reflect_serde!([impl generics] [self type] [where predicates])`.
#[cfg(not(feature = "json"))]
#[doc(hidden)]
#[macro_export]
macro_rules! reflect_serde {
    ($($tokens:tt)*) => {};
}

/// The serde impls that `#[derive(quelt::Reflect)]` gives a message, delegating to
/// `quelt::json`: nothing without the `json` feature, so the derive's output is the same either
/// way. Called as `reflect_serde!([impl generics] [self type] [where predicates])`.
#[cfg(feature = "json")]
#[doc(hidden)]
#[macro_export]
macro_rules! reflect_serde {
    ([$($generics:tt)*] [$($ty:tt)*] [$($predicates:tt)*]) => {
        impl<$($generics)*> ::quelt::json::serde::Serialize for $($ty)* where $($predicates)* {
            fn serialize<S>(&self, serializer: S) -> ::core::result::Result<S::Ok, S::Error>
            where
                S: ::quelt::json::serde::Serializer,
            {
                ::quelt::json::serialize(self, serializer)
            }
        }
        impl<'de, $($generics)*> ::quelt::json::serde::Deserialize<'de> for $($ty)*
        where
            $($predicates)*
        {
            fn deserialize<D>(deserializer: D) -> ::core::result::Result<Self, D::Error>
            where
                D: ::quelt::json::serde::Deserializer<'de>,
            {
                ::quelt::json::deserialize(deserializer)
            }
        }
    };
}

/// What derived code calls that is not part of the API: compile-time checks and the `Debug`
/// forms of enumeration fields.
#[doc(hidden)]
pub mod __private {
    pub use crate::derived::checks::*;
    pub use crate::private::*;
}

/// Includes the code that quelt-build generated into `OUT_DIR` for one protobuf package:
/// `quelt::include_proto!("a.b")` in the module of package `a.b` (`_` for files without a
/// package).
#[macro_export]
macro_rules! include_proto {
    ($package:literal) => {
        include!(concat!(env!("OUT_DIR"), "/", $package, ".rs"));
    };
}
