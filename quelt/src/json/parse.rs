//! Parsing: serde data in protobuf's JSON mapping into a message, from any `Deserializer`.
//!
//! Each JSON value is read by a seed that knows the field it goes to, so values land in the
//! message as they are read, with no tree in between (but for an `Any` whose `@type` comes
//! after its fields).

use std::borrow::Cow;
use std::fmt;

use serde::de::{
    self, DeserializeSeed, Deserializer, Error as _, IgnoredAny, MapAccess, SeqAccess, Visitor,
};

use super::extension::{self, ExtensionSeed};
use super::number::{self, NumberError};
use super::well_known::{self, WellKnown};
use super::{base64, field_mask, time, Options};
use crate::reflect::suggest::closest;
use crate::reflect::{
    Cardinality, Depth, EnumDescriptor, FieldDescriptor, FieldMut, Kind, ListMut, MapMut,
    MessageDescriptor, Reflect, SlotMut, Value,
};

/// One step of the path to a value, recorded as an error travels out of it.
pub(crate) enum Step {
    Field(&'static str),
    Index(usize),
    Key(String),
}

/// What every seed of one parse shares.
pub(crate) struct Context<'a> {
    options: &'a Options<'a>,
    depth: Depth,
    /// The path to the value at fault, innermost step first; empty unless parsing failed.
    trail: Vec<Step>,
    /// The text being parsed, when it is known (`from_str`, `from_slice`): the values that
    /// borrow from it are found in it by address, to report where they start.
    input: &'a [u8],
    /// Where the value at fault starts in `input`, when it is known.
    blamed: Option<usize>,
}

impl<'a> Context<'a> {
    pub(crate) fn new(options: &'a Options<'a>, input: &'a [u8]) -> Self {
        Context {
            options,
            depth: Depth::new(options.recursion_limit),
            trail: Vec::new(),
            input,
            blamed: None,
        }
    }

    /// The path to the value at which parsing failed, as JSON names it: `a.b[2]["k"]`.
    pub(crate) fn path(&self) -> String {
        path_of(&self.trail)
    }

    pub(crate) fn options(&self) -> &'a Options<'a> {
        self.options
    }

    /// Where the value at fault starts in the input, if known.
    pub(crate) fn blamed(&self) -> Option<usize> {
        self.blamed
    }

    /// The offset of `text` in the input, if it is a part of it.
    fn offset_of(&self, text: &[u8]) -> Option<usize> {
        let start = self.input.as_ptr() as usize;
        let at = text.as_ptr() as usize;
        (at >= start && at + text.len() <= start + self.input.len()).then(|| at - start)
    }

    /// Records that the value at fault starts where `text`, a part of the input, starts
    /// (`back` bytes before it: the quote of a string). The innermost value blamed stays.
    fn blame(&mut self, text: &[u8], back: usize) {
        if self.blamed.is_none() {
            self.blamed = self.offset_of(text).map(|at| at.saturating_sub(back));
        }
    }

    /// The error of a failed read, noting where a kept text placed it.
    fn failed<E>(&mut self, (error, at): Failed<E>) -> E {
        if self.blamed.is_none() {
            self.blamed = at;
        }
        error
    }

    /// Enters a nested level (see [`Depth`]): a message below the top, a map entry, the
    /// message in an `Any`.
    fn enter<E: de::Error>(&mut self) -> Result<(), E> {
        self.depth = self.depth.enter().map_err(E::custom)?;
        Ok(())
    }

    fn leave(&mut self) {
        self.depth = self.depth.leave();
    }
}

/// The path that `trail`, innermost step first, leads along, as JSON names it: `a.b[2]["k"]`.
pub(crate) fn path_of(trail: &[Step]) -> String {
    let mut path = String::new();
    for step in trail.iter().rev() {
        match step {
            Step::Field(name) => {
                if !path.is_empty() {
                    path.push('.');
                }
                path.push_str(name);
            }
            Step::Index(i) => path.push_str(&format!("[{i}]")),
            Step::Key(key) => path.push_str(&format!("[{:?}]", short(key))),
        }
    }
    path
}

/// At most the first 40 characters of a token an error repeats, marked as cut with `…`: a
/// number of two megabytes does not make an error of two megabytes.
pub(crate) fn short(token: &str) -> std::borrow::Cow<'_, str> {
    const MAX: usize = 40;
    match token.char_indices().nth(MAX) {
        None => token.into(),
        Some((end, _)) => format!("{}…", &token[..end]).into(),
    }
}

