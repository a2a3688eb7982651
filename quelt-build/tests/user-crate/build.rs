fn main() -> Result<(), quelt_build::Error> {
    quelt_build::compile_protos(&["proto/shop.proto"], &["proto"])
}
