//! One description of every message that the formats beyond binary (JSON, the text format)
//! read: names, numbers and kinds of fields ([`MessageDescriptor`]), and access to field values
//! by index through `dyn` [`Reflect`], so that a format is library code instead of code
//! generated per message.
//!
//! `#[derive(quelt::Reflect)]` next to `quelt::Message` (and on `Oneof` and `Enumeration`
//! enums) writes a constant descriptor ([`ReflectMessage`], [`ReflectOneof`],
//! [`ReflectEnum`]) and the two `match`es of [`Reflect`]; the rest is here.
//!
//! # Example
//!
//! Reading and setting a message through its description:
//!
//! ```
//! use quelt::reflect::{FieldMut, FieldRef, Reflect, Value};
//! # use quelt::reflect::{Cardinality, FieldDescriptor, Kind, MessageDescriptor, ReflectMessage};
//! # #[derive(Clone, PartialEq, quelt::Message)]
//! # struct Point { #[quelt(sint32)] x: i32, #[quelt(sint32, repeated)] path: Vec<i32> }
//! # impl ReflectMessage for Point {
//! #     const DESCRIPTOR: &'static MessageDescriptor = &MessageDescriptor::new("geo.Point", &[
//! #         FieldDescriptor::new(1, "x", "x", Kind::Sint32, Cardinality::Implicit),
//! #         FieldDescriptor::new(2, "path", "path", Kind::Sint32, Cardinality::Repeated),
//! #     ], &[]);
//! # }
//! # impl Reflect for Point {
//! #     fn field(&self, index: usize) -> FieldRef<'_> {
//! #         match index { 0 => quelt::reflect::get(&self.x), 1 => quelt::reflect::get(&self.path),
//! #             _ => quelt::reflect::oneofs(index - 2, []) }
//! #     }
//! #     fn field_mut(&mut self, index: usize) -> FieldMut<'_> {
//! #         match index { 0 => quelt::reflect::get_mut(&mut self.x),
//! #             1 => quelt::reflect::get_mut(&mut self.path),
//! #             _ => quelt::reflect::oneofs_mut(index - 2, []) }
//! #     }
//! # }
//! let mut point = Point { x: 3, path: vec![] };
//! let message: &mut dyn Reflect = &mut point;
//! assert_eq!(message.descriptor().full_name, "geo.Point");
//!
//! let (index, _) = message.descriptor().by_json_name("x").unwrap();
//! assert!(matches!(message.field(index), FieldRef::Value(Some(Value::I32(3)))));
//! if let FieldMut::List(list) = message.field_mut(1) {
//!     list.push().set(Value::I32(-1)).unwrap();
//! }
//! assert_eq!(point.path, [-1]);
//! ```

use alloc::boxed::Box;
use alloc::vec::Vec;
use core::any::Any;
use core::fmt;

use crate::{DecodeError, Message, UnknownFields};

// The nesting rule and an `Any`'s parts in place serve every format beyond binary.
#[cfg(any(feature = "json", feature = "text"))]
#[cfg_attr(not(feature = "json"), allow(dead_code))]
mod any;
#[cfg(any(feature = "json", feature = "text"))]
#[cfg_attr(not(feature = "json"), allow(dead_code))]
mod depth;
mod descriptor;
mod registry;
mod storage;
#[cfg(any(feature = "json", feature = "text"))]
pub(crate) mod suggest;
mod value;

#[cfg(any(feature = "json", feature = "text"))]
#[cfg_attr(not(feature = "json"), allow(unused_imports))]
pub(crate) use any::any_parts_in;
#[cfg(any(feature = "json", feature = "text"))]
pub use depth::MAX_RECURSION_LIMIT;
#[cfg(any(feature = "json", feature = "text"))]
#[cfg_attr(not(feature = "json"), allow(unused_imports))]
pub(crate) use depth::{clamp_limit, Depth};
pub use descriptor::{
    Cardinality, EnumDescriptor, FieldDescriptor, Kind, MessageDescriptor, OneofDescriptor,
};
pub use registry::TypeRegistry;
#[doc(hidden)]
pub use storage::{get, get_mut, Element, Field, OneofSlot};
pub use storage::{oneofs, oneofs_mut, ReflectOneof};
#[doc(hidden)]
pub use value::Slot;
pub use value::{FieldMut, FieldRef, List, ListMut, Map, MapMut, SlotMut, TypeMismatch, Value};

/// A message whose fields can be read and set by index, as described by its
/// [`MessageDescriptor`]. Object safe: the formats work on `&dyn Reflect`.
///
/// Derived with `#[derive(quelt::Message, quelt::Reflect)]`. The description and the helpers
/// of [`DynMessage`] come from [`ReflectMessage`] and [`Message`]; an implementation only
/// dispatches on the field index (see [`MessageDescriptor`] for how fields are numbered).
#[diagnostic::on_unimplemented(
    message = "the message `{Self}` does not derive `quelt::Reflect`",
    label = "derive `quelt::Reflect` on `{Self}`",
    note = "JSON, the text format and `dyn Reflect` read messages deriving `quelt::Reflect`"
)]
pub trait Reflect: DynMessage {
    /// Reads the field at `index`; an index past the last field reads as unset.
    fn field(&self, index: usize) -> FieldRef<'_>;

