//! The peer: `protoc --encode` / `--decode` over the `.proto` twins of the test messages.

use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Command, Output, Stdio};

/// A folder of `.proto` twins and the vectors made from them, under `tests/tests/`.
pub fn dir(name: &str) -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR"))
        .join("tests")
        .join(name)
}

/// The bytes of a checked-in file, e.g. a vector written by `protoc --encode`.
pub fn read(dir: &Path, file: &str) -> Vec<u8> {
    let path = dir.join(file);
    std::fs::read(&path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e))
}

/// Runs protoc in `dir` with `args`, feeding it `input`, and returns its output. protoc is
/// installed by the project's setup, so its absence is a failure, not a skip.
pub fn run(dir: &Path, args: &[&str], input: &[u8]) -> Vec<u8> {
    let output = spawn(dir, args, input);
    assert!(
        output.status.success(),
        "protoc {:?} failed: {}",
        args,
        String::from_utf8_lossy(&output.stderr)
    );
    output.stdout
}

fn spawn(dir: &Path, args: &[&str], input: &[u8]) -> Output {
    let mut child = Command::new("protoc")
        .args(args)
        .current_dir(dir)
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
        .unwrap_or_else(|e| panic!("protoc: {} (run scripts/setup.sh)", e));
    child.stdin.take().unwrap().write_all(input).unwrap();
    child.wait_with_output().unwrap()
}

/// Whether `protoc --decode=TYPE PROTO` accepts `bytes`.
pub fn decodes(dir: &Path, proto: &str, type_name: &str, bytes: &[u8]) -> bool {
    let decode = format!("--decode={}", type_name);
    spawn(dir, &[&decode, proto], bytes).status.success()
}

/// `protoc --decode=TYPE PROTO`: the text format of `bytes`.
pub fn decode(dir: &Path, proto: &str, type_name: &str, bytes: &[u8]) -> String {
    let out = run(dir, &[&format!("--decode={}", type_name), proto], bytes);
    String::from_utf8(out).expect("protoc writes UTF-8 text")
}

/// `protoc --encode=TYPE PROTO`: the bytes of text-format `text`.
pub fn encode(dir: &Path, proto: &str, type_name: &str, text: &str) -> Vec<u8> {
    run(
        dir,
        &[&format!("--encode={}", type_name), proto],
        text.as_bytes(),
    )
}
