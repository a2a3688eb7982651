//! The generator as a protoc plugin, built from the same sources as the build-script path:
//! `protoc --plugin=protoc-gen-quelt=PATH --quelt_out=DIR [--quelt_opt=...] -I... x.proto`.

fn main() {
    std::process::exit(quelt_build::plugin_main());
}
