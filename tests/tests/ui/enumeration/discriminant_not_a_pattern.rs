// The derive copies the discriminant into `match` arms unevaluated; a non-pattern expression
// therefore fails in the generated code, pointing at the user's expression.
#[derive(quelt::Enumeration)]
enum Sum {
    Two = 1 + 1,
}

fn main() {}
