// Random declarations: `quelt-declgen --seed 1 --count 20`, kept as written then.

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E1 {
    #[reflect(name = "E1_A")]
    A = -1,
    #[reflect(name = "E1_B")]
    B = 100,
    #[reflect(name = "E1_C")]
    C = 2147483647,
    #[reflect(name = "E1_D")]
    D = 0,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E2 {
    #[reflect(name = "E2_A")]
    A = -6904,
    #[reflect(name = "E2_B")]
    B = 5,
    #[reflect(name = "E2_None")]
    None = -2147483648,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E3 {
    #[reflect(name = "E3_A")]
    A = 5,
    #[reflect(name = "E3_B")]
    B = 100,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E4 {
    #[reflect(name = "E4_A")]
    A = 0,
    #[reflect(name = "E4_B")]
    B = -20365,
    #[reflect(name = "E4_C")]
    C = 5,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E5 {
    #[reflect(name = "E5_Ok")]
    Ok = 2,
    #[reflect(name = "E5_B")]
    B = -29854,
    #[reflect(name = "E5_C")]
    C = -6487,
    #[reflect(name = "E5_Some")]
    Some = 1,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E6 {
    #[reflect(name = "E6_A")]
    A = 0,
    #[reflect(name = "E6_B")]
    B = 100,
    #[reflect(name = "E6_C")]
    C = -2147483648,
    #[reflect(name = "E6_D")]
    D = 1,
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O9 {
    #[reflect(name = "o0_0")]
    #[quelt(group)]
    #[quelt(tag = "8")]
    V0(G10),
    #[reflect(name = "o0_1")]
    #[quelt(sint32, tag = "+9")]
    V1(i32),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O12 {
    #[reflect(name = "o1_0")]
    #[quelt(tag = 7u32)]
    #[quelt(uint64)]
    Err(u64),
    #[reflect(name = "o1_1")]
    #[quelt(uint64, tag = 14u32)]
    V1(u64),
    #[reflect(name = "o1_2")]
    #[quelt(tag = "+12", group)]
    V2(G13),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum Formatter {
    #[reflect(name = "o2_0")]
    #[quelt(group)]
    #[quelt(tag = 3)]
    Some(G16),
    #[reflect(name = "o2_1")]
    #[quelt(sint64)]
    #[quelt(tag = "8")]
    V1(i64),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O17 {
    #[reflect(name = "o3_0")]
    #[quelt(tag = "16")]
    #[quelt(message)]
    V0(M11),
    #[reflect(name = "o3_1")]
    #[quelt(tag = "+13", float)]
    Inner(f32),
    #[reflect(name = "o3_2")]
    #[quelt(tag = "536870911", double)]
    V2(f64),
    #[reflect(name = "o3_3")]
    #[quelt(tag = "12")]
    #[quelt(group)]
    V3(G18),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum Inner {
    #[reflect(name = "o4_0")]
    #[quelt(tag(1), bool)]
    V0(bool),
    #[reflect(name = "o4_1")]
    /// A field.
    #[quelt(tag = "12", message)]
    V1(M11),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O21 {
    #[reflect(name = "o5_0")]
    #[quelt(message)]
    #[quelt(tag = 536870911u32)]
    V0(M11),
    #[reflect(name = "o5_1")]
    #[quelt(tag = "+4")]
    #[quelt(message)]
    V1(M15),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O22 {
    #[reflect(name = "o6_0")]
    #[quelt(tag = "5")]
    #[quelt(default = 4870057771871250972i64, sint64)]
    None(i64),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O24 {
    #[reflect(name = "o7_0")]
    #[quelt(bool)]
    #[quelt(tag = "+8")]
    Err(bool),
    #[reflect(name = "o7_1")]
    #[quelt(sint32)]
    #[quelt(tag(11))]
    V1(i32),
    #[reflect(name = "o7_2")]
    #[quelt(tag(12), message)]
    V2(M15),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O35 {
    #[reflect(name = "o8_0")]
    /// A field.
    #[quelt(tag(3))]
    #[quelt(sint32)]
    V0(i32),
    #[reflect(name = "o8_1")]
    #[quelt(enumeration(E4))]
    #[quelt(tag = "4")]
    Err(i32),
    #[reflect(name = "o8_2")]
    #[quelt(message, boxed)]
    #[quelt(tag(11))]
    V2(::std::boxed::Box<M28>),
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M7 {
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M8 {
    #[reflect(name = "o0")]
    #[quelt(tags = "8, 9")]
    #[quelt(oneof = "O9")]
    pub f0: ::std::option::Option<O9>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M8.G10")]
pub struct G10 {
    #[quelt(optional, int32, tag = 7)]
    pub f0: ::std::option::Option<i32>,
    #[quelt(repeated, uint32)]
    pub f1: ::std::vec::Vec<u32>,
    #[quelt(tag = "+5", optional, uint64)]
    pub f2: ::std::option::Option<u64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct Buf<const N: usize> {
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M11 {
    #[quelt(string)]
    pub f0: ::std::string::String,
    #[reflect(name = "o1")]
    #[quelt(tags = "12, 14, 7", oneof = "O12")]
    pub f1: ::std::option::Option<O12>,
    #[quelt(btree_map = "uint64, sint32")]
    #[quelt(tag = "13")]
    pub f2: ::std::collections::BTreeMap<u64, i32>,
    #[quelt(default = 7)]
    #[quelt(tag = "3")]
    #[quelt(uint64)]
    pub f3: u64,
    #[quelt(hash_map = "sint32, bytes")]
    #[quelt(tag = "+20")]
    pub f4: ::std::collections::HashMap<i32, ::std::vec::Vec<u8>>,
    /// A field.
    #[quelt(tag(11))]
    #[quelt(uint32)]
    #[quelt(default = " 100 ")]
    pub f5: u32,
    #[reflect(name = "g14")]
    /// A field.
    #[quelt(required)]
    #[quelt(tag(4))]
    #[quelt(group)]
    pub ctx: G14,
    #[quelt(unknown_fields)]
    pub f7: ::quelt::UnknownFields,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M11.G13")]
pub struct G13 {
    #[quelt(float)]
    #[quelt(optional)]
    #[quelt(default = "-inf")]
    pub oneof: ::std::option::Option<f32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M11.G14")]
pub struct G14 {
    #[quelt(default = "0", tag = 5)]
    #[quelt(sfixed64)]
    pub r#use: i64,
    #[quelt(repeated)]
    #[quelt(float)]
    pub r#as: ::std::vec::Vec<f32>,
    #[quelt(uint32, required)]
    #[quelt(tag = 13u32)]
    pub f2: u32,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M15 {
    /// A field.
    #[quelt(uint32, tag = "+2")]
    pub r#as: u32,
    #[reflect(name = "o2")]
    #[quelt(tags(3, 8), oneof(Formatter))]
    pub f1: ::std::option::Option<Formatter>,
    #[quelt(optional)]
    #[quelt(int32)]
    pub wrapper: ::std::option::Option<i32>,
    #[quelt(optional, fixed32)]
    pub r#try: ::std::option::Option<u32>,
    #[reflect(name = "o3")]
    #[quelt(oneof(O17))]
    #[quelt(tags(16, 536870911, 12, 13))]
    pub f4: ::std::option::Option<O17>,
    #[quelt(tag = "18", sint64)]
    pub f5: i64,
    /// A field.
    #[quelt(message)]
    #[quelt(tag = 6u32)]
    pub clear: ::std::option::Option<M8>,
    #[quelt(sfixed32)]
    #[quelt(required)]
    pub f7: i32,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M15.G16")]
pub struct G16 {
    /// A field.
    #[quelt(repeated, uint64)]
    pub tag: ::std::vec::Vec<u64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M15.G18")]
pub struct G18 {
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct Enumeration<T: ::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage + ::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq> {
    #[quelt(message, tag = "5")]
    #[quelt(repeated)]
    pub f0: ::std::vec::Vec<T>,
    #[quelt(tag = "9", float)]
    pub r#type: f32,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M19 {
    #[reflect(name = "o4")]
    #[quelt(tags(1, 12))]
    #[quelt(oneof(Inner))]
    pub f0: ::std::option::Option<Inner>,
    #[quelt(sint32)]
    pub f1: i32,
    #[quelt(uint32)]
    pub r#abstract: u32,
    #[quelt(bytes)]
    #[quelt(repeated)]
    pub r#move: ::std::vec::Vec<::std::vec::Vec<u8>>,
    #[quelt(boxed)]
    #[quelt(optional)]
    #[quelt(message)]
    pub f4: ::std::option::Option<::std::boxed::Box<M15>>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct KeyWrapper;

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M20<T> where T: ::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage + ::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq {
    #[quelt(message)]
    pub r#match: ::std::option::Option<T>,
    #[quelt(message)]
    pub f1: ::std::option::Option<M8>,
    #[reflect(name = "o5")]
    #[quelt(oneof = "O21", tags = "4, 536870911")]
    pub f2: ::std::option::Option<O21>,
    #[quelt(int32, tag = "10", default = 100i32)]
    pub error: i32,
    #[quelt(tag = 16u32)]
    #[quelt(map = "sint32 , uint64")]
    pub en: ::std::collections::HashMap<i32, u64>,
    #[reflect(name = "o6")]
    #[quelt(tags = "5")]
    #[quelt(oneof(O22))]
    pub r#box: ::std::option::Option<O22>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M23 {
    #[quelt(double)]
    pub f0: f64,
    #[reflect(name = "o7")]
    #[quelt(tags = "11, 12, 8", oneof(O24))]
    pub f1: ::std::option::Option<O24>,
    #[quelt(tag = 17u32)]
    #[quelt(repeated)]
    #[quelt(uint32)]
    pub ctx: ::std::vec::Vec<u32>,
    #[quelt(hash_map = "fixed64,message")]
    pub f3: ::std::collections::HashMap<u64, KeyWrapper>,
    #[quelt(uint32, optional)]
    pub f4: ::std::option::Option<u32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M25 {
    #[reflect(name = "g26")]
    #[quelt(required, group)]
    pub oneof: G26,
    #[quelt(uint64)]
    #[quelt(tag = "8")]
    #[quelt(optional)]
    pub f1: ::std::option::Option<u64>,
    #[quelt(required, message)]
    pub f2: M15,
    #[reflect(name = "g27")]
    #[quelt(group)]
    pub f3: ::std::option::Option<G27>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M25.G26")]
pub struct G26 {
    #[quelt(required, sint32)]
    pub wire_type: i32,
    #[quelt(float)]
    pub f1: f32,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M25.G27")]
pub struct G27 {
    #[quelt(enumeration(E4))]
    #[quelt(default = "B")]
    pub f0: i32,
    #[quelt(sint64, tag = "+2", required)]
    pub f1: i64,
    #[quelt(enumeration(E4))]
    pub f2: i32,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct MapWrapper {
    #[quelt(unknown_fields)]
    pub f0: ::quelt::UnknownFields,
    #[quelt(tag = "+8", repeated, uint32)]
    pub f1: ::std::vec::Vec<u32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M28;

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M29 {
    #[quelt(uint32, optional)]
    #[quelt(packed = false)]
    pub r#use: ::std::option::Option<u32>,
    #[quelt(bytes)]
    pub f1: ::std::vec::Vec<u8>,
    #[quelt(sint64)]
    #[quelt(repeated)]
    pub key: ::std::vec::Vec<i64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M30 {
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M31 {
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M32 {
    #[quelt(repeated)]
    #[quelt(packed(true))]
    #[quelt(uint32)]
    pub f0: ::std::vec::Vec<u32>,
    /// A field.
    #[quelt(repeated, packed)]
    #[quelt(int32)]
    pub f1: ::std::vec::Vec<i32>,
    /// A field.
    #[quelt(fixed32)]
    #[quelt(repeated)]
    #[quelt(packed(true))]
    pub f2: ::std::vec::Vec<u32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M33 {
    #[quelt(packed = false)]
    #[quelt(sint32)]
    pub f0: i32,
    #[quelt(sfixed32, required)]
    pub f1: i32,
    #[quelt(optional)]
    #[quelt(default = 0.25)]
    #[quelt(float)]
    pub f2: ::std::option::Option<f32>,
    #[quelt(uint64)]
    #[quelt(tag(4))]
    pub wire_type: u64,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M34(
    #[reflect(name = "f0")]
    #[quelt(repeated)]
    #[quelt(sfixed64)]
    #[quelt(packed(false))]
    pub ::std::vec::Vec<i64>,
    #[reflect(name = "f1")]
    #[quelt(hash_map = "sfixed64, bytes")]
    pub ::std::collections::HashMap<i64, ::std::vec::Vec<u8>>,
    #[reflect(name = "o8")]
    #[quelt(tags(11, 3, 4))]
    #[quelt(oneof(O35))]
    pub ::std::option::Option<O35>,
);

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M36 {
    /// A field.
    #[quelt(optional)]
    #[quelt(enumeration = "self::E3")]
    pub f0: ::std::option::Option<i32>,
    #[quelt(repeated, message)]
    pub f1: ::std::vec::Vec<M19>,
    #[quelt(message)]
    #[quelt(repeated)]
    pub f2: ::std::vec::Vec<M32>,
    #[reflect(name = "g37")]
    #[quelt(boxed, group, optional)]
    pub f3: ::std::option::Option<::std::boxed::Box<G37>>,
    #[quelt(bytes = "bytes", repeated, tag = "12")]
    pub f4: ::std::vec::Vec<::quelt::bytes::Bytes>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M36.G37")]
pub struct G37 {
}
