//! Integers written straight into the output, without `core::fmt`.

use alloc::vec::Vec;

/// Appends `value` in decimal.
pub(crate) fn push_u64(out: &mut Vec<u8>, mut value: u64) {
    let mut digits = [0u8; 20];
    let mut at = digits.len();
    loop {
        at -= 1;
        digits[at] = b'0' + (value % 10) as u8;
        value /= 10;
        if value == 0 {
            break;
        }
    }
    out.extend_from_slice(&digits[at..]);
}

/// Appends `value` in decimal, with a minus sign when negative.
pub(crate) fn push_i64(out: &mut Vec<u8>, value: i64) {
    if value < 0 {
        out.push(b'-');
    }
    push_u64(out, value.unsigned_abs());
}

/// Appends `value` as `0x` and `width` lower-case hex digits.
pub(crate) fn push_hex(out: &mut Vec<u8>, value: u64, width: usize) {
    out.extend_from_slice(b"0x");
    for shift in (0..width).rev() {
        out.push(b"0123456789abcdef"[((value >> (shift * 4)) & 0xf) as usize]);
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn writes_integers() {
        let mut out = Vec::new();
        for v in [0, 7, -1, i64::MIN, i64::MAX] {
            push_i64(&mut out, v);
            out.push(b' ');
        }
        push_u64(&mut out, u64::MAX);
        out.push(b' ');
        push_hex(&mut out, 0xabc, 8);
        assert_eq!(
            core::str::from_utf8(&out).unwrap(),
            "0 7 -1 -9223372036854775808 9223372036854775807 18446744073709551615 0x00000abc"
        );
    }
}
