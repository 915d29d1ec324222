// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shown_text.h"

#include <cstdio>

namespace modalsynth {

namespace {

// The length of the UTF-8 sequence that starts with this byte (1 for a
// stray continuation byte, so that a broken text still advances).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

std::size_t appendShownCharacter(std::string& out, std::string_view text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c < 0x20 || c == 0x7f) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
    out += buffer;
    return at + 1;
  }
  std::size_t end = at + 1;
  const std::size_t length = sequenceLength(c);
  while (end < text.size() && end - at < length && isContinuation(text[end])) ++end;
  out.append(text.substr(at, end - at));
  return end;
}

}  // namespace modalsynth
