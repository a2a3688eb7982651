// Doc comments, other attributes and `quelt` outside list form name no type.
#[derive(quelt::Message)]
struct Foo {
    /// The count.
    #[allow(dead_code)]
    #[quelt = "int32"]
    #[quelt]
    #[quelt()]
    count: i32,
}

fn main() {}
