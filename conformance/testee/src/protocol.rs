//! The runner's request and response (package `conformance`, `conformance.proto`).

use quelt::UnknownFields;

/// The encodings a payload can have.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, quelt::Enumeration)]
pub enum WireFormat {
    Unspecified = 0,
    Protobuf = 1,
    Json = 2,
    /// Google internal only.
    Jspb = 3,
    TextFormat = 4,
}

/// What a request tests.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, quelt::Enumeration)]
pub enum TestCategory {
    UnspecifiedTest = 0,
    BinaryTest = 1,
    JsonTest = 2,
    /// JSON input in which unknown fields must be ignored.
    JsonIgnoreUnknownParsingTest = 3,
    JspbTest = 4,
    TextFormatTest = 5,
}

/// The tests that the testee expects to fail: the answer to the first request.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct FailureSet {
    #[quelt(string, repeated, tag = "1")]
    pub failure: Vec<String>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// One test: a payload to parse as `message_type` and to write back in
/// `requested_output_format`.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct ConformanceRequest {
    #[quelt(oneof = "conformance_request::Payload", tags = "1, 2, 7, 8")]
    pub payload: Option<conformance_request::Payload>,
    #[quelt(enumeration = "WireFormat", tag = "3")]
    pub requested_output_format: i32,
    #[quelt(string, tag = "4")]
    pub message_type: String,
    #[quelt(enumeration = "TestCategory", tag = "5")]
    pub test_category: i32,
    #[quelt(message, tag = "6")]
    pub jspb_encoding_options: Option<JspbEncodingConfig>,
    #[quelt(bool, tag = "9")]
    pub print_unknown_fields: bool,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// The types nested in [`ConformanceRequest`].
pub mod conformance_request {
    #[derive(Clone, PartialEq, quelt::Oneof)]
    pub enum Payload {
        #[quelt(bytes, tag = "1")]
        ProtobufPayload(Vec<u8>),
        #[quelt(string, tag = "2")]
        JsonPayload(String),
        #[quelt(string, tag = "7")]
        JspbPayload(String),
        #[quelt(string, tag = "8")]
        TextPayload(String),
    }
}

/// The outcome of one test.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct ConformanceResponse {
    #[quelt(
        oneof = "conformance_response::Result",
        tags = "1, 6, 2, 3, 4, 5, 7, 8"
    )]
    pub result: Option<conformance_response::Result>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// The types nested in [`ConformanceResponse`].
pub mod conformance_response {
    #[derive(Clone, PartialEq, quelt::Oneof)]
    pub enum Result {
        /// The payload did not parse.
        #[quelt(string, tag = "1")]
        ParseError(String),
        /// The parsed message could not be written in the requested format.
        #[quelt(string, tag = "6")]
        SerializeError(String),
        /// Anything else went wrong.
        #[quelt(string, tag = "2")]
        RuntimeError(String),
        #[quelt(bytes, tag = "3")]
        ProtobufPayload(Vec<u8>),
        #[quelt(string, tag = "4")]
        JsonPayload(String),
        /// The testee does not support what the test needs.
        #[quelt(string, tag = "5")]
        Skipped(String),
        #[quelt(string, tag = "7")]
        JspbPayload(String),
        #[quelt(string, tag = "8")]
        TextPayload(String),
    }
}

/// Options of the internal JSPB format.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct JspbEncodingConfig {
    #[quelt(bool, tag = "1")]
    pub use_jspb_array_any_format: bool,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}
