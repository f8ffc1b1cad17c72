/*
 * Builds TGA, DDS, BMP, SGI and CUR files in memory from plain structs. Each writer emits its
 * header field by field through PutLE or PutBE, then the pixel data. Header values are not checked
 * against the data, and some can be overridden, so a file may contradict itself. Pixel data that
 * is too short is cut or filled with zeros instead of reported. The two DdsWith functions only
 * fill in a DdsFile, which WriteDds turns into bytes.
 */
#include "tools/image/ImageWriters.h"

#include <algorithm>

namespace imagewriter {

namespace {

// Writes the lowest bytes of value, low byte first; higher bytes are dropped.
void PutLE(std::vector<uint8_t>& out, uint32_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutBE(std::vector<uint8_t>& out, uint32_t value, uint32_t bytes) {
  for (uint32_t i = bytes; i-- > 0;) out.push_back(uint8_t(value >> (8 * i)));
}

// TGA packets over a run of pixels: a run of two or more equal pixels becomes a run
// packet, anything else raw packets, each at most 128 pixels.
void PutTgaPackets(std::vector<uint8_t>& out, const uint8_t* p, uint32_t count, uint32_t bpp) {
  auto same = [&](uint32_t a, uint32_t b) { return std::equal(p + a * bpp, p + (a + 1) * bpp, p + b * bpp); };
  uint32_t i = 0;
  while (i < count) {
    uint32_t run = 1;
    while (i + run < count && run < NiTgaFormat::PACKET_MAX_PIXELS && same(i, i + run)) ++run;
    if (run >= 2) {
      // The packet byte holds the pixel count less one, so a run of 5 stores 4 beside the run
      // flag, followed by one pixel.
      out.push_back(uint8_t(NiTgaFormat::PACKET_RUN | (run - 1)));
      out.insert(out.end(), p + i * bpp, p + (i + 1) * bpp);
      i += run;
      continue;
    }
    // The run test has shown that pixel i differs from its successor or is the last, so it belongs
    // to the raw packet.
    uint32_t raw = 1;
    // Stops before a pixel that equals its successor, leaving that pair to a run packet: A B C C
    // gives raw A B, then a run of two C.
    while (i + raw < count && raw < NiTgaFormat::PACKET_MAX_PIXELS && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) {
      ++raw;
    }
    out.push_back(uint8_t(raw - 1));
    out.insert(out.end(), p + i * bpp, p + (i + raw) * bpp);
    i += raw;
  }
}

}  // namespace

std::vector<uint8_t> WriteTga(const TgaFile& f) {
  // Entry bits round up to whole bytes: 15 bits take 2.
  const uint32_t entryBytes = (f.entrySize + 7u) / 8u;
  // An explicit length wins, even when it disagrees with the table; otherwise it is counted from
  // the table, with zero-size entries giving 0.
  const uint16_t mapLength =
      f.colourMapLength ? *f.colourMapLength : uint16_t(entryBytes ? f.colourMap.size() / entryBytes : 0);
  const uint8_t mapType = f.colourMapType ? *f.colourMapType : uint8_t(f.colourMap.empty() ? 0 : 1);
  std::vector<uint8_t> out;
  out.push_back(uint8_t(f.id.size()));
  out.push_back(mapType);
  out.push_back(f.imageType);
  PutLE(out, f.firstEntry, 2);
  PutLE(out, mapLength, 2);
  out.push_back(f.entrySize);
  PutLE(out, 0, 2);
  PutLE(out, 0, 2);
  PutLE(out, f.width, 2);
  PutLE(out, f.height, 2);
  out.push_back(f.pixelDepth);
  // Bit 5 is cleared from descriptorOther so that topDown alone decides the row order.
  out.push_back(uint8_t((f.topDown ? NiTgaFormat::DESCRIPTOR_TOP_DOWN : 0) | (f.descriptorOther & ~0x20u)));
  out.insert(out.end(), f.id.begin(), f.id.end());
  out.insert(out.end(), f.colourMap.begin(), f.colourMap.end());

  const uint32_t bpp = (f.pixelDepth + 7u) / 8u;
  // Two 4-bit pixels share a byte: a row of 16 takes 8 bytes, where bpp would give 16.
  const uint32_t row = f.pixelDepth == 4 ? f.width / 2u : f.width * bpp;
  std::vector<uint8_t> ordered;
  for (uint32_t r = 0; r < f.height; ++r) {
    // The source rows are top-down. With topDown false and a height of 4, the first row written is
    // source row 3.
    const uint32_t source = f.topDown ? r : f.height - 1 - r;
    const size_t at = size_t(source) * row;
    // Bottom-up order starts with the last source row, so a short buffer then yields no pixel rows
    // at all; top-down order keeps the leading complete ones.
    if (at + row > f.pixels.size()) break;
    ordered.insert(ordered.end(), f.pixels.begin() + at, f.pixels.begin() + at + row);
  }
  const bool runLength = f.imageType >= NiTgaFormat::TYPE_RLE_COLOUR_MAPPED;
  // A zero bpp has to take this branch, as the next one divides by it.
  if (!runLength || bpp == 0 || row == 0) {
    out.insert(out.end(), ordered.begin(), ordered.end());
  } else if (f.packetsAcrossRows) {
    PutTgaPackets(out, ordered.data(), uint32_t(ordered.size() / bpp), bpp);
  } else {
    // Coding each row by itself keeps any packet from crossing a row end.
    for (size_t at = 0; at < ordered.size(); at += row) PutTgaPackets(out, ordered.data() + at, f.width, bpp);
  }
  return out;
}

// Counts 4 x 4 blocks, partial ones as whole: 5 x 5 needs 2 x 2 blocks, 32 bytes at 8 per block. A
// 1 x 1 level still takes one block.
uint32_t DxtLevelBytes(uint32_t blockBytes, uint32_t width, uint32_t height) {
  return (width + 3) / 4 * ((height + 3) / 4) * blockBytes;
}

DdsFile DdsWithCode(uint32_t fourCC, uint32_t width, uint32_t height, uint32_t levels) {
  DdsFile f;
  f.width = width;
  f.height = height;
  f.pixelFormatFlags = NiDdsFormat::PF_FOUR_CC;
  f.fourCC = fourCC;
  f.mipmapCount = levels;
  // A single level keeps the default flags; only a real chain is marked as having mipmaps.
  if (levels > 1) {
    f.flags |= NiDdsFormat::FLAG_MIPMAP_COUNT;
    f.caps1 |= NiDdsFormat::CAPS1_COMPLEX | NiDdsFormat::CAPS1_MIPMAP;
  }
  return f;
}

DdsFile DdsWithMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t width,
                     uint32_t height) {
  DdsFile f;
  f.width = width;
  f.height = height;
  // A zero alpha mask means the format has no alpha, so the alpha flag stays off.
  f.pixelFormatFlags = NiDdsFormat::PF_RGB | (alpha ? NiDdsFormat::PF_ALPHA_PIXELS : 0);
  f.bitCount = bitCount;
  f.masks[0] = red;
  f.masks[1] = green;
  f.masks[2] = blue;
  f.masks[3] = alpha;
  f.mipmapCount = 1;
  return f;
}

std::vector<uint8_t> WriteDds(const DdsFile& f) {
  std::vector<uint8_t> out;
  auto word = [&](uint32_t v) {
    // reversedMagic turns every header word big-endian, not just the magic; f.data is appended
    // unchanged.
    if (f.reversedMagic) PutBE(out, v, 4);
    else PutLE(out, v, 4);
  };
  word(f.magic);
  word(f.headerSize);
  word(f.flags);
  word(f.height);
  word(f.width);
  word(f.pitch);
  word(f.depth);
  word(f.mipmapCount);
  for (uint32_t i = 0; i < NiDdsFormat::RESERVED_WORDS; ++i) word(0);
  word(f.pixelFormatSize);
  word(f.pixelFormatFlags);
  word(f.fourCC);
  word(f.bitCount);
  for (uint32_t m : f.masks) word(m);
  word(f.caps1);
  word(f.caps2);
  word(0);
  word(0);
  word(0);
  out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

std::vector<uint8_t> WriteBmp(const BmpFile& f) {
  // A negative width yields no pixel bytes, though the header still stores it as given.
  const uint32_t width = f.width < 0 ? 0 : uint32_t(f.width);
  // Widened before negating, because the most negative 32-bit height has no positive 32-bit
  // counterpart.
  const uint32_t rows = f.height < 0 ? uint32_t(-int64_t(f.height)) : uint32_t(f.height);
  const uint32_t rowBytes = f.bitCount == 4 ? (width + 1) / 2 : width * (f.bitCount / 8u);
  // Rows are padded to a multiple of 4: three 24-bit pixels take 9 bytes, stored as 12.
  const uint32_t padded = (rowBytes + 3) & ~3u;
  const uint32_t offset =
      f.pixelOffset ? *f.pixelOffset : NiBmpFormat::HEADERS_SIZE + uint32_t(f.colourTable.size()) + f.gap;
  std::vector<uint8_t> out;
  PutLE(out, f.magic, 2);
  PutLE(out, 0, 4);  // file size, patched below
  PutLE(out, 0, 4);
  PutLE(out, offset, 4);
  PutLE(out, NiBmpFormat::INFO_HEADER_SIZE, 4);
  PutLE(out, uint32_t(f.width), 4);
  PutLE(out, uint32_t(f.height), 4);
  PutLE(out, 1, 2);
  PutLE(out, f.bitCount, 2);
  PutLE(out, f.compression, 4);
  PutLE(out, padded * rows, 4);
  PutLE(out, 2835, 4);
  PutLE(out, 2835, 4);
  PutLE(out, f.coloursUsed, 4);
  PutLE(out, 0, 4);
  out.insert(out.end(), f.colourTable.begin(), f.colourTable.end());
  out.insert(out.end(), f.gap, uint8_t(0xEE));
  for (uint32_t r = 0; r < rows; ++r) {
    // A negative height means top-down rows in BMP; a positive one stores the bottom row first.
    const uint32_t source = f.height < 0 ? r : rows - 1 - r;
    const size_t at = size_t(source) * rowBytes;
    if (at + rowBytes > f.rows.size()) break;
    out.insert(out.end(), f.rows.begin() + at, f.rows.begin() + at + rowBytes);
    out.insert(out.end(), padded - rowBytes, uint8_t(0xCD));
  }
  // Taken once everything is appended, so it counts the bytes really written, whereas the image
  // size in the header assumes all rows.
  const uint32_t size = uint32_t(out.size());
  for (uint32_t i = 0; i < 4; ++i) out[2 + i] = uint8_t(size >> (8 * i));
  return out;
}

namespace {

// One SGI row: runs of three or more equal values repeat, others go literally; 0 ends it.
void PutSgiRow(std::vector<uint8_t>& out, const uint16_t* v, uint32_t count, uint32_t unit) {
  // Counts and values share the same width, so with 2-byte values the counts and the closing 0
  // take 2 bytes too.
  auto put = [&](uint32_t value) { PutBE(out, value, unit); };
  uint32_t i = 0;
  while (i < count) {
    uint32_t run = 1;
    while (i + run < count && run < 0x7F && v[i + run] == v[i]) ++run;
    // A repeat costs two units, so a pair would gain nothing over literals.
    if (run >= 3) {
      put(run);
      put(v[i]);
      i += run;
      continue;
    }
    uint32_t literal = 0;
    // Stops where three equal values begin: 5 5 7 7 7 becomes a literal of 5 5, a repeat of three
    // 7s, then 0. The failed run test ensures at least one literal, so the loop advances.
    while (i + literal < count && literal < 0x7F &&
           !(i + literal + 2 < count && v[i + literal] == v[i + literal + 1] && v[i + literal] == v[i + literal + 2])) {
      ++literal;
    }
    put(NiSgiFormat::COUNT_LITERAL | literal);
    for (uint32_t k = 0; k < literal; ++k) put(v[i + k]);
    i += literal;
  }
  put(0);
}

}  // namespace

std::vector<uint8_t> WriteSgi(const SgiFile& f) {
  std::vector<uint8_t> out;
  PutBE(out, f.magic, 2);
  out.push_back(f.storage);
  out.push_back(f.bytesPerValue);
  PutBE(out, f.dimension, 2);
  PutBE(out, f.width, 2);
  PutBE(out, f.height, 2);
  PutBE(out, f.channels, 2);
  PutBE(out, 0, 4);
  PutBE(out, f.bytesPerValue == 2 ? 0xFFFF : 0xFF, 4);
  PutBE(out, 0, 4);
  // Cut one short of the field so that a zero always ends the name.
  std::string name = f.name.substr(0, NiSgiFormat::NAME_SIZE - 1);
  name.resize(NiSgiFormat::NAME_SIZE, '\0');
  out.insert(out.end(), name.begin(), name.end());
  PutBE(out, 0, 4);  // colour-map kind
  out.resize(NiSgiFormat::HEADER_SIZE, 0);

  const uint32_t unit = f.bytesPerValue == 2 ? 2 : 1;
  // Channels are stored as whole planes, one after another, so each has its own set of rows.
  const uint32_t rows = uint32_t(f.channels) * f.height;
  if (f.storage != NiSgiFormat::STORAGE_RLE) {
    for (size_t i = 0; i < size_t(rows) * f.width && i < f.values.size(); ++i) PutBE(out, f.values[i], unit);
    return out;
  }
  std::vector<uint8_t> coded;
  std::vector<uint32_t> starts;
  std::vector<uint32_t> lengths;
  // Two tables of 4-byte entries, starts and lengths, lie between header and data. Starts count
  // from the beginning of the file, so 2 rows put the first at HEADER_SIZE + 16.
  const uint32_t dataStart = NiSgiFormat::HEADER_SIZE + 8 * rows;
  for (uint32_t r = 0; r < rows; ++r) {
    const size_t at = size_t(r) * f.width;
    starts.push_back(dataStart + uint32_t(coded.size()));
    const size_t before = coded.size();
    // A row lacking values is left uncoded with length 0, but keeps its entries so that the tables
    // stay the size dataStart assumes.
    if (at + f.width <= f.values.size()) PutSgiRow(coded, f.values.data() + at, f.width, unit);
    lengths.push_back(uint32_t(coded.size() - before));
  }
  for (uint32_t s : starts) PutBE(out, s, 4);
  for (uint32_t l : lengths) PutBE(out, l, 4);
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

std::vector<uint8_t> WriteCur(const CurFile& f) {
  const uint32_t w = f.width, h = f.height;
  // One mask bit per pixel, padded to 32 bits: a width of 33 takes 8 bytes.
  const uint32_t maskRow = (w + 31) / 32 * 4;
  const uint32_t bitmapBytes = 40 + w * h * 4 + maskRow * h;
  std::vector<uint8_t> out;
  PutLE(out, 0, 2);  // reserved
  PutLE(out, 2, 2);  // a cursor
  PutLE(out, 1, 2);  // one entry
  // The side is a single byte, so 256 becomes 0, which the format reads as 256.
  out.push_back(uint8_t(w));
  out.push_back(uint8_t(h));
  out.push_back(0);  // no palette
  out.push_back(0);
  PutLE(out, f.hotX, 2);
  PutLE(out, f.hotY, 2);
  PutLE(out, bitmapBytes, 4);
  // The bitmap starts right after the 6-byte directory and its single 16-byte entry.
  PutLE(out, 6 + 16, 4);
  PutLE(out, 40, 4);
  PutLE(out, w, 4);
  // The height is doubled because it covers the colour rows and the mask rows together.
  PutLE(out, h * 2, 4);
  PutLE(out, 1, 2);   // planes
  PutLE(out, 32, 2);  // bits
  PutLE(out, 0, 4);   // no compression
  PutLE(out, w * h * 4 + maskRow * h, 4);
  for (int i = 0; i < 4; ++i) PutLE(out, 0, 4);
  // Pixels beyond the end of argb read as 0, hence fully transparent.
  const auto at = [&](uint32_t x, uint32_t y) { return size_t(y) * w + x < f.argb.size() ? f.argb[size_t(y) * w + x] : 0u; };
  // Both colour and mask rows run bottom-up.
  for (uint32_t row = h; row-- > 0;)
    for (uint32_t x = 0; x < w; ++x) PutLE(out, at(x, row), 4);
  for (uint32_t row = h; row-- > 0;) {
    std::vector<uint8_t> bits(maskRow, 0);
    // Sets the mask bit where alpha is 0, leftmost pixel in the high bit: x = 10 sets 0x20 in byte
    // 1.
    for (uint32_t x = 0; x < w; ++x)
      if (at(x, row) >> 24 == 0) bits[x / 8] |= uint8_t(0x80 >> (x % 8));
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return out;
}

}  // namespace imagewriter
