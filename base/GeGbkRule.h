// The one code page 936 (GBK) boundary rule of the whole tree: a lead byte 0x81-0xFE followed
// by a trail byte 0x40-0x7E or 0x80-0xFE is one character; any other byte, a lead byte at the
// end or before a non-trail byte included, is a character of its own. Header-only and free of
// dependencies, so the platform layer's file, path and text code use it too.
#pragma once
#include <cstddef>
#include <string_view>

// One ASCII capital folded to lower case; every other byte (GBK bytes too) unchanged.
constexpr char GeAsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool GbkIsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
inline bool GbkIsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// Length in bytes (1 or 2) of the character starting at text[pos]; 0 at or past the end.
inline size_t GbkCharLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  if (GbkIsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
      GbkIsTrailByte(static_cast<unsigned char>(text[pos + 1])))
    return 2;
  return 1;
}

// The same on terminated text: 1 or 2 (1 at the terminator).
inline size_t GbkCharLength(const char* text) {
  return GbkIsLeadByte(static_cast<unsigned char>(text[0])) && GbkIsTrailByte(static_cast<unsigned char>(text[1]))
             ? 2
             : 1;
}

// Largest length <= maxBytes that does not split a character.
inline size_t GbkCutLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t i = 0;
  while (i < text.size()) {
    const size_t n = GbkCharLength(text, i);
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}