/// What an unknown name was looked up among.
#[derive(Clone, Copy)]
enum Among {
    /// The fields of a message.
    Fields(&'static MessageDescriptor),
    /// The values of an enumeration.
    Values(&'static EnumDescriptor),
}

/// The error of a name that the input gives and the description does not know. Every unknown
/// field or enumeration name is reported through here, with what it was looked up among.
/// A close known name is suggested: a field by its JSON name first, then its protobuf name.
fn unknown_name<E: de::Error>(name: &str, among: Among) -> E {
    let (mut message, close) = match among {
        Among::Fields(message) => {
            let fields = || message.iter().map(|(_, field)| field);
            let names = fields()
                .map(|field| field.json_name)
                .chain(fields().map(|field| field.name));
            (
                format!("unknown field `{}` in {}", short(name), message.full_name),
                closest(name, names),
            )
        }
        Among::Values(enumeration) => (
            format!("unknown {} name `{}`", enumeration.full_name, short(name)),
            closest(name, enumeration.values.iter().map(|value| value.0)),
        ),
    };
    if let Some(close) = close {
        message.push_str(&format!("; did you mean `{close}`?"));
    }
    E::custom(message)
}

fn mismatch<E: de::Error>() -> E {
    E::custom("value of another type than the field's")
}

fn slot_of<E: de::Error>(message: &mut dyn Reflect, index: usize) -> Result<SlotMut<'_>, E> {
    match message.field_mut(index) {
        FieldMut::Value(slot) => Ok(slot),
        _ => Err(mismatch()),
    }
}

fn message_of<E: de::Error>(slot: SlotMut<'_>) -> Result<&mut dyn Reflect, E> {
    slot.message().ok_or_else(mismatch)
}

/// Sets a singular field of a well-known type by its number.
fn set_number<E: de::Error>(
    message: &mut dyn Reflect,
    number: u32,
    value: Value<'_>,
) -> Result<(), E> {
    let index = well_known::index(message, number).ok_or_else(mismatch::<E>)?;
    slot_of::<E>(message, index)?
        .set(value)
        .map_err(|_| mismatch())
}

/// Reads a whole message (or a well-known type's own form) into `message`, at the level the
/// context is at: whoever reads a nested message enters its level first.
pub(crate) struct MessageSeed<'c, 'a> {
    pub(crate) context: &'c mut Context<'a>,
    pub(crate) message: &'c mut dyn Reflect,
}

impl<'de> DeserializeSeed<'de> for MessageSeed<'_, '_> {
    type Value = ();

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<(), D::Error> {
        let descriptor = self.message.descriptor();
        match WellKnown::of(descriptor.full_name) {
            None => deserializer.deserialize_map(FieldsVisitor {
                context: &mut *self.context,
                message: self.message,
            }),
            Some(kind) => well_known_form(self.context, self.message, kind, deserializer),
        }
    }
}

/// A JSON object of fields.
struct FieldsVisitor<'c, 'a> {
    context: &'c mut Context<'a>,
    message: &'c mut dyn Reflect,
}

impl<'de> Visitor<'de> for FieldsVisitor<'_, '_> {
    type Value = ();

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "an object of {}", self.message.descriptor().full_name)
    }

    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<(), A::Error> {
        let mut fields = Fields::new(self.message.descriptor());
        while let Some(key) = map.next_key_seed(fields.key())? {
            fields.entry(self.context, self.message, key, Entry::Next(&mut map))?;
        }
        Ok(())
    }
}

/// A key of an object of fields.
enum Key {
    Field(usize, &'static FieldDescriptor),
    /// `@type`, in an `Any`.
    Type,
    Unknown(String),
}

/// Looks a key up among the fields, from `start` on: JSON that lists the fields in order finds
/// each at the first comparison.
struct KeySeed {
    descriptor: &'static MessageDescriptor,
    start: usize,
}

impl<'de> DeserializeSeed<'de> for KeySeed {
    type Value = Key;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Key, D::Error> {
        deserializer.deserialize_str(self)
    }
}

impl<'de> Visitor<'de> for KeySeed {
    type Value = Key;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("a field name")
    }

    fn visit_str<E: de::Error>(self, name: &str) -> Result<Key, E> {
        // Both the JSON name and the protobuf name are accepted.
        let count = self.descriptor.len();
        let found = (self.start..count)
            .chain(0..self.start.min(count))
            .filter_map(|index| Some((index, self.descriptor.get(index)?)))
            .find(|(_, field)| field.json_name == name || field.name == name);
        Ok(match found {
            Some((index, field)) => Key::Field(index, field),
            None if name == "@type" => Key::Type,
            None => Key::Unknown(name.to_owned()),
        })
    }
}

/// The fields of one JSON object: which were seen, to refuse a field twice or two members
/// of one oneof.
struct Fields {
    descriptor: &'static MessageDescriptor,
    seen: Seen,
    /// The index after the field found last.
    next: usize,
}

impl Fields {
    fn new(descriptor: &'static MessageDescriptor) -> Self {
        Fields {
            descriptor,
            seen: Seen::new(),
            next: 0,
        }
    }

    /// The seed of the next key.
    fn key(&self) -> KeySeed {
        KeySeed {
            descriptor: self.descriptor,
            start: self.next,
        }
    }

    /// Reads the value of one key into `message`.
    fn entry<'de, A: MapAccess<'de>>(
        &mut self,
        context: &mut Context<'_>,
        message: &mut dyn Reflect,
        key: Key,
        value: Entry<'_, 'de, A>,
    ) -> Result<(), A::Error> {
        let (index, field) = match key {
            Key::Field(index, field) => (index, field),
            Key::Type | Key::Unknown(_) if context.options.ignore_unknown_fields => {
                return value.skip();
            }
            Key::Type => return Err(A::Error::custom("unexpected `@type`")),
            Key::Unknown(name) if name.starts_with('[') => {
                let Some(field) = extension::find(context.options, message, &name) else {
                    return Err(A::Error::custom(format!(
                        "unknown extension `{name}` of {}",
                        self.descriptor.full_name
                    )));
                };
                let seed = ExtensionSeed {
                    context: &mut *context,
                    message,
                    field,
                };
                return value.read(seed).map(|_| ()).map_err(|error| {
                    let error = context.failed(error);
                    context.trail.push(Step::Key(name));
                    error
                });
            }
            Key::Unknown(name) => {
                return Err(unknown_name(&name, Among::Fields(self.descriptor)));
            }
        };
        self.next = index + 1;
        let fail = |context: &mut Context<'_>, error: A::Error| {
            context.trail.push(Step::Field(field.json_name));
            error
        };
        // libprotobuf writes a list or map twice where its elements stand apart on the wire
        // (an unknown field between them), and reads the second after the first; so does quelt.
        let many = matches!(
            field.cardinality,
            Cardinality::Repeated | Cardinality::Map(_)
        );
        if self.seen.insert(index) && !many {
            return Err(fail(context, A::Error::custom("the field is given twice")));
        }
        let seed = FieldSeed {
            context: &mut *context,
            message,
            index,
            field,
        };
        let set = value.read(seed).map_err(|error| {
            let error = context.failed(error);
            fail(context, error)
        })?;
        if let (true, Some(oneof)) = (set, self.descriptor.oneof_of(index)) {
            if self.seen.insert(self.descriptor.len() + oneof) {
                let error = A::Error::custom(format!(
                    "another member of oneof `{}` is given already",
                    self.descriptor.oneofs[oneof].name
                ));
                return Err(fail(context, error));
            }
        }
        Ok(())
    }
}

