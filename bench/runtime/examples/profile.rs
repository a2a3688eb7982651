//! One quelt measure of one dataset in a loop, for a profiler (`perf record`, `valgrind
//! --tool=callgrind`) or a quick before/after look on a busy machine: it prints the best pass
//! of each round, which a neighbour's load disturbs less than a median.
//!
//! ```text
//! cargo run --release -p quelt-bench --example profile -- google_message1_proto2 decode [seconds]
//! ```
//!
//! Measures: decode, decode_bytes, merge, encode, encoded_len.

use std::hint::black_box;
use std::time::Instant;

use quelt::bytes::Bytes;
use quelt::Message;
use quelt_bench::{message1_proto2, message1_proto3, message2, Dataset};

fn main() {
    let args: Vec<String> = std::env::args().collect();
    let usage = "usage: profile DATASET MEASURE [SECONDS]";
    let dataset = args.get(1).expect(usage);
    let measure = args.get(2).expect(usage).clone();
    let seconds: f64 = args.get(3).map_or(2.0, |s| s.parse().expect(usage));
    match dataset.as_str() {
        "google_message1_proto3" => run::<message1_proto3::GoogleMessage1>(
            quelt_bench::google_message1_proto3(),
            &measure,
            seconds,
        ),
        "google_message1_proto2" => run::<message1_proto2::GoogleMessage1>(
            quelt_bench::google_message1_proto2(),
            &measure,
            seconds,
        ),
        "google_message2" => {
            run::<message2::GoogleMessage2>(quelt_bench::google_message2(), &measure, seconds)
        }
        other => panic!("unknown dataset {other}"),
    }
}

fn run<M: Message + Default>(data: Dataset, measure: &str, seconds: f64) {
    let messages: Vec<M> = data
        .payloads
        .iter()
        .map(|p| M::decode(&p[..]).unwrap())
        .collect();
    let shared: Vec<Bytes> = data.payloads.iter().cloned().map(Bytes::from).collect();
    let mut reused = M::default();
    let mut buf = Vec::with_capacity(data.bytes() as usize);
    let mut pass = || match measure {
        "decode" => {
            for p in &data.payloads {
                let message = M::decode(black_box(&p[..])).unwrap();
                black_box(&message);
            }
        }
        "decode_bytes" => {
            for p in &shared {
                let message = M::decode(black_box(p.clone())).unwrap();
                black_box(&message);
            }
        }
        "merge" => {
            for p in &data.payloads {
                reused.clear();
                reused.merge(black_box(&p[..])).unwrap();
                black_box(&reused);
            }
        }
        "encode" => {
            for m in &messages {
                buf.clear();
                black_box(m).encode(&mut buf).unwrap();
                black_box(&buf);
            }
        }
        "encoded_len" => {
            for m in &messages {
                black_box(black_box(m).encoded_len());
            }
        }
        other => panic!("unknown measure {other}"),
    };
    // A sample is enough passes to take about a tenth of a millisecond, well above the clock's
    // resolution, even for a dataset of one small message.
    let start = Instant::now();
    pass();
    let batch = (1e-4 / start.elapsed().as_secs_f64()).ceil().max(1.0) as u32;
    let rounds = 5;
    for _ in 0..rounds {
        let mut best = f64::INFINITY;
        let round = Instant::now();
        while round.elapsed().as_secs_f64() < seconds / f64::from(rounds) {
            let start = Instant::now();
            for _ in 0..batch {
                pass();
            }
            best = best.min(start.elapsed().as_secs_f64() / f64::from(batch));
        }
        println!(
            "{} {measure}: best pass {:.0} MB/s",
            data.name,
            data.bytes() as f64 / best / 1e6
        );
    }
}
