//! The descriptions that `json(true)` generated code carries, and those of the conformance
//! testee's hand-written declarations, against protoc's own descriptors of the same schemas (the
//! descriptor set embedded in the package): every message reachable from the conformance
//! messages, with its fields' numbers, protobuf and JSON names, types, maps and oneofs, and every
//! enumeration's values and aliases.
#![allow(dead_code, clippy::enum_variant_names)]

#[path = "../../conformance/testee/src/proto2.rs"]
mod declared_proto2;
#[path = "../../conformance/testee/src/proto3.rs"]
mod declared_proto3;
/// The testee's declarations, as it compiles them without the feature `generated`.
#[path = "../../conformance/testee/src/well_known.rs"]
mod well_known;

use std::collections::{BTreeMap, BTreeSet};

use quelt::reflect::{Cardinality, EnumDescriptor, MessageDescriptor, ReflectEnum, ReflectMessage};
use quelt::Message;
use quelt_codegen_tests::conformance_defaults::{conformance, protobuf_test_messages as tm};
use quelt_types::{DescriptorProto, EnumDescriptorProto, FileDescriptorSet};

#[derive(Default)]
struct Protoc {
    messages: BTreeMap<String, DescriptorProto>,
    enums: BTreeMap<String, EnumDescriptorProto>,
}

impl Protoc {
    fn add_message(&mut self, scope: &str, m: &DescriptorProto) {
        let name = format!("{scope}.{}", m.name());
        for nested in &m.nested_type {
            self.add_message(&name, nested);
        }
        for e in &m.enum_type {
            self.enums.insert(format!("{name}.{}", e.name()), e.clone());
        }
        self.messages.insert(name, m.clone());
    }

    fn from_sets(sets: &[&[u8]]) -> Protoc {
        let mut protoc = Protoc::default();
        for set in sets {
            for file in FileDescriptorSet::decode(*set).unwrap().file {
                let package = file.package().to_string();
                for m in &file.message_type {
                    protoc.add_message(&package, m);
                }
                for e in &file.enum_type {
                    protoc
                        .enums
                        .insert(format!("{package}.{}", e.name()), e.clone());
                }
            }
        }
        protoc
    }

    fn check_enum(&self, e: &EnumDescriptor) {
        let expected = &self.enums[e.full_name];
        let values: Vec<(&str, i32)> = expected
            .value
            .iter()
            .map(|v| (v.name(), v.number()))
            .collect();
        let ours: BTreeSet<(&str, i32)> = e.values.iter().copied().collect();
        assert_eq!(ours, values.iter().copied().collect(), "{}", e.full_name);
        // The first name of a number is the one protoc lists first.
        for (name, number) in &values {
            assert!(e.name_of(*number).is_some(), "{name}");
            assert_eq!(
                e.name_of(*number),
                values.iter().find(|v| v.1 == *number).map(|v| v.0)
            );
        }
    }

