// Source texture data over the stand-in's adapter profiles: format, size and level choices,
// error images, byte-exact uploads, updates and textures made straight from files by D3DX.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "DX9RendererFixture.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tests/support/PlatformTempDir.h"
#include "tools/image/ImageWriters.h"

namespace {

using namespace dx9test;
using Desc = NiPixelFormatDesc;
using Bytes = std::vector<uint8_t>;

// The codes the error images were asked for, in order.
std::vector<uint32_t> g_errorCodes;
// Records the code, then hands on the default image, so the texture still gets something to show.
NiPixelData* RecordingErrorImage(NiTexture* texture, uint32_t code) {
  g_errorCodes.push_back(code);
  return NiTexture::CreateDefaultErrorImage(texture, code);
}
// Records the code but gives no image, to drive the path where a replacement has nothing to show.
NiPixelData* NoErrorImage(NiTexture*, uint32_t code) {
  g_errorCodes.push_back(code);
  return nullptr;
}

// The default reader, counting the files it is asked to read.
class CountingReader : public NiDefaultImageFileReader {
public:
  NiPixelData* ReadImageFile(const char* path, NiPixelData* reuse) override {
    // Recorded before the read, so files that turn out to be missing or unreadable are listed too;
    // a null path is listed as an empty string.
    reads.push_back(path ? path : "");
    return NiDefaultImageFileReader::ReadImageFile(path, reuse);
  }
  std::vector<std::string> reads;
};

// Level-by-level bytes of a pixel data whose every byte tells its level and place.
NiPixelDataPtr Pattern(uint32_t w, uint32_t h, const Desc& format, uint32_t levels) {
  NiPixelDataPtr p = new NiPixelData(w, h, format, levels);
  // The loop follows the level count the pixel data reports and not the argument, which one caller
  // gives as 0.
  for (uint32_t l = 0; l < p->GetNumMipmapLevels(); ++l) {
    uint8_t* bytes = p->GetPixels(l);
    // Level 1, byte 2 holds 37 + 14 + 1 = 52. Values wrap at 256, so within a level the pattern
    // repeats every 256 bytes; the step of 37 makes a level taken from the wrong place show up.
    for (uint32_t i = 0; i < p->GetSizeInBytes(l); ++i) bytes[i] = uint8_t(l * 37 + i * 7 + 1);
  }
  return p;
}

// `rowBytes` of each of `rows` rows of a surface.
Bytes ReadSurface(IDirect3DSurface9* surface, uint32_t rowBytes, uint32_t rows) {
  // Stays empty when the lock fails, so a comparison with expected bytes then fails instead of
  // reading bad memory.
  Bytes out;
  D3DLOCKED_RECT locked{};
  if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return out;
  for (uint32_t r = 0; r < rows; ++r) {
    // Rows are found by the pitch and not by rowBytes, since the device may pad each row; the
    // padding is left out unless the caller asks for whole pitches.
    const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(r) * locked.Pitch;
    out.insert(out.end(), row, row + rowBytes);
  }
  surface->UnlockRect();
  return out;
}

// The cast holds for plain 2D textures only, so cube and volume textures must not be passed.
// GetSurfaceLevel adds a reference, which is given back after the read.
Bytes ReadLevel(IDirect3DBaseTexture9* base, uint32_t level, uint32_t rowBytes, uint32_t rows) {
  IDirect3DSurface9* surface = nullptr;
  if (FAILED(static_cast<IDirect3DTexture9*>(base)->GetSurfaceLevel(level, &surface))) return {};
  Bytes out = ReadSurface(surface, rowBytes, rows);
  surface->Release();
  return out;
}

Bytes LevelBytes(const NiPixelData& p, uint32_t level) {
  return Bytes(p.GetPixels(level), p.GetPixels(level) + p.GetSizeInBytes(level));
}

D3DSURFACE_DESC LevelDesc(IDirect3DBaseTexture9* base, uint32_t level) {
  // Zeroed first, so a failed query shows up as a width of 0.
  D3DSURFACE_DESC desc{};
  static_cast<IDirect3DTexture9*>(base)->GetLevelDesc(level, &desc);
  return desc;
}

// Persistent data laid out directly, as a NIF file would hold it.
class TestPersistentData : public NiPersistentSrcTextureRendererData {
public:
  TestPersistentData(uint32_t w, uint32_t h, const Desc& format, uint32_t levels) {
    m_kPixelFormat = format;
    Allocate(w, h, format, levels, 1);
    for (uint32_t l = 0; l < GetNumMipmapLevels(); ++l) {
      // Falls where the other pattern rises: level 1, byte 3 holds 200 - 11 - 3 = 186. It wraps
      // below 0 in the same way.
      for (uint32_t i = 0; i < GetSizeInBytes(l); ++i) GetPixels(l)[i] = uint8_t(200 - l * 11 - i);
    }
  }
};

class SourceTextureDataTest : public DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    reader_ = new CountingReader;
    // The reader is installed process-wide, so requests for files made by the renderer come
    // through the counter.
    NiImageFileReader::SetInstance(reader_);
    g_errorCodes.clear();
    NiTexture::SetErrorImageGenerator(&RecordingErrorImage);
    // Preloading is off, so the tests ask for renderer data themselves, at the moment they choose.
    NiSourceTexture::SetUsePreloading(false);
  }
  void TearDown() override {
    // Textures go while their renderer still exists. The switches reset below are process-wide and
    // would otherwise leak into the next test.
    textures_.clear();
    NiSourceTexture::SetUsePreloading(true);
    NiSourceTexture::SetDestroyAppDataFlag(true);
    NiSourceTexture::SetMipmapByDefault(true);
    NiTexture::SetErrorImageGenerator(nullptr);
    // Applies to every test of the fixture: any complaint from device validation fails it. The
    // front entry is read only when the check fails, so an empty log is not touched.
    EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << pt::D3D9ValidationLog().front();
    reader_ = nullptr;
    DX9Test::TearDown();
  }

  // A renderer over a device of the profile.
  NiDX9Renderer* Make(const char* profile = "sm3") {
    textures_.clear();
    renderer_ = nullptr;
    NiDX9SystemInfo::Release();
    AddDisplayFormats();
    EXPECT_TRUE(pt::UseD3D9Profile(profile));
    NiDX9Renderer* r = CreateRenderer();
    // The skip count is process-wide.
    if (r) r->SetMipmapSkipLevel(0);
    return r;
  }

  NiDX9SourceTextureData* DataOf(NiSourceTexture* texture) {
    // Null when the texture has no renderer data or data of another kind.
    return dynamic_cast<NiDX9SourceTextureData*>(texture->GetRendererData());
  }

  NiSourceTexture* Prepare(NiDX9Renderer* r, NiPixelData* pixels, NiTexture::FormatPrefs prefs = {}) {
    NiSourceTexture* t = NiSourceTexture::Create(pixels, prefs);
    // The list holds the reference that keeps the texture alive; the bare pointer returned is good
    // until the list is cleared.
    textures_.emplace_back(t);
    EXPECT_TRUE(r->CreateSourceTextureData(t));
    return t;
  }

  NiPointer<CountingReader> reader_;
  std::vector<NiSourceTexturePtr> textures_;
};

