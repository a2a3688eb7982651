//! Parsing the text format into a message through its description.

use alloc::collections::BTreeMap;
use alloc::format;
use alloc::string::String;
use alloc::vec;
use alloc::vec::Vec;
use core::fmt;

use super::lexer::{Checkpoint, Lexer, Position, Token};
use super::{Options, ParseError};
use crate::reflect::suggest::closest;
use crate::reflect::{
    Cardinality, FieldDescriptor, FieldMut, FieldRef, Kind, MapMut, MessageDescriptor, Reflect,
    SlotMut, Value,
};

/// Parses `text` into `message` under `options`.
pub(super) fn merge(
    options: &Options<'_>,
    text: &str,
    message: &mut dyn Reflect,
) -> Result<(), ParseError> {
    let lexer = Lexer::new(text);
    let mut state = State {
        options,
        limit: options.recursion_limit as usize,
        before_peek: lexer.checkpoint(),
        lexer,
        peeked: None,
        skipped: BTreeMap::new(),
    };
    state.fields(message, None, 0)
}

struct State<'p, 'r, 'a> {
    options: &'p Options<'r>,
    limit: usize,
    lexer: Lexer<'a>,
    peeked: Option<(Token<'a>, Position)>,
    /// Where the lexer was before the peeked token, to parse from there again.
    before_peek: Checkpoint,
    /// Where each message value skipped so far ends, by where it starts (see
    /// [`State::skip_value`]).
    skipped: BTreeMap<(usize, usize), Checkpoint>,
}

/// What the fields of one message have been given so far.
struct Seen {
    descriptor: &'static MessageDescriptor,
    /// By field index: a singular field or oneof member given once may not come again.
    fields: Vec<bool>,
    /// Whether an `Any` has its expanded value.
    any: bool,
    /// Where the next field name is looked for first.
    next: usize,
}

/// A map entry's key, held until its value's slot can be asked for.
enum Key {
    Scalar(Value<'static>),
    Text(String),
}

impl Key {
    fn value(&self) -> Value<'_> {
        match self {
            Key::Scalar(value) => *value,
            Key::Text(text) => Value::String(text),
        }
    }

    /// The key as a step of an error's path: `["tea"]`, `[7]`.
    fn step(&self) -> String {
        match self {
            Key::Text(text) => format!("[\"{}\"]", Excerpt(text)),
            Key::Scalar(Value::Bool(v)) => format!("[{v}]"),
            Key::Scalar(Value::I32(v)) => format!("[{v}]"),
            Key::Scalar(Value::I64(v)) => format!("[{v}]"),
            Key::Scalar(Value::U32(v)) => format!("[{v}]"),
            Key::Scalar(Value::U64(v)) => format!("[{v}]"),
            Key::Scalar(_) => String::from("[]"),
        }
    }
}

/// What [`State::skip_value`] reads next.
enum Skip {
    /// A value: a scalar, a run of strings, a list or a message.
    Value,
    /// The end of a value, which ends a list element or a field of a message.
    Done,
    /// A field name or the end of a message.
    Field,
    /// What follows a field name: `:` and a value, or a message.
    Colon,
}

/// What a skipped value is inside of.
enum Open {
    /// A message, its closing symbol, its start (when its end is kept in `skipped`).
    Message(u8, Option<Position>),
    List,
}

impl<'p, 'r, 'a> State<'p, 'r, 'a> {
    fn peek(&mut self) -> Result<&(Token<'a>, Position), ParseError> {
        if self.peeked.is_none() {
            self.before_peek = self.lexer.checkpoint();
            self.peeked = Some(self.lexer.next()?);
        }
        Ok(self.peeked.as_ref().expect("just peeked"))
    }

    fn next(&mut self) -> Result<(Token<'a>, Position), ParseError> {
        match self.peeked.take() {
            Some(token) => Ok(token),
            None => self.lexer.next(),
        }
    }

    /// Where the next token not yet taken starts from.
    fn mark(&self) -> Checkpoint {
        if self.peeked.is_some() {
            self.before_peek
        } else {
            self.lexer.checkpoint()
        }
    }

    /// Goes back (or on) to `mark`.
    fn rewind(&mut self, mark: Checkpoint) {
        self.peeked = None;
        self.lexer.resume(mark);
    }

    fn position(&mut self) -> Result<Position, ParseError> {
        Ok(self.peek()?.1)
    }