/// A set of small numbers: the fields of an object seen so far, then its oneofs.
struct Seen {
    words: [u64; 4],
    more: Vec<u64>,
}

impl Seen {
    fn new() -> Self {
        Seen {
            words: [0; 4],
            more: Vec::new(),
        }
    }

    /// Adds `n`; whether it was there already.
    fn insert(&mut self, n: usize) -> bool {
        let (word, bit) = (n / 64, 1u64 << (n % 64));
        let word = match self.words.get_mut(word) {
            Some(word) => word,
            None => {
                let i = word - self.words.len();
                if self.more.len() <= i {
                    self.more.resize(i + 1, 0);
                }
                &mut self.more[i]
            }
        };
        let found = *word & bit != 0;
        *word |= bit;
        found
    }
}

/// Whether `null` is a value of the kind rather than its absence.
fn null_is_value(kind: Kind) -> bool {
    match kind {
        Kind::Message(describe) => describe().full_name == "google.protobuf.Value",
        Kind::Enum(descriptor) => descriptor.full_name == well_known::NULL_VALUE,
        _ => false,
    }
}

/// The value of one field; `true` if it set the field (`null` leaves it alone).
struct FieldSeed<'c, 'a> {
    context: &'c mut Context<'a>,
    message: &'c mut dyn Reflect,
    index: usize,
    field: &'static FieldDescriptor,
}

impl<'de> DeserializeSeed<'de> for FieldSeed<'_, '_> {
    type Value = bool;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<bool, D::Error> {
        // A singular Value or NullValue reads `null` as itself; every other field as unset.
        let singular = !matches!(
            self.field.cardinality,
            Cardinality::Repeated | Cardinality::Map(_)
        );
        if singular && null_is_value(self.field.kind) {
            let slot = slot_of(self.message, self.index)?;
            return ValueSeed {
                context: self.context,
                slot,
                kind: self.field.kind,
            }
            .deserialize(deserializer)
            .map(|_| true);
        }
        deserializer.deserialize_option(self)
    }
}

impl<'de> Visitor<'de> for FieldSeed<'_, '_> {
    type Value = bool;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "a value of field `{}`", self.field.json_name)
    }

    fn visit_none<E: de::Error>(self) -> Result<bool, E> {
        Ok(false)
    }

    fn visit_unit<E: de::Error>(self) -> Result<bool, E> {
        Ok(false)
    }

    fn visit_some<D: Deserializer<'de>>(self, deserializer: D) -> Result<bool, D::Error> {
        let context = self.context;
        let kind = self.field.kind;
        match self.message.field_mut(self.index) {
            FieldMut::Value(slot) => ValueSeed {
                context,
                slot,
                kind,
            }
            .deserialize(deserializer)
            .map(|_| true),
            FieldMut::List(list) => {
                deserializer.deserialize_seq(ListVisitor {
                    context,
                    list,
                    kind,
                })?;
                Ok(true)
            }
            FieldMut::Map(map) => {
                let key = self.field.map_key().ok_or_else(mismatch::<D::Error>)?;
                deserializer.deserialize_map(MapVisitor {
                    context,
                    map,
                    key,
                    kind,
                })?;
                Ok(true)
            }
            FieldMut::None => Err(mismatch()),
        }
    }
}

/// One value of kind `kind` into `slot`; `false` if it was an enumeration name that is not
/// known and unknown names are skipped.
pub(crate) struct ValueSeed<'c, 'a> {
    context: &'c mut Context<'a>,
    slot: SlotMut<'c>,
    kind: Kind,
}

impl<'c, 'a> ValueSeed<'c, 'a> {
    pub(crate) fn new(context: &'c mut Context<'a>, slot: SlotMut<'c>, kind: Kind) -> Self {
        ValueSeed {
            context,
            slot,
            kind,
        }
    }
}

impl<'de> DeserializeSeed<'de> for ValueSeed<'_, '_> {
    type Value = bool;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<bool, D::Error> {
        let set = |mut slot: SlotMut<'_>, value: Value<'_>| {
            slot.set(value).map_err(|_| mismatch::<D::Error>())
        };
        match self.kind {
            Kind::Message(_) | Kind::Group(_) => {
                let message = message_of(self.slot)?;
                self.context.enter()?;
                MessageSeed {
                    context: &mut *self.context,
                    message,
                }
                .deserialize(deserializer)?;
                self.context.leave();
            }
            Kind::Enum(descriptor) => {
                let seed = EnumSeed {
                    descriptor,
                    options: self.context.options,
                };
                match seed.deserialize(deserializer)? {
                    Some(number) => set(self.slot, Value::I32(number))?,
                    None => return Ok(false),
                }
            }
            kind => scalar(self.context, self.slot, kind, deserializer)?,
        }
        Ok(true)
    }
}

/// The protobuf name of a scalar kind, for error messages ("enum" and "message" for the others).
fn type_name(kind: Kind) -> &'static str {
    match kind {
        Kind::Enum(_) => "enum",
        Kind::Message(_) | Kind::Group(_) => "message",
        scalar => scalar.proto_name(),
    }
}

/// Stores an integer known to be in range as the value of its kind.
type Store = fn(i128) -> Value<'static>;

