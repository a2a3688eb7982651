//! The reflection layer over a message implemented by hand the way `#[derive(quelt::Reflect)]`
//! implements it: every storage type a field can have, a oneof, a recursive box, unknown
//! fields, and the `dyn` helpers that the formats use.

use std::collections::{BTreeMap, HashMap};

use quelt::reflect::{
    self, Cardinality, EnumDescriptor, FieldDescriptor, FieldMut, FieldRef, Kind,
    MessageDescriptor, OneofDescriptor, Reflect, ReflectEnum, ReflectMessage, ReflectOneof,
    TypeMismatch, TypeRegistry, Value,
};
use quelt::{Message, UnknownFields};

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
enum Color {
    Red = 0,
    Blue = 5,
}

impl ReflectEnum for Color {
    const DESCRIPTOR: &'static EnumDescriptor =
        &EnumDescriptor::new("t.Color", &[("RED", 0), ("BLUE", 5), ("AZURE", 5)]);
}

/// `message Leaf { string name = 1; }`
#[derive(Clone, PartialEq, quelt::Message)]
struct Leaf {
    #[quelt(string, tag = "1")]
    name: String,
}

impl ReflectMessage for Leaf {
    const DESCRIPTOR: &'static MessageDescriptor = &MessageDescriptor::new(
        "t.Leaf",
        &[FieldDescriptor::new(
            1,
            "name",
            "name",
            Kind::String,
            Cardinality::Implicit,
        )],
        &[],
    );
}

impl Reflect for Leaf {
    fn field(&self, index: usize) -> FieldRef<'_> {
        match index {
            0 => reflect::get(&self.name),
            _ => reflect::oneofs(index - 1, []),
        }
    }
    fn field_mut(&mut self, index: usize) -> FieldMut<'_> {
        match index {
            0 => reflect::get_mut(&mut self.name),
            _ => reflect::oneofs_mut(index - 1, []),
        }
    }
}

#[derive(Clone, PartialEq, quelt::Oneof)]
enum Choice {
    #[quelt(string, tag = "8")]
    Text(String),
    #[quelt(message, tag = "9")]
    Leaf(Leaf),
}

impl ReflectOneof for Choice {
    const FIELDS: &'static [FieldDescriptor] = &[
        FieldDescriptor::new(8, "text", "text", Kind::String, Cardinality::Optional),
        FieldDescriptor::new(
            9,
            "leaf",
            "leaf",
            Kind::Message(reflect::descriptor_of::<Leaf>),
            Cardinality::Optional,
        ),
    ];
    fn member(&self) -> (usize, FieldRef<'_>) {
        match self {
            Choice::Text(value) => (0, reflect::get(value)),
            Choice::Leaf(value) => (1, reflect::get(value)),
        }
    }
    fn member_mut(&mut self) -> FieldMut<'_> {
        match self {
            Choice::Text(value) => reflect::get_mut(value),
            Choice::Leaf(value) => reflect::get_mut(value),
        }
    }
    fn select(index: usize) -> Option<Self> {
        match index {
            0 => Some(Choice::Text(Default::default())),
            1 => Some(Choice::Leaf(Default::default())),
            _ => None,
        }
    }
}

/// A message with a field of every storage shape.
#[derive(Clone, PartialEq, quelt::Message)]
struct Tree {
    #[quelt(int32, tag = "1")]
    id: i32,
    #[quelt(bytes, optional)]
    blob: Option<Vec<u8>>,
    #[quelt(enumeration = "Color", repeated)]
    colors: Vec<i32>,
    #[quelt(btree_map = "string, message")]
    leaves: BTreeMap<String, Leaf>,
    #[quelt(map = "sint64, bool")]
    flags: HashMap<i64, bool>,
    #[quelt(message, boxed)]
    child: Option<Box<Tree>>,
    #[quelt(bytes = "bytes")]
    raw: quelt::bytes::Bytes,
    #[quelt(oneof = "Choice", tags = "8, 9")]
    choice: Option<Choice>,
    #[quelt(unknown_fields)]
    unknown: UnknownFields,
}

