#[derive(quelt::Enumeration)]
enum Shape {
    Circle { radius: u32 } = 1,
}

fn main() {}
