// Cursor files as the real windows show them: a static cursor (".cur", or an icon file) and the
// first frame of an animated one (".ani": RIFF "ACON" with its frames in a "fram" list). Images
// are device-independent bitmaps of 1, 4, 8, 24 or 32 bits with their AND mask, at most 256 pixels
// a side; PNG-compressed images are not read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

struct CursorImage {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;  // rows top-down, A in the high byte
};

// The image of the entry nearest 32 x 32; false with the reason for anything malformed.
bool DecodeCursorFile(const uint8_t* data, size_t size, CursorImage& out, std::string& error);

}  // namespace platform::detail
