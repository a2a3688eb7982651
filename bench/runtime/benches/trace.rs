//! The trace export (`quelt_bench::trace`) printed and parsed as JSON and text and encoded and
//! decoded with quelt, and printed and parsed as the same JSON with serde_json on plain derived
//! structs, named `trace_export/<library>_<measure>` (`quelt`, `serde`); throughput in bytes of
//! encoded (binary) message, as libprotobuf's side (`bench/cpp/trace_bench.cc`) counts it.
//!
//! `scripts/bench-formats.sh trace` runs this on one core beside libprotobuf and prints the
//! table.

use criterion::{criterion_group, criterion_main, Criterion, Throughput};
use quelt_bench::trace::{self, proto::TracesData};
use quelt_bench::{json_pass, pass, text_pass, Quelt, JSON_MEASURES, TEXT_MEASURES};

/// The binary measures, for reference beside the formats.
const BINARY_MEASURES: [&str; 2] = ["encode", "decode"];

fn trace_export(c: &mut Criterion) {
    let data = trace::dataset();
    let mut group = c.benchmark_group(data.name);
    group.throughput(Throughput::Bytes(data.bytes()));
    let mut bench = |name: String, mut one_pass: Box<dyn FnMut(&quelt_bench::Dataset)>| {
        group.bench_function(name, |b| b.iter(|| one_pass(&data)));
    };
    for measure in JSON_MEASURES {
        bench(
            format!("quelt_{measure}"),
            json_pass::<TracesData>(&data, measure),
        );
        bench(
            format!("serde_{measure}"),
            trace::serde_json_pass(&data, measure),
        );
    }
    for measure in TEXT_MEASURES {
        bench(
            format!("quelt_{measure}"),
            text_pass::<TracesData>(&data, measure),
        );
    }
    for measure in BINARY_MEASURES {
        bench(
            format!("quelt_{measure}"),
            pass::<Quelt<TracesData>>(&data, measure),
        );
    }
    group.finish();
}

criterion_group!(benches, trace_export);
criterion_main!(benches);