impl ReflectMessage for Tree {
    const DESCRIPTOR: &'static MessageDescriptor = &MessageDescriptor::new(
        "t.Tree",
        &[
            FieldDescriptor::new(1, "id", "id", Kind::Int32, Cardinality::Implicit),
            FieldDescriptor::new(2, "blob", "blob", Kind::Bytes, Cardinality::Optional),
            FieldDescriptor::new(
                3,
                "colors",
                "colors",
                Kind::Enum(<Color as ReflectEnum>::DESCRIPTOR),
                Cardinality::Repeated,
            ),
            FieldDescriptor::new(
                4,
                "leaves",
                "leaves",
                Kind::Message(reflect::descriptor_of::<Leaf>),
                Cardinality::Map(Kind::String),
            ),
            FieldDescriptor::new(
                5,
                "flags",
                "flags",
                Kind::Bool,
                Cardinality::Map(Kind::Sint64),
            ),
            FieldDescriptor::new(
                6,
                "child",
                "child",
                Kind::Message(reflect::descriptor_of::<Tree>),
                Cardinality::Optional,
            ),
            FieldDescriptor::new(7, "raw", "raw", Kind::Bytes, Cardinality::Implicit),
        ],
        &[OneofDescriptor {
            name: "choice",
            fields: <Choice as ReflectOneof>::FIELDS,
        }],
    );
}

impl Reflect for Tree {
    fn field(&self, index: usize) -> FieldRef<'_> {
        match index {
            0 => reflect::get(&self.id),
            1 => reflect::get(&self.blob),
            2 => reflect::get(&self.colors),
            3 => reflect::get(&self.leaves),
            4 => reflect::get(&self.flags),
            5 => reflect::get(&self.child),
            6 => reflect::get(&self.raw),
            _ => reflect::oneofs(index - 7, [&self.choice]),
        }
    }
    fn field_mut(&mut self, index: usize) -> FieldMut<'_> {
        match index {
            0 => reflect::get_mut(&mut self.id),
            1 => reflect::get_mut(&mut self.blob),
            2 => reflect::get_mut(&mut self.colors),
            3 => reflect::get_mut(&mut self.leaves),
            4 => reflect::get_mut(&mut self.flags),
            5 => reflect::get_mut(&mut self.child),
            6 => reflect::get_mut(&mut self.raw),
            _ => reflect::oneofs_mut(index - 7, [&mut self.choice]),
        }
    }
    fn unknown_fields(&self) -> Option<&UnknownFields> {
        Some(&self.unknown)
    }
    fn unknown_fields_mut(&mut self) -> Option<&mut UnknownFields> {
        Some(&mut self.unknown)
    }
}

fn index(message: &dyn Reflect, name: &str) -> usize {
    message.descriptor().by_name(name).unwrap().0
}

fn slot<'a>(message: &'a mut dyn Reflect, name: &str) -> reflect::SlotMut<'a> {
    match message.field_mut(index(message, name)) {
        FieldMut::Value(slot) => slot,
        other => panic!("{name} is {other:?}"),
    }
}

/// Fills a default tree through `dyn Reflect` only, as a parser would.
fn fill(tree: &mut dyn Reflect) {
    slot(tree, "id").set(Value::I32(-4)).unwrap();
    slot(tree, "blob").set(Value::Bytes(b"\0\x01")).unwrap();
    slot(tree, "raw").set(Value::Bytes(b"zz")).unwrap();
    let FieldMut::List(colors) = tree.field_mut(2) else {
        panic!()
    };
    colors.push().set(Value::I32(5)).unwrap();
    colors.push().set(Value::I32(77)).unwrap();
    let FieldMut::Map(leaves) = tree.field_mut(3) else {
        panic!()
    };
    let leaf = leaves
        .insert(Value::String("k"))
        .unwrap()
        .message()
        .unwrap();
    let FieldMut::Value(mut name) = leaf.field_mut(0) else {
        panic!()
    };
    name.set(Value::String("inner")).unwrap();
    let FieldMut::Map(flags) = tree.field_mut(4) else {
        panic!()
    };
    flags
        .insert(Value::I64(-2))
        .unwrap()
        .set(Value::Bool(true))
        .unwrap();
    let child = slot(tree, "child").message().unwrap();
    assert_eq!(child.descriptor().full_name, "t.Tree");
    slot(child, "id").set(Value::I32(9)).unwrap();
    // Selecting one member, then the other: the second replaces the first.
    slot(tree, "text").set(Value::String("gone")).unwrap();
    let leaf = slot(tree, "leaf").message().unwrap();
    let FieldMut::Value(mut name) = leaf.field_mut(0) else {
        panic!()
    };
    name.set(Value::String("chosen")).unwrap();
}

