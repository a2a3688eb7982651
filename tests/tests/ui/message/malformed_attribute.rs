// An attribute that does not read is refused, never skipped: its tag would be lost.
#[derive(quelt::Message)]
struct Foo {
    #[quelt(int32)]
    #[quelt(tag = 1 + 2)]
    count: i32,
}

fn main() {}
