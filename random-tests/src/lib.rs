//! The declarations of one random schema (see build.rs), in a module that shadows every name
//! generated code could lean on: they must compile warning-free whatever the attributes say.
#![deny(warnings)]

// Random oneofs put large messages beside small scalars: the declarations' shape, not the
// generated code's.
#[allow(clippy::large_enum_variant)]
pub mod decls {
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

    include!(concat!(env!("OUT_DIR"), "/decls.rs"));
}
