//! The well-known types by full name, for `Any` in the formats beyond binary.

use quelt::reflect::TypeRegistry;

/// A registry of the well-known types that `Any` holds in protobuf's JSON mapping by their own
/// forms: `Any`, `Duration`, `Empty`, `FieldMask`, `ListValue`, `Struct`, `Timestamp`,
/// `Value` and the nine wrappers. Register a program's own types into it (or
/// [`extend`](TypeRegistry::extend) another registry with it).
///
/// ```
/// let registry = quelt_types::registry();
/// let message = registry.new_message_for_url("type.googleapis.com/google.protobuf.Duration");
/// assert!(message.unwrap().is::<quelt_types::Duration>());
/// ```
pub fn registry() -> TypeRegistry {
    let mut registry = TypeRegistry::new();
    registry
        .register::<crate::Any>()
        .register::<crate::Duration>()
        .register::<crate::Empty>()
        .register::<crate::FieldMask>()
        .register::<crate::ListValue>()
        .register::<crate::Struct>()
        .register::<crate::Timestamp>()
        .register::<crate::Value>()
        .register::<crate::BoolValue>()
        .register::<crate::BytesValue>()
        .register::<crate::DoubleValue>()
        .register::<crate::FloatValue>()
        .register::<crate::Int32Value>()
        .register::<crate::Int64Value>()
        .register::<crate::StringValue>()
        .register::<crate::UInt32Value>()
        .register::<crate::UInt64Value>();
    registry
}
