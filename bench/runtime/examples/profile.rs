//! One measure of one dataset in a loop, for a profiler (`perf record`, `valgrind
//! --tool=callgrind`) or a quick before/after look on a busy machine: it prints the best pass
//! of each round, which a neighbour's load disturbs less than a median.
//!
//! ```text
//! cargo run --release -p quelt-bench --example profile -- \
//!     google_message1_proto2 decode [seconds | passes x] [quelt|rust-protobuf|serde_json]
//! ```
//!
//! Datasets: Google's three and `trace_export` (`quelt_bench::trace`). Measures: decode,
//! decode_bytes, merge, encode, encoded_len, and for quelt json_print, json_parse, text_print,
//! text_parse; serde_json (on the trace export only) has json_print and json_parse. A count
//! such as `1000x` in place of the seconds runs exactly that many passes and prints nothing,
//! for instruction counts (`valgrind --tool=callgrind`) that compare runs on a busy machine:
//! the difference between two counts, divided by the difference of passes, is one pass.

use std::time::Instant;

use quelt_bench::rust_protobuf::{
    benchmark_message1_proto2 as rp1_proto2, benchmark_message1_proto3 as rp1_proto3,
    benchmark_message2 as rp2,
};
use quelt_bench::{
    json_pass, message1_proto2, message1_proto3, message2, pass, text_pass, trace, Dataset, Quelt,
    RustProtobuf,
};

fn main() {
    let args: Vec<String> = std::env::args().collect();
    let usage =
        "usage: profile DATASET MEASURE [SECONDS | PASSESx] [quelt|rust-protobuf|serde_json]";
    let dataset = args.get(1).expect(usage).as_str();
    let measure = args.get(2).expect(usage).as_str();
    let seconds = args.get(3).map_or("2", String::as_str);
    let library = args.get(4).map_or("quelt", String::as_str);
    let other_library = match library {
        "quelt" => false,
        "rust-protobuf" | "serde_json" => true,
        _ => panic!("{usage}"),
    };
    let data = match dataset {
        "google_message1_proto3" => quelt_bench::google_message1_proto3(),
        "google_message1_proto2" => quelt_bench::google_message1_proto2(),
        "google_message2" => quelt_bench::google_message2(),
        "trace_export" => trace::dataset(),
        other => panic!("unknown dataset {other}"),
    };
    let pass = match (dataset, other_library) {
        ("trace_export", false) => quelt_pass::<trace::proto::TracesData>,
        ("trace_export", true) if library == "serde_json" => trace::serde_json_pass,
        ("trace_export", true) => panic!("the trace export is measured with quelt or serde_json"),
        (_, true) if library == "serde_json" => panic!("serde_json measures the trace export"),
        ("google_message1_proto3", false) => quelt_pass::<message1_proto3::GoogleMessage1>,
        ("google_message1_proto2", false) => quelt_pass::<message1_proto2::GoogleMessage1>,
        ("google_message2", false) => quelt_pass::<message2::GoogleMessage2>,
        ("google_message1_proto3", true) => pass::<RustProtobuf<rp1_proto3::GoogleMessage1>>,
        ("google_message1_proto2", true) => pass::<RustProtobuf<rp1_proto2::GoogleMessage1>>,
        _ => pass::<RustProtobuf<rp2::GoogleMessage2>>,
    };
    let mut pass = pass(&data, measure);
    match seconds.strip_suffix('x') {
        Some(count) => (0..count.parse::<u32>().expect(usage)).for_each(|_| pass(&data)),
        None => time(&data, measure, seconds.parse().expect(usage), pass),
    }
}

/// quelt's pass of a binary, JSON or text-format measure.
fn quelt_pass<M>(data: &Dataset, measure: &str) -> Box<dyn FnMut(&Dataset)>
where
    M: quelt::Message + quelt::Reflect + Default + 'static,
{
    if measure.starts_with("json_") {
        json_pass::<M>(data, measure)
    } else if measure.starts_with("text_") {
        text_pass::<M>(data, measure)
    } else {
        pass::<Quelt<M>>(data, measure)
    }
}

fn time(data: &Dataset, measure: &str, seconds: f64, mut pass: Box<dyn FnMut(&Dataset)>) {
    // A sample is enough passes to take about a tenth of a millisecond, well above the clock's
    // resolution, even for a dataset of one small message.
    let start = Instant::now();
    pass(data);
    let batch = (1e-4 / start.elapsed().as_secs_f64()).ceil().max(1.0) as u32;
    let rounds = 5;
    for _ in 0..rounds {
        let mut best = f64::INFINITY;
        let round = Instant::now();
        while round.elapsed().as_secs_f64() < seconds / f64::from(rounds) {
            let start = Instant::now();
            for _ in 0..batch {
                pass(data);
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
