//! Derive macros for the `quelt` Protocol Buffers runtime.
//!
//! This crate is only the compiler's interface: the derives hand their input to the C++
//! derivation engine (built by `build.rs` from `engine/`) and turn its answer back into tokens.
//! Use the derives through the runtime crate: `#[derive(quelt::Message)]`.
//!
//! The bridge: the input stream is flattened into a compact byte encoding in which every token
//! gets an id (its index in the walk); the engine answers with tokens that are either new (they
//! get `Span::call_site()`) or a reference to an input id (the original token is reused, span
//! and all, and a referenced group brings its whole contents); runs of new tokens come as source
//! text, which the compiler lexes in one call. A new token may instead borrow the span of an
//! input token, so that an error in a check the engine writes points at the user's field. A
//! failed derivation answers with
//! its report text, which becomes the panic message the compiler shows at the derive.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// The `Message` derive of quelt, written by quelt-derive's C++ engine. Use it through the
/// runtime crate, as `#[derive(quelt::Message)]`; its documentation there is the attribute
/// reference.
#[proc_macro_derive(Message, attributes(quelt))]
pub fn message(input: TokenStream) -> TokenStream {
    derive(Kind::Message, input)
}

/// The `Enumeration` derive of quelt, written by quelt-derive's C++ engine. Use it through the
/// runtime crate, as `#[derive(quelt::Enumeration)]`; its documentation there is the attribute
/// reference.
#[proc_macro_derive(Enumeration, attributes(quelt))]
pub fn enumeration(input: TokenStream) -> TokenStream {
    derive(Kind::Enumeration, input)
}

/// The `Oneof` derive of quelt, written by quelt-derive's C++ engine. Use it through the
/// runtime crate, as `#[derive(quelt::Oneof)]`; its documentation there is the attribute
/// reference.
#[proc_macro_derive(Oneof, attributes(quelt))]
pub fn oneof(input: TokenStream) -> TokenStream {
    derive(Kind::Oneof, input)
}

/// Derives `quelt::reflect::Reflect` for a message struct (with `ReflectMessage`), or the
/// description of an `Enumeration` enum (`ReflectEnum`) or a `Oneof` enum (`ReflectOneof`).
/// Protobuf names come from `#[reflect(name = "..", json_name = "..")]` on fields and variants and
/// `#[reflect(package = "..", name = "..")]` on the item, else from the Rust names.
#[proc_macro_derive(Reflect, attributes(quelt, reflect))]
pub fn reflect(input: TokenStream) -> TokenStream {
    derive(Kind::Reflect, input)
}

#[derive(Clone, Copy)]
#[repr(i32)]
enum Kind {
    Message = 0,
    Enumeration = 1,
    Oneof = 2,
    Reflect = 3,
}

#[repr(C)]
struct Output {
    data: *mut u8,
    len: usize,
}

extern "C" {
    fn quelt_derive(kind: i32, input: *const u8, input_len: usize, out: *mut Output) -> i32;
    fn quelt_output_free(out: *mut Output);
}

const STATUS_OK: i32 = 0;

// Record tags of the token encoding; they mirror engine/src/bridge/wire.h.
const IDENT: u8 = 1;
const PUNCT_ALONE: u8 = 2;
const PUNCT_JOINT: u8 = 3;
const LITERAL: u8 = 4;
const GROUP_OPEN: u8 = 5;
const GROUP_CLOSE: u8 = 6;
const COPY: u8 = 7;
const TEXT: u8 = 8;
const SPAN: u8 = 9;

