//! Map fields: every entry is a length-delimited message with the key as field 1 and the
//! value as field 2.
//!
//! The key and value are handled by the functions of their own types' modules, which the
//! caller passes as values (`string::encode`, `int32::merge`, `message::encoded_len`, ...).
//!
//! Encoding writes both the key and the value of every entry, even when one equals its
//! default, as libprotobuf does, so that re-encoding what it wrote gives the same bytes.
//! Decoding accepts entries that leave either out (the default is used), skips entry fields
//! other than 1 and 2, and keeps the last value of a repeated key. Each entry is one level of
//! the [`DecodeContext`]'s recursion budget, like any nested message.

use bytes::{Buf, BufMut};

use super::wire::{
    decode_key, encode_key_and_varint, encoded_len_varint, key_len, merge_delimited, skip_field,
};
use super::{DecodeContext, WireType};
use crate::DecodeError;

#[inline]
pub(crate) fn encode_entries<'a, K, V, B, KE, KL, VE, VL, I>(
    key_encode: KE,
    key_encoded_len: KL,
    value_encode: VE,
    value_encoded_len: VL,
    tag: u32,
    entries: I,
    buf: &mut B,
) where
    K: 'a,
    V: 'a,
    B: BufMut,
    KE: Fn(u32, &K, &mut B),
    KL: Fn(u32, &K) -> usize,
    VE: Fn(u32, &V, &mut B),
    VL: Fn(u32, &V) -> usize,
    I: Iterator<Item = (&'a K, &'a V)>,
{
    for (key, value) in entries {
        let len = key_encoded_len(1, key) + value_encoded_len(2, value);
        encode_key_and_varint(tag, WireType::LengthDelimited, len as u64, buf);
        key_encode(1, key, buf);
        value_encode(2, value, buf);
    }
}

#[inline]
pub(crate) fn entries_len<'a, K, V, KL, VL, I>(
    key_encoded_len: KL,
    value_encoded_len: VL,
    tag: u32,
    entries: I,
) -> usize
where
    K: 'a,
    V: 'a,
    KL: Fn(u32, &K) -> usize,
    VL: Fn(u32, &V) -> usize,
    I: ExactSizeIterator<Item = (&'a K, &'a V)>,
{
    key_len(tag) * entries.len()
        + entries
            .map(|(key, value)| {
                let len = key_encoded_len(1, key) + value_encoded_len(2, value);
                encoded_len_varint(len as u64) + len
            })
            .sum::<usize>()
}

/// Reads one entry, starting from `key` and `value` as the defaults of fields it leaves out.
#[inline]
pub(crate) fn merge_entry<K, V, B, KM, VM>(
    key_merge: KM,
    value_merge: VM,
    key: K,
    value: V,
    buf: &mut B,
    ctx: DecodeContext,
) -> Result<(K, V), DecodeError>
where
    B: Buf,
    KM: Fn(WireType, &mut K, &mut B, DecodeContext) -> Result<(), DecodeError>,
    VM: Fn(WireType, &mut V, &mut B, DecodeContext) -> Result<(), DecodeError>,
{
    let mut entry = (key, value);
    merge_delimited(
        &mut entry,
        buf,
        ctx.enter_recursion()?,
        |(key, value), buf, ctx| {
            let (tag, wire_type) = decode_key(buf)?;
            match tag {
                1 => key_merge(wire_type, key, buf, ctx),
                2 => value_merge(wire_type, value, buf, ctx),
                _ => skip_field(wire_type, tag, buf, ctx),
            }
        },
    )?;
    Ok(entry)
}

