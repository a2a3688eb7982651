//! Printing a message in the text format, as libprotobuf's `TextFormat::Printer` writes it.

use alloc::string::String;
use alloc::vec::Vec;
use core::fmt::Write;

use super::escape::write_quoted;
use super::float::{write_f32, write_f64};
use crate::encoding::{decode_key, DecodeContext};
use crate::reflect::{
    Cardinality, FieldDescriptor, FieldRef, Kind, MessageDescriptor, Reflect, TypeRegistry, Value,
};
use crate::unknown::{UnknownField, UnknownValue};
use crate::UnknownFields;

/// How a message is printed. [`Printer::default`] prints as `protoc --decode` does: one field
/// a line, nested messages indented by two spaces, unknown fields left out.
#[derive(Clone, Debug, Default)]
pub struct Printer<'r> {
    single_line: bool,
    unknown_fields: bool,
    registry: Option<&'r TypeRegistry>,
}

/// Unknown fields nested deeper than this (as length-delimited values that read as
/// messages) are printed as bytes.
const UNKNOWN_NESTING: usize = 10;

impl<'r> Printer<'r> {
    /// A printer with the default options.
    pub fn new() -> Printer<'r> {
        Printer::default()
    }

    /// Prints everything on one line, fields separated by single spaces.
    pub fn single_line(mut self, single_line: bool) -> Self {
        self.single_line = single_line;
        self
    }

    /// Prints the fields that messages kept without knowing them, by number, after the
    /// known ones.
    pub fn unknown_fields(mut self, print: bool) -> Self {
        self.unknown_fields = print;
        self
    }

    /// Expands every `google.protobuf.Any` whose type is in `registry` as
    /// `[type.googleapis.com/a.B] { ... }`.
    pub fn registry(mut self, registry: &'r TypeRegistry) -> Self {
        self.registry = Some(registry);
        self
    }

    /// The message's text.
    pub fn print(&self, message: &dyn Reflect) -> String {
        let mut out = Writer {
            out: String::new(),
            single_line: self.single_line,
            indent: 0,
        };
        self.message(&mut out, message);
        if self.single_line && out.out.ends_with(' ') {
            out.out.pop();
        }
        out.out
    }

    fn message(&self, out: &mut Writer, message: &dyn Reflect) {
        let descriptor = message.descriptor();
        if descriptor.full_name == "google.protobuf.Any" && self.any(out, message, descriptor) {
            return;
        }
        // Fields print in number order; declarations are usually in it already.
        let in_order = descriptor
            .iter()
            .zip(descriptor.iter().skip(1))
            .all(|((_, a), (_, b))| a.number < b.number);
        if in_order {
            for (index, field) in descriptor.iter() {
                self.field_at(out, message, index, field);
            }
        } else {
            let mut fields: Vec<(usize, &FieldDescriptor)> = descriptor.iter().collect();
            fields.sort_by_key(|(_, field)| field.number);
            for (index, field) in fields {
                self.field_at(out, message, index, field);
            }
        }
        if self.unknown_fields {
            if let Some(unknown) = message.unknown_fields() {
                print_unknown(out, unknown.iter(), UNKNOWN_NESTING);
            }
        }
    }

    fn field_at(
        &self,
        out: &mut Writer,
        message: &dyn Reflect,
        index: usize,
        field: &FieldDescriptor,
    ) {
        match message.field(index) {
            FieldRef::Value(None) => {}
            FieldRef::Value(Some(value)) => {
                if matches!(field.cardinality, Cardinality::Implicit) && is_default(value) {
                    return;
                }
                self.field(out, field, value);
            }
            FieldRef::List(list) => {
                for value in (0..list.len()).filter_map(|i| list.get(i)) {
                    self.field(out, field, value);
                }
            }
            FieldRef::Map(map) => {
                let Cardinality::Map(key_kind) = field.cardinality else {
                    return;
                };
                let mut entries: Vec<_> = map.iter().collect();
                entries.sort_by(|a, b| compare_keys(&a.0, &b.0));
                for (key, value) in entries {
                    out.open(field.name);
                    self.value_field(out, "key", key_kind, key);
                    self.value_field(out, "value", field.kind, value);
                    out.close();
                }
            }
        }
    }

    fn field(&self, out: &mut Writer, field: &FieldDescriptor, value: Value<'_>) {
        // A group is named by its type, as it is in a .proto file.
        let name = match field.kind {
            Kind::Group(describe) => describe().name(),
            _ => field.name,
        };
        self.value_field(out, name, field.kind, value);
    }

    fn value_field(&self, out: &mut Writer, name: &str, kind: Kind, value: Value<'_>) {
        if let Value::Message(message) = value {
            out.open(name);
            self.message(out, message);
            out.close();
            return;
        }
        out.start_line();
        out.out.push_str(name);
        out.out.push_str(": ");
        write_scalar(&mut out.out, kind, value);
        out.end_line();
    }

    /// Prints an `Any` whose type is registered as its expanded form; false when it is not.
    fn any(&self, out: &mut Writer, any: &dyn Reflect, descriptor: &MessageDescriptor) -> bool {
        let Some(registry) = self.registry else {
            return false;
        };
        let text_of = |number| match descriptor.by_number(number).map(|(i, _)| any.field(i)) {
            Some(FieldRef::Value(Some(Value::String(s)))) => Some(s.as_bytes()),
            Some(FieldRef::Value(Some(Value::Bytes(b)))) => Some(b),
            _ => None,
        };
        let (Some(url), Some(bytes)) = (text_of(1), text_of(2)) else {
            return false;
        };
        let Ok(url) = core::str::from_utf8(url) else {
            return false;
        };
        let Some(mut packed) = registry.new_message_for_url(url) else {
            return false;
        };
        if packed.merge_dyn(bytes).is_err() {
            return false;
        }
        out.open_with(|s| {
            s.push('[');
            s.push_str(url);
            s.push(']');
        });
        self.message(out, &*packed);
        out.close();
        true
    }
}

