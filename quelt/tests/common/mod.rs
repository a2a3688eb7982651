//! Hand-written messages for the integration tests, and the helpers they share.
//!
//! `message!` stands in for `#[derive(quelt::Message)]`: it writes each field's code in the
//! form the derive generated before its shorter forms (`encode_plain`, `add_plain`,
//! `add_optional`, the map functions' `_as` forms), through the runtime's longer functions,
//! which stay public; the derive's own output is compiled and run by the workspace's `tests`
//! crate. The messages mirror `tests/vectors/vectors.proto` and `tests/vectors/groups.proto`.
#![allow(dead_code)]
// `&*value` is how generated oneof code borrows a variant's value.
#![allow(clippy::borrow_deref_ref)]

use std::collections::{BTreeMap, HashMap};

use quelt::bytes::Bytes;

/// The bytes of `text`, two hex digits a byte, separated by white space.
pub fn hex(text: &str) -> Vec<u8> {
    text.split_whitespace()
        .map(|byte| u8::from_str_radix(byte, 16).unwrap())
        .collect()
}

/// xorshift64*: a fixed seed makes every run mutate the same way.
pub struct Rng(pub u64);

impl Rng {
    pub fn next(&mut self) -> u64 {
        self.0 ^= self.0 >> 12;
        self.0 ^= self.0 << 25;
        self.0 ^= self.0 >> 27;
        self.0.wrapping_mul(0x2545_f491_4f6c_dd1d)
    }

    pub fn below(&mut self, n: usize) -> usize {
        (self.next() % n as u64) as usize
    }
}

/// The code of one field, by kind. The generated method's parameters (`buf`, `ctx`,
/// `wire_type`, `tag`) and the merge arm's `value` are passed in, because macro hygiene
/// keeps one macro's locals out of another's.
macro_rules! encode_field {
    (plain [$tag:literal] ($module:ident, $default:expr), $ident:expr, $buf:ident) => {
        if $ident != $default {
            ::quelt::encoding::$module::encode($tag, &$ident, $buf);
        }
    };
    (optional [$tag:literal] ($module:ident), $ident:expr, $buf:ident) => {
        if let ::core::option::Option::Some(ref value) = $ident {
            ::quelt::encoding::$module::encode($tag, value, $buf);
        }
    };
    (required [$tag:literal] ($module:ident), $ident:expr, $buf:ident) => {
        ::quelt::encoding::$module::encode($tag, &$ident, $buf);
    };
    (repeated [$tag:literal] ($module:ident), $ident:expr, $buf:ident) => {
        ::quelt::encoding::$module::encode_repeated($tag, &$ident, $buf);
    };
    (packed [$tag:literal] ($module:ident), $ident:expr, $buf:ident) => {
        ::quelt::encoding::$module::encode_packed($tag, &$ident, $buf);
    };
    (message [$tag:literal] (), $ident:expr, $buf:ident) => {
        if let Some(ref msg) = $ident {
            ::quelt::encoding::message::encode($tag, msg, $buf);
        }
    };
    (message_required [$tag:literal] (), $ident:expr, $buf:ident) => {
        ::quelt::encoding::message::encode($tag, &$ident, $buf);
    };
    (message_repeated [$tag:literal] (), $ident:expr, $buf:ident) => {
        for msg in &$ident {
            ::quelt::encoding::message::encode($tag, msg, $buf);
        }
    };
    (group [$tag:literal] (), $ident:expr, $buf:ident) => {
        if let Some(ref msg) = $ident {
            ::quelt::encoding::group::encode($tag, msg, $buf);
        }
    };
    (group_repeated [$tag:literal] (), $ident:expr, $buf:ident) => {
        for msg in &$ident {
            ::quelt::encoding::group::encode($tag, msg, $buf);
        }
    };
    (map [$tag:literal] ($module:ident, $kmod:ident, $vmod:ident), $ident:expr, $buf:ident) => {
        ::quelt::encoding::$module::encode(
            ::quelt::encoding::$kmod::encode,
            ::quelt::encoding::$kmod::encoded_len,
            ::quelt::encoding::$vmod::encode,
            ::quelt::encoding::$vmod::encoded_len,
            $tag,
            &$ident,
            $buf,
        );
    };
    (map_message [$tag:literal] ($module:ident, $kmod:ident), $ident:expr, $buf:ident) => {
        ::quelt::encoding::$module::encode(
            ::quelt::encoding::$kmod::encode,
            ::quelt::encoding::$kmod::encoded_len,
            ::quelt::encoding::message::encode,
            ::quelt::encoding::message::encoded_len,
            $tag,
            &$ident,
            $buf,
        );
    };
    (map_enum [$tag:literal] ($module:ident, $kmod:ident, $Enum:ident), $ident:expr, $buf:ident) => {
        ::quelt::encoding::$module::encode_with_default(
            ::quelt::encoding::$kmod::encode,
            ::quelt::encoding::$kmod::encoded_len,
            ::quelt::encoding::int32::encode,
            ::quelt::encoding::int32::encoded_len,
            &($Enum::default() as i32),
            $tag,
            &$ident,
            $buf,
        );
    };
    (oneof [$($tag:literal)|+] ($Oneof:ident), $ident:expr, $buf:ident) => {
        if let Some(ref oneof) = $ident {
            oneof.encode($buf)
        }
    };
}

