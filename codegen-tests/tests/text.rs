//! The text format between quelt and protoc, on messages that libprotobuf wrote: libprotobuf's
//! random messages of the conformance and golden schemas (vectors/) and Google's benchmark
//! datasets. What `protoc --decode` prints parses into the message quelt decodes from the same
//! bytes, and what quelt prints, `protoc --encode` turns into bytes that decode to that message.
//!
//! protoc reads and writes one message a call, so each type's messages travel together as the
//! `items` of a `Batch` message declared for the occasion.

use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

use quelt::reflect::{FieldMut, FieldRef, Kind, Reflect, ReflectMessage, TypeRegistry, Value};
use quelt::text::{Parser, Printer};
use quelt::Message;
use quelt_codegen_tests::{
    bench, conformance_defaults as conformance, golden_json_files as golden,
};

/// The messages of one type, as protoc sees them through `batch.proto`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
struct Batch<M>
where
    M: Message + Reflect + ReflectMessage + Default + Clone + PartialEq,
{
    #[quelt(message, repeated, tag = "1")]
    items: Vec<M>,
}

fn manifest() -> &'static Path {
    Path::new(env!("CARGO_MANIFEST_DIR"))
}

fn protoc(args: &[String], input: &[u8]) -> Vec<u8> {
    let mut child = Command::new(std::env::var_os("PROTOC").unwrap_or_else(|| "protoc".into()))
        .args(args)
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
        .expect("protoc");
    child
        .stdin
        .take()
        .expect("stdin")
        .write_all(input)
        .expect("write to protoc");
    let output = child.wait_with_output().expect("protoc");
    assert!(
        output.status.success(),
        "protoc {args:?} failed: {}",
        String::from_utf8_lossy(&output.stderr)
    );
    output.stdout
}

/// The length-prefixed messages of a vectors file.
fn vectors(path: &Path) -> Vec<Vec<u8>> {
    let data = std::fs::read(path).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
    let mut rest = data.as_slice();
    let mut messages = Vec::new();
    while !rest.is_empty() {
        let len = quelt::encoding::decode_varint(&mut rest).expect("length") as usize;
        let (bytes, tail) = rest.split_at(len);
        messages.push(bytes.to_vec());
        rest = tail;
    }
    messages
}

/// Both directions for `payloads` of the protobuf type `type_name` (full name) of `file`,
/// found under `include`.
fn both_ways<M>(
    type_name: &str,
    include: &Path,
    file: &str,
    payloads: &[Vec<u8>],
    registry: &TypeRegistry,
) where
    M: Message + Reflect + ReflectMessage + Default + Clone + PartialEq,
{
    let work = std::env::temp_dir().join(format!("quelt-text-{}-{type_name}", std::process::id()));
    std::fs::create_dir_all(&work).unwrap();
    let batch = format!(
        "syntax = \"proto2\";\npackage quelt_batch;\nimport \"{file}\";\n\
         message Batch {{ repeated .{type_name} items = 1; }}\n"
    );
    std::fs::write(work.join("batch.proto"), batch).unwrap();
    let args = |mode: &str| -> Vec<String> {
        vec![
            format!("--{mode}=quelt_batch.Batch"),
            format!("-I{}", include.display()),
            format!("-I{}", work.display()),
            "batch.proto".into(),
        ]
    };

    let mut bytes = Vec::new();
    for payload in payloads {
        quelt::encoding::encode_key(1, quelt::encoding::WireType::LengthDelimited, &mut bytes);
        quelt::encoding::encode_varint(payload.len() as u64, &mut bytes);
        bytes.extend_from_slice(payload);
    }
    let ours = Batch::<M>::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{type_name}: {e}"));
    assert_eq!(ours.items.len(), payloads.len(), "{type_name}");

    // protoc prints, quelt parses. libprotobuf keeps a proto2 field's enum value that the enum
    // does not name among the unknown fields and prints it by number (`14: 12345`); quelt keeps
    // it in the field, which the number names.
    let printed = String::from_utf8(protoc(&args("decode"), &bytes)).expect("protoc prints UTF-8");
    let mut parsed = Batch::<M>::default();
    Parser::new()
        .field_numbers(true)
        .registry(registry)
        .merge(&printed, &mut parsed)
        .unwrap_or_else(|e| panic!("{type_name}: {e} in\n{printed}"));
    for (i, (a, b)) in parsed.items.iter().zip(&ours.items).enumerate() {
        assert!(
            same(a, b),
            "{type_name} #{i}: from protoc's text\n{a:?}\nfrom the bytes\n{b:?}"
        );
    }

    // quelt prints, protoc parses. Such a value in the field is one that libprotobuf's parser
    // refuses for a proto2 field, so it is left out in this direction.
    let mut ours = ours;
    if file_is_proto2(include, file) {
        for item in &mut ours.items {
            clear_unnamed_enum_values(item.as_dyn_mut());
        }
    }
    let text = Printer::new().registry(registry).print(&ours);
    let encoded = protoc(&args("encode"), text.as_bytes());
    let back = Batch::<M>::decode(encoded.as_slice()).unwrap();
    for (i, (a, b)) in back.items.iter().zip(&ours.items).enumerate() {
        assert!(
            same(a, b),
            "{type_name} #{i}: through quelt's text\n{a:?}\nfrom the bytes\n{b:?}"
        );
    }
    std::fs::remove_dir_all(&work).ok();
}

fn file_is_proto2(include: &Path, file: &str) -> bool {
    let source = std::fs::read_to_string(include.join(file)).unwrap();
    source.contains("syntax = \"proto2\"")
}

