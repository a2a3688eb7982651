//! Generates the conformance test messages in three configurations, each its own module tree:
//! as the conformance testee does (unknown fields kept), with every option at its default, and
//! with ordered maps, `Bytes` and unknown fields kept.

use std::path::{Path, PathBuf};

use quelt_build::Config;

type Configure = fn(&mut Config) -> &mut Config;

fn main() {
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("OUT_DIR"));
    let sources = Path::new("../conformance/sources/src");
    let protos = [
        sources.join("google/protobuf/test_messages_proto2.proto"),
        sources.join("google/protobuf/test_messages_proto3.proto"),
    ];
    // The proto2 schema's message set and extensions are skipped with a warning each, expected
    // here, so quelt-build's cargo directives are off and the inputs are named here instead.
    println!("cargo:rerun-if-changed=build.rs");
    for proto in &protos {
        println!("cargo:rerun-if-changed={}", proto.display());
    }
    let configs: [(&str, Configure); 3] = [
        ("testee", |c| c.unknown_fields(["."])),
        ("plain", |c| c),
        ("kept", |c| {
            c.btree_map(["."]).bytes(["."]).unknown_fields(["."])
        }),
    ];
    for (name, configure) in configs {
        // `json`: the Reflect derive, for the JSON decoders.
        configure(&mut Config::new())
            .json(true)
            .emit_cargo_directives(false)
            .include_file("mod.rs")
            .out_dir(out.join(name))
            .compile_protos(&protos, &[sources])
            .unwrap_or_else(|e| panic!("{e}"));
    }
}
