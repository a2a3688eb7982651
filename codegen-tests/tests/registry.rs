//! The generated `register` functions fill a `TypeRegistry` with what JSON needs: the messages an
//! `Any` may hold and the extensions, per package and for the whole module tree.

use quelt::json::Options;
use quelt::reflect::TypeRegistry;
use quelt_codegen_tests::golden_json_files;
use quelt_codegen_tests::registry::{self, acme};
use quelt_types::Any;

use acme::shop::{order, Envelope, Order};

/// An envelope holding an order with a line and four extensions set, a group among them.
const ENVELOPE: &str = r#"{"payload":{"@type":"type.googleapis.com/acme.shop.Order","id":"7","lines":[{"item":"tea"}],"[acme.shop.priority]":5,"[acme.shop.tags]":[{"name":"hot"}],"[acme.shop.color]":"COLOR_RED","[acme.shop.note]":{"text":"hi"}}}"#;

fn tree() -> TypeRegistry {
    let mut registry = TypeRegistry::new();
    registry::register(&mut registry);
    registry
}

#[test]
fn an_any_of_a_generated_type_prints_and_parses_through_the_tree_registry() {
    let registry = tree();
    let options = Options::new().registry(&registry);
    let envelope: Envelope = options.from_str(ENVELOPE).unwrap();
    let order: Order = envelope.payload.as_ref().unwrap().to_msg().unwrap();
    assert_eq!(order.id, Some(7));
    assert_eq!(order.lines[0].item.as_deref(), Some("tea"));
    // The extensions travel as the order's unknown fields: priority 5 (field 100, a varint),
    // a tag (101), the color (102) and the note (group 103, its end key included).
    assert_eq!(
        order.unknown_fields.as_bytes(),
        [
            0xa0, 0x06, 5, 0xaa, 0x06, 5, 0x0a, 3, b'h', b'o', b't', 0xb0, 0x06, 1, 0xbb, 0x06,
            0x0a, 2, b'h', b'i', 0xbc, 0x06
        ]
    );
    assert_eq!(options.to_string(&envelope).unwrap(), ENVELOPE);

    let built = Envelope {
        payload: Some(Any::from_msg(&Order {
            id: Some(7),
            lines: vec![order::Line {
                item: Some("tea".into()),
                ..Default::default()
            }],
            ..order
        })),
    };
    assert_eq!(options.to_string(&built).unwrap(), ENVELOPE);
}

#[test]
fn without_the_registry_the_any_is_refused() {
    let envelope = Envelope {
        payload: Some(Any::from_msg(&Order::default())),
    };
    let error = Options::new().to_string(&envelope).unwrap_err().to_string();
    assert!(error.contains("acme.shop.Order"), "{error}");
}

#[test]
fn each_package_registers_its_own_messages_and_extensions() {
    let mut tags = TypeRegistry::new();
    acme::tags::register(&mut tags);
    assert_eq!(tags.names().collect::<Vec<_>>(), ["acme.tags.Tag"]);

    let mut shop = TypeRegistry::new();
    acme::shop::register(&mut shop);
    assert_eq!(
        shop.names().collect::<Vec<_>>(),
        [
            "acme.shop.Envelope",
            "acme.shop.Note",
            "acme.shop.Order",
            "acme.shop.Order.Line"
        ]
    );
    let extensions: Vec<_> = shop
        .extensions("acme.shop.Order")
        .map(|f| (f.number, f.name, f.is_list()))
        .collect();
    assert_eq!(
        extensions,
        [
            (100, "acme.shop.priority", false),
            (101, "acme.shop.tags", true),
            (102, "acme.shop.color", false),
            (103, "acme.shop.note", false)
        ]
    );

    let all = tree();
    assert_eq!(all.names().count(), 5);
    assert_eq!(all.extensions("acme.shop.Order").count(), 4);
}

/// A file without a package stands in the include file's top module: its `register` also
/// registers the packages of the modules below.
#[test]
fn the_rootless_file_registers_the_whole_tree() {
    let mut registry = TypeRegistry::new();
    golden_json_files::register(&mut registry);
    for name in [
        "Rootless",
        "golden.Point",
        "golden.Node.Label",
        "golden.legacy.Record.Extra",
    ] {
        assert!(registry.contains(name), "{name}: {registry:?}");
    }
    let extensions: Vec<_> = registry
        .extensions("golden.legacy.Record")
        .map(|f| f.name)
        .collect();
    assert_eq!(
        extensions,
        [
            "golden.legacy.extra_number",
            "golden.legacy.extra_points",
            "golden.legacy.extra_level"
        ]
    );
}
