// quelt-expand: shows the code the quelt derives generate for the items of a Rust source file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "derive/derive.h"
#include "derive/reflect/reflect.h"
#include "syntax/lexer.h"
#include "syntax/printer.h"

namespace {

constexpr const char *kUsage = R"(usage: quelt-expand [--derive NAME] [--raw] [FILE]

Prints the code that the quelt derives generate for a Rust source file.

Every item whose #[derive(...)] names Message, Enumeration, Oneof or Reflect (bare or by a path
such as quelt::Message) is expanded by each of those derives, in the order named. With --derive NAME the
whole input is one bare item (no derive attribute needed) expanded by that derive. FILE defaults
to standard input; "-" also means standard input.

The output is formatted by rustfmt when it is on PATH, unless --raw is given. When a derive
fails, its report goes to standard error and the exit status is 1; unreadable or unlexable input
exits with 2.
)";

using quelt::TokenStream;
using quelt::TokenTree;

struct Item {
  TokenStream tokens;                // the item as the compiler hands it to a derive
  std::vector<std::string> derives;  // the quelt derives it names
};

bool is_quelt_derive(const std::string &name) {
  return name == "Message" || name == "Enumeration" || name == "Oneof" || name == "Reflect";
}

// The quelt derives named by a `derive(...)` attribute body, or nothing if it is no derive.
std::optional<std::vector<std::string>> derive_names(const TokenStream &body) {
  if (body.size() != 2 || !body[0].is_word("derive") ||
      !body[1].is_group(quelt::Delimiter::Parenthesis)) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::string last;  // last identifier of the current path
  auto flush = [&] {
    if (is_quelt_derive(last)) names.push_back(last);
    last.clear();
  };
  for (const TokenTree &t : body[1].contents()) {
    if (t.is_punct(',')) {
      flush();
    } else if (t.is_ident()) {
      last = t.text;
    }
  }
  flush();
  return names;
}

// Splits a file into items: a run of tokens ending at a top-level `;` or brace group (a `;`
// right after the braces belongs to the item). Inner attributes stand alone.
std::vector<Item> split_items(const TokenStream &tokens) {
  std::vector<Item> items;
  Item current;
  auto finish = [&] {
    if (!current.tokens.empty()) items.push_back(std::move(current));
    current = Item{};
  };
  int angle_depth = 0;  // braces inside generics (`<const N: usize = { 3 }>`) end nothing
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree &t = tokens[i];
    const bool arrow = i > 0 && (tokens[i - 1].is_punct('-') || tokens[i - 1].is_punct('=')) &&
                       tokens[i - 1].spacing == quelt::Spacing::Joint;
    if (t.is_punct('<')) ++angle_depth;
    if (t.is_punct('>') && !arrow && angle_depth > 0) --angle_depth;
    const bool attribute_start = t.is_punct('#') && i + 1 < tokens.size();
    if (attribute_start && tokens[i + 1].is_punct('!')) {
      finish();
      i += 2;  // `#`, `!` and the bracket group
      continue;
    }
    if (attribute_start && tokens[i + 1].is_group(quelt::Delimiter::Bracket)) {
      const TokenTree &bracket = tokens[i + 1];
      if (auto names = derive_names(bracket.contents())) {
        // The compiler consumes the derive attribute; the others stay on the item.
        current.derives.insert(current.derives.end(), names->begin(), names->end());
      } else {
        current.tokens.push_back(t);
        current.tokens.push_back(bracket);
      }
      ++i;
      continue;
    }
    current.tokens.push_back(t);
    if (t.is_punct(';')) {
      angle_depth = 0;
      finish();
    } else if (t.is_group(quelt::Delimiter::Brace) && angle_depth == 0) {
      if (i + 1 < tokens.size() && tokens[i + 1].is_punct(';'))
        current.tokens.push_back(tokens[++i]);
      finish();
    }
  }
  finish();
  return items;
}

quelt::Result<quelt::Code> run_derive(const std::string &name, const TokenStream &item) {
  if (name == "Message") return quelt::try_message(item);
  if (name == "Enumeration") return quelt::try_enumeration(item);
  if (name == "Reflect") return quelt::try_reflect(item);
  return quelt::try_oneof(item);
}

// The name of an item, for the heading of its expansion.
std::string item_name(const TokenStream &item) {
  for (size_t i = 0; i + 1 < item.size(); ++i) {
    if (item[i].is_word("struct") || item[i].is_word("enum") || item[i].is_word("union")) {
      return item[i + 1].ident_source();
    }
  }
  return "item";
}

// Formats `code` with rustfmt; returns it unchanged when rustfmt is missing or fails.
std::string format(const std::string &code) {
  char path[] = "/tmp/quelt-expand-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return code;
  const bool written = write(fd, code.data(), code.size()) == static_cast<ssize_t>(code.size());
  close(fd);
  std::string formatted;
  if (written) {
    // `path` is our own mkstemp name, so it is safe to pass through the shell.
    const std::string command =
        std::string("rustfmt --edition 2021 --emit stdout --quiet ") + path + " 2>/dev/null";
    if (FILE *pipe = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) formatted.append(buf, n);
      if (pclose(pipe) != 0) formatted.clear();
    }
  }
  unlink(path);
  return formatted.empty() ? code : formatted;
}

bool rustfmt_on_path() { return std::system("rustfmt --version >/dev/null 2>&1") == 0; }

}  // namespace

int main(int argc, char **argv) {
  std::optional<std::string> bare_derive;
  std::string file = "-";
  bool raw = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--raw") {
      raw = true;
    } else if (arg == "--derive" && i + 1 < argc) {
      bare_derive = argv[++i];
      if (!is_quelt_derive(*bare_derive)) {
        std::cerr << "quelt-expand: unknown derive `" << *bare_derive
                  << "` (expected Message, Enumeration, Oneof or Reflect)\n";
        return 2;
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      std::cerr << "quelt-expand: unknown option `" << arg << "`\n" << kUsage;
      return 2;
    } else {
      file = arg;
    }
  }

  std::string source;
  if (file == "-") {
    source.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "quelt-expand: cannot read " << file << "\n";
      return 2;
    }
    source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  quelt::Result<TokenStream> tokens = quelt::lex(source);
  if (!tokens.ok()) {
    std::cerr << "quelt-expand: " << (file == "-" ? "<stdin>" : file) << ": "
              << tokens.error().message() << "\n";
    return 2;
  }

  std::vector<Item> items;
  if (bare_derive) {
    items.push_back({*tokens, {*bare_derive}});
  } else {
    items = split_items(*tokens);
  }

  std::ostringstream out;
  int status = 0;
  bool any = false;
  for (const Item &item : items) {
    for (const std::string &derive : item.derives) {
      any = true;
      quelt::Result<quelt::Code> expanded = run_derive(derive, item.tokens);
      if (!expanded.ok()) {
        std::cerr << "error: derive(" << derive << ") on `" << item_name(item.tokens)
                  << "` failed:\n"
                  << quelt::render_report(expanded.error()) << "\n";
        status = 1;
        continue;
      }
      out << "// #[derive(" << derive << ")] on " << item_name(item.tokens) << "\n"
          << quelt::print_tokens(*expanded) << "\n";
    }
  }
  if (!any) std::cerr << "quelt-expand: no item derives Message, Enumeration or Oneof\n";
  const std::string code = out.str();
  std::cout << (raw || code.empty() || !rustfmt_on_path() ? code : format(code));
  return status;
}
