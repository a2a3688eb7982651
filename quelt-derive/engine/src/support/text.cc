/*
 * Strips matching UTF-8 byte sequences from both ends without decoding, returning a view into the
 * caller's bytes.
 */
#include "support/text.h"

namespace quelt {
namespace {

// Whole characters, lead byte included, so in valid UTF-8 a match at the end never splits a longer
// character.
constexpr std::string_view kWhiteSpace[] = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  // Removal can expose a character earlier in the table: " \tx" loses the space in pass one, the
  // tab in pass two, and pass three ends the loop.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        trimmed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        trimmed = true;
      }
    }
  }
  return text;
}

}  // namespace quelt
