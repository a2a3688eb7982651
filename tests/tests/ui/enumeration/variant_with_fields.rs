// A variant with fields is refused before the missing discriminant of a later one is seen.
#[derive(quelt::Enumeration)]
enum Shape {
    Circle = 0,
    Square(u8),
    Triangle,
}

fn main() {}
