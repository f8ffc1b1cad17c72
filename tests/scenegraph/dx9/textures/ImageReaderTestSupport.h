// Engine started for one test, and reads of image files from memory: whole files, headers,
// every truncation, each call checked to leave the reader's lock free.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "scenegraph/core/render/NiImageReader.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/system/NiSystem.h"

namespace imagetest {

using Bytes = std::vector<uint8_t>;

// The engine runs from the fixture's construction to its destruction, so that readers held
// by derived fixtures are made and freed while it runs.
class ImageReaderTest : public ::testing::Test {
protected:
  ImageReaderTest() {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~ImageReaderTest() override { NiEngineShutdown(); }
};

inline void ExpectLockFree(const NiImageReader& reader) {
  EXPECT_EQ(reader.GetLockOwner(), 0u);
  EXPECT_EQ(reader.GetLockDepth(), 0u);
}

inline NiPixelDataPtr ReadImage(NiImageReader& reader, const Bytes& file, NiPixelData* reuse = nullptr) {
  NiMemoryStream stream(file.data(), uint32_t(file.size()));
  NiPixelDataPtr pixels = reader.ReadFile(stream, reuse);
  ExpectLockFree(reader);
  return pixels;
}

struct Header {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  NiPixelFormatDesc format;
  bool mipmapped = false;
  uint32_t faces = 0;
};

inline Header ReadImageHeader(NiImageReader& reader, const Bytes& file) {
  NiMemoryStream stream(file.data(), uint32_t(file.size()));
  Header h;
  h.ok = reader.ReadHeader(stream, h.width, h.height, h.format, h.mipmapped, h.faces);
  ExpectLockFree(reader);
  return h;
}

// A memory stream that records the size of every read made through it.
class CountingStream : public NiMemoryStream {
public:
  CountingStream(const void* buffer, uint32_t size) : NiMemoryStream(buffer, size) { Wrap(); }
  void SetEndianSwap(bool swap) override {
    NiMemoryStream::SetEndianSwap(swap);
    Wrap();
  }
  std::vector<uint32_t> reads;

private:
  void Wrap() {
    m_pfnInner = m_pfnRead;
    m_pfnRead = &Counted;
  }
  static uint32_t Counted(NiBinaryStream* s, void* buffer, uint32_t bytes, const uint32_t* sizes, uint32_t count) {
    auto* self = static_cast<CountingStream*>(s);
    self->reads.push_back(bytes);
    return self->m_pfnInner(s, buffer, bytes, sizes, count);
  }
  ReadFunction m_pfnInner = nullptr;
};

// The bytes of one level of one face.
inline Bytes LevelBytes(const NiPixelData& pixels, uint32_t level = 0, uint32_t face = 0) {
  const uint8_t* p = pixels.GetPixels(level, face);
  return p ? Bytes(p, p + pixels.GetSizeInBytes(level)) : Bytes();
}

// Every strict prefix of a valid file reads as null; the whole file reads.
inline void ExpectEveryTruncationFails(NiImageReader& reader, const Bytes& file) {
  ASSERT_NE(ReadImage(reader, file), nullptr);
  for (size_t n = 0; n < file.size(); ++n) {
    const Bytes prefix(file.begin(), file.begin() + ptrdiff_t(n));
    EXPECT_EQ(ReadImage(reader, prefix), nullptr) << "read of the first " << n << " of " << file.size() << " bytes";
    ReadImageHeader(reader, prefix);
  }
}

}  // namespace imagetest
