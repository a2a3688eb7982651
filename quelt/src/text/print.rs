//! Printing a message in the text format, as libprotobuf's `TextFormat::Printer` writes it.

use alloc::string::String;
use alloc::vec::Vec;

use super::escape::write_quoted;
use super::float::{write_f32, write_f64};
use super::out::{push_hex, push_i64, push_u64};
use super::parse::is_type_url;
use crate::encoding::{decode_key, DecodeContext};
use crate::reflect::{
    defaults_for, is_default_of, Cardinality, FieldDescriptor, FieldRef, Kind, MessageDescriptor,
    Reflect, TypeRegistry, Value,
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
            out: Vec::with_capacity(256),
            single_line: self.single_line,
            indent: 0,
        };
        self.message(&mut out, message);
        if self.single_line && out.out.last() == Some(&b' ') {
            out.out.pop();
        }
        // Everything printed is ASCII but the type URLs of expanded `Any` values, which are
        // strings already.
        String::from_utf8(out.out)
            .unwrap_or_else(|e| String::from_utf8_lossy(e.as_bytes()).into_owned())
    }

    fn message(&self, out: &mut Writer, message: &dyn Reflect) {
        let descriptor = message.descriptor();
        if descriptor.full_name == "google.protobuf.Any" && self.any(out, message, descriptor) {
            return;
        }
        // Fields print in number order. Derived descriptions list a message's own fields and
        // each oneof's members in that order, and at most one member of a oneof is set: the
        // set members merge into the fields without sorting.
        let own = descriptor.fields;
        // What a field without presence leaves out is what it holds in a default message.
        let defaults = defaults_for(message);
        let defaults = defaults.as_deref();
        let sorted =
            |fields: &[FieldDescriptor]| fields.windows(2).all(|w| w[0].number < w[1].number);
        let mut members = [(0u32, 0usize); 8];
        let mut count = 0;
        let mut merge = sorted(own) && descriptor.oneofs.len() <= members.len();
        if merge {
            let mut base = own.len();
            for oneof in descriptor.oneofs {
                let set = (0..oneof.fields.len())
                    .find(|&k| !matches!(message.field(base + k), FieldRef::Value(None)));
                if let Some(k) = set {
                    members[count] = (oneof.fields[k].number, base + k);
                    count += 1;
                }
                base += oneof.fields.len();
            }
            merge = sorted_pairs(&mut members[..count]);
        }
        if merge {
            let mut pending = members[..count].iter().peekable();
            let member_at = |out: &mut Writer, &(_, member): &(u32, usize)| {
                let field = descriptor.get(member).expect("a member");
                self.field_at(out, message, defaults, member, field);
            };
            for (index, field) in own.iter().enumerate() {
                while let Some(member) = pending.next_if(|&&(number, _)| number < field.number) {
                    member_at(out, member);
                }
                self.field_at(out, message, defaults, index, field);
            }
            pending.for_each(|member| member_at(out, member));
        } else {
            let mut fields: Vec<(usize, &FieldDescriptor)> = descriptor.iter().collect();
            fields.sort_by_key(|(_, field)| field.number);
            for (index, field) in fields {
                self.field_at(out, message, defaults, index, field);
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
        defaults: Option<&dyn Reflect>,
        index: usize,
        field: &FieldDescriptor,
    ) {
        match message.field(index) {
            FieldRef::Value(None) => {}
            FieldRef::Value(Some(value)) => {
                if matches!(field.cardinality, Cardinality::Implicit)
                    && is_default_of(field, defaults, index, value)
                {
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
        out.out.extend_from_slice(name.as_bytes());
        out.out.extend_from_slice(b": ");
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
        if !is_type_url(url) {
            return false;
        }
        let Some(mut packed) = registry.new_message_for_url(url) else {
            return false;
        };
        if packed.merge_dyn(bytes).is_err() {
            return false;
        }
        out.open_with(|s| {
            s.push(b'[');
            s.extend_from_slice(url.as_bytes());
            s.push(b']');
        });
        self.message(out, &*packed);
        out.close();
        true
    }
}

/// The text output with its layout: indentation or single spaces.
struct Writer {
    out: Vec<u8>,
    single_line: bool,
    indent: usize,
}

impl Writer {
    fn start_line(&mut self) {
        if !self.single_line {
            for _ in 0..self.indent {
                self.out.extend_from_slice(b"  ");
            }
        }
    }

    fn end_line(&mut self) {
        self.out.push(if self.single_line { b' ' } else { b'\n' });
    }

    fn open(&mut self, name: &str) {
        self.open_with(|s| s.extend_from_slice(name.as_bytes()));
    }

    fn open_with(&mut self, name: impl FnOnce(&mut Vec<u8>)) {
        self.start_line();
        name(&mut self.out);
        self.out.extend_from_slice(b" {");
        self.end_line();
        self.indent += 1;
    }

    fn close(&mut self) {
        self.indent -= 1;
        self.start_line();
        self.out.push(b'}');
        self.end_line();
    }
}

/// Sorts a few (number, index) pairs by number; false when two numbers are the same (a
/// description that is not derived), which the sorting path then handles.
fn sorted_pairs(pairs: &mut [(u32, usize)]) -> bool {
    pairs.sort_unstable_by_key(|&(number, _)| number);
    pairs.windows(2).all(|w| w[0].0 < w[1].0)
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

fn write_scalar(out: &mut Vec<u8>, kind: Kind, value: Value<'_>) {
    match value {
        Value::Bool(v) => out.extend_from_slice(if v { b"true" } else { b"false" }),
        Value::I32(v) => match kind.enumeration().and_then(|e| e.name_of(v)) {
            Some(name) => out.extend_from_slice(name.as_bytes()),
            None => push_i64(out, v.into()),
        },
        Value::I64(v) => push_i64(out, v),
        Value::U32(v) => push_u64(out, v.into()),
        Value::U64(v) => push_u64(out, v),
        Value::F32(v) => write_f32(out, v),
        Value::F64(v) => write_f64(out, v),
        Value::String(v) => write_quoted(out, v.as_bytes()),
        Value::Bytes(v) => write_quoted(out, v),
        Value::Message(_) => {}
    }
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
            UnknownValue::Varint(v) => out.number_line(number, |out| push_u64(out, v)),
            UnknownValue::ThirtyTwoBit(v) => {
                out.number_line(number, |out| push_hex(out, v.into(), 8))
            }
            UnknownValue::SixtyFourBit(v) => out.number_line(number, |out| push_hex(out, v, 16)),
            UnknownValue::Group(inner) => {
                out.open_with(|s| push_u64(s, number.into()));
                print_unknown(out, inner, budget.saturating_sub(1));
                out.close();
            }
            UnknownValue::LengthDelimited(bytes) => match as_message(bytes, budget) {
                Some(inner) => {
                    out.open_with(|s| push_u64(s, number.into()));
                    print_unknown(out, inner.iter(), budget - 1);
                    out.close();
                }
                None => out.number_line(number, |out| write_quoted(out, bytes)),
            },
        }
    }
}

impl Writer {
    /// `number: value` for an unknown field.
    fn number_line(&mut self, number: u32, value: impl FnOnce(&mut Vec<u8>)) {
        self.start_line();
        push_u64(&mut self.out, number.into());
        self.out.extend_from_slice(b": ");
        value(&mut self.out);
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