    /// Gives the field at `index` to be set. A oneof member that is not the selected one
    /// replaces the selected one, at its default value.
    fn field_mut(&mut self, index: usize) -> FieldMut<'_>;

    /// The fields that the message kept without knowing them, if it keeps them.
    fn unknown_fields(&self) -> Option<&UnknownFields> {
        None
    }

    /// [`unknown_fields`](Reflect::unknown_fields), to be changed.
    fn unknown_fields_mut(&mut self) -> Option<&mut UnknownFields> {
        None
    }

    /// The message as `dyn Reflect`: a box gives its contents.
    #[doc(hidden)]
    fn as_dyn(&self) -> &dyn Reflect
    where
        Self: Sized,
    {
        self
    }

    /// [`as_dyn`](Reflect::as_dyn), to be changed.
    #[doc(hidden)]
    fn as_dyn_mut(&mut self) -> &mut dyn Reflect
    where
        Self: Sized,
    {
        self
    }
}

/// Whether `value`, of the field at `index` of a message, is what binary encoding leaves out
/// for a field without presence, and the formats with it: its type's zero, or the default the
/// declaration gives (`declared_default`), which `defaults`, a message of the same type at its
/// default, holds. `defaults` is needed only for a field that declares one.
#[cfg(any(feature = "json", feature = "text"))]
pub(crate) fn is_default_of(
    field: &FieldDescriptor,
    defaults: Option<&dyn Reflect>,
    index: usize,
    value: Value<'_>,
) -> bool {
    match defaults
        .filter(|_| field.declared_default)
        .map(|d| d.field(index))
    {
        Some(FieldRef::Value(Some(default))) => value.same_as(&default),
        _ => value.is_default(),
    }
}

/// A default message for [`is_default_of`], made only for a message type that has a field with
/// a declared default.
#[cfg(any(feature = "json", feature = "text"))]
pub(crate) fn defaults_for(message: &dyn Reflect) -> Option<Box<dyn Reflect>> {
    let descriptor = message.descriptor();
    descriptor
        .iter()
        .any(|(_, f)| f.declared_default)
        .then(|| message.new_dyn())
}

/// The description of a message type, known without a value.
#[diagnostic::on_unimplemented(
    message = "the message `{Self}` does not derive `quelt::Reflect`",
    label = "derive `quelt::Reflect` on `{Self}`",
    note = "JSON, the text format and `dyn Reflect` read messages deriving `quelt::Reflect`"
)]
pub trait ReflectMessage {
    /// The message's description.
    const DESCRIPTOR: &'static MessageDescriptor;
}

/// An enumeration: what `#[derive(quelt::Reflect)]` writes for an `Enumeration` enum.
#[diagnostic::on_unimplemented(
    message = "the enumeration `{Self}` does not derive `quelt::Reflect`",
    label = "derive `quelt::Reflect` on `{Self}`",
    note = "the names of an enumeration's values come from its `quelt::Reflect`"
)]
pub trait ReflectEnum {
    /// The enumeration's description.
    const DESCRIPTOR: &'static EnumDescriptor;
}

/// The descriptor of `M`, as a function for [`Kind::Message`] and [`Kind::Group`].
pub fn descriptor_of<M: ReflectMessage>() -> &'static MessageDescriptor {
    M::DESCRIPTOR
}

/// The descriptor of the messages that a field of storage type `S` holds (`Option<Box<M>>`,
/// `Vec<M>`, a map of `M` values ...): what derived code names a message field's kind by, since
/// a message field's attributes do not name its type.
pub fn message_of<S: Nested>() -> &'static MessageDescriptor {
    S::Message::DESCRIPTOR
}

/// A storage type of message values; see [`message_of`]. Every such type describes its
/// message as a [`ReflectMessage`], so that a message without one is reported by its own name
/// (the compiler follows `Option<Inner>` to `Inner` when only one impl can apply).
#[doc(hidden)]
#[diagnostic::on_unimplemented(
    message = "the message `{Self}` does not derive `quelt::Reflect`",
    label = "derive `quelt::Reflect` on `{Self}`",
    note = "JSON, the text format and `dyn Reflect` read messages deriving `quelt::Reflect`"
)]
pub trait Nested {
    type Message: ReflectMessage;
}

impl<S: ReflectMessage> Nested for S {
    type Message = S;
}

#[doc(hidden)]
impl<M: ReflectMessage> ReflectMessage for Option<M> {
    const DESCRIPTOR: &'static MessageDescriptor = M::DESCRIPTOR;
}