fn expected() -> Tree {
    let child = Tree {
        id: 9,
        ..Tree::default()
    };
    Tree {
        id: -4,
        blob: Some(vec![0, 1]),
        colors: vec![5, 77],
        leaves: [(
            "k".to_string(),
            Leaf {
                name: "inner".into(),
            },
        )]
        .into(),
        flags: [(-2, true)].into(),
        child: Some(Box::new(child)),
        raw: quelt::bytes::Bytes::from_static(b"zz"),
        choice: Some(Choice::Leaf(Leaf {
            name: "chosen".into(),
        })),
        unknown: UnknownFields::default(),
    }
}

#[test]
fn a_parser_fills_every_storage_shape_through_dyn() {
    let mut tree = Tree::default();
    fill(&mut tree);
    assert!(tree == expected(), "{tree:?}");
}

#[test]
fn a_printer_reads_every_storage_shape_through_dyn() {
    let tree = expected();
    let message: &dyn Reflect = &tree;
    let rendered: Vec<String> = message
        .descriptor()
        .iter()
        .map(|(i, field)| format!("{} {:?}", field.json_name, message.field(i)))
        .collect();
    assert_eq!(
        rendered,
        [
            "id Value(Some(I32(-4)))",
            "blob Value(Some(Bytes([0, 1])))",
            "colors List([I32(5), I32(77)])",
            r#"leaves Map({String("k"): Message(Leaf { name: "inner" })})"#,
            "flags Map({I64(-2): Bool(true)})",
            "child Value(Some(Message(Tree { id: 9, blob: None, colors: [], leaves: {}, flags: \
             {}, child: None, raw: b\"\", choice: None, unknown: {} })))",
            r#"raw Value(Some(Bytes([122, 122])))"#,
            "text Value(None)",
            r#"leaf Value(Some(Message(Leaf { name: "chosen" })))"#,
        ]
    );
    // A boxed field reads as the message inside the box.
    let FieldRef::Value(Some(Value::Message(child))) = message.field(5) else {
        panic!()
    };
    assert_eq!(child.downcast_ref::<Tree>().map(|c| c.id), Some(9));
    assert!(matches!(message.field(99), FieldRef::Value(None)));
}

#[test]
fn descriptors_find_fields_oneofs_and_enum_names() {
    let d = Tree::DESCRIPTOR;
    assert_eq!((d.name(), d.len(), d.is_empty()), ("Tree", 9, false));
    assert_eq!(d.by_number(9).map(|(i, f)| (i, f.name)), Some((8, "leaf")));
    assert_eq!(d.by_json_name("colors").map(|(i, _)| i), Some(2));
    assert!(d.by_name("nothing").is_none() && d.get(9).is_none());
    assert_eq!(
        (d.oneof_of(6), d.oneof_of(7), d.oneof_of(8)),
        (None, Some(0), Some(0))
    );
    assert_eq!(format!("{:?}", d.fields[5].kind), "Message(t.Tree)");
    assert_eq!(
        d.fields[4].map_key().map(|k| format!("{k:?}")).as_deref(),
        Some("Sint64")
    );
    assert!(d.fields[2].is_list() && !d.fields[3].is_list());
    let color = d.fields[2].kind.enumeration().unwrap();
    assert_eq!(
        (color.name_of(5), color.name_of(1), color.number_of("AZURE")),
        (Some("BLUE"), None, Some(5))
    );
}

