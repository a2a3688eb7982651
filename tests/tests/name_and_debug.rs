//! What the derives write from a declaration's own words, through the compiler: `quelt::Name`
//! from the names `#[derive(quelt::Reflect)]` is given (so `Any` packs a hand-written message),
//! and `#[quelt(skip_debug)]`, which leaves `Debug` to the user, on a message and on a oneof; in
//! a module that shadows the names generated code could lean on.
#![deny(warnings)]

mod shadowed {
    #![allow(dead_code, non_camel_case_types)]

    ::quelt_tests::shadow_prelude!();

    #[derive(Clone, Copy, Debug, PartialEq, ::quelt::Enumeration, ::quelt::Reflect)]
    #[reflect(package = "sensors.v1", name = "Reading.Unit")]
    pub enum Unit {
        Celsius = 0,
    }

    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    #[reflect(package = "sensors.v1")]
    pub struct Reading {
        #[quelt(string, tag = "1")]
        pub sensor: Text,
        #[quelt(enumeration = "Unit", tag = "2")]
        pub unit: i32,
    }

    /// Generic, and nested under another name.
    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    #[reflect(package = "sensors.v1", name = "Batch.Page")]
    pub struct Page<T>
    where
        T: ::quelt::Message + ::quelt::Reflect + ::quelt::reflect::ReflectMessage,
        T: ::core::default::Default + ::core::clone::Clone + ::core::cmp::PartialEq,
    {
        #[quelt(message, repeated, tag = "1")]
        pub items: List<T>,
    }

    /// No package: the derive writes no `Name`, so this one is the author's own.
    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    pub struct Local {}

    impl ::quelt::Name for Local {
        const NAME: &'static str = "Local";
        const PACKAGE: &'static str = "own";
        const FULL_NAME: &'static str = "own.Local";
    }

    /// A secret kept out of `Debug`, in a message that JSON also reads (which needs `Debug`).
    #[derive(Clone, PartialEq, ::quelt::Message, ::quelt::Reflect)]
    #[quelt(skip_debug)]
    pub struct Login {
        #[quelt(string, tag = "1")]
        pub user: Text,
        #[quelt(string, tag = "2")]
        pub password: Text,
        #[quelt(oneof = "Proof", tags = "3, 4")]
        pub proof: Opt<Proof>,
    }

    impl ::core::fmt::Debug for Login {
        fn fmt(&self, f: &mut ::core::fmt::Formatter<'_>) -> ::core::fmt::Result {
            f.debug_struct("Login")
                .field("user", &self.user)
                .field("password", &"<redacted>")
                .field("proof", &self.proof)
                .finish()
        }
    }

    #[derive(Clone, PartialEq, ::quelt::Oneof, ::quelt::Reflect)]
    #[quelt(skip_debug)]
    pub enum Proof {
        #[quelt(bytes, tag = "3")]
        Key(List<u8>),
        #[quelt(uint32, tag = "4")]
        Pin(u32),
    }

    impl ::core::fmt::Debug for Proof {
        fn fmt(&self, f: &mut ::core::fmt::Formatter<'_>) -> ::core::fmt::Result {
            match self {
                Proof::Key(key) => write!(f, "Key({} bytes)", key.len()),
                Proof::Pin(_) => f.write_str("Pin(****)"),
            }
        }
    }
}

use quelt::{Message, Name};
use quelt_types::Any;
use shadowed::{Local, Login, Page, Proof, Reading, Unit};

type Readings = Page<Reading>;

#[test]
fn reflect_with_a_package_names_the_type_for_any() {
    let names = [
        (Reading::NAME, Reading::PACKAGE, Reading::FULL_NAME),
        (Unit::NAME, Unit::PACKAGE, Unit::FULL_NAME),
        (Readings::NAME, Readings::PACKAGE, Readings::FULL_NAME),
        (Local::NAME, Local::PACKAGE, Local::FULL_NAME),
    ];
    assert_eq!(
        names,
        [
            ("Reading", "sensors.v1", "sensors.v1.Reading"),
            ("Reading.Unit", "sensors.v1", "sensors.v1.Reading.Unit"),
            ("Batch.Page", "sensors.v1", "sensors.v1.Batch.Page"),
            ("Local", "own", "own.Local"),
        ]
    );
    // The same full name as the description that JSON and the text format read.
    use quelt::reflect::ReflectMessage;
    assert_eq!(Reading::DESCRIPTOR.full_name, Reading::FULL_NAME);
    assert_eq!(Readings::DESCRIPTOR.full_name, Readings::FULL_NAME);

    let reading = Reading {
        sensor: "t1".into(),
        unit: 0,
    };
    let any = Any::from_msg(&reading);
    assert_eq!(any.type_url, "type.googleapis.com/sensors.v1.Reading");
    assert!(any.to_msg::<Reading>().unwrap() == reading);
    let page = Page {
        items: vec![reading],
    };
    let any = Any::from_msg(&page);
    assert_eq!(any.type_url, "type.googleapis.com/sensors.v1.Batch.Page");
    assert!(any.to_msg::<Readings>().unwrap() == page);
}

#[test]
fn skip_debug_leaves_debug_to_the_user_and_changes_nothing_else() {
    let login = Login {
        user: "ada".into(),
        password: "hunter2".into(),
        proof: Some(Proof::Pin(1234)),
    };
    assert_eq!(
        format!("{login:?}"),
        r#"Login { user: "ada", password: "<redacted>", proof: Some(Pin(****)) }"#
    );
    let key = Login {
        proof: Some(Proof::Key(vec![1, 2])),
        ..login.clone()
    };
    assert!(!format!("{key:?}").contains("hunter2"));
    assert!(format!("{key:?}").ends_with("proof: Some(Key(2 bytes)) }"));

    // The rest of what the derives write is there: encoding, decoding, Default, JSON.
    let bytes = login.encode_to_vec();
    assert_eq!(bytes[..5], [0x0a, 3, b'a', b'd', b'a']);
    assert!(Login::decode(bytes.as_slice()).unwrap() == login);
    assert!(
        Login::default()
            == Login {
                user: "".into(),
                password: "".into(),
                proof: None
            }
    );
    let json = quelt::json::to_string(&login).unwrap();
    assert_eq!(json, r#"{"user":"ada","password":"hunter2","pin":1234}"#);
}
