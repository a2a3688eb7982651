//! The text format under hostile or extreme input: nesting counted as binary decoding counts
//! it, deep messages built by hand, nested `Any` values, values given before their keys, and
//! runs of tokens that once cost a stack frame each.
#![deny(warnings)]

use std::collections::BTreeMap;

use quelt::reflect::TypeRegistry;
use quelt::text::{self, Options};
use quelt::Message;
use quelt_tests::well_known::Any;

/// A tree through a message field and a map of messages, so that nesting can alternate.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "deep")]
pub struct Tree {
    #[quelt(message, optional, boxed, tag = "1")]
    pub child: Option<Box<Tree>>,
    #[quelt(btree_map = "string, message", tag = "2")]
    pub children: BTreeMap<String, Tree>,
    #[quelt(btree_map = "string, int32", tag = "3")]
    pub counts: BTreeMap<String, i32>,
    #[quelt(int32, tag = "4")]
    pub leaf: i32,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "deep")]
pub struct Envelope {
    #[quelt(message, tag = "1")]
    pub any: Option<Any>,
}

/// How a tree nests: `child` fields only, map entries only, or both in turn.
#[derive(Clone, Copy, Debug)]
enum Shape {
    Child,
    Entries,
    Alternating,
}

/// A tree `levels` deep as binary decoding counts: a message a level, a map entry a level.
fn tree(shape: Shape, levels: usize) -> Tree {
    let mut tree = Tree {
        leaf: 7,
        ..Tree::default()
    };
    let mut made = 0;
    while made < levels {
        let entry = match shape {
            Shape::Child => false,
            Shape::Entries => levels - made >= 2,
            Shape::Alternating => made % 3 == 0 && levels - made >= 2,
        };
        tree = if entry {
            made += 2;
            Tree {
                children: BTreeMap::from([("k".to_string(), tree)]),
                ..Tree::default()
            }
        } else {
            made += 1;
            Tree {
                child: Some(Box::new(tree)),
                ..Tree::default()
            }
        };
    }
    tree
}

/// Runs `f` on a thread of 2 MiB of stack, Rust's default for spawned threads.
fn on_small_stack<T: Send + 'static>(f: impl FnOnce() -> T + Send + 'static) -> T {
    std::thread::Builder::new()
        .stack_size(2 << 20)
        .spawn(f)
        .unwrap()
        .join()
        .unwrap()
}

#[test]
fn text_and_binary_accept_the_same_depth() {
    for shape in [Shape::Child, Shape::Entries, Shape::Alternating] {
        for levels in 97..=103 {
            let tree = tree(shape, levels);
            let bytes = tree.encode_to_vec();
            let binary = Tree::decode(bytes.as_slice());
            let printed = text::to_string(&tree);
            let parsed = text::from_str::<Tree>(&printed);
            assert_eq!(binary.is_ok(), levels <= 100, "{shape:?} {levels}");
            assert_eq!(parsed.is_ok(), binary.is_ok(), "{shape:?} {levels}");
            match parsed {
                Ok(parsed) => {
                    assert!(parsed == tree, "{shape:?} {levels}");
                    assert_eq!(parsed.encode_to_vec(), bytes);
                }
                Err(error) => assert_eq!(error.message(), "messages are nested too deeply"),
            }
        }
    }
}

/// The text of `tree` with the value of every map entry before its key.
fn value_first(tree: &Tree) -> String {
    let mut text = String::new();
    if let Some(child) = &tree.child {
        text += &format!("child {{ {} }} ", value_first(child));
    }
    for (key, value) in &tree.children {
        text += &format!(
            "children {{ value {{ {} }} key: {key:?} }} ",
            value_first(value)
        );
    }
    if tree.leaf != 0 {
        text += &format!("leaf: {}", tree.leaf);
    }
    text
}

