//! Printing: a message as serde data in protobuf's JSON mapping, through any `Serializer`.

use serde::ser::{Error as _, SerializeMap, SerializeSeq};
use serde::{Serialize, Serializer};

use super::well_known::{self, WellKnown};
use super::{base64, extension, field_mask, time, Options};
use crate::reflect::{
    any_parts_in, defaults_for, is_default_of, Cardinality, Depth, FieldDescriptor, FieldRef, Kind,
    List, Map, MessageDescriptor, Reflect, Value,
};

/// Where printing is: the options, the level of the value being printed and the path to it.
#[derive(Clone, Copy)]
pub(crate) struct At<'a> {
    pub(crate) options: &'a Options<'a>,
    depth: Depth,
    path: Option<&'a Trail<'a>>,
}

/// One step of the path to the value being printed, after the steps of `parent`: kept on the
/// stack of the printing walk, read only to name the field of an error.
pub(crate) struct Trail<'a> {
    parent: Option<&'a Trail<'a>>,
    step: Step<'a>,
}

pub(crate) enum Step<'a> {
    Field(&'a str),
    Index(usize),
    Key(Value<'a>),
}

impl<'a> At<'a> {
    /// The top of a message printed with `options`.
    pub(crate) fn top(options: &'a Options<'a>) -> Self {
        At {
            options,
            depth: Depth::new(options.recursion_limit),
            path: None,
        }
    }

    /// One level further down, or the error of a message nested too deeply.
    fn enter<E: serde::ser::Error>(self) -> Result<Self, E> {
        match self.depth.enter() {
            Ok(depth) => Ok(At { depth, ..self }),
            Err(error) => Err(self.fail(error)),
        }
    }

    /// The step `step` further along the path.
    pub(crate) fn trail(&self, step: Step<'a>) -> Trail<'a> {
        Trail {
            parent: self.path,
            step,
        }
    }

    /// At the value that `trail`, made by [`trail`](At::trail), leads to.
    pub(crate) fn along<'b>(self, trail: &'b Trail<'b>) -> At<'b>
    where
        'a: 'b,
    {
        At {
            options: self.options,
            depth: self.depth,
            path: Some(trail),
        }
    }

    /// An error of the value printed here, after the path to it (`child.items[2]: ...`).
    pub(crate) fn fail<E: serde::ser::Error>(&self, message: impl core::fmt::Display) -> E {
        let mut steps = Vec::new();
        let mut next = self.path;
        while let Some(trail) = next {
            steps.push(&trail.step);
            next = trail.parent;
        }
        if steps.is_empty() {
            return E::custom(message);
        }
        let mut path = String::new();
        for step in steps.iter().rev() {
            match step {
                Step::Field(name) => {
                    if !path.is_empty() {
                        path.push('.');
                    }
                    path.push_str(name);
                }
                Step::Index(i) => path.push_str(&format!("[{i}]")),
                Step::Key(key) => path.push_str(&format!("[\"{}\"]", key_text(*key))),
            }
        }
        E::custom(format!("{path}: {message}"))
    }
}

/// A map key as a string.
fn key_text(key: Value<'_>) -> String {
    match key {
        Value::String(v) => v.to_owned(),
        Value::Bool(v) => v.to_string(),
        Value::I32(v) => v.to_string(),
        Value::I64(v) => v.to_string(),
        Value::U32(v) => v.to_string(),
        Value::U64(v) => v.to_string(),
        _ => String::new(),
    }
}

/// A message to be printed.
pub(crate) struct MessageOut<'a> {
    pub(crate) at: At<'a>,
    pub(crate) message: &'a dyn Reflect,
}

impl Serialize for MessageOut<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let descriptor = self.message.descriptor();
        if let Some(kind) = WellKnown::of(descriptor.full_name) {
            return self.well_known(kind, serializer);
        }
        let mut map = serializer.serialize_map(None)?;
        self.fields(&mut map)?;
        map.end()
    }
}

/// The fields of a message in number order, as libprotobuf prints them, oneof members among
/// the others. Declarations mostly list fields in number order, oneofs last; the order is
/// sorted only when it is not.
fn in_number_order(
    descriptor: &'static MessageDescriptor,
) -> impl Iterator<Item = (usize, &'static FieldDescriptor)> {
    let mut previous = 0;
    let ordered = descriptor.iter().all(|(_, field)| {
        let next = field.number > previous;
        previous = field.number;
        next
    });
    let mut sorted = Vec::new();
    if !ordered {
        sorted.extend(descriptor.iter());
        sorted.sort_unstable_by_key(|(_, field)| field.number);
    }
    let fields = ordered.then(|| descriptor.iter());
    fields.into_iter().flatten().chain(sorted)
}

