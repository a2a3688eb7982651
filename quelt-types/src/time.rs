//! Timestamps and durations between protobuf and the standard library: durations with
//! `core::time::Duration` always, timestamps with `std::time::SystemTime` under `std`.

use core::fmt;
#[cfg(feature = "std")]
use std::time::{SystemTime, UNIX_EPOCH};

use crate::Duration;
#[cfg(feature = "std")]
use crate::Timestamp;

const NANOS_PER_SECOND: i32 = 1_000_000_000;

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

#[cfg(all(test, feature = "std"))]
mod tests {
    use super::*;
    use core::time::Duration as Std;

    fn ts(seconds: i64, nanos: i32) -> Timestamp {
        Timestamp { seconds, nanos }
    }

    fn dur(seconds: i64, nanos: i32) -> Duration {
        Duration { seconds, nanos }
    }

    #[test]
    fn timestamps_round_trip_on_both_sides_of_the_epoch() {
        let cases = [
            (UNIX_EPOCH, ts(0, 0)),
            (UNIX_EPOCH + Std::new(1, 500), ts(1, 500)),
            (UNIX_EPOCH - Std::new(0, 1), ts(-1, 999_999_999)),
            (UNIX_EPOCH - Std::new(2, 0), ts(-2, 0)),
            (UNIX_EPOCH - Std::new(2, 250_000_000), ts(-3, 750_000_000)),
        ];
        for (time, timestamp) in cases {
            assert_eq!(Timestamp::try_from(time), Ok(timestamp.clone()));
            assert_eq!(SystemTime::try_from(timestamp), Ok(time));
        }
    }

    #[test]
    fn timestamps_with_invalid_nanos_are_refused() {
        assert_eq!(
            SystemTime::try_from(ts(0, -1)),
            Err(TimeError::InvalidNanos)
        );
        assert_eq!(
            SystemTime::try_from(ts(0, 1_000_000_000)),
            Err(TimeError::InvalidNanos)
        );
    }

    #[test]
    fn extreme_timestamps_convert_or_overflow_but_never_wrap() {
        // How far SystemTime reaches depends on the platform.
        for t in [ts(i64::MAX, 999_999_999), ts(i64::MIN, 0)] {
            match SystemTime::try_from(t.clone()) {
                Ok(time) => assert_eq!(Timestamp::try_from(time), Ok(t)),
                Err(e) => assert_eq!(e, TimeError::Overflow),
            }
        }
    }

    #[test]
    fn durations_convert_where_both_sides_hold_them() {
        assert_eq!(Duration::try_from(Std::new(5, 7)), Ok(dur(5, 7)));
        assert_eq!(Std::try_from(dur(5, 7)), Ok(Std::new(5, 7)));
        assert_eq!(Std::try_from(dur(0, 0)), Ok(Std::ZERO));
        assert_eq!(Duration::try_from(Std::MAX), Err(TimeError::Overflow));
        assert_eq!(Std::try_from(dur(-1, 0)), Err(TimeError::Negative));
        assert_eq!(Std::try_from(dur(0, -1)), Err(TimeError::Negative));
        assert_eq!(Std::try_from(dur(1, -1)), Err(TimeError::InvalidNanos));
        assert_eq!(
            Std::try_from(dur(0, 1_000_000_000)),
            Err(TimeError::InvalidNanos)
        );
        assert_eq!(
            Std::try_from(dur(i64::MAX, 999_999_999)),
            Ok(Std::new(i64::MAX as u64, 999_999_999))
        );
    }
}
