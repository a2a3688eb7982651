//! Printing: a message as serde data in protobuf's JSON mapping, through any `Serializer`.

use serde::ser::{Error as _, SerializeMap, SerializeSeq};
use std::cell::RefCell;
use std::collections::BTreeMap;
use std::rc::Rc;

use serde::{Serialize, Serializer};

use super::parse::{path_of, Step};
use super::well_known::{self, WellKnown};
use super::{base64, extension, field_mask, time, Options};
use crate::reflect::{
    any_parts_in, defaults_for, is_default_of, Cardinality, Depth, FieldDescriptor, FieldRef, Kind,
    List, Map, MessageDescriptor, Reflect, Value,
};

/// Where printing is: the options, the level of the value being printed, and where the path
/// to a value at fault is gathered as its error travels out (nothing is kept on the way in).
#[derive(Clone, Copy)]
pub(crate) struct At<'a> {
    pub(crate) options: &'a Options<'a>,
    depth: Depth,
    trail: Option<&'a RefCell<Vec<Step>>>,
}

impl<'a> At<'a> {
    /// The top of a message printed with `options`.
    pub(crate) fn top(options: &'a Options<'a>) -> Self {
        At {
            options,
            depth: Depth::new(options.recursion_limit),
            trail: None,
        }
    }

    /// One level further down, or the error of a message nested too deeply.
    fn enter<E: serde::ser::Error>(self) -> Result<Self, E> {
        match self.depth.enter() {
            Ok(depth) => Ok(At { depth, ..self }),
            Err(error) => Err(E::custom(error)),
        }
    }

    /// Notes, as an error travels out of it, the step to the value it came from.
    pub(crate) fn failed<E>(&self, error: E, step: impl FnOnce() -> Step) -> E {
        if let Some(trail) = self.trail {
            trail.borrow_mut().push(step());
        }
        error
    }
}

/// Prints the top message with a trail, and puts the path it gathers before the error of a
/// value at fault (`child.items[2]: ...`), as parsing does.
fn with_trail<S: Serializer>(
    at: At<'_>,
    print: impl FnOnce(At<'_>) -> Result<S::Ok, S::Error>,
) -> Result<S::Ok, S::Error> {
    if at.trail.is_some() {
        return print(at);
    }
    let trail = RefCell::new(Vec::new());
    let result = print(At {
        trail: Some(&trail),
        ..at
    });
    result.map_err(|error| {
        let steps = trail.into_inner();
        if steps.is_empty() {
            return error;
        }
        let path = path_of(&steps);
        S::Error::custom(format!("{path}: {error}"))
    })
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
        with_trail::<S>(self.at, |at| {
            let message = MessageOut {
                at,
                message: self.message,
            };
            let descriptor = message.message.descriptor();
            if let Some(kind) = WellKnown::of(descriptor.full_name) {
                return message.well_known(kind, serializer);
            }
            let mut map = serializer.serialize_map(None)?;
            message.fields(&mut map)?;
            map.end()
        })
    }
}

/// Whether the message's fields, oneof members included, are declared in number order, as
/// libprotobuf prints them. Worked out once per message type (a look along every field costs
/// a few percent of printing): kept in a small table by the description's address, in which
/// a type that shares a slot with another is worked out again.
fn in_number_order(descriptor: &'static MessageDescriptor) -> bool {
    use core::sync::atomic::{AtomicUsize, Ordering};
    #[allow(clippy::declare_interior_mutable_const)] // Only to fill the table.
    const EMPTY: AtomicUsize = AtomicUsize::new(0);
    /// The address of a description, with its low bit set when it is out of order (a
    /// description's address is a multiple of 8).
    static KNOWN: [AtomicUsize; 64] = [EMPTY; 64];
    let address = descriptor as *const MessageDescriptor as usize;
    let slot = &KNOWN[(address >> 3) % KNOWN.len()];
    let known = slot.load(Ordering::Relaxed);
    if known & !1 == address {
        return known & 1 == 0;
    }
    let mut previous = 0;
    let ordered = descriptor.iter().all(|(_, field)| {
        let next = field.number > previous;
        previous = field.number;
        next
    });
    slot.store(address | usize::from(!ordered), Ordering::Relaxed);
    ordered
}

thread_local! {
    /// The fields in number order of each message type declared out of it, by the
    /// address of its description: sorted once per thread, not at every print.
    static NUMBER_ORDERS: RefCell<BTreeMap<usize, Rc<Fields>>> =
        const { RefCell::new(BTreeMap::new()) };
}

