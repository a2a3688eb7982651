//! `Timestamp`: a point in time as protobuf holds it, with the JSON mapping's string form,
//! time order, arithmetic with `Duration`, and conversions.

use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::ops::{Add, AddAssign, Sub, SubAssign};
use core::str::FromStr;
#[cfg(feature = "std")]
use std::time::{SystemTime, UNIX_EPOCH};

use super::text::{self, Short};
use super::{
    count_in, duration_from_total, timestamp_from_total, total_nanos, ParseTimeError, TimeError,
    MICROS, MILLIS, NANOS, NANOS_PER_SECOND, TIMESTAMP_SECONDS,
};
use crate::{Duration, Timestamp};

impl Timestamp {
    /// 1970-01-01T00:00:00Z, the origin of `seconds`.
    pub const UNIX_EPOCH: Timestamp = Timestamp {
        seconds: 0,
        nanos: 0,
    };
    /// 0001-01-01T00:00:00Z, the earliest valid timestamp.
    pub const MIN: Timestamp = Timestamp {
        seconds: *TIMESTAMP_SECONDS.start(),
        nanos: 0,
    };
    /// 9999-12-31T23:59:59.999999999Z, the latest valid timestamp.
    pub const MAX: Timestamp = Timestamp {
        seconds: *TIMESTAMP_SECONDS.end(),
        nanos: NANOS_PER_SECOND - 1,
    };

    /// The system clock's current time.
    ///
    /// ```
    /// let now = quelt_types::Timestamp::now();
    /// assert!(now.is_valid() && now > "2024-01-01T00:00:00Z".parse().unwrap());
    /// ```
    #[cfg(feature = "std")]
    pub fn now() -> Timestamp {
        Timestamp::try_from(SystemTime::now())
            .expect("the system clock reads less than 2^63 seconds from 1970")
    }

    /// Whether the timestamp lies in 0001-01-01T00:00:00Z ..= 9999-12-31T23:59:59.999999999Z
    /// with `nanos` in 0 ..= 999 999 999: the range of protobuf's JSON mapping (and of its
    /// string form here), which other values print as an error.
    ///
    /// ```
    /// use quelt_types::Timestamp;
    ///
    /// assert!(Timestamp::MIN.is_valid() && Timestamp::MAX.is_valid());
    /// assert!(!Timestamp { seconds: Timestamp::MAX.seconds + 1, nanos: 0 }.is_valid());
    /// assert!(!Timestamp { seconds: 0, nanos: -1 }.is_valid());
    /// ```
    pub fn is_valid(&self) -> bool {
        text::timestamp_in_range(self.seconds, self.nanos)
    }

    /// Carries whole seconds of `nanos` into `seconds`, leaving `nanos` in
    /// 0 ..= 999 999 999: the same point in time in the form protobuf requires (libprotobuf's
    /// `CreateNormalized`). A point past the `i64` seconds saturates at the extreme.
    ///
    /// ```
    /// use quelt_types::Timestamp;
    ///
    /// let mut at = Timestamp { seconds: 10, nanos: -1 };
    /// at.normalize();
    /// assert_eq!(at, Timestamp { seconds: 9, nanos: 999_999_999 });
    /// ```
    pub fn normalize(&mut self) {
        let total = total_nanos(self.seconds, self.nanos);
        let saturated = if total < 0 {
            Timestamp {
                seconds: i64::MIN,
                nanos: 0,
            }
        } else {
            Timestamp {
                seconds: i64::MAX,
                nanos: NANOS_PER_SECOND - 1,
            }
        };
        *self = timestamp_from_total(total).unwrap_or(saturated);
    }

    /// The timestamp `seconds` after 1970-01-01T00:00:00Z (before it when negative).
    ///
    /// ```
    /// use quelt_types::Timestamp;
    ///
    /// assert_eq!(Timestamp::from_unix_seconds(86_400).to_string(), "1970-01-02T00:00:00Z");
    /// ```
    pub const fn from_unix_seconds(seconds: i64) -> Timestamp {
        Timestamp { seconds, nanos: 0 }
    }

    /// The timestamp `millis` milliseconds after the epoch (before it when negative).
    ///
    /// ```
    /// use quelt_types::Timestamp;
    ///
    /// let at = Timestamp::from_unix_millis(-1);
    /// assert_eq!(at, Timestamp { seconds: -1, nanos: 999_000_000 });
    /// assert_eq!(at.to_string(), "1969-12-31T23:59:59.999Z");
    /// ```
    pub fn from_unix_millis(millis: i64) -> Timestamp {
        Timestamp::from_count(millis, MILLIS)
    }

