//! Numbers read from the text of a JSON number or of a string: integers exactly, by decimal
//! arithmetic on the digits (`1e5`, `100000.000` and `"9223372036854775807"` alike), never
//! through a binary float.

/// Why a number was not taken.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) enum NumberError {
    /// Not a JSON number.
    Syntax,
    /// A number with a fractional part where an integer belongs.
    NotInteger,
    /// An integer outside the range of the field's type.
    OutOfRange,
}

impl NumberError {
    pub(crate) fn describe(self) -> &'static str {
        match self {
            NumberError::Syntax => "not a number",
            NumberError::NotInteger => "not an integer",
            NumberError::OutOfRange => "out of range",
        }
    }
}

/// The parts of a JSON number: `-`, the integer digits, the fraction digits and the exponent.
struct Parts<'a> {
    negative: bool,
    int: &'a [u8],
    frac: &'a [u8],
    exponent: i64,
}

/// Splits `text` if it is a JSON number (`-?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?`).
fn split(text: &str) -> Option<Parts<'_>> {
    let bytes = text.as_bytes();
    let negative = bytes.first() == Some(&b'-');
    let rest = &bytes[usize::from(negative)..];
    let count = |s: &[u8]| s.iter().take_while(|b| b.is_ascii_digit()).count();
    let int_len = count(rest);
    if int_len == 0 || (int_len > 1 && rest[0] == b'0') {
        return None;
    }
    let (int, mut rest) = rest.split_at(int_len);
    let mut frac: &[u8] = &[];
    if let [b'.', after @ ..] = rest {
        let n = count(after);
        if n == 0 {
            return None;
        }
        (frac, rest) = after.split_at(n);
    }
    let mut exponent = 0i64;
    if let [b'e' | b'E', after @ ..] = rest {
        let (sign, digits) = match after {
            [b'-', d @ ..] => (-1, d),
            [b'+', d @ ..] => (1, d),
            d => (1, d),
        };
        let n = count(digits);
        if n == 0 || n != digits.len() {
            return None;
        }
        // Saturates: any exponent this large is far out of every range.
        for &d in digits {
            exponent = (exponent * 10 + i64::from(d - b'0')).min(1 << 40);
        }
        exponent *= sign;
        rest = &[];
    }
    if !rest.is_empty() {
        return None;
    }
    Some(Parts {
        negative,
        int,
        frac,
        exponent,
    })
}

/// The exact integer value of a JSON number, within `min..=max`.
pub(crate) fn parse_integer(text: &str, min: i128, max: i128) -> Result<i128, NumberError> {
    let parts = split(text).ok_or(NumberError::Syntax)?;
    // The significant digits of both parts, as one digit string scaled by `exponent`.
    let mut joined = Vec::new();
    let digits = if parts.frac.is_empty() {
        parts.int
    } else {
        joined.extend_from_slice(parts.int);
        joined.extend_from_slice(parts.frac);
        &joined
    };
    let start = digits.iter().take_while(|&&d| d == b'0').count();
    let significant = &digits[start..];
    let zeros = significant.iter().rev().take_while(|&&d| d == b'0').count();
    let significant = &significant[..significant.len() - zeros];
    if significant.is_empty() {
        return Ok(0);
    }
    let exponent = parts.exponent - parts.frac.len() as i64 + zeros as i64;
    if exponent < 0 {
        return Err(NumberError::NotInteger);
    }
    // Past 20 digits the value exceeds every 64-bit range.
    if significant.len() as i64 + exponent > 20 {
        return Err(NumberError::OutOfRange);
    }
    let mut value: i128 = 0;
    for &d in significant {
        value = value * 10 + i128::from(d - b'0');
    }
    value *= 10i128.pow(exponent as u32);
    if parts.negative {
        value = -value;
    }
    if value < min || value > max {
        return Err(NumberError::OutOfRange);
    }
    Ok(value)
}

/// A `double` from the text of a JSON number or of a string: a JSON number, or `NaN`,
/// `Infinity`, `-Infinity`. A finite number too large for a `double` is out of range.
pub(crate) fn parse_double(text: &str) -> Result<f64, NumberError> {
    match text {
        "NaN" => return Ok(f64::NAN),
        "Infinity" => return Ok(f64::INFINITY),
        "-Infinity" => return Ok(f64::NEG_INFINITY),
        _ => {}
    }
    split(text).ok_or(NumberError::Syntax)?;
    let value: f64 = text.parse().map_err(|_| NumberError::Syntax)?;
    if value.is_infinite() {
        return Err(NumberError::OutOfRange);
    }
    Ok(value)
}

/// A `float` as [`parse_double`] reads it, out of range as [`narrow_to_float`] says.
pub(crate) fn parse_float(text: &str) -> Result<f32, NumberError> {
    narrow_to_float(parse_double(text)?)
}

