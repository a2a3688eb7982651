//! Protobuf's JSON mapping (feature `json`), for every message that derives
//! [`quelt::Reflect`](crate::Reflect).
//!
//! Fields are printed under their JSON names (lowerCamelCase) and parsed under either the JSON
//! or the protobuf name; fields without presence are left out at their default; 64-bit
//! integers are strings; `bytes` are base64; enumerations are printed by name; the well-known
//! types have their own forms (`Timestamp` as RFC 3339, `Duration` as `"1.5s"`, wrappers as
//! their value, `Struct`/`Value`/`ListValue` as any JSON, `Any` with `@type`).
//!
//! ```ignore
//! let text = quelt::json::to_string(&task)?;
//! let back: Task = quelt::json::from_str(&text)?;
//! let options = quelt::json::Options::new().emit_defaults(true).proto_names(true);
//! let text = options.to_string(&task)?;
//! ```
//!
//! Printing and parsing refuse messages nested deeper than the recursion limit (100 levels by
//! default, counted as binary decoding counts them; see [`Options::recursion_limit`]) with an
//! error, so neither hostile input nor a deep message built by hand overflows the stack. An
//! `Any` prints and parses through a [`TypeRegistry`]: the
//! options' own, else the process-wide one
//! ([`TypeRegistry::set_global`](crate::reflect::TypeRegistry::set_global)).
//!
//! Messages are also serde [`Serialize`] and
//! [`Deserialize`](serde::Deserialize) with this mapping (and the default options), so they
//! work with `serde_json::Value` and any other serde format; their `Any` fields use the
//! process-wide registry.

mod base64;
mod error;
mod extension;
mod field_mask;
mod number;
mod parse;
mod print;
mod time;
mod well_known;

use std::io;

pub use error::{Category, Error};
#[doc(hidden)]
pub use serde;

use crate::encoding::RECURSION_LIMIT;
use crate::reflect::{clamp_limit, Reflect, TypeRegistry};
use parse::{Context, MessageSeed};
use print::{At, MessageOut};
use serde::de::DeserializeSeed;
use serde::{Deserializer, Serialize, Serializer};

/// How to print and parse: the options every protobuf JSON library offers. The default
/// prints what libprotobuf prints by default and parses strictly.
#[derive(Clone, Copy)]
pub struct Options<'r> {
    emit_defaults: bool,
    proto_names: bool,
    enums_as_ints: bool,
    ignore_unknown_fields: bool,
    registry: Option<&'r TypeRegistry>,
    recursion_limit: u32,
}

impl<'r> Options<'r> {
    /// The default options.
    pub const fn new() -> Self {
        Options {
            emit_defaults: false,
            proto_names: false,
            enums_as_ints: false,
            ignore_unknown_fields: false,
            registry: None,
            recursion_limit: RECURSION_LIMIT,
        }
    }

    /// Prints fields without presence at their default value, and empty repeated and map
    /// fields (libprotobuf's `always_print_primitive_fields`).
    pub const fn emit_defaults(mut self, on: bool) -> Self {
        self.emit_defaults = on;
        self
    }

    /// Prints fields under their protobuf names instead of their JSON names.
    pub const fn proto_names(mut self, on: bool) -> Self {
        self.proto_names = on;
        self
    }

    /// Prints enumerations as numbers instead of names.
    pub const fn enums_as_ints(mut self, on: bool) -> Self {
        self.enums_as_ints = on;
        self
    }

    /// Parsing skips fields it does not know, and enumeration names it does not know.
    pub const fn ignore_unknown_fields(mut self, on: bool) -> Self {
        self.ignore_unknown_fields = on;
        self
    }

    /// The types that an `Any` may hold, by full name, and the extensions printed and parsed.
    /// Without it the process-wide registry is used, if one is set
    /// ([`TypeRegistry::set_global`]); with it, only this one.
    pub const fn registry(mut self, registry: &'r TypeRegistry) -> Self {
        self.registry = Some(registry);
        self
    }

