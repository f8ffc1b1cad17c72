// The cast bar through the OpenGL drawing backend over the sample imageset "UIRes_V50"
// (data/sample's file, on the sample recital swatches): at 40 % its blue bar fills 40 % of the
// window, green once complete, red when broken, and half the colour half through its fade.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIIntonateBar.h"
#include "engine/config/FcfDocument.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "tools/image/SampleRecitalImages.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace castbardraw {
namespace {

namespace pt = platform::test;
namespace sr = samplerecital;

class CastBarDrawTest : public widgetdraw::WidgetDrawFixture {};

// The bar over its background, both at alpha, over black.
uint32_t Faded(uint32_t bar, uint32_t background, float alpha) {
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const double under = alpha * double(background >> shift & 0xFF);
    out |= uint32_t(std::lround(alpha * double(bar >> shift & 0xFF) + (1.0 - alpha) * under)) << shift;
  }
  return out;
}

TEST_F(CastBarDrawTest, FillsItsShareInBlueThenTurnsGreenOrRedAndFades) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/UI/Config/Imageset/UIRes_V50.fcf", std::ios::binary);
  const std::string imageset((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(imageset.empty());
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\recital.tga\nW = 160\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  // The bar's two spellings of the set's name (the game's files fold case on disk).
  files.Put("UI\\Config\\Imageset\\UIRes_V50.fcf", imageset);
  files.Put("UI\\Config\\Imageset\\UIres_V50.fcf", imageset);
  std::vector<uint32_t> swatches;
  for (int x = 0; x < sr::kWidth; x += 32) swatches.push_back(sr::Texel(x, 0));
  files.Put("UI\\Imageset\\ui\\recital.tga", widgetdraw::SwatchTga(swatches.data(), int(swatches.size())));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  ASSERT_TRUE(s.recorder->Define("AxMoveBubbleBG"));

  constexpr int kX = 100, kY = 200, kW = 200, kH = 16;
  auto* window = static_cast<GeProgress*>(s.Add("IntonateBar", nullptr, GeRect{kX, kY, kW, kH}, "GeProgress"));
  ASSERT_NE(window, nullptr);
  s.root->RecalcLayoutTree();
  ZQUIIntonateBar bar;
  bar.SetWindow(window);
  const int row = kY + kH / 2;
  const auto count = [&](const ScreenShot& shot, uint32_t colour) {
    int n = 0;
    for (int x = kX; x < kX + kW; ++x) n += widgetdraw::Near(shot.At(x, row), colour) ? 1 : 0;
    return n;
  };
  ScreenShot shot;
  bar.Start(1.0f, 0, 1, 0);
  bar.Update(0.4f);
  ASSERT_TRUE(Shoot(window, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  EXPECT_NEAR(count(shot, sr::kBarBlue), 0.4 * kW, 2.0);
  EXPECT_NEAR(count(shot, sr::kBgNormal), 0.6 * kW, 2.0);
  EXPECT_TRUE(widgetdraw::Near(shot.At(kX + 2, row), sr::kBarBlue));

  bar.Complete(1, 0);
  ASSERT_TRUE(Shoot(window, shot));
  EXPECT_NEAR(count(shot, sr::kBarGreen), kW, 2.0);

  bar.Update(1.0f);  // the result shown for a second, then half through the fade
  bar.Update(0.5f);
  ASSERT_TRUE(Shoot(window, shot));
  EXPECT_NEAR(count(shot, Faded(sr::kBarGreen, sr::kBgLight, 0.5f)), kW, 2.0);

  bar.Start(1.0f, 0, 2, 0);
  bar.Update(0.3f);
  bar.Interrupt(2, 0);
  ASSERT_TRUE(Shoot(window, shot));
  EXPECT_NEAR(count(shot, sr::kBarRed), kW, 2.0);
}

}  // namespace
}  // namespace castbardraw
