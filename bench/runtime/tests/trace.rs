//! The trace benchmark compares like with like only if quelt and serde_json handle the same
//! text: the plain serde structs must print byte for byte the JSON that quelt prints for the
//! generated export, and each must read the other's JSON back to the same data.

use quelt::Message;
use quelt_bench::trace::proto::any_value::Value;
use quelt_bench::trace::proto::{self, AnyValue, ArrayValue, KeyValue, KeyValueList};
use quelt_bench::trace::{self, plain};

/// Checks that serde's structs read quelt's JSON of `message` and print it back byte for byte,
/// and that quelt reads serde's JSON back to `message`; returns serde's reading.
fn same_json<T>(message: &T) -> (String, T::Plain)
where
    T: Twin,
{
    let quelt_json = quelt::json::to_string(message).unwrap();
    let read: T::Plain = serde_json::from_str(&quelt_json)
        .unwrap_or_else(|e| panic!("serde_json cannot read quelt's JSON: {e}\n{quelt_json}"));
    let serde_json = serde_json::to_string(&read).unwrap();
    assert_eq!(serde_json, quelt_json, "serde prints other JSON than quelt");
    let back: T = quelt::json::from_str(&serde_json).unwrap();
    assert!(
        &back == message,
        "quelt reads serde's JSON as another message"
    );
    (quelt_json, read)
}

/// A quelt message and its plain serde twin.
trait Twin: quelt::Message + quelt::Reflect + Default + PartialEq {
    type Plain: serde::Serialize + serde::de::DeserializeOwned;
}

impl Twin for proto::TracesData {
    type Plain = plain::TracesData;
}

impl Twin for proto::KeyValueList {
    type Plain = plain::KeyValueList;
}

impl Twin for proto::Span {
    type Plain = plain::Span;
}

#[test]
fn the_export_is_deterministic_and_of_the_benchmarked_size() {
    let export = trace::export();
    assert!(export == trace::export(), "two exports differ");
    let spans: usize = export
        .resource_spans
        .iter()
        .flat_map(|r| &r.scope_spans)
        .map(|s| s.spans.len())
        .sum();
    assert_eq!(spans, trace::SPANS);
    // About a third of a megabyte of binary, twice that of JSON: what the figures are for.
    let binary = export.encode_to_vec().len();
    let json = quelt::json::to_string(&export).unwrap().len();
    assert!(
        (320_000..350_000).contains(&binary),
        "{binary} bytes of binary"
    );
    assert!((620_000..670_000).contains(&json), "{json} bytes of JSON");
}

#[test]
fn serde_prints_and_reads_the_json_that_quelt_prints_for_the_export() {
    let export = trace::export();
    let (json, read) = same_json(&export);
    let first = &export.resource_spans[0].scope_spans[0].spans[1];
    let read_first = &read.resource_spans[0].scope_spans[0].spans[1];
    assert_eq!(read_first.trace_id, first.trace_id);
    assert_eq!(read_first.parent_span_id, first.parent_span_id);
    assert_eq!(read_first.start_time_unix_nano, first.start_time_unix_nano);
    // Every kind of value, an escape and a default left out are in the text that is compared.
    for part in [
        "\"stringValue\":",
        "\"boolValue\":",
        "\"intValue\":\"",
        "\"doubleValue\":",
        "\"arrayValue\":{\"values\":[",
        "\"kvlistValue\":{\"values\":[",
        "\"bytesValue\":\"",
        "\"startTimeUnixNano\":\"",
        "\"kind\":\"SPAN_KIND_SERVER\"",
        "\"code\":\"STATUS_CODE_ERROR\"",
        "\\n\\tat ",
        "\\\"Chrome",
        "café",
    ] {
        assert!(json.contains(part), "the export's JSON has no {part}");
    }
    assert!(
        !json.contains("\"droppedEventsCount\""),
        "a default is printed"
    );
}

fn value(key: &str, value: Value) -> KeyValue {
    KeyValue {
        key: key.into(),
        value: Some(AnyValue { value: Some(value) }),
    }
}

#[test]
fn serde_prints_every_value_at_its_edges_as_quelt_does() {
    let mut values = vec![
        value("", Value::StringValue(String::new())),
        value(
            "control \u{1}\u{1f}\u{7f} \\ / \"",
            Value::StringValue("\r\n\t\u{8}\u{c}".into()),
        ),
        value("unicode", Value::StringValue("ß 日本 😀".into())),
        value("false", Value::BoolValue(false)),
        value("true", Value::BoolValue(true)),
        value("zero", Value::IntValue(0)),
        value("min", Value::IntValue(i64::MIN)),
        value("max", Value::IntValue(i64::MAX)),
        value("empty array", Value::ArrayValue(ArrayValue::default())),
        value("empty list", Value::KvlistValue(KeyValueList::default())),
        KeyValue {
            key: "no value".into(),
            value: None,
        },
        value(
            "nested",
            Value::ArrayValue(ArrayValue {
                values: vec![AnyValue {
                    value: Some(Value::KvlistValue(KeyValueList {
                        values: vec![value("deep", Value::DoubleValue(-2.5))],
                    })),
                }],
            }),
        ),
    ];
    for double in [
        0.0,
        -0.0,
        1.0,
        0.1,
        1e-7,
        1e21,
        123456789.125,
        f64::MAX,
        f64::MIN_POSITIVE,
    ] {
        values.push(value("double", Value::DoubleValue(double)));
    }
    for len in 0..=5 {
        values.push(value(
            "bytes",
            Value::BytesValue((250..=255).take(len).collect()),
        ));
    }
    same_json(&KeyValueList { values });
}

#[test]
fn serde_leaves_out_and_prints_span_fields_as_quelt_does() {
    let (json, _) = same_json(&proto::Span::default());
    assert_eq!(json, "{}");
    let span = proto::Span {
        kind: proto::span::SpanKind::Consumer as i32,
        start_time_unix_nano: u64::MAX,
        end_time_unix_nano: 1,
        dropped_links_count: u32::MAX,
        status: Some(proto::Status::default()),
        flags: 1,
        events: vec![proto::span::Event::default()],
        links: vec![proto::span::Link {
            trace_id: vec![0; 16],
            ..Default::default()
        }],
        ..Default::default()
    };
    same_json(&span);
}