macro_rules! merge_field {
    (plain [$tag:literal] ($module:ident, $default:expr), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::$module::merge($wire_type, $value, $buf, $ctx)
    };
    (optional [$tag:literal] ($module:ident), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::$module::merge(
            $wire_type,
            $value.get_or_insert_with(::core::default::Default::default),
            $buf,
            $ctx,
        )
    };
    (required [$tag:literal] ($module:ident), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::$module::merge($wire_type, $value, $buf, $ctx)
    };
    (repeated [$tag:literal] ($module:ident), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::$module::merge_repeated($wire_type, $value, $buf, $ctx)
    };
    (packed [$tag:literal] ($module:ident), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::$module::merge_repeated($wire_type, $value, $buf, $ctx)
    };
    (message [$tag:literal] (), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::message::merge(
            $wire_type,
            $value.get_or_insert_with(::core::default::Default::default),
            $buf,
            $ctx,
        )
    };
    (message_required [$tag:literal] (), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::message::merge($wire_type, $value, $buf, $ctx)
    };
    (message_repeated [$tag:literal] (), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::message::merge_repeated($wire_type, $value, $buf, $ctx)
    };
    (group [$tag:literal] (), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::group::merge(
            $tag_var,
            $wire_type,
            $value.get_or_insert_with(::core::default::Default::default),
            $buf,
            $ctx,
        )
    };
    (group_repeated [$tag:literal] (), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::group::merge_repeated($tag_var, $wire_type, $value, $buf, $ctx)
    };
    (map [$tag:literal] ($module:ident, $kmod:ident, $vmod:ident), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::$module::merge(
            ::quelt::encoding::$kmod::merge,
            ::quelt::encoding::$vmod::merge,
            &mut $value,
            $buf,
            $ctx,
        )
    };
    (map_message [$tag:literal] ($module:ident, $kmod:ident), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::$module::merge(
            ::quelt::encoding::$kmod::merge,
            ::quelt::encoding::message::merge,
            &mut $value,
            $buf,
            $ctx,
        )
    };
    (map_enum [$tag:literal] ($module:ident, $kmod:ident, $Enum:ident), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        ::quelt::encoding::$module::merge_with_default(
            ::quelt::encoding::$kmod::merge,
            ::quelt::encoding::int32::merge,
            $Enum::default() as i32,
            &mut $value,
            $buf,
            $ctx,
        )
    };
    (oneof [$($tag:literal)|+] ($Oneof:ident), $value:ident, $wire_type:ident, $buf:ident, $ctx:ident, $tag_var:ident) => {
        $Oneof::merge($value, $tag_var, $wire_type, $buf, $ctx)
    };
}