/// Resets every singular enumeration field, in `message` and the singular messages it holds,
/// whose value its enumeration does not name.
fn clear_unnamed_enum_values(message: &mut dyn Reflect) {
    for (index, field) in message.descriptor().iter() {
        let (unnamed, nested) = match (field.kind, message.field(index)) {
            (Kind::Enum(e), FieldRef::Value(Some(Value::I32(n)))) => {
                (e.name_of(n).is_none(), false)
            }
            (_, FieldRef::Value(Some(Value::Message(_)))) => (false, true),
            _ => continue,
        };
        let FieldMut::Value(mut slot) = message.field_mut(index) else {
            continue;
        };
        if unnamed {
            slot.clear();
        } else if nested {
            if let Some(inner) = slot.message() {
                clear_unnamed_enum_values(inner);
            }
        }
    }
}

/// Equal messages; NaN is not equal to itself, so equal bytes count too, and a `HashMap` writes
/// its entries in any order, so equal printed text counts as well (it sorts them).
fn same<M: Message + Reflect + PartialEq>(a: &M, b: &M) -> bool {
    a == b
        || a.encode_to_vec() == b.encode_to_vec()
        || quelt::text::to_string(a) == quelt::text::to_string(b)
}

fn conformance_registry() -> TypeRegistry {
    use conformance::protobuf_test_messages::{proto2, proto3};
    let mut registry = quelt_types::registry();
    registry
        .register::<proto3::TestAllTypesProto3>()
        .register::<proto2::TestAllTypesProto2>();
    registry
}

#[test]
fn libprotobufs_random_conformance_messages_cross_with_protoc() {
    use conformance::protobuf_test_messages::{proto2, proto3};
    let include = manifest().join("../conformance/sources/src");
    let registry = conformance_registry();
    let vectors_of = |name: &str| vectors(&manifest().join(format!("vectors/{name}.bin")));
    macro_rules! check {
        ($($ty:ty => $name:literal in $file:literal,)*) => {$(
            both_ways::<$ty>($name, &include, $file, &vectors_of($name), &registry);
        )*};
    }
    check! {
        proto3::TestAllTypesProto3 => "protobuf_test_messages.proto3.TestAllTypesProto3"
            in "google/protobuf/test_messages_proto3.proto",
        proto3::ForeignMessage => "protobuf_test_messages.proto3.ForeignMessage"
            in "google/protobuf/test_messages_proto3.proto",
        proto2::TestAllTypesProto2 => "protobuf_test_messages.proto2.TestAllTypesProto2"
            in "google/protobuf/test_messages_proto2.proto",
        proto2::test_all_types_proto2::Data => "protobuf_test_messages.proto2.TestAllTypesProto2.Data"
            in "google/protobuf/test_messages_proto2.proto",
        proto2::UnknownToTestAllTypes => "protobuf_test_messages.proto2.UnknownToTestAllTypes"
            in "google/protobuf/test_messages_proto2.proto",
    }
}

#[test]
fn libprotobufs_random_golden_messages_cross_with_protoc() {
    use golden::golden::{self as basics, legacy};
    let include = manifest().join("../quelt-build/generator/tests/golden/proto");
    let registry = TypeRegistry::new();
    let vectors_of = |name: &str| vectors(&manifest().join(format!("vectors/golden/{name}.bin")));
    macro_rules! check {
        ($($ty:ty => $name:literal in $file:literal,)*) => {$(
            both_ways::<$ty>($name, &include, $file, &vectors_of($name), &registry);
        )*};
    }
    check! {
        basics::Scalars => "golden.Scalars" in "basics.proto",
        basics::Lists => "golden.Lists" in "basics.proto",
        basics::Maps => "golden.Maps" in "basics.proto",
        basics::Node => "golden.Node" in "basics.proto",
        basics::Names => "golden.Names" in "basics.proto",
        basics::UsesOld => "golden.UsesOld" in "basics.proto",
        legacy::Record => "golden.legacy.Record" in "legacy.proto",
        legacy::Clashes => "golden.legacy.Clashes" in "legacy.proto",
        legacy::Set => "golden.legacy.Set" in "legacy.proto",
        golden::Rootless => "Rootless" in "rootless.proto",
    }
}

#[test]
fn benchmark_datasets_cross_with_protoc() {
    use bench::benchmarks::{proto2, proto3, BenchmarkDataset};
    let include: PathBuf = manifest().join("protos/bench");
    let registry = TypeRegistry::new();
    for (file, proto) in [
        (
            "dataset.google_message1_proto2.pb",
            "benchmark_message1_proto2.proto",
        ),
        (
            "dataset.google_message1_proto3.pb",
            "benchmark_message1_proto3.proto",
        ),
        ("dataset.google_message2.pb", "benchmark_message2.proto"),
    ] {
        let bytes = std::fs::read(include.join(file)).expect("dataset");
        let dataset = BenchmarkDataset::decode(bytes.as_slice()).expect(file);
        let name = dataset.message_name.as_str();
        match name {
            "benchmarks.proto2.GoogleMessage1" => both_ways::<proto2::GoogleMessage1>(
                name,
                &include,
                proto,
                &dataset.payload,
                &registry,
            ),
            "benchmarks.proto3.GoogleMessage1" => both_ways::<proto3::GoogleMessage1>(
                name,
                &include,
                proto,
                &dataset.payload,
                &registry,
            ),
            "benchmarks.proto2.GoogleMessage2" => both_ways::<proto2::GoogleMessage2>(
                name,
                &include,
                proto,
                &dataset.payload,
                &registry,
            ),
            other => panic!("{file}: unknown message {other}"),
        }
    }
}
