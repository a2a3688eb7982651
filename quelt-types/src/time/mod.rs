//! `Timestamp` and `Duration`: their string forms, order, arithmetic, normalization and
//! conversions to the standard library's time types and to plain counts of seconds to
//! nanoseconds.

mod duration;
mod text;
mod timestamp;

use core::fmt;

use quelt::time::{DURATION_SECONDS, NANOS_PER_SECOND, TIMESTAMP_SECONDS};

use crate::{Duration, Timestamp};

/// Nanoseconds in a second, and in the units that `from_*` and `to_*` methods count.
const NANOS: i128 = NANOS_PER_SECOND as i128;
const MICROS: i128 = 1000;
const MILLIS: i128 = 1_000_000;

/// A time value that the target type cannot hold.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum TimeError {
    /// The value lies outside the target's range.
    Overflow,
    /// `nanos` is outside -999 999 999 ..= 999 999 999, or outside 0 ..= 999 999 999 for a
    /// timestamp, or its sign differs from that of `seconds` for a duration.
    InvalidNanos,
    /// A negative duration, which `core::time::Duration` cannot hold.
    Negative,
}

impl fmt::Display for TimeError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(match self {
            TimeError::Overflow => "time value out of range",
            TimeError::InvalidNanos => "invalid nanos",
            TimeError::Negative => "negative duration",
        })
    }
}

#[cfg(feature = "std")]
impl std::error::Error for TimeError {}

/// A string that is not the JSON mapping's form of a [`Timestamp`] or [`Duration`] (the
/// error of their `FromStr`).
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct ParseTimeError {
    timestamp: bool,
}

impl fmt::Display for ParseTimeError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(if self.timestamp {
            "expected an RFC 3339 timestamp string from 0001-01-01T00:00:00Z to \
             9999-12-31T23:59:59.999999999Z, such as \"1972-01-01T10:00:20.021Z\""
        } else {
            "expected a duration string such as \"1.5s\", of at most 315576000000 seconds \
             either way"
        })
    }
}

#[cfg(feature = "std")]
impl std::error::Error for ParseTimeError {}

/// The whole value in nanoseconds: exact for every `seconds` and `nanos`, whatever their
/// signs, so values compare and add without normalizing first.
fn total_nanos(seconds: i64, nanos: i32) -> i128 {
    i128::from(seconds) * NANOS + i128::from(nanos)
}

/// The timestamp `total` nanoseconds from the epoch, with `nanos` in 0..1e9; `None` when
/// the seconds leave `i64`.
fn timestamp_from_total(total: i128) -> Option<Timestamp> {
    Some(Timestamp {
        seconds: i64::try_from(total.div_euclid(NANOS)).ok()?,
        nanos: total.rem_euclid(NANOS) as i32,
    })
}

/// The duration of `total` nanoseconds, with `nanos` of the sign of `seconds`; `None` when
/// the seconds leave `i64`.
fn duration_from_total(total: i128) -> Option<Duration> {
    Some(Duration {
        seconds: i64::try_from(total / NANOS).ok()?,
        nanos: (total % NANOS) as i32,
    })
}

/// `total` counted in `unit`s (rounded toward negative infinity when `floor`, else toward
/// zero) as an `i64`.
fn count_in(total: i128, unit: i128, floor: bool) -> Result<i64, TimeError> {
    let count = if floor {
        total.div_euclid(unit)
    } else {
        total / unit
    };
    i64::try_from(count).map_err(|_| TimeError::Overflow)
}

#[cfg(all(test, feature = "std"))]
mod tests;
