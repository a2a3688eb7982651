//! `FieldMask` operations as libprotobuf's `FieldMaskUtil` and python's `FieldMask` offer
//! them: canonical form, union, intersection, whether a path is in a mask, whether a mask
//! fits a message type, the mask of all of a type's fields, and the comma-joined text.
//!
//! A path is a list of field names joined by `.`; a path covers itself and every path that
//! continues it (`a` covers `a.b`, not `ab`). Empty names are dropped, as libprotobuf drops
//! them (`a..b` is `a.b`, and an empty path names nothing). Every operation works through
//! sorted lists, never recursion, so a path of any depth is safe.

use alloc::string::String;
use alloc::vec::Vec;
use core::cmp::Ordering;
use core::convert::Infallible;
use core::fmt::{self, Write};
use core::str::FromStr;

use quelt::reflect::{Cardinality, MessageDescriptor, ReflectMessage};

use crate::FieldMask;

/// `path` without empty names.
fn clean(path: &str) -> String {
    let mut out = String::with_capacity(path.len());
    for name in path.split('.').filter(|name| !name.is_empty()) {
        if !out.is_empty() {
            out.push('.');
        }
        out.push_str(name);
    }
    out
}

/// The order of the canonical form: name by name, so that a path comes right before the
/// paths it covers.
fn by_names(a: &str, b: &str) -> Ordering {
    a.split('.').cmp(b.split('.'))
}

/// Whether clean path `outer` covers clean path `inner`.
fn covers(outer: &str, inner: &str) -> bool {
    inner
        .strip_prefix(outer)
        .is_some_and(|rest| rest.is_empty() || rest.starts_with('.'))
}

/// The canonical form of these paths: clean, sorted by name, none covered by another.
fn canonical(paths: impl IntoIterator<Item = String>) -> Vec<String> {
    let mut paths: Vec<String> = paths
        .into_iter()
        .map(|p| clean(&p))
        .filter(|p| !p.is_empty())
        .collect();
    paths.sort_unstable_by(|a, b| by_names(a, b));
    // In this order a covered path follows the path that covers it, with only paths that it
    // covers as well between them: comparing with the last kept path is enough.
    let mut kept: Vec<String> = Vec::with_capacity(paths.len());
    for path in paths {
        if kept.last().map_or(true, |last| !covers(last, &path)) {
            kept.push(path);
        }
    }
    kept
}

/// Whether a path of `sorted`, a canonical form, covers clean `path`: only the last path
/// not after it can.
fn covered_by(sorted: &[String], path: &str) -> bool {
    let after = sorted.partition_point(|p| by_names(p, path) != Ordering::Greater);
    after > 0 && covers(&sorted[after - 1], path)
}

impl FieldMask {
    /// A mask of these paths, as given (see [`normalize`](FieldMask::normalize) for the
    /// canonical form).
    ///
    /// ```
    /// use quelt_types::FieldMask;
    ///
    /// let mask = FieldMask::from_paths(["user.name", "user.email"]);
    /// assert_eq!(mask.paths, ["user.name", "user.email"]);
    /// ```
    pub fn from_paths<I>(paths: I) -> FieldMask
    where
        I: IntoIterator,
        I::Item: Into<String>,
    {
        FieldMask {
            paths: paths.into_iter().map(Into::into).collect(),
        }
    }

    /// Whether the mask holds `path` or a path that covers it (libprotobuf's
    /// `IsPathInFieldMask`).
    ///
    /// ```
    /// use quelt_types::FieldMask;
    ///
    /// let mask = FieldMask::from_paths(["a.b", "c"]);
    /// assert!(mask.contains("a.b") && mask.contains("a.b.x") && mask.contains("c.d"));
    /// assert!(!mask.contains("a") && !mask.contains("a.bc") && !mask.contains(""));
    /// ```
    pub fn contains(&self, path: &str) -> bool {
        let path = clean(path);
        self.paths.iter().any(|outer| {
            let outer = clean(outer);
            !outer.is_empty() && covers(&outer, &path)
        })
    }

