/*
 * Renders an Error and its chain of causes as the report text, and throws when the wrong side of a
 * Result is read.
 */
#include "support/error.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace quelt {
namespace {

// Appends `message`, indenting every line after the first by `indent` spaces.
void append_indented(std::string &out, const std::string &message, size_t indent) {
  for (char c : message) {
    out += c;
    if (c == '\n') out.append(indent, ' ');
  }
}

}  // namespace

void bad_result_access(bool wanted_value) {
  throw std::logic_error(wanted_value ? "the value of a failed Result was read"
                                      : "the error of a successful Result was read");
}

std::string render_report(const Error &error) {
  if (error.bare()) return error.message();
  std::string out = "called `Result::unwrap()` on an `Err` value: " + error.message();
  std::vector<const Error *> causes;
  // Outermost cause first. The chain is gathered before printing because its length picks the
  // layout: a single cause goes unnumbered, several are numbered from 0.
  for (const Error *c = error.cause(); c != nullptr; c = c->cause()) causes.push_back(c);
  if (causes.empty()) return out;
  out += "\n\nCaused by:";
  if (causes.size() == 1) {
    out += "\n    ";
    append_indented(out, causes[0]->message(), 4);
    return out;
  }
  for (size_t i = 0; i < causes.size(); ++i) {
    char number[32];
    // Five columns for the number plus the colon and space make 7, the indent given to
    // continuation lines below.
    std::snprintf(number, sizeof number, "\n%5zu: ", i);
    out += number;
    append_indented(out, causes[i]->message(), 7);
  }
  return out;
}

}  // namespace quelt
