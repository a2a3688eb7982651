//! The Protocol Buffers wire format.
//!
//! Each protobuf value type has a module here whose functions encode, decode and measure
//! one field of that type; derived [`Message`](crate::Message) impls call them field by field.
//! The fifteen scalar modules ([`double`], [`float`], [`int32`], [`int64`], [`uint32`],
//! [`uint64`], [`sint32`], [`sint64`], [`fixed32`], [`fixed64`], [`sfixed32`], [`sfixed64`],
//! [`bool`](mod@bool), [`string`], [`bytes`]), [`message`] and [`group`] each offer:
//!
//! | Function | Arguments | Result |
//! |---|---|---|
//! | `encode` | tag, `&value`, buffer | |
//! | `merge` | wire type, `&mut value`, buffer, context | `Result<(), DecodeError>` |
//! | `encoded_len` | tag, `&value` | `usize` |
//! | `encode_repeated` | tag, `&[value]`, buffer | |
//! | `merge_repeated` | wire type, `&mut Vec<value>`, buffer, context | `Result<(), DecodeError>` |
//! | `encoded_len_repeated` | tag, `&[value]` | `usize` |
//!
//! The numeric modules add `encode_packed` and `encoded_len_packed`, and their
//! `merge_repeated` accepts both the packed and the unpacked form. The merges of [`group`]
//! take the tag first. The map modules [`btree_map`] and `hash_map` (with feature `std`) take
//! the key's and the value's functions as values.
//!
//! Below the modules are the wire primitives: varints, keys, lengths and [`skip_field`].
//!
//! Derived code also calls forms of its own that these pages leave out: for plain and
//! `optional` fields (`encode_plain`, `merge_optional`, `add_plain`, ...), for nested
//! messages measured once per encode (`Lengths`, the `_with` forms) and for maps by their
//! value types (`ValueKind`, the `_as` forms). They are public because the derived code of any
//! crate calls them, but they are not meant to be called by hand and may change.
//!
//! Decoding keeps to these rules, which libprotobuf shares:
//!
//! - a scalar field that occurs twice keeps the last value; a message field merges; a
//!   repeated field appends;
//! - `int32`, `uint32`, `sint32` and enumerations read from a wider varint keep its low 32
//!   bits; any non-zero varint is a `true` `bool`;
//! - every error leaves the message valid (a `String` never holds invalid UTF-8), though not
//!   necessarily as it was.
//!
//! # Nesting
//!
//! Decoding admits [`RECURSION_LIMIT`] (100) levels of nested messages, groups and map entries
//! by default (see [`DecodeContext`]), so input cannot overflow the stack; JSON and the text
//! format count levels the same way and refuse the same depths. A message built by hand can
//! be nested deeper: encoding it (`encode`, `encode_to_vec`, `encoded_len`) and its `Debug`
//! cannot fail and go down one call per level, so they bear what the stack bears — some
//! thousands of levels on a main thread of 8 MiB, fewer on smaller threads — and what they
//! write decodes only up to the decoder's limit. The formats beyond binary refuse, with an
//! error, to print a message nested past their limit. Dropping a message of any depth works.

use crate::alloc::vec::Vec;

mod fixed_scalar;
mod length_delimited;
mod lengths;
mod map;
mod varint_scalar;
mod wire;

pub mod bytes;
pub mod group;
pub mod message;
pub mod string;

pub(crate) use self::length_delimited::copy_into;
pub use self::length_delimited::BytesAdapter;
#[doc(hidden)]
pub use self::lengths::{encode_measured, Lengths, NestedLengths, OnDemand};
pub use self::map::btree_map;
#[cfg(feature = "std")]
pub use self::map::hash_map;
pub(crate) use self::wire::merge_delimited_message;
pub use self::wire::{
    check_wire_type, decode_key, decode_length, decode_varint, encode_key, encode_varint,
    encoded_len_varint, key_len, merge_message, skip_field, DecodeContext, WireType,
    MAX_PREFIX_LEN, MAX_TAG, MAX_VARINT_LEN, MIN_TAG, RECURSION_LIMIT,
};

