//! The string form of `google.protobuf.FieldMask`: its paths joined by commas, each converted
//! from snake_case to lowerCamelCase. Only paths that convert back unchanged are printed.

/// Appends the lowerCamelCase form of `path`, or fails if converting it back would not give
/// `path` (an upper-case letter, or `_` not followed by a lower-case letter) or would part it (a
/// comma).
pub(crate) fn push_camel(path: &str, out: &mut String) -> Result<(), String> {
    let mut chars = path.chars();
    while let Some(c) = chars.next() {
        match c {
            '_' => match chars.next() {
                Some(next @ 'a'..='z') => out.push(next.to_ascii_uppercase()),
                _ => {
                    return Err(format!(
                        "FieldMask path `{path}` has no lowerCamelCase form"
                    ))
                }
            },
            'A'..='Z' => {
                return Err(format!(
                    "FieldMask path `{path}` has no lowerCamelCase form"
                ))
            }
            // Commas separate the paths in JSON.
            ',' => return Err(format!("FieldMask path `{path}` holds a comma")),
            c => out.push(c),
        }
    }
    Ok(())
}

/// The snake_case form of a lowerCamelCase path; `None` if it holds `_`, which the
/// lowerCamelCase form never does.
pub(crate) fn snake(path: &str) -> Option<String> {
    let mut out = String::with_capacity(path.len() + 4);
    for c in path.chars() {
        match c {
            '_' => return None,
            'A'..='Z' => {
                out.push('_');
                out.push(c.to_ascii_lowercase());
            }
            c => out.push(c),
        }
    }
    Some(out)
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn paths_convert_both_ways_when_they_round_trip() {
        for (snake_form, camel) in [
            ("foo", "foo"),
            ("bar_baz", "barBaz"),
            ("a.b_c.d", "a.bC.d"),
            ("x2_y", "x2Y"),
        ] {
            let mut out = String::new();
            push_camel(snake_form, &mut out).unwrap();
            assert_eq!(out, camel);
            assert_eq!(snake(camel).as_deref(), Some(snake_form));
        }
        for path in ["fooBar", "foo_3_bar", "foo__bar", "foo_", "a_.b"] {
            assert!(push_camel(path, &mut String::new()).is_err(), "{path}");
        }
        assert_eq!(snake("bar_bar"), None);
    }
}
