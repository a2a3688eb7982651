//! `protobuf_test_messages.proto3` (`test_messages_proto3.proto`), field for field.

use std::collections::HashMap;

use quelt::UnknownFields;

use crate::well_known::{
    Any, BoolValue, BytesValue, DoubleValue, Duration, FieldMask, FloatValue, Int32Value,
    Int64Value, ListValue, NullValue, StringValue, Struct, Timestamp, UInt32Value, UInt64Value,
    Value,
};

/// Every kind of field, in proto3: singular scalars are written only when they differ from
/// their default.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "protobuf_test_messages.proto3")]
pub struct TestAllTypesProto3 {
    // Singular fields.
    #[quelt(int32, tag = "1")]
    pub optional_int32: i32,
    #[quelt(int64, tag = "2")]
    pub optional_int64: i64,
    #[quelt(uint32, tag = "3")]
    pub optional_uint32: u32,
    #[quelt(uint64, tag = "4")]
    pub optional_uint64: u64,
    #[quelt(sint32, tag = "5")]
    pub optional_sint32: i32,
    #[quelt(sint64, tag = "6")]
    pub optional_sint64: i64,
    #[quelt(fixed32, tag = "7")]
    pub optional_fixed32: u32,
    #[quelt(fixed64, tag = "8")]
    pub optional_fixed64: u64,
    #[quelt(sfixed32, tag = "9")]
    pub optional_sfixed32: i32,
    #[quelt(sfixed64, tag = "10")]
    pub optional_sfixed64: i64,
    #[quelt(float, tag = "11")]
    pub optional_float: f32,
    #[quelt(double, tag = "12")]
    pub optional_double: f64,
    #[quelt(bool, tag = "13")]
    pub optional_bool: bool,
    #[quelt(string, tag = "14")]
    pub optional_string: String,
    #[quelt(bytes, tag = "15")]
    pub optional_bytes: Vec<u8>,
    #[quelt(message, tag = "18")]
    pub optional_nested_message: Option<test_all_types_proto3::NestedMessage>,
    #[quelt(message, tag = "19")]
    pub optional_foreign_message: Option<ForeignMessage>,
    #[quelt(enumeration = "test_all_types_proto3::NestedEnum", tag = "21")]
    pub optional_nested_enum: i32,
    #[quelt(enumeration = "ForeignEnum", tag = "22")]
    pub optional_foreign_enum: i32,
    #[quelt(enumeration = "test_all_types_proto3::AliasedEnum", tag = "23")]
    pub optional_aliased_enum: i32,
    #[quelt(string, tag = "24")]
    pub optional_string_piece: String,
    #[quelt(string, tag = "25")]
    pub optional_cord: String,
    #[quelt(message, boxed, tag = "27")]
    pub recursive_message: Option<Box<TestAllTypesProto3>>,

