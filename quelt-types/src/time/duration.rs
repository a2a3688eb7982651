//! `Duration`: a signed span of time as protobuf holds it, with the JSON mapping's string
//! form, order, arithmetic, and conversions.

use core::cmp::Ordering;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::ops::{Add, AddAssign, Neg, Sub, SubAssign};
use core::str::FromStr;

use super::text::{self, Short};
use super::{
    count_in, duration_from_total, total_nanos, ParseTimeError, TimeError, DURATION_SECONDS,
    MICROS, MILLIS, NANOS, NANOS_PER_SECOND,
};
use crate::Duration;

impl Duration {
    /// No time at all.
    pub const ZERO: Duration = Duration {
        seconds: 0,
        nanos: 0,
    };
    /// -315576000000.999999999s, the most negative valid duration (10000 years).
    pub const MIN: Duration = Duration {
        seconds: -DURATION_SECONDS,
        nanos: -(NANOS_PER_SECOND - 1),
    };
    /// 315576000000.999999999s, the longest valid duration (10000 years).
    pub const MAX: Duration = Duration {
        seconds: DURATION_SECONDS,
        nanos: NANOS_PER_SECOND - 1,
    };

    /// Whether the duration is within ±315 576 000 000 seconds (10000 years) with `nanos`
    /// within ±999 999 999 and of the sign of `seconds`: the range of protobuf's JSON
    /// mapping (and of its string form here), which other values print as an error.
    ///
    /// ```
    /// use quelt_types::Duration;
    ///
    /// assert!(Duration::MIN.is_valid() && Duration { seconds: 0, nanos: -5 }.is_valid());
    /// assert!(!Duration { seconds: 1, nanos: -5 }.is_valid());
    /// assert!(!Duration::from_seconds(315_576_000_001).is_valid());
    /// ```
    pub fn is_valid(&self) -> bool {
        text::duration_in_range(self.seconds, self.nanos)
    }

    /// Carries whole seconds of `nanos` into `seconds` and gives both the same sign: the same
    /// span in the form protobuf requires (libprotobuf's `CreateNormalized`). A span past the
    /// `i64` seconds saturates at the extreme.
    ///
    /// ```
    /// use quelt_types::Duration;
    ///
    /// let mut took = Duration { seconds: 1, nanos: -1_500_000_000 };
    /// took.normalize();
    /// assert_eq!(took, Duration { seconds: 0, nanos: -500_000_000 });
    /// ```
    pub fn normalize(&mut self) {
        let total = total_nanos(self.seconds, self.nanos);
        let saturated = if total < 0 {
            Duration {
                seconds: i64::MIN,
                nanos: -(NANOS_PER_SECOND - 1),
            }
        } else {
            Duration {
                seconds: i64::MAX,
                nanos: NANOS_PER_SECOND - 1,
            }
        };
        *self = duration_from_total(total).unwrap_or(saturated);
    }

    /// A duration of `seconds` seconds.
    ///
    /// ```
    /// assert_eq!(quelt_types::Duration::from_seconds(-3).to_string(), "-3s");
    /// ```
    pub const fn from_seconds(seconds: i64) -> Duration {
        Duration { seconds, nanos: 0 }
    }

    /// A duration of `millis` milliseconds.
    ///
    /// ```
    /// use quelt_types::Duration;
    ///
    /// assert_eq!(Duration::from_millis(-1500), Duration { seconds: -1, nanos: -500_000_000 });
    /// ```
    pub fn from_millis(millis: i64) -> Duration {
        Duration::from_count(millis, MILLIS)
    }

    /// A duration of `micros` microseconds.
    ///
    /// ```
    /// assert_eq!(quelt_types::Duration::from_micros(1).to_string(), "0.000001s");
    /// ```
    pub fn from_micros(micros: i64) -> Duration {
        Duration::from_count(micros, MICROS)
    }

    /// A duration of `nanos` nanoseconds.
    ///
    /// ```
    /// assert_eq!(quelt_types::Duration::from_nanos(-1).to_string(), "-0.000000001s");
    /// ```
    pub fn from_nanos(nanos: i64) -> Duration {
        Duration::from_count(nanos, 1)
    }

    fn from_count(count: i64, unit: i128) -> Duration {
        // Every i64 count of nanoseconds or more is within the i64 seconds.
        duration_from_total(i128::from(count) * unit).unwrap_or_default()
    }