/// A value type's functions, named by a type: each value module's `Kind` (`int32::Kind` for an
/// `i32` that travels as `int32`), which the map modules' `_as` forms take in place of the
/// functions themselves.
///
/// ```
/// use std::collections::BTreeMap;
/// use quelt::encoding::{btree_map, int32, string};
///
/// let map = BTreeMap::from([(String::from("a"), 1)]);
/// let mut buf = Vec::new();
/// btree_map::encode_as(string::Kind, int32::Kind, 4, &map, &mut buf);
/// assert_eq!(buf, [0x22, 0x05, 0x0a, 0x01, b'a', 0x10, 0x01]);
/// assert_eq!(btree_map::encoded_len_as(string::Kind, int32::Kind, 4, &map), buf.len());
/// ```
#[doc(hidden)]
pub trait ValueKind<T> {
    // Named apart from the modules' functions, so that the compiler's hints about a missing
    // `encode` or `merge` in derived code do not list this trait.
    /// Writes `value` as field `tag`.
    fn encode_value<B: ::bytes::BufMut>(tag: u32, value: &T, buf: &mut B);
    /// Reads one value into `value`.
    fn merge_value<B: ::bytes::Buf>(
        wire_type: WireType,
        value: &mut T,
        buf: &mut B,
        ctx: DecodeContext,
    ) -> Result<(), crate::DecodeError>;
    /// The bytes that `encode_value` writes.
    fn encoded_len_value(tag: u32, value: &T) -> usize;
}

/// The `Kind` of a value module: its `encode`, `merge` and `encoded_len` as a [`ValueKind`].
macro_rules! value_kind {
    ([$($generic:tt)*] $ty:ty) => {
        /// This module's functions as a [`ValueKind`](crate::encoding::ValueKind), for map
        /// fields.
        #[derive(Clone, Copy, Debug, Default)]
        #[doc(hidden)]
        pub struct Kind;

        impl<$($generic)*> crate::encoding::ValueKind<$ty> for Kind {
            #[inline]
            fn encode_value<B: ::bytes::BufMut>(tag: u32, value: &$ty, buf: &mut B) {
                encode(tag, value, buf)
            }

            #[inline]
            fn merge_value<B: ::bytes::Buf>(
                wire_type: crate::encoding::WireType,
                value: &mut $ty,
                buf: &mut B,
                ctx: crate::encoding::DecodeContext,
            ) -> Result<(), crate::DecodeError> {
                merge(wire_type, value, buf, ctx)
            }

            #[inline]
            fn encoded_len_value(tag: u32, value: &$ty) -> usize {
                encoded_len(tag, value)
            }
        }
    };
}
pub(crate) use value_kind;

/// The forms for a plain field of a scalar type that keeps its type's zero as its default
/// (`0`, `false`, `0.0` by its bits, the empty string or bytes): the value is written unless it
/// is that zero, and measured alike. `$zero` tests a value; the module's `FIXED_LEN` says
/// whether every value of the type takes the same bytes (`bool` and the fixed-width types).
///
/// Derived code sums a message's length field by field with the `add_` forms. A length
/// that depends on the value is added in a branch, which an absent field skips; a fixed one is
/// added as a product with the presence, since in a branch the compiler makes it a conditional
/// move on the running sum, which chains every such field's cost after the one before.
macro_rules! plain_forms {
    ([$($generic:tt)*] $ty:ty, $zero:expr) => {
        /// Writes `value` as field `tag` unless it is the type's zero (a float by its bits, so
        /// that `-0.0` is written).
        #[inline]
        #[doc(hidden)]
        pub fn encode_plain<$($generic)* B: ::bytes::BufMut>(tag: u32, value: &$ty, buf: &mut B) {
            let zero: fn(&$ty) -> bool = $zero;
            if !zero(value) {
                encode(tag, value, buf);
            }
        }

        /// The bytes that [`encode_plain`] writes.
        #[inline]
        #[doc(hidden)]
        pub fn encoded_len_plain<$($generic)*>(tag: u32, value: &$ty) -> usize {
            let zero: fn(&$ty) -> bool = $zero;
            if zero(value) {
                0
            } else {
                encoded_len(tag, value)
            }
        }

        /// Adds the bytes that [`encode_plain`] writes to `len`.
        #[inline]
        #[doc(hidden)]
        pub fn add_plain<$($generic)*>(tag: u32, value: &$ty, len: &mut usize) {
            let zero: fn(&$ty) -> bool = $zero;
            if FIXED_LEN {
                *len += usize::from(!zero(value)) * encoded_len(tag, value);
            } else if !zero(value) {
                *len += encoded_len(tag, value);
            }
        }
    };
}
pub(crate) use plain_forms;

