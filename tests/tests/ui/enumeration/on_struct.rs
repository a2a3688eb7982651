#[derive(quelt::Enumeration)]
struct Point {
    x: i32,
}

fn main() {}