/// The text output with its layout: indentation or single spaces.
struct Writer {
    out: String,
    single_line: bool,
    indent: usize,
}

impl Writer {
    fn start_line(&mut self) {
        if !self.single_line {
            for _ in 0..self.indent {
                self.out.push_str("  ");
            }
        }
    }

    fn end_line(&mut self) {
        self.out.push(if self.single_line { ' ' } else { '\n' });
    }

    fn open(&mut self, name: &str) {
        self.open_with(|s| s.push_str(name));
    }

    fn open_with(&mut self, name: impl FnOnce(&mut String)) {
        self.start_line();
        name(&mut self.out);
        self.out.push_str(" {");
        self.end_line();
        self.indent += 1;
    }

    fn close(&mut self) {
        self.indent -= 1;
        self.start_line();
        self.out.push('}');
        self.end_line();
    }
}

fn is_default(value: Value<'_>) -> bool {
    match value {
        Value::Bool(v) => !v,
        Value::I32(v) => v == 0,
        Value::I64(v) => v == 0,
        Value::U32(v) => v == 0,
        Value::U64(v) => v == 0,
        // By bits, as encoding decides: -0.0 is written.
        Value::F32(v) => v.to_bits() == 0,
        Value::F64(v) => v.to_bits() == 0,
        Value::String(v) => v.is_empty(),
        Value::Bytes(v) => v.is_empty(),
        Value::Message(_) => false,
    }
}

/// Map keys in the order libprotobuf prints them: false before true, numbers by value,
/// strings by their bytes.
fn compare_keys(a: &Value<'_>, b: &Value<'_>) -> core::cmp::Ordering {
    match (a, b) {
        (Value::Bool(a), Value::Bool(b)) => a.cmp(b),
        (Value::I32(a), Value::I32(b)) => a.cmp(b),
        (Value::I64(a), Value::I64(b)) => a.cmp(b),
        (Value::U32(a), Value::U32(b)) => a.cmp(b),
        (Value::U64(a), Value::U64(b)) => a.cmp(b),
        (Value::String(a), Value::String(b)) => a.cmp(b),
        _ => core::cmp::Ordering::Equal,
    }
}

fn write_scalar(out: &mut String, kind: Kind, value: Value<'_>) {
    let _ = match value {
        Value::Bool(v) => write!(out, "{v}"),
        Value::I32(v) => match kind.enumeration().and_then(|e| e.name_of(v)) {
            Some(name) => write!(out, "{name}"),
            None => write!(out, "{v}"),
        },
        Value::I64(v) => write!(out, "{v}"),
        Value::U32(v) => write!(out, "{v}"),
        Value::U64(v) => write!(out, "{v}"),
        Value::F32(v) => {
            write_f32(out, v);
            Ok(())
        }
        Value::F64(v) => {
            write_f64(out, v);
            Ok(())
        }
        Value::String(v) => {
            write_quoted(out, v.as_bytes());
            Ok(())
        }
        Value::Bytes(v) => {
            write_quoted(out, v);
            Ok(())
        }
        Value::Message(_) => Ok(()),
    };
}

/// Unknown fields by number, as libprotobuf prints them: varints in decimal, fixed values in
/// zero-padded hex, groups in braces, and length-delimited values in braces when they read as
/// a message, as a string otherwise.
fn print_unknown<'a>(
    out: &mut Writer,
    fields: impl Iterator<Item = UnknownField<'a>>,
    budget: usize,
) {
    for field in fields {
        let number = field.number();
        match field.value() {
            UnknownValue::Varint(v) => out.scalar_line(number, format_args!("{v}")),
            UnknownValue::ThirtyTwoBit(v) => out.scalar_line(number, format_args!("0x{v:08x}")),
            UnknownValue::SixtyFourBit(v) => out.scalar_line(number, format_args!("0x{v:016x}")),
            UnknownValue::Group(inner) => {
                out.open_with(|s| {
                    let _ = write!(s, "{number}");
                });
                print_unknown(out, inner, budget.saturating_sub(1));
                out.close();
            }
            UnknownValue::LengthDelimited(bytes) => match as_message(bytes, budget) {
                Some(inner) => {
                    out.open_with(|s| {
                        let _ = write!(s, "{number}");
                    });
                    print_unknown(out, inner.iter(), budget - 1);
                    out.close();
                }
                None => {
                    out.start_line();
                    let _ = write!(out.out, "{number}: ");
                    write_quoted(&mut out.out, bytes);
                    out.end_line();
                }
            },
        }
    }
}

impl Writer {
    fn scalar_line(&mut self, number: u32, value: core::fmt::Arguments<'_>) {
        self.start_line();
        let _ = write!(self.out, "{number}: {value}");
        self.end_line();
    }
}

/// The fields that `bytes` hold when they read as a whole, non-empty message.
fn as_message(bytes: &[u8], budget: usize) -> Option<UnknownFields> {
    if bytes.is_empty() || budget == 0 {
        return None;
    }
    let mut fields = UnknownFields::new();
    let mut buf = bytes;
    while !buf.is_empty() {
        let (tag, wire_type) = decode_key(&mut buf).ok()?;
        fields
            .merge_field(tag, wire_type, &mut buf, DecodeContext::default())
            .ok()?;
    }
    Some(fields)
}
