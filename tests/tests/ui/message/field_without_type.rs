// The first field that fails ends the derivation: `baz` is never read.
#[derive(quelt::Message)]
struct Foo {
    bar: i32,
    #[quelt("int32")]
    baz: i32,
}

fn main() {}
