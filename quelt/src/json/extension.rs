//! Extension fields, described in the options' registry and kept with the message's unknown
//! fields: printed and parsed under `"[full.name]"`, as libprotobuf does.

use serde::de::{DeserializeSeed, Deserializer, Error as _, SeqAccess, Visitor};
use serde::ser::{Error as _, SerializeMap, SerializeSeq};
use serde::{Serialize, Serializer};
use std::fmt;

use crate::encoding::{encode_key, encode_varint, WireType};
use crate::reflect::{Cardinality, FieldDescriptor, Kind, Reflect, SlotMut, Value};
use crate::unknown::UnknownValue;

use super::parse::{Context, MessageSeed, ValueSeed};
use super::print::{At, ValueOut};
use super::{well_known, Options};

/// The extension of `message` that a `"[full.name]"` key names.
pub(crate) fn find<'r>(
    options: &Options<'r>,
    message: &dyn Reflect,
    key: &str,
) -> Option<&'r FieldDescriptor> {
    let name = key.strip_prefix('[')?.strip_suffix(']')?;
    options
        .types()?
        .extension(message.descriptor().full_name, name)
}

/// One value of an extension, held while it is read, in the storage type of its kind.
enum Held {
    I32(i32),
    I64(i64),
    U32(u32),
    U64(u64),
    F32(f32),
    F64(f64),
    Bool(bool),
    String(String),
    Bytes(Vec<u8>),
    Message(Box<dyn Reflect>),
}

impl Held {
    fn new(options: &Options<'_>, kind: Kind) -> Result<Held, String> {
        Ok(match kind {
            Kind::Int32 | Kind::Sint32 | Kind::Sfixed32 | Kind::Enum(_) => Held::I32(0),
            Kind::Int64 | Kind::Sint64 | Kind::Sfixed64 => Held::I64(0),
            Kind::Uint32 | Kind::Fixed32 => Held::U32(0),
            Kind::Uint64 | Kind::Fixed64 => Held::U64(0),
            Kind::Float => Held::F32(0.0),
            Kind::Double => Held::F64(0.0),
            Kind::Bool => Held::Bool(false),
            Kind::String => Held::String(String::new()),
            Kind::Bytes => Held::Bytes(Vec::new()),
            Kind::Message(describe) | Kind::Group(describe) => {
                let name = describe().full_name;
                let message = options
                    .types()
                    .and_then(|registry| registry.new_message(name));
                Held::Message(message.ok_or_else(|| well_known::not_registered("extension", name))?)
            }
        })
    }

    /// Reads one JSON value into the held value; `false` for an enumeration name that is
    /// skipped.
    fn read<'de, D: Deserializer<'de>>(
        &mut self,
        context: &mut Context<'_>,
        kind: Kind,
        deserializer: D,
    ) -> Result<bool, D::Error> {
        let slot = match self {
            Held::I32(v) => SlotMut::new(v),
            Held::I64(v) => SlotMut::new(v),
            Held::U32(v) => SlotMut::new(v),
            Held::U64(v) => SlotMut::new(v),
            Held::F32(v) => SlotMut::new(v),
            Held::F64(v) => SlotMut::new(v),
            Held::Bool(v) => SlotMut::new(v),
            Held::String(v) => SlotMut::new(v),
            Held::Bytes(v) => SlotMut::new(v),
            Held::Message(message) => {
                let seed = MessageSeed {
                    context,
                    message: &mut **message,
                };
                return seed.deserialize(deserializer).map(|()| true);
            }
        };
        ValueSeed::new(context, slot, kind).deserialize(deserializer)
    }

