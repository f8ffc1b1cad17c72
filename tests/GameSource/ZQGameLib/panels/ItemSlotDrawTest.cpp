// Four item slots of a group through the OpenGL drawing backend: a locked item shows the lock
// layer, a bound unusable one the red tint over its icon, a gem at 3 of 4 its bar three quarters
// wide, and a mount half through its cool-down the swept half darkened by the 0.7 mask.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "engine/config/FcfDocument.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/TgaPicture.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "tools/image/SamplePanelImages.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace itemslotdraw {
namespace {

namespace pt = platform::test;
namespace sp = samplepanels;

constexpr uint32_t kIcon = 0xFFFFFFFFu;
constexpr uint32_t kRedTint = 0x80FF0000u;
constexpr uint32_t kNumber = 0xFF2040F0u;
constexpr int64_t kNow = 1700000000;

std::map<uint64_t, ZQItemSlotGroup::ItemView>& Views() {
  static std::map<uint64_t, ZQItemSlotGroup::ItemView> views;
  return views;
}
void ReadView(const ZQItem& item, GeInfoDataBase*, ZQItemSlotGroup::ItemView& out) {
  const auto it = Views().find(item.GetId());
  if (it != Views().end()) out = it->second;
}
int64_t Now() { return kNow; }

// The test box font with its one box glyph (8 x 12) on "5".
std::string DigitBdf() {
  std::string bdf = boxfont::BoxBdf();
  const std::string from = "STARTCHAR u65\nENCODING 65\n";
  const size_t at = bdf.find(from);
  if (at != std::string::npos) bdf.replace(at, from.size(), "STARTCHAR u53\nENCODING 53\n");
  return bdf;
}

// src over dst, one channel.
int Blend(uint32_t src, uint32_t dst, int shift) {
  const double a = double(src >> 24) / 255.0;
  return int(std::lround(a * double(src >> shift & 0xFF) + (1.0 - a) * double(dst >> shift & 0xFF)));
}
uint32_t Over(uint32_t src, uint32_t dst) {
  return 0xFF000000u | uint32_t(Blend(src, dst, 16)) << 16 | uint32_t(Blend(src, dst, 8)) << 8 |
         uint32_t(Blend(src, dst, 0));
}

class ItemSlotDrawTest : public widgetdraw::WidgetDrawFixture {
protected:
  void TearDown() override {
    group.reset();
    ZQItemSlotGroup::SetItemReader(&ZQItemSlotGroup::ReadItemDefaults);
    ZQItemSlotGroup::SetClock(nullptr);
    Views().clear();
    font.reset();
    look.reset();
    WidgetDrawFixture::TearDown();
  }
  std::unique_ptr<ZQItemSlotGroup> group;
  std::unique_ptr<GeLookNFeel> look;
  std::unique_ptr<GeFontFreeTypeImpl> font;
};

TEST_F(ItemSlotDrawTest, FourSlotsShowLockTintGemBarAndCooldownSweep) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
      "Icons = Icons\\\nFont = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  // The sample panels' texture, swatch by swatch, and a translucent red swatch for the tint.
  std::vector<uint32_t> swatches;
  for (int x = 0; x < sp::kWidth; x += 32) swatches.push_back(sp::Texel(x, 0));
  files.Put("Data\\Config\\ImagesetInfo.fcf",
            "T\n{\nName = ui\\panels.tga\nW = 256\nH = 16\n}\nT\n{\nName = ui\\tint.tga\nW = 32\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\Panels.fcf",
            "TextureFilename = ui\\panels.tga\nImage Hud\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n"
            "Image CastBar\n{\nPositionX = 104\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Config\\Imageset\\Tint.fcf",
            "TextureFilename = ui\\tint.tga\nImage Red\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\panels.tga", widgetdraw::SwatchTga(swatches.data(), int(swatches.size())));
  files.Put("UI\\Imageset\\ui\\tint.tga", widgetdraw::SwatchTga(&kRedTint, 1));
  files.Put("UI\\Imageset\\Icons\\white.tga", TgaPicture(32, 32, [](int, int) { return kIcon; }));
  files.Put("UI\\Font\\box.bdf", DigitBdf());
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  ASSERT_NE(screen->CreateAtlasImageset("Icons", 256, 256, 32, 32, NiPixelFormatDesc::RGBA32, ""), nullptr);
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  font = std::make_unique<GeFontFreeTypeImpl>(screen, "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(font->Load());

  // The goods skin: the icon with its count at the bottom right, the locked state (0x2) in the sample HUD frame colour over the
  // whole button, the unusable state (0x20) in the red tint.
  static const char kSkin[] =
      "WindowType = GeGoodsButton\n"
      "ImageComponent Icon\n{\n ImageProperty = NormalImage\n}\n"
      "TextComponent Count\n{\n TextProperty = Number\n Color = FF2040F0\n TextHorzFormat = Right\n"
      " TextVertFormat = Bottom\n}\n"
      "ImageComponent Lock\n{\n Image = Panels.Hud\n}\n"
      "ImageComponent Red\n{\n Image = Tint.Red\n}\n"
      "StateLookNFeel E_base\n{\n Layer A\n {\n  Component = Icon\n }\n Layer B\n {\n  Component = Count\n }\n}\n"
      "StateLookNFeel E_picked\n{\n Layer A\n {\n  Component = Lock\n }\n}\n"
      "StateLookNFeel E_red\n{\n Layer A\n {\n  Component = Red\n }\n}\n";
  FcfDocument skin;
  ASSERT_TRUE(skin.ParseText(kSkin, sizeof kSkin - 1));
  look = std::make_unique<GeLookNFeel>("Goods");
  ASSERT_TRUE(look->LoadFromDocument(skin));

  // The gem bar template the group copies: the bar in the cast-bar colour over its content width.
  // The goods button stands 1 pixel in from its 36-pixel slot.
  constexpr float kSlot = 36, kButton = kSlot - 2, kBarH = 8;
  GeWindow* templ = s.Add("GlobalItemProBar", nullptr, GeRect{0, 0, kButton, kButton});
  auto* bar = static_cast<GeStaticImage*>(s.Add("ProgressBar", templ, GeRect{0, kButton - kBarH, kButton, kBarH}, "GeStaticImage"));
  bar->SetProperty("Image", "Panels.CastBar");
  s.Add("ProgressContent", bar, GeRect{0, 0, kButton, kBarH});
  templ->SetVisible(false);

  itemtest::ItemWorld world;
  GeBagInfoData bag;
  std::vector<GeContainer*> slots;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Slot" + std::to_string(i);
    auto* c = static_cast<GeContainer*>(s.Add(name.c_str(), nullptr, GeRect{80.0f + 100 * i, 100, kSlot, kSlot}, "GeContainer"));
    ASSERT_TRUE(c->SetGoods(1, "white", 1, 0));
    auto* goods = static_cast<GeGoodsButton*>(c->GetGoodsButton());
    goods->SetLookNFeel(look.get());
    goods->SetFont(font.get());
    slots.push_back(c);
    world.Add(uint64_t(101 + i), i);
  }
  s.root->RecalcLayoutTree();
  ZQItemSlotGroup::ItemView v;
  v.icon = "white";
  v.count = 1;
  v.goodsId = 1;
  Views()[101] = v;
  Views()[101].state = ZQItem::kFlagLocked;
  Views()[102] = v;
  Views()[102].state = ZQItem::kFlagBound;
  Views()[102].usable = false;
  Views()[102].count = 5;
  Views()[103] = v;
  Views()[103].gem = true;
  Views()[103].gemExp = 3;
  Views()[103].gemNeed = 4;
  Views()[104] = v;
  Views()[104].mount = Views()[104].mountCooling = true;
  Views()[104].mountMinutes = 2;
  Views()[104].lastUse = kNow - 60;
  ZQItemSlotGroup::SetItemReader(&ReadView);
  ZQItemSlotGroup::SetClock(&Now);

