// The thumb and the scroll bar: placement on the travel, dragging, the bar's parts and layout,
// its range and position, and the messages that page it and report 1403.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/config/FcfDocument.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIScrollBar.h"
#include "ui/widgets/GeUIThumbButton.h"

using namespace uitest;

namespace scrollbartest {
namespace {

using Strings = std::vector<std::string>;

std::string Text(const GeRect& r) {
  char b[96];
  std::snprintf(b, sizeof b, "(%g, %g, %g, %g)", double(r.x), double(r.y), double(r.w), double(r.h));
  return b;
}

class ThumbTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    parent = s->Add("P", nullptr, GeRect{100, 50, 400, 100});
    image = s->images->Add("Thumb", GeSize{20, 16});
    t = Thumb("T");
  }
  // A horizontal thumb 40 x 16 with the 20 x 16 image.
  GeUIThumbButton* Thumb(const char* name) {
    auto* w = static_cast<GeUIThumbButton*>(s->Add(name, parent, GeRect{0, 0, 40, 16}, "GeUIThumbButton"));
    w->SetNormalImage(image);
    w->SetHorizontal(true);
    w->SetSlideRange(GeRect{10, 0, 200, 16});
    s->Take();
    return w;
  }
  GeWindow* parent = nullptr;
  FakeImage* image = nullptr;
  GeUIThumbButton* t = nullptr;
};

TEST_F(ThumbTest, TravelRatioAndMinimumLength) {
  EXPECT_EQ(t->GetTravelStart(), 10.0f);
  EXPECT_EQ(t->GetTravelEnd(), 170.0f);
  EXPECT_EQ(t->GetSize().w, 40.0f);
  const struct {
    float ratio;
    float x;
  } places[] = {{0.0f, 10.0f}, {1.0f, 170.0f}, {0.5f, 90.0f}, {-2.0f, 10.0f}, {7.0f, 170.0f}};
  for (const auto& p : places) {
    t->SetRatio(p.ratio);
    EXPECT_EQ(t->GetPosition().x, p.x) << p.ratio;
  }
  // A travel end leaving 10 pixels: the image's 20 is the minimum and the end moves back.
  t->SetRatio(1.0f);
  t->SetTravelEnd(200.0f);
  EXPECT_EQ(t->GetSize().w, 20.0f);
  EXPECT_EQ(t->GetTravelEnd(), 190.0f);
  EXPECT_EQ(t->GetPosition().x, 190.0f);  // placed again at its ratio
  // The scale factor lengthens the minimum.
  t->SetScaleFactor(2.0f);
  t->SetTravelEnd(200.0f);
  EXPECT_EQ(t->GetSize().w, 40.0f);

  // A travel shorter than one pixel divides by 1: the ratio stays below 1 at the end.
  t->SetScaleFactor(1.0f);
  t->SetSize(GeSize{40, 16});
  t->SetSlideRange(GeRect{0, 0, 40.5f, 16});
  t->MoveTo(GePoint{99, 0});
  EXPECT_FLOAT_EQ(t->GetRatio(), 0.5f);
  // Not following: the ratio changes, the thumb stays.
  t->SetSlideRange(GeRect{10, 0, 200, 16});
  t->SetRatio(0.0f);
  t->SetFollow(false);
  t->MoveTo(GePoint{90, 0});
  EXPECT_EQ(t->GetRatio(), 0.5f);
  EXPECT_EQ(t->GetPosition().x, 10.0f);
  // A NaN ratio (a script's) parks the thumb at the start.
  t->SetFollow(true);
  t->SetRatio(std::nanf(""));
  EXPECT_EQ(t->GetPosition().x, 10.0f);
  EXPECT_EQ(t->GetRatio(), 0.0f);
}

TEST_F(ThumbTest, ImagesWithoutAreaOrWithoutImage) {
  // No image: the size stays and the thumb is not placed again.
  auto* bare = static_cast<GeUIThumbButton*>(s->Add("B", parent, GeRect{50, 0, 30, 16}, "GeUIThumbButton"));
  bare->SetHorizontal(true);
  bare->SetSlideRange(GeRect{10, 0, 200, 16});
  EXPECT_EQ(Text(bare->GetRect()), "(50, 0, 30, 16)");
  EXPECT_EQ(bare->GetTravelEnd(), 180.0f);
  // An image of no height sets no minimum (instead of dividing by zero).
  FakeImage* flat = s->images->Add("Flat", GeSize{20, 0});
  bare->SetNormalImage(flat);
  bare->SetTravelEnd(205.0f);
  EXPECT_EQ(Text(bare->GetRect()), "(10, 0, 5, 16)");
}

