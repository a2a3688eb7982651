//! The declarations written by hand for the conformance testee.

#[path = "../../../conformance/testee/src/proto2.rs"]
pub mod proto2;
#[path = "../../../conformance/testee/src/proto3.rs"]
pub mod proto3;
#[path = "../../../conformance/testee/src/well_known.rs"]
pub mod well_known;
