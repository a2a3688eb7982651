//! Message and group fields through the real compiler and the real peer: nested messages in
//! every label, boxed and recursive, proto2 groups, merging, and the nesting limit. The
//! `.proto` twins and protoc's vectors are in `tests/nested/`.

use quelt::encoding::{encode_varint, WireType};
use quelt::{DecodeErrorKind, Message};
use quelt_tests::protoc;

#[derive(Clone, PartialEq, Message)]
pub struct Leaf {
    #[quelt(int32, optional)]
    pub id: Option<i32>,
    #[quelt(string, optional)]
    pub name: Option<String>,
    #[quelt(int32, repeated, packed = false)]
    pub values: Vec<i32>,
    #[quelt(message, boxed)]
    pub inner: Option<Box<Leaf>>,
}

/// The shape of all three groups of `Holder`.
#[derive(Clone, PartialEq, Message)]
pub struct Pair {
    #[quelt(int32, optional)]
    pub a: Option<i32>,
    #[quelt(string, optional)]
    pub s: Option<String>,
}

#[derive(Clone, PartialEq, Message)]
pub struct Holder {
    #[quelt(message)]
    pub optional_leaf: Option<Leaf>,
    #[quelt(message, required)]
    pub required_leaf: Leaf,
    #[quelt(message, repeated)]
    pub repeated_leaf: Vec<Leaf>,
    #[quelt(message, boxed)]
    pub boxed_leaf: Option<Box<Leaf>>,
    #[quelt(boxed, repeated, message)]
    pub boxed_list: Vec<Box<Leaf>>,
    #[quelt(message, required, boxed)]
    pub boxed_required: Box<Leaf>,
    #[quelt(group, tag = "7")]
    pub optional_group: Option<Pair>,
    #[quelt(group, required, tag = 10)]
    pub required_group: Pair,
    #[quelt(group, repeated)]
    pub repeated_group: Vec<Pair>,
    #[quelt(message, tag(15))]
    pub tree: Option<Node>,
}

/// A recursive tree whose levels are messages, lists of messages and groups.
#[derive(Clone, PartialEq, Message)]
pub struct Node {
    #[quelt(string, optional)]
    pub label: Option<String>,
    #[quelt(message, boxed)]
    pub child: Option<Box<Node>>,
    #[quelt(message, repeated)]
    pub children: Vec<Node>,
    #[quelt(group, boxed)]
    pub extra: Option<Box<Extra>>,
}

#[derive(Clone, PartialEq, Message)]
pub struct Extra {
    #[quelt(message, tag = "5")]
    pub node: Option<Node>,
}

/// Groups alone, nested in themselves; protobuf has no `.proto` form for it.
#[derive(Clone, PartialEq, Message)]
pub struct Chain {
    #[quelt(group, boxed)]
    pub next: Option<Box<Chain>>,
}

const PROTO: &str = "nested.proto";
const HOLDER: &str = "quelt.nested.Holder";
const NODE: &str = "quelt.nested.Node";

fn dir() -> std::path::PathBuf {
    protoc::dir("nested")
}

fn vector(name: &str) -> Vec<u8> {
    protoc::read(&dir(), &format!("nested.{}.bin", name))
}

/// Decodes a protoc vector, checks that quelt writes it back byte for byte and that protoc
/// reads quelt's bytes as the same text.
fn round_trip<M: Message + Default>(name: &str, type_name: &str) -> M {
    let bytes = vector(name);
    let message = M::decode(bytes.as_slice()).unwrap_or_else(|e| panic!("{}: {}", name, e));
    let ours = message.encode_to_vec();
    assert_eq!(message.encoded_len(), ours.len(), "{}: encoded_len", name);
    assert_eq!(ours, bytes, "{}: re-encoded bytes", name);
    assert_eq!(
        protoc::decode(&dir(), PROTO, type_name, &ours),
        protoc::decode(&dir(), PROTO, type_name, &bytes),
        "{}",
        name
    );
    message
}

