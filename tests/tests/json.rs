//! Protobuf's JSON mapping (`quelt::json`) on messages derived through the compiler: what is
//! printed, what is read back, what is refused and where, the options, the well-known types'
//! forms and `Any` through a registry, serde's traits, and the nesting limit.

use std::collections::BTreeMap;

use quelt::json::{self, Options};
use quelt::reflect::TypeRegistry;
use quelt::Message as _;

#[derive(Clone, Copy, Debug, PartialEq, Eq, quelt::Enumeration, quelt::Reflect)]
#[reflect(package = "t")]
pub enum Color {
    #[reflect(name = "RED")]
    Red = 0,
    #[reflect(name = "BLUE")]
    Blue = 5,
    #[reflect(name = "AZURE")]
    Azure = 6,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "t")]
pub struct Leaf {
    #[quelt(string, tag = "1")]
    pub name: String,
}

#[derive(Clone, PartialEq, quelt::Oneof, quelt::Reflect)]
pub enum Choice {
    #[quelt(string, tag = "20")]
    Text(String),
    #[quelt(message, tag = "21")]
    Picked(Leaf),
}

/// Scalars of every JSON form, presence, lists, maps, a oneof, nesting.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "t")]
pub struct All {
    #[quelt(int32, tag = "1")]
    pub small: i32,
    #[quelt(sint64)]
    pub big: i64,
    #[quelt(fixed64)]
    pub ubig: u64,
    #[quelt(float)]
    pub single: f32,
    #[quelt(double, repeated)]
    pub doubles: Vec<f64>,
    #[quelt(bool)]
    pub flag: bool,
    #[quelt(bytes)]
    pub data: Vec<u8>,
    #[quelt(enumeration = "Color")]
    pub color: i32,
    #[quelt(string, optional)]
    #[reflect(name = "maybe_text", json_name = "MaybeText")]
    pub maybe: Option<String>,
    #[quelt(message)]
    pub leaf: Option<Leaf>,
    #[quelt(message, boxed)]
    pub child: Option<Box<All>>,
    #[quelt(btree_map = "int64, string")]
    pub by_id: BTreeMap<i64, String>,
    #[quelt(btree_map = "bool, enumeration(Color)")]
    pub by_flag: BTreeMap<bool, i32>,
    #[quelt(oneof = "Choice", tags = "20, 21")]
    pub choice: Option<Choice>,
}

/// The well-known types as fields.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "t")]
pub struct Known {
    #[quelt(message, tag = "1")]
    pub at: Option<quelt_types::Timestamp>,
    #[quelt(message)]
    pub took: Option<quelt_types::Duration>,
    #[quelt(message)]
    pub mask: Option<quelt_types::FieldMask>,
    #[quelt(message)]
    pub doc: Option<quelt_types::Struct>,
    #[quelt(message)]
    pub value: Option<quelt_types::Value>,
    #[quelt(message)]
    pub list: Option<quelt_types::ListValue>,
    #[quelt(message)]
    pub count: Option<quelt_types::Int64Value>,
    #[quelt(message, repeated)]
    pub blobs: Vec<quelt_types::BytesValue>,
    #[quelt(message)]
    pub nothing: Option<quelt_types::Empty>,
    #[quelt(message)]
    pub any: Option<quelt_types::Any>,
    #[quelt(enumeration = "quelt_types::NullValue")]
    pub null: i32,
}

fn registry() -> TypeRegistry {
    let mut registry = quelt_types::registry();
    registry.register::<All>().register::<Known>();
    registry
}

fn all() -> All {
    All {
        small: -3,
        big: i64::MIN,
        ubig: u64::MAX,
        single: 0.1,
        doubles: vec![f64::NAN, f64::NEG_INFINITY, 1e300, -0.0],
        flag: true,
        data: vec![0xfb, 0xff],
        color: 5,
        maybe: Some(String::new()),
        leaf: Some(Leaf {
            name: "é\"\n".into(),
        }),
        child: Some(Box::new(All {
            color: 77,
            ..All::default()
        })),
        by_id: BTreeMap::from([(-1, "a".into()), (1 << 60, String::new())]),
        by_flag: BTreeMap::from([(false, 6), (true, 9)]),
        choice: Some(Choice::Text(String::new())),
    }
}