macro_rules! encoded_len_field {
    (plain [$tag:literal] ($module:ident, $default:expr), $ident:expr) => {
        if $ident != $default {
            ::quelt::encoding::$module::encoded_len($tag, &$ident)
        } else {
            0
        }
    };
    (optional [$tag:literal] ($module:ident), $ident:expr) => {
        $ident.as_ref().map_or(0, |value| {
            ::quelt::encoding::$module::encoded_len($tag, value)
        })
    };
    (required [$tag:literal] ($module:ident), $ident:expr) => {
        ::quelt::encoding::$module::encoded_len($tag, &$ident)
    };
    (repeated [$tag:literal] ($module:ident), $ident:expr) => {
        ::quelt::encoding::$module::encoded_len_repeated($tag, &$ident)
    };
    (packed [$tag:literal] ($module:ident), $ident:expr) => {
        ::quelt::encoding::$module::encoded_len_packed($tag, &$ident)
    };
    (message [$tag:literal] (), $ident:expr) => {
        $ident
            .as_ref()
            .map_or(0, |msg| ::quelt::encoding::message::encoded_len($tag, msg))
    };
    (message_required [$tag:literal] (), $ident:expr) => {
        ::quelt::encoding::message::encoded_len($tag, &$ident)
    };
    (message_repeated [$tag:literal] (), $ident:expr) => {
        ::quelt::encoding::message::encoded_len_repeated($tag, &$ident)
    };
    (group [$tag:literal] (), $ident:expr) => {
        $ident
            .as_ref()
            .map_or(0, |msg| ::quelt::encoding::group::encoded_len($tag, msg))
    };
    (group_repeated [$tag:literal] (), $ident:expr) => {
        ::quelt::encoding::group::encoded_len_repeated($tag, &$ident)
    };
    (map [$tag:literal] ($module:ident, $kmod:ident, $vmod:ident), $ident:expr) => {
        ::quelt::encoding::$module::encoded_len(
            ::quelt::encoding::$kmod::encoded_len,
            ::quelt::encoding::$vmod::encoded_len,
            $tag,
            &$ident,
        )
    };
    (map_message [$tag:literal] ($module:ident, $kmod:ident), $ident:expr) => {
        ::quelt::encoding::$module::encoded_len(
            ::quelt::encoding::$kmod::encoded_len,
            ::quelt::encoding::message::encoded_len,
            $tag,
            &$ident,
        )
    };
    (map_enum [$tag:literal] ($module:ident, $kmod:ident, $Enum:ident), $ident:expr) => {
        ::quelt::encoding::$module::encoded_len_with_default(
            ::quelt::encoding::$kmod::encoded_len,
            ::quelt::encoding::int32::encoded_len,
            &($Enum::default() as i32),
            $tag,
            &$ident,
        )
    };
    (oneof [$($tag:literal)|+] ($Oneof:ident), $ident:expr) => {
        $ident.as_ref().map_or(0, $Oneof::encoded_len)
    };
}

