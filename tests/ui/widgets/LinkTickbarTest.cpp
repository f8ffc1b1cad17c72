// Links (mouse states, 601 and the 602 sync, the state command, styles and colours) and tick
// bars (the built parts, snapping and 2101, properties, hover and the fading ticks).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/WidgetTestSupport.h"
#include "tests/ui/widgets/LayoutFont.h"
#include "ui/widgets/GeLink.h"
#include "ui/widgets/GeUITickbar.h"
#include "ui/widgets/GeUIThumbButton.h"

using namespace uitest;

namespace linktickbartest {
namespace {

using Strings = std::vector<std::string>;

// The sent 602 records since the last call as "dest/state".
Strings Sent602() {
  // Reading empties the recorder, including messages other than 602, so each call covers just the
  // steps since the one before.
  Strings out;
  for (const GeUIMSG& m : HandlerRecorder::Records())
    if (m.Msg == 602) out.push_back(std::to_string(m.DestWindowId) + "/" + std::to_string(m.MsgData));
  HandlerRecorder::Reset();
  return out;
}

// Gives each test a link whose message target is a plain window, with a recorder as the module's
// message handler. The 602 messages are read through Sent602, while posted ones such as 601 are
// read from the scope's queue.
class LinkTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    // The records are static and outlast a test, so they are cleared both before and after.
    HandlerRecorder::Reset();
    s->module->SetMessageHandler(&HandlerRecorder::Handle);
    target = s->Add("Target", nullptr, GeRect{0, 0, 10, 10});
    link = Link("L", target->GetHandle());
    // The id packs 5 into the high 32 bits and 9 into the low 32, so swapped halves would show in
    // the posted 601.
    link->SetLinkData((uint64_t(5) << 32) | 9);
  }
  void TearDown() override { HandlerRecorder::Reset(); }
  GeLink* Link(const char* name, uint32_t messageTarget) {
    auto* l = static_cast<GeLink*>(s->Add(name, nullptr, GeRect{20, 20, 80, 16}, "GeLink"));
    l->SetMessageTarget(messageTarget);
    l->SetText("link");
    return l;
  }
  std::string T() const { return std::to_string(target->GetHandle()); }
  GeWindow* target = nullptr;
  GeLink* link = nullptr;
};

TEST_F(LinkTest, MouseStepsSyncTheTargetAndReleaseReports601) {
  GeMouseArgs a = WidgetScope::Mouse(1, GePoint{30, 25});
  // Drops what creating the windows posted, so the later TakeShort sees this test's messages
  // alone.
  s->Take();
  link->OnMouseEnter(a);
  EXPECT_EQ(link->GetState(), 1);
  EXPECT_TRUE(a.handled);
  EXPECT_EQ(Sent602(), (Strings{T() + "/1"}));
  link->OnMouseDown(a);
  EXPECT_EQ(link->GetState(), 2);
  EXPECT_EQ(Sent602(), (Strings{T() + "/2"}));
  link->OnMouseUp(a);
  // The pointer is still over the link after the release, so the state returns to 1 and not to 0.
  EXPECT_EQ(link->GetState(), 1);
  EXPECT_EQ(Sent602(), (Strings{T() + "/1"}));
  // Earlier steps left the flag set; clearing it proves that leaving sets it by itself.
  a.handled = false;
  link->OnMouseLeave(a);
  EXPECT_EQ(link->GetState(), 0);
  EXPECT_TRUE(a.handled);
  EXPECT_EQ(Sent602(), (Strings{T() + "/0"}));
  // 601 carries the id's high half in wParam and the low half in lParam; no 103.
  Strings posted;
  for (const std::string& m : s->TakeShort(4))
    if (m.rfind("601", 0) == 0 || m.rfind("103", 0) == 0) posted.push_back(m);
  EXPECT_EQ(posted, (Strings{"601/0/5/9"}));
  // The message target appears among the listeners without having been added by the test.
  EXPECT_EQ(link->GetListeners(), (std::vector<uint32_t>{target->GetHandle()}));
  // Listeners: 0 stands for the message target.
  link->AddListener(0);
  link->OnMouseEnter(a);
  // The same window is now reached twice, once as message target and once through the entry 0, so
  // it gets two messages.
  EXPECT_EQ(Sent602(), (Strings{T() + "/1", T() + "/1"}));
}