fn leaf(id: Option<i32>, name: Option<&str>, values: &[i32]) -> Leaf {
    Leaf {
        id,
        name: name.map(String::from),
        values: values.to_vec(),
        inner: None,
    }
}

fn pair(a: Option<i32>, s: Option<&str>) -> Pair {
    Pair {
        a,
        s: s.map(String::from),
    }
}

fn node(label: Option<&str>) -> Node {
    Node {
        label: label.map(String::from),
        ..Node::default()
    }
}

/// The value of `nested.Holder.full.txt`.
fn full() -> Holder {
    let deep = Leaf {
        inner: Some(Box::new(leaf(None, Some("deep"), &[]))),
        ..Leaf::default()
    };
    Holder {
        optional_leaf: Some(Leaf {
            inner: Some(Box::new(leaf(Some(11), None, &[]))),
            ..leaf(Some(1), Some("one"), &[1, -1])
        }),
        required_leaf: leaf(None, Some(""), &[]),
        repeated_leaf: vec![
            leaf(Some(2), None, &[]),
            Leaf::default(),
            Leaf {
                inner: Some(Box::new(deep)),
                ..leaf(None, None, &[i32::MAX])
            },
        ],
        boxed_leaf: Some(Box::new(leaf(None, Some("boxed"), &[]))),
        boxed_list: vec![
            Box::new(leaf(Some(5), None, &[])),
            Box::new(leaf(Some(-6), None, &[])),
        ],
        boxed_required: Box::new(leaf(None, None, &[7, 8])),
        optional_group: Some(pair(Some(-1), Some("opt"))),
        required_group: Pair::default(),
        repeated_group: vec![
            pair(Some(1), None),
            Pair::default(),
            pair(None, Some("third")),
        ],
        tree: Some(Node {
            child: Some(Box::new(Node {
                child: Some(Box::new(node(Some("aa")))),
                ..node(Some("a"))
            })),
            children: vec![
                node(Some("b")),
                Node {
                    extra: Some(Box::new(Extra {
                        node: Some(Node {
                            children: vec![Node::default()],
                            ..node(Some("in a group"))
                        }),
                    })),
                    ..Node::default()
                },
            ],
            extra: Some(Box::default()),
            ..node(Some("root"))
        }),
    }
}

#[test]
fn protoc_vectors_decode_to_their_values() {
    let decoded: Holder = round_trip("Holder.full", HOLDER);
    assert_eq!(decoded, full());

    // Required fields are written even when they hold nothing.
    let required: Holder = round_trip("Holder.required", HOLDER);
    assert_eq!(required, Holder::default());
    assert_eq!(
        Holder::default().encode_to_vec(),
        [0x12, 0x00, 0x32, 0x00, 0x53, 0x54]
    );
}

/// A message built here, written by quelt, read by protoc: the text protoc prints encodes
/// back to the value we built.
#[test]
fn protoc_reads_what_quelt_writes() {
    let mut m = full();
    m.optional_leaf = None;
    m.boxed_list.clear();
    m.repeated_group.truncate(1);
    m.required_group = pair(Some(i32::MIN), Some("required"));
    m.tree.as_mut().unwrap().children[0].child = Some(Box::new(node(Some("added"))));
    let text = protoc::decode(&dir(), PROTO, HOLDER, &m.encode_to_vec());
    for line in [
        "RequiredGroup {\n  a: -2147483648\n  s: \"required\"\n}\n",
        "RepeatedGroup {\n  a: 1\n}\n",
        "  children {\n    label: \"b\"\n    child {\n      label: \"added\"\n    }\n  }\n",
    ] {
        assert!(text.contains(line), "{:?} not in\n{}", line, text);
    }
    assert!(!text.contains("optional_leaf") && !text.contains("boxed_list"));
    let back = protoc::encode(&dir(), PROTO, HOLDER, &text);
    assert_eq!(Holder::decode(back.as_slice()).unwrap(), m);
}

