//! `protobuf_test_messages.proto2` (`test_messages_proto2.proto`), field for field.

use std::collections::HashMap;

use quelt::UnknownFields;

/// Every kind of field, in proto2: singular fields are optional, present or not.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "protobuf_test_messages.proto2")]
pub struct TestAllTypesProto2 {
    // Singular fields.
    #[quelt(int32, optional, tag = "1")]
    pub optional_int32: Option<i32>,
    #[quelt(int64, optional, tag = "2")]
    pub optional_int64: Option<i64>,
    #[quelt(uint32, optional, tag = "3")]
    pub optional_uint32: Option<u32>,
    #[quelt(uint64, optional, tag = "4")]
    pub optional_uint64: Option<u64>,
    #[quelt(sint32, optional, tag = "5")]
    pub optional_sint32: Option<i32>,
    #[quelt(sint64, optional, tag = "6")]
    pub optional_sint64: Option<i64>,
    #[quelt(fixed32, optional, tag = "7")]
    pub optional_fixed32: Option<u32>,
    #[quelt(fixed64, optional, tag = "8")]
    pub optional_fixed64: Option<u64>,
    #[quelt(sfixed32, optional, tag = "9")]
    pub optional_sfixed32: Option<i32>,
    #[quelt(sfixed64, optional, tag = "10")]
    pub optional_sfixed64: Option<i64>,
    #[quelt(float, optional, tag = "11")]
    pub optional_float: Option<f32>,
    #[quelt(double, optional, tag = "12")]
    pub optional_double: Option<f64>,
    #[quelt(bool, optional, tag = "13")]
    pub optional_bool: Option<bool>,
    #[quelt(string, optional, tag = "14")]
    pub optional_string: Option<String>,
    #[quelt(bytes, optional, tag = "15")]
    pub optional_bytes: Option<Vec<u8>>,
    #[quelt(message, tag = "18")]
    pub optional_nested_message: Option<test_all_types_proto2::NestedMessage>,
    #[quelt(message, tag = "19")]
    pub optional_foreign_message: Option<ForeignMessageProto2>,
    #[quelt(
        enumeration = "test_all_types_proto2::NestedEnum",
        optional,
        tag = "21"
    )]
    pub optional_nested_enum: Option<i32>,
    #[quelt(enumeration = "ForeignEnumProto2", optional, tag = "22")]
    pub optional_foreign_enum: Option<i32>,
    #[quelt(string, optional, tag = "24")]
    pub optional_string_piece: Option<String>,
    #[quelt(string, optional, tag = "25")]
    pub optional_cord: Option<String>,
    #[quelt(message, boxed, tag = "27")]
    pub recursive_message: Option<Box<TestAllTypesProto2>>,

    // Repeated fields: numeric ones are unpacked unless they say otherwise.
    #[quelt(int32, repeated, packed = false, tag = "31")]
    pub repeated_int32: Vec<i32>,
    #[quelt(int64, repeated, packed = false, tag = "32")]
    pub repeated_int64: Vec<i64>,
    #[quelt(uint32, repeated, packed = false, tag = "33")]
    pub repeated_uint32: Vec<u32>,
    #[quelt(uint64, repeated, packed = false, tag = "34")]
    pub repeated_uint64: Vec<u64>,
    #[quelt(sint32, repeated, packed = false, tag = "35")]
    pub repeated_sint32: Vec<i32>,
    #[quelt(sint64, repeated, packed = false, tag = "36")]
    pub repeated_sint64: Vec<i64>,
    #[quelt(fixed32, repeated, packed = false, tag = "37")]
    pub repeated_fixed32: Vec<u32>,
    #[quelt(fixed64, repeated, packed = false, tag = "38")]
    pub repeated_fixed64: Vec<u64>,
    #[quelt(sfixed32, repeated, packed = false, tag = "39")]
    pub repeated_sfixed32: Vec<i32>,
    #[quelt(sfixed64, repeated, packed = false, tag = "40")]
    pub repeated_sfixed64: Vec<i64>,
    #[quelt(float, repeated, packed = false, tag = "41")]
    pub repeated_float: Vec<f32>,
    #[quelt(double, repeated, packed = false, tag = "42")]
    pub repeated_double: Vec<f64>,
    #[quelt(bool, repeated, packed = false, tag = "43")]
    pub repeated_bool: Vec<bool>,
    #[quelt(string, repeated, tag = "44")]
    pub repeated_string: Vec<String>,
    #[quelt(bytes, repeated, tag = "45")]
    pub repeated_bytes: Vec<Vec<u8>>,
    #[quelt(message, repeated, tag = "48")]
    pub repeated_nested_message: Vec<test_all_types_proto2::NestedMessage>,
    #[quelt(message, repeated, tag = "49")]
    pub repeated_foreign_message: Vec<ForeignMessageProto2>,
    #[quelt(
        enumeration = "test_all_types_proto2::NestedEnum",
        repeated,
        packed = false,
        tag = "51"
    )]
    pub repeated_nested_enum: Vec<i32>,
    #[quelt(
        enumeration = "ForeignEnumProto2",
        repeated,
        packed = false,
        tag = "52"
    )]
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
        enumeration = "test_all_types_proto2::NestedEnum",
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
        enumeration = "test_all_types_proto2::NestedEnum",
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
    pub map_string_nested_message: HashMap<String, test_all_types_proto2::NestedMessage>,
    #[quelt(map = "string, message", tag = "72")]
    pub map_string_foreign_message: HashMap<String, ForeignMessageProto2>,
    #[quelt(
        map = "string, enumeration(test_all_types_proto2::NestedEnum)",
        tag = "73"
    )]
    pub map_string_nested_enum: HashMap<String, i32>,
    #[quelt(map = "string, enumeration(ForeignEnumProto2)", tag = "74")]
    pub map_string_foreign_enum: HashMap<String, i32>,

    #[quelt(
        oneof = "test_all_types_proto2::OneofField",
        tags = "111, 112, 113, 114, 115, 116, 117, 118, 119"
    )]
    pub oneof_field: Option<test_all_types_proto2::OneofField>,

    // Field numbers 120 to 200 are extensions, kept with the unknown fields.
    #[quelt(group, tag = "201")]
    pub data: Option<test_all_types_proto2::Data>,

    // Defaults.
    #[quelt(int32, optional, default = "-123456789", tag = "241")]
    pub default_int32: Option<i32>,
    #[quelt(int64, optional, default = "-9123456789123456789", tag = "242")]
    pub default_int64: Option<i64>,
    #[quelt(uint32, optional, default = "2123456789", tag = "243")]
    pub default_uint32: Option<u32>,
    #[quelt(uint64, optional, default = "10123456789123456789", tag = "244")]
    pub default_uint64: Option<u64>,
    #[quelt(sint32, optional, default = "-123456789", tag = "245")]
    pub default_sint32: Option<i32>,
    #[quelt(sint64, optional, default = "-9123456789123456789", tag = "246")]
    pub default_sint64: Option<i64>,
    #[quelt(fixed32, optional, default = "2123456789", tag = "247")]
    pub default_fixed32: Option<u32>,
    #[quelt(fixed64, optional, default = "10123456789123456789", tag = "248")]
    pub default_fixed64: Option<u64>,
    #[quelt(sfixed32, optional, default = "-123456789", tag = "249")]
    pub default_sfixed32: Option<i32>,
    #[quelt(sfixed64, optional, default = "-9123456789123456789", tag = "250")]
    pub default_sfixed64: Option<i64>,
    #[quelt(float, optional, default = "9e9", tag = "251")]
    pub default_float: Option<f32>,
    #[quelt(double, optional, default = "7e22", tag = "252")]
    pub default_double: Option<f64>,
    #[quelt(bool, optional, default = "true", tag = "253")]
    pub default_bool: Option<bool>,
    #[quelt(string, optional, default = "Rosebud", tag = "254")]
    pub default_string: Option<String>,
    #[quelt(bytes, optional, default = b"joshua", tag = "255")]
    pub default_bytes: Option<Vec<u8>>,

    // Names that JSON spells in its own way; Rust's are in snake case.
    #[quelt(int32, optional, tag = "401")]
    pub fieldname1: Option<i32>,
    #[quelt(int32, optional, tag = "402")]
    pub field_name2: Option<i32>,
    #[quelt(int32, optional, tag = "403")]
    #[reflect(name = "_field_name3")]
    pub field_name3: Option<i32>,
    #[quelt(int32, optional, tag = "404")]
    #[reflect(name = "field__name4_")]
    pub field_name4: Option<i32>,
    #[quelt(int32, optional, tag = "405")]
    pub field0name5: Option<i32>,
    #[quelt(int32, optional, tag = "406")]
    pub field_0_name6: Option<i32>,
    #[quelt(int32, optional, tag = "407")]
    #[reflect(name = "fieldName7")]
    pub field_name7: Option<i32>,
    #[quelt(int32, optional, tag = "408")]
    #[reflect(name = "FieldName8")]
    pub field_name8: Option<i32>,
    #[quelt(int32, optional, tag = "409")]
    #[reflect(name = "field_Name9")]
    pub field_name9: Option<i32>,
    #[quelt(int32, optional, tag = "410")]
    #[reflect(name = "Field_Name10")]
    pub field_name10: Option<i32>,
    #[quelt(int32, optional, tag = "411")]
    #[reflect(name = "FIELD_NAME11")]
    pub field_name11: Option<i32>,
    #[quelt(int32, optional, tag = "412")]
    #[reflect(name = "FIELD_name12")]
    pub field_name12: Option<i32>,
    #[quelt(int32, optional, tag = "413")]
    #[reflect(name = "__field_name13")]
    pub field_name13: Option<i32>,
    #[quelt(int32, optional, tag = "414")]
    #[reflect(name = "__Field_name14")]
    pub field_name14: Option<i32>,
    #[quelt(int32, optional, tag = "415")]
    #[reflect(name = "field__name15")]
    pub field_name15: Option<i32>,
    #[quelt(int32, optional, tag = "416")]
    #[reflect(name = "field__Name16")]
    pub field_name16: Option<i32>,
    #[quelt(int32, optional, tag = "417")]
    #[reflect(name = "field_name17__")]
    pub field_name17: Option<i32>,
    #[quelt(int32, optional, tag = "418")]
    #[reflect(name = "Field_name18__")]
    pub field_name18: Option<i32>,

    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

