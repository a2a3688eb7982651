//! The process-wide type registry (its own test binary: it is set once per process): a
//! message holding an `Any`, inside a plain `#[derive(serde::Serialize)]` struct, prints and
//! parses through serde with no registry passed.

use quelt::reflect::TypeRegistry;

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "shop.v1")]
pub struct Order {
    #[quelt(string, tag = "1")]
    pub id: String,
    #[quelt(int64, tag = "2")]
    pub cents: i64,
}

#[derive(Clone, PartialEq, quelt::Message, quelt::Reflect)]
#[reflect(package = "shop.v1")]
pub struct Event {
    #[quelt(string, tag = "1")]
    pub kind: String,
    #[quelt(message, tag = "2")]
    pub payload: Option<quelt_types::Any>,
}

/// What a program keeps in its own serde types.
#[derive(Debug, PartialEq, serde::Serialize, serde::Deserialize)]
struct Envelope {
    source: String,
    event: Event,
}

fn envelope() -> Envelope {
    let order = Order {
        id: "A-1".into(),
        cents: 9_007_199_254_740_993,
    };
    Envelope {
        source: "till".into(),
        event: Event {
            kind: "placed".into(),
            payload: Some(quelt_types::Any::from_msg(&order)),
        },
    }
}

#[test]
fn an_any_goes_through_plain_serde_once_the_types_are_registered_for_the_process() {
    // Unset: the error says which type, where, and how to register it.
    let error = serde_json::to_string(&envelope()).unwrap_err().to_string();
    assert_eq!(
        error,
        "payload: Any of type `type.googleapis.com/shop.v1.Order`, which is not registered: \
         register `shop.v1.Order` in a TypeRegistry (`registry.register::<T>()`, or the \
         `register` that quelt-build writes for its package) and give it to `Options::registry`, \
         or set it once for the process with `TypeRegistry::set_global`"
    );
    let text = r#"{"source":"till","event":{"kind":"placed","payload":{"@type":"type.googleapis.com/shop.v1.Order","id":"A-1"}}}"#;
    let error = serde_json::from_str::<Envelope>(text)
        .unwrap_err()
        .to_string();
    // The path is the message's own: serde's struct around it is not the message's.
    assert_eq!(
        error,
        "payload: Any of type `type.googleapis.com/shop.v1.Order`, which is not registered: \
         register `shop.v1.Order` in a TypeRegistry (`registry.register::<T>()`, or the \
         `register` that quelt-build writes for its package) and give it to `Options::registry`, \
         or set it once for the process with `TypeRegistry::set_global` at \
         line 1 column 96"
    );

    let mut registry = quelt_types::registry();
    registry.register::<Order>();
    registry.set_global().unwrap();
    // Set once: a second registry is handed back, and the first stays.
    let second = TypeRegistry::new().set_global().unwrap_err();
    assert_eq!(second.names().count(), 0);
    assert!(TypeRegistry::global().unwrap().contains("shop.v1.Order"));

    let text = serde_json::to_string(&envelope()).unwrap();
    assert_eq!(
        text,
        r#"{"source":"till","event":{"kind":"placed","payload":{"@type":"type.googleapis.com/shop.v1.Order","id":"A-1","cents":"9007199254740993"}}}"#
    );
    assert_eq!(serde_json::from_str::<Envelope>(&text).unwrap(), envelope());
    // The default options use it too; options given a registry use only theirs.
    assert!(quelt::json::to_string(&envelope().event).is_ok());
    let empty = TypeRegistry::new();
    let options = quelt::json::Options::new().registry(&empty);
    assert!(options.to_string(&envelope().event).is_err());
}