    /// Turns the mask into its canonical form (libprotobuf's `ToCanonicalForm`): the same
    /// fields, by paths sorted name by name, without duplicates, empty names, or paths that
    /// another covers.
    ///
    /// ```
    /// use quelt_types::FieldMask;
    ///
    /// let mut mask = FieldMask::from_paths(["b", "a.c", "a", "b", "a_b.x"]);
    /// mask.normalize();
    /// assert_eq!(mask.paths, ["a", "a_b.x", "b"]);
    /// ```
    pub fn normalize(&mut self) {
        self.paths = canonical(core::mem::take(&mut self.paths));
    }

    /// The fields in either mask, in canonical form (libprotobuf's `Union`).
    ///
    /// ```
    /// use quelt_types::FieldMask;
    ///
    /// let a = FieldMask::from_paths(["x.y", "z"]);
    /// let b = FieldMask::from_paths(["x", "w"]);
    /// assert_eq!(a.union(&b).paths, ["w", "x", "z"]);
    /// ```
    pub fn union(&self, other: &FieldMask) -> FieldMask {
        FieldMask {
            paths: canonical(self.paths.iter().chain(&other.paths).cloned()),
        }
    }

    /// The fields in both masks, in canonical form (libprotobuf's `Intersect`).
    ///
    /// ```
    /// use quelt_types::FieldMask;
    ///
    /// let a = FieldMask::from_paths(["user", "order.id"]);
    /// let b = FieldMask::from_paths(["user.name", "order", "total"]);
    /// assert_eq!(a.intersection(&b).paths, ["order.id", "user.name"]);
    /// ```
    pub fn intersection(&self, other: &FieldMask) -> FieldMask {
        let mine = canonical(self.paths.iter().cloned());
        let theirs = canonical(other.paths.iter().cloned());
        // A path in both is covered by one path of each; of those two, the longer is
        // covered by the other mask.
        let shared = mine
            .iter()
            .filter(|p| covered_by(&theirs, p))
            .chain(theirs.iter().filter(|p| covered_by(&mine, p)))
            .cloned();
        FieldMask {
            paths: canonical(shared),
        }
    }

    /// Whether every path names fields of `M`: each name but the last a singular message
    /// field, the last any field (libprotobuf's `IsValidFieldMask`, python's
    /// `IsValidForDescriptor`). Names are protobuf field names, not JSON names.
    ///
    /// ```
    /// use quelt_types::{FieldMask, Timestamp, Type};
    ///
    /// assert!(FieldMask::from_paths(["seconds", "nanos"]).is_valid_for::<Timestamp>());
    /// assert!(!FieldMask::from_paths(["second"]).is_valid_for::<Timestamp>());
    /// // `Type.source_context` is a message; `Type.fields` is a repeated one.
    /// assert!(FieldMask::from_paths(["source_context.file_name"]).is_valid_for::<Type>());
    /// assert!(!FieldMask::from_paths(["fields.name"]).is_valid_for::<Type>());
    /// ```
    pub fn is_valid_for<M: ReflectMessage>(&self) -> bool {
        self.paths
            .iter()
            .all(|path| path_is_valid(M::DESCRIPTOR, path))
    }
}

impl FieldMask {
    /// The mask of every field of `M`, by protobuf name in number order, oneof members
    /// included (libprotobuf's `GetFieldMaskForAllFields`, python's
    /// `AllFieldsFromDescriptor`).
    ///
    /// ```
    /// use quelt_types::{FieldMask, Timestamp};
    ///
    /// assert_eq!(FieldMask::all_fields_of::<Timestamp>().paths, ["seconds", "nanos"]);
    /// ```
    pub fn all_fields_of<M: ReflectMessage>() -> FieldMask {
        let mut fields: Vec<_> = M::DESCRIPTOR.iter().map(|(_, field)| field).collect();
        fields.sort_by_key(|field| field.number);
        FieldMask::from_paths(fields.into_iter().map(|field| field.name))
    }
}