/// The range of an integer kind and how to store it.
fn integer(kind: Kind) -> Option<(i128, i128, Store)> {
    Some(match kind {
        Kind::Int32 | Kind::Sint32 | Kind::Sfixed32 => {
            (i32::MIN.into(), i32::MAX.into(), |v| Value::I32(v as i32))
        }
        Kind::Int64 | Kind::Sint64 | Kind::Sfixed64 => {
            (i64::MIN.into(), i64::MAX.into(), |v| Value::I64(v as i64))
        }
        Kind::Uint32 | Kind::Fixed32 => (0, u32::MAX.into(), |v| Value::U32(v as u32)),
        Kind::Uint64 | Kind::Fixed64 => (0, u64::MAX.into(), |v| Value::U64(v as u64)),
        _ => return None,
    })
}

/// serde_json hands the text of the next value, untouched, to a newtype struct of this name
/// (its `RawValue`), as a map of one entry under this key; other deserializers see a plain
/// newtype struct. Numbers are read from that text, exactly. The key is serde_json's own: an
/// object of the input that has it is an object, never taken for the text.
const RAW_VALUE: &str = "$serde_json::private::RawValue";

/// A scalar (not an enumeration, not a message) into `slot`.
struct ScalarVisitor<'c, 's, 'a> {
    context: &'c mut Context<'a>,
    slot: SlotMut<'s>,
    kind: Kind,
    /// Whether a map may be serde_json's hand-over of the value's text: only in answer to
    /// asking serde_json for it.
    handover: bool,
}

impl ScalarVisitor<'_, '_, '_> {
    fn set<E: de::Error>(mut self, value: Value<'_>) -> Result<(), E> {
        self.slot.set(value).map_err(|_| mismatch())
    }

    /// A number that the deserializer read as an integer.
    fn integral<E: de::Error>(self, v: i128) -> Result<(), E> {
        match (self.kind, integer(self.kind)) {
            (_, Some((min, max, store))) if (min..=max).contains(&v) => self.set(store(v)),
            (kind, Some(_)) => Err(E::custom(format!(
                "{} value {v}: out of range",
                type_name(kind)
            ))),
            (Kind::Double, None) => self.set(Value::F64(v as f64)),
            (Kind::Float, None) => self.set(Value::F32(v as f32)),
            (_, None) => Err(E::invalid_type(
                match i64::try_from(v) {
                    Ok(v) => de::Unexpected::Signed(v),
                    Err(_) => de::Unexpected::Unsigned(v as u64),
                },
                &self,
            )),
        }
    }

    /// A number from its text (a JSON number, or the contents of a string when `quoted`).
    fn number<E: de::Error>(self, text: &str, quoted: bool) -> Result<(), E> {
        let kind = self.kind;
        let describe = |error: NumberError| {
            E::custom(format!(
                "{} value {}: {}",
                type_name(kind),
                short(text),
                error.describe()
            ))
        };
        let value = if let Some((min, max, store)) = integer(kind) {
            number::parse_integer(text, min, max).map(store)
        } else {
            match kind {
                // Only strings name the non-finite values.
                Kind::Double => number::parse_double(text)
                    .and_then(|v| finite_unless_quoted(v, quoted))
                    .map(Value::F64),
                Kind::Float => number::parse_float(text)
                    .and_then(|v| finite_unless_quoted(f64::from(v), quoted).map(|_| v))
                    .map(Value::F32),
                _ => {
                    return Err(E::invalid_type(de::Unexpected::Other("number"), &self));
                }
            }
        };
        match value {
            Ok(value) => self.set(value),
            Err(error) => {
                self.context.blame(text.as_bytes(), usize::from(quoted));
                Err(describe(error))
            }
        }
    }

    /// A string value: borrowed from the input when it has no escapes, which tells where it
    /// starts.
    fn string<E: de::Error>(self, v: &str, borrowed: bool) -> Result<(), E> {
        let blame = |context: &mut Context<'_>| {
            if borrowed {
                context.blame(v.as_bytes(), 1);
            }
        };
        match self.kind {
            Kind::String => self.set(Value::String(v)),
            Kind::Bytes => match base64::decode(v) {
                Some(bytes) => self.set(Value::Bytes(&bytes)),
                None => {
                    blame(self.context);
                    Err(E::custom("bytes value: not base64"))
                }
            },
            Kind::Bool => {
                blame(self.context);
                Err(E::invalid_type(de::Unexpected::Str(&short(v)), &self))
            }
            _ => self.number(v, true),
        }
    }
}

fn finite_unless_quoted(v: f64, quoted: bool) -> Result<f64, NumberError> {
    if quoted || v.is_finite() {
        Ok(v)
    } else {
        Err(NumberError::Syntax)
    }
}

