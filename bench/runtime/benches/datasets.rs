//! Decode, merge, encode and length of Google's benchmark datasets, with quelt and with
//! rust-protobuf, in the same run. Throughput is in bytes of encoded message; the passes are
//! `quelt_bench::pass`.
//!
//! `scripts/bench-runtime.sh` runs this on one core beside libprotobuf and prints the table;
//! `cargo bench -p quelt-bench -- google_message2` runs one dataset, `-- nesting` the encoding
//! of messages nested 1 to 64 deep.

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

/// Encoding chains of nested messages, `nesting/encode/<depth>`: the throughput (and the time
/// per level) stays flat when each level is measured once per encode.
fn nesting(c: &mut Criterion) {
    let mut group = c.benchmark_group("nesting");
    for depth in quelt_bench::DEPTHS {
        let chain = quelt_bench::chain(depth);
        let len = quelt::Message::encoded_len(&chain);
        let mut buf = Vec::with_capacity(len);
        group.throughput(Throughput::Bytes(len as u64));
        group.bench_function(format!("encode/{depth}"), |b| {
            b.iter(|| {
                buf.clear();
                quelt::Message::encode(std::hint::black_box(&chain), &mut buf).unwrap();
                std::hint::black_box(&buf);
            })
        });
    }
    group.finish();
}

criterion_group!(benches, datasets, nesting);
criterion_main!(benches);