#[doc(hidden)]
impl<M: ReflectMessage> ReflectMessage for Vec<M> {
    const DESCRIPTOR: &'static MessageDescriptor = M::DESCRIPTOR;
}

#[doc(hidden)]
impl<K, M: ReflectMessage> ReflectMessage for alloc::collections::BTreeMap<K, M> {
    const DESCRIPTOR: &'static MessageDescriptor = M::DESCRIPTOR;
}

#[cfg(feature = "std")]
#[doc(hidden)]
impl<K, M: ReflectMessage, H> ReflectMessage for std::collections::HashMap<K, M, H> {
    const DESCRIPTOR: &'static MessageDescriptor = M::DESCRIPTOR;
}

/// What every [`Reflect`] message can do through `dyn`, given by its [`Message`] and
/// [`ReflectMessage`] implementations.
pub trait DynMessage: Any + fmt::Debug {
    /// The message's description.
    fn descriptor(&self) -> &'static MessageDescriptor;
    /// Appends the message's binary encoding to `buf`.
    fn encode_dyn(&self, buf: &mut Vec<u8>);
    /// The length of the binary encoding.
    fn encoded_len_dyn(&self) -> usize;
    /// Decodes `bytes` into the message, as [`Message::merge`].
    fn merge_dyn(&mut self, bytes: &[u8]) -> Result<(), DecodeError>;
    /// Resets every field.
    fn clear_dyn(&mut self);
    /// A new message of the same type at its default.
    fn new_dyn(&self) -> Box<dyn Reflect>;
    /// The message as `Any`, to downcast.
    fn as_any(&self) -> &dyn Any;
    /// The message as `Any`, to downcast and change.
    fn as_any_mut(&mut self) -> &mut dyn Any;
    /// The boxed message as `Any`, to downcast into its own type.
    fn into_any(self: Box<Self>) -> Box<dyn Any>;
}

impl<M> DynMessage for M
where
    M: Reflect + ReflectMessage + Message + Default,
{
    fn descriptor(&self) -> &'static MessageDescriptor {
        M::DESCRIPTOR
    }
    fn encode_dyn(&self, buf: &mut Vec<u8>) {
        self.encode_raw(buf)
    }
    fn encoded_len_dyn(&self) -> usize {
        self.encoded_len()
    }
    fn merge_dyn(&mut self, bytes: &[u8]) -> Result<(), DecodeError> {
        self.merge(bytes)
    }
    fn clear_dyn(&mut self) {
        self.clear()
    }
    fn new_dyn(&self) -> Box<dyn Reflect> {
        Box::new(M::default())
    }
    fn as_any(&self) -> &dyn Any {
        self
    }
    fn as_any_mut(&mut self) -> &mut dyn Any {
        self
    }
    fn into_any(self: Box<Self>) -> Box<dyn Any> {
        self
    }
}

impl dyn Reflect {
    /// Whether the message is an `M`.
    pub fn is<M: Reflect>(&self) -> bool {
        self.as_any().is::<M>()
    }

    /// The message as an `M`, if it is one.
    pub fn downcast_ref<M: Reflect>(&self) -> Option<&M> {
        self.as_any().downcast_ref()
    }

    /// The message as an `M`, if it is one, to be changed.
    pub fn downcast_mut<M: Reflect>(&mut self) -> Option<&mut M> {
        self.as_any_mut().downcast_mut()
    }

    /// The boxed message as an `M`, or the box back if it is another type.
    pub fn downcast<M: Reflect>(self: Box<Self>) -> Result<Box<M>, Box<dyn Reflect>> {
        if self.is::<M>() {
            match self.into_any().downcast() {
                Ok(message) => Ok(message),
                Err(_) => unreachable!("checked by is"),
            }
        } else {
            Err(self)
        }
    }
}

/// A boxed message reflects as the message itself (recursive messages box their fields).
// Not offered as the way out when a message lacks `Reflect`: the message itself needs the derive.
#[diagnostic::do_not_recommend]
impl<M: Reflect + ReflectMessage + Message + Default> Reflect for Box<M> {
    fn field(&self, index: usize) -> FieldRef<'_> {
        (**self).field(index)
    }
    fn field_mut(&mut self, index: usize) -> FieldMut<'_> {
        (**self).field_mut(index)
    }
    fn unknown_fields(&self) -> Option<&UnknownFields> {
        (**self).unknown_fields()
    }
    fn unknown_fields_mut(&mut self) -> Option<&mut UnknownFields> {
        (**self).unknown_fields_mut()
    }
    fn as_dyn(&self) -> &dyn Reflect {
        &**self
    }
    fn as_dyn_mut(&mut self) -> &mut dyn Reflect {
        &mut **self
    }
}

impl<M: ReflectMessage> ReflectMessage for Box<M> {
    const DESCRIPTOR: &'static MessageDescriptor = M::DESCRIPTOR;
}