    /// Takes `symbol` if it comes next.
    fn try_symbol(&mut self, symbol: u8) -> Result<bool, ParseError> {
        if self.peek()?.0 == Token::Symbol(symbol) {
            self.next()?;
            return Ok(true);
        }
        Ok(false)
    }

    fn expect_symbol(&mut self, symbol: u8) -> Result<(), ParseError> {
        let (token, at) = self.next()?;
        if token == Token::Symbol(symbol) {
            return Ok(());
        }
        Err(ParseError::at(
            at,
            format!(
                "expected \"{}\", found {}",
                symbol as char,
                describe(&token)
            ),
        ))
    }

    /// The refusal of a message nested one level deeper than `depth`, if that is too deep.
    fn enter(&self, depth: usize, at: Position) -> Result<(), ParseError> {
        if depth + 1 > self.limit {
            return Err(ParseError::at(at, "messages are nested too deeply"));
        }
        Ok(())
    }

    /// The fields of a message up to `close` (`}` or `>`), or to the end of the input.
    fn fields(
        &mut self,
        message: &mut dyn Reflect,
        close: Option<u8>,
        depth: usize,
    ) -> Result<(), ParseError> {
        let descriptor = message.descriptor();
        let mut seen = Seen {
            descriptor,
            fields: vec![false; descriptor.len()],
            any: false,
            next: 0,
        };
        let ignore_unknown = self.options.ignore_unknown_fields;
        loop {
            let (token, at) = self.next()?;
            match token {
                Token::End if close.is_none() => return Ok(()),
                Token::Symbol(c) if Some(c) == close => return Ok(()),
                Token::End => {
                    return Err(ParseError::at(
                        at,
                        "unexpected end of input: a message is not closed",
                    ))
                }
                Token::Symbol(b'[') => {
                    // As in libprotobuf, no separator follows an expanded Any.
                    if self.bracketed(message, &mut seen, at, depth)? {
                        continue;
                    }
                }
                Token::Ident(name) => match find_field(descriptor, name, &mut seen.next) {
                    Some((index, field)) => self
                        .field(message, &mut seen, (index, field), at, depth)
                        .map_err(|e| e.within(field.name))?,
                    None if ignore_unknown => self.skip_field(depth)?,
                    None => return Err(no_field_named(descriptor, name, at)),
                },
                Token::Int(number) if self.options.field_numbers || ignore_unknown => {
                    let field = number
                        .parse::<u32>()
                        .ok()
                        .filter(|_| self.options.field_numbers)
                        .and_then(|n| descriptor.by_number(n));
                    match field {
                        Some((index, field)) => self
                            .field(message, &mut seen, (index, field), at, depth)
                            .map_err(|e| e.within(field.name))?,
                        None if ignore_unknown => self.skip_field(depth)?,
                        None => {
                            return Err(ParseError::at(
                                at,
                                format!(
                                    "message type \"{}\" has no field number {}",
                                    descriptor.full_name,
                                    Excerpt(number)
                                ),
                            ))
                        }
                    }
                }
                other => {
                    return Err(ParseError::at(
                        at,
                        format!("expected a field name, found {}", describe(&other)),
                    ))
                }
            }
            if !self.try_symbol(b';')? {
                self.try_symbol(b',')?;
            }
        }
    }

