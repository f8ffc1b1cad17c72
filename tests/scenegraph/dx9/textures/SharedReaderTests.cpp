// One reader shared by two threads gives each what it would get alone.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/dx9/textures/NiImageReaderBMP.h"
#include "scenegraph/dx9/textures/NiImageReaderDDS.h"
#include "scenegraph/dx9/textures/NiImageReaderSGI.h"
#include "scenegraph/dx9/textures/NiImageReaderTGA.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"
#include "tools/image/ImageWriters.h"

using namespace imagetest;

namespace {

class SharedReaderTest : public ImageReaderTest {};

// Every level and face, the format's shape and the palette, as bytes.
Bytes Snapshot(const NiPixelData* pixels) {
  // A failed read gives an empty result. No image can give the same, since the four shape bytes
  // below are present for each one.
  if (!pixels) return {};
  // The shape values are cut to one byte each, which is enough for the small images used here; the
  // widest is 40.
  Bytes out = {uint8_t(pixels->GetNumMipmapLevels()), uint8_t(pixels->GetNumFaces()),
               uint8_t(pixels->GetPixelFormat().GetBitsPerPixel()), uint8_t(pixels->GetWidth(0))};
  for (uint32_t face = 0; face < pixels->GetNumFaces(); ++face) {
    for (uint32_t level = 0; level < pixels->GetNumMipmapLevels(); ++level) {
      const Bytes b = LevelBytes(*pixels, level, face);
      out.insert(out.end(), b.begin(), b.end());
    }
  }
  if (const NiPalette* palette = pixels->GetPalette()) {
    for (uint32_t i = 0; i < palette->GetNumEntries(); ++i) {
      const NiPalette::Entry& e = palette->GetEntries()[i];
      out.insert(out.end(), {e.r, e.g, e.b, e.a});
    }
  }
  return out;
}

// Repeatable bytes that depend on position and seed, so a mix-up between two files shows. The
// shift binds tighter than the mask: for i = 10 and seed 3 the value is (70 + 3) ^ (1 & 3) = 72.
Bytes Pattern(size_t n, uint32_t seed) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t((i * 7 + seed) ^ (i >> 3 & seed));
  return out;
}

// A reader together with two files it can read. The reader is owned here, so the entry must
// outlive the threads that use it.
struct Files {
  std::unique_ptr<NiImageReader> reader;
  Bytes first;
  Bytes second;
};

// Two different images per reader kind; run-length and colour-mapped where the format has them,
// so that reader state carried between calls would show.
std::vector<Files> MakeFiles() {
  using namespace imagewriter;
  std::vector<Files> all;
  {
    TgaFile a;
    a.imageType = NiTgaFormat::TYPE_RLE_TRUE_COLOUR;
    a.width = 40;
    a.height = 30;
    a.pixelDepth = 24;
    a.pixels = Pattern(40 * 30 * 3, 3);
    // 600 bytes are 200 pixels of one colour, the first five rows, so the run-length writer has
    // long runs as well as changing pixels to code.
    for (size_t i = 0; i < 600; ++i) a.pixels[i] = 9;
    TgaFile b;
    b.imageType = NiTgaFormat::TYPE_RLE_COLOUR_MAPPED;
    b.width = 33;
    b.height = 17;
    b.pixelDepth = 8;
    b.entrySize = 32;
    b.colourMap = Pattern(4 * 200, 5);
    b.pixels = Pattern(33 * 17, 11);
    all.push_back({std::make_unique<NiImageReaderTGA>(), WriteTga(a), WriteTga(b)});
  }
  {
    DdsFile a = DdsWithCode(NiDdsFormat::CODE_DXT5, 32, 16, 0);
    a.caps1 |= NiDdsFormat::CAPS1_COMPLEX | NiDdsFormat::CAPS1_MIPMAP;
    // DXT5 takes 16 bytes per block of 4 x 4 pixels. 32 x 16 is 8 * 4 blocks, or 512 bytes, then
    // come 128 and 32; the last three levels need one block each.
    a.data = Pattern(512 + 128 + 32 + 16 + 16 + 16, 1);
    DdsFile b = DdsWithMasks(16, 0x7C00, 0x03E0, 0x001F, 0x8000, 20, 12);
    b.data = Pattern(20 * 12 * 2, 2);
    all.push_back({std::make_unique<NiImageReaderDDS>(), WriteDds(a), WriteDds(b)});
  }
  {
    BmpFile a;
    a.bitCount = 4;
    a.width = 31;
    a.height = 20;
    // 4 bits per pixel allow 16 colours of 4 bytes, hence 64. A row of 31 such pixels fills 16
    // bytes once rounded up.
    a.colourTable = Pattern(64, 4);
    a.rows = Pattern(16 * 20, 6);
    BmpFile b;
    b.bitCount = 24;
    b.width = 25;
    // A negative height marks a BMP whose rows are stored from the top, so the two files also
    // differ in row order.
    b.height = -14;
    b.rows = Pattern(25 * 14 * 3, 8);
    all.push_back({std::make_unique<NiImageReaderBMP>(), WriteBmp(a), WriteBmp(b)});
  }
  {
    SgiFile a;
    a.storage = NiSgiFormat::STORAGE_RLE;
    a.channels = 4;
    a.width = 30;
    a.height = 20;
    // 40 equal values alternate with 50 changing ones, so the coded rows contain both runs and
    // literals.
    for (uint32_t i = 0; i < 4u * 30 * 20; ++i) a.values.push_back(uint16_t(i % 90 < 40 ? 7 : i % 251));
    SgiFile b;
    b.channels = 1;
    b.bytesPerValue = 2;
    b.width = 21;
    b.height = 9;
    for (uint32_t i = 0; i < 21u * 9; ++i) b.values.push_back(uint16_t(i * 997));
    all.push_back({std::make_unique<NiImageReaderSGI>(), WriteSgi(a), WriteSgi(b)});
  }
  {
    // Fills the whole face, smaller levels included, before saving. The bytes are copied out of
    // the stream's buffer because that buffer is released here.
    auto nif = [](NiPixelData* image, uint32_t seed) {
      const Bytes p = Pattern(image->GetFaceSize(), seed);
      std::copy(p.begin(), p.end(), image->GetPixels());
      NiNifStream out;
      out.InsertObject(image);
      char* buffer = nullptr;
      uint32_t size = 0;
      out.SaveToBuffer(buffer, size);
      Bytes file(buffer, buffer + size);
      NiMemFree(buffer);
      return file;
    };
    all.push_back({std::make_unique<NiImageReaderNIF>(), nif(new NiPixelData(16, 16, NiPixelFormatDesc::RGBA32, 0), 1),
                   nif(new NiPixelData(10, 6, NiPixelFormatDesc::RGB24), 2)});
  }
  return all;
}

