//! Derived oneof code compiles without a warning in a module that shadows the names generated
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
    pub struct Inner {
        #[quelt(int32, optional)]
        pub number: Opt<i32>,
    }

    #[derive(Clone, PartialEq, ::quelt::Oneof)]
    pub enum Choice {
        #[quelt(string, tag = "1")]
        Text(Text),
        #[quelt(enumeration = "Level", tag = "2")]
        Level(i32),
        #[quelt(bytes = "bytes", tag = "3")]
        Shared(::quelt::bytes::Bytes),
        #[quelt(message, tag = "5")]
        Message(Inner),
        #[quelt(message, boxed, tag = "6")]
        Boxed(::std::boxed::Box<Inner>),
        #[quelt(group, tag = "7")]
        Group(Inner),
        #[quelt(map = "string, enumeration(Level)", tag = "8")]
        Levels(::std::collections::HashMap<Text, i32>),
        #[quelt(btree_map = "int32, message", tag = "9")]
        Tree(::std::collections::BTreeMap<i32, Inner>),
    }

    /// No variants: the parameters of `merge` go unused. No message can hold it: a oneof
    /// field lists at least one tag, and none of them would be a variant's.
    #[derive(Clone, PartialEq, ::quelt::Oneof)]
    pub enum Nothing {}

    #[derive(Clone, PartialEq, ::quelt::Message)]
    pub struct Holder {
        #[quelt(oneof = "Choice", tags = "1, 2, 3, 5, 6, 7, 8, 9")]
        pub choice: Opt<Choice>,
    }

    /// Named with the message's own parameter: the tags are compared as types.
    #[derive(Clone, PartialEq, ::quelt::Oneof)]
    pub enum Sized<const N: usize> {
        #[quelt(fixed32, tag = "4")]
        Fixed(u32),
    }

    #[derive(Clone, PartialEq, ::quelt::Message)]
    pub struct SizedHolder<const N: usize> {
        #[quelt(oneof = "Sized<N>", tags = "4")]
        pub sized: Opt<Sized<N>>,
    }
}

#[test]
fn oneofs_compile_and_work_in_a_shadowing_module() {
    use quelt::Message;
    use shadowed::{Choice, Holder, Inner, Level};

    let m = Holder {
        choice: Some(Choice::Level(Level::High as i32)),
    };
    let bytes = m.encode_to_vec();
    assert_eq!(bytes, [0x10, 1]);
    assert!(Holder::decode(bytes.as_slice()).unwrap() == m);
    assert_eq!(format!("{:?}", m), "Holder { choice: Some(Level(High)) }");
    let inner = Inner { number: Some(1) };
    for choice in [
        Choice::Message(inner.clone()),
        Choice::Boxed(Box::new(inner.clone())),
        Choice::Group(inner.clone()),
        Choice::Levels([("a".into(), 1)].into()),
        Choice::Tree([(1, inner)].into()),
    ] {
        let m = Holder {
            choice: Some(choice),
        };
        assert!(Holder::decode(m.encode_to_vec().as_slice()).unwrap() == m);
    }
    let mut nothing = None;
    let error = shadowed::Nothing::merge(
        &mut nothing,
        4,
        quelt::encoding::WireType::Varint,
        &mut &[0u8][..],
        Default::default(),
    );
    assert!(error.is_err());

    let sized = shadowed::SizedHolder::<2> {
        sized: Some(shadowed::Sized::Fixed(1)),
    };
    let bytes = sized.encode_to_vec();
    assert_eq!(bytes, [0x25, 1, 0, 0, 0]);
    assert!(shadowed::SizedHolder::<2>::decode(bytes.as_slice()).unwrap() == sized);
}

/// The generated methods' own type parameters do not clash with the user's names: a message
/// generic over `B` and a oneof enum named `B`.
mod names_like_the_generated_ones {
    #[derive(Clone, PartialEq, ::quelt::Oneof)]
    pub enum B {
        #[quelt(int32, tag = "1")]
        Number(i32),
    }

    #[derive(Clone, PartialEq, ::quelt::Message)]
    pub struct Leaf {}

    #[derive(Clone, PartialEq, ::quelt::Message)]
    pub struct Holder<B: ::quelt::Message + Default> {
        #[quelt(message, optional, tag = "2")]
        pub inner: Option<B>,
        #[quelt(oneof = "self::B", tags = "1")]
        pub choice: Option<self::B>,
    }
}

#[test]
fn generated_type_parameters_leave_user_names_alone() {
    use names_like_the_generated_ones::{Holder, Leaf, B};
    use quelt::Message;

    let holder = Holder::<Holder<Leaf>> {
        inner: Some(Holder {
            inner: None,
            choice: Some(B::Number(3)),
        }),
        choice: Some(B::Number(-1)),
    };
    let back = Holder::<Holder<Leaf>>::decode(holder.encode_to_vec().as_slice()).unwrap();
    assert!(back == holder);
}
