//! The names and descriptors that generated code carries, against protoc and libprotobuf.

use std::collections::BTreeMap;
use std::path::{Path, PathBuf};
use std::process::Command;

use quelt::Name;
use quelt_codegen_tests::conformance_defaults::{conformance, protobuf_test_messages as tm};

/// The conformance schemas and their include directories, as build.rs compiles them.
fn conformance_protos() -> (Vec<PathBuf>, Vec<PathBuf>) {
    let sources = Path::new(env!("CARGO_MANIFEST_DIR")).join("../conformance/sources");
    let protos = vec![
        sources.join("src/google/protobuf/test_messages_proto2.proto"),
        sources.join("src/google/protobuf/test_messages_proto3.proto"),
        sources.join("conformance/conformance.proto"),
    ];
    (
        protos,
        vec![sources.join("src"), sources.join("conformance")],
    )
}

/// protoc's own `--descriptor_set_out` of `protos`, with `extra` flags.
fn protoc_descriptor_set(protos: &[PathBuf], includes: &[PathBuf], extra: &[&str]) -> Vec<u8> {
    // One file per call: the tests of this binary run at the same time, in one process.
    static CALLS: std::sync::atomic::AtomicUsize = std::sync::atomic::AtomicUsize::new(0);
    let call = CALLS.fetch_add(1, std::sync::atomic::Ordering::Relaxed);
    let out = std::env::temp_dir().join(format!("quelt-names-{}-{call}.pb", std::process::id()));
    let mut command = Command::new(std::env::var_os("PROTOC").unwrap_or_else(|| "protoc".into()));
    command.arg(format!("--descriptor_set_out={}", out.display()));
    command.args(extra);
    for include in includes {
        command.arg(format!("-I{}", include.display()));
    }
    let status = command.args(protos).status().expect("run protoc");
    assert!(status.success(), "protoc failed");
    let set = std::fs::read(&out).expect("descriptor set");
    std::fs::remove_file(&out).unwrap();
    set
}

/// An enumeration's names as the generated code gives them: by number (`as_str_name`) and by
/// name (`from_str_name`).
struct GeneratedEnum {
    full_name: &'static str,
    by_number: fn(i32) -> Option<&'static str>,
    by_name: fn(&str) -> Option<i32>,
}

macro_rules! generated_enums {
    ($($e:ty),* $(,)?) => {
        [$(GeneratedEnum {
            full_name: <$e as Name>::FULL_NAME,
            by_number: |n| <$e>::from_i32(n).map(|v| v.as_str_name()),
            by_name: |name| <$e>::from_str_name(name).map(|v| v as i32),
        }),*]
    };
}

/// Every enumeration value of the descriptor set as libprotobuf (python3-protobuf) reads it:
/// full enum name to its (name, number) pairs in declaration order.
fn libprotobuf_enums(set: &[u8]) -> BTreeMap<String, Vec<(String, i32)>> {
    const SCRIPT: &str = r#"
import sys
from google.protobuf import descriptor_pb2, descriptor_pool
files = descriptor_pb2.FileDescriptorSet.FromString(sys.stdin.buffer.read())
pool = descriptor_pool.DescriptorPool()
for f in files.file:
    pool.Add(f)
def walk(enums, messages):
    for e in enums:
        for v in e.values:
            print(e.full_name, v.name, v.number)
    for m in messages:
        walk(m.enum_types, m.nested_types)
for f in files.file:
    d = pool.FindFileByName(f.name)
    walk(d.enum_types_by_name.values(), d.message_types_by_name.values())
"#;
    use std::io::Write;
    let mut child = Command::new("/usr/bin/python3")
        .args(["-c", SCRIPT])
        .stdin(std::process::Stdio::piped())
        .stdout(std::process::Stdio::piped())
        .spawn()
        .expect("run python3 (Debian: apt install python3-protobuf)");
    child.stdin.take().unwrap().write_all(set).unwrap();
    let output = child.wait_with_output().unwrap();
    assert!(output.status.success(), "python3-protobuf failed");
    let mut enums: BTreeMap<String, Vec<(String, i32)>> = BTreeMap::new();
    for line in String::from_utf8(output.stdout).unwrap().lines() {
        let [e, name, number] = line.split(' ').collect::<Vec<_>>()[..] else {
            panic!("unexpected line {line:?}");
        };
        let values = enums.entry(e.to_owned()).or_default();
        values.push((name.to_owned(), number.parse().unwrap()));
    }
    enums
}