TEST_F(ThumbTest, DraggingClampsAndReports) {
  const GePoint grab{120, 58};  // 10 px into the thumb at x 10 (screen 110)
  GeMouseArgs down = WidgetScope::Mouse(1, grab);
  t->OnMouseDown(down);
  EXPECT_EQ(s->TakeShort(1), (Strings{"101"}));
  const struct {
    float x;
    float thumbX;
    float ratio;
  } moves[] = {{170, 60, 0.3125f}, {20, 10, 0.0f}, {900, 170, 1.0f}};
  for (const auto& m : moves) {
    GeMouseArgs move = WidgetScope::Mouse(0, GePoint{m.x, 58});
    t->OnMouseMove(move);
    EXPECT_EQ(t->GetPosition().x, m.thumbX) << m.x;
    EXPECT_EQ(t->GetRatio(), m.ratio) << m.x;
    EXPECT_EQ(s->TakeShort(1), (Strings{"901", "106"})) << m.x;
  }
  // The release neither clicks nor leaves a pushed look.
  GeMouseArgs up = WidgetScope::Mouse(1, GePoint{900, 58});
  t->OnMouseUp(up);
  EXPECT_EQ(s->TakeShort(1), (Strings{"103"}));
  EXPECT_EQ(t->GetLookState(), "Normal");

  // A right-button drag moves nothing and reports no 901.
  GeMouseArgs right = WidgetScope::Mouse(2, GePoint{270, 58});
  t->OnMouseDown(right);
  GeMouseArgs move = WidgetScope::Mouse(0, GePoint{150, 58});
  t->OnMouseMove(move);
  EXPECT_EQ(t->GetPosition().x, 170.0f);
  EXPECT_EQ(s->TakeShort(1), (Strings{"102", "106"}));
}

TEST_F(ThumbTest, PropertiesAndTheMoveCommand) {
  t->SetProperty("SlideRange", "x:5 y:7");
  EXPECT_EQ(Text(t->GetSlideRange()), "(5, 7, 0, 0)");
  std::string v;
  ASSERT_TRUE(t->GetProperty("SlideRange", v));
  EXPECT_EQ(v, "x:5 y:7 w:0 h:0");
  t->SetProperty("Horizontal", "TRUE");
  ASSERT_TRUE(t->GetProperty("Horizontal", v));
  EXPECT_EQ(v, "false");
  // 901 delivered to the thumb places it unclamped; the ratio stays.
  const float ratio = t->GetRatio();
  EXPECT_TRUE(t->OnCommand(UIMsg(901, 0, 0, 4000000000u, 3)));
  EXPECT_EQ(t->GetPosition().x, 4e9f);
  EXPECT_EQ(t->GetPosition().y, 3.0f);
  EXPECT_EQ(t->GetRatio(), ratio);
  EXPECT_FALSE(t->OnCommand(UIMsg(1402, 0)));
}

// ---- the bar

