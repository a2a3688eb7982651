//! quelt: a Protocol Buffers runtime for Rust with derive macros.
#![cfg_attr(not(feature = "std"), no_std)]

#[doc(hidden)]
pub extern crate alloc;

pub use bytes;

#[cfg(feature = "derive")]
pub use quelt_derive::{Enumeration, Message, Oneof};
