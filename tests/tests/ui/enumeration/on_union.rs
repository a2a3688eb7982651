#[derive(quelt::Enumeration)]
union Bits {
    a: u32,
    b: f32,
}

fn main() {}
