//! JSON between quelt and libprotobuf (python3-protobuf's `json_format`, C++ backed): the
//! conformance test messages and the golden schemas' messages, generated with `json(true)` and
//! filled at random, printed by one and parsed by the other, both ways, must come back as the
//! same message.

use std::io::{BufRead, BufReader, Write};
use std::path::Path;
use std::process::{Command, Stdio};

use std::sync::OnceLock;

use quelt::reflect::{Cardinality, FieldMut, Kind, Reflect, SlotMut, TypeRegistry, Value};
use quelt::Message;
use quelt_codegen_tests::conformance_defaults::protobuf_test_messages::{proto2, proto3};
use quelt_codegen_tests::golden_json_files::{golden, Rootless};

/// The types an `Any` of the test messages may hold.
fn registry() -> &'static TypeRegistry {
    static REGISTRY: OnceLock<TypeRegistry> = OnceLock::new();
    REGISTRY.get_or_init(|| {
        let mut registry = quelt_types::registry();
        registry.register::<proto3::TestAllTypesProto3>();
        registry
    })
}

/// A small deterministic generator (xorshift64*).
struct Rng(u64);

impl Rng {
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 >> 12;
        self.0 ^= self.0 << 25;
        self.0 ^= self.0 >> 27;
        self.0.wrapping_mul(0x2545_f491_4f6c_dd1d)
    }

    fn below(&mut self, n: u64) -> u64 {
        self.next() % n
    }

    fn chance(&mut self, in_four: u64) -> bool {
        self.below(4) < in_four
    }

    /// Integers of every size, small ones and the extremes most often.
    fn int(&mut self) -> i64 {
        match self.below(4) {
            0 => self.below(10) as i64,
            1 => -(self.below(300) as i64),
            2 => [i64::MIN, i64::MAX, -1, 1 << 53, (1 << 53) + 1][self.below(5) as usize],
            _ => self.next() as i64,
        }
    }

    fn double(&mut self) -> f64 {
        match self.below(4) {
            0 => [
                0.0,
                -0.0,
                0.1,
                1e300,
                -2.5e-300,
                f64::INFINITY,
                f64::MIN_POSITIVE,
            ][self.below(7) as usize],
            1 => self.int() as f64,
            _ => loop {
                // Any finite bit pattern: JSON has no NaN that compares equal.
                let v = f64::from_bits(self.next());
                if v.is_finite() {
                    break v;
                }
            },
        }
    }

    fn string(&mut self) -> String {
        let pieces = [
            "a", "Zz", "\"", "\\", "\n", "\u{1}", "é", "谷歌", "😀", "/", " ", "\u{7f}", "\u{2028}",
        ];
        (0..self.below(6))
            .map(|_| pieces[self.below(pieces.len() as u64) as usize])
            .collect()
    }

    fn bytes(&mut self) -> Vec<u8> {
        (0..self.below(7)).map(|_| self.next() as u8).collect()
    }
}

/// A random value of a scalar kind (enumerations: one of their values).
fn scalar(rng: &mut Rng, kind: Kind, slot: &mut SlotMut<'_>) {
    let v = rng.int();
    let result = match kind {
        Kind::Double => slot.set(Value::F64(rng.double())),
        Kind::Float => slot.set(Value::F32(rng.double() as f32)),
        Kind::Int32 | Kind::Sint32 | Kind::Sfixed32 => slot.set(Value::I32(v as i32)),
        Kind::Int64 | Kind::Sint64 | Kind::Sfixed64 => slot.set(Value::I64(v)),
        Kind::Uint32 | Kind::Fixed32 => slot.set(Value::U32(v as u32)),
        Kind::Uint64 | Kind::Fixed64 => slot.set(Value::U64(v as u64)),
        Kind::Bool => slot.set(Value::Bool(v % 2 == 0)),
        Kind::String => slot.set(Value::String(&rng.string())),
        Kind::Bytes => slot.set(Value::Bytes(&rng.bytes())),
        Kind::Enum(descriptor) => {
            let values = descriptor.values;
            slot.set(Value::I32(
                values[rng.below(values.len() as u64) as usize].1,
            ))
        }
        Kind::Message(_) | Kind::Group(_) => Ok(()),
    };
    result.unwrap();
}

