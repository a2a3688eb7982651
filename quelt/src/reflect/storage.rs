//! Field access over the storage types that the derives fix, so that derived code only
//! dispatches on the field index: `::quelt::reflect::get(&self.x)` whatever `x` holds.

use alloc::boxed::Box;
use alloc::collections::BTreeMap;
use alloc::string::String;
use alloc::vec::Vec;

use super::value::{
    FieldMut, FieldRef, List, ListMut, Map, MapMut, Slot, SlotMut, TypeMismatch, Value,
};
use super::{FieldDescriptor, Reflect};

/// A value type that a field, list element or map entry stores: the scalars' Rust types and
/// every message.
#[doc(hidden)]
#[diagnostic::on_unimplemented(
    message = "the message `{Self}` does not derive `quelt::Reflect`",
    label = "derive `quelt::Reflect` on `{Self}`",
    note = "JSON, the text format and `dyn Reflect` read messages deriving `quelt::Reflect`"
)]
pub trait Element: Default + 'static {
    /// Whether the value is a message.
    const MESSAGE: bool = false;
    fn value(&self) -> Value<'_>;
    fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch>;
    fn message(&mut self) -> Option<&mut dyn Reflect> {
        None
    }
}

macro_rules! scalar {
    ($($ty:ty => $variant:ident,)*) => {$(
        impl Element for $ty {
            fn value(&self) -> Value<'_> {
                Value::$variant(*self)
            }
            fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch> {
                match value {
                    Value::$variant(value) => {
                        *self = value;
                        Ok(())
                    }
                    _ => Err(TypeMismatch),
                }
            }
        }
    )*};
}

scalar! {
    bool => Bool,
    i32 => I32,
    i64 => I64,
    u32 => U32,
    u64 => U64,
    f32 => F32,
    f64 => F64,
}

impl Element for String {
    fn value(&self) -> Value<'_> {
        Value::String(self)
    }
    fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch> {
        match value {
            Value::String(v) => {
                self.clear();
                self.push_str(v);
                Ok(())
            }
            _ => Err(TypeMismatch),
        }
    }
}

impl Element for Vec<u8> {
    fn value(&self) -> Value<'_> {
        Value::Bytes(self)
    }
    fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch> {
        match value {
            Value::Bytes(v) => {
                self.clear();
                self.extend_from_slice(v);
                Ok(())
            }
            _ => Err(TypeMismatch),
        }
    }
}

impl Element for bytes::Bytes {
    fn value(&self) -> Value<'_> {
        Value::Bytes(self)
    }
    fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch> {
        match value {
            Value::Bytes(v) => {
                *self = bytes::Bytes::copy_from_slice(v);
                Ok(())
            }
            _ => Err(TypeMismatch),
        }
    }
}

impl<M: Reflect + Default> Element for M {
    const MESSAGE: bool = true;
    fn value(&self) -> Value<'_> {
        Value::Message(self.as_dyn())
    }
    fn set(&mut self, _: Value<'_>) -> Result<(), TypeMismatch> {
        Err(TypeMismatch)
    }
    fn message(&mut self) -> Option<&mut dyn Reflect> {
        Some(self.as_dyn_mut())
    }
}

impl<T: Element> Slot for T {
    fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch> {
        Element::set(self, value)
    }
    fn message(&mut self) -> Option<&mut dyn Reflect> {
        Element::message(self)
    }
    fn clear(&mut self) {
        *self = T::default();
    }
}

impl<T: Element> Slot for Option<T> {
    fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch> {
        let mut new = T::default();
        new.set(value)?;
        *self = Some(new);
        Ok(())
    }
    fn message(&mut self) -> Option<&mut dyn Reflect> {
        if !T::MESSAGE {
            return None;
        }
        self.get_or_insert_with(T::default).message()
    }
    fn clear(&mut self) {
        *self = None;
    }
}

impl<T: Element> List for Vec<T> {
    fn len(&self) -> usize {
        <[T]>::len(self)
    }
    fn get(&self, index: usize) -> Option<Value<'_>> {
        <[T]>::get(self, index).map(T::value)
    }
}