    /// The timestamp `micros` microseconds after the epoch (before it when negative).
    ///
    /// ```
    /// use quelt_types::Timestamp;
    ///
    /// assert_eq!(Timestamp::from_unix_micros(1_500_000), Timestamp { seconds: 1, nanos: 500_000_000 });
    /// ```
    pub fn from_unix_micros(micros: i64) -> Timestamp {
        Timestamp::from_count(micros, MICROS)
    }

    /// The timestamp `nanos` nanoseconds after the epoch (before it when negative).
    ///
    /// ```
    /// use quelt_types::Timestamp;
    ///
    /// assert_eq!(Timestamp::from_unix_nanos(-1), Timestamp { seconds: -1, nanos: 999_999_999 });
    /// ```
    pub fn from_unix_nanos(nanos: i64) -> Timestamp {
        Timestamp::from_count(nanos, 1)
    }

    fn from_count(count: i64, unit: i128) -> Timestamp {
        // Every i64 count of nanoseconds or more is within the i64 seconds.
        timestamp_from_total(i128::from(count) * unit).unwrap_or_default()
    }

    /// Whole seconds since the epoch, rounded toward the past (as libprotobuf's
    /// `TimestampToSeconds` for a valid timestamp); [`TimeError::Overflow`] when the point
    /// lies beyond the `i64` seconds, which only a non-normalized value can.
    ///
    /// ```
    /// use quelt_types::Timestamp;
    ///
    /// let at: Timestamp = "1969-12-31T23:59:59.5Z".parse().unwrap();
    /// assert_eq!(at.to_unix_seconds(), Ok(-1));
    /// assert_eq!(at.to_unix_millis(), Ok(-500));
    /// assert_eq!(at.to_unix_micros(), Ok(-500_000));
    /// assert_eq!(at.to_unix_nanos(), Ok(-500_000_000));
    /// // The year 2262 and later have more nanoseconds than an i64 holds.
    /// assert!(Timestamp::MAX.to_unix_nanos().is_err());
    /// ```
    pub fn to_unix_seconds(&self) -> Result<i64, TimeError> {
        self.count_in(NANOS)
    }

    /// Whole milliseconds since the epoch, rounded toward the past; see
    /// [`to_unix_seconds`](Timestamp::to_unix_seconds).
    pub fn to_unix_millis(&self) -> Result<i64, TimeError> {
        self.count_in(MILLIS)
    }

    /// Whole microseconds since the epoch, rounded toward the past; see
    /// [`to_unix_seconds`](Timestamp::to_unix_seconds).
    pub fn to_unix_micros(&self) -> Result<i64, TimeError> {
        self.count_in(MICROS)
    }

    /// Nanoseconds since the epoch; [`TimeError::Overflow`] outside about 1677 to 2262. See
    /// [`to_unix_seconds`](Timestamp::to_unix_seconds).
    pub fn to_unix_nanos(&self) -> Result<i64, TimeError> {
        self.count_in(1)
    }

    fn count_in(&self, unit: i128) -> Result<i64, TimeError> {
        count_in(total_nanos(self.seconds, self.nanos), unit, true)
    }

    /// `self + duration`, normalized; `None` when its seconds would leave `i64`. The result
    /// may lie outside the valid range: see [`is_valid`](Timestamp::is_valid).
    ///
    /// ```
    /// use quelt_types::{Duration, Timestamp};
    ///
    /// let at = Timestamp::UNIX_EPOCH.checked_add(Duration::from_millis(-1500));
    /// assert_eq!(at, Some(Timestamp { seconds: -2, nanos: 500_000_000 }));
    /// assert_eq!(Timestamp::from_unix_seconds(i64::MAX).checked_add(Duration::from_seconds(1)), None);
    /// ```
    pub fn checked_add(self, duration: Duration) -> Option<Timestamp> {
        timestamp_from_total(
            total_nanos(self.seconds, self.nanos) + total_nanos(duration.seconds, duration.nanos),
        )
    }