    /// Compares `d` and every message and enumeration it reaches, once each.
    fn check(&self, d: &MessageDescriptor, seen: &mut BTreeSet<&'static str>) {
        if !seen.insert(d.full_name) {
            return;
        }
        let expected = &self.messages[d.full_name];
        let ours: BTreeSet<(u32, &str, &str)> = d
            .iter()
            .map(|(_, f)| (f.number, f.name, f.json_name))
            .collect();
        let theirs: BTreeSet<(u32, &str, &str)> = expected
            .field
            .iter()
            .map(|f| (f.number() as u32, f.name(), f.json_name()))
            .collect();
        assert_eq!(ours, theirs, "{}", d.full_name);
        let real_oneofs: Vec<&str> = expected
            .oneof_decl
            .iter()
            .enumerate()
            .filter(|(i, _)| {
                expected
                    .field
                    .iter()
                    .any(|f| f.oneof_index == Some(*i as i32) && !f.proto3_optional())
            })
            .map(|(_, o)| o.name())
            .collect();
        assert_eq!(
            d.oneofs.iter().map(|o| o.name).collect::<Vec<_>>(),
            real_oneofs
        );
        for (i, field) in d.iter() {
            let theirs = expected
                .field
                .iter()
                .find(|f| f.number() as u32 == field.number)
                .unwrap();
            let type_name = theirs.type_name().trim_start_matches('.');
            let entry = self
                .messages
                .get(type_name)
                .filter(|m| m.options.as_ref().is_some_and(|o| o.map_entry()));
            assert_eq!(
                matches!(field.cardinality, Cardinality::Map(_)),
                entry.is_some(),
                "{}",
                field.name
            );
            if let Some(oneof) = d.oneof_of(i) {
                assert_eq!(theirs.oneof_index, Some(oneof as i32), "{}", field.name);
            }
            if let Some(message) = field.kind.message() {
                let named = entry.map_or(type_name.to_string(), |e| {
                    e.field[1].type_name().trim_start_matches('.').to_string()
                });
                assert_eq!(message.full_name, named, "{}", field.name);
                self.check(message, seen);
            }
            if let Some(e) = field.kind.enumeration() {
                self.check_enum(e);
            }
        }
    }
}

fn conformance_protoc() -> Protoc {
    Protoc::from_sets(&[
        tm::proto3::FILE_DESCRIPTOR_SET,
        tm::proto2::FILE_DESCRIPTOR_SET,
        conformance::FILE_DESCRIPTOR_SET,
    ])
}

#[test]
fn golden_names_say_what_the_defaults_would_not() {
    use quelt_codegen_tests::golden_json_files::golden;
    let names: Vec<(&str, &str)> = golden::Names::DESCRIPTOR
        .iter()
        .map(|(_, f)| (f.name, f.json_name))
        .collect();
    assert_eq!(
        names,
        [
            ("type", "type"),
            ("crate", "crate"),
            ("fn", "fn"),
            ("set_mode", "setMode"),
            ("mode", "mode"),
            ("FIELD_NAME", "FIELDNAME"),
            ("async", "async"),
            ("gen", "gen"),
            ("custom", "customJSON"),
            ("plain_json", "plainJson"),
            ("self", "self"),
            ("where", "where"),
        ]
    );
    assert_eq!(golden::node::Kind::DESCRIPTOR.full_name, "golden.Node.Kind");
    let alias = golden::Alias::DESCRIPTOR;
    assert_eq!(alias.name_of(1), Some("ALIAS_SECOND"));
    assert_eq!(alias.number_of("ALIAS_ALSO_SECOND"), Some(1));
}

#[test]
fn generated_descriptions_match_protocs_descriptors() {
    let protoc = conformance_protoc();
    let mut seen = BTreeSet::new();
    for d in [
        tm::proto3::TestAllTypesProto3::DESCRIPTOR,
        tm::proto2::TestAllTypesProto2::DESCRIPTOR,
        conformance::ConformanceRequest::DESCRIPTOR,
        conformance::ConformanceResponse::DESCRIPTOR,
        tm::proto3::EnumOnlyProto3::DESCRIPTOR,
    ] {
        protoc.check(d, &mut seen);
    }
    // The conformance messages reach the well-known types through quelt-types.
    assert!(seen.contains("google.protobuf.Struct"), "{seen:?}");
    assert!(seen.len() > 20, "{seen:?}");
}

#[test]
fn the_testees_declarations_are_described_as_protoc_describes_the_schemas() {
    let protoc = conformance_protoc();
    let mut seen = BTreeSet::new();
    protoc.check(declared_proto3::TestAllTypesProto3::DESCRIPTOR, &mut seen);
    protoc.check(declared_proto2::TestAllTypesProto2::DESCRIPTOR, &mut seen);
    assert!(
        seen.contains("google.protobuf.Value") && seen.len() > 20,
        "{seen:?}"
    );
}