// ---- source textures -----------------------------------------------------------------------

TEST_F(SourceTextureDataTest, MipSkipDropsTopLevelsAndFillsFromTheLevelsBelow) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->SetMipmapSkipLevel(1));
  NiTexture::FormatPrefs prefs;
  prefs.m_eMipMapped = NiTexture::MIP_YES;

  // 256 x 256 with 9 levels: 128 x 128 with 8, from source levels 1 to 8.
  NiPixelDataPtr source = Pattern(256, 256, Desc::BGRA8888, 9);
  NiSourceTexture* t = Prepare(r, source, prefs);
  NiDX9SourceTextureData* data = DataOf(t);
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->GetD3DTexture(), nullptr);
  EXPECT_FALSE(data->IsReplacement());
  EXPECT_EQ(data->GetD3DTexture()->GetLevelCount(), 8u);
  EXPECT_EQ(LevelDesc(data->GetD3DTexture(), 0).Width, 128u);
  // The data reports the size and level count of the source, 256 and 9, and keeps the number of
  // dropped levels apart from them; the device texture has 128 and 8.
  EXPECT_EQ(data->GetSkippedLevels(), 1u);
  EXPECT_EQ(data->GetLevels(), 9u);
  EXPECT_EQ(data->GetWidth(), 256u);
  for (uint32_t level = 0; level < 8; ++level) {
    // Device level 3 is 128 >> 3 = 16 texels wide, with rows of 64 bytes, and must equal source
    // level 4, since 256 >> 4 is 16 too.
    const uint32_t edge = 128 >> level;
    EXPECT_EQ(ReadLevel(data->GetD3DTexture(), level, edge * 4, edge), LevelBytes(*source, level + 1)) << level;
  }
  // The release switch leaves no CPU copy of a static texture.
  EXPECT_EQ(t->GetSourcePixelData(), nullptr);

  // One level is never reduced.
  NiPixelDataPtr single = Pattern(64, 64, Desc::BGRA8888, 1);
  // The skip of 1 is still set on the renderer, yet a texture with a single level keeps its full
  // 64 x 64.
  prefs.m_eMipMapped = NiTexture::MIP_NO;
  NiDX9SourceTextureData* one = DataOf(Prepare(r, single, prefs));
  ASSERT_NE(one->GetD3DTexture(), nullptr);
  EXPECT_EQ(one->GetD3DTexture()->GetLevelCount(), 1u);
  EXPECT_EQ(LevelDesc(one->GetD3DTexture(), 0).Width, 64u);
  EXPECT_EQ(one->GetSkippedLevels(), 0u);

  // 5 x 3 with 3 levels and skip 2 on a device of any size: 2 x 1, one level.
  ASSERT_TRUE(r->SetMipmapSkipLevel(2));
  NiPixelDataPtr odd = new NiPixelData(5, 3, Desc::BGRA8888, 3);
  ASSERT_EQ(odd->GetNumMipmapLevels(), 3u);
  // Only source level 2 gets this value, so finding it in the device texture shows which level the
  // fill came from.
  std::memset(odd->GetPixels(2), 0x5A, odd->GetSizeInBytes(2));
  NiDX9SourceTextureData* small = DataOf(Prepare(r, odd, prefs));
  ASSERT_NE(small->GetD3DTexture(), nullptr);
  EXPECT_EQ(small->GetD3DTexture()->GetLevelCount(), 1u);
  const D3DSURFACE_DESC desc = LevelDesc(small->GetD3DTexture(), 0);
  // The sizes equal 5 / 4 and 3 / 4 rounded up; shifting by 2 would give 1 and 0.
  EXPECT_EQ(desc.Width, 2u);
  EXPECT_EQ(desc.Height, 1u);
  // Four bytes are one texel, so only the first of the two texels in the row is compared.
  EXPECT_EQ(ReadLevel(small->GetD3DTexture(), 0, 4, 1), Bytes(4, 0x5A));
  EXPECT_TRUE(g_errorCodes.empty());
}

