//! The `Debug` text of every field kind, in both forms (`{:?}` and `{:#?}`), and the encoding of
//! the same value, byte for byte as `debug/every_kind.txt` holds them: the text that the
//! derives wrote when they still defined a wrapper type per field.

use std::collections::{BTreeMap, HashMap};

use quelt::Message;

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
pub enum Color {
    Red = 0,
    Green = 1,
    Blue = 2,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Leaf {
    #[quelt(int32, optional, tag = "1")]
    pub a: Option<i32>,
    #[quelt(string, optional, tag = "2")]
    pub s: Option<String>,
}

#[derive(Clone, PartialEq, quelt::Oneof)]
pub enum Shape {
    #[quelt(double, tag = "20")]
    Circle(f64),
    #[quelt(message, tag = "21")]
    r#Square(Leaf),
    #[quelt(enumeration = "Color", tag = "22")]
    Tint(i32),
    #[quelt(bytes, tag = "23")]
    Raw(Vec<u8>),
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct All {
    #[quelt(int32, tag = "1")]
    pub id: i32,
    #[quelt(string, optional, tag = "2")]
    pub name: Option<String>,
    #[quelt(uint64, repeated, tag = "3")]
    pub values: Vec<u64>,
    #[quelt(bytes, tag = "4")]
    pub data: Vec<u8>,
    #[quelt(bool, optional, default = "true", tag = "5")]
    pub flag: Option<bool>,
    #[quelt(double, repeated, packed = false, tag = "6")]
    pub weights: Vec<f64>,
    #[quelt(sint64, required, tag = "7")]
    pub delta: i64,
    #[quelt(enumeration = "Color", tag = "8")]
    pub r#type: i32,
    #[quelt(enumeration = "Color", optional, tag = "9")]
    pub oc: Option<i32>,
    #[quelt(enumeration = "Color", repeated, tag = "10")]
    pub rc: Vec<i32>,
    #[quelt(message, boxed, tag = "11")]
    pub child: Option<Box<All>>,
    #[quelt(group, repeated, tag = "12")]
    pub parts: Vec<Leaf>,
    #[quelt(map = "string, int32", tag = "13")]
    pub counts: HashMap<String, i32>,
    #[quelt(btree_map = "uint32, message", tag = "14")]
    pub index: BTreeMap<u32, Leaf>,
    #[quelt(btree_map = "sint32, enumeration(Color)", tag = "15")]
    pub cmap: BTreeMap<i32, i32>,
    #[quelt(btree_map = "bool, bytes", tag = "16")]
    pub bmap: BTreeMap<bool, Vec<u8>>,
    #[quelt(oneof = "Shape", tags = "20, 21, 22, 23")]
    pub shape: Option<Shape>,
    #[quelt(float, optional, tag = "24")]
    pub r#match: Option<f32>,
    #[quelt(bytes = "bytes", tag = "25")]
    pub bb: quelt::bytes::Bytes,
}

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Tuple(
    #[quelt(enumeration = "Color", tag = "1")] pub i32,
    #[quelt(string, repeated, tag = "2")] pub Vec<String>,
    #[quelt(message, tag = "3")] pub Option<Leaf>,
);

#[derive(Clone, PartialEq, quelt::Message)]
pub struct Empty {}
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Unit;

#[test]
fn debug_text_of_every_field_kind_is_unchanged() {
    let leaf = Leaf {
        a: Some(-3),
        s: Some("x\"y".into()),
    };
    let all = All {
        id: 5,
        name: Some("n".into()),
        values: vec![1, 2],
        data: vec![0, 255],
        flag: Some(false),
        weights: vec![-0.0, 1.5],
        delta: -9,
        r#type: 99,
        oc: Some(2),
        rc: vec![0, 77, 1],
        child: Some(Box::new(All::default())),
        parts: vec![leaf.clone(), Leaf::default()],
        counts: HashMap::from([("k".into(), 1)]),
        index: BTreeMap::from([(4, leaf.clone())]),
        cmap: BTreeMap::from([(-1, 1), (2, 50)]),
        bmap: BTreeMap::from([(true, vec![1])]),
        shape: Some(Shape::r#Square(leaf.clone())),
        r#match: Some(f32::NAN),
        bb: quelt::bytes::Bytes::from_static(b"ab"),
    };
    let mut out = String::new();
    for v in [&all, &All::default()] {
        out += &format!("{:?}\n{:#?}\n", v, v);
    }
    for s in [
        Shape::Circle(1.0),
        Shape::Tint(1),
        Shape::Tint(9),
        Shape::Raw(vec![3]),
    ] {
        out += &format!("{:?}\n{:#?}\n", s, s);
    }
    let t = Tuple(1, vec!["a".into()], Some(leaf));
    out += &format!(
        "{:?}\n{:#?}\n{:?}\n{:?}\n{:#?}\n",
        t,
        t,
        Empty {},
        Unit,
        Unit
    );
    out += &format!("{:?}\n", all.encode_to_vec());
    assert_eq!(out, include_str!("debug/every_kind.txt"));
}
