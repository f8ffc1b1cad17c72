/*
 * Supplies the stream and pixel-buffer helpers shared by image readers, and the reader for NIF
 * files. The helpers split large transfers into chunks and report a short read or a failed seek as
 * false. The NIF reader loads the file through one stream object it keeps, so its reads run under
 * the reader's lock and empty that stream before and after use. ReadHeader is built on ReadFile
 * and discards the image once its description is taken.
 */
#include "scenegraph/core/render/NiImageReader.h"

#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

// Largest single transfer or seek, kept inside the streams' signed 32-bit offsets.
constexpr uint64_t kImageReaderChunk = 0x40000000u;

}  // namespace

// ---- NiImageReader ----------------------------------------------------------------------------

bool NiImageReader::ReadBytes(NiBinaryStream& stream, void* buffer, uint64_t bytes) {
  auto* out = static_cast<uint8_t*>(buffer);
  const uint32_t one = 1;
  // A request of 0x90000000 bytes goes as 0x40000000, 0x40000000 and 0x10000000. A request of 0
  // succeeds without touching the stream.
  while (bytes > 0) {
    const uint32_t n = uint32_t(bytes < kImageReaderChunk ? bytes : kImageReaderChunk);
    if (stream.BinaryRead(out, n, &one, 1) != n) return false;
    out += n;
    bytes -= n;
  }
  return true;
}

bool NiImageReader::HasBytesLeft(NiBinaryStream& stream, uint64_t bytes) {
  uint64_t left = 0;
  // A stream that cannot tell its remaining length counts as having enough; the later read then
  // finds the end.
  return !stream.GetBytesLeft(left) || left >= bytes;
}

bool NiImageReader::SkipBytes(NiBinaryStream& stream, uint64_t bytes) {
  uint64_t left = 0;
  const bool knowsLeft = stream.GetBytesLeft(left);
  if (knowsLeft && left < bytes) return false;
  while (bytes > 0) {
    const uint32_t n = uint32_t(bytes < kImageReaderChunk ? bytes : kImageReaderChunk);
    // A memory stream refuses a seek to its very end: a skip that ends there reads its last byte.
    const uint32_t seek = knowsLeft && n == left ? n - 1 : n;
    // The position is compared after the seek, so a stream that silently stays put is noticed.
    const uint32_t before = stream.GetPosition();
    if (seek) stream.SeekRelative(int32_t(seek));
    if (!stream.IsGood() || stream.GetPosition() != before + seek) return false;
    uint8_t last = 0;
    // With 10 bytes left and 10 to skip, the seek covers 9 and this reads the tenth.
    if (seek != n && !ReadBytes(stream, &last, 1)) return false;
    bytes -= n;
    // The remaining count is lowered only when it is known; otherwise it is 0 and would wrap.
    left -= knowsLeft ? n : 0;
  }
  return true;
}

NiPixelData* NiImageReader::AcquirePixelData(NiPixelData* reuse, uint32_t width, uint32_t height,
                                             const NiPixelFormatDesc& format, uint32_t levels, uint32_t faces,
                                             bool matchLevelsAndFaces) {
  // A reused buffer must match in level-0 size and format; levels and faces count only when the
  // caller asks for it.
  if (reuse && !reuse->IsEmpty() && reuse->GetWidth(0) == width && reuse->GetHeight(0) == height &&
      reuse->GetPixelFormat() == format &&
      (!matchLevelsAndFaces || (reuse->GetNumMipmapLevels() == levels && reuse->GetNumFaces() == faces))) {
    return reuse;
  }
  auto* pixels = new NiPixelData(width, height, format, levels, faces);
  // A failed pixel allocation shows as an empty object, which is deleted here so that callers need
  // only test for null.
  if (pixels->IsEmpty()) {
    delete pixels;
    return nullptr;
  }
  return pixels;
}

// ---- NiImageReaderNIF -------------------------------------------------------------------------

NiImageReaderNIF::NiImageReaderNIF() : m_pkStream(new NiNifStream) {}

// The reader owns its stream.
NiImageReaderNIF::~NiImageReaderNIF() { delete m_pkStream; }

bool NiImageReaderNIF::CanReadFile(const char* extension) const {
  return extension && GbkEqualNoCase(extension, ".nif");
}

NiPixelData* NiImageReaderNIF::ReadFile(NiBinaryStream& stream, NiPixelData*) {
  LockGuard guard(*this);
  // Drops anything still in the shared stream, so that the object count below concerns this file
  // alone.
  m_pkStream->RemoveAllObjects();
  NiPixelDataPtr pixels;
  // A file with several top-level objects is refused, as is a single object that is not pixel
  // data.
  if (m_pkStream->LoadFromStream(&stream) && m_pkStream->GetObjectCount() == 1) {
    pixels = NiDynamicCast<NiPixelData>(m_pkStream->GetObjectAt(0));
  }
  // The stream lets go now, so that a later read on another thread cannot free the result.
  m_pkStream->RemoveAllObjects();
  if (!pixels) return nullptr;
  NiPixelData* out = pixels;
  // The extra reference keeps the object alive when the smart pointer lets go on the next line.
  // ReleaseToCaller then gives that reference up without the caller having to release it.
  out->AddReference();
  pixels = nullptr;
  out->ReleaseToCaller();
  return out;
}

bool NiImageReaderNIF::ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height,
                                  NiPixelFormatDesc& format, bool& mipmapped, uint32_t& faces) {
  // ReadFile takes the same lock again, which works because the lock is re-entrant.
  LockGuard guard(*this);
  // The smart pointer takes over the unreferenced result and frees the image when this method
  // returns.
  NiPixelDataPtr pixels = ReadFile(stream, nullptr);
  if (!pixels) return false;
  width = pixels->GetWidth(0);
  height = pixels->GetHeight(0);
  format = pixels->GetPixelFormat();
  mipmapped = pixels->GetNumMipmapLevels() > 1;
  faces = pixels->GetNumFaces();
  return true;
}
