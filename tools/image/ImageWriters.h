// Writers of the image files the engine only reads: TGA, DDS, BMP and SGI, and the cursor files
// (".cur") the platform's cursor loader reads. Every header
// field is a plain member with the value a well-formed file has, so a malformed file is one
// changed member away; the bytes follow NiImageFileFormats.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scenegraph/dx9/textures/NiImageFileFormats.h"

namespace imagewriter {

struct TgaFile {
  uint8_t imageType = NiTgaFormat::TYPE_TRUE_COLOUR;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t pixelDepth = 24;
  bool topDown = false;          // descriptor bit 5
  uint8_t descriptorOther = 0;   // the other descriptor bits
  std::vector<uint8_t> id;
  // Colour map as stored: entries of entrySize bits rounded up to bytes. The type is 1
  // whenever there are entries unless set; the length is their count unless set.
  std::optional<uint8_t> colourMapType;
  uint16_t firstEntry = 0;
  uint8_t entrySize = 24;
  std::vector<uint8_t> colourMap;
  std::optional<uint16_t> colourMapLength;
  // Pixel values as stored, rows from the top of the image down (width x bytes per pixel
  // each, width / 2 for 4-bit pixels); the writer stores them in the descriptor's row order.
  std::vector<uint8_t> pixels;
  // Run-length types: packets may run across rows unless this is cleared.
  bool packetsAcrossRows = true;
};
std::vector<uint8_t> WriteTga(const TgaFile& file);

struct DdsFile {
  bool reversedMagic = false;    // every header word big-endian
  uint32_t magic = NiDdsFormat::MAGIC;
  uint32_t headerSize = NiDdsFormat::HEADER_SIZE;
  uint32_t flags = NiDdsFormat::FLAGS_REQUIRED;
  uint32_t height = 0;
  uint32_t width = 0;
  uint32_t pitch = 0;
  uint32_t depth = 0;
  uint32_t mipmapCount = 0;
  uint32_t pixelFormatSize = NiDdsFormat::PIXEL_FORMAT_SIZE;
  uint32_t pixelFormatFlags = 0;
  uint32_t fourCC = 0;
  uint32_t bitCount = 0;
  uint32_t masks[4] = {};        // red, green, blue, alpha
  uint32_t caps1 = NiDdsFormat::CAPS1_TEXTURE;
  uint32_t caps2 = 0;
  // Faces one after another, each with its levels from the largest down.
  std::vector<uint8_t> data;
};
std::vector<uint8_t> WriteDds(const DdsFile& file);
// A block-compressed or float file of one face with `levels` levels (more than 1 sets the
// mipmap caps and flag); the data is left to the caller.
DdsFile DdsWithCode(uint32_t fourCC, uint32_t width, uint32_t height, uint32_t levels);
// A mask-described file.
DdsFile DdsWithMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                     uint32_t width, uint32_t height);
// Bytes of a block-compressed level (8 or 16 per 4 x 4 block).
uint32_t DxtLevelBytes(uint32_t blockBytes, uint32_t width, uint32_t height);

struct BmpFile {
  uint16_t magic = NiBmpFormat::MAGIC;
  int32_t width = 0;
  int32_t height = 0;            // negative: rows stored from the top
  uint16_t bitCount = 24;
  uint32_t compression = NiBmpFormat::COMPRESSION_NONE;
  uint32_t coloursUsed = 0;
  std::vector<uint8_t> colourTable;  // B, G, R, reserved per entry
  uint32_t gap = 0;                  // bytes between the colour table and the pixels
  std::optional<uint32_t> pixelOffset;  // 54 + table + gap unless set
  // Rows from the top of the image down, as stored without padding (B, G, R(, A); 8-bit
  // indices; 4-bit indices packed high nibble first). Padding bytes are 0xCD.
  std::vector<uint8_t> rows;
};
std::vector<uint8_t> WriteBmp(const BmpFile& file);

struct SgiFile {
  uint16_t magic = NiSgiFormat::MAGIC;
  uint8_t storage = NiSgiFormat::STORAGE_VERBATIM;
  uint8_t bytesPerValue = 1;
  uint16_t dimension = 3;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t channels = 0;
  std::string name;
  // Values plane by plane, each plane's rows from the bottom up.
  std::vector<uint16_t> values;
};
// Run-length files code each row with counts as wide as the values and end it with a 0
// count; the start and length tables follow the header.
std::vector<uint8_t> WriteSgi(const SgiFile& file);

// A static cursor (".cur"): an icon directory of one entry with its hot spot, a 32-bit bitmap
// (rows stored bottom-up, its height doubled for the mask) and the AND mask, set where the
// pixel's alpha is 0.
struct CurFile {
  uint16_t width = 32, height = 32;  // at most 256 (256 stored as 0)
  uint16_t hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;  // rows top-down, 0xAARRGGBB
};
std::vector<uint8_t> WriteCur(const CurFile& file);

}  // namespace imagewriter
