// `google.protobuf.Option` is not at the crate root of quelt-types (a glob import would shadow
// the prelude's `Option`); rustc points to the module that holds it.
fn describe(_option: &quelt_types::Option) {}

fn main() {}