#[test]
fn a_value_before_its_key_parses_as_after_it_at_every_depth() {
    // Every entry of a 99-level tree of map entries with its value first.
    let tree = tree(Shape::Alternating, 99);
    let key_first = text::to_string_single_line(&tree);
    let value_first = value_first(&tree);
    assert_ne!(value_first, key_first);
    assert!(text::from_str::<Tree>(&value_first).unwrap() == tree);
    // One level more is refused whatever the order.
    let deeper = format!("children {{ value {{ {value_first} }} key: 'k' }}");
    assert_eq!(
        text::from_str::<Tree>(&deeper).unwrap_err().message(),
        "messages are nested too deeply"
    );
    // Scalars and errors in a value given first.
    let cases = [
        ("counts { value: -5 key: 'a' }", Ok("counts {\n  key: \"a\"\n  value: -5\n}\n")),
        ("counts { value: 'x' 'y' }", Err("1:17: counts[\"\"]: expected an integer, found a string")),
        ("children { value { leaf: 1 leaf: 2 } key: 'b' }", Err("1:28: children[\"b\"].leaf: non-repeated field \"leaf\" is specified multiple times")),
        ("children { value { leaf: 1 } value { } }", Err("1:30: children: non-repeated field \"value\" is specified multiple times")),
    ];
    for (input, expected) in cases {
        let outcome = text::from_str::<Tree>(input);
        let outcome = outcome
            .as_ref()
            .map(text::to_string)
            .map_err(|e| e.to_string());
        assert_eq!(
            outcome.as_deref().map_err(String::as_str),
            expected,
            "{input}"
        );
    }
}

#[test]
fn runs_of_signs_are_refused_without_a_frame_each() {
    on_small_stack(|| {
        let minus = "-".repeat(40_000);
        let error =
            text::from_str::<Tree>(&format!("counts {{ value: {minus}1 key: 'a' }}")).unwrap_err();
        assert_eq!(
            error.to_string(),
            "1:18: counts: expected a number, found \"-\""
        );
        let lenient = Options::new().ignore_unknown_fields(true);
        let error = lenient
            .from_str::<Tree>(&format!("colour: {minus}1"))
            .unwrap_err();
        assert_eq!(error.to_string(), "1:10: expected a number, found \"-\"");
        // Braces far past the limit, in a value first and in a skipped field.
        for input in [
            format!("children {{ value {}", "{ a ".repeat(100_000)),
            format!("colour {}", "{ a ".repeat(100_000)),
            "children { value { ".repeat(100_000),
        ] {
            let error = lenient.from_str::<Tree>(&input).unwrap_err();
            assert!(
                error.message().contains("nested too deeply")
                    || error.message().contains("expected"),
                "{error}"
            );
        }
    });
}

#[test]
fn messages_built_by_hand_print_at_any_depth() {
    for shape in [Shape::Child, Shape::Alternating] {
        let tree = tree(shape, 10_000);
        let tree = on_small_stack(move || {
            let printed = text::to_string_single_line(&tree);
            assert!(printed.starts_with("child { "), "{shape:?}");
            assert!(printed.contains("leaf: 7"), "{shape:?}");
            assert_eq!(printed.matches('{').count(), printed.matches('}').count());
            assert_eq!(
                text::from_str::<Tree>(&printed).unwrap_err().message(),
                "messages are nested too deeply"
            );
            tree
        });
        // Dropping through map entries takes more stack a level than printing: a big one.
        std::thread::Builder::new()
            .stack_size(64 << 20)
            .spawn(move || drop(tree))
            .unwrap()
            .join()
            .unwrap();
    }
}

#[test]
fn the_recursion_limit_is_settable_and_capped_to_fit_a_small_stack() {
    let options = Options::new().recursion_limit(3);
    let child = |n: usize| text::to_string(&tree(Shape::Child, n));
    assert!(options.from_str::<Tree>(&child(3)).is_ok());
    assert!(options.from_str::<Tree>(&child(4)).is_err());
    assert!(Options::new()
        .recursion_limit(0)
        .from_str::<Tree>("leaf: 1")
        .is_ok());
    assert!(Options::new()
        .recursion_limit(0)
        .from_str::<Tree>("child {}")
        .is_err());
    on_small_stack(|| {
        let mut registry = TypeRegistry::new();
        registry.register::<Any>();
        let most = Options::new().recursion_limit(u32::MAX).registry(&registry);
        assert_eq!(text::MAX_RECURSION_LIMIT, 200);
        for shape in [Shape::Child, Shape::Entries, Shape::Alternating] {
            assert!(most
                .from_str::<Tree>(&text::to_string(&tree(shape, 200)))
                .is_ok());
            let error = most
                .from_str::<Tree>(&text::to_string(&tree(shape, 201)))
                .unwrap_err();
            assert_eq!(
                error.message(),
                "messages are nested too deeply",
                "{shape:?}"
            );
        }
        let value_first = "children { value { ".repeat(100) + &"} key: 'k' } ".repeat(100);
        assert!(most.from_str::<Tree>(&value_first).is_ok());
        let any = |n: usize| {
            format!(
                "any {{ {}{}}}",
                "[type.googleapis.com/google.protobuf.Any] { ".repeat(n),
                "} ".repeat(n)
            )
        };
        assert!(most.from_str::<Envelope>(&any(199)).is_ok());
        assert!(most.from_str::<Envelope>(&any(200)).is_err());
    });
}

