// The cast bar through the OpenGL drawing backend over the sample imageset "UIRes_V50"
// (data/sample's file, on the sample's skin texture): at 40 % its blue bar fills 40 % of the window
// over the dark back, green once complete, red when broken, and half the colour over the lit back
// half through its fade. The colours are the skin's texels as the bar's rows stretch them.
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
#include "tests/support/TgaPicture.h"
#include "tools/image/SampleFrameImages.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace castbardraw {
namespace {

namespace pt = platform::test;
namespace sf = sampleframe;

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
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\frame.tga\nW = " + std::to_string(sf::kWidth) +
                                                 "\nH = " + std::to_string(sf::kHeight) + "\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  // The bar's two spellings of the set's name (the game's files fold case on disk).
  files.Put("UI\\Config\\Imageset\\UIRes_V50.fcf", imageset);
  files.Put("UI\\Config\\Imageset\\UIres_V50.fcf", imageset);
  files.Put("UI\\Imageset\\ui\\frame.tga", TgaPicture(sf::kWidth, sf::kHeight, [](int x, int y) { return sf::Texel(x, y); }));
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
  // A fill's colour in the middle row; the backs' flat centres (the two outer columns at each end
  // are their rims).
  const auto fill = [&](const sf::Image& img) { return sf::Stretched(img, kW, kH, kW / 2, kH / 2); };
  const uint32_t blue = fill(sf::kCastBlue), green = fill(sf::kCastGreen), red = fill(sf::kCastRed);
  constexpr int kRims = 2;
  ScreenShot shot;
  bar.Start(1.0f, 0, 1, 0);
  bar.Update(0.4f);
  ASSERT_TRUE(Shoot(window, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  EXPECT_NEAR(count(shot, blue), 0.4 * kW, 2.0);
  EXPECT_NEAR(count(shot, sf::kCastBackCentre), 0.6 * kW - kRims, 2.0);
  EXPECT_TRUE(widgetdraw::Near(shot.At(kX, row), blue)) << "the fill from the bar's first column";

  bar.Complete(1, 0);
  ASSERT_TRUE(Shoot(window, shot));
  EXPECT_NEAR(count(shot, green), kW, 2.0);

  bar.Update(1.0f);  // the result shown for a second, then half through the fade
  bar.Update(0.5f);
  ASSERT_TRUE(Shoot(window, shot));
  EXPECT_NEAR(count(shot, Faded(green, sf::kCastLightCentre, 0.5f)), kW - 2 * kRims, 2.0);

  bar.Start(1.0f, 0, 2, 0);
  bar.Update(0.3f);
  bar.Interrupt(2, 0);
  ASSERT_TRUE(Shoot(window, shot));
  EXPECT_NEAR(count(shot, red), kW, 2.0);
}

}  // namespace
}  // namespace castbardraw
