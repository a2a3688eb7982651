//! The options of printing and parsing, one value for both as in `quelt::json::Options`.

use alloc::string::String;

use super::{parse, print, ParseError};
use crate::encoding::RECURSION_LIMIT;
pub use crate::reflect::MAX_RECURSION_LIMIT;
use crate::reflect::{clamp_limit, Reflect, TypeRegistry};

/// How messages are printed and parsed. The default prints as `protoc --decode` does (one
/// field a line, nested messages indented by two spaces, unknown fields left out, non-ASCII
/// bytes of strings as octal escapes) and parses the whole grammar that libprotobuf's parser
/// takes, refusing unknown names, with no type registry (an expanded `Any` is then refused on
/// parsing and printed as its `type_url` and `value`), field names only, and nesting limited to
/// 100 levels as in binary decoding.
///
/// [`Printer`](super::Printer) and [`Parser`](super::Parser) are other names of this type.
///
/// ```
/// use quelt::text::Options;
///
/// #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
/// #[reflect(package = "shop")]
/// struct Item {
///     #[quelt(string, tag = "1")]
///     name: String,
///     #[quelt(uint32, repeated, tag = "2")]
///     sizes: Vec<u32>,
/// }
///
/// let options = Options::new().single_line(true).utf8(true);
/// let item = Item { name: "café".into(), sizes: vec![1] };
/// assert_eq!(options.to_string(&item), r#"name: "café" sizes: 1"#);
/// assert_eq!(Options::new().to_string(&item), "name: \"caf\\303\\251\"\nsizes: 1\n");
///
/// let lenient = Options::new().ignore_unknown_fields(true);
/// let parsed: Item = lenient.from_str("name: 'tea' colour { shade: 3 } sizes: 2").unwrap();
/// assert!(parsed == Item { name: "tea".into(), sizes: vec![2] });
///
/// let mut item = parsed;
/// lenient.merge("sizes: [3, 4]", &mut item).unwrap();
/// assert_eq!(item.sizes, [2, 3, 4]);
/// ```
#[derive(Clone, Copy, Debug)]
pub struct Options<'r> {
    pub(super) single_line: bool,
    pub(super) unknown_fields: bool,
    pub(super) utf8: bool,
    pub(super) registry: Option<&'r TypeRegistry>,
    pub(super) field_numbers: bool,
    pub(super) ignore_unknown_fields: bool,
    pub(super) recursion_limit: u32,
}

impl Default for Options<'_> {
    fn default() -> Self {
        Options::new()
    }
}

impl<'r> Options<'r> {
    /// The default options.
    pub const fn new() -> Options<'r> {
        Options {
            single_line: false,
            unknown_fields: false,
            utf8: false,
            registry: None,
            field_numbers: false,
            ignore_unknown_fields: false,
            recursion_limit: RECURSION_LIMIT,
        }
    }

    /// Prints everything on one line, fields separated by single spaces.
    pub const fn single_line(mut self, single_line: bool) -> Self {
        self.single_line = single_line;
        self
    }

    /// Prints the fields that messages kept without knowing them, by number, after the
    /// known ones.
    pub const fn unknown_fields(mut self, print: bool) -> Self {
        self.unknown_fields = print;
        self
    }

    /// Prints the characters of string fields outside ASCII as they are, in UTF-8, instead of
    /// octal escapes of their bytes (python's `as_utf8`, libprotobuf's
    /// `SetUseUtf8StringEscaping`); `bytes` fields are escaped still. Either form parses back.
    pub const fn utf8(mut self, utf8: bool) -> Self {
        self.utf8 = utf8;
        self
    }

    /// The types that an `Any` may hold: parsing reads an expanded `Any`
    /// (`[type.googleapis.com/a.B] { ... }`) of these types, printing expands every `Any` of
    /// them.
    pub const fn registry(mut self, registry: &'r TypeRegistry) -> Self {
        self.registry = Some(registry);
        self
    }

    /// Accepts a field number where a field name may stand (`7: 1`), as the printer writes
    /// unknown fields; numbers that the message does not know are still refused.
    pub const fn field_numbers(mut self, accept: bool) -> Self {
        self.field_numbers = accept;
        self
    }

    /// Parsing skips, with their values, field names (and numbers) that a message does not
    /// know and `[extensions]`, as libprotobuf's `AllowUnknownField` does; what is skipped
    /// must still be well-formed. An expanded `Any` of a type not in the registry and an
    /// unknown enumeration name are still refused.
    pub const fn ignore_unknown_fields(mut self, ignore: bool) -> Self {
        self.ignore_unknown_fields = ignore;
        self
    }

    /// How deeply messages may nest: parsing refuses deeper input (each message and each map
    /// entry is a level, as in binary decoding), printing expands an `Any` only within the
    /// limit (deeper, it prints as its `type_url` and `value`, which parse back). Default 100;
    /// values above [`MAX_RECURSION_LIMIT`] are taken as that.
    pub const fn recursion_limit(mut self, limit: u32) -> Self {
        self.recursion_limit = clamp_limit(limit);
        self
    }

    /// The message's text.
    pub fn to_string(&self, message: &dyn Reflect) -> String {
        print::print(self, message)
    }

    /// The message's text: [`to_string`](Options::to_string) under the name of `Printer`.
    pub fn print(&self, message: &dyn Reflect) -> String {
        print::print(self, message)
    }

    /// Parses a message of type `M`.
    pub fn from_str<M: Reflect + Default>(&self, text: &str) -> Result<M, ParseError> {
        let mut message = M::default();
        parse::merge(self, text, message.as_dyn_mut())?;
        Ok(message)
    }

    /// Parses `text` into `message`, field by field: lists grow, singular fields are set.
    /// The same as `quelt::json::Options::merge_str`, whose argument order it has.
    ///
    /// ```
    /// # #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
    /// # #[reflect(package = "doc")]
    /// # struct Task { #[quelt(string, tag = "1")] name: String, #[quelt(int32, repeated, tag = "2")] marks: Vec<i32> }
    /// let options = quelt::text::Options::new();
    /// let mut task: Task = options.from_str("name: 'a' marks: 1")?;
    /// options.merge_str(&mut task, "marks: 2")?;
    /// assert_eq!((task.name.as_str(), task.marks), ("a", vec![1, 2]));
    /// # Ok::<(), quelt::text::ParseError>(())
    /// ```
    pub fn merge_str(&self, message: &mut dyn Reflect, text: &str) -> Result<(), ParseError> {
        parse::merge(self, text, message)
    }

    /// [`merge_str`](Options::merge_str) with the arguments in `Parser`'s order.
    pub fn merge(&self, text: &str, message: &mut dyn Reflect) -> Result<(), ParseError> {
        parse::merge(self, text, message)
    }
}