/// The `float` nearest to `value`, out of range where a finite `value` rounds past the largest
/// `float`. The largest `float` printed to its nine digits (libprotobuf's `3.40282347e+38`) is a
/// `double` a little above it that rounds to it, and is in range.
pub(crate) fn narrow_to_float(value: f64) -> Result<f32, NumberError> {
    let rounded = value as f32;
    if value.is_finite() && rounded.is_infinite() {
        return Err(NumberError::OutOfRange);
    }
    Ok(rounded)
}

#[cfg(test)]
mod tests {
    use super::*;
    use NumberError::*;

    #[test]
    fn integers_are_exact_in_every_notation() {
        let i64_range = (i128::from(i64::MIN), i128::from(i64::MAX));
        let u64_range = (0, i128::from(u64::MAX));
        type Case = (&'static str, (i128, i128), Result<i128, NumberError>);
        let cases: &[Case] = &[
            ("0", i64_range, Ok(0)),
            ("-0", i64_range, Ok(0)),
            ("0.0e-7", i64_range, Ok(0)),
            ("1e5", i64_range, Ok(100_000)),
            ("100000.000", i64_range, Ok(100_000)),
            ("2.147483647e9", i64_range, Ok(2_147_483_647)),
            ("-9223372036854775808", i64_range, Ok(i128::from(i64::MIN))),
            ("9223372036854775807", i64_range, Ok(i128::from(i64::MAX))),
            // One past the largest int64 that a double can hold, written with a fraction.
            ("9223372036854775807.0", i64_range, Ok(i128::from(i64::MAX))),
            ("9007199254740993e0", i64_range, Ok(9_007_199_254_740_993)),
            ("18446744073709551615", u64_range, Ok(i128::from(u64::MAX))),
            (
                "1844674407370955161.5e1",
                u64_range,
                Ok(i128::from(u64::MAX)),
            ),
            ("9223372036854775808", i64_range, Err(OutOfRange)),
            ("18446744073709551616", u64_range, Err(OutOfRange)),
            ("-1", u64_range, Err(OutOfRange)),
            ("1e400", u64_range, Err(OutOfRange)),
            ("1e99999999999999999999", u64_range, Err(OutOfRange)),
            ("0.5", i64_range, Err(NotInteger)),
            ("1e-1", i64_range, Err(NotInteger)),
            ("1.00000000000000000000001", i64_range, Err(NotInteger)),
            ("1e-99999999999999999999", i64_range, Err(NotInteger)),
            ("", i64_range, Err(Syntax)),
            ("3x3", i64_range, Err(Syntax)),
            ("+1", i64_range, Err(Syntax)),
            ("01", i64_range, Err(Syntax)),
            ("-01", i64_range, Err(Syntax)),
            (" 1", i64_range, Err(Syntax)),
            ("1 ", i64_range, Err(Syntax)),
            ("1.", i64_range, Err(Syntax)),
            (".5", i64_range, Err(Syntax)),
            ("1e", i64_range, Err(Syntax)),
            ("1e+", i64_range, Err(Syntax)),
            ("-", i64_range, Err(Syntax)),
            ("0x10", i64_range, Err(Syntax)),
        ];
        for &(text, (min, max), expected) in cases {
            assert_eq!(parse_integer(text, min, max), expected, "{text}");
        }
    }

    #[test]
    fn floats_take_numbers_and_the_three_names() {
        assert_eq!(parse_double("1"), Ok(1.0));
        assert_eq!(parse_double("-2.5e-3"), Ok(-0.0025));
        assert_eq!(parse_double("1.7976931348623157e308"), Ok(f64::MAX));
        assert_eq!(parse_double("Infinity"), Ok(f64::INFINITY));
        assert_eq!(parse_double("-Infinity"), Ok(f64::NEG_INFINITY));
        assert!(parse_double("NaN").unwrap().is_nan());
        assert_eq!(parse_double("1.89769e+308"), Err(OutOfRange));
        for text in ["nan", "inf", "infinity", "+1", "1.", "", " 1", "0x1"] {
            assert_eq!(parse_double(text), Err(Syntax), "{text}");
        }
        assert_eq!(parse_float("3.402823e+38"), Ok(3.402823e38));
        assert_eq!(parse_float("1.175494e-38"), Ok(1.175494e-38));
        assert_eq!(parse_float("-3.502823e+38"), Err(OutOfRange));
        // The largest float as libprotobuf prints it, and the first number that rounds past it.
        assert_eq!(parse_float("3.40282347e+38"), Ok(f32::MAX));
        assert_eq!(parse_float("-3.40282347e38"), Ok(f32::MIN));
        assert_eq!(parse_float("3.4028236e+38"), Err(OutOfRange));
        assert_eq!(parse_float("-Infinity"), Ok(f32::NEG_INFINITY));
    }
}