#[test]
fn setters_refuse_values_of_another_type_and_clear_resets() {
    let mut tree = expected();
    let message: &mut dyn Reflect = &mut tree;
    assert_eq!(slot(message, "id").set(Value::I64(1)), Err(TypeMismatch));
    assert_eq!(slot(message, "child").set(Value::I32(1)), Err(TypeMismatch));
    assert!(slot(message, "id").message().is_none());
    // A scalar `Option` is not set by asking it for a message.
    assert!(slot(message, "blob").message().is_none());
    let FieldMut::Map(flags) = message.field_mut(4) else {
        panic!()
    };
    assert!(flags.insert(Value::String("x")).is_err());
    flags.clear();
    slot(message, "blob").clear();
    slot(message, "leaf").clear();
    let FieldMut::List(colors) = message.field_mut(2) else {
        panic!()
    };
    colors.clear();
    assert!(matches!(message.field_mut(99), FieldMut::None));
    assert!(tree.flags.is_empty() && tree.blob.is_none() && tree.colors.is_empty());
    assert!(tree.choice.is_none());
}

#[test]
fn dyn_helpers_encode_merge_make_and_downcast() {
    let tree = expected();
    let message: &dyn Reflect = &tree;
    let mut bytes = Vec::new();
    message.encode_dyn(&mut bytes);
    assert_eq!(bytes, tree.encode_to_vec());
    assert_eq!(message.encoded_len_dyn(), bytes.len());

    let mut registry = TypeRegistry::new();
    registry.register::<Tree>().register::<Leaf>();
    assert_eq!(registry.names().collect::<Vec<_>>(), ["t.Leaf", "t.Tree"]);
    assert!(registry.new_message_for_url("t.Tree").is_none());
    // Extensions by extended message and full name; one of the same number replaces another.
    let extension =
        |number, name| FieldDescriptor::new(number, name, name, Kind::Int32, Cardinality::Optional);
    registry
        .register_extension("t.Tree", extension(100, "t.a"))
        .register_extension("t.Tree", extension(101, "t.b"))
        .register_extension("t.Leaf", extension(100, "t.c"))
        .register_extension("t.Tree", extension(101, "t.d"));
    let names = |of| registry.extensions(of).map(|f| f.name).collect::<Vec<_>>();
    assert_eq!(
        (names("t.Tree"), names("t.Leaf")),
        (vec!["t.a", "t.d"], vec!["t.c"])
    );
    assert_eq!(
        registry.extension("t.Tree", "t.d").map(|f| f.number),
        Some(101)
    );
    assert!(registry.extension("t.Leaf", "t.a").is_none());
    assert_eq!(
        TypeRegistry::new()
            .extend(&registry)
            .extensions("t.Tree")
            .count(),
        2
    );
    let mut made = registry
        .new_message_for_url("type.googleapis.com/t.Tree")
        .unwrap();
    // Unknown fields are kept through `dyn` too.
    bytes.extend_from_slice(&[0xf8, 0x01, 0x07]);
    made.merge_dyn(&bytes).unwrap();
    assert_eq!(
        made.unknown_fields().map(|u| u.as_bytes().to_vec()),
        Some(vec![0xf8, 0x01, 0x07])
    );
    made.unknown_fields_mut().unwrap().clear();
    assert!(made.downcast_ref::<Tree>() == Some(&tree));
    assert!(made.is::<Tree>() && !made.is::<Leaf>());

    let fresh = made.new_dyn();
    assert_eq!(fresh.encoded_len_dyn(), 0);
    let made = made.downcast::<Leaf>().unwrap_err();
    let mut back = made.downcast::<Tree>().unwrap();
    back.as_dyn_mut().clear_dyn();
    assert!(*back == Tree::default());
    assert!(
        back.as_dyn_mut().merge_dyn(&[0x0a]).is_err(),
        "a truncated field"
    );
}