/// A struct and its `Message` impl, shaped as the derive shapes them. Fields are listed in
/// tag order, each as `name: Type = kind[tags](arguments)`.
macro_rules! message {
    (
        $(#[$attr:meta])*
        pub struct $name:ident {
            $($field:ident: $ty:ty = $kind:ident [$($tag:literal)|+] ($($args:tt)*),)*
        }
    ) => {
        $(#[$attr])*
        #[derive(Clone, Debug, Default, PartialEq)]
        pub struct $name {
            $(pub $field: $ty,)*
        }

        impl ::quelt::Message for $name {
            #[allow(unused_variables)]
            fn encode_raw<B>(&self, buf: &mut B)
            where
                B: ::quelt::bytes::BufMut,
            {
                $(encode_field!($kind [$($tag)|+] ($($args)*), self.$field, buf);)*
            }

            #[allow(unused_variables)]
            fn merge_field<B>(
                &mut self,
                tag: u32,
                wire_type: ::quelt::encoding::WireType,
                buf: &mut B,
                ctx: ::quelt::encoding::DecodeContext,
            ) -> ::core::result::Result<(), ::quelt::DecodeError>
            where
                B: ::quelt::bytes::Buf,
            {
                const STRUCT_NAME: &'static str = stringify!($name);
                match tag {
                    $($($tag)|+ => {
                        #[allow(unused_mut)]
                        let mut value = &mut self.$field;
                        merge_field!($kind [$($tag)|+] ($($args)*), value, wire_type, buf, ctx, tag)
                            .map_err(|mut error| {
                                error.push(STRUCT_NAME, stringify!($field));
                                error
                            })
                    },)*
                    _ => ::quelt::encoding::skip_field(wire_type, tag, buf, ctx),
                }
            }

            #[inline]
            fn encoded_len(&self) -> usize {
                0 $(+ encoded_len_field!($kind [$($tag)|+] ($($args)*), self.$field))*
            }

            fn clear(&mut self) {
                $(self.$field = ::core::default::Default::default();)*
            }
        }
    };
}

/// `enum Color { RED = 0; GREEN = 1; BLUE = 2; }`, as the `Enumeration` derive shapes it.
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
#[repr(i32)]
pub enum Color {
    #[default]
    Red = 0,
    Green = 1,
    Blue = 2,
}

message! {
    pub struct Scalars {
        f_double: f64 = plain[1u32](double, 0f64),
        f_float: f32 = plain[2u32](float, 0f32),
        f_int32: i32 = plain[3u32](int32, 0i32),
        f_int64: i64 = plain[4u32](int64, 0i64),
        f_uint32: u32 = plain[5u32](uint32, 0u32),
        f_uint64: u64 = plain[6u32](uint64, 0u64),
        f_sint32: i32 = plain[7u32](sint32, 0i32),
        f_sint64: i64 = plain[8u32](sint64, 0i64),
        f_fixed32: u32 = plain[9u32](fixed32, 0u32),
        f_fixed64: u64 = plain[10u32](fixed64, 0u64),
        f_sfixed32: i32 = plain[11u32](sfixed32, 0i32),
        f_sfixed64: i64 = plain[12u32](sfixed64, 0i64),
        f_bool: bool = plain[13u32](bool, false),
        f_string: String = plain[14u32](string, ""),
        f_bytes: Bytes = plain[15u32](bytes, b"" as &[u8]),
        f_color: i32 = plain[16u32](int32, Color::default() as i32),
        o_int32: Option<i32> = optional[17u32](int32),
        o_double: Option<f64> = optional[18u32](double),
        o_string: Option<String> = optional[19u32](string),
        o_bytes: Option<Vec<u8>> = optional[20u32](bytes),
    }
}

message! {
    pub struct Repeated {
        r_double: Vec<f64> = packed[1u32](double),
        r_float: Vec<f32> = packed[2u32](float),
        r_int32: Vec<i32> = packed[3u32](int32),
        r_int64: Vec<i64> = packed[4u32](int64),
        r_uint32: Vec<u32> = packed[5u32](uint32),
        r_uint64: Vec<u64> = packed[6u32](uint64),
        r_sint32: Vec<i32> = packed[7u32](sint32),
        r_sint64: Vec<i64> = packed[8u32](sint64),
        r_fixed32: Vec<u32> = packed[9u32](fixed32),
        r_fixed64: Vec<u64> = packed[10u32](fixed64),
        r_sfixed32: Vec<i32> = packed[11u32](sfixed32),
        r_sfixed64: Vec<i64> = packed[12u32](sfixed64),
        r_bool: Vec<bool> = packed[13u32](bool),
        r_string: Vec<String> = repeated[14u32](string),
        r_bytes: Vec<Vec<u8>> = repeated[15u32](bytes),
        r_color: Vec<i32> = packed[16u32](int32),
        u_int32: Vec<i32> = repeated[17u32](int32),
        u_double: Vec<f64> = repeated[18u32](double),
        u_sint64: Vec<i64> = repeated[19u32](sint64),
        u_bool: Vec<bool> = repeated[20u32](bool),
        u_fixed32: Vec<u32> = repeated[21u32](fixed32),
        r_bytes_shared: Vec<Bytes> = repeated[22u32](bytes),
    }
}

message! {
    pub struct Nested {
        scalars: Option<Scalars> = message[1u32](),
        children: Vec<Nested> = message_repeated[2u32](),
        counts: BTreeMap<String, i32> = map[3u32](btree_map, string, int32),
        by_id: BTreeMap<i64, Scalars> = map_message[4u32](btree_map, int64),
        colors: BTreeMap<u32, i32> = map_enum[5u32](btree_map, uint32, Color),
        flags: BTreeMap<bool, Vec<u8>> = map[6u32](btree_map, bool, bytes),
        choice: Option<Choice> = oneof[7u32 | 8u32](Choice),
        boxed: Option<Box<Nested>> = message[9u32](),
        hashed: HashMap<i32, String> = map[10u32](hash_map, sint32, string),
    }
}

/// `oneof choice { string name = 7; Scalars body = 8; }`, as the `Oneof` derive shapes it.
#[derive(Clone, Debug, PartialEq)]
pub enum Choice {
    Name(String),
    Body(Scalars),
}

impl Choice {
    pub fn encode<B>(&self, buf: &mut B)
    where
        B: ::quelt::bytes::BufMut,
    {
        match *self {
            Choice::Name(ref value) => {
                ::quelt::encoding::string::encode(7u32, &*value, buf);
            }
            Choice::Body(ref value) => {
                ::quelt::encoding::message::encode(8u32, &*value, buf);
            }
        }
    }

    pub fn merge<B>(
        field: &mut ::core::option::Option<Choice>,
        tag: u32,
        wire_type: ::quelt::encoding::WireType,
        buf: &mut B,
        ctx: ::quelt::encoding::DecodeContext,
    ) -> ::core::result::Result<(), ::quelt::DecodeError>
    where
        B: ::quelt::bytes::Buf,
    {
        match tag {
            7u32 => match field {
                ::core::option::Option::Some(Choice::Name(ref mut value)) => {
                    ::quelt::encoding::string::merge(wire_type, value, buf, ctx)
                }
                _ => {
                    let mut owned_value = ::core::default::Default::default();
                    let value = &mut owned_value;
                    ::quelt::encoding::string::merge(wire_type, value, buf, ctx)
                        .map(|_| *field = ::core::option::Option::Some(Choice::Name(owned_value)))
                }
            },
            8u32 => match field {
                ::core::option::Option::Some(Choice::Body(ref mut value)) => {
                    ::quelt::encoding::message::merge(wire_type, value, buf, ctx)
                }
                _ => {
                    let mut owned_value = ::core::default::Default::default();
                    let value = &mut owned_value;
                    ::quelt::encoding::message::merge(wire_type, value, buf, ctx)
                        .map(|_| *field = ::core::option::Option::Some(Choice::Body(owned_value)))
                }
            },
            _ => unreachable!(concat!("invalid ", stringify!(Choice), " tag: {}"), tag),
        }
    }

    #[inline]
    pub fn encoded_len(&self) -> usize {
        match *self {
            Choice::Name(ref value) => ::quelt::encoding::string::encoded_len(7u32, &*value),
            Choice::Body(ref value) => ::quelt::encoding::message::encoded_len(8u32, &*value),
        }
    }
}

message! {
    /// `message Item` of `groups.proto`, the body of group `Item`.
    pub struct Item {
        name: Option<String> = optional[3u32](string),
        qty: Option<i32> = optional[4u32](int32),
        tags: Vec<Tag> = group_repeated[5u32](),
    }
}

message! {
    pub struct Tag {
        label: Option<String> = optional[6u32](string),
    }
}

message! {
    pub struct Entry {
        key: Option<u64> = optional[8u32](uint64),
    }
}

message! {
    /// `message WithGroups` of `groups.proto` (proto2).
    pub struct WithGroups {
        id: Option<i32> = optional[1u32](int32),
        item: Option<Item> = group[2u32](),
        entries: Vec<Entry> = group_repeated[7u32](),
        must: String = required[9u32](string),
        unpacked: Vec<i32> = repeated[10u32](sint32),
        packed: Vec<i32> = packed[11u32](sint32),
        required_inner: Tag = message_required[12u32](),
    }
}
