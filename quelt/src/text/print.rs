//! Printing a message in the text format, as libprotobuf's `TextFormat::Printer` writes it.
//!
//! Nested messages are printed by a call a level up to [`RECURSION`] levels, and from a stack
//! of what is still to print past that, so that a message built by hand however deep prints
//! without exhausting the thread's stack. An `Any` expands (`[type.googleapis.com/a.B] { ... }`)
//! only where the parser would take it, its value within the recursion limit; an `Any` holding
//! an `Any` is read from its bytes as they are, not decoded into a copy a level, so a deep chain
//! of them prints in linear time.

use alloc::string::String;
use alloc::vec::Vec;

use super::escape::{write_quoted, write_quoted_utf8};
use super::float::{write_f32, write_f64};
use super::out::{push_hex, push_i64, push_u64};
use super::parse::is_type_url;
use super::Options;
use crate::encoding::{decode_key, DecodeContext};
use crate::reflect::{
    any_parts_in, defaults_for, is_default_of, Cardinality, FieldDescriptor, FieldRef, Kind,
    Reflect, Value,
};
use crate::unknown::{UnknownField, UnknownValue};
use crate::UnknownFields;

/// Unknown fields nested deeper than this (as length-delimited values that read as
/// messages) are printed as bytes.
const UNKNOWN_NESTING: usize = 10;

const ANY: &str = "google.protobuf.Any";

/// How many calls print nested messages before the rest of a message waits on a stack: deep
/// enough for every message but those built by hand, shallow enough for any thread's stack.
const RECURSION: usize = 32;

/// The message's text under `options`.
pub(super) fn print(options: &Options<'_>, message: &dyn Reflect) -> String {
    let mut out = Writer {
        out: Vec::with_capacity(256),
        single_line: options.single_line,
        utf8: options.utf8,
        indent: 0,
    };
    Printing {
        options,
        limit: options.recursion_limit as usize,
    }
    .message(&mut out, message, 0, 0);
    if options.single_line && out.out.last() == Some(&b' ') {
        out.out.pop();
    }
    // Everything printed is ASCII but strings (which are UTF-8) and the type URLs of expanded
    // `Any` values, which are strings already.
    String::from_utf8(out.out)
        .unwrap_or_else(|e| String::from_utf8_lossy(e.as_bytes()).into_owned())
}