const ANY_URL: &str = "type.googleapis.com/google.protobuf.Any";

/// An `Any` holding an `Any` ... `levels` deep, the innermost empty, built from the inside.
fn any_chain(levels: usize) -> Any {
    let mut any = Any {
        type_url: String::new(),
        value: Vec::new(),
    };
    for _ in 1..levels {
        any = Any {
            type_url: ANY_URL.into(),
            value: any.encode_to_vec(),
        };
    }
    any
}

#[test]
fn nested_any_expands_within_the_limit_and_parses_back() {
    let mut registry = TypeRegistry::new();
    registry.register::<Any>().register::<Envelope>();
    let options = Options::new().registry(&registry).single_line(true);

    // The Any at depth 1 and those below it expand down to depth 100, where the parser stops;
    // the rest prints as bytes.
    on_small_stack(move || {
        let mut registry = TypeRegistry::new();
        registry.register::<Any>().register::<Envelope>();
        let options = Options::new().registry(&registry);
        let envelope = Envelope {
            any: Some(any_chain(3_000)),
        };
        let printed = options.to_string(&envelope);
        assert_eq!(printed.matches(&format!("[{ANY_URL}] {{")).count(), 99);
        assert_eq!(printed.matches("type_url: ").count(), 1);
        assert!(options.from_str::<Envelope>(&printed).unwrap() == envelope);
        let shallow = options.recursion_limit(10).to_string(&envelope);
        assert_eq!(shallow.matches(&format!("[{ANY_URL}] {{")).count(), 9);
        assert!(options.from_str::<Envelope>(&shallow).unwrap() == envelope);
    });

    // The same through other messages: an Any of an Envelope of an Any ...
    let mut any = Any {
        type_url: ANY_URL.into(),
        value: Vec::new(),
    };
    for _ in 0..300 {
        let envelope = Envelope { any: Some(any) };
        any = Any {
            type_url: "type.googleapis.com/deep.Envelope".into(),
            value: envelope.encode_to_vec(),
        };
    }
    let envelope = Envelope { any: Some(any) };
    let printed = options.to_string(&envelope);
    let expanded = |text: &str| {
        text.matches("[type.googleapis.com/deep.Envelope] {")
            .count()
    };
    assert_eq!(expanded(&printed), 49);
    assert!(options.from_str::<Envelope>(&printed).unwrap() == envelope);
    // At the highest limit, on a small stack: each expansion is a call.
    let printed = on_small_stack(move || {
        let mut registry = TypeRegistry::new();
        registry.register::<Any>().register::<Envelope>();
        let options = Options::new().registry(&registry).recursion_limit(200);
        let printed = options.to_string(&envelope);
        assert!(options.from_str::<Envelope>(&printed).unwrap() == envelope);
        printed
    });
    assert_eq!(expanded(&printed), 99);

    // Small cases exactly: unexpanded past the limit, an Any of an Any of nothing.
    let envelope = Envelope {
        any: Some(any_chain(4)),
    };
    assert_eq!(
        options.recursion_limit(2).to_string(&envelope),
        format!("any {{ [{ANY_URL}] {{ type_url: \"{ANY_URL}\" value: \"\\n\\'{ANY_URL}\" }} }}")
    );
    assert_eq!(
        options.to_string(&envelope),
        format!("any {{ [{ANY_URL}] {{ [{ANY_URL}] {{ [{ANY_URL}] {{ }} }} }} }}")
    );
}
