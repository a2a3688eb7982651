//! The string forms of `google.protobuf.Timestamp` (RFC 3339, years 1 to 9999) and
//! `google.protobuf.Duration` (`"-1.5s"`, at most 10000 years either way) that protobuf's JSON
//! mapping prints and reads: `core` only, with no allocation. `quelt::json` and quelt-types'
//! `Display` and `FromStr` of both types share them; not part of the documented API.

use core::fmt::{self, Write};

/// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds from the Unix epoch.
pub const TIMESTAMP_SECONDS: core::ops::RangeInclusive<i64> = -62_135_596_800..=253_402_300_799;
/// The largest duration in seconds: 10000 years of 365.25 days.
pub const DURATION_SECONDS: i64 = 315_576_000_000;
/// Nanoseconds in a second.
pub const NANOS_PER_SECOND: i32 = 1_000_000_000;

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

/// Writes `.` and 3, 6 or 9 digits of `nanos` (in 0..1e9), or nothing for 0.
fn write_fraction(nanos: u32, out: &mut impl Write) -> fmt::Result {
    if nanos == 0 {
        Ok(())
    } else if nanos % 1_000_000 == 0 {
        write!(out, ".{:03}", nanos / 1_000_000)
    } else if nanos % 1000 == 0 {
        write!(out, ".{:06}", nanos / 1000)
    } else {
        write!(out, ".{nanos:09}")
    }
}

/// Whether a timestamp has an RFC 3339 form: years 1 to 9999, nanos in 0..1e9.
pub fn timestamp_in_range(seconds: i64, nanos: i32) -> bool {
    TIMESTAMP_SECONDS.contains(&seconds) && (0..NANOS_PER_SECOND).contains(&nanos)
}

/// Whether a duration has a string form: at most 10000 years, nanos within a second and of
/// the sign of the seconds.
pub fn duration_in_range(seconds: i64, nanos: i32) -> bool {
    (-DURATION_SECONDS..=DURATION_SECONDS).contains(&seconds)
        && nanos > -NANOS_PER_SECOND
        && nanos < NANOS_PER_SECOND
        && !(seconds < 0 && nanos > 0)
        && !(seconds > 0 && nanos < 0)
}

/// Writes the RFC 3339 form of a timestamp in UTC (`Z`); it must be in range.
pub fn write_timestamp(seconds: i64, nanos: i32, out: &mut impl Write) -> fmt::Result {
    debug_assert!(timestamp_in_range(seconds, nanos));
    let (year, month, day) = civil_from_days(seconds.div_euclid(86_400));
    let second_of_day = seconds.rem_euclid(86_400);
    write!(
        out,
        "{year:04}-{month:02}-{day:02}T{:02}:{:02}:{:02}",
        second_of_day / 3600,
        second_of_day / 60 % 60,
        second_of_day % 60
    )?;
    write_fraction(nanos as u32, out)?;
    out.write_char('Z')
}

/// Writes the string form of a duration; it must be in range.
pub fn write_duration(seconds: i64, nanos: i32, out: &mut impl Write) -> fmt::Result {
    debug_assert!(duration_in_range(seconds, nanos));
    if seconds < 0 || nanos < 0 {
        out.write_char('-')?;
    }
    write!(out, "{}", seconds.unsigned_abs())?;
    write_fraction(nanos.unsigned_abs(), out)?;
    out.write_char('s')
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
pub fn parse_timestamp(text: &str) -> Option<(i64, i32)> {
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
pub fn parse_duration(text: &str) -> Option<(i64, i32)> {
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