    /// Whole seconds, rounded toward zero as libprotobuf's `DurationToSeconds`;
    /// [`TimeError::Overflow`] when the span is beyond the `i64` seconds, which only a
    /// non-normalized value can be.
    ///
    /// ```
    /// use quelt_types::Duration;
    ///
    /// let took: Duration = "-1.0015s".parse().unwrap();
    /// assert_eq!(took.to_seconds(), Ok(-1));
    /// assert_eq!(took.to_millis(), Ok(-1001));
    /// assert_eq!(took.to_micros(), Ok(-1_001_500));
    /// assert_eq!(took.to_nanos(), Ok(-1_001_500_000));
    /// // More than about 292 years of nanoseconds do not fit an i64.
    /// assert!(Duration::MAX.to_nanos().is_err());
    /// ```
    pub fn to_seconds(&self) -> Result<i64, TimeError> {
        self.count_in(NANOS)
    }

    /// Whole milliseconds, rounded toward zero; see [`to_seconds`](Duration::to_seconds).
    pub fn to_millis(&self) -> Result<i64, TimeError> {
        self.count_in(MILLIS)
    }

    /// Whole microseconds, rounded toward zero; see [`to_seconds`](Duration::to_seconds).
    pub fn to_micros(&self) -> Result<i64, TimeError> {
        self.count_in(MICROS)
    }

    /// Nanoseconds; [`TimeError::Overflow`] beyond about 292 years either way. See
    /// [`to_seconds`](Duration::to_seconds).
    pub fn to_nanos(&self) -> Result<i64, TimeError> {
        self.count_in(1)
    }

    fn count_in(&self, unit: i128) -> Result<i64, TimeError> {
        count_in(total_nanos(self.seconds, self.nanos), unit, false)
    }

    /// `self + other`, normalized; `None` when its seconds would leave `i64`. The result may
    /// lie outside the valid range: see [`is_valid`](Duration::is_valid).
    ///
    /// ```
    /// use quelt_types::Duration;
    ///
    /// let sum = Duration::from_millis(1500).checked_add(Duration::from_millis(-2000));
    /// assert_eq!(sum, Some(Duration::from_millis(-500)));
    /// assert_eq!(Duration::from_seconds(i64::MAX).checked_add(Duration::from_seconds(1)), None);
    /// ```
    pub fn checked_add(self, other: Duration) -> Option<Duration> {
        duration_from_total(self.total() + other.total())
    }

    /// `self - other`, normalized; `None` when its seconds would leave `i64`.
    ///
    /// ```
    /// use quelt_types::Duration;
    ///
    /// assert_eq!(Duration::ZERO.checked_sub(Duration::from_nanos(1)), Some(Duration::from_nanos(-1)));
    /// ```
    pub fn checked_sub(self, other: Duration) -> Option<Duration> {
        duration_from_total(self.total() - other.total())
    }

    /// `-self`, normalized; `None` for `i64::MIN` seconds, whose negation leaves `i64`.
    ///
    /// ```
    /// use quelt_types::Duration;
    ///
    /// assert_eq!(Duration::from_millis(1500).checked_neg(), Some(Duration::from_millis(-1500)));
    /// assert_eq!(Duration::from_seconds(i64::MIN).checked_neg(), None);
    /// ```
    pub fn checked_neg(self) -> Option<Duration> {
        duration_from_total(-self.total())
    }

    fn total(&self) -> i128 {
        total_nanos(self.seconds, self.nanos)
    }
}

// Two integers: copied as freely as `core::time::Duration`.
impl Copy for Duration {}

impl Eq for Duration {}

impl Hash for Duration {
    fn hash<H: Hasher>(&self, state: &mut H) {
        (self.seconds, self.nanos).hash(state);
    }
}

/// Durations are ordered by length, negative ones first, whether normalized or not; the
/// rare non-normalized values of the same length (`{ seconds: 1, nanos: -1 }` and
/// `{ seconds: 0, nanos: 999_999_999 }`) differ, as for `==`, and are ordered by their fields.
///
/// ```
/// use quelt_types::Duration;
///
/// assert!(Duration::from_nanos(-1) < Duration::ZERO);
/// assert!(Duration { seconds: 1, nanos: -2 } < Duration { seconds: 0, nanos: 999_999_999 });
/// assert_eq!(Duration::from_millis(900).max(Duration::from_seconds(1)), Duration::from_seconds(1));
/// ```
impl Ord for Duration {
    fn cmp(&self, other: &Duration) -> Ordering {
        let key = |d: &Duration| (d.total(), d.seconds);
        key(self).cmp(&key(other))
    }
}

