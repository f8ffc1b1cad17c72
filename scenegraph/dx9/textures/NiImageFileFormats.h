// Header layouts and codes of the image files the engine reads (TGA, DDS, BMP, SGI), shared
// by the readers here and the writers in tools/image.
#pragma once
#include <cstdint>

namespace NiTgaFormat {
// Little-endian, 18 bytes, then the image ID, the colour map and the pixels.
constexpr uint32_t HEADER_SIZE = 18;
constexpr uint8_t TYPE_COLOUR_MAPPED = 1;
constexpr uint8_t TYPE_TRUE_COLOUR = 2;
constexpr uint8_t TYPE_GREY = 3;
constexpr uint8_t TYPE_RLE_COLOUR_MAPPED = 9;
constexpr uint8_t TYPE_RLE_TRUE_COLOUR = 10;
constexpr uint8_t TYPE_RLE_GREY = 11;
// Image descriptor: rows run top to bottom.
constexpr uint8_t DESCRIPTOR_TOP_DOWN = 0x20;
// Run-length packet byte: a run of (byte & 0x7F) + 1 copies; else a raw packet of byte + 1.
constexpr uint8_t PACKET_RUN = 0x80;
constexpr uint32_t PACKET_MAX_PIXELS = 128;
// The colour map must end below this entry.
constexpr uint32_t COLOUR_MAP_LIMIT = 16383;
}  // namespace NiTgaFormat

namespace NiDdsFormat {
// Every field a 32-bit word: the magic, then a 124-byte header, then the faces.
constexpr uint32_t MAGIC = 0x20534444;  // "DDS "
constexpr uint32_t MAGIC_REVERSED = 0x44445320;
constexpr uint32_t HEADER_SIZE = 124;
constexpr uint32_t DATA_OFFSET = 128;
constexpr uint32_t RESERVED_WORDS = 11;

constexpr uint32_t FLAG_CAPS = 0x1;
constexpr uint32_t FLAG_HEIGHT = 0x2;
constexpr uint32_t FLAG_WIDTH = 0x4;
constexpr uint32_t FLAG_PIXEL_FORMAT = 0x1000;
constexpr uint32_t FLAGS_REQUIRED = FLAG_CAPS | FLAG_HEIGHT | FLAG_WIDTH | FLAG_PIXEL_FORMAT;
constexpr uint32_t FLAG_MIPMAP_COUNT = 0x20000;
constexpr uint32_t FLAG_DEPTH = 0x800000;

constexpr uint32_t PIXEL_FORMAT_SIZE = 32;
constexpr uint32_t PF_ALPHA_PIXELS = 0x1;
constexpr uint32_t PF_FOUR_CC = 0x4;
constexpr uint32_t PF_RGB = 0x40;

constexpr uint32_t CAPS1_COMPLEX = 0x8;
constexpr uint32_t CAPS1_TEXTURE = 0x1000;
constexpr uint32_t CAPS1_MIPMAP = 0x400000;
constexpr uint32_t CAPS2_CUBEMAP = 0x200;
constexpr uint32_t CAPS2_CUBEMAP_FACES = 0xFC00;  // +X, -X, +Y, -Y, +Z, -Z
constexpr uint32_t CAPS2_VOLUME = 0x200000;

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t CODE_DXT1 = FourCC('D', 'X', 'T', '1');
constexpr uint32_t CODE_DXT3 = FourCC('D', 'X', 'T', '3');
constexpr uint32_t CODE_DXT5 = FourCC('D', 'X', 'T', '5');
constexpr uint32_t CODE_R16F = 111;
constexpr uint32_t CODE_G16R16F = 112;
constexpr uint32_t CODE_A16B16G16R16F = 113;
constexpr uint32_t CODE_R32F = 114;
constexpr uint32_t CODE_G32R32F = 115;
constexpr uint32_t CODE_A32B32G32R32F = 116;
}  // namespace NiDdsFormat

namespace NiBmpFormat {
// Little-endian: a 14-byte file header and a 40-byte info header, then the colour table
// (B, G, R, reserved) and, from the pixel data offset, rows padded to 4 bytes.
constexpr uint16_t MAGIC = 0x4D42;  // "BM"
constexpr uint32_t FILE_HEADER_SIZE = 14;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t HEADERS_SIZE = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
constexpr uint32_t COMPRESSION_NONE = 0;
constexpr uint32_t COMPRESSION_RLE8 = 1;
constexpr uint32_t COMPRESSION_RLE4 = 2;
constexpr uint32_t COMPRESSION_BITFIELDS = 3;
constexpr uint32_t MAX_PALETTE_COLOURS = 256;
}  // namespace NiBmpFormat

namespace NiSgiFormat {
// Big-endian, a 512-byte header, then (run-length files) the row start and length tables
// and the coded rows, or the verbatim planes; each plane's rows run from the bottom up.
constexpr uint16_t MAGIC = 474;
constexpr uint32_t HEADER_SIZE = 512;
constexpr uint8_t STORAGE_VERBATIM = 0;
constexpr uint8_t STORAGE_RLE = 1;
constexpr uint32_t NAME_SIZE = 80;
constexpr uint32_t MAX_CHANNELS = 4;
// Run-length count: (count & 0x7F) values; with this bit they follow literally, else one
// value repeats. A count of 0 ends the row.
constexpr uint32_t COUNT_LITERAL = 0x80;
}  // namespace NiSgiFormat
