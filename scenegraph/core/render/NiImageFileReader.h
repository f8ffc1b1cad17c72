// Image files to NiPixelData. The engine's own reader reads ".nif" files holding a single
// NiPixelData; the game installs its reader of other formats in its place at start.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/render/NiImageReader.h"
#include "scenegraph/core/render/NiPixelData.h"

class NiImageFileReader : public NiRefObject {
public:
  NiImageFileReader();
  ~NiImageFileReader() override;

  virtual bool ReadImageFileInfo(const char* path, NiPixelFormatDesc& format, bool& mipmapped, uint32_t& width,
                          uint32_t& height, uint32_t& faces);
  // Null when no reader takes the extension or the file cannot be opened or read.
  virtual NiPixelData* ReadImageFile(const char* path, NiPixelData* reuse);
  // True only for equal descriptors.
  virtual bool CanConvertPixelData(const NiPixelFormatDesc& source, const NiPixelFormatDesc& wanted) const;
  // Null when the source is not of the wanted format; otherwise the destination filled
  // from the source when it fits, else a copy of the source.
  virtual NiPixelData* ConvertPixelData(const NiPixelData& source, const NiPixelFormatDesc& wanted,
                                        NiPixelData* dest, bool mipmap);

  // The process-wide reader (holds a reference).
  static NiImageFileReader* GetInstance();
  static void SetInstance(NiImageFileReader* reader);

protected:
  NiImageReaderNIF m_kNifReader;
};

using NiImageFileReaderPtr = NiPointer<NiImageFileReader>;