/// Fields by index and description.
type Fields = [(usize, &'static FieldDescriptor)];

/// The fields of a message declared out of number order, in number order.
fn number_order(descriptor: &'static MessageDescriptor) -> Rc<Fields> {
    let key = descriptor as *const MessageDescriptor as usize;
    NUMBER_ORDERS.with(|orders| {
        if let Some(order) = orders.borrow().get(&key) {
            return Rc::clone(order);
        }
        let mut fields: Vec<_> = descriptor.iter().collect();
        fields.sort_unstable_by_key(|(_, field)| field.number);
        let order: Rc<Fields> = fields.into();
        orders.borrow_mut().insert(key, Rc::clone(&order));
        order
    })
}

impl<'a> MessageOut<'a> {
    /// Writes the message's fields as entries of `map`.
    fn fields<M: SerializeMap>(&self, map: &mut M) -> Result<(), M::Error> {
        // What a field without presence leaves out is what it holds in a default message.
        let defaults = defaults_for(self.message);
        let descriptor = self.message.descriptor();
        if in_number_order(descriptor) {
            for (index, field) in descriptor.iter() {
                self.field(map, defaults.as_deref(), index, field)?;
            }
        } else {
            for &(index, field) in number_order(descriptor).iter() {
                self.field(map, defaults.as_deref(), index, field)?;
            }
        }
        extension::print(self.at, self.message, map)
    }

    /// Writes one field as an entry of `map`, unless it is left out. (In line in both loops
    /// of [`fields`](MessageOut::fields): a call per field costs a fifth of printing.)
    #[inline(always)]
    fn field<M: SerializeMap>(
        &self,
        map: &mut M,
        defaults: Option<&dyn Reflect>,
        index: usize,
        field: &'static FieldDescriptor,
    ) -> Result<(), M::Error> {
        let at = self.at;
        let options = at.options;
        let name = if options.proto_names {
            field.name
        } else {
            field.json_name
        };
        match self.message.field(index) {
            FieldRef::Value(Some(value)) => {
                if matches!(field.cardinality, Cardinality::Implicit)
                    && !options.emit_defaults
                    && is_default_of(field, defaults, index, value)
                {
                    return Ok(());
                }
                map.serialize_entry(
                    name,
                    &ValueOut {
                        at,
                        kind: field.kind,
                        value,
                    },
                )
                .map_err(|error| at.failed(error, || Step::Field(name)))?;
            }
            FieldRef::Value(None) => {}
            FieldRef::List(list) => {
                if options.emit_defaults || !list.is_empty() {
                    map.serialize_entry(
                        name,
                        &ListOut {
                            at,
                            kind: field.kind,
                            list,
                        },
                    )
                    .map_err(|error| at.failed(error, || Step::Field(name)))?;
                }
            }
            FieldRef::Map(entries) => {
                if options.emit_defaults || !entries.is_empty() {
                    map.serialize_entry(
                        name,
                        &MapOut {
                            at,
                            kind: field.kind,
                            map: entries,
                        },
                    )
                    .map_err(|error| at.failed(error, || Step::Field(name)))?;
                }
            }
        }
        Ok(())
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
                serializer.serialize_str(&text.map_err(S::Error::custom)?)
            }
            WellKnown::FieldMask => {
                let mut text = String::new();
                if let Some((_, FieldRef::List(paths))) = well_known::field(message, 1) {
                    // `""` is the mask of no path; one empty path has no form of its own.
                    if paths.len() == 1 && matches!(paths.get(0), Some(Value::String(""))) {
                        return Err(S::Error::custom(
                            "FieldMask of one empty path has no JSON form (it would read back as no path)",
                        ));
                    }
                    for i in 0..paths.len() {
                        if let Some(Value::String(path)) = paths.get(i) {
                            if i > 0 {
                                text.push(',');
                            }
                            field_mask::push_camel(path, &mut text).map_err(S::Error::custom)?;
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
                Some((field, Value::I32(0))) if field.number == 1 => serializer.serialize_unit(),
                Some((_, Value::F64(v))) if !v.is_finite() => Err(S::Error::custom(format!(
                    "Value number {v} has no JSON form (it would read back as a string)"
                ))),
                Some((field, value)) => ValueOut {
                    at,
                    kind: field.kind,
                    value,
                }
                .serialize(serializer),
                None => Err(S::Error::custom("Value without a kind has no JSON form")),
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
        let mut inner = well_known::resolve(at.options, url).map_err(S::Error::custom)?;
        let mut map = serializer.serialize_map(None)?;
        map.serialize_entry("@type", url)?;
        if inner.descriptor().full_name == well_known::ANY {
            let (url, bytes) = any_parts_in(bytes)
                .map_err(|error| S::Error::custom(well_known::undecodable(url, error)))?;
            map.serialize_entry("value", &AnyOut { at, url, bytes })?;
            return map.end();
        }
        inner
            .merge_dyn(bytes)
            .map_err(|error| S::Error::custom(well_known::undecodable(url, error)))?;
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
                        // JSON's null is the one value; another number would read back as it.
                        match v {
                            0 => serializer.serialize_unit(),
                            _ => Err(S::Error::custom(format!(
                                "NullValue {v} has no JSON form (it would read back as NULL_VALUE)"
                            ))),
                        }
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
                seq.serialize_element(&ValueOut {
                    at: self.at,
                    kind: self.kind,
                    value,
                })
                .map_err(|error| self.at.failed(error, || Step::Index(i)))?;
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
            map.serialize_entry(
                &KeyOut(key),
                &ValueOut {
                    at: entry,
                    kind: self.kind,
                    value,
                },
            )
            .map_err(|error| entry.failed(error, || Step::Key(key_text(key))))?;
        }
        map.end()
    }
}