    /// One field's value (or values), after its name.
    fn field(
        &mut self,
        message: &mut dyn Reflect,
        seen: &mut Seen,
        (index, field): (usize, &'static FieldDescriptor),
        at: Position,
        depth: usize,
    ) -> Result<(), ParseError> {
        let descriptor = seen.descriptor;
        let repeated = matches!(
            field.cardinality,
            Cardinality::Repeated | Cardinality::Map(_)
        );
        if !repeated {
            if already_set(message, seen, index, field) {
                return Err(ParseError::at(
                    at,
                    format!(
                        "non-repeated field \"{}\" is specified multiple times",
                        field.name
                    ),
                ));
            }
            if let Some(oneof) = descriptor.oneof_of(index) {
                let other = descriptor.iter().find(|&(i, _)| {
                    i != index && seen.fields[i] && descriptor.oneof_of(i) == Some(oneof)
                });
                if let Some((_, other)) = other {
                    return Err(ParseError::at(
                        at,
                        format!(
                            "field \"{}\" is specified along with field \"{}\", another member of oneof \"{}\"",
                            field.name, other.name, descriptor.oneofs[oneof].name
                        ),
                    ));
                }
            }
        }
        seen.fields[index] = true;

        let is_message =
            field.kind.message().is_some() || matches!(field.cardinality, Cardinality::Map(_));
        if is_message {
            self.try_symbol(b':')?;
        } else {
            self.expect_symbol(b':')?;
        }
        if repeated && self.try_symbol(b'[')? {
            if self.try_symbol(b']')? {
                return Ok(());
            }
            loop {
                self.element(message, index, field, depth)?;
                if self.try_symbol(b']')? {
                    return Ok(());
                }
                self.expect_symbol(b',')?;
            }
        }
        if repeated {
            return self.element(message, index, field, depth);
        }
        let FieldMut::Value(slot) = message.field_mut(index) else {
            return Err(ParseError::at(
                at,
                "internal error: the field is not singular",
            ));
        };
        self.value(slot, field.kind, depth)
    }

    /// One element of a list or map field.
    fn element(
        &mut self,
        message: &mut dyn Reflect,
        index: usize,
        field: &FieldDescriptor,
        depth: usize,
    ) -> Result<(), ParseError> {
        let at = self.position()?;
        match message.field_mut(index) {
            FieldMut::List(list) => {
                let element = list.len();
                self.value(list.push(), field.kind, depth)
                    .map_err(|e| e.within(&format!("[{element}]")))
            }
            FieldMut::Map(map) => {
                let Cardinality::Map(key_kind) = field.cardinality else {
                    unreachable!("a map field")
                };
                self.map_entry(map, key_kind, field.kind, depth)
            }
            _ => Err(ParseError::at(
                at,
                "internal error: the field is not repeated",
            )),
        }
    }

    /// A value for `slot`: a message in braces or a scalar.
    fn value(&mut self, mut slot: SlotMut<'_>, kind: Kind, depth: usize) -> Result<(), ParseError> {
        let at = self.position()?;
        if kind.message().is_some() {
            let close = self.open()?;
            self.enter(depth, at)?;
            let Some(message) = slot.message() else {
                return Err(ParseError::at(
                    at,
                    "internal error: the field holds no message",
                ));
            };
            return self.fields(message, Some(close), depth + 1);
        }
        self.scalar(kind, |value| {
            slot.set(value)
                .map_err(|_| ParseError::at(at, "internal error: the value does not fit its field"))
        })
    }

    /// `{` or `<`, giving the symbol that closes it.
    fn open(&mut self) -> Result<u8, ParseError> {
        let (token, at) = self.next()?;
        match token {
            Token::Symbol(b'{') => Ok(b'}'),
            Token::Symbol(b'<') => Ok(b'>'),
            other => Err(ParseError::at(
                at,
                format!("expected \"{{\" or \"<\", found {}", describe(&other)),
            )),
        }
    }

    /// `{ key: K value: V }`, in either order, each part optional.
    fn map_entry(
        &mut self,
        map: &mut dyn MapMut,
        key_kind: Kind,
        value_kind: Kind,
        depth: usize,
    ) -> Result<(), ParseError> {
        let at = self.position()?;
        let close = self.open()?;
        self.enter(depth, at)?;
        let depth = depth + 1;
        let mut key: Option<Key> = None;
        // A value that comes before its key is skipped, and parsed once the key is known.
        let mut value_at: Option<Checkpoint> = None;
        let mut value_done = false;
        loop {
            let (token, at) = self.next()?;
            match token {
                Token::Symbol(c) if c == close => break,
                Token::Ident("key") => {
                    if key.is_some() {
                        return Err(ParseError::at(
                            at,
                            "non-repeated field \"key\" is specified multiple times",
                        ));
                    }
                    self.expect_symbol(b':')?;
                    key = Some(self.key(key_kind)?);
                }
                Token::Ident("value") => {
                    if value_done || value_at.is_some() {
                        return Err(ParseError::at(
                            at,
                            "non-repeated field \"value\" is specified multiple times",
                        ));
                    }
                    if value_kind.message().is_some() {
                        self.try_symbol(b':')?;
                    } else {
                        self.expect_symbol(b':')?;
                    }
                    match &key {
                        Some(k) => {
                            let slot = map.insert(k.value()).map_err(|_| {
                                ParseError::at(at, "internal error: the key does not fit its map")
                            })?;
                            self.value(slot, value_kind, depth)
                                .map_err(|e| e.within(&k.step()))?;
                            value_done = true;
                        }
                        None => {
                            value_at = Some(self.mark());
                            self.skip_value(depth, true)?;
                        }
                    }
                }
                Token::Ident(_) | Token::Int(_) if self.options.ignore_unknown_fields => {
                    self.skip_field(depth)?
                }
                Token::End => {
                    return Err(ParseError::at(
                        at,
                        "unexpected end of input: a map entry is not closed",
                    ))
                }
                other => {
                    return Err(ParseError::at(
                        at,
                        format!(
                            "a map entry has only \"key\" and \"value\", found {}",
                            describe(&other)
                        ),
                    ))
                }
            }
            if !self.try_symbol(b';')? {
                self.try_symbol(b',')?;
            }
        }
        if value_done {
            return Ok(());
        }
        let key = match key {
            Some(key) => key,
            None => default_key(key_kind),
        };
        let slot = map
            .insert(key.value())
            .map_err(|_| ParseError::at(at, "internal error: the key does not fit its map"))?;
        if let Some(value_at) = value_at {
            let after = self.mark();
            self.rewind(value_at);
            self.value(slot, value_kind, depth)
                .map_err(|e| e.within(&key.step()))?;
            self.rewind(after);
        }
        Ok(())
    }

    /// Skips what follows an unknown field's name: `: value`, or a message.
    fn skip_field(&mut self, depth: usize) -> Result<(), ParseError> {
        if !self.try_symbol(b':')? {
            let (token, at) = self.peek()?;
            if !matches!(token, Token::Symbol(b'{' | b'<')) {
                return Err(ParseError::at(
                    *at,
                    format!("expected \":\", found {}", describe(token)),
                ));
            }
        }
        self.skip_value(depth, false)
    }

    /// Skips one value in a message at `depth`: a scalar (`-` and a number, or `inf` or
    /// `nan`), a run of strings, a list of values or messages, or a message of fields in
    /// the grammar of the parser, which is checked, nesting included. Without recursion: the
    /// lists and messages open are kept in a vector, at most one a level.
    ///
    /// A map entry's value that comes before its key is skipped, then parsed once the key is
    /// known. So that a value does not cost a skip at every level it is nested in, where a
    /// message value of a field named `value` ends is kept (by where it starts; with
    /// `keep_first`, for the skipped value itself too), and skipping it again jumps there.
    fn skip_value(&mut self, depth: usize, keep_first: bool) -> Result<(), ParseError> {
        let mut open: Vec<Open> = Vec::new();
        let mut state = Skip::Value;
        let mut keep = keep_first;
        let mut messages = 0;
        loop {
            state = match state {
                Skip::Value => {
                    let (token, at) = self.next()?;
                    match token {
                        Token::Symbol(c @ (b'{' | b'<')) => {
                            if let Some(&end) = self.skipped.get(&(at.line, at.column)) {
                                self.rewind(end);
                                Skip::Done
                            } else {
                                self.enter(depth + messages, at)?;
                                messages += 1;
                                let close = if c == b'{' { b'}' } else { b'>' };
                                open.push(Open::Message(close, keep.then_some(at)));
                                Skip::Field
                            }
                        }
                        Token::Symbol(b'[') if !matches!(open.last(), Some(Open::List)) => {
                            if self.try_symbol(b']')? {
                                Skip::Done
                            } else {
                                open.push(Open::List);
                                Skip::Value
                            }
                        }
                        Token::Str(_) => {
                            while matches!(self.peek()?.0, Token::Str(_)) {
                                self.next()?;
                            }
                            Skip::Done
                        }
                        Token::Symbol(b'-') => {
                            let (token, at) = self.next()?;
                            match token {
                                Token::Int(_) | Token::Float(_) => {}
                                Token::Ident(word) if is_special_float(word) => {}
                                other => {
                                    return Err(ParseError::at(
                                        at,
                                        format!("expected a number, found {}", describe(&other)),
                                    ))
                                }
                            }
                            Skip::Done
                        }
                        Token::Ident(_) | Token::Int(_) | Token::Float(_) => Skip::Done,
                        other => {
                            return Err(ParseError::at(
                                at,
                                format!("expected a value, found {}", describe(&other)),
                            ))
                        }
                    }
                }
                Skip::Done => match open.last() {
                    None => return Ok(()),
                    Some(Open::List) => {
                        if self.try_symbol(b']')? {
                            open.pop();
                            Skip::Done
                        } else {
                            self.expect_symbol(b',')?;
                            Skip::Value
                        }
                    }
                    Some(Open::Message(..)) => {
                        if !self.try_symbol(b';')? {
                            self.try_symbol(b',')?;
                        }
                        Skip::Field
                    }
                },
                Skip::Field => {
                    let Some(&Open::Message(close, start)) = open.last() else {
                        unreachable!("fields are in a message")
                    };
                    let (token, at) = self.next()?;
                    keep = false;
                    match token {
                        Token::Symbol(c) if c == close => {
                            open.pop();
                            messages -= 1;
                            if let Some(start) = start {
                                let end = self.mark();
                                self.skipped.insert((start.line, start.column), end);
                            }
                            Skip::Done
                        }
                        Token::Ident(name) => {
                            keep = name == "value";
                            Skip::Colon
                        }
                        Token::Int(_) => Skip::Colon,
                        Token::Symbol(b'[') => {
                            self.bracketed_name()?;
                            Skip::Colon
                        }
                        Token::End => {
                            return Err(ParseError::at(
                                at,
                                "unexpected end of input: a message is not closed",
                            ))
                        }
                        other => {
                            return Err(ParseError::at(
                                at,
                                format!("expected a field name, found {}", describe(&other)),
                            ))
                        }
                    }
                }
                Skip::Colon => {
                    if !self.try_symbol(b':')? {
                        let (token, at) = self.peek()?;
                        if !matches!(token, Token::Symbol(b'{' | b'<')) {
                            return Err(ParseError::at(
                                *at,
                                format!("expected \":\", found {}", describe(token)),
                            ));
                        }
                    }
                    Skip::Value
                }
            };
        }
    }

    /// The rest of `[name]` after `[`: words joined by `.` or `/`, two words never in a row.
    fn bracketed_name(&mut self) -> Result<String, ParseError> {
        let mut name = String::new();
        loop {
            let (token, at) = self.next()?;
            match token {
                Token::Ident(part)
                    if !name.ends_with(|c: char| c.is_ascii_alphanumeric() || c == '_') =>
                {
                    name.push_str(part)
                }
                Token::Symbol(b'.') => name.push('.'),
                Token::Symbol(b'/') => name.push('/'),
                Token::Symbol(b']') => return Ok(name),
                other => {
                    return Err(ParseError::at(
                        at,
                        format!(
                            "expected a type or extension name, found {}",
                            describe(&other)
                        ),
                    ))
                }
            }
        }
    }

    fn key(&mut self, kind: Kind) -> Result<Key, ParseError> {
        let mut key = None;
        self.scalar(kind, |value| {
            key = Some(match value {
                Value::String(s) => Key::Text(s.into()),
                Value::Bool(v) => Key::Scalar(Value::Bool(v)),
                Value::I32(v) => Key::Scalar(Value::I32(v)),
                Value::I64(v) => Key::Scalar(Value::I64(v)),
                Value::U32(v) => Key::Scalar(Value::U32(v)),
                Value::U64(v) => Key::Scalar(Value::U64(v)),
                Value::F32(v) => Key::Scalar(Value::F32(v)),
                Value::F64(v) => Key::Scalar(Value::F64(v)),
                Value::Bytes(_) | Value::Message(_) => Key::Text(String::new()),
            });
            Ok(())
        })?;
        Ok(key.expect("scalar gives a value"))
    }

    /// Reads one scalar of `kind` and hands it to `set`.
    fn scalar(
        &mut self,
        kind: Kind,
        set: impl FnOnce(Value<'_>) -> Result<(), ParseError>,
    ) -> Result<(), ParseError> {
        let at = self.position()?;
        match kind {
            Kind::String | Kind::Bytes => {
                // Adjacent literals are one value: 'a' "b" is "ab".
                let mut bytes = Vec::new();
                let mut parts = 0;
                while matches!(self.peek()?.0, Token::Str(_)) {
                    if let (Token::Str(part), _) = self.next()? {
                        if parts == 0 {
                            bytes = part;
                        } else {
                            bytes.extend_from_slice(&part);
                        }
                    }
                    parts += 1;
                }
                if parts == 0 {
                    let (token, at) = self.next()?;
                    return Err(ParseError::at(
                        at,
                        format!("expected a string, found {}", describe(&token)),
                    ));
                }
                if matches!(kind, Kind::Bytes) {
                    return set(Value::Bytes(&bytes));
                }
                match core::str::from_utf8(&bytes) {
                    Ok(text) => set(Value::String(text)),
                    Err(_) => Err(ParseError::at(at, "a string field holds invalid UTF-8")),
                }
            }
            Kind::Bool => {
                // An integer spells a boolean too, in any base, if it is 0 or 1.
                if let Token::Int(_) = self.peek()?.0 {
                    let value = self.integer(kind, 0, 1)?;
                    return set(Value::Bool(value == 1));
                }
                let (token, at) = self.next()?;
                let value = match token {
                    Token::Ident("true" | "True" | "t") => true,
                    Token::Ident("false" | "False" | "f") => false,
                    other => {
                        return Err(ParseError::at(
                            at,
                            format!("expected a boolean, found {}", describe(&other)),
                        ))
                    }
                };
                set(Value::Bool(value))
            }
            Kind::Float | Kind::Double => {
                let negative = self.try_symbol(b'-')?;
                let (token, found_at) = self.next()?;
                let invalid =
                    |text: &str| ParseError::at(at, format!("invalid number {}", Excerpt(text)));
                let magnitude = match token {
                    Token::Float(text) => text.parse::<f64>().map_err(|_| invalid(text))?,
                    Token::Int(text)
                        if text.bytes().all(|b| b.is_ascii_digit())
                            && !(text.len() > 1 && text.starts_with('0')) =>
                    {
                        text.parse::<f64>().map_err(|_| invalid(text))?
                    }
                    Token::Ident(word)
                        if word.eq_ignore_ascii_case("inf")
                            || word.eq_ignore_ascii_case("infinity") =>
                    {
                        f64::INFINITY
                    }
                    Token::Ident(word) if word.eq_ignore_ascii_case("nan") => f64::NAN,
                    other => {
                        return Err(ParseError::at(
                            found_at,
                            format!("expected a decimal number, found {}", describe(&other)),
                        ))
                    }
                };
                let value = if negative { -magnitude } else { magnitude };
                match kind {
                    Kind::Float => set(Value::F32(to_f32(value))),
                    _ => set(Value::F64(value)),
                }
            }
            Kind::Enum(descriptor) => {
                if let Token::Ident(name) = self.peek()?.0 {
                    self.next()?;
                    return match descriptor.number_of(name) {
                        Some(number) => set(Value::I32(number)),
                        None => {
                            let close = closest(name, descriptor.values.iter().map(|v| v.0));
                            Err(ParseError::at(
                                at,
                                format!(
                                    "unknown enumeration value \"{}\" of {}{}",
                                    Excerpt(name),
                                    descriptor.full_name,
                                    DidYouMean(close)
                                ),
                            ))
                        }
                    };
                }
                let number = self.integer(kind, i32::MIN.into(), i32::MAX.into())?;
                set(Value::I32(number as i32))
            }
            Kind::Int32 | Kind::Sint32 | Kind::Sfixed32 => {
                set(Value::I32(
                    self.integer(kind, i32::MIN.into(), i32::MAX.into())? as i32,
                ))
            }
            Kind::Int64 | Kind::Sint64 | Kind::Sfixed64 => {
                set(Value::I64(
                    self.integer(kind, i64::MIN.into(), i64::MAX.into())? as i64,
                ))
            }
            Kind::Uint32 | Kind::Fixed32 => {
                set(Value::U32(self.integer(kind, 0, u32::MAX.into())? as u32))
            }
            Kind::Uint64 | Kind::Fixed64 => {
                set(Value::U64(self.integer(kind, 0, u64::MAX.into())? as u64))
            }
            Kind::Message(_) | Kind::Group(_) => {
                Err(ParseError::at(at, "internal error: a message is no scalar"))
            }
        }
    }

    /// An integer of `kind` in `min..=max` in decimal, hex or octal, with a minus sign if
    /// `min` is negative (libprotobuf refuses even `-0` for an unsigned field).
    fn integer(&mut self, kind: Kind, min: i128, max: i128) -> Result<i128, ParseError> {
        let at = self.position()?;
        let negative = min < 0 && self.try_symbol(b'-')?;
        let (token, found_at) = self.next()?;
        let Token::Int(text) = token else {
            return Err(ParseError::at(
                found_at,
                format!("expected an integer, found {}", describe(&token)),
            ));
        };
        let (digits, radix) =
            if let Some(hex) = text.strip_prefix("0x").or_else(|| text.strip_prefix("0X")) {
                (hex, 16)
            } else if text.len() > 1 && text.starts_with('0') {
                (&text[1..], 8)
            } else {
                (text, 10)
            };
        let magnitude = u128::from_str_radix(digits, radix)
            .ok()
            .filter(|&m| m <= u64::MAX as u128 + 1);
        let value = magnitude.map(|m| if negative { -(m as i128) } else { m as i128 });
        match value {
            Some(v) if (min..=max).contains(&v) => Ok(v),
            _ => Err(ParseError::at(
                at,
                format!(
                    "integer out of range for {}: {}{}",
                    kind.proto_name(),
                    if negative { "-" } else { "" },
                    Excerpt(text)
                ),
            )),
        }
    }

    /// `[...]` in a message: an expanded `Any` (`[type.googleapis.com/a.B] { ... }`) where the
    /// message is an `Any`, true when parsed; extensions, which quelt messages do not have, are
    /// refused, or skipped (false) when unknown fields are ignored.
    fn bracketed(
        &mut self,
        message: &mut dyn Reflect,
        seen: &mut Seen,
        at: Position,
        depth: usize,
    ) -> Result<bool, ParseError> {
        let descriptor = seen.descriptor;
        let name = self.bracketed_name()?;
        let is_any = descriptor.full_name == "google.protobuf.Any";
        if !is_any || !name.contains('/') {
            if self.options.ignore_unknown_fields {
                self.skip_field(depth)?;
                return Ok(false);
            }
            return Err(ParseError::at(
                at,
                format!("extensions are not supported: [{}]", Excerpt(&name)),
            ));
        }
        let url_field = descriptor.by_number(1);
        let value_field = descriptor.by_number(2);
        let (Some((url_index, url)), Some((value_index, value))) = (url_field, value_field) else {
            return Err(ParseError::at(
                at,
                "internal error: Any has no type_url and value",
            ));
        };
        if seen.any
            || already_set(message, seen, url_index, url)
            || already_set(message, seen, value_index, value)
        {
            return Err(ParseError::at(
                at,
                "an Any holds one value: expanded once, and not beside type_url or value",
            ));
        }
        seen.any = true;
        seen.fields[url_index] = true;
        seen.fields[value_index] = true;
        let registry = self.options.registry;
        let packed = is_type_url(&name)
            .then(|| registry.and_then(|r| r.new_message_for_url(&name)))
            .flatten();
        let Some(mut packed) = packed else {
            // Only a URL of Google's hosts names a type that registering would make known.
            let how = if is_type_url(&name) {
                ": register it in the TypeRegistry given to `Options::registry` \
                 (`registry.register::<T>()`, or the `register` that quelt-build writes for its package)"
            } else {
                ""
            };
            return Err(ParseError::at(
                at,
                format!("type of [{}] is not known{how}", Excerpt(&name)),
            ));
        };
        self.try_symbol(b':')?;
        let close = self.open()?;
        self.enter(depth, at)?;
        self.fields(&mut *packed, Some(close), depth + 1)
            .map_err(|e| e.within(&format!("[{name}]")))?;
        let mut bytes = Vec::new();
        packed.encode_dyn(&mut bytes);
        set_scalar(message, url_index, Value::String(&name), at)?;
        set_scalar(message, value_index, Value::Bytes(&bytes), at)?;
        Ok(true)
    }
}

/// The refusal of a field name that `descriptor` does not have, with the closest name it has.
fn no_field_named(descriptor: &MessageDescriptor, name: &str, at: Position) -> ParseError {
    let names = descriptor.iter().map(|(_, field)| match field.kind {
        Kind::Group(describe) => describe().name(),
        _ => field.name,
    });
    ParseError::at(
        at,
        format!(
            "message type \"{}\" has no field named \"{}\"{}",
            descriptor.full_name,
            Excerpt(name),
            DidYouMean(closest(name, names))
        ),
    )
}

/// `inf`, `infinity` or `nan` in any case: the words that a minus sign may come before.
fn is_special_float(word: &str) -> bool {
    ["inf", "infinity", "nan"]
        .iter()
        .any(|w| word.eq_ignore_ascii_case(w))
}

/// The start of a token as an error repeats it: at most [`Excerpt::MAX`] bytes, then `...`.
struct Excerpt<'t>(&'t str);

impl Excerpt<'_> {
    const MAX: usize = 40;
}

