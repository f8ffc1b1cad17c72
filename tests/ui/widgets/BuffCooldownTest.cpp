// Buff slots (SetBuff's outcomes, the frames, the inset icon) and cool-down sweeps (starting,
// stepping, ending, the sector geometry, the remaining-time text, clipping and the flash).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/WidgetTestSupport.h"
#include "tests/ui/widgets/VideoTestSupport.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeBuffGegion.h"
#include "ui/widgets/GeCooldown.h"

using namespace uitest;

namespace buffcooldowntest {
namespace {

using Strings = std::vector<std::string>;

// ---- buff slots

class BuffTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    SetUIGlobeResName(13, "Btn.buff");
    SetUIGlobeResName(14, "Btn.debuff");
    for (const char* n : {"buff", "debuff"}) s->images->Add(n, GeSize{36, 36});
    // The icon atlas as a fake imageset named "Icons".
    icons = new FakeImageset("Icons");
    GeScreenModuleImpl::Instance()->RegisterImageset(icons);
    icons->Add("fire");
    icons->Add("ice");
    b = static_cast<GeBuffGegion*>(s->Add("Buff", nullptr, GeRect{100, 50, 36, 36}, "GeBuffGegion"));
  }
  FakeImageset* icons = nullptr;
  GeBuffGegion* b = nullptr;
};

TEST_F(BuffTest, SetBuffChangesKeepsOrRefuses) {
  const struct {
    const char* icon;
    uint32_t low, high, type;
    int32_t result;
    const char* shown;  // the icon kept afterwards
    uint64_t id;
  } rows[] = {
      {"fire", 7, 1, 30, 0, "fire", (uint64_t(1) << 32) | 7},
      {"fire", 7, 1, 30, 1, "fire", (uint64_t(1) << 32) | 7},   // the same buff
      {"fire", 8, 1, 30, 0, "fire", (uint64_t(1) << 32) | 8},   // another instance
      {"nothing", 9, 0, 31, 2, "fire", (uint64_t(1) << 32) | 8},  // no such icon: all kept
      {"", 9, 0, 31, 2, "fire", (uint64_t(1) << 32) | 8},
      {"ice", 0xFFFFFFFF, 0xFFFFFFFF, 32, 0, "ice", ~uint64_t(0)},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(b->SetBuff(r.icon, r.low, r.high, r.type), r.result) << r.icon << r.low;
    EXPECT_EQ(b->IconName, r.shown) << r.icon;
    EXPECT_EQ(b->GetInstanceId(), r.id) << r.icon;
    ASSERT_TRUE(b->Icon);
    EXPECT_STREQ(b->Icon->GetName(), r.shown);
  }
  EXPECT_EQ(b->GetTypeId(), 32u);
}

TEST_F(BuffTest, TheIconSitsInsideTheMarginUnderTheFrame) {
  ASSERT_EQ(b->SetBuff("fire", 1, 0, 1), 0);
  ImageDraws().clear();
  b->Draw();
  ASSERT_EQ(ImageDraws().size(), 2u);
  EXPECT_EQ(ImageDraws()[0].image, "fire");
  EXPECT_EQ(ImageDraws()[0].rect, (GeRect{102, 52, 32, 32}));
  EXPECT_EQ(ImageDraws()[1].image, "buff");
  EXPECT_EQ(ImageDraws()[1].rect, (GeRect{100, 50, 36, 36}));
  ImageDraws().clear();
  // Debuff swaps the frame; huge margins give an empty icon.
  b->SetProperty("Debuff", "true");
  const struct {
    const char* margin;
    GeRect icon;
  } margins[] = {{"20", {120, 70, 0, 0}}, {"1000000000", {1e9f + 100, 1e9f + 50, 0, 0}}, {"nan", {100, 50, 36, 36}}};
  for (const auto& m : margins) {
    b->SetProperty("Margin", m.margin);
    b->Draw();
    ASSERT_EQ(ImageDraws().size(), 2u) << m.margin;
    EXPECT_EQ(ImageDraws()[0].rect, m.icon) << m.margin;
    EXPECT_EQ(ImageDraws()[1].image, "debuff");
    ImageDraws().clear();
  }
  std::string text;
  b->GetProperty("Debuff", text);
  EXPECT_EQ(text, "true");
  b->SetProperty("Debuff", "1");
  EXPECT_STREQ(b->Frame->GetName(), "buff");
  // Into a canvas: the icon inset within the canvas rect, the look never drawn.
  auto* owner = s->Add("Owner", nullptr, GeRect{10, 10, 200, 200}, "CanvasOwner");
  auto* c = static_cast<GeBuffGegion*>(s->Add("C", owner, GeRect{4, 4, 36, 36}, "GeBuffGegion"));
  ASSERT_EQ(c->SetBuff("ice", 1, 0, 1), 0);
  EXPECT_TRUE(c->IsSelfDrawn());
  ASSERT_EQ(ImageDraws().size(), 2u);
  EXPECT_EQ(ImageDraws()[0].rect, (GeRect{6, 6, 32, 32}));
  EXPECT_EQ(ImageDraws()[1].rect, (GeRect{4, 4, 36, 36}));
}

