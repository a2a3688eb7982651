//! The well-known types that the test messages use (package `google.protobuf`), declared as
//! the plain messages they are on the wire, from `any.proto`, `duration.proto`,
//! `field_mask.proto`, `struct.proto`, `timestamp.proto` and `wrappers.proto`.

use std::collections::HashMap;

use quelt::UnknownFields;

/// `Any`: a message of any type, with the URL that names its type.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct Any {
    #[quelt(string, tag = "1")]
    pub type_url: String,
    #[quelt(bytes, tag = "2")]
    pub value: Vec<u8>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `Duration`: a signed span of time.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct Duration {
    #[quelt(int64, tag = "1")]
    pub seconds: i64,
    #[quelt(int32, tag = "2")]
    pub nanos: i32,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `Timestamp`: a point in time, counted from the Unix epoch.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct Timestamp {
    #[quelt(int64, tag = "1")]
    pub seconds: i64,
    #[quelt(int32, tag = "2")]
    pub nanos: i32,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `FieldMask`: a set of field paths.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct FieldMask {
    #[quelt(string, repeated, tag = "1")]
    pub paths: Vec<String>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `Struct`: a JSON object.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct Struct {
    #[quelt(map = "string, message", tag = "1")]
    pub fields: HashMap<String, Value>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `Value`: a JSON value.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct Value {
    #[quelt(oneof = "value::Kind", tags = "1, 2, 3, 4, 5, 6")]
    pub kind: Option<value::Kind>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// The types nested in [`Value`].
pub mod value {
    /// `Value.kind`.
    #[derive(Clone, PartialEq, quelt::Oneof, quelt::Reflect)]
    pub enum Kind {
        #[quelt(enumeration = "super::NullValue", tag = "1")]
        NullValue(i32),
        #[quelt(double, tag = "2")]
        NumberValue(f64),
        #[quelt(string, tag = "3")]
        StringValue(String),
        #[quelt(bool, tag = "4")]
        BoolValue(bool),
        #[quelt(message, tag = "5")]
        StructValue(super::Struct),
        #[quelt(message, tag = "6")]
        ListValue(super::ListValue),
    }
}

/// `NullValue`: JSON's `null`.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, quelt::Enumeration, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub enum NullValue {
    #[reflect(name = "NULL_VALUE")]
    NullValue = 0,
}

/// `ListValue`: a JSON array.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct ListValue {
    #[quelt(message, repeated, tag = "1")]
    pub values: Vec<Value>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

// The wrappers: one scalar in field 1, in a message so that it can be absent.

/// `DoubleValue`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct DoubleValue {
    #[quelt(double, tag = "1")]
    pub value: f64,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `FloatValue`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct FloatValue {
    #[quelt(float, tag = "1")]
    pub value: f32,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `Int64Value`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct Int64Value {
    #[quelt(int64, tag = "1")]
    pub value: i64,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `UInt64Value`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct UInt64Value {
    #[quelt(uint64, tag = "1")]
    pub value: u64,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `Int32Value`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct Int32Value {
    #[quelt(int32, tag = "1")]
    pub value: i32,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `UInt32Value`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct UInt32Value {
    #[quelt(uint32, tag = "1")]
    pub value: u32,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `BoolValue`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct BoolValue {
    #[quelt(bool, tag = "1")]
    pub value: bool,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `StringValue`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct StringValue {
    #[quelt(string, tag = "1")]
    pub value: String,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// `BytesValue`.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "google.protobuf")]
pub struct BytesValue {
    #[quelt(bytes, tag = "1")]
    pub value: Vec<u8>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// Registers every type of this module, for `Any`.
pub fn register(registry: &mut quelt::reflect::TypeRegistry) {
    registry
        .register::<Any>()
        .register::<Duration>()
        .register::<Timestamp>()
        .register::<FieldMask>()
        .register::<Struct>()
        .register::<Value>()
        .register::<ListValue>()
        .register::<DoubleValue>()
        .register::<FloatValue>()
        .register::<Int64Value>()
        .register::<UInt64Value>()
        .register::<Int32Value>()
        .register::<UInt32Value>()
        .register::<BoolValue>()
        .register::<StringValue>()
        .register::<BytesValue>();
}
