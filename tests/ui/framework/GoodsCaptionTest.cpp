// World captions: goods labels laid out in screen rows without overlap, their press and hover
// messages, the tip label, and the pitch signs placed above characters at the screen scale.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GePitchCaption.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// The recording font (line height 12, 7 px per ASCII byte), the default margins (row height
// 2 + 2 + 12 = 16) on a 1024 x 768 screen, and the background images as fake images.
class CaptionTest : public ::testing::Test {
protected:
  void SetUp() override {
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->SetScreenRect(GeRect{0, 0, 1024, 768});
    images = new FakeImageset("Cap");
    screen->RegisterImageset(images);
    for (int i : {16, 17, 18, 19, 20, 30}) {
      const std::string name = "i" + std::to_string(i);
      images->Add(name.c_str());
      SetUIGlobeResName(i, ("Cap." + name).c_str());
    }
    GeGoodsCaption::ResetTileMargins();
    caption = static_cast<GeGoodsCaption*>(s.Add("__caption__", nullptr, GeRect{}, "GeGoodsCaption"));
    caption->SetFont(&font);
    s.Take();
    ImageDraws().clear();
  }
  void TearDown() override {
    for (int i : {16, 17, 18, 19, 20, 30}) SetUIGlobeResName(i, "");
    GeGoodsCaption::ResetTileMargins();
    ImageDraws().clear();
  }
  static GeGoodsCaptionItem Item(uint64_t id, const std::string& name, float x, float y, int32_t kind = 0) {
    GeGoodsCaptionItem item;
    item.id = id;
    item.name = name;
    item.x = x;
    item.y = y;
    item.colour = GeColor{0.5f, 0.25f, 1.0f, 1.0f};
    item.kind = kind;
    item.visible = 1;
    return item;
  }
  // The placed labels as "id@x,y".
  Strings Placed() const {
    Strings out;
    for (int32_t i = 0; i < caption->GetLabelCount(); ++i) {
      const GeGoodsCaptionLabel& l = caption->GetLabel(i);
      out.push_back(std::to_string(l.id) + "@" + std::to_string(int(l.rect.x)) + "," + std::to_string(int(l.rect.y)));
    }
    return out;
  }
  // Messages as "Msg:w:l".
  Strings Posted() {
    Strings out;
    for (const std::string& m : s.Take()) {
      std::vector<std::string> f;
      size_t from = 0;
      for (size_t i = 0; i <= m.size(); ++i)
        if (i == m.size() || m[i] == ':') f.push_back(m.substr(from, i - from)), from = i + 1;
      if (f[0] == "1501" || f[0] == "1502" || f[0] == "2901" || f[0] == "2902") out.push_back(f[0] + ":" + f[4] + ":" + f[5]);
    }
    return out;
  }

  // Goes after the interface module, whose windows hold its images.
  struct ScreenAfterwards {
    ~ScreenAfterwards() { GeScreenModuleImpl::DestroyInstance(); }
  } screenAfterwards;
  UIInputScope s;
  RecordingFont font;
  FakeImageset* images = nullptr;
  GeGoodsCaption* caption = nullptr;
};

TEST_F(CaptionTest, RowsPlaceLabelsAboveTheirObjectsAndSkipTheTopTwoRows) {
  // "abc" is 21 px: width 21 + 2 + 2 + 6 = 31, height 16.
  ASSERT_TRUE(caption->SetItems({Item(1, "abc", 300, 5), Item(2, "abc", 300, 20), Item(3, "abc", 300, 85),
                                 Item(4, "", 500, 85), Item(5, "abc", 10, 85), Item(6, "abc", 300, 800),
                                 Item(7, "abc", 300, -3)}));
  EXPECT_TRUE(caption->IsInitialised());
  EXPECT_EQ(caption->GetRowHeight(), 16.0f);
  EXPECT_EQ(caption->GetRowCount(), 49.0f);
  EXPECT_EQ(caption->GetRect(), (GeRect{0, 0, 1024, 768}));
  // Row 5 (85 / 16) is drawn at (5 - 1) x 16; the label at x 10 would start left of 0.
  EXPECT_EQ(Placed(), (Strings{"3@284,64"}));
  const GeGoodsCaptionLabel& l = caption->GetLabel(0);
  EXPECT_EQ(l.rect, (GeRect{284.5f, 64, 31, 16}));
  EXPECT_EQ(l.textRect, (GeRect{286.5f, 66, 27, 12}));
  // Hidden objects and an empty vector give no labels; the latter still succeeds.
  GeGoodsCaptionItem hidden = Item(8, "abc", 300, 85);
  hidden.visible = 0;
  EXPECT_TRUE(caption->SetItems({hidden}));
  EXPECT_EQ(caption->GetLabelCount(), 0);
  EXPECT_TRUE(caption->SetItems({}));
}