TEST_F(SourceTextureDataTest, ChecksFallBackToTheErrorImageOfTheirCode) {
  struct Case {
    const char* what;
    const char* profile;
    uint32_t w, h;
    int32_t layout;
    uint32_t code;  // 0: no error image
    uint32_t d3dLevels;
    bool compressed;
  };
  // A full chain from 100 runs 100, 50, 25, 12, 6, 3, 1, which makes 7 levels, and from 256 it has
  // 9. The error images have one level. The conditional device takes an odd size without an error,
  // but only as one uncompressed level, although compression and mipmaps were asked for.
  const Case cases[] = {
      {"100 x 100 on a power-of-two device", "sm2", 100, 100, NiTexture::PIX_DEFAULT, 0x80000006, 1, false},
      {"100 x 100 on a restricted device, asked compressed", "nonpow2conditional", 100, 100, NiTexture::COMPRESSED, 0,
       1, false},
      {"100 x 100 on any-size device", "sm3", 100, 100, NiTexture::PIX_DEFAULT, 0, 7, false},
      {"512 x 512 above the device's 256", "smalltextures", 512, 512, NiTexture::PIX_DEFAULT, 0x80000006, 1, false},
      {"256 x 256 at the device's 256", "smalltextures", 256, 256, NiTexture::PIX_DEFAULT, 0, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_errorCodes.clear();
    NiDX9Renderer* r = Make(c.profile);
    ASSERT_NE(r, nullptr);
    NiTexture::FormatPrefs prefs;
    prefs.m_ePixelLayout = c.layout;
    prefs.m_eMipMapped = NiTexture::MIP_YES;
    NiPixelDataPtr source = Pattern(c.w, c.h, Desc::RGB24, 0);
    NiSourceTexture* t = Prepare(r, source, prefs);
    NiDX9SourceTextureData* data = DataOf(t);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->IsReplacement(), c.code != 0);
    // An empty list is expected for code 0, so a needless request for an error image fails the
    // case as well.
    EXPECT_EQ(g_errorCodes, c.code ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{});
    ASSERT_NE(data->GetD3DTexture(), nullptr);
    EXPECT_EQ(data->GetD3DTexture()->GetLevelCount(), c.d3dLevels);
    const D3DSURFACE_DESC desc = LevelDesc(data->GetD3DTexture(), 0);
    // Compares two truth values, so it catches an unwanted block format as well as a missing one.
    // It is false in each of these rows, the one asking for compression included.
    EXPECT_EQ(desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_DXT3 || desc.Format == D3DFMT_DXT5, c.compressed);
    if (c.code) {
      // The error image shows, unconverted, in the renderer's default format.
      EXPECT_EQ(data->GetWidth(), 32u);
      EXPECT_FALSE(data->IsMipmapped());
      EXPECT_EQ(data->GetPixelFormat(), *r->GetDefaultTextureFormat(NiDX9Renderer::TABLE_TEXTURE));
    }
    textures_.clear();
  }
}