impl<T: Element> ListMut for Vec<T> {
    fn push(&mut self) -> SlotMut<'_> {
        Vec::push(self, T::default());
        let last = Vec::len(self) - 1;
        SlotMut::new(&mut self[last])
    }
    fn clear(&mut self) {
        Vec::clear(self)
    }
}

fn key<K: Element>(value: Value<'_>) -> Result<K, TypeMismatch> {
    let mut key = K::default();
    key.set(value)?;
    Ok(key)
}

impl<K: Element + Ord, V: Element> Map for BTreeMap<K, V> {
    fn len(&self) -> usize {
        BTreeMap::len(self)
    }
    fn iter(&self) -> Box<dyn Iterator<Item = (Value<'_>, Value<'_>)> + '_> {
        Box::new(BTreeMap::iter(self).map(|(k, v)| (k.value(), v.value())))
    }
}

impl<K: Element + Ord, V: Element> MapMut for BTreeMap<K, V> {
    fn insert(&mut self, key: Value<'_>) -> Result<SlotMut<'_>, TypeMismatch> {
        let key = self::key::<K>(key)?;
        let value = self.entry(key).or_default();
        *value = V::default();
        Ok(SlotMut::new(value))
    }
    fn clear(&mut self) {
        BTreeMap::clear(self)
    }
}

#[cfg(feature = "std")]
mod hash {
    use super::*;
    use core::hash::{BuildHasher, Hash};
    use std::collections::HashMap;

    impl<K, V, S> Map for HashMap<K, V, S>
    where
        K: Element + Eq + Hash,
        V: Element,
        S: BuildHasher + 'static,
    {
        fn len(&self) -> usize {
            HashMap::len(self)
        }
        fn iter(&self) -> Box<dyn Iterator<Item = (Value<'_>, Value<'_>)> + '_> {
            Box::new(HashMap::iter(self).map(|(k, v)| (k.value(), v.value())))
        }
    }

    impl<K, V, S> MapMut for HashMap<K, V, S>
    where
        K: Element + Eq + Hash,
        V: Element,
        S: BuildHasher + 'static,
    {
        fn insert(&mut self, key: Value<'_>) -> Result<SlotMut<'_>, TypeMismatch> {
            let key = super::key::<K>(key)?;
            let value = self.entry(key).or_default();
            *value = V::default();
            Ok(SlotMut::new(value))
        }
        fn clear(&mut self) {
            HashMap::clear(self)
        }
    }

    impl<K, V, S> Field for HashMap<K, V, S>
    where
        K: Element + Eq + Hash,
        V: Element,
        S: BuildHasher + 'static,
    {
        fn get(&self) -> FieldRef<'_> {
            FieldRef::Map(self)
        }
        fn get_mut(&mut self) -> FieldMut<'_> {
            FieldMut::Map(self)
        }
    }
}

/// The storage of a whole field: `T`, `Option<T>`, `Vec<T>`, a map, for every [`Element`]
/// `T` (an `Option<Box<M>>` is an `Option` of the boxed message).
#[doc(hidden)]
#[diagnostic::on_unimplemented(
    message = "`quelt::Reflect` can not read a field of type `{Self}`",
    label = "derive `quelt::Reflect` on the message type of this field",
    note = "the messages that a message deriving `quelt::Reflect` holds derive `quelt::Reflect` too"
)]
pub trait Field {
    fn get(&self) -> FieldRef<'_>;
    fn get_mut(&mut self) -> FieldMut<'_>;
}

impl<T: Element> Field for T {
    fn get(&self) -> FieldRef<'_> {
        FieldRef::Value(Some(self.value()))
    }
    fn get_mut(&mut self) -> FieldMut<'_> {
        FieldMut::Value(SlotMut::new(self))
    }
}

impl<T: Element> Field for Option<T> {
    fn get(&self) -> FieldRef<'_> {
        FieldRef::Value(self.as_ref().map(T::value))
    }
    fn get_mut(&mut self) -> FieldMut<'_> {
        FieldMut::Value(SlotMut::new(self))
    }
}

impl<T: Element> Field for Vec<T> {
    fn get(&self) -> FieldRef<'_> {
        FieldRef::List(self)
    }
    fn get_mut(&mut self) -> FieldMut<'_> {
        FieldMut::List(self)
    }
}

