//! The text format through derived messages: the exact text of every field kind, parsing it
//! back, the grammar libprotobuf accepts, and the errors with their positions.
#![deny(warnings)]

use std::collections::{BTreeMap, HashMap};

use quelt::reflect::TypeRegistry;
use quelt::text::{self, Parser, Printer};
use quelt::UnknownFields;
use quelt_tests::well_known::Any;

#[derive(Clone, Copy, Debug, PartialEq, quelt::Enumeration, quelt::Reflect)]
#[reflect(package = "shop")]
pub enum Status {
    #[reflect(name = "STATUS_NEW")]
    New = 0,
    #[reflect(name = "STATUS_SHIPPED")]
    Shipped = 2,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "shop")]
pub struct Item {
    #[quelt(string, tag = "1")]
    pub name: String,
    #[quelt(uint32, tag = "2")]
    pub quantity: u32,
}

#[derive(Clone, PartialEq, quelt::Oneof, quelt::Reflect)]
pub enum Payment {
    #[quelt(string, tag = "20")]
    Card(String),
    #[quelt(message, tag = "21")]
    Voucher(Item),
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "shop")]
pub struct Order {
    #[quelt(int64, tag = "1")]
    pub id: i64,
    #[quelt(double, optional, tag = "2")]
    pub discount: Option<f64>,
    #[quelt(float, repeated, tag = "3")]
    pub weights: Vec<f32>,
    #[quelt(bytes, tag = "4")]
    pub token: Vec<u8>,
    #[quelt(enumeration = "Status", tag = "5")]
    pub status: i32,
    #[quelt(message, repeated, tag = "6")]
    pub items: Vec<Item>,
    #[quelt(btree_map = "string, uint32", tag = "7")]
    pub stock: BTreeMap<String, u32>,
    #[quelt(map = "sint32, message", tag = "8")]
    pub by_shelf: HashMap<i32, Item>,
    #[quelt(group, optional, tag = "9")]
    pub gift: Option<Item>,
    #[quelt(bool, tag = "10")]
    pub paid: bool,
    #[quelt(oneof = "Payment", tags = "20, 21")]
    pub payment: Option<Payment>,
    #[quelt(message, optional, boxed, tag = "30")]
    pub previous: Option<Box<Order>>,
    #[quelt(unknown_fields)]
    pub unknown: UnknownFields,
}

fn order() -> Order {
    Order {
        id: -7,
        discount: Some(0.25),
        weights: vec![1.5, f32::INFINITY, -0.0],
        token: b"\x00\xffa\"'\n".to_vec(),
        status: Status::Shipped as i32,
        items: vec![
            Item {
                name: "tea".into(),
                quantity: 2,
            },
            Item {
                name: "caf\u{e9}".into(),
                quantity: 0,
            },
        ],
        stock: BTreeMap::from([("tea".into(), 40), ("b".into(), 1)]),
        by_shelf: HashMap::from([
            (
                3,
                Item {
                    name: "x".into(),
                    quantity: 1,
                },
            ),
            (-1, Item::default()),
        ]),
        gift: Some(Item {
            name: "ribbon".into(),
            quantity: 1,
        }),
        paid: true,
        payment: Some(Payment::Voucher(Item {
            name: "V1".into(),
            quantity: 0,
        })),
        previous: Some(Box::new(Order {
            status: 7,
            ..Order::default()
        })),
        unknown: UnknownFields::default(),
    }
}

const ORDER: &str = r#"id: -7
discount: 0.25
weights: 1.5
weights: inf
weights: -0
token: "\000\377a\"\'\n"
status: STATUS_SHIPPED
items {
  name: "tea"
  quantity: 2
}
items {
  name: "caf\303\251"
}
stock {
  key: "b"
  value: 1
}
stock {
  key: "tea"
  value: 40
}
by_shelf {
  key: -1
  value {
  }
}
by_shelf {
  key: 3
  value {
    name: "x"
    quantity: 1
  }
}
Item {
  name: "ribbon"
  quantity: 1
}
paid: true
voucher {
  name: "V1"
}
previous {
  status: 7
}
"#;

