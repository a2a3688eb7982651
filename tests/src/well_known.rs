//! Well-known types declared by hand as the `.proto` files declare them, for the tests of the
//! formats that expand them.

/// `google.protobuf.Any`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct Any {
    #[quelt(string, tag = "1")]
    pub type_url: String,
    #[quelt(bytes, tag = "2")]
    pub value: Vec<u8>,
}
