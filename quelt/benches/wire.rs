//! Encode and decode throughput of the wire hot paths: varints, strings, packed runs and
//! nested messages. Throughput is in bytes of encoded message.
//!
//! Run with `cargo bench -p quelt`; `cargo bench -p quelt -- decode` runs a subset.

#[path = "../tests/common/mod.rs"]
mod common;

use std::collections::BTreeMap;

use criterion::{black_box, criterion_group, criterion_main, BatchSize, Criterion, Throughput};
use quelt::bytes::Bytes;
use quelt::encoding;
use quelt::Message;

use common::{Choice, Nested, Repeated, Scalars};

/// A deterministic spread of values: mostly small, some of every length up to ten bytes.
fn varint_values(count: usize) -> Vec<u64> {
    let mut state = 0x2545_f491_4f6c_dd1du64;
    (0..count)
        .map(|_| {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            let bits = (state % 64) as u32;
            state >> (63 - bits)
        })
        .collect()
}

fn varints(c: &mut Criterion) {
    let values = varint_values(4096);
    let mut encoded = Vec::new();
    for &value in &values {
        encoding::encode_varint(value, &mut encoded);
    }
    let mut group = c.benchmark_group("varint");
    group.throughput(Throughput::Bytes(encoded.len() as u64));
    group.bench_function("encode", |b| {
        let mut buf = Vec::with_capacity(encoded.len());
        b.iter(|| {
            buf.clear();
            for &value in black_box(&values) {
                encoding::encode_varint(value, &mut buf);
            }
            black_box(&buf);
        })
    });
    group.bench_function("decode", |b| {
        b.iter(|| {
            let mut input = black_box(encoded.as_slice());
            let mut sum = 0u64;
            while !input.is_empty() {
                sum = sum.wrapping_add(encoding::decode_varint(&mut input).unwrap());
            }
            sum
        })
    });
    group.finish();
}

fn strings(c: &mut Criterion) {
    let short = Repeated {
        r_string: (0..256).map(|i| format!("name-{}", i)).collect(),
        ..Repeated::default()
    };
    let long = Repeated {
        r_string: (0..16).map(|i| "ünïcödé ✓ ".repeat(40 + i)).collect(),
        ..Repeated::default()
    };
    let mut group = c.benchmark_group("string");
    for (name, message) in [("short", &short), ("long", &long)] {
        let bytes = message.encode_to_vec();
        group.throughput(Throughput::Bytes(bytes.len() as u64));
        group.bench_function(format!("encode/{}", name), |b| {
            b.iter(|| black_box(message).encode_to_vec())
        });
        group.bench_function(format!("decode/{}", name), |b| {
            b.iter(|| Repeated::decode(black_box(bytes.as_slice())).unwrap())
        });
    }
    group.finish();
}

fn packed(c: &mut Criterion) {
    let values = varint_values(4096);
    let message = Repeated {
        r_int32: values.iter().map(|&v| (v as i32) >> 8).collect(),
        r_uint64: values.clone(),
        r_sint64: values.iter().map(|&v| v as i64 >> 20).collect(),
        r_fixed32: values.iter().map(|&v| v as u32).collect(),
        r_double: values.iter().map(|&v| v as f64).collect(),
        r_bool: values.iter().map(|&v| v & 1 == 1).collect(),
        ..Repeated::default()
    };
    let bytes = message.encode_to_vec();
    let mut group = c.benchmark_group("packed");
    group.throughput(Throughput::Bytes(bytes.len() as u64));
    group.bench_function("encode", |b| b.iter(|| black_box(&message).encode_to_vec()));
    group.bench_function("decode", |b| {
        b.iter(|| Repeated::decode(black_box(bytes.as_slice())).unwrap())
    });
    // Reusing the message keeps the vectors' capacity: decoding without allocation.
    group.bench_function("merge_into_cleared", |b| {
        let mut reused = Repeated::default();
        b.iter(|| {
            reused.clear();
            reused.merge(black_box(bytes.as_slice())).unwrap();
        })
    });
    group.finish();
}

fn tree(depth: usize) -> Nested {
    let leaf = Scalars {
        f_int32: 42,
        f_int64: -7,
        f_uint64: 1 << 40,
        f_double: 3.25,
        f_string: "a leaf of the tree".into(),
        f_bytes: Bytes::from_static(b"\x00\x01\x02\x03"),
        f_bool: true,
        o_int32: Some(5),
        ..Scalars::default()
    };
    let mut node = Nested {
        scalars: Some(leaf.clone()),
        counts: BTreeMap::from([("x".into(), 1), ("y".into(), 2)]),
        ..Nested::default()
    };
    for level in 0..depth {
        node = Nested {
            scalars: Some(leaf.clone()),
            children: vec![node.clone(), node.clone(), Nested::default()],
            choice: Some(Choice::Name(format!("level {}", level))),
            by_id: BTreeMap::from([(level as i64, leaf.clone())]),
            ..Nested::default()
        };
    }
    node
}

fn nested(c: &mut Criterion) {
    let message = tree(5);
    let bytes = message.encode_to_vec();
    let mut group = c.benchmark_group("nested");
    group.throughput(Throughput::Bytes(bytes.len() as u64));
    group.bench_function("encode", |b| b.iter(|| black_box(&message).encode_to_vec()));
    group.bench_function("decode", |b| {
        b.iter(|| Nested::decode(black_box(bytes.as_slice())).unwrap())
    });
    group.bench_function("decode_from_bytes", |b| {
        let shared = Bytes::from(bytes.clone());
        b.iter_batched(
            || shared.clone(),
            |input| Nested::decode(input).unwrap(),
            BatchSize::SmallInput,
        )
    });
    group.finish();
}

criterion_group!(benches, varints, strings, packed, nested);
criterion_main!(benches);
