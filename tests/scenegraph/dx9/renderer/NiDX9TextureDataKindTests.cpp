// Cube-map, rendered and dynamic texture data, the texture manager, the renderer's persistent
// data class, and texture data through device resets, over the Direct3D stand-in's profiles.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/dx9/renderer/NiDX9DynamicTextureData.h"
#include "scenegraph/dx9/renderer/NiDX9PersistentSrcTextureRendererData.h"
#include "scenegraph/dx9/renderer/NiDX9RenderedTextureData.h"
#include "scenegraph/dx9/renderer/NiDX9SourceCubeMapData.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"
#include "tests/support/NifByteBuilder.h"

using dx9test::DX9Test;
namespace pt = platform::test;

namespace {

// The error images asked for, in order; the engine's own images unless switched off.
std::vector<uint32_t>& KindErrorCodes() {
  // The error image generator is a plain function pointer and carries no state of its own, so the
  // codes lie in a static that outlives a test; SetUp clears it.
  static std::vector<uint32_t> codes;
  return codes;
}
bool& KindErrorImagesOff() {
  static bool off = false;
  return off;
}
// The code is recorded before the switch is looked at, so a test sees the request even when no
// image is given back.
NiPixelData* KindRecordErrorImage(NiTexture* texture, uint32_t kind) {
  KindErrorCodes().push_back(kind);
  return KindErrorImagesOff() ? nullptr : NiTexture::CreateDefaultErrorImage(texture, kind);
}

// A texture of a fixed size of no kind the renderer makes data for.
class KindSizedTexture : public NiTexture {
public:
  // Has a size but no renderer data, and is neither a source, a rendered nor a dynamic texture, so
  // the manager has to turn it away.
  KindSizedTexture(uint32_t w, uint32_t h) : m_w(w), m_h(h) {}
  uint32_t GetWidth() const override { return m_w; }
  uint32_t GetHeight() const override { return m_h; }

private:
  uint32_t m_w, m_h;
};

// Pixels whose every byte of face f is 0x10 + f.
NiPixelData* KindFacePixels(uint32_t width, uint32_t height, uint32_t faces, const NiPixelFormatDesc& format,
                            uint32_t levels = 1) {
  // The result is a bare new object that nobody holds yet. Callers pass it straight to a smart
  // pointer or to a texture that keeps it.
  auto* pixels = new NiPixelData(width, height, format, levels, faces);
  for (uint32_t f = 0; f < pixels->GetNumFaces(); ++f) {
    // One fill from level 0 over the whole face size covers the mipmaps too, so a face can be told
    // by its first byte whichever level is read.
    if (uint8_t* bytes = pixels->GetPixels(0, f)) std::memset(bytes, 0x10 + int(f), pixels->GetFaceSize());
  }
  return pixels;
}

// Only the texture is set up here, without renderer data, so that each test makes the data itself
// and sees the result. The preferences are set before any data is made from them.
NiSourceCubeMapPtr KindCube(NiPixelData* pixels, int32_t mipmap = NiTexture::MIP_NO) {
  NiSourceCubeMapPtr cube = new NiSourceCubeMap;
  NiTexture::FormatPrefs prefs;
  prefs.m_eMipMapped = mipmap;
  cube->SetFormatPreferences(prefs);
  cube->SetSourcePixelData(pixels);
  return cube;
}

// Null stands for three cases: no texture, no renderer data, or data of another class. Tests use
// the last to check which class the renderer chose.
template <class T>
T* KindData(NiTexture* texture) {
  return texture ? dynamic_cast<T*>(texture->GetRendererData()) : nullptr;
}

D3DSURFACE_DESC KindLevelDesc(IDirect3DBaseTexture9* texture) {
  // Starts zeroed, so a null texture or one of another type gives a size of 0 x 0 and not leftover
  // values.
  D3DSURFACE_DESC desc{};
  if (!texture) return desc;
  if (texture->GetType() == D3DRTYPE_CUBETEXTURE) {
    static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
  } else if (texture->GetType() == D3DRTYPE_TEXTURE) {
    static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
  }
  return desc;
}

// The first byte of a cube face's level 0.
int KindFaceByte(IDirect3DBaseTexture9* texture, uint32_t face) {
  // -1 lies outside the range of a byte, so a failed read cannot pass for a texel.
  if (!texture || texture->GetType() != D3DRTYPE_CUBETEXTURE) return -1;
  auto* cube = static_cast<IDirect3DCubeTexture9*>(texture);
  D3DLOCKED_RECT locked{};
  if (FAILED(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, D3DLOCK_READONLY))) return -1;
  // The byte is copied before the unlock, because the pointer holds only while the face is locked.
  const int value = *static_cast<const uint8_t*>(locked.pBits);
  cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
  return value;
}

