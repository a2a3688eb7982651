#[derive(quelt::Message)]
enum Shape {
    Circle,
    Square,
}

fn main() {}