fn set(message: &mut dyn Reflect, number: u32, value: Value<'_>) {
    let (index, _) = message.descriptor().by_number(number).unwrap();
    match message.field_mut(index) {
        FieldMut::Value(mut slot) => slot.set(value).unwrap(),
        _ => panic!("field {number} is not singular"),
    }
}

/// Fills a well-known type with a value that has a JSON form; `false` for other types.
fn well_known(rng: &mut Rng, message: &mut dyn Reflect, depth: u32) -> bool {
    match message.descriptor().full_name {
        "google.protobuf.Timestamp" => {
            set(
                message,
                1,
                Value::I64(rng.below(253_402_300_800 + 62_135_596_800) as i64 - 62_135_596_800),
            );
            set(message, 2, Value::I32(rng.below(1_000_000_000) as i32));
        }
        "google.protobuf.Duration" => {
            let seconds = rng.below(315_576_000_001) as i64;
            let nanos = rng.below(1_000_000_000) as i32;
            let sign = if rng.chance(2) { -1 } else { 1 };
            set(message, 1, Value::I64(sign * seconds));
            set(message, 2, Value::I32(sign as i32 * nanos));
        }
        "google.protobuf.FieldMask" => {
            let FieldMut::List(paths) = message.field_mut(0) else {
                panic!()
            };
            for _ in 0..rng.below(3) {
                let path = ["a", "foo_bar", "x.y_z", "b1"][rng.below(4) as usize];
                paths.push().set(Value::String(path)).unwrap();
            }
        }
        "google.protobuf.Value" => {
            let member = if depth > 2 {
                1 + rng.below(4)
            } else {
                1 + rng.below(6)
            } as u32;
            match member {
                1 => set(message, 1, Value::I32(0)),
                2 => set(message, 2, Value::F64(rng.double()).filter_finite()),
                3 => set(message, 3, Value::String(&rng.string())),
                4 => set(message, 4, Value::Bool(rng.chance(2))),
                number => {
                    let (index, _) = message.descriptor().by_number(number).unwrap();
                    let FieldMut::Value(slot) = message.field_mut(index) else {
                        panic!()
                    };
                    fill(rng, slot.message().unwrap(), depth + 1);
                }
            }
        }
        "google.protobuf.Any" => {
            let name = [
                "google.protobuf.Duration",
                "google.protobuf.Int32Value",
                "google.protobuf.Value",
            ][rng.below(3) as usize];
            let mut inner = registry().new_message(name).unwrap();
            fill(rng, &mut *inner, depth + 1);
            let mut bytes = Vec::new();
            inner.encode_dyn(&mut bytes);
            set(
                message,
                1,
                Value::String(&format!("type.googleapis.com/{name}")),
            );
            set(message, 2, Value::Bytes(&bytes));
        }
        _ => return false,
    }
    true
}

trait FilterFinite {
    fn filter_finite(self) -> Self;
}

impl FilterFinite for Value<'_> {
    /// A `Value`'s number must be finite: an infinite one would read back as a string.
    fn filter_finite(self) -> Self {
        match self {
            Value::F64(v) if !v.is_finite() => Value::F64(0.5),
            v => v,
        }
    }
}

