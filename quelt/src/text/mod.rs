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
//! let error = quelt::text::from_str::<Item>("name: 'tea'\nweight: 3").unwrap_err();
//! assert_eq!(error.to_string(), r#"2:1: message type "shop.Item" has no field named "weight""#);
//! ```
//!
//! [`Options`] holds the options of both directions, as `quelt::json::Options` does: one line,
//! unknown fields, strings in UTF-8, a [`TypeRegistry`](crate::reflect::TypeRegistry) for
//! `Any`, field numbers, skipping unknown names, the recursion limit.
//!
//! Errors name the field at fault by its path and repeat at most the start of a long token:
//!
//! ```
//! # #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
//! # #[reflect(package = "shop")]
//! # struct Item {
//! #     #[quelt(string, tag = "1")]
//! #     name: String,
//! #     #[quelt(uint32, repeated, tag = "2")]
//! #     sizes: Vec<u32>,
//! #     #[quelt(message, tag = "3")]
//! #     parent: Option<Box<Item>>,
//! # }
//! let error = quelt::text::from_str::<Item>("parent { sizes: [1, 5000000000] }").unwrap_err();
//! assert_eq!(error.path(), "parent.sizes[1]");
//! assert_eq!(
//!     error.to_string(),
//!     "1:21: parent.sizes[1]: integer out of range for uint32: 5000000000"
//! );
//!
//! let error = quelt::text::from_str::<Item>("size: 3").unwrap_err();
//! assert_eq!(
//!     error.to_string(),
//!     r#"1:1: message type "shop.Item" has no field named "size"; did you mean "sizes"?"#
//! );
//! ```
//!
//! Printing does not recurse once per level of nesting, so a message built by hand however
//! deep prints; parsing recurses once per level, at most [`MAX_RECURSION_LIMIT`] levels.

use alloc::string::String;

use crate::reflect::Reflect;

mod error;
mod escape;
mod float;
mod lexer;
mod options;
mod out;
mod parse;
mod print;

pub use error::{ParseError, Position};
pub use options::{Options, MAX_RECURSION_LIMIT};

/// How a message is printed: [`Options`] under the name it had before it parsed too.
pub type Printer<'r> = Options<'r>;

/// How text is parsed: [`Options`] under the name it had before it printed too.
pub type Parser<'r> = Options<'r>;

static DEFAULT: Options<'static> = Options::new();

/// The message in the text format, one field a line, as `protoc --decode` prints it.
pub fn to_string<M: Reflect>(message: &M) -> String {
    DEFAULT.to_string(message.as_dyn())
}

/// The message in the text format on one line.
pub fn to_string_single_line<M: Reflect>(message: &M) -> String {
    Options::new().single_line(true).to_string(message.as_dyn())
}

/// Parses a message of type `M` from the text format.
pub fn from_str<M: Reflect + Default>(text: &str) -> Result<M, ParseError> {
    DEFAULT.from_str(text)
}

/// Parses the text format into `message`: listed fields are set, lists grow.
pub fn merge_from_str<M: Reflect>(message: &mut M, text: &str) -> Result<(), ParseError> {
    DEFAULT.merge(text, message.as_dyn_mut())
}
