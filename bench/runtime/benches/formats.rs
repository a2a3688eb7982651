//! JSON and text-format printing and parsing of Google's benchmark datasets with quelt
//! (`quelt_bench::json_pass`, `text_pass`), named `<dataset>/quelt_<format>_<measure>`;
//! throughput in bytes of encoded (binary) message, as libprotobuf's side counts it.
//!
//! `scripts/bench-formats.sh json` (or `text`) runs this on one core beside libprotobuf and
//! prints the table; `cargo bench -p quelt-bench --bench formats -- quelt_text` runs one format.

use criterion::{criterion_group, criterion_main, Criterion, Throughput};
use quelt_bench::{json_pass, message1_proto2, message1_proto3, message2, text_pass, Dataset};
use quelt_bench::{JSON_MEASURES, TEXT_MEASURES};

fn dataset<M: quelt::Message + quelt::Reflect + Default + 'static>(
    c: &mut Criterion,
    data: Dataset,
) {
    let mut group = c.benchmark_group(data.name);
    group.throughput(Throughput::Bytes(data.bytes()));
    for measure in JSON_MEASURES {
        let mut one_pass = json_pass::<M>(&data, measure);
        group.bench_function(format!("quelt_{measure}"), |b| b.iter(|| one_pass(&data)));
    }
    for measure in TEXT_MEASURES {
        let mut one_pass = text_pass::<M>(&data, measure);
        group.bench_function(format!("quelt_{measure}"), |b| b.iter(|| one_pass(&data)));
    }
    group.finish();
}

fn datasets(c: &mut Criterion) {
    dataset::<message1_proto3::GoogleMessage1>(c, quelt_bench::google_message1_proto3());
    dataset::<message1_proto2::GoogleMessage1>(c, quelt_bench::google_message1_proto2());
    dataset::<message2::GoogleMessage2>(c, quelt_bench::google_message2());
}

criterion_group!(benches, datasets);
criterion_main!(benches);