/// Sets about half of the fields of `message` (at most one member of each oneof) at random;
/// sub-messages down to a few levels.
fn fill(rng: &mut Rng, message: &mut dyn Reflect, depth: u32) {
    if well_known(rng, message, depth) {
        return;
    }
    let descriptor = message.descriptor();
    let oneof_start = descriptor.fields.len();
    let mut chosen: Vec<Option<usize>> = Vec::new();
    let mut start = oneof_start;
    for oneof in descriptor.oneofs {
        let n = oneof.fields.len();
        chosen.push(rng.chance(2).then(|| start + rng.below(n as u64) as usize));
        start += n;
    }
    for (index, field) in descriptor.iter() {
        let wanted = if index < oneof_start {
            rng.chance(1)
        } else {
            chosen.contains(&Some(index))
        };
        let nested = matches!(field.kind, Kind::Message(_) | Kind::Group(_));
        if !wanted || (nested && depth >= 3) {
            continue;
        }
        match message.field_mut(index) {
            FieldMut::Value(mut slot) => {
                if nested {
                    fill(rng, slot.message().unwrap(), depth + 1);
                } else {
                    scalar(rng, field.kind, &mut slot);
                }
            }
            FieldMut::List(list) => {
                for _ in 0..1 + rng.below(3) {
                    let mut slot = list.push();
                    if nested {
                        fill(rng, slot.message().unwrap(), depth + 1);
                    } else {
                        scalar(rng, field.kind, &mut slot);
                    }
                }
            }
            FieldMut::Map(map) => {
                let Cardinality::Map(key_kind) = field.cardinality else {
                    panic!()
                };
                for _ in 0..1 + rng.below(3) {
                    let key = match key_kind {
                        Kind::String => Value::String(["", "k", "é\"", "1"][rng.below(4) as usize]),
                        Kind::Bool => Value::Bool(rng.chance(2)),
                        Kind::Int32 | Kind::Sint32 | Kind::Sfixed32 => Value::I32(rng.int() as i32),
                        Kind::Int64 | Kind::Sint64 | Kind::Sfixed64 => Value::I64(rng.int()),
                        Kind::Uint32 | Kind::Fixed32 => Value::U32(rng.int() as u32),
                        _ => Value::U64(rng.int() as u64),
                    };
                    let mut slot = map.insert(key).unwrap();
                    if nested {
                        fill(rng, slot.message().unwrap(), depth + 1);
                    } else {
                        scalar(rng, field.kind, &mut slot);
                    }
                }
            }
            FieldMut::None => unreachable!(),
        }
    }
}

/// python3-protobuf's json_format, serving requests over a pipe.
struct JsonFormat {
    child: std::process::Child,
    output: BufReader<std::process::ChildStdout>,
}

impl JsonFormat {
    fn start() -> JsonFormat {
        let root = Path::new(env!("CARGO_MANIFEST_DIR"));
        let out = std::env::temp_dir().join(format!("quelt-json-interop-{}", std::process::id()));
        std::fs::create_dir_all(&out).unwrap();
        let conformance = root.join("../conformance/sources/src");
        let golden = root.join("../quelt-build/generator/tests/golden/proto");
        let status = Command::new("protoc")
            .arg(format!("--python_out={}", out.display()))
            .arg(format!("-I{}", conformance.display()))
            .arg(format!("-I{}", golden.display()))
            .arg(conformance.join("google/protobuf/test_messages_proto2.proto"))
            .arg(conformance.join("google/protobuf/test_messages_proto3.proto"))
            .args(["basics.proto", "legacy.proto", "rootless.proto"].map(|f| golden.join(f)))
            .status()
            .expect("protoc runs");
        assert!(status.success());
        let modules = [
            "google/protobuf/test_messages_proto2_pb2.py",
            "google/protobuf/test_messages_proto3_pb2.py",
            "basics_pb2.py",
            "legacy_pb2.py",
            "rootless_pb2.py",
        ];
        // Debian's python3, which python3-protobuf installs into, whatever else is on PATH.
        let mut child = Command::new("/usr/bin/python3")
            .arg(root.join("tests/json_format.py"))
            .args(modules.map(|m| out.join(m)))
            .stdin(Stdio::piped())
            .stdout(Stdio::piped())
            .spawn()
            .expect("python3 runs");
        let output = BufReader::new(child.stdout.take().unwrap());
        JsonFormat { child, output }
    }