impl fmt::Display for Excerpt<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        if self.0.len() <= Self::MAX {
            return f.write_str(self.0);
        }
        let mut end = Self::MAX;
        while !self.0.is_char_boundary(end) {
            end -= 1;
        }
        write!(f, "{}...", &self.0[..end])
    }
}

/// `; did you mean "name"?` after an unknown name, or nothing when no name is close.
struct DidYouMean<'n>(Option<&'n str>);

impl fmt::Display for DidYouMean<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self.0 {
            Some(name) => write!(f, "; did you mean \"{name}\"?"),
            None => Ok(()),
        }
    }
}

/// Whether `url` is a type URL that libprotobuf expands: one of Google's two hosts, `/`, and a
/// full type name. The printer expands only these, so that what it prints parses back.
pub(super) fn is_type_url(url: &str) -> bool {
    let Some((host, name)) = url.split_once('/') else {
        return false;
    };
    matches!(host, "type.googleapis.com" | "type.googleprod.com")
        && !name.is_empty()
        && name
            .split('.')
            .all(|part| !part.is_empty() && !part.contains('/'))
}

/// Whether a singular field was given before and so may not come again. libprotobuf asks
/// whether the field is set, and a field without presence is not while it holds its default.
fn already_set(message: &dyn Reflect, seen: &Seen, index: usize, field: &FieldDescriptor) -> bool {
    let at_default = matches!(field.cardinality, Cardinality::Implicit)
        && matches!(message.field(index), FieldRef::Value(Some(value)) if value.is_default());
    seen.fields[index] && !at_default
}

