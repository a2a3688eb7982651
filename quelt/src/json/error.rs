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
        let message = shorten_quoted(message);
        Error {
            category,
            message,
            path,
            line,
            column,
        }
    }

    /// Moves the position of a data error to where the token at fault starts in `input`:
    /// `blamed`, when the parse knows it; else the token serde_json stopped on or before.
    /// serde_json reports the last byte it read: the end of a string or number it read (the
    /// token starts at its opening quote, or its first digit), or, for a value of the wrong
    /// type, what comes before the value (`:`, `,`, `[`, `{`, white space, or the start of a
    /// line: the value is the next token).
    pub(crate) fn placed(mut self, input: &[u8], blamed: Option<usize>) -> Self {
        if self.category != Category::Data || self.line == 0 || input.is_empty() {
            return self;
        }
        let at = blamed.or_else(|| token_start(input, self.line, self.column));
        if let Some(at) = at.filter(|&at| at < input.len()) {
            (self.line, self.column) = line_column(input, at);
        }
        self
    }

    /// The offset in `input` of the error's position.
    pub(crate) fn offset_in(&self, input: &[u8]) -> usize {
        offset_of(input, self.line, self.column)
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

/// `message` with every quoted token (in `"` or `` ` ``) cut to its first 40 characters and
/// `…`: serde_json's own errors repeat a string of the input whole (`invalid type: string
/// "..."`), which must not make an error of megabytes.
fn shorten_quoted(message: String) -> String {
    const MAX: usize = 40;
    if message.len() <= 2 * MAX {
        return message;
    }
    let mut out = String::with_capacity(2 * MAX);
    let mut chars = message.chars();
    while let Some(c) = chars.next() {
        out.push(c);
        if c != '"' && c != '`' {
            continue;
        }
        // Inside the token up to its closing quote (a backslash escapes the next character).
        let mut escaped = false;
        for (kept, inner) in chars.by_ref().enumerate() {
            if inner == c && !escaped {
                if kept > MAX {
                    out.push('…');
                }
                out.push(c);
                break;
            }
            escaped = inner == '\\' && !escaped;
            if kept < MAX {
                out.push(inner);
            }
        }
    }
    out
}

/// Where the token starts that serde_json names by the last byte it read, at `line` and
/// `column` (see [`Error::placed`]).
fn token_start(input: &[u8], line: usize, column: usize) -> Option<usize> {
    let stop = offset_of(input, line, column);
    let last = if column == 0 {
        None
    } else {
        input.get(stop).copied()
    };
    let bare = |b: u8| b.is_ascii_alphanumeric() || matches!(b, b'.' | b'+' | b'-');
    match last {
        None | Some(b':' | b',' | b'[' | b'{' | b' ' | b'\t' | b'\n' | b'\r') => {
            let after = if last.is_none() { stop } else { stop + 1 };
            let blank = input[after.min(input.len())..]
                .iter()
                .take_while(|b| b.is_ascii_whitespace())
                .count();
            Some(after + blank)
        }
        // The opening quote: the first quote before that no backslash escapes (a string
        // holds no other).
        Some(b'"') => (0..stop).rev().find(|&at| {
            input[at] == b'"'
                && input[..at]
                    .iter()
                    .rev()
                    .take_while(|&&b| b == b'\\')
                    .count()
                    % 2
                    == 0
        }),
        Some(b) if bare(b) => {
            Some(stop - input[..stop].iter().rev().take_while(|&&b| bare(b)).count())
        }
        _ => None,
    }
}

/// The offset of the byte at `line` and `column` (both from 1, as serde_json counts them:
/// column 0 is before the line's first byte, whose offset is then given).
fn offset_of(input: &[u8], line: usize, column: usize) -> usize {
    let line_start = input
        .iter()
        .enumerate()
        .filter(|(_, &b)| b == b'\n')
        .nth(line.saturating_sub(2))
        .map_or(0, |(at, _)| at + 1);
    let line_start = if line <= 1 { 0 } else { line_start };
    (line_start + column.saturating_sub(1)).min(input.len())
}

/// The line and column (from 1) of the byte at `offset`.
fn line_column(input: &[u8], offset: usize) -> (usize, usize) {
    let before = &input[..offset];
    let line = 1 + before.iter().filter(|&&b| b == b'\n').count();
    let line_start = before
        .iter()
        .rposition(|&b| b == b'\n')
        .map_or(0, |at| at + 1);
    (line, offset - line_start + 1)
}
