#[derive(quelt::Enumeration)]
#[repr(i32)]
enum Shape {
    Circle { radius: u32 } = 1,
}

fn main() {}