/// The forms for an `Option` of a scalar value that derived code calls for `optional` fields:
/// the module's own functions applied to the value that is there; `FIXED_LEN` as for
/// `plain_forms`.
macro_rules! optional_forms {
    ([$($generic:tt)*] $ty:ty) => {
        /// Writes the value in `value`, if there is one, as field `tag`.
        #[inline]
        #[doc(hidden)]
        pub fn encode_optional<$($generic)* B: ::bytes::BufMut>(
            tag: u32,
            value: &Option<$ty>,
            buf: &mut B,
        ) {
            if let Some(value) = value {
                encode(tag, value, buf);
            }
        }

        /// Reads one value into `value`, which becomes `Some` of a default value first.
        #[inline(always)]
        #[doc(hidden)]
        pub fn merge_optional<$($generic)* B: ::bytes::Buf>(
            wire_type: WireType,
            value: &mut Option<$ty>,
            buf: &mut B,
            ctx: DecodeContext,
        ) -> Result<(), crate::DecodeError> {
            merge(wire_type, value.get_or_insert_with(Default::default), buf, ctx)
        }

        /// The bytes that [`encode_optional`] writes.
        #[inline]
        #[doc(hidden)]
        pub fn encoded_len_optional<$($generic)*>(tag: u32, value: &Option<$ty>) -> usize {
            value.as_ref().map_or(0, |value| encoded_len(tag, value))
        }

        /// Adds the bytes that [`encode_optional`] writes to `len`.
        #[inline]
        #[doc(hidden)]
        pub fn add_optional<$($generic)*>(tag: u32, value: &Option<$ty>, len: &mut usize) {
            if FIXED_LEN {
                let any = <$ty as Default>::default();
                *len += usize::from(value.is_some()) * encoded_len(tag, &any);
            } else if let Some(value) = value {
                *len += encoded_len(tag, value);
            }
        }
    };
}
pub(crate) use optional_forms;

