#[derive(quelt::Enumeration)]
enum Never {}

fn main() {}
