//! Derived code compiles without a warning in a module that shadows the names generated
//! code could lean on (`quelt_tests::shadow_prelude!`).
#![deny(warnings)]

mod shadowed {
    #![allow(dead_code, non_camel_case_types)]

    ::quelt_tests::shadow_prelude!();

    #[derive(Clone, Copy, Debug, PartialEq, ::quelt::Enumeration)]
    pub enum Level {
        Low = 0,
        High = 1,
    }

    #[derive(Clone, PartialEq, ::quelt::Message)]
    pub struct EveryForm {
        #[quelt(double, default = "nan")]
        pub double: f64,
        #[quelt(float, default = "-1.5")]
        pub float: f32,
        #[quelt(int32, default = "-2147483648")]
        pub int32: i32,
        #[quelt(int64, required, default = "-9223372036854775808")]
        pub int64: i64,
        #[quelt(uint32, optional, default = 7)]
        pub uint32: Opt<u32>,
        #[quelt(uint64, repeated)]
        pub uint64: List<u64>,
        #[quelt(sint32, repeated, packed = false)]
        pub sint32: List<i32>,
        #[quelt(sint64, optional)]
        pub sint64: Opt<i64>,
        #[quelt(fixed32, required)]
        pub fixed32: u32,
        #[quelt(fixed64)]
        pub fixed64: u64,
        #[quelt(sfixed32, optional, default = "-3")]
        pub sfixed32: Opt<i32>,
        #[quelt(sfixed64, repeated, packed)]
        pub sfixed64: List<i64>,
        #[quelt(bool, default = true)]
        pub flag: bool,
        #[quelt(bool, optional)]
        pub maybe: Opt<bool>,
        #[quelt(string, default = "x")]
        pub text: Text,
        #[quelt(string, optional, default = "y")]
        pub maybe_text: Opt<Text>,
        #[quelt(string, repeated)]
        pub texts: List<Text>,
        #[quelt(bytes, default = b"z")]
        pub data: List<u8>,
        #[quelt(bytes = "bytes", optional, default = b"w")]
        pub shared: Opt<::quelt::bytes::Bytes>,
        #[quelt(bytes = "bytes", repeated)]
        pub chunks: List<::quelt::bytes::Bytes>,
        #[quelt(enumeration = "Level", default = "High")]
        pub level: i32,
        #[quelt(enumeration(Level), optional)]
        pub maybe_level: Opt<i32>,
        #[quelt(enumeration = "self::Level", required)]
        pub required_level: i32,
        #[quelt(enumeration = "Level", repeated)]
        pub levels: List<i32>,
    }

    /// Message and group fields of every label.
    #[derive(Clone, PartialEq, ::quelt::Message)]
    pub struct Nested {
        #[quelt(message, boxed)]
        pub child: Opt<::std::boxed::Box<Nested>>,
        #[quelt(message, required)]
        pub form: EveryForm,
        #[quelt(message, repeated)]
        pub forms: List<Positional>,
        #[quelt(group)]
        pub group: Opt<Positional>,
        #[quelt(group, required)]
        pub required_group: Positional,
        #[quelt(group, repeated)]
        pub groups: List<Positional>,
    }

    /// Enums named like the wrappers that the generated `Debug` defines where it prints a field.
    macro_rules! two_variants {
        ($($name:ident)*) => {$(
            #[derive(Clone, Copy, Debug, PartialEq, ::quelt::Enumeration)]
            pub enum $name {
                A = 0,
                B = 1,
            }
        )*};
    }
    two_variants!(Inner ScalarWrapper MapWrapper KeyWrapper ValueWrapper);

    #[derive(Clone, PartialEq, ::quelt::Message)]
    pub struct WrapperNames {
        #[quelt(enumeration = "ScalarWrapper")]
        pub plain: i32,
        #[quelt(enumeration = "Inner", optional)]
        pub optional: Opt<i32>,
        #[quelt(enumeration = "Inner", repeated)]
        pub repeated: List<i32>,
        #[quelt(btree_map = "string, enumeration(ValueWrapper)")]
        pub values: ::std::collections::BTreeMap<Text, i32>,
        #[quelt(btree_map = "int32, enumeration(KeyWrapper)")]
        pub keys: ::std::collections::BTreeMap<i32, i32>,
        #[quelt(btree_map = "bool, enumeration(MapWrapper)")]
        pub maps: ::std::collections::BTreeMap<bool, i32>,
    }

    #[derive(Clone, PartialEq, ::quelt::Message)]
    pub struct Positional(
        #[quelt(enumeration = "Level")] pub i32,
        #[quelt(float, optional, default = "inf")] pub Opt<f32>,
    );
}

#[test]
fn every_scalar_form_compiles_and_works_in_a_shadowing_module() {
    use quelt::Message;
    use shadowed::{EveryForm, Level, Positional};

    let mut m = EveryForm::default();
    assert!(m.double.is_nan() && m.level() == Level::High && m.maybe_text() == "y");
    assert_eq!((m.uint32(), m.sfixed32(), m.shared()), (7, -3, &b"w"[..]));
    m.double = 0.5; // NaN never equals itself
    m.set_maybe_level(Level::High);
    m.push_levels(Level::Low);
    m.texts.push("t".into());
    let back = EveryForm::decode(m.encode_to_vec().as_slice()).unwrap();
    assert!(back == m);
    m.clear();
    assert!(m.double.is_nan());
    m.double = 0.5;
    assert!(
        m == EveryForm {
            double: 0.5,
            ..EveryForm::default()
        }
    );

    let p = Positional(1, None);
    assert_eq!((p.get_0(), p.get_1()), (Level::High, f32::INFINITY));
    assert_eq!(format!("{:?}", p), "Positional(High, None)");
}

#[test]
fn message_and_group_fields_compile_and_work_in_a_shadowing_module() {
    use quelt::Message;
    use shadowed::{Nested, Positional};

    let mut m = Nested {
        form: shadowed::EveryForm {
            double: 1.0,
            ..Default::default()
        },
        ..Default::default()
    };
    m.child = Some(Box::new(m.clone()));
    m.forms.push(Positional(1, Some(2.0)));
    m.group = Some(Positional(0, None));
    m.groups.push(Positional(1, None));
    let back = Nested::decode(m.encode_to_vec().as_slice()).unwrap();
    assert!(back == m);
    m.clear();
    m.form.double = 1.0;
    assert!(
        m == Nested {
            form: shadowed::EveryForm {
                double: 1.0,
                ..Default::default()
            },
            ..Default::default()
        }
    );
}

#[test]
fn enums_named_like_the_debug_wrappers_print_by_name() {
    let m = shadowed::WrapperNames {
        plain: 1,
        optional: Some(1),
        repeated: vec![1, 0],
        values: [("v".to_string(), 1)].into(),
        keys: [(2, 1)].into(),
        maps: [(true, 1)].into(),
    };
    assert_eq!(
        format!("{m:?}"),
        r#"WrapperNames { plain: B, optional: Some(B), repeated: [B, A], values: {"v": B}, keys: {2: B}, maps: {true: B} }"#
    );
}