/// Writes the module of one numeric value type on top of its codec.
macro_rules! numeric_module {
    ($(#[$attr:meta])* $name:ident: $ty:ty => $imp:ident::$codec:ident, zero $zero:expr) => {
        $(#[$attr])*
        pub mod $name {
            use ::bytes::{Buf, BufMut};

            use super::$imp::{self as imp, $codec as Codec};
            use super::{DecodeContext, Vec, WireType};
            use crate::DecodeError;

            #[doc = concat!("Writes `value` as `", stringify!($name), "` field `tag`.")]
            #[inline]
            pub fn encode<B: BufMut>(tag: u32, value: &$ty, buf: &mut B) {
                imp::encode::<Codec, B>(tag, *value, buf)
            }

            /// Reads one value into `value`, replacing what it held.
            #[inline]
            pub fn merge<B: Buf>(
                wire_type: WireType,
                value: &mut $ty,
                buf: &mut B,
                _ctx: DecodeContext,
            ) -> Result<(), DecodeError> {
                imp::merge::<Codec, B>(wire_type, value, buf)
            }

            /// The bytes that [`encode`] writes.
            #[inline]
            pub fn encoded_len(tag: u32, value: &$ty) -> usize {
                imp::encoded_len::<Codec>(tag, *value)
            }

            /// Writes every element of `values` as its own field `tag`.
            #[inline]
            pub fn encode_repeated<B: BufMut>(tag: u32, values: &[$ty], buf: &mut B) {
                imp::encode_repeated::<Codec, B>(tag, values, buf)
            }

            /// Reads either one value or a packed run of values, as the wire type says, and
            /// appends them to `values`.
            #[inline]
            pub fn merge_repeated<B: Buf>(
                wire_type: WireType,
                values: &mut Vec<$ty>,
                buf: &mut B,
                _ctx: DecodeContext,
            ) -> Result<(), DecodeError> {
                imp::merge_repeated::<Codec, B>(wire_type, values, buf)
            }

            /// The bytes that [`encode_repeated`] writes.
            #[inline]
            pub fn encoded_len_repeated(tag: u32, values: &[$ty]) -> usize {
                imp::encoded_len_repeated::<Codec>(tag, values)
            }

            /// Writes `values` as one packed field `tag`: a key, the length of the run, and
            /// the values without keys. Writes nothing for an empty list.
            #[inline]
            pub fn encode_packed<B: BufMut>(tag: u32, values: &[$ty], buf: &mut B) {
                imp::encode_packed::<Codec, B>(tag, values, buf)
            }

            /// The bytes that [`encode_packed`] writes.
            #[inline]
            pub fn encoded_len_packed(tag: u32, values: &[$ty]) -> usize {
                imp::encoded_len_packed::<Codec>(tag, values)
            }

            const FIXED_LEN: bool = imp::fixed_len::<Codec>();

            super::plain_forms!([] $ty, $zero);
            super::optional_forms!([] $ty);
            super::value_kind!([] $ty);
        }
    };
}

numeric_module! {
    /// `int32` fields and enumerations, held in an `i32`: varints, negative values
    /// sign-extended to ten bytes.
    ///
    /// ```
    /// let mut buf = Vec::new();
    /// quelt::encoding::int32::encode(1, &-1, &mut buf);
    /// assert_eq!(buf, [0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01]);
    /// ```
    int32: i32 => varint_scalar::Int32, zero |v| *v == 0
}

numeric_module! {
    /// `int64` fields, held in an `i64`: varints, negative values in ten bytes.
    int64: i64 => varint_scalar::Int64, zero |v| *v == 0
}

numeric_module! {
    /// `uint32` fields, held in a `u32`: varints.
    uint32: u32 => varint_scalar::Uint32, zero |v| *v == 0
}

numeric_module! {
    /// `uint64` fields, held in a `u64`: varints.
    uint64: u64 => varint_scalar::Uint64, zero |v| *v == 0
}

numeric_module! {
    /// `sint32` fields, held in an `i32`: zigzag varints, so small negative values stay short.
    ///
    /// ```
    /// let mut buf = Vec::new();
    /// quelt::encoding::sint32::encode_packed(3, &[0, -1, 1, -2], &mut buf);
    /// assert_eq!(buf, [0x1a, 0x04, 0x00, 0x01, 0x02, 0x03]);
    /// ```
    sint32: i32 => varint_scalar::Sint32, zero |v| *v == 0
}

numeric_module! {
    /// `sint64` fields, held in an `i64`: zigzag varints.
    sint64: i64 => varint_scalar::Sint64, zero |v| *v == 0
}

numeric_module! {
    /// `bool` fields: one-byte varints; on input any non-zero varint is `true`.
    bool: bool => varint_scalar::Bool, zero |v| !*v
}

numeric_module! {
    /// `fixed32` fields, held in a `u32`: four bytes, little-endian.
    fixed32: u32 => fixed_scalar::Fixed32, zero |v| *v == 0
}

numeric_module! {
    /// `fixed64` fields, held in a `u64`: eight bytes, little-endian.
    fixed64: u64 => fixed_scalar::Fixed64, zero |v| *v == 0
}

numeric_module! {
    /// `sfixed32` fields, held in an `i32`: four bytes, little-endian.
    sfixed32: i32 => fixed_scalar::Sfixed32, zero |v| *v == 0
}

numeric_module! {
    /// `sfixed64` fields, held in an `i64`: eight bytes, little-endian.
    sfixed64: i64 => fixed_scalar::Sfixed64, zero |v| *v == 0
}

numeric_module! {
    /// `float` fields, held in an `f32`: the IEEE 754 bits, little-endian; NaN payloads and
    /// the sign of zero are kept.
    float: f32 => fixed_scalar::Float, zero |v| v.to_bits() == 0
}

numeric_module! {
    /// `double` fields, held in an `f64`: the IEEE 754 bits, little-endian; NaN payloads and
    /// the sign of zero are kept.
    ///
    /// ```
    /// let mut buf = Vec::new();
    /// quelt::encoding::double::encode_packed(2, &[1.0, -0.0], &mut buf);
    /// assert_eq!(buf.len(), 2 + 16);
    /// assert_eq!(buf[17], 0x80); // the sign bit of -0.0
    /// ```
    double: f64 => fixed_scalar::Double, zero |v| v.to_bits() == 0
}
