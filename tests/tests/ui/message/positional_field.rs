#[derive(quelt::Message)]
struct Pair(i32, i32);

fn main() {}