TEST_F(SharedReaderTest, TwoThreadsGetWhatOneAfterTheOtherGets) {
  for (Files& f : MakeFiles()) {
    NiImageReader& reader = *f.reader;
    const Bytes truncated(f.first.begin(), f.first.end() - 1);
    // The expected results are read on this thread before the others start, one file after the
    // other through the same reader.
    const Bytes expected[2] = {Snapshot(ReadImage(reader, f.first)), Snapshot(ReadImage(reader, f.second))};
    ASSERT_FALSE(expected[0].empty());
    ASSERT_FALSE(expected[1].empty());
    Header headers[2] = {ReadImageHeader(reader, f.first), ReadImageHeader(reader, f.second)};

    // Both threads add to this counter, so it has to be atomic. It is compared once, after both
    // have ended.
    std::atomic<int> mismatches{0};
    auto work = [&](int which) {
      const Bytes& file = which == 0 ? f.first : f.second;
      for (int i = 0; i < 40; ++i) {
        // Each read gets a stream of its own, because reading moves the stream's position. The
        // reader is the object under test that both threads use at the same time.
        NiMemoryStream stream(file.data(), uint32_t(file.size()));
        NiPixelDataPtr pixels = reader.ReadFile(stream, nullptr);
        if (Snapshot(pixels) != expected[which]) ++mismatches;
        NiMemoryStream again(file.data(), uint32_t(file.size()));
        Header h;
        h.ok = reader.ReadHeader(again, h.width, h.height, h.format, h.mipmapped, h.faces);
        if (!h.ok || h.width != headers[which].width || h.height != headers[which].height ||
            h.format != headers[which].format || h.mipmapped != headers[which].mipmapped ||
            h.faces != headers[which].faces) {
          ++mismatches;
        }
        // A failing read in between leaves nothing behind for the other thread.
        if (which == 0 && i % 4 == 0) {
          // Thread 0 does this in rounds 0, 4, 8 and so on, ten times in all, while thread 1 keeps
          // reading its intact file. One missing byte at the end must be enough to make the read
          // fail.
          NiMemoryStream shortStream(truncated.data(), uint32_t(truncated.size()));
          if (NiPixelDataPtr(reader.ReadFile(shortStream, nullptr))) ++mismatches;
        }
      }
    };
    // The lambda refers to locals of this loop round, so both threads must be joined before the
    // round ends.
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(mismatches.load(), 0) << typeid(reader).name();
    // Runs after the joins, when neither thread uses the reader any more.
    ExpectLockFree(reader);
  }
}

}  // namespace
