//! The well-known types with a JSON form of their own, recognised by full name and read
//! through their descriptions, so that quelt needs no dependency on quelt-types.

use crate::reflect::{FieldDescriptor, FieldRef, Reflect, Value};

use super::parse::short;
use super::Options;

pub(crate) const NULL_VALUE: &str = "google.protobuf.NullValue";
pub(crate) const ANY: &str = "google.protobuf.Any";

/// A well-known type whose JSON form is not the object of its fields.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) enum WellKnown {
    Any,
    Duration,
    FieldMask,
    ListValue,
    Struct,
    Timestamp,
    Value,
    /// `DoubleValue` to `BytesValue`: the JSON form of their one field, `value`.
    Wrapper,
}

impl WellKnown {
    pub(crate) fn of(full_name: &str) -> Option<WellKnown> {
        let name = full_name.strip_prefix("google.protobuf.")?;
        Some(match name {
            "Any" => WellKnown::Any,
            "Duration" => WellKnown::Duration,
            "FieldMask" => WellKnown::FieldMask,
            "ListValue" => WellKnown::ListValue,
            "Struct" => WellKnown::Struct,
            "Timestamp" => WellKnown::Timestamp,
            "Value" => WellKnown::Value,
            "DoubleValue" | "FloatValue" | "Int64Value" | "UInt64Value" | "Int32Value"
            | "UInt32Value" | "BoolValue" | "StringValue" | "BytesValue" => WellKnown::Wrapper,
            _ => return None,
        })
    }
}

/// The field of a message with the given number, and its value.
pub(crate) fn field(
    message: &dyn Reflect,
    number: u32,
) -> Option<(&'static FieldDescriptor, FieldRef<'_>)> {
    let (index, field) = message.descriptor().by_number(number)?;
    Some((field, message.field(index)))
}

/// The index of the field with the given number.
pub(crate) fn index(message: &dyn Reflect, number: u32) -> Option<usize> {
    message
        .descriptor()
        .by_number(number)
        .map(|(index, _)| index)
}

/// `seconds` (1) and `nanos` (2) of a `Timestamp` or `Duration`.
pub(crate) fn seconds_nanos(message: &dyn Reflect) -> (i64, i32) {
    let seconds = match field(message, 1) {
        Some((_, FieldRef::Value(Some(Value::I64(v))))) => v,
        _ => 0,
    };
    let nanos = match field(message, 2) {
        Some((_, FieldRef::Value(Some(Value::I32(v))))) => v,
        _ => 0,
    };
    (seconds, nanos)
}

/// The member of `Value`'s oneof `kind` that is set, with its value.
pub(crate) fn value_kind(message: &dyn Reflect) -> Option<(&'static FieldDescriptor, Value<'_>)> {
    message
        .descriptor()
        .iter()
        .find_map(|(index, field)| match message.field(index) {
            FieldRef::Value(Some(value)) => Some((field, value)),
            _ => None,
        })
}

/// `type_url` (1) and `value` (2) of an `Any`.
pub(crate) fn any_parts(message: &dyn Reflect) -> (&str, &[u8]) {
    let url = match field(message, 1) {
        Some((_, FieldRef::Value(Some(Value::String(v))))) => v,
        _ => "",
    };
    let bytes = match field(message, 2) {
        Some((_, FieldRef::Value(Some(Value::Bytes(v))))) => v,
        _ => &[],
    };
    (url, bytes)
}

/// A default instance of the type that a type URL names, from the options' registry.
pub(crate) fn resolve(options: &Options<'_>, url: &str) -> Result<Box<dyn Reflect>, String> {
    if !url.contains('/') {
        return Err(format!("invalid Any type URL `{}`", short(url)));
    }
    options
        .types()
        .and_then(|registry| registry.new_message_for_url(url))
        .ok_or_else(|| not_registered("Any", url))
}

/// The error of a type that no registry in use has (an `Any`'s type by its URL, an extension's
/// message type by its full name), with how to register it.
pub(crate) fn not_registered(what: &str, name: &str) -> String {
    let full_name = name
        .rsplit_once('/')
        .map_or(name, |(_, full_name)| full_name);
    format!(
        "{what} of type `{name}`, which is not registered: register `{full_name}` in a \
         TypeRegistry (`registry.register::<T>()`, or the `register` that quelt-build writes for \
         its package) and give it to `Options::registry`, or set it once for the process with \
         `TypeRegistry::set_global`"
    )
}

/// The error of an `Any` whose bytes do not decode as the type its URL names.
pub(crate) fn undecodable(url: &str, error: crate::DecodeError) -> String {
    format!("Any of type `{}` does not decode: {error}", short(url))
}
