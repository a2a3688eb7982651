//! The time helpers through their public forms: strings, order, arithmetic, conversions.

use super::*;
use core::cmp::Ordering;
use core::fmt;
use core::time::Duration as Std;
use std::time::{SystemTime, UNIX_EPOCH};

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
        assert_eq!(Timestamp::try_from(time), Ok(timestamp));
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
        match SystemTime::try_from(t) {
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

#[test]
fn timestamps_print_and_parse_in_the_json_form() {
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
        assert_eq!(ts(seconds, nanos).to_string(), text);
        assert_eq!(text.parse(), Ok(ts(seconds, nanos)), "{text}");
    }
    assert_eq!(Timestamp::MIN.to_string(), "0001-01-01T00:00:00Z");
    assert_eq!(Timestamp::MAX.to_string(), "9999-12-31T23:59:59.999999999Z");
}

#[test]
fn timestamps_outside_the_range_print_as_errors_that_do_not_parse() {
    for t in [
        ts(Timestamp::MIN.seconds - 1, 999_999_999),
        ts(Timestamp::MAX.seconds + 1, 0),
        ts(0, -1),
        ts(0, 1_000_000_000),
        ts(i64::MIN, i32::MIN),
    ] {
        assert!(!t.is_valid());
        let text = t.to_string();
        assert_eq!(
            text,
            format!(
                "Timestamp out of range: {} seconds, {} nanoseconds",
                t.seconds, t.nanos
            )
        );
        assert!(text.parse::<Timestamp>().is_err());
    }
}

#[test]
fn timestamps_parse_offsets_and_fractions_and_refuse_the_rest() {
    let accepted = [
        ("1970-01-01T08:00:01+08:00", ts(1, 0)),
        ("1969-12-31T16:00:01-08:00", ts(1, 0)),
        ("1970-01-01T00:00:00.1Z", ts(0, 100_000_000)),
        ("1970-01-01T00:00:00.12345678Z", ts(0, 123_456_780)),
        ("0001-01-01T00:30:00+00:30", Timestamp::MIN),
    ];
    for (text, expected) in accepted {
        assert_eq!(text.parse(), Ok(expected), "{text}");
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
        let error = text.parse::<Timestamp>().unwrap_err();
        assert!(
            error.to_string().starts_with("expected an RFC 3339"),
            "{text}"
        );
    }
}

#[test]
fn durations_print_and_parse_in_the_json_form() {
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
        assert_eq!(dur(seconds, nanos).to_string(), text);
        assert_eq!(text.parse(), Ok(dur(seconds, nanos)), "{text}");
    }
    assert_eq!("1.000000000s".parse(), Ok(dur(1, 0)));
    for d in [
        dur(315_576_000_001, 0),
        dur(-315_576_000_001, 0),
        dur(1, -1),
        dur(-1, 1),
        dur(0, 1_000_000_000),
    ] {
        assert!(!d.is_valid());
        assert!(
            d.to_string().starts_with("Duration out of range: "),
            "{d:?}"
        );
    }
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
        let error = text.parse::<Duration>().unwrap_err();
        assert!(
            error.to_string().starts_with("expected a duration"),
            "{text}"
        );
    }
}

/// Values around the edges of nanos and of the seconds, normalized or not.
fn awkward_pairs() -> Vec<(i64, i32)> {
    let seconds = [
        i64::MIN,
        i64::MIN + 1,
        -2,
        -1,
        0,
        1,
        2,
        i64::MAX - 1,
        i64::MAX,
    ];
    let nanos = [
        i32::MIN,
        -1_000_000_001,
        -999_999_999,
        -1,
        0,
        1,
        999_999_999,
        1_000_000_000,
        i32::MAX,
    ];
    seconds
        .iter()
        .flat_map(|&s| nanos.iter().map(move |&n| (s, n)))
        .collect()
}

#[test]
fn order_follows_time_and_agrees_with_equality() {
    let pairs = awkward_pairs();
    for &(s1, n1) in &pairs {
        for &(s2, n2) in &pairs {
            let (a, b) = (ts(s1, n1), ts(s2, n2));
            let (c, d) = (dur(s1, n1), dur(s2, n2));
            assert_eq!(a.cmp(&b) == Ordering::Equal, a == b);
            assert_eq!(c.cmp(&d) == Ordering::Equal, c == d);
            assert_eq!(a.cmp(&b), b.cmp(&a).reverse());
            let by_time = total_nanos(s1, n1).cmp(&total_nanos(s2, n2));
            if by_time != Ordering::Equal {
                assert_eq!(a.cmp(&b), by_time, "{a:?} {b:?}");
                assert_eq!(c.cmp(&d), by_time, "{c:?} {d:?}");
            }
        }
    }
}