    /// The registry in use: the options' own, else the process-wide one.
    pub(crate) fn types(&self) -> Option<&'r TypeRegistry> {
        match self.registry {
            Some(registry) => Some(registry),
            None => TypeRegistry::global(),
        }
    }

    /// How deep messages may nest, in printing and parsing: 100 levels by default, as in
    /// binary decoding ([`RECURSION_LIMIT`]), counted as binary decoding counts them (each
    /// nested message and each map entry is a level; a `Struct`, `Value` or `ListValue` counts
    /// as the messages it is on the wire; the message in an `Any` is a level below it). Input
    /// or a message nested deeper is refused with an error ("nesting deeper than 100
    /// levels"). Settings above [`MAX_RECURSION_LIMIT`](crate::reflect::MAX_RECURSION_LIMIT)
    /// (200) are taken as that, so that no setting lets input overflow the stack of a 2 MiB
    /// thread. (serde_json refuses JSON nested deeper than 128 arrays and objects in any
    /// case.)
    ///
    /// ```
    /// # #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
    /// # #[reflect(package = "doc")]
    /// # struct Node { #[quelt(message, boxed, tag = "1")] child: Option<Box<Node>> }
    /// let options = quelt::json::Options::new().recursion_limit(2);
    /// assert!(options.from_str::<Node>(r#"{"child":{"child":{}}}"#).is_ok());
    /// let error = options.from_str::<Node>(r#"{"child":{"child":{"child":{}}}}"#).unwrap_err();
    /// assert_eq!(error.message(), "nesting deeper than 2 levels");
    /// ```
    pub const fn recursion_limit(mut self, limit: u32) -> Self {
        self.recursion_limit = clamp_limit(limit);
        self
    }

    /// `message` as serde data under these options.
    pub fn serializable<'a>(&'a self, message: &'a dyn Reflect) -> impl Serialize + 'a {
        MessageOut {
            at: At::top(self),
            message,
        }
    }

    /// Prints `message` to a string.
    pub fn to_string(&self, message: &dyn Reflect) -> Result<String, Error> {
        let bytes = self.to_vec(message)?;
        // serde_json writes UTF-8 only.
        Ok(String::from_utf8(bytes).unwrap_or_default())
    }

    /// Prints `message` to a string, indented by two spaces.
    pub fn to_string_pretty(&self, message: &dyn Reflect) -> Result<String, Error> {
        let mut out = Vec::new();
        let mut serializer = serde_json::Serializer::pretty(&mut out);
        self.serializable(message)
            .serialize(&mut serializer)
            .map_err(print_error)?;
        Ok(String::from_utf8(out).unwrap_or_default())
    }

    /// Prints `message` to bytes.
    pub fn to_vec(&self, message: &dyn Reflect) -> Result<Vec<u8>, Error> {
        let mut out = Vec::with_capacity(128);
        self.to_writer(&mut out, message)?;
        Ok(out)
    }

    /// Prints `message` to `writer`.
    pub fn to_writer<W: io::Write>(&self, writer: W, message: &dyn Reflect) -> Result<(), Error> {
        let mut serializer = serde_json::Serializer::new(writer);
        self.serializable(message)
            .serialize(&mut serializer)
            .map_err(print_error)
    }

    /// Parses a message from JSON text.
    pub fn from_str<M: Reflect + Default>(&self, text: &str) -> Result<M, Error> {
        let mut message = M::default();
        self.merge_str(&mut message, text)?;
        Ok(message)
    }

    /// Parses a message from JSON bytes.
    pub fn from_slice<M: Reflect + Default>(&self, bytes: &[u8]) -> Result<M, Error> {
        let mut message = M::default();
        self.merge_slice(&mut message, bytes)?;
        Ok(message)
    }

    /// Parses JSON text into `message`, merging as binary decoding merges: singular fields
    /// given are replaced, messages merged, lists and maps added to.
    ///
    /// ```
    /// # #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
    /// # #[reflect(package = "doc")]
    /// # struct Task { #[quelt(string, tag = "1")] name: String, #[quelt(int32, repeated, tag = "2")] marks: Vec<i32> }
    /// let options = quelt::json::Options::new();
    /// let mut task: Task = options.from_str(r#"{"name":"a","marks":[1]}"#)?;
    /// options.merge_str(&mut task, r#"{"marks":[2]}"#)?;
    /// assert_eq!((task.name.as_str(), task.marks), ("a", vec![1, 2]));
    /// # Ok::<(), quelt::json::Error>(())
    /// ```
    pub fn merge_str(&self, message: &mut dyn Reflect, text: &str) -> Result<(), Error> {
        let input = text.as_bytes();
        self.merge_from(
            message,
            input,
            &mut serde_json::Deserializer::from_str(text),
        )
    }

    /// Parses JSON bytes into `message`, merging as [`merge_str`](Options::merge_str) does.
    pub fn merge_slice(&self, message: &mut dyn Reflect, bytes: &[u8]) -> Result<(), Error> {
        self.merge_from(
            message,
            bytes,
            &mut serde_json::Deserializer::from_slice(bytes),
        )
    }

    fn merge_from<'de, R: serde_json::de::Read<'de>>(
        &self,
        message: &mut dyn Reflect,
        input: &[u8],
        deserializer: &mut serde_json::Deserializer<R>,
    ) -> Result<(), Error> {
        let mut context = Context::new(self, input);
        MessageSeed {
            context: &mut context,
            message,
        }
        .deserialize(&mut *deserializer)
        .and_then(|()| deserializer.end())
        .map_err(|error| {
            Error::from_serde_json(error, context.path()).placed(input, context.blamed())
        })
    }

    /// Parses into `message` from any serde deserializer; an error names the path of the
    /// field at fault in its text.
    pub fn deserialize_into<'de, D: Deserializer<'de>>(
        &self,
        message: &mut dyn Reflect,
        deserializer: D,
    ) -> Result<(), D::Error> {
        let mut context = Context::new(self, &[]);
        let result = MessageSeed {
            context: &mut context,
            message,
        }
        .deserialize(deserializer);
        result.map_err(|error| {
            let path = context.path();
            if path.is_empty() {
                error
            } else {
                serde::de::Error::custom(format_args!("{path}: {error}"))
            }
        })
    }
}

