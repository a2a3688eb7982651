//! `#[derive(quelt::Reflect)]` through the compiler: the descriptions it writes (names by default
//! and overridden, kinds, cardinalities, full names), field access through `dyn Reflect` on
//! every storage shape, oneof selection, generics, and all of it in a module that shadows the
//! names generated code could lean on.
#![deny(warnings)]

mod shadowed {
    #![allow(dead_code, non_camel_case_types)]

    ::quelt_tests::shadow_prelude!();

    #[derive(Clone, Copy, Debug, PartialEq, ::quelt::Enumeration, ::quelt::Reflect)]
    #[reflect(package = "acme.v1", name = "Outer.Level")]
    pub enum Level {
        #[reflect(name = "LEVEL_LOW")]
        Low = 0,
        High = 7,
    }

    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    pub struct Inner {
        #[quelt(int32, optional)]
        pub number: Opt<i32>,
    }

    #[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
    pub enum Choice {
        #[quelt(string, tag = "20")]
        #[reflect(name = "oneof_text", json_name = "TEXT")]
        PlainText(Text),
        #[quelt(enumeration = "Level", tag = "21")]
        Level(i32),
        #[quelt(message, boxed, tag = "22")]
        Boxed(::std::boxed::Box<Inner>),
        #[quelt(group, tag = "23")]
        Group(Inner),
    }

    /// Every field kind and label.
    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    #[reflect(package = "acme.v1")]
    pub struct Outer {
        #[quelt(sint64)]
        #[reflect(name = "FIELD_NAME7")]
        pub r#type: i64,
        #[quelt(string, optional, default = "x")]
        #[reflect(name = "field__name12")]
        pub label: Opt<Text>,
        #[quelt(bytes, required)]
        #[reflect(json_name = "raw_bytes")]
        pub raw: List<u8>,
        #[quelt(fixed32, repeated)]
        pub fixed_list: List<u32>,
        #[quelt(enumeration = "Level", repeated, packed = "false")]
        pub levels: List<i32>,
        #[quelt(message)]
        pub inner: Opt<Inner>,
        #[quelt(message, required)]
        pub required_inner: Inner,
        #[quelt(message, boxed)]
        pub recursive: Opt<::std::boxed::Box<Outer>>,
        #[quelt(message, repeated)]
        pub inners: List<Inner>,
        #[quelt(group, optional, tag = "30")]
        pub group: Opt<Inner>,
        #[quelt(map = "string, enumeration(Level)")]
        pub level_map: ::std::collections::HashMap<Text, i32>,
        #[quelt(btree_map = "bool, message")]
        pub message_map: ::std::collections::BTreeMap<bool, Inner>,
        #[quelt(oneof = "Choice", tags = "20, 21, 22, 23")]
        #[reflect(name = "kind")]
        pub choice: Opt<Choice>,
        #[quelt(bytes = "bytes")]
        pub shared: ::quelt::bytes::Bytes,
        #[quelt(unknown_fields)]
        pub unknown: ::quelt::UnknownFields,
    }

    /// Generic over its nested message.
    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    pub struct Wrapper<T>
    where
        T: ::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage,
        T: ::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq,
    {
        #[quelt(message, repeated, tag = "3")]
        pub items: List<T>,
    }

    /// A generic oneof.
    #[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
    pub enum Either<T>
    where
        T: ::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage,
        T: ::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq,
    {
        #[quelt(message, tag = "1")]
        Item(T),
        #[quelt(string, tag = "2")]
        Name(Text),
    }

    /// Positional fields, no fields at all.
    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    pub struct Pair(#[quelt(uint64)] pub u64, #[quelt(double)] pub f64);

    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    pub struct Empty {}
}

use quelt::reflect::ReflectOneof;
use quelt::reflect::{FieldMut, FieldRef, Reflect, ReflectEnum, ReflectMessage, Value};
use shadowed::{Choice, Either, Empty, Inner, Level, Outer, Pair, Wrapper};

/// Each field as `number name json_name kind cardinality`, oneof members marked with their
/// oneof's name.
fn rows<M: ReflectMessage>() -> Vec<String> {
    let d = M::DESCRIPTOR;
    d.iter()
        .map(|(i, f)| {
            let oneof = d.oneof_of(i).map(|o| format!(" in {}", d.oneofs[o].name));
            let kind = format!("{:?}", f.kind);
            let card = format!("{:?}", f.cardinality);
            format!(
                "{} {} {} {kind} {card}{}",
                f.number,
                f.name,
                f.json_name,
                oneof.unwrap_or_default()
            )
        })
        .collect()
}

#[test]
fn descriptions_carry_default_and_overridden_names() {
    assert_eq!(Outer::DESCRIPTOR.full_name, "acme.v1.Outer");
    assert_eq!(
        rows::<Outer>(),
        [
            "1 FIELD_NAME7 FIELDNAME7 Sint64 Implicit",
            "2 field__name12 fieldName12 String Optional",
            "3 raw raw_bytes Bytes Required",
            "4 fixed_list fixedList Fixed32 Repeated",
            "5 levels levels Enum(acme.v1.Outer.Level) Repeated",
            "6 inner inner Message(Inner) Optional",
            "7 required_inner requiredInner Message(Inner) Required",
            "8 recursive recursive Message(acme.v1.Outer) Optional",
            "9 inners inners Message(Inner) Repeated",
            "24 shared shared Bytes Implicit",
            "30 group group Group(Inner) Optional",
            "31 level_map levelMap Enum(acme.v1.Outer.Level) Map(String)",
            "32 message_map messageMap Message(Inner) Map(Bool)",
            "20 oneof_text TEXT String Optional in kind",
            "21 level level Enum(acme.v1.Outer.Level) Optional in kind",
            "22 boxed boxed Message(Inner) Optional in kind",
            "23 group group Group(Inner) Optional in kind",
        ]
    );
    let level = Level::DESCRIPTOR;
    assert_eq!(
        (level.full_name, level.values),
        ("acme.v1.Outer.Level", &[("LEVEL_LOW", 0), ("High", 7)][..])
    );
    assert_eq!(
        rows::<Wrapper<Inner>>(),
        ["3 items items Message(Inner) Repeated"]
    );
    assert_eq!(
        rows::<Pair>(),
        ["1 _0 0 Uint64 Implicit", "2 _1 1 Double Implicit"]
    );
    assert!(rows::<Empty>().is_empty());
}

fn set(message: &mut dyn Reflect, json_name: &str, value: Value<'_>) {
    let (i, _) = message.descriptor().by_json_name(json_name).unwrap();
    let FieldMut::Value(mut slot) = message.field_mut(i) else {
        panic!("{json_name}")
    };
    slot.set(value).unwrap();
}

fn message<'a>(message: &'a mut dyn Reflect, json_name: &str) -> &'a mut dyn Reflect {
    let (i, _) = message.descriptor().by_json_name(json_name).unwrap();
    let FieldMut::Value(slot) = message.field_mut(i) else {
        panic!("{json_name}")
    };
    slot.message().unwrap()
}

