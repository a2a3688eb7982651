//! Google's Protocol Buffers benchmark datasets (`codegen-tests/protos/bench`) and their
//! messages, declared twice: with quelt's derives (one module per `.proto` file, written to match
//! it field for field) and as rust-protobuf's codegen writes them (`rust_protobuf`).
//! `benches/datasets.rs` measures both; `scripts/bench-runtime.sh` runs them beside libprotobuf
//! (`bench/cpp`).

use std::hint::black_box;
use std::marker::PhantomData;

use quelt::bytes::Bytes;

pub mod message1_proto2;
pub mod message1_proto3;
pub mod message2;
pub mod trace;

/// The same messages from rust-protobuf's codegen (see build.rs).
#[allow(warnings, clippy::all)]
pub mod rust_protobuf {
    pub mod benchmarks {
        include!(concat!(env!("OUT_DIR"), "/benchmarks.rs"));
    }
    pub mod benchmark_message1_proto3 {
        include!(concat!(env!("OUT_DIR"), "/benchmark_message1_proto3.rs"));
    }
    pub mod benchmark_message1_proto2 {
        include!(concat!(env!("OUT_DIR"), "/benchmark_message1_proto2.rs"));
    }
    pub mod benchmark_message2 {
        include!(concat!(env!("OUT_DIR"), "/benchmark_message2.rs"));
    }
}

/// `benchmarks.BenchmarkDataset`: the encoded messages of one dataset.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct BenchmarkDataset {
    #[quelt(string, tag = "1")]
    pub name: String,
    #[quelt(string, tag = "2")]
    pub message_name: String,
    #[quelt(bytes, repeated, tag = "3")]
    pub payload: Vec<Vec<u8>>,
}

/// One dataset: its name (as the file names it) and its encoded messages.
pub struct Dataset {
    pub name: &'static str,
    pub payloads: Vec<Vec<u8>>,
}

impl Dataset {
    /// Bytes of encoded messages in one pass over the dataset.
    pub fn bytes(&self) -> u64 {
        self.payloads.iter().map(|p| p.len() as u64).sum()
    }
}

fn load(name: &'static str, file: &[u8]) -> Dataset {
    let dataset = <BenchmarkDataset as quelt::Message>::decode(file).expect("dataset decodes");
    Dataset {
        name,
        payloads: dataset.payload,
    }
}

pub fn google_message1_proto3() -> Dataset {
    load(
        "google_message1_proto3",
        include_bytes!("../../../codegen-tests/protos/bench/dataset.google_message1_proto3.pb"),
    )
}

pub fn google_message1_proto2() -> Dataset {
    load(
        "google_message1_proto2",
        include_bytes!("../../../codegen-tests/protos/bench/dataset.google_message1_proto2.pb"),
    )
}

pub fn google_message2() -> Dataset {
    load(
        "google_message2",
        include_bytes!("../../../codegen-tests/protos/bench/dataset.google_message2.pb"),
    )
}

/// One level of the deep-nesting benchmark: a few fields and the next level, so that what an
/// encode costs per level shows whether it measures each level once (a cost that grows
/// linearly with the depth) or once for every level above it (quadratically).
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Level {
    #[quelt(int32, tag = "1")]
    pub depth: i32,
    #[quelt(string, tag = "2")]
    pub name: String,
    #[quelt(message, boxed, tag = "3")]
    pub next: Option<Box<Level>>,
}

/// The depths that the deep-nesting benchmark encodes.
pub const DEPTHS: [i32; 4] = [1, 4, 16, 64];

/// A chain of `depth` levels.
pub fn chain(depth: i32) -> Level {
    let mut next = None;
    for level in (0..depth).rev() {
        next = Some(Box::new(Level {
            depth: level,
            name: "level".into(),
            next,
        }));
    }
    *next.expect("a chain has a level")
}

/// The operations that the benchmarks measure, as each library spells them, so that one
/// generic body measures both. `Quelt<M>` and `RustProtobuf<M>` name the library of `M`.
pub trait Library {
    type Message;

    fn decode(bytes: &[u8]) -> Self::Message;
    fn decode_bytes(bytes: &Bytes) -> Self::Message;
    fn new_message() -> Self::Message;
    fn clear_and_merge(message: &mut Self::Message, bytes: &[u8]);
    fn encode(message: &Self::Message, buf: &mut Vec<u8>);
    fn encoded_len(message: &Self::Message) -> usize;
}

pub struct Quelt<M>(PhantomData<M>);

pub struct RustProtobuf<M>(PhantomData<M>);

impl<M: quelt::Message + Default> Library for Quelt<M> {
    type Message = M;

    fn decode(bytes: &[u8]) -> M {
        M::decode(bytes).unwrap()
    }

    fn decode_bytes(bytes: &Bytes) -> M {
        M::decode(bytes.clone()).unwrap()
    }

    fn new_message() -> M {
        M::default()
    }

    fn clear_and_merge(message: &mut M, bytes: &[u8]) {
        message.clear();
        message.merge(bytes).unwrap();
    }

    fn encode(message: &M, buf: &mut Vec<u8>) {
        message.encode(buf).unwrap();
    }

