//! Floating-point values as the text format writes them: the shortest digits that read back as
//! the same value, laid out as C's `%g` lays them out (libprotobuf prints `%.15g` for a double
//! when that reads back, else `%.17g`; `%.6g` or `%.9g` for a float), so `100`, `0.0001`,
//! `1e-05` and `1e+15` look as they do in libprotobuf's output.

use alloc::vec::Vec;
use core::fmt::Write;

/// Appends a double: `inf`, `-inf`, `nan`, or its shortest round-trip digits.
pub(crate) fn write_f64(out: &mut Vec<u8>, value: f64) {
    if !value.is_finite() {
        return write_non_finite(out, value.is_nan(), value.is_sign_negative());
    }
    let mut scientific = Scratch::default();
    let _ = write!(scientific, "{value:e}");
    write_g(out, scientific.as_str(), 15, 17);
}

/// Appends a float the same way, with a float's precisions.
pub(crate) fn write_f32(out: &mut Vec<u8>, value: f32) {
    if !value.is_finite() {
        return write_non_finite(out, value.is_nan(), value.is_sign_negative());
    }
    let mut scientific = Scratch::default();
    let _ = write!(scientific, "{value:e}");
    write_g(out, scientific.as_str(), 6, 9);
}

/// Room for Rust's scientific form of any float (`-1.7976931348623157e308`), on the stack.
#[derive(Default)]
struct Scratch {
    bytes: [u8; 32],
    len: usize,
}

impl Scratch {
    fn as_str(&self) -> &str {
        core::str::from_utf8(&self.bytes[..self.len]).unwrap_or("0")
    }
}

impl Write for Scratch {
    fn write_str(&mut self, s: &str) -> core::fmt::Result {
        let end = self.len + s.len();
        self.bytes
            .get_mut(self.len..end)
            .ok_or(core::fmt::Error)?
            .copy_from_slice(s.as_bytes());
        self.len = end;
        Ok(())
    }
}

fn write_non_finite(out: &mut Vec<u8>, nan: bool, negative: bool) {
    out.extend_from_slice(match (nan, negative) {
        (true, _) => b"nan",
        (false, false) => b"inf",
        (false, true) => b"-inf",
    });
}

/// Lays out Rust's shortest scientific form (`-1.2345e-7`) as `%g` with the precision that
/// libprotobuf would have used for as many digits.
fn write_g(out: &mut Vec<u8>, scientific: &str, short: usize, long: usize) {
    let (mantissa, exponent) = scientific.split_once('e').unwrap_or((scientific, "0"));
    let exponent: i32 = exponent.parse().unwrap_or(0);
    let (negative, mantissa) = match mantissa.strip_prefix('-') {
        Some(rest) => (true, rest),
        None => (false, mantissa),
    };
    let mut buffer = [0u8; 24];
    let mut count = 0;
    for b in mantissa
        .bytes()
        .filter(u8::is_ascii_digit)
        .take(buffer.len())
    {
        buffer[count] = b;
        count += 1;
    }
    let digits = core::str::from_utf8(&buffer[..count]).unwrap_or("0");
    let digits = digits.trim_end_matches('0');
    let digits = if digits.is_empty() { "0" } else { digits };
    let precision = if digits.len() <= short { short } else { long } as i32;

    if negative {
        out.push(b'-');
    }
    if exponent < -4 || exponent >= precision {
        out.extend_from_slice(&digits.as_bytes()[..1]);
        if digits.len() > 1 {
            out.push(b'.');
            out.extend_from_slice(&digits.as_bytes()[1..]);
        }
        out.extend_from_slice(if exponent < 0 { b"e-" } else { b"e+" });
        let magnitude = exponent.unsigned_abs();
        if magnitude < 10 {
            out.push(b'0');
        }
        super::out::push_u64(out, u64::from(magnitude));
    } else if exponent < 0 {
        out.extend_from_slice(b"0.");
        for _ in 0..(-exponent - 1) {
            out.push(b'0');
        }
        out.extend_from_slice(digits.as_bytes());
    } else {
        let whole = exponent as usize + 1;
        if digits.len() <= whole {
            out.extend_from_slice(digits.as_bytes());
            for _ in digits.len()..whole {
                out.push(b'0');
            }
        } else {
            out.extend_from_slice(&digits.as_bytes()[..whole]);
            out.push(b'.');
            out.extend_from_slice(&digits.as_bytes()[whole..]);
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use alloc::string::String;

    #[test]
    fn doubles_look_as_libprotobuf_prints_them() {
        let cases: &[(f64, &str)] = &[
            (0.0, "0"),
            (-0.0, "-0"),
            (1.0, "1"),
            (100.0, "100"),
            (123.456, "123.456"),
            (0.1, "0.1"),
            (0.0001, "0.0001"),
            (0.00001, "1e-05"),
            (1e15, "1e+15"),
            (123456789012345.0, "123456789012345"),
            (1e100, "1e+100"),
            (-2.5e-300, "-2.5e-300"),
            (0.1 + 0.2, "0.30000000000000004"),
            (f64::MAX, "1.7976931348623157e+308"),
            (5e-324, "5e-324"),
            (f64::INFINITY, "inf"),
            (f64::NEG_INFINITY, "-inf"),
            (f64::NAN, "nan"),
        ];
        for &(value, text) in cases {
            let mut out = Vec::new();
            write_f64(&mut out, value);
            let out = String::from_utf8(out).unwrap();
            assert_eq!(out, text, "{value:?}");
            if value.is_finite() {
                assert_eq!(out.parse::<f64>().unwrap().to_bits(), value.to_bits());
            }
        }
    }

    #[test]
    fn floats_use_float_precisions() {
        let cases: &[(f32, &str)] = &[
            (3.192837, "3.192837"),
            (1e6, "1e+06"),
            (123456.0, "123456"),
            (1234567.0, "1234567"),
            (0.1, "0.1"),
            (f32::MAX, "3.4028235e+38"),
            (f32::MIN_POSITIVE, "1.1754944e-38"),
        ];
        for &(value, text) in cases {
            let mut out = Vec::new();
            write_f32(&mut out, value);
            let out = String::from_utf8(out).unwrap();
            assert_eq!(out, text, "{value:?}");
            assert_eq!(out.parse::<f32>().unwrap().to_bits(), value.to_bits());
        }
    }
}
