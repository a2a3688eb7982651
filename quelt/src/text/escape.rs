//! String and bytes literals: the C escapes libprotobuf writes, and every escape it reads.

use alloc::vec::Vec;

/// Appends `bytes` as a double-quoted literal, escaped as libprotobuf's `CEscape` does: the
/// named escapes for newline, carriage return, tab, quotes and backslash, three octal digits
/// for every other byte outside printable ASCII (UTF-8 included, as protoc prints it).
pub(crate) fn write_quoted(out: &mut Vec<u8>, bytes: &[u8]) {
    write_escaped(out, bytes, needs_escape);
}

/// Appends `text` as a double-quoted literal, escaped as [`write_quoted`] does but for the
/// characters outside ASCII, which stay as they are (libprotobuf's `Utf8SafeCEscape`).
pub(crate) fn write_quoted_utf8(out: &mut Vec<u8>, text: &str) {
    write_escaped(out, text.as_bytes(), |b| b < 0x80 && needs_escape(b));
}

fn write_escaped(out: &mut Vec<u8>, bytes: &[u8], needs_escape: impl Fn(u8) -> bool) {
    out.push(b'"');
    let mut rest = bytes;
    while !rest.is_empty() {
        // Runs that need no escape are copied whole.
        let plain = rest
            .iter()
            .position(|&b| needs_escape(b))
            .unwrap_or(rest.len());
        if plain > 0 {
            out.extend_from_slice(&rest[..plain]);
            rest = &rest[plain..];
            continue;
        }
        let b = rest[0];
        rest = &rest[1..];
        match b {
            b'\n' => out.extend_from_slice(b"\\n"),
            b'\r' => out.extend_from_slice(b"\\r"),
            b'\t' => out.extend_from_slice(b"\\t"),
            b'"' => out.extend_from_slice(b"\\\""),
            b'\'' => out.extend_from_slice(b"\\'"),
            b'\\' => out.extend_from_slice(b"\\\\"),
            _ => {
                out.extend_from_slice(&[
                    b'\\',
                    b'0' + (b >> 6),
                    b'0' + ((b >> 3) & 7),
                    b'0' + (b & 7),
                ]);
            }
        }
    }
    out.push(b'"');
}

fn needs_escape(b: u8) -> bool {
    !(0x20..=0x7e).contains(&b) || matches!(b, b'"' | b'\'' | b'\\')
}

/// Why a literal's body does not unescape.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) enum EscapeError {
    /// A backslash before a character that starts no escape, or at the end.
    Invalid,
    /// `\x` without a hex digit.
    MissingHexDigit,
    /// An octal escape above `\377`.
    OctalTooLarge,
    /// `\u` or `\U` without exactly 4 or 8 hex digits.
    ShortUnicode,
    /// A code point above U+10FFFF, or a surrogate (which no UTF-8 string may hold).
    BadCodePoint,
}

impl EscapeError {
    pub(crate) fn message(self) -> &'static str {
        match self {
            EscapeError::Invalid => "invalid escape sequence in string literal",
            EscapeError::MissingHexDigit => "\\x must be followed by a hex digit",
            EscapeError::OctalTooLarge => "octal escape is larger than \\377",
            EscapeError::ShortUnicode => "\\u takes 4 and \\U 8 hex digits",
            EscapeError::BadCodePoint => "unicode escape is not a valid code point",
        }
    }
}

