/*
 * Brings names to one comparable spelling and cuts them into 16-bit codes for the name searches.
 * Both functions step through the bytes by GbkCharLength, so a trail byte that happens to equal an
 * ASCII letter is not lower-cased or split off.
 */
#include "GameSource/ZQGameLib/navigation/GbkSearchText.h"

#include "base/GeGbkRule.h"

void NormaliseSearchText(std::string& text) {
  if (text.size() >= kSearchTextLimit) return;
  std::string out;
  out.reserve(text.size());
  const std::string_view view(text);
  for (size_t i = 0; i < view.size();) {
    const size_t n = GbkCharLength(view, i);
    const auto a = static_cast<unsigned char>(view[i]);
    if (n == 2) {
      const auto b = static_cast<unsigned char>(view[i + 1]);
      if (a == 0xA3 && b >= 0xA1) {
        // The second byte minus 0x80 is the ASCII code: 0xA3 0xC1 gives 0x41, 'A', which is stored
        // as 'a'.
        const char c = static_cast<char>(b - 0x80);
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      } else if (a == 0xA1 && b == 0xA1) {
        // the full-width blank
      } else if (a == 0xA1 && b == 0xA3) {
        out.push_back('.');
      } else {
        out.append(view.substr(i, 2));
      }
    } else if (a != ' ') {
      out.push_back(a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : static_cast<char>(a));
    }
    i += n;
  }
  text.swap(out);
}

size_t SplitGbkCodes(const char* text, size_t length, uint16_t* codes) {
  if (!text || !codes) return 0;
  const std::string_view view(text, length);
  size_t count = 0;
  for (size_t i = 0; i < view.size();) {
    const size_t n = GbkCharLength(view, i);
    const auto a = static_cast<unsigned char>(view[i]);
    // Lead 0xB0 with trail 0xA1 gives 176 * 256 + 161 = 45217.
    codes[count++] = n == 2 ? static_cast<uint16_t>(a * 256 + static_cast<unsigned char>(view[i + 1])) : a;
    i += n;
  }
  return count;
}