    /// `self - duration`, normalized; `None` when its seconds would leave `i64`.
    ///
    /// ```
    /// use quelt_types::{Duration, Timestamp};
    ///
    /// let at = Timestamp::UNIX_EPOCH.checked_sub(Duration::from_seconds(1));
    /// assert_eq!(at, Some(Timestamp::from_unix_seconds(-1)));
    /// ```
    pub fn checked_sub(self, duration: Duration) -> Option<Timestamp> {
        timestamp_from_total(
            total_nanos(self.seconds, self.nanos) - total_nanos(duration.seconds, duration.nanos),
        )
    }

    /// The duration from `earlier` to `self` (negative when `earlier` is later), normalized;
    /// `None` when its seconds would leave `i64`.
    ///
    /// ```
    /// use quelt_types::{Duration, Timestamp};
    ///
    /// let start: Timestamp = "2024-03-01T12:00:00Z".parse().unwrap();
    /// let end: Timestamp = "2024-03-01T12:00:01.5Z".parse().unwrap();
    /// assert_eq!(end.checked_sub_timestamp(start), Some(Duration { seconds: 1, nanos: 500_000_000 }));
    /// assert_eq!(start.checked_sub_timestamp(end), Some(Duration { seconds: -1, nanos: -500_000_000 }));
    /// ```
    pub fn checked_sub_timestamp(self, earlier: Timestamp) -> Option<Duration> {
        duration_from_total(
            total_nanos(self.seconds, self.nanos) - total_nanos(earlier.seconds, earlier.nanos),
        )
    }
}

// Two integers: copied as freely as `std::time::SystemTime`.
impl Copy for Timestamp {}

impl Eq for Timestamp {}

impl Hash for Timestamp {
    fn hash<H: Hasher>(&self, state: &mut H) {
        (self.seconds, self.nanos).hash(state);
    }
}

/// Timestamps are ordered in time, whether normalized or not; the rare non-normalized
/// values that name the same point (`{ seconds: 1, nanos: -1 }` and `{ seconds: 0, nanos:
/// 999_999_999 }`) differ, as for `==`, and are ordered by their fields.
///
/// ```
/// use quelt_types::Timestamp;
///
/// let mut times = [Timestamp::MAX, Timestamp::from_unix_millis(-1), Timestamp::UNIX_EPOCH];
/// times.sort();
/// assert_eq!(times, [Timestamp::from_unix_millis(-1), Timestamp::UNIX_EPOCH, Timestamp::MAX]);
/// assert!(Timestamp { seconds: 1, nanos: -2 } < Timestamp { seconds: 0, nanos: 999_999_999 });
/// ```
impl Ord for Timestamp {
    fn cmp(&self, other: &Timestamp) -> Ordering {
        let key = |t: &Timestamp| (total_nanos(t.seconds, t.nanos), t.seconds);
        key(self).cmp(&key(other))
    }
}

impl PartialOrd for Timestamp {
    fn partial_cmp(&self, other: &Timestamp) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

/// The RFC 3339 form that protobuf's JSON mapping prints: UTC (`Z`), and 0, 3, 6 or 9
/// fractional digits, as few as hold the nanos. A timestamp outside the valid range (see
/// [`Timestamp::is_valid`]) has no such form and prints as an error message instead.
///
/// ```
/// use quelt_types::Timestamp;
///
/// assert_eq!(Timestamp { seconds: 1_700_000_000, nanos: 10_000_000 }.to_string(), "2023-11-14T22:13:20.010Z");
/// assert_eq!(format!("[{:>22}]", Timestamp::UNIX_EPOCH), "[  1970-01-01T00:00:00Z]");
/// assert_eq!(
///     Timestamp { seconds: 0, nanos: -1 }.to_string(),
///     "Timestamp out of range: 0 seconds, -1 nanoseconds"
/// );
/// ```
impl fmt::Display for Timestamp {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        if !self.is_valid() {
            return write!(
                f,
                "Timestamp out of range: {} seconds, {} nanoseconds",
                self.seconds, self.nanos
            );
        }
        let mut out = Short::new();
        text::write_timestamp(self.seconds, self.nanos, &mut out)?;
        f.pad(out.as_str())
    }
}

/// Reads RFC 3339 as protobuf's JSON mapping does: `Z` or a `±hh:mm` offset, 0 to 9
/// fractional digits, upper-case `T` and `Z`, years 1 to 9999 after the offset is applied.
///
/// ```
/// use quelt_types::Timestamp;
///
/// let at: Timestamp = "2017-01-15T01:30:15.01+01:00".parse().unwrap();
/// assert_eq!(at.to_string(), "2017-01-15T00:30:15.010Z");
/// assert!("2017-01-15 01:30:15Z".parse::<Timestamp>().is_err());
/// ```
impl FromStr for Timestamp {
    type Err = ParseTimeError;

