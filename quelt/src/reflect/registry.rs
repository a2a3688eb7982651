//! Message types by full name, for `google.protobuf.Any`: [`TypeRegistry`].

use alloc::boxed::Box;
use alloc::collections::BTreeMap;

use super::{Reflect, ReflectMessage};
use crate::Message;

/// Message types by full name: what a format consults to read or write an `Any` whose type is
/// known only by its URL.
#[derive(Clone, Default)]
pub struct TypeRegistry {
    types: BTreeMap<&'static str, fn() -> Box<dyn Reflect>>,
}

fn new_message<M: Reflect + Default>() -> Box<dyn Reflect> {
    Box::new(M::default())
}

impl TypeRegistry {
    /// A registry without types.
    pub const fn new() -> TypeRegistry {
        TypeRegistry {
            types: BTreeMap::new(),
        }
    }

    /// Registers `M` under its full name (a type of the same name is replaced).
    pub fn register<M: Reflect + ReflectMessage + Message + Default>(&mut self) -> &mut Self {
        self.types.insert(M::DESCRIPTOR.full_name, new_message::<M>);
        self
    }

    /// Registers every type of `other` (replacing those of the same names).
    pub fn extend(&mut self, other: &TypeRegistry) -> &mut Self {
        self.types
            .extend(other.types.iter().map(|(name, new)| (*name, *new)));
        self
    }

    /// Whether a type of this full name is registered.
    pub fn contains(&self, full_name: &str) -> bool {
        self.types.contains_key(full_name)
    }

    /// A new message, at its default, of the type with this full name.
    pub fn new_message(&self, full_name: &str) -> Option<Box<dyn Reflect>> {
        self.types.get(full_name).map(|new| new())
    }

    /// A new message of the type that a type URL names: the full name after the URL's last
    /// `/` (`type.googleapis.com/acme.Order` names `acme.Order`).
    pub fn new_message_for_url(&self, type_url: &str) -> Option<Box<dyn Reflect>> {
        let (_, name) = type_url.rsplit_once('/')?;
        self.new_message(name)
    }

    /// The registered full names, in order.
    pub fn names(&self) -> impl Iterator<Item = &'static str> + '_ {
        self.types.keys().copied()
    }
}

impl core::fmt::Debug for TypeRegistry {
    fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {
        f.debug_set().entries(self.types.keys()).finish()
    }
}
