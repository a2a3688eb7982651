//! Random values of every message of the random schema (see build.rs), checked against protoc
//! with the schema's proto2 twin: libprotobuf reads our encoding as the message its own encoding
//! of the same text is, we decode its encoding to the value we built, and our text format
//! (through the derived Reflect descriptions) reads what protoc prints.
#![deny(warnings)]

use std::io::Write;
use std::process::{Command, Stdio};

use quelt::Message;
use quelt_random_tests::decls;

const PROTO_DIR: &str = env!("OUT_DIR");

fn protoc(args: &[&str], input: &[u8]) -> Vec<u8> {
    let mut child = Command::new("protoc")
        .args(args)
        .arg("random.proto")
        .current_dir(PROTO_DIR)
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
        .unwrap_or_else(|e| panic!("protoc: {e} (run scripts/setup.sh)"));
    child.stdin.take().unwrap().write_all(input).unwrap();
    let output = child.wait_with_output().unwrap();
    assert!(
        output.status.success(),
        "protoc {args:?} failed (seed {}): {}",
        env!("QUELT_RANDOM_SEED"),
        String::from_utf8_lossy(&output.stderr)
    );
    output.stdout
}

fn check<M>(value: &M, type_name: &str, text: &str)
where
    M: Message + quelt::Reflect + Default + PartialEq,
{
    let seed = env!("QUELT_RANDOM_SEED");
    let ours = value.encode_to_vec();
    assert_eq!(
        ours.len(),
        value.encoded_len(),
        "{type_name} (seed {seed}): {value:?}"
    );
    let decode = format!("--decode={type_name}");
    let theirs = protoc(&[&format!("--encode={type_name}")], text.as_bytes());
    let back = M::decode(theirs.as_slice())
        .unwrap_or_else(|e| panic!("{type_name} (seed {seed}): {e}\ntext: {text}"));
    assert!(
        back == *value,
        "{type_name} (seed {seed}): protoc's encoding of\n{text}\ndecodes as\n{back:?}\nnot\n{value:?}"
    );
    let ours_read = String::from_utf8(protoc(&[&decode], &ours)).unwrap();
    let theirs_read = String::from_utf8(protoc(&[&decode], &theirs)).unwrap();
    assert_eq!(
        ours_read, theirs_read,
        "{type_name} (seed {seed}): {value:?}"
    );
    // Through the derived Reflect descriptions, quelt reads the text format protoc prints.
    let parsed: M = quelt::text::from_str(&ours_read)
        .unwrap_or_else(|e| panic!("{type_name} (seed {seed}): {e}\ntext: {ours_read}"));
    assert!(
        parsed == *value,
        "{type_name} (seed {seed}): protoc's text\n{ours_read}\nparses as\n{parsed:?}\nnot\n{value:?}"
    );
}

include!(concat!(env!("OUT_DIR"), "/values.rs"));
