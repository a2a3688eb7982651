//! End-to-end tests of quelt: real types derived through the compiler. The README's examples
//! are compiled and run here too, so they stay true.
#![doc = include_str!("../../README.md")]

pub mod protoc;
pub mod well_known;

/// Declares, in the calling module, items that shadow every name generated code could lean
/// on: the prelude's `Option`, `Some`, `None`, `Result`, `Ok`, `Err`, `Vec`, `String` and
/// `Default`, and the crates `core` and `quelt`; and the aliases `Opt`, `List` and `Text` to
/// write the real types with.
#[macro_export]
macro_rules! shadow_prelude {
    () => {
        pub struct Option;
        pub struct Some;
        pub struct None;
        pub struct Result;
        pub struct Ok;
        pub struct Err;
        pub struct Vec;
        pub struct String;
        pub struct Default;
        pub mod core {}
        pub mod quelt {}

        type Opt<T> = ::std::option::Option<T>;
        type List<T> = ::std::vec::Vec<T>;
        type Text = ::std::string::String;
    };
}
