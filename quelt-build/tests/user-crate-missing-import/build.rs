// proto/shop/order.proto imports proto/common/id.proto, which is not compiled here.
fn main() -> Result<(), quelt_build::Error> {
    quelt_build::compile_protos(&["proto/shop/order.proto"], &["proto"])
}
