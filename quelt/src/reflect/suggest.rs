//! The known name closest to a misspelt one, for the "did you mean" of the formats' errors.

/// Names longer than this are compared only ignoring ASCII case: the edit distance of two
/// names costs the product of their lengths, and a hostile input may hold a name of megabytes.
const MAX_COMPARED: usize = 64;

/// The candidate that `name` most likely misspells: the first one equal to it but for ASCII
/// case, else the one at the smallest edit distance (ASCII case ignored) if that distance is
/// small for the name's length: at most a third of it, at least 1, at most 3, and less than
/// the name's length (so that `a` suggests nothing for `b`). Ties go to the candidate first
/// listed; `None` when no candidate is close.
pub(crate) fn closest<'a>(
    name: &str,
    candidates: impl Iterator<Item = &'a str>,
) -> Option<&'a str> {
    let len = name.len();
    let limit = (len / 3).clamp(1, 3);
    let mut best: Option<(usize, &'a str)> = None;
    for candidate in candidates {
        if candidate.eq_ignore_ascii_case(name) {
            return Some(candidate);
        }
        if len > MAX_COMPARED
            || candidate.len() > MAX_COMPARED
            || candidate.len().abs_diff(len) > limit
        {
            continue;
        }
        let distance = edit_distance(name.as_bytes(), candidate.as_bytes());
        if distance <= limit && distance < len && best.map_or(true, |(d, _)| distance < d) {
            best = Some((distance, candidate));
        }
    }
    best.map(|(_, candidate)| candidate)
}

/// The Levenshtein distance of two names of at most [`MAX_COMPARED`] bytes, ignoring ASCII
/// case; an adjacent transposition counts as one edit (`szie` is one from `size`).
fn edit_distance(a: &[u8], b: &[u8]) -> usize {
    // Three rows of the table: the one before the previous for transpositions.
    let mut before = [0usize; MAX_COMPARED + 1];
    let mut previous = [0usize; MAX_COMPARED + 1];
    let mut current = [0usize; MAX_COMPARED + 1];
    for (j, cell) in previous.iter_mut().enumerate().take(b.len() + 1) {
        *cell = j;
    }
    for i in 1..=a.len() {
        current[0] = i;
        for j in 1..=b.len() {
            let same = a[i - 1].eq_ignore_ascii_case(&b[j - 1]);
            let mut cost = (previous[j - 1] + usize::from(!same))
                .min(previous[j] + 1)
                .min(current[j - 1] + 1);
            if i > 1
                && j > 1
                && a[i - 1].eq_ignore_ascii_case(&b[j - 2])
                && a[i - 2].eq_ignore_ascii_case(&b[j - 1])
            {
                cost = cost.min(before[j - 2] + 1);
            }
            current[j] = cost;
        }
        before = previous;
        previous = current;
    }
    previous[b.len()]
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn suggests_only_close_names() {
        let fields = ["name", "sizes", "parent", "id", "display_name"];
        let cases = [
            ("size", Some("sizes")),
            ("NAME", Some("name")),
            ("nmae", Some("name")),
            ("parnet", Some("parent")),
            ("displayname", Some("display_name")),
            ("ix", Some("id")),
            ("x", None),
            ("colour", None),
            ("weight", None),
            ("", None),
        ];
        for (name, expected) in cases {
            assert_eq!(closest(name, fields.iter().copied()), expected, "{name}");
        }
        let long = "a".repeat(100_000);
        assert_eq!(closest(&long, fields.iter().copied()), None);
    }

    #[test]
    fn ties_go_to_the_first_listed() {
        assert_eq!(closest("cat", ["bat", "hat"].into_iter()), Some("bat"));
        assert_eq!(closest("Hat", ["hat", "HAT"].into_iter()), Some("hat"));
        // A match but for case wins over a closer name listed before it.
        assert_eq!(
            closest("Sizes", ["size", "SIZES"].into_iter()),
            Some("SIZES")
        );
    }
}