// ---- cool-downs

// The engine and a recording renderer, there before the windows and gone after them.
struct CooldownEngine {
  widgettest::EngineOn engine;
  niftest::RecordingRenderer renderer;
};

class CooldownTest : public ::testing::Test, public CooldownEngine, public WidgetFixture {
protected:
  void SetUp() override {
    GeScreenModuleImpl::Instance()->SetScreenRect(GeRect{0, 0, 1024, 768});
    for (int i = 0; i < 4; ++i) s->images->Add(GeAniImage::MakeFrameName("flash", i).c_str());
    s->recorder->Define("GetCooldownAnimationInterval", "0.1");
    s->recorder->Define("GetCooldownAnimationFrame", "4");
    s->recorder->Define("GetCooldownAnimationRes", "'Btn.flash'");
    c = Cooldown("CD", nullptr, GeRect{100, 100, 40, 40});
  }
  GeCooldown* Cooldown(const char* name, GeWindow* parent, const GeRect& rect) {
    auto* w = static_cast<GeCooldown*>(s->Add(name, parent, rect, "GeCooldown"));
    w->OnLoaded();
    return w;
  }
  Strings ActiveSectors() const {
    Strings out;
    for (int i = 0; i < GeCooldown::kSectorCount; ++i)
      if (c->Sectors[i].active) out.push_back(std::to_string(i));
    return out;
  }
  GeCooldown* c = nullptr;
};

TEST_F(CooldownTest, StartsStepsAndEnds) {
  const struct {
    const char* what;
    float remaining, total;
    float fraction, duration;
  } starts[] = {
      {"5 of 20", 5, 20, 0.75f, 20},
      {"5 alone", 5, 0, 0.0f, 5},
      {"nothing left", 0, 0, 1.0f, 0},
      {"NaN", NAN, NAN, 1.0f, 0},
      {"negative", -4, 0, 1.0f, 0},
  };
  for (const auto& r : starts) {
    c->Start(r.remaining, false, r.total);
    EXPECT_EQ(c->CooldownState, 1) << r.what;
    EXPECT_FLOAT_EQ(c->GetFraction(), r.fraction) << r.what;
    EXPECT_EQ(c->Duration, r.duration) << r.what;
  }
  // 5 of 20: running until 0.36 s before the end, ending, then idle.
  c->Start(5, false, 20);
  for (int i = 0; i < 46; ++i) c->Update(0.1f);
  EXPECT_EQ(c->CooldownState, 1);
  EXPECT_NEAR(c->GetFraction(), 0.98f, 1e-4f);
  c->Update(0.1f);
  EXPECT_EQ(c->CooldownState, 2);
  for (int i = 0; i < 2; ++i) c->Update(0.1f);
  EXPECT_EQ(c->CooldownState, 2);
  c->Update(0.5f);
  EXPECT_EQ(c->CooldownState, 0);
  EXPECT_EQ(c->Elapsed, 0.0f);
  // 0.3 s is ending at the first update; no time at all ends by the second.
  c->Start(0.3f, false, 0);
  c->Update(0.016f);
  EXPECT_EQ(c->CooldownState, 2);
  c->Start(0, false, 0);
  c->Update(0.0f);
  c->Update(0.0f);
  EXPECT_EQ(c->CooldownState, 0);
  // A cool-down far in the future only counts.
  c->Start(1e12f, false, 0);
  c->Update(1.0f);
  EXPECT_EQ(c->CooldownState, 1);
  c->Stop();
  EXPECT_EQ(c->CooldownState, 0);
}