// Two links that target each other must not answer a 602 with another 602, or the exchange would
// go on without end. One record after the mouse enters shows that the second link changed state
// silently.
TEST_F(LinkTest, PiecesTargetingEachOtherLightTogether) {
  GeLink* second = Link("L2", link->GetHandle());
  link->SetMessageTarget(second->GetHandle());
  GeMouseArgs a = WidgetScope::Mouse(0, GePoint{30, 25});
  link->OnMouseEnter(a);
  EXPECT_EQ(second->GetState(), 1);
  // The command is taken without sending anything back.
  EXPECT_EQ(Sent602(), (Strings{std::to_string(second->GetHandle()) + "/1"}));
  const struct {
    uint32_t data;
    int32_t state;
  } commands[] = {{3, 3}, {7, 3}, {0xFFFFFFFF, 3}, {0, 0}};
  for (const auto& c : commands) {
    EXPECT_TRUE(second->OnCommand(UIMsg(602, link->GetHandle(), c.data))) << c.data;
    EXPECT_EQ(second->GetState(), c.state) << c.data;
  }
  EXPECT_TRUE(Sent602().empty());
  // No message target, no listeners: nothing is sent.
  GeLink* lone = Link("L3", 0);
  lone->OnMouseEnter(a);
  lone->OnMouseDown(a);
  EXPECT_TRUE(Sent602().empty());
  EXPECT_TRUE(lone->GetListeners().empty());
}

