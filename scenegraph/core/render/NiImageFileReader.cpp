/*
 * Opens an image file by path and has the NIF reader decode it, and copies pixel data between
 * objects of equal format. The path's extension is checked before the file is opened, and the file
 * object is deleted on every way out. A single global pointer holds the installed reader with a
 * reference of its own.
 */
#include "scenegraph/core/render/NiImageFileReader.h"

#include <algorithm>
#include <cstring>

#include "scenegraph/core/stream/NiFile.h"
#include "base/GeGbk.h"
#include "base/GeGbkRule.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

// Null until SetInstance is first called, so GetInstance may return null.
NiImageFileReader* g_imageReader = nullptr;

// The extension of a path with its dot ("" when none), never inside a double-byte name.
const char* PathExtension(const char* path) {
  const char* dot = nullptr;
  // Steps by whole characters, because the second byte of a GBK character can equal a backslash. A
  // separator clears the dot: "a.b/c" gives "", while "a/x.y.nif" gives ".nif".
  for (const char* p = path; *p; p += GbkCharLength(p)) {
    if (*p == '.') dot = p;
    if (*p == '\\' || *p == '/') dot = nullptr;
  }
  return dot ? dot : "";
}


}  // namespace

// ---- NiImageFileReader ------------------------------------------------------------------------

NiImageFileReader::NiImageFileReader() = default;
NiImageFileReader::~NiImageFileReader() = default;

bool NiImageFileReader::ReadImageFileInfo(const char* path, NiPixelFormatDesc& format, bool& mipmapped, uint32_t& width,
                                   uint32_t& height, uint32_t& faces) {
  if (!path || !m_kNifReader.CanReadFile(PathExtension(path))) return false;
  NiFile* file = NiFile::Create(path, NiFile::READ_ONLY, NiNifStream::FILE_BUFFER_SIZE);
  // Create may give null or a file that did not open; deleting null does nothing.
  if (!file || !file->IsGood()) {
    delete file;
    return false;
  }
  // The NIF reader loads the whole image to answer this, so the call costs as much as a full read.
  const bool ok = m_kNifReader.ReadHeader(*file, width, height, format, mipmapped, faces);
  delete file;
  return ok;
}

NiPixelData* NiImageFileReader::ReadImageFile(const char* path, NiPixelData* reuse) {
  if (!path || !m_kNifReader.CanReadFile(PathExtension(path))) return nullptr;
  NiFile* file = NiFile::Create(path, NiFile::READ_ONLY, NiNifStream::FILE_BUFFER_SIZE);
  if (!file || !file->IsGood()) {
    delete file;
    return nullptr;
  }
  NiPixelData* pixels = m_kNifReader.ReadFile(*file, reuse);
  delete file;
  return pixels;
}

bool NiImageFileReader::CanConvertPixelData(const NiPixelFormatDesc& source, const NiPixelFormatDesc& wanted) const {
  return source == wanted;
}

NiPixelData* NiImageFileReader::ConvertPixelData(const NiPixelData& source, const NiPixelFormatDesc& wanted,
                                                 NiPixelData* dest, bool) {
  if (source.GetPixelFormat() != wanted) return nullptr;
  // Source and destination are the same object, so there is nothing to copy.
  if (dest == &source) return dest;
  // The destination may have fewer levels than the source but not more, so that every level it
  // holds has one to be filled from.
  if (dest && dest->GetPixelFormat() == wanted && dest->GetWidth(0) == source.GetWidth(0) &&
      dest->GetHeight(0) == source.GetHeight(0) && dest->GetNumMipmapLevels() <= source.GetNumMipmapLevels()) {
    // Only faces present in both are copied; further faces of the destination keep their pixels.
    const uint32_t faces = std::min(dest->GetNumFaces(), source.GetNumFaces());
    for (uint32_t face = 0; face < faces; ++face) {
      for (uint32_t level = 0; level < dest->GetNumMipmapLevels(); ++level) {
        // Levels loaded from files can carry padding, so the two sizes may differ; the smaller one
        // keeps the copy within both blocks.
        const uint32_t bytes = std::min(dest->GetSizeInBytes(level), source.GetSizeInBytes(level));
        std::memcpy(dest->GetPixels(level, face), source.GetPixels(level, face), bytes);
      }
    }
    if (NiPalette* palette = source.GetPalette()) {
      // An existing palette is overwritten in place, so others holding it see the new entries.
      if (dest->GetPalette()) {
        *dest->GetPalette() = *palette;
      } else {
        dest->SetPalette(new NiPalette(*palette));
      }
    }
    return dest;
  }
  // Reached when there is no destination or it does not fit; the destination stays as it was and
  // the caller gets a new object.
  return new NiPixelData(source);
}

NiImageFileReader* NiImageFileReader::GetInstance() { return g_imageReader; }

void NiImageFileReader::SetInstance(NiImageFileReader* reader) {
  if (reader == g_imageReader) return;
  // The new reader is referenced before the old one is released, and the global is switched in
  // between, so it does not point at a reader being destroyed.
  if (reader) reader->AddReference();
  NiImageFileReader* old = g_imageReader;
  g_imageReader = reader;
  if (old) old->Release();
}