/// The paths joined by commas, as given (libprotobuf's `FieldMaskUtil::ToString`); the JSON
/// mapping's form, in lowerCamelCase, is `quelt::json`'s.
///
/// ```
/// use quelt_types::FieldMask;
///
/// let mask = FieldMask::from_paths(["user.display_name", "id"]);
/// assert_eq!(mask.to_string(), "user.display_name,id");
/// assert_eq!(mask.to_string().parse(), Ok(mask));
/// ```
impl fmt::Display for FieldMask {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        for (i, path) in self.paths.iter().enumerate() {
            if i > 0 {
                f.write_char(',')?;
            }
            f.write_str(path)?;
        }
        Ok(())
    }
}

/// The paths between commas, empty ones left out (libprotobuf's `FieldMaskUtil::FromString`).
impl FromStr for FieldMask {
    type Err = Infallible;

    fn from_str(text: &str) -> Result<FieldMask, Infallible> {
        Ok(text.split(',').filter(|path| !path.is_empty()).collect())
    }
}

fn path_is_valid(message: &'static MessageDescriptor, path: &str) -> bool {
    let mut message = Some(message);
    for name in path.split('.') {
        let Some((_, field)) = message.and_then(|m| m.by_name(name)) else {
            return false;
        };
        message = match field.cardinality {
            Cardinality::Repeated | Cardinality::Map(_) => None,
            _ => field.kind.message(),
        };
    }
    true
}

/// A mask of these paths, as given.
impl<S: Into<String>> FromIterator<S> for FieldMask {
    fn from_iter<I: IntoIterator<Item = S>>(paths: I) -> FieldMask {
        FieldMask::from_paths(paths)
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use alloc::string::ToString;
    use alloc::{format, vec};

    type Paths = &'static [&'static str];

    fn mask(paths: &[&str]) -> FieldMask {
        FieldMask::from_paths(paths.iter().copied())
    }

    #[test]
    fn the_canonical_form_sorts_by_name_and_drops_what_is_covered() {
        // (paths, canonical form)
        let cases: [(Paths, Paths); 8] = [
            (&[], &[]),
            (&["", "."], &[]),
            (&["a.b", "a"], &["a"]),
            (&["a", "a.b", "a.c.d"], &["a"]),
            (&["ab", "a.b", "a-b", "a"], &["a", "a-b", "ab"]),
            // '-' sorts before '.' byte by byte; name by name `a.x` still follows `a`.
            (&["a-c", "a.x", "a"], &["a", "a-c"]),
            (&["foo..bar.", ".foo.bar", "baz"], &["baz", "foo.bar"]),
            (&["b.c", "b", "a.b.c", "a.b"], &["a.b", "b"]),
        ];
        for (paths, expected) in cases {
            let mut m = mask(paths);
            m.normalize();
            assert_eq!(m.paths, expected, "{paths:?}");
            m.normalize();
            assert_eq!(m.paths, expected, "twice: {paths:?}");
        }
    }

    #[test]
    fn union_and_intersection_cover_the_fields_of_either_and_of_both() {
        // (a, b, a ∪ b, a ∩ b)
        let cases: [(Paths, Paths, Paths, Paths); 6] = [
            (&[], &["a"], &["a"], &[]),
            (&["a"], &["a.b", "c"], &["a", "c"], &["a.b"]),
            (
                &["a.b", "a.c"],
                &["a.b.x", "a.c", "a.d"],
                &["a.b", "a.c", "a.d"],
                &["a.b.x", "a.c"],
            ),
            (&["a.b"], &["a.bc"], &["a.b", "a.bc"], &[]),
            (
                &["x", "y.z"],
                &["y", "x.w", "x.v"],
                &["x", "y"],
                &["x.v", "x.w", "y.z"],
            ),
            (&["a..b"], &["a.b."], &["a.b"], &["a.b"]),
        ];
        for (a, b, union, intersection) in cases {
            let (a, b) = (mask(a), mask(b));
            assert_eq!(a.union(&b).paths, union, "{a:?} ∪ {b:?}");
            assert_eq!(b.union(&a).paths, union, "{b:?} ∪ {a:?}");
            assert_eq!(a.intersection(&b).paths, intersection, "{a:?} ∩ {b:?}");
            assert_eq!(b.intersection(&a).paths, intersection, "{b:?} ∩ {a:?}");
        }
    }

