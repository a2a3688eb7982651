//! Decode, merge, encode and length of Google's benchmark datasets, with quelt and with
//! rust-protobuf, in the same run. Throughput is in bytes of encoded message. A decoded message
//! is consumed by reference, as libprotobuf's benchmark consumes its own, so that no measure
//! pays for moving the message into `black_box`.
//!
//! `scripts/bench-runtime.sh` runs this on one core beside libprotobuf and prints the table;
//! `cargo bench -p quelt-bench -- google_message2` runs one dataset.

use criterion::measurement::WallTime;
use criterion::{
    black_box, criterion_group, criterion_main, BenchmarkGroup, Criterion, Throughput,
};
use quelt::bytes::Bytes;
use quelt_bench::rust_protobuf::benchmark_message2;
use quelt_bench::rust_protobuf::{benchmark_message1_proto2, benchmark_message1_proto3};
use quelt_bench::{
    message1_proto2, message1_proto3, message2, Dataset, Library, Quelt, RustProtobuf,
};

/// The five measures of one library, named `<prefix>_<measure>`.
fn measures<L: Library>(group: &mut BenchmarkGroup<WallTime>, data: &Dataset, prefix: &str) {
    let messages: Vec<L::Message> = data.payloads.iter().map(|p| L::decode(p)).collect();
    group.bench_function(format!("{prefix}_decode"), |b| {
        b.iter(|| {
            for p in &data.payloads {
                black_box(&L::decode(black_box(p)));
            }
        })
    });
    let shared: Vec<Bytes> = data.payloads.iter().cloned().map(Bytes::from).collect();
    group.bench_function(format!("{prefix}_decode_bytes"), |b| {
        b.iter(|| {
            for p in &shared {
                black_box(&L::decode_bytes(black_box(p)));
            }
        })
    });
    group.bench_function(format!("{prefix}_merge"), |b| {
        let mut reused = L::new_message();
        b.iter(|| {
            for p in &data.payloads {
                L::clear_and_merge(&mut reused, black_box(p));
                black_box(&reused);
            }
        })
    });
    group.bench_function(format!("{prefix}_encode"), |b| {
        let mut buf = Vec::with_capacity(data.bytes() as usize);
        b.iter(|| {
            for m in &messages {
                buf.clear();
                L::encode(black_box(m), &mut buf);
                black_box(&buf);
            }
        })
    });
    group.bench_function(format!("{prefix}_encoded_len"), |b| {
        b.iter(|| {
            for m in &messages {
                black_box(L::encoded_len(black_box(m)));
            }
        })
    });
}

fn dataset<Q, R>(c: &mut Criterion, data: Dataset)
where
    Q: quelt::Message + Default,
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
