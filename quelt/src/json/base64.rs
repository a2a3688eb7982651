//! `bytes` values: written in standard base64 with padding; read in the standard or the
//! URL-safe alphabet, padded or not, as libprotobuf reads them.

const ALPHABET: &[u8; 64] = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Appends the standard base64 form of `bytes` to `out`.
pub(crate) fn encode_into(bytes: &[u8], out: &mut String) {
    out.reserve(bytes.len().div_ceil(3) * 4);
    let mut chunks = bytes.chunks_exact(3);
    let sextet = |n: u32, shift: u32| ALPHABET[(n >> shift & 63) as usize] as char;
    for chunk in &mut chunks {
        let n = u32::from(chunk[0]) << 16 | u32::from(chunk[1]) << 8 | u32::from(chunk[2]);
        out.extend([sextet(n, 18), sextet(n, 12), sextet(n, 6), sextet(n, 0)]);
    }
    match *chunks.remainder() {
        [a] => {
            let n = u32::from(a) << 16;
            out.extend([sextet(n, 18), sextet(n, 12), '=', '=']);
        }
        [a, b] => {
            let n = u32::from(a) << 16 | u32::from(b) << 8;
            out.extend([sextet(n, 18), sextet(n, 12), sextet(n, 6), '=']);
        }
        _ => {}
    }
}

/// The value of one base64 digit of either alphabet.
fn digit(c: u8) -> Option<u32> {
    Some(u32::from(match c {
        b'A'..=b'Z' => c - b'A',
        b'a'..=b'z' => c - b'a' + 26,
        b'0'..=b'9' => c - b'0' + 52,
        b'+' | b'-' => 62,
        b'/' | b'_' => 63,
        _ => return None,
    }))
}

/// Decodes base64 text; `None` if it is not base64.
pub(crate) fn decode(text: &str) -> Option<Vec<u8>> {
    let text = text.as_bytes();
    // Padding only completes the last group of four.
    let unpadded = match text {
        [rest @ .., b'=', b'='] if text.len() % 4 == 0 => rest,
        [rest @ .., b'='] if text.len() % 4 == 0 => rest,
        _ => text,
    };
    if unpadded.len() % 4 == 1 {
        return None;
    }
    // One alphabet or the other, as libprotobuf reads them: not both in one value.
    let standard = unpadded.iter().any(|&c| c == b'+' || c == b'/');
    let url_safe = unpadded.iter().any(|&c| c == b'-' || c == b'_');
    if standard && url_safe {
        return None;
    }
    let mut out = Vec::with_capacity(unpadded.len() / 4 * 3 + 2);
    let mut groups = unpadded.chunks(4);
    for group in &mut groups {
        let mut n = 0u32;
        for &c in group {
            n = n << 6 | digit(c)?;
        }
        match group.len() {
            4 => out.extend([(n >> 16) as u8, (n >> 8) as u8, n as u8]),
            // Bits past the last whole byte are dropped, as the conformance suite recommends
            // (`-_` is `\xfb`); libprotobuf 21.12 refuses them.
            3 => out.extend([(n >> 10) as u8, (n >> 2) as u8]),
            2 => out.push((n >> 4) as u8),
            _ => return None,
        }
    }
    Some(out)
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn encodes_with_padding_and_decodes_every_form() {
        // (bytes, standard form, other forms that decode to the same bytes)
        let cases: &[(&[u8], &str, &[&str])] = &[
            (b"", "", &[]),
            (b"f", "Zg==", &["Zg"]),
            (b"fo", "Zm8=", &["Zm8"]),
            (b"foo", "Zm9v", &[]),
            (b"foob", "Zm9vYg==", &["Zm9vYg"]),
            (&[0xfb, 0xff, 0xbf], "+/+/", &["-_-_"]),
            (&[0xfb, 0xef], "++8=", &["--8", "++8"]),
        ];
        for &(bytes, standard, others) in cases {
            let mut out = String::new();
            encode_into(bytes, &mut out);
            assert_eq!(out, standard);
            for text in std::iter::once(&standard).chain(others) {
                assert_eq!(decode(text).as_deref(), Some(bytes), "{text}");
            }
        }
    }

    #[test]
    fn refuses_what_is_not_base64() {
        for text in [
            "Z", "Zg=", "Zg===", "Z===", "Zm 9v", "Zm9v=", "=", "Zg==Zg==", "-+8=", "+/-_",
        ] {
            assert_eq!(decode(text), None, "{text}");
        }
    }
}