#[test]
fn prints_every_kind_as_libprotobuf_does_and_parses_it_back() {
    let order = order();
    assert_eq!(text::to_string(&order), ORDER);
    let parsed: Order = text::from_str(ORDER).unwrap();
    assert!(parsed == order, "{parsed:?}");

    let line = text::to_string_single_line(&order);
    assert!(
        line.starts_with(r#"id: -7 discount: 0.25 weights: 1.5 weights: inf weights: -0 token: "#),
        "{line}"
    );
    assert!(
        line.ends_with(r#"paid: true voucher { name: "V1" } previous { status: 7 }"#),
        "{line}"
    );
    assert!(text::from_str::<Order>(&line).unwrap() == order);
}

#[test]
fn accepts_the_whole_grammar() {
    let cases: &[(&str, &str)] = &[
        // Separators, comments, both brackets, optional colons before messages.
        ("id: 1; paid: true, # done\n items <name: 'a'> items: {quantity: 0x10}",
         "id: 1\nitems {\n  name: \"a\"\n}\nitems {\n  quantity: 16\n}\npaid: true\n"),
        // Lists, adjacent strings, octal, exponents, suffixes, any case of inf and nan.
        ("weights: [1, 2.5e1, 3f, -Infinity, NaN] token: 'a' \"b\" '\\x41\\101'",
         "weights: 1\nweights: 25\nweights: 3\nweights: -inf\nweights: nan\ntoken: \"abAA\"\n"),
        ("id: 017 discount: -.5e-1 items: [] items: [{}, {name: \"\\u00e9\"}]",
         "id: 15\ndiscount: -0.05\nitems {\n}\nitems {\n  name: \"\\303\\251\"\n}\n"),
        // Enum names or numbers, booleans in every spelling.
        ("status: 2 paid: t", "status: STATUS_SHIPPED\npaid: true\n"),
        ("paid: 0x1", "paid: true\n"),
        ("status: -3 paid: False", "status: -3\n"),
        // Map entries in any order, key or value left out; the last of one key wins.
        ("stock { value: 5 key: 'a' } stock { key: 'b' } stock: [{key: 'a' value: 6}] by_shelf { value { name: 'v' } }",
         "stock {\n  key: \"a\"\n  value: 6\n}\nstock {\n  key: \"b\"\n  value: 0\n}\nby_shelf {\n  key: 0\n  value {\n    name: \"v\"\n  }\n}\n"),
        // A group by its type name or its field name; a oneof member.
        ("Item { quantity: 1 } card: 'c'", "Item {\n  quantity: 1\n}\ncard: \"c\"\n"),
        ("gift: { }", "Item {\n}\n"),
        // The double halfway between the largest float and 2^128 is the largest float, as in
        // libprotobuf; anything above it is infinity.
        ("weights: [3.4028235677973366e38, -3.4028235677973366e38, 3.40282357e38]",
         "weights: 3.4028235e+38\nweights: -3.4028235e+38\nweights: inf\n"),
        // A field without presence at its default counts as not given, as in libprotobuf.
        ("id: 0 id: 5 paid: false paid: true", "id: 5\npaid: true\n"),
    ];
    for &(input, printed) in cases {
        let order: Order = text::from_str(input).unwrap_or_else(|e| panic!("{input}: {e}"));
        assert_eq!(text::to_string(&order), printed, "{input}");
    }
}

#[test]
fn refuses_bad_input_with_its_position() {
    let cases = [
        ("id: 1\n  nope: 2", "2:3: message type \"shop.Order\" has no field named \"nope\""),
        ("id 1", "1:4: id: expected \":\", found number 1"),
        ("id: 1.5", "1:5: id: expected an integer, found number 1.5"),
        ("id: 9223372036854775808", "1:5: id: integer out of range for int64: 9223372036854775808"),
        ("id: -9223372036854775809", "1:5: id: integer out of range for int64: -9223372036854775809"),
        ("id: 1 id: 2", "1:7: id: non-repeated field \"id\" is specified multiple times"),
        ("card: 'a' voucher {}", "1:11: voucher: field \"voucher\" is specified along with field \"card\", another member of oneof \"payment\""),
        ("status: STATUS_LOST", "1:9: status: unknown enumeration value \"STATUS_LOST\" of shop.Status"),
        ("items { name: '\\xc0' }", "1:15: items[0].name: a string field holds invalid UTF-8"),
        ("items { name: 'a", "1:15: items[0].name: string literal ends before its closing quote"),
        ("items { name: 'a' ", "1:19: items[0]: unexpected end of input: a message is not closed"),
        ("[shop.ext]: 1", "1:1: extensions are not supported: [shop.ext]"),
        ("paid: yes", "1:7: paid: expected a boolean, found \"yes\""),
        ("paid: 2", "1:7: paid: integer out of range for bool: 2"),
        ("items { quantity: -0 }", "1:19: items[0].quantity: expected an integer, found \"-\""),
        ("discount: 0x10", "1:11: discount: expected a decimal number, found number 0x10"),
        ("stock { key: 'a' key: 'b' }", "1:18: stock: non-repeated field \"key\" is specified multiple times"),
        // A NUL ends a literal or a comment, as in libprotobuf.
        ("items { name: 'a\0' }", "1:15: items[0].name: string literal ends before its closing quote"),
        ("id: 1 # one\0 two", "1:12: expected a field name, found \"\0\""),
    ];
    for (input, message) in cases {
        let error = text::from_str::<Order>(input).unwrap_err();
        assert_eq!(error.to_string(), message, "{input}");
    }
}

#[test]
fn nesting_is_bounded() {
    let depth = |n: usize| format!("{}{}", "previous { ".repeat(n), "} ".repeat(n));
    assert!(text::from_str::<Order>(&depth(100)).is_ok());
    let error = text::from_str::<Order>(&depth(101)).unwrap_err();
    assert_eq!(error.message(), "messages are nested too deeply");
    // Far past the limit: refused, not a stack overflow.
    assert!(text::from_str::<Order>(&"previous {".repeat(100_000)).is_err());
}

#[test]
fn unknown_fields_print_by_number_and_parse_back_with_numbers() {
    // 40: varint 150; 41: fixed32; 42: fixed64; 43: "hello", which does not read as a message;
    // 44: bytes that do, {1: 1}; 45: group {1: 2}.
    let bytes: &[u8] = &[
        0xc0, 0x02, 0x96, 0x01, 0xcd, 0x02, 1, 0, 0, 0, 0xd1, 0x02, 2, 0, 0, 0, 0, 0, 0, 0, 0xda,
        0x02, 5, b'h', b'e', b'l', b'l', b'o', 0xe2, 0x02, 2, 0x08, 1, 0xeb, 0x02, 0x08, 2, 0xec,
        0x02,
    ];
    let order: Order = quelt::Message::decode(bytes).unwrap();
    assert_eq!(text::to_string(&order), "");
    let printed = Printer::new().unknown_fields(true).print(&order);
    assert_eq!(
        printed,
        "40: 150\n41: 0x00000001\n42: 0x0000000000000002\n43: \"hello\"\n44 {\n  1: 1\n}\n45 {\n  1: 2\n}\n"
    );
    // Numbers name known fields only.
    let numbered: Order = {
        let mut o = Order::default();
        Parser::new()
            .field_numbers(true)
            .merge("1: 5 6 { 1: 'n' }", &mut o)
            .unwrap();
        o
    };
    assert_eq!(
        text::to_string(&numbered),
        "id: 5\nitems {\n  name: \"n\"\n}\n"
    );
    let error = Parser::new()
        .field_numbers(true)
        .merge(&printed, &mut Order::default())
        .unwrap_err();
    assert_eq!(
        error.to_string(),
        "1:1: message type \"shop.Order\" has no field number 40"
    );
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "shop")]
pub struct Envelope {
    #[quelt(message, tag = "1")]
    pub any: Option<Any>,
}

#[test]
fn any_expands_when_its_type_is_registered() {
    let mut registry = TypeRegistry::new();
    registry.register::<Item>().register::<Any>();
    let item = Item {
        name: "tea".into(),
        quantity: 3,
    };
    let envelope = Envelope {
        any: Some(Any {
            type_url: "type.googleapis.com/shop.Item".into(),
            value: quelt::Message::encode_to_vec(&item),
        }),
    };
    let expanded =
        "any {\n  [type.googleapis.com/shop.Item] {\n    name: \"tea\"\n    quantity: 3\n  }\n}\n";
    assert_eq!(
        Printer::new().registry(&registry).print(&envelope),
        expanded
    );
    // Without the type, or under another host than Google's two, which libprotobuf does not
    // expand, the Any prints as it is.
    assert!(text::to_string(&envelope)
        .starts_with("any {\n  type_url: \"type.googleapis.com/shop.Item\"\n  value: "));
    // A value with a field its type does not know (here 9 = 1) expands where unknown fields
    // are left out, as the type reads it; where they are printed, it stays bytes, which keep it.
    let mut unknown = envelope.clone();
    unknown.any.as_mut().unwrap().value.extend([0x48, 0x01]);
    assert_eq!(Printer::new().registry(&registry).print(&unknown), expanded);
    assert_eq!(
        Printer::new()
            .registry(&registry)
            .unknown_fields(true)
            .single_line(true)
            .print(&unknown),
        r#"any { type_url: "type.googleapis.com/shop.Item" value: "\n\003tea\020\003H\001" }"#
    );
    let mut elsewhere = envelope.clone();
    elsewhere.any.as_mut().unwrap().type_url = "example.com/shop.Item".into();
    assert!(Printer::new()
        .registry(&registry)
        .print(&elsewhere)
        .starts_with("any {\n  type_url: \"example.com/shop.Item\"\n  value: "));

    let mut parsed = Envelope::default();
    Parser::new()
        .registry(&registry)
        .merge(expanded, &mut parsed)
        .unwrap();
    assert!(parsed == envelope);
    // A type_url or value at its default is not set, as libprotobuf sees it: the Any expands.
    let mut parsed = Envelope::default();
    let after_defaults = "any { type_url: '' value: '' [type.googleapis.com/shop.Item] { name: 'tea' quantity: 3 } }";
    Parser::new()
        .registry(&registry)
        .merge(after_defaults, &mut parsed)
        .unwrap();
    assert!(parsed == envelope);
    let cases = [
        (
            "any { [type.googleapis.com/shop.Nope] {} }",
            "1:7: any: type of [type.googleapis.com/shop.Nope] is not known: register it in the TypeRegistry given to `Options::registry` (`registry.register::<T>()`, or the `register` that quelt-build writes for its package)",
        ),
        (
            "any { type_url: 'x' [type.googleapis.com/shop.Item] {} }",
            "1:21: any: an Any holds one value: expanded once, and not beside type_url or value",
        ),
        // libprotobuf's rules: Google's hosts only, and no separator after the value.
        (
            "any { [example.com/shop.Item] {} }",
            "1:7: any: type of [example.com/shop.Item] is not known",
        ),
        (
            "any { [type.googleapis.com/a/shop.Item] {} }",
            "1:7: any: type of [type.googleapis.com/a/shop.Item] is not known",
        ),
        (
            "any { [type.googleapis.com/shop.It em] {} }",
            "1:36: any: expected a type or extension name, found \"em\"",
        ),
        (
            "any { [type.googleapis.com/shop.Item] {}, }",
            "1:41: any: expected a field name, found \",\"",
        ),
        // Each expanded value is a level of nesting: an Any in an Any is bounded too.
        (
            &format!(
                "any {{ {}{}}}",
                "[type.googleapis.com/google.protobuf.Any] { ".repeat(120),
                "} ".repeat(120)
            ),
            &format!(
                "1:4363: any{}: messages are nested too deeply",
                "[type.googleapis.com/google.protobuf.Any]".repeat(99)
            ),
        ),
    ];
    for (input, message) in cases {
        let error = Parser::new()
            .registry(&registry)
            .merge(input, &mut Envelope::default())
            .unwrap_err();
        assert_eq!(error.to_string(), message, "{input}");
    }
}

/// An enumeration whose first variant, its default, is not 0.
#[derive(Clone, Copy, Debug, PartialEq, quelt::Enumeration, quelt::Reflect)]
#[reflect(package = "shop")]
pub enum Floor {
    Ground = 1,
    Top = 2,
}

/// Fields without presence but with a default other than zero, as a hand-written declaration
/// may have.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "shop")]
pub struct Shelf {
    #[quelt(int32, default = "7", tag = "1")]
    pub level: i32,
    #[quelt(string, default = "main", tag = "2")]
    pub aisle: String,
    #[quelt(enumeration = "Floor", tag = "3")]
    pub floor: i32,
}

#[test]
fn a_declared_default_is_what_is_left_out_as_in_binary() {
    let cases = [
        (Shelf::default(), ""),
        (
            Shelf {
                level: 0,
                aisle: String::new(),
                floor: 0,
            },
            "level: 0\naisle: \"\"\nfloor: 0\n",
        ),
        (
            Shelf {
                floor: Floor::Top as i32,
                ..Shelf::default()
            },
            "floor: Top\n",
        ),
        (
            Shelf {
                level: 8,
                ..Shelf::default()
            },
            "level: 8\n",
        ),
    ];
    for (shelf, text) in cases {
        assert_eq!(text::to_string(&shelf), text);
        assert!(text::from_str::<Shelf>(text).unwrap() == shelf, "{text}");
        assert_eq!(
            quelt::Message::encode_to_vec(&shelf).is_empty(),
            text.is_empty()
        );
    }
}

#[test]
fn errors_name_the_path_the_value_and_a_close_name() {
    let long_number = "9".repeat(2_000_000);
    let long_name = "x".repeat(2_000_000);
    let cases = [
        // The path: list indexes, map keys of every kind, the field at fault.
        ("items {} items { quantity: 1.5 }", "1:28: items[1].quantity: expected an integer, found number 1.5"),
        ("stock { key: 'tea' value: -1 }", "1:27: stock[\"tea\"]: expected an integer, found \"-\""),
        ("by_shelf { key: -3 value { nam: 'x' } }", "1:28: by_shelf[-3]: message type \"shop.Item\" has no field named \"nam\"; did you mean \"name\"?"),
        // A value before its key: the same path, at the value.
        ("by_shelf { value { quantity: -1 } key: 4 }", "1:30: by_shelf[4].quantity: expected an integer, found \"-\""),
        ("previous { previous { gift { quantity: 'a' } } }", "1:40: previous.previous.gift.quantity: expected an integer, found a string"),
        // Range errors name the type, repeat the value and point at its start, the sign
        // included.
        ("previous { status: 2147483648 }", "1:20: previous.status: integer out of range for shop.Status: 2147483648"),
        ("items { quantity: 4294967296 }", "1:19: items[0].quantity: integer out of range for uint32: 4294967296"),
        ("id: -0x8000000000000001", "1:5: id: integer out of range for int64: -0x8000000000000001"),
        // "Did you mean" for a close field or enumeration name, and the text as before when
        // none is close.
        ("Id: 1", "1:1: message type \"shop.Order\" has no field named \"Id\"; did you mean \"id\"?"),
        ("wieghts: 1", "1:1: message type \"shop.Order\" has no field named \"wieghts\"; did you mean \"weights\"?"),
        ("gift_wrap: 1", "1:1: message type \"shop.Order\" has no field named \"gift_wrap\""),
        ("status: STATUS_SHIPED", "1:9: status: unknown enumeration value \"STATUS_SHIPED\" of shop.Status; did you mean \"STATUS_SHIPPED\"?"),
        ("status: status_new", "1:9: status: unknown enumeration value \"status_new\" of shop.Status; did you mean \"STATUS_NEW\"?"),
        ("status: LOST", "1:9: status: unknown enumeration value \"LOST\" of shop.Status"),
    ];
    for (input, message) in cases {
        let error = text::from_str::<Order>(input).unwrap_err();
        assert_eq!(error.to_string(), message, "{input}");
    }
    // A token of megabytes is repeated by its start only.
    let cases = [
        (format!("id: {long_number}"), "1:5: id: integer out of range for int64: 9999999999999999999999999999999999999999..."),
        (format!("id: -{long_number}"), "1:5: id: integer out of range for int64: -9999999999999999999999999999999999999999..."),
        (format!("discount: {long_number}x"), "1:11: discount: a number must be followed by a space or a symbol"),
        (format!("{long_name}: 1"), "1:1: message type \"shop.Order\" has no field named \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""),
        (format!("status: {long_name}"), "1:9: status: unknown enumeration value \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" of shop.Status"),
        (format!("id: {long_name}"), "1:5: id: expected an integer, found \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""),
        (format!("[{long_name}]: 1"), "1:1: extensions are not supported: [xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...]"),
    ];
    for (input, message) in cases {
        let error = text::from_str::<Order>(&input).unwrap_err();
        assert_eq!(error.to_string(), message, "{}", &input[..20]);
    }
}

#[test]
fn options_print_and_parse_as_json_options_do() {
    let order = order();
    let options = text::Options::new();
    assert_eq!(options.to_string(&order), ORDER);
    assert!(options.from_str::<Order>(ORDER).unwrap() == order);
    let mut merged = Order::default();
    options.merge(ORDER, &mut merged).unwrap();
    assert!(merged == order);
    // Printer and Parser are the same options under their former names.
    let printer: Printer = text::Options::new().single_line(true);
    assert_eq!(printer.print(&order), text::to_string_single_line(&order));

    // UTF-8 strings: characters outside ASCII as they are, in strings only; what must be
    // escaped still is, and both forms parse back.
    let item = Item {
        name: "caf\u{e9} \u{1f375}\t\"\u{7f}".into(),
        quantity: 0,
    };
    let utf8 = text::Options::new().utf8(true);
    assert_eq!(
        utf8.to_string(&item),
        "name: \"caf\u{e9} \u{1f375}\\t\\\"\\177\"\n"
    );
    assert_eq!(
        text::to_string(&item),
        "name: \"caf\\303\\251 \\360\\237\\215\\265\\t\\\"\\177\"\n"
    );
    assert!(text::from_str::<Item>(&utf8.to_string(&item)).unwrap() == item);
    let bytes = Order {
        token: "\u{e9}".into(),
        ..Order::default()
    };
    assert_eq!(utf8.to_string(&bytes), "token: \"\\303\\251\"\n");
}

#[test]
fn unknown_names_are_skipped_with_their_values_when_asked() {
    let lenient = text::Options::new().ignore_unknown_fields(true);
    let skipped = [
        "colour: 'red'",
        "colour: 'a' \"b\"",
        "colour: -7",
        "colour: -inf",
        "colour: NaN",
        "colour: 0x1f",
        "colour: ENUM_NAME",
        "colour: [1, -2.5, 'x']",
        "colour: []",
        "colour: [{ a: 1 }, < b: 2 >]",
        "colour { shade: 3 inner < deep { x: [1] } > [a.b]: 1 [type.googleapis.com/a.B] {} 7: 1 }",
        "colour: { a: 1; b: 2, }",
        "[shop.ext]: 1",
        "[shop.ext] { a: 1 }",
        "99: 'number'",
        "stock { key: 'tea' colour: 1 value: 40 }",
    ];
    for input in skipped {
        let text = format!("id: 5 {input} paid: true");
        let order: Order = lenient
            .from_str(&text)
            .unwrap_or_else(|e| panic!("{input}: {e}"));
        let expected = Order {
            id: 5,
            paid: true,
            stock: if input.starts_with("stock") {
                BTreeMap::from([("tea".into(), 40)])
            } else {
                BTreeMap::new()
            },
            ..Order::default()
        };
        assert!(order == expected, "{input}: {order:?}");
        assert!(text::from_str::<Order>(&text).is_err(), "{input}");
    }
    // What is skipped must be well-formed, nesting within the limit; unknown enumeration
    // names and Any types stay refused.
    let refused = [
        ("colour 1", "1:8: expected \":\", found number 1"),
        ("colour: - - 1", "1:11: expected a number, found \"-\""),
        ("colour: -x", "1:10: expected a number, found \"x\""),
        ("colour: [1 2]", "1:12: expected \",\", found number 2"),
        ("colour: [[1]]", "1:10: expected a value, found \"[\""),
        ("colour { a: }", "1:13: expected a value, found \"}\""),
        (
            "colour { a: 1 >",
            "1:15: expected a field name, found \">\"",
        ),
        (
            "colour { a: 1",
            "1:14: unexpected end of input: a message is not closed",
        ),
        ("colour: :", "1:9: expected a value, found \":\""),
        (
            "status: STATUS_LOST",
            "1:9: status: unknown enumeration value \"STATUS_LOST\" of shop.Status",
        ),
    ];
    for (input, message) in refused {
        let error = lenient.from_str::<Order>(input).unwrap_err();
        assert_eq!(error.to_string(), message, "{input}");
    }
    let deep = |n: usize| format!("colour {{ {}{}", "a { ".repeat(n - 1), "} ".repeat(n));
    assert!(lenient.from_str::<Order>(&deep(100)).is_ok());
    assert_eq!(
        lenient.from_str::<Order>(&deep(101)).unwrap_err().message(),
        "messages are nested too deeply"
    );
    assert!(lenient
        .from_str::<Order>(&"colour {".repeat(1_000_000))
        .is_err());
}