TEST_F(CaptionTest, ACrowdedRowPacksFromTheLeftAndPushesTheRestUpUntilTheTopRowDropsThem) {
  // 40 characters: 280 + 4 + 6 = 290 px; three fit in 1024, twelve crowd three rows.
  std::vector<GeGoodsCaptionItem> items;
  for (uint64_t id = 1; id <= 12; ++id) items.push_back(Item(id, std::string(40, 'n'), 500, 40));
  ASSERT_TRUE(caption->SetItems(items));
  EXPECT_EQ(Placed(), (Strings{"1@0,16", "2@291,16", "3@582,16", "4@0,0", "5@291,0", "6@582,0", "7@0,-16", "8@291,-16",
                               "9@582,-16"}));
}

TEST_F(CaptionTest, ALooseRowPushesOverlappingLabelsRightWithOnePixelGaps) {
  // "aaaa" 38 px wide at 181; "bb" 24 px wide at 198, pushed to just after it.
  ASSERT_TRUE(caption->SetItems({Item(2, "bb", 210, 85), Item(1, "aaaa", 200, 85), Item(3, "c", 700, 85)}));
  EXPECT_EQ(Placed(), (Strings{"1@181,64", "2@220,64", "3@691,64"}));
  // Moves keep the layout offsets; labels of objects no longer given disappear.
  GeGoodsCaptionItem moved = Item(2, "bb", 215, 95);
  moved.colour.a = 0.5f;
  caption->UpdatePositions({moved});
  EXPECT_EQ(Placed(), (Strings{"2@225,74"}));
  EXPECT_EQ(caption->GetLabel(0).colourB.a, 0.5f);
  EXPECT_EQ(caption->GetLabel(0).colourB.r, 0.5f);
}

TEST_F(CaptionTest, MovesKeepAtMost255Labels) {
  std::vector<GeGoodsCaptionItem> items;
  for (uint64_t id = 1; id <= 300; ++id) items.push_back(Item(id, "x", float(20 + (id % 20) * 45), float(40 + (id / 20) * 32)));
  ASSERT_TRUE(caption->SetItems(items));
  EXPECT_EQ(caption->GetLabelCount(), 256);
  caption->UpdatePositions(items);
  EXPECT_EQ(caption->GetLabelCount(), 255);
}

TEST_F(CaptionTest, HoverAndPressMessagesFollowTheLabels) {
  const uint64_t a = (uint64_t(1) << 32) | 2, b = 3;
  ASSERT_TRUE(caption->SetItems(
      {Item(a, "abc", 200, 85), Item(b, "abc", 400, 85), Item(4, "abc", 600, 85, 1), Item(5, "abc", 800, 85, 2)}));
  s.Take();
  const auto move = [this](float x, float y) {
    GeMouseArgs m = WidgetScope::Mouse(0, GePoint{x, y});
    caption->OnMouseMove(m);
    return m.handled;
  };
  const auto press = [this](float x, float y) {
    GeMouseArgs m = WidgetScope::Mouse(1, GePoint{x, y});
    caption->OnMouseDown(m);
    return m.handled;
  };
  EXPECT_TRUE(move(200, 70));
  EXPECT_EQ(Posted(), (Strings{"2902:1:2"}));
  EXPECT_EQ(caption->GetLabel(0).state, GeGoodsCaption::kHovered);
  EXPECT_TRUE(move(400, 70));
  EXPECT_EQ(Posted(), (Strings{"2901:0:3", "2902:0:3"}));
  EXPECT_EQ(caption->GetLabel(0).state, GeGoodsCaption::kKind0);
  // A label of another kind leaves hover and event alone; leaving all labels clears the hover.
  EXPECT_FALSE(move(600, 70));
  EXPECT_EQ(Posted(), Strings{});
  EXPECT_FALSE(move(10, 700));
  EXPECT_EQ(Posted(), (Strings{"2901:0:0"}));
  EXPECT_EQ(caption->GetHoverId(), 0u);
  // Presses: kinds 1 and 2 and misses are left to the windows behind.
  EXPECT_FALSE(press(600, 70));
  EXPECT_FALSE(press(800, 70));
  EXPECT_FALSE(press(10, 700));
  EXPECT_EQ(Posted(), Strings{});
  EXPECT_TRUE(press(200, 70));
  EXPECT_EQ(Posted(), (Strings{"1501:1:2"}));
  EXPECT_EQ(caption->GetLabel(0).state, GeGoodsCaption::kPressed);
  EXPECT_TRUE(caption->HitLabel(GePoint{200, 70}));
  EXPECT_FALSE(caption->HitLabel(GePoint{600, 70}));
  // A locked object is highlighted until the mouse finds a label of its own.
  caption->SetLocked(b);
  EXPECT_EQ(caption->GetLabel(1).state, GeGoodsCaption::kHovered);
  EXPECT_EQ(caption->GetLabel(0).state, GeGoodsCaption::kKind0);
  EXPECT_FALSE(move(10, 700));
  EXPECT_EQ(caption->GetLockedId(), b);
  EXPECT_TRUE(move(200, 70));
  EXPECT_EQ(caption->GetLockedId(), 0u);
  EXPECT_EQ(caption->GetLabel(0).state, GeGoodsCaption::kHovered);
  EXPECT_EQ(caption->GetLabel(2).state, GeGoodsCaption::kKind1);
  EXPECT_EQ(caption->GetLabel(3).state, GeGoodsCaption::kKind2);
}