TEST_F(SourceTextureDataTest, SizeAndFormatLimits) {
  // Narrow: the aspect ratio is above the device's 4.
  pt::EditD3D9Caps([](D3DCAPS9& caps) { caps.MaxTextureAspectRatio = 4; });
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  Prepare(r, Pattern(64, 8, Desc::BGRA8888, 1));
  Prepare(r, Pattern(8, 64, Desc::BGRA8888, 1));
  // 64 to 8 is a ratio of 8 and is refused in both directions, while 32 to 8 is exactly 4 and
  // passes. That is why two codes are expected from three textures.
  Prepare(r, Pattern(32, 8, Desc::BGRA8888, 1));
  EXPECT_EQ(g_errorCodes, (std::vector<uint32_t>{0x80000006, 0x80000006}));

  // No format in the table for the source.
  g_errorCodes.clear();
  // The table is cut down to two formats, neither of which can take a bump map, so the search for
  // a match has to fail.
  NiDX9RendererTestAccess::FillTable(*r, NiDX9Renderer::TABLE_TEXTURE, {NiDX9Renderer::TEX_L8, NiDX9Renderer::TEX_RGBA8888});
  ASSERT_TRUE(NiDX9RendererTestAccess::TwoTexels(*r));
  NiPixelDataPtr bump = Pattern(16, 16, Desc::BUMP16, 1);
  NiTexture::FormatPrefs bumpPrefs;
  bumpPrefs.m_ePixelLayout = NiTexture::BUMPMAP;
  NiDX9SourceTextureData* refused = DataOf(Prepare(r, bump, bumpPrefs));
  EXPECT_TRUE(refused->IsReplacement());
  // This code stands for a format without a match; the size and aspect failures above came with
  // another one.
  EXPECT_EQ(g_errorCodes, std::vector<uint32_t>{0x80000004});

  // The engine may give no error image: the data then has no device texture.
  g_errorCodes.clear();
  NiTexture::SetErrorImageGenerator(&NoErrorImage);
  NiDX9SourceTextureData* empty = DataOf(Prepare(r, Pattern(16, 16, Desc::BUMP16, 1), bumpPrefs));
  ASSERT_NE(empty, nullptr);
  // The data still counts as a replacement, so the flag alone does not promise a device texture;
  // callers have to check the pointer too.
  EXPECT_TRUE(empty->IsReplacement());
  EXPECT_EQ(empty->GetD3DTexture(), nullptr);
  EXPECT_EQ(g_errorCodes, std::vector<uint32_t>{0x80000004});
}

TEST_F(SourceTextureDataTest, PersistentDataUploadsAsIsOrIsRefused) {
  NiDX9Renderer* r = Make("noa8");
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->SetMipmapSkipLevel(1));
  const Desc* argb = NiDX9Renderer::GetTextureFormatTemplate(NiDX9Renderer::TEX_RGBA8888);
  // Six levels are the full chain from 32 down to 1; with one skipped, five remain, starting at
  // 16.
  NiPointer<TestPersistentData> persistent = new TestPersistentData(32, 32, *argb, 6);
  NiSourceTexturePtr t = NiSourceTexture::Create(nullptr);
  t->SetPersistentSourceRendererData(persistent);
  ASSERT_TRUE(r->CreateSourceTextureData(t));
  NiDX9SourceTextureData* data = DataOf(t);
  ASSERT_NE(data->GetD3DTexture(), nullptr);
  EXPECT_FALSE(data->IsReplacement());
  EXPECT_TRUE(data->IsMipmapped());
  EXPECT_EQ(data->GetD3DTexture()->GetLevelCount(), 5u);
  for (uint32_t level = 0; level < 5; ++level) {
    const uint32_t edge = 16 >> level;
    // Persistent levels are stored in the device's format already, so the bytes must match without
    // conversion: device level 0 is the 16 * 16 * 4 = 1024 bytes of persistent level 1.
    const Bytes want(persistent->GetPixels(level + 1), persistent->GetPixels(level + 1) + edge * edge * 4);
    EXPECT_EQ(ReadLevel(data->GetD3DTexture(), level, edge * 4, edge), want) << level;
  }
  // The size covers the whole persistent data, so the 4096 bytes of the skipped top level are
  // counted as well.
  EXPECT_EQ(data->GetSizeInBytes(), uint32_t(persistent->GetTotalSizeInBytes()));

  // A format the table has but the device refuses.
  NiDX9RendererTestAccess::FillTable(*r, NiDX9Renderer::TABLE_TEXTURE, {NiDX9Renderer::TEX_A8, NiDX9Renderer::TEX_RGB565});
  ASSERT_TRUE(NiDX9RendererTestAccess::TwoTexels(*r));
  const Desc* a8 = NiDX9Renderer::GetTextureFormatTemplate(NiDX9Renderer::TEX_A8);
  NiSourceTexturePtr alpha = NiSourceTexture::Create(nullptr);
  // The table finds a match for this format, so the refusal has to come from the device of the
  // profile chosen above.
  alpha->SetPersistentSourceRendererData(new TestPersistentData(16, 16, *a8, 1));
  ASSERT_TRUE(r->CreateSourceTextureData(alpha));
  EXPECT_TRUE(DataOf(alpha)->IsReplacement());
  EXPECT_EQ(g_errorCodes, std::vector<uint32_t>{0x80000004});
}