    fn encoded_len(message: &M) -> usize {
        message.encoded_len()
    }
}

impl<M: protobuf::Message> Library for RustProtobuf<M> {
    type Message = M;

    fn decode(bytes: &[u8]) -> M {
        M::parse_from_bytes(bytes).unwrap()
    }

    fn decode_bytes(bytes: &Bytes) -> M {
        M::parse_from_carllerche_bytes(bytes).unwrap()
    }

    fn new_message() -> M {
        M::new()
    }

    fn clear_and_merge(message: &mut M, bytes: &[u8]) {
        message.clear();
        message.merge_from_bytes(bytes).unwrap();
    }

    fn encode(message: &M, buf: &mut Vec<u8>) {
        message.write_to_vec(buf).unwrap();
    }

    fn encoded_len(message: &M) -> usize {
        message.compute_size() as usize
    }
}

/// The measures, as the benchmarks name them.
pub const MEASURES: [&str; 5] = ["decode", "decode_bytes", "merge", "encode", "encoded_len"];

/// One pass of `measure` over `data` with library `L`. A decoded message is consumed by
/// reference, as libprotobuf's benchmark consumes its own, so that no measure pays for moving
/// the message into `black_box`.
pub fn pass<L: Library + 'static>(data: &Dataset, measure: &str) -> Box<dyn FnMut(&Dataset)> {
    let messages: Vec<L::Message> = data.payloads.iter().map(|p| L::decode(p)).collect();
    let shared: Vec<Bytes> = data.payloads.iter().cloned().map(Bytes::from).collect();
    let mut reused = L::new_message();
    let mut buf = Vec::with_capacity(data.bytes() as usize);
    match measure {
        "decode" => Box::new(|data| {
            for p in &data.payloads {
                black_box(&L::decode(black_box(p)));
            }
        }),
        "decode_bytes" => Box::new(move |_| {
            for p in &shared {
                black_box(&L::decode_bytes(black_box(p)));
            }
        }),
        "merge" => Box::new(move |data| {
            for p in &data.payloads {
                L::clear_and_merge(&mut reused, black_box(p));
                black_box(&reused);
            }
        }),
        "encode" => Box::new(move |_| {
            for m in &messages {
                buf.clear();
                L::encode(black_box(m), &mut buf);
                black_box(&buf);
            }
        }),
        "encoded_len" => Box::new(move |_| {
            for m in &messages {
                black_box(L::encoded_len(black_box(m)));
            }
        }),
        other => panic!("unknown measure {other}"),
    }
}

/// The JSON measures (`benches/formats.rs`), against libprotobuf's `MessageToJsonString` and
/// `JsonStringToMessage` in bench/cpp's `libprotobuf_json_bench`.
pub const JSON_MEASURES: [&str; 2] = ["json_print", "json_parse"];

/// The text-format measures (`benches/formats.rs`), against libprotobuf's `TextFormat::Printer`
/// and `TextFormat::Parser` in bench/cpp's `libprotobuf_text_bench`.
pub const TEXT_MEASURES: [&str; 2] = ["text_print", "text_parse"];

/// One pass of a JSON measure over `data` with quelt's default options: printing each message
/// to a new string, parsing each message's JSON (as quelt prints it) into a new message.
pub fn json_pass<M>(data: &Dataset, measure: &str) -> Box<dyn FnMut(&Dataset)>
where
    M: quelt::Message + quelt::Reflect + Default,
{
    let print = |m: &M| quelt::json::to_string(m).unwrap();
    let parse = |text: &str| quelt::json::from_str::<M>(text).unwrap();
    format_pass(data, measure.strip_prefix("json_"), print, parse)
}

/// One pass of a text-format measure over `data`, as [`json_pass`] does for JSON.
pub fn text_pass<M>(data: &Dataset, measure: &str) -> Box<dyn FnMut(&Dataset)>
where
    M: quelt::Message + quelt::Reflect + Default,
{
    let parse = |text: &str| quelt::text::from_str::<M>(text).unwrap();
    format_pass(
        data,
        measure.strip_prefix("text_"),
        quelt::text::to_string::<M>,
        parse,
    )
}

/// Printing each message of `data` to a new string (`print`), or parsing each message's
/// printed form into a new message (`parse`).
fn format_pass<M: quelt::Message + Default + 'static>(
    data: &Dataset,
    measure: Option<&str>,
    print: impl Fn(&M) -> String + 'static,
    parse: impl Fn(&str) -> M + 'static,
) -> Box<dyn FnMut(&Dataset)> {
    let messages: Vec<M> = data
        .payloads
        .iter()
        .map(|p| M::decode(p.as_slice()).unwrap())
        .collect();
    let texts: Vec<String> = messages.iter().map(&print).collect();
    match measure {
        Some("print") => Box::new(move |_| {
            for m in &messages {
                black_box(&print(black_box(m)));
            }
        }),
        Some("parse") => Box::new(move |_| {
            for text in &texts {
                black_box(&parse(black_box(text)));
            }
        }),
        other => panic!("unknown measure {other:?}"),
    }
}
