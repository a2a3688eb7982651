//! The error of printing and parsing JSON.

use std::fmt;

/// What went wrong.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
#[non_exhaustive]
pub enum Category {
    /// The input is not JSON.
    Syntax,
    /// The input is JSON but not the JSON of the message: a wrong type, an unknown field, a
    /// value out of range, nesting too deep.
    Data,
    /// The input ended inside a value.
    Eof,
    /// Reading or writing failed.
    Io,
    /// The message has no JSON form: a `Timestamp` or `Duration` out of range, a `FieldMask`
    /// path without a lowerCamelCase form, an `Any` of a type not registered.
    Print,
}

/// A JSON printing or parsing error: what is wrong and, for parsing, where: the path of the
/// field (`repeatedNestedMessage[1].a`) and the line and column in the input.
#[derive(Clone, Debug)]
pub struct Error {
    category: Category,
    message: String,
    path: String,
    line: usize,
    column: usize,
}

impl Error {
    pub(crate) fn new(category: Category, message: String, path: String) -> Self {
        Error {
            category,
            message,
            path,
            line: 0,
            column: 0,
        }
    }

    /// Takes a serde_json error, whose text ends with its position, and the path of the field
    /// being read when it happened.
    pub(crate) fn from_serde_json(error: serde_json::Error, path: String) -> Self {
        let category = match error.classify() {
            serde_json::error::Category::Io => Category::Io,
            serde_json::error::Category::Syntax => Category::Syntax,
            serde_json::error::Category::Data => Category::Data,
            serde_json::error::Category::Eof => Category::Eof,
        };
        let (line, column) = (error.line(), error.column());
        let mut message = error.to_string();
        let position = format!(" at line {line} column {column}");
        if line != 0 && message.ends_with(&position) {
            message.truncate(message.len() - position.len());
        }
        Error {
            category,
            message,
            path,
            line,
            column,
        }
    }

    /// What went wrong.
    pub fn category(&self) -> Category {
        self.category
    }

    /// The description, without path and position.
    pub fn message(&self) -> &str {
        &self.message
    }

    /// The path of the field at fault, as JSON names it (`a.b[2]["key"]`); empty at the top.
    pub fn path(&self) -> &str {
        &self.path
    }

    /// The line of the input (from 1), or 0 when there is no input position.
    pub fn line(&self) -> usize {
        self.line
    }

    /// The column of the input (from 1), or 0 when there is no input position.
    pub fn column(&self) -> usize {
        self.column
    }
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        if !self.path.is_empty() {
            write!(f, "{}: ", self.path)?;
        }
        f.write_str(&self.message)?;
        if self.line != 0 {
            write!(f, " at line {} column {}", self.line, self.column)?;
        }
        Ok(())
    }
}

impl std::error::Error for Error {}
