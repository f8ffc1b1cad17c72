/*
 * Exercises NiDefaultImageFileReader from choosing a reader by extension through format
 * conversion, mipmaps and bump maps to decoding for D3DX, on small TGA files and on pixel data
 * made in memory. The fixture owns the reader and routes file opening through a counting hook, so
 * tests can check how often a file was opened as well as the result. The hook, the global reader
 * instance and the D3DX decoder are shared by the whole process. A test or the fixture that sets
 * one has to put it back to null, because later tests start from that state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3dx9/D3DXImageDecoder.h"
#include "platform/d3dx9/d3dx9tex.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tests/scenegraph/dx9/textures/ImageReaderTestSupport.h"
#include "tests/support/PlatformTempDir.h"
#include "tools/image/ImageWriters.h"

using namespace imagetest;

namespace {

using Desc = NiPixelFormatDesc;
using Prefs = NiDefaultImageFileReader::FormatPrefs;

// Opens asked for since the last reset. It is a global because the hook is a plain function and
// has no object to keep a count in.
int g_creates = 0;
NiFile* CountingCreate(const char* path, uint32_t mode, uint32_t size) {
  // Counted before the open is tried, so a path that does not exist counts too; ReaderWalk relies
  // on this for its missing file.
  ++g_creates;
  return NiFile::DefaultCreate(path, mode, size);
}

class DefaultReaderTest : public ImageReaderTest {
protected:
  DefaultReaderTest() : reader(new NiDefaultImageFileReader) {
    // Reset for each test, since the counter outlives the fixture.
    g_creates = 0;
    NiFile::SetCreateHook(&CountingCreate);
  }
  ~DefaultReaderTest() override {
    // The hook would otherwise stay in place for whatever runs next in this process.
    NiFile::SetCreateHook(nullptr);
    reader = nullptr;
  }
  // A counted reference, because some tests also hand the same object to
  // NiImageFileReader::SetInstance. They clear the instance again before this reference is
  // dropped.
  NiPointer<NiDefaultImageFileReader> reader;
};

// An RGB24 TGA file: pixels given as R, G, B from the top row down.
Bytes TgaRgb(uint16_t w, uint16_t h, const Bytes& rgb) {
  imagewriter::TgaFile tga;
  tga.width = w;
  tga.height = h;
  tga.topDown = true;
  // TGA stores blue first, so each triple is turned round: 1, 2, 3 is written as 3, 2, 1. The
  // bound i + 2 < size skips an incomplete triple at the end and copes with empty input.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) tga.pixels.insert(tga.pixels.end(), {rgb[i + 2], rgb[i + 1], rgb[i]});
  return imagewriter::WriteTga(tga);
}

void WriteFile(const std::string& name, const Bytes& bytes) {
  // Built from a pair of iterators, not from a C string, so zero bytes in the image don't cut the
  // file short.
  TempDir::Write(name, std::string(bytes.begin(), bytes.end()));
}

Bytes Level(const NiPixelData& p, uint32_t level = 0) {
  // A copy of the bytes, so a result taken before an in-place conversion is not changed by it.
  return Bytes(p.GetPixels(level), p.GetPixels(level) + p.GetSizeInBytes(level));
}

// A reader of ".tga" that never reads anything, counting its calls.
class RefusingReader : public NiImageReader {
public:
  explicit RefusingReader(int& calls) : m_calls(calls) {}
  // An exact comparison, dot and lower case included.
  bool CanReadFile(const char* extension) const override { return std::strcmp(extension, ".tga") == 0; }
  NiPixelData* ReadFile(NiBinaryStream&, NiPixelData*) override {
    // ReadFile and ReadHeader share one counter, so the test can follow both kinds of call through
    // a single number.
    ++m_calls;
    return nullptr;
  }
  bool ReadHeader(NiBinaryStream&, uint32_t&, uint32_t&, NiPixelFormatDesc&, bool&, uint32_t&) override {
    ++m_calls;
    return false;
  }

private:
  // Refers to a counter in the test, which can still read it after the reader object has been
  // handed to the list. The counter must live as long as calls can reach this reader.
  int& m_calls;
};

TEST_F(DefaultReaderTest, ReaderWalk) {
  // The list from the head: NIF, TGA, SGI, DDS, BMP.
  const char* extensions[] = {".nif", ".tga", ".sgi", ".dds", ".bmp"};
  ASSERT_EQ(reader->GetReaders().GetSize(), 5u);
  // The order matters, not just the set: the walk offers a file to the readers from the head on,
  // so the first one that takes the extension gets the first try.
  NiTListIterator pos = reader->GetReaders().GetHeadPos();
  for (const char* extension : extensions) {
    NiImageReader* r = reader->GetReaders().GetNext(pos);
    EXPECT_TRUE(r->CanReadFile(extension)) << extension;
  }

  TempDir dir;
  ASSERT_EQ(mkdir("img", 0700), 0);
  WriteFile("img/a.tga", TgaRgb(2, 1, {1, 2, 3, 4, 5, 6}));
  // The same valid TGA bytes under an extension no reader knows. Its refusal below can then come
  // only from the name and not from the content.
  WriteFile("img/a.xyz", TgaRgb(2, 1, {1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(reader->CanReadImageFile("img/a.tga"));
  NiPixelDataPtr read = reader->ReadImageFile("img/a.tga", nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetPixelFormat(), Desc::RGB24);
  EXPECT_EQ(Level(*read), (Bytes{1, 2, 3, 4, 5, 6}));
  Desc format;
  // Starts as true so that the later EXPECT_FALSE shows that the call really wrote it.
  bool mipmapped = true;
  uint32_t w = 0, h = 0, faces = 0;
  // A doubled slash and an upper-case extension must still lead to the same file and the same
  // reader.
  ASSERT_TRUE(reader->ReadImageFileInfo("img//a.TGA", format, mipmapped, w, h, faces));
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 1u);
  EXPECT_FALSE(mipmapped);

  // An extension no reader takes, a path over 259 bytes: no file is opened.
  g_creates = 0;
  EXPECT_FALSE(reader->CanReadImageFile("img/a.xyz"));
  EXPECT_EQ(reader->ReadImageFile("img/a.xyz", nullptr), nullptr);
  EXPECT_FALSE(reader->ReadImageFileInfo("img/a.xyz", format, mipmapped, w, h, faces));
  // 256 + 4 = 260 bytes, one more than the longest path accepted. The extension is a known one, so
  // only the length can be the reason for the refusal.
  const std::string longPath = std::string(256, 'p') + ".tga";
  EXPECT_EQ(reader->ReadImageFile(longPath.c_str(), nullptr), nullptr);
  EXPECT_FALSE(reader->CanReadImageFile(longPath.c_str()));
  EXPECT_EQ(reader->ReadImageFile(nullptr, nullptr), nullptr);
  EXPECT_EQ(g_creates, 0);

  // A reader that takes the file but cannot read it passes it on to the next one; a file
  // that does not open ends the walk.
  int refusals = 0;
  // A new reader goes in front of the existing ones. Were it put at the end, the TGA reader would
  // answer first and refusals would stay 0.
  ASSERT_NE(reader->AddReader(new RefusingReader(refusals)), nullptr);
  EXPECT_EQ(reader->GetReaders().GetSize(), 6u);
  read = reader->ReadImageFile("img/a.tga", nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(refusals, 1);
  ASSERT_TRUE(reader->ReadImageFileInfo("img/a.tga", format, mipmapped, w, h, faces));
  EXPECT_EQ(refusals, 2);
  g_creates = 0;
  EXPECT_EQ(reader->ReadImageFile("img/missing.tga", nullptr), nullptr);
  EXPECT_FALSE(reader->ReadImageFileInfo("img/missing.tga", format, mipmapped, w, h, faces));
  EXPECT_FALSE(reader->CanReadImageFile("img/missing.tga"));
  // Three calls, one open each. Two readers take ".tga" by now, so going on after a failed open
  // would have tried the file again and raised the count. The unchanged refusals show that no
  // reader was called without an open file.
  EXPECT_EQ(g_creates, 3);
  EXPECT_EQ(refusals, 2);
}

TEST_F(DefaultReaderTest, CanConvertPixelData) {
  // Differs from the standard format in byte order alone; bigRgb below serves for a pair that
  // differs in byte order and channel order at once.
  Desc bigRgba = Desc::A16B16G16R16F;
  bigRgba.SetLittleEndian(false);
  Desc bigRgb = Desc::RGB24;
  bigRgb.SetLittleEndian(false);
  struct Case {
    const char* name;
    const Desc& from;
    const Desc& to;
    bool want;
  };
  // The answer depends on the two formats alone and is not symmetric: DXT5 can be decoded, but
  // nothing is compressed to DXT1. Palettes differ as well, since PAL8 may become BGR565 and PAL4
  // may not.
  const Case cases[] = {
      {"PAL8 to RGB24", Desc::PAL8, Desc::RGB24, true},
      {"PAL8 to PAL4", Desc::PAL8, Desc::PAL4, false},
      {"PAL8 to BGR565", Desc::PAL8, Desc::BGR565, true},
      {"PAL4 to BGR565", Desc::PAL4, Desc::BGR565, false},
      {"PAL4 to PAL4A", Desc::PAL4, Desc::PALA4, true},
      {"RGBA5551 to BGRA5551", Desc::RGBA5551, Desc::BGRA5551, true},
      {"RGBA5551 to BGRA4444", Desc::RGBA5551, Desc::BGRA4444, false},
      // Converted by the routines, refused here: the device format choice relies on it.
      {"BGR565 to RGBA32", Desc::BGR565, Desc::RGBA32, false},
      {"BGRA8888 to RGBA32", Desc::BGRA8888, Desc::RGBA32, true},
      {"RGBA32 to DXT1", Desc::RGBA32, Desc::DXT1, false},
      {"DXT5 to BGRA8888", Desc::DXT5, Desc::BGRA8888, true},
      {"RGB24 to BUMPLUMA32", Desc::RGB24, Desc::BUMPLUMA32, true},
      {"BUMP16 to RGBA32", Desc::BUMP16, Desc::RGBA32, false},
      {"BUMP16 to BUMPLUMA32", Desc::BUMP16, Desc::BUMPLUMA32, true},
      {"equal", Desc::A32B32G32R32F, Desc::A32B32G32R32F, true},
      {"byte-order twins", bigRgba, Desc::A16B16G16R16F, true},
      {"byte order and more", bigRgb, Desc::BGR24, false},
  };
  for (const Case& c : cases) EXPECT_EQ(reader->CanConvertPixelData(c.from, c.to), c.want) << c.name;
}

TEST_F(DefaultReaderTest, ConvertPixelData) {
  // Mipmaps grow only for a single level whose sides are powers of two.
  NiPixelDataPtr square = new NiPixelData(256, 256, Desc::RGB24);
  NiPixelDataPtr chain = reader->ConvertPixelData(*square, Desc::RGB24, nullptr, true);
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->GetNumMipmapLevels(), 9u);
  EXPECT_EQ(chain->GetWidth(8), 1u);
  EXPECT_EQ(chain->GetHeight(8), 1u);
  // 100 is not a power of two, so the request for mipmaps is dropped without an error: the format
  // is converted and one level comes back.
  NiPixelDataPtr odd = new NiPixelData(100, 100, Desc::RGB24);
  NiPixelDataPtr single = reader->ConvertPixelData(*odd, Desc::BGRA8888, nullptr, true);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->GetNumMipmapLevels(), 1u);

  // DXT5 decodes; compressed destinations are never produced.
  NiPixelDataPtr dxt = new NiPixelData(4, 4, Desc::DXT5);
  // Alpha endpoint 200 with all alpha indices 0 makes every alpha 200. The colour endpoint 0x00,
  // 0xF8 is 0xF800, pure red, with all colour indices 0. Red 31 decodes to 31 << 3 = 248 and not
  // 255.
  const uint8_t block[16] = {200, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0, 0, 0, 0, 0, 0};
  std::memcpy(dxt->GetPixels(), block, 16);
  NiPixelDataPtr decoded = reader->ConvertPixelData(*dxt, Desc::RGBA32, nullptr, false);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(Level(*decoded), [] {
    Bytes b;
    for (int i = 0; i < 16; ++i) b.insert(b.end(), {248, 0, 0, 200});
    return b;
  }());
  EXPECT_EQ(reader->ConvertPixelData(*decoded, Desc::DXT1, nullptr, false), nullptr);

  // A reuse object in the wanted format (with levels when mipmaps are asked for) comes back.
  NiPixelDataPtr reuse = new NiPixelData(256, 256, Desc::RGB24, 0);
  EXPECT_EQ(reader->ConvertPixelData(*chain, Desc::RGB24, reuse, true), reuse.Get());
  // The source has a single level here, so the remaining levels must be generated into the reuse
  // object; the call above had a full chain to start from.
  EXPECT_EQ(reader->ConvertPixelData(*square, Desc::RGB24, reuse, true), reuse.Get());
  // The size fits but the format is not the one asked for, so the object must be left alone and a
  // new one returned.
  NiPixelDataPtr wrongFormat = new NiPixelData(4, 4, Desc::BGRA8888);
  NiPixelDataPtr other = reader->ConvertPixelData(*decoded, Desc::RGB24, wrongFormat, false);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other.Get(), wrongFormat.Get());

  // Byte-order twins swap on a copy, or in place when the source is the reuse object.
  Desc big = Desc::A16B16G16R16F;
  big.SetLittleEndian(false);
  NiPixelDataPtr half = new NiPixelData(1, 1, big);
  std::memcpy(half->GetPixels(), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  // Channels are 16 bits wide, so bytes swap in pairs: 1, 2 becomes 2, 1. With no reuse object the
  // source has to keep its old bytes, which the check on half confirms.
  NiPixelDataPtr swapped = reader->ConvertPixelData(*half, Desc::A16B16G16R16F, nullptr, false);
  ASSERT_NE(swapped, nullptr);
  EXPECT_EQ(Level(*swapped), (Bytes{2, 1, 4, 3, 6, 5, 8, 7}));
  EXPECT_EQ(Level(*half), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  // Passing the source as its own reuse object allows the swap in place. The format's byte-order
  // flag has to change along with the bytes, or a second conversion would swap them back.
  EXPECT_EQ(reader->ConvertPixelData(*half, Desc::A16B16G16R16F, half, false), half.Get());
  EXPECT_EQ(Level(*half), (Bytes{2, 1, 4, 3, 6, 5, 8, 7}));
  EXPECT_TRUE(half->GetPixelFormat().GetLittleEndian());
  // Byte order and channel layout would both have to change here. A swap is done only between
  // formats that are otherwise equal, so the result is null.
  NiPixelDataPtr bigRgb = new NiPixelData(1, 1, [] {
    Desc d = Desc::RGB24;
    d.SetLittleEndian(false);
    return d;
  }());
  EXPECT_EQ(reader->ConvertPixelData(*bigRgb, Desc::RGBA32, nullptr, false), nullptr);
}

TEST_F(DefaultReaderTest, MipmapsAndBumpMaps) {
  // 2 x 2 averages truncate; a one-pixel-wide level averages pairs.
  NiPixelDataPtr square = new NiPixelData(2, 2, Desc::RGB24);
  std::memcpy(square->GetPixels(), "\x0A\x00\x00\x15\x00\x00\x1E\x00\x00\x28\x00\x00", 12);
  NiPixelDataPtr squareChain = reader->GenerateMipmapLevels(*square, nullptr);
  ASSERT_NE(squareChain, nullptr);
  EXPECT_EQ(Level(*squareChain, 1), (Bytes{25, 0, 0}));  // (10 + 21 + 30 + 40) >> 2
  NiPixelDataPtr line = new NiPixelData(1, 4, Desc::RGBA32);
  // The length is given because the literal contains zero bytes. The reds 10, 21, 30, 41 average
  // in pairs to 31 >> 1 = 15 and 71 >> 1 = 35, and these two to 25 on the last level.
  std::memcpy(line->GetPixels(), "\x0A\0\0\xFF\x15\0\0\xFF\x1E\0\0\xFF\x29\0\0\xFF", 16);
  NiPixelDataPtr lineChain = reader->GenerateMipmapLevels(*line, nullptr);
  ASSERT_NE(lineChain, nullptr);
  ASSERT_EQ(lineChain->GetNumMipmapLevels(), 3u);
  EXPECT_EQ(Level(*lineChain, 1), (Bytes{15, 0, 0, 255, 35, 0, 0, 255}));
  EXPECT_EQ(Level(*lineChain, 2), (Bytes{25, 0, 0, 255}));
  // Sizes other than powers of two stay inside every level; other formats are refused.
  for (auto [w, h] : {std::pair{5u, 3u}, {7u, 1u}, {3u, 9u}}) {
    // Halving rounds down, 5 x 3 to 2 x 1 to 1 x 1, so one side can reach 1 before the other and
    // an odd row or column has no partner. Only the number of levels is checked.
    NiPixelDataPtr odd = new NiPixelData(w, h, Desc::RGBA32);
    NiPixelDataPtr oddChain = reader->GenerateMipmapLevels(*odd, nullptr);
    ASSERT_NE(oddChain, nullptr);
    EXPECT_EQ(oddChain->GetNumMipmapLevels(), NiPixelData::ComputeMipmapLevels(w, h));
  }
  EXPECT_EQ(reader->GenerateMipmapLevels(NiPixelData(2, 2, Desc::BGR565), nullptr), nullptr);
  // A reuse chain of the working format is filled in place.
  NiPixelDataPtr reuse = new NiPixelData(2, 2, Desc::RGB24, 0);
  EXPECT_EQ(reader->GenerateMipmapLevels(*square, reuse), reuse.Get());
  EXPECT_EQ(Level(*reuse, 1), (Bytes{25, 0, 0}));

  // Reds 10, 20 / 40, 80: du 10, 10 / 40, 40; dv 30, 60 / 30, 60.
  NiPixelDataPtr height = new NiPixelData(2, 2, Desc::RGB24);
  // Only red counts as height. du is the step to the right neighbour, 20 - 10 = 10, and dv the
  // step to the row below, 40 - 10 = 30. The last column and row have no such neighbour and repeat
  // the step that leads to them.
  std::memcpy(height->GetPixels(), "\x0A\0\0\x14\0\0\x28\0\0\x50\0\0", 12);
  NiPixelDataPtr luma = reader->ConvertPixelData(*height, Desc::BUMPLUMA32, nullptr, false);
  ASSERT_NE(luma, nullptr);
  // Four bytes per pixel: du, dv, luminance, red. An RGB source has no alpha, so its luminance is
  // 255.
  EXPECT_EQ(Level(*luma), (Bytes{10, 30, 255, 10, 10, 60, 255, 20, 40, 30, 255, 40, 40, 60, 255, 80}));
  NiPixelDataPtr dudv = reader->ConvertPixelData(*height, Desc::BUMP16, nullptr, false);
  ASSERT_NE(dudv, nullptr);
  // The two-byte format keeps du and dv and drops the rest.
  EXPECT_EQ(Level(*dudv), (Bytes{10, 30, 10, 60, 40, 30, 40, 60}));
  // RGBA32: luminance is the alpha; falling heights wrap.
  NiPixelDataPtr falling = new NiPixelData(2, 1, Desc::RGBA32);
  // Reds 30 and 10 with alphas 7 and 9. The step 10 - 30 = -20 is stored in a byte as 256 - 20 =
  // 236, and with a single row dv is 0.
  std::memcpy(falling->GetPixels(), "\x1E\0\0\x07\x0A\0\0\x09", 8);
  NiPixelDataPtr wrapped = NiDefaultImageFileReader::CreateBumpMap(*falling, Desc::BUMP16);
  ASSERT_NE(wrapped, nullptr);
  // CreateBumpMap yields the four-byte form even when asked for BUMP16. Getting down to two bytes
  // takes ConvertPixelData, as above, so a direct caller must look at the format it receives.
  EXPECT_EQ(wrapped->GetPixelFormat(), Desc::BUMPLUMA32);
  EXPECT_EQ(Level(*wrapped), (Bytes{236, 0, 7, 30, 236, 0, 9, 10}));
  EXPECT_EQ(NiDefaultImageFileReader::CreateBumpMap(NiPixelData(2, 2, Desc::BGR565), Desc::BUMP16), nullptr);
}

TEST_F(DefaultReaderTest, TargetFormats) {
  Desc bigHalf = Desc::A16B16G16R16F;
  bigHalf.SetLittleEndian(false);
  Desc bigSingle = Desc::A32B32G32R32F;
  bigSingle.SetLittleEndian(false);
  struct Case {
    uint32_t kind;
    int32_t layout;
    int32_t alpha;
    const Desc& format;
    const Desc& reference;
    const Desc* want;  // null: no format
  };
  // The source format, the preferences and the reference weigh differently by kind. For kind 6 and
  // layout 1 the alpha preference picks 565, 5551 or 4444. For kind 4 and layout 0 it is the
  // source that counts: RGBA32 gives DXT5 with preference 0, RGB24 gives DXT1 even with preference
  // 2. Layout 6 leans on the reference format, and kind 5 returns its float formats in big-endian
  // order.
  const Case cases[] = {
      {0, 4, 0, Desc::RGB24, Desc::PAL8, &Desc::RGBA32},
      {0, 4, 0, Desc::RGB24, Desc::BGR565, &Desc::RGBA32},
      {0, 2, 0, Desc::RGB24, Desc::PAL8, &Desc::PAL8},
      {0, 4, 0, Desc::RGB24, Desc::BGRA8888, &Desc::BGRA8888},
      {6, 0, 2, Desc::RGB24, Desc::RGB24, &Desc::DXT5},
      {6, 5, 1, Desc::RGB24, Desc::RGB24, &Desc::DXT1},
      {6, 1, 1, Desc::RGB24, Desc::RGB24, &Desc::BGRA5551},
      {6, 1, 2, Desc::RGB24, Desc::RGB24, &Desc::BGRA4444},
      {6, 1, 0, Desc::RGB24, Desc::RGB24, &Desc::BGR565},
      {6, 2, 0, Desc::RGB24, Desc::RGB24, &Desc::BGRX8888},
      {6, 2, 3, Desc::RGB24, Desc::RGB24, &Desc::BGRA8888},
      {6, 3, 0, Desc::RGB24, Desc::DXT3, &Desc::DXT3},
      {6, 3, 2, Desc::RGB24, Desc::RGB24, &Desc::DXT5},
      {6, 4, 0, Desc::RGB24, Desc::RGB24, &Desc::BUMPLUMA32},
      {6, 6, 0, Desc::RGB24, Desc::PAL8, &Desc::DXT1},
      {6, 6, 3, Desc::RGB24, Desc::DXT5, &Desc::DXT5},
      {6, 6, 3, Desc::RGB24, Desc::BGRA4444, &Desc::BGRA4444},
      {6, 6, 3, Desc::RGB24, Desc::BGR565, &Desc::BGR565},
      {6, 6, 0, Desc::RGB24, Desc::BGRA8888, &Desc::BGRX8888},
      {6, 6, 3, Desc::RGB24, Desc::BGRX8888, &Desc::BGRX8888},
      {6, 6, 3, Desc::RGB24, Desc::BGRA8888, &Desc::BGRA8888},
      {6, 6, 3, Desc::RGB24, Desc::RGB24, &Desc::RGB24},
      {6, 7, 1, Desc::RGB24, Desc::RGB24, &Desc::A8},
      {6, 7, 0, Desc::RGB24, Desc::RGB24, &Desc::L8},
      {6, 10, 0, Desc::RGB24, Desc::RGB24, &Desc::G16R16F},
      {6, 14, 0, Desc::RGB24, Desc::RGB24, &Desc::A32B32G32R32F},
      {6, 99, 0, Desc::RGB24, Desc::BGR565, &Desc::BGR565},
      {4, 0, 0, Desc::RGBA32, Desc::RGB24, &Desc::DXT5},
      {4, 0, 2, Desc::RGB24, Desc::RGB24, &Desc::DXT1},
      {4, 1, 0, Desc::PALA8, Desc::RGB24, &Desc::BGRA4444},
      {4, 1, 0, Desc::PAL8, Desc::RGB24, &Desc::BGR565},
      {4, 6, 0, Desc::RGB24, Desc::DXT3, &Desc::DXT3},
      {4, 6, 0, Desc::RGB24, Desc::A16B16G16R16F, &Desc::A16B16G16R16F},
      {4, 6, 0, Desc::RGB24, Desc::RGB24, &Desc::BGRA8888},
      {4, 9, 0, Desc::RGB24, Desc::RGB24, &Desc::BGRA8888},
      {5, 0, 2, Desc::RGBA32, Desc::RGB24, &Desc::DXT5},
      {5, 1, 0, Desc::DXT1, Desc::RGB24, &Desc::BGRA4444},
      {5, 6, 1, Desc::RGB24, Desc::BGR565, &Desc::BGRA4444},
      {5, 6, 0, Desc::RGB24, Desc::BGR565, &Desc::BGR565},
      {5, 6, 0, Desc::RGB24, bigHalf, &bigHalf},
      {5, 6, 0, Desc::RGB24, Desc::A32B32G32R32F, &bigSingle},
      {5, 6, 0, Desc::RGB24, Desc::RGB24, &Desc::ARGB8888},
      {5, 14, 0, Desc::RGB24, Desc::RGB24, &bigSingle},
      {5, 8, 0, Desc::RGB24, Desc::RGB24, &Desc::ARGB8888},
      {3, 0, 0, Desc::RGB24, Desc::RGB24, nullptr},
  };
  for (const Case& c : cases) {
    const Desc* got = NiDefaultImageFileReader::SelectTargetFormat(c.kind, Prefs{c.layout, c.alpha, 0}, c.format,
                                                                   c.reference);
    const std::string name = "kind " + std::to_string(c.kind) + " layout " + std::to_string(c.layout) + " alpha " +
                             std::to_string(c.alpha);
    // Handled first, because the comparison below dereferences both pointers.
    if (!c.want) {
      EXPECT_EQ(got, nullptr) << name;
      continue;
    }
    ASSERT_NE(got, nullptr) << name;
    // Byte order is compared on its own, so that a format differing only in that cannot pass as
    // the wanted one.
    EXPECT_TRUE(*got == *c.want && got->GetLittleEndian() == c.want->GetLittleEndian()) << name;
  }

  // The data itself when the format stays, a conversion otherwise, null when refused.
  NiPixelDataPtr rgb = new NiPixelData(2, 2, Desc::RGB24);
  // Kind 0 with layout 2 picks the reference format, which the data already has. The same object
  // comes back, not a copy, so a caller that changes the result changes its source.
  EXPECT_EQ(reader->ConvertForTarget(0, Prefs{2, 0, 0}, *rgb, Desc::RGB24), rgb.Get());
  NiPixelDataPtr bgra = reader->ConvertForTarget(6, Prefs{2, 3, 0}, *rgb, Desc::RGB24);
  ASSERT_NE(bgra, nullptr);
  EXPECT_EQ(bgra->GetPixelFormat(), Desc::BGRA8888);
  EXPECT_EQ(reader->ConvertForTarget(6, Prefs{0, 0, 0}, *rgb, Desc::RGB24), nullptr);
  EXPECT_EQ(reader->ConvertForTarget(2, Prefs{0, 0, 0}, *rgb, Desc::RGB24), nullptr);
}

TEST_F(DefaultReaderTest, MipmapLevelFiles) {
  TempDir dir;
  // Each file is filled with its own value, so a level taken from the wrong file shows. The sizes
  // are 4 x 2, 2 x 1 and 1 x 1 pixels of three bytes: 24, 6 and 3.
  WriteFile("l0.tga", TgaRgb(4, 2, Bytes(24, 1)));
  WriteFile("l1.tga", TgaRgb(2, 1, Bytes(6, 2)));
  WriteFile("l2.tga", TgaRgb(1, 1, Bytes(3, 3)));
  // 2 x 1 where level 2 of this chain must be 1 x 1.
  WriteFile("l2wrong.tga", TgaRgb(2, 1, Bytes(6, 3)));
  const char* paths[] = {"l0.tga", "l1.tga", "l2.tga"};
  NiPixelDataPtr chain = reader->ReadMipmapLevelFiles(paths, 3, nullptr);
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->GetNumMipmapLevels(), 3u);
  EXPECT_EQ(Level(*chain, 0), Bytes(24, 1));
  EXPECT_EQ(Level(*chain, 1), Bytes(6, 2));
  EXPECT_EQ(Level(*chain, 2), Bytes(3, 3));
  // A given level 0 stands for the first file's image.
  NiPixelDataPtr given = new NiPixelData(4, 2, Desc::RGB24);
  // The first file holds ones, so nines in level 0 prove that the given image was used in its
  // place.
  std::memset(given->GetPixels(), 9, 24);
  chain = reader->ReadMipmapLevelFiles(paths, 3, given);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(Level(*chain, 0), Bytes(24, 9));
  // A level of the wrong size, a null or missing path: null, nothing left behind.
  const char* wrong[] = {"l0.tga", "l1.tga", "l2wrong.tga"};
  const char* withNull[] = {"l0.tga", nullptr, "l2.tga"};
  const char* missing[] = {"l0.tga", "l1.tga", "none.tga"};
  EXPECT_EQ(reader->ReadMipmapLevelFiles(wrong, 3, nullptr), nullptr);
  EXPECT_EQ(reader->ReadMipmapLevelFiles(withNull, 3, nullptr), nullptr);
  EXPECT_EQ(reader->ReadMipmapLevelFiles(missing, 3, nullptr), nullptr);
  EXPECT_EQ(reader->ReadMipmapLevelFiles(paths, 0, nullptr), nullptr);
  // Points at "none.tga" alone, so here the very first level is the one that cannot be opened.
  EXPECT_EQ(reader->ReadMipmapLevelFiles(missing + 2, 1, nullptr), nullptr);
}

TEST_F(DefaultReaderTest, ThreadsConvertDxtThroughTheGlobalReader) {
  NiImageFileReader::SetInstance(reader);
  NiPixelDataPtr dxt = new NiPixelData(64, 64, Desc::DXT5, 0);
  // Writes through the whole face, all levels in one run of memory. The shift term keeps
  // neighbouring blocks from repeating, so a mix-up between the threads would change the output.
  for (uint32_t i = 0; i < dxt->GetFaceSize(); ++i) dxt->GetPixels()[i] = uint8_t(i * 37 + (i >> 5));
  NiPixelDataPtr once = NiImageFileReader::GetInstance()->ConvertPixelData(*dxt, Desc::BGRA8888, nullptr, false);
  ASSERT_NE(once, nullptr);
  // The expected bytes come from a conversion made before the threads start, and are a copy that
  // the threads only read.
  const Bytes want(once->GetPixels(0), once->GetPixels(0) + once->GetFaceSize());
  // One element per thread, so neither writes what the other writes and no lock is needed. The
  // main thread reads them only after both joins.
  bool same[2] = {true, true};
  auto work = [&](int t) {
    for (int i = 0; i < 20; ++i) {
      // Both threads share the source and the reader. With a null reuse object each call returns
      // its own result, so scratch memory kept in the reader is where they could disturb each
      // other.
      NiPixelDataPtr got = NiImageFileReader::GetInstance()->ConvertPixelData(*dxt, Desc::BGRA8888, nullptr, false);
      if (!got || Bytes(got->GetPixels(0), got->GetPixels(0) + got->GetFaceSize()) != want) same[t] = false;
    }
  };
  std::thread a(work, 0);
  std::thread b(work, 1);
  a.join();
  b.join();
  EXPECT_TRUE(same[0]);
  EXPECT_TRUE(same[1]);
  // Cleared before the fixture lets go of the reader. The D3DX test also expects to start with no
  // global reader.
  NiImageFileReader::SetInstance(nullptr);
}

TEST_F(DefaultReaderTest, DecodesTgaAndBmpForD3DX) {
  const Bytes tga = TgaRgb(2, 1, {1, 2, 3, 4, 5, 6});
  imagewriter::BmpFile bmp;
  bmp.width = 1;
  // A negative height marks a BMP whose rows are stored from the top down.
  bmp.height = -1;
  bmp.rows = {7, 8, 9};
  const Bytes bmpBytes = imagewriter::WriteBmp(bmp);
  platform::d3dx9::DecodedImage out;
  // Only while a default reader is the global one.
  EXPECT_FALSE(NiDefaultImageFileReader::DecodeForD3DX(tga.data(), tga.size(), out));
  NiImageFileReader::SetInstance(reader);
  ASSERT_TRUE(NiDefaultImageFileReader::DecodeForD3DX(tga.data(), tga.size(), out));
  EXPECT_EQ(out.fileFormat, D3DXIFF_TGA);
  EXPECT_EQ(out.format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(out.width, 2u);
  EXPECT_EQ(out.height, 1u);
  // A8R8G8B8 lies in memory as blue, green, red, alpha. The pixel 1, 2, 3 therefore becomes 3, 2,
  // 1 with an opaque 255.
  EXPECT_EQ(out.texels, (Bytes{3, 2, 1, 255, 6, 5, 4, 255}));
  ASSERT_TRUE(NiDefaultImageFileReader::DecodeForD3DX(bmpBytes.data(), bmpBytes.size(), out));
  EXPECT_EQ(out.fileFormat, D3DXIFF_BMP);
  // BMP rows are already blue first, so the bytes stay in order and only alpha is added. The same
  // output object is used again, so the two TGA texels must be gone.
  EXPECT_EQ(out.texels, (Bytes{7, 8, 9, 255}));
  // Ten bytes end inside the 18-byte TGA header.
  EXPECT_FALSE(NiDefaultImageFileReader::DecodeForD3DX(tga.data(), 10, out));
  // Through D3DX itself.
  platform::d3dx9::SetImageDecoder(&NiDefaultImageFileReader::DecodeForD3DX);
  D3DXIMAGE_INFO info{};
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(tga.data(), UINT(tga.size()), &info), D3D_OK);
  EXPECT_EQ(info.Width, 2u);
  // Takes the decoder out of D3DX again, since the function it points to needs the global reader
  // that the next line removes.
  platform::d3dx9::SetImageDecoder(nullptr);
  NiImageFileReader::SetInstance(nullptr);
}

}  // namespace
