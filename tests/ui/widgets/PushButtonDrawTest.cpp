// The self-drawn push button through the drawing backend: each state's solid image shows its
// colour on the screen as the mouse moves over the button and presses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/graphics/GeEffectFileList.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/ScreenShotReader.h"
#include "tests/support/UIInputSupport.h"
#include "tools/image/ImageWriters.h"
#include "ui/widgets/GeUIButton.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace pushbuttondraw {
namespace {

namespace pt = platform::test;

const uint32_t kSwatches[] = {0xFFC02030u, 0xFF20B040u, 0xFF3050D0u};

// A 96 x 16 texture of three 32-pixel swatches; each image sits inside its swatch, so filtering
// never reaches the next colour.
std::vector<uint8_t> Swatches() {
  imagewriter::TgaFile f;
  f.width = 96;
  f.height = 16;
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 96; ++x) {
      const uint32_t c = kSwatches[x / 32];
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  return imagewriter::WriteTga(f);
}

class PushButtonDrawTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    pt::D3D9DrawNewDevices(1);
    GeEffectFileList::Get().Clear();
    // The sample data's screen shader.
    std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/Shader/Shader2D/GeImageSharpen.fxo",
                     std::ios::binary);
    const std::string effect((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(effect.empty());
    for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
      MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\GeImageSharpen.fxo", effect);
  }
  void TearDown() override {
    GeResetScreenDrawQueue();
    if (inFrame) Module()->PresentFrame();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeEffectFileList::Get().Clear();
    pt::D3D9DrawNewDevices(0);
    GraphicsFixture::TearDown();
  }
  // One frame over a black clear with the window drawn, read back.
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

TEST_F(PushButtonDrawTest, NormalHoverAndPushShowTheirImages) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\swatch.tga\nW = 96\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\Swatch.fcf",
            "TextureFilename = ui\\swatch.tga\n"
            "Image Normal\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n"
            "Image Hover\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n"
            "Image Push\n{\nPositionX = 72\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\swatch.tga", Swatches());
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});

  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  auto* b = static_cast<GeUIButton*>(s.Add("B", nullptr, GeRect{100, 100, 160, 60}, "GeUIButton"));
  const char* names[] = {"Swatch.Normal", "Swatch.Hover", "Swatch.Push"};
  for (int i = 0; i < 3; ++i) b->SetStateImage(i, GeImageFromName(names[i]).Get());

  const struct {
    const char* what;
    GeInputEvent event;
    int32_t state;
  } steps[] = {
      {"normal", uitest::MoveEvent(400, 400), GeUIButton::kNormal},
      {"hover", uitest::MoveEvent(150, 120), GeUIButton::kHover},
      {"push", uitest::ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 150, 120), GeUIButton::kPush},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    s.Route(step.event);
    ASSERT_EQ(b->GetDrawnState(), step.state);
    ScreenShot shot;
    ASSERT_TRUE(Shoot(b, shot));
    EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
    const uint32_t c = kSwatches[step.state];
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), bl = int(c & 0xFF);
    const GeRect& at = b->GetScreenRect();
    for (int py = int(at.y) + 3; py < int(at.y + at.h) - 3; ++py)
      for (int px = int(at.x) + 3; px < int(at.x + at.w) - 3; ++px) {
        const uint8_t* p = shot.At(px, py);
        ASSERT_TRUE(std::abs(p[2] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[0] - bl) <= 2)
            << "(" << px << ", " << py << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
    // Outside: the black clear.
    const uint8_t* out = shot.At(int(at.x) - 4, int(at.y) - 4);
    EXPECT_TRUE(out[0] <= 2 && out[1] <= 2 && out[2] <= 2);
  }
}

}  // namespace
}  // namespace pushbuttondraw
