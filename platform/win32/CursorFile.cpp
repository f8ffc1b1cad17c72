/*
 * Turns the bytes of a cursor, icon or animated cursor file into one top-down ARGB image with a
 * hot spot. The entry point at the end picks the path by signature: an animated file is walked
 * chunk by chunk to its first frame, which is itself a whole icon file and goes through the same
 * directory reader as a static one. That reader chooses one entry and hands its bytes to the
 * bitmap decoder. Each step checks lengths before it reads, and a failure travels back as false
 * with its reason in error.
 */
#include "CursorFile.h"

#include <cstdlib>
#include <cstring>

namespace platform::detail {

namespace {

constexpr int kMaxSide = 256;
constexpr uint32_t kMaxEntries = 64;

// Assembling from single bytes makes the result independent of the host's byte order and of the
// alignment of p.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// One bitmap of an icon directory entry: the colour (XOR) rows and the AND mask, bottom-up.
bool DecodeBitmap(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
  if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) return Fail(error, "a PNG-compressed image");
  if (size < 40) return Fail(error, "a bitmap header cut short");
  const uint32_t headerSize = U32(data);
  const int32_t width = int32_t(U32(data + 4)), doubledHeight = int32_t(U32(data + 8));
  const uint16_t bits = U16(data + 14);
  const uint32_t compression = U32(data + 16), used = U32(data + 32);
  if (headerSize < 40 || headerSize > size) return Fail(error, "a bitmap header of a wrong size");
  // The stored height counts the colour rows and the mask rows together, so a 32-pixel image says
  // 64; an odd value cannot be split. Negative heights are refused too.
  if (width <= 0 || width > kMaxSide || doubledHeight <= 0 || doubledHeight > 2 * kMaxSide || doubledHeight % 2)
    return Fail(error, "a bitmap size out of range");
  if (compression != 0) return Fail(error, "a compressed bitmap");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return Fail(error, "an unknown pixel depth");
  const int height = doubledHeight / 2;
  // A used count of zero, or one too large for the depth, means a full palette: 16 entries at 4
  // bits.
  const size_t paletteSize = bits <= 8 ? (used && used <= (1u << bits) ? used : (1u << bits)) : 0;
  // Rows are padded to four bytes: a mask row 33 pixels wide takes (33 + 31) / 32 * 4 = 8 bytes.
  const size_t colourRow = (size_t(width) * bits + 31) / 32 * 4, maskRow = (size_t(width) + 31) / 32 * 4;
  const size_t palette = headerSize, pixels = palette + paletteSize * 4, mask = pixels + colourRow * height;
  // The pixel loops below index rows without further checks and rely on this one.
  if (mask + maskRow * height > size) return Fail(error, "a bitmap cut short");
  out.width = width;
  out.height = height;
  out.argb.assign(size_t(width) * height, 0);
  // A 32-bit image with any alpha carries its transparency itself; every other takes the mask's.
  bool ownAlpha = false;
  for (int y = 0; bits == 32 && y < height && !ownAlpha; ++y)
    for (int x = 0; x < width && !ownAlpha; ++x) ownAlpha = data[pixels + colourRow * y + size_t(x) * 4 + 3] != 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = data + pixels + colourRow * (height - 1 - y);  // rows are bottom-up
    const uint8_t* andRow = data + mask + maskRow * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint32_t bgra = 0;  // B, G, R, A bytes: a little-endian 0xAARRGGBB
      if (bits == 32) {
        bgra = U32(row + size_t(x) * 4);
      } else if (bits == 24) {
        bgra = uint32_t(row[x * 3]) | uint32_t(row[x * 3 + 1]) << 8 | uint32_t(row[x * 3 + 2]) << 16;
      } else {
        const size_t bit = size_t(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte 1,
        // shift 0, the low half.
        const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index past a shortened palette stays black instead of reading into the pixels.
        if (index < paletteSize) bgra = U32(data + palette + index * 4);
      }
      const bool transparent = (andRow[x / 8] >> (7 - x % 8)) & 1;
      out.argb[size_t(y) * width + x] = ownAlpha ? bgra : (bgra & 0x00FFFFFFu) | (transparent ? 0u : 0xFF000000u);
    }
  }
  return true;
}

bool DecodeIconFile(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
  if (size < 6) return Fail(error, "an icon directory cut short");
  const uint16_t type = U16(data + 2), count = U16(data + 4);
  if (U16(data) != 0 || (type != 1 && type != 2)) return Fail(error, "not a cursor or icon file");
  if (count == 0 || count > kMaxEntries || 6 + size_t(count) * 16 > size) return Fail(error, "a bad entry count");
  size_t chosen = 0;
  int best = 1 << 30;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * 16;
    // A width byte of 0 stands for 256. Only the width is compared, not the height or depth.
    const int side = e[0] ? e[0] : 256;
    const int distance = std::abs(side - 32);
    // The strict comparison keeps the earlier entry on a tie, as with widths 16 and 48.
    if (distance < best) best = distance, chosen = i;
  }
  const uint8_t* e = data + 6 + chosen * 16;
  const uint32_t bytes = U32(e + 8), offset = U32(e + 12);
  // Subtracting after the first test avoids the 32-bit wrap that offset + bytes could have.
  if (offset > size || bytes > size - offset) return Fail(error, "an image past the end of the file");
  if (!DecodeBitmap(data + offset, bytes, out, error)) return false;
  // Cursors name their hot spot; icons point at their top-left corner.
  out.hotX = type == 2 ? U16(e + 4) : 0;
  out.hotY = type == 2 ? U16(e + 6) : 0;
  // A hot spot outside the image moves to its last pixel: 40 in a width of 32 becomes 31.
  if (out.hotX >= out.width) out.hotX = out.width - 1;
  if (out.hotY >= out.height) out.hotY = out.height - 1;
  return true;
}

// The first "icon" chunk of an animated cursor's "fram" list.
bool DecodeAnimated(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
  // Skips "RIFF", its size and "ACON"; the caller has checked that these 12 bytes exist.
  size_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* id = data + at;
    const uint32_t length = U32(data + at + 4);
    if (length > size - at - 8) return Fail(error, "a chunk past the end of the file");
    if (std::memcmp(id, "LIST", 4) == 0 && length >= 4 && std::memcmp(data + at + 8, "fram", 4) == 0) {
      size_t inner = at + 12;
      const size_t end = at + 8 + length;
      while (inner + 8 <= end) {
        const uint32_t part = U32(data + inner + 4);
        if (part > end - inner - 8) return Fail(error, "a frame past its list");
        // The first frame decides the result: if it fails to decode, later ones are not tried.
        if (std::memcmp(data + inner, "icon", 4) == 0) return DecodeIconFile(data + inner + 8, part, out, error);
        inner += 8 + part + (part & 1);
      }
    }
    // Chunks are padded to even length, so one of 5 bytes advances by 14, header included.
    at += 8 + length + (length & 1);
  }
  return Fail(error, "no frame");
}

}  // namespace

bool DecodeCursorFile(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
  out = CursorImage{};
  if (!data) return Fail(error, "no data");
  const bool ok = size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "ACON", 4) == 0
                      ? DecodeAnimated(data, size, out, error)
                      : DecodeIconFile(data, size, out, error);
  if (!ok) out = CursorImage{};
  return ok;
}

}  // namespace platform::detail
