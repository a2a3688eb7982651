//! The static description of messages, oneofs and enumerations.

/// The value type of a field, a list element or a map key or value.
#[derive(Clone, Copy)]
pub enum Kind {
    /// `double`, stored as `f64`.
    Double,
    /// `float`, stored as `f32`.
    Float,
    /// `int32`, stored as `i32`.
    Int32,
    /// `int64`, stored as `i64`.
    Int64,
    /// `uint32`, stored as `u32`.
    Uint32,
    /// `uint64`, stored as `u64`.
    Uint64,
    /// `sint32`, stored as `i32`.
    Sint32,
    /// `sint64`, stored as `i64`.
    Sint64,
    /// `fixed32`, stored as `u32`.
    Fixed32,
    /// `fixed64`, stored as `u64`.
    Fixed64,
    /// `sfixed32`, stored as `i32`.
    Sfixed32,
    /// `sfixed64`, stored as `i64`.
    Sfixed64,
    /// `bool`.
    Bool,
    /// `string`, stored as `String`.
    String,
    /// `bytes`, stored as `Vec<u8>` or `Bytes`.
    Bytes,
    /// An enumeration, stored as its `i32` number (values outside the enumeration included).
    Enum(&'static EnumDescriptor),
    /// A nested message. A function, so that a message can contain itself.
    Message(fn() -> &'static MessageDescriptor),
    /// A nested message encoded as a group.
    Group(fn() -> &'static MessageDescriptor),
}

impl Kind {
    /// The type's name in a `.proto` file (`int32`, `bytes`): for an enumeration or a message,
    /// its full name.
    pub fn proto_name(&self) -> &'static str {
        match self {
            Kind::Double => "double",
            Kind::Float => "float",
            Kind::Int32 => "int32",
            Kind::Int64 => "int64",
            Kind::Uint32 => "uint32",
            Kind::Uint64 => "uint64",
            Kind::Sint32 => "sint32",
            Kind::Sint64 => "sint64",
            Kind::Fixed32 => "fixed32",
            Kind::Fixed64 => "fixed64",
            Kind::Sfixed32 => "sfixed32",
            Kind::Sfixed64 => "sfixed64",
            Kind::Bool => "bool",
            Kind::String => "string",
            Kind::Bytes => "bytes",
            Kind::Enum(descriptor) => descriptor.full_name,
            Kind::Message(describe) | Kind::Group(describe) => describe().full_name,
        }
    }

    /// The description of a message or group value.
    pub fn message(&self) -> Option<&'static MessageDescriptor> {
        match self {
            Kind::Message(describe) | Kind::Group(describe) => Some(describe()),
            _ => None,
        }
    }

    /// The description of an enumeration value.
    pub fn enumeration(&self) -> Option<&'static EnumDescriptor> {
        match self {
            Kind::Enum(descriptor) => Some(descriptor),
            _ => None,
        }
    }
}

impl core::fmt::Debug for Kind {
    fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {
        match self {
            Kind::Double => f.write_str("Double"),
            Kind::Float => f.write_str("Float"),
            Kind::Int32 => f.write_str("Int32"),
            Kind::Int64 => f.write_str("Int64"),
            Kind::Uint32 => f.write_str("Uint32"),
            Kind::Uint64 => f.write_str("Uint64"),
            Kind::Sint32 => f.write_str("Sint32"),
            Kind::Sint64 => f.write_str("Sint64"),
            Kind::Fixed32 => f.write_str("Fixed32"),
            Kind::Fixed64 => f.write_str("Fixed64"),
            Kind::Sfixed32 => f.write_str("Sfixed32"),
            Kind::Sfixed64 => f.write_str("Sfixed64"),
            Kind::Bool => f.write_str("Bool"),
            Kind::String => f.write_str("String"),
            Kind::Bytes => f.write_str("Bytes"),
            Kind::Enum(e) => write!(f, "Enum({})", e.full_name),
            Kind::Message(m) => write!(f, "Message({})", m().full_name),
            Kind::Group(m) => write!(f, "Group({})", m().full_name),
        }
    }
}

