//! The Rust half of the differential fuzzer: every quelt declaration of Google's conformance
//! test messages, behind a small C interface that the libFuzzer harness (`harness/`) calls
//! with the bytes it has also given libprotobuf.
//!
//! Each [`Decoder`] decodes the input as one message type of one declaration and, when it
//! accepts, encodes the result again; the harness hands that encoding back to libprotobuf.

// The declared messages name their variants as the .proto files do, prefixes and all.
#![allow(clippy::enum_variant_names)]

use std::cell::RefCell;
use std::ffi::c_char;
use std::sync::OnceLock;

use quelt::reflect::{Reflect, TypeRegistry};
use quelt::Message;

#[allow(dead_code)]
mod declared;
mod roundtrip;
mod text;
// proto3.rs names the well-known types as the testee's crate root has them.
use declared::well_known;

/// The messages quelt-build generates from the .proto files, in three configurations
/// (build.rs).
#[allow(dead_code)]
mod generated {
    /// As the conformance testee generates them: unknown fields kept.
    pub mod testee {
        include!(concat!(env!("OUT_DIR"), "/testee/mod.rs"));
    }
    /// Every option at its default: `HashMap`, `Vec<u8>`, unknown fields skipped.
    pub mod plain {
        include!(concat!(env!("OUT_DIR"), "/plain/mod.rs"));
    }
    /// `BTreeMap`, `Bytes`, unknown fields kept.
    pub mod kept {
        include!(concat!(env!("OUT_DIR"), "/kept/mod.rs"));
    }
}

/// Which test schema a decoder's message comes from.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
#[repr(u32)]
pub enum Schema {
    /// `protobuf_test_messages.proto2.TestAllTypesProto2`
    Proto2 = 2,
    /// `protobuf_test_messages.proto3.TestAllTypesProto3`
    Proto3 = 3,
}

/// What a decoder reads. The harness parses the same input with libprotobuf's parser of that
/// format, then compares what each side read through the binary encoding. Another format
/// (text) joins as another variant.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
#[repr(u32)]
pub enum Format {
    /// The binary wire format.
    Binary = 0,
    /// Protobuf's JSON mapping, parsed by `quelt::json` with its default options.
    Json = 1,
}

/// Which unknown fields a declaration keeps, and so writes again.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
#[repr(u32)]
pub enum Unknown {
    /// None: every message skips them.
    Skipped = 0,
    /// Every message keeps them.
    Kept = 1,
    /// Every message keeps them but the well-known types of quelt-types, which skip them.
    KeptButInWellKnownTypes = 2,
}

/// A decoder accepted its input: the message's encoding, and what `encoded_len` said it would
/// take.
#[derive(Debug, PartialEq, Eq)]
pub struct Decoded {
    /// `encode_to_vec` of the decoded message.
    pub encoding: Vec<u8>,
    /// `encoded_len` of the decoded message.
    pub encoded_len: usize,
}

/// One declaration of one test message.
pub struct Decoder {
    /// `<declaration>.<schema>`, NUL-terminated for the C side.
    name: &'static str,
    /// The message's schema.
    pub schema: Schema,
    /// Which unknown fields come back in the re-encoding.
    pub unknown: Unknown,
    /// The format of the input.
    pub format: Format,
    /// Decodes the input and encodes the result again; a refusal's error text.
    pub run: fn(&[u8]) -> Result<Decoded, String>,
}

impl Decoder {
    /// The decoder's name, e.g. `declared.proto2`.
    pub fn name(&self) -> &'static str {
        self.name.trim_end_matches('\0')
    }
}

fn binary<M: Message + Default>(input: &[u8]) -> Result<Decoded, String> {
    let message = M::decode(input).map_err(|e| e.to_string())?;
    Ok(Decoded {
        encoding: message.encode_to_vec(),
        encoded_len: message.encoded_len(),
    })
}

/// The types an `Any` in JSON may name: the test messages and the well-known types, as the
/// conformance testee registers them. An `Any` holds its message encoded, so one declaration's
/// types serve every decoder.
fn registry() -> &'static TypeRegistry {
    static REGISTRY: OnceLock<TypeRegistry> = OnceLock::new();
    REGISTRY.get_or_init(|| {
        let mut registry = TypeRegistry::new();
        registry
            .register::<declared::proto3::TestAllTypesProto3>()
            .register::<declared::proto2::TestAllTypesProto2>();
        declared::well_known::register(&mut registry);
        registry
    })
}