// Follows a link from its own colours to a style and then into a canvas. The state sent by 602
// picks the colour or style entry, while the look name also depends on the enabled flag.
TEST_F(LinkTest, ColoursStylesAndLookStates) {
  widgettest::LayoutFont font;
  link->SetFont(&font);
  link->SetProperty("DisableTextColor", "80FF0102");
  link->SetProperty("NormalTextColor", "not hex");
  std::string text;
  link->GetProperty("DisableTextColor", text);
  EXPECT_EQ(text, "80FF0102");
  link->GetProperty("NormalTextColor", text);
  // Text that does not parse reads back the same as a colour that was never set.
  EXPECT_EQ(text, "00000000");
  link->GetProperty("HoverTextColor", text);
  EXPECT_EQ(text, "00000000");
  link->SetUnderline(true);
  link->OnCommand(UIMsg(602, 0, 3));
  link->Draw();
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(GeColorHelper::ColorToString(font.draws[0].colour), "80FF0102");
  EXPECT_EQ(font.draws[0].flags, 0x1u);
  EXPECT_EQ(font.draws[0].layout, link->GetScreenRect());
  // State 3 draws with the disabled colour but has no look name; "Disable" appears further down,
  // once the window itself is disabled.
  EXPECT_EQ(link->GetLookState(), "");
  // A link has none of the label's own properties.
  link->SetProperty("Postfix", "!");
  EXPECT_EQ(link->GetPostfix(), "");

  // Three entries are refused; four are taken with the style's font.
  widgettest::LayoutFont styleFont;
  // A style needs an entry for each of the four states. Refusing one must also leave the font
  // alone, so the old font is checked as well.
  link->ApplyStyle(AddTestStyle("Three", 3, &styleFont));
  EXPECT_FALSE(link->HasStyle());
  EXPECT_EQ(link->GetFont(), &font);
  link->ApplyStyle(AddTestStyle("Four", 4, &styleFont));
  EXPECT_TRUE(link->HasStyle());
  EXPECT_EQ(link->GetFont(), &styleFont);
  const char* const looks[] = {"Normal", "Hover", "Push", ""};
  for (uint32_t state = 0; state < 4; ++state) {
    link->OnCommand(UIMsg(602, 0, state));
    styleFont.draws.clear();
    link->Draw();
    ASSERT_EQ(styleFont.draws.size(), 1u);
    // The test style marks each entry with its index: entry 2 has red 0.2 and horizontal alignment
    // 2, so the drawn text reveals which entry was used.
    EXPECT_EQ(styleFont.draws[0].colour.r, float(state) / 10.0f) << state;
    EXPECT_EQ(styleFont.draws[0].h, int32_t(state));
    EXPECT_EQ(link->GetLookState(), looks[state]);
  }
  link->SetEnable(false);
  EXPECT_EQ(link->GetLookState(), "Disable");
  // Hidden: nothing drawn.
  link->SetVisible(false);
  styleFont.draws.clear();
  link->Draw();
  EXPECT_TRUE(styleFont.draws.empty());
  // The fonts are locals while the link lives on in the fixture, so the pointer is taken back
  // before they go out of scope.
  link->SetFont(nullptr);

  // Into a canvas, at the alpha with the ancestors.
  auto* owner = s->Add("Owner", nullptr, GeRect{0, 0, 200, 100}, "CanvasOwner");
  owner->SetAlpha(0.5f);
  GeLink* inner = static_cast<GeLink*>(s->Add("In", owner, GeRect{4, 4, 50, 16}, "GeLink"));
  inner->SetFont(&font);
  inner->SetText("in");
  inner->SetStateColor(GeLink::kNormal, GeColor{0, 0, 1, 1});
  EXPECT_TRUE(inner->IsSelfDrawn());
  auto& canvas = static_cast<CanvasOwner*>(owner)->canvas;
  // Draw is not called here: the text reaches the canvas as the properties are set, and setting
  // font, text and colour in turn leaves one entry, not three.
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, "in");
  EXPECT_EQ(canvas.texts[0].top, (GeColor{0, 0, 1, 1}));
  EXPECT_EQ(canvas.texts[0].alpha, 0.5f);
  inner->SetFont(nullptr);
}

// ---- tick bars

class TickbarTest : public ::testing::Test, public WidgetFixture {
protected:
  // The image sizes and resource names must be in place before Bar runs, since the parts are built
  // from them on load. A screen scale of 1 keeps the expected rectangles in whole image pixels.
  void SetUp() override {
    s->recorder->Define("GetScreenScaleValue", "1");
    GeScreenModuleImpl::Instance()->UpdateScreenRect();
    s->images->Add("track", GeSize{100, 8});
    s->images->Add("thumb", GeSize{10, 20});
    s->images->Add("tick", GeSize{2, 4});
    const struct {
      int index;
      const char* name;
    } names[] = {{42, "Btn.track"}, {43, "Btn.thumb"}, {44, "Btn.thumb"}, {45, "Btn.thumb"}, {46, "Btn.tick"}};
    for (const auto& n : names) SetUIGlobeResName(n.index, n.name);
    bar = Bar("Bar");
  }
  // The level count is applied before loading, and messages posted by the load are dropped so that
  // Values starts empty.
  GeUITickbar* Bar(const char* name, const char* maxLevel = nullptr) {
    auto* b = static_cast<GeUITickbar*>(s->Add(name, nullptr, GeRect{100, 200, 220, 20}, "GeUITickbar"));
    if (maxLevel) b->SetProperty("MaxLevel", maxLevel);
    b->OnLoaded();
    s->Take();
    return b;
  }
  Strings Values() {
    Strings out;
    for (const std::string& m : s->TakeShort(2))
      if (m.rfind("2101", 0) == 0) out.push_back(m);
    return out;
  }
  GeUITickbar* bar = nullptr;
};