/// Appends the bytes that the body of a literal (between its quotes) stands for.
pub(crate) fn unescape_into(body: &[u8], out: &mut Vec<u8>) -> Result<(), EscapeError> {
    let mut i = 0;
    while i < body.len() {
        let b = body[i];
        i += 1;
        if b != b'\\' {
            out.push(b);
            continue;
        }
        let Some(&c) = body.get(i) else {
            return Err(EscapeError::Invalid);
        };
        i += 1;
        match c {
            b'a' => out.push(0x07),
            b'b' => out.push(0x08),
            b'f' => out.push(0x0c),
            b'n' => out.push(b'\n'),
            b'r' => out.push(b'\r'),
            b't' => out.push(b'\t'),
            b'v' => out.push(0x0b),
            b'\\' | b'?' | b'\'' | b'"' => out.push(c),
            b'0'..=b'7' => {
                let mut code = u32::from(c - b'0');
                for _ in 0..2 {
                    match body.get(i) {
                        Some(&d @ b'0'..=b'7') => {
                            code = code * 8 + u32::from(d - b'0');
                            i += 1;
                        }
                        _ => break,
                    }
                }
                out.push(u8::try_from(code).map_err(|_| EscapeError::OctalTooLarge)?);
            }
            b'x' | b'X' => {
                let mut code = 0u8;
                let mut digits = 0;
                while digits < 2 {
                    match body.get(i).and_then(|&d| hex_value(d)) {
                        Some(v) => {
                            code = code * 16 + v;
                            i += 1;
                            digits += 1;
                        }
                        None => break,
                    }
                }
                if digits == 0 {
                    return Err(EscapeError::MissingHexDigit);
                }
                out.push(code);
            }
            b'u' | b'U' => {
                let width = if c == b'u' { 4 } else { 8 };
                let hex = body.get(i..i + width).ok_or(EscapeError::ShortUnicode)?;
                let mut code = 0u32;
                for &d in hex {
                    code = code * 16 + u32::from(hex_value(d).ok_or(EscapeError::ShortUnicode)?);
                }
                i += width;
                let ch = char::from_u32(code).ok_or(EscapeError::BadCodePoint)?;
                let mut utf8 = [0u8; 4];
                out.extend_from_slice(ch.encode_utf8(&mut utf8).as_bytes());
            }
            _ => return Err(EscapeError::Invalid),
        }
    }
    Ok(())
}

fn hex_value(d: u8) -> Option<u8> {
    (d as char).to_digit(16).map(|v| v as u8)
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn writes_c_escapes() {
        let mut out = Vec::new();
        write_quoted(&mut out, b"a\n\r\t\"'\\\x00\x7f\xc3\xa9 ~");
        assert_eq!(out, br#""a\n\r\t\"\'\\\000\177\303\251 ~""#);
    }

    #[test]
    fn reads_every_escape() {
        let cases: &[(&str, Result<&[u8], EscapeError>)] = &[
            (
                r#"\a\b\f\n\r\t\v\?\\\'\""#,
                Ok(b"\x07\x08\x0c\n\r\t\x0b?\\'\""),
            ),
            (r"\341\210\264", Ok("\u{1234}".as_bytes())),
            (r"\0\12\1234", Ok(b"\x00\x0a\x534")),
            (r"\xe1\x88\xb4\x4", Ok(b"\xe1\x88\xb4\x04")),
            (r"\xfff", Ok(b"\xfff")),
            (r"\u1234", Ok("\u{1234}".as_bytes())),
            (r"\U00001234\U00010437", Ok("\u{1234}\u{10437}".as_bytes())),
            (r"\q", Err(EscapeError::Invalid)),
            ("\\", Err(EscapeError::Invalid)),
            (r"\xg", Err(EscapeError::MissingHexDigit)),
            (r"\400", Err(EscapeError::OctalTooLarge)),
            (r"\u123", Err(EscapeError::ShortUnicode)),
            (r"\u12g4", Err(EscapeError::ShortUnicode)),
            (r"\U00110000", Err(EscapeError::BadCodePoint)),
            (r"\ud800", Err(EscapeError::BadCodePoint)),
            (r"\udc00", Err(EscapeError::BadCodePoint)),
            (r"\U0000d801", Err(EscapeError::BadCodePoint)),
        ];
        for &(body, expected) in cases {
            let mut out = Vec::new();
            let got = unescape_into(body.as_bytes(), &mut out).map(|()| out.as_slice());
            assert_eq!(got, expected, "{body}");
        }
    }
}
