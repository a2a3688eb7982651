//! Decode, merge, encode and length of Google's benchmark datasets, with quelt and with
//! rust-protobuf, in the same run. Throughput is in bytes of encoded message; the passes are
//! `quelt_bench::pass`.
//!
//! `scripts/bench-runtime.sh` runs this on one core beside libprotobuf and prints the table;
//! `cargo bench -p quelt-bench -- google_message2` runs one dataset.

use criterion::measurement::WallTime;
use criterion::{criterion_group, criterion_main, BenchmarkGroup, Criterion, Throughput};
use quelt_bench::rust_protobuf::benchmark_message2;
use quelt_bench::rust_protobuf::{benchmark_message1_proto2, benchmark_message1_proto3};
use quelt_bench::{
    message1_proto2, message1_proto3, message2, pass, Dataset, Library, Quelt, RustProtobuf,
    MEASURES,
};

/// The measures of one library, named `<prefix>_<measure>`.
fn measures<L: Library + 'static>(
    group: &mut BenchmarkGroup<WallTime>,
    data: &Dataset,
    prefix: &str,
) {
    for measure in MEASURES {
        let mut one_pass = pass::<L>(data, measure);
        group.bench_function(format!("{prefix}_{measure}"), |b| b.iter(|| one_pass(data)));
    }
}

fn dataset<Q, R>(c: &mut Criterion, data: Dataset)
where
    Q: quelt::Message + Default + 'static,
    R: protobuf::Message,
{
    let mut group = c.benchmark_group(data.name);
    group.throughput(Throughput::Bytes(data.bytes()));
    measures::<Quelt<Q>>(&mut group, &data, "quelt");
    measures::<RustProtobuf<R>>(&mut group, &data, "rust_protobuf");
    group.finish();
}

fn datasets(c: &mut Criterion) {
    dataset::<message1_proto3::GoogleMessage1, benchmark_message1_proto3::GoogleMessage1>(
        c,
        quelt_bench::google_message1_proto3(),
    );
    dataset::<message1_proto2::GoogleMessage1, benchmark_message1_proto2::GoogleMessage1>(
        c,
        quelt_bench::google_message1_proto2(),
    );
    dataset::<message2::GoogleMessage2, benchmark_message2::GoogleMessage2>(
        c,
        quelt_bench::google_message2(),
    );
}

criterion_group!(benches, datasets);
criterion_main!(benches);
