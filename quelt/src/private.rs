//! What derived code calls beyond the wire format: the `Debug` forms of enumeration fields and of
//! whole messages, and the naming of a field's decoding failure, defined once here instead of in
//! every derived impl. Not a stable interface.

use alloc::vec::Vec;
use core::fmt;

/// The stored value (`i32`, `Option<i32>` or `Vec<i32>`) of an enumeration field, printed
/// with the enumeration's variant names; a number that is no variant prints as the number.
/// The second member is the enumeration's `from_i32`.
pub struct EnumDebug<'a, S: ?Sized, E>(pub &'a S, pub fn(i32) -> Option<E>);

impl<E: fmt::Debug> fmt::Debug for EnumDebug<'_, i32, E> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        match (self.1)(*self.0) {
            None => fmt::Debug::fmt(&self.0, f),
            Some(en) => fmt::Debug::fmt(&en, f),
        }
    }
}

impl<E: fmt::Debug> fmt::Debug for EnumDebug<'_, Option<i32>, E> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        fmt::Debug::fmt(&self.0.as_ref().map(|v| EnumDebug(v, self.1)), f)
    }
}

impl<E: fmt::Debug> fmt::Debug for EnumDebug<'_, Vec<i32>, E> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.debug_list()
            .entries(self.0.iter().map(|v| EnumDebug(v, self.1)))
            .finish()
    }
}

/// A map with enumeration values, printed with the values' variant names.
pub struct EnumMapDebug<'a, M, E>(pub &'a M, pub fn(i32) -> Option<E>);

impl<'a, M, K, E> fmt::Debug for EnumMapDebug<'a, M, E>
where
    &'a M: IntoIterator<Item = (&'a K, &'a i32)>,
    K: fmt::Debug + 'a,
    E: fmt::Debug,
{
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.debug_map()
            .entries(self.0.into_iter().map(|(k, v)| (k, EnumDebug(v, self.1))))
            .finish()
    }
}

/// A named struct's `Debug` text, from its fields' names and values in declaration order:
/// what `f.debug_struct(name).field(..)...finish()` prints, for one call in derived code.
pub fn debug_struct(
    f: &mut fmt::Formatter<'_>,
    name: &str,
    names: &[&str],
    values: &[&dyn fmt::Debug],
) -> fmt::Result {
    let mut out = f.debug_struct(name);
    for (name, value) in names.iter().zip(values) {
        out.field(name, value);
    }
    out.finish()
}

/// A tuple struct's `Debug` text, like [`debug_struct`].
pub fn debug_tuple(
    f: &mut fmt::Formatter<'_>,
    name: &str,
    values: &[&dyn fmt::Debug],
) -> fmt::Result {
    let mut out = f.debug_tuple(name);
    for value in values {
        out.field(value);
    }
    out.finish()
}

/// A field's decoding result, a failure carrying the message's and the field's name: what each
/// arm of a derived `merge_field` returns. In line, as the closure it stands for was.
#[inline(always)]
pub fn in_field(
    result: Result<(), crate::DecodeError>,
    message: &'static str,
    field: &'static str,
) -> Result<(), crate::DecodeError> {
    match result {
        Ok(()) => Ok(()),
        Err(e) => Err(e.pushed(message, field)),
    }
}
