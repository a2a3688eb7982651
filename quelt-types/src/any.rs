//! Messages packed into `Any`: by their [`Name`], or by a type URL given as text.

use alloc::borrow::ToOwned;
use alloc::string::String;
use core::fmt;

use quelt::{Message, Name};

use crate::Any;

/// Why [`Any::to_msg`] or [`Any::unpack`] gave no message.
#[derive(Debug, Clone, PartialEq)]
pub enum UnpackError {
    /// The `Any` holds another type.
    TypeMismatch {
        /// The full name of the type asked for.
        expected: String,
        /// The full name of the type the `Any` holds (its type URL after the last `/`).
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

#[cfg(feature = "std")]
impl std::error::Error for UnpackError {}

/// The type name of a type URL: what follows its last `/` (`type.googleapis.com/a.B` names
/// `a.B`), the whole text when it has none.
fn type_name(type_url: &str) -> &str {
    type_url.rsplit_once('/').map_or(type_url, |(_, name)| name)
}

impl Any {
    /// `message` encoded under its type URL, `type.googleapis.com/` and its full name.
    pub fn from_msg<M: Message + Name>(message: &M) -> Any {
        Any {
            type_url: M::type_url(),
            value: message.encode_to_vec(),
        }
    }

    /// Decodes the value as `M` if the `Any` holds `M`: the type URL's last path segment must
    /// be `M`'s full name, whatever comes before it.
    pub fn to_msg<M: Message + Default + Name>(&self) -> Result<M, UnpackError> {
        self.decode_as(M::FULL_NAME)
    }

    /// Whether the `Any` holds an `M`: its type URL's last path segment is `M`'s full name,
    /// whatever comes before it (libprotobuf's `Is<M>()`, python's `Is`). It says nothing
    /// of whether the value decodes.
    ///
    /// ```
    /// use quelt_types::{Any, Duration, Timestamp};
    ///
    /// let any = Any::from_msg(&Duration::from_seconds(3));
    /// assert!(any.is::<Duration>() && !any.is::<Timestamp>());
    /// let elsewhere = Any { type_url: "example.com/x/google.protobuf.Duration".into(), value: vec![] };
    /// assert!(elsewhere.is::<Duration>());
    /// ```
    pub fn is<M: Name>(&self) -> bool {
        self.type_name() == M::FULL_NAME
    }

    /// `message` encoded under `type_url`, by convention `type.googleapis.com/` and the
    /// message's full protobuf name ([`Any::from_msg`] writes that one).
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

    /// Decodes the value as `M` if the `Any` holds the type that `type_url` names, the same
    /// form of name that [`Any::pack`] takes. Like libprotobuf, only the type names (what
    /// follows the last `/`) are compared, so a bare full name (`pkg.Message`) also does.
    pub fn unpack<M: Message + Default>(&self, type_url: &str) -> Result<M, UnpackError> {
        self.decode_as(type_name(type_url))
    }

    fn decode_as<M: Message + Default>(&self, expected: &str) -> Result<M, UnpackError> {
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
    use crate::{Duration, FieldDescriptorProto, Timestamp};
    use alloc::string::ToString;
    use alloc::vec;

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
            Ok(duration)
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

    #[test]
    fn messages_pack_under_their_type_url_and_unpack_by_their_full_name() {
        let duration = Duration {
            seconds: 9,
            nanos: 1,
        };
        let any = Any::from_msg(&duration);
        assert_eq!(any.type_url, "type.googleapis.com/google.protobuf.Duration");
        assert_eq!(any.to_msg::<Duration>(), Ok(duration));
        assert_eq!(any, Any::pack(&duration, Duration::type_url()));
        // Both string forms take the same names as the typed ones.
        assert_eq!(any.unpack::<Duration>(&Duration::type_url()), Ok(duration));

        let nested = crate::field_descriptor_proto::Label::Repeated;
        assert_eq!(
            crate::field_descriptor_proto::Label::type_url(),
            "type.googleapis.com/google.protobuf.FieldDescriptorProto.Label"
        );
        assert_eq!(nested.as_str_name(), "LABEL_REPEATED");
        let field = FieldDescriptorProto {
            name: Some("f".into()),
            ..Default::default()
        };
        assert_eq!(Any::from_msg(&field).to_msg(), Ok(field));
    }

    #[test]
    fn the_last_path_segment_must_be_the_full_name() {
        let value = Duration::default().encode_to_vec();
        // (type URL held, whether it holds a Duration)
        let cases = [
            ("type.googleapis.com/google.protobuf.Duration", true),
            ("example.com/a/b/google.protobuf.Duration", true),
            ("google.protobuf.Duration", true),
            ("type.googleapis.com/google.protobuf.Timestamp", false),
            ("type.googleapis.com/protobuf.Duration", false),
            ("type.googleapis.com/google.protobuf.Duration/", false),
            ("type.googleapis.com/Duration", false),
            ("", false),
        ];
        for (type_url, holds) in cases {
            let any = Any {
                type_url: type_url.into(),
                value: value.clone(),
            };
            let got = any.to_msg::<Duration>();
            assert_eq!(any.is::<Duration>(), holds, "{type_url}");
            if holds {
                assert_eq!(got, Ok(Duration::default()), "{type_url}");
            } else {
                let found = type_url.rsplit('/').next().unwrap();
                assert_eq!(
                    got,
                    Err(UnpackError::TypeMismatch {
                        expected: "google.protobuf.Duration".into(),
                        found: found.into(),
                    }),
                    "{type_url}"
                );
            }
        }
    }

    #[test]
    fn a_mismatch_names_both_types() {
        let any = Any::from_msg(&Timestamp::default());
        let error = any.to_msg::<Duration>().unwrap_err();
        assert_eq!(
            error.to_string(),
            "the Any holds google.protobuf.Timestamp, not google.protobuf.Duration"
        );
    }
}