/// Two encodings one after the other decode as one message: the last value of a scalar
/// wins, lists are joined, and nested messages and groups that occur twice are merged, all
/// as libprotobuf does it.
#[test]
fn concatenated_encodings_merge() {
    let (first, second) = (vector("Holder.first"), vector("Holder.second"));
    let both = [first.as_slice(), second.as_slice()].concat();
    let merged = Holder::decode(both.as_slice()).unwrap();

    let expected = Holder {
        optional_leaf: Some(Leaf {
            inner: Some(Box::new(leaf(Some(10), Some("inner"), &[]))),
            ..leaf(Some(1), Some("second"), &[1, 2, 3])
        }),
        required_leaf: leaf(Some(3), Some("r"), &[]),
        repeated_leaf: vec![leaf(Some(1), None, &[]), leaf(Some(2), None, &[])],
        boxed_leaf: Some(Box::new(leaf(None, None, &[1, 2]))),
        boxed_list: vec![],
        boxed_required: Box::new(leaf(Some(9), Some("kept"), &[])),
        optional_group: Some(pair(Some(1), Some("second"))),
        required_group: pair(Some(4), None),
        repeated_group: vec![pair(Some(1), None), pair(Some(2), None)],
        tree: Some(Node {
            child: Some(Box::new(Node {
                child: Some(Box::new(node(Some("c2")))),
                ..node(Some("c1"))
            })),
            children: vec![Node::default()],
            ..node(Some("first"))
        }),
    };
    assert_eq!(merged, expected);

    // libprotobuf merges the same input into the same message.
    let text = protoc::decode(&dir(), PROTO, HOLDER, &both);
    let peer = protoc::encode(&dir(), PROTO, HOLDER, &text);
    assert_eq!(Holder::decode(peer.as_slice()).unwrap(), merged);

    // `merge` into a decoded message does the same.
    let mut m = Holder::decode(first.as_slice()).unwrap();
    m.merge(second.as_slice()).unwrap();
    assert_eq!(m, merged);
}

/// How to open one level of nesting: a message field (length-delimited) or a group field.
#[derive(Clone, Copy)]
enum Level {
    Message(u32),
    Group(u32),
}

fn key(tag: u32, wire_type: WireType) -> Vec<u8> {
    let mut out = Vec::new();
    encode_varint(u64::from(tag) << 3 | wire_type as u64, &mut out);
    out
}

/// A well-formed encoding `levels` levels deep, level i opened as `shape[i % shape.len()]`,
/// built from the inside out so that every length is right.
fn nest(levels: usize, shape: &[Level]) -> Vec<u8> {
    // What comes before the innermost level, reversed, and what comes after it.
    let (mut head, mut tail) = (Vec::new(), Vec::new());
    for i in (0..levels).rev() {
        match shape[i % shape.len()] {
            Level::Message(tag) => {
                let mut len = Vec::new();
                encode_varint((head.len() + tail.len()) as u64, &mut len);
                head.extend(len.iter().rev());
                head.extend(key(tag, WireType::LengthDelimited).iter().rev());
            }
            Level::Group(tag) => {
                head.extend(key(tag, WireType::StartGroup).iter().rev());
                tail.extend(key(tag, WireType::EndGroup));
            }
        }
    }
    head.reverse();
    head.extend(tail);
    head
}

/// The levels below `node`, following `child` and `extra.node`.
fn depth(node: &Node) -> usize {
    let (mut levels, mut at) = (0, node);
    loop {
        if let Some(child) = &at.child {
            at = child;
            levels += 1;
        } else if let Some(next) = at.extra.as_ref().and_then(|extra| extra.node.as_ref()) {
            at = next;
            levels += 2;
        } else if at.extra.is_some() {
            return levels + 1;
        } else {
            return levels;
        }
    }
}

fn chain_depth(chain: &Chain) -> usize {
    let (mut levels, mut at) = (0, chain);
    while let Some(next) = &at.next {
        at = next;
        levels += 1;
    }
    levels
}