TEST_F(CooldownTest, RemainingTimeTexts) {
  const struct {
    float remaining;
    const char* text;
  } rows[] = {
      {100000, "1天"}, {7000, "2时"}, {90, "2分"}, {3.3f, "4"}, {0, "0"}, {59.4f, "60"}, {1e12f, "99999天"},
  };
  for (const auto& r : rows) {
    c->Start(r.remaining, false, 0);
    EXPECT_EQ(c->FormatRemaining(), r.text) << r.remaining;
  }
  c->Duration = 1.0f;
  c->Elapsed = 5.0f;  // past the end while ending
  EXPECT_EQ(c->FormatRemaining(), "0");
}

TEST_F(CooldownTest, SectorsCoverWhatRemains) {
  const struct {
    float f;
    Strings active;
  } rows[] = {
      {0.0f, {"0", "1", "2", "3", "4"}}, {0.1f, {"0", "1", "2", "3", "4"}}, {0.2f, {"1", "2", "3", "4"}},
      {0.5f, {"2", "3", "4"}},           {0.9f, {"4"}},                     {1.0f, {"4"}},
      {-1.0f, {"0", "1", "2", "3", "4"}}, {NAN, {"0", "1", "2", "3", "4"}},
  };
  for (const auto& r : rows) {
    c->SetSweep(r.f);
    EXPECT_EQ(ActiveSectors(), r.active) << r.f;
  }
  // At a half the covered area is exactly the left half of the 40 x 40 icon.
  c->SetSweep(0.5f);
  const struct {
    int sector;
    GePoint3 a, b;
  } points[] = {
      {2, {0, -20, 0}, {-20, -20, 0}},
      {3, {-20, -20, 0}, {-20, 20, 0}},
      {4, {-20, 20, 0}, {0, 20, 0}},
  };
  for (const auto& p : points) {
    const GeCooldown::Sector& sector = c->Sectors[p.sector];
    EXPECT_NEAR(sector.points[0].x, p.a.x, 1e-4f) << p.sector;
    EXPECT_NEAR(sector.points[0].y, p.a.y, 1e-4f) << p.sector;
    EXPECT_EQ(sector.points[1], (GePoint3{}));
    EXPECT_NEAR(sector.points[2].x, p.b.x, 1e-4f) << p.sector;
    EXPECT_NEAR(sector.points[2].y, p.b.y, 1e-4f) << p.sector;
    // In normalised screen coordinates around the centre (120, 120).
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(sector.vertices[i].x, (sector.points[i].x + 120.0f) / 1024.0f) << p.sector;
      EXPECT_FLOAT_EQ(sector.vertices[i].y, (sector.points[i].y + 120.0f) / 768.0f) << p.sector;
    }
  }
  // Moving the window moves the vertices.
  c->SetPosition(GePoint{200, 100});
  EXPECT_FLOAT_EQ(c->Sectors[3].vertices[0].x, (-20.0f + 220.0f) / 1024.0f);
  // Each sector draws with its own colour over blending 0x00ED, without depth.
  NiPropertyState* state = c->Sectors[2].shape->GetPropertyState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(static_cast<NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA))->GetFlags(), 0x00ED);
  auto* depth = static_cast<NiZBufferProperty*>(state->GetProperty(NiProperty::ZBUFFER));
  EXPECT_FALSE(depth->GetZBufferTest());
  EXPECT_FALSE(depth->GetZBufferWrite());
  EXPECT_EQ(static_cast<NiStencilProperty*>(state->GetProperty(NiProperty::STENCIL))->GetDrawMode(),
            NiStencilProperty::DRAW_BOTH);
  auto* material = static_cast<NiMaterialProperty*>(state->GetProperty(NiProperty::MATERIAL));
  EXPECT_EQ(material->GetAlpha(), 0.7f);
  c->SetSweepColor(GeColor{1, 0, 0, 0.5f});
  EXPECT_EQ(material->GetEmittance().r, 1.0f);
  EXPECT_EQ(material->GetAlpha(), 0.5f);
  // A window never loaded has no sectors: nothing to cover.
  auto* bare = static_cast<GeCooldown*>(s->Add("Bare", nullptr, GeRect{0, 0, 10, 10}, "GeCooldown"));
  bare->SetSweep(0.0f);
  EXPECT_FALSE(bare->Sectors[0].shape);
  for (const GeCooldown::Sector& sector : bare->Sectors) EXPECT_FALSE(sector.active);
}

