//! `Value`, `Struct` and `ListValue` built from plain Rust values, and read back.
//!
//! A number becomes a `Value` only from the types that `f64` holds exactly (`f32`, and the
//! integers of up to 32 bits): the JSON mapping's numbers are doubles, and a silent rounding
//! of an `i64` or `u64` is left to an explicit `as f64`.

use alloc::collections::BTreeMap;
use alloc::string::String;
use alloc::vec::Vec;

use crate::value::Kind;
use crate::{ListValue, NullValue, Struct, Value};

impl Value {
    /// The `null` value.
    ///
    /// ```
    /// use quelt_types::Value;
    ///
    /// assert!(Value::null().is_null());
    /// assert_eq!(Value::null(), Value::from(None::<bool>));
    /// ```
    pub fn null() -> Value {
        Value::from(NullValue::NullValue)
    }

    /// Whether the value is `null` (of whatever enum number).
    pub fn is_null(&self) -> bool {
        matches!(self.kind, Some(Kind::NullValue(_)))
    }

    /// The boolean, if the value is one.
    ///
    /// ```
    /// use quelt_types::Value;
    ///
    /// assert_eq!(Value::from(true).as_bool(), Some(true));
    /// assert_eq!(Value::from("true").as_bool(), None);
    /// ```
    pub fn as_bool(&self) -> Option<bool> {
        match self.kind {
            Some(Kind::BoolValue(b)) => Some(b),
            _ => None,
        }
    }

    /// The number, if the value is one.
    ///
    /// ```
    /// assert_eq!(quelt_types::Value::from(7u32).as_f64(), Some(7.0));
    /// ```
    pub fn as_f64(&self) -> Option<f64> {
        match self.kind {
            Some(Kind::NumberValue(n)) => Some(n),
            _ => None,
        }
    }

    /// The string, if the value is one.
    ///
    /// ```
    /// assert_eq!(quelt_types::Value::from("hi").as_str(), Some("hi"));
    /// ```
    pub fn as_str(&self) -> Option<&str> {
        match &self.kind {
            Some(Kind::StringValue(s)) => Some(s),
            _ => None,
        }
    }

    /// The struct, if the value is one.
    ///
    /// ```
    /// use quelt_types::{Struct, Value};
    ///
    /// let value = Value::from(Struct::from_iter([("id", 7)]));
    /// assert_eq!(value.as_struct().unwrap().fields["id"], Value::from(7));
    /// ```
    pub fn as_struct(&self) -> Option<&Struct> {
        match &self.kind {
            Some(Kind::StructValue(s)) => Some(s),
            _ => None,
        }
    }

    /// The list, if the value is one.
    ///
    /// ```
    /// use quelt_types::Value;
    ///
    /// let value = Value::from(vec![1, 2]);
    /// assert_eq!(value.as_list().unwrap().values, [Value::from(1), Value::from(2)]);
    /// ```
    pub fn as_list(&self) -> Option<&ListValue> {
        match &self.kind {
            Some(Kind::ListValue(l)) => Some(l),
            _ => None,
        }
    }
}

impl From<Kind> for Value {
    fn from(kind: Kind) -> Value {
        Value { kind: Some(kind) }
    }
}

/// `null`.
impl From<NullValue> for Value {
    fn from(null: NullValue) -> Value {
        Value::from(Kind::NullValue(null as i32))
    }
}

/// A boolean, number or string `Value` from the Rust value.
///
/// ```
/// use quelt_types::Value;
/// use quelt_types::value::Kind;
///
/// assert_eq!(Value::from(true).kind, Some(Kind::BoolValue(true)));
/// assert_eq!(Value::from(-3i32).kind, Some(Kind::NumberValue(-3.0)));
/// assert_eq!(Value::from(0.5f32).kind, Some(Kind::NumberValue(0.5)));
/// assert_eq!(Value::from("a").kind, Some(Kind::StringValue("a".into())));
/// ```
impl From<bool> for Value {
    fn from(b: bool) -> Value {
        Value::from(Kind::BoolValue(b))
    }
}

impl From<f64> for Value {
    fn from(n: f64) -> Value {
        Value::from(Kind::NumberValue(n))
    }
}