#[test]
fn enum_names_are_libprotobufs_for_every_enum_of_the_conformance_schemas() {
    let generated = generated_enums![
        conformance::WireFormat,
        conformance::TestCategory,
        tm::proto2::ForeignEnumProto2,
        tm::proto2::test_all_types_proto2::NestedEnum,
        tm::proto2::enum_only_proto2::Bool,
        tm::proto3::ForeignEnum,
        tm::proto3::test_all_types_proto3::NestedEnum,
        tm::proto3::test_all_types_proto3::AliasedEnum,
        tm::proto3::enum_only_proto3::Bool,
        quelt_types::NullValue,
    ];
    let (protos, includes) = conformance_protos();
    let set = protoc_descriptor_set(&protos, &includes, &["--include_imports"]);
    let reference = libprotobuf_enums(&set);
    let mut covered: Vec<&str> = generated.iter().map(|e| e.full_name).collect();
    covered.sort_unstable();
    assert_eq!(
        covered,
        reference.keys().map(String::as_str).collect::<Vec<_>>()
    );
    for e in &generated {
        let values = &reference[e.full_name];
        for (name, number) in values {
            assert_eq!((e.by_name)(name), Some(*number), "{}.{name}", e.full_name);
            // A number's name is that of the first value declared with it.
            let first = &values.iter().find(|(_, n)| n == number).unwrap().0;
            assert_eq!(
                (e.by_number)(*number),
                Some(first.as_str()),
                "{}",
                e.full_name
            );
            assert_eq!(
                (e.by_name)(&format!("{name}_")),
                None,
                "{}.{name}_",
                e.full_name
            );
        }
    }
}

/// The full names of the messages in `set`'s files of `package`, nested ones too (map entries
/// are no types of the generated code).
fn message_names(set: &quelt_types::FileDescriptorSet, package: &str) -> Vec<String> {
    fn walk(prefix: &str, messages: &[quelt_types::DescriptorProto], out: &mut Vec<String>) {
        for m in messages {
            if m.options.as_ref().is_some_and(|o| o.map_entry()) {
                continue;
            }
            let name = format!("{prefix}.{}", m.name());
            walk(&name, &m.nested_type, out);
            out.push(name);
        }
    }
    let mut out = Vec::new();
    for file in set.file.iter().filter(|f| f.package() == package) {
        walk(package, &file.message_type, &mut out);
    }
    out.sort();
    out
}

macro_rules! full_names {
    ($($t:ty),* $(,)?) => {{
        let mut names = vec![$(<$t as Name>::FULL_NAME.to_owned()),*];
        names.sort();
        names
    }};
}

#[test]
fn each_package_embeds_protocs_descriptor_set_of_its_files() {
    use quelt::Message;
    let (protos, includes) = conformance_protos();
    // (the embedded set, the package's file, the generated messages of the package)
    let cases = [
        (
            tm::proto3::FILE_DESCRIPTOR_SET,
            &protos[1],
            "protobuf_test_messages.proto3",
            full_names![
                tm::proto3::TestAllTypesProto3,
                tm::proto3::test_all_types_proto3::NestedMessage,
                tm::proto3::ForeignMessage,
                tm::proto3::NullHypothesisProto3,
                tm::proto3::EnumOnlyProto3,
            ],
        ),
        (
            conformance::FILE_DESCRIPTOR_SET,
            &protos[2],
            "conformance",
            full_names![
                conformance::FailureSet,
                conformance::ConformanceRequest,
                conformance::ConformanceResponse,
                conformance::JspbEncodingConfig,
            ],
        ),
    ];
    for (embedded, proto, package, messages) in cases {
        let protocs = protoc_descriptor_set(
            std::slice::from_ref(proto),
            &includes,
            &["--include_imports", "--include_source_info"],
        );
        assert!(
            embedded == protocs.as_slice(),
            "{package}: not protoc's descriptor set"
        );
        let set = quelt_types::FileDescriptorSet::decode(embedded).unwrap();
        assert_eq!(message_names(&set, package), messages, "{package}");
        // Comments survive.
        let file = set.file.iter().find(|f| f.package() == package).unwrap();
        assert!(file
            .source_code_info
            .as_ref()
            .is_some_and(|i| !i.location.is_empty()));
    }
}
