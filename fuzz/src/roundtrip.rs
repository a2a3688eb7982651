//! The round trips of quelt's JSON and text formats, checked within quelt (no libprotobuf):
//! whatever either format reads from an input prints back and reads again as the same message,
//! encodes to binary and decodes again as it, and prints in the other format, which reads as it
//! too and prints back in the first. `harness/roundtrip.cc` feeds it.
//!
//! Messages are those of quelt-build's configuration with ordered maps (`kept`), so a message's
//! encoding is one sequence of bytes, and two messages are the same when their encodings are,
//! or else their texts with unknown fields printed (neither printer writes a NaN's sign), or
//! else their texts without them or their JSON: an `Any` holds its message as encoded, which one side may have
//! written with a default value given or with unknown fields, which neither format prints by
//! default. Readings that only the last makes the same are counted.

use std::cell::RefCell;
use std::fmt;
use std::sync::OnceLock;

use quelt::reflect::{Reflect, TypeRegistry};
use quelt::Message;

use crate::generated::kept::protobuf_test_messages::{proto2, proto3};

/// The test messages of the `kept` configuration and the well-known types of quelt-types.
fn registry() -> &'static TypeRegistry {
    static REGISTRY: OnceLock<TypeRegistry> = OnceLock::new();
    REGISTRY.get_or_init(|| {
        let mut registry = quelt_types::registry();
        registry
            .register::<proto3::TestAllTypesProto3>()
            .register::<proto3::test_all_types_proto3::NestedMessage>()
            .register::<proto3::ForeignMessage>()
            .register::<proto2::TestAllTypesProto2>()
            .register::<proto2::test_all_types_proto2::NestedMessage>()
            .register::<proto2::ForeignMessageProto2>();
        registry
    })
}

#[derive(Clone, Copy, PartialEq, Eq, Debug)]
enum Format {
    Json,
    Text,
}

impl fmt::Display for Format {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(match self {
            Format::Json => "JSON",
            Format::Text => "text",
        })
    }
}

impl Format {
    fn other(self) -> Format {
        match self {
            Format::Json => Format::Text,
            Format::Text => Format::Json,
        }
    }

    fn read<M: Reflect + Default>(self, text: &str) -> Result<M, String> {
        match self {
            Format::Json => quelt::json::Options::new()
                .registry(registry())
                .from_str(text)
                .map_err(|e| e.to_string()),
            Format::Text => {
                let mut message = M::default();
                quelt::text::Parser::new()
                    .registry(registry())
                    .merge(text, message.as_dyn_mut())
                    .map_err(|e| e.to_string())?;
                Ok(message)
            }
        }
    }

    /// `message` printed; `variant` picks the other form (pretty JSON with protobuf names and
    /// defaults, text on one line).
    fn print(self, message: &dyn Reflect, variant: bool) -> Result<String, String> {
        match self {
            Format::Json => {
                let options = quelt::json::Options::new()
                    .registry(registry())
                    .proto_names(variant)
                    .emit_defaults(variant)
                    .enums_as_ints(variant);
                if variant {
                    options.to_string_pretty(message)
                } else {
                    options.to_string(message)
                }
                .map_err(|e| e.to_string())
            }
            Format::Text => Ok(quelt::text::Printer::new()
                .registry(registry())
                .single_line(variant)
                .print(message)),
        }
    }
}

/// What one input came to: for each format, how many of the two test messages read it, and
/// the first broken round trip, if any.
#[derive(Debug, Default)]
pub struct Outcome {
    pub read_as_json: u32,
    pub read_as_text: u32,
    /// Besides those read: readings whose conversion to JSON JSON cannot write (an `Any` of a
    /// type the registry lacks, a `Timestamp` out of its range), so unchecked.
    pub json_unwritable: u32,
    /// Readings whose round trips gave back their `Any` values only as the same messages, not
    /// the same bytes (see [`Check::same`]).
    pub any_by_content: u32,
    pub broken: Option<String>,
}

