use alloc::string::String;
use core::fmt;

pub use super::lexer::Position;

/// Why a text-format message did not parse, and where: the line and column of the token at
/// fault.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct ParseError {
    position: Position,
    message: String,
}

impl ParseError {
    pub(crate) fn at(position: Position, message: impl Into<String>) -> ParseError {
        ParseError {
            position,
            message: message.into(),
        }
    }

    /// Where the fault is.
    pub fn position(&self) -> Position {
        self.position
    }

    /// What is wrong, without the position.
    pub fn message(&self) -> &str {
        &self.message
    }
}

impl fmt::Display for ParseError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            f,
            "{}:{}: {}",
            self.position.line, self.position.column, self.message
        )
    }
}

#[cfg(feature = "std")]
impl std::error::Error for ParseError {}