    /// Appends the value's wire record with field number `number`.
    fn encode(&self, number: u32, kind: Kind, out: &mut Vec<u8>) {
        let zigzag = |v: i64| ((v << 1) ^ (v >> 63)) as u64;
        let (wire_type, varint) = match (self, kind) {
            (Held::I32(v), Kind::Sint32) => (WireType::Varint, zigzag(i64::from(*v))),
            (Held::I32(v), Kind::Sfixed32) => return fixed(number, &v.to_le_bytes(), out),
            (Held::I32(v), _) => (WireType::Varint, *v as i64 as u64),
            (Held::I64(v), Kind::Sint64) => (WireType::Varint, zigzag(*v)),
            (Held::I64(v), Kind::Sfixed64) => return fixed(number, &v.to_le_bytes(), out),
            (Held::I64(v), _) => (WireType::Varint, *v as u64),
            (Held::U32(v), Kind::Fixed32) => return fixed(number, &v.to_le_bytes(), out),
            (Held::U32(v), _) => (WireType::Varint, u64::from(*v)),
            (Held::U64(v), Kind::Fixed64) => return fixed(number, &v.to_le_bytes(), out),
            (Held::U64(v), _) => (WireType::Varint, *v),
            (Held::F32(v), _) => return fixed(number, &v.to_le_bytes(), out),
            (Held::F64(v), _) => return fixed(number, &v.to_le_bytes(), out),
            (Held::Bool(v), _) => (WireType::Varint, u64::from(*v)),
            (Held::String(v), _) => return delimited(number, v.as_bytes(), out),
            (Held::Bytes(v), _) => return delimited(number, v, out),
            (Held::Message(m), Kind::Group(_)) => {
                encode_key(number, WireType::StartGroup, out);
                m.encode_dyn(out);
                encode_key(number, WireType::EndGroup, out);
                return;
            }
            (Held::Message(m), _) => {
                let mut bytes = Vec::new();
                m.encode_dyn(&mut bytes);
                return delimited(number, &bytes, out);
            }
        };
        encode_key(number, wire_type, out);
        encode_varint(varint, out);
    }
}

fn fixed(number: u32, bytes: &[u8], out: &mut Vec<u8>) {
    let wire_type = if bytes.len() == 4 {
        WireType::ThirtyTwoBit
    } else {
        WireType::SixtyFourBit
    };
    encode_key(number, wire_type, out);
    out.extend_from_slice(bytes);
}

fn delimited(number: u32, bytes: &[u8], out: &mut Vec<u8>) {
    encode_key(number, WireType::LengthDelimited, out);
    encode_varint(bytes.len() as u64, out);
    out.extend_from_slice(bytes);
}

/// Reads the value of extension `field` and merges it into `message` as its wire records;
/// `true` if it set something (`null` does not).
pub(crate) struct ExtensionSeed<'c, 'a> {
    pub(crate) context: &'c mut Context<'a>,
    pub(crate) message: &'c mut dyn Reflect,
    pub(crate) field: &'a FieldDescriptor,
}

impl<'de> DeserializeSeed<'de> for ExtensionSeed<'_, '_> {
    type Value = bool;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<bool, D::Error> {
        deserializer.deserialize_option(self)
    }
}

impl<'de> Visitor<'de> for ExtensionSeed<'_, '_> {
    type Value = bool;

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "a value of extension `{}`", self.field.name)
    }

    fn visit_none<E: serde::de::Error>(self) -> Result<bool, E> {
        Ok(false)
    }

    fn visit_unit<E: serde::de::Error>(self) -> Result<bool, E> {
        Ok(false)
    }

    fn visit_some<D: Deserializer<'de>>(self, deserializer: D) -> Result<bool, D::Error> {
        let mut records = Vec::new();
        let (context, field) = (self.context, self.field);
        if matches!(field.cardinality, Cardinality::Repeated) {
            deserializer.deserialize_seq(Elements {
                context,
                field,
                records: &mut records,
            })?;
        } else {
            read_one(context, field, deserializer, &mut records)?;
        }
        self.message.merge_dyn(&records).map_err(D::Error::custom)?;
        Ok(true)
    }
}