fn refused_as_too_deep<M: Message + Default>(bytes: &[u8], what: &str) {
    match M::decode(bytes) {
        Ok(_) => panic!("{}: decoded", what),
        Err(error) => assert_eq!(
            error.kind(),
            &DecodeErrorKind::RecursionLimitReached,
            "{}: {}",
            what,
            error
        ),
    }
}

/// Messages and groups are nested 100 levels deep below the top message at most, counted
/// alike, as libprotobuf counts them.
#[test]
fn hundred_levels_decode_and_the_hundred_and_first_is_refused() {
    for shape in ["chain", "mixed"] {
        let deepest: Node = round_trip(&format!("Node.{}100", shape), NODE);
        assert_eq!(depth(&deepest), 100, "{}", shape);
        let too_deep = vector(&format!("Node.{}101", shape));
        assert!(
            !protoc::decodes(&dir(), PROTO, NODE, &too_deep),
            "{}",
            shape
        );
        refused_as_too_deep::<Node>(&too_deep, shape);
    }

    // Built here, with no label at the top: the same limit for groups alone, for groups and
    // messages in every order, and for groups that no field knows, which are skipped.
    let groups = nest(100, &[Level::Group(1)]);
    assert_eq!(chain_depth(&Chain::decode(groups.as_slice()).unwrap()), 100);
    refused_as_too_deep::<Chain>(&nest(101, &[Level::Group(1)]), "groups");
    let mixed = [Level::Message(2), Level::Group(4), Level::Message(5)];
    assert_eq!(
        depth(&Node::decode(nest(100, &mixed).as_slice()).unwrap()),
        100
    );
    refused_as_too_deep::<Node>(&nest(101, &mixed), "messages and groups");
    let skipped = nest(100, &[Level::Group(9)]);
    assert_eq!(Node::decode(skipped.as_slice()).unwrap(), Node::default());
    refused_as_too_deep::<Node>(&nest(101, &[Level::Group(9)]), "skipped groups");
}

/// A hostile input nested a million levels deep is refused at the limit, long before the
/// stack runs out.
#[test]
fn a_million_levels_are_an_error_not_a_stack_overflow() {
    const LEVELS: usize = 1_000_000;
    refused_as_too_deep::<Node>(&nest(LEVELS, &[Level::Message(2)]), "messages");
    refused_as_too_deep::<Node>(
        &nest(LEVELS, &[Level::Group(4), Level::Message(5)]),
        "mixed",
    );
    refused_as_too_deep::<Chain>(&nest(LEVELS, &[Level::Group(1)]), "groups");
    refused_as_too_deep::<Node>(&nest(LEVELS, &[Level::Group(9)]), "skipped groups");

    // The report names the path down to the limit.
    let error = Node::decode(nest(LEVELS, &[Level::Message(2)]).as_slice()).unwrap_err();
    let text = error.to_string();
    assert!(text.starts_with("failed to decode message: Node.child: Node.child: "));
    assert!(text.ends_with(": recursion limit reached"), "{}", text);
}