  group = std::make_unique<ZQItemSlotGroup>();
  ASSERT_TRUE(group->Bind(slots, &bag, AX_TIPS_CONTAINER_NORMAL));
  for (int i = 0; i < 4; ++i) group->SetSlotItem(i, uint64_t(101 + i));
  ASSERT_TRUE(group->CommitChanges());
  s.root->RecalcLayoutTree();

  ASSERT_TRUE(Module()->BeginMainFrame(true));
  inFrame = true;
  Renderer()->SetScreenSpaceCameraData(nullptr);
  for (GeContainer* c : slots) c->Draw();
  screen->FlushScreenQuads();
  Module()->PresentFrame();
  inFrame = false;
  ScreenShot shot;
  ASSERT_TRUE(ReadScreenShot(Renderer(), 640, 480, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());

  const auto at = [&](int i) { return slots[size_t(i)]->GetGoodsButton()->GetScreenRect(); };
  // Every pixel of the rectangle (3 in from its edges) holds the colour.
  const auto expectFilled = [&](const char* what, int x0, int y0, int x1, int y1, uint32_t colour) {
    SCOPED_TRACE(what);
    int wrong = 0;
    for (int y = y0 + 3; y < y1 - 3; ++y)
      for (int x = x0 + 3; x < x1 - 3; ++x) {
        const uint8_t* p = shot.At(x, y);
        if (!widgetdraw::Near(p, colour) && wrong++ < 3)
          ADD_FAILURE() << "(" << x << ", " << y << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
    EXPECT_EQ(wrong, 0);
  };
  const auto box = [&](int i) {
    const GeRect r = at(i);
    return std::array<int, 4>{int(r.x), int(r.y), int(r.x + r.w), int(r.y + r.h)};
  };
  // Locked: the lock layer over the icon.
  auto [lx0, ly0, lx1, ly1] = box(0);
  expectFilled("locked", lx0, ly0, lx1, ly1, sp::kHudFrame);
  // Bound and unusable, 5 of them: the red tint over the white icon and over the count's glyph
  // in the bottom-right quarter.
  auto [rx0, ry0, rx1, ry1] = box(1);
  expectFilled("unusable", rx0, ry0, rx1, ry0 + (ry1 - ry0) / 2, Over(kRedTint, kIcon));
  int glyph = 0;
  for (int y = (ry0 + ry1) / 2; y < ry1; ++y)
    for (int x = (rx0 + rx1) / 2; x < rx1; ++x) glyph += widgetdraw::Near(shot.At(x, y), Over(kRedTint, kNumber));
  EXPECT_GE(glyph, 6 * 10);
  EXPECT_LE(glyph, 8 * 12);
  // The gem: the icon above the bar, the bar three quarters of its content wide (±1 pixel).
  auto [gx0, gy0, gx1, gy1] = box(2);
  const int barY = gy1 - int(kBarH) / 2;
  expectFilled("gem icon", gx0, gy0, gx1, gy1 - int(kBarH), kIcon);
  int barW = 0;
  for (int x = gx0; x < gx1; ++x) barW += widgetdraw::Near(shot.At(x, barY), sp::kCastBar);
  EXPECT_NEAR(barW, 0.75 * (gx1 - gx0), 1.0);
  EXPECT_TRUE(widgetdraw::Near(shot.At(gx0 + 1, barY), sp::kCastBar));
  EXPECT_TRUE(widgetdraw::Near(shot.At(gx1 - 4, barY), kIcon));
  // The mount at half its cool-down: black at 0.7 over the left half, the right half bare.
  auto [mx0, my0, mx1, my1] = box(3);
  const int cx = (mx0 + mx1) / 2;
  const uint32_t swept = Over(0xB3000000u, kIcon);
  expectFilled("swept half", mx0, my0, cx - 1, my1, swept);
  expectFilled("bare half", cx + 1, my0, mx1, my1, kIcon);
  EXPECT_TRUE(widgetdraw::Near(shot.At(20, 20), 0xFF000000u));
}

}  // namespace
}  // namespace itemslotdraw
