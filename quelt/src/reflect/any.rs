//! The two fields of a `google.protobuf.Any`, read in place from its encoding: a format that
//! prints an `Any` holding an `Any` goes down the chain without copying each level's bytes.

use crate::encoding::{
    check_wire_type, decode_key, decode_length, skip_field, DecodeContext, WireType,
};
use crate::{DecodeError, DecodeErrorKind};

/// `type_url` (field 1) and `value` (field 2) of the `Any` that `bytes` encode, borrowed
/// from them; the last of a field given twice counts, as in decoding.
pub(crate) fn any_parts_in(mut bytes: &[u8]) -> Result<(&str, &[u8]), DecodeError> {
    let (mut url, mut value): (&[u8], &[u8]) = (&[], &[]);
    while !bytes.is_empty() {
        let (tag, wire_type) = decode_key(&mut bytes)?;
        match tag {
            1 | 2 => {
                check_wire_type(WireType::LengthDelimited, wire_type)?;
                let len = decode_length(&mut bytes)?;
                let (field, rest) = bytes.split_at(len);
                bytes = rest;
                if tag == 1 {
                    url = field;
                } else {
                    value = field;
                }
            }
            _ => skip_field(wire_type, tag, &mut bytes, DecodeContext::default())?,
        }
    }
    let url =
        core::str::from_utf8(url).map_err(|_| DecodeError::from(DecodeErrorKind::InvalidUtf8))?;
    Ok((url, value))
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn the_parts_are_read_in_place_the_last_of_each_counting() {
        let bytes = [0x0a, 1, b'a', 0x12, 2, 7, 8, 0x18, 5, 0x0a, 1, b'b'];
        assert_eq!(any_parts_in(&bytes).unwrap(), ("b", &[7u8, 8][..]));
        assert_eq!(any_parts_in(&[]).unwrap(), ("", &[][..]));
        assert!(any_parts_in(&[0x0a, 5, b'a']).is_err());
        assert!(any_parts_in(&[0x0a, 1, 0xff]).is_err());
        assert!(any_parts_in(&[0x08, 1]).is_err());
    }
}
