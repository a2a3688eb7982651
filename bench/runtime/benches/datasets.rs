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
use quelt_bench::{message1_proto2, message1_proto3, message2, Dataset};

fn quelt_measures<M: quelt::Message + Default>(
    group: &mut BenchmarkGroup<WallTime>,
    data: &Dataset,
) {
    let messages: Vec<M> = data
        .payloads
        .iter()
        .map(|p| M::decode(&p[..]).unwrap())
        .collect();
    group.bench_function("quelt_decode", |b| {
        b.iter(|| {
            for p in &data.payloads {
                let message = M::decode(black_box(&p[..])).unwrap();
                black_box(&message);
            }
        })
    });
    let shared: Vec<Bytes> = data.payloads.iter().cloned().map(Bytes::from).collect();
    group.bench_function("quelt_decode_bytes", |b| {
        b.iter(|| {
            for p in &shared {
                let message = M::decode(black_box(p.clone())).unwrap();
                black_box(&message);
            }
        })
    });
    group.bench_function("quelt_merge", |b| {
        let mut reused = M::default();
        b.iter(|| {
            for p in &data.payloads {
                reused.clear();
                reused.merge(black_box(&p[..])).unwrap();
                black_box(&reused);
            }
        })
    });
    group.bench_function("quelt_encode", |b| {
        let mut buf = Vec::with_capacity(data.bytes() as usize);
        b.iter(|| {
            for m in &messages {
                buf.clear();
                black_box(m).encode(&mut buf).unwrap();
                black_box(&buf);
            }
        })
    });
    group.bench_function("quelt_encoded_len", |b| {
        b.iter(|| {
            for m in &messages {
                black_box(black_box(m).encoded_len());
            }
        })
    });
}

fn rust_protobuf_measures<M: protobuf::Message>(
    group: &mut BenchmarkGroup<WallTime>,
    data: &Dataset,
) {
    let messages: Vec<M> = data
        .payloads
        .iter()
        .map(|p| M::parse_from_bytes(p).unwrap())
        .collect();
    group.bench_function("rust_protobuf_decode", |b| {
        b.iter(|| {
            for p in &data.payloads {
                let message = M::parse_from_bytes(black_box(p)).unwrap();
                black_box(&message);
            }
        })
    });
    let shared: Vec<Bytes> = data.payloads.iter().cloned().map(Bytes::from).collect();
    group.bench_function("rust_protobuf_decode_bytes", |b| {
        b.iter(|| {
            for p in &shared {
                let message = M::parse_from_carllerche_bytes(black_box(p)).unwrap();
                black_box(&message);
            }
        })
    });
    group.bench_function("rust_protobuf_merge", |b| {
        let mut reused = M::new();
        b.iter(|| {
            for p in &data.payloads {
                reused.clear();
                reused.merge_from_bytes(black_box(p)).unwrap();
                black_box(&reused);
            }
        })
    });
    group.bench_function("rust_protobuf_encode", |b| {
        let mut buf = Vec::with_capacity(data.bytes() as usize);
        b.iter(|| {
            for m in &messages {
                buf.clear();
                black_box(m).write_to_vec(&mut buf).unwrap();
                black_box(&buf);
            }
        })
    });
    group.bench_function("rust_protobuf_encoded_len", |b| {
        b.iter(|| {
            for m in &messages {
                black_box(black_box(m).compute_size());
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
    quelt_measures::<Q>(&mut group, &data);
    rust_protobuf_measures::<R>(&mut group, &data);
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