    /// Every path of a small universe is in the union when it is in either mask and in the
    /// intersection when it is in both.
    #[test]
    fn the_operations_agree_with_contains_on_every_path() {
        let universe = ["a", "a.b", "a.b.c", "a.c", "ab", "b", "b.a"];
        let masks: Vec<FieldMask> = (0u32..1 << universe.len())
            .step_by(5)
            .map(|bits| {
                universe
                    .iter()
                    .enumerate()
                    .filter(|(i, _)| bits & (1 << i) != 0)
                    .map(|(_, p)| *p)
                    .collect()
            })
            .collect();
        for a in &masks {
            for b in &masks {
                let (union, intersection) = (a.union(b), a.intersection(b));
                let mut normal = a.clone();
                normal.normalize();
                for path in universe.iter().chain(&["a.b.c.d", "b.a.x", "c"]) {
                    assert_eq!(union.contains(path), a.contains(path) || b.contains(path));
                    assert_eq!(
                        intersection.contains(path),
                        a.contains(path) && b.contains(path),
                        "{a:?} ∩ {b:?}: {path}"
                    );
                    assert_eq!(normal.contains(path), a.contains(path));
                }
            }
        }
    }

    #[test]
    fn deep_and_many_paths_need_no_recursion() {
        let deep = vec!["x"; 200_000].join(".");
        let mut m = FieldMask::from_paths([deep.clone(), deep[..deep.len() - 2].into()]);
        m.normalize();
        assert_eq!(m.paths.len(), 1);
        assert!(m.contains(&deep) && m.intersection(&m).contains(&deep));
        let many: FieldMask = (0..50_000).map(|i| format!("f{i}.g")).collect();
        assert_eq!(many.intersection(&many).paths.len(), 50_000);
    }

    #[test]
    fn the_text_is_the_paths_between_commas() {
        let cases: [(&str, Paths); 4] = [
            ("", &[]),
            ("a", &["a"]),
            ("a.b,c", &["a.b", "c"]),
            (",a,,b,", &["a", "b"]),
        ];
        for (text, paths) in cases {
            let parsed: FieldMask = text.parse().unwrap();
            assert_eq!(parsed.paths, paths, "{text}");
            assert_eq!(parsed.to_string().parse(), Ok(parsed));
        }
    }

    #[test]
    fn all_fields_include_oneof_members_in_number_order() {
        use crate::{Field, Value};
        let all = FieldMask::all_fields_of::<Value>();
        assert_eq!(
            all.paths,
            [
                "null_value",
                "number_value",
                "string_value",
                "bool_value",
                "struct_value",
                "list_value"
            ]
        );
        let field = FieldMask::all_fields_of::<Field>();
        assert_eq!(field.paths.len(), 10);
        assert!(field.is_valid_for::<Field>());
        assert!(!field.is_valid_for::<Value>());
    }

    #[test]
    fn validity_follows_singular_message_fields() {
        use crate::{Api, Type};
        let valid: [&[&str]; 3] = [&[], &["name", "source_context.file_name"], &["fields"]];
        for paths in valid {
            assert!(mask(paths).is_valid_for::<Type>(), "{paths:?}");
        }
        let invalid: [&[&str]; 5] = [
            &["nme"],
            &["name.x"],
            &["fields.name"],
            &["source_context.file_name.x"],
            &[""],
        ];
        for paths in invalid {
            assert!(!mask(paths).is_valid_for::<Type>(), "{paths:?}");
        }
        assert!(mask(&["methods", "version"]).is_valid_for::<Api>());
    }
}