/// One value, appended to `records` (nothing for an enumeration name that is skipped).
fn read_one<'de, D: Deserializer<'de>>(
    context: &mut Context<'_>,
    field: &FieldDescriptor,
    deserializer: D,
    records: &mut Vec<u8>,
) -> Result<(), D::Error> {
    let mut held = Held::new(context.options(), field.kind).map_err(D::Error::custom)?;
    if held.read(context, field.kind, deserializer)? {
        held.encode(field.number, field.kind, records);
    }
    Ok(())
}

struct Elements<'c, 'a> {
    context: &'c mut Context<'a>,
    field: &'a FieldDescriptor,
    records: &'c mut Vec<u8>,
}

impl<'de> Visitor<'de> for Elements<'_, '_> {
    type Value = ();

    fn expecting(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("an array")
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<(), A::Error> {
        while seq
            .next_element_seed(Element {
                context: &mut *self.context,
                field: self.field,
                records: &mut *self.records,
            })?
            .is_some()
        {}
        Ok(())
    }
}

struct Element<'c, 'a> {
    context: &'c mut Context<'a>,
    field: &'a FieldDescriptor,
    records: &'c mut Vec<u8>,
}

impl<'de> DeserializeSeed<'de> for Element<'_, '_> {
    type Value = ();

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<(), D::Error> {
        read_one(self.context, self.field, deserializer, self.records)
    }
}

/// The values of extension `field` among `message`'s unknown fields, in order; a packed run
/// gives each of its values.
fn values(
    options: &Options<'_>,
    message: &dyn Reflect,
    field: &FieldDescriptor,
) -> Result<Vec<Held>, String> {
    let mut values = Vec::new();
    let Some(unknown) = message.unknown_fields() else {
        return Ok(values);
    };
    for record in unknown
        .iter()
        .filter(|record| record.number() == field.number)
    {
        let value = record.value();
        if let (UnknownValue::LengthDelimited(mut run), true) = (&value, packable(field.kind)) {
            while !run.is_empty() {
                values.push(scalar_from_run(field.kind, &mut run)?);
            }
            continue;
        }
        values.push(decode(options, field.kind, value)?);
    }
    Ok(values)
}

fn packable(kind: Kind) -> bool {
    !matches!(
        kind,
        Kind::String | Kind::Bytes | Kind::Message(_) | Kind::Group(_)
    )
}

/// The next value of a packed run.
fn scalar_from_run(kind: Kind, run: &mut &[u8]) -> Result<Held, String> {
    let short = || "a packed extension value cut short".to_owned();
    let value = match kind {
        Kind::Fixed32 | Kind::Sfixed32 | Kind::Float => {
            let bytes: [u8; 4] = run
                .get(..4)
                .ok_or_else(short)?
                .try_into()
                .map_err(|_| short())?;
            *run = &run[4..];
            UnknownValue::ThirtyTwoBit(u32::from_le_bytes(bytes))
        }
        Kind::Fixed64 | Kind::Sfixed64 | Kind::Double => {
            let bytes: [u8; 8] = run
                .get(..8)
                .ok_or_else(short)?
                .try_into()
                .map_err(|_| short())?;
            *run = &run[8..];
            UnknownValue::SixtyFourBit(u64::from_le_bytes(bytes))
        }
        _ => UnknownValue::Varint(crate::encoding::decode_varint(run).map_err(|e| e.to_string())?),
    };
    decode(&Options::new(), kind, value)
}

fn decode(options: &Options<'_>, kind: Kind, value: UnknownValue<'_>) -> Result<Held, String> {
    let unzigzag = |v: u64| ((v >> 1) as i64) ^ -((v & 1) as i64);
    Ok(match (kind, value) {
        (Kind::Sint32, UnknownValue::Varint(v)) => Held::I32(unzigzag(v) as i32),
        (Kind::Sint64, UnknownValue::Varint(v)) => Held::I64(unzigzag(v)),
        (Kind::Int32 | Kind::Enum(_), UnknownValue::Varint(v)) => Held::I32(v as i32),
        (Kind::Int64, UnknownValue::Varint(v)) => Held::I64(v as i64),
        (Kind::Uint32, UnknownValue::Varint(v)) => Held::U32(v as u32),
        (Kind::Uint64, UnknownValue::Varint(v)) => Held::U64(v),
        (Kind::Bool, UnknownValue::Varint(v)) => Held::Bool(v != 0),
        (Kind::Fixed32, UnknownValue::ThirtyTwoBit(v)) => Held::U32(v),
        (Kind::Sfixed32, UnknownValue::ThirtyTwoBit(v)) => Held::I32(v as i32),
        (Kind::Float, UnknownValue::ThirtyTwoBit(v)) => Held::F32(f32::from_bits(v)),
        (Kind::Fixed64, UnknownValue::SixtyFourBit(v)) => Held::U64(v),
        (Kind::Sfixed64, UnknownValue::SixtyFourBit(v)) => Held::I64(v as i64),
        (Kind::Double, UnknownValue::SixtyFourBit(v)) => Held::F64(f64::from_bits(v)),
        (Kind::String, UnknownValue::LengthDelimited(v)) => Held::String(
            String::from_utf8(v.to_vec())
                .map_err(|_| "an extension string that is not UTF-8".to_owned())?,
        ),
        (Kind::Bytes, UnknownValue::LengthDelimited(v)) => Held::Bytes(v.to_vec()),
        (Kind::Message(_), UnknownValue::LengthDelimited(body)) => message(options, kind, body)?,
        // A group's body is its fields, encoded as a message's are.
        (Kind::Group(_), UnknownValue::Group(fields)) => message(options, kind, fields.as_bytes())?,
        (_, value) => {
            return Err(format!(
                "an extension value of wire type {:?} for its type",
                value.wire_type()
            ))
        }
    })
}

/// The message or group of type `kind` that `body` encodes.
fn message(options: &Options<'_>, kind: Kind, body: &[u8]) -> Result<Held, String> {
    let mut held = Held::new(options, kind)?;
    if let Held::Message(m) = &mut held {
        m.merge_dyn(body).map_err(|e| e.to_string())?;
    }
    Ok(held)
}

impl Held {
    fn value(&self) -> Value<'_> {
        match self {
            Held::I32(v) => Value::I32(*v),
            Held::I64(v) => Value::I64(*v),
            Held::U32(v) => Value::U32(*v),
            Held::U64(v) => Value::U64(*v),
            Held::F32(v) => Value::F32(*v),
            Held::F64(v) => Value::F64(*v),
            Held::Bool(v) => Value::Bool(*v),
            Held::String(v) => Value::String(v),
            Held::Bytes(v) => Value::Bytes(v),
            Held::Message(m) => Value::Message(&**m),
        }
    }
}