#[test]
fn prints_the_mapping_under_each_option() {
    let message = all();
    let registry = registry();
    let cases = [
        (
            Options::new(),
            r#"{"small":-3,"big":"-9223372036854775808","ubig":"18446744073709551615","single":0.1,"doubles":["NaN","-Infinity",1e300,-0.0],"flag":true,"data":"+/8=","color":"BLUE","MaybeText":"","leaf":{"name":"é\"\n"},"child":{"color":77},"byId":{"-1":"a","1152921504606846976":""},"byFlag":{"false":"AZURE","true":9},"text":""}"#,
        ),
        (
            Options::new().proto_names(true).enums_as_ints(true),
            r#"{"small":-3,"big":"-9223372036854775808","ubig":"18446744073709551615","single":0.1,"doubles":["NaN","-Infinity",1e300,-0.0],"flag":true,"data":"+/8=","color":5,"maybe_text":"","leaf":{"name":"é\"\n"},"child":{"color":77},"by_id":{"-1":"a","1152921504606846976":""},"by_flag":{"false":6,"true":9},"text":""}"#,
        ),
    ];
    for (options, expected) in cases {
        assert_eq!(
            options.registry(&registry).to_string(&message).unwrap(),
            expected
        );
    }
    // Defaults: nothing, or every field without presence.
    assert_eq!(json::to_string(&All::default()).unwrap(), "{}");
    assert_eq!(
        Options::new()
            .emit_defaults(true)
            .to_string(&All::default())
            .unwrap(),
        r#"{"small":0,"big":"0","ubig":"0","single":0.0,"doubles":[],"flag":false,"data":"","color":"RED","byId":{},"byFlag":{}}"#
    );
    let pretty = json::to_string_pretty(&Leaf { name: "x".into() }).unwrap();
    assert_eq!(pretty, "{\n  \"name\": \"x\"\n}");
}

