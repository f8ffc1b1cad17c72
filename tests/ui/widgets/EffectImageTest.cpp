// The halo of the effect image (steps, spread, fall-off, listener) and the picked-goods effect
// (flight geometry, delay, flash, order), drawn into recording images.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeEffectImage.h"
#include "ui/widgets/GePickGoodEffect.h"

using namespace uitest;

namespace {

struct CountingListener : GeEffectImageStopListener {
  void OnEffectImageStopped() override { ++stops; }
  int stops = 0;
};

std::vector<ImageDraw> Blended() {
  std::vector<ImageDraw> out;
  for (const ImageDraw& d : ImageDraws()) {
    if (d.how == "Blended") out.push_back(d);
  }
  return out;
}

class EffectImageTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    s->images->Add("halo", GeSize{8, 8});
    halo = static_cast<GeEffectImage*>(s->Add("Halo", nullptr, GeRect{200, 200, 100, 100}, "GeEffectImage"));
    halo->SetProperty("Image", "Btn.halo");
  }
  // Steps the effect n times (the first update only fills the timer).
  void Steps(int n) {
    halo->Update(0.05f);
    for (int i = 0; i < n; ++i) halo->Update(0.05f);
  }
  GeEffectImage* halo = nullptr;
};

TEST_F(EffectImageTest, FullSpreadDrawsTheOutermostLayerAbout79Wider) {
  halo->Play();
  Steps(13);  // rises to 12 steps, then the first fall draws the full spread
  EXPECT_FLOAT_EQ(halo->GetCurrentSpreadX(), 0.1f);
  EXPECT_FLOAT_EQ(halo->GetCurrentFade(), 0.1f);
  EXPECT_EQ(halo->GetStep(), 11);
  EXPECT_FALSE(halo->IsRising());
  ImageDraws().clear();
  BlendDraws().clear();
  halo->Draw();
  const std::vector<ImageDraw> layers = Blended();
  ASSERT_EQ(layers.size(), 29u);
  ASSERT_EQ(BlendDraws().size(), 29u);
  const ImageDraw& outer = layers.back();
  const BlendDraw& codes = BlendDraws().back();
  EXPECT_NEAR(outer.rect.w - 100.0f, 79.23f, 0.01f);
  EXPECT_NEAR(outer.rect.h - 100.0f, 79.23f, 0.01f);
  EXPECT_NEAR(outer.rect.x + outer.rect.w * 0.5f, 250.0f, 1e-3f);
  EXPECT_EQ(codes.clip, outer.rect) << "NotClip: each layer clips to itself";
  EXPECT_EQ(codes.src, 6u);
  EXPECT_EQ(codes.dst, 8u);
  EXPECT_EQ(outer.h, GE_ALIGN_STRETCHED);
  EXPECT_NEAR(layers[0].colour.a, halo->FallOff(1.0f / 30.0f) * 0.1f, 1e-7f);
  // The layers grow outwards.
  for (size_t i = 1; i < layers.size(); ++i) EXPECT_GT(layers[i].rect.w, layers[i - 1].rect.w);

  // The clipped screen rect covers the outermost layer at the full spread unless NotClip.
  halo->SetFlag(GeWindowFlag::NotClip, false);
  halo->RecalcLayout();
  EXPECT_NEAR(halo->GetClippedScreenRect().w, 179.23f, 0.01f);
  EXPECT_NEAR(halo->GetClippedScreenRect().x, 160.38f, 0.01f);
  halo->SetFlag(GeWindowFlag::NotClip, true);
  halo->RecalcLayout();
  EXPECT_EQ(halo->GetClippedScreenRect(), (GeRect{200, 200, 100, 100}));
}

TEST_F(EffectImageTest, PropertyValuesAndTheirLimits) {
  const struct {
    const char* property;
    const char* text;
    std::string read;
    float coefficient;  // checked for "Factor"
  } cases[] = {
      {"Factor", "0", "0", 1.0f},     {"Factor", "0.5", "0.5", 2.0f}, {"Factor", "1", "1", 1.0f},
      {"Factor", "0.3", "0.3", 1.7241379f}, {"Factor", "-5", "0", 1.0f}, {"Factor", "nan", "0", 1.0f},
      {"Frame", "7.9", "7", 0},       {"Frame", "0", "1", 0},         {"Frame", "-3", "1", 0},
      {"Layer", "100000", "256", 0},  {"Layer", "1", "1", 0},         {"XAix", "inf", "0", 0},
  };
  const float defaultCoefficient = halo->GetFallOffCoefficient();
  EXPECT_NEAR(defaultCoefficient, 1.7241379f, 1e-6f) << "the default factor 0.3 without setting it";
  for (const auto& c : cases) {
    halo->SetProperty(c.property, c.text);
    std::string v;
    ASSERT_TRUE(halo->GetProperty(c.property, v));
    EXPECT_EQ(v, c.read) << c.property << " " << c.text;
    if (std::string(c.property) == "Factor") {
      EXPECT_NEAR(halo->GetFallOffCoefficient(), c.coefficient, 1e-6f) << c.text;
    }
  }
  EXPECT_TRUE(halo->HasFlag(GeWindowFlag::NotClip));
  EXPECT_TRUE(halo->HasFlag(GeWindowFlag::ModuleUpdated));

  // One layer draws nothing beyond the window; neither does an image that does not resolve.
  halo->SetProperty("Frame", "12");
  halo->Play();
  Steps(3);
  ImageDraws().clear();
  halo->Draw();
  EXPECT_TRUE(Blended().empty());
  halo->SetProperty("Layer", "3");
  halo->SetProperty("Image", "Btn.nothing");
  halo->Draw();
  EXPECT_TRUE(Blended().empty());
  halo->SetProperty("Image", "Btn.halo");
  halo->Draw();
  EXPECT_EQ(Blended().size(), 2u);
}

