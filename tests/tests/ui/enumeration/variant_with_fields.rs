// A variant with fields is refused before the missing discriminant of a later one is seen.
#[derive(quelt::Enumeration)]
#[repr(i32)]
enum Shape {
    Circle = 0,
    Square(u8),
    Triangle,
}

fn main() {}
