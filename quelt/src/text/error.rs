use alloc::string::String;
use core::fmt;

pub use super::lexer::Position;

/// Why a text-format message did not parse, and where: the line and column where the token or
/// value at fault starts, and the path of the field it is in (`items[2].name`, `stock["tea"]`).
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct ParseError {
    position: Position,
    path: String,
    message: String,
}

impl ParseError {
    pub(crate) fn at(position: Position, message: impl Into<String>) -> ParseError {
        ParseError {
            position,
            path: String::new(),
            message: message.into(),
        }
    }

    /// The error as seen from outside `step`: a field name, or a bracketed list index, map key
    /// or `Any` type, as the error travels out of it.
    pub(crate) fn within(mut self, step: &str) -> ParseError {
        let mut path = String::with_capacity(step.len() + 1 + self.path.len());
        path.push_str(step);
        if !self.path.is_empty() && !self.path.starts_with('[') {
            path.push('.');
        }
        path.push_str(&self.path);
        self.path = path;
        self
    }

    /// Where the fault is.
    pub fn position(&self) -> Position {
        self.position
    }

    /// The path of the field at fault, as the text names it (`child.items[2].name`); empty
    /// when the fault is in the top message's own syntax or fields.
    pub fn path(&self) -> &str {
        &self.path
    }

    /// What is wrong, without the position and path.
    pub fn message(&self) -> &str {
        &self.message
    }
}

impl fmt::Display for ParseError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{}:{}: ", self.position.line, self.position.column)?;
        if !self.path.is_empty() {
            write!(f, "{}: ", self.path)?;
        }
        f.write_str(&self.message)
    }
}

#[cfg(feature = "std")]
impl std::error::Error for ParseError {}