impl<K: Element + Ord, V: Element> Field for BTreeMap<K, V> {
    fn get(&self) -> FieldRef<'_> {
        FieldRef::Map(self)
    }
    fn get_mut(&mut self) -> FieldMut<'_> {
        FieldMut::Map(self)
    }
}

/// Read access to a field of any storage type; derived `field` arms call it.
#[inline]
pub fn get<F: Field>(field: &F) -> FieldRef<'_> {
    field.get()
}

/// Write access to a field of any storage type; derived `field_mut` arms call it.
#[inline]
pub fn get_mut<F: Field>(field: &mut F) -> FieldMut<'_> {
    field.get_mut()
}

/// A oneof enum: what `#[derive(quelt::Reflect)]` writes for an `Oneof` enum. Its members are
/// addressed by their index in [`FIELDS`](ReflectOneof::FIELDS).
#[diagnostic::on_unimplemented(
    message = "the oneof `{Self}` does not derive `quelt::Reflect`",
    label = "derive `quelt::Reflect` on `{Self}`",
    note = "the description of a oneof's members comes from its `quelt::Reflect`"
)]
pub trait ReflectOneof: Sized + 'static {
    /// The members; the derive lists them in number order.
    const FIELDS: &'static [FieldDescriptor];
    /// The selected member's index and value.
    fn member(&self) -> (usize, FieldRef<'_>);
    /// The selected member's value, to be set.
    fn member_mut(&mut self) -> FieldMut<'_>;
    /// The member at `index` with its default value.
    fn select(index: usize) -> Option<Self>;
}

/// A message's oneof field (`Option<E>`), seen without its enum type.
#[doc(hidden)]
pub trait OneofSlot {
    fn count(&self) -> usize;
    fn get(&self, index: usize) -> FieldRef<'_>;
    fn get_mut(&mut self, index: usize) -> FieldMut<'_>;
    /// The selected member's value, when it is singular.
    fn selected_mut(&mut self) -> Option<&mut dyn Slot>;
    fn unset(&mut self);
}

impl<E: ReflectOneof> OneofSlot for Option<E> {
    fn count(&self) -> usize {
        E::FIELDS.len()
    }
    fn get(&self, index: usize) -> FieldRef<'_> {
        match self {
            Some(member) => match member.member() {
                (selected, value) if selected == index => value,
                _ => FieldRef::Value(None),
            },
            None => FieldRef::Value(None),
        }
    }
    fn get_mut(&mut self, index: usize) -> FieldMut<'_> {
        if self.as_ref().map(|member| member.member().0) != Some(index) {
            *self = E::select(index);
        }
        match E::FIELDS.get(index) {
            Some(field) if self.is_some() && !field.is_list() && field.map_key().is_none() => {
                FieldMut::Value(SlotMut::member(self))
            }
            _ => match self {
                Some(member) => member.member_mut(),
                None => FieldMut::None,
            },
        }
    }
    fn selected_mut(&mut self) -> Option<&mut dyn Slot> {
        match self.as_mut()?.member_mut() {
            FieldMut::Value(slot) => slot.into_plain(),
            _ => None,
        }
    }
    fn unset(&mut self) {
        *self = None;
    }
}

/// The oneof member at `index`, counted over the message's oneofs in order; derived `field`
/// arms call it past the message's own fields.
pub fn oneofs<'a, const N: usize>(mut index: usize, slots: [&'a dyn OneofSlot; N]) -> FieldRef<'a> {
    for slot in slots {
        let count = slot.count();
        if index < count {
            return slot.get(index);
        }
        index -= count;
    }
    FieldRef::Value(None)
}

/// Like [`oneofs`], to be set: selecting a member that is not the current one replaces it with
/// the new member at its default.
pub fn oneofs_mut<'a, const N: usize>(
    mut index: usize,
    slots: [&'a mut dyn OneofSlot; N],
) -> FieldMut<'a> {
    for slot in slots {
        let count = slot.count();
        if index < count {
            return slot.get_mut(index);
        }
        index -= count;
    }
    FieldMut::None
}