impl<'de> Visitor<'de> for ScalarVisitor<'_, '_, '_> {
    type Value = ();

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self.kind {
            Kind::Bool => f.write_str("true or false"),
            Kind::String => f.write_str("a string"),
            Kind::Bytes => f.write_str("a base64 string"),
            kind => write!(f, "a {} number or string", type_name(kind)),
        }
    }

    fn visit_bool<E: de::Error>(self, v: bool) -> Result<(), E> {
        match self.kind {
            Kind::Bool => self.set(Value::Bool(v)),
            _ => Err(E::invalid_type(de::Unexpected::Bool(v), &self)),
        }
    }

    fn visit_i64<E: de::Error>(self, v: i64) -> Result<(), E> {
        self.integral(v.into())
    }

    fn visit_u64<E: de::Error>(self, v: u64) -> Result<(), E> {
        self.integral(v.into())
    }

    fn visit_f64<E: de::Error>(self, v: f64) -> Result<(), E> {
        match self.kind {
            Kind::Double => self.set(Value::F64(v)),
            Kind::Float => match number::narrow_to_float(v) {
                Ok(float) => self.set(Value::F32(float)),
                Err(_) => Err(E::custom(format!("float value {v:e}: out of range"))),
            },
            // A deserializer that only has the float: exact as far as it goes.
            _ if v.is_finite() => self.number(&format!("{v:e}"), false),
            _ => Err(E::invalid_type(de::Unexpected::Float(v), &self)),
        }
    }

    fn visit_str<E: de::Error>(self, v: &str) -> Result<(), E> {
        self.string(v, false)
    }

    fn visit_borrowed_str<E: de::Error>(self, v: &'de str) -> Result<(), E> {
        self.string(v, true)
    }

    /// A deserializer that does not hand out text: the value as it reads it.
    fn visit_newtype_struct<D: Deserializer<'de>>(
        mut self,
        deserializer: D,
    ) -> Result<(), D::Error> {
        self.handover = false;
        deserializer.deserialize_any(self)
    }

    /// serde_json's text of a number, or of any other value; or a real object.
    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<(), A::Error> {
        if !self.handover || !matches!(map.next_key::<RawKey>()?, Some(RawKey(true))) {
            // A real object, empty or not: the error says what this field expects.
            return Err(A::Error::invalid_type(de::Unexpected::Map, &self));
        }
        let raw = map.next_value::<RawText>()?.0;
        match raw.as_bytes().first() {
            Some(b'-' | b'0'..=b'9') => self.number(&raw, false),
            // A string, a literal, an object, a list: read again, as the value it is, and
            // never as a hand-over again.
            _ => {
                let mut again = serde_json::Deserializer::from_str(&raw);
                let visitor = ScalarVisitor {
                    context: &mut *self.context,
                    slot: self.slot,
                    kind: self.kind,
                    handover: false,
                };
                (&mut again).deserialize_any(visitor).map_err(|error| {
                    self.context.blame(raw.as_bytes(), 0);
                    A::Error::custom(super::Error::from_serde_json(error, String::new()).message())
                })
            }
        }
    }
}

/// Whether an object's first key is the one under which serde_json hands over raw text; any
/// other key starts a real object.
struct RawKey(bool);

impl<'de> de::Deserialize<'de> for RawKey {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<RawKey, D::Error> {
        struct V;
        impl<'de> Visitor<'de> for V {
            type Value = RawKey;
            fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                f.write_str("an object key")
            }
            fn visit_str<E: de::Error>(self, v: &str) -> Result<RawKey, E> {
                Ok(RawKey(v == RAW_VALUE))
            }
        }
        deserializer.deserialize_str(V)
    }
}

/// The text serde_json hands over: borrowed from the input when parsing a string or slice.
struct RawText<'de>(Cow<'de, str>);

impl<'de> de::Deserialize<'de> for RawText<'de> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<RawText<'de>, D::Error> {
        struct V;
        impl<'de> Visitor<'de> for V {
            type Value = RawText<'de>;
            fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                f.write_str("the text of a JSON value")
            }
            fn visit_borrowed_str<E: de::Error>(self, v: &'de str) -> Result<RawText<'de>, E> {
                Ok(RawText(Cow::Borrowed(v)))
            }
            fn visit_str<E: de::Error>(self, v: &str) -> Result<RawText<'de>, E> {
                Ok(RawText(Cow::Owned(v.to_owned())))
            }
            fn visit_string<E: de::Error>(self, v: String) -> Result<RawText<'de>, E> {
                Ok(RawText(Cow::Owned(v)))
            }
        }
        deserializer.deserialize_str(V)
    }
}

/// Reads numbers through their text when the deserializer offers it.
fn scalar<'de, D: Deserializer<'de>>(
    context: &mut Context<'_>,
    slot: SlotMut<'_>,
    kind: Kind,
    deserializer: D,
) -> Result<(), D::Error> {
    let numeric = integer(kind).is_some() || matches!(kind, Kind::Double | Kind::Float);
    let visitor = ScalarVisitor {
        context,
        slot,
        kind,
        handover: numeric,
    };
    if numeric {
        deserializer.deserialize_newtype_struct(RAW_VALUE, visitor)
    } else {
        deserializer.deserialize_any(visitor)
    }
}

/// An enumeration by name or number: `None` for a name that is not known when unknown
/// names are skipped.
struct EnumSeed<'a> {
    descriptor: &'static EnumDescriptor,
    options: &'a Options<'a>,
}

impl<'de> DeserializeSeed<'de> for EnumSeed<'_> {
    type Value = Option<i32>;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Option<i32>, D::Error> {
        deserializer.deserialize_any(self)
    }
}

impl<'de> Visitor<'de> for EnumSeed<'_> {
    type Value = Option<i32>;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "a name or number of {}", self.descriptor.full_name)
    }

    fn visit_unit<E: de::Error>(self) -> Result<Option<i32>, E> {
        if self.descriptor.full_name == well_known::NULL_VALUE {
            Ok(Some(0))
        } else {
            Err(E::invalid_type(de::Unexpected::Unit, &self))
        }
    }

    fn visit_i64<E: de::Error>(self, v: i64) -> Result<Option<i32>, E> {
        i32::try_from(v)
            .map(Some)
            .map_err(|_| E::invalid_value(de::Unexpected::Signed(v), &self))
    }

    fn visit_u64<E: de::Error>(self, v: u64) -> Result<Option<i32>, E> {
        i32::try_from(v)
            .map(Some)
            .map_err(|_| E::invalid_value(de::Unexpected::Unsigned(v), &self))
    }

    /// An integral number with a fraction or an exponent (`1.0`, `1e0`), as an integer field
    /// takes it.
    fn visit_f64<E: de::Error>(self, v: f64) -> Result<Option<i32>, E> {
        let integral = v.fract() == 0.0 && (f64::from(i32::MIN)..=f64::from(i32::MAX)).contains(&v);
        if integral {
            Ok(Some(v as i32))
        } else {
            Err(E::invalid_value(de::Unexpected::Float(v), &self))
        }
    }

    fn visit_str<E: de::Error>(self, v: &str) -> Result<Option<i32>, E> {
        // A number in a string is taken when it names a value, as libprotobuf takes it.
        let named_number = || {
            let number = number::parse_integer(v, i32::MIN.into(), i32::MAX.into()).ok()? as i32;
            self.descriptor.name_of(number).map(|_| number)
        };
        match self.descriptor.number_of(v).or_else(named_number) {
            Some(number) => Ok(Some(number)),
            None if self.options.ignore_unknown_fields => Ok(None),
            None => Err(unknown_name(v, Among::Values(self.descriptor))),
        }
    }
}