// A file of one persistent-data block: square faces of 32-bit A8R8G8B8 texels, every byte of
// face f being 0x20 + f.
std::vector<uint8_t> KindPersistentFile(uint32_t width, uint32_t height, uint32_t faces) {
  using niftest::Version;
  // Writes the block field by field, in the order in which the loader reads it; there are no names
  // or tags in the bytes, so one field too many or too few shifts all that follow.
  niftest::NifFileLayout f;
  f.version = Version(20, 3, 0, 9);
  f.types = {"NiPersistentSrcTextureRendererData"};
  f.blocks.resize(1);
  niftest::NifBlockWriter w(f);
  const NiPixelFormatDesc& d = NiPixelFormatDesc::BGRA8888;
  w.ObjectPart();
  w.U32(uint32_t(d.m_eFormat)).U8(d.m_ucBitsPerPixel).U32(0xFFFFFFFF).U32(0).U8(1).U32(0).U8(0);
  for (const NiPixelFormatDesc::Channel& c : d.m_akChannels) {
    w.U32(uint32_t(c.m_eComponent)).U32(uint32_t(c.m_eRepresentation)).U8(c.m_ucBits).U8(c.m_ucSigned);
  }
  // Four bytes a texel and a single level: 16 x 16 gives 1024 bytes a face and 6144 for six faces.
  const uint32_t faceSize = width * height * 4;
  w.I32(-1).U32(1).U32(4).U32(width).U32(height).U32(0);
  w.U32(faceSize).U32(faceSize).U32(faces).U32(NiPersistentSrcTextureRendererData::NI_DX9);
  for (uint32_t face = 0; face < faces; ++face) {
    // The bytes start at 0x20 where KindFacePixels starts at 0x10, so a texture filled from a file
    // cannot be mistaken for one filled from made pixels.
    for (uint32_t i = 0; i < faceSize; ++i) w.U8(uint8_t(0x20 + face));
  }
  f.blocks[0].bytes = w.Bytes();
  f.roots = {0};
  return niftest::BuildNif(f);
}

// The stream is gone when this returns, so the object is handed out in a smart pointer, which
// keeps it alive. A failed load and a file of more or fewer objects than one both give null.
NiObjectPtr KindLoadOne(const std::vector<uint8_t>& bytes) {
  NiNifStream in;
  if (!in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())) || in.GetObjectCount() != 1) return nullptr;
  return in.GetObjectAt(0);
}

class TextureKindTest : public DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    NiImageFileReader::SetInstance(new NiDefaultImageFileReader);
    // Codes and switch are static, so what an earlier test left there must go before the generator
    // can be called.
    KindErrorCodes().clear();
    KindErrorImagesOff() = false;
    NiTexture::SetErrorImageGenerator(&KindRecordErrorImage);
  }
  void TearDown() override {
    NiTexture::SetErrorImageGenerator(nullptr);
    // Some tests switch preloading off for a moment, and a failed assertion may leave them before
    // it is on again. It is a setting of the whole process, so it is put back here.
    NiSourceTexture::SetUsePreloading(true);
    DX9Test::TearDown();
  }

  // A renderer of the profile, made the game's way.
  NiDX9Renderer* Make(const char* profile = "sm3") {
    EXPECT_TRUE(pt::UseD3D9Profile(profile));
    NiDX9SystemInfo::Release();
    renderer_ = nullptr;
    NiDX9Renderer* r = CreateRenderer();
    EXPECT_NE(r, nullptr) << profile;
    return r;
  }

  // The lines are joined so that a failure prints the complete log at once. The expectation
  // reports by itself, which is why callers may ignore the result.
  bool Validated() {
    std::string lines;
    for (const std::string& line : pt::D3D9ValidationLog()) lines += line + "\n";
    EXPECT_EQ(lines, "");
    return lines.empty();
  }
};

// ---- source cube maps -------------------------------------------------------------------------

TEST_F(TextureKindTest, CubeMapsThatCannotBeMadeShowTheirErrorImage) {
  struct Case {
    const char* name;
    const char* profile;
    uint32_t width, height, faces;
    const NiPixelFormatDesc* format;
    uint32_t code;  // 0: made from its own pixels
  };
  // The first three break the shape of a cube map: 256 x 128 is not square, 96 is no power of two,
  // and one face is not six; they share a code. A palette and a size above the device's limit have
  // codes of their own.
  const Case cases[] = {
      {"256 x 128", "sm3", 256, 128, 6, &NiPixelFormatDesc::RGBA32, 0x80000009},
      {"96 x 96", "sm3", 96, 96, 6, &NiPixelFormatDesc::RGBA32, 0x80000009},
      {"one face", "sm3", 64, 64, 1, &NiPixelFormatDesc::RGBA32, 0x80000009},
      {"palettised", "sm3", 64, 64, 6, &NiPixelFormatDesc::PAL8, 0x80000007},
      {"larger than the device", "smalltextures", 512, 512, 6, &NiPixelFormatDesc::RGBA32, 0x80000006},
      {"usable", "sm3", 64, 64, 6, &NiPixelFormatDesc::RGBA32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiDX9Renderer* r = Make(c.profile);
    ASSERT_NE(r, nullptr);
    // Cleared after the renderer is made, so that only requests for this cube map are counted.
    KindErrorCodes().clear();
    NiPixelDataPtr pixels = KindFacePixels(c.width, c.height, c.faces, *c.format);
    NiSourceCubeMapPtr cube = KindCube(pixels);
    // Unusable pixels are no failure of the call: it returns true and the data shows the error
    // image instead, which IsReplacement tells.
    ASSERT_TRUE(r->CreateSourceCubeMapData(cube));
    auto* data = KindData<NiDX9SourceCubeMapData>(cube);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->IsReplacement(), c.code != 0);
    EXPECT_EQ(KindErrorCodes(), c.code ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{});
    IDirect3DBaseTexture9* texture = data->GetD3DTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetType(), D3DRTYPE_CUBETEXTURE);
    const D3DSURFACE_DESC desc = KindLevelDesc(texture);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    // The error image is 32 texels wide, whatever size was asked for. Height is compared with the
    // same width below because cube faces are square.
    EXPECT_EQ(desc.Width, c.code ? 32u : c.width);
    EXPECT_EQ(data->GetWidth(), desc.Width);
    EXPECT_EQ(data->GetHeight(), desc.Width);
    // Each face from its own pixels; an error image of one face shows on all six.
    if (!c.code) {
      for (uint32_t face = 0; face < 6; ++face) EXPECT_EQ(KindFaceByte(texture, face), 0x10 + int(face)) << face;
    } else {
      const int first = KindFaceByte(texture, 0);
      // The test of the code stands in the loop's condition, so the faces are compared for the
      // size error alone.
      for (uint32_t face = 1; face < 6 && c.code == 0x80000006; ++face) EXPECT_EQ(KindFaceByte(texture, face), first);
    }
    // Let go here, before the next pass replaces the renderer that made its data.
    cube = nullptr;
    Validated();
  }
}