fn derive(kind: Kind, input: TokenStream) -> TokenStream {
    let mut encoded = Vec::new();
    let tokens = encode(input, &mut encoded);

    let mut out = Output {
        data: std::ptr::null_mut(),
        len: 0,
    };
    // SAFETY: the engine reads `encoded` only for the call, fills `out` with a buffer it owns,
    // and catches every fault of its own.
    let status = unsafe { quelt_derive(kind as i32, encoded.as_ptr(), encoded.len(), &mut out) };
    let bytes = if out.data.is_null() {
        Vec::new()
    } else {
        // SAFETY: `out` describes `len` initialised bytes until quelt_output_free.
        unsafe { std::slice::from_raw_parts(out.data, out.len) }.to_vec()
    };
    // SAFETY: `out` came from quelt_derive and is released exactly once.
    unsafe { quelt_output_free(&mut out) };

    if status != STATUS_OK {
        // The report is the derive's error; the compiler shows this text at the derive.
        std::panic::panic_any(String::from_utf8_lossy(&bytes).into_owned());
    }
    match decode(&bytes, &tokens) {
        Ok(stream) => stream,
        Err(fault) => std::panic::panic_any(format!("internal error in quelt-derive: {fault}")),
    }
}

/// Flattens `input` into `out` without recursion (so deep nesting cannot overflow the stack)
/// and returns every token by its id.
fn encode(input: TokenStream, out: &mut Vec<u8>) -> Vec<TokenTree> {
    let mut tokens = Vec::new();
    let mut stack = vec![input.into_iter()];
    while let Some(iter) = stack.last_mut() {
        let Some(token) = iter.next() else {
            stack.pop();
            if !stack.is_empty() {
                out.push(GROUP_CLOSE);
            }
            continue;
        };
        match &token {
            TokenTree::Ident(ident) => {
                out.push(IDENT);
                put_text(out, &ident.to_string());
            }
            TokenTree::Punct(punct) => {
                let tag = match punct.spacing() {
                    Spacing::Alone => PUNCT_ALONE,
                    Spacing::Joint => PUNCT_JOINT,
                };
                // Punctuation is ASCII: the record, the length 1 and the character at once.
                out.extend_from_slice(&[tag, 1, punct.as_char() as u8]);
            }
            TokenTree::Literal(literal) => {
                out.push(LITERAL);
                put_text(out, &literal.to_string());
            }
            TokenTree::Group(group) => {
                out.push(GROUP_OPEN);
                out.push(match group.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                });
                stack.push(group.stream().into_iter());
            }
        }
        tokens.push(token);
    }
    tokens
}

fn put_text(out: &mut Vec<u8>, text: &str) {
    // Nearly every token is shorter than 128 bytes: its length is one byte.
    if text.len() < 0x80 {
        out.push(text.len() as u8);
    } else {
        put_varint(out, text.len() as u64);
    }
    out.extend_from_slice(text.as_bytes());
}

fn put_varint(out: &mut Vec<u8>, mut value: u64) {
    while value >= 0x80 {
        out.push((value as u8) | 0x80);
        value >>= 7;
    }
    out.push(value as u8);
}

// The reader and the decoding loop are written for a build without optimisation, which is how
// cargo compiles a proc-macro crate in a debug build, a user's included: slice indexing and
// comparisons, which compile to plain instructions, rather than `get`, `ok_or` and `?` on every
// byte, each of which stays a call of its own there.
struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl<'a> Reader<'a> {
    fn byte(&mut self) -> Result<u8, &'static str> {
        if self.pos >= self.bytes.len() {
            return Err("truncated output");
        }
        let b = self.bytes[self.pos];
        self.pos += 1;
        Ok(b)
    }

    fn varint(&mut self) -> Result<usize, &'static str> {
        let mut value = 0usize;
        let mut shift = 0u32;
        while self.pos < self.bytes.len() && shift < usize::BITS {
            let b = self.bytes[self.pos];
            self.pos += 1;
            value |= usize::from(b & 0x7f) << shift;
            if b < 0x80 {
                return Ok(value);
            }
            shift += 7;
        }
        Err("bad varint")
    }

    fn text(&mut self) -> Result<&'a str, &'static str> {
        let len = self.varint()?;
        if len > self.bytes.len() - self.pos {
            return Err("truncated output");
        }
        let start = self.pos;
        self.pos += len;
        match std::str::from_utf8(&self.bytes[start..self.pos]) {
            Ok(text) => Ok(text),
            Err(_) => Err("text is not UTF-8"),
        }
    }
}

