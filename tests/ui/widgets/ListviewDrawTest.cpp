// The list view through the drawing backend: solid stripe images on even and odd lines, the
// selected and the hovered row's images over them, each filling its line rectangle.
#include <gtest/gtest.h>

#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace listviewdraw {
namespace {

namespace pt = platform::test;

// Writes a small image set into the mounted memory files, binds its images to the global resource
// names, loads a view with four rows, then selects row 1 and hovers row 3. One shot of the view is
// compared pixel by pixel with the colour expected for each visible line.
class ListviewDrawTest : public widgetdraw::WidgetDrawFixture {};

TEST_F(ListviewDrawTest, StripesSelectionAndHoverFillTheirLines) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] = "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\n"
                                 "ConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  // Even, odd, selected and hover swatches.
  const uint32_t colours[] = {0xFF2040A0u, 0xFF60A020u, 0xFFE0C040u, 0xFF30D0D0u};
  const char* const names[] = {"Even", "Odd", "Sel", "Hover"};
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\rows.tga\nW = 128\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  std::string set = "TextureFilename = ui\\rows.tga\n";
  // Swatch i covers x 32i to 32i + 31 of the 128 wide texture, and its image takes only the middle
  // 16: for i = 1 that is 40 to 55. The 8 texels left on either side keep filtering from mixing in
  // the neighbour's colour.
  for (int i = 0; i < 4; ++i)
    set += std::string("Image ") + names[i] + "\n{\nPositionX = " + std::to_string(8 + 32 * i) +
           "\nWidth = 16\nHeight = 16\n}\n";
  files.Put("UI\\Config\\Imageset\\Rows.fcf", set);
  files.Put("UI\\Imageset\\ui\\rows.tga", widgetdraw::SwatchTga(colours, 4));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  // The part before the dot matches the set file Rows.fcf, the part after it an image defined in
  // that file.
  SetUIGlobeResName(101, "Rows.Even");
  SetUIGlobeResName(100, "Rows.Odd");
  SetUIGlobeResName(99, "Rows.Sel");
  SetUIGlobeResName(97, "Rows.Hover");

  auto* v = static_cast<GeListview*>(s.Add("View", nullptr, GeRect{100, 80, 240, 200}, "GeListview"));
  v->SetUserPropertyValue("Column", "120|Left|100|Right");
  v->SetUserPropertyValue("LineHeight", "24");
  v->OnLoaded();
  // Two texts for the two columns, since a row with any other number of texts is dropped.
  for (int i = 0; i < 4; ++i) v->AddRow({"", ""}, nullptr, true);
  v->UpdateRows();
  v->SendCommand(1102, 1, 0, 0);
  const GeRect& line3 = v->GetLineRects()[3];
  GeMouseArgs over;
  // Line rectangles are relative to the view, so its screen position is added; 5 down is well
  // inside a 24 high line.
  over.kMousePosition = GePoint{150, v->GetScreenRect().y + line3.y + 5};
  v->OnMouseMove(over);
  ASSERT_EQ(v->GetHoverRow(), 3);
  const int lines = v->GetVisibleRows();
  ASSERT_GE(lines, 5);

  ScreenShot shot;
  ASSERT_TRUE(Shoot(v, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  const GePoint at = v->GetScreenPosition();
  for (int line = 0; line < lines; ++line) {
    const uint32_t want = line == 1 ? colours[2] : line == 3 ? colours[3] : colours[line % 2];
    const GeRect& r = v->GetLineRects()[size_t(line)];
    // Three pixels are left out at each edge, so rounding or blending at a border does not count.
    const int x0 = int(at.x + r.x) + 3, x1 = int(at.x + r.x + r.w) - 3;
    const int y0 = int(at.y + r.y) + 3, y1 = int(at.y + r.y + r.h) - 3;
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) {
        const uint8_t* p = shot.At(px, py);
        ASSERT_TRUE(widgetdraw::Near(p, want)) << "line " << line << " (" << px << ", " << py << ") holds "
                                               << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
  }
  // Beside the view the clear colour stays.
  EXPECT_TRUE(widgetdraw::Near(shot.At(int(at.x) - 4, int(at.y) + 10), 0xFF000000u));
  for (int i = 97; i <= 101; ++i) SetUIGlobeResName(i, "");
}

}  // namespace
}  // namespace listviewdraw