TEST_F(TextureKindTest, ACubeMapWithoutAnImageTellsOnlyOfAFileItCouldNotRead) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // Neither a file name nor pixels. The error code is the same as for a file that is missing, but
  // with no name to report, nothing is written to the debug output.
  NiSourceCubeMapPtr nothing = new NiSourceCubeMap;
  // Emptied first, so that the search below sees just what this call wrote.
  pt::ClearDebugOutput();
  ASSERT_TRUE(r->CreateSourceCubeMapData(nothing));
  EXPECT_EQ(KindErrorCodes(), std::vector<uint32_t>{0x80000008});
  EXPECT_EQ(pt::DebugOutput().find("Failed to find texture"), std::string::npos);

  KindErrorCodes().clear();
  NiSourceCubeMapPtr missing = new NiSourceCubeMap;
  missing->SetFilename("Textures\\NoSuchSky.dds");
  ASSERT_TRUE(r->CreateSourceCubeMapData(missing));
  EXPECT_EQ(KindErrorCodes(), std::vector<uint32_t>{0x80000008});
  EXPECT_NE(pt::DebugOutput().find("Failed to find texture Textures\\NoSuchSky.dds\n"), std::string::npos);
  EXPECT_TRUE(KindData<NiDX9SourceCubeMapData>(missing)->IsReplacement());

  // Data that exists is kept, and the texture lock is let go on every path.
  NiTexture::RendererData* kept = missing->GetRendererData();
  // A second call finds the data and succeeds without making it anew, even though what it finds is
  // a replacement.
  EXPECT_TRUE(r->CreateSourceCubeMapData(missing));
  EXPECT_EQ(missing->GetRendererData(), kept);
  // A count above 0 would mean that some return left the lock held.
  EXPECT_EQ(r->GetTextureLock().GetCount(), 0u);
}

TEST_F(TextureKindTest, CubeLevelsFollowTheDevicesMipmappedCubeMaps) {
  for (const char* profile : {"sm3", "nomipcube"}) {
    SCOPED_TRACE(profile);
    NiDX9Renderer* r = Make(profile);
    ASSERT_NE(r, nullptr);
    // Seven levels are the full chain from 64 down: 64, 32, 16, 8, 4, 2, 1.
    NiSourceCubeMapPtr cube = KindCube(KindFacePixels(64, 64, 6, NiPixelFormatDesc::RGBA32, 7), NiTexture::MIP_YES);
    ASSERT_TRUE(r->CreateSourceCubeMapData(cube));
    auto* data = KindData<NiDX9SourceCubeMapData>(cube);
    ASSERT_NE(data, nullptr);
    // Without mipmapped cube maps on the device only level 0 is made, and the other six levels of
    // the pixels are not used.
    const uint32_t levels = std::string(profile) == "sm3" ? 7u : 1u;
    EXPECT_EQ(data->GetD3DTexture()->GetLevelCount(), levels);
    EXPECT_EQ(data->GetLevels(), levels);
    // The texture asks for mipmaps whatever the device gives.
    EXPECT_TRUE(data->IsMipmapped());
    cube = nullptr;
    Validated();
  }
}

TEST_F(TextureKindTest, OnlyCubeMapsMadeFromTheirOwnPixelsAreRefreshed) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // One cube map that gets the error image and one that fits, to be refreshed side by side.
  NiSourceCubeMapPtr replaced = KindCube(KindFacePixels(256, 128, 6, NiPixelFormatDesc::RGBA32));
  NiSourceCubeMapPtr own = KindCube(KindFacePixels(32, 32, 6, NiPixelFormatDesc::RGBA32));
  ASSERT_TRUE(r->CreateSourceCubeMapData(replaced));
  ASSERT_TRUE(r->CreateSourceCubeMapData(own));
  // The texture keeps its pixels only when it is not static.
  replaced->SetSourcePixelData(KindFacePixels(256, 128, 6, NiPixelFormatDesc::RGBA32));
  own->SetSourcePixelData(KindFacePixels(32, 32, 6, NiPixelFormatDesc::RGBA32));

  // Taken after both were made, so their first upload is not in the count.
  const uint64_t locks = pt::D3D9CallCount("IDirect3DSurface9::LockRect");
  replaced->GetSourcePixelData()->MarkAsChanged();
  // The data holds an error image of another size, so changed pixels of the texture must not be
  // copied into it: no surface is locked.
  KindData<NiDX9SourceCubeMapData>(replaced)->Update();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), locks);

  NiPixelData* pixels = own->GetSourcePixelData();
  // Only face 4 changes, from 0x14 to 0x7E. The change mark belongs to the pixel data as a whole,
  // so all six faces go up again, one lock for the single level of each.
  std::memset(pixels->GetPixels(0, 4), 0x7E, pixels->GetFaceSize());
  pixels->MarkAsChanged();
  KindData<NiDX9SourceCubeMapData>(own)->Update();
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), locks + 6);
  EXPECT_EQ(KindFaceByte(KindData<NiDX9SourceCubeMapData>(own)->GetD3DTexture(), 4), 0x7E);
  // Nothing changed since: nothing uploaded.
  KindData<NiDX9SourceCubeMapData>(own)->Update();
  // Reading the face above does not disturb this number, as KindFaceByte locks through the cube
  // texture and not through a surface.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), locks + 6);
  replaced = nullptr;
  own = nullptr;
  Validated();
}