#[test]
fn derived_access_sets_and_reads_every_shape() {
    let mut outer = Outer::default();
    let m: &mut dyn Reflect = &mut outer;
    set(m, "FIELDNAME7", Value::I64(-3));
    set(m, "fieldName12", Value::String("y"));
    set(m, "shared", Value::Bytes(b"s"));
    set(message(m, "requiredInner"), "number", Value::I32(1));
    set(
        message(message(m, "recursive"), "inner"),
        "number",
        Value::I32(2),
    );
    let FieldMut::List(inners) = m.field_mut(8) else {
        panic!()
    };
    set(inners.push().message().unwrap(), "number", Value::I32(3));
    let FieldMut::Map(levels) = m.field_mut(11) else {
        panic!()
    };
    levels
        .insert(Value::String("k"))
        .unwrap()
        .set(Value::I32(7))
        .unwrap();
    let FieldMut::Map(messages) = m.field_mut(12) else {
        panic!()
    };
    set(
        messages
            .insert(Value::Bool(true))
            .unwrap()
            .message()
            .unwrap(),
        "number",
        Value::I32(4),
    );
    set(m, "TEXT", Value::String("first"));
    set(message(m, "boxed"), "number", Value::I32(5));

    let expected = Outer {
        r#type: -3,
        label: Some("y".into()),
        shared: quelt::bytes::Bytes::from_static(b"s"),
        required_inner: Inner { number: Some(1) },
        recursive: Some(Box::new(Outer {
            inner: Some(Inner { number: Some(2) }),
            ..Outer::default()
        })),
        inners: vec![Inner { number: Some(3) }],
        level_map: [("k".to_string(), 7)].into(),
        message_map: [(true, Inner { number: Some(4) })].into(),
        choice: Some(Choice::Boxed(Box::new(Inner { number: Some(5) }))),
        ..Outer::default()
    };
    assert!(outer == expected, "{outer:?}");

    let m: &dyn Reflect = &outer;
    let read: Vec<String> = (0..m.descriptor().len())
        .map(|i| format!("{:?}", m.field(i)))
        .collect();
    assert_eq!(read[0], "Value(Some(I64(-3)))");
    assert_eq!(read[2], "Value(Some(Bytes([])))");
    assert_eq!(read[4], "List([])");
    assert_eq!(read[5], "Value(None)");
    assert_eq!(read[11], r#"Map({String("k"): I32(7)})"#);
    assert_eq!(
        read[13..],
        [
            "Value(None)",
            "Value(None)",
            "Value(Some(Message(Inner { number: Some(5) })))",
            "Value(None)"
        ]
    );

    // Unknown fields are reached through the description's owner too.
    let mut decoded = Outer::default();
    quelt::reflect::DynMessage::merge_dyn(&mut decoded, &[0xa8, 0x06, 0x01]).unwrap();
    assert_eq!(
        decoded.unknown_fields().map(|u| u.as_bytes().len()),
        Some(3)
    );
    assert!(Inner::default().unknown_fields().is_none());
}

#[test]
fn generic_and_positional_messages_reflect() {
    let mut wrapper = Wrapper::<Inner>::default();
    let FieldMut::List(items) = wrapper.field_mut(0) else {
        panic!()
    };
    set(items.push().message().unwrap(), "number", Value::I32(9));
    assert!(wrapper.items == [Inner { number: Some(9) }]);
    let mut pair = Pair(1, 0.5);
    set(&mut pair, "0", Value::U64(2));
    assert!(matches!(pair.field(1), FieldRef::Value(Some(Value::F64(f))) if f == 0.5));
    assert_eq!(pair.0, 2);
    assert!(matches!(Empty::default().field(0), FieldRef::Value(None)));

    let fields: Vec<_> = Either::<Inner>::FIELDS
        .iter()
        .map(|f| (f.number, f.name))
        .collect();
    assert_eq!(fields, [(1, "item"), (2, "name")]);
    let mut either = Either::<Inner>::select(1).unwrap();
    let FieldMut::Value(mut name) = either.member_mut() else {
        panic!()
    };
    name.set(Value::String("n")).unwrap();
    assert!(either == Either::Name("n".into()));
    assert!(matches!(
        either.member(),
        (1, FieldRef::Value(Some(Value::String("n"))))
    ));
}
