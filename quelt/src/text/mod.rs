//! Protobuf's text format, for messages that derive [`Reflect`]: what
//! `protoc --decode` prints and `protoc --encode` reads, and what configuration files and test
//! fixtures are written in.
//!
//! ```
//! use quelt::reflect::Reflect;
//!
//! #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
//! #[reflect(package = "shop")]
//! struct Item {
//!     #[quelt(string, tag = "1")]
//!     name: String,
//!     #[quelt(uint32, repeated, tag = "2")]
//!     sizes: Vec<u32>,
//!     #[quelt(message, tag = "3")]
//!     parent: Option<Box<Item>>,
//! }
//!
//! let item = Item { name: "tea".into(), sizes: vec![1, 2], parent: None };
//! assert_eq!(quelt::text::to_string(&item), "name: \"tea\"\nsizes: 1\nsizes: 2\n");
//! assert_eq!(quelt::text::to_string_single_line(&item), r#"name: "tea" sizes: 1 sizes: 2"#);
//!
//! let parsed: Item = quelt::text::from_str("name: 'tea' # a comment\n sizes: [1, 0x2]").unwrap();
//! assert!(parsed == item);
//!
//! let error = quelt::text::from_str::<Item>("name: 'tea'\nsize: 3").unwrap_err();
//! assert_eq!(error.to_string(), r#"2:1: message type "shop.Item" has no field named "size""#);
//! ```
//!
//! [`Printer`] and [`Parser`] hold the options: one line, unknown fields, a
//! [`TypeRegistry`](crate::reflect::TypeRegistry) for `Any`, field numbers.

use alloc::string::String;

use crate::reflect::Reflect;

mod error;
mod escape;
mod float;
mod lexer;
mod out;
mod parse;
mod print;

pub use error::{ParseError, Position};
pub use parse::Parser;
pub use print::Printer;

/// The message in the text format, one field a line, as `protoc --decode` prints it.
pub fn to_string<M: Reflect>(message: &M) -> String {
    Printer::new().print(message.as_dyn())
}

/// The message in the text format on one line.
pub fn to_string_single_line<M: Reflect>(message: &M) -> String {
    Printer::new().single_line(true).print(message.as_dyn())
}

/// Parses a message of type `M` from the text format.
pub fn from_str<M: Reflect + Default>(text: &str) -> Result<M, ParseError> {
    let mut message = M::default();
    Parser::new().merge(text, message.as_dyn_mut())?;
    Ok(message)
}

/// Parses the text format into `message`: listed fields are set, lists grow.
pub fn merge_from_str<M: Reflect>(message: &mut M, text: &str) -> Result<(), ParseError> {
    Parser::new().merge(text, message.as_dyn_mut())
}