TEST_F(SourceTextureDataTest, FilesGoThroughTheReaderOrStraightToD3DX) {
  TempDir dir;
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // The skip is what tells the two ways apart: the same file ends up with 7 levels through D3DX
  // and with 6 through the reader.
  ASSERT_TRUE(r->SetMipmapSkipLevel(1));

  // A missing file: the error image of code 5 and the message with its name.
  NiSourceTexturePtr missing = NiSourceTexture::CreateFromFile("nowhere.tga");
  ASSERT_TRUE(r->CreateSourceTextureData(missing));
  EXPECT_TRUE(DataOf(missing)->IsReplacement());
  EXPECT_EQ(g_errorCodes, std::vector<uint32_t>{0x80000005});
  EXPECT_NE(pt::DebugOutput().find("Failed to find texture nowhere.tga\n"), std::string::npos);
  EXPECT_EQ(reader_->reads, std::vector<std::string>{"nowhere.tga"});
  // Cleared so that the direct load can be shown to leave the reader alone.
  reader_->reads.clear();

  // A .DDS file with the direct-load flag: D3DX makes its full chain, no level skipped.
  imagewriter::DdsFile dds = imagewriter::DdsWithCode(MAKEFOURCC('D', 'X', 'T', '5'), 64, 64, 7);
  for (uint32_t level = 0, edge = 64; level < 7; ++level, edge /= 2) {
    // Each level is filled with its number plus 1, so a level read back tells where it came from.
    // Below 4 texels a level still takes one whole block of 16 bytes.
    dds.data.insert(dds.data.end(), imagewriter::DxtLevelBytes(16, edge, edge), uint8_t(level + 1));
  }
  const Bytes ddsBytes = imagewriter::WriteDds(dds);
  // The extension is in capitals, so the direct way must match it regardless of case.
  TempDir::Write("WALL.DDS", std::string(ddsBytes.begin(), ddsBytes.end()));
  NiSourceTexturePtr direct = NiSourceTexture::CreateFromFile("WALL.DDS", {}, true);
  ASSERT_TRUE(r->CreateSourceTextureData(direct)) << pt::DebugOutput();
  NiDX9SourceTextureData* data = DataOf(direct);
  ASSERT_NE(data->GetD3DTexture(), nullptr);
  EXPECT_EQ(data->GetD3DTexture()->GetLevelCount(), 7u);
  EXPECT_EQ(data->GetLevels(), 7u);
  EXPECT_EQ(data->GetWidth(), 64u);
  EXPECT_EQ(data->GetPixelFormat().GetFormat(), Desc::FORMAT_DXT5);
  // One byte per texel, 5461 in all. The two smallest levels add 4 and 1 here and not the 16 bytes
  // of a block.
  EXPECT_EQ(data->GetSizeInBytes(), 64u * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1);
  EXPECT_TRUE(reader_->reads.empty());
  // Level 6 is 1 x 1 and is stored as one block, each byte of which is 6 + 1 = 7.
  EXPECT_EQ(ReadLevel(data->GetD3DTexture(), 6, 16, 1), Bytes(16, 7));

  // The same file without the flag goes through the reader, and the skip applies.
  NiSourceTexturePtr read = NiSourceTexture::CreateFromFile("WALL.DDS");
  ASSERT_TRUE(r->CreateSourceTextureData(read));
  EXPECT_EQ(reader_->reads.size(), 1u);
  ASSERT_NE(DataOf(read)->GetD3DTexture(), nullptr);
  // Seven levels in the file less the one skipped.
  EXPECT_EQ(DataOf(read)->GetD3DTexture()->GetLevelCount(), 6u);

  // A .jpg with the flag is not D3DX's: the reader is asked.
  TempDir::Write("face.jpg", "not a jpeg");
  NiSourceTexturePtr jpeg = NiSourceTexture::CreateFromFile("face.jpg", {}, true);
  ASSERT_TRUE(r->CreateSourceTextureData(jpeg));
  // The first entry is the earlier read of WALL.DDS without the flag.
  ASSERT_EQ(reader_->reads.size(), 2u);
  EXPECT_EQ(reader_->reads[1], "face.jpg");

  // Names over 259 bytes are refused by D3DX's way, never cut.
  const std::string longName = std::string(300, 'a') + ".dds";
  NiSourceTexturePtr longOne = NiSourceTexture::CreateFromFile(longName.c_str(), {}, true);
  ASSERT_TRUE(r->CreateSourceTextureData(longOne));
  EXPECT_TRUE(DataOf(longOne)->IsReplacement());
}

