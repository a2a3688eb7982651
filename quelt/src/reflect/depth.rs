//! How deep the formats beyond binary let messages nest: the rule binary decoding keeps, so
//! that an input is accepted or refused at the same depth whatever its format, and what one
//! format accepts converts to the others.
//!
//! Every level is what binary decoding spends one unit of its
//! [`DecodeContext`](crate::encoding::DecodeContext) budget on: a nested message or group, and
//! a map entry (so a message in a map value is two levels below the map's message). A
//! well-known type counts as the messages it is on the wire: `Struct` → entry → `Value` →
//! `Struct` makes each `{"a":{...}}` of a `Struct` three levels, and each `[[...]]` of a
//! `ListValue` two. The message an `Any` holds is one level below the `Any`.

use core::fmt;

use crate::encoding::RECURSION_LIMIT;

/// The deepest recursion limit the JSON and text options take: larger settings are lowered to
/// it. The parsers recurse once per level, which costs up to some 7 KB of stack in an
/// unoptimized build (text) and 4 KB (JSON from a `serde_json::Value`), so that this many
/// levels fit a thread of 2 MiB, Rust's default for spawned threads.
pub const MAX_RECURSION_LIMIT: u32 = 200;

/// Where a walk is: the level of the current message (0 for the message it started from)
/// and how many levels it may go down.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) struct Depth {
    level: u32,
    limit: u32,
}

impl Default for Depth {
    fn default() -> Depth {
        Depth::new(RECURSION_LIMIT)
    }
}

impl Depth {
    /// The top of a walk that may go `limit` levels down (at most [`MAX_RECURSION_LIMIT`]).
    pub(crate) const fn new(limit: u32) -> Depth {
        Depth {
            level: 0,
            limit: clamp_limit(limit),
        }
    }

    /// One level further down: a nested message or group, a map entry, the message in an
    /// `Any`.
    #[inline]
    pub(crate) fn enter(self) -> Result<Depth, TooDeep> {
        if self.level >= self.limit {
            return Err(TooDeep { limit: self.limit });
        }
        Ok(Depth {
            level: self.level + 1,
            limit: self.limit,
        })
    }

    /// Back up one level from where [`enter`](Depth::enter) led.
    #[inline]
    pub(crate) fn leave(self) -> Depth {
        Depth {
            level: self.level.saturating_sub(1),
            limit: self.limit,
        }
    }

    /// The levels still open below this one.
    #[cfg(test)]
    fn remaining(self) -> u32 {
        self.limit - self.level
    }
}

/// A recursion limit as a walk keeps it: at most [`MAX_RECURSION_LIMIT`].
pub(crate) const fn clamp_limit(limit: u32) -> u32 {
    if limit > MAX_RECURSION_LIMIT {
        MAX_RECURSION_LIMIT
    } else {
        limit
    }
}

/// A walk went past its limit.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) struct TooDeep {
    limit: u32,
}

impl fmt::Display for TooDeep {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "nesting deeper than {} levels", self.limit)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn a_walk_admits_as_many_levels_as_binary_decoding() {
        // Binary decoding's budget of `limit` admits `limit` nested levels below the top.
        let mut depth = Depth::new(3);
        for _ in 0..3 {
            depth = depth.enter().unwrap();
        }
        assert_eq!(depth.remaining(), 0);
        assert_eq!(
            depth.enter().unwrap_err().to_string(),
            "nesting deeper than 3 levels"
        );
        assert_eq!(depth.leave().remaining(), 1);
        assert_eq!(Depth::new(u32::MAX).remaining(), MAX_RECURSION_LIMIT);
        assert_eq!(Depth::default().remaining(), RECURSION_LIMIT);
    }
}
