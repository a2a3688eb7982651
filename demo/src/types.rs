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

/// Who a board belongs to: a oneof of a person's name or a team's number.
#[derive(Clone, PartialEq, quelt::Oneof)]
pub enum Owner {
    #[quelt(string, tag = "3")]
    Person(String),
    #[quelt(uint32, tag = "4")]
    Team(u32),
}

/// A board: nested messages, a map and a oneof.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Board {
    /// Field 1: every task, each a length-delimited nested message.
    #[quelt(message, repeated, tag = "1")]
    pub tasks: Vec<Task>,
    /// Field 2: how many tasks each label has, in key order.
    #[quelt(btree_map = "string, uint32")]
    pub label_counts: std::collections::BTreeMap<String, u32>,
    /// Fields 3 and 4: at most one of them is set.
    #[quelt(oneof = "Owner", tags = "3, 4")]
    pub owner: Option<Owner>,
}

/// A heartbeat. It declares no fields, so decoding skips whatever a newer peer sends.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Ping {}

/// A message without a field list at all.
#[derive(Clone, PartialEq, quelt::Message)]
pub struct Ack;
