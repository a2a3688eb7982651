//! The demo's protobuf types. `quelt-expand demo/src/types.rs` shows what the derives make of
//! them.

/// How urgent a task is. On the wire it is an `int32`.
#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration)]
pub enum Priority {
    Normal = 0,
    Urgent = 1,
    Later = 2,
}

/// A task on a board: scalar fields of several kinds.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Task {
    /// Field 1, a `uint64`.
    #[quelt(uint64, tag = "1")]
    pub id: u64,
    /// Field 2: written only when it is not empty (proto3's plain fields).
    #[quelt(string)]
    pub title: String,
    /// Field 3, held as the raw `i32`; `priority()` and `set_priority()` speak `Priority`.
    #[quelt(enumeration = "Priority")]
    pub priority: i32,
    /// Field 4: one length-delimited record per label.
    #[quelt(string, repeated)]
    pub labels: Vec<String>,
    /// Field 5: numeric lists are packed.
    #[quelt(sint32, repeated)]
    pub deltas: Vec<i32>,
    /// Field 6: `None` is not written; `estimate()` gives 1.0 when unset.
    #[quelt(float, optional, default = "1.0")]
    pub estimate: Option<f32>,
}

/// A heartbeat. It declares no fields, so decoding skips whatever a newer peer sends.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Ping {}

/// A message without a field list at all.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Ack;