/// What is still to print of the messages open, the next on top.
enum Item<'m> {
    /// `name: value`
    Scalar(&'static str, Kind, Value<'m>),
    /// `name {`, the message's fields, `}`; the message at `depth`.
    Message(&'static str, &'m dyn Reflect, usize),
    /// The unknown fields of a message.
    Unknown(&'m UnknownFields),
    /// `name {`, for a map entry.
    Entry(&'static str),
    /// `}`
    Close,
}

struct Printing<'o, 'r> {
    options: &'o Options<'r>,
    limit: usize,
}

impl Printing<'_, '_> {
    /// The fields of `root` (at `depth`), and of every message in it; `recursion` calls of
    /// this are running.
    fn message(&self, out: &mut Writer, root: &dyn Reflect, depth: usize, recursion: usize) {
        if self.any(out, root, depth, recursion) {
            return;
        }
        let mut stack = Vec::new();
        self.fields(out, &mut stack, root, depth, recursion);
        while let Some(item) = stack.pop() {
            match item {
                Item::Scalar(name, kind, value) => out.scalar_line(name, kind, value),
                Item::Message(name, message, depth) => {
                    out.open(name);
                    stack.push(Item::Close);
                    if !self.any(out, message, depth, recursion) {
                        self.fields(out, &mut stack, message, depth, recursion);
                    }
                }
                Item::Unknown(unknown) => print_unknown(out, unknown.iter(), UNKNOWN_NESTING),
                Item::Entry(name) => out.open(name),
                Item::Close => out.close(),
            }
        }
    }

    /// Prints the fields of `message` (at `depth`) in number order, or leaves them on `stack`.
    /// Nested messages are printed by a call of [`Printing::message`] while fewer than
    /// [`RECURSION`] run; from the first one past that, the fields are pushed to be printed
    /// after it.
    fn fields<'m>(
        &self,
        out: &mut Writer,
        stack: &mut Vec<Item<'m>>,
        message: &'m dyn Reflect,
        depth: usize,
        recursion: usize,
    ) {
        let start = stack.len();
        let mut items = Items {
            printing: self,
            out,
            stack,
            recursion,
            deferring: false,
        };
        let descriptor = message.descriptor();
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
            let member_at = |items: &mut Items<'_, '_, 'm>, &(_, member): &(u32, usize)| {
                let field = descriptor.get(member).expect("a member");
                field_at(items, message, defaults, member, field, depth);
            };
            for (index, field) in own.iter().enumerate() {
                while let Some(member) = pending.next_if(|&&(number, _)| number < field.number) {
                    member_at(&mut items, member);
                }
                field_at(&mut items, message, defaults, index, field, depth);
            }
            pending.for_each(|member| member_at(&mut items, member));
        } else {
            let mut fields: Vec<(usize, &FieldDescriptor)> = descriptor.iter().collect();
            fields.sort_by_key(|(_, field)| field.number);
            for (index, field) in fields {
                field_at(&mut items, message, defaults, index, field, depth);
            }
        }
        if self.options.unknown_fields {
            if let Some(unknown) = message.unknown_fields() {
                items.add(Item::Unknown(unknown));
            }
        }
        stack[start..].reverse();
    }

    /// Prints an `Any` (at `depth`) whose type is registered as its expanded form, if the
    /// parser would take it there; false when it does not expand.
    fn any(&self, out: &mut Writer, any: &dyn Reflect, depth: usize, recursion: usize) -> bool {
        let descriptor = any.descriptor();
        if descriptor.full_name != ANY || self.options.registry.is_none() {
            return false;
        }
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
        self.expand(out, url, bytes, depth, recursion)
    }

    /// Prints the `Any` (at `depth`) of type `url` and encoding `bytes` expanded, if it
    /// expands. An `Any` in it is read from `bytes` in place, and so on down.
    fn expand(
        &self,
        out: &mut Writer,
        url: &str,
        bytes: &[u8],
        depth: usize,
        recursion: usize,
    ) -> bool {
        let (mut url, mut bytes, mut depth) = (url, bytes, depth);
        let mut opened = 0;
        loop {
            if !self.expands(url, depth) {
                if opened == 0 {
                    return false;
                }
                any_fields(out, url, bytes);
                break;
            }
            if url.rsplit_once('/').map(|(_, name)| name) == Some(ANY) {
                if let Ok((inner_url, inner_bytes)) = any_parts_in(bytes) {
                    out.open_any(url);
                    opened += 1;
                    (url, bytes, depth) = (inner_url, inner_bytes, depth + 1);
                    continue;
                }
            }
            let registry = self.options.registry.expect("expands only with a registry");
            let packed = registry
                .new_message_for_url(url)
                .and_then(|mut packed| packed.merge_dyn(bytes).is_ok().then_some(packed));
            // The packed message's own nesting must fit below it too; and where unknown fields
            // are printed, its type must keep every byte of the value (a type that drops
            // unknown fields would print them away).
            let packed = packed.filter(|packed| {
                fits(&**packed, self.limit - depth - 1)
                    && (!self.options.unknown_fields || packed.encoded_len_dyn() == bytes.len())
            });
            match packed {
                Some(packed) => {
                    out.open_any(url);
                    opened += 1;
                    self.message(out, &*packed, depth + 1, recursion + 1);
                }
                None if opened == 0 => return false,
                None => any_fields(out, url, bytes),
            }
            break;
        }
        for _ in 0..opened {
            out.close();
        }
        true
    }

    /// Whether an `Any` at `depth` of type `url` expands: a type URL of Google's hosts whose
    /// type is registered, and a level left for its value.
    fn expands(&self, url: &str, depth: usize) -> bool {
        let Some(registry) = self.options.registry else {
            return false;
        };
        depth < self.limit
            && is_type_url(url)
            && url
                .rsplit_once('/')
                .is_some_and(|(_, name)| registry.contains(name))
    }
}

/// The fields of a message on their way out: printed at once (nested messages by a call)
/// until a nested message comes past [`RECURSION`] calls, pushed to the stack (in order, to be
/// reversed) from that one on.
struct Items<'p, 'w, 'm> {
    printing: &'p Printing<'p, 'p>,
    out: &'w mut Writer,
    stack: &'w mut Vec<Item<'m>>,
    recursion: usize,
    deferring: bool,
}

impl<'m> Items<'_, '_, 'm> {
    fn add(&mut self, item: Item<'m>) {
        if !self.deferring {
            match item {
                Item::Scalar(name, kind, value) => return self.out.scalar_line(name, kind, value),
                Item::Unknown(unknown) => {
                    return print_unknown(self.out, unknown.iter(), UNKNOWN_NESTING)
                }
                Item::Message(name, message, depth) if self.recursion + 1 < RECURSION => {
                    self.out.open(name);
                    self.printing
                        .message(self.out, message, depth, self.recursion + 1);
                    return self.out.close();
                }
                _ => self.deferring = true,
            }
        }
        self.stack.push(item);
    }

    /// `name: value`, or `name { ... }` for a message at `depth`.
    #[inline]
    fn value(&mut self, name: &'static str, kind: Kind, value: Value<'m>, depth: usize) {
        match value {
            _ if self.deferring => self.add(match value {
                Value::Message(message) => Item::Message(name, message, depth),
                _ => Item::Scalar(name, kind, value),
            }),
            Value::Message(message) => self.add(Item::Message(name, message, depth)),
            _ => self.out.scalar_line(name, kind, value),
        }
    }
}

