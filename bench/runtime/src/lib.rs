//! Google's Protocol Buffers benchmark datasets (`codegen-tests/protos/bench`) and their
//! messages, declared twice: with quelt's derives (one module per `.proto` file, written to match
//! it field for field) and as rust-protobuf's codegen writes them (`rust_protobuf`).
//! `benches/datasets.rs` measures both; `scripts/bench-runtime.sh` runs them beside libprotobuf
//! (`bench/cpp`).

pub mod message1_proto2;
pub mod message1_proto3;
pub mod message2;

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