    fn from_str(text: &str) -> Result<Timestamp, ParseTimeError> {
        let (seconds, nanos) =
            text::parse_timestamp(text).ok_or(ParseTimeError { timestamp: true })?;
        Ok(Timestamp { seconds, nanos })
    }
}

/// `timestamp + duration`; panics when the seconds would leave `i64`, as
/// `std::time::SystemTime` does (see [`Timestamp::checked_add`]).
///
/// ```
/// use quelt_types::{Duration, Timestamp};
///
/// let mut at: Timestamp = "2024-02-28T23:59:59.5Z".parse().unwrap();
/// at += Duration::from_millis(500) + Duration::from_seconds(86_400);
/// assert_eq!(at.to_string(), "2024-03-01T00:00:00Z");
/// assert_eq!(at - Duration::from_nanos(1), "2024-02-29T23:59:59.999999999Z".parse().unwrap());
/// ```
impl Add<Duration> for Timestamp {
    type Output = Timestamp;

    fn add(self, duration: Duration) -> Timestamp {
        self.checked_add(duration)
            .expect("overflow when adding a Duration to a Timestamp")
    }
}

impl AddAssign<Duration> for Timestamp {
    fn add_assign(&mut self, duration: Duration) {
        *self = *self + duration;
    }
}

/// `timestamp - duration`; panics when the seconds would leave `i64` (see
/// [`Timestamp::checked_sub`]).
impl Sub<Duration> for Timestamp {
    type Output = Timestamp;

    fn sub(self, duration: Duration) -> Timestamp {
        self.checked_sub(duration)
            .expect("overflow when subtracting a Duration from a Timestamp")
    }
}

impl SubAssign<Duration> for Timestamp {
    fn sub_assign(&mut self, duration: Duration) {
        *self = *self - duration;
    }
}

/// The duration between two timestamps, negative when the right one is later; panics when
/// its seconds would leave `i64` (see [`Timestamp::checked_sub_timestamp`]).
///
/// ```
/// use quelt_types::{Duration, Timestamp};
///
/// let took = Timestamp::from_unix_millis(2_250) - Timestamp::from_unix_seconds(1);
/// assert_eq!(took, Duration::from_millis(1_250));
/// assert_eq!(took.to_string(), "1.250s");
/// ```
impl Sub for Timestamp {
    type Output = Duration;

    fn sub(self, earlier: Timestamp) -> Duration {
        self.checked_sub_timestamp(earlier)
            .expect("overflow when subtracting two Timestamps")
    }
}

#[cfg(feature = "std")]
impl TryFrom<SystemTime> for Timestamp {
    type Error = TimeError;

    fn try_from(time: SystemTime) -> Result<Timestamp, TimeError> {
        match time.duration_since(UNIX_EPOCH) {
            Ok(after) => Ok(Timestamp {
                seconds: i64::try_from(after.as_secs()).map_err(|_| TimeError::Overflow)?,
                nanos: after.subsec_nanos() as i32,
            }),
            Err(before) => {
                // Before the epoch: the whole seconds round down, the nanos stay positive.
                let before = before.duration();
                let mut seconds = -i128::from(before.as_secs());
                let mut nanos = before.subsec_nanos() as i32;
                if nanos > 0 {
                    seconds -= 1;
                    nanos = NANOS_PER_SECOND - nanos;
                }
                let seconds = i64::try_from(seconds).map_err(|_| TimeError::Overflow)?;
                Ok(Timestamp { seconds, nanos })
            }
        }
    }
}

#[cfg(feature = "std")]
impl TryFrom<Timestamp> for SystemTime {
    type Error = TimeError;

    fn try_from(timestamp: Timestamp) -> Result<SystemTime, TimeError> {
        if !(0..NANOS_PER_SECOND).contains(&timestamp.nanos) {
            return Err(TimeError::InvalidNanos);
        }
        let nanos = core::time::Duration::from_nanos(timestamp.nanos as u64);
        let seconds = core::time::Duration::from_secs(timestamp.seconds.unsigned_abs());
        let time = if timestamp.seconds >= 0 {
            UNIX_EPOCH.checked_add(seconds)
        } else {
            UNIX_EPOCH.checked_sub(seconds)
        };
        time.and_then(|t| t.checked_add(nanos))
            .ok_or(TimeError::Overflow)
    }
}