impl<'a> MessageOut<'a> {
    /// Writes the message's fields as entries of `map`.
    fn fields<M: SerializeMap>(&self, map: &mut M) -> Result<(), M::Error> {
        let at = self.at;
        let options = at.options;
        // What a field without presence leaves out is what it holds in a default message.
        let defaults = defaults_for(self.message);
        for (index, field) in in_number_order(self.message.descriptor()) {
            let name = if options.proto_names {
                field.name
            } else {
                field.json_name
            };
            match self.message.field(index) {
                FieldRef::Value(Some(value)) => {
                    if matches!(field.cardinality, Cardinality::Implicit)
                        && !options.emit_defaults
                        && is_default_of(field, defaults.as_deref(), index, value)
                    {
                        continue;
                    }
                    let trail = at.trail(Step::Field(name));
                    map.serialize_entry(
                        name,
                        &ValueOut {
                            at: at.along(&trail),
                            kind: field.kind,
                            value,
                        },
                    )?;
                }
                FieldRef::Value(None) => {}
                FieldRef::List(list) => {
                    if options.emit_defaults || !list.is_empty() {
                        let trail = at.trail(Step::Field(name));
                        map.serialize_entry(
                            name,
                            &ListOut {
                                at: at.along(&trail),
                                kind: field.kind,
                                list,
                            },
                        )?;
                    }
                }
                FieldRef::Map(entries) => {
                    if options.emit_defaults || !entries.is_empty() {
                        let trail = at.trail(Step::Field(name));
                        map.serialize_entry(
                            name,
                            &MapOut {
                                at: at.along(&trail),
                                kind: field.kind,
                                map: entries,
                            },
                        )?;
                    }
                }
            }
        }
        extension::print(at, self.message, map)
    }

    fn well_known<S: Serializer>(&self, kind: WellKnown, serializer: S) -> Result<S::Ok, S::Error> {
        let message = self.message;
        let at = self.at;
        match kind {
            WellKnown::Timestamp | WellKnown::Duration => {
                let (seconds, nanos) = well_known::seconds_nanos(message);
                let text = if matches!(kind, WellKnown::Timestamp) {
                    time::format_timestamp(seconds, nanos)
                } else {
                    time::format_duration(seconds, nanos)
                };
                serializer.serialize_str(&text.map_err(|error| at.fail::<S::Error>(error))?)
            }
            WellKnown::FieldMask => {
                let mut text = String::new();
                if let Some((_, FieldRef::List(paths))) = well_known::field(message, 1) {
                    for i in 0..paths.len() {
                        if let Some(Value::String(path)) = paths.get(i) {
                            if i > 0 {
                                text.push(',');
                            }
                            field_mask::push_camel(path, &mut text)
                                .map_err(|error| at.fail::<S::Error>(error))?;
                        }
                    }
                }
                serializer.serialize_str(&text)
            }
            WellKnown::Struct => match well_known::field(message, 1) {
                Some((field, FieldRef::Map(map))) => MapOut {
                    at,
                    kind: field.kind,
                    map,
                }
                .serialize(serializer),
                _ => serializer.serialize_map(Some(0))?.end(),
            },
            WellKnown::ListValue => match well_known::field(message, 1) {
                Some((field, FieldRef::List(list))) => ListOut {
                    at,
                    kind: field.kind,
                    list,
                }
                .serialize(serializer),
                _ => serializer.serialize_seq(Some(0))?.end(),
            },
            WellKnown::Value => match well_known::value_kind(message) {
                Some((field, _)) if field.number == 1 => serializer.serialize_unit(),
                Some((_, Value::F64(v))) if !v.is_finite() => Err(at.fail(format!(
                    "Value number {v} has no JSON form (it would read back as a string)"
                ))),
                Some((field, value)) => ValueOut {
                    at,
                    kind: field.kind,
                    value,
                }
                .serialize(serializer),
                None => Err(at.fail("Value without a kind has no JSON form")),
            },
            WellKnown::Wrapper => match well_known::field(message, 1) {
                Some((field, FieldRef::Value(Some(value)))) => ValueOut {
                    at,
                    kind: field.kind,
                    value,
                }
                .serialize(serializer),
                _ => serializer.serialize_unit(),
            },
            WellKnown::Any => self.any(serializer),
        }
    }

    fn any<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let (url, bytes) = well_known::any_parts(self.message);
        AnyOut {
            at: self.at,
            url,
            bytes,
        }
        .serialize(serializer)
    }
}

/// An `Any` from its parts: `{"@type": url, ...fields}`, or `{"@type": url, "value": ...}`
/// for a type with a form of its own; `{}` for an empty `Any`. The message it holds is a
/// level below it. An `Any` in an `Any` is read in place from the outer one's bytes, so a
/// chain of them costs no copies.
struct AnyOut<'a> {
    at: At<'a>,
    url: &'a str,
    bytes: &'a [u8],
}