    // Repeated fields: numeric ones are packed unless they say otherwise.
    #[quelt(int32, repeated, tag = "31")]
    pub repeated_int32: Vec<i32>,
    #[quelt(int64, repeated, tag = "32")]
    pub repeated_int64: Vec<i64>,
    #[quelt(uint32, repeated, tag = "33")]
    pub repeated_uint32: Vec<u32>,
    #[quelt(uint64, repeated, tag = "34")]
    pub repeated_uint64: Vec<u64>,
    #[quelt(sint32, repeated, tag = "35")]
    pub repeated_sint32: Vec<i32>,
    #[quelt(sint64, repeated, tag = "36")]
    pub repeated_sint64: Vec<i64>,
    #[quelt(fixed32, repeated, tag = "37")]
    pub repeated_fixed32: Vec<u32>,
    #[quelt(fixed64, repeated, tag = "38")]
    pub repeated_fixed64: Vec<u64>,
    #[quelt(sfixed32, repeated, tag = "39")]
    pub repeated_sfixed32: Vec<i32>,
    #[quelt(sfixed64, repeated, tag = "40")]
    pub repeated_sfixed64: Vec<i64>,
    #[quelt(float, repeated, tag = "41")]
    pub repeated_float: Vec<f32>,
    #[quelt(double, repeated, tag = "42")]
    pub repeated_double: Vec<f64>,
    #[quelt(bool, repeated, tag = "43")]
    pub repeated_bool: Vec<bool>,
    #[quelt(string, repeated, tag = "44")]
    pub repeated_string: Vec<String>,
    #[quelt(bytes, repeated, tag = "45")]
    pub repeated_bytes: Vec<Vec<u8>>,
    #[quelt(message, repeated, tag = "48")]
    pub repeated_nested_message: Vec<test_all_types_proto3::NestedMessage>,
    #[quelt(message, repeated, tag = "49")]
    pub repeated_foreign_message: Vec<ForeignMessage>,
    #[quelt(
        enumeration = "test_all_types_proto3::NestedEnum",
        repeated,
        tag = "51"
    )]
    pub repeated_nested_enum: Vec<i32>,
    #[quelt(enumeration = "ForeignEnum", repeated, tag = "52")]
    pub repeated_foreign_enum: Vec<i32>,
    #[quelt(string, repeated, tag = "54")]
    pub repeated_string_piece: Vec<String>,
    #[quelt(string, repeated, tag = "55")]
    pub repeated_cord: Vec<String>,

    // Packed, whatever the default.
    #[quelt(int32, repeated, packed, tag = "75")]
    pub packed_int32: Vec<i32>,
    #[quelt(int64, repeated, packed, tag = "76")]
    pub packed_int64: Vec<i64>,
    #[quelt(uint32, repeated, packed, tag = "77")]
    pub packed_uint32: Vec<u32>,
    #[quelt(uint64, repeated, packed, tag = "78")]
    pub packed_uint64: Vec<u64>,
    #[quelt(sint32, repeated, packed, tag = "79")]
    pub packed_sint32: Vec<i32>,
    #[quelt(sint64, repeated, packed, tag = "80")]
    pub packed_sint64: Vec<i64>,
    #[quelt(fixed32, repeated, packed, tag = "81")]
    pub packed_fixed32: Vec<u32>,
    #[quelt(fixed64, repeated, packed, tag = "82")]
    pub packed_fixed64: Vec<u64>,
    #[quelt(sfixed32, repeated, packed, tag = "83")]
    pub packed_sfixed32: Vec<i32>,
    #[quelt(sfixed64, repeated, packed, tag = "84")]
    pub packed_sfixed64: Vec<i64>,
    #[quelt(float, repeated, packed, tag = "85")]
    pub packed_float: Vec<f32>,
    #[quelt(double, repeated, packed, tag = "86")]
    pub packed_double: Vec<f64>,
    #[quelt(bool, repeated, packed, tag = "87")]
    pub packed_bool: Vec<bool>,
    #[quelt(
        enumeration = "test_all_types_proto3::NestedEnum",
        repeated,
        packed,
        tag = "88"
    )]
    pub packed_nested_enum: Vec<i32>,

    // Unpacked, whatever the default.
    #[quelt(int32, repeated, packed = false, tag = "89")]
    pub unpacked_int32: Vec<i32>,
    #[quelt(int64, repeated, packed = false, tag = "90")]
    pub unpacked_int64: Vec<i64>,
    #[quelt(uint32, repeated, packed = false, tag = "91")]
    pub unpacked_uint32: Vec<u32>,
    #[quelt(uint64, repeated, packed = false, tag = "92")]
    pub unpacked_uint64: Vec<u64>,
    #[quelt(sint32, repeated, packed = false, tag = "93")]
    pub unpacked_sint32: Vec<i32>,
    #[quelt(sint64, repeated, packed = false, tag = "94")]
    pub unpacked_sint64: Vec<i64>,
    #[quelt(fixed32, repeated, packed = false, tag = "95")]
    pub unpacked_fixed32: Vec<u32>,
    #[quelt(fixed64, repeated, packed = false, tag = "96")]
    pub unpacked_fixed64: Vec<u64>,
    #[quelt(sfixed32, repeated, packed = false, tag = "97")]
    pub unpacked_sfixed32: Vec<i32>,
    #[quelt(sfixed64, repeated, packed = false, tag = "98")]
    pub unpacked_sfixed64: Vec<i64>,
    #[quelt(float, repeated, packed = false, tag = "99")]
    pub unpacked_float: Vec<f32>,
    #[quelt(double, repeated, packed = false, tag = "100")]
    pub unpacked_double: Vec<f64>,
    #[quelt(bool, repeated, packed = false, tag = "101")]
    pub unpacked_bool: Vec<bool>,
    #[quelt(
        enumeration = "test_all_types_proto3::NestedEnum",
        repeated,
        packed = false,
        tag = "102"
    )]
    pub unpacked_nested_enum: Vec<i32>,

    // Maps.
    #[quelt(map = "int32, int32", tag = "56")]
    pub map_int32_int32: HashMap<i32, i32>,
    #[quelt(map = "int64, int64", tag = "57")]
    pub map_int64_int64: HashMap<i64, i64>,
    #[quelt(map = "uint32, uint32", tag = "58")]
    pub map_uint32_uint32: HashMap<u32, u32>,
    #[quelt(map = "uint64, uint64", tag = "59")]
    pub map_uint64_uint64: HashMap<u64, u64>,
    #[quelt(map = "sint32, sint32", tag = "60")]
    pub map_sint32_sint32: HashMap<i32, i32>,
    #[quelt(map = "sint64, sint64", tag = "61")]
    pub map_sint64_sint64: HashMap<i64, i64>,
    #[quelt(map = "fixed32, fixed32", tag = "62")]
    pub map_fixed32_fixed32: HashMap<u32, u32>,
    #[quelt(map = "fixed64, fixed64", tag = "63")]
    pub map_fixed64_fixed64: HashMap<u64, u64>,
    #[quelt(map = "sfixed32, sfixed32", tag = "64")]
    pub map_sfixed32_sfixed32: HashMap<i32, i32>,
    #[quelt(map = "sfixed64, sfixed64", tag = "65")]
    pub map_sfixed64_sfixed64: HashMap<i64, i64>,
    #[quelt(map = "int32, float", tag = "66")]
    pub map_int32_float: HashMap<i32, f32>,
    #[quelt(map = "int32, double", tag = "67")]
    pub map_int32_double: HashMap<i32, f64>,
    #[quelt(map = "bool, bool", tag = "68")]
    pub map_bool_bool: HashMap<bool, bool>,
    #[quelt(map = "string, string", tag = "69")]
    pub map_string_string: HashMap<String, String>,
    #[quelt(map = "string, bytes", tag = "70")]
    pub map_string_bytes: HashMap<String, Vec<u8>>,
    #[quelt(map = "string, message", tag = "71")]
    pub map_string_nested_message: HashMap<String, test_all_types_proto3::NestedMessage>,
    #[quelt(map = "string, message", tag = "72")]
    pub map_string_foreign_message: HashMap<String, ForeignMessage>,
    #[quelt(
        map = "string, enumeration(test_all_types_proto3::NestedEnum)",
        tag = "73"
    )]
    pub map_string_nested_enum: HashMap<String, i32>,
    #[quelt(map = "string, enumeration(ForeignEnum)", tag = "74")]
    pub map_string_foreign_enum: HashMap<String, i32>,

    #[quelt(
        oneof = "test_all_types_proto3::OneofField",
        tags = "111, 112, 113, 114, 115, 116, 117, 118, 119, 120"
    )]
    pub oneof_field: Option<test_all_types_proto3::OneofField>,

    // Well-known types.
    #[quelt(message, tag = "201")]
    pub optional_bool_wrapper: Option<BoolValue>,
    #[quelt(message, tag = "202")]
    pub optional_int32_wrapper: Option<Int32Value>,
    #[quelt(message, tag = "203")]
    pub optional_int64_wrapper: Option<Int64Value>,
    #[quelt(message, tag = "204")]
    pub optional_uint32_wrapper: Option<UInt32Value>,
    #[quelt(message, tag = "205")]
    pub optional_uint64_wrapper: Option<UInt64Value>,
    #[quelt(message, tag = "206")]
    pub optional_float_wrapper: Option<FloatValue>,
    #[quelt(message, tag = "207")]
    pub optional_double_wrapper: Option<DoubleValue>,
    #[quelt(message, tag = "208")]
    pub optional_string_wrapper: Option<StringValue>,
    #[quelt(message, tag = "209")]
    pub optional_bytes_wrapper: Option<BytesValue>,
    #[quelt(message, repeated, tag = "211")]
    pub repeated_bool_wrapper: Vec<BoolValue>,
    #[quelt(message, repeated, tag = "212")]
    pub repeated_int32_wrapper: Vec<Int32Value>,
    #[quelt(message, repeated, tag = "213")]
    pub repeated_int64_wrapper: Vec<Int64Value>,
    #[quelt(message, repeated, tag = "214")]
    pub repeated_uint32_wrapper: Vec<UInt32Value>,
    #[quelt(message, repeated, tag = "215")]
    pub repeated_uint64_wrapper: Vec<UInt64Value>,
    #[quelt(message, repeated, tag = "216")]
    pub repeated_float_wrapper: Vec<FloatValue>,
    #[quelt(message, repeated, tag = "217")]
    pub repeated_double_wrapper: Vec<DoubleValue>,
    #[quelt(message, repeated, tag = "218")]
    pub repeated_string_wrapper: Vec<StringValue>,
    #[quelt(message, repeated, tag = "219")]
    pub repeated_bytes_wrapper: Vec<BytesValue>,
    #[quelt(message, tag = "301")]
    pub optional_duration: Option<Duration>,
    #[quelt(message, tag = "302")]
    pub optional_timestamp: Option<Timestamp>,
    #[quelt(message, tag = "303")]
    pub optional_field_mask: Option<FieldMask>,
    #[quelt(message, tag = "304")]
    pub optional_struct: Option<Struct>,
    #[quelt(message, tag = "305")]
    pub optional_any: Option<Any>,
    #[quelt(message, tag = "306")]
    pub optional_value: Option<Value>,
    #[quelt(enumeration = "NullValue", tag = "307")]
    pub optional_null_value: i32,
    #[quelt(message, repeated, tag = "311")]
    pub repeated_duration: Vec<Duration>,
    #[quelt(message, repeated, tag = "312")]
    pub repeated_timestamp: Vec<Timestamp>,
    #[quelt(message, repeated, tag = "313")]
    pub repeated_fieldmask: Vec<FieldMask>,
    #[quelt(message, repeated, tag = "324")]
    pub repeated_struct: Vec<Struct>,
    #[quelt(message, repeated, tag = "315")]
    pub repeated_any: Vec<Any>,
    #[quelt(message, repeated, tag = "316")]
    pub repeated_value: Vec<Value>,
    #[quelt(message, repeated, tag = "317")]
    pub repeated_list_value: Vec<ListValue>,

    // Names that JSON spells in its own way; Rust's are in snake case.
    #[quelt(int32, tag = "401")]
    pub fieldname1: i32,
    #[quelt(int32, tag = "402")]
    pub field_name2: i32,
    #[quelt(int32, tag = "403")]
    #[reflect(name = "_field_name3")]
    pub field_name3: i32,
    #[quelt(int32, tag = "404")]
    #[reflect(name = "field__name4_")]
    pub field_name4: i32,
    #[quelt(int32, tag = "405")]
    pub field0name5: i32,
    #[quelt(int32, tag = "406")]
    pub field_0_name6: i32,
    #[quelt(int32, tag = "407")]
    #[reflect(name = "fieldName7")]
    pub field_name7: i32,
    #[quelt(int32, tag = "408")]
    #[reflect(name = "FieldName8")]
    pub field_name8: i32,
    #[quelt(int32, tag = "409")]
    #[reflect(name = "field_Name9")]
    pub field_name9: i32,
    #[quelt(int32, tag = "410")]
    #[reflect(name = "Field_Name10")]
    pub field_name10: i32,
    #[quelt(int32, tag = "411")]
    #[reflect(name = "FIELD_NAME11")]
    pub field_name11: i32,
    #[quelt(int32, tag = "412")]
    #[reflect(name = "FIELD_name12")]
    pub field_name12: i32,
    #[quelt(int32, tag = "413")]
    #[reflect(name = "__field_name13")]
    pub field_name13: i32,
    #[quelt(int32, tag = "414")]
    #[reflect(name = "__Field_name14")]
    pub field_name14: i32,
    #[quelt(int32, tag = "415")]
    #[reflect(name = "field__name15")]
    pub field_name15: i32,
    #[quelt(int32, tag = "416")]
    #[reflect(name = "field__Name16")]
    pub field_name16: i32,
    #[quelt(int32, tag = "417")]
    #[reflect(name = "field_name17__")]
    pub field_name17: i32,
    #[quelt(int32, tag = "418")]
    #[reflect(name = "Field_name18__")]
    pub field_name18: i32,

    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// The types nested in [`TestAllTypesProto3`].