/// Writes the registered extensions that `message` holds as `"[full.name]"` entries.
pub(crate) fn print<M: SerializeMap>(
    at: At<'_>,
    message: &dyn Reflect,
    map: &mut M,
) -> Result<(), M::Error> {
    let options = at.options;
    let Some(registry) = options.types() else {
        return Ok(());
    };
    if message
        .unknown_fields()
        .map_or(true, |unknown| unknown.is_empty())
    {
        return Ok(());
    }
    for field in registry.extensions(message.descriptor().full_name) {
        let values = values(options, message, field).map_err(M::Error::custom)?;
        let key = format!("[{}]", field.name);
        if matches!(field.cardinality, Cardinality::Repeated) {
            if !values.is_empty() {
                map.serialize_entry(
                    &key,
                    &List {
                        at,
                        kind: field.kind,
                        values: &values,
                    },
                )?;
            }
        } else if let Some(last) = values.last() {
            map.serialize_entry(&key, &ValueOut::new(at, field.kind, last.value()))?;
        }
    }
    Ok(())
}

struct List<'a> {
    at: At<'a>,
    kind: Kind,
    values: &'a [Held],
}

impl Serialize for List<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut seq = serializer.serialize_seq(Some(self.values.len()))?;
        for value in self.values {
            seq.serialize_element(&ValueOut::new(self.at, self.kind, value.value()))?;
        }
        seq.end()
    }
}