/// The items of the field at `index` of `message` (at `depth`).
fn field_at<'m>(
    items: &mut Items<'_, '_, 'm>,
    message: &'m dyn Reflect,
    defaults: Option<&dyn Reflect>,
    index: usize,
    field: &'static FieldDescriptor,
    depth: usize,
) {
    // A group is named by its type, as it is in a .proto file.
    let name = || match field.kind {
        Kind::Group(describe) => describe().name(),
        _ => field.name,
    };
    match message.field(index) {
        FieldRef::Value(None) => {}
        FieldRef::Value(Some(value)) => {
            // The zero test in place: most fields declare no default of their own.
            let at_default = |value: &Value<'_>| match field.declared_default {
                false => value.is_default(),
                true => is_default_of(field, defaults, index, *value),
            };
            if matches!(field.cardinality, Cardinality::Implicit) && at_default(&value) {
                return;
            }
            items.value(name(), field.kind, value, depth + 1);
        }
        FieldRef::List(list) => {
            let name = name();
            for value in (0..list.len()).filter_map(|i| list.get(i)) {
                items.value(name, field.kind, value, depth + 1);
            }
        }
        FieldRef::Map(map) => {
            let Cardinality::Map(key_kind) = field.cardinality else {
                return;
            };
            let mut entries: Vec<_> = map.iter().collect();
            entries.sort_by(|a, b| compare_keys(&a.0, &b.0));
            for (key, value) in entries {
                // An entry is a message of its own, its value message one level deeper.
                let direct = !matches!(value, Value::Message(_)) || items.recursion + 1 < RECURSION;
                if !items.deferring && direct {
                    items.out.open(field.name);
                    items.out.scalar_line("key", key_kind, key);
                    items.value("value", field.kind, value, depth + 2);
                    items.out.close();
                    continue;
                }
                items.deferring = true;
                items.stack.push(Item::Entry(field.name));
                items.stack.push(Item::Scalar("key", key_kind, key));
                items.value("value", field.kind, value, depth + 2);
                items.stack.push(Item::Close);
            }
        }
    }
}

/// Whether the messages in `message` nest at most `levels` deep (a map entry a level, an
/// `Any` as the message it is), so that an `Any` holding it may expand; walked with a stack.
fn fits<'m>(message: &'m dyn Reflect, levels: usize) -> bool {
    let mut stack: Vec<(&'m dyn Reflect, usize)> = alloc::vec![(message, 0)];
    while let Some((message, depth)) = stack.pop() {
        for (index, field) in message.descriptor().iter() {
            // A map entry is a level of its own, its value message one more.
            let (entry, below) = match field.cardinality {
                Cardinality::Map(_) => (true, depth + 2),
                _ if field.kind.message().is_some() => (false, depth + 1),
                _ => continue,
            };
            let mut inner = |value: Option<Value<'m>>| match value {
                Some(Value::Message(inner)) => {
                    stack.push((inner, below));
                    below <= levels
                }
                _ => !entry || depth < levels,
            };
            let fit = match message.field(index) {
                FieldRef::Value(value) => inner(value),
                FieldRef::List(list) => (0..list.len()).all(|i| inner(list.get(i))),
                FieldRef::Map(map) => map.iter().all(|(_, value)| inner(Some(value))),
            };
            if !fit {
                return false;
            }
        }
    }
    true
}

/// An `Any` read in place that does not expand, as its fields.
fn any_fields(out: &mut Writer, url: &str, value: &[u8]) {
    if !url.is_empty() {
        out.scalar_line("type_url", Kind::String, Value::String(url));
    }
    if !value.is_empty() {
        out.scalar_line("value", Kind::Bytes, Value::Bytes(value));
    }
}

/// The text output with its layout: indentation or single spaces.
struct Writer {
    out: Vec<u8>,
    single_line: bool,
    /// Whether strings are written in UTF-8 rather than escaped.
    utf8: bool,
    indent: usize,
}

impl Writer {
    /// `name: value` for a scalar.
    #[inline]
    fn scalar_line(&mut self, name: &str, kind: Kind, value: Value<'_>) {
        self.start_line();
        self.out.extend_from_slice(name.as_bytes());
        self.out.extend_from_slice(b": ");
        write_scalar(&mut self.out, kind, value, self.utf8);
        self.end_line();
    }

    /// `[type_url] {` for an expanded `Any`.
    fn open_any(&mut self, url: &str) {
        self.open_with(|s| {
            s.push(b'[');
            s.extend_from_slice(url.as_bytes());
            s.push(b']');
        });
    }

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

fn write_scalar(out: &mut Vec<u8>, kind: Kind, value: Value<'_>, utf8: bool) {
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
        Value::String(v) if utf8 => write_quoted_utf8(out, v),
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