/// The elements of a repeated field.
struct ListVisitor<'c, 'a> {
    context: &'c mut Context<'a>,
    list: &'c mut dyn ListMut,
    kind: Kind,
}

impl<'de> Visitor<'de> for ListVisitor<'_, '_> {
    type Value = ();

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("an array")
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<(), A::Error> {
        let (context, list, kind) = (self.context, self.list, self.kind);
        let mut i = 0;
        loop {
            let element = match kind {
                // An unknown name that is skipped adds no element.
                Kind::Enum(descriptor) => match seq.next_element_seed(EnumSeed {
                    descriptor,
                    options: context.options,
                }) {
                    Ok(Some(Some(number))) => {
                        list.push().set(Value::I32(number)).map_err(|_| mismatch())
                    }
                    Ok(Some(None)) => Ok(()),
                    Ok(None) => return Ok(()),
                    Err(error) => Err(error),
                },
                _ => {
                    let mark = list.len();
                    match seq.next_element_seed(ElementSeed {
                        context: &mut *context,
                        list: &mut *list,
                        kind,
                    }) {
                        Ok(Some(())) => Ok(()),
                        Ok(None) => {
                            debug_assert_eq!(mark, list.len());
                            return Ok(());
                        }
                        Err(error) => Err(error),
                    }
                }
            };
            element.inspect_err(|_| context.trail.push(Step::Index(i)))?;
            i += 1;
        }
    }
}

/// A new element of a list, pushed only when a value comes.
struct ElementSeed<'c, 'a> {
    context: &'c mut Context<'a>,
    list: &'c mut dyn ListMut,
    kind: Kind,
}

impl<'de> DeserializeSeed<'de> for ElementSeed<'_, '_> {
    type Value = ();

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<(), D::Error> {
        let slot = self.list.push();
        ValueSeed {
            context: self.context,
            slot,
            kind: self.kind,
        }
        .deserialize(deserializer)
        .map(|_| ())
    }
}

/// The entries of a map field.
struct MapVisitor<'c, 'a> {
    context: &'c mut Context<'a>,
    map: &'c mut dyn MapMut,
    key: Kind,
    kind: Kind,
}

/// A map key from its string form.
fn map_key<E: de::Error>(kind: Kind, text: &str) -> Result<Value<'_>, E> {
    if let Some((min, max, store)) = integer(kind) {
        return number::parse_integer(text, min, max)
            .map(store)
            .map_err(|error| {
                E::custom(format!("map key `{}`: {}", short(text), error.describe()))
            });
    }
    match (kind, text) {
        (Kind::Bool, "true") => Ok(Value::Bool(true)),
        (Kind::Bool, "false") => Ok(Value::Bool(false)),
        (Kind::String, _) => Ok(Value::String(text)),
        _ => Err(E::custom(format!(
            "map key `{}` is not a {}",
            short(text),
            type_name(kind)
        ))),
    }
}

impl<'de> Visitor<'de> for MapVisitor<'_, '_> {
    type Value = ();

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("an object")
    }

    fn visit_map<A: MapAccess<'de>>(self, mut entries: A) -> Result<(), A::Error> {
        let (context, map) = (self.context, self.map);
        // A key written twice in one object is refused, as libprotobuf refuses it: which value
        // was meant is not known. (The same key in a second object for the field is merged.)
        let mut seen = std::collections::BTreeSet::new();
        while let Some(key) = entries.next_key::<String>()? {
            // Each entry is a level, as it is a message on the wire.
            let result = (|| {
                context.enter()?;
                if seen.contains(&key) {
                    return Err(A::Error::custom(format!(
                        "map key `{}` given twice",
                        short(&key)
                    )));
                }
                let key_value = map_key::<A::Error>(self.key, &key)?;
                if let Kind::Enum(descriptor) = self.kind {
                    if let Some(number) = entries.next_value_seed(EnumSeed {
                        descriptor,
                        options: context.options,
                    })? {
                        let mut slot = map.insert(key_value).map_err(|_| mismatch::<A::Error>())?;
                        slot.set(Value::I32(number))
                            .map_err(|_| mismatch::<A::Error>())?;
                    }
                    context.leave();
                    return Ok(());
                }
                let slot = map.insert(key_value).map_err(|_| mismatch::<A::Error>())?;
                entries.next_value_seed(ValueSeed {
                    context: &mut *context,
                    slot,
                    kind: self.kind,
                })?;
                context.leave();
                Ok(())
            })();
            if let Err(error) = result {
                context.trail.push(Step::Key(key));
                return Err(error);
            }
            seen.insert(key);
        }
        Ok(())
    }
}

