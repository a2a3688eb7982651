//! Derives real types with quelt and shows what they do.

mod types;

use quelt::Message;
use types::{Ack, Board, Owner, Ping, Priority, Task};

fn main() {
    println!("== Enumeration");
    for wire in [0, 1, 2, 7, -1] {
        println!(
            "  from_i32({wire:>2}) = {:<14} is_valid = {}",
            format!("{:?}", Priority::from_i32(wire)),
            Priority::is_valid(wire)
        );
    }
    println!(
        "  default = {:?}, Urgent as wire value = {}",
        Priority::default(),
        i32::from(Priority::Urgent)
    );

    println!("== Message with scalar fields");
    let mut task = Task {
        id: 42,
        title: "ship it".into(),
        labels: vec!["release".into(), "urgent".into()],
        deltas: vec![-1, 0, 300],
        ..Task::default()
    };
    task.set_priority(Priority::Urgent);
    let bytes = task.encode_to_vec();
    println!("  {task:?}");
    println!("  encoded ({} bytes): {bytes:02x?}", bytes.len());
    let back = Task::decode(bytes.as_slice()).expect("our own bytes decode");
    println!(
        "  decoded back equal: {}, priority() = {:?}, estimate() = {} (unset)",
        back == task,
        back.priority(),
        back.estimate()
    );

    println!("== Nested messages, a map and a oneof");
    let mut board = Board {
        tasks: vec![task.clone(), Task::default()],
        owner: Some(Owner::Team(7)),
        ..Board::default()
    };
    for label in board.tasks.iter().flat_map(|t| &t.labels) {
        *board.label_counts.entry(label.clone()).or_default() += 1;
    }
    let bytes = board.encode_to_vec();
    println!("  {board:?}");
    println!("  encoded: {} bytes", bytes.len());
    // Concatenated encodings merge: repeated fields append, the last oneof alternative wins.
    let newer = Board {
        owner: Some(Owner::Person("ada".into())),
        ..Board::default()
    };
    let mut both = bytes.clone();
    both.extend(newer.encode_to_vec());
    let merged = Board::decode(both.as_slice()).expect("valid protobuf");
    println!(
        "  merged with a newer copy: {} tasks, owner {:?}",
        merged.tasks.len(),
        merged.owner
    );

    println!("== Message without fields");
    // A message a newer peer might send: field 1 = 150 (varint), field 2 = "hi" (string),
    // field 3 = a nested message holding field 1 = 1.
    let from_peer: &[u8] = &[
        0x08, 0x96, 0x01, 0x12, 0x02, b'h', b'i', 0x1a, 0x02, 0x08, 0x01,
    ];
    let ping = Ping::decode(from_peer).expect("valid protobuf");
    println!(
        "  decoded {} bytes into {ping:?}, unknown fields skipped",
        from_peer.len()
    );
    println!(
        "  re-encoded: {:?} ({} bytes)",
        ping.encode_to_vec(),
        ping.encoded_len()
    );
    let truncated = &from_peer[..from_peer.len() - 1];
    match Ping::decode(truncated) {
        Ok(_) => println!("  truncated input decoded?!"),
        Err(error) => println!("  truncated input: {error}"),
    }
    let ack: Ack = Default::default();
    println!("  {ack:?} and {:?} are the defaults", Ping::default());
}
