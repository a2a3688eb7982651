//! The demo's protobuf types. `quelt-expand demo/src/types.rs` shows what the derives make of
//! them.

/// How urgent a task is. On the wire it is an `int32`.
#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
pub enum Priority {
    Normal = 0,
    Urgent = 1,
    Later = 2,
}

/// A heartbeat. It declares no fields, so decoding skips whatever a newer peer sends.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Ping {}

/// A message without a field list at all.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Ack;