struct Check<'a> {
    input: &'a str,
    schema: &'static str,
    /// Whether a comparison of this reading found the messages the same only with the `Any`
    /// values read as their messages, unknown fields left out.
    any_by_content: std::cell::Cell<bool>,
}

impl Check<'_> {
    /// Whether `again` is `expected`: their encodings are the same, or else their texts with
    /// unknown fields printed (neither printer writes a NaN's sign), or else their texts without
    /// them, or else their JSON. Where unknown fields are printed, an `Any` whose type would not
    /// give back every byte of its value (a default value written out, unknown fields its type
    /// drops) prints as bytes; without them, an `Any` of a registered type under
    /// type.googleapis.com prints as its message (in JSON under any host), and the unknown
    /// fields in it, which neither format prints by default, are left out.
    fn same<M: Message + Reflect>(&self, expected: &M, again: &M) -> bool {
        let text = |m: &M, unknown_fields: bool| {
            quelt::text::Printer::new()
                .registry(registry())
                .unknown_fields(unknown_fields)
                .print(m.as_dyn())
        };
        if again.encode_to_vec() == expected.encode_to_vec()
            || text(expected, true) == text(again, true)
        {
            return true;
        }
        // JSON prints an `Any` under any host as its message; the text format only those that
        // libprotobuf reads back.
        let json = |m: &M| Format::Json.print(m.as_dyn(), false).ok();
        let same = text(expected, false) == text(again, false)
            || json(expected).is_some_and(|printed| Some(printed) == json(again));
        if same {
            self.any_by_content.set(true);
        }
        same
    }

    fn broken(&self, what: String, message: &dyn Reflect, detail: &str) -> String {
        let shown = Format::Text.print(message, true).unwrap_or_default();
        let cut = |s: &str| s.chars().take(2000).collect::<String>();
        format!(
            "{}: {what}\n  read: {}\n  {}",
            self.schema,
            cut(&shown),
            cut(detail)
        )
    }

    /// Every round trip of `message`, which `format` read from the input.
    fn round_trips<M: Message + Reflect + Default>(
        &self,
        format: Format,
        message: &M,
        outcome: &mut Outcome,
    ) -> Result<(), String> {
        let dyn_message = message.as_dyn();
        for variant in [false, true] {
            let printed = format.print(dyn_message, variant).map_err(|e| {
                self.broken(
                    format!("{format} cannot print what it read"),
                    dyn_message,
                    &e,
                )
            })?;
            let again: M = format.read(&printed).map_err(|e| {
                let detail = format!("error: {e}\n  printed: {printed}");
                self.broken(
                    format!("{format} refuses what it printed"),
                    dyn_message,
                    &detail,
                )
            })?;
            if !self.same(message, &again) {
                let detail = format!("printed: {printed}");
                let what = format!("{format} reads what it printed as another message");
                return Err(self.broken(what, dyn_message, &detail));
            }
        }
        let encoding = message.encode_to_vec();
        if message.encoded_len() != encoding.len() {
            let what = format!(
                "encoded_len {} for {} bytes",
                message.encoded_len(),
                encoding.len()
            );
            return Err(self.broken(what, dyn_message, ""));
        }
        let decoded = M::decode(&encoding[..]).map_err(|e| {
            self.broken(
                "binary decoding refuses the encoding".into(),
                dyn_message,
                &e.to_string(),
            )
        })?;
        if !self.same(message, &decoded) {
            let what = "binary decoding reads the encoding as another message".to_string();
            return Err(self.broken(what, dyn_message, ""));
        }
        let other = format.other();
        let converted = match other.print(dyn_message, false) {
            Ok(converted) => converted,
            // JSON has no form for some of what the text format writes.
            Err(_) if other == Format::Json => {
                outcome.json_unwritable += 1;
                return Ok(());
            }
            Err(e) => return Err(self.broken(format!("{other} cannot print it"), dyn_message, &e)),
        };
        let there: M = other.read(&converted).map_err(|e| {
            let detail = format!("error: {e}\n  printed: {converted}");
            self.broken(
                format!("{other} refuses its printing"),
                dyn_message,
                &detail,
            )
        })?;
        if !self.same(message, &there) {
            let what = format!("{other} reads its printing as another message");
            return Err(self.broken(what, dyn_message, &format!("printed: {converted}")));
        }
        let back = format.print(there.as_dyn(), false).map_err(|e| {
            self.broken(
                format!("{format} cannot print what {other} read"),
                dyn_message,
                &e,
            )
        })?;
        let home: M = format.read(&back).map_err(|e| {
            let detail = format!("error: {e}\n  {other}: {converted}\n  {format}: {back}");
            self.broken(
                format!("{format} refuses what it printed of {other}"),
                dyn_message,
                &detail,
            )
        })?;
        if !self.same(message, &home) {
            let detail = format!("{other}: {converted}\n  {format}: {back}");
            let what = format!("{format} and back through {other} gives another message");
            return Err(self.broken(what, dyn_message, &detail));
        }
        Ok(())
    }

    fn run<M: Message + Reflect + Default>(&self, outcome: &mut Outcome) {
        for format in [Format::Json, Format::Text] {
            let Ok(message) = format.read::<M>(self.input) else {
                continue;
            };
            match format {
                Format::Json => outcome.read_as_json += 1,
                Format::Text => outcome.read_as_text += 1,
            }
            self.any_by_content.set(false);
            if let Err(broken) = self.round_trips(format, &message, outcome) {
                outcome
                    .broken
                    .get_or_insert(format!("read as {format}: {broken}"));
            }
            outcome.any_by_content += u32::from(self.any_by_content.get());
        }
    }
}

