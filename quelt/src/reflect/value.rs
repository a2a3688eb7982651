//! Borrowed views of field values: what [`Reflect::field`] and [`Reflect::field_mut`] return.

use alloc::boxed::Box;
use core::fmt;

use super::storage::OneofSlot;
use super::Reflect;

/// One value, borrowed: a singular field's, a list element's, a map key's or value's.
///
/// The variant follows the storage type; the field's [`Kind`](super::Kind) tells the rest
/// (an `I32` is an `int32`, `sint32`, `sfixed32` or an enumeration's number).
#[derive(Clone, Copy)]
pub enum Value<'a> {
    /// `bool`.
    Bool(bool),
    /// `int32`, `sint32`, `sfixed32`, an enumeration.
    I32(i32),
    /// `int64`, `sint64`, `sfixed64`.
    I64(i64),
    /// `uint32`, `fixed32`.
    U32(u32),
    /// `uint64`, `fixed64`.
    U64(u64),
    /// `float`.
    F32(f32),
    /// `double`.
    F64(f64),
    /// `string`.
    String(&'a str),
    /// `bytes`.
    Bytes(&'a [u8]),
    /// A message or group.
    Message(&'a dyn Reflect),
}

impl Value<'_> {
    /// Whether the value is its type's default, as a field without presence leaves it out:
    /// `false`, zero, empty. `-0.0` is not a default (its bits differ and the wire carries
    /// it); a message never is.
    pub fn is_default(&self) -> bool {
        match *self {
            Value::Bool(v) => !v,
            Value::I32(v) => v == 0,
            Value::I64(v) => v == 0,
            Value::U32(v) => v == 0,
            Value::U64(v) => v == 0,
            Value::F32(v) => v.to_bits() == 0,
            Value::F64(v) => v.to_bits() == 0,
            Value::String(v) => v.is_empty(),
            Value::Bytes(v) => v.is_empty(),
            Value::Message(_) => false,
        }
    }
}

impl Value<'_> {
    /// Whether two values are the same to the binary encoding: floats by their bits (so `-0.0`
    /// is not `0.0`, and a NaN is itself); a message is never the same as anything.
    #[cfg(any(feature = "json", feature = "text"))]
    pub(crate) fn same_as(&self, other: &Value<'_>) -> bool {
        match (*self, *other) {
            (Value::Bool(a), Value::Bool(b)) => a == b,
            (Value::I32(a), Value::I32(b)) => a == b,
            (Value::I64(a), Value::I64(b)) => a == b,
            (Value::U32(a), Value::U32(b)) => a == b,
            (Value::U64(a), Value::U64(b)) => a == b,
            (Value::F32(a), Value::F32(b)) => a.to_bits() == b.to_bits(),
            (Value::F64(a), Value::F64(b)) => a.to_bits() == b.to_bits(),
            (Value::String(a), Value::String(b)) => a == b,
            (Value::Bytes(a), Value::Bytes(b)) => a == b,
            _ => false,
        }
    }
}

impl fmt::Debug for Value<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            Value::Bool(v) => write!(f, "Bool({v:?})"),
            Value::I32(v) => write!(f, "I32({v:?})"),
            Value::I64(v) => write!(f, "I64({v:?})"),
            Value::U32(v) => write!(f, "U32({v:?})"),
            Value::U64(v) => write!(f, "U64({v:?})"),
            Value::F32(v) => write!(f, "F32({v:?})"),
            Value::F64(v) => write!(f, "F64({v:?})"),
            Value::String(v) => write!(f, "String({v:?})"),
            Value::Bytes(v) => write!(f, "Bytes({v:?})"),
            Value::Message(v) => write!(f, "Message({v:?})"),
        }
    }
}

/// A value of another type than the field's was given to a setter.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct TypeMismatch;

impl fmt::Display for TypeMismatch {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("value of the wrong type for the field")
    }
}

#[cfg(feature = "std")]
impl std::error::Error for TypeMismatch {}