/// A well-known type in its own JSON form.
fn well_known_form<'de, D: Deserializer<'de>>(
    context: &mut Context<'_>,
    message: &mut dyn Reflect,
    kind: WellKnown,
    deserializer: D,
) -> Result<(), D::Error> {
    match kind {
        WellKnown::Timestamp | WellKnown::Duration | WellKnown::FieldMask => {
            deserializer.deserialize_str(TextForm { message, kind })
        }
        WellKnown::Wrapper => {
            let (index, field) = message
                .descriptor()
                .by_number(1)
                .ok_or_else(mismatch::<D::Error>)?;
            let slot = slot_of(message, index)?;
            ValueSeed {
                context,
                slot,
                kind: field.kind,
            }
            .deserialize(deserializer)
            .map(|_| ())
        }
        WellKnown::Struct => {
            let index = well_known::index(message, 1).ok_or_else(mismatch::<D::Error>)?;
            let (key, kind) = match message.descriptor().get(index) {
                Some(field) => (
                    field.map_key().ok_or_else(mismatch::<D::Error>)?,
                    field.kind,
                ),
                None => return Err(mismatch()),
            };
            match message.field_mut(index) {
                FieldMut::Map(map) => deserializer.deserialize_map(MapVisitor {
                    context,
                    map,
                    key,
                    kind,
                }),
                _ => Err(mismatch()),
            }
        }
        WellKnown::ListValue => {
            let (index, field) = message
                .descriptor()
                .by_number(1)
                .ok_or_else(mismatch::<D::Error>)?;
            match message.field_mut(index) {
                FieldMut::List(list) => deserializer.deserialize_seq(ListVisitor {
                    context,
                    list,
                    kind: field.kind,
                }),
                _ => Err(mismatch()),
            }
        }
        WellKnown::Value => deserializer.deserialize_any(ValueVisitor { context, message }),
        WellKnown::Any => deserializer.deserialize_map(AnyVisitor { context, message }),
    }
}

/// `Timestamp`, `Duration`, `FieldMask`: a string.
struct TextForm<'c> {
    message: &'c mut dyn Reflect,
    kind: WellKnown,
}

impl<'de> Visitor<'de> for TextForm<'_> {
    type Value = ();

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(match self.kind {
            WellKnown::Timestamp => "an RFC 3339 timestamp string",
            WellKnown::Duration => "a duration string such as \"1.5s\"",
            _ => "a string of comma-separated field paths",
        })
    }

    fn visit_str<E: de::Error>(self, v: &str) -> Result<(), E> {
        let (seconds, nanos) = match self.kind {
            WellKnown::Timestamp => time::parse_timestamp(v),
            WellKnown::Duration => time::parse_duration(v),
            _ => {
                let index = well_known::index(self.message, 1).ok_or_else(mismatch::<E>)?;
                let FieldMut::List(paths) = self.message.field_mut(index) else {
                    return Err(mismatch());
                };
                for path in v.split(',').filter(|_| !v.is_empty()) {
                    let path = field_mask::snake(path).ok_or_else(|| {
                        E::custom(format!("FieldMask path `{path}` is not lowerCamelCase"))
                    })?;
                    paths
                        .push()
                        .set(Value::String(&path))
                        .map_err(|_| mismatch())?;
                }
                return Ok(());
            }
        }
        .ok_or_else(|| E::invalid_value(de::Unexpected::Str(&short(v)), &self))?;
        set_number(self.message, 1, Value::I64(seconds))?;
        set_number(self.message, 2, Value::I32(nanos))
    }
}

/// `google.protobuf.Value`: any JSON value.
struct ValueVisitor<'c, 'a> {
    context: &'c mut Context<'a>,
    message: &'c mut dyn Reflect,
}

impl ValueVisitor<'_, '_> {
    /// Selects the message member `number` and hands it to `read`.
    fn nested<E: de::Error>(
        self,
        number: u32,
        read: impl FnOnce(&mut Context<'_>, &mut dyn Reflect) -> Result<(), E>,
    ) -> Result<(), E> {
        let index = well_known::index(self.message, number).ok_or_else(mismatch::<E>)?;
        let slot = slot_of::<E>(self.message, index)?;
        let message = message_of::<E>(slot)?;
        self.context.enter()?;
        let result = read(self.context, message);
        self.context.leave();
        result
    }
}

impl<'de> Visitor<'de> for ValueVisitor<'_, '_> {
    type Value = ();

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("any JSON value")
    }

    fn visit_unit<E: de::Error>(self) -> Result<(), E> {
        set_number(self.message, 1, Value::I32(0))
    }

    fn visit_none<E: de::Error>(self) -> Result<(), E> {
        self.visit_unit()
    }

    fn visit_bool<E: de::Error>(self, v: bool) -> Result<(), E> {
        set_number(self.message, 4, Value::Bool(v))
    }

    fn visit_i64<E: de::Error>(self, v: i64) -> Result<(), E> {
        set_number(self.message, 2, Value::F64(v as f64))
    }

    fn visit_u64<E: de::Error>(self, v: u64) -> Result<(), E> {
        set_number(self.message, 2, Value::F64(v as f64))
    }

    fn visit_f64<E: de::Error>(self, v: f64) -> Result<(), E> {
        set_number(self.message, 2, Value::F64(v))
    }

    fn visit_str<E: de::Error>(self, v: &str) -> Result<(), E> {
        set_number(self.message, 3, Value::String(v))
    }

    fn visit_map<A: MapAccess<'de>>(self, map: A) -> Result<(), A::Error> {
        self.nested(5, |context, message| {
            let index = well_known::index(message, 1).ok_or_else(mismatch::<A::Error>)?;
            let (key, kind) = match message.descriptor().get(index) {
                Some(field) => (
                    field.map_key().ok_or_else(mismatch::<A::Error>)?,
                    field.kind,
                ),
                None => return Err(mismatch()),
            };
            match message.field_mut(index) {
                FieldMut::Map(entries) => MapVisitor {
                    context,
                    map: entries,
                    key,
                    kind,
                }
                .visit_map(map),
                _ => Err(mismatch()),
            }
        })
    }

    fn visit_seq<A: SeqAccess<'de>>(self, seq: A) -> Result<(), A::Error> {
        self.nested(6, |context, message| {
            let (index, field) = message
                .descriptor()
                .by_number(1)
                .ok_or_else(mismatch::<A::Error>)?;
            match message.field_mut(index) {
                FieldMut::List(list) => ListVisitor {
                    context,
                    list,
                    kind: field.kind,
                }
                .visit_seq(seq),
                _ => Err(mismatch()),
            }
        })
    }
}

