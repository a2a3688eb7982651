//! Builds quelt-declgen (C++, beside the engine's fuzz targets) and has it write the random
//! schema of one seed into OUT_DIR: `decls.rs` (the declarations, compiled into this crate),
//! `values.rs` (the round-trip tests) and `random.proto` (the twin protoc reads).
//!
//! `QUELT_RANDOM_SEED` (default 1) and `QUELT_RANDOM_COUNT` (messages, default 60) choose the
//! schema; `scripts/random-tests.sh` runs many seeds.

use std::env;
use std::path::PathBuf;
use std::process::Command;

fn main() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let fuzz = manifest.join("../quelt-derive/engine/fuzz");
    let declgen = fuzz.join("declgen");
    println!("cargo:rerun-if-changed={}", declgen.display());
    for var in ["QUELT_RANDOM_SEED", "QUELT_RANDOM_COUNT", "CXX"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    let seed = env::var("QUELT_RANDOM_SEED").unwrap_or_else(|_| "1".into());
    let count = env::var("QUELT_RANDOM_COUNT").unwrap_or_else(|_| "60".into());

    let mut sources: Vec<PathBuf> = std::fs::read_dir(&declgen)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", declgen.display()))
        .map(|entry| entry.expect("directory entry").path())
        .filter(|path| path.extension().is_some_and(|ext| ext == "cc"))
        .collect();
    sources.sort();
    let tool = out.join("quelt-declgen");
    let cxx = env::var("CXX").unwrap_or_else(|_| "c++".into());
    let mut words = cxx.split_whitespace();
    let mut compile = Command::new(words.next().unwrap_or("c++"));
    compile
        .args(words)
        .args(["-std=c++20", "-O1", "-I"])
        .arg(&fuzz)
        .args(&sources)
        .arg("-o")
        .arg(&tool);
    run(compile);

    let mut generate = Command::new(&tool);
    generate
        .args(["--seed", &seed, "--count", &count, "--rust"])
        .arg(out.join("decls.rs"))
        .arg("--tests")
        .arg(out.join("values.rs"))
        .arg("--proto")
        .arg(out.join("random.proto"));
    run(generate);
    println!("cargo:rustc-env=QUELT_RANDOM_SEED={seed}");
}

fn run(mut command: Command) {
    let status = command
        .status()
        .unwrap_or_else(|e| panic!("cannot run {command:?}: {e}"));
    assert!(status.success(), "{command:?} failed: {status}");
}
