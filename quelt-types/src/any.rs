//! Messages packed into `Any` by type URL.

use core::fmt;

use quelt::Message;

use crate::Any;

/// Why [`Any::unpack`] gave no message.
#[derive(Debug, Clone, PartialEq)]
pub enum UnpackError {
    /// The `Any` holds another type.
    TypeMismatch {
        /// The type name asked for.
        expected: String,
        /// The type name the `Any` holds.
        found: String,
    },
    /// The value does not decode as the type asked for.
    Decode(quelt::DecodeError),
}

impl fmt::Display for UnpackError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            UnpackError::TypeMismatch { expected, found } => {
                write!(f, "the Any holds {found}, not {expected}")
            }
            UnpackError::Decode(e) => write!(f, "the Any's value does not decode: {e}"),
        }
    }
}

impl std::error::Error for UnpackError {}

/// The type name of a type URL: what follows its last `/` (`type.googleapis.com/a.B` names
/// `a.B`), the whole text when it has none.
fn type_name(type_url: &str) -> &str {
    type_url.rsplit_once('/').map_or(type_url, |(_, name)| name)
}

impl Any {
    /// `message` encoded under `type_url`, by convention `type.googleapis.com/` and the
    /// message's full protobuf name.
    pub fn pack<M: Message>(message: &M, type_url: impl Into<String>) -> Any {
        Any {
            type_url: type_url.into(),
            value: message.encode_to_vec(),
        }
    }

    /// The full protobuf name of the packed type: the type URL after its last `/`.
    pub fn type_name(&self) -> &str {
        type_name(&self.type_url)
    }

    /// Decodes the value as `M` if the `Any` holds the type that `type_url` names. Like
    /// libprotobuf, only the type names are compared, so `type_url` may be a whole URL or just
    /// the full name (`pkg.Message`).
    pub fn unpack<M: Message + Default>(&self, type_url: &str) -> Result<M, UnpackError> {
        let expected = type_name(type_url);
        if expected != self.type_name() {
            return Err(UnpackError::TypeMismatch {
                expected: expected.to_owned(),
                found: self.type_name().to_owned(),
            });
        }
        M::decode(self.value.as_slice()).map_err(UnpackError::Decode)
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::{Duration, Timestamp};

    #[test]
    fn packs_and_unpacks_by_type_name() {
        let duration = Duration {
            seconds: -4,
            nanos: -5,
        };
        let any = Any::pack(&duration, "type.googleapis.com/google.protobuf.Duration");
        assert_eq!(any.type_name(), "google.protobuf.Duration");
        assert_eq!(
            any.unpack::<Duration>("google.protobuf.Duration"),
            Ok(duration.clone())
        );
        assert_eq!(
            any.unpack::<Duration>("example.com/x/google.protobuf.Duration"),
            Ok(duration)
        );
        assert_eq!(
            any.unpack::<Timestamp>("type.googleapis.com/google.protobuf.Timestamp"),
            Err(UnpackError::TypeMismatch {
                expected: "google.protobuf.Timestamp".into(),
                found: "google.protobuf.Duration".into(),
            })
        );
    }

    #[test]
    fn a_value_that_does_not_decode_is_an_error() {
        let any = Any {
            type_url: "google.protobuf.Duration".into(),
            value: vec![0x08],
        };
        assert!(matches!(
            any.unpack::<Duration>("google.protobuf.Duration"),
            Err(UnpackError::Decode(_))
        ));
    }
}
