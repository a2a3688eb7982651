// Random declarations: `quelt-declgen --seed 2 --count 20`, kept as written then.

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum Bytes {
    #[reflect(name = "Bytes_A")]
    A = 0,
    #[reflect(name = "Bytes_B")]
    B = 2147483647,
    #[reflect(name = "Bytes_C")]
    C = 5,
    #[reflect(name = "Bytes_D")]
    D = 1,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E1 {
    #[reflect(name = "E1_A")]
    A = 5845,
    #[reflect(name = "E1_B")]
    B = 100,
    #[reflect(name = "E1_C")]
    C = 28558,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E2 {
    #[reflect(name = "E2_A")]
    A = 0,
    #[reflect(name = "E2_B")]
    B = 5,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E3 {
    #[reflect(name = "E3_A")]
    A = 2,
    #[reflect(name = "E3_B")]
    B = 0,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E4 {
    #[reflect(name = "E4_Some")]
    Some = 13783,
    #[reflect(name = "E4_B")]
    B = 100,
    #[reflect(name = "E4_C")]
    C = -1,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, ::quelt::Enumeration,
         ::quelt::Reflect)]
#[reflect(package = "random")]
pub enum E5 {
    #[reflect(name = "E5_A")]
    A = 29628,
    #[reflect(name = "E5_B")]
    B = 100,
    #[reflect(name = "E5_None")]
    None = 5,
    #[reflect(name = "E5_D")]
    D = -1,
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O8 {
    #[reflect(name = "o0_0")]
    #[quelt(message, boxed, tag = "+2")]
    Inner(::std::boxed::Box<M6>),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O10 {
    #[reflect(name = "o1_0")]
    #[quelt(group, tag = "536870911")]
    Default(G11),
    #[reflect(name = "o1_1")]
    #[quelt(tag = 6)]
    #[quelt(sfixed64)]
    V1(i64),
    #[reflect(name = "o1_2")]
    #[quelt(message, tag = "+18999")]
    V2(M7),
    #[reflect(name = "o1_3")]
    #[quelt(bytes, tag = "14")]
    V3(::std::vec::Vec<u8>),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O14 {
    #[reflect(name = "o2_0")]
    #[quelt(default = "1", sint32)]
    #[quelt(tag(7))]
    V0(i32),
    #[reflect(name = "o2_1")]
    #[quelt(tag = "14")]
    #[quelt(message)]
    Inner(M6),
    #[reflect(name = "o2_2")]
    #[quelt(fixed32, tag(10))]
    V2(u32),
    #[reflect(name = "o2_3")]
    #[quelt(tag = "19")]
    #[quelt(double)]
    V3(f64),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O18 {
    #[reflect(name = "o3_0")]
    #[quelt(tag = 536870911, group)]
    V0(G19),
    #[reflect(name = "o3_1")]
    #[quelt(sfixed32)]
    #[quelt(tag = "3")]
    V1(i32),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O21 {
    #[reflect(name = "o4_0")]
    #[quelt(uint64, tag = "6")]
    V0(u64),
    #[reflect(name = "o4_1")]
    #[quelt(boxed)]
    #[quelt(message)]
    #[quelt(tag = "+22")]
    V1(::std::boxed::Box<M7>),
    #[reflect(name = "o4_2")]
    #[quelt(group)]
    #[quelt(tag = "7")]
    #[quelt(boxed)]
    V2(::std::boxed::Box<G22>),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O26 {
    #[reflect(name = "o5_0")]
    #[quelt(double, tag = "+3")]
    #[quelt(default = "-2.25")]
    V0(f64),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O32 {
    #[reflect(name = "o6_0")]
    #[quelt(group)]
    #[quelt(tag(1))]
    V0(G33),
    #[reflect(name = "o6_1")]
    #[quelt(group, tag = "12")]
    V1(G34),
    #[reflect(name = "o6_2")]
    #[quelt(tag = "10")]
    #[quelt(group)]
    V2(G35),
    #[reflect(name = "o6_3")]
    #[quelt(tag = 5u32, bool)]
    V3(bool),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum KeyWrapper {
    #[reflect(name = "o7_0")]
    #[quelt(sfixed32)]
    #[quelt(tag(17))]
    V0(i32),
    #[reflect(name = "o7_1")]
    /// A field.
    #[quelt(tag = "7")]
    #[quelt(int64)]
    V1(i64),
}

#[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
pub enum O40 {
    #[reflect(name = "o8_0")]
    #[quelt(tag = 1u32, group)]
    Inner(G41),
    #[reflect(name = "o8_1")]
    #[quelt(double)]
    #[quelt(tag = "+2")]
    V1(f64),
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M6 {
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M7 {
    #[quelt(unknown_fields)]
    pub f0: ::quelt::UnknownFields,
    #[reflect(name = "o0")]
    #[quelt(oneof(O8), tags(2))]
    pub error: ::std::option::Option<O8>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M9 {
    #[reflect(name = "o1")]
    #[quelt(oneof = "O10")]
    #[quelt(tags = "536870911, 6, 14, 18999")]
    pub f0: ::std::option::Option<O10>,
    #[quelt(double, tag = "9")]
    #[quelt(default = "3")]
    pub f1: f64,
    #[reflect(name = "g12")]
    #[quelt(group, repeated)]
    pub r#box: ::std::vec::Vec<G12>,
    #[quelt(sfixed32)]
    #[quelt(optional)]
    #[quelt(default = 100)]
    pub f3: ::std::option::Option<i32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M9.G11")]
pub struct G11 {
    #[quelt(bytes, optional)]
    pub f0: ::std::option::Option<::std::vec::Vec<u8>>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M9.G12")]
pub struct G12 {
    #[quelt(uint64, optional)]
    #[quelt(default = 0)]
    pub val: ::std::option::Option<u64>,
    #[quelt(sfixed32)]
    pub f1: i32,
    #[quelt(optional, tag(9))]
    #[quelt(uint32, default = 2080839451u32)]
    pub r#loop: ::std::option::Option<u32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M13<const N: usize> {
    #[quelt(float)]
    pub f0: f32,
    #[quelt(tag = 4u32, sint64, required)]
    pub builder: i64,
    #[reflect(name = "o2")]
    #[quelt(oneof = "O14")]
    #[quelt(tags = "19, 10, 7, 14")]
    pub r#as: ::std::option::Option<O14>,
    #[quelt(fixed32)]
    #[quelt(required)]
    pub f3: u32,
    #[quelt(unknown_fields)]
    pub r#struct: ::quelt::UnknownFields,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M15 {
    #[reflect(name = "g16")]
    #[quelt(group, required)]
    #[quelt(tag(3))]
    pub f0: G16,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M15.G16")]
pub struct G16 {
    #[quelt(bool)]
    #[quelt(optional)]
    #[quelt(tag(1))]
    pub f0: ::std::option::Option<bool>,
    #[quelt(tag(9), sfixed64)]
    pub f1: i64,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M17 {
    /// A field.
    #[quelt(optional, message)]
    #[quelt(boxed)]
    pub f0: ::std::option::Option<::std::boxed::Box<Self>>,
    #[quelt(bool)]
    #[quelt(tag = 2)]
    #[quelt(default = " false")]
    pub r#as: bool,
    #[quelt(tag = "4")]
    #[quelt(bytes)]
    #[quelt(optional)]
    pub tag: ::std::option::Option<::std::vec::Vec<u8>>,
    #[quelt(sint32)]
    pub f3: i32,
    #[quelt(optional)]
    #[quelt(sfixed32)]
    pub inner: ::std::option::Option<i32>,
    #[quelt(int64)]
    pub f5: i64,
    #[reflect(name = "o3")]
    /// A field.
    #[quelt(tags = "536870911,3", oneof = "O18")]
    pub f6: ::std::option::Option<O18>,
    #[quelt(btree_map(uint64, fixed32), tag = "22")]
    pub f7: ::std::collections::BTreeMap<u64, u32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M17.G19")]
pub struct G19 {
    #[quelt(double)]
    #[quelt(tag = 1u32)]
    #[quelt(optional)]
    pub f0: ::std::option::Option<f64>,
    #[quelt(sfixed64)]
    pub ctx: i64,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M20(
    #[reflect(name = "f0")]
    /// A field.
    #[quelt(fixed64, optional)]
    pub ::std::option::Option<u64>,
    #[reflect(name = "f1")]
    #[quelt(tag = "8", sint32)]
    pub i32,
    #[reflect(name = "f2")]
    #[quelt(double)]
    #[quelt(tag = "9")]
    pub f64,
    #[reflect(name = "f3")]
    #[quelt(map = "string, message")]
    pub ::std::collections::HashMap<::std::string::String, M9>,
    #[reflect(name = "f4")]
    #[quelt(sint64, tag = 11u32)]
    pub i64,
    #[reflect(name = "f5")]
    #[quelt(repeated, bytes = "vec")]
    pub ::std::vec::Vec<::std::vec::Vec<u8>>,
    #[reflect(name = "o4")]
    #[quelt(oneof(O21))]
    #[quelt(tags = "7, 6, 22")]
    pub ::std::option::Option<O21>,
    #[reflect(name = "f7")]
    #[quelt(repeated)]
    #[quelt(packed = "false")]
    #[quelt(uint32)]
    pub ::std::vec::Vec<u32>,
);

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M20.G22")]
pub struct G22 {
    #[quelt(int64)]
    #[quelt(tag(7))]
    pub f0: i64,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M23<const N: usize> {
    #[quelt(btree_map = "int64,uint32")]
    pub f0: ::std::collections::BTreeMap<i64, u32>,
    #[quelt(sint64)]
    pub f1: i64,
    #[quelt(packed(false), tag = "+10", repeated, sfixed32)]
    pub f2: ::std::vec::Vec<i32>,
    /// A field.
    #[quelt(btree_map(int64, float))]
    pub f3: ::std::collections::BTreeMap<i64, f32>,
    #[quelt(unknown_fields)]
    pub f4: ::quelt::UnknownFields,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct WireType<T: ::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage + ::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq> {
    #[quelt(repeated, message)]
    #[quelt(boxed)]
    pub f0: ::std::vec::Vec<::std::boxed::Box<T>>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M24 {
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M25(
    #[reflect(name = "f0")]
    #[quelt(string)]
    #[quelt(repeated, tag = 10u32)]
    pub ::std::vec::Vec<::std::string::String>,
    #[reflect(name = "o5")]
    #[quelt(tags = "3", oneof = "O26")]
    pub ::std::option::Option<O26>,
    #[reflect(name = "f2")]
    #[quelt(sfixed32, required)]
    #[quelt(tag = "14")]
    pub i32,
    #[reflect(name = "f3")]
    #[quelt(tag(15), int64)]
    #[quelt(required)]
    pub i64,
    #[reflect(name = "f4")]
    /// A field.
    #[quelt(message, boxed)]
    pub ::std::option::Option<::std::boxed::Box<Self>>,
);

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M27<T: ::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage + ::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq> {
    #[quelt(tag = "1")]
    #[quelt(message)]
    pub f0: ::std::option::Option<T>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M28 {
    #[quelt(hash_map = "sint32 , sint32", tag = "3")]
    pub buf: ::std::collections::HashMap<i32, i32>,
    #[quelt(required, default = 1i32, sint32)]
    pub f1: i32,
    #[quelt(map = "int64 , int64")]
    pub f2: ::std::collections::HashMap<i64, i64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M29 {
    #[quelt(hash_map = "sint64,message")]
    pub encode: ::std::collections::HashMap<i64, M9>,
    #[quelt(message)]
    #[quelt(tag(7))]
    #[quelt(repeated)]
    pub f1: ::std::vec::Vec<M7>,
    #[quelt(default = "0")]
    #[quelt(optional)]
    #[quelt(int64)]
    pub f2: ::std::option::Option<i64>,
    #[quelt(uint64)]
    #[quelt(optional)]
    pub f3: ::std::option::Option<u64>,
    #[quelt(fixed32)]
    pub f4: u32,
    #[quelt(btree_map = "uint64, bool")]
    pub f5: ::std::collections::BTreeMap<u64, bool>,
    #[reflect(name = "g30")]
    #[quelt(group)]
    #[quelt(optional)]
    #[quelt(tag = "5")]
    pub f6: ::std::option::Option<G30>,
    #[quelt(unknown_fields)]
    pub f7: ::quelt::UnknownFields,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M29.G30")]
pub struct G30 {
    #[quelt(uint32, optional)]
    pub f0: ::std::option::Option<u32>,
    #[quelt(repeated)]
    #[quelt(uint64)]
    pub f1: ::std::vec::Vec<u64>,
    /// A field.
    #[quelt(packed = false)]
    #[quelt(sfixed64)]
    #[quelt(tag = 13, optional)]
    pub r#in: ::std::option::Option<i64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M31 {
    #[reflect(name = "o6")]
    /// A field.
    #[quelt(oneof(O32), tags = "12,10,5,1")]
    pub f0: ::std::option::Option<O32>,
    #[reflect(name = "g36")]
    #[quelt(repeated)]
    #[quelt(group)]
    #[quelt(boxed)]
    pub f1: ::std::vec::Vec<::std::boxed::Box<G36>>,
    #[reflect(name = "o7")]
    #[quelt(oneof = "KeyWrapper")]
    #[quelt(tags = "7,17")]
    pub f2: ::std::option::Option<KeyWrapper>,
    #[quelt(required, fixed32)]
    pub f3: u32,
    #[reflect(name = "g37")]
    #[quelt(group)]
    pub f4: ::std::option::Option<G37>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M31.G33")]
pub struct G33 {
    #[quelt(default = " 8408325974813551835 ", optional, sfixed64)]
    pub f0: ::std::option::Option<i64>,
    #[quelt(tag = "+5", double)]
    pub f1: f64,
    #[quelt(required)]
    #[quelt(tag = "7")]
    #[quelt(uint64)]
    pub f2: u64,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M31.G34")]
pub struct G34 {
    #[quelt(default = "-100", int32, tag = "8")]
    pub r#type: i32,
    #[quelt(float, repeated)]
    pub f1: ::std::vec::Vec<f32>,
    #[quelt(sint32)]
    #[quelt(default = " 0 ")]
    #[quelt(tag = "14", optional)]
    pub f2: ::std::option::Option<i32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M31.G35")]
pub struct G35 {
    #[quelt(tag(9), string, repeated)]
    pub f0: ::std::vec::Vec<::std::string::String>,
    #[quelt(optional)]
    #[quelt(sfixed32)]
    pub f1: ::std::option::Option<i32>,
    #[quelt(fixed32)]
    #[quelt(optional)]
    pub r#abstract: ::std::option::Option<u32>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M31.G36")]
pub struct G36 {
    #[quelt(fixed32)]
    pub f0: u32,
    /// A field.
    #[quelt(bytes = "bytes")]
    pub f1: ::quelt::bytes::Bytes,
    #[quelt(default = "-1", sfixed32)]
    pub r#dyn: i32,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M31.G37")]
pub struct G37 {
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M38<const N: usize>(
    #[reflect(name = "f0")]
    #[quelt(tag(8))]
    #[quelt(hash_map = "bool,enumeration( Bytes )")]
    pub ::std::collections::HashMap<bool, i32>,
    #[reflect(name = "f1")]
    #[quelt(required)]
    #[quelt(uint32)]
    pub u32,
    #[reflect(name = "f2")]
    #[quelt(fixed32)]
    #[quelt(required)]
    #[quelt(default = "1")]
    pub u32,
    #[reflect(name = "f3")]
    #[quelt(double)]
    pub f64,
    #[quelt(unknown_fields)]
    pub ::quelt::UnknownFields,
    #[reflect(name = "f5")]
    #[quelt(map = "uint64,uint32")]
    #[quelt(tag(12))]
    pub ::std::collections::HashMap<u64, u32>,
    #[reflect(name = "f6")]
    #[quelt(tag(16), packed = "true", repeated, sint64)]
    pub ::std::vec::Vec<i64>,
    #[reflect(name = "f7")]
    #[quelt(sint32, optional)]
    pub ::std::option::Option<i32>,
);

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M39 {
    #[reflect(name = "o8")]
    #[quelt(oneof(O40))]
    #[quelt(tags = "2,1")]
    pub f0: ::std::option::Option<O40>,
    #[quelt(tag = 3)]
    #[quelt(uint64, repeated)]
    pub f1: ::std::vec::Vec<u64>,
    #[reflect(name = "g42")]
    #[quelt(boxed)]
    #[quelt(group)]
    pub r#box: ::std::option::Option<::std::boxed::Box<G42>>,
    #[quelt(repeated, tag(15))]
    #[quelt(message)]
    pub f3: ::std::vec::Vec<Self>,
    #[quelt(optional)]
    #[quelt(default = b"")]
    #[quelt(bytes = "vec")]
    pub r#as: ::std::option::Option<::std::vec::Vec<u8>>,
    #[quelt(default = 0u64, uint64)]
    pub tag: u64,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M39.G41")]
pub struct G41 {
    /// A field.
    #[quelt(sfixed64, packed = false)]
    #[quelt(tag = 7, optional)]
    pub f0: ::std::option::Option<i64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random", name = "M39.G42")]
pub struct G42 {
    #[quelt(sfixed64)]
    #[quelt(optional)]
    pub wrapper: ::std::option::Option<i64>,
    #[quelt(optional, bool)]
    pub r#loop: ::std::option::Option<bool>,
    /// A field.
    #[quelt(fixed64)]
    #[quelt(packed(true), tag = "+9", repeated)]
    pub f2: ::std::vec::Vec<u64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct DecodeError {
    #[quelt(int64)]
    pub wire_type: i64,
    #[quelt(unknown_fields)]
    pub r#mut: ::quelt::UnknownFields,
    #[quelt(sfixed64, packed = false, tag = 3, optional)]
    pub wrapper: ::std::option::Option<i64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M43 {
    #[quelt(repeated)]
    #[quelt(fixed64)]
    pub f0: ::std::vec::Vec<u64>,
}

#[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
#[reflect(package = "random")]
pub struct M44<T> where T: ::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage + ::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq {
    #[quelt(message)]
    pub f0: ::std::option::Option<T>,
    #[quelt(fixed32)]
    pub f1: u32,
    #[quelt(tag = "5", sint32, required)]
    pub f2: i32,
    #[quelt(sint32)]
    #[quelt(repeated)]
    pub val: ::std::vec::Vec<i32>,
}