// A skin for bars: 20 x 20 arrows, a 20 x 10 thumb, the bottom arrow's hover spelled as the
// documents spell it.
class ScrollBarTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    for (const char* name : {"Track", "Top", "TopHover", "Bottom", "BottomHover", "Thumb", "ThumbPush"})
      s->images->Add(name, GeSize{20, 20});
    s->images->Find("Thumb")->m_size = GeSize{20, 10};
    Skin("BarSkin", "Top", "Bottom", "Thumb");
    s->images->Add("Tall", GeSize{20, 40});
    s->images->Add("Mid", GeSize{20, 20});
    Skin("HundredSkin", "Tall", "Tall", "Mid");
    s->module->SetMessageHandler(&HandlerRecorder::Handle);
  }
  void Skin(const char* name, const char* top, const char* bottom, const char* thumb) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "WindowType = GeUIScrollBar\n"
                  "ImageComponent BackImage\n{\n Image = Btn.Track\n}\n"
                  "ImageComponent TopNormal\n{\n Image = Btn.%s\n}\n"
                  "ImageComponent TopHover\n{\n Image = Btn.TopHover\n}\n"
                  "ImageComponent BottomNormal\n{\n Image = Btn.%s\n}\n"
                  "ImageComponent BottompHover\n{\n Image = Btn.BottomHover\n}\n"
                  "ImageComponent BottomHover\n{\n Image = Btn.Track\n}\n"
                  "ImageComponent MainNormal\n{\n Image = Btn.%s\n}\n"
                  "ImageComponent MainPush\n{\n Image = Btn.ThumbPush\n}\n",
                  top, bottom, thumb);
    FcfDocument doc;
    ASSERT_TRUE(doc.ParseText(text, std::strlen(text)));
    auto look = std::make_unique<GeLookNFeel>(name);
    ASSERT_TRUE(look->LoadFromDocument(doc));
    s->module->AddLookNFeel(std::move(look));
  }
  GeUIScrollBar* Bar(const GeRect& rect, const char* skin = "BarSkin") {
    auto* b = static_cast<GeUIScrollBar*>(s->Add("Bar", nullptr, rect, skin));
    b->OnLoaded();
    s->Take();
    return b;
  }
  static GeRect ThumbRect(GeUIScrollBar* b) { return b->GetThumb()->GetRect(); }
};

TEST_F(ScrollBarTest, PartsFromTheSkin) {
  GeUIScrollBar* b = Bar(GeRect{10, 10, 20, 240});
  ASSERT_EQ(b->GetChildCount(), 4);
  const char* names[] = {"__Background__", "__TopButton__", "__BottomButton__", "__MainButton__"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b->GetChild(i)->GetName(), names[i]);
    EXPECT_EQ(b->GetChild(i)->GetMessageTarget(), b->GetHandle());
    EXPECT_TRUE(b->GetChild(i)->HasFlag(GeWindowFlag::Loaded));
  }
  EXPECT_EQ(b->GetDrawListChild(0), b->GetTrack());
  EXPECT_TRUE(b->GetTrack()->HasFlag(GeWindowFlag::AlignPixel));
  const auto name = [](const GeCountedPtr<GeImage>& image) { return std::string(image ? image->GetName() : "-"); };
  EXPECT_EQ(name(b->GetTrack()->GetImageObject()), "Track");
  EXPECT_EQ(name(b->GetTopButton()->GetNormalImage()), "Top");
  EXPECT_EQ(name(b->GetTopButton()->GetHoverImage()), "TopHover");
  // "BottompHover" is the component the bottom arrow's hover comes from.
  EXPECT_EQ(name(b->GetBottomButton()->GetHoverImage()), "BottomHover");
  // Components the skin lacks leave the image empty (the getters fall back to the normal one).
  EXPECT_EQ(name(b->GetBottomButton()->GetPushImage()), "Bottom");
  EXPECT_EQ(name(b->GetThumb()->GetPushImage()), "ThumbPush");
  // A second load changes nothing.
  const uint32_t thumb = b->GetThumb()->GetHandle();
  b->OnLoaded();
  EXPECT_EQ(b->GetChildCount(), 4);
  EXPECT_EQ(b->GetThumb()->GetHandle(), thumb);
  // A bar without a skin gets its parts without images.
  auto* plain = static_cast<GeUIScrollBar*>(s->Add("Plain", nullptr, GeRect{0, 0, 20, 100}, "GeUIScrollBar"));
  plain->OnLoaded();
  ASSERT_NE(plain->GetThumb(), nullptr);
  EXPECT_FALSE(plain->GetThumb()->GetNormalImage());
}

