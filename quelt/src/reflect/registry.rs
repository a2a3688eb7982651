//! Message types by full name, for `google.protobuf.Any`, and extension fields by the message
//! they extend: [`TypeRegistry`].

use alloc::boxed::Box;
use alloc::collections::BTreeMap;
use alloc::vec::Vec;

use super::{FieldDescriptor, Reflect, ReflectMessage};
use crate::Message;

/// Message types by full name: what a format consults to read or write an `Any` whose type is
/// known only by its URL. It also describes extension fields, which a message keeps with its
/// unknown fields and the formats name by their full names (`[acme.ext_field]`).
///
/// Fill it with [`register`](TypeRegistry::register), with the `register` function that
/// quelt-build writes for each package (`json(true)`), or with `quelt_types::registry()` for
/// the well-known types; hand it to `quelt::json::Options::registry` or
/// `quelt::text::Options::registry`, or make it the process-wide one with `set_global`.
///
/// ```
/// use quelt::reflect::{FieldDescriptor, Kind, TypeRegistry};
///
/// #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
/// #[reflect(package = "acme")]
/// struct Order {
///     #[quelt(string, tag = "1")]
///     id: String,
/// }
///
/// let mut registry = TypeRegistry::new();
/// registry.register::<Order>();
/// // An extension of acme.Order: field 100, an int32, named acme.priority.
/// registry.register_extension(
///     "acme.Order",
///     FieldDescriptor::optional(100, "acme.priority", "[acme.priority]", Kind::Int32),
/// );
/// assert!(registry.contains("acme.Order"));
/// let order = registry.new_message_for_url("type.googleapis.com/acme.Order").unwrap();
/// assert_eq!(order.descriptor().full_name, "acme.Order");
/// assert_eq!(registry.extension("acme.Order", "acme.priority").unwrap().number, 100);
/// assert_eq!(format!("{registry:?}"), "{\"acme.Order\", \"acme.priority\"}");
/// ```
#[derive(Clone, Default)]
pub struct TypeRegistry {
    types: BTreeMap<&'static str, fn() -> Box<dyn Reflect>>,
    /// (full name of the extended message, the extension: `name` is its full name).
    extensions: Vec<(&'static str, FieldDescriptor)>,
}

fn new_message<M: Reflect + Default>() -> Box<dyn Reflect> {
    Box::new(M::default())
}

impl TypeRegistry {
    /// A registry without types.
    pub const fn new() -> TypeRegistry {
        TypeRegistry {
            types: BTreeMap::new(),
            extensions: Vec::new(),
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
        for &(extendee, field) in &other.extensions {
            self.register_extension(extendee, field);
        }
        self
    }

    /// Registers an extension of the message with full name `extendee`; `field.name` is the
    /// extension's full name (`acme.v1.priority`). An extension of the same number or name
    /// is replaced.
    pub fn register_extension(
        &mut self,
        extendee: &'static str,
        field: FieldDescriptor,
    ) -> &mut Self {
        self.extensions.retain(|(of, known)| {
            *of != extendee || (known.number != field.number && known.name != field.name)
        });
        self.extensions.push((extendee, field));
        self
    }

    /// The extensions of the message with full name `extendee`, in the order registered.
    pub fn extensions<'a>(
        &'a self,
        extendee: &'a str,
    ) -> impl Iterator<Item = &'a FieldDescriptor> + 'a {
        self.extensions
            .iter()
            .filter(move |(of, _)| *of == extendee)
            .map(|(_, field)| field)
    }

    /// The extension of `extendee` with the full name `name`.
    pub fn extension(&self, extendee: &str, name: &str) -> Option<&FieldDescriptor> {
        self.extensions
            .iter()
            .find(|(of, field)| *of == extendee && field.name == name)
            .map(|(_, field)| field)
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

/// The process-wide registry, once set.
#[cfg(feature = "std")]
static GLOBAL: std::sync::OnceLock<TypeRegistry> = std::sync::OnceLock::new();

#[cfg(feature = "std")]
impl TypeRegistry {
    /// Makes this the process-wide registry: the one that the formats consult when they are
    /// given none — the serde impls of messages (`serde_json::to_string` of a struct holding
    /// a message with an `Any`), `quelt::json::to_string` and the other
    /// functions with default options. Options given a registry of their own use that one
    /// instead.
    ///
    /// It is set once, typically at the start of `main`: until then no type is registered
    /// process-wide (an `Any` then prints and parses only with options given a registry), and
    /// a second call changes nothing and gives its registry back as the error.
    ///
    /// ```
    /// use quelt::reflect::TypeRegistry;
    /// # #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
    /// # #[reflect(package = "acme")]
    /// # struct Order { #[quelt(string, tag = "1")] id: String }
    ///
    /// let mut registry = TypeRegistry::new();
    /// registry.register::<Order>();
    /// assert!(registry.set_global().is_ok());
    /// assert!(TypeRegistry::global().unwrap().contains("acme.Order"));
    /// // Set once: a second registry is handed back.
    /// assert!(TypeRegistry::new().set_global().is_err());
    /// ```
    pub fn set_global(self) -> Result<(), TypeRegistry> {
        GLOBAL.set(self)
    }

    /// The process-wide registry, if [`set_global`](TypeRegistry::set_global) set it.
    pub fn global() -> Option<&'static TypeRegistry> {
        GLOBAL.get()
    }
}

impl core::fmt::Debug for TypeRegistry {
    fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {
        f.debug_set()
            .entries(self.types.keys())
            .entries(self.extensions.iter().map(|(_, field)| field.name))
            .finish()
    }
}
