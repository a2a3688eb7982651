//! What the `Enumeration` and `Oneof` derives implement, and the checks that derived messages
//! make against it at compile time.

use core::fmt;

/// An enum that travels as a protobuf enumeration: implemented by `#[derive(Enumeration)]`.
///
/// A message field `#[quelt(enumeration = "Color")]` (and a map with enumeration values)
/// requires it of the enum it names, so that naming anything else is refused at the attribute.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not a protobuf enumeration",
    label = "derive `quelt::Enumeration` on `{Self}`",
    note = "an `enumeration = \"...\"` field names an enum that derives `quelt::Enumeration`"
)]
pub trait Enumeration {}

/// The enum of a protobuf oneof: implemented by `#[derive(Oneof)]`.
#[diagnostic::on_unimplemented(
    message = "`{Self}` is not a oneof",
    label = "derive `quelt::Oneof` on `{Self}`",
    note = "a `oneof = \"...\"` field names an enum that derives `quelt::Oneof`"
)]
pub trait Oneof {
    /// The tags of the variants, ascending. A message's oneof field must list exactly these in
    /// its `tags`: a tag left out would be skipped when decoding, and the message would lose
    /// the value without an error.
    const TAGS: &'static [u32];
    /// The same tags as a type, `(Tag<5>, Tag<6>)`: a message whose field names the enum with
    /// the message's own generic parameters compares them as types, since a constant can not
    /// name those parameters.
    #[doc(hidden)]
    type Tags;
}

/// The error of an enumeration's `TryFrom<i32>`: the value is not one of its variants.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash)]
pub struct UnknownEnumValue(pub i32);

impl fmt::Display for UnknownEnumValue {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "unknown enumeration value {}", self.0)
    }
}

#[cfg(feature = "std")]
impl std::error::Error for UnknownEnumValue {}

/// Items that derived code calls to check a declaration; not part of the API.
pub mod checks {
    use core::marker::PhantomData;

    /// Refuses, at compile time, an `enumeration = "..."` that names no enumeration.
    pub fn enumeration<E: super::Enumeration>() {}

    /// For a oneof field whose `tags` differ from the tags of its enum's variants, the error
    /// that names the field (`Message.field`), the enum and the tags that differ. Derived code
    /// panics with it in a constant, so the compiler shows it at the field's attribute.
    pub const fn oneof_tags(
        variants: &[u32],
        listed: &[u32],
        field: &str,
        oneof: &str,
    ) -> Option<Text> {
        if same_tags(variants, listed) {
            return None;
        }
        let text = Text::new()
            .push("the tags of oneof field ")
            .push(field)
            .push(" differ from the variants of ")
            .push(oneof)
            .missing(": missing ", variants, listed);
        let extra = if first_missing(variants, listed).is_some() {
            "; no variant has "
        } else {
            ": no variant has "
        };
        let text = text.missing(extra, listed, variants);
        Some(text)
    }

    /// A oneof tag as a type, an element of [`Oneof::Tags`](super::Oneof::Tags).
    pub struct Tag<const N: u32>;

    /// The tags `T` (ascending, as a tuple of [`Tag`]s) of the oneof enum `O`: a generic
    /// message's oneof field with other tags than its enum's variants does not compile, the
    /// compiler showing both lists ("expected `OneofTags<E<T>, (Tag<1>, Tag<2>)>`, found ...").
    pub struct OneofTags<O: ?Sized, T>(PhantomData<fn() -> (T, *const O)>);

    impl<O: ?Sized, T> OneofTags<O, T> {
        /// The tags listed by the field.
        pub const fn listed() -> Self {
            OneofTags(PhantomData)
        }
    }

    const fn contains(tags: &[u32], tag: u32) -> bool {
        let mut i = 0;
        while i < tags.len() {
            if tags[i] == tag {
                return true;
            }
            i += 1;
        }
        false
    }

    // Duplicates within `listed` are refused by the derive before this runs.
    const fn same_tags(a: &[u32], b: &[u32]) -> bool {
        a.len() == b.len() && first_missing(a, b).is_none()
    }

    const fn first_missing(from: &[u32], other: &[u32]) -> Option<usize> {
        let mut i = 0;
        while i < from.len() {
            if !contains(other, from[i]) {
                return Some(i);
            }
            i += 1;
        }
        None
    }

    /// A message built in a constant, where `format!` does not exist. Longer text is cut.
    pub struct Text {
        bytes: [u8; 256],
        len: usize,
    }

    impl Text {
        const fn new() -> Text {
            Text {
                bytes: [0; 256],
                len: 0,
            }
        }

        const fn push(mut self, s: &str) -> Text {
            let s = s.as_bytes();
            let mut i = 0;
            // Whole characters only, so the text stays UTF-8 when it is cut.
            while i < s.len() && self.len < self.bytes.len() - 4 {
                self.bytes[self.len] = s[i];
                self.len += 1;
                i += 1;
                while i < s.len() && s[i] & 0xc0 == 0x80 {
                    self.bytes[self.len] = s[i];
                    self.len += 1;
                    i += 1;
                }
            }
            self
        }

        const fn push_u32(mut self, value: u32) -> Text {
            let mut digits = [0u8; 10];
            let mut n = 0;
            let mut rest = value;
            loop {
                digits[n] = b'0' + (rest % 10) as u8;
                n += 1;
                rest /= 10;
                if rest == 0 {
                    break;
                }
            }
            while n > 0 && self.len < self.bytes.len() {
                n -= 1;
                self.bytes[self.len] = digits[n];
                self.len += 1;
            }
            self
        }

        /// `label` and the tags of `from` that `other` lacks, comma-separated; nothing if none.
        const fn missing(mut self, label: &str, from: &[u32], other: &[u32]) -> Text {
            let Some(first) = first_missing(from, other) else {
                return self;
            };
            self = self.push(label).push_u32(from[first]);
            let mut i = first + 1;
            while i < from.len() {
                if !contains(other, from[i]) {
                    self = self.push(", ").push_u32(from[i]);
                }
                i += 1;
            }
            self
        }

        /// The text.
        pub const fn as_str(&self) -> &str {
            // SAFETY: the first `len` bytes are initialised, and `push` keeps them UTF-8.
            let bytes = unsafe { core::slice::from_raw_parts(self.bytes.as_ptr(), self.len) };
            match core::str::from_utf8(bytes) {
                Ok(text) => text,
                Err(_) => "the tags of a oneof field differ from the variants of its enum",
            }
        }
    }
}