fn json<M: Message + Reflect + Default>(input: &[u8]) -> Result<Decoded, String> {
    let text = std::str::from_utf8(input).map_err(|e| e.to_string())?;
    let message: M = quelt::json::Options::new()
        .registry(registry())
        .from_str(text)
        .map_err(|e| e.to_string())?;
    Ok(Decoded {
        encoding: message.encode_to_vec(),
        encoded_len: message.encoded_len(),
    })
}

macro_rules! decoders {
    ($($format:ident, $run:ident: $($name:literal, $module:path, $keeps:ident;)*)*) => {
        &[$($(
            decoders!(@one $format, $run, concat!($name, ".proto2\0"), $module, proto2, TestAllTypesProto2, Proto2, $keeps),
            decoders!(@one $format, $run, concat!($name, ".proto3\0"), $module, proto3, TestAllTypesProto3, Proto3, $keeps),
        )*)*]
    };
    (@one $format:ident, $run:ident, $name:expr, $module:path, $schema:ident, $message:ident, $variant:ident, $keeps:ident) => {{
        use $module as root;
        Decoder {
            name: $name,
            schema: Schema::$variant,
            unknown: Unknown::$keeps,
            format: Format::$format,
            run: $run::<root::$schema::$message>,
        }
    }};
}

/// Every decoder the harness runs.
pub static DECODERS: &[Decoder] = decoders! {
    Binary, binary:
        "declared", declared, Kept;
        "testee", generated::testee::protobuf_test_messages, KeptButInWellKnownTypes;
        "plain", generated::plain::protobuf_test_messages, Skipped;
        "kept", generated::kept::protobuf_test_messages, KeptButInWellKnownTypes;
    // JSON has no unknown fields to keep.
    Json, json:
        "declared.json", declared, Kept;
        "testee.json", generated::testee::protobuf_test_messages, Kept;
        "kept.json", generated::kept::protobuf_test_messages, Kept;
};

/// A decoder as the C side sees it.
#[repr(C)]
pub struct QueltFuzzDecoder {
    /// NUL-terminated, static.
    pub name: *const c_char,
    /// [`Schema`] as a number: 2 or 3.
    pub schema: u32,
    /// [`Format`] as a number.
    pub format: u32,
    /// [`Unknown`] as a number.
    pub unknown: u32,
}

/// The outcome of one decode, as the C side sees it.
#[repr(C)]
pub struct QueltFuzzOutcome {
    /// Whether the decoder accepted the input.
    pub accepted: bool,
    /// The re-encoding when accepted, else the error text (not NUL-terminated). Valid until
    /// the thread's next call of [`quelt_fuzz_decode`].
    pub data: *const u8,
    /// The length of `data`.
    pub len: usize,
    /// `encoded_len` of the decoded message, when accepted.
    pub encoded_len: usize,
}

/// The number of decoders; they are numbered from 0.
#[no_mangle]
pub extern "C" fn quelt_fuzz_decoder_count() -> usize {
    DECODERS.len()
}

/// Decoder `index`, which must be below [`quelt_fuzz_decoder_count`].
#[no_mangle]
pub extern "C" fn quelt_fuzz_decoder(index: usize) -> QueltFuzzDecoder {
    let decoder = &DECODERS[index];
    QueltFuzzDecoder {
        name: decoder.name.as_ptr().cast(),
        schema: decoder.schema as u32,
        format: decoder.format as u32,
        unknown: decoder.unknown as u32,
    }
}

thread_local! {
    static LAST: RefCell<Vec<u8>> = const { RefCell::new(Vec::new()) };
}

/// Runs decoder `index` on the `len` bytes at `input`.
///
/// # Safety
///
/// `input` must point to `len` readable bytes (or be anything when `len` is 0), and `index`
/// must be below [`quelt_fuzz_decoder_count`].
#[no_mangle]
pub unsafe extern "C" fn quelt_fuzz_decode(
    index: usize,
    input: *const u8,
    len: usize,
) -> QueltFuzzOutcome {
    let input = if len == 0 {
        &[][..]
    } else {
        // SAFETY: the caller promises `len` readable bytes at `input`.
        unsafe { std::slice::from_raw_parts(input, len) }
    };
    let (accepted, data, encoded_len) = match (DECODERS[index].run)(input) {
        Ok(decoded) => (true, decoded.encoding, decoded.encoded_len),
        Err(error) => (false, error.into_bytes(), 0),
    };
    LAST.with(|last| {
        let mut last = last.borrow_mut();
        *last = data;
        QueltFuzzOutcome {
            accepted,
            data: last.as_ptr(),
            len: last.len(),
            encoded_len,
        }
    })
}
