//! Writes the trace export (`quelt_bench::trace::export`), encoded, to the file named by its
//! argument: the message that libprotobuf's trace benchmark (`bench/cpp/trace_bench.cc`) reads.
//!
//! ```text
//! cargo run --release -p quelt-bench --example trace_export -- build/bench-cpp/trace_export.pb
//! ```

fn main() {
    let path = std::env::args().nth(1).expect("usage: trace_export FILE");
    let data = quelt_bench::trace::dataset();
    std::fs::write(&path, &data.payloads[0]).unwrap_or_else(|e| panic!("cannot write {path}: {e}"));
}
