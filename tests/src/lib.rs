//! End-to-end tests of quelt: real types derived through the compiler. The README's examples
//! are compiled and run here too, so they stay true.
#![doc = include_str!("../../README.md")]

pub mod protoc;