/// One level of the output being rebuilt: the streams finished so far and the single tokens
/// that follow them.
///
/// Streams lexed from text stay handles into the compiler: they are joined whole, never taken
/// apart into tokens, and single tokens are joined into a stream a run at a time.
struct Level {
    delimiter: Delimiter,
    span: Span,
    streams: Vec<TokenStream>,
    tokens: Vec<TokenTree>,
}

impl Level {
    fn new(delimiter: Delimiter, span: Span) -> Level {
        Level {
            delimiter,
            span,
            streams: Vec::new(),
            tokens: Vec::new(),
        }
    }

    fn push_stream(&mut self, stream: TokenStream) {
        self.flush_tokens();
        self.streams.push(stream);
    }

    fn flush_tokens(&mut self) {
        if !self.tokens.is_empty() {
            let tokens = std::mem::take(&mut self.tokens);
            self.streams.push(tokens.into_iter().collect());
        }
    }

    fn finish(mut self) -> TokenStream {
        self.flush_tokens();
        if self.streams.len() == 1 {
            return self.streams.pop().expect("one stream");
        }
        self.streams.into_iter().collect()
    }
}

/// Rebuilds the engine's output, again without recursion.
fn decode(bytes: &[u8], inputs: &[TokenTree]) -> Result<TokenStream, String> {
    let mut reader = Reader { bytes, pos: 0 };
    // The level being written, and the levels of the groups open around it.
    let mut level = Level::new(Delimiter::None, Span::call_site());
    let mut outer: Vec<Level> = Vec::new();
    // The span of new tokens that come one by one, as the last Span record set it.
    let mut span = Span::call_site();
    while reader.pos < bytes.len() {
        let tag = bytes[reader.pos];
        reader.pos += 1;
        let token = match tag {
            IDENT => {
                let text = reader.text()?;
                TokenTree::Ident(match text.strip_prefix("r#") {
                    Some(name) => Ident::new_raw(name, span),
                    None => Ident::new(text, span),
                })
            }
            PUNCT_ALONE | PUNCT_JOINT => {
                let text = reader.text()?;
                let Some(ch) = text.chars().next() else {
                    return Err("empty punct".into());
                };
                let spacing = if tag == PUNCT_JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(span);
                TokenTree::Punct(punct)
            }
            LITERAL => {
                let text = reader.text()?;
                let Ok(mut literal) = text.parse::<Literal>() else {
                    return Err(format!("engine produced an invalid literal `{text}`"));
                };
                literal.set_span(span);
                TokenTree::Literal(literal)
            }
            GROUP_OPEN => {
                let delimiter = match reader.byte()? {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                outer.push(std::mem::replace(&mut level, Level::new(delimiter, span)));
                continue;
            }
            GROUP_CLOSE => {
                let Some(parent) = outer.pop() else {
                    return Err("unbalanced group".into());
                };
                let inner = std::mem::replace(&mut level, parent);
                let group_span = inner.span;
                let mut group = Group::new(inner.delimiter, inner.finish());
                group.set_span(group_span);
                TokenTree::Group(group)
            }
            COPY => {
                let id = reader.varint()?;
                if id >= inputs.len() {
                    return Err("unknown token id".into());
                }
                inputs[id].clone()
            }
            TEXT => {
                // New tokens in bulk: the compiler lexes them in one call and gives them the
                // call-site span, as it would one by one.
                let text = reader.text()?;
                let Ok(stream) = text.parse::<TokenStream>() else {
                    return Err(format!("engine produced invalid tokens `{text}`"));
                };
                level.push_stream(stream);
                continue;
            }
            SPAN => {
                let id = reader.varint()?;
                span = if id == 0 {
                    Span::call_site()
                } else if id <= inputs.len() {
                    inputs[id - 1].span()
                } else {
                    return Err("unknown token id".into());
                };
                continue;
            }
            _ => return Err(format!("unknown record {tag}")),
        };
        level.tokens.push(token);
    }
    if !outer.is_empty() {
        return Err("unbalanced group".into());
    }
    Ok(level.finish())
}
