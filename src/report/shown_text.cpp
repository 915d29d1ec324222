// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shown_text.h"

#include <cstdio>

namespace modalsynth {

namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0
// when the bytes there are none (a stray continuation byte, a lead byte
// without its continuations, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
  return length;
}

void appendEscape(std::string& out, unsigned char c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
  out += buffer;
}

}  // namespace

std::size_t appendShownCharacter(std::string& out, std::string_view text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c < 0x20 || c == 0x7f) {
    appendEscape(out, c);
    return at + 1;
  }
  if (c < 0x80) {
    out += static_cast<char>(c);
    return at + 1;
  }
  const std::size_t length = sequenceLength(text, at);
  if (length == 0) {
    appendEscape(out, c);
    return at + 1;
  }
  out.append(text.substr(at, length));
  return at + length;
}

std::string shownText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) i = appendShownCharacter(out, text, i);
  return out;
}

}  // namespace modalsynth
