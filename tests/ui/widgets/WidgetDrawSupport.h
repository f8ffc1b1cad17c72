// Widgets drawn through the drawing backend: a graphics fixture with the sample screen shaders,
// one frame shot over a black clear, textures of solid 32-pixel swatches and a colour match.
#pragma once
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ScreenShotReader.h"
#include "tools/image/ImageWriters.h"
#include "ui/framework/GeWindow.h"

namespace widgetdraw {

// The pixel (B, G, R order) is the ARGB colour within 2 per channel.
inline bool Near(const uint8_t* bgra, uint32_t c) {
  return std::abs(bgra[2] - int(c >> 16 & 0xFF)) <= 2 && std::abs(bgra[1] - int(c >> 8 & 0xFF)) <= 2 &&
         std::abs(bgra[0] - int(c & 0xFF)) <= 2;
}

// A TGA of count swatches, 32 x 16 each, in the ARGB colours; an image placed 8 pixels into its
// swatch and 16 wide never filters in the next colour.
inline std::vector<uint8_t> SwatchTga(const uint32_t* colours, int count) {
  imagewriter::TgaFile f;
  f.width = uint16_t(32 * count);
  f.height = 16;
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32 * count; ++x) {
      const uint32_t c = colours[x / 32];
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  return imagewriter::WriteTga(f);
}

// The sample data's screen shaders under the three shader folders; false when one is missing.
inline bool PutScreenShaders() {
  for (const char* name : {"GeImageSharpen.fxo", "GeFont.fxo"}) {
    std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/Shader/Shader2D/" + name, std::ios::binary);
    const std::string effect((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (effect.empty()) return false;
    for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
      MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\" + name, effect);
  }
  return true;
}

class WidgetDrawFixture : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeNiFile::InstallHooks();
    platform::test::D3D9DrawNewDevices(1);
    GeEffectFileList::Get().Clear();
    ASSERT_TRUE(PutScreenShaders());
  }
  void TearDown() override {
    GeResetScreenDrawQueue();
    if (inFrame) Module()->PresentFrame();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeEffectFileList::Get().Clear();
    platform::test::D3D9DrawNewDevices(0);
    GraphicsFixture::TearDown();
  }
  // One 640 x 480 frame over a black clear with the window drawn, read back.
  bool Shoot(GeWindow* w, ScreenShot& shot) {
    if (!Module()->BeginMainFrame(true)) return false;
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
    w->Draw();
    GeScreenModuleImpl::Instance()->FlushScreenQuads();
    Module()->PresentFrame();
    inFrame = false;
    return ReadScreenShot(Renderer(), 640, 480, shot);
  }
  bool inFrame = false;
};

}  // namespace widgetdraw
