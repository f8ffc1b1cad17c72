// The search text of the name searches: typed or stored names normalised (full-width ASCII
// forms and the ideographic full stop made ASCII, blanks dropped, ASCII letters lower-cased) and
// split into 16-bit character codes, whole GBK characters at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Texts of this many bytes or more are left as they are.
inline constexpr size_t kSearchTextLimit = 1024;

// Normalises text in place: a full-width form 0xA3 0xA1-0xFE becomes its ASCII byte, the
// full-width blank 0xA1 0xA1 is dropped, the full stop 0xA1 0xA3 becomes '.', ASCII blanks are
// dropped and ASCII letters lower-cased; every other character is kept whole.
void NormaliseSearchText(std::string& text);

// Splits length bytes of text into character codes (lead * 256 + trail for a double-byte
// character, the byte's value for any other) and returns their count. codes must hold one code
// per byte; nothing past length is read.
size_t SplitGbkCodes(const char* text, size_t length, uint16_t* codes);