TEST_F(SourceTextureDataTest, DeviceAndNameFailuresLeaveNoDeviceTexture) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // Failure is switched on just around this one creation, so the later parts of the test get a
  // working device.
  pt::D3D9FailAlways(pt::D3D9Fail::CreateTexture);
  NiDX9SourceTextureData* data = DataOf(Prepare(r, Pattern(16, 16, Desc::BGRA8888, 1)));
  pt::D3D9FailAlways(pt::D3D9Fail::CreateTexture, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetD3DTexture(), nullptr);
  // The source was acceptable and only the device failed, so no error image takes its place and
  // the data is not a replacement.
  EXPECT_FALSE(data->IsReplacement());
  EXPECT_NE(pt::DebugOutput().find("NiDX9SourceTextureData::CreateSurf> Failed CreateImageSurface - "),
            std::string::npos);

  // A name over 259 bytes is refused before any file is opened; 259 are taken.
  TempDir dir;
  // A texture without pixels yields a data object on which the loading function can be called
  // directly.
  NiSourceTexturePtr t = NiSourceTexture::Create(nullptr);
  ASSERT_TRUE(r->CreateSourceTextureData(t));
  NiDX9SourceTextureData* direct = DataOf(t);
  // The length is spread over folders because file systems commonly limit a single name to 255
  // bytes. The parts add up to 2 + 200 for the folder, 1 for the separator, then 52 + 4, which is
  // 259.
  const std::string folder = "d/" + std::string(200, 'b');
  ASSERT_EQ(mkdir("d", 0700), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string longest = folder + "/" + std::string(52, 'c') + ".dds";
  ASSERT_EQ(longest.size(), 259u);
  imagewriter::DdsFile dds = imagewriter::DdsWithCode(MAKEFOURCC('D', 'X', 'T', '1'), 4, 4, 1);
  // Eight bytes are one DXT1 block, all that a 4 x 4 level needs.
  dds.data.assign(8, 0x11);
  const Bytes bytes = imagewriter::WriteDds(dds);
  TempDir::Write(longest, std::string(bytes.begin(), bytes.end()));
  EXPECT_TRUE(direct->CreateFromFileInMemory(longest.c_str(), r, {}));
  // Puts one more character at the start of the file name, which makes 260 bytes. The file is
  // really written, so the refusal can only come from the length and not from a missing file.
  const std::string tooLong = folder + "/c" + longest.substr(folder.size() + 1);
  TempDir::Write(tooLong, std::string(bytes.begin(), bytes.end()));
  EXPECT_FALSE(direct->CreateFromFileInMemory(tooLong.c_str(), r, {}));
  // Only the three extensions, and bump maps only in bump formats.
  EXPECT_FALSE(direct->CreateFromFileInMemory("b.png", r, {}));
  NiTexture::FormatPrefs bump;
  bump.m_ePixelLayout = NiTexture::BUMPMAP;
  // The same file loaded a moment ago with default preferences, so the bump layout alone causes
  // the refusal.
  EXPECT_FALSE(direct->CreateFromFileInMemory(longest.c_str(), r, bump));
}

// ---- uploads byte for byte ------------------------------------------------------------------

TEST_F(SourceTextureDataTest, UploadsAreBoundedBySourceAndSurface) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  IDirect3DDevice9* device = r->GetD3DDevice();
  // Makes the pitch wider than a row: 5 texels of 4 bytes are 20, padded to 64. Copies that
  // confuse row length with pitch then become visible.
  pt::SetD3D9PitchAlignment(64);

  struct Case {
    const char* what;
    const Desc* format;
    D3DFORMAT d3d;
    uint32_t sourceW, sourceH, surfaceW, surfaceH;
    // What must arrive on the surface, in bytes and rows; everything outside this area has to stay
    // zero.
    uint32_t copiedRowBytes, copiedRows;  // of the surface, from the source's rows
    uint32_t sourceRowBytes;
  };
  // Bytes are copied as they are, without conversion: a row of 5 RGB24 texels is 15 bytes and
  // fills the first 15 of the surface row. In the last case a source row has 128 bytes but the
  // pitch is 64, so half of each row is taken, for the surface's 4 rows.
  const Case cases[] = {
      // Three-byte texels into a four-byte surface with a wider pitch: whole source rows.
      {"RGB24 into A8R8G8B8", &Desc::RGB24, D3DFMT_A8R8G8B8, 5, 3, 5, 3, 15, 3, 15},
      {"source smaller", &Desc::BGRA8888, D3DFMT_A8R8G8B8, 2, 2, 8, 8, 8, 2, 8},
      // Rows as long as the pitch, as many as the surface has.
      {"source larger", &Desc::BGRA8888, D3DFMT_A8R8G8B8, 32, 32, 8, 4, 64, 4, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPixelDataPtr source = Pattern(c.sourceW, c.sourceH, *c.format, 1);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(c.surfaceW, c.surfaceH, 1, 0, c.d3d, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    // The pitch is asked of the surface, since the loop below compares whole rows with their
    // padding.
    const uint32_t pitch = uint32_t(locked.Pitch);
    surface->UnlockRect();
    ASSERT_TRUE(NiDX9SourceTextureData::CopyDataToSurfaceLevel(*source, 0, surface, 0));
    const Bytes all = ReadSurface(surface, pitch, c.surfaceH);
    for (uint32_t row = 0; row < c.surfaceH; ++row) {
      const uint8_t* got = all.data() + row * pitch;
      for (uint32_t i = 0; i < pitch; ++i) {
        const bool copied = row < c.copiedRows && i < c.copiedRowBytes;
        // The source is addressed by its own row length and the surface by its pitch. Beyond the
        // copied part the byte must still be 0, so a copy that runs on past its row or past the
        // source is caught.
        const uint8_t want = copied ? source->GetPixels(0)[row * c.sourceRowBytes + i] : 0;
        ASSERT_EQ(got[i], want) << "row " << row << " byte " << i;
      }
    }
    surface->Release();
    texture->Release();
  }
}

TEST_F(SourceTextureDataTest, BlockCompressedLevelsCopyWholeBlocks) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  IDirect3DDevice9* device = r->GetD3DDevice();
  // The third value is the size of one 4 x 4 block, 8 bytes for DXT1 and 16 for DXT5.
  for (const auto& [format, d3d, block] : {std::tuple{&Desc::DXT1, D3DFMT_DXT1, 8u}, std::tuple{&Desc::DXT5, D3DFMT_DXT5, 16u}}) {
    SCOPED_TRACE(block);
    // Levels 4, 2 and 1 texels wide: one block each.
    NiPixelDataPtr source = Pattern(4, 4, *format, 3);
    ASSERT_EQ(source->GetNumMipmapLevels(), 3u);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 3, 0, d3d, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    for (uint32_t level = 0; level < 3; ++level) {
      IDirect3DSurface9* surface = nullptr;
      ASSERT_EQ(texture->GetSurfaceLevel(level, &surface), D3D_OK);
      ASSERT_TRUE(NiDX9SourceTextureData::CopyDataToSurfaceLevel(*source, level, surface, 0));
      // A single block makes up the level, so it is read as one row of block size, even where the
      // level is only 1 or 2 texels wide.
      EXPECT_EQ(ReadSurface(surface, block, 1), LevelBytes(*source, level)) << level;
      surface->Release();
    }
    // An 8 x 8 source into a 4 x 4 surface: each quarter row as far as the surface's goes.
    NiPixelDataPtr wide = Pattern(8, 8, *format, 1);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_TRUE(NiDX9SourceTextureData::CopyDataToSurfaceLevel(*wide, 0, surface, 0));
    Bytes want;
    // A source block row is 2 * block bytes, and a quarter of that is block / 2. For DXT1 the
    // quarters start at 0, 4, 8 and 12.
    const uint32_t sourceQuarter = block / 2;
    for (uint32_t q = 0; q < 4; ++q) {
      // The surface row has block bytes, so each quarter gives its first block / 4. With DXT1 that
      // is 4 times 2 bytes, which fills the 8 of the surface; with DXT5 it is 4 times 4, which
      // fills 16.
      want.insert(want.end(), wide->GetPixels(0) + q * sourceQuarter, wide->GetPixels(0) + q * sourceQuarter + block / 4);
    }
    EXPECT_EQ(ReadSurface(surface, block, 1), want);
    surface->Release();
    texture->Release();
  }
}