impl Serialize for AnyOut<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let (url, bytes) = (self.url, self.bytes);
        if url.is_empty() && bytes.is_empty() {
            return serializer.serialize_map(Some(0))?.end();
        }
        let at = self.at.enter()?;
        let mut inner =
            well_known::resolve(at.options, url).map_err(|error| at.fail::<S::Error>(error))?;
        let mut map = serializer.serialize_map(None)?;
        map.serialize_entry("@type", url)?;
        if inner.descriptor().full_name == well_known::ANY {
            let (url, bytes) = any_parts_in(bytes)
                .map_err(|error| at.fail::<S::Error>(well_known::undecodable(url, error)))?;
            map.serialize_entry("value", &AnyOut { at, url, bytes })?;
            return map.end();
        }
        inner
            .merge_dyn(bytes)
            .map_err(|error| at.fail::<S::Error>(well_known::undecodable(url, error)))?;
        let inner = MessageOut {
            at,
            message: &*inner,
        };
        if WellKnown::of(inner.message.descriptor().full_name).is_some() {
            map.serialize_entry("value", &inner)?;
        } else {
            inner.fields(&mut map)?;
        }
        map.end()
    }
}

/// One value of a field of type `kind`.
pub(crate) struct ValueOut<'a> {
    at: At<'a>,
    kind: Kind,
    value: Value<'a>,
}

fn float<S: Serializer>(value: f64, serializer: S, single: bool) -> Result<S::Ok, S::Error> {
    if value.is_nan() {
        serializer.serialize_str("NaN")
    } else if value.is_infinite() {
        serializer.serialize_str(if value > 0.0 { "Infinity" } else { "-Infinity" })
    } else if single {
        // The shortest form that reads back as the same `float`.
        serializer.serialize_f32(value as f32)
    } else {
        serializer.serialize_f64(value)
    }
}

impl<'a> ValueOut<'a> {
    pub(crate) fn new(at: At<'a>, kind: Kind, value: Value<'a>) -> Self {
        ValueOut { at, kind, value }
    }
}

impl Serialize for ValueOut<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self.value {
            Value::Bool(v) => serializer.serialize_bool(v),
            Value::I32(v) => match self.kind {
                Kind::Enum(descriptor) => {
                    if descriptor.full_name == well_known::NULL_VALUE {
                        serializer.serialize_unit()
                    } else {
                        match descriptor.name_of(v) {
                            Some(name) if !self.at.options.enums_as_ints => {
                                serializer.serialize_str(name)
                            }
                            _ => serializer.serialize_i32(v),
                        }
                    }
                }
                _ => serializer.serialize_i32(v),
            },
            Value::U32(v) => serializer.serialize_u32(v),
            // 64-bit integers are strings: JavaScript's numbers hold 53 bits.
            Value::I64(v) => serializer.collect_str(&v),
            Value::U64(v) => serializer.collect_str(&v),
            Value::F32(v) => float(f64::from(v), serializer, true),
            Value::F64(v) => float(v, serializer, false),
            Value::String(v) => serializer.serialize_str(v),
            Value::Bytes(v) => {
                let mut text = String::new();
                base64::encode_into(v, &mut text);
                serializer.serialize_str(&text)
            }
            Value::Message(message) => MessageOut {
                at: self.at.enter()?,
                message,
            }
            .serialize(serializer),
        }
    }
}

struct ListOut<'a> {
    at: At<'a>,
    kind: Kind,
    list: &'a dyn List,
}

impl Serialize for ListOut<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut seq = serializer.serialize_seq(Some(self.list.len()))?;
        for i in 0..self.list.len() {
            if let Some(value) = self.list.get(i) {
                let trail = self.at.trail(Step::Index(i));
                seq.serialize_element(&ValueOut {
                    at: self.at.along(&trail),
                    kind: self.kind,
                    value,
                })?;
            }
        }
        seq.end()
    }
}

/// A map field as an object: keys are strings whatever their type.
struct MapOut<'a> {
    at: At<'a>,
    kind: Kind,
    map: &'a dyn Map,
}

/// A map key as JSON writes it: its decimal or `true`/`false` form, a string as it is.
struct KeyOut<'a>(Value<'a>);

impl Serialize for KeyOut<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self.0 {
            Value::String(v) => serializer.serialize_str(v),
            Value::Bool(v) => serializer.serialize_str(if v { "true" } else { "false" }),
            Value::I32(v) => serializer.collect_str(&v),
            Value::I64(v) => serializer.collect_str(&v),
            Value::U32(v) => serializer.collect_str(&v),
            Value::U64(v) => serializer.collect_str(&v),
            _ => Err(S::Error::custom("map key of a type that keys cannot have")),
        }
    }
}

impl Serialize for MapOut<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut map = serializer.serialize_map(Some(self.map.len()))?;
        // Each entry is a level, as it is a message on the wire.
        let entry = if self.map.is_empty() {
            self.at
        } else {
            self.at.enter()?
        };
        for (key, value) in self.map.iter() {
            let trail = entry.trail(Step::Key(key));
            map.serialize_entry(
                &KeyOut(key),
                &ValueOut {
                    at: entry.along(&trail),
                    kind: self.kind,
                    value,
                },
            )?;
        }
        map.end()
    }
}
