#[derive(quelt::Message)]
union Bits {
    int: u32,
    float: f32,
}

fn main() {}
