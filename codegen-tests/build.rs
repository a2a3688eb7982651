//! Generates the zoo through quelt-build, as a user's build script would: every `.proto` file of
//! libprotobuf-dev, the benchmark schemas and the conformance test schemas.

use std::path::{Path, PathBuf};

use quelt_build::{Config, Error};

fn protos_in(dir: &Path) -> Vec<PathBuf> {
    let mut protos: Vec<PathBuf> = std::fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("cannot read {}: {e}", dir.display()))
        .map(|entry| entry.expect("directory entry").path())
        .filter(|path| path.extension().is_some_and(|ext| ext == "proto"))
        .collect();
    protos.sort();
    protos
}

/// Where libprotobuf-dev puts `google/protobuf/*.proto`: beside protoc's own include directory.
fn protobuf_include() -> PathBuf {
    let protoc = std::env::var_os("PROTOC")
        .map(PathBuf::from)
        .unwrap_or_else(|| "/usr/bin/protoc".into());
    let beside = protoc
        .parent()
        .and_then(Path::parent)
        .map(|p| p.join("include"));
    beside
        .filter(|dir| dir.join("google/protobuf/descriptor.proto").is_file())
        .unwrap_or_else(|| PathBuf::from("/usr/include"))
}

fn main() -> Result<(), Error> {
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("OUT_DIR"));

    let include = protobuf_include();
    let google = include.join("google/protobuf");
    let mut installed = protos_in(&google);
    installed.extend(protos_in(&google.join("compiler")));
    // quelt-types is generated so: ordered maps (`Struct.fields`) encode deterministically, and
    // every type reflects (the JSON and text formats read the well-known types through it).
    Config::new()
        .compile_well_known_types()
        .btree_map([".google.protobuf"])
        .json(true)
        .include_file("mod.rs")
        .out_dir(out.join("installed"))
        .compile_protos(&installed, &[&include])?;

    Config::new()
        .json(true)
        .include_file("mod.rs")
        .out_dir(out.join("bench"))
        .compile_protos(&protos_in(Path::new("protos/bench")), &["protos/bench"])?;

    // Extensions are expected here: they are what the registry test is about.
    println!("cargo:rerun-if-changed=protos/registry");
    Config::new()
        .emit_cargo_directives(false)
        .json(true)
        .unknown_fields([".acme.shop.Order"])
        .include_file("mod.rs")
        .out_dir(out.join("registry"))
        .compile_protos(
            &[
                "protos/registry/acme/shop.proto",
                "protos/registry/acme/tags.proto",
            ],
            &["protos/registry"],
        )?;

    let sources = Path::new("../conformance/sources");
    let conformance = [
        sources.join("src/google/protobuf/test_messages_proto2.proto"),
        sources.join("src/google/protobuf/test_messages_proto3.proto"),
        sources.join("conformance/conformance.proto"),
    ];
    let includes = [sources.join("src"), sources.join("conformance")];
    // Google's proto2 test schema has a message set and extensions, which quelt skips with a
    // warning each; here they are expected, so they are not shown at every build.
    for proto in &conformance {
        println!("cargo:rerun-if-changed={}", proto.display());
    }
    Config::new()
        .emit_cargo_directives(false)
        .include_file_descriptor_set(true)
        .json(true)
        .include_file("mod.rs")
        .out_dir(out.join("conformance"))
        .compile_protos(&conformance, &includes)?;
    // Ordered maps make re-encoding byte-exact against libprotobuf's deterministic output.
    Config::new()
        .emit_cargo_directives(false)
        .btree_map(["."])
        .bytes([".protobuf_test_messages.proto3"])
        .unknown_fields(["."])
        .include_file("mod.rs")
        .out_dir(out.join("conformance_kept"))
        .compile_protos(&conformance, &includes)?;
    Ok(())
}
