//! The string forms of `google.protobuf.Timestamp` (RFC 3339, years 1 to 9999) and
//! `google.protobuf.Duration` (`"-1.5s"`, at most 10000 years either way).

use std::fmt::Write;

/// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds from the Unix epoch.
const TIMESTAMP_SECONDS: core::ops::RangeInclusive<i64> = -62_135_596_800..=253_402_300_799;
/// The largest duration in seconds: 10000 years of 365.25 days.
const DURATION_SECONDS: i64 = 315_576_000_000;
const NANOS_PER_SECOND: i32 = 1_000_000_000;

/// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
fn days_from_civil(year: i64, month: u32, day: u32) -> i64 {
    let year = if month <= 2 { year - 1 } else { year };
    let era = year.div_euclid(400);
    let year_of_era = year - era * 400;
    let month_from_march = i64::from((month + 9) % 12);
    let day_of_year = (153 * month_from_march + 2) / 5 + i64::from(day) - 1;
    let day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    era * 146_097 + day_of_era - 719_468
}

/// The date of a day counted from 1970-01-01: (year, month, day).
fn civil_from_days(days: i64) -> (i64, u32, u32) {
    let days = days + 719_468;
    let era = days.div_euclid(146_097);
    let day_of_era = days - era * 146_097;
    let year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36_524 - day_of_era / 146_096) / 365;
    let day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    let month_from_march = (5 * day_of_year + 2) / 153;
    let day = (day_of_year - (153 * month_from_march + 2) / 5 + 1) as u32;
    let month = if month_from_march < 10 {
        month_from_march + 3
    } else {
        month_from_march - 9
    } as u32;
    let year = year_of_era + era * 400 + i64::from(month <= 2);
    (year, month, day)
}

fn days_in_month(year: i64, month: u32) -> u32 {
    match month {
        2 if year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) => 29,
        2 => 28,
        4 | 6 | 9 | 11 => 30,
        _ => 31,
    }
}

/// Appends `.` and 3, 6 or 9 digits of `nanos` (in 0..1e9), or nothing for 0.
fn push_fraction(nanos: u32, out: &mut String) {
    // Infallible: writing to a String.
    let _ = if nanos == 0 {
        Ok(())
    } else if nanos % 1_000_000 == 0 {
        write!(out, ".{:03}", nanos / 1_000_000)
    } else if nanos % 1000 == 0 {
        write!(out, ".{:06}", nanos / 1000)
    } else {
        write!(out, ".{:09}", nanos)
    };
}

/// The RFC 3339 form of a timestamp, always in UTC (`Z`); an error outside years 1 to 9999 or
/// with nanoseconds outside 0..1e9.
pub(crate) fn format_timestamp(seconds: i64, nanos: i32) -> Result<String, String> {
    if !TIMESTAMP_SECONDS.contains(&seconds) || !(0..NANOS_PER_SECOND).contains(&nanos) {
        return Err(format!(
            "Timestamp out of range: {seconds} seconds, {nanos} nanoseconds"
        ));
    }
    let (year, month, day) = civil_from_days(seconds.div_euclid(86_400));
    let second_of_day = seconds.rem_euclid(86_400);
    let mut out = String::with_capacity(30);
    let _ = write!(
        out,
        "{year:04}-{month:02}-{day:02}T{:02}:{:02}:{:02}",
        second_of_day / 3600,
        second_of_day / 60 % 60,
        second_of_day % 60
    );
    push_fraction(nanos as u32, &mut out);
    out.push('Z');
    Ok(out)
}

/// The string form of a duration; an error out of range or when the signs of seconds and
/// nanoseconds differ.
pub(crate) fn format_duration(seconds: i64, nanos: i32) -> Result<String, String> {
    if !(-DURATION_SECONDS..=DURATION_SECONDS).contains(&seconds)
        || nanos <= -NANOS_PER_SECOND
        || nanos >= NANOS_PER_SECOND
        || (seconds < 0 && nanos > 0)
        || (seconds > 0 && nanos < 0)
    {
        return Err(format!(
            "Duration out of range: {seconds} seconds, {nanos} nanoseconds"
        ));
    }
    let mut out = String::with_capacity(24);
    if seconds < 0 || nanos < 0 {
        out.push('-');
    }
    let _ = write!(out, "{}", seconds.unsigned_abs());
    push_fraction(nanos.unsigned_abs(), &mut out);
    out.push('s');
    Ok(out)
}

