//! The string forms of `google.protobuf.Timestamp` and `google.protobuf.Duration`, as JSON
//! prints them (with the error of a value out of range) and reads them.

use crate::time::{duration_in_range, timestamp_in_range, write_duration, write_timestamp};
pub(crate) use crate::time::{parse_duration, parse_timestamp};

/// The RFC 3339 form of a timestamp, always in UTC (`Z`); an error outside years 1 to 9999 or
/// with nanoseconds outside 0..1e9.
pub(crate) fn format_timestamp(seconds: i64, nanos: i32) -> Result<String, String> {
    if !timestamp_in_range(seconds, nanos) {
        return Err(format!(
            "Timestamp out of range: {seconds} seconds, {nanos} nanoseconds"
        ));
    }
    let mut out = String::with_capacity(30);
    // Infallible: writing to a String.
    let _ = write_timestamp(seconds, nanos, &mut out);
    Ok(out)
}

/// The string form of a duration; an error out of range or when the signs of seconds and
/// nanoseconds differ.
pub(crate) fn format_duration(seconds: i64, nanos: i32) -> Result<String, String> {
    if !duration_in_range(seconds, nanos) {
        return Err(format!(
            "Duration out of range: {seconds} seconds, {nanos} nanoseconds"
        ));
    }
    let mut out = String::with_capacity(24);
    let _ = write_duration(seconds, nanos, &mut out);
    Ok(out)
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
