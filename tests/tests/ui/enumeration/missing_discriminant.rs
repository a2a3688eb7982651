#[derive(quelt::Enumeration)]
enum Level {
    Low = 0,
    High,
}

fn main() {}