TEST_F(ScrollBarTest, LayoutRangeAndVisibility) {
  const struct {
    const char* what;
    GeRect rect;
    const char* skin;
    float range;
    float position;
    bool horizontal;
    bool visible;
    const char* thumb;
    const char* top;
    const char* bottom;
    const char* track;
  } cases[] = {
      {"range 4 on a 200 slide", {0, 0, 20, 240}, "BarSkin", 4.0f, 0.0f, false, true, "(0, 20, 20, 50)",
       "(0, 0, 20, 20)", "(0, 220, 20, 20)", "(0, 16, 20, 208)"},
      {"range 4 at the middle", {0, 0, 20, 240}, "BarSkin", 4.0f, 0.5f, false, true, "(0, 95, 20, 50)", nullptr,
       nullptr, nullptr},
      {"range 0.5: hidden, the whole slide", {0, 0, 20, 240}, "BarSkin", 0.5f, 0.0f, false, false,
       "(0, 20, 20, 200)", nullptr, nullptr, nullptr},
      {"range 1 hides", {0, 0, 20, 240}, "BarSkin", 1.0f, 0.0f, false, false, "(0, 20, 20, 200)", nullptr, nullptr,
       nullptr},
      {"range 1.0001 shows", {0, 0, 20, 240}, "BarSkin", 1.0001f, 0.0f, false, true, "(0, 20, 20, 199.98)", nullptr,
       nullptr, nullptr},
      {"NaN range: the whole slide", {0, 0, 20, 240}, "BarSkin", std::nanf(""), 0.0f, false, false,
       "(0, 20, 20, 200)", nullptr, nullptr, nullptr},
      {"wide is horizontal", {0, 0, 200, 20}, "BarSkin", 2.0f, 1.0f, true, true, "(100, 0, 80, 20)", "(0, 0, 20, 20)",
       "(180, 0, 20, 20)", "(0, 0, 160, 20)"},
      {"square is vertical", {0, 0, 20, 20}, "BarSkin", 2.0f, 0.0f, false, true, nullptr, nullptr, nullptr, nullptr},
      {"images of 100 on a 100 bar: five sixths", {0, 0, 20, 100}, "HundredSkin", 0.5f, 0.0f, false, false,
       "(0, 33.3333, 20, 33.3333)", "(0, 0, 20, 33.3333)", "(0, 66.6667, 20, 33.3333)", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GeUIScrollBar* b = Bar(c.rect, c.skin);
    b->SetScrollRange(c.range);
    b->SetPosition(c.position);
    EXPECT_EQ(b->IsHorizontal(), c.horizontal);
    EXPECT_EQ(b->IsVisible(false), c.visible);
    if (c.thumb) {
      EXPECT_EQ(Text(ThumbRect(b)), c.thumb);
    }
    if (c.top) {
      EXPECT_EQ(Text(b->GetTopButton()->GetRect()), c.top);
    }
    if (c.bottom) {
      EXPECT_EQ(Text(b->GetBottomButton()->GetRect()), c.bottom);
    }
    if (c.track) {
      EXPECT_EQ(Text(b->GetTrack()->GetRect()), c.track);
    }
    EXPECT_EQ(b->GetScrollPosition(), c.position);
    // A size change lays the bar out again with the stored range and position.
    b->SetSize(GeSize{c.rect.w, c.rect.h + 1});
    b->SetSize(GeSize{c.rect.w, c.rect.h});
    EXPECT_EQ(b->IsVisible(false), c.visible);
    if (c.thumb) {
      EXPECT_EQ(Text(ThumbRect(b)), c.thumb);
    }
    s->module->DestroyWindow(b);
  }
}

TEST_F(ScrollBarTest, PositionsAndCommands) {
  GeUIScrollBar* b = Bar(GeRect{10, 10, 20, 240});
  b->SetMessageTarget(77);
  b->SetScrollRange(4.0f);
  // Before the thumb exists a position is only stored.
  GeUIScrollBar bare("bare");
  EXPECT_FALSE(bare.SetPosition(0.5f));
  EXPECT_EQ(bare.GetScrollPosition(), 0.5f);

  EXPECT_TRUE(b->SetPosition(0.5f));
  EXPECT_FALSE(b->SetPosition(0.5f));
  EXPECT_TRUE(b->SetPosition(1.5f));
  EXPECT_EQ(ThumbRect(b).y, 170.0f);
  EXPECT_TRUE(s->Take().empty());  // positions post nothing
  b->NotifyPosition();
  EXPECT_EQ(s->TakeShort(), (Strings{"1403/1000"}));

  const struct {
    const char* what;
    GeUIMSG msg;
    float thumbY;
    Strings posted;
  } steps[] = {
      {"1402 quietly", UIMsg(1402, 0, 250, 1), 57.5f, {}},
      {"1402 told", UIMsg(1402, 0, 750, 0), 132.5f, {"1403/750"}},
      {"1402 unchanged", UIMsg(1402, 0, 750, 0), 132.5f, {}},
      {"1402 forged past the end", UIMsg(1402, 0, 0xFFFFFFFFu, 0), 170.0f, {"1403/1000"}},
      {"top arrow", UIMsg(401, 0), 120.0f, {"1403/666"}},
      {"bottom arrow", UIMsg(401, 0), 170.0f, {"1403/1000"}},
      {"a click from elsewhere", UIMsg(401, 12345), 170.0f, {}},
      {"thumb dragged", UIMsg(901, 0), 170.0f, {"1403/1000"}},
      {"press at the thumb's leading edge", UIMsg(101, 0, 0, 15, 180), 120.0f, {"1403/666"}},
      {"press below it", UIMsg(101, 0, 0, 15, 131), 170.0f, {"1403/1000"}},
      {"press from elsewhere", UIMsg(101, 54321, 0, 15, 20), 170.0f, {}},
  };
  const uint32_t top = b->GetTopButton()->GetHandle(), bottom = b->GetBottomButton()->GetHandle();
  const uint32_t track = b->GetTrack()->GetHandle();
  for (auto step : steps) {
    SCOPED_TRACE(step.what);
    const std::string what = step.what;
    if (what == "top arrow") step.msg.SrcWindowId = top;
    if (what == "bottom arrow") step.msg.SrcWindowId = bottom;
    if (what.compare(0, 5, "press") == 0 && step.msg.SrcWindowId == 0) step.msg.SrcWindowId = track;
    EXPECT_TRUE(b->OnCommand(step.msg));
    EXPECT_FLOAT_EQ(ThumbRect(b).y, step.thumbY);
    EXPECT_EQ(s->TakeShort(), step.posted);
  }
  // 1404 sets the range from MsgData.
  EXPECT_TRUE(b->OnCommand(UIMsg(1404, 0, 3)));
  EXPECT_EQ(b->GetScrollRange(), 3.0f);
  EXPECT_FLOAT_EQ(ThumbRect(b).h, 200.0f / 3.0f);
  // 304 switches the parts and the bar.
  EXPECT_TRUE(b->OnCommand(UIMsg(304, 0, 0)));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(b->GetChild(i)->IsEnabled(false));
  EXPECT_FALSE(b->IsEnabled(false));
  EXPECT_TRUE(b->OnCommand(UIMsg(304, 0, 1)));
  EXPECT_TRUE(b->GetThumb()->IsEnabled(false));
  EXPECT_TRUE(b->OnCommand(UIMsg(303, 0, 1)));  // the window's own commands still work
  EXPECT_FALSE(b->OnCommand(UIMsg(1201, 0)));
}

TEST_F(ScrollBarTest, WheelListenersAndARealClick) {
  GeUIScrollBar* b = Bar(GeRect{10, 10, 20, 240});
  b->SetMessageTarget(5);
  b->SetScrollRange(4.0f);
  b->SetPosition(0.5f);
  b->AddListener(9);
  b->AddListener(0);
  const struct {
    float change;
    float thumbY;
  } wheel[] = {{1.0f, 45.0f}, {0.0f, 95.0f}, {-3.0f, 145.0f}};
  for (const auto& w : wheel) {
    GeMouseArgs a = WidgetScope::Mouse(0, GePoint{15, 100});
    a.fWheelChange = w.change;
    b->OnMouseWheel(a);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(ThumbRect(b).y, w.thumbY) << w.change;
  }
  // The message target, then each listener in order (0 standing for the target); no 109.
  const Strings posted = s->Take();
  ASSERT_EQ(posted.size(), 9u);
  const std::string self = std::to_string(b->GetHandle());
  EXPECT_EQ(posted[6], "1403:" + self + ":5:833:0:0");
  EXPECT_EQ(posted[7], "1403:" + self + ":9:833:0:0");
  EXPECT_EQ(posted[8], "1403:" + self + ":5:833:0:0");

  // A click on the bottom arrow through the module: the arrow's 401 pages the bar.
  b->ClearListeners();
  b->SetPosition(0.0f);
  s->Take();
  s->Route(MoveEvent(20, 240));
  s->Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 20, 240));
  s->Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 20, 240));
  HandlerRecorder::Reset();
  // Each delivery takes what was queued before the one before it.
  for (int frame = 0; frame < 3; ++frame) s->module->DeliverMessages();
  EXPECT_EQ(ThumbRect(b).y, 70.0f);
  bool told = false;
  for (const GeUIMSG& m : HandlerRecorder::Records()) told |= m.Msg == 1403 && m.MsgData == 333;
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace scrollbartest