TEST_F(TickbarTest, BuildsItsPartsOnLoad) {
  GeUIThumbButton* thumb = bar->GetThumb();
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->GetName(), "__MainButton__");
  EXPECT_EQ(thumb->GetMessageTarget(), bar->GetHandle());
  EXPECT_TRUE(thumb->IsHorizontal());
  EXPECT_FALSE(thumb->GetFollow());
  EXPECT_EQ(thumb->GetSize().w, 10.0f);
  EXPECT_EQ(thumb->GetSize().h, 20.0f);
  // The track is inset by half the thumb's width of 10 on both sides, 220 - 10 = 210, and centred
  // in height, (20 - 8) / 2 = 6.
  EXPECT_EQ(bar->GetTrackRect(), (GeRect{5, 6, 210, 8}));
  // The first tick is centred on the track's start, 5 - 2 / 2 = 4, and hangs just below the bar's
  // height of 20.
  EXPECT_EQ(bar->GetTickRect(), (GeRect{4, 20, 2, 4}));
  // The default of 10 levels divides the track: 210 / 10 = 21.
  EXPECT_EQ(bar->GetPixelsPerLevel(), 21.0f);
  EXPECT_EQ(thumb->GetSlideRange(), (GeRect{0, 0, 220, 20}));
  // Loading twice builds nothing more.
  const int children = bar->GetChildCount();
  bar->OnLoaded();
  EXPECT_EQ(bar->GetChildCount(), children);
}

TEST_F(TickbarTest, SnapsToTheNearestLevelPostingEachChange) {
  const struct {
    float ratio;
    int32_t value;
    Strings posts;
  } rows[] = {
      {0.44f, 4, {"2101/4"}}, {0.41f, 4, {}},         {0.45f, 5, {"2101/5"}}, {1.2f, 10, {"2101/10"}},
      {-0.3f, 0, {"2101/0"}}, {NAN, 0, {}},           {0.96f, 10, {"2101/10"}},
  };
  GeUIThumbButton* thumb = bar->GetThumb();
  for (const auto& r : rows) {
    thumb->SetRatio(r.ratio);
    EXPECT_TRUE(bar->OnCommand(UIMsg(901, thumb->GetHandle())));
    EXPECT_EQ(bar->GetValue(), r.value) << r.ratio;
    EXPECT_EQ(Values(), r.posts) << r.ratio;
    if (!r.posts.empty()) {
      EXPECT_FLOAT_EQ(thumb->GetRatio(), float(r.value) / 10.0f) << r.ratio;  // placed at the level
    }
  }
  // A click on the bar moves the thumb's leading edge there, then snaps.
  bar->SetFlag(GeWindowFlag::Pressed, true);
  // The click is 105 pixels into the bar and the thumb can travel 220 - 10 = 210, so the ratio is
  // 0.5 and the level 5.
  GeMouseArgs up = WidgetScope::Mouse(1, GePoint{100 + 105, 205});
  bar->OnMouseUp(up);
  EXPECT_EQ(bar->GetValue(), 5);
  EXPECT_EQ(Values(), (Strings{"2101/5"}));
}

TEST_F(TickbarTest, PropertiesClampAndPlaceWithoutPosting) {
  bar->SetProperty("Value", "15");
  EXPECT_EQ(bar->GetValue(), 10);
  EXPECT_FLOAT_EQ(bar->GetThumb()->GetRatio(), 1.0f);
  bar->SetProperty("Value", "-3");
  EXPECT_EQ(bar->GetValue(), 0);
  EXPECT_TRUE(Values().empty());
  const struct {
    const char* text;
    const char* reads;
    float perLevel;
  } levels[] = {{"0", "1", 210}, {"-7", "1", 210}, {"x", "1", 210}, {"3", "3", 70}, {"2000000000", "2000000000", 1.05e-7f}};
  for (const auto& l : levels) {
    bar->SetProperty("MaxLevel", l.text);
    std::string back;
    bar->GetProperty("MaxLevel", back);
    EXPECT_EQ(back, l.reads) << l.text;
    EXPECT_FLOAT_EQ(bar->GetPixelsPerLevel(), l.perLevel) << l.text;
  }
  // Set before loading: stored, the pixels per level come with the track.
  GeUITickbar* late = static_cast<GeUITickbar*>(s->Add("Late", nullptr, GeRect{0, 0, 220, 20}, "GeUITickbar"));
  late->SetProperty("MaxLevel", "5");
  late->SetProperty("Value", "4");
  EXPECT_EQ(late->GetPixelsPerLevel(), 0.0f);
  late->OnLoaded();
  // The stored count takes effect with the track, 210 / 5 = 42, and the stored value 4 places the
  // thumb at 4 / 5 = 0.8.
  EXPECT_EQ(late->GetPixelsPerLevel(), 42.0f);
  EXPECT_FLOAT_EQ(late->GetThumb()->GetRatio(), 0.8f);
}

