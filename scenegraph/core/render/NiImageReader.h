// Per-format image readers: a byte stream positioned at the start of an image file in, a
// header description or the whole image as NiPixelData out. NiImageReaderNIF reads ".nif"
// files holding one NiPixelData; the readers of the other formats are in scenegraph/dx9/textures.
#pragma once
#include <cstdint>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/render/NiPixelData.h"

class NiBinaryStream;
class NiNifStream;

// Both reading operations run under the reader's re-entrant lock, so one reader decodes one
// file at a time and any thread may call it. Readers never read past what the stream
// delivers: a short read, an edge of 0 or above MAX_EDGE, or sizes past 64 bits fail the
// read (null or false). When a read into `reuse` fails part way, `reuse` may hold some of the
// new image.
class NiImageReader : public NiMemObject {
public:
  // The longest edge a file may give.
  static constexpr uint32_t MAX_EDGE = 16384;

  NiImageReader() = default;
  virtual ~NiImageReader() = default;
  NiImageReader(const NiImageReader&) = delete;
  NiImageReader& operator=(const NiImageReader&) = delete;

  // The extension with its leading dot, compared without regard to case.
  virtual bool CanReadFile(const char* extension) const = 0;
  // The whole image, or null. `reuse` is filled in place when its level-0 size and format
  // (and, where the reader says so, levels and faces) match the file's; else new pixel data
  // is made. A new result is handed over unreferenced.
  virtual NiPixelData* ReadFile(NiBinaryStream& stream, NiPixelData* reuse) = 0;
  virtual bool ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height, NiPixelFormatDesc& format,
                          bool& mipmapped, uint32_t& faces) = 0;

  // The thread inside the lock (0 when none) and its nesting depth.
  uint32_t GetLockOwner() const { return m_kLock.GetOwner(); }
  uint32_t GetLockDepth() const { return m_kLock.GetCount(); }

protected:
  class LockGuard {
  public:
    explicit LockGuard(NiImageReader& reader) : m_guard(reader.m_kLock) {}

  private:
    NiRecursiveLockGuard m_guard;
  };

  // Exactly `bytes` bytes read with a component size of 1 (never swapped).
  static bool ReadBytes(NiBinaryStream& stream, void* buffer, uint64_t bytes);
  // Moves forward over `bytes` bytes; false when the stream holds fewer or does not move.
  static bool SkipBytes(NiBinaryStream& stream, uint64_t bytes);
  // False only when the stream knows it holds fewer than `bytes` bytes.
  static bool HasBytesLeft(NiBinaryStream& stream, uint64_t bytes);
  static bool IsEdgeAccepted(uint64_t edge) { return edge != 0 && edge <= MAX_EDGE; }

  // Pixel data of the given shape: `reuse` when it matches (see ReadFile), else new. Null
  // when new pixel data cannot be allocated.
  static NiPixelData* AcquirePixelData(NiPixelData* reuse, uint32_t width, uint32_t height,
                                       const NiPixelFormatDesc& format, uint32_t levels, uint32_t faces,
                                       bool matchLevelsAndFaces);

  // Deletes the pixel data on every exit unless it was reuse or has been handed out; a
  // reused one handed out is marked as changed.
  class PixelDataHolder {
  public:
    PixelDataHolder(NiPixelData* pixels, NiPixelData* reuse) : m_pkPixels(pixels), m_pkReuse(reuse) {}
    ~PixelDataHolder() {
      if (m_pkPixels && m_pkPixels != m_pkReuse) delete m_pkPixels;
    }
    PixelDataHolder(const PixelDataHolder&) = delete;
    PixelDataHolder& operator=(const PixelDataHolder&) = delete;
    NiPixelData* Get() const { return m_pkPixels; }
    NiPixelData* operator->() const { return m_pkPixels; }
    NiPixelData* Release() {
      NiPixelData* out = m_pkPixels;
      if (out && out == m_pkReuse) out->MarkAsChanged();
      m_pkPixels = nullptr;
      return out;
    }

  private:
    NiPixelData* m_pkPixels;
    NiPixelData* m_pkReuse;
  };

private:
  NiRecursiveLock m_kLock;
};

// ".nif" files whose only top-level object is a NiPixelData (or a class derived from it),
// read through one NIF stream the reader keeps.
class NiImageReaderNIF : public NiImageReader {
public:
  NiImageReaderNIF();
  ~NiImageReaderNIF() override;

  bool CanReadFile(const char* extension) const override;
  // `reuse` is not used.
  NiPixelData* ReadFile(NiBinaryStream& stream, NiPixelData* reuse) override;
  bool ReadHeader(NiBinaryStream& stream, uint32_t& width, uint32_t& height, NiPixelFormatDesc& format,
                  bool& mipmapped, uint32_t& faces) override;

private:
  NiNifStream* m_pkStream;
};