#[test]
fn normalizing_keeps_the_point_in_time_or_saturates() {
    for (seconds, nanos) in awkward_pairs() {
        let total = total_nanos(seconds, nanos);
        let mut t = ts(seconds, nanos);
        t.normalize();
        assert!((0..NANOS_PER_SECOND).contains(&t.nanos), "{t:?}");
        let mut d = dur(seconds, nanos);
        d.normalize();
        assert!(d.nanos.abs() < NANOS_PER_SECOND, "{d:?}");
        assert!(
            d.seconds.signum() * i64::from(d.nanos.signum()) >= 0,
            "{d:?}"
        );
        if timestamp_from_total(total).is_some() {
            assert_eq!(total_nanos(t.seconds, t.nanos), total, "{seconds} {nanos}");
        } else if total < 0 {
            assert_eq!(t, ts(i64::MIN, 0));
        } else {
            assert_eq!(t, ts(i64::MAX, 999_999_999));
        }
        if duration_from_total(total).is_some() {
            assert_eq!(total_nanos(d.seconds, d.nanos), total, "{seconds} {nanos}");
        } else if total < 0 {
            assert_eq!(d, dur(i64::MIN, -999_999_999));
        } else {
            assert_eq!(d, dur(i64::MAX, 999_999_999));
        }
    }
}

#[test]
fn arithmetic_normalizes_and_checks_the_seconds() {
    // (timestamp, duration, timestamp + duration)
    let sums = [
        (ts(0, 0), dur(1, 500), ts(1, 500)),
        (ts(0, 0), dur(0, -1), ts(-1, 999_999_999)),
        (ts(1, 999_999_999), dur(0, 1), ts(2, 0)),
        (ts(5, 0), dur(-5, -1), ts(-1, 999_999_999)),
        // Operands need not be normalized.
        (ts(0, -1), dur(2, -2_000_000_000), ts(-1, 999_999_999)),
        (
            ts(i64::MAX, 0),
            dur(0, 999_999_999),
            ts(i64::MAX, 999_999_999),
        ),
        (ts(i64::MIN, 0), dur(0, 0), ts(i64::MIN, 0)),
    ];
    for (t, d, sum) in sums {
        assert_eq!(t + d, sum, "{t:?} + {d:?}");
        assert_eq!(sum - d, normalized(t), "{sum:?} - {d:?}");
        assert_eq!(sum - t, normalized_duration(d), "{sum:?} - {t:?}");
        assert_eq!(t - sum, -normalized_duration(d), "{t:?} - {sum:?}");
        let mut u = t;
        u += d;
        u -= d;
        assert_eq!(u, normalized(t));
    }
    assert_eq!(ts(i64::MAX, 999_999_999).checked_add(dur(0, 1)), None);
    assert_eq!(ts(i64::MIN, 0).checked_sub(dur(0, 1)), None);
    assert_eq!(ts(i64::MIN, 0).checked_sub_timestamp(ts(i64::MAX, 0)), None);
    assert_eq!(
        ts(i64::MAX, 0).checked_sub_timestamp(ts(0, 0)),
        Some(dur(i64::MAX, 0))
    );

    assert_eq!(
        dur(1, 600_000_000) + dur(0, 600_000_000),
        dur(2, 200_000_000)
    );
    assert_eq!(dur(1, 0) - dur(1, 1), dur(0, -1));
    assert_eq!(-dur(0, 1), dur(0, -1));
    assert_eq!(-dur(3, -1), dur(-2, -999_999_999));
    assert_eq!(dur(i64::MAX, 0).checked_add(dur(1, 0)), None);
    assert_eq!(dur(i64::MIN, 0).checked_sub(dur(0, 1_000_000_000)), None);
    assert_eq!(dur(i64::MIN, 0).checked_neg(), None);
    assert_eq!(
        dur(i64::MIN, 0)
            .checked_neg()
            .or(dur(i64::MIN + 1, 0).checked_neg()),
        Some(dur(i64::MAX, 0))
    );
}

fn normalized(mut t: Timestamp) -> Timestamp {
    t.normalize();
    t
}

fn normalized_duration(mut d: Duration) -> Duration {
    d.normalize();
    d
}

#[test]
#[should_panic(expected = "overflow when adding a Duration to a Timestamp")]
fn an_overflowing_sum_panics() {
    let _ = ts(i64::MAX, 0) + dur(1, 0);
}

#[test]
#[should_panic(expected = "overflow when negating a Duration")]
fn an_overflowing_negation_panics() {
    let _ = -dur(i64::MIN, 0);
}

type Count<T> = fn(&T) -> Result<i64, TimeError>;

