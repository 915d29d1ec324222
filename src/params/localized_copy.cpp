// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/localized_copy.h"

namespace modalsynth {

std::string withDecimalSeparator(std::string_view text, std::string_view sep) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    // Each line keeps its own '\n', and a last line without one takes the rest of the text, so
    // line ends pass through unchanged.
    const std::size_t length = newline == std::string_view::npos ? text.size() : newline + 1;
    const std::string_view line = text.substr(0, length);
    text.remove_prefix(length);

    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t equals = line.find('=');
    const bool isValueLine = first != std::string_view::npos && line[first] != ';' && line[first] != '#' &&
                             line[first] != '[' && equals != std::string_view::npos;
    // A separator of "." would change nothing, so every line is then copied whole.
    if (!isValueLine || sep == ".") {
      out += line;
      continue;
    }
    out += line.substr(0, equals + 1);
    // Only the text after the first '=' changes: with sep ",", "a.b=1.5" becomes "a.b=1,5".
    for (char c : line.substr(equals + 1)) {
      if (c == '.')
        out += sep;
      else
        out += c;
    }
  }
  return out;
}

}  // namespace modalsynth
