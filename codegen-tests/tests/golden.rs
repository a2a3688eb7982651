//! The golden types at work: what the mapping promises a user, through the generated code.

use quelt::Message;
use quelt_codegen_tests::golden_files::{golden, Rootless};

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