// ---- Update and InitializeFromD3DTexture ------------------------------------------------------

TEST_F(SourceTextureDataTest, UpdateUploadsOnlyWhatChanged) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // The texture must keep its pixels after the first upload, or there would be nothing to upload
  // again.
  NiSourceTexture::SetDestroyAppDataFlag(false);
  NiTexture::FormatPrefs prefs;
  prefs.m_eMipMapped = NiTexture::MIP_NO;
  NiPixelDataPtr pixels = Pattern(8, 8, Desc::BGRA8888, 1);
  NiSourceTexture* t = Prepare(r, pixels, prefs);
  NiDX9SourceTextureData* data = DataOf(t);
  ASSERT_NE(data->GetD3DTexture(), nullptr);
  // Counted after creation, whose own lock would otherwise be mistaken for one made by Update.
  const uint64_t locks = pt::D3D9CallCount("IDirect3DSurface9::LockRect");

  data->Update();  // nothing changed
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), locks);

  std::memset(pixels->GetPixels(0), 0x77, pixels->GetSizeInBytes(0));
  // Moves the revision of the pixels on; after the upload the data must hold the same revision,
  // which is what makes a further Update idle.
  pixels->MarkAsChanged();
  data->Update();
  // A row is 8 * 4 = 32 bytes and there are 8 of them, hence 256.
  EXPECT_EQ(ReadLevel(data->GetD3DTexture(), 0, 32, 8), Bytes(256, 0x77));
  EXPECT_EQ(data->GetPixelRevision(), pixels->GetRevisionID());

  // A new palette counts as a change; the same palette again does not.
  const uint64_t before = pt::D3D9CallCount("IDirect3DSurface9::LockRect");
  NiPalette::Entry entries[2] = {};
  NiPalettePtr palette = new NiPalette(false, 2, entries);
  // Neither the pixels nor their revision are touched by the test here, so the single lock that
  // follows is due to the palette. One level means one lock.
  pixels->SetPalette(palette);
  data->Update();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), before + 1);
  EXPECT_EQ(data->GetPalette(), palette);
  data->Update();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), before + 1);
  // A null palette is not taken as a change.
  EXPECT_FALSE(data->UpdatePalette(nullptr));

  // Replacement data is never refreshed.
  NiPixelDataPtr odd = Pattern(16, 16, Desc::BUMP16, 1);
  NiTexture::FormatPrefs bump;
  bump.m_ePixelLayout = NiTexture::BUMPMAP;
  // With only this format left in the table, the bump map has no match and the texture becomes a
  // replacement.
  NiDX9RendererTestAccess::FillTable(*r, NiDX9Renderer::TABLE_TEXTURE, {NiDX9Renderer::TEX_RGBA8888});
  ASSERT_TRUE(NiDX9RendererTestAccess::TwoTexels(*r));
  NiSourceTexture* replaced = Prepare(r, odd, bump);
  ASSERT_TRUE(DataOf(replaced)->IsReplacement());
  odd->MarkAsChanged();
  const uint64_t still = pt::D3D9CallCount("IDirect3DSurface9::LockRect");
  // The device texture shows the error image, so uploading the changed pixels over it would be
  // wrong; the lock count must not move.
  DataOf(replaced)->Update();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), still);
}

