//! Every field kind and label written by hand, beside the random declarations in random-*.rs.
use std::collections::{BTreeMap, HashMap};

/// How urgent a task is.
#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration, quelt::Reflect)]
#[reflect(package = "golden")]
pub enum Priority {
    Normal = 0,
    #[reflect(name = "PRIORITY_URGENT")]
    Urgent = 1,
    Negative = -3,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "golden", name = "Scalars")]
pub struct Scalars {
    #[quelt(double, tag = "1")]
    pub d: f64,
    #[quelt(float)]
    pub f: f32,
    #[quelt(int32)]
    pub i32: i32,
    #[quelt(int64, optional)]
    pub i64: Option<i64>,
    #[quelt(uint32, required)]
    pub u32: u32,
    #[quelt(uint64, repeated)]
    pub u64: Vec<u64>,
    #[quelt(sint32, repeated, packed = false)]
    pub s32: Vec<i32>,
    #[quelt(sint64, default = "-5")]
    pub s64: i64,
    #[quelt(fixed32, optional, default = 7)]
    pub x32: Option<u32>,
    #[quelt(fixed64, required, default = "9")]
    pub x64: u64,
    #[quelt(sfixed32, tag = "20")]
    pub sx32: i32,
    #[quelt(sfixed64, repeated, packed = "true")]
    pub sx64: Vec<i64>,
    #[quelt(bool, optional, default = true)]
    pub flag: Option<bool>,
    #[quelt(string, default = "hi \"there\"")]
    #[reflect(name = "text", json_name = "theText")]
    pub text: String,
    #[quelt(string, repeated)]
    pub labels: Vec<String>,
    #[quelt(bytes, optional, default = b"a\x01b")]
    pub raw: Option<Vec<u8>>,
    #[quelt(bytes = "bytes", repeated)]
    pub chunks: Vec<quelt::bytes::Bytes>,
    #[quelt(bytes = "vec", required)]
    pub blob: Vec<u8>,
    #[quelt(double, optional, default = "nan")]
    pub nan: Option<f64>,
    #[quelt(float, default = "-inf")]
    pub neg_inf: f32,
    #[quelt(enumeration = "Priority", tag = "30")]
    pub priority: i32,
    #[quelt(enumeration = "Priority", optional, default = "Urgent")]
    pub maybe: Option<i32>,
    #[quelt(enumeration = "Priority", repeated)]
    pub all: Vec<i32>,
    #[quelt(enumeration = "Priority", required)]
    pub must: i32,
    #[quelt(int32)]
    pub r#type: i32,
    #[quelt(unknown_fields)]
    pub unknown: quelt::UnknownFields,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Point {
    #[quelt(sint32, tag = "1")]
    pub x: i32,
    #[quelt(sint32, tag = "2")]
    pub y: i32,
}

#[derive(Clone, PartialEq, quelt::Oneof, quelt::Reflect)]
pub enum Shape {
    #[quelt(double, tag = "40")]
    Circle(f64),
    #[quelt(message, tag = "41")]
    Polygon(Polygon),
    #[quelt(group, tag = "42")]
    Grouped(Point),
    #[quelt(string, tag = "43")]
    Name(String),
    #[quelt(bytes = "bytes", tag = "44")]
    Data(quelt::bytes::Bytes),
    #[quelt(enumeration = "Priority", tag = "45")]
    Level(i32),
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
pub struct Polygon {
    #[quelt(message, repeated, tag = "1")]
    pub corners: Vec<Point>,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "golden.nested")]
pub struct Drawing {
    #[quelt(message, tag = "1")]
    pub origin: Option<Point>,
    #[quelt(message, optional, boxed, tag = "2")]
    pub parent: Option<Box<Drawing>>,
    #[quelt(message, required)]
    pub anchor: Point,
    #[quelt(group, tag = "4")]
    pub group: Option<Point>,
    #[quelt(group, repeated)]
    pub groups: Vec<Point>,
    #[quelt(group, required)]
    pub one_group: Point,
    #[quelt(map = "string, message", tag = "20")]
    pub layers: HashMap<String, Polygon>,
    #[quelt(btree_map = "uint32, string")]
    pub notes: BTreeMap<u32, String>,
    #[quelt(hash_map = "sint64, enumeration(Priority)")]
    pub levels: HashMap<i64, i32>,
    #[quelt(map = "bool, bytes")]
    pub flags: HashMap<bool, Vec<u8>>,
    #[quelt(btree_map = "fixed32, double")]
    pub sums: BTreeMap<u32, f64>,
    #[quelt(oneof = "Shape", tags = "40, 41, 42, 43, 44, 45")]
    pub shape: Option<Shape>,
}

/// Generic messages, tuple and unit structs.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Wrapper<T: Clone + PartialEq + Default + core::fmt::Debug, U>
where
    U: quelt::Message + Default,
{
    #[quelt(string, tag = "1")]
    pub name: String,
    #[quelt(message, repeated)]
    pub items: Vec<U>,
    #[quelt(message, optional, boxed)]
    pub extra: Option<Box<U>>,
    #[quelt(int32)]
    pub t: T,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Pair(#[quelt(int32, tag = "1")] pub i32, #[quelt(string, tag = "2")] pub String);

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Nothing;

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
pub enum Tagged<T> {
    A = 1,
    B = 2,
    #[doc(hidden)]
    r#Match = 3,
}
