#include "emit/docs.h"

#include <algorithm>
#include <cctype>

namespace quelt::gen {
namespace {

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string line(text.substr(start, end - start));
    // Control characters other than tabs would end up in the source verbatim.
    std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

// Columns of leading white space, a tab counting as four.
size_t indent_of(const std::string &line) {
  size_t columns = 0;
  for (const char c : line) {
    if (c == ' ') {
      ++columns;
    } else if (c == '\t') {
      columns += 4;
    } else {
      break;
    }
  }
  return columns;
}

std::string strip_columns(const std::string &line, size_t columns) {
  size_t i = 0;
  size_t removed = 0;
  while (i < line.size() && removed < columns && (line[i] == ' ' || line[i] == '\t')) {
    removed += line[i] == '\t' ? 4 : 1;
    ++i;
  }
  return line.substr(i);
}

// "```" or "~~~" (three or more) at the start of the trimmed line: the fence's characters.
std::string fence_of(const std::string &line) {
  const std::string trimmed = strip_columns(line, line.size() * 4);
  if (trimmed.size() < 3) return "";
  const char c = trimmed[0];
  if (c != '`' && c != '~') return "";
  size_t n = 0;
  while (n < trimmed.size() && trimmed[n] == c) ++n;
  return n >= 3 ? trimmed.substr(0, n) : "";
}

// The column where a list item's text starts (`- item`, `* item`, `1. item`), or 0 when the line
// starts no list item.
size_t list_content(const std::string &line) {
  const size_t indent = indent_of(line);
  const std::string rest = strip_columns(line, indent);
  size_t marker = 0;
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '*' || rest[0] == '+')) {
    marker = 1;
  } else {
    while (marker < rest.size() && marker < 9 &&
           std::isdigit(static_cast<unsigned char>(rest[marker])) != 0) {
      ++marker;
    }
    if (marker == 0 || marker >= rest.size() || (rest[marker] != '.' && rest[marker] != ')'))
      return 0;
    ++marker;
  }
  if (marker < rest.size() && rest[marker] != ' ') return 0;
  size_t text = marker;
  while (text < rest.size() && rest[text] == ' ') ++text;
  return indent + (text == rest.size() ? marker + 1 : text);
}

bool url_at(const std::string &line, size_t i) {
  const std::string_view rest = std::string_view(line).substr(i);
  if (!rest.starts_with("http://") && !rest.starts_with("https://")) return false;
  return i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])) != 0;
}

// Prose as rustdoc should show it: brackets that would be taken for links to Rust
// items are escaped (inline links `[text](url)` stay), bare URLs become autolinks. Inline code
// is left alone.
std::string escape_prose(const std::string &line) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '`') {
      size_t run = 0;
      while (i + run < line.size() && line[i + run] == '`') ++run;
      const size_t close = line.find(std::string(run, '`'), i + run);
      const size_t end = close == std::string::npos ? i + run : close + run;
      out.append(line, i, end - i);
      i = end;
    } else if (c == '[') {
      const size_t close = line.find(']', i);
      if (close != std::string::npos && close + 1 < line.size() && line[close + 1] == '(') {
        const size_t end = line.find(')', close);
        const size_t stop = end == std::string::npos ? line.size() : end + 1;
        out.append(line, i, stop - i);
        i = stop;
      } else {
        out += "\\[";
        ++i;
      }
    } else if (c == ']') {
      out += "\\]";
      ++i;
    } else if (url_at(line, i)) {
      size_t end = i;
      while (end < line.size() && std::isspace(static_cast<unsigned char>(line[end])) == 0) ++end;
      while (end > i &&
             std::string_view(".,;:)'\"").find(line[end - 1]) != std::string_view::npos) {
        --end;
      }
      out += "<" + line.substr(i, end - i) + ">";
      i = end;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> doc_lines(std::string_view comment) {
  std::vector<std::string> lines = split_lines(comment);
  // `// text` leaves one space in front of every line; it is not indentation.
  const bool spaced = std::all_of(lines.begin(), lines.end(), [](const std::string &l) {
    return l.empty() || l.front() == ' ';
  });
  if (spaced) {
    for (std::string &l : lines) {
      if (!l.empty()) l.erase(0, 1);
    }
  }

  std::vector<std::string> out;
  // The lines of the paragraph being read: a link may span them, so they are escaped together.
  std::string paragraph;
  auto flush = [&] {
    if (paragraph.empty()) return;
    const std::string escaped = escape_prose(paragraph);
    size_t start = 0;
    for (size_t end = escaped.find('\n'); end != std::string::npos;
         end = escaped.find('\n', start)) {
      out.push_back(escaped.substr(start, end - start));
      start = end + 1;
    }
    out.push_back(escaped.substr(start));
    paragraph.clear();
  };
  auto prose = [&](const std::string &line) {
    if (!paragraph.empty()) paragraph.push_back('\n');
    paragraph += line;
  };
  std::string open_fence;  // the fence of the fenced block we are in, or empty
  bool indented = false;   // inside an indented code block
  bool after_blank = true;
  size_t item = 0;  // the text column of the list item we are in, or 0
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    if (!open_fence.empty()) {
      const std::string fence = fence_of(line);
      if (!fence.empty() && fence.front() == open_fence.front() &&
          fence.size() >= open_fence.size()) {
        out.push_back(open_fence);
        open_fence.clear();
      } else {
        out.push_back(line);
      }
      continue;
    }
    if (indented) {
      if (line.empty() || indent_of(line) >= 4) {
        out.push_back(strip_columns(line, 4));
        continue;
      }
      // Blank lines before the end of the block stay outside it.
      size_t blanks = 0;
      while (!out.empty() && out.back().empty()) {
        out.pop_back();
        ++blanks;
      }
      out.emplace_back("```");
      out.insert(out.end(), blanks, std::string());
      indented = false;
    }
    if (const std::string fence = fence_of(line); !fence.empty()) {
      flush();
      open_fence = fence;
      out.push_back(fence + "text");
      after_blank = false;
      continue;
    }
    if (after_blank && !line.empty() && indent_of(line) >= 4) {
      flush();
      indented = true;
      out.emplace_back("```text");
      out.push_back(strip_columns(line, 4));
      continue;
    }
    after_blank = line.empty();
    if (line.empty()) {
      flush();
      out.emplace_back();
      item = 0;
      continue;
    }
    // A line that continues a list item lazily is indented to the item's text, as markdown
    // linters ask; it reads the same.
    if (const size_t column = list_content(line); column > 0) {
      item = column;
    } else if (item > 0 && indent_of(line) < item) {
      prose(std::string(item, ' ') + strip_columns(line, indent_of(line)));
      continue;
    }
    prose(line);
  }
  flush();
  if (indented) {
    while (!out.empty() && out.back().empty()) out.pop_back();
    out.emplace_back("```");
  }
  if (!open_fence.empty()) out.push_back(open_fence);
  for (std::string &l : out) {
    if (!l.empty()) l.insert(l.begin(), ' ');
  }
  return out;
}

}  // namespace quelt::gen