/// A group ends at the end-group key of its own field number, or decoding fails: never a
/// panic, never a message cut short in silence.
#[test]
fn groups_without_their_end_marker_are_errors() {
    use DecodeErrorKind::*;
    let cases: &[(&str, &[u8], DecodeErrorKind, &str)] = &[
        (
            "input ends inside the group",
            &[0x3b, 0x08, 0x01],
            UnterminatedGroup(7),
            "Holder.optional_group",
        ),
        (
            "input ends right after the start",
            &[0x5b],
            UnterminatedGroup(11),
            "Holder.repeated_group",
        ),
        (
            "another field number closes it",
            &[0x3b, 0x08, 0x01, 0x5c],
            EndGroupMismatch {
                expected: 7,
                actual: 11,
            },
            "Holder.optional_group",
        ),
        (
            "a group inside it closes with the outer number",
            &[0x53, 0x3b, 0x54],
            EndGroupMismatch {
                expected: 7,
                actual: 10,
            },
            "Holder.required_group",
        ),
        (
            "an end marker where no group is open",
            &[0xa4, 0x01],
            UnexpectedEndGroup(20),
            "",
        ),
        (
            "a group field written length-delimited",
            &[0x3a, 0x00],
            UnexpectedWireType {
                expected: WireType::StartGroup,
                actual: WireType::LengthDelimited,
            },
            "Holder.optional_group",
        ),
        (
            "a message field written as a group",
            &[0x0b, 0x0c],
            UnexpectedWireType {
                expected: WireType::LengthDelimited,
                actual: WireType::StartGroup,
            },
            "Holder.optional_leaf",
        ),
    ];
    for (what, input, kind, path) in cases {
        let error = Holder::decode(*input).unwrap_err();
        assert_eq!(error.kind(), kind, "{}", what);
        assert!(error.to_string().contains(path), "{}: {}", what, error);
    }

    // Inside a length-delimited message, a group whose end marker lies past the message's end
    // is caught when the message's length runs out, whatever follows.
    let node_cases: &[(&str, &[u8], DecodeErrorKind)] = &[
        (
            "the end marker of the group after the message",
            &[0x23, 0x2a, 0x01, 0x23, 0x24, 0x24],
            DelimitedLengthExceeded,
        ),
        (
            "an end marker inside the message",
            &[0x23, 0x2a, 0x01, 0x24, 0x24],
            UnexpectedWireType {
                expected: WireType::StartGroup,
                actual: WireType::EndGroup,
            },
        ),
        (
            "the message ends the input",
            &[0x23, 0x2a, 0x01, 0x23],
            UnterminatedGroup(4),
        ),
    ];
    for (what, input, kind) in node_cases {
        let error = Node::decode(*input).unwrap_err();
        assert_eq!(error.kind(), kind, "{}: {}", what, error);
        assert!(
            error.to_string().contains("Node.extra: Extra.node: "),
            "{}: {}",
            what,
            error
        );
    }
}

#[test]
fn clear_and_default_agree_for_every_label() {
    let mut m = full();
    m.clear();
    assert_eq!(m, Holder::default());
    assert_eq!(m.encode_to_vec(), vector("Holder.required"));
}

/// The derived `clear` of a required field calls `Message::clear` by its path: method lookup
/// would take a type's own `clear` first, and fails to compile when another trait in scope has
/// one too. The module does not import `quelt::Message` either.
mod clear_by_path {
    // The other `clear`s are here to stand in the way, never to be called.
    #![allow(dead_code)]

    /// A message whose inherent `clear` is not the message's reset.
    #[derive(Clone, PartialEq, quelt::Message)]
    pub struct Counter {
        #[quelt(int32, optional)]
        pub n: Option<i32>,
    }

    impl Counter {
        pub fn clear(&mut self) {
            self.n = Some(-1);
        }
    }

    pub trait Reset {
        fn clear(&mut self);
    }

    impl Reset for super::Pair {
        fn clear(&mut self) {}
    }

    #[derive(Clone, PartialEq, quelt::Message)]
    pub struct Required {
        #[quelt(message, required)]
        pub counter: Counter,
        #[quelt(group, required)]
        pub pair: super::Pair,
        #[quelt(message, required, boxed)]
        pub boxed: Box<Counter>,
        #[quelt(message, repeated)]
        pub list: Vec<Counter>,
    }
}

#[test]
fn required_fields_clear_through_the_trait() {
    use clear_by_path::{Counter, Required};
    let counter = Counter { n: Some(3) };
    let mut m = Required {
        counter: counter.clone(),
        pair: pair(Some(3), None),
        boxed: Box::new(counter.clone()),
        list: vec![counter],
    };
    let bytes = m.encode_to_vec();
    assert_eq!(Required::decode(bytes.as_slice()).unwrap(), m);
    m.clear();
    assert_eq!(m, Required::default());
}

#[test]
fn debug_shows_nested_values() {
    let tree = Node {
        child: Some(Box::new(node(Some("c")))),
        extra: Some(Box::default()),
        ..Node::default()
    };
    assert_eq!(
        format!("{:?}", tree),
        "Node { label: None, child: Some(Node { label: Some(\"c\"), child: None, children: [], \
         extra: None }), children: [], extra: Some(Extra { node: None }) }"
    );
}

