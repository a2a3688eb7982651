//! The text format's half of the differential fuzzer: quelt's parser and printer of the
//! conformance test messages as declared by hand, behind the C interface that
//! `harness/text_differential.cc` calls with the text it also gives libprotobuf's
//! `TextFormat::Parser`.

use std::cell::RefCell;
use std::ffi::c_char;
use std::sync::OnceLock;

use quelt::reflect::{Reflect, TypeRegistry};
use quelt::Message;

use crate::declared::{proto2, proto3, well_known};

/// Every message type declared for the conformance testee, for expanded `Any` values.
pub fn registry() -> &'static TypeRegistry {
    static REGISTRY: OnceLock<TypeRegistry> = OnceLock::new();
    REGISTRY.get_or_init(|| {
        let mut registry = TypeRegistry::new();
        well_known::register(&mut registry);
        registry
            .register::<proto3::TestAllTypesProto3>()
            .register::<proto3::test_all_types_proto3::NestedMessage>()
            .register::<proto3::ForeignMessage>()
            .register::<proto2::TestAllTypesProto2>()
            .register::<proto2::test_all_types_proto2::NestedMessage>()
            .register::<proto2::test_all_types_proto2::Data>()
            .register::<proto2::ForeignMessageProto2>();
        registry
    })
}

/// What quelt made of one text: the parsed message encoded and printed again, or why the
/// text was refused.
#[derive(Debug, PartialEq, Eq)]
pub enum Parsed {
    Accepted {
        /// `encode_to_vec` of the parsed message.
        encoding: Vec<u8>,
        /// The parsed message printed in the text format.
        printed: String,
    },
    Refused(String),
}

/// The error that stands for input that is not UTF-8, which quelt's parser (on `&str`) never
/// sees.
pub const NOT_UTF8: &str = "the input is not UTF-8";

fn parse<M: Reflect + Message + Default>(input: &[u8], single_line: bool) -> Parsed {
    let Ok(text) = std::str::from_utf8(input) else {
        return Parsed::Refused(NOT_UTF8.into());
    };
    let mut message = M::default();
    if let Err(error) = quelt::text::Parser::new()
        .registry(registry())
        .merge(text, message.as_dyn_mut())
    {
        return Parsed::Refused(error.to_string());
    }
    Parsed::Accepted {
        encoding: message.encode_to_vec(),
        printed: quelt::text::Printer::new()
            .registry(registry())
            .single_line(single_line)
            .print(message.as_dyn()),
    }
}

/// Parses `input` as `TestAllTypesProto<schema>` (2 or 3), printing on one line or many.
pub fn parse_as(schema: u32, input: &[u8], single_line: bool) -> Parsed {
    match schema {
        2 => parse::<proto2::TestAllTypesProto2>(input, single_line),
        _ => parse::<proto3::TestAllTypesProto3>(input, single_line),
    }
}

/// One parse as the C side sees it.
#[repr(C)]
pub struct QueltFuzzText {
    /// Whether quelt accepted the text.
    pub accepted: bool,
    /// When accepted the encoding, else the error text (not NUL-terminated).
    pub data: *const u8,
    pub len: usize,
    /// When accepted the message printed, else empty.
    pub printed: *const u8,
    pub printed_len: usize,
}

thread_local! {
    static LAST: RefCell<(Vec<u8>, String)> = const { RefCell::new((Vec::new(), String::new())) };
}

/// Parses the `len` bytes at `input` as `TestAllTypesProto<schema>`; the outcome's data stay
/// valid until the thread's next call.
///
/// # Safety
///
/// `input` must point to `len` readable bytes (or be anything when `len` is 0).
#[no_mangle]
pub unsafe extern "C" fn quelt_fuzz_text_parse(
    schema: u32,
    input: *const u8,
    len: usize,
    single_line: bool,
) -> QueltFuzzText {
    let input = if len == 0 {
        &[][..]
    } else {
        // SAFETY: the caller promises `len` readable bytes at `input`.
        unsafe { std::slice::from_raw_parts(input, len) }
    };
    let (accepted, data, printed) = match parse_as(schema, input, single_line) {
        Parsed::Accepted { encoding, printed } => (true, encoding, printed),
        Parsed::Refused(error) => (false, error.into_bytes(), String::new()),
    };
    LAST.with(|last| {
        let mut last = last.borrow_mut();
        *last = (data, printed);
        QueltFuzzText {
            accepted,
            data: last.0.as_ptr(),
            len: last.0.len(),
            printed: last.1.as_ptr(),
            printed_len: last.1.len(),
        }
    })
}

/// The full names of the types [`registry`] knows, one a line, NUL-terminated.
#[no_mangle]
pub extern "C" fn quelt_fuzz_text_types() -> *const c_char {
    static NAMES: OnceLock<String> = OnceLock::new();
    NAMES
        .get_or_init(|| {
            let mut names: String = registry().names().flat_map(|n| [n, "\n"]).collect();
            names.push('\0');
            names
        })
        .as_ptr()
        .cast()
}
