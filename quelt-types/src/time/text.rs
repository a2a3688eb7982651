//! The string forms of `Timestamp` and `Duration` that protobuf's JSON mapping prints and
//! reads, shared with `quelt::json`, and a small stack buffer for padding them as a whole.

use core::fmt::{self, Write};

pub(crate) use quelt::time::{
    duration_in_range, parse_duration, parse_timestamp, timestamp_in_range, write_duration,
    write_timestamp,
};

/// A text of at most 32 bytes on the stack, so that a form can be padded as a whole.
pub(crate) struct Short {
    bytes: [u8; 32],
    len: usize,
}

impl Short {
    pub(crate) fn new() -> Short {
        Short {
            bytes: [0; 32],
            len: 0,
        }
    }

    pub(crate) fn as_str(&self) -> &str {
        // Only whole `str`s are ever written.
        core::str::from_utf8(&self.bytes[..self.len]).unwrap_or_default()
    }
}

impl Write for Short {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        let end = self.len + s.len();
        self.bytes
            .get_mut(self.len..end)
            .ok_or(fmt::Error)?
            .copy_from_slice(s.as_bytes());
        self.len = end;
        Ok(())
    }
}