/// A hand-written message that counts how often it is measured.
#[derive(Clone, Debug, Default, PartialEq)]
pub struct Counted {
    measured: std::cell::Cell<usize>,
}

impl Message for Counted {
    fn encode_raw<B: quelt::bytes::BufMut>(&self, buf: &mut B) {
        quelt::encoding::int32::encode(1, &7, buf);
    }

    fn merge_field<B: quelt::bytes::Buf>(
        &mut self,
        tag: u32,
        wire_type: WireType,
        buf: &mut B,
        ctx: quelt::encoding::DecodeContext,
    ) -> Result<(), quelt::DecodeError> {
        quelt::encoding::skip_field(wire_type, tag, buf, ctx)
    }

    fn encoded_len(&self) -> usize {
        self.measured.set(self.measured.get() + 1);
        2
    }

    fn clear(&mut self) {}
}

/// One level of a chain of messages and groups with a counting leaf at the bottom.
#[derive(Clone, PartialEq, Message)]
pub struct Link {
    #[quelt(message, boxed)]
    pub next: Option<Box<Link>>,
    #[quelt(group, boxed)]
    pub next_group: Option<Box<Link>>,
    #[quelt(message, repeated)]
    pub leaves: Vec<Counted>,
}

/// Every encode measures each nested message once, however deep it lies: the leaf at the
/// bottom of a chain of messages and groups is measured once, not once per level above it.
#[test]
fn one_encode_measures_each_nested_message_once() {
    type Encode = fn(&Link) -> Vec<u8>;
    type Decode = fn(&[u8]) -> Link;
    let inside_next: Decode = |bytes| *Link::decode(bytes).unwrap().next.unwrap();
    let whole: Decode = |bytes| Link::decode(bytes).unwrap();
    let ways: [(&str, Encode, Decode); 6] = [
        (
            "encode",
            |m| {
                let mut out = Vec::new();
                m.encode(&mut out).unwrap();
                out
            },
            whole,
        ),
        ("encode_to_vec", |m| m.encode_to_vec(), whole),
        (
            "encode_raw",
            |m| {
                let mut out = Vec::new();
                m.encode_raw(&mut out);
                out
            },
            whole,
        ),
        (
            "encode_length_delimited_to_vec",
            |m| m.encode_length_delimited_to_vec(),
            |bytes| Link::decode_length_delimited(bytes).unwrap(),
        ),
        (
            "message::encode",
            |m| {
                let mut out = Vec::new();
                quelt::encoding::message::encode(1, m, &mut out);
                out
            },
            inside_next,
        ),
        (
            "group::encode",
            |m| {
                let mut out = Vec::new();
                quelt::encoding::group::encode(2, m, &mut out);
                out
            },
            |bytes| *Link::decode(bytes).unwrap().next_group.unwrap(),
        ),
    ];
    for depth in [0, 1, 2, 41] {
        let mut chain = Link {
            next: None,
            next_group: None,
            leaves: vec![Counted::default()],
        };
        for level in 0..depth {
            let inner = Some(Box::new(chain));
            chain = Link {
                next: None,
                next_group: None,
                leaves: Vec::new(),
            };
            if level % 2 == 0 {
                chain.next = inner;
            } else {
                chain.next_group = inner;
            }
        }
        let measured = |chain: &Link| {
            let mut at = chain;
            while let Some(next) = at.next.as_ref().or(at.next_group.as_ref()) {
                at = next;
            }
            at.leaves[0].measured.take()
        };
        chain.encoded_len();
        assert_eq!(measured(&chain), 1, "encoded_len, depth {depth}");
        for (name, encode, decode) in ways {
            let bytes = encode(&chain);
            assert_eq!(measured(&chain), 1, "{name}, depth {depth}");
            assert_eq!(decode(&bytes), chain, "{name}, depth {depth}");
        }
    }
}