pub mod test_all_types_proto3 {
    use quelt::UnknownFields;

    /// Refers back to the message that holds it: the reference is boxed, so the types have
    /// a size.
    #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
    #[reflect(
        package = "protobuf_test_messages.proto3",
        name = "TestAllTypesProto3.NestedMessage"
    )]
    pub struct NestedMessage {
        #[quelt(int32, tag = "1")]
        pub a: i32,
        #[quelt(message, boxed, tag = "2")]
        pub corecursive: Option<Box<super::TestAllTypesProto3>>,
        #[quelt(unknown_fields)]
        pub unknown_fields: UnknownFields,
    }

    /// The message holds its value as an `i32`, so values that no variant names survive.
    #[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, quelt::Enumeration, quelt::Reflect)]
    #[reflect(
        package = "protobuf_test_messages.proto3",
        name = "TestAllTypesProto3.NestedEnum"
    )]
    pub enum NestedEnum {
        #[reflect(name = "FOO")]
        Foo = 0,
        #[reflect(name = "BAR")]
        Bar = 1,
        #[reflect(name = "BAZ")]
        Baz = 2,
        /// Negative on purpose.
        #[reflect(name = "NEG")]
        Neg = -1,
    }

    /// An enum with aliases: a Rust enum holds one variant per value, so the other names
    /// of 2 are constants, and the description lists them as aliases of the variant.
    #[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, quelt::Enumeration, quelt::Reflect)]
    #[reflect(
        package = "protobuf_test_messages.proto3",
        name = "TestAllTypesProto3.AliasedEnum"
    )]
    pub enum AliasedEnum {
        #[reflect(name = "ALIAS_FOO")]
        AliasFoo = 0,
        #[reflect(name = "ALIAS_BAR")]
        AliasBar = 1,
        #[reflect(name = "ALIAS_BAZ", alias = "MOO", alias = "moo", alias = "bAz")]
        AliasBaz = 2,
    }

    #[allow(non_upper_case_globals)]
    impl AliasedEnum {
        pub const MOO: AliasedEnum = AliasedEnum::AliasBaz;
        pub const moo: AliasedEnum = AliasedEnum::AliasBaz;
        pub const bAz: AliasedEnum = AliasedEnum::AliasBaz;
    }

    /// `oneof oneof_field`: at most one of these is set.
    #[derive(Clone, PartialEq, quelt::Oneof, quelt::Reflect)]
    pub enum OneofField {
        #[quelt(uint32, tag = "111")]
        OneofUint32(u32),
        #[quelt(message, tag = "112")]
        OneofNestedMessage(NestedMessage),
        #[quelt(string, tag = "113")]
        OneofString(String),
        #[quelt(bytes, tag = "114")]
        OneofBytes(Vec<u8>),
        #[quelt(bool, tag = "115")]
        OneofBool(bool),
        #[quelt(uint64, tag = "116")]
        OneofUint64(u64),
        #[quelt(float, tag = "117")]
        OneofFloat(f32),
        #[quelt(double, tag = "118")]
        OneofDouble(f64),
        #[quelt(enumeration = "NestedEnum", tag = "119")]
        OneofEnum(i32),
        #[quelt(enumeration = "super::NullValue", tag = "120")]
        OneofNullValue(i32),
    }
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "protobuf_test_messages.proto3")]
pub struct ForeignMessage {
    #[quelt(int32, tag = "1")]
    pub c: i32,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, quelt::Enumeration, quelt::Reflect)]
#[reflect(package = "protobuf_test_messages.proto3")]
pub enum ForeignEnum {
    #[reflect(name = "FOREIGN_FOO")]
    ForeignFoo = 0,
    #[reflect(name = "FOREIGN_BAR")]
    ForeignBar = 1,
    #[reflect(name = "FOREIGN_BAZ")]
    ForeignBaz = 2,
}