TEST_F(TextureKindTest, PersistentCubeDataFromAFileGoesUpAsItIs) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // From here on the loader makes the renderer's own class for these blocks, which the cast below
  // relies on.
  NiDX9PersistentSrcTextureRendererData::RegisterCreate();
  struct Case {
    uint32_t width, height, faces;
    uint32_t code;
  };
  // The rules of shape are those for made pixels: 16 x 8 is not square, 12 is no power of two, and
  // one face is too few. All three give the same code.
  for (const Case& c : {Case{16, 16, 6, 0}, Case{16, 8, 6, 0x80000009}, Case{12, 12, 6, 0x80000009},
                        Case{16, 16, 1, 0x80000009}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.faces));
    KindErrorCodes().clear();
    NiObjectPtr loaded = KindLoadOne(KindPersistentFile(c.width, c.height, c.faces));
    auto* persistent = NiDynamicCast<NiPersistentSrcTextureRendererData>(loaded);
    ASSERT_NE(persistent, nullptr);
    EXPECT_NE(NiDynamicCast<NiDX9PersistentSrcTextureRendererData>(loaded), nullptr);
    NiSourceCubeMapPtr cube = new NiSourceCubeMap;
    cube->SetPersistentSourceRendererData(persistent);
    ASSERT_TRUE(r->CreateSourceCubeMapData(cube));
    auto* data = KindData<NiDX9SourceCubeMapData>(cube);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(KindErrorCodes(), c.code ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{});
    if (!c.code) {
      // The file's channel layout has been matched to a Direct3D format, so the bytes can be
      // copied without conversion.
      EXPECT_EQ(persistent->GetPixelFormat().GetDeviceFormat(), int32_t(D3DFMT_A8R8G8B8));
      EXPECT_EQ(KindLevelDesc(data->GetD3DTexture()).Format, D3DFMT_A8R8G8B8);
      EXPECT_EQ(data->GetSizeInBytes(), 16u * 16 * 4 * 6);
      for (uint32_t face = 0; face < 6; ++face) {
        EXPECT_EQ(KindFaceByte(data->GetD3DTexture(), face), 0x20 + int(face)) << face;
      }
    }
    cube = nullptr;
  }
  Validated();
}

TEST_F(TextureKindTest, CubeMapsWithoutAFormatOrAnErrorImage) {
  NiDX9Renderer* r = Make();
  // The call still returns true and leaves data behind, so whoever binds it must expect a null
  // device texture.
  ASSERT_NE(r, nullptr);
  // No error image: the data stays without a device texture.
  KindErrorImagesOff() = true;
  NiSourceCubeMapPtr bad = KindCube(KindFacePixels(96, 96, 6, NiPixelFormatDesc::RGBA32));
  ASSERT_TRUE(r->CreateSourceCubeMapData(bad));
  ASSERT_NE(KindData<NiDX9SourceCubeMapData>(bad), nullptr);
  EXPECT_EQ(KindData<NiDX9SourceCubeMapData>(bad)->GetD3DTexture(), nullptr);
  // Images are on again, so the failures below come from the format table and not from a missing
  // error image.
  KindErrorImagesOff() = false;

  // The error image's format is the cube table's entry at the default index: none, no data.
  NiDX9RendererTestAccess::FillTable(*r, NiDX9Renderer::TABLE_CUBE, {NiDX9Renderer::TEX_RGB888});
  ASSERT_NE(r->GetDefaultTextureSlot(), uint32_t(NiDX9Renderer::TEX_RGB888));
  NiSourceCubeMapPtr replaced = KindCube(KindFacePixels(96, 96, 6, NiPixelFormatDesc::RGBA32));
  EXPECT_FALSE(r->CreateSourceCubeMapData(replaced));
  EXPECT_EQ(replaced->GetRendererData(), nullptr);

  // No cube format at all.
  NiDX9RendererTestAccess::FillTable(*r, NiDX9Renderer::TABLE_CUBE, {});
  pt::ClearDebugOutput();
  NiSourceCubeMapPtr none = KindCube(KindFacePixels(64, 64, 6, NiPixelFormatDesc::RGBA32));
  EXPECT_FALSE(r->CreateSourceCubeMapData(none));
  EXPECT_NE(pt::DebugOutput().find("NiDX9SourceCubeMapData::Create> No Cube Map texture formats supported\n"),
            std::string::npos);
  EXPECT_EQ(r->GetTextureLock().GetCount(), 0u);
}

// ---- rendered and dynamic textures ------------------------------------------------------------

