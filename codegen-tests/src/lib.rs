//! The generator's output, compiled: every module below is generated code, and the whole crate
//! must build without a single warning.
#![deny(warnings)]
// Every public item that the generator writes is documented, commented in its .proto file or not.
#![warn(missing_docs)]

/// The golden files, exactly as checked in beside the generator's tests.
pub mod golden_files {
    include!("../../quelt-build/generator/tests/golden/expected/mod.rs");
}

/// The golden files generated with the option `json`: every type derives `quelt::Reflect`.
pub mod golden_json_files {
    include!("../../quelt-build/generator/tests/golden/expected-json/mod.rs");
}

/// Every `.proto` file that libprotobuf-dev installs, the well-known types generated here.
pub mod installed {
    include!(concat!(env!("OUT_DIR"), "/installed/mod.rs"));
}

/// The benchmark schemas.
pub mod bench {
    include!(concat!(env!("OUT_DIR"), "/bench/mod.rs"));
}

/// Two packages with `json`: an `Any` envelope and extensions, for the generated `register`
/// functions.
pub mod registry {
    include!(concat!(env!("OUT_DIR"), "/registry/mod.rs"));
}

/// The conformance schemas with the default options and `json`, and each package's descriptor
/// set.
pub mod conformance_defaults {
    include!(concat!(env!("OUT_DIR"), "/conformance/mod.rs"));
}

/// The conformance schemas with ordered maps, `Bytes` for the proto3 messages and unknown
/// fields kept.
pub mod conformance_kept {
    include!(concat!(env!("OUT_DIR"), "/conformance_kept/mod.rs"));
}
