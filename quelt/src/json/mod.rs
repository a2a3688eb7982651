//! Protobuf's JSON mapping (feature `json`).

mod base64;
mod error;
mod field_mask;
mod number;
mod time;

pub use error::{Category, Error};