TEST_F(TextureKindTest, RenderTargetsLiveInTheDefaultPoolBehindTheirBuffers) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiRenderedTexturePtr target = NiRenderedTexture::Create(32, 16, r);
  ASSERT_NE(target, nullptr);
  auto* data = KindData<NiDX9RenderedTextureData>(target);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetTextureType(), uint32_t(NiDX9TextureData::TEXTYPE_RENDERED));
  D3DSURFACE_DESC desc = KindLevelDesc(data->GetD3DTexture());
  // Direct3D 9 allows render targets in the default pool only, and a device reset fails while such
  // a resource is still held.
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
  EXPECT_EQ(desc.Width, 32u);
  EXPECT_EQ(desc.Height, 16u);
  EXPECT_EQ(data->GetD3DTexture()->GetLevelCount(), 1u);
  auto* buffer = dynamic_cast<NiDX9TextureBufferData*>(target->GetBuffer()->GetRendererData());
  ASSERT_NE(buffer, nullptr);
  // GetSurfaceLevel adds a reference, so the pointer is released after the comparison. One kept
  // would hold the texture in the default pool and make the Recreate below fail.
  IDirect3DSurface9* level0 = nullptr;
  ASSERT_EQ(static_cast<IDirect3DTexture9*>(data->GetD3DTexture())->GetSurfaceLevel(0, &level0), D3D_OK);
  EXPECT_EQ(buffer->GetSurface(), level0);
  level0->Release();

  NiRenderedCubeMapPtr cube = NiRenderedCubeMap::Create(16, r);
  ASSERT_NE(cube, nullptr);
  auto* cubeData = KindData<NiDX9RenderedCubeMapData>(cube);
  ASSERT_NE(cubeData, nullptr);
  ASSERT_EQ(cubeData->GetD3DTexture()->GetType(), D3DRTYPE_CUBETEXTURE);
  desc = KindLevelDesc(cubeData->GetD3DTexture());
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
  for (uint32_t face = 0; face < 6; ++face) {
    // Each of the six buffers must be bound to the surface of its own face, or drawing to one face
    // would land on another.
    auto* faceData = dynamic_cast<NiDX9TextureBufferData*>(cube->GetFaceBuffer(face)->GetRendererData());
    ASSERT_NE(faceData, nullptr) << face;
    IDirect3DSurface9* surface = nullptr;
    static_cast<IDirect3DCubeTexture9*>(cubeData->GetD3DTexture())->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, &surface);
    EXPECT_EQ(faceData->GetSurface(), surface) << face;
    surface->Release();
  }

  // A face that cannot be had: no cube map, nothing left in the default pool (a reset works).
  pt::ClearDebugOutput();
  // The fourth request for a surface fails, when earlier faces have theirs already. Those and the
  // cube texture must be given back.
  pt::D3D9FailNth(pt::D3D9Fail::GetSurface, 4);
  EXPECT_EQ(NiRenderedCubeMap::Create(16, r), nullptr);
  EXPECT_NE(pt::DebugOutput().find("NiDX9RenderedCubeMapData::Create> NiDX9TextureBufferData::CreateCubeFace - "),
            std::string::npos);
  // Nor a render target whose texture cannot be made.
  pt::D3D9FailNth(pt::D3D9Fail::CreateTexture, 1);
  EXPECT_EQ(NiRenderedTexture::Create(32, 32, r), nullptr);
  EXPECT_NE(pt::DebugOutput().find("NiDX9RenderedTextureData::CreateSurf> Failed CreateImageSurface - "),
            std::string::npos);
  target = nullptr;
  cube = nullptr;
  // This is the real check for leaks: the reset succeeds only when the failed creations above left
  // nothing in the default pool.
  EXPECT_TRUE(r->Recreate());
  Validated();
}

