// The count-down texts: the worded time left frame by frame, the start and stop by "Value", the
// drawing conditions, and the LCD's script text and single 1601.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeCountDown.h"

using namespace uitest;

namespace countdowntest {
namespace {

class CountDownTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    font = static_cast<RecordingFont*>(screen->RegisterFont(new RecordingFont("Timer")));
  }
  RecordingFont* font = nullptr;
};

TEST_F(CountDownTest, RemainingTimeInWords) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {90061.0f, "1天1小时"}, {86400.0f, "1天"},  {3725.0f, "1小时"},          {125.0f, "2分"},
      {59.4f, "59秒"},        {0.2f, "0秒"},      {-0.6f, ""},                 {std::nanf(""), ""},
      {1e12f, "11574074天38分"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeCountDown::FormatRemaining(c.seconds), c.text) << c.seconds;
  // Huge counts and infinity: the day count stops at the largest int, no overrun.
  for (float huge : {1e38f, std::numeric_limits<float>::infinity()})
    EXPECT_EQ(GeCountDown::FormatRemaining(huge).rfind("2147483647天", 0), 0u) << huge;
}

TEST_F(CountDownTest, CountsDownFrameByFrameAndStaysOnZero) {
  auto* c = static_cast<GeCountDown*>(s->Add("CD", nullptr, GeRect{10, 10, 100, 20}, "GeCountDown"));
  EXPECT_TRUE(c->HasFlag(GeWindowFlag::ModuleUpdated));
  c->SetProperty("Value", "2.6");
  EXPECT_EQ(c->GetCountState(), GeCountDown::kCounting);
  std::string got, want;
  // Frames of 0.1 s: 3秒 before the first, 2秒 from 0.1, 1秒 from 1.1, 0秒 from 2.1 on.
  c->Update(0.0f);
  got += c->GetText() + " ";
  want += "3秒 ";
  for (int frame = 1; frame <= 27; ++frame) {
    c->Update(0.1f);
    got += c->GetText() + " ";
    want += frame <= 10 ? "2秒 " : frame <= 20 ? "1秒 " : "0秒 ";
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(c->GetCountState(), GeCountDown::kFinished);
  EXPECT_TRUE(c->IsVisible(false));
  c->Update(5.0f);
  EXPECT_EQ(c->GetText(), "0秒");

  // "Value" 0 or below hides and stops; unreadable text counts as 0.
  for (const char* value : {"0", "-1", "nan", "junk"}) {
    c->SetProperty("Value", "3");
    ASSERT_TRUE(c->IsVisible(false));
    c->SetProperty("Value", value);
    EXPECT_FALSE(c->IsVisible(false)) << value;
    EXPECT_EQ(c->GetCountState(), GeCountDown::kIdle) << value;
  }
  c->SetProperty("Value", "1e12");
  std::string text;
  ASSERT_TRUE(c->GetProperty("Value", text));
  EXPECT_EQ(text, "1e+12");
  c->Update(1.0f);
  EXPECT_EQ(c->GetText(), "11574074天38分");
}

TEST_F(CountDownTest, CountDownDrawsOnlyStyledWhileCounting) {
  auto* c = static_cast<GeCountDown*>(s->Add("CD", nullptr, GeRect{10, 10, 100, 20}, "GeCountDown"));
  c->SetFont(font);
  c->SetProperty("Value", "30");
  c->Update(0.0f);
  c->Draw();
  EXPECT_TRUE(font->draws.empty()) << "no style yet";
  AddTestStyle("Timer", 2, font);
  c->SetStyle("Timer");
  ASSERT_TRUE(c->IsStyleApplied());
  c->Draw();
  ASSERT_EQ(font->draws.size(), 1u);
  EXPECT_EQ(font->draws[0].text, "30秒");
  EXPECT_EQ(font->draws[0].horizontalAlign, 0);  // the first entry's format
  c->SetProperty("Value", "0");
  c->Draw();
  EXPECT_EQ(font->draws.size(), 1u);
}

TEST_F(CountDownTest, LcdAsksTheScriptsAndPostsOnce) {
  s->recorder->Define("AxFormatBufferTime", "'later'");
  auto* owner = static_cast<CanvasOwner*>(s->Add("Owner", nullptr, GeRect{0, 0, 200, 100}, "CanvasOwner"));
  auto* l = static_cast<GeLCD*>(s->Add("LCD", owner, GeRect{10, 10, 100, 20}, "GeLCD"));
  EXPECT_TRUE(l->HasFlag(GeWindowFlag::ModuleUpdated));
  AddTestStyle("One", 1, font);
  AddTestStyle("Two", 2, font);
  l->SetStyle("One");
  EXPECT_EQ(l->GetTextStyle(), nullptr);
  l->SetProperty("Value", "2");
  l->Update(0.5f);
  EXPECT_EQ(l->GetText(), "later");
  const auto calls = s->recorder->Calls("AxFormatBufferTime");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 1u);
  EXPECT_EQ(calls[0].args[0].number, 1.5);
  l->Draw();
  EXPECT_TRUE(font->draws.empty()) << "a style of one entry never draws";
  EXPECT_TRUE(l->IsSelfDrawn());
  EXPECT_TRUE(owner->canvas.texts.empty());
  l->SetStyle("Two");
  l->Draw();
  ASSERT_EQ(font->draws.size(), 1u);
  EXPECT_EQ(font->draws[0].text, "later");
  // The canvas pass draws the first entry too, and the base drawing never runs.
  EXPECT_TRUE(l->IsSelfDrawn());
  ASSERT_EQ(owner->canvas.texts.size(), 1u);
  EXPECT_EQ(owner->canvas.texts[0].text, "later");
  EXPECT_EQ(owner->canvas.texts[0].h, 0);
  s->Take();
  l->Update(1.5f);
  l->Update(1.0f);
  EXPECT_EQ(s->TakeShort(1), (std::vector<std::string>{"1601"}));
  EXPECT_FALSE(l->IsShowingText());
  EXPECT_EQ(l->GetLcdState(), 0);
  l->Draw();
  EXPECT_TRUE(l->IsSelfDrawn());
  EXPECT_EQ(font->draws.size(), 1u);
  EXPECT_EQ(owner->canvas.texts.size(), 1u);
  EXPECT_TRUE(l->IsVisible(false)) << "the LCD keeps its visibility";

  // A failing script leaves the text empty for the frame; "Value" 0 stops without touching it.
  s->recorder->Raise("AxFormatBufferTime", "'broken'");
  l->SetProperty("Value", "5");
  l->Update(1.0f);
  EXPECT_EQ(l->GetText(), "");
  l->SetProperty("Value", "-1");
  EXPECT_EQ(l->GetLcdState(), 0);
  EXPECT_FALSE(l->IsShowingText());
}

}  // namespace
}  // namespace countdowntest