TEST_F(EffectImageTest, RunsStopAndTheListener) {
  CountingListener listener;
  halo->SetStopListener(&listener);
  halo->SetProperty("Frame", "2");
  halo->Play();
  // At most one step per update however long the frame.
  halo->Update(1.0f);
  EXPECT_EQ(halo->GetStep(), 0);
  const int expected[] = {1, 2, 1};
  for (int step : expected) {
    halo->Update(1.0f);
    EXPECT_EQ(halo->GetStep(), step);
  }
  halo->Update(1.0f);  // back at 0: a run without loop stops and tells the listener
  EXPECT_FALSE(halo->IsPlaying());
  EXPECT_EQ(listener.stops, 1);

  // "LoopPlay" plays, and stops drawing at once without the reset or the listener.
  halo->SetProperty("LoopPlay", "true");
  EXPECT_TRUE(halo->IsPlaying());
  halo->Update(0.05f);
  halo->Update(0.05f);
  halo->Update(0.05f);
  EXPECT_EQ(halo->GetStep(), 2);
  halo->SetProperty("LoopPlay", "false");
  EXPECT_FALSE(halo->IsPlaying());
  EXPECT_EQ(halo->GetStep(), 2);
  EXPECT_EQ(listener.stops, 1);
  halo->Stop();
  EXPECT_EQ(halo->GetStep(), 0);
  EXPECT_EQ(listener.stops, 2);
  // A restart plays from the first step again, rising, without telling the listener.
  halo->Restart();
  for (int i = 0; i < 5 && halo->GetStep() == 0; ++i) halo->Update(1.0f);
  ASSERT_EQ(halo->GetStep(), 1);
  halo->Restart();
  EXPECT_TRUE(halo->IsPlaying());
  EXPECT_EQ(halo->GetStep(), 0);
  EXPECT_EQ(listener.stops, 2);
  for (int i = 0; i < 5 && halo->GetStep() == 0; ++i) halo->Update(1.0f);
  EXPECT_EQ(halo->GetStep(), 1) << "rising again";
  halo->Stop();
  EXPECT_EQ(listener.stops, 3);

  // A listener that goes first is never called.
  {
    CountingListener brief;
    halo->SetStopListener(&brief);
  }
  EXPECT_EQ(halo->GetStopListener(), nullptr);
  halo->Stop();
  // An image that goes first leaves its listener intact.
  auto* other = static_cast<GeEffectImage*>(s->Add("Other", nullptr, GeRect{0, 0, 10, 10}, "GeEffectImage"));
  other->SetStopListener(&listener);
  s->module->DestroyWindow(other);

  // An image made outside the module has no handle; its listener going first still unhooks it.
  GeEffectImage loose("Loose");
  {
    CountingListener brief;
    loose.SetStopListener(&brief);
  }
  EXPECT_EQ(loose.GetStopListener(), nullptr);
  loose.Stop();
}

// ---- picked goods

class PickGoodEffectTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    s->images->Add("a", GeSize{20, 20});
    s->images->Add("b", GeSize{20, 20});
    s->images->Add("over", GeSize{4, 4});
    SetUIGlobeResName(GePickGoodEffect::kOverlayResource, "Btn.over");
    halo = static_cast<GeEffectImage*>(s->Add("PickHalo", nullptr, GeRect{0, 0, 10, 10}, "GeEffectImage"));
    pick = static_cast<GePickGoodEffect*>(s->Add("Pick", nullptr, GeRect{100, 100, 200, 100}, "GePickGoodEffect"));
    pick->SetProperty("EffectImage", "PickHalo");
    pick->SetProperty("Duration", "1");
    pick->OnLoaded();
  }
  void AddIcon(const char* name) { pick->AddItem(s->images->GetImage(name).Get()); }
  std::vector<ImageDraw> Draws() {
    ImageDraws().clear();
    pick->Draw();
    return ImageDraws();
  }
  GeEffectImage* halo = nullptr;
  GePickGoodEffect* pick = nullptr;
};