/// The counts of a time type in seconds, millis, micros and nanos: `to` gives the counts of
/// each case, `from` of a count gives the normalized value back, and both ways round-trip.
fn check_counts<T: Copy + PartialEq + fmt::Debug>(
    from: [fn(i64) -> T; 4],
    to: [Count<T>; 4],
    normalized: fn(T) -> T,
    cases: &[(T, [i64; 4])],
) {
    for &(value, counts) in cases {
        let got: Vec<_> = to.iter().map(|to| to(&value)).collect();
        assert_eq!(got, counts.map(Ok), "{value:?}");
        assert_eq!(from[3](counts[3]), normalized(value), "{value:?}");
    }
    for count in [i64::MIN, -1_000_001, -1, 0, 1, 999, 1_000_001, i64::MAX] {
        for (from, to) in from.iter().zip(to) {
            let value = from(count);
            assert_eq!(to(&value), Ok(count), "{value:?}");
            assert_eq!(normalized(value), value);
        }
    }
}

#[test]
fn timestamps_count_from_the_epoch_rounding_toward_the_past() {
    check_counts(
        [
            Timestamp::from_unix_seconds,
            Timestamp::from_unix_millis,
            Timestamp::from_unix_micros,
            Timestamp::from_unix_nanos,
        ],
        [
            Timestamp::to_unix_seconds,
            Timestamp::to_unix_millis,
            Timestamp::to_unix_micros,
            Timestamp::to_unix_nanos,
        ],
        normalized,
        &[
            (ts(0, 0), [0, 0, 0, 0]),
            (ts(-1, 999_999_999), [-1, -1, -1, -1]),
            (ts(1, 1_500_000), [1, 1001, 1_001_500, 1_001_500_000]),
            (ts(-2, 500_000_000), [-2, -1500, -1_500_000, -1_500_000_000]),
            (ts(0, -1), [-1, -1, -1, -1]),
        ],
    );
    assert_eq!(
        ts(i64::MAX, 999_999_999).to_unix_millis(),
        Err(TimeError::Overflow)
    );
    assert_eq!(
        ts(i64::MAX, i32::MAX).to_unix_seconds(),
        Err(TimeError::Overflow)
    );
    assert_eq!(Timestamp::MAX.to_unix_micros(), Ok(253_402_300_799_999_999));
}

#[test]
fn durations_count_rounding_toward_zero() {
    check_counts(
        [
            Duration::from_seconds,
            Duration::from_millis,
            Duration::from_micros,
            Duration::from_nanos,
        ],
        [
            Duration::to_seconds,
            Duration::to_millis,
            Duration::to_micros,
            Duration::to_nanos,
        ],
        normalized_duration,
        &[
            (dur(0, 0), [0, 0, 0, 0]),
            (dur(0, -1), [0, 0, 0, -1]),
            (dur(-1, -1_500_000), [-1, -1001, -1_001_500, -1_001_500_000]),
            (dur(2, -1), [1, 1999, 1_999_999, 1_999_999_999]),
        ],
    );
    assert_eq!(dur(i64::MIN, -1).to_millis(), Err(TimeError::Overflow));
}

#[test]
fn now_is_the_system_clock() {
    let before = Timestamp::try_from(SystemTime::now()).unwrap();
    let now = Timestamp::now();
    let after = Timestamp::try_from(SystemTime::now()).unwrap();
    assert!(before <= now && now <= after && now.is_valid());
}

/// `Display`, `FromStr` and `is_valid` agree with what `quelt::json` prints and reads: both go
/// through `quelt::time`, each with its own wrapper (padding, range errors).
#[cfg(feature = "json")]
#[test]
fn the_forms_are_those_of_the_json_mapping() {
    let mut state = 0x2545_f491_4f6c_dd1d_u64;
    let mut next = move || {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        state
    };
    let span = (TIMESTAMP_SECONDS.end() - TIMESTAMP_SECONDS.start() + 1) as u64;
    let digits = [0, 1_000_000, 1000, 1];
    for i in 0..2000u64 {
        let nanos = (next() % 1_000_000_000) as i32 / digits[(i % 4) as usize].max(1)
            * digits[(i % 4) as usize];
        let t = ts(*TIMESTAMP_SECONDS.start() + (next() % span) as i64, nanos);
        let json = quelt::json::to_string(&t).unwrap();
        assert_eq!(json, format!("\"{t}\""));
        assert_eq!(quelt::json::from_str::<Timestamp>(&json).unwrap(), t);

        let seconds = (next() % (2 * DURATION_SECONDS as u64 + 1)) as i64 - DURATION_SECONDS;
        let d = dur(seconds, if seconds < 0 { -nanos } else { nanos });
        let json = quelt::json::to_string(&d).unwrap();
        assert_eq!(json, format!("\"{d}\""));
        assert_eq!(json.trim_matches('"').parse(), Ok(d));
    }
    for bad in [ts(Timestamp::MAX.seconds + 1, 0), ts(0, -1)] {
        assert!(quelt::json::to_string(&bad).is_err() && !bad.is_valid());
    }
    for bad in [dur(1, -1), dur(DURATION_SECONDS + 1, 0)] {
        assert!(quelt::json::to_string(&bad).is_err() && !bad.is_valid());
    }
}