    fn ask(&mut self, request: &str) -> Result<String, String> {
        let input = self.child.stdin.as_mut().unwrap();
        writeln!(input, "{request}").unwrap();
        input.flush().unwrap();
        let mut line = String::new();
        self.output.read_line(&mut line).unwrap();
        let line = line.trim_end_matches('\n');
        match line.split_once(' ') {
            Some(("ok", answer)) => Ok(answer.to_owned()),
            _ => Err(line.to_owned()),
        }
    }
}

fn hex(bytes: &[u8]) -> String {
    bytes.iter().map(|b| format!("{b:02x}")).collect()
}

fn unhex(text: &str) -> Vec<u8> {
    (0..text.len() / 2)
        .map(|i| u8::from_str_radix(&text[2 * i..2 * i + 2], 16).unwrap())
        .collect()
}

/// Both ways for `count` random messages of type `M`.
fn both_ways<M: Reflect + Message + Default + PartialEq>(
    python: &mut JsonFormat,
    name: &str,
    seed: u64,
    count: usize,
) {
    let mut rng = Rng(seed);
    for case in 0..count {
        let mut message = M::default();
        fill(&mut rng, &mut message, 0);
        let options = quelt::json::Options::new()
            .registry(registry())
            .emit_defaults(case % 3 == 1)
            .proto_names(case % 4 == 2)
            .enums_as_ints(case % 5 == 3);
        let printed = options.to_string(&message).unwrap();
        let binary = python
            .ask(&format!("parse {name} {printed}"))
            .unwrap_or_else(|e| panic!("libprotobuf refuses quelt's {printed}: {e}"));
        let back = M::decode(unhex(&binary).as_slice()).unwrap();
        assert!(
            back == message,
            "quelt's {printed} reads back in libprotobuf as another message"
        );

        let names = if case % 2 == 0 { "0" } else { "1" };
        let theirs = python
            .ask(&format!(
                "print {name} {} {names}",
                hex(&message.encode_to_vec())
            ))
            .unwrap_or_else(|e| panic!("libprotobuf does not print {printed}: {e}"));
        let back: M = quelt::json::Options::new()
            .registry(registry())
            .from_str(&theirs)
            .unwrap_or_else(|e| panic!("quelt refuses libprotobuf's {theirs}: {e}"));
        assert!(
            back == message,
            "libprotobuf's {theirs} reads back in quelt as another message"
        );
    }
}

#[test]
fn random_messages_cross_between_quelt_and_libprotobuf_both_ways() {
    let mut python = JsonFormat::start();
    let mut seed = 0;
    let mut run = |check: fn(&mut JsonFormat, &str, u64, usize), name: &str, count| {
        seed += 1;
        check(&mut python, name, seed, count);
    };
    run(
        both_ways::<proto3::TestAllTypesProto3>,
        "protobuf_test_messages.proto3.TestAllTypesProto3",
        300,
    );
    run(
        both_ways::<proto2::TestAllTypesProto2>,
        "protobuf_test_messages.proto2.TestAllTypesProto2",
        300,
    );
    // The golden schemas but `Clashes`, whose two fields share a JSON name, and `Set`, a
    // message set.
    run(both_ways::<golden::Scalars>, "golden.Scalars", 50);
    run(both_ways::<golden::Lists>, "golden.Lists", 50);
    run(both_ways::<golden::Maps>, "golden.Maps", 50);
    run(both_ways::<golden::Node>, "golden.Node", 50);
    run(both_ways::<golden::Names>, "golden.Names", 50);
    run(both_ways::<golden::UsesOld>, "golden.UsesOld", 20);
    run(both_ways::<golden::Empty>, "golden.Empty", 2);
    run(
        both_ways::<golden::legacy::Record>,
        "golden.legacy.Record",
        50,
    );
    run(both_ways::<Rootless>, "Rootless", 50);
    drop(python.child.stdin.take());
    python.child.wait().unwrap();
}
