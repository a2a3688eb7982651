//! Generates the rust-protobuf twins of the benchmark messages with rust-protobuf's own codegen,
//! and the trace export's messages (`../protos/trace.proto`) with quelt-build, as a user's build
//! script would.

use std::path::PathBuf;

const PROTOS: [&str; 4] = [
    "benchmarks",
    "benchmark_message1_proto3",
    "benchmark_message1_proto2",
    "benchmark_message2",
];

fn main() {
    let data = PathBuf::from("../../codegen-tests/protos/bench");
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("OUT_DIR"));
    protobuf_codegen_pure::Codegen::new()
        .out_dir(&out)
        .include(&data)
        .inputs(PROTOS.iter().map(|name| data.join(format!("{name}.proto"))))
        .run()
        .expect("rust-protobuf codegen");
    // The generated files begin with inner attributes and doc comments, which `include!` cannot
    // take; the module that includes them carries the allowances.
    for name in PROTOS {
        let path = out.join(format!("{name}.rs"));
        let code = std::fs::read_to_string(&path).expect("generated file");
        let kept: Vec<&str> = code
            .lines()
            .filter(|line| !line.starts_with("#![") && !line.starts_with("//!"))
            .collect();
        std::fs::write(&path, kept.join("\n")).expect("rewrite generated file");
        println!("cargo:rerun-if-changed=../../codegen-tests/protos/bench/{name}.proto");
    }
    quelt_build::Config::new()
        .json(true)
        .compile_protos(&["../protos/trace.proto"], &["../protos"])
        .expect("quelt-build compiles trace.proto");
}