TEST_F(CaptionTest, DrawingShowsBackgroundsTextsAndTheTip) {
  ASSERT_TRUE(caption->SetItems({Item(1, "abc", 200, 85), Item(2, "abc", 400, 85, 2)}));
  caption->ShowTip("tip", GePoint{500, 300}, 9, GeColor{1, 0, 0, 1});
  // "tip" 21 px + 2 x 2 wide, 12 + 2 high, centred 20 px above the point.
  EXPECT_EQ(caption->GetTipRect(), (GeRect{487.5f, 273, 25, 14}));
  caption->Draw();
  Strings drawn;
  for (const ImageDraw& d : ImageDraws()) drawn.push_back(d.image);
  EXPECT_EQ(drawn, (Strings{"i17", "i20", "i18"}));
  EXPECT_EQ(font.drawn, (Strings{"abc", "abc", "tip"}));
  caption->HideCaption(8);
  EXPECT_TRUE(caption->IsTipVisible());
  caption->HideCaption(UINT64_MAX);
  EXPECT_FALSE(caption->IsTipVisible());
  caption->Clear();
  EXPECT_FALSE(caption->IsVisible(false));
  EXPECT_EQ(caption->GetLabelCount(), 0);
}

TEST_F(CaptionTest, BadFontsMarginsAndImagesGiveNoLabels) {
  // A zero row height (no line height, no tile margin): no rows, so no labels, and no fault.
  struct FlatFont final : GeFont {
    const char* GetName() const override { return "flat"; }
    float GetLineHeight() const override { return 0.0f; }
    float GetTextHeight() const override { return 0.0f; }
    float GetBaselineOffset() const override { return 0.0f; }
    std::vector<float> GetCaretPositions(const char*, int32_t) override { return {0.0f}; }
    uint32_t MeasureCharacters(const char16_t*, float*, uint32_t, int32_t) override { return 0; }
    float GetTextWidth(const char*, int32_t) override { return 0.0f; }
    float GetTextWidthW(const char16_t*, int32_t) override { return 0.0f; }
    void DrawText(const char*, const GeRect&, const GeRect&, const GeColor*, int32_t, int32_t, int32_t, const GeColor*,
                  const float*, int32_t, uint32_t, float, const GeQuadTransform*) override {}
    void DrawTextEx(const char*, const GeRect&, const GeRect&, const GeColor*, const GeColor*, int32_t, int32_t, int32_t,
                    const GeColor*, const float*, int32_t, uint32_t, float, const GeQuadTransform*) override {}
    void ResetGlyphs() override {}
    int32_t ReleaseUnusedTexture() override { return 0; }
  } flat;
  GeGoodsCaption::SetTileMargin(0, 0, 0, 0, 0);
  caption->SetFont(&flat);
  EXPECT_TRUE(caption->SetItems({Item(1, "abc", 300, 85), Item(2, "abc", 300, 0)}));
  EXPECT_EQ(caption->GetRowCount(), 0.0f);
  EXPECT_EQ(caption->GetLabelCount(), 0);
  // Script margins that all but cancel the line height leave rows lower than a pixel: none.
  caption->SetFont(&font);
  GeGoodsCaption::SetTileMargin(0, 0, -5.999999f, 0, -6.0f);
  ASSERT_TRUE(caption->Init());
  EXPECT_GT(caption->GetRowHeight(), 0.0f);
  EXPECT_EQ(caption->GetRowCount(), 0.0f);
  EXPECT_TRUE(caption->SetItems({Item(1, "abc", 300, 85)}));
  EXPECT_EQ(caption->GetLabelCount(), 0);
  GeGoodsCaption::SetTileMargin(0, 0, 0, 0, 0);
  // Kind 4 changes only its own margins; other kinds the tile margin and so the row height.
  GeGoodsCaption::SetTileMargin(4, 1, 1, 1, 1);
  EXPECT_EQ(GeGoodsCaption::GetTileMargin(), 0.0f);
  GeGoodsCaption::SetTileMargin(0, 3, 4, 3, 6);
  EXPECT_EQ(GeGoodsCaption::GetTileMargin(), 5.0f);
  caption->SetFont(&font);
  ASSERT_TRUE(caption->Init());
  EXPECT_EQ(caption->GetRowHeight(), 22.0f);
  // Names of any GBK, very long names (starting left of the screen) and NaN positions.
  GeGoodsCaptionItem nan = Item(3, "abc", std::nanf(""), std::nanf(""));
  ASSERT_TRUE(caption->SetItems({nan, Item(4, "\xC4\xAB\xB4\xA8", 300, 100), Item(5, std::string(5000, 'w'), 300, 300)}));
  EXPECT_EQ(Placed(), (Strings{"4@280,66"}));
  // A missing background image fails the caption.
  SetUIGlobeResName(19, "Cap.none");
  GeGoodsCaption* other = static_cast<GeGoodsCaption*>(s.Add("other", nullptr, GeRect{}, "GeGoodsCaption"));
  other->SetFont(&font);
  EXPECT_FALSE(other->SetItems({Item(1, "abc", 300, 85)}));
  EXPECT_FALSE(other->IsInitialised());
}

