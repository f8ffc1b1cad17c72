// The game's image file reader: picks a reader for each file by its extension (NIF, TGA,
// SGI, DDS, BMP from the head of the list), converts pixel data between formats, grows mip
// chains and bump maps, and assembles a mip chain from one file per level. The graphics
// module installs it as the global image file reader.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/system/NiTPointerList.h"
#include "scenegraph/dx9/textures/NiDXTDecoder.h"

namespace platform::d3dx9 {
struct DecodedImage;
}

// Every operation reports failure by false or null and leaves no intermediate data behind.
// New pixel data is handed over unreferenced.
class NiDefaultImageFileReader : public NiImageFileReader {
public:
  using ReaderList = NiTPointerList<NiImageReader*>;
  using FormatPrefs = NiTexture::FormatPrefs;

  NiDefaultImageFileReader();
  ~NiDefaultImageFileReader() override;

  // Paths longer than 259 bytes are refused; "/" counts as "\". A file that does not open
  // ends the walk over the readers that take its extension.
  bool ReadImageFileInfo(const char* path, NiPixelFormatDesc& format, bool& mipmapped, uint32_t& width,
                         uint32_t& height, uint32_t& faces) override;
  NiPixelData* ReadImageFile(const char* path, NiPixelData* reuse) override;
  bool CanConvertPixelData(const NiPixelFormatDesc& source, const NiPixelFormatDesc& wanted) const override;
  // Byte order is swapped in place only when dest is the source itself; DXT sources are
  // decoded; with mipmap set a single power-of-two level grows its chain first.
  NiPixelData* ConvertPixelData(const NiPixelData& source, const NiPixelFormatDesc& wanted, NiPixelData* dest,
                                bool mipmap) override;
  virtual bool CanReadImageFile(const char* path);

  static bool IsStandardFormat(const NiPixelFormatDesc& format);
  static bool IsStandardAlphaFormat(const NiPixelFormatDesc& format);
  static bool IsStandardOpaqueFormat(const NiPixelFormatDesc& format);

  // The full chain in RGB24 (standard opaque sources) or RGBA32 (standard alpha sources),
  // built into reuse when it has that format, more than one level and the source's faces.
  NiPixelData* GenerateMipmapLevels(const NiPixelData& source, NiPixelData* reuse);
  // Level i read from paths[i]; levelZero, when given, stands for the first file's image.
  NiPixelData* ReadMipmapLevelFiles(const char* const* paths, uint32_t count, NiPixelData* levelZero);
  // Level `level` (every level for -1) of source into dest.
  static bool ConvertPixelDataFormat(NiPixelData& dest, const NiPixelData& source, int32_t level);
  // A du, dv map from the red bytes of an RGB24 or RGBA32 height map.
  static NiPixelData* CreateBumpMap(const NiPixelData& source, const NiPixelFormatDesc& wanted);

  // Takes ownership of the reader; it is tried before the others.
  NiTListIterator AddReader(NiImageReader* reader);
  const ReaderList& GetReaders() const { return m_kReaders; }

  // Target kinds 0, 4, 5 and 6; null for other kinds.
  static const NiPixelFormatDesc* SelectTargetFormat(uint32_t targetKind, const FormatPrefs& prefs,
                                                     const NiPixelFormatDesc& format,
                                                     const NiPixelFormatDesc& reference);
  NiPixelData* ConvertForTarget(uint32_t targetKind, const FormatPrefs& prefs, NiPixelData& pixels,
                                const NiPixelFormatDesc& reference);
  static const NiPixelFormatDesc* SelectFormatTarget4(const FormatPrefs& prefs, const NiPixelFormatDesc& format,
                                                      const NiPixelFormatDesc& reference);
  static const NiPixelFormatDesc* SelectFormatTarget5(const FormatPrefs& prefs, const NiPixelFormatDesc& format,
                                                      const NiPixelFormatDesc& reference);
  static const NiPixelFormatDesc* SelectFormatTarget6(const FormatPrefs& prefs, const NiPixelFormatDesc& format,
                                                      const NiPixelFormatDesc& reference);

  // The decoder D3DX asks for TGA and BMP files: reads them through the global reader when
  // that is a default reader, as BGRA8888 (D3DFMT_A8R8G8B8).
  static bool DecodeForD3DX(const void* bytes, size_t size, platform::d3dx9::DecodedImage& out);

private:
  // The path with "\" separators in buf and its extension; false when it does not fit.
  static bool PreparePath(const char* path, char (&buf)[260], char (&extension)[256]);

  NiDXTDecoder m_kDXTDecoder;
  ReaderList m_kReaders;
};

using NiDefaultImageFileReaderPtr = NiPointer<NiDefaultImageFileReader>;