/// A cursor over the bytes of a time string.
struct Reader<'a> {
    rest: &'a [u8],
}

impl Reader<'_> {
    /// Exactly `n` decimal digits.
    fn digits(&mut self, n: usize) -> Option<u32> {
        if self.rest.len() < n || !self.rest[..n].iter().all(u8::is_ascii_digit) {
            return None;
        }
        let value = self.rest[..n]
            .iter()
            .fold(0, |v, d| v * 10 + u32::from(d - b'0'));
        self.rest = &self.rest[n..];
        Some(value)
    }

    /// A number of `n` digits in `range`.
    fn number(&mut self, n: usize, range: core::ops::RangeInclusive<u32>) -> Option<u32> {
        self.digits(n).filter(|v| range.contains(v))
    }

    fn eat(&mut self, byte: u8) -> bool {
        let found = self.rest.first() == Some(&byte);
        if found {
            self.rest = &self.rest[1..];
        }
        found
    }

    fn expect(&mut self, byte: u8) -> Option<()> {
        self.eat(byte).then_some(())
    }

    /// `.` and 1 to 9 digits as nanoseconds, or nothing as 0.
    fn fraction(&mut self) -> Option<u32> {
        if !self.eat(b'.') {
            return Some(0);
        }
        let n = self.rest.iter().take_while(|d| d.is_ascii_digit()).count();
        if !(1..=9).contains(&n) {
            return None;
        }
        Some(self.digits(n)? * 10u32.pow(9 - n as u32))
    }
}

/// Parses an RFC 3339 timestamp with `Z` or a `±hh:mm` offset: (seconds, nanos).
pub(crate) fn parse_timestamp(text: &str) -> Option<(i64, i32)> {
    let mut r = Reader {
        rest: text.as_bytes(),
    };
    let year = i64::from(r.number(4, 1..=9999)?);
    r.expect(b'-')?;
    let month = r.number(2, 1..=12)?;
    r.expect(b'-')?;
    let day = r.number(2, 1..=days_in_month(year, month))?;
    r.expect(b'T')?;
    let hour = r.number(2, 0..=23)?;
    r.expect(b':')?;
    let minute = r.number(2, 0..=59)?;
    r.expect(b':')?;
    let second = r.number(2, 0..=59)?;
    let nanos = r.fraction()?;
    let offset = if r.eat(b'Z') {
        0
    } else {
        let sign = if r.eat(b'+') {
            1
        } else {
            r.expect(b'-')?;
            -1
        };
        let hours = r.number(2, 0..=23)?;
        r.expect(b':')?;
        let minutes = r.number(2, 0..=59)?;
        sign * i64::from(hours * 3600 + minutes * 60)
    };
    if !r.rest.is_empty() {
        return None;
    }
    let seconds = days_from_civil(year, month, day) * 86_400
        + i64::from(hour * 3600 + minute * 60 + second)
        - offset;
    TIMESTAMP_SECONDS
        .contains(&seconds)
        .then_some((seconds, nanos as i32))
}