// Hovering covers the bar and its thumb together. The fade grows with the time given to Update,
// 0.75 after half a second, and stops at 1.
TEST_F(TickbarTest, TicksFadeInWhileHovered) {
  GeUIThumbButton* thumb = bar->GetThumb();
  GeMouseArgs a = WidgetScope::Mouse(0, GePoint{110, 205});
  bar->OnMouseEnter(a);
  EXPECT_TRUE(bar->IsHovered());
  bar->Update(0.5f);
  EXPECT_FLOAT_EQ(bar->GetTickFade(), 0.75f);
  // From the bar onto its thumb: the ticks stay.
  a.window = thumb;
  bar->OnMouseLeave(a);
  EXPECT_TRUE(bar->IsHovered());
  EXPECT_TRUE(bar->OnCommand(UIMsg(107, thumb->GetHandle(), bar->GetHandle())));
  EXPECT_TRUE(bar->IsHovered());
  bar->Update(1.0f);
  EXPECT_EQ(bar->GetTickFade(), 1.0f);
  ImageDraws().clear();
  bar->Draw();
  int ticks = 0;
  for (const ImageDraw& d : ImageDraws()) {
    if (d.image != "tick") continue;
    // The bar's origin 100, 200 is added to the tick rectangle, and each level adds 21 pixels, so
    // tick 10 stands at 104 + 210 = 314.
    EXPECT_EQ(d.rect, (GeRect{104 + 21.0f * float(ticks), 220, 2, 4}));
    EXPECT_EQ(d.colour.a, 1.0f);
    ++ticks;
  }
  // Ten levels need eleven ticks, as level 0 has one too.
  EXPECT_EQ(ticks, 11);
  // The track has to come first so that the ticks are drawn over it.
  EXPECT_EQ(ImageDraws()[0].image, "track");
  EXPECT_EQ(ImageDraws()[0].rect, (GeRect{105, 206, 210, 8}));
  // Leaving the thumb for another window hides them; the fade drops at the next drawing.
  EXPECT_TRUE(bar->OnCommand(UIMsg(108, thumb->GetHandle(), 12345)));
  EXPECT_FALSE(bar->IsHovered());
  ImageDraws().clear();
  bar->Draw();
  for (const ImageDraw& d : ImageDraws()) EXPECT_NE(d.image, "tick");
  EXPECT_EQ(bar->GetTickFade(), 0.0f);
  // 107 and 108 from elsewhere are taken without effect.
  EXPECT_TRUE(bar->OnCommand(UIMsg(107, 999, 1)));
  EXPECT_FALSE(bar->IsHovered());
  // A huge level count draws a bounded number of ticks.
  bar->SetProperty("MaxLevel", "2000000000");
  // The arguments are rebuilt because the earlier step left them pointing at the thumb.
  bar->OnMouseEnter(a = WidgetScope::Mouse(0, GePoint{110, 205}));
  ImageDraws().clear();
  bar->Draw();
  EXPECT_LT(ImageDraws().size(), 5000u);
}

}  // namespace
}  // namespace linktickbartest
