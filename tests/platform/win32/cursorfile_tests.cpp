// Cursor files as the real windows show them: static and animated cursors, depths, masks, and
// files cut short or out of range.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/CursorFile.h"

namespace {

using platform::detail::CursorImage;
using platform::detail::DecodeCursorFile;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A device-independent bitmap of a cursor image: pixel(x, y) gives B, G, R, A (top-down), or a
// palette index for depths up to 8; transparent(x, y) the AND mask.
template <class Pixel, class Mask>
std::vector<uint8_t> Bitmap(int side, int bits, const std::vector<uint32_t>& palette, Pixel pixel, Mask transparent) {
  std::vector<uint8_t> b;
  Put32(b, 40);
  Put32(b, uint32_t(side));
  Put32(b, uint32_t(side * 2));
  Put16(b, 1);
  Put16(b, uint32_t(bits));
  for (int i = 0; i < 4; ++i) Put32(b, 0);  // compression, image size, resolutions
  Put32(b, uint32_t(palette.size()));
  Put32(b, 0);
  for (uint32_t c : palette) Put32(b, c);
  const size_t colourRow = (size_t(side) * bits + 31) / 32 * 4, maskRow = (size_t(side) + 31) / 32 * 4;
  for (int y = side - 1; y >= 0; --y) {
    std::vector<uint8_t> row(colourRow, 0);
    for (int x = 0; x < side; ++x) {
      const uint32_t p = pixel(x, y);
      if (bits == 32) {
        for (int k = 0; k < 4; ++k) row[x * 4 + k] = uint8_t(p >> (8 * k));
      } else if (bits == 24) {
        for (int k = 0; k < 3; ++k) row[x * 3 + k] = uint8_t(p >> (8 * k));
      } else {
        const size_t bit = size_t(x) * bits;
        row[bit / 8] |= uint8_t(p << (8 - bits - bit % 8));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  for (int y = side - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    for (int x = 0; x < side; ++x)
      if (transparent(x, y)) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

struct Entry {
  int side;
  int hotX, hotY;
  std::vector<uint8_t> image;
};

std::vector<uint8_t> CurFile(const std::vector<Entry>& entries, uint16_t type = 2) {
  std::vector<uint8_t> f;
  Put16(f, 0);
  Put16(f, type);
  Put16(f, uint32_t(entries.size()));
  uint32_t offset = uint32_t(6 + 16 * entries.size());
  for (const Entry& e : entries) {
    f.push_back(uint8_t(e.side == 256 ? 0 : e.side));
    f.push_back(uint8_t(e.side == 256 ? 0 : e.side));
    f.push_back(0);
    f.push_back(0);
    Put16(f, uint32_t(e.hotX));
    Put16(f, uint32_t(e.hotY));
    Put32(f, uint32_t(e.image.size()));
    Put32(f, offset);
    offset += uint32_t(e.image.size());
  }
  for (const Entry& e : entries) f.insert(f.end(), e.image.begin(), e.image.end());
  return f;
}

std::vector<uint8_t> AniFile(const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> list;
  list.insert(list.end(), {'f', 'r', 'a', 'm', 'i', 'c', 'o', 'n'});
  Put32(list, uint32_t(frame.size()));
  list.insert(list.end(), frame.begin(), frame.end());
  if (frame.size() & 1) list.push_back(0);
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  Put32(f, 0);
  f.insert(f.end(), {'A', 'C', 'O', 'N', 'a', 'n', 'i', 'h'});
  Put32(f, 4);
  Put32(f, 36);
  f.insert(f.end(), {'L', 'I', 'S', 'T'});
  Put32(f, uint32_t(list.size()));
  f.insert(f.end(), list.begin(), list.end());
  return f;
}

// Red in the top-left quarter, half-transparent green elsewhere.
std::vector<uint8_t> AlphaImage(int side) {
  return Bitmap(
      side, 32, {}, [&](int x, int y) { return x < side / 2 && y < side / 2 ? 0xFFFF0000u : 0x8000FF00u; },
      [](int, int) { return false; });
}

TEST(CursorFileTest, ImagesOfEachDepthComeOutTopDownWithTheirTransparency) {
  CursorImage image;
  std::string error;
  // 32 bits with alpha; the entry nearest 32 x 32 is taken, with its hot spot.
  const std::vector<uint8_t> cur = CurFile({{16, 1, 1, AlphaImage(16)}, {32, 5, 7, AlphaImage(32)}, {48, 2, 2, AlphaImage(48)}});
  ASSERT_TRUE(DecodeCursorFile(cur.data(), cur.size(), image, error)) << error;
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 32);
  EXPECT_EQ(image.hotX, 5);
  EXPECT_EQ(image.hotY, 7);
  EXPECT_EQ(image.argb[0], 0xFFFF0000u) << "top-left";
  EXPECT_EQ(image.argb[31 * 32 + 31], 0x8000FF00u) << "bottom-right keeps its alpha";

  // 32 bits without alpha, 24 bits and 4 bits through a palette: the AND mask makes the holes.
  auto hole = [](int x, int y) { return x == 3 && y == 0; };
  const std::vector<uint8_t> images[] = {
      Bitmap(32, 32, {}, [](int, int) { return 0x00123456u; }, hole),
      Bitmap(32, 24, {}, [](int, int) { return 0x00123456u; }, hole),
      Bitmap(32, 4, {0, 0, 0x00123456u}, [](int, int) { return 2u; }, hole),
      Bitmap(32, 1, {0, 0x00123456u}, [](int, int) { return 1u; }, hole),
  };
  for (const std::vector<uint8_t>& bitmap : images) {
    const std::vector<uint8_t> file = CurFile({{32, 0, 0, bitmap}});
    ASSERT_TRUE(DecodeCursorFile(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.argb[0], 0xFF123456u);
    EXPECT_EQ(image.argb[3] >> 24, 0u) << "the mask's hole";
  }

  // An animated cursor shows its first frame; an icon file points at its corner.
  const std::vector<uint8_t> ani = AniFile(CurFile({{32, 9, 9, AlphaImage(32)}}));
  ASSERT_TRUE(DecodeCursorFile(ani.data(), ani.size(), image, error)) << error;
  EXPECT_EQ(image.hotX, 9);
  EXPECT_EQ(image.argb[0], 0xFFFF0000u);
  const std::vector<uint8_t> icon = CurFile({{32, 9, 9, AlphaImage(32)}}, 1);
  ASSERT_TRUE(DecodeCursorFile(icon.data(), icon.size(), image, error)) << error;
  EXPECT_EQ(image.hotX, 0);
}

TEST(CursorFileTest, EveryCutAndEveryFieldOutOfRangeIsRefused) {
  CursorImage image;
  std::string error;
  const std::vector<uint8_t> cur = CurFile({{32, 5, 7, AlphaImage(32)}});
  const std::vector<uint8_t> ani = AniFile(cur);
  for (const std::vector<uint8_t>* file : {&cur, &ani})
    for (size_t n = 0; n < file->size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_FALSE(DecodeCursorFile(file->data(), n, image, error));
      EXPECT_TRUE(image.argb.empty());
    }
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
  };
  const size_t bitmap = 6 + 16;
  const Case cases[] = {
      {"not a cursor file", 2, 3},
      {"no entries", 4, 0},
      {"an image past the end", 6 + 12, 0xF0},
      {"wider than 256", bitmap + 5, 0x10},
      {"an odd doubled height", bitmap + 8, 63},
      {"a compressed bitmap", bitmap + 16, 1},
      {"an unknown depth", bitmap + 14, 16},
      {"a PNG image", bitmap, 0x89},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = cur;
    bad[c.at] = c.value;
    if (c.value == 0x89) bad[c.at + 1] = 'P', bad[c.at + 2] = 'N', bad[c.at + 3] = 'G';
    EXPECT_FALSE(DecodeCursorFile(bad.data(), bad.size(), image, error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(DecodeCursorFile(nullptr, 10, image, error));
}

}  // namespace