/// Parses a duration such as `"1.5s"` or `"-0.000000001s"`: (seconds, nanos).
pub(crate) fn parse_duration(text: &str) -> Option<(i64, i32)> {
    let mut r = Reader {
        rest: text.strip_suffix('s')?.as_bytes(),
    };
    let negative = r.eat(b'-');
    let n = r.rest.iter().take_while(|d| d.is_ascii_digit()).count();
    // 12 digits hold the largest duration; more are out of range anyway.
    if n == 0 || n > 12 {
        return None;
    }
    let mut seconds = 0i64;
    for &d in &r.rest[..n] {
        seconds = seconds * 10 + i64::from(d - b'0');
    }
    r.rest = &r.rest[n..];
    let nanos = r.fraction()? as i32;
    if !r.rest.is_empty() || seconds > DURATION_SECONDS {
        return None;
    }
    Some(if negative {
        (-seconds, -nanos)
    } else {
        (seconds, nanos)
    })
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn timestamps_print_and_parse() {
        // (seconds, nanos, printed form)
        let cases = [
            (0, 0, "1970-01-01T00:00:00Z"),
            (-62_135_596_800, 0, "0001-01-01T00:00:00Z"),
            (
                253_402_300_799,
                999_999_999,
                "9999-12-31T23:59:59.999999999Z",
            ),
            (729_302_400, 0, "1993-02-10T00:00:00Z"),
            (951_782_400, 10_000_000, "2000-02-29T00:00:00.010Z"),
            (-1, 10_000, "1969-12-31T23:59:59.000010Z"),
            (1, 10, "1970-01-01T00:00:01.000000010Z"),
        ];
        for (seconds, nanos, text) in cases {
            assert_eq!(format_timestamp(seconds, nanos).as_deref(), Ok(text));
            assert_eq!(parse_timestamp(text), Some((seconds, nanos)), "{text}");
        }
        for (seconds, nanos) in [
            (-62_135_596_801, 0),
            (253_402_300_800, 0),
            (0, -1),
            (0, 1_000_000_000),
        ] {
            assert!(format_timestamp(seconds, nanos).is_err());
        }
    }

    #[test]
    fn timestamps_parse_offsets_and_fractions_and_refuse_the_rest() {
        let accepted = [
            ("1970-01-01T08:00:01+08:00", (1, 0)),
            ("1969-12-31T16:00:01-08:00", (1, 0)),
            ("1970-01-01T00:00:00.1Z", (0, 100_000_000)),
            ("1970-01-01T00:00:00.12345678Z", (0, 123_456_780)),
            ("0001-01-01T00:30:00+00:30", (-62_135_596_800, 0)),
        ];
        for (text, expected) in accepted {
            assert_eq!(parse_timestamp(text), Some(expected), "{text}");
        }
        let refused = [
            "0000-01-01T00:00:00Z",
            "10000-01-01T00:00:00Z",
            "0001-01-01T00:00:00",
            "0001-01-01 00:00:00Z",
            "0001-01-01T00:00:00z",
            "0001-01-01t00:00:00Z",
            "0001-01-01T00:00:00+01:00",
            "9999-12-31T23:59:59-01:00",
            "1970-01-01T00:00:00.Z",
            "1970-01-01T00:00:00.1234567890Z",
            "1970-02-29T00:00:00Z",
            "1970-13-01T00:00:00Z",
            "1970-01-01T24:00:00Z",
            "1970-01-01T00:00:60Z",
            "1970-01-01T00:00:00+0800",
            "1970-01-01T00:00:00Z ",
            "1970-1-01T00:00:00Z",
            "",
        ];
        for text in refused {
            assert_eq!(parse_timestamp(text), None, "{text}");
        }
    }

    #[test]
    fn durations_print_and_parse() {
        let cases = [
            (0, 0, "0s"),
            (1, 0, "1s"),
            (1, 10_000_000, "1.010s"),
            (-1, -500_000_000, "-1.500s"),
            (0, -10, "-0.000000010s"),
            (315_576_000_000, 999_999_999, "315576000000.999999999s"),
            (-315_576_000_000, -999_999_999, "-315576000000.999999999s"),
        ];
        for (seconds, nanos, text) in cases {
            assert_eq!(format_duration(seconds, nanos).as_deref(), Ok(text));
            assert_eq!(parse_duration(text), Some((seconds, nanos)), "{text}");
        }
        for (seconds, nanos) in [
            (315_576_000_001, 0),
            (-315_576_000_001, 0),
            (1, -1),
            (-1, 1),
            (0, 1_000_000_000),
        ] {
            assert!(
                format_duration(seconds, nanos).is_err(),
                "{seconds} {nanos}"
            );
        }
        assert_eq!(parse_duration("1.000000000s"), Some((1, 0)));
        assert_eq!(parse_duration("1.5s"), Some((1, 500_000_000)));
        for text in [
            "1",
            "s",
            "-s",
            ".5s",
            "1.s",
            "+1s",
            "1.0000000001s",
            "315576000001s",
            "1 s",
            "0x1s",
            "1e3s",
        ] {
            assert_eq!(parse_duration(text), None, "{text}");
        }
    }
}