fn set_scalar(
    message: &mut dyn Reflect,
    index: usize,
    value: Value<'_>,
    at: Position,
) -> Result<(), ParseError> {
    match message.field_mut(index) {
        FieldMut::Value(mut slot) => slot
            .set(value)
            .map_err(|_| ParseError::at(at, "internal error: Any's fields have other types")),
        _ => Err(ParseError::at(
            at,
            "internal error: Any's fields are not singular",
        )),
    }
}

/// The field a name stands for: its protobuf name, or a group's type name. Text usually
/// lists fields in declaration order, so the search starts after the field found last
/// (`next`) and wraps around.
fn find_field(
    descriptor: &'static MessageDescriptor,
    name: &str,
    next: &mut usize,
) -> Option<(usize, &'static FieldDescriptor)> {
    let len = descriptor.len();
    let start = (*next).min(len);
    let by_name = (start..len).chain(0..start).find_map(|i| {
        let field = descriptor.get(i)?;
        (field.name == name).then_some((i, field))
    });
    let found = by_name.or_else(|| {
        descriptor.iter().find(
            |(_, field)| matches!(field.kind, Kind::Group(describe) if describe().name() == name),
        )
    });
    if let Some((index, _)) = found {
        *next = index + 1;
    }
    found
}

/// A float field's value as libprotobuf converts it: rounded to the nearest float, but for the
/// one double halfway between the largest float and 2^128, which libprotobuf takes as the
/// largest float where rounding to even would give infinity.
fn to_f32(value: f64) -> f32 {
    const HALFWAY: f64 = f32::MAX as f64 + (1u128 << 103) as f64;
    if value.abs() == HALFWAY {
        return f32::MAX.copysign(value as f32);
    }
    value as f32
}

fn default_key(kind: Kind) -> Key {
    match kind {
        Kind::Bool => Key::Scalar(Value::Bool(false)),
        Kind::Int32 | Kind::Sint32 | Kind::Sfixed32 | Kind::Enum(_) => Key::Scalar(Value::I32(0)),
        Kind::Int64 | Kind::Sint64 | Kind::Sfixed64 => Key::Scalar(Value::I64(0)),
        Kind::Uint32 | Kind::Fixed32 => Key::Scalar(Value::U32(0)),
        Kind::Uint64 | Kind::Fixed64 => Key::Scalar(Value::U64(0)),
        Kind::Float => Key::Scalar(Value::F32(0.0)),
        Kind::Double => Key::Scalar(Value::F64(0.0)),
        _ => Key::Text(String::new()),
    }
}

fn describe(token: &Token<'_>) -> String {
    match token {
        Token::Ident(name) => format!("\"{}\"", Excerpt(name)),
        Token::Int(text) | Token::Float(text) => format!("number {}", Excerpt(text)),
        Token::Str(_) => "a string".into(),
        Token::Symbol(c) => format!("\"{}\"", *c as char),
        Token::End => "the end of the input".into(),
    }
}