TEST_F(CaptionTest, PitchSignsSitAboveTheirCharactersAtTheScreenScale) {
  s.recorder->Define("GetScreenScaleValue", "2");
  GeScreenModuleImpl::Instance()->UpdateScreenRect();
  GeScreenModuleImpl::Instance()->SetScreenRect(GeRect{0, 0, 1024, 768});
  ASSERT_EQ(s.module->GetScreenScale(), 2.0f);
  auto* pitch = static_cast<GePitchCaption*>(s.Add("__pitchcap__", nullptr, GeRect{}, "GePitchCaption"));
  pitch->SetFont(&font);
  const uint64_t id = (uint64_t(4) << 32) | 5;
  pitch->SetSign(id, "abc", GePoint{500, 600}, false, GeColor{1, 1, 0, 1});
  const GePitchSign& sign = pitch->GetSigns().at(id);
  // 21 + 40 wide, 12 + 40 high; the centre 280 pixels above; made visible whatever was asked.
  EXPECT_EQ(sign.rect, (GeRect{469.5f, 294, 61, 52}));
  EXPECT_TRUE(sign.visible);
  pitch->SetSign(id, "other", GePoint{500, 600}, false, GeColor{0, 1, 0, 1});
  EXPECT_EQ(pitch->GetSigns().at(id).rect, (GeRect{469.5f, 434, 61, 52}));
  EXPECT_EQ(pitch->GetSigns().at(id).text, "abc");
  EXPECT_FALSE(pitch->GetSigns().at(id).visible);
  // Hidden signs still take presses.
  EXPECT_TRUE(pitch->HitSign(GePoint{500, 460}));
  GeMouseArgs down = WidgetScope::Mouse(1, GePoint{500, 460});
  pitch->OnMouseDown(down);
  EXPECT_TRUE(down.handled);
  EXPECT_EQ(Posted(), (Strings{"1502:4:5"}));
  pitch->SetSign(7, "v", GePoint{100, 600}, true, GeColor{1, 1, 1, 1});
  pitch->Draw();
  Strings drawn;
  for (const ImageDraw& d : ImageDraws()) drawn.push_back(d.image);
  EXPECT_EQ(drawn, (Strings{"i30"}));
  EXPECT_EQ(font.drawn, (Strings{"v"}));
  EXPECT_EQ(pitch->RemoveSign(id), 1u);
  EXPECT_EQ(pitch->RemoveSign(id), 0u);
  // Without the background image no sign is made.
  SetUIGlobeResName(30, "Cap.none");
  auto* bare = static_cast<GePitchCaption*>(s.Add("bare", nullptr, GeRect{}, "GePitchCaption"));
  bare->SetFont(&font);
  bare->SetSign(1, "x", GePoint{10, 10}, true, GeColor{});
  EXPECT_TRUE(bare->GetSigns().empty());
  s.recorder->Define("GetScreenScaleValue", "1");
  GeScreenModuleImpl::Instance()->UpdateScreenRect();
}

}  // namespace
