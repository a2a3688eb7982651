//! Messages that libprotobuf wrote, decoded by the generated code and written again, byte for
//! byte: seeded random messages of every conformance test type (vectors/make_vectors.sh wrote
//! them with libprotobuf's deterministic serialization, which sorts map entries as the
//! `BTreeMap`s of `conformance_kept` do), and the datasets of the benchmark schemas.

use std::io::Write;
use std::path::Path;
use std::process::{Command, Stdio};

use quelt::Message;
use quelt_codegen_tests::{bench, conformance_kept as kept};

use kept::protobuf_test_messages::{proto2, proto3};

/// Every message of `vectors/<name>.bin` must come out of decode and encode unchanged.
fn round_trip<M: Message + Default>(name: &str) {
    let path = Path::new(env!("CARGO_MANIFEST_DIR"))
        .join("vectors")
        .join(format!("{name}.bin"));
    let data = std::fs::read(&path).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
    let mut rest = data.as_slice();
    let mut count = 0;
    while !rest.is_empty() {
        let len = quelt::encoding::decode_varint(&mut rest).expect("length") as usize;
        let (bytes, tail) = rest.split_at(len);
        rest = tail;
        let message = M::decode(bytes).unwrap_or_else(|e| panic!("{name} #{count}: {e}"));
        assert!(
            message.encode_to_vec() == bytes,
            "{name} #{count} changed on its way through quelt:\n{message:?}"
        );
        count += 1;
    }
    assert!(count > 0, "{name}: no messages");
}

#[test]
fn random_proto3_messages_round_trip_byte_for_byte() {
    round_trip::<proto3::TestAllTypesProto3>("protobuf_test_messages.proto3.TestAllTypesProto3");
    round_trip::<proto3::test_all_types_proto3::NestedMessage>(
        "protobuf_test_messages.proto3.TestAllTypesProto3.NestedMessage",
    );
    round_trip::<proto3::ForeignMessage>("protobuf_test_messages.proto3.ForeignMessage");
    round_trip::<proto3::NullHypothesisProto3>(
        "protobuf_test_messages.proto3.NullHypothesisProto3",
    );
    round_trip::<proto3::EnumOnlyProto3>("protobuf_test_messages.proto3.EnumOnlyProto3");
}

#[test]
fn random_proto2_messages_round_trip_byte_for_byte() {
    use proto2::{test_all_types_proto2 as nested, unknown_to_test_all_types as unknown};
    round_trip::<proto2::TestAllTypesProto2>("protobuf_test_messages.proto2.TestAllTypesProto2");
    round_trip::<nested::NestedMessage>(
        "protobuf_test_messages.proto2.TestAllTypesProto2.NestedMessage",
    );
    round_trip::<nested::Data>("protobuf_test_messages.proto2.TestAllTypesProto2.Data");
    round_trip::<nested::MessageSetCorrect>(
        "protobuf_test_messages.proto2.TestAllTypesProto2.MessageSetCorrect",
    );
    round_trip::<nested::MessageSetCorrectExtension1>(
        "protobuf_test_messages.proto2.TestAllTypesProto2.MessageSetCorrectExtension1",
    );
    round_trip::<nested::MessageSetCorrectExtension2>(
        "protobuf_test_messages.proto2.TestAllTypesProto2.MessageSetCorrectExtension2",
    );
    round_trip::<proto2::ForeignMessageProto2>(
        "protobuf_test_messages.proto2.ForeignMessageProto2",
    );
    round_trip::<proto2::UnknownToTestAllTypes>(
        "protobuf_test_messages.proto2.UnknownToTestAllTypes",
    );
    round_trip::<unknown::OptionalGroup>(
        "protobuf_test_messages.proto2.UnknownToTestAllTypes.OptionalGroup",
    );
    round_trip::<proto2::NullHypothesisProto2>(
        "protobuf_test_messages.proto2.NullHypothesisProto2",
    );
    round_trip::<proto2::EnumOnlyProto2>("protobuf_test_messages.proto2.EnumOnlyProto2");
    round_trip::<proto2::OneStringProto2>("protobuf_test_messages.proto2.OneStringProto2");
}

/// protoc's `--decode` then `--encode`: libprotobuf's own serialization of what `bytes` holds.
fn through_protoc(type_name: &str, proto: &str, bytes: &[u8]) -> Vec<u8> {
    fn protoc(args: &[&str], input: &[u8]) -> Vec<u8> {
        let mut child = Command::new(std::env::var_os("PROTOC").unwrap_or_else(|| "protoc".into()))
            .args(args)
            .current_dir(Path::new(env!("CARGO_MANIFEST_DIR")).join("protos/bench"))
            .stdin(Stdio::piped())
            .stdout(Stdio::piped())
            .spawn()
            .expect("protoc");
        child
            .stdin
            .take()
            .expect("stdin")
            .write_all(input)
            .expect("write to protoc");
        let output = child.wait_with_output().expect("protoc");
        assert!(output.status.success(), "protoc {args:?} failed");
        output.stdout
    }
    let text = protoc(&[&format!("--decode={type_name}"), proto], bytes);
    protoc(&[&format!("--encode={type_name}"), proto], &text)
}

/// The benchmark datasets: a `BenchmarkDataset` whose payloads are messages of the type it
/// names. The proto3 payload spells out default values, which neither side writes back.
#[test]
fn benchmark_datasets_round_trip_as_libprotobuf_writes_them() {
    use bench::benchmarks::{proto2, proto3, BenchmarkDataset};
    let dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("protos/bench");
    for file in [
        "dataset.google_message1_proto2.pb",
        "dataset.google_message1_proto3.pb",
        "dataset.google_message2.pb",
    ] {
        let bytes = std::fs::read(dir.join(file)).expect("dataset");
        let dataset = BenchmarkDataset::decode(bytes.as_slice()).expect(file);
        assert_eq!(dataset.encode_to_vec(), bytes, "{file}");
        assert!(!dataset.payload.is_empty(), "{file}: no payloads");
        for payload in &dataset.payload {
            let (proto, ours) = match dataset.message_name.as_str() {
                "benchmarks.proto2.GoogleMessage1" => (
                    "benchmark_message1_proto2.proto",
                    proto2::GoogleMessage1::decode(payload.as_slice()).map(|m| m.encode_to_vec()),
                ),
                "benchmarks.proto3.GoogleMessage1" => (
                    "benchmark_message1_proto3.proto",
                    proto3::GoogleMessage1::decode(payload.as_slice()).map(|m| m.encode_to_vec()),
                ),
                "benchmarks.proto2.GoogleMessage2" => (
                    "benchmark_message2.proto",
                    proto2::GoogleMessage2::decode(payload.as_slice()).map(|m| m.encode_to_vec()),
                ),
                other => panic!("{file}: unknown message {other}"),
            };
            let theirs = through_protoc(&dataset.message_name, proto, payload);
            assert!(
                ours.expect(file) == theirs,
                "{file}: quelt and libprotobuf write different bytes"
            );
        }
    }
}