/// The types nested in [`TestAllTypesProto2`].
pub mod test_all_types_proto2 {
    use quelt::UnknownFields;

    /// Refers back to the message that holds it: the reference is boxed, so the types have
    /// a size.
    #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
    #[reflect(
        package = "protobuf_test_messages.proto2",
        name = "TestAllTypesProto2.NestedMessage"
    )]
    pub struct NestedMessage {
        #[quelt(int32, optional, tag = "1")]
        pub a: Option<i32>,
        #[quelt(message, boxed, tag = "2")]
        pub corecursive: Option<Box<super::TestAllTypesProto2>>,
        #[quelt(unknown_fields)]
        pub unknown_fields: UnknownFields,
    }

    /// The message holds its value as an `i32`, so values that no variant names survive.
    #[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, quelt::Enumeration, quelt::Reflect)]
    #[reflect(
        package = "protobuf_test_messages.proto2",
        name = "TestAllTypesProto2.NestedEnum"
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

    /// `optional group Data = 201`.
    #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
    #[reflect(
        package = "protobuf_test_messages.proto2",
        name = "TestAllTypesProto2.Data"
    )]
    pub struct Data {
        #[quelt(int32, optional, tag = "202")]
        pub group_int32: Option<i32>,
        #[quelt(uint32, optional, tag = "203")]
        pub group_uint32: Option<u32>,
        #[quelt(unknown_fields)]
        pub unknown_fields: UnknownFields,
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
    }
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "protobuf_test_messages.proto2")]
pub struct ForeignMessageProto2 {
    #[quelt(int32, optional, tag = "1")]
    pub c: Option<i32>,
    #[quelt(unknown_fields)]
    pub unknown_fields: UnknownFields,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, quelt::Enumeration, quelt::Reflect)]
#[reflect(package = "protobuf_test_messages.proto2")]
pub enum ForeignEnumProto2 {
    #[reflect(name = "FOREIGN_FOO")]
    ForeignFoo = 0,
    #[reflect(name = "FOREIGN_BAR")]
    ForeignBar = 1,
    #[reflect(name = "FOREIGN_BAZ")]
    ForeignBaz = 2,
}