TEST_F(TextureKindTest, DynamicTexturesOwnOneOrTwoTexturesAsTheDeviceAllows) {
  for (const char* profile : {"sm3", "nodynamictextures"}) {
    SCOPED_TRACE(profile);
    const bool capable = std::string(profile) == "sm3";
    NiDX9Renderer* r = Make(profile);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetDynamicTexturesCapable(), capable);
    NiDynamicTexturePtr dynamic = NiDynamicTexture::Create(16, 8);
    ASSERT_NE(dynamic, nullptr);
    auto* data = KindData<NiDX9DynamicTextureData>(dynamic);
    ASSERT_NE(data, nullptr);
    const D3DSURFACE_DESC device = KindLevelDesc(data->GetD3DTexture());
    EXPECT_EQ(device.Pool, D3DPOOL_DEFAULT);
    // Without dynamic textures the device texture has no usage flags and cannot be locked in the
    // default pool. Writing then goes to a second texture in system memory, which UpdateTexture
    // copies over.
    EXPECT_EQ(device.Usage, DWORD(capable ? D3DUSAGE_DYNAMIC : 0));
    if (capable) {
      EXPECT_EQ(data->GetSystemMemoryTexture(), nullptr);
    } else {
      ASSERT_NE(data->GetSystemMemoryTexture(), nullptr);
      const D3DSURFACE_DESC copy = KindLevelDesc(data->GetSystemMemoryTexture());
      EXPECT_EQ(copy.Pool, D3DPOOL_SYSTEMMEM);
      // UpdateTexture needs the same format on both sides, so the copy has to follow the format
      // chosen for the device texture.
      EXPECT_EQ(copy.Format, device.Format);
      EXPECT_EQ(copy.Width, 16u);
      EXPECT_EQ(copy.Height, 8u);
    }

    // Locked once only, unlocked once only; unlocking uploads the copy.
    int32_t pitch = -1;
    auto* bits = static_cast<uint8_t*>(r->LockDynamicTexture(data, pitch));
    ASSERT_NE(bits, nullptr);
    // A row is at least 16 texels of 4 bytes, 64 in all, but may be padded; the fill below
    // therefore uses the pitch for its one row.
    EXPECT_GE(pitch, 16 * 4);
    std::memset(bits, 0x5A, size_t(pitch));
    int32_t again = -1;
    // A refused lock sets the pitch to 0 besides returning null, so no old value is left for the
    // caller to use.
    EXPECT_EQ(r->LockDynamicTexture(data, again), nullptr);
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(r->UnLockDynamicTexture(data));
    EXPECT_FALSE(r->UnLockDynamicTexture(data));
    // One upload for one lock: the refused second unlock must not copy again. A dynamic texture is
    // written directly and needs none.
    EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::UpdateTexture"), capable ? 0u : 1u);
    EXPECT_EQ(r->LockDynamicTexture(nullptr, again), nullptr);
    EXPECT_FALSE(r->UnLockDynamicTexture(nullptr));

    // A source texture's data is not dynamic.
    NiSourceTexturePtr source = NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32));
    ASSERT_NE(source, nullptr);
    // The lock takes renderer data of any kind and has to find out itself whether it is dynamic.
    EXPECT_EQ(r->LockDynamicTexture(source->GetRendererData(), pitch), nullptr);

    // Tiled textures are refused.
    pt::ClearDebugOutput();
    EXPECT_EQ(NiDynamicTexture::Create(16, 8, NiTexture::FormatPrefs(), true), nullptr);
    EXPECT_NE(pt::DebugOutput().find("NiDX9DynamicTextureData Failed> Can not create a tiled dynamic texture.\n"),
              std::string::npos);
    // A second texture that cannot be made leaves nothing behind.
    pt::D3D9FailNth(pt::D3D9Fail::CreateTexture, capable ? 1 : 2);
    EXPECT_EQ(NiDynamicTexture::Create(16, 8), nullptr);
    EXPECT_NE(pt::DebugOutput().find("NiDX9DynamicTextureData::CreateSurf> Failed CreateImageSurface - "),
              std::string::npos);
    dynamic = nullptr;
    source = nullptr;
    EXPECT_TRUE(r->Recreate());
    Validated();
  }
}

// ---- the texture manager ----------------------------------------------------------------------

TEST_F(TextureKindTest, TheManagerMakesSourceDataAndTellsTheStagesWhatTheyNeed) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiDX9TextureManager* manager = r->GetTextureManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->Query(), 0u);
  // All start as true to show that the call writes its outputs even when there is no texture.
  bool changed = true, mipmapped = true, nonPow2 = true;
  EXPECT_EQ(manager->PrepareTextureForRendering(nullptr, changed, mipmapped, nonPow2), nullptr);
  EXPECT_FALSE(changed || mipmapped || nonPow2);

  // Made on first use (changed), then only handed out.
  NiSourceTexture::SetUsePreloading(false);
  NiTexture::FormatPrefs mip;
  mip.m_eMipMapped = NiTexture::MIP_YES;
  NiSourceTexturePtr source = NiSourceTexture::Create(new NiPixelData(64, 32, NiPixelFormatDesc::RGBA32), mip);
  NiSourceTexture::SetUsePreloading(true);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->GetRendererData(), nullptr);
  IDirect3DBaseTexture9* texture = manager->PrepareTextureForRendering(source, changed, mipmapped, nonPow2);
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(mipmapped);
  // The sides are looked at one by one: 64 x 32 is not square, but both are powers of two.
  EXPECT_FALSE(nonPow2);
  EXPECT_EQ(manager->PrepareTextureForRendering(source, changed, mipmapped, nonPow2), texture);
  EXPECT_FALSE(changed);

  // A texture that is not static is refreshed when its pixels change; a static one is not.
  NiSourceTexture::SetUsePreloading(false);
  NiTexture::FormatPrefs single;
  // A single level makes each upload exactly one surface lock, which the counts below rely on.
  single.m_eMipMapped = NiTexture::MIP_NO;
  NiSourceTexturePtr live = NiSourceTexture::Create(new NiPixelData(8, 8, NiPixelFormatDesc::RGBA32), single);
  NiSourceTexture::SetUsePreloading(true);
  // Must come before the first use: a static texture gives up its pixels once they are uploaded,
  // and there would be nothing left to change.
  live->SetStatic(false);
  ASSERT_NE(manager->PrepareTextureForRendering(live, changed, mipmapped, nonPow2), nullptr);
  ASSERT_NE(live->GetSourcePixelData(), nullptr);
  const uint64_t locks = pt::D3D9CallCount("IDirect3DSurface9::LockRect");
  live->GetSourcePixelData()->MarkAsChanged();
  manager->PrepareTextureForRendering(live, changed, mipmapped, nonPow2);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), locks + 1);
  // New texels in the same device texture do not count as a change; the flag tells that the data
  // was made in this call.
  EXPECT_FALSE(changed);
  live->SetStatic(true);
  // The pixels are marked as changed as before, so it is the static flag alone that stops the
  // upload.
  live->GetSourcePixelData()->MarkAsChanged();
  manager->PrepareTextureForRendering(live, changed, mipmapped, nonPow2);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DSurface9::LockRect"), locks + 1);

  // Data of 0 x 0 (no image to show at all) is not a power of two; nothing to bind.
  KindErrorImagesOff() = true;
  NiSourceTexture::SetUsePreloading(false);
  NiSourceTexturePtr empty = NiSourceTexture::CreateFromFile("Textures\\NoSuchImage.tga");
  NiSourceTexture::SetUsePreloading(true);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(manager->PrepareTextureForRendering(empty, changed, mipmapped, nonPow2), nullptr);
  // Data was made, hence changed, although there is no device texture to return. Callers cannot
  // take the flag as a sign that there is something to bind.
  EXPECT_TRUE(changed);
  EXPECT_TRUE(nonPow2);
  EXPECT_FALSE(mipmapped);
  KindErrorImagesOff() = false;

  // A texture of another kind without data gets none.
  NiTexturePtr other = new KindSizedTexture(64, 64);
  EXPECT_EQ(manager->PrepareTextureForRendering(other, changed, mipmapped, nonPow2), nullptr);
  EXPECT_FALSE(changed || nonPow2);
  // Nor is data of another renderer taken for this one's once this one's kinds were handed out.
  other->SetRendererData(new NiTexture::RendererData(64, 64));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(manager->PrepareTextureForRendering(other, changed, mipmapped, nonPow2), nullptr);
  other->SetRendererData(nullptr);
  EXPECT_EQ(r->GetTextureLock().GetCount(), 0u);
  source = nullptr;
  live = nullptr;
  empty = nullptr;
  Validated();
}