TEST_F(SourceTextureDataTest, InitializeFromD3DTextureSizesEachKind) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  IDirect3DDevice9* device = r->GetD3DDevice();
  IDirect3DTexture9* plain = nullptr;
  IDirect3DCubeTexture9* cube = nullptr;
  IDirect3DVolumeTexture9* volume = nullptr;
  IDirect3DTexture9* palettised = nullptr;
  ASSERT_EQ(device->CreateTexture(64, 32, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateCubeTexture(16, 2, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  ASSERT_EQ(device->CreateVolumeTexture(8, 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
  // Palettised textures are optional on a device, so this part runs only where the format check
  // passes and the creation works. If the check fails, no creation is tried and the pointer stays
  // null.
  const bool haveP8 = SUCCEEDED(NiDX9Renderer::GetDirect3D()->CheckDeviceFormat(
                         0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_P8)) &&
                     device->CreateTexture(16, 16, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &palettised, nullptr) == D3D_OK;

  struct Case {
    IDirect3DBaseTexture9* texture;
    uint32_t levels, width, height, size;
  };
  // Sizes sum up all levels: (2048 + 512 + 128) * 4 = 10752 for the plain texture and (256 + 64) *
  // 2 * 6 = 3840 for the cube with its six faces. The volume counts its depth of 4 as well, 1024
  // in all.
  const Case cases[] = {
      {plain, 3, 64, 32, (64 * 32 + 32 * 16 + 16 * 8) * 4},
      {cube, 2, 16, 16, (16 * 16 + 8 * 8) * 2 * 6},
      {volume, 1, 8, 8, 8 * 8 * 4 * 4},
  };
  for (const Case& c : cases) {
    NiSourceTexturePtr t = NiSourceTexture::Create(nullptr);
    ASSERT_TRUE(r->CreateSourceTextureData(t));
    NiDX9SourceTextureData* data = DataOf(t);
    // The extra reference is for the data, which gives it up with the texture; the test keeps its
    // own and releases it at the end.
    c.texture->AddRef();
    ASSERT_TRUE(data->InitializeFromD3DTexture(c.texture));
    EXPECT_EQ(data->GetD3DTexture(), c.texture);
    EXPECT_EQ(data->GetLevels(), c.levels);
    EXPECT_EQ(data->IsMipmapped(), c.levels != 1);
    EXPECT_EQ(data->GetWidth(), c.width);
    EXPECT_EQ(data->GetHeight(), c.height);
    EXPECT_EQ(data->GetSizeInBytes(), c.size);
  }
  if (haveP8) {
    NiSourceTexturePtr t = NiSourceTexture::Create(nullptr);
    ASSERT_TRUE(r->CreateSourceTextureData(t));
    // No reference is added here: a refused texture stays the caller's, which releases it on the
    // next line.
    EXPECT_FALSE(DataOf(t)->InitializeFromD3DTexture(palettised));
    palettised->Release();
  }
  plain->Release();
  cube->Release();
  volume->Release();
}

TEST_F(SourceTextureDataTest, DataGoesWithItsTextureAndThePurge) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiPixelDataPtr pixels = Pattern(16, 16, Desc::BGRA8888, 1);
  NiSourceTexturePtr t = NiSourceTexture::Create(pixels);
  ASSERT_TRUE(r->CreateSourceTextureData(t));
  ASSERT_NE(t->GetRendererData(), nullptr);
  // Existing data is kept.
  NiTexture::RendererData* data = t->GetRendererData();
  // A second call succeeds and leaves the same object in place, so pointers to the data held
  // elsewhere stay valid.
  ASSERT_TRUE(r->CreateSourceTextureData(t));
  EXPECT_EQ(t->GetRendererData(), data);
  EXPECT_TRUE(r->PurgeTextureRendererData(t));
  EXPECT_EQ(t->GetRendererData(), nullptr);
  // Purging does not end the texture; its data can be made again, and the purge of all textures
  // must then find it.
  ASSERT_TRUE(r->CreateSourceTextureData(t));
  EXPECT_TRUE(r->PurgeAllTextureRendererData());
  EXPECT_EQ(t->GetRendererData(), nullptr);
}

}  // namespace