/// Writes one module of map functions for one map type.
macro_rules! map_module {
    (
        $(#[$attr:meta])*
        mod $name:ident for $map:ty, generics [$($generic:ident),*],
        where [$($bounds:tt)*]
    ) => {
        $(#[$attr])*
        pub mod $name {
            use bytes::{Buf, BufMut};

            use crate::encoding::{check_wire_type, DecodeContext, ValueKind, WireType};
            use crate::DecodeError;

            /// Writes every entry of `values` as field `tag`, each entry with its key and value
            /// written by `key_encode` and `value_encode` and measured by `key_encoded_len` and
            /// `value_encoded_len`.
            #[inline]
            pub fn encode<K, V, $($generic,)* B, KE, KL, VE, VL>(
                key_encode: KE,
                key_encoded_len: KL,
                value_encode: VE,
                value_encoded_len: VL,
                tag: u32,
                values: &$map,
                buf: &mut B,
            ) where
                B: BufMut,
                KE: Fn(u32, &K, &mut B),
                KL: Fn(u32, &K) -> usize,
                VE: Fn(u32, &V, &mut B),
                VL: Fn(u32, &V) -> usize,
            {
                super::encode_entries(
                    key_encode,
                    key_encoded_len,
                    value_encode,
                    value_encoded_len,
                    tag,
                    values.iter(),
                    buf,
                )
            }

            /// [`encode`] for values whose default is not `V::default()`, such as
            /// enumerations. Every entry is written in full, so `value_default` changes
            /// nothing here; it is taken for symmetry with
            /// [`merge_with_default`].
            #[allow(clippy::too_many_arguments)]
            #[inline]
            pub fn encode_with_default<K, V, $($generic,)* B, KE, KL, VE, VL>(
                key_encode: KE,
                key_encoded_len: KL,
                value_encode: VE,
                value_encoded_len: VL,
                value_default: &V,
                tag: u32,
                values: &$map,
                buf: &mut B,
            ) where
                B: BufMut,
                KE: Fn(u32, &K, &mut B),
                KL: Fn(u32, &K) -> usize,
                VE: Fn(u32, &V, &mut B),
                VL: Fn(u32, &V) -> usize,
            {
                let _ = value_default;
                encode(key_encode, key_encoded_len, value_encode, value_encoded_len, tag, values, buf)
            }

            /// Reads one entry, whose key (of the map field) has just been read, and inserts
            /// it into `values`, replacing an entry with the same key. A missing key or value
            /// is `Default::default()`.
            #[inline]
            pub fn merge<K, V, $($generic,)* B, KM, VM>(
                key_merge: KM,
                value_merge: VM,
                values: &mut $map,
                buf: &mut B,
                ctx: DecodeContext,
            ) -> Result<(), DecodeError>
            where
                K: Default,
                V: Default,
                $($bounds)*
                B: Buf,
                KM: Fn(WireType, &mut K, &mut B, DecodeContext) -> Result<(), DecodeError>,
                VM: Fn(WireType, &mut V, &mut B, DecodeContext) -> Result<(), DecodeError>,
            {
                merge_with_default(key_merge, value_merge, V::default(), values, buf, ctx)
            }

            /// [`merge`] with `value_default` as the value of an entry that leaves its value
            /// out.
            #[inline]
            pub fn merge_with_default<K, V, $($generic,)* B, KM, VM>(
                key_merge: KM,
                value_merge: VM,
                value_default: V,
                values: &mut $map,
                buf: &mut B,
                ctx: DecodeContext,
            ) -> Result<(), DecodeError>
            where
                K: Default,
                $($bounds)*
                B: Buf,
                KM: Fn(WireType, &mut K, &mut B, DecodeContext) -> Result<(), DecodeError>,
                VM: Fn(WireType, &mut V, &mut B, DecodeContext) -> Result<(), DecodeError>,
            {
                let (key, value) = super::merge_entry(
                    key_merge,
                    value_merge,
                    K::default(),
                    value_default,
                    buf,
                    ctx,
                )?;
                values.insert(key, value);
                Ok(())
            }

            /// The bytes that [`encode`] writes.
            #[inline]
            pub fn encoded_len<K, V, $($generic,)* KL, VL>(
                key_encoded_len: KL,
                value_encoded_len: VL,
                tag: u32,
                values: &$map,
            ) -> usize
            where
                KL: Fn(u32, &K) -> usize,
                VL: Fn(u32, &V) -> usize,
            {
                super::entries_len(key_encoded_len, value_encoded_len, tag, values.iter())
            }

            /// [`encode`] with the key's and the value's functions named by their
            /// [`ValueKind`]s.
            #[inline]
            #[doc(hidden)]
            pub fn encode_as<K, V, $($generic,)* B, KK, VK>(
                key: KK,
                value: VK,
                tag: u32,
                values: &$map,
                buf: &mut B,
            ) where
                B: BufMut,
                KK: ValueKind<K>,
                VK: ValueKind<V>,
            {
                let _ = (key, value);
                encode(
                    KK::encode_value,
                    KK::encoded_len_value,
                    VK::encode_value,
                    VK::encoded_len_value,
                    tag,
                    values,
                    buf,
                )
            }

            /// Checks that `wire_type` is length-delimited, as every entry is, then [`merge`]s
            /// one entry with the key's and the value's functions named by their
            /// [`ValueKind`]s.
            #[inline]
            #[doc(hidden)]
            pub fn merge_as<K, V, $($generic,)* B, KK, VK>(
                key: KK,
                value: VK,
                wire_type: WireType,
                values: &mut $map,
                buf: &mut B,
                ctx: DecodeContext,
            ) -> Result<(), DecodeError>
            where
                K: Default,
                V: Default,
                $($bounds)*
                B: Buf,
                KK: ValueKind<K>,
                VK: ValueKind<V>,
            {
                let _ = (key, value);
                check_wire_type(WireType::LengthDelimited, wire_type)?;
                merge(KK::merge_value, VK::merge_value, values, buf, ctx)
            }

            /// [`merge_as`] with `value_default` as the value of an entry that leaves its
            /// value out.
            #[allow(clippy::too_many_arguments)]
            #[inline]
            #[doc(hidden)]
            pub fn merge_as_with_default<K, V, $($generic,)* B, KK, VK>(
                key: KK,
                value: VK,
                value_default: V,
                wire_type: WireType,
                values: &mut $map,
                buf: &mut B,
                ctx: DecodeContext,
            ) -> Result<(), DecodeError>
            where
                K: Default,
                $($bounds)*
                B: Buf,
                KK: ValueKind<K>,
                VK: ValueKind<V>,
            {
                let _ = (key, value);
                check_wire_type(WireType::LengthDelimited, wire_type)?;
                merge_with_default(KK::merge_value, VK::merge_value, value_default, values, buf, ctx)
            }

            /// The bytes that [`encode_as`] writes.
            #[inline]
            #[doc(hidden)]
            pub fn encoded_len_as<K, V, $($generic,)* KK, VK>(
                key: KK,
                value: VK,
                tag: u32,
                values: &$map,
            ) -> usize
            where
                KK: ValueKind<K>,
                VK: ValueKind<V>,
            {
                let _ = (key, value);
                encoded_len(KK::encoded_len_value, VK::encoded_len_value, tag, values)
            }

            /// The bytes that [`encode_with_default`] writes.
            #[inline]
            pub fn encoded_len_with_default<K, V, $($generic,)* KL, VL>(
                key_encoded_len: KL,
                value_encoded_len: VL,
                value_default: &V,
                tag: u32,
                values: &$map,
            ) -> usize
            where
                KL: Fn(u32, &K) -> usize,
                VL: Fn(u32, &V) -> usize,
            {
                let _ = value_default;
                encoded_len(key_encoded_len, value_encoded_len, tag, values)
            }
        }
    };
}

map_module! {
    #[cfg(feature = "std")]
    /// Map fields held in a `std::collections::HashMap`, with any hasher that has a default.
    /// Only with the `std` feature.
    ///
    /// ```
    /// use std::collections::HashMap;
    /// use quelt::encoding::{self, hash_map, DecodeContext};
    ///
    /// let map = HashMap::from([(7u32, String::from("seven"))]);
    /// let mut buf = Vec::new();
    /// hash_map::encode(
    ///     encoding::uint32::encode,
    ///     encoding::uint32::encoded_len,
    ///     encoding::string::encode,
    ///     encoding::string::encoded_len,
    ///     1,
    ///     &map,
    ///     &mut buf,
    /// );
    ///
    /// let mut decoded: HashMap<u32, String> = HashMap::new();
    /// let mut input = &buf[1..]; // after the key of field 1
    /// let ctx = DecodeContext::default();
    /// hash_map::merge(encoding::uint32::merge, encoding::string::merge, &mut decoded, &mut input, ctx)
    ///     .unwrap();
    /// assert_eq!(decoded, map);
    /// ```
    mod hash_map for std::collections::HashMap<K, V, S>, generics [S],
    where [K: Eq + core::hash::Hash, S: core::hash::BuildHasher + Default,]
}

map_module! {
    /// Map fields held in a `BTreeMap`, which encodes its entries in key order.
    ///
    /// ```
    /// use std::collections::BTreeMap;
    /// use quelt::encoding::{self, btree_map, DecodeContext};
    ///
    /// let mut map = BTreeMap::from([(String::from("a"), 1)]);
    /// let mut buf = Vec::new();
    /// btree_map::encode(
    ///     encoding::string::encode,
    ///     encoding::string::encoded_len,
    ///     encoding::int32::encode,
    ///     encoding::int32::encoded_len,
    ///     4,
    ///     &map,
    ///     &mut buf,
    /// );
    /// assert_eq!(buf, [0x22, 0x05, 0x0a, 0x01, b'a', 0x10, 0x01]);
    /// let len = btree_map::encoded_len(encoding::string::encoded_len, encoding::int32::encoded_len, 4, &map);
    /// assert_eq!(len, buf.len());
    ///
    /// // After the key of field 4, an entry that leaves out its value.
    /// let mut input: &[u8] = &[0x03, 0x0a, 0x01, b'b'];
    /// let ctx = DecodeContext::default();
    /// btree_map::merge(encoding::string::merge, encoding::int32::merge, &mut map, &mut input, ctx)
    ///     .unwrap();
    /// assert_eq!(map.get("b"), Some(&0));
    /// ```
    mod btree_map for alloc::collections::BTreeMap<K, V>, generics [],
    where [K: Ord,]
}
