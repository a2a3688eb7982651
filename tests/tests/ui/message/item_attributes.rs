// What `#[quelt(...)]` on a message or oneof itself takes: `skip_debug`, and then a `Debug` of
// the user's.

#[derive(Clone, PartialEq, quelt::Message)]
#[quelt(skip_debg)]
pub struct Misspelt {}

#[derive(Clone, PartialEq, quelt::Oneof)]
#[quelt(skip_debug = true)]
pub enum WithValue {
    #[quelt(int32, tag = "1")]
    A(i32),
}

#[derive(Clone, PartialEq, quelt::Message)]
#[quelt(skip_debug)]
pub struct NoDebugWritten {
    #[quelt(string, tag = "1")]
    pub password: String,
}

fn main() {}
