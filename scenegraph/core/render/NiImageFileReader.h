// Image files to NiPixelData. The engine's own reader reads ".nif" files holding a single
// NiPixelData; the game installs its reader of other formats in its place at start.
#pragma once
#include <cstdint>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/render/NiPixelData.h"

class NiBinaryStream;
class NiNifStream;

// Reads images stored as the only top-level NiPixelData of a NIF file, under its own lock
// through one NIF stream it keeps.
class NiNifImageReader : public NiMemObject {
public:
  NiNifImageReader();
  ~NiNifImageReader();
  NiNifImageReader(const NiNifImageReader&) = delete;
  NiNifImageReader& operator=(const NiNifImageReader&) = delete;

  // ".nif" without regard to case.
  bool CanReadFile(const char* extension) const;
  // The file's pixel data, or null; the reader keeps it until the next read.
  NiPixelData* ReadFile(NiBinaryStream& file, NiPixelData* reuse);
  bool ReadHeader(NiBinaryStream& file, uint32_t& width, uint32_t& height, NiPixelFormatDesc& format,
                  bool& mipmapped, uint32_t& faces);

private:
  NiRecursiveLock m_kLock;
  NiNifStream* m_pkStream;
};

class NiImageFileReader : public NiRefObject {
public:
  NiImageFileReader();
  ~NiImageFileReader() override;

  virtual bool ReadHeader(const char* path, NiPixelFormatDesc& format, bool& mipmapped, uint32_t& width,
                          uint32_t& height, uint32_t& faces);
  // Null when no reader takes the extension or the file cannot be opened or read.
  virtual NiPixelData* ReadFile(const char* path, NiPixelData* reuse);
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
  NiNifImageReader m_kNifReader;
};

using NiImageFileReaderPtr = NiPointer<NiImageFileReader>;
