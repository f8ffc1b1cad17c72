// The one PNG writer: 8-bit BGR or BGRA rows (top-down, tightly packed) to PNG bytes or a file,
// through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::png {

// False when libpng refuses (zero sizes, no memory); out is then empty.
bool EncodePng(const uint8_t* texels, uint32_t width, uint32_t height, bool alpha, std::vector<uint8_t>& out);
// Writes the whole file uncompressed (speed before size: frames are written one after the other
// while a client runs and read back by its tests); false when encoding or writing fails,
// leaving no file.
bool WritePngFile(const std::string& path, const uint8_t* texels, uint32_t width, uint32_t height, bool alpha);
// The same from B, G, R, X rows (four bytes a texel, the fourth left out): an RGB file.
bool WriteBgrxPngFile(const std::string& path, const uint8_t* texels, uint32_t width, uint32_t height);

}  // namespace platform::png