macro_rules! from_exact_number {
    ($($t:ty)*) => {$(
        impl From<$t> for Value {
            fn from(n: $t) -> Value {
                Value::from(f64::from(n))
            }
        }
    )*};
}

from_exact_number!(f32 i8 i16 i32 u8 u16 u32);

impl From<String> for Value {
    fn from(s: String) -> Value {
        Value::from(Kind::StringValue(s))
    }
}

impl From<&str> for Value {
    fn from(s: &str) -> Value {
        Value::from(String::from(s))
    }
}

/// A struct `Value`.
impl From<Struct> for Value {
    fn from(s: Struct) -> Value {
        Value::from(Kind::StructValue(s))
    }
}

/// A struct `Value` of these fields.
impl From<BTreeMap<String, Value>> for Value {
    fn from(fields: BTreeMap<String, Value>) -> Value {
        Value::from(Struct { fields })
    }
}

/// A list `Value`.
impl From<ListValue> for Value {
    fn from(list: ListValue) -> Value {
        Value::from(Kind::ListValue(list))
    }
}

/// A list `Value` of the items, each converted.
///
/// ```
/// use quelt_types::{ListValue, Value};
///
/// let list = Value::from(vec![Value::from(1), Value::from("two"), Value::null()]);
/// assert_eq!(list, Value::from(ListValue::from_iter([Value::from(1), "two".into(), Value::null()])));
/// ```
impl<T: Into<Value>> From<Vec<T>> for Value {
    fn from(items: Vec<T>) -> Value {
        Value::from(ListValue::from(items))
    }
}

/// `null` for `None`, else the value converted.
///
/// ```
/// use quelt_types::Value;
///
/// let nickname: Option<&str> = None;
/// assert!(Value::from(nickname).is_null());
/// assert_eq!(Value::from(Some(2.5)), Value::from(2.5));
/// ```
impl<T: Into<Value>> From<Option<T>> for Value {
    fn from(value: Option<T>) -> Value {
        value.map_or_else(Value::null, Into::into)
    }
}

/// A struct of these fields.
impl From<BTreeMap<String, Value>> for Struct {
    fn from(fields: BTreeMap<String, Value>) -> Struct {
        Struct { fields }
    }
}

/// A struct of these fields.
///
/// ```
/// use std::collections::HashMap;
/// use quelt_types::{Struct, Value};
///
/// let fields = HashMap::from([("a".to_string(), Value::from(1))]);
/// assert_eq!(Struct::from(fields), Struct::from_iter([("a", 1)]));
/// ```
#[cfg(feature = "std")]
impl<S> From<std::collections::HashMap<String, Value, S>> for Struct {
    fn from(fields: std::collections::HashMap<String, Value, S>) -> Struct {
        Struct {
            fields: fields.into_iter().collect(),
        }
    }
}

/// A struct of the pairs, names and values converted; a later pair of a name replaces an
/// earlier one.
///
/// ```
/// use quelt_types::{Struct, Value};
///
/// let s: Struct = [("name", Value::from("ada")), ("age", Value::from(36)), ("name", Value::from("Ada"))]
///     .into_iter()
///     .collect();
/// assert_eq!(s.fields.len(), 2);
/// assert_eq!(s.fields["name"].as_str(), Some("Ada"));
/// ```
impl<K: Into<String>, V: Into<Value>> FromIterator<(K, V)> for Struct {
    fn from_iter<I: IntoIterator<Item = (K, V)>>(pairs: I) -> Struct {
        Struct {
            fields: pairs
                .into_iter()
                .map(|(k, v)| (k.into(), v.into()))
                .collect(),
        }
    }
}

/// A list of the items, each converted.
impl<T: Into<Value>> From<Vec<T>> for ListValue {
    fn from(items: Vec<T>) -> ListValue {
        ListValue::from_iter(items)
    }
}

/// A list of the items, each converted.
///
/// ```
/// use quelt_types::{ListValue, Value};
///
/// let list: ListValue = (1..=3).map(|i: u8| i * 2).collect();
/// assert_eq!(list.values, [Value::from(2), Value::from(4), Value::from(6)]);
/// ```
impl<T: Into<Value>> FromIterator<T> for ListValue {
    fn from_iter<I: IntoIterator<Item = T>>(items: I) -> ListValue {
        ListValue {
            values: items.into_iter().map(Into::into).collect(),
        }
    }
}
