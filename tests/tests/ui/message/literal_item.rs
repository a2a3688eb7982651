#[derive(quelt::Message)]
struct Foo {
    #[quelt("int32", tag = "1")]
    count: i32,
}

fn main() {}