TEST_F(PickGoodEffectTest, IconsFlyToTheCentreShrinkingAndFading) {
  EXPECT_EQ(pick->m_fLimit, 1.0f) << "the limit before a layout gives one";
  const struct {
    const char* what;
    float rangeX, rangeY, limit, flight;
    GeRect rect;
    float alpha;
  } cases[] = {
      {"range 0: centred, shrinking by the limit", 0, 0, 0.5f, 0.5f,
       {200 - 8.5355f, 150 - 8.5355f, 17.071f, 17.071f}, 0.85355f},
      {"range x 0.5, limit 1: starts 100 left of the centre", 0.5f, 0, 1, 0.0f, {90, 140, 20, 20}, 1.0f},
      {"range y 0.5 at the half", 0, 0.5f, 1, 0.5f, {200 - 7.0711f, 150 - 35.3553f - 7.0711f, 14.1421f, 14.1421f},
       0.70711f},
  };
  for (const auto& c : cases) {
    pick->m_fRangeX = c.rangeX;
    pick->m_fRangeY = c.rangeY;
    pick->m_fLimit = c.limit;
    AddIcon("a");
    pick->Update(0.01f);  // the delay step
    pick->Update(c.flight);
    const std::vector<ImageDraw> d = Draws();
    ASSERT_EQ(d.size(), 2u) << c.what;
    EXPECT_NEAR(d[0].rect.x, c.rect.x, 1e-3f) << c.what;
    EXPECT_NEAR(d[0].rect.y, c.rect.y, 1e-3f) << c.what;
    EXPECT_NEAR(d[0].rect.w, c.rect.w, 1e-3f) << c.what;
    EXPECT_NEAR(d[0].colour.a, c.alpha, 1e-4f) << c.what;
    EXPECT_EQ(d[1].image, "over") << c.what;
    EXPECT_EQ(d[1].rect, d[0].rect) << c.what;
    pick->Update(1.0f);  // done
    pick->Update(0.0f);  // removed
    EXPECT_TRUE(pick->GetItems().empty()) << c.what;
  }
  pick->m_fLimit = 1.0f;
  EXPECT_NEAR(pick->GetShare(1.0f), 0.0f, 1e-6f) << "zero size and alpha at the end";
}

TEST_F(PickGoodEffectTest, DelayFlashOrderAndDurationZero) {
  pick->m_fDelay = 0.5f;
  AddIcon("a");
  pick->Update(0.3f);
  AddIcon("b");
  // While waiting out the delay an item draws at its start, full size, opaque; later items on top.
  std::vector<ImageDraw> d = Draws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].image, "a");
  EXPECT_EQ(d[2].image, "b");
  EXPECT_EQ(d[0].colour.a, 1.0f);
  EXPECT_EQ(d[0].rect.w, 20.0f);

  // Flash when the flight clock passes 0.75 s, once per item.
  int flashes = 0;
  const auto step = [&](float s) {
    pick->Update(s);
    if (halo->IsPlaying()) ++flashes;
    halo->SetLoopPlay(false);
  };
  step(0.3f);  // a: delay clock 0.6 > 0.5 next time; b: 0.3
  step(0.3f);  // a flies 0.3; b: delay 0.6
  step(0.3f);  // a 0.6; b flies 0.3
  EXPECT_EQ(flashes, 0);
  step(0.3f);  // a 0.9: flash; b 0.6
  EXPECT_EQ(flashes, 1);
  step(0.3f);  // a done; b 0.9: flash
  EXPECT_EQ(flashes, 2);
  step(0.3f);
  step(0.3f);
  EXPECT_EQ(flashes, 2);
  EXPECT_TRUE(pick->GetItems().empty());

  // Duration 0: done at the first flight step, after flashing.
  pick->m_fDelay = 0.0f;
  pick->m_fDuration = 0.0f;
  AddIcon("a");
  step(0.1f);
  d = Draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].colour.a, 1.0f) << "nothing divides by the zero duration";
  step(0.1f);
  EXPECT_EQ(flashes, 3);
  EXPECT_TRUE(pick->GetItems().front().done);
  step(0.1f);
  EXPECT_TRUE(pick->GetItems().empty());

  // The effect image gone, or a name that names none: no flash, nothing touched.
  s->module->DestroyWindow(halo);
  EXPECT_EQ(pick->GetEffectImage(), nullptr);
  AddIcon("a");
  pick->Update(0.1f);
  pick->Update(0.1f);
  pick->SetProperty("EffectImage", "Pick");
  pick->OnLoaded();
  EXPECT_EQ(pick->GetEffectImage(), nullptr);
  pick->AddItem(nullptr);
  EXPECT_TRUE(pick->GetItems().empty() || pick->GetItems().size() == 1u);
}

}  // namespace