/// How many values a field holds and whether its absence is visible.
#[derive(Clone, Copy, Debug)]
pub enum Cardinality {
    /// A singular field without presence: it always has a value, absent means the default.
    Implicit,
    /// A singular field with presence (`optional`, a message field, a oneof member).
    Optional,
    /// A proto2 `required` field.
    Required,
    /// A `repeated` field; the field's kind is the element's.
    Repeated,
    /// A map field; the field's kind is the value's, this the key's.
    Map(Kind),
}

/// One field of a message (or member of a oneof).
#[derive(Clone, Copy, Debug)]
pub struct FieldDescriptor {
    /// The field number.
    pub number: u32,
    /// The protobuf name, as in the `.proto` file.
    pub name: &'static str,
    /// The JSON name (protoc's `json_name`).
    pub json_name: &'static str,
    /// The value type.
    pub kind: Kind,
    /// Singular, repeated or map.
    pub cardinality: Cardinality,
    /// Whether a field without presence declares a default other than its type's zero (which
    /// is then what encoding leaves out, and the formats with it).
    pub declared_default: bool,
}

impl FieldDescriptor {
    /// A field description; derived code builds its descriptors with this.
    pub const fn new(
        number: u32,
        name: &'static str,
        json_name: &'static str,
        kind: Kind,
        cardinality: Cardinality,
    ) -> FieldDescriptor {
        FieldDescriptor {
            number,
            name,
            json_name,
            kind,
            cardinality,
            declared_default: false,
        }
    }

    /// A singular field without presence; derived code names its fields through these
    /// constructors by cardinality, which keeps it short.
    pub const fn implicit(n: u32, name: &'static str, json: &'static str, kind: Kind) -> Self {
        Self::new(n, name, json, kind, Cardinality::Implicit)
    }

    /// A singular field without presence that declares a default other than its type's zero.
    pub const fn implicit_default(
        n: u32,
        name: &'static str,
        json: &'static str,
        kind: Kind,
    ) -> Self {
        let mut field = Self::new(n, name, json, kind, Cardinality::Implicit);
        field.declared_default = true;
        field
    }

    /// A singular field with presence.
    pub const fn optional(n: u32, name: &'static str, json: &'static str, kind: Kind) -> Self {
        Self::new(n, name, json, kind, Cardinality::Optional)
    }

    /// A `required` field.
    pub const fn required(n: u32, name: &'static str, json: &'static str, kind: Kind) -> Self {
        Self::new(n, name, json, kind, Cardinality::Required)
    }

    /// A `repeated` field of `kind` elements.
    pub const fn repeated(n: u32, name: &'static str, json: &'static str, kind: Kind) -> Self {
        Self::new(n, name, json, kind, Cardinality::Repeated)
    }

    /// A map field from `key` to `value`.
    pub const fn map(
        n: u32,
        name: &'static str,
        json: &'static str,
        key: Kind,
        value: Kind,
    ) -> Self {
        Self::new(n, name, json, value, Cardinality::Map(key))
    }

    /// Whether the field is `repeated` (maps are not).
    pub fn is_list(&self) -> bool {
        matches!(self.cardinality, Cardinality::Repeated)
    }

    /// The key kind of a map field.
    pub fn map_key(&self) -> Option<Kind> {
        match self.cardinality {
            Cardinality::Map(key) => Some(key),
            _ => None,
        }
    }
}

/// A oneof of a message: its name and its members.
#[derive(Clone, Copy, Debug)]
pub struct OneofDescriptor {
    /// The protobuf name of the oneof.
    pub name: &'static str,
    /// The members; the derive lists them in number order.
    pub fields: &'static [FieldDescriptor],
}

impl OneofDescriptor {
    /// A oneof description; derived code builds its descriptors with this.
    pub const fn new(name: &'static str, fields: &'static [FieldDescriptor]) -> OneofDescriptor {
        OneofDescriptor { name, fields }
    }
}

/// A message type: its full name and fields.
///
/// A field is addressed by its index: first the message's own fields in the order of `fields`,
/// then the members of each oneof in turn. [`Reflect::field`](crate::reflect::Reflect::field)
/// and [`field_mut`](crate::reflect::Reflect::field_mut) take the same index.
///
/// Descriptors are compared by [`full_name`](MessageDescriptor::full_name), never by address:
/// a descriptor is a constant and may exist more than once in a program.
#[derive(Clone, Copy, Debug)]
pub struct MessageDescriptor {
    /// The full protobuf name, package included (`google.protobuf.Timestamp`,
    /// `acme.Outer.Inner`).
    pub full_name: &'static str,
    /// The fields that are not in a oneof; the derive lists them in number order, the order
    /// in which the formats write them.
    pub fields: &'static [FieldDescriptor],
    /// The oneofs, in declaration order.
    pub oneofs: &'static [OneofDescriptor],
}