/// Read access to one field.
#[derive(Debug)]
pub enum FieldRef<'a> {
    /// A singular field: its value, or `None` when a field with presence is unset (and for
    /// a oneof member that is not the selected one). A field without presence always has a
    /// value, possibly the default.
    Value(Option<Value<'a>>),
    /// A repeated field.
    List(&'a dyn List),
    /// A map field.
    Map(&'a dyn Map),
}

/// Write access to one field.
pub enum FieldMut<'a> {
    /// A singular field.
    Value(SlotMut<'a>),
    /// A repeated field.
    List(&'a mut dyn ListMut),
    /// A map field.
    Map(&'a mut dyn MapMut),
    /// No field has this index.
    None,
}

impl fmt::Debug for FieldMut<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(match self {
            FieldMut::Value(_) => "Value(SlotMut(..))",
            FieldMut::List(_) => "List(..)",
            FieldMut::Map(_) => "Map(..)",
            FieldMut::None => "None",
        })
    }
}

/// A place that holds one value, to be set: a singular field, a new list element, a map value.
pub struct SlotMut<'a>(Place<'a>);

enum Place<'a> {
    Plain(&'a mut dyn Slot),
    /// The selected member of a oneof, which clearing unsets.
    Member(&'a mut dyn OneofSlot),
}

impl<'a> SlotMut<'a> {
    pub(crate) fn new(slot: &'a mut dyn Slot) -> SlotMut<'a> {
        SlotMut(Place::Plain(slot))
    }

    pub(crate) fn member(oneof: &'a mut dyn OneofSlot) -> SlotMut<'a> {
        SlotMut(Place::Member(oneof))
    }

    pub(crate) fn into_plain(self) -> Option<&'a mut dyn Slot> {
        match self.0 {
            Place::Plain(slot) => Some(slot),
            Place::Member(_) => None,
        }
    }

    /// Stores a scalar value; a message slot refuses every value.
    pub fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch> {
        match &mut self.0 {
            Place::Plain(slot) => slot.set(value),
            Place::Member(oneof) => match oneof.selected_mut() {
                Some(slot) => slot.set(value),
                None => Err(TypeMismatch),
            },
        }
    }

    /// The message in a message slot, created (at its default) if the slot is unset;
    /// `None` for a scalar slot.
    pub fn message(self) -> Option<&'a mut dyn Reflect> {
        match self.0 {
            Place::Plain(slot) => slot.message(),
            Place::Member(oneof) => oneof.selected_mut()?.message(),
        }
    }

    /// Resets the slot: a field with presence (a oneof member too) becomes unset, one without
    /// presence takes its default.
    pub fn clear(&mut self) {
        match &mut self.0 {
            Place::Plain(slot) => slot.clear(),
            Place::Member(oneof) => oneof.unset(),
        }
    }
}

impl fmt::Debug for SlotMut<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("SlotMut(..)")
    }
}

/// What a [`SlotMut`] sets: implemented for every storage type of a singular value.
#[doc(hidden)]
pub trait Slot {
    /// Stores a scalar value; a message slot refuses every value.
    fn set(&mut self, value: Value<'_>) -> Result<(), TypeMismatch>;
    /// The message in a message slot, created (at its default) if the slot is unset;
    /// `None` for a scalar slot.
    fn message(&mut self) -> Option<&mut dyn Reflect>;
    /// Resets the slot: a field with presence becomes unset, one without its default.
    fn clear(&mut self);
}

/// A repeated field, read.
pub trait List {
    /// The number of elements.
    fn len(&self) -> usize;
    /// Whether there are no elements.
    fn is_empty(&self) -> bool {
        self.len() == 0
    }
    /// The element at `index`.
    fn get(&self, index: usize) -> Option<Value<'_>>;
}

impl fmt::Debug for dyn List + '_ {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list()
            .entries((0..self.len()).filter_map(|i| self.get(i)))
            .finish()
    }
}

/// A repeated field, written.
pub trait ListMut: List {
    /// Appends an element at its default value and gives it to be set.
    fn push(&mut self) -> SlotMut<'_>;
    /// Removes every element.
    fn clear(&mut self);
}

/// A map field, read.
pub trait Map {
    /// The number of entries.
    fn len(&self) -> usize;
    /// Whether there are no entries.
    fn is_empty(&self) -> bool {
        self.len() == 0
    }
    /// The entries as (key, value), in the map's own order.
    fn iter(&self) -> Box<dyn Iterator<Item = (Value<'_>, Value<'_>)> + '_>;
}

impl fmt::Debug for dyn Map + '_ {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// A map field, written.
pub trait MapMut: Map {
    /// Inserts `key` with the default value, replacing any value it had, and gives the value
    /// to be set; refuses a key of the wrong type.
    fn insert(&mut self, key: Value<'_>) -> Result<SlotMut<'_>, TypeMismatch>;
    /// Removes every entry.
    fn clear(&mut self);
}