TEST_F(CooldownTest, DrawsTheSweepAndTextUnlessCutOff) {
  RecordingFont font;
  c->TextFont = &font;
  c->Draw();
  EXPECT_TRUE(renderer.calls.empty());  // idle
  c->Start(4.3f, false, 10);
  c->Draw();
  EXPECT_EQ(renderer.calls, (Strings{"SetScreenSpaceCameraData", "RenderShape", "RenderShape", "RenderShape"}));
  ASSERT_EQ(font.drawn, (Strings{"5"}));
  // Half cut off by a parent: neither sweep nor text.
  auto* row = s->Add("Row", nullptr, GeRect{0, 300, 200, 20});
  GeCooldown* cut = Cooldown("Cut", row, GeRect{10, 0, 40, 40});
  cut->TextFont = &font;
  cut->Start(4.3f, false, 10);
  renderer.calls.clear();
  font.drawn.clear();
  cut->Draw();
  EXPECT_TRUE(renderer.calls.empty());
  EXPECT_TRUE(font.drawn.empty());
  // The overlay pass draws without the clipping test.
  cut->RenderOverlay();
  EXPECT_EQ(renderer.calls.size(), 4u);
  EXPECT_EQ(font.drawn, (Strings{"5"}));
  c->TextFont = nullptr;
  cut->TextFont = nullptr;
}

TEST_F(CooldownTest, TheFlashPlaysOnceAndAnotherStartStopsIt) {
  c->Start(0.3f, true, 0);
  c->Update(0.01f);
  GeAniImage* flash = c->GetEndAnimation();
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->GetName(), "__CD__");
  EXPECT_EQ(flash->PlayState, 1);
  EXPECT_EQ(flash->AniPlayMode, 0);
  EXPECT_EQ(flash->FrameCount, 4);
  EXPECT_EQ(flash->Interval, 0.1f);
  EXPECT_EQ(flash->AniImage, "Btn.flash");
  EXPECT_TRUE(flash->HasFlag(GeWindowFlag::NotClip));
  const float k = 40.0f / 0.6f;
  EXPECT_EQ(flash->GetRect(), (GeRect{-k, -k, 40 + 2 * k, 40 + 2 * k}));
  // It ends by itself, posting 2801.
  s->Take();
  for (int i = 0; i < 4; ++i) flash->Update(0.1f);
  EXPECT_EQ(flash->PlayState, 2);
  EXPECT_EQ(s->TakeShort(1), (Strings{"2801"}));
  // A second start stops a playing flash.
  c->Start(0.3f, true, 0);
  c->Update(0.01f);
  EXPECT_EQ(flash->PlayState, 1);
  c->Start(5, true, 0);
  EXPECT_EQ(flash->PlayState, 0);
  // A destroyed flash is made again at the next end; the scripts are asked once.
  s->module->DestroyWindow(flash);
  EXPECT_EQ(c->GetEndAnimation(), nullptr);
  c->Start(0.3f, true, 0);
  c->Update(0.01f);
  ASSERT_NE(c->GetEndAnimation(), nullptr);
  EXPECT_EQ(c->GetEndAnimation()->PlayState, 1);
  EXPECT_EQ(s->recorder->Count("GetCooldownAnimationRes"), 1u);
}

TEST(CooldownStyleTest, TheLcdStyleGivesFontAndEntry) {
  WidgetFixture f;
  RecordingFont font;
  AddTestStyle("CooldownLCDStyle", 2, &font);
  auto* c = static_cast<GeCooldown*>(f.s->Add("CD", nullptr, GeRect{0, 0, 10, 10}, "GeCooldown"));
  EXPECT_EQ(c->GetStyleName(), "CooldownLCDStyle");
  EXPECT_EQ(c->TextFont, &font);
  EXPECT_EQ(c->TextStyleEntry.name, "E0");
  c->TextFont = nullptr;
}

}  // namespace
}  // namespace buffcooldowntest
