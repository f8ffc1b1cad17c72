// A panel's form through the OpenGL drawing backend: opened through the layer, its solid image
// shows its colour over the form's rectangle; forced invisible, and closed, it shows nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameSource/ZQGameLib/panels/AxWindowProxy.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "engine/config/FcfDocument.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace paneldraw {
namespace {

namespace pt = platform::test;

const uint32_t kFill[] = {0xFF30A050u};
// The form's rectangle in the layout, on the 1024 x 768 reference the interface scales to the
// screen.
constexpr float kLayoutX = 100, kLayoutY = 80, kLayoutW = 200, kLayoutH = 120;

class PanelDrawTest : public widgetdraw::WidgetDrawFixture {
protected:
  void TearDown() override {
    SetCurrentUILayer(nullptr);
    layer.reset();
    ui.reset();
    WidgetDrawFixture::TearDown();
  }
  // The interface over the black clear, read back.
  bool Frame(ScreenShot& shot) {
    if (!Module()->BeginMainFrame(true)) return false;
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
    ui->module->Render();
    GeScreenModuleImpl::Instance()->FlushScreenQuads();
    Module()->PresentFrame();
    inFrame = false;
    return ReadScreenShot(Renderer(), 640, 480, shot);
  }
  // How many pixels of the form's inside (3 pixels in from its edges) hold the colour, and how
  // many hold the clear colour.
  void Count(const ScreenShot& shot, uint32_t colour, int& coloured, int& clear) {
    coloured = clear = 0;
    for (int y = y0 + 3; y < y0 + h - 3; ++y)
      for (int x = x0 + 3; x < x0 + w - 3; ++x) {
        const uint8_t* p = shot.At(x, y);
        if (widgetdraw::Near(p, colour)) ++coloured;
        if (p[0] <= 2 && p[1] <= 2 && p[2] <= 2) ++clear;
      }
  }

  std::unique_ptr<uitest::UIInputScope> ui;
  std::unique_ptr<ZQUILayer> layer;
  int x0 = 0, y0 = 0, w = 0, h = 0;  // the form on the screen
};

TEST_F(PanelDrawTest, AnOpenedPanelShowsItsImageUntilForcedInvisibleOrClosed) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
      "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  ui = std::make_unique<uitest::UIInputScope>();
  ASSERT_TRUE(ui->started);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\fill.tga\nW = 32\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\Fill.fcf", "TextureFilename = ui\\fill.tga\nImage Solid\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\fill.tga", widgetdraw::SwatchTga(kFill, 1));
  files.Put("UI\\Layout\\Solid.fcf", "GeForm SolidForm\n{\n\tProperty Rect = x:100 y:80 w:200 h:120\n"
                                     "\tUserProperty GamePanelType = NormalPanel\n\tProperty Visible = false\n"
                                     "\tGeStaticImage Face\n\t{\n\t\tProperty Rect = x:0 y:0 w:200 h:120\n"
                                     "\t\tProperty Image = Fill.Solid\n\t}\n}\n");
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  RegisterWidgetFactories(ui->module->GetFactoryRegistry());

  layer = std::make_unique<ZQUILayer>();
  SetCurrentUILayer(layer.get());
  auto* panel = new GeUIPanel(0.1f);
  panel->SetLayout("Solid.fcf");
  const uint32_t form = panel->GetMainForm();
  ASSERT_NE(form, 0u);
  ASSERT_TRUE(layer->AddPanel(panel));
  const float scale = ui->module->GetScreenScale();
  x0 = int(kLayoutX * scale), y0 = int(kLayoutY * scale), w = int(kLayoutW * scale), h = int(kLayoutH * scale);
  ASSERT_GT(w, 20);
  // Each step, then a frame: the form's inside all in the image's colour, or all clear.
  const int inside = (w - 6) * (h - 6);
  const auto expectFrame = [&](const char* what, bool shown) {
    SCOPED_TRACE(what);
    ScreenShot shot;
    ASSERT_TRUE(Frame(shot));
    int coloured = 0, clear = 0;
    Count(shot, kFill[0], coloured, clear);
    EXPECT_EQ(shown ? coloured : clear, inside);
    // Just outside the form: the clear colour.
    for (const auto& [x, y] : {std::pair{x0 - 2, y0 + 10}, std::pair{x0 + w + 1, y0 + 10},
                               std::pair{x0 + 10, y0 - 2}, std::pair{x0 + 10, y0 + h + 1}}) {
      const uint8_t* p = shot.At(x, y);
      EXPECT_TRUE(p[0] <= 2 && p[1] <= 2 && p[2] <= 2) << x << "," << y;
    }
  };
  expectFrame("hidden at first", false);
  panel->ShowForm(GUPSS_SHOW);
  expectFrame("opened", true);
  AxSetWindowForceInvisible(form, true, 5);
  expectFrame("forced invisible", false);
  AxSetWindowForceInvisible(form, false, 5);
  expectFrame("the force taken back", true);
  layer->CloseForm(form);
  expectFrame("closed", false);
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
}

}  // namespace
}  // namespace paneldraw