/// Reads `input` as JSON and as text, as both test messages, and checks each reading's round
/// trips.
pub fn check(input: &[u8]) -> Outcome {
    let mut outcome = Outcome::default();
    let Ok(input) = std::str::from_utf8(input) else {
        return outcome;
    };
    Check {
        input,
        schema: "TestAllTypesProto2",
        any_by_content: Default::default(),
    }
    .run::<proto2::TestAllTypesProto2>(&mut outcome);
    Check {
        input,
        schema: "TestAllTypesProto3",
        any_by_content: Default::default(),
    }
    .run::<proto3::TestAllTypesProto3>(&mut outcome);
    outcome
}

/// One input's outcome as the C side sees it.
#[repr(C)]
pub struct QueltFuzzRoundTrip {
    pub read_as_json: u32,
    pub read_as_text: u32,
    pub json_unwritable: u32,
    pub any_by_content: u32,
    /// The broken round trip, empty when none; valid until the thread's next call.
    pub broken: *const u8,
    pub broken_len: usize,
}

thread_local! {
    static LAST: RefCell<String> = const { RefCell::new(String::new()) };
}

/// Checks the round trips of the `len` bytes at `input`.
///
/// # Safety
///
/// `input` must point to `len` readable bytes (or be anything when `len` is 0).
#[no_mangle]
pub unsafe extern "C" fn quelt_fuzz_roundtrip(input: *const u8, len: usize) -> QueltFuzzRoundTrip {
    let input = if len == 0 {
        &[][..]
    } else {
        // SAFETY: the caller promises `len` readable bytes at `input`.
        unsafe { std::slice::from_raw_parts(input, len) }
    };
    let outcome = check(input);
    LAST.with(|last| {
        let mut last = last.borrow_mut();
        *last = outcome.broken.unwrap_or_default();
        QueltFuzzRoundTrip {
            read_as_json: outcome.read_as_json,
            read_as_text: outcome.read_as_text,
            json_unwritable: outcome.json_unwritable,
            any_by_content: outcome.any_by_content,
            broken: last.as_ptr(),
            broken_len: last.len(),
        }
    })
}
