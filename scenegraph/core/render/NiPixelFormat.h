// Pixel format descriptor of images, textures and render buffers: the kind, the bits per
// pixel and up to four channels packed in order. NIF form in NiPixelData.h.
#pragma once
#include <cstdint>

class NiPixelFormatDesc {
public:
  enum Format : int32_t {
    FORMAT_RGB = 0,
    FORMAT_RGBA = 1,
    FORMAT_PAL = 2,
    FORMAT_PALALPHA = 3,
    FORMAT_DXT1 = 4,
    FORMAT_DXT3 = 5,
    FORMAT_DXT5 = 6,
    FORMAT_BUMP = 8,
    FORMAT_BUMPLUMA = 9,
    FORMAT_ONE_CHANNEL = 11,
    FORMAT_TWO_CHANNEL = 12,
    FORMAT_DEPTH_STENCIL = 15,
    FORMAT_UNKNOWN = 16,
  };
  enum Component : int32_t {
    COMP_RED = 0,
    COMP_GREEN = 1,
    COMP_BLUE = 2,
    COMP_ALPHA = 3,
    COMP_COMPRESSED = 4,
    COMP_OFFSET_U = 5,
    COMP_OFFSET_V = 6,
    COMP_OFFSET_W = 7,
    COMP_OFFSET_Q = 8,
    COMP_LUMA = 9,
    COMP_PADDING = 14,
    COMP_INTENSITY = 15,
    COMP_INDEX = 16,
    COMP_DEPTH = 17,
    COMP_STENCIL = 18,
    COMP_EMPTY = 19,
  };
  enum Representation : int32_t {
    REP_NORM_INT = 0,
    REP_HALF = 1,
    REP_FLOAT = 2,
    REP_INDEX = 3,
    REP_COMPRESSED = 4,
    REP_UNKNOWN = 5,
    REP_INT = 6,
  };
  static constexpr uint32_t MAX_CHANNELS = 4;

  struct Channel {
    int32_t m_eComponent = COMP_EMPTY;
    int32_t m_eRepresentation = REP_UNKNOWN;
    uint8_t m_ucBits = 0;
    uint8_t m_ucSigned = 0;
    bool operator==(const Channel& o) const {
      return m_eComponent == o.m_eComponent && m_eRepresentation == o.m_eRepresentation && m_ucBits == o.m_ucBits &&
             m_ucSigned == o.m_ucSigned;
    }
  };

  // The 8-bit palette-index descriptor.
  NiPixelFormatDesc();
  NiPixelFormatDesc(int32_t format, uint8_t bitsPerPixel, const Channel* channels, uint32_t count,
                    int32_t deviceFormat = -1);

  // Same kind, flag bits 1-7, tiling, third flag, bits per pixel, channels, and device
  // formats equal or either -1.
  bool operator==(const NiPixelFormatDesc& o) const;
  bool operator!=(const NiPixelFormatDesc& o) const { return !(*this == o); }

  int32_t GetFormat() const { return m_eFormat; }
  uint8_t GetBitsPerPixel() const { return m_ucBitsPerPixel; }
  uint8_t GetFlags() const { return m_ucFlags; }
  bool GetLittleEndian() const { return (m_ucFlags & 1) != 0; }
  void SetLittleEndian(bool little) { m_ucFlags = uint8_t(little ? (m_ucFlags | 1) : (m_ucFlags & ~1)); }
  int32_t GetDeviceFormat() const { return m_iDeviceFormat; }
  void SetDeviceFormat(int32_t format) { m_iDeviceFormat = format; }

  // Index of the first empty channel (4 when none is).
  uint32_t GetNumChannels() const;
  // False for an empty channel or an index past the last.
  bool GetChannel(uint32_t index, int32_t& component, int32_t& representation, uint8_t& bits, bool& isSigned) const;
  // Bits of the channel carrying the component; 0 when none does.
  uint8_t GetBits(int32_t component) const;
  // Where the component lies in one pixel; both 0 when no channel carries it.
  uint32_t GetMask(int32_t component) const;
  uint8_t GetShift(int32_t component) const;
  bool IsCompressed() const { return m_eFormat >= FORMAT_DXT1 && m_eFormat <= FORMAT_DXT5; }
  bool IsPalettized() const { return m_eFormat == FORMAT_PAL || m_eFormat == FORMAT_PALALPHA; }

  // The predefined descriptor for a kind, bits per pixel and masks (red, green, blue,
  // alpha); any other combination keeps the bits per pixel with kind 16.
  static NiPixelFormatDesc FromMasks(int32_t format, uint8_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue,
                                     uint32_t alpha);

  // Predefined descriptors.
  static const NiPixelFormatDesc RGB24;     // red in the lowest byte
  static const NiPixelFormatDesc BGR24;     // blue in the lowest byte
  static const NiPixelFormatDesc BGR565;
  static const NiPixelFormatDesc BGRA8888;  // masks 0xFF0000, 0xFF00, 0xFF, 0xFF000000
  static const NiPixelFormatDesc RGBA32;    // red in the lowest byte
  static const NiPixelFormatDesc ARGB8888;  // alpha in the lowest byte
  static const NiPixelFormatDesc BGRX8888;  // BGRA8888 with the alpha byte unused
  static const NiPixelFormatDesc RGBA5551;
  static const NiPixelFormatDesc BGRA5551;
  static const NiPixelFormatDesc BGRA4444;
  static const NiPixelFormatDesc PAL4;  // two indices per byte
  static const NiPixelFormatDesc PALA4;
  static const NiPixelFormatDesc PAL8;
  static const NiPixelFormatDesc PALA8;
  static const NiPixelFormatDesc DXT1;
  static const NiPixelFormatDesc DXT3;
  static const NiPixelFormatDesc DXT5;
  static const NiPixelFormatDesc BUMP16;
  static const NiPixelFormatDesc BUMPLUMA32;
  static const NiPixelFormatDesc A8;
  static const NiPixelFormatDesc L8;
  static const NiPixelFormatDesc I8;        // intensity
  static const NiPixelFormatDesc BGR555;    // blue in the lowest bits, top bit unused
  static const NiPixelFormatDesc RGB555;    // red in the lowest bits, top bit unused
  static const NiPixelFormatDesc BGRX4444;  // BGRA4444 with the alpha bits unused
  static const NiPixelFormatDesc R16;       // one 16-bit channel
  // Floating-point images, channels from red up (half or single precision, signed).
  static const NiPixelFormatDesc R16F;
  static const NiPixelFormatDesc G16R16F;
  static const NiPixelFormatDesc A16B16G16R16F;
  static const NiPixelFormatDesc R32F;
  static const NiPixelFormatDesc G32R32F;
  static const NiPixelFormatDesc A32B32G32R32F;
  // The ten high-precision descriptors (device formats 1 to 10).
  static const NiPixelFormatDesc& GetHighPrecision(uint32_t index);

  uint8_t m_ucFlags = 1;
  uint8_t m_ucBitsPerPixel = 8;
  uint8_t m_ucThird = 0;
  int32_t m_eFormat = FORMAT_PAL;
  uint32_t m_uiTiling = 0;
  int32_t m_iDeviceFormat = -1;
  uint32_t m_uiExtraData = 0;
  Channel m_akChannels[MAX_CHANNELS];
};
