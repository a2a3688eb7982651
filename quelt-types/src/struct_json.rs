//! `Value`, `Struct` and `ListValue` to and from `serde_json`'s values (feature `json`), as
//! protobuf's JSON mapping prints and reads them: every JSON number is a double, and a
//! number that is not finite, or a `Value` without a kind, has no JSON form.

use alloc::vec::Vec;
use core::fmt;

use serde_json::{Map, Number, Value as Json};

use crate::value::Kind;
use crate::{ListValue, Struct, Value};

/// Why a [`Value`] has no `serde_json::Value`: the same cases in which the JSON mapping
/// prints none.
#[derive(Clone, Copy, Debug, PartialEq)]
pub enum JsonValueError {
    /// A number that is NaN or infinite, which JSON has no number for.
    NonFinite(f64),
    /// A `Value` whose `kind` is unset.
    NoKind,
}

impl fmt::Display for JsonValueError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            JsonValueError::NonFinite(n) => write!(
                f,
                "Value number {n} has no JSON form (it would read back as a string)"
            ),
            JsonValueError::NoKind => f.write_str("Value without a kind has no JSON form"),
        }
    }
}

impl std::error::Error for JsonValueError {}

/// The protobuf form of any JSON value. Numbers become doubles, as in the JSON mapping, so
/// an integer beyond 2^53 may round.
///
/// ```
/// use quelt_types::{Struct, Value};
///
/// let json = serde_json::json!({ "id": 7, "tags": ["a", null], "ok": true });
/// let value = Value::from(json.clone());
/// let fields = &value.as_struct().unwrap().fields;
/// assert_eq!(fields["id"], Value::from(7));
/// assert_eq!(fields["tags"], Value::from(vec![Value::from("a"), Value::null()]));
/// assert_eq!(serde_json::Value::try_from(value).unwrap(), json);
/// ```
impl From<Json> for Value {
    fn from(json: Json) -> Value {
        match json {
            Json::Null => Value::null(),
            Json::Bool(b) => Value::from(b),
            // Only the `arbitrary_precision` feature of serde_json can hold a number that
            // reads as no f64 at all.
            Json::Number(n) => Value::from(n.as_f64().unwrap_or(f64::NAN)),
            Json::String(s) => Value::from(s),
            Json::Array(items) => Value::from(items),
            Json::Object(fields) => Value::from(Struct::from(fields)),
        }
    }
}

/// A whole number that a double holds exactly is an integer (`7`, as the JSON mapping
/// prints it, where serde_json would write `7.0`), any other finite number a float.
fn json_number(n: f64) -> Result<Number, JsonValueError> {
    const EXACT: f64 = (1u64 << 53) as f64;
    if n.fract() == 0.0 && n.abs() <= EXACT && !(n == 0.0 && n.is_sign_negative()) {
        return Ok(Number::from(n as i64));
    }
    Number::from_f64(n).ok_or(JsonValueError::NonFinite(n))
}

/// A struct of the object's members.
impl From<Map<String, Json>> for Struct {
    fn from(fields: Map<String, Json>) -> Struct {
        Struct::from_iter(fields)
    }
}

/// The JSON form of the value; see [`JsonValueError`] for the values without one.
///
/// ```
/// use quelt_types::{JsonValueError, Value};
///
/// assert_eq!(serde_json::Value::try_from(Value::from(1.5)).unwrap(), serde_json::json!(1.5));
/// assert_eq!(serde_json::Value::try_from(Value::from(f64::NAN)).unwrap_err().to_string(),
///            "Value number NaN has no JSON form (it would read back as a string)");
/// assert_eq!(serde_json::Value::try_from(Value::default()), Err(JsonValueError::NoKind));
/// ```
impl TryFrom<Value> for Json {
    type Error = JsonValueError;

    fn try_from(value: Value) -> Result<Json, JsonValueError> {
        Ok(match value.kind.ok_or(JsonValueError::NoKind)? {
            Kind::NullValue(_) => Json::Null,
            Kind::NumberValue(n) => Json::Number(json_number(n)?),
            Kind::StringValue(s) => Json::String(s),
            Kind::BoolValue(b) => Json::Bool(b),
            Kind::StructValue(s) => Json::Object(Map::try_from(s)?),
            Kind::ListValue(l) => Json::Array(Vec::try_from(l)?),
        })
    }
}

/// The JSON object of the struct's fields.
impl TryFrom<Struct> for Map<String, Json> {
    type Error = JsonValueError;

    fn try_from(s: Struct) -> Result<Map<String, Json>, JsonValueError> {
        s.fields
            .into_iter()
            .map(|(name, value)| Ok((name, Json::try_from(value)?)))
            .collect()
    }
}

/// The JSON array of the list's values.
impl TryFrom<ListValue> for Vec<Json> {
    type Error = JsonValueError;

    fn try_from(list: ListValue) -> Result<Vec<Json>, JsonValueError> {
        list.values.into_iter().map(Json::try_from).collect()
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    /// The conversions read JSON as the JSON mapping itself (`quelt::json`) does, and give
    /// back what it reads: JSON that converts to a `Value` converts back to itself.
    #[test]
    fn conversions_agree_with_the_json_mapping() {
        let texts = [
            r#"null"#,
            r#"[]"#,
            r#"{}"#,
            r#"-0.0"#,
            r#"0.1"#,
            r#"1e300"#,
            r#"-9007199254740992"#,
            r#"9007199254740993"#,
            r#""x\u00e9""#,
            r#"{"a":[1,{"b":null,"c":[true,false]}],"":"","z":-2.5}"#,
        ];
        for text in texts {
            let json: Json = serde_json::from_str(text).unwrap();
            let parsed: Value = quelt::json::from_str(text).unwrap();
            assert!(Value::from(json.clone()) == parsed, "{text}");
            let back = Json::try_from(parsed.clone()).unwrap();
            assert!(Value::from(back.clone()) == parsed, "{text}");
            let printed: Json =
                serde_json::from_str(&quelt::json::to_string(&parsed).unwrap()).unwrap();
            assert!(Value::from(printed) == parsed, "{text}");
            if text != "9007199254740993" {
                assert_eq!(back, json, "{text}");
            }
        }
        // Whole numbers that a double holds come back as integers, others as floats.
        let numbers = [(7.0, "7"), (-0.0, "-0.0"), (0.5, "0.5"), (1e300, "1e300")];
        for (n, text) in numbers {
            let json = Json::try_from(Value::from(n)).unwrap();
            assert_eq!(json.to_string(), text);
        }
    }

    #[test]
    fn values_without_a_json_form_are_errors_wherever_they_sit() {
        let nested = |inner: Value| {
            Value::from(Struct::from_iter([(
                "a",
                Value::from(vec![Value::from(1), inner]),
            )]))
        };
        let cases = [
            (
                Value::from(f64::INFINITY),
                JsonValueError::NonFinite(f64::INFINITY),
            ),
            (nested(Value::default()), JsonValueError::NoKind),
            (
                nested(Value::from(f64::NEG_INFINITY)),
                JsonValueError::NonFinite(f64::NEG_INFINITY),
            ),
        ];
        for (value, error) in cases {
            assert!(quelt::json::to_string(&value).is_err());
            assert_eq!(Json::try_from(value), Err(error));
        }
        assert!(matches!(
            Json::try_from(nested(Value::from(f64::NAN))),
            Err(JsonValueError::NonFinite(n)) if n.is_nan()
        ));
        assert_eq!(
            Json::try_from(Value::from(Kind::NullValue(5))),
            Ok(Json::Null)
        );
    }
}