impl MessageDescriptor {
    /// A message description; derived code builds its descriptors with this.
    pub const fn new(
        full_name: &'static str,
        fields: &'static [FieldDescriptor],
        oneofs: &'static [OneofDescriptor],
    ) -> MessageDescriptor {
        MessageDescriptor {
            full_name,
            fields,
            oneofs,
        }
    }

    /// The name after the last dot of the full name.
    pub fn name(&self) -> &'static str {
        self.full_name.rsplit('.').next().unwrap_or(self.full_name)
    }

    /// The number of fields, oneof members included.
    pub fn len(&self) -> usize {
        self.fields.len() + self.oneofs.iter().map(|o| o.fields.len()).sum::<usize>()
    }

    /// Whether the message has no fields.
    pub fn is_empty(&self) -> bool {
        self.len() == 0
    }

    /// The field at `index`, oneof members included.
    pub fn get(&self, index: usize) -> Option<&'static FieldDescriptor> {
        self.locate(index).map(|(field, _)| field)
    }

    /// The index of the oneof that the field at `index` belongs to.
    pub fn oneof_of(&self, index: usize) -> Option<usize> {
        self.locate(index).and_then(|(_, oneof)| oneof)
    }

    /// Every field with its index, oneof members included, in index order.
    pub fn iter(&self) -> impl Iterator<Item = (usize, &'static FieldDescriptor)> {
        let fields: &'static [FieldDescriptor] = self.fields;
        let oneofs: &'static [OneofDescriptor] = self.oneofs;
        fields
            .iter()
            .chain(oneofs.iter().flat_map(|o| o.fields.iter()))
            .enumerate()
    }

    /// The field with the given number.
    pub fn by_number(&self, number: u32) -> Option<(usize, &'static FieldDescriptor)> {
        self.iter().find(|(_, f)| f.number == number)
    }

    /// The field with the given protobuf name.
    pub fn by_name(&self, name: &str) -> Option<(usize, &'static FieldDescriptor)> {
        self.iter().find(|(_, f)| f.name == name)
    }

    /// The field with the given JSON name.
    pub fn by_json_name(&self, name: &str) -> Option<(usize, &'static FieldDescriptor)> {
        self.iter().find(|(_, f)| f.json_name == name)
    }

    fn locate(&self, index: usize) -> Option<(&'static FieldDescriptor, Option<usize>)> {
        let fields: &'static [FieldDescriptor] = self.fields;
        if let Some(field) = fields.get(index) {
            return Some((field, None));
        }
        let mut rest = index - fields.len();
        let oneofs: &'static [OneofDescriptor] = self.oneofs;
        for (i, oneof) in oneofs.iter().enumerate() {
            if let Some(field) = oneof.fields.get(rest) {
                return Some((field, Some(i)));
            }
            rest -= oneof.fields.len();
        }
        None
    }
}

/// An enumeration: its full name and values.
#[derive(Clone, Copy, Debug)]
pub struct EnumDescriptor {
    /// The full protobuf name, package included.
    pub full_name: &'static str,
    /// The values as (name, number), in declaration order. Aliases (several names for one
    /// number) are allowed; the first name of a number is the one printed.
    pub values: &'static [(&'static str, i32)],
}

impl EnumDescriptor {
    /// An enumeration description; derived code builds its descriptors with this.
    pub const fn new(
        full_name: &'static str,
        values: &'static [(&'static str, i32)],
    ) -> EnumDescriptor {
        EnumDescriptor { full_name, values }
    }

    /// The (first) name of a number.
    pub fn name_of(&self, number: i32) -> Option<&'static str> {
        let values: &'static [(&'static str, i32)] = self.values;
        values
            .iter()
            .find(|(_, n)| *n == number)
            .map(|(name, _)| *name)
    }

    /// The number of a name.
    pub fn number_of(&self, name: &str) -> Option<i32> {
        self.values
            .iter()
            .find(|(n, _)| *n == name)
            .map(|(_, number)| *number)
    }
}