#[test]
fn reads_back_what_it_prints_and_every_accepted_spelling() {
    let message = all();
    let text = json::to_string(&message).unwrap();
    let back: All = json::from_str(&text).unwrap();
    // NaN is not equal to itself: compare the rest, then NaN.
    assert!(back.doubles[0].is_nan());
    let (mut a, mut b) = (back.clone(), message.clone());
    a.doubles.remove(0);
    b.doubles.remove(0);
    assert!(a == b);
    assert!(json::from_slice::<All>(text.as_bytes()).unwrap().leaf == message.leaf);

    // (input, what it reads as, printed)
    let cases = [
        // protobuf names and JSON names alike; numbers as strings and in any notation.
        (
            r#"{"maybe_text":"x","small":"7","big":1e3}"#,
            r#"{"big":"1000","MaybeText":"x","small":7}"#,
        ),
        (
            r#"{"small":1.0e1,"ubig":"18446744073709551615","big":"-1"}"#,
            r#"{"small":10,"big":"-1","ubig":"18446744073709551615"}"#,
        ),
        (
            r#"{"single":"Infinity","doubles":["1",2,"-2.5e-3"]}"#,
            r#"{"single":"Infinity","doubles":[1.0,2.0,-0.0025]}"#,
        ),
        // Enumerations by name or number (integral, in any notation; in a string too, if it
        // names a value); bytes in either base64 alphabet.
        (
            r#"{"color":6.0,"byFlag":{"true":"BLUE","false":"5"},"data":"-_8"}"#,
            r#"{"data":"+/8=","color":"AZURE","byFlag":{"true":"BLUE","false":"BLUE"}}"#,
        ),
        // null is the default, also for a oneof member, which then stays unset.
        (
            r#"{"small":null,"leaf":null,"doubles":null,"byId":null,"text":null,"MaybeText":null}"#,
            "{}",
        ),
        (
            r#"{"text":null,"picked":{"name":"n"}}"#,
            r#"{"picked":{"name":"n"}}"#,
        ),
        (
            r#"{"byId":{"-0":"z","10":"t"},"child":{"child":{}}}"#,
            r#"{"child":{"child":{}},"byId":{"0":"z","10":"t"}}"#,
        ),
        // A list or map given twice, as libprotobuf writes them: the second after the first.
        (
            r#"{"doubles":[1],"byId":{"1":"a"},"doubles":[2],"byId":{"2":"b","1":"c"}}"#,
            r#"{"doubles":[1.0,2.0],"byId":{"1":"c","2":"b"}}"#,
        ),
        // The largest float as libprotobuf prints it is a little above it, and rounds to it.
        (r#"{"single":3.40282347e+38}"#, r#"{"single":3.4028235e38}"#),
        (
            r#"{"single":"-3.40282347e+38"}"#,
            r#"{"single":-3.4028235e38}"#,
        ),
    ];
    for (input, printed) in cases {
        let message: All = json::from_str(input).unwrap_or_else(|e| panic!("{input}: {e}"));
        // serde_json's objects compare whatever the order of their keys.
        let canonical: serde_json::Value =
            serde_json::from_str(&json::to_string(&message).unwrap()).unwrap();
        let expected: serde_json::Value = serde_json::from_str(printed).unwrap();
        assert_eq!(canonical, expected, "{input}");
    }
}

#[test]
fn refuses_bad_input_saying_what_and_where() {
    let cases = [
        (r#"{"small": 1.5}"#, "small: int32 value 1.5: not an integer at line 1 column 11"),
        (r#"{"child": {"small": "3x3"}}"#, "child.small: int32 value 3x3: not a number at line 1 column 21"),
        (r#"{"big": "9223372036854775808"}"#, "big: sint64 value 9223372036854775808: out of range at line 1 column 9"),
        (r#"{"single": 3.5e38}"#, "single: float value 3.5e38: out of range at line 1 column 12"),
        (r#"{"single": "nan"}"#, "single: float value nan: not a number at line 1 column 12"),
        (r#"{"doubles": [1, null]}"#, "doubles[1]: invalid type: null, expected a double number or string at line 1 column 17"),
        (r#"{"color": "GREEN"}"#, "color: unknown t.Color name `GREEN` at line 1 column 11"),
        (r#"{"color": "7"}"#, "color: unknown t.Color name `7` at line 1 column 11"),
        (r#"{"color": 1.5}"#, "color: invalid value: floating point `1.5`, expected a name or number of t.Color at line 1 column 11"),
        (r#"{"byId": {"x": "a"}}"#, r#"byId["x"]: map key `x`: not a number at line 1 column 11"#),
        (r#"{"byFlag": {"1": "RED"}}"#, r#"byFlag["1"]: map key `1` is not a bool at line 1 column 13"#),
        (r#"{"byId": {"7": "a", "7": "b"}}"#, r#"byId["7"]: map key `7` given twice at line 1 column 21"#),
        (r#"{"data": "a$=="}"#, "data: bytes value: not base64 at line 1 column 10"),
        (r#"{"data": "-+8="}"#, "data: bytes value: not base64 at line 1 column 10"),
        (r#"{"text": "a", "picked": {}}"#, "picked: another member of oneof `choice` is given already at line 1 column 27"),
        (r#"{"small": 1, "small": 2}"#, "small: the field is given twice at line 1 column 14"),
        (r#"{"leaf": {"nam": "x"}}"#, "leaf: unknown field `nam` in t.Leaf; did you mean `name`? at line 1 column 11"),
        (r#"{"leaf": {"Name": "x"}}"#, "leaf: unknown field `Name` in t.Leaf; did you mean `name`? at line 1 column 11"),
        (r#"{"leaf": {"zzzz": "x"}}"#, "leaf: unknown field `zzzz` in t.Leaf at line 1 column 11"),
        (r#"{"color": "BLEU"}"#, "color: unknown t.Color name `BLEU`; did you mean `BLUE`? at line 1 column 11"),
        (r#"{"flag": 1}"#, "flag: invalid type: integer `1`, expected true or false at line 1 column 10"),
        (r#"{"small": {"value": 1}}"#, "small: invalid type: map, expected a int32 number or string at line 1 column 11"),
        (r#"{"text": {"value": "a"}}"#, "text: invalid type: map, expected a string at line 1 column 11"),
        (r#"{"small": 1,}"#, "trailing comma at line 1 column 13"),
        ("null", "invalid type: null, expected an object of t.All at line 1 column 1"),
        (r#"{"small": 1"#, "EOF while parsing an object at line 1 column 11"),
    ];
    for (input, expected) in cases {
        let error = json::from_str::<All>(input)
            .err()
            .unwrap_or_else(|| panic!("{input} parses"));
        assert_eq!(error.to_string(), expected, "{input}");
    }
    let error = json::from_str::<All>("{\n \"child\": {\"leaf\": []}}").unwrap_err();
    assert_eq!(
        (error.path(), error.line(), error.column()),
        ("child.leaf", 2, 20)
    );
    assert_eq!(error.category(), json::Category::Data);
}

#[test]
fn ignoring_unknown_fields_skips_them_and_unknown_enum_names() {
    let options = Options::new().ignore_unknown_fields(true);
    let input = r#"{"zz": {"a": [1, {}]}, "color": "GREEN", "byFlag": {"true": "GREEN", "false": "BLUE"}, "small": 4}"#;
    let message: All = options.from_str(input).unwrap();
    assert_eq!(
        json::to_string(&message).unwrap(),
        r#"{"small":4,"byFlag":{"false":"BLUE"}}"#
    );
}

#[test]
fn well_known_types_have_their_own_forms() {
    let registry = registry();
    let options = Options::new().registry(&registry);
    // (input, printed)
    let cases = [
        (
            r#"{"at":"1972-01-01T10:00:20.021+02:00"}"#,
            r#"{"at":"1972-01-01T08:00:20.021Z"}"#,
        ),
        (
            r#"{"at":"0001-01-01T00:00:00Z","took":"-0.5s"}"#,
            r#"{"at":"0001-01-01T00:00:00Z","took":"-0.500s"}"#,
        ),
        (
            r#"{"took":"315576000000.000000001s"}"#,
            r#"{"took":"315576000000.000000001s"}"#,
        ),
        (r#"{"mask":"a.bC,d"}"#, r#"{"mask":"a.bC,d"}"#),
        (r#"{"mask":""}"#, r#"{"mask":""}"#),
        (
            r#"{"doc":{"a":[1,"x",null,{"b":true}],"c":{}}}"#,
            r#"{"doc":{"a":[1.0,"x",null,{"b":true}],"c":{}}}"#,
        ),
        (r#"{"value":null}"#, r#"{"value":null}"#),
        (r#"{"value":[[]]}"#, r#"{"value":[[]]}"#),
        (
            r#"{"list":[2.5,{}],"count":"-5","blobs":["AA==",""]}"#,
            r#"{"list":[2.5,{}],"count":"-5","blobs":["AA==",""]}"#,
        ),
        (r#"{"count":null,"nothing":{}}"#, r#"{"nothing":{}}"#),
        (r#"{"null":null}"#, "{}"),
        (r#"{"any":{}}"#, r#"{"any":{}}"#),
        (
            r#"{"any":{"leaf":{"name":"n"},"@type":"type.googleapis.com/t.All"}}"#,
            r#"{"any":{"@type":"type.googleapis.com/t.All","leaf":{"name":"n"}}}"#,
        ),
        (
            r#"{"any":{"@type":"type.googleapis.com/google.protobuf.Duration","value":"1s"}}"#,
            r#"{"any":{"@type":"type.googleapis.com/google.protobuf.Duration","value":"1s"}}"#,
        ),
        (
            r#"{"any":{"@type":"x/google.protobuf.Any","value":{"@type":"x/t.Known","took":"2s"}}}"#,
            r#"{"any":{"@type":"x/google.protobuf.Any","value":{"@type":"x/t.Known","took":"2s"}}}"#,
        ),
        (
            r#"{"any":{"value":{"z":[]},"@type":"x/google.protobuf.Struct"}}"#,
            r#"{"any":{"@type":"x/google.protobuf.Struct","value":{"z":[]}}}"#,
        ),
    ];
    for (input, printed) in cases {
        let message: Known = options
            .from_str(input)
            .unwrap_or_else(|e| panic!("{input}: {e}"));
        assert_eq!(options.to_string(&message).unwrap(), printed, "{input}");
    }
    let refused = [
        (
            r#"{"at":"1972-01-01T10:00:20"}"#,
            r#"at: invalid value: string "1972-01-01T10:00:20", expected an RFC 3339 timestamp string at line 1 column 7"#,
        ),
        (
            r#"{"took":"1"}"#,
            r#"took: invalid value: string "1", expected a duration string such as "1.5s" at line 1 column 9"#,
        ),
        (
            r#"{"mask":"a_b"}"#,
            "mask: FieldMask path `a_b` is not lowerCamelCase at line 1 column 9",
        ),
        (
            r#"{"any":{"@type":"x/t.Nope"}}"#,
            "any: Any of type `x/t.Nope`, which is not registered: register `t.Nope` in a TypeRegistry (`registry.register::<T>()`, or the `register` that quelt-build writes for its package) and give it to `Options::registry`, or set it once for the process with `TypeRegistry::set_global` at line 1 column 27",
        ),
        (
            r#"{"any":{"@type":"x/google.protobuf.Duration"}}"#,
            "any: Any of google.protobuf.Duration without `value` at line 1 column 45",
        ),
        (
            r#"{"any":{"took":"1s"}}"#,
            "any: Any without `@type` at line 1 column 20",
        ),
    ];
    for (input, expected) in refused {
        let error = options
            .from_str::<Known>(input)
            .err()
            .unwrap_or_else(|| panic!("{input} parses"));
        assert_eq!(error.to_string(), expected, "{input}");
    }
    // Values without a JSON form are refused when printing.
    let unprintable = [
        Known {
            at: Some(quelt_types::Timestamp {
                seconds: 253_402_300_800,
                nanos: 0,
            }),
            ..Known::default()
        },
        Known {
            took: Some(quelt_types::Duration {
                seconds: 1,
                nanos: -1,
            }),
            ..Known::default()
        },
        Known {
            mask: Some(quelt_types::FieldMask {
                paths: vec!["aB".into()],
            }),
            ..Known::default()
        },
        Known {
            value: Some(quelt_types::Value::default()),
            ..Known::default()
        },
        // What JSON would read back as another message: `""` is the mask of no path, commas
        // part paths, and null is NULL_VALUE, whatever number an open enum holds.
        Known {
            mask: Some(quelt_types::FieldMask {
                paths: vec![String::new()],
            }),
            ..Known::default()
        },
        Known {
            mask: Some(quelt_types::FieldMask {
                paths: vec!["a.b,".into(), "c".into()],
            }),
            ..Known::default()
        },
        Known {
            null: 3,
            ..Known::default()
        },
        Known {
            value: Some(quelt_types::Value {
                kind: Some(quelt_types::value::Kind::NullValue(3)),
            }),
            ..Known::default()
        },
    ];
    for message in unprintable {
        let error = options.to_string(&message).unwrap_err();
        assert_eq!(error.category(), json::Category::Print, "{error}");
    }
    // An empty path among others has a form of its own, and reads back.
    let masks = Known {
        mask: Some(quelt_types::FieldMask {
            paths: vec![String::new(), "a".into()],
        }),
        ..Known::default()
    };
    let printed = options.to_string(&masks).unwrap();
    assert_eq!(printed, r#"{"mask":",a"}"#);
    assert!(options.from_str::<Known>(&printed).unwrap() == masks);
    // An Any of a type that is not registered cannot be printed either.
    let any = Known {
        any: Some(quelt_types::Any {
            type_url: "x/t.All".into(),
            value: vec![],
        }),
        ..Known::default()
    };
    assert!(json::to_string(&any).is_err());
    assert_eq!(
        options.to_string(&any).unwrap(),
        r#"{"any":{"@type":"x/t.All"}}"#
    );
}

#[test]
fn messages_are_serde_types() {
    let message = all();
    let value = serde_json::to_value(&message.child).unwrap();
    assert_eq!(value, serde_json::json!({"color": 77}));
    let leaf: Leaf = serde_json::from_value(serde_json::json!({"name": "v"})).unwrap();
    assert!(leaf == Leaf { name: "v".into() });
    let from_value: All =
        serde_json::from_value(serde_json::json!({"big": 5, "ubig": "7"})).unwrap();
    assert_eq!((from_value.big, from_value.ubig), (5, 7));
    // serde's own error, with the path in its text.
    let error = serde_json::from_str::<All>(r#"{"leaf": {"name": 1}}"#).unwrap_err();
    assert_eq!(
        error.to_string(),
        "leaf.name: invalid type: integer `1`, expected a string at line 1 column 19"
    );
}

#[test]
fn nesting_is_bounded_at_100_levels() {
    let nested = |depth: usize| "{\"child\":".repeat(depth) + "{}" + &"}".repeat(depth);
    json::from_str::<All>(&nested(100)).unwrap();
    let error = json::from_str::<All>(&nested(101)).unwrap_err();
    assert!(
        error.message().contains("nesting deeper than 100 levels"),
        "{error}"
    );
}

/// Nesting through maps, as `mapStringNestedMessage` nests.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "t")]
pub struct Tree {
    #[quelt(btree_map = "string, message", tag = "1")]
    pub children: BTreeMap<String, Tree>,
    #[quelt(btree_map = "string, int32", tag = "2")]
    pub counts: BTreeMap<String, i32>,
}

/// JSON of each shape, `rounds` times nested: a message field, a map of messages, a map at
/// the bottom, a `Struct` in a `Struct`, a `ListValue` in a `ListValue`, an `Any` of an `Any`.
fn nested_json(shape: &str, rounds: usize) -> String {
    let wrap =
        |open: &str, inner: &str, close: &str| open.repeat(rounds) + inner + &close.repeat(rounds);
    match shape {
        "child" => wrap(r#"{"child":"#, "{}", "}"),
        "tree" => wrap(r#"{"children":{"a":"#, "{}", "}}"),
        "tree with counts" => wrap(r#"{"children":{"a":"#, r#"{"counts":{"k":1}}"#, "}}"),
        "struct" => format!(r#"{{"doc":{}}}"#, wrap(r#"{"a":"#, "{}", "}")),
        "list" => format!(r#"{{"list":{}}}"#, wrap("[", "[]", "]")),
        "any" => format!(
            r#"{{"any":{}}}"#,
            wrap(
                r#"{"@type":"type.googleapis.com/google.protobuf.Any","value":"#,
                "{}",
                "}"
            )
        ),
        _ => unreachable!(),
    }
}

/// Whether JSON reads the shape at this depth, checking that what it reads converts: its
/// binary encoding decodes to the same message and it prints JSON that reads back.
fn json_reads<M>(options: &Options<'_>, input: &str) -> bool
where
    M: quelt::Message + quelt::reflect::Reflect + Default + PartialEq + std::fmt::Debug,
{
    match options.from_str::<M>(input) {
        Ok(message) => {
            let binary = M::decode(message.encode_to_vec().as_slice()).unwrap();
            assert_eq!(binary, message, "{input}");
            let printed = options.to_string(&message).unwrap();
            assert_eq!(options.from_str::<M>(&printed).unwrap(), message);
            true
        }
        Err(error) => {
            assert_eq!(error.message(), "nesting deeper than 100 levels", "{input}");
            false
        }
    }
}

#[test]
fn nesting_is_counted_as_binary_decoding_counts_it() {
    let registry = registry();
    let options = Options::new().registry(&registry);
    let deep = options.recursion_limit(1000);
    // (shape, the deepest rounds read: the levels each round and at the bottom spend)
    let cases = [
        ("child", 100),
        ("tree", 50),
        ("tree with counts", 49),
        ("struct", 33),
        ("list", 49),
        ("any", 99),
    ];
    for (shape, deepest) in cases {
        for rounds in deepest - 2..=deepest + 2 {
            let input = nested_json(shape, rounds);
            let read = match shape {
                "child" => json_reads::<All>(&options, &input),
                "tree" | "tree with counts" => json_reads::<Tree>(&options, &input),
                _ => json_reads::<Known>(&options, &input),
            };
            assert_eq!(read, rounds <= deepest, "{shape} × {rounds}");
            if read || shape == "any" {
                continue;
            }
            // What JSON refuses, binary decoding refuses too, and the JSON printer.
            let bytes = match shape {
                "child" => deep.from_str::<All>(&input).unwrap().encode_to_vec(),
                "tree" | "tree with counts" => {
                    deep.from_str::<Tree>(&input).unwrap().encode_to_vec()
                }
                _ => deep.from_str::<Known>(&input).unwrap().encode_to_vec(),
            };
            let error = match shape {
                "child" => All::decode(bytes.as_slice()).unwrap_err(),
                "tree" | "tree with counts" => Tree::decode(bytes.as_slice()).unwrap_err(),
                _ => Known::decode(bytes.as_slice()).unwrap_err(),
            };
            assert!(
                error.to_string().contains("recursion limit"),
                "{shape}: {error}"
            );
            let message = deep.from_str::<Known>(&input);
            if let Ok(message) = message {
                let error = options.to_string(&message).unwrap_err();
                assert!(
                    error.message().contains("nesting deeper than 100 levels"),
                    "{error}"
                );
            }
        }
    }
}

#[test]
fn the_recursion_limit_is_settable_and_capped() {
    let nested = |depth: usize| "{\"child\":".repeat(depth) + "{}" + &"}".repeat(depth);
    let options = Options::new().recursion_limit(3);
    assert!(options.from_str::<All>(&nested(3)).is_ok());
    let error = options.from_str::<All>(&nested(4)).unwrap_err();
    assert_eq!(
        error.to_string(),
        "child.child.child.child: nesting deeper than 3 levels at line 1 column 37"
    );
    let message = Options::new().from_str::<All>(&nested(4)).unwrap();
    let error = options.to_string(&message).unwrap_err();
    assert_eq!(
        error.message(),
        "child.child.child.child: nesting deeper than 3 levels"
    );
    // A limit past what the stack bears is lowered: serde_json's own limit of 128 arrays and
    // objects comes first here.
    let error = Options::new()
        .recursion_limit(u32::MAX)
        .from_str::<All>(&nested(200))
        .unwrap_err();
    assert!(
        error.message().contains("recursion limit exceeded"),
        "{error}"
    );
}

#[test]
fn the_highest_limit_fits_the_stack_of_a_2_mib_thread() {
    // Built by hand, 1,200 levels deep: deeper than any limit may be set. (A debug build
    // spends up to some 4 KB of stack a level.)
    let mut message = All::default();
    for _ in 0..1200 {
        message = All {
            child: Some(Box::new(message)),
            ..All::default()
        };
    }
    let mut value = serde_json::json!({});
    for _ in 0..1200 {
        value = serde_json::json!({ "child": value });
    }
    let options = Options::new().recursion_limit(u32::MAX);
    std::thread::Builder::new()
        .stack_size(2 << 20)
        .spawn(move || {
            let error = options.to_string(&message).unwrap_err();
            assert!(
                error.message().ends_with("nesting deeper than 200 levels"),
                "{error}"
            );
            let mut read = All::default();
            let error = options.deserialize_into(&mut read, &value).unwrap_err();
            assert!(
                error
                    .to_string()
                    .ends_with("nesting deeper than 200 levels"),
                "{error}"
            );
            // serde_json's Value drops recursively: not on this thread.
            (message, value, read)
        })
        .unwrap()
        .join()
        .unwrap();
}

#[test]
fn an_any_reads_its_fields_the_same_whatever_their_order() {
    let registry = registry();
    let options = Options::new().registry(&registry);
    let any = |fields: &str, type_first: bool| {
        let url = r#""@type":"type.googleapis.com/t.All""#;
        if type_first {
            format!(r#"{{"any":{{{url},{fields}}}}}"#)
        } else {
            format!(r#"{{"any":{{{fields},{url}}}}}"#)
        }
    };
    for fields in [
        r#""big":9007199254740993.0"#,
        r#""big":9223372036854775807.0"#,
        r#""ubig":18446744073709551615"#,
        r#""big":"-9223372036854775808","small":1e1"#,
        r#""child":{"big":9007199254740993},"doubles":[0.1,1e-320]"#,
    ] {
        let first = options.from_str::<Known>(&any(fields, true)).unwrap();
        let last = options.from_str::<Known>(&any(fields, false)).unwrap();
        assert!(first == last, "{fields}");
    }
    let exact = options
        .from_str::<Known>(&any(r#""big":9007199254740993.0"#, false))
        .unwrap();
    let inner = All::decode(exact.any.unwrap().value.as_slice()).unwrap();
    assert_eq!(inner.big, 9_007_199_254_740_993);
    // An error inside an Any whose @type comes last is reported at the value, by its path.
    for (fields, expected) in [
        (
            r#""big":9223372036854775808"#,
            "any.big: sint64 value 9223372036854775808: out of range at line 1 column 15",
        ),
        (
            r#""child":{"small":"x"}"#,
            "any.child.small: int32 value x: not a number at line 1 column 26",
        ),
        (
            r#""leaf":{"name":1}"#,
            "any.leaf.name: invalid type: integer `1`, expected a string at line 1 column 24",
        ),
    ] {
        let error = options.from_str::<Known>(&any(fields, false)).unwrap_err();
        assert_eq!(error.to_string(), expected, "{fields}");
    }
}

#[test]
fn serde_json_raw_text_key_is_an_ordinary_unknown_key() {
    let registry = registry();
    let options = Options::new().registry(&registry);
    let raw = r#"{"$serde_json::private::RawValue":"7"}"#;
    // (input, whether it is a Known rather than an All, error)
    let (all, known) = (false, true);
    let cases = [
        (
            format!(r#"{{"small":{raw}}}"#),
            all,
            "small: invalid type: map, expected a int32 number or string at line 1 column 10",
        ),
        (
            format!(r#"{{"doubles":[{raw}]}}"#),
            all,
            "doubles[0]: invalid type: map, expected a double number or string at line 1 column 13",
        ),
        (
            format!(r#"{{"byId":{{"1":{raw}}}}}"#),
            all,
            r#"byId["1"]: invalid type: map, expected a string at line 1 column 15"#,
        ),
        (
            format!(r#"{{"count":{raw}}}"#),
            known,
            "count: invalid type: map, expected a int64 number or string at line 1 column 10",
        ),
        (
            format!(r#"{{"any":{{"small":{raw},"@type":"type.googleapis.com/t.All"}}}}"#),
            known,
            "any.small: invalid type: map, expected a int32 number or string at line 1 column 17",
        ),
        (
            raw.to_owned(),
            known,
            "unknown field `$serde_json::private::RawValue` in t.Known at line 1 column 2",
        ),
    ];
    for (input, is_known, expected) in cases {
        let parsed = match is_known {
            true => options.from_str::<Known>(&input).map(|_| ()),
            false => options.from_str::<All>(&input).map(|_| ()),
        };
        let error = parsed.err().unwrap_or_else(|| panic!("{input} parses"));
        assert_eq!(error.to_string(), expected, "{input}");
    }
    // serde_json::Value hands over its text the same way; an object it holds is an object.
    let value = serde_json::json!({"small": {"$serde_json::private::RawValue": "7"}});
    let error = serde_json::from_value::<All>(value).unwrap_err();
    assert_eq!(
        error.to_string(),
        "small: invalid type: map, expected a int32 number or string"
    );
}

#[test]
fn errors_repeat_a_short_prefix_of_a_long_token() {
    let long = "9".repeat(2_000_000);
    for input in [
        format!(r#"{{"small":{long}}}"#),
        format!(r#"{{"small":"{long}"}}"#),
        format!(r#"{{"color":"{long}"}}"#),
        format!(r#"{{"{long}":1}}"#),
        format!(r#"{{"byId":{{"{long}":"a"}}}}"#),
        format!(r#"{{"flag":"{long}"}}"#),
        format!(r#"{{"doubles":"{long}"}}"#),
        format!(r#"{{"leaf":"{long}"}}"#),
    ] {
        let error = json::from_str::<All>(&input).unwrap_err();
        assert!(
            error.to_string().len() < 300,
            "{}",
            &error.to_string()[..300]
        );
    }
    let registry = registry();
    let options = Options::new().registry(&registry);
    for input in [
        format!(r#"{{"at":"{long}"}}"#),
        format!(r#"{{"any":{{"@type":"{long}"}}}}"#),
        format!(r#"{{"any":{{"@type":"a/{long}"}}}}"#),
    ] {
        let error = options.from_str::<Known>(&input).unwrap_err();
        assert!(
            error.to_string().len() < 400,
            "{}",
            &error.to_string()[..400]
        );
    }
    let error = json::from_str::<All>(&format!(r#"{{"doubles":"{long}"}}"#)).unwrap_err();
    assert_eq!(
        error.to_string(),
        format!(
            "doubles: invalid type: string \"{}…\", expected an array at line 1 column 12",
            "9".repeat(40)
        )
    );
    let error = json::from_str::<All>(&format!(r#"{{"small":{long}}}"#)).unwrap_err();
    assert_eq!(
        error.to_string(),
        format!(
            "small: int32 value {}…: out of range at line 1 column 10",
            "9".repeat(40)
        )
    );
}

#[test]
fn a_top_level_value_of_the_wrong_type_is_placed_where_it_starts() {
    for (input, expected) in [
        (
            "[1]",
            "invalid type: sequence, expected an object of t.All at line 1 column 1",
        ),
        (
            "  \n  7",
            "invalid type: integer `7`, expected an object of t.All at line 2 column 3",
        ),
        (
            r#"{"leaf": []}"#,
            "leaf: invalid type: sequence, expected an object of t.Leaf at line 1 column 10",
        ),
    ] {
        let error = json::from_str::<All>(input).unwrap_err();
        assert_eq!(error.to_string(), expected, "{input:?}");
    }
}

#[test]
fn fields_print_in_number_order_oneof_members_among_them() {
    #[derive(Clone, PartialEq, quelt::Oneof, quelt::Reflect)]
    pub enum Middle {
        #[quelt(int32, tag = "2")]
        Two(i32),
    }
    #[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
    #[reflect(package = "t")]
    pub struct Ordered {
        #[quelt(int32, tag = "3")]
        three: i32,
        #[quelt(int32, tag = "1")]
        one: i32,
        #[quelt(oneof = "Middle", tags = "2")]
        middle: Option<Middle>,
    }
    let message = Ordered {
        three: 3,
        one: 1,
        middle: Some(Middle::Two(2)),
    };
    assert_eq!(
        json::to_string(&message).unwrap(),
        r#"{"one":1,"two":2,"three":3}"#
    );
    // All's oneof, numbered 20 and 21, comes last as its numbers are the largest.
    let text = json::to_string(&all()).unwrap();
    assert!(
        text.ends_with(r#""byFlag":{"false":"AZURE","true":9},"text":""}"#),
        "{text}"
    );
}

#[test]
fn printing_nested_anys_is_bounded_and_copies_nothing() {
    let registry = registry();
    let options = Options::new().registry(&registry);
    // An Any holding an Any ..., 8,000 levels deep, built on the wire.
    let mut bytes = Vec::new();
    for _ in 0..8000 {
        let mut outer = quelt_types::Any {
            type_url: "type.googleapis.com/google.protobuf.Any".into(),
            value: Vec::new(),
        };
        std::mem::swap(&mut outer.value, &mut bytes);
        bytes = outer.encode_to_vec();
    }
    let message = Known {
        any: Some(quelt_types::Any::decode(bytes.as_slice()).unwrap()),
        ..Known::default()
    };
    let error = options.to_string(&message).unwrap_err();
    assert_eq!(error.category(), json::Category::Print);
    assert_eq!(error.message(), "any: nesting deeper than 100 levels");
    // Within the limit it prints, and reads back.
    let mut any = quelt_types::Any::default();
    for _ in 0..98 {
        any = quelt_types::Any {
            type_url: "type.googleapis.com/google.protobuf.Any".into(),
            value: any.encode_to_vec(),
        };
    }
    let message = Known {
        any: Some(any),
        ..Known::default()
    };
    let text = options.to_string(&message).unwrap();
    assert!(options.from_str::<Known>(&text).unwrap() == message);
}

#[test]
fn damaged_input_is_refused_without_panicking() {
    let registry = registry();
    let options = Options::new().registry(&registry);
    let seeds = [
        json::to_string(&all()).unwrap(),
        r#"{"at":"1972-01-01T10:00:20.021+02:00","took":"-0.5s","mask":"a.bC","doc":{"a":[1,"x",null,{"b":true}]},"any":{"@type":"x/t.All","small":1,"child":{"big":"7"}},"list":[[{"k":[]}]],"blobs":["AA=="]}"#.to_owned(),
    ];
    // xorshift64: every run damages the same bytes.
    let mut state = 0x9e37_79b9_7f4a_7c15u64;
    let mut next = move || {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        state
    };
    let alphabet = b"{}[]\":,0123456789-+.eE\\u nulltruefalse@NaN";
    for seed in &seeds {
        for _ in 0..2000 {
            let mut bytes = seed.clone().into_bytes();
            for _ in 0..1 + next() % 4 {
                let at = (next() % bytes.len() as u64) as usize;
                match next() % 3 {
                    0 => bytes[at] = alphabet[(next() % alphabet.len() as u64) as usize],
                    1 => bytes.truncate(at),
                    _ => {
                        bytes.remove(at);
                    }
                }
                if bytes.is_empty() {
                    break;
                }
            }
            // Either outcome is fine; what counts is that there is one.
            let _ = options.from_slice::<All>(&bytes);
            let _ = options.from_slice::<Known>(&bytes);
        }
    }
}

/// A field without presence but with a declared default, as a hand-written declaration may have.
#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
pub struct Shelf {
    #[quelt(int32, default = "7", tag = "1")]
    pub level: i32,
}

#[test]
fn a_declared_default_is_what_is_left_out_as_in_binary() {
    for (shelf, printed) in [
        (Shelf::default(), "{}"),
        (Shelf { level: 0 }, r#"{"level":0}"#),
    ] {
        assert_eq!(json::to_string(&shelf).unwrap(), printed);
        assert!(
            json::from_str::<Shelf>(printed).unwrap() == shelf,
            "{printed}"
        );
    }
}
