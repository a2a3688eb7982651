//! With the feature `generated`, the messages come from the .proto files through quelt-build.

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    #[cfg(feature = "generated")]
    {
        let sources = std::path::Path::new("../sources");
        quelt_build::Config::new()
            .unknown_fields(["."])
            .json(true)
            .include_file("protos.rs")
            .compile_protos(
                &[
                    sources.join("conformance/conformance.proto"),
                    sources.join("src/google/protobuf/test_messages_proto2.proto"),
                    sources.join("src/google/protobuf/test_messages_proto3.proto"),
                ],
                &[sources.join("conformance"), sources.join("src")],
            )
            .unwrap_or_else(|e| panic!("{e}"));
    }
}
