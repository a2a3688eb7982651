//! The golden types at work: what the mapping promises a user, through the generated code.

use quelt::{Message, Name};
use quelt_codegen_tests::golden_files::{golden, Rootless};
use quelt_types::Any;

use golden::legacy::{record, Level, Record};
use golden::{node, Alias, Color, Names, Node};

#[test]
fn proto2_defaults_are_what_the_accessors_give_for_unset_fields() {
    let record = Record::default();
    assert_eq!(record.name(), "un\"named\"\n\\");
    assert_eq!(record.magic(), b"\x00\x01\xffab\"\\");
    assert_eq!(record.count(), -42);
    assert_eq!(record.big(), i64::MIN);
    assert_eq!(record.huge(), u64::MAX);
    assert_eq!(record.ratio(), 0.1f32);
    assert_eq!(record.limit(), f64::INFINITY);
    assert!(record.nothing().is_nan());
    assert_eq!(record.small(), -1e-30f32);
    assert!(record.on());
    assert_eq!(record.level(), Level::High);
    assert_eq!(record.color(), Color::Green);
    assert!(record.minus_zero() == 0.0 && record.minus_zero().is_sign_negative());
    assert_eq!(record.min32(), i32::MIN);
    // Unset optional fields are not written; required ones are, even at their default.
    assert_eq!(record.encode_to_vec(), [0x08, 0x00, 0x12, 0x00]);
}

#[test]
fn enum_names_lose_their_prefix_and_aliases_are_constants() {
    assert_eq!(Color::Red as i32, 1);
    assert_eq!(Color::from_i32(-1), Some(Color::Negative));
    assert_eq!(Color::default(), Color::Unspecified);
    assert_eq!(Alias::AlsoSecond, Alias::Second);
    assert_eq!(node::Kind::from_i32(2), Some(node::Kind::Branch));
}

#[test]
fn recursive_messages_are_boxed_and_round_trip() {
    let leaf = Node {
        value: Some(node::Value::Text("leaf".into())),
        ..Node::default()
    };
    let tree = Node {
        parent: Some(Box::new(leaf.clone())),
        children: vec![leaf.clone(), leaf.clone()],
        value: Some(node::Value::Child(Box::new(Node {
            value: Some(node::Value::Label(Box::new(node::Label {
                text: "deep".into(),
                owner: Some(Box::new(leaf)),
            }))),
            ..Node::default()
        }))),
        choice: Some(node::Choice_::Picked(node::Choice {})),
    };
    assert!(Node::decode(tree.encode_to_vec().as_slice()).unwrap() == tree);
}

#[test]
fn renamed_fields_keep_their_numbers() {
    let mut names = Names {
        r#type: 1,
        crate_: 2,
        r#fn: 3,
        set_mode: Some(6),
        ..Names::default()
    };
    names.set_mode_(Color::Red);
    names.super_ = Some(golden::names::Super::Self_(11));
    let back = Names::decode(names.encode_to_vec().as_slice()).unwrap();
    assert!(back == names);
    assert_eq!(back.mode_(), Color::Red);
    assert_eq!(back.set_mode(), 6);
    assert_eq!(names.encode_to_vec()[..6], [0x08, 1, 0x10, 2, 0x18, 3]);
}

#[test]
fn files_without_a_package_reach_into_packages() {
    let rootless = Rootless {
        point: Some(golden::Point { x: -1, y: 1 }),
        record: Some(Record {
            extra: Some(record::Extra { a: Some(5) }),
            ..Record::default()
        }),
        kind: node::Kind::Leaf as i32,
    };
    assert!(Rootless::decode(rootless.encode_to_vec().as_slice()).unwrap() == rootless);
}

/// `(NAME, PACKAGE, FULL_NAME)` of a generated type.
fn name_of<T: Name>() -> (&'static str, &'static str, &'static str) {
    (T::NAME, T::PACKAGE, T::FULL_NAME)
}

#[test]
fn types_know_their_protobuf_names_nested_ones_dotted() {
    let cases = [
        (
            name_of::<golden::Point>(),
            ("Point", "golden", "golden.Point"),
        ),
        (
            name_of::<node::Label>(),
            ("Node.Label", "golden", "golden.Node.Label"),
        ),
        (
            name_of::<node::Kind>(),
            ("Node.Kind", "golden", "golden.Node.Kind"),
        ),
        (name_of::<Color>(), ("Color", "golden", "golden.Color")),
        (
            name_of::<record::Extra>(),
            (
                "Record.Extra",
                "golden.legacy",
                "golden.legacy.Record.Extra",
            ),
        ),
        (
            name_of::<Level>(),
            ("Level", "golden.legacy", "golden.legacy.Level"),
        ),
        (name_of::<Rootless>(), ("Rootless", "", "Rootless")),
    ];
    for (got, want) in cases {
        assert_eq!(got, want);
    }
    assert_eq!(
        node::Label::type_url(),
        "type.googleapis.com/golden.Node.Label"
    );
    assert_eq!(Rootless::type_url(), "type.googleapis.com/Rootless");
}

#[test]
fn generated_messages_travel_in_any_by_name() {
    let label = node::Label {
        text: "x".into(),
        owner: None,
    };
    let any = Any::from_msg(&label);
    assert_eq!(any.type_url, "type.googleapis.com/golden.Node.Label");
    assert!(any.to_msg::<node::Label>().unwrap() == label);
    let error = any.to_msg::<Node>().err().unwrap();
    assert_eq!(
        error.to_string(),
        "the Any holds golden.Node.Label, not golden.Node"
    );
}

#[test]
fn enum_values_go_by_their_proto_names_aliases_to_the_first() {
    // (name in the .proto file, the value it names, the name that value gives back)
    let cases = [
        (
            "COLOR_UNSPECIFIED",
            Some(Color::Unspecified),
            "COLOR_UNSPECIFIED",
        ),
        ("COLOR_LEVEL_1", Some(Color::Level1), "COLOR_LEVEL_1"),
        ("NEGATIVE", Some(Color::Negative), "NEGATIVE"),
        ("Negative", None, ""),
        ("", None, ""),
    ];
    for (name, value, back) in cases {
        assert_eq!(Color::from_str_name(name), value, "{name}");
        assert_eq!(value.map_or("", |v| v.as_str_name()), back);
    }
    assert_eq!(
        Alias::from_str_name("ALIAS_ALSO_SECOND"),
        Some(Alias::Second)
    );
    assert_eq!(Alias::AlsoSecond.as_str_name(), "ALIAS_SECOND");
    assert_eq!(Level::High.as_str_name(), "HIGH");
}