impl PartialOrd for Duration {
    fn partial_cmp(&self, other: &Duration) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

/// The form that protobuf's JSON mapping prints: seconds and `s`, with 0, 3, 6 or 9
/// fractional digits, as few as hold the nanos. A duration outside the valid range (see
/// [`Duration::is_valid`]) has no such form and prints as an error message instead.
///
/// ```
/// use quelt_types::Duration;
///
/// assert_eq!(Duration { seconds: 1, nanos: 500_000_000 }.to_string(), "1.500s");
/// assert_eq!(Duration { seconds: -3, nanos: -1 }.to_string(), "-3.000000001s");
/// assert_eq!(format!("[{:<6}]", Duration::ZERO), "[0s    ]");
/// assert_eq!(
///     Duration { seconds: 1, nanos: -1 }.to_string(),
///     "Duration out of range: 1 seconds, -1 nanoseconds"
/// );
/// ```
impl fmt::Display for Duration {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        if !self.is_valid() {
            return write!(
                f,
                "Duration out of range: {} seconds, {} nanoseconds",
                self.seconds, self.nanos
            );
        }
        let mut out = Short::new();
        text::write_duration(self.seconds, self.nanos, &mut out)?;
        f.pad(out.as_str())
    }
}

/// Reads the form of protobuf's JSON mapping: an optional `-`, whole seconds, 0 to 9
/// fractional digits after a `.`, and `s`; at most 315 576 000 000 seconds either way.
///
/// ```
/// use quelt_types::Duration;
///
/// assert_eq!("1.5s".parse(), Ok(Duration { seconds: 1, nanos: 500_000_000 }));
/// assert_eq!("-0.25s".parse(), Ok(Duration { seconds: 0, nanos: -250_000_000 }));
/// assert!("1.5".parse::<Duration>().is_err());
/// ```
impl FromStr for Duration {
    type Err = ParseTimeError;

    fn from_str(text: &str) -> Result<Duration, ParseTimeError> {
        let (seconds, nanos) =
            text::parse_duration(text).ok_or(ParseTimeError { timestamp: false })?;
        Ok(Duration { seconds, nanos })
    }
}

/// `a + b`, normalized; panics when the seconds would leave `i64`, as `core::time::Duration`
/// does (see [`Duration::checked_add`]). `-`, `+=`, `-=` and negation work alike.
///
/// ```
/// use quelt_types::Duration;
///
/// let mut took = Duration::from_millis(700) + Duration::from_millis(600);
/// assert_eq!(took, Duration { seconds: 1, nanos: 300_000_000 });
/// took -= Duration::from_seconds(2);
/// assert_eq!(-took, Duration::from_millis(700));
/// ```
impl Add for Duration {
    type Output = Duration;

    fn add(self, other: Duration) -> Duration {
        self.checked_add(other)
            .expect("overflow when adding Durations")
    }
}

impl AddAssign for Duration {
    fn add_assign(&mut self, other: Duration) {
        *self = *self + other;
    }
}

impl Sub for Duration {
    type Output = Duration;

    fn sub(self, other: Duration) -> Duration {
        self.checked_sub(other)
            .expect("overflow when subtracting Durations")
    }
}

impl SubAssign for Duration {
    fn sub_assign(&mut self, other: Duration) {
        *self = *self - other;
    }
}

impl Neg for Duration {
    type Output = Duration;

    fn neg(self) -> Duration {
        self.checked_neg()
            .expect("overflow when negating a Duration")
    }
}

impl TryFrom<core::time::Duration> for Duration {
    type Error = TimeError;

    fn try_from(duration: core::time::Duration) -> Result<Duration, TimeError> {
        Ok(Duration {
            seconds: i64::try_from(duration.as_secs()).map_err(|_| TimeError::Overflow)?,
            nanos: duration.subsec_nanos() as i32,
        })
    }
}

impl TryFrom<Duration> for core::time::Duration {
    type Error = TimeError;

    fn try_from(duration: Duration) -> Result<core::time::Duration, TimeError> {
        let Duration { seconds, nanos } = duration;
        if nanos <= -NANOS_PER_SECOND || nanos >= NANOS_PER_SECOND {
            return Err(TimeError::InvalidNanos);
        }
        if (seconds > 0 && nanos < 0) || (seconds < 0 && nanos > 0) {
            return Err(TimeError::InvalidNanos);
        }
        if seconds < 0 || nanos < 0 {
            return Err(TimeError::Negative);
        }
        Ok(core::time::Duration::new(seconds as u64, nanos as u32))
    }
}
