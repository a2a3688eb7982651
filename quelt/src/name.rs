//! The `Name` trait.

use alloc::string::String;

/// The prefix of the type URLs that `google.protobuf.Any` holds by convention.
pub const TYPE_URL_PREFIX: &str = "type.googleapis.com/";

/// The protobuf name of a message or enumeration: what `Any` type URLs, descriptors, JSON and
/// the text format name it by.
///
/// quelt-build writes it for every type it generates, and `#[derive(quelt::Reflect)]` for a
/// message or enumeration given `#[reflect(package = "...")]`, from the same names. Any other
/// type implements it in three lines; `FULL_NAME` is `PACKAGE.NAME` (just `NAME` without a
/// package), and a nested type's `NAME` is its dotted path from the package (`Outer.Inner`):
///
/// ```
/// # #[derive(Default)] struct Reading {}
/// impl quelt::Name for Reading {
///     const NAME: &'static str = "Reading";
///     const PACKAGE: &'static str = "sensors.v1";
///     const FULL_NAME: &'static str = "sensors.v1.Reading";
/// }
///
/// use quelt::Name;
/// assert_eq!(Reading::full_name(), "sensors.v1.Reading");
/// assert_eq!(Reading::type_url(), "type.googleapis.com/sensors.v1.Reading");
/// ```
#[diagnostic::on_unimplemented(
    message = "`{Self}` has no protobuf name",
    label = "derive `quelt::Reflect` with `#[reflect(package = \"...\")]` on `{Self}`",
    note = "or implement `quelt::Name` for it by hand"
)]
pub trait Name {
    /// The name within the package, nested types after their outer ones: `Contact`,
    /// `Contact.Phone`.
    const NAME: &'static str;
    /// The package, empty for a file without one: `acme.v1`.
    const PACKAGE: &'static str;
    /// The fully qualified name without a leading dot: `acme.v1.Contact.Phone`. A constant, so
    /// that comparing against it allocates nothing.
    const FULL_NAME: &'static str;

    /// [`FULL_NAME`](Name::FULL_NAME) as a `String`.
    fn full_name() -> String {
        Self::FULL_NAME.into()
    }

    /// The type URL that `Any` holds this type under: `type.googleapis.com/acme.v1.Contact`.
    fn type_url() -> String {
        let mut url = String::with_capacity(TYPE_URL_PREFIX.len() + Self::FULL_NAME.len());
        url.push_str(TYPE_URL_PREFIX);
        url.push_str(Self::FULL_NAME);
        url
    }
}
