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
// The form's rectangle in the layout (the screen is 640 x 480 at the interface's scale 1).
constexpr int kX = 100, kY = 80, kW = 200, kH = 120;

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
    for (int y = kY + 3; y < kY + kH - 3; ++y)
      for (int x = kX + 3; x < kX + kW - 3; ++x) {
        const uint8_t* p = shot.At(x, y);
        if (widgetdraw::Near(p, colour)) ++coloured;
        if (p[0] <= 2 && p[1] <= 2 && p[2] <= 2) ++clear;
      }
  }

  std::unique_ptr<uitest::UIInputScope> ui;
  std::unique_ptr<ZQUILayer> layer;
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
  const int inside = (kW - 6) * (kH - 6);
  int coloured = 0, clear = 0;
  ScreenShot shot;
  ASSERT_TRUE(Frame(shot));
  Count(shot, kFill[0], coloured, clear);
  EXPECT_EQ(clear, inside) << "hidden at first";

  panel->ShowForm(GUPSS_SHOW);
  ASSERT_TRUE(Frame(shot));
  Count(shot, kFill[0], coloured, clear);
  EXPECT_EQ(coloured, inside) << "opened";
  // Just outside the form: the clear colour.
  for (const auto& [x, y] : {std::pair{kX - 2, kY + 10}, std::pair{kX + kW + 1, kY + 10}, std::pair{kX + 10, kY - 2},
                             std::pair{kX + 10, kY + kH + 1}}) {
    const uint8_t* p = shot.At(x, y);
    EXPECT_TRUE(p[0] <= 2 && p[1] <= 2 && p[2] <= 2) << x << "," << y;
  }

  AxSetWindowForceInvisible(form, true, 5);
  ASSERT_TRUE(Frame(shot));
  Count(shot, kFill[0], coloured, clear);
  EXPECT_EQ(clear, inside) << "forced invisible";
  AxSetWindowForceInvisible(form, false, 5);
  ASSERT_TRUE(Frame(shot));
  Count(shot, kFill[0], coloured, clear);
  EXPECT_EQ(coloured, inside) << "the force taken back";

  layer->CloseForm(form);
  ASSERT_TRUE(Frame(shot));
  Count(shot, kFill[0], coloured, clear);
  EXPECT_EQ(clear, inside) << "closed";
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
}

}  // namespace
}  // namespace paneldraw
