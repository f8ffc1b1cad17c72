// Frame animations (play modes, 2801, frame names, user-property defaults, drawing) and the two
// progress displays (clamping, bar rounding, light, offsets at the interface scale, captions,
// the look-and-feel bar).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "tests/support/WidgetTestSupport.h"
#include "tests/ui/widgets/LayoutFont.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeUINif.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeCountDown.h"
#include "ui/widgets/GeListview.h"

using namespace uitest;

namespace aniprogresstest {
namespace {

using Strings = std::vector<std::string>;

// Hands over the names of the images drawn so far, in drawing order, and empties the shared
// record, so the next call sees only later draws.
Strings DrawnImages() {
  Strings out;
  for (const ImageDraw& d : ImageDraws()) out.push_back(d.image);
  ImageDraws().clear();
  return out;
}

// ---- frame animations

class AniImageTest : public ::testing::Test, public WidgetFixture {
protected:
  // The twelve images are named by the same function the animation uses to find its frames, so
  // fire00 to fire11 exist and higher frames do not.
  void SetUp() override {
    for (int i = 0; i < 12; ++i) s->images->Add(GeAniImage::MakeFrameName("fire", i).c_str(), GeSize{20, 10});
    target = s->Add("Target", nullptr, GeRect{0, 0, 10, 10});
    a = Ani("A");
  }
  // Each animation starts with eight frames of 0.1 seconds and posts to a window other than
  // itself, so sender and receiver can be told apart. The closing take drops the records of its
  // creation.
  GeAniImage* Ani(const char* name) {
    auto* w = static_cast<GeAniImage*>(s->Add(name, nullptr, GeRect{10, 10, 40, 40}, "GeAniImage"));
    w->SetMessageTarget(target->GetHandle());
    w->SetFrames("Btn.fire", 0.1f, 8);
    s->Take();
    return w;
  }
  // The 2801 records since the last take.
  int Ends() {
    int n = 0;
    for (const std::string& m : s->TakeShort(1)) n += m == "2801";
    return n;
  }
  GeWindow* target = nullptr;
  GeAniImage* a = nullptr;
};

TEST_F(AniImageTest, PlayModesEndFramesAndPosts) {
  // A step of 0.1 equals the interval, so each update is one advance. Mode 4 with 3 frames and 3
  // rounds ends at the ninth advance; after eight it stands on 8 mod 3 = 2. Mode 1 loops without
  // end, so 50 steps over 4 frames leave frame 2. Mode 2 runs forward and back, 0 1 2 3 2 1 0,
  // which takes 6 advances. State 1 is playing and 2 is finished.
  const struct {
    const char* what;
    int32_t mode, frames, times;
    int steps;
    float dt;
    int32_t frame, state, posts;
  } rows[] = {
      {"mode 3 of 8 ends on the last frame", 3, 8, 1, 20, 0.1f, 7, 2, 1},
      {"mode 4 three times: still playing after 8 steps", 4, 3, 3, 8, 0.1f, 2, 1, 0},
      {"mode 4 three times: ends after the ninth", 4, 3, 3, 9, 0.1f, 0, 2, 1},
      {"mode 1 never ends", 1, 4, 1, 50, 0.1f, 2, 1, 0},
      {"mode 0 ends on frame 0", 0, 4, 1, 4, 0.1f, 0, 2, 1},
      {"mode 2 ends on frame 0", 2, 4, 1, 6, 0.1f, 0, 2, 1},
      {"one frame per update however long", 1, 8, 1, 1, 100.0f, 1, 1, 0},
      {"a single frame ends at the first advance", 3, 1, 1, 1, 0.1f, 0, 2, 1},
      {"no frames end at the first advance", 2, 0, 1, 1, 0.1f, 0, 2, 1},
  };
  for (const auto& r : rows) {
    a->SetFrames("Btn.fire", 0.1f, r.frames);
    a->Play(r.mode, r.times);
    for (int i = 0; i < r.steps; ++i) a->Update(r.dt);
    EXPECT_EQ(a->CurrentFrame, r.frame) << r.what;
    EXPECT_EQ(a->PlayState, r.state) << r.what;
    // The end is posted once for a whole play, not once per round: mode 4 with three rounds gives
    // a single 2801.
    EXPECT_EQ(Ends(), r.posts) << r.what;
    // A finished animation stays put.
    if (r.state != 2) continue;
    // One second is ten intervals, so a finished animation that still kept time would move or post
    // again here.
    a->Update(1.0f);
    EXPECT_EQ(Ends(), 0) << r.what;
    EXPECT_EQ(a->CurrentFrame, r.frame) << r.what;
  }
  // 2801 goes to the message target with zero fields.
  a->Play(0, 1);
  for (int i = 0; i < 8; ++i) a->Update(0.1f);
  EXPECT_EQ(s->Take(), (Strings{"2801:" + std::to_string(a->GetHandle()) + ":" +
                                std::to_string(target->GetHandle()) + ":0:0:0"}));
}

// Even updates with no elapsed time advance the frame when the interval is zero, negative or not a
// number. Each play starts again at frame 0, so every pass ends on 5 and not on a running total.
TEST_F(AniImageTest, IntervalZeroOrNaNAdvancesEveryUpdate) {
  for (const char* interval : {"0", "nan", "-3"}) {
    a->SetProperty("Interval", interval);
    a->Play(1, 1);
    for (int i = 0; i < 5; ++i) a->Update(0.0f);
    EXPECT_EQ(a->CurrentFrame, 5) << interval;
  }
}

TEST_F(AniImageTest, PropertiesModesAutoPlayAndFrameNames) {
  // Modes outside 0..4 leave mode and animation alone, even with AutoPlay.
  a->SetProperty("AniPlayMode", "2");
  // Turning AutoPlay on starts the animation without a call to Play.
  a->SetProperty("AutoPlay", "true");
  EXPECT_EQ(a->PlayState, 1);
  for (int i = 0; i < 3; ++i) a->Update(0.1f);
  // The unreadable text has to come last: it sets mode 0, and after it the checks for mode 2 would
  // no longer hold. For 5 and -1 the frame stays at 3, which shows that a refused mode does not
  // restart the play.
  for (const char* bad : {"5", "-1", "x"}) {
    a->SetProperty("AniPlayMode", bad);
    std::string mode;
    a->GetProperty("AniPlayMode", mode);
    EXPECT_EQ(mode, std::string(bad) == "x" ? "0" : "2") << bad;  // unreadable reads as 0, a valid mode
    if (std::string(bad) != "x") {
      EXPECT_EQ(a->CurrentFrame, 3) << bad;
    }
  }
  // Any other property restarts under AutoPlay.
  a->SetProperty("AniPlayMode", "1");
  for (int i = 0; i < 7; ++i) a->Update(0.1f);
  std::string name;
  a->GetProperty("AniImage", name);
  EXPECT_EQ(name, "Btn.fire07");
  a->SetProperty("Interval", "0.2");
  EXPECT_EQ(a->CurrentFrame, 0);
  a->SetProperty("AniPlayTimes", "3");
  // A new play count restarts too, and the rounds still to run are filled from it.
  EXPECT_EQ(a->RemainingTimes, 3);
  EXPECT_EQ(a->AniPlayTimes, 3);
  // A stopped animation has no current frame, so the name reads back empty.
  a->Stop();
  a->GetProperty("AniImage", name);
  EXPECT_EQ(name, "");
  // Play keeps the configured count.
  a->Play(4, 7);
  EXPECT_EQ(a->AniPlayTimes, 3);
  EXPECT_EQ(a->RemainingTimes, 7);

  // The number has at least two digits and grows when it needs more.
  EXPECT_EQ(GeAniImage::MakeFrameName("fx", 3), "fx03");
  EXPECT_EQ(GeAniImage::MakeFrameName("fx", 12), "fx12");
  EXPECT_EQ(GeAniImage::MakeFrameName("fx", 100), "fx100");
  // The limit applies to the finished name: 253 + 2 = 255 bytes still fit, 254 + 2 do not, and the
  // result is then empty and not cut short.
  EXPECT_EQ(GeAniImage::MakeFrameName(std::string(253, 'a'), 1), std::string(253, 'a') + "01");
  EXPECT_EQ(GeAniImage::MakeFrameName(std::string(254, 'a'), 1), "");  // past 255 bytes: no frame
  // A 300-character base plays without a frame to draw.
  a->SetFrames(std::string(300, 'b').c_str(), 0.1f, 4);
  a->Play(1, 1);
  a->Update(0.1f);
  EXPECT_EQ(a->GetFrameName(), "");
  ImageDraws().clear();
  a->Draw();
  EXPECT_TRUE(DrawnImages().empty());
  // With no frame name there is no texture to wait for, so the first frame counts as ready.
  EXPECT_TRUE(a->IsFirstFrameReady());
}

TEST_F(AniImageTest, DefaultsComeFromUserPropertiesUnlessSetInCode) {
  // This one is made without the helper, because SetFrames would fix the count and interval in
  // code and the user properties would then be ignored.
  auto* b = static_cast<GeAniImage*>(s->Add("B", nullptr, GeRect{0, 0, 10, 10}, "GeAniImage"));
  b->SetAniImage("Btn.fire");
  b->SetUserPropertyValue("FrameCount", "4");
  b->SetUserPropertyValue("Interval", "0.5");
  // The first play is the moment when the user properties are read.
  b->Play(3, 1);
  EXPECT_EQ(b->FrameCount, 4);
  EXPECT_EQ(b->Interval, 0.5f);
  // Four updates of the interval just read run through the four frames; mode 3 then holds the last
  // one.
  for (int i = 0; i < 4; ++i) b->Update(0.5f);
  EXPECT_EQ(b->PlayState, 2);
  EXPECT_EQ(b->CurrentFrame, 3);
  // Read once only; values set in code are kept.
  b->SetUserPropertyValue("FrameCount", "9");
  b->Restart();
  EXPECT_EQ(b->FrameCount, 4);
  auto* c = static_cast<GeAniImage*>(s->Add("C", nullptr, GeRect{0, 0, 10, 10}, "GeAniImage"));
  c->SetUserPropertyValue("FrameCount", "4");
  // A count of 0 set in code is still a set value, so the user property of 4 does not replace it.
  c->SetFrames("Btn.fire", 0.25f, 0);
  c->Play(1, 1);
  EXPECT_EQ(c->FrameCount, 0);
  EXPECT_EQ(c->Interval, 0.25f);
  // A huge frame count is only a count.
  c->SetProperty("FrameCount", "1000000");
  c->Play(3, 1);
  for (int i = 0; i < 3; ++i) c->Update(0.25f);
  EXPECT_EQ(c->CurrentFrame, 3);
}

// Half alpha scales all four colour channels, not the alpha alone. The recorded image name has no
// set prefix.
TEST_F(AniImageTest, DrawsTheCurrentFrameAtTheWindowAlpha) {
  a->SetAlpha(0.5f);
  a->Play(1, 1);
  for (int i = 0; i < 3; ++i) a->Update(0.1f);
  ImageDraws().clear();
  a->Draw();
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_EQ(ImageDraws()[0].image, "fire03");
  EXPECT_EQ(ImageDraws()[0].rect, a->GetScreenRect());
  EXPECT_EQ(ImageDraws()[0].colour, (GeColor{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(ImageDraws()[0].h, 3);
  ImageDraws().clear();
  // Stopped: no frame. A finished mode 0 shows nothing on the screen, a finished mode 2 frame 0.
  a->Stop();
  a->Draw();
  EXPECT_TRUE(DrawnImages().empty());
  // Two frames and two updates finish the play, so the state is 2 when the draw is asked for.
  a->SetFrames("Btn.fire", 0.1f, 2);
  a->Play(0, 1);
  a->Update(0.1f);
  a->Update(0.1f);
  ASSERT_EQ(a->PlayState, 2);
  a->Draw();
  EXPECT_TRUE(DrawnImages().empty());
  // Mode 2 over two frames goes 0 1 0 and so also ends after two updates, but this time the last
  // frame remains on the screen.
  a->Play(2, 1);
  a->Update(0.1f);
  a->Update(0.1f);
  a->Draw();
  EXPECT_EQ(DrawnImages(), (Strings{"fire00"}));
  // The canvas pass has no mode test.
  auto* owner = s->Add("Owner", nullptr, GeRect{0, 0, 200, 200}, "CanvasOwner");
  auto* d = static_cast<GeAniImage*>(s->Add("D", owner, GeRect{5, 5, 20, 20}, "GeAniImage"));
  d->SetFrames("Btn.fire", 0.1f, 2);
  d->Play(0, 1);
  d->Update(0.1f);
  d->Update(0.1f);
  ASSERT_EQ(d->PlayState, 2);
  // The query does the drawing itself: it puts the frame into the owner's canvas and reports
  // whether it did so. The single record after it comes from this call.
  EXPECT_TRUE(d->IsSelfDrawn());
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_EQ(ImageDraws()[0].how, "CanvasStretched");
  EXPECT_EQ(ImageDraws()[0].image, "fire00");
  // A stopped animation has nothing to put into the canvas, so it reports that it did not draw
  // itself.
  d->Stop();
  EXPECT_FALSE(d->IsSelfDrawn());
  // AutoSize takes frame 0's size; the first frame is asked for its texture.
  a->AutoSize();
  EXPECT_EQ(a->GetSize().w, 20.0f);
  EXPECT_EQ(a->GetSize().h, 10.0f);
  a->RequestResource();
  EXPECT_EQ(s->images->Find("fire00")->requests, 1);
  // Readiness follows the texture of frame 0, whatever frame is being shown.
  s->images->Find("fire00")->ready = false;
  EXPECT_FALSE(a->IsFirstFrameReady());
}

// ---- progress displays

class ProgressTest : public ::testing::Test, public WidgetFixture {
protected:
  // The screen module is a single shared object that keeps the last scale, so each test first goes
  // back to 1; another test sets 1.5 and 2.
  void SetUp() override {
    SetScale("1");
    s->images->Add("back", GeSize{100, 20});
    s->images->Add("bar", GeSize{100, 20});
    s->images->Add("light", GeSize{10, 20});
  }
  GeProgress* Progress(const GeRect& rect, GeWindow* parent = nullptr, const char* name = "P") {
    auto* p = static_cast<GeProgress*>(s->Add(name, parent, rect, "GeProgress"));
    p->SetProperty("Background", "Btn.back");
    p->SetProperty("Image", "Btn.bar");
    p->SetProperty("Light", "Btn.light");
    // Layout happens here, so the three images have to be set before it.
    p->OnLoaded();
    return p;
  }
  // Defining the value alone is not enough; the screen module takes it over when its rectangle is
  // updated. Windows keep the layout they already have.
  void SetScale(const char* scale) {
    s->recorder->Define("GetScreenScaleValue", scale);
    GeScreenModuleImpl::Instance()->UpdateScreenRect();
  }
};

TEST_F(ProgressTest, ValuesClampAndTheBarRoundsToWholePixels) {
  GeProgress* p = Progress(GeRect{0, 0, 100, 20});
  // Values are held to 0..1, and unreadable text and nan read as 0. The bar is 100 pixels wide, so
  // the widths can be compared with the percentages: 0.4 gives 1 and 33.33 gives 34, yet 60.37
  // gives 60. Neither rounding up, rounding down nor rounding to the nearest pixel fits all rows.
  const struct {
    const char* text;
    const char* reads;
    float width;
  } rows[] = {
      {"1.5", "1", 100},   {"-0.2", "0", 0},     {"0.004", "0.004", 1}, {"0.6", "0.6", 60},
      {"0.6037", "0.6037", 60}, {"0.3333", "0.3333", 34}, {"nan", "0", 0}, {"abc", "0", 0},
  };
  for (const auto& r : rows) {
    p->SetProperty("Progress", r.text);
    std::string back;
    p->GetProperty("Progress", back);
    EXPECT_EQ(back, r.reads) << r.text;
    EXPECT_EQ(p->BarRect.w, r.width) << r.text;
  }
  // The light rides on the unrounded edge.
  p->SetProgress(0.3333f);
  // The light is 10 wide and is centred on the edge, hence the 5. It uses 33.33 although the bar
  // itself is 34 wide.
  EXPECT_FLOAT_EQ(p->LightRect.x, 33.33f - 5.0f);
}

TEST_F(ProgressTest, DrawsBackgroundRevealedBarAndLightBelowOne) {
  GeProgress* p = Progress(GeRect{10, 10, 100, 20});
  p->SetProgress(0.5f);
  ImageDraws().clear();
  p->Draw();
  ASSERT_EQ(DrawnImages(), (Strings{"back", "bar", "light"}));
  // At full progress the light is left out, while the background and the bar remain.
  p->SetProgress(1.0f);
  p->Draw();
  EXPECT_EQ(DrawnImages(), (Strings{"back", "bar"}));
  // The bar keeps its full width: it is revealed, not squeezed.
  p->SetProgress(0.25f);
  p->Draw();
  ASSERT_EQ(ImageDraws().size(), 3u);
  EXPECT_EQ(ImageDraws()[1].rect, (GeRect{10, 10, 100, 20}));
  // A quarter of 100 puts the edge at 10 + 25, and half the light's width is taken off, which
  // gives 30.
  EXPECT_EQ(ImageDraws()[2].rect, (GeRect{10 + 25 - 5, 10, 10, 20}));
  ImageDraws().clear();
  // Into a canvas: the rects move by the canvas origin.
  auto* owner = s->Add("Owner", nullptr, GeRect{100, 100, 300, 100}, "CanvasOwner");
  GeProgress* q = Progress(GeRect{10, 10, 100, 20}, owner, "Q");
  q->SetProgress(0.5f);
  // As with the animations, asking this question draws the parts into the owner's canvas.
  EXPECT_TRUE(q->IsSelfDrawn());
  ASSERT_EQ(DrawnImages(), (Strings{"back", "bar", "light"}));
}

TEST_F(ProgressTest, OffsetsAndCaptionsFollowTheInterfaceScale) {
  SetScale("1.5");
  GeProgress* p = Progress(GeRect{0, 0, 200, 40});
  // The scale is applied when the property is set, so 10 and 2 are stored, and read back, as 15
  // and 3.
  p->SetProperty("Offset", "x:10 y:2");
  std::string offset;
  p->GetProperty("Offset", offset);
  EXPECT_EQ(offset, "x:15 y:3");
  EXPECT_EQ(p->InnerRect, (GeRect{0, 0, 200, 40}));  // until the next layout
  p->OnLoaded();
  // The offset is taken off on both sides: 200 - 2 x 15 = 170 and 40 - 2 x 3 = 34.
  EXPECT_EQ(p->InnerRect, (GeRect{15, 3, 170, 34}));

  // From here on new values are scaled by 2, so the text offset of 4 moves the caption down by 8.
  SetScale("2");
  widgettest::LayoutFont font;
  p->SetFont(&font);
  p->SetText("60%");
  p->SetProperty("TextOffsetY", "4");
  p->SetProperty("Color", "FF00FF00");
  p->Draw();
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(font.draws[0].layout, (GeRect{0, 8, 200, 40}));
  // The colour text begins with alpha, while GeColor has it last: FF 00 FF 00 becomes 0, 1, 0, 1.
  EXPECT_EQ(font.draws[0].colour, (GeColor{0, 1, 0, 1}));
  EXPECT_EQ(font.draws[0].effect, 1);
  // With a style, its first entry.
  GeStyle* style = AddTestStyle("Caption", 1, &font);
  p->ApplyStyle(style);
  font.draws.clear();
  p->Draw();
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(font.draws[0].layout, (GeRect{0, 8, 200, 40}));
  EXPECT_EQ(font.draws[0].h, 0);  // entry 0's format
  std::string colour;
  // An unreadable colour is not ignored: it replaces the green with zero in all channels.
  p->SetProperty("Color", "zz");
  p->GetProperty("Color", colour);
  EXPECT_EQ(colour, "00000000");
}

// The two names the bar looks for are ProgressArea, the full extent of 60 by 40 at 5,10, and
// Progress, the image that is resized within it. Only the Enable state is described.
const char kBarSkin[] =
    "WindowType = GeProgressBar\n"
    "AreaComponent ProgressArea\n{\n URect = x:(0 5) y:(0 10) w:(0 60) h:(0 40)\n}\n"
    "ImageComponent Progress\n{\n Image = Btn.bar\n}\n"
    "StateLookNFeel Enable\n{\n Layer A\n {\n  Component = Progress\n }\n}\n";

TEST_F(ProgressTest, TheBarComponentGrowsFromEitherEnd) {
  FcfDocument doc;
  // The length leaves out the closing zero byte of the literal.
  ASSERT_TRUE(doc.ParseText(kBarSkin, sizeof kBarSkin - 1));
  GeLookNFeel look("Bar");
  ASSERT_TRUE(look.LoadFromDocument(doc));
  auto* bar = static_cast<GeProgressBar*>(s->Add("B", nullptr, GeRect{0, 0, 100, 80}, "GeProgressBar"));
  bar->SetLookNFeel(&look);
  // A quarter of the height 40 is 10, and growing from the bottom puts it at 10 + 40 - 10 = 40.
  // Half the width 60 is 30, and growing from the right puts it at 5 + 60 - 30 = 35. So the
  // vertical bar starts at the bottom unless reversed, and the horizontal one at the left.
  const struct {
    bool vertical, reverse;
    float progress;
    GeRect rect;
  } rows[] = {
      {true, false, 0.25f, {5, 40, 60, 10}},  // from the bottom
      {true, true, 0.25f, {5, 10, 60, 10}},
      {false, false, 0.5f, {5, 10, 30, 40}},
      {false, true, 0.5f, {35, 10, 30, 40}},
  };
  for (const auto& r : rows) {
    bar->SetProperty("Vertical", r.vertical ? "true" : "false");
    // The rows also cover reading the flag: "True" with a capital counts as true, "no" as false.
    bar->SetProperty("Reverse", r.reverse ? "True" : "no");
    bar->SetProgress(r.progress);
    GeRect got;
    ASSERT_TRUE(bar->ComputeProgressRect(got));
    EXPECT_EQ(got, r.rect) << r.vertical << r.reverse;
    // Rendering writes the computed rectangle into the look's own component, which is where the
    // next line reads it from. The look must therefore be updated at each render, not just once.
    bar->Render();
    EXPECT_EQ(look.FindRenderable("Progress")->GetRect(bar), r.rect);
  }
  EXPECT_EQ(bar->GetLookState(), "Enable");
  bar->SetEnable(false);
  // The state name follows the enabled flag, even though the skin describes no Disable state.
  EXPECT_EQ(bar->GetLookState(), "Disable");
  // The same value does not invalidate; 1.5 reads back 1.
  auto* owner = s->Add("Owner", nullptr, GeRect{0, 0, 300, 300}, "CanvasOwner");
  auto* inner = static_cast<GeProgressBar*>(s->Add("I", owner, GeRect{0, 0, 10, 10}, "GeProgressBar"));
  auto& canvas = static_cast<CanvasOwner*>(owner)->canvas;
  inner->SetProperty("Progress", "0.5");
  // Taken after the first assignment, so only the repeated 0.5 and the later change are measured.
  const int before = canvas.invalidations;
  inner->SetProperty("Progress", "0.5");
  EXPECT_EQ(canvas.invalidations, before);
  inner->SetProperty("Progress", "1.5");
  std::string back;
  inner->GetProperty("Progress", back);
  EXPECT_EQ(back, "1");
  EXPECT_GT(canvas.invalidations, before);
  // Without the parts the look is left alone.
  GeLookNFeel bare("Bare");
  inner->SetLookNFeel(&bare);
  GeRect got;
  EXPECT_FALSE(inner->ComputeProgressRect(got));
  // Both looks are locals of this test, while the windows live on until the fixture is torn down.
  // They are detached so that no window keeps a pointer to a destroyed look.
  inner->SetLookNFeel(nullptr);
  bar->SetLookNFeel(nullptr);
}

}  // namespace
}  // namespace aniprogresstest

namespace aniprogresstest {
namespace {

TEST(WidgetRegistrationTest, TheNewTypesTakeTheirPlacesInTheStandardTable) {
  // Declared before the module scope, so the hook is in place while the module is created and is
  // released after it.
  ScopedWidgetFactoryHook hook(&RegisterWidgetFactories);
  UIModuleScope ui;
  const std::vector<std::string>& order = ui.module->GetFactoryRegistry()->GetRegistrationOrder();
  // Each after its table neighbours that are served.
  const std::vector<std::string> sequence = {"GeImageButton", "GeProgressBar", "GeRadioButton", "GeGoodsButton",
                                             "GeAniImage",    "GeLink",        "GeCooldown",    "GeProgress",
                                             "GeBuffGegion",  "GeUIButton",    "GeUICheckbox",  "GeUITickbar",
                                             "GeEffectImage"};
  // Only the listed types are collected. Other types may stand between them, but one that is
  // absent, registered twice or out of place breaks the comparison.
  std::vector<std::string> seen;
  for (const std::string& type : order)
    if (std::find(sequence.begin(), sequence.end(), type) != sequence.end()) seen.push_back(type);
  EXPECT_EQ(seen, sequence);
  GeWindow* w = ui.module->CreateAndRegisterWindow("GeCooldown", "C", "");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->HasFlag(GeWindowFlag::ModuleUpdated));
  EXPECT_TRUE(w->HasFlag(GeWindowFlag::AlignPixel));
}

}  // namespace
}  // namespace aniprogresstest

namespace aniprogresstest {
namespace {

TEST(SampleShowcaseTest, TheShowcaseLayoutPlaysItsFlashShowsItsBarCountsDownAndStripesItsList) {
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  // The folder alias has to be known before the layout is loaded by its bare file name.
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  WidgetFixture f;
  std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/UI/Layout/Showcase.fcf", std::ios::binary);
  ASSERT_TRUE(in);
  // The sample is read from disk as raw bytes and put into the memory source under the lower-case
  // path with forward slashes, though the folder entry is written with capitals and backslashes.
  MemoryFileSource::Mounted()->Put("ui/layout/showcase.fcf", std::string(std::istreambuf_iterator<char>(in), {}));
  std::vector<uint32_t> handles;
  f.s->module->LoadLayout(handles, "Showcase.fcf");
  // The layout has one top window, and the searches below name it as the form to look in.
  ASSERT_EQ(handles.size(), 1u);
  auto* flash = dynamic_cast<GeAniImage*>(f.s->module->FindWindow("Flash", "Showcase"));
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->AniImage, "Common.Fx");
  EXPECT_EQ(flash->FrameCount, 4);
  EXPECT_EQ(flash->Interval, 0.25f);
  EXPECT_EQ(flash->AniPlayMode, 1);
  // Nothing here calls Play, so the animation must have been started by the layout itself.
  EXPECT_EQ(flash->PlayState, 1);
  auto* bar = dynamic_cast<GeProgress*>(f.s->module->FindWindow("Loading", "Showcase"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Progress, 0.6f);
  EXPECT_EQ(bar->GetText(), "资源更新 60%");
  EXPECT_GT(bar->BarRect.w, 0.0f);
  // The model window of the spinning quad (no effect folder here: its scene stays unloaded).
  auto* spinner = dynamic_cast<GeUINif*>(f.s->module->FindWindow("Spinner", "Showcase"));
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->player.playMode, 0);
  EXPECT_TRUE(spinner->player.enableInfinite);
  EXPECT_TRUE(spinner->player.autoPlay);
  // A 30-second count-down in words and a two-column list view striped on all its lines.
  auto* wait = dynamic_cast<GeCountDown*>(f.s->module->FindWindow("Wait", "Showcase"));
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->GetCountState(), GeCountDown::kCounting);
  // The text is written by the update; a step of zero fills it in without using up any of the 30
  // seconds.
  wait->Update(0.0f);
  EXPECT_EQ(wait->GetText(), "30秒");
  auto* list = dynamic_cast<GeListview*>(f.s->module->FindWindow("Ranking", "Showcase"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetColumns().size(), 2u);
  EXPECT_EQ(list->GetColumns()[1].textAlign, 2);
  // Layout pixels at the screen scale: six lines fill the 120 layout pixels at any scale.
  EXPECT_EQ(list->GetLineHeight(), int(20 * GeWidgetScreenScale()));
  EXPECT_EQ(list->GetLineRects().size(), 6u);
}

}  // namespace
}  // namespace aniprogresstest
