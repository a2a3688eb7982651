//! The text format's tokens: identifiers, numbers, string literals and one-character symbols,
//! with `#` comments and white space between them, each token with its line and column.

use alloc::vec::Vec;

use super::escape::unescape_into;
use super::ParseError;

/// One token, borrowing its spelling from the input.
#[derive(Clone, Debug, PartialEq)]
pub(crate) enum Token<'a> {
    /// `[A-Za-z_][A-Za-z0-9_]*`
    Ident(&'a str),
    /// A decimal, `0x` hex or `0`-prefixed octal integer, without sign.
    Int(&'a str),
    /// A number with a point, an exponent or an `f` suffix (the suffix removed).
    Float(&'a str),
    /// One string literal, its escapes already read.
    Str(Vec<u8>),
    /// Any other single character: `{ } < > [ ] : ; , / . -` and the rest.
    Symbol(u8),
    /// The end of the input.
    End,
}

/// Where a token starts: one-based line and column (in bytes), as editors count them.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Default)]
pub struct Position {
    /// The line, from 1.
    pub line: usize,
    /// The column in bytes, from 1.
    pub column: usize,
}

/// A place in the input of a [`Lexer`]: its offset and line.
#[derive(Clone, Copy, Debug)]
pub(crate) struct Checkpoint {
    pub(crate) at: usize,
    line: usize,
    line_start: usize,
}

#[derive(Clone)]
pub(crate) struct Lexer<'a> {
    input: &'a [u8],
    text: &'a str,
    at: usize,
    line: usize,
    line_start: usize,
}

impl<'a> Lexer<'a> {
    pub(crate) fn new(text: &'a str) -> Lexer<'a> {
        Lexer {
            input: text.as_bytes(),
            text,
            at: 0,
            line: 1,
            line_start: 0,
        }
    }

    /// Where the lexer stands, to come back to with [`Lexer::resume`].
    pub(crate) fn checkpoint(&self) -> Checkpoint {
        Checkpoint {
            at: self.at,
            line: self.line,
            line_start: self.line_start,
        }
    }

    /// Goes back (or on) to where `checkpoint` was taken.
    pub(crate) fn resume(&mut self, checkpoint: Checkpoint) {
        self.at = checkpoint.at;
        self.line = checkpoint.line;
        self.line_start = checkpoint.line_start;
    }

    fn position(&self) -> Position {
        Position {
            line: self.line,
            column: self.at - self.line_start + 1,
        }
    }

    fn skip_blank(&mut self) {
        while let Some(&b) = self.input.get(self.at) {
            match b {
                b'\n' => {
                    self.at += 1;
                    self.line += 1;
                    self.line_start = self.at;
                }
                b' ' | b'\t' | b'\r' | 0x0b | 0x0c => self.at += 1,
                b'#' => {
                    // A NUL ends a comment, as in libprotobuf, and is then refused.
                    while self
                        .input
                        .get(self.at)
                        .is_some_and(|&c| c != b'\n' && c != 0)
                    {
                        self.at += 1;
                    }
                }
                _ => break,
            }
        }
    }

    /// The next token and where it starts.
    pub(crate) fn next(&mut self) -> Result<(Token<'a>, Position), ParseError> {
        self.skip_blank();
        let start = self.position();
        let Some(&b) = self.input.get(self.at) else {
            return Ok((Token::End, start));
        };
        let token = match b {
            b'a'..=b'z' | b'A'..=b'Z' | b'_' => {
                let begin = self.at;
                while self
                    .input
                    .get(self.at)
                    .is_some_and(|&c| c.is_ascii_alphanumeric() || c == b'_')
                {
                    self.at += 1;
                }
                Token::Ident(&self.text[begin..self.at])
            }
            b'0'..=b'9' => self.number(start)?,
            b'.' if self.input.get(self.at + 1).is_some_and(u8::is_ascii_digit) => {
                self.number(start)?
            }
            b'"' | b'\'' => self.string(b, start)?,
            _ => {
                self.at += 1;
                Token::Symbol(b)
            }
        };
        Ok((token, start))
    }

    fn digits(&mut self, accept: fn(&u8) -> bool) -> usize {
        let begin = self.at;
        while self.input.get(self.at).is_some_and(accept) {
            self.at += 1;
        }
        self.at - begin
    }

    fn number(&mut self, start: Position) -> Result<Token<'a>, ParseError> {
        let begin = self.at;
        let peek = |lexer: &Self, offset: usize| lexer.input.get(lexer.at + offset).copied();
        let mut float = false;
        if peek(self, 0) == Some(b'0') && matches!(peek(self, 1), Some(b'x' | b'X')) {
            self.at += 2;
            if self.digits(u8::is_ascii_hexdigit) == 0 {
                return Err(ParseError::at(
                    start,
                    "\"0x\" must be followed by hex digits",
                ));
            }
        } else if peek(self, 0) == Some(b'0') && peek(self, 1).is_some_and(|c| c.is_ascii_digit()) {
            self.at += 1;
            self.digits(|c| (b'0'..=b'7').contains(c));
            if peek(self, 0).is_some_and(|c| c.is_ascii_digit()) {
                return Err(ParseError::at(
                    start,
                    "numbers starting with a leading zero must be in octal",
                ));
            }
        } else {
            self.digits(u8::is_ascii_digit);
            if peek(self, 0) == Some(b'.') {
                float = true;
                self.at += 1;
                self.digits(u8::is_ascii_digit);
            }
            if matches!(peek(self, 0), Some(b'e' | b'E')) {
                float = true;
                self.at += 1;
                if matches!(peek(self, 0), Some(b'+' | b'-')) {
                    self.at += 1;
                }
                if self.digits(u8::is_ascii_digit) == 0 {
                    return Err(ParseError::at(
                        start,
                        "\"e\" must be followed by an exponent",
                    ));
                }
            }
        }
        let end = self.at;
        if !self.text[begin..end].starts_with("0x") && matches!(peek(self, 0), Some(b'f' | b'F')) {
            if self.text[begin..end].starts_with('0') && !float && end - begin > 1 {
                return Err(ParseError::at(
                    start,
                    "an octal number can not take a float suffix",
                ));
            }
            float = true;
            self.at += 1;
        }
        if peek(self, 0).is_some_and(|c| c.is_ascii_alphanumeric() || c == b'_' || c == b'.') {
            return Err(ParseError::at(
                start,
                "a number must be followed by a space or a symbol",
            ));
        }
        let text = &self.text[begin..end];
        Ok(if float {
            Token::Float(text)
        } else {
            Token::Int(text)
        })
    }

    fn string(&mut self, quote: u8, start: Position) -> Result<Token<'a>, ParseError> {
        self.at += 1;
        let begin = self.at;
        loop {
            match self.input.get(self.at) {
                None | Some(b'\n' | 0) => {
                    return Err(ParseError::at(
                        start,
                        "string literal ends before its closing quote",
                    ))
                }
                Some(b'\\') => self.at += 2.min(self.input.len() - self.at),
                Some(&c) if c == quote => break,
                Some(_) => self.at += 1,
            }
        }
        let body = &self.input[begin..self.at];
        self.at += 1;
        let mut bytes = Vec::with_capacity(body.len());
        unescape_into(body, &mut bytes).map_err(|e| ParseError::at(start, e.message()))?;
        Ok(Token::Str(bytes))
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use alloc::string::ToString;

    fn lex(text: &str) -> Result<Vec<Token<'_>>, alloc::string::String> {
        let mut lexer = Lexer::new(text);
        let mut tokens = Vec::new();
        loop {
            match lexer.next() {
                Ok((Token::End, _)) => return Ok(tokens),
                Ok((token, _)) => tokens.push(token),
                Err(e) => return Err(e.to_string()),
            }
        }
    }

    #[test]
    fn reads_tokens() {
        use Token::*;
        let cases: &[(&str, &[Token])] = &[
            (
                "a_1: -12 # comment\n}",
                &[
                    Ident("a_1"),
                    Symbol(b':'),
                    Symbol(b'-'),
                    Int("12"),
                    Symbol(b'}'),
                ],
            ),
            (
                "0x1F 017 0 9",
                &[Int("0x1F"), Int("017"), Int("0"), Int("9")],
            ),
            (
                "1.5 .5 1e3 1E-3 2.f 1f 0f 3F",
                &[
                    Float("1.5"),
                    Float(".5"),
                    Float("1e3"),
                    Float("1E-3"),
                    Float("2."),
                    Float("1"),
                    Float("0"),
                    Float("3"),
                ],
            ),
            (
                "'a\\n' \"b'\"",
                &[Str(b"a\n".to_vec()), Str(b"b'".to_vec())],
            ),
            (
                "[a.b/c]<>",
                &[
                    Symbol(b'['),
                    Ident("a"),
                    Symbol(b'.'),
                    Ident("b"),
                    Symbol(b'/'),
                    Ident("c"),
                    Symbol(b']'),
                    Symbol(b'<'),
                    Symbol(b'>'),
                ],
            ),
        ];
        for &(text, tokens) in cases {
            assert_eq!(lex(text).as_deref(), Ok(tokens), "{text}");
        }
    }

    #[test]
    fn refuses_malformed_tokens_with_their_position() {
        let cases = [
            (
                "a: 'x\ny'",
                "1:4: string literal ends before its closing quote",
            ),
            (
                "\n  'x",
                "2:3: string literal ends before its closing quote",
            ),
            (
                "09",
                "1:1: numbers starting with a leading zero must be in octal",
            ),
            ("0x", "1:1: \"0x\" must be followed by hex digits"),
            ("1e", "1:1: \"e\" must be followed by an exponent"),
            (
                "12abc",
                "1:1: a number must be followed by a space or a symbol",
            ),
            (
                "1.2.3",
                "1:1: a number must be followed by a space or a symbol",
            ),
            ("'\\q'", "1:1: invalid escape sequence in string literal"),
        ];
        for (text, message) in cases {
            assert_eq!(lex(text), Err(message.to_string()), "{text:?}");
        }
    }
}