/// `google.protobuf.Any`: `@type` and the fields of the type it names (or `value`, for a
/// well-known type with a form of its own), in any order.
struct AnyVisitor<'c, 'a> {
    context: &'c mut Context<'a>,
    message: &'c mut dyn Reflect,
}

impl<'de> Visitor<'de> for AnyVisitor<'_, '_> {
    type Value = ();

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("an Any object with `@type`")
    }

    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<(), A::Error> {
        let context = self.context;
        let mut kept: Vec<(String, Kept<'de>)> = Vec::new();
        let url = loop {
            match map.next_key::<String>()? {
                Some(key) if key == "@type" => break map.next_value::<String>()?,
                Some(key) => {
                    let value = map.next_value::<Kept<'de>>()?;
                    kept.push((key, value));
                }
                None if kept.is_empty() => return Ok(()),
                None => return Err(A::Error::custom("Any without `@type`")),
            }
        };
        let mut inner = well_known::resolve(context.options, &url).map_err(A::Error::custom)?;
        let descriptor = inner.descriptor();
        let own_form = WellKnown::of(descriptor.full_name).is_some();
        let mut fields = Fields::new(descriptor);
        let mut value_seen = false;
        // The message in the Any is a level below it.
        context.enter()?;
        // The entries before `@type`, then the rest.
        let mut read = |context: &mut Context<'_>,
                        inner: &mut dyn Reflect,
                        key: &str,
                        value: Entry<'_, 'de, A>|
         -> Result<(), A::Error> {
            if own_form {
                if key != "value" || std::mem::replace(&mut value_seen, true) {
                    return Err(A::Error::custom(format!(
                        "unexpected `{}` in an Any of {}",
                        short(key),
                        descriptor.full_name
                    )));
                }
                let seed = MessageSeed {
                    context: &mut *context,
                    message: inner,
                };
                return value.read(seed).map_err(|error| context.failed(error));
            }
            let key = fields.key().visit_str::<A::Error>(key)?;
            fields.entry(context, inner, key, value)
        };
        for (key, value) in kept {
            let start = match &value {
                Kept::Text(text) => context.offset_of(text.as_bytes()),
                Kept::Data(_) => None,
            };
            read(&mut *context, &mut *inner, &key, Entry::Kept(value, start))?;
        }
        while let Some(key) = map.next_key::<String>()? {
            read(&mut *context, &mut *inner, &key, Entry::Next(&mut map))?;
        }
        context.leave();
        if own_form && !value_seen {
            return Err(A::Error::custom(format!(
                "Any of {} without `value`",
                descriptor.full_name
            )));
        }
        set_number(self.message, 1, Value::String(&url))?;
        let mut bytes = Vec::with_capacity(inner.encoded_len_dyn());
        inner.encode_dyn(&mut bytes);
        set_number(self.message, 2, Value::Bytes(&bytes))
    }
}

/// The value of an entry of an `Any` that came before `@type`, kept until the type is known:
/// its JSON text, from serde_json (numbers stay exact), or, from a deserializer that does not
/// hand out text, its serde data (numbers as that deserializer gives them, as when read in
/// place).
enum Kept<'de> {
    Text(Cow<'de, str>),
    Data(serde_json::Value),
}

impl<'de> de::Deserialize<'de> for Kept<'de> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Kept<'de>, D::Error> {
        struct V;
        impl<'de> Visitor<'de> for V {
            type Value = Kept<'de>;
            fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                f.write_str("a JSON value")
            }
            fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Kept<'de>, A::Error> {
                match map.next_key::<RawKey>()? {
                    Some(RawKey(true)) => Ok(Kept::Text(map.next_value::<RawText<'de>>()?.0)),
                    _ => Err(A::Error::invalid_type(de::Unexpected::Map, &self)),
                }
            }
            fn visit_newtype_struct<D: Deserializer<'de>>(
                self,
                deserializer: D,
            ) -> Result<Kept<'de>, D::Error> {
                de::Deserialize::deserialize(deserializer).map(Kept::Data)
            }
        }
        deserializer.deserialize_newtype_struct(RAW_VALUE, V)
    }
}

/// The value of an entry of an `Any`: kept from before `@type` came (with where its text
/// starts in the input, when it is a part of it), or next in the input.
enum Entry<'m, 'de, A> {
    Kept(Kept<'de>, Option<usize>),
    Next(&'m mut A),
}

/// An error, with where the value at fault starts in the input when a kept text tells.
type Failed<E> = (E, Option<usize>);

impl<'de, A: MapAccess<'de>> Entry<'_, 'de, A> {
    fn read<S, V>(self, seed: S) -> Result<V, Failed<A::Error>>
    where
        S: for<'x> DeserializeSeed<'x, Value = V>,
    {
        match self {
            Entry::Next(map) => map.next_value_seed(seed).map_err(|error| (error, None)),
            Entry::Kept(Kept::Data(value), _) => seed
                .deserialize(value)
                .map_err(|error| (A::Error::custom(short_error(error)), None)),
            Entry::Kept(Kept::Text(text), start) => {
                let mut deserializer = serde_json::Deserializer::from_str(&text);
                seed.deserialize(&mut deserializer).map_err(|error| {
                    let error = super::Error::from_serde_json(error, String::new())
                        .placed(text.as_bytes(), None);
                    let at = start.map(|start| start + error.offset_in(text.as_bytes()));
                    (A::Error::custom(error.message()), at)
                })
            }
        }
    }

    fn skip(self) -> Result<(), A::Error> {
        match self {
            Entry::Next(map) => map.next_value::<IgnoredAny>().map(|_| ()),
            _ => Ok(()),
        }
    }
}

fn short_error(error: serde_json::Error) -> String {
    super::Error::from_serde_json(error, String::new())
        .message()
        .to_owned()
}
