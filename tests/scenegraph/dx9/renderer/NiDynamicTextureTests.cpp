/*
 * Drives dynamic textures through a Direct3D 9 renderer and compares what the texture object
 * reports with what the device holds. Each test first builds a renderer for a named device
 * profile, because texture creation goes through the current renderer and yields null without one.
 * Refusals are checked as null results, and size refusals also by an empty validation log. The
 * pixel test follows one path: lock, write rows by the returned pitch, unlock, then read the
 * device surface back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/core/render/NiDynamicTexture.h"
#include "scenegraph/dx9/renderer/NiDX9DynamicTextureData.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

namespace {

using dx9test::DX9Test;
namespace pt = platform::test;

class DynamicTextureTest : public DX9Test {
protected:
  // Selects the profile, releases the system info and drops the fixture's renderer before creating
  // the next one, so the new renderer starts under the new profile. A failure is recorded but does
  // not stop the test, so callers assert on the returned pointer.
  NiDX9Renderer* Make(const char* profile) {
    EXPECT_TRUE(pt::UseD3D9Profile(profile));
    NiDX9SystemInfo::Release();
    renderer_ = nullptr;
    NiDX9Renderer* r = CreateRenderer();
    EXPECT_NE(r, nullptr) << profile;
    return r;
  }
  // Joins the log into one string, so that a comparison with "" prints the offending messages when
  // it fails.
  std::string ValidationLines() {
    std::string lines;
    for (const std::string& line : pt::D3D9ValidationLog()) lines += line + "\n";
    return lines;
  }
};

// The 300x200 rows differ by profile: sm2 refuses the size, the other two accept it. A zero width
// or height is refused even where odd sizes are accepted.
TEST_F(DynamicTextureTest, SizesOtherThanPowersOfTwoNeedTheRenderersSupport) {
  const struct {
    const char* profile;
    uint32_t width, height;
    bool made;
  } cases[] = {
      {"sm2", 300, 200, false}, {"sm3", 300, 200, true},  {"nonpow2conditional", 300, 200, true},
      {"sm2", 256, 128, true},  {"sm2", 0, 256, false},   {"sm3", 0, 256, false},
      {"sm3", 256, 0, false},   {"sm3", 0, 0, false},     {"nonpow2conditional", 0, 0, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.profile) + " " + std::to_string(k.width) + "x" + std::to_string(k.height));
    ASSERT_NE(Make(k.profile), nullptr);
    NiDynamicTexturePtr texture = NiDynamicTexture::Create(k.width, k.height);
    EXPECT_EQ(texture != nullptr, k.made);
    if (texture) {
      EXPECT_STREQ(texture->GetClassInfo()->GetName(), "NiDynamicTexture");
      EXPECT_EQ(texture->GetWidth(), k.width);
      EXPECT_EQ(texture->GetHeight(), k.height);
      // Asks the device texture itself for its top level, so a 300x200 texture silently rounded up
      // to 512x256 would be caught.
      const D3DSURFACE_DESC desc = [&] {
        D3DSURFACE_DESC d{};
        auto* data = dynamic_cast<NiDX9TextureData*>(texture->GetRendererData());
        static_cast<IDirect3DTexture9*>(data->GetD3DTexture())->GetLevelDesc(0, &d);
        return d;
      }();
      EXPECT_EQ(desc.Width, k.width);
      EXPECT_EQ(desc.Height, k.height);
    }
    // Refused sizes never reach the device.
    EXPECT_EQ(ValidationLines(), "");
  }
}

TEST_F(DynamicTextureTest, SizeAndPreferencesBeforeAndAfterTheRendererData) {
  ASSERT_NE(Make("sm3"), nullptr);
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = NiTexture::TRUE_COLOR_32;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_SMOOTH;
  prefs.m_eMipMapped = NiTexture::MIP_NO;
  NiDynamicTexturePtr texture = NiDynamicTexture::Create(300, 200, prefs);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetFormatPreferences(), prefs);
  EXPECT_FALSE(texture->GetTiled());
  // The renderer data's size while there is one, the requested size without it.
  texture->SetRendererData(new NiTexture::RendererData(7, 9));
  EXPECT_EQ(texture->GetWidth(), 7u);
  EXPECT_EQ(texture->GetHeight(), 9u);
  texture->SetRendererData(nullptr);
  EXPECT_EQ(texture->GetWidth(), 300u);
  EXPECT_EQ(texture->GetHeight(), 200u);
  // Starting from -1 shows that a failed Lock still writes the pitch, as 0.
  int32_t pitch = -1;
  EXPECT_EQ(texture->Lock(pitch), nullptr);  // no device data to lock
  EXPECT_EQ(pitch, 0);
  EXPECT_FALSE(texture->UnLock());

  // Tiled textures are refused by the renderer.
  pt::ClearDebugOutput();
  // 16x16 is a power of two, so the size cannot be the reason for the refusal.
  EXPECT_EQ(NiDynamicTexture::Create(16, 16, prefs, true), nullptr);
  EXPECT_NE(pt::DebugOutput().find("NiDX9DynamicTextureData Failed> Can not create a tiled dynamic texture.\n"),
            std::string::npos);
}

TEST_F(DynamicTextureTest, PixelsWrittenUnderTheLockReachTheDeviceTexture) {
  for (const char* profile : {"sm3", "nodynamictextures"}) {
    SCOPED_TRACE(profile);
    NiDX9Renderer* r = Make(profile);
    ASSERT_NE(r, nullptr);
    NiDynamicTexturePtr texture = NiDynamicTexture::Create(64, 32);
    ASSERT_NE(texture, nullptr);
    auto* data = dynamic_cast<NiDX9DynamicTextureData*>(texture->GetRendererData());
    ASSERT_NE(data, nullptr);
    auto* device = static_cast<IDirect3DTexture9*>(data->GetD3DTexture());
    D3DSURFACE_DESC desc{};
    device->GetLevelDesc(0, &desc);
    ASSERT_TRUE(desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8) << desc.Format;

    int32_t pitch = -1;
    auto* bits = static_cast<uint8_t*>(texture->Lock(pitch));
    ASSERT_NE(bits, nullptr);
    ASSERT_GE(pitch, 64 * 4);
    // Gives neighbouring bytes different values, wrapping at 256: x=1, y=2, c=3 gives 3+14+39 =
    // 56, and x=63, y=31, c=3 gives 445, stored as 189.
    auto pattern = [](uint32_t x, uint32_t y, uint32_t c) { return uint8_t(x * 3 + y * 7 + c * 13); };
    for (uint32_t y = 0; y < 32; ++y) {
      for (uint32_t x = 0; x < 64; ++x) {
        for (uint32_t c = 0; c < 4; ++c) bits[size_t(y) * pitch + x * 4 + c] = pattern(x, y, c);
      }
    }
    int32_t again = -1;
    EXPECT_EQ(texture->Lock(again), nullptr);  // locked once only
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(texture->UnLock());
    EXPECT_FALSE(texture->UnLock());

    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(device->GetSurfaceLevel(0, &level), D3D_OK);
    // The surface may use another pitch than the lock did, so the read-back steps by its own.
    uint32_t devicePitch = 0;
    const std::vector<uint8_t> memory = pt::D3D9SurfaceMemory(level, devicePitch);
    level->Release();
    ASSERT_GE(memory.size(), size_t(devicePitch) * 32);
    // Counts mismatches so that 8192 compared bytes end in one expectation.
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < 32; ++y) {
      for (uint32_t x = 0; x < 64; ++x) {
        for (uint32_t c = 0; c < 4; ++c) wrong += memory[size_t(y) * devicePitch + x * 4 + c] != pattern(x, y, c);
      }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(ValidationLines(), "");
    texture = nullptr;
  }
  // Without a current renderer nothing is made.
  NiRenderer::ClearCurrent();
  EXPECT_EQ(NiDynamicTexture::Create(64, 32), nullptr);
}

}  // namespace