fn print_error(error: serde_json::Error) -> Error {
    let category = if error.is_io() {
        Category::Io
    } else {
        Category::Print
    };
    Error::new(category, error.to_string(), String::new())
}

impl Default for Options<'_> {
    fn default() -> Self {
        Options::new()
    }
}

static DEFAULT: Options<'static> = Options::new();

/// Prints `message` with the default options.
pub fn to_string(message: &dyn Reflect) -> Result<String, Error> {
    DEFAULT.to_string(message)
}

/// Prints `message` with the default options, indented by two spaces.
pub fn to_string_pretty(message: &dyn Reflect) -> Result<String, Error> {
    DEFAULT.to_string_pretty(message)
}

/// Prints `message` to bytes with the default options.
pub fn to_vec(message: &dyn Reflect) -> Result<Vec<u8>, Error> {
    DEFAULT.to_vec(message)
}

/// Prints `message` to `writer` with the default options.
pub fn to_writer<W: io::Write>(writer: W, message: &dyn Reflect) -> Result<(), Error> {
    DEFAULT.to_writer(writer, message)
}

/// Parses a message from JSON text with the default options.
pub fn from_str<M: Reflect + Default>(text: &str) -> Result<M, Error> {
    DEFAULT.from_str(text)
}

/// Parses a message from JSON bytes with the default options.
pub fn from_slice<M: Reflect + Default>(bytes: &[u8]) -> Result<M, Error> {
    DEFAULT.from_slice(bytes)
}

/// serde `Serialize` for messages: what `#[derive(quelt::Reflect)]` delegates to.
pub fn serialize<S: Serializer>(message: &dyn Reflect, serializer: S) -> Result<S::Ok, S::Error> {
    DEFAULT.serializable(message).serialize(serializer)
}

/// serde `Deserialize` for messages: what `#[derive(quelt::Reflect)]` delegates to.
pub fn deserialize<'de, M: Reflect + Default, D: Deserializer<'de>>(
    deserializer: D,
) -> Result<M, D::Error> {
    let mut message = M::default();
    DEFAULT.deserialize_into(&mut message, deserializer)?;
    Ok(message)
}

/// Parses into `message` from any serde deserializer with the default options.
pub fn deserialize_into<'de, D: Deserializer<'de>>(
    message: &mut dyn Reflect,
    deserializer: D,
) -> Result<(), D::Error> {
    DEFAULT.deserialize_into(message, deserializer)
}
