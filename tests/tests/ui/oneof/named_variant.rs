// A variant with one named field passes the derive, but the generated code matches variants as
// tuples: the compiler refuses it at the variant.
#[derive(quelt::Oneof)]
enum Shape {
    #[quelt(string, tag = "1")]
    Named { name: String },
}

fn main() {}