TEST_F(TextureKindTest, PrecachingAndFormatIndicesPerKind) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiDX9TextureManager* manager = r->GetTextureManager();
  NiSourceTexture::SetUsePreloading(false);
  NiSourceTexturePtr source = NiSourceTexture::Create(new NiPixelData(8, 8, NiPixelFormatDesc::RGBA32));
  NiSourceTexturePtr other = NiSourceTexture::Create(new NiPixelData(8, 8, NiPixelFormatDesc::RGBA32));
  NiSourceTexture::SetUsePreloading(true);
  NiRenderedTexturePtr target = NiRenderedTexture::Create(16, 16, r);
  NiDynamicTexturePtr dynamic = NiDynamicTexture::Create(16, 16);
  ASSERT_TRUE(source && other && target && dynamic);
  NiTexturePtr sized = new KindSizedTexture(8, 8);

  // Precaching makes data for source textures. For rendered and dynamic ones it only confirms the
  // data they got when they were created, and it refuses null and other kinds.
  EXPECT_FALSE(r->PrecacheTexture(nullptr));
  EXPECT_TRUE(r->PrecacheTexture(source));
  EXPECT_NE(source->GetRendererData(), nullptr);
  EXPECT_TRUE(r->PrecacheTexture(target));
  EXPECT_TRUE(r->PrecacheTexture(dynamic));
  EXPECT_FALSE(r->PrecacheTexture(sized));

  // The format index is the slot of the chosen format; a source texture's data is made for it.
  EXPECT_EQ(other->GetRendererData(), nullptr);
  // Asking for the index has a side effect: a source texture without data gets it here, because
  // the format is chosen while the data is made.
  const uint32_t index = manager->GetFormatIndex(other);
  ASSERT_NE(other->GetRendererData(), nullptr);
  EXPECT_LT(index, 22u);
  EXPECT_EQ(index, KindData<NiDX9TextureData>(other)->GetPixelFormat().m_uiExtraData);
  EXPECT_EQ(manager->GetFormatIndex(target), KindData<NiDX9TextureData>(target)->GetPixelFormat().m_uiExtraData);
  // 22 is the answer for no format; real slots lie below it, as checked above.
  EXPECT_EQ(manager->GetFormatIndex(sized), 22u);
  EXPECT_EQ(manager->GetFormatIndex(nullptr), 22u);
  // A rendered texture whose data is gone: 22, and nothing to precache.
  ASSERT_TRUE(r->PurgeTextureRendererData(target));
  EXPECT_EQ(manager->GetFormatIndex(target), 22u);
  EXPECT_FALSE(r->PrecacheTexture(target));
  EXPECT_EQ(r->GetTextureLock().GetCount(), 0u);
}

// ---- resets -----------------------------------------------------------------------------------

