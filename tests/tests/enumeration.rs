//! Enumerations derived through the compiler, and the functions they get.

use quelt::Enumeration;

#[derive(Clone, Copy, Debug, PartialEq, Eq, Enumeration)]
#[repr(i32)]
enum Priority {
    /// Doc comments and other attributes on variants change nothing.
    #[quelt(ignored)]
    High = 5,
    Low = 0,
    Negative = -1,
    Max = i32::MAX,
}

#[test]
fn default_is_the_first_variant_listed() {
    assert_eq!(Priority::default(), Priority::High);
}

#[test]
fn is_valid_and_from_i32_cover_exactly_the_discriminants() {
    let table = [
        (5, Some(Priority::High)),
        (0, Some(Priority::Low)),
        (-1, Some(Priority::Negative)),
        (i32::MAX, Some(Priority::Max)),
        (1, None),
        (i32::MIN, None),
    ];
    for (value, variant) in table {
        assert_eq!(Priority::from_i32(value), variant, "from_i32({value})");
        assert_eq!(
            Priority::is_valid(value),
            variant.is_some(),
            "is_valid({value})"
        );
    }
}

#[test]
fn try_from_refuses_an_unknown_value_with_the_value() {
    use quelt::UnknownEnumValue;
    assert_eq!(Priority::try_from(-1), Ok(Priority::Negative));
    assert_eq!(Priority::try_from(i32::MAX), Ok(Priority::Max));
    let error = Priority::try_from(7).unwrap_err();
    assert_eq!(error, UnknownEnumValue(7));
    assert_eq!(error.to_string(), "unknown enumeration value 7");
    let boxed: Box<dyn std::error::Error> = Box::new(error);
    assert_eq!(boxed.to_string(), "unknown enumeration value 7");
}

#[test]
fn converts_into_its_wire_value() {
    assert_eq!(i32::from(Priority::Negative), -1);
    let wire: i32 = Priority::High.into();
    assert_eq!(wire, 5);
}

mod nested {
    /// Discriminants may be any constant expression that is also a pattern.
    pub const BASE: i32 = 100;

    #[derive(Clone, Copy, Debug, PartialEq, quelt::Enumeration)]
    #[repr(i32)]
    pub(crate) enum Shade {
        Light = BASE,
        Dark = 0x10,
    }
}

#[test]
fn paths_constants_and_visibility() {
    assert_eq!(nested::Shade::from_i32(100), Some(nested::Shade::Light));
    assert_eq!(nested::Shade::from_i32(16), Some(nested::Shade::Dark));
}

#[derive(Clone, Copy, Debug, PartialEq, Enumeration)]
enum Width<const N: usize>
where
    [u8; N]: core::fmt::Debug,
{
    Only = 1,
}

#[test]
fn generics_and_where_clauses_compile() {
    assert_eq!(Width::<4>::from_i32(1), Some(Width::<4>::Only));
    assert_eq!(Width::<4>::default(), Width::Only);
    assert_eq!(i32::from(Width::<2>::Only), 1);
    assert_eq!(Width::<3>::try_from(1), Ok(Width::Only));
    assert!(Width::<3>::try_from(0).is_err());
}

/// The derive must not depend on what the user's module imports.
mod hostile_scope {
    #[allow(dead_code)]
    struct Option;
    #[allow(dead_code)]
    struct Some;
    #[allow(dead_code)]
    mod core {}

    #[derive(Clone, Copy, Debug, PartialEq, quelt::Enumeration)]
    pub enum Flag {
        Off = 0,
        On = 1,
    }
}

#[test]
fn generated_code_uses_absolute_paths() {
    assert!(hostile_scope::Flag::is_valid(1));
    assert_eq!(
        hostile_scope::Flag::from_i32(0),
        ::core::option::Option::Some(hostile_scope::Flag::Off)
    );
    assert_eq!(
        hostile_scope::Flag::try_from(1),
        Ok(hostile_scope::Flag::On)
    );
}
