// The cool-down sweep through the drawing backend: at half time the translucent sweep darkens
// exactly the left half of a white icon and leaves the right half white.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/widgets/GeCooldown.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace cooldowndraw {
namespace {

namespace pt = platform::test;

class CooldownDrawTest : public widgetdraw::WidgetDrawFixture {};

TEST_F(CooldownDrawTest, HalfTimeDarkensTheLeftHalf) {
  ASSERT_TRUE(Init(640, 480));
  // The device comes from Init, so both this call and the backend check have to follow it; without
  // a drawing backend there are no pixels to read and the test skips instead of failing.
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] = "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\n"
                                 "ConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  // The length leaves out the literal's terminating NUL, so the parser gets only the text.
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\white.tga\nW = 32\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\Plain.fcf",
            "TextureFilename = ui\\white.tga\nImage White\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n");
  // A single opaque white colour fills the texture, so whichever part the image cuts out and
  // however it is stretched to 64 x 64, an uncovered pixel must read white.
  const uint32_t white = 0xFFFFFFFFu;
  files.Put("UI\\Imageset\\ui\\white.tga", widgetdraw::SwatchTga(&white, 1));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  // The size tables load only after the folders and the in-memory files are in place.
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());

  GeWindow* slot = s.Add("Slot", nullptr, GeRect{200, 100, 64, 64});
  auto* icon = static_cast<GeStaticImage*>(s.Add("Icon", slot, GeRect{0, 0, 64, 64}, "GeStaticImage"));
  icon->SetImageObject(GeImageFromName("Plain.White").Get());
  // Same parent and rectangle as the icon and added after it, so the sweep lies over the whole
  // icon.
  auto* c = static_cast<GeCooldown*>(s.Add("CD", slot, GeRect{0, 0, 64, 64}, "GeCooldown"));
  c->OnLoaded();
  c->Start(5, false, 10);
  // 5 of 10 gives 0.5, which a float holds exactly, so plain equality is enough.
  ASSERT_EQ(c->GetFraction(), 0.5f);

  ScreenShot shot;
  ASSERT_TRUE(Shoot(slot, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // Black at alpha 0.7 over white.
  const int dark = int(std::lround(255.0 * (1.0 - 0.7)));
  const uint32_t covered = 0xFF000000u | uint32_t(dark) << 16 | uint32_t(dark) << 8 | uint32_t(dark);
  const GeRect& at = c->GetScreenRect();
  const int x0 = int(at.x), y0 = int(at.y), x1 = int(at.x + at.w), y1 = int(at.y + at.h), cx = (x0 + x1) / 2;
  // Three pixels are left out at each border; for an icon from 200 to 264 the columns checked run
  // from 203 to 260.
  for (int py = y0 + 3; py < y1 - 3; ++py)
    for (int px = x0 + 3; px < x1 - 3; ++px) {
      // The six columns around the middle are skipped too, 229 to 234 when the middle is 232, so
      // the sweep's edge may blend there.
      if (px >= cx - 3 && px < cx + 3) continue;
      const uint8_t* p = shot.At(px, py);
      // The assertion ends the test at the first wrong pixel, which keeps a bad frame from
      // reporting thousands; the bytes are stored blue first, hence the reversed printing.
      ASSERT_TRUE(widgetdraw::Near(p, px < cx ? covered : white))
          << "(" << px << ", " << py << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
    }
  // Outside the icon the clear colour stays.
  EXPECT_TRUE(widgetdraw::Near(shot.At(x0 - 4, y0 + 10), 0xFF000000u));
}

}  // namespace
}  // namespace cooldowndraw