TEST_F(TextureKindTest, TwoResetsRebuildTheDefaultPoolAndLeaveManagedTexturesAlone) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiSourceTexturePtr source = NiSourceTexture::Create(new NiPixelData(16, 16, NiPixelFormatDesc::RGBA32));
  NiSourceCubeMapPtr sky = KindCube(KindFacePixels(16, 16, 6, NiPixelFormatDesc::RGBA32));
  ASSERT_TRUE(r->CreateSourceCubeMapData(sky));
  NiRenderedTexturePtr target = NiRenderedTexture::Create(32, 32, r);
  NiRenderedCubeMapPtr cube = NiRenderedCubeMap::Create(16, r);
  NiDynamicTexturePtr dynamic = NiDynamicTexture::Create(16, 16);
  NiDynamicTexturePtr doomed = NiDynamicTexture::Create(8, 8);
  ASSERT_TRUE(source && target && cube && dynamic && doomed);
  // Managed textures outlive a reset in Direct3D 9, so the same data and the same device texture
  // are expected afterwards, not equal ones.
  NiTexture::RendererData* const sourceData = source->GetRendererData();
  IDirect3DBaseTexture9* const sourceTexture = KindData<NiDX9TextureData>(source)->GetD3DTexture();
  NiTexture::RendererData* const skyData = sky->GetRendererData();

  // Object numbers are compared rather than pointers, since a new texture may be given the address
  // of a released one. 0 stands for a texture without data.
  auto deviceIds = [&] {
    std::vector<uint32_t> ids;
    for (NiTexture* t : std::initializer_list<NiTexture*>{target, cube, dynamic}) {
      const auto* data = KindData<NiDX9TextureData>(t);
      ids.push_back(data ? pt::D3D9ObjectId(data->GetD3DTexture()) : 0u);
    }
    return ids;
  };
  std::vector<uint32_t> before = deviceIds();
  // The second pass shows that what the first one rebuilt is still listed for the next reset.
  for (int reset = 0; reset < 2; ++reset) {
    SCOPED_TRACE(reset);
    ASSERT_TRUE(r->Recreate());
    EXPECT_EQ(source->GetRendererData(), sourceData);
    EXPECT_EQ(KindData<NiDX9TextureData>(source)->GetD3DTexture(), sourceTexture);
    EXPECT_EQ(sky->GetRendererData(), skyData);
    const std::vector<uint32_t> after = deviceIds();
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_NE(after[i], 0u) << i;
      EXPECT_NE(after[i], before[i]) << i;
    }
    // The second reset is measured against the textures of the first, not against the original
    // ones.
    before = after;
    // The buffers are bound to the new surfaces.
    auto* buffer = dynamic_cast<NiDX9TextureBufferData*>(target->GetBuffer()->GetRendererData());
    ASSERT_NE(buffer, nullptr);
    // A buffer still bound to the old texture would draw to a released surface and keep it from
    // going.
    EXPECT_EQ(buffer->GetTexture(), KindData<NiDX9TextureData>(target)->GetD3DTexture());
    for (uint32_t face = 0; face < 6; ++face) {
      auto* faceData = dynamic_cast<NiDX9TextureBufferData*>(cube->GetFaceBuffer(face)->GetRendererData());
      ASSERT_NE(faceData, nullptr);
      EXPECT_EQ(faceData->GetTexture(), KindData<NiDX9TextureData>(cube)->GetD3DTexture());
    }
    // A texture that goes between resets is not made again.
    if (reset == 0) {
      ASSERT_NE(doomed->GetRendererData(), nullptr);
      // Its data survived the first reset. Dropping the last reference must take it off the
      // renderer's lists, or the second reset would reach for a texture that is gone.
      doomed = nullptr;
    }
  }
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::Reset"), 2u);

  // A texture that cannot be made again after a reset leaves the lists; the next reset
  // neither makes it nor fails.
  pt::D3D9FailAlways(pt::D3D9Fail::CreateTexture);
  ASSERT_TRUE(r->Recreate());
  // Creation works again, so a target that still has no data after the next reset shows that it
  // left the list, not that it failed once more.
  pt::D3D9FailAlways(pt::D3D9Fail::CreateTexture, false);
  EXPECT_EQ(target->GetRendererData(), nullptr);
  EXPECT_EQ(dynamic->GetRendererData(), nullptr);
  EXPECT_NE(cube->GetRendererData(), nullptr);
  ASSERT_TRUE(r->Recreate());
  EXPECT_EQ(target->GetRendererData(), nullptr);
  source = nullptr;
  sky = nullptr;
  target = nullptr;
  cube = nullptr;
  dynamic = nullptr;
  Validated();
}

// ---- the renderer's persistent data class ---------------------------------------------------

TEST_F(TextureKindTest, PersistentBlocksAreTheRenderersKindWhileItLives) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // One file is loaded three times: before the renderer's class is registered, while it is, and
  // after the renderer has gone.
  const std::vector<uint8_t> file = KindPersistentFile(4, 4, 6);
  NiObjectPtr generic = KindLoadOne(file);
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(NiDynamicCast<NiDX9PersistentSrcTextureRendererData>(generic), nullptr);

  NiDX9PersistentSrcTextureRendererData::RegisterCreate();
  NiObjectPtr dx9 = KindLoadOne(file);
  ASSERT_NE(NiDynamicCast<NiDX9PersistentSrcTextureRendererData>(dx9), nullptr);
  const auto* a = static_cast<NiPersistentSrcTextureRendererData*>(dx9.Get());
  const auto* b = static_cast<NiPersistentSrcTextureRendererData*>(generic.Get());
  EXPECT_TRUE(a->SameLayoutAndBytes(*b));
  // Face 5 holds 0x20 + 5, so the last face was read from its own place.
  EXPECT_EQ(a->GetPixels(0, 5)[0], 0x25);
  // Written under the generic name, with the same bytes.
  NiNifStream out;
  out.InsertObject(dx9);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  // Copied with its length, since the bytes contain zeros. The buffer from SaveToBuffer belongs to
  // the caller and goes back through NiMemFree.
  const std::string saved(buffer, size);
  NiMemFree(buffer);
  EXPECT_NE(saved.find("NiPersistentSrcTextureRendererData"), std::string::npos);
  // The class's own name must not reach the file, so that a loader without this renderer can still
  // read the block.
  EXPECT_EQ(saved.find("NiDX9"), std::string::npos);

  // The renderer's end brings the generic kind back.
  renderer_ = nullptr;
  NiObjectPtr after = KindLoadOne(file);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(NiDynamicCast<NiDX9PersistentSrcTextureRendererData>(after), nullptr);
}

}  // namespace
