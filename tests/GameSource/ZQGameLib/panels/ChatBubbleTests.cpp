// The speech bubbles over speakers' heads: lines by width, the background's minimum width, one
// bubble a speaker restarting its time, styles, speakers off the screen, and what is drawn.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/ui/AxChatBubble.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeStyleManager.h"

namespace chatbubbletest {

const std::string kZhong = "\xD6\xD0";  // one GBK character, 12 pixels in the recording font

std::string Characters(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += kZhong;
  return text;
}

// Speakers by id at their projected head; others are not found.
std::map<uint64_t, GePoint>& Heads() {
  static std::map<uint64_t, GePoint> heads;
  return heads;
}
bool HeadOf(uint64_t speaker, float& x, float& y) {
  const auto it = Heads().find(speaker);
  if (it == Heads().end()) return false;
  x = it->second.x;
  y = it->second.y;
  return true;
}

class ChatBubbleTest : public ::testing::Test {
protected:
  void SetUp() override {
    ui = std::make_unique<uitest::WidgetScope>();
    ASSERT_TRUE(ui->started);
    images = new uitest::FakeImageset("Bubble");
    images->Add("Frame", GeSize{32.0f, 32.0f});
    images->Add("Arrow", GeSize{16.0f, 10.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(images);
    AddStyle(AxChatBubble::kDefaultStyle, &font, GeColor{0.1f, 0.1f, 0.1f, 1.0f});
    AddStyle("Loud", &loud, GeColor{1.0f, 0.0f, 0.0f, 1.0f});
    GeStyleManager::GetInstance().SetLoaded(true);
    ui->recorder->Define("GetChatBubble_BackgroundImage", "'Bubble.Frame'");
    ui->recorder->Define("GetChatBubble_ArrowImage", "'Bubble.Arrow'");
    ui->recorder->Define("GetChatBubble_Offset", "3");
    Heads() = {{1, GePoint{500.0f, 300.0f}}, {2, GePoint{100.0f, 100.0f}}, {9, GePoint{-40.0f, 300.0f}}};
    AxChatBubble::SetAnchorSource(&HeadOf);
    bubbles = std::make_unique<AxChatBubble>();
    ASSERT_TRUE(bubbles->LoadConfig());
    bubbles->SetScreenRect(GeRect{0.0f, 0.0f, 1024.0f, 768.0f});
    uitest::ImageDraws().clear();
  }
  void TearDown() override {
    bubbles.reset();
    AxChatBubble::SetAnchorSource(nullptr);
    ui.reset();
    uitest::WidgetScope::TearDownScreen();
  }
  static void AddStyle(const char* name, GeFont* font, const GeColor& colour) {
    GeStyle style;
    style.m_kName = name;
    style.m_pkFont = font;
    GeTextStyle entry;
    entry.topColor = entry.bottomColor = colour;
    style.AddEntry(entry);
    GeStyleManager::GetInstance().AddStyle(name, style);
  }
  AxChatBubble::Layout LayOut(const std::string& text, int32_t width, const std::string& style = "") {
    AxChatBubble::Bubble b;
    b.speaker = 1;
    b.text = text;
    b.style = style;
    b.maxWidth = width;
    AxChatBubble::Layout layout;
    EXPECT_TRUE(bubbles->LayOut(b, 500.0f, 300.0f, layout));
    return layout;
  }

  std::unique_ptr<uitest::WidgetScope> ui;
  uitest::FakeImageset* images = nullptr;
  uitest::RecordingFont font{"Bubble"};
  uitest::RecordingFont loud{"Loud"};
  std::unique_ptr<AxChatBubble> bubbles;
};

TEST_F(ChatBubbleTest, TextBreaksByWidthAndTheBackgroundKeepsItsMinimum) {
  // 30 characters of 12 pixels within 200: a line ends with the character that passes 200.
  AxChatBubble::Layout layout = LayOut(Characters(30), 200);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0], Characters(17));
  EXPECT_EQ(layout.lines[1], Characters(13));
  const float lineHeight = 16.0f;  // floor(12 x 1.4)
  EXPECT_EQ(layout.lineHeight, lineHeight);
  // Anchor 500, 300: up 30, up two lines; half the widest (204) either side, 10 pixels around.
  EXPECT_EQ(layout.background, (GeRect{500.0f - 102.0f - 10.0f, 300.0f - 30.0f - 32.0f - 10.0f, 224.0f, 52.0f}));
  EXPECT_EQ(layout.text, (GeRect{398.0f, 238.0f, 204.0f, lineHeight}));
  // The arrow centred under the background, 3 pixels up into it.
  EXPECT_EQ(layout.arrow, (GeRect{388.0f + (224.0f - 16.0f) / 2.0f, 238.0f - 10.0f + 52.0f - 3.0f, 16.0f, 10.0f}));

  // One character: a background of 70 centred on the anchor.
  layout = LayOut(kZhong, 200);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.background.w, 70.0f);
  EXPECT_EQ(layout.background.x + 35.0f, 500.0f);
  // Bad text: a lead byte cut off, a 4 KB line: whole characters, no line past the width by more
  // than one character, every character kept.
  layout = LayOut(Characters(3) + "\xD6", 200);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].substr(0, 6), Characters(3));
  layout = LayOut(Characters(2048), 200);
  ASSERT_EQ(layout.lines.size(), 121u);  // 2048 = 120 x 17 + 8
  std::string joined;
  for (const std::string& line : layout.lines) {
    EXPECT_LE(line.size(), 34u);
    joined += line;
  }
  EXPECT_EQ(joined, Characters(2048));
}

TEST_F(ChatBubbleTest, AStyleByNameReplacesTheDefaultOnlyWhenItExists) {
  EXPECT_EQ(LayOut("hi", 200, "Loud").font, &loud);
  EXPECT_EQ(LayOut("hi", 200, "NoSuchStyle").font, &font);
  EXPECT_EQ(LayOut("hi", 200).font, &font);
  AxChatBubble::Bubble empty;
  AxChatBubble::Layout layout;
  EXPECT_FALSE(bubbles->LayOut(empty, 500.0f, 300.0f, layout)) << "an empty text draws nothing";
}

TEST_F(ChatBubbleTest, OneBubbleASpeakerRestartedByItsNextLineAndGoneAfterItsTime) {
  bubbles->SetUnitText(1, "first", "", 5.0f, 200);
  bubbles->Update(3.0f);
  bubbles->SetUnitText(1, "second", "Loud", 5.0f, 200);
  ASSERT_EQ(bubbles->GetBubbles().size(), 1u);
  EXPECT_EQ(bubbles->GetBubbles()[0].text, "second");
  EXPECT_EQ(bubbles->GetBubbles()[0].style, "Loud");
  EXPECT_EQ(bubbles->GetBubbles()[0].elapsed, 0.0f);
  // Elapsed equal to the duration survives one more update.
  bubbles->Update(5.0f);
  bubbles->Update(0.1f);
  ASSERT_EQ(bubbles->GetBubbles().size(), 1u);
  bubbles->Update(0.1f);
  EXPECT_TRUE(bubbles->GetBubbles().empty());

  // Speakers that cannot show one: not found, or their head left of the screen.
  bubbles->SetUnitText(7, "nobody", "", 5.0f, 200);
  bubbles->SetUnitText(9, "off screen", "", 5.0f, 200);
  EXPECT_TRUE(bubbles->GetBubbles().empty());
  // A bubble whose speaker walks off the screen stays as it is, and is not drawn.
  bubbles->SetUnitText(2, "here", "", 5.0f, 200);
  Heads()[2] = GePoint{100.0f, 900.0f};
  bubbles->SetUnitText(2, "gone", "", 5.0f, 200);
  ASSERT_EQ(bubbles->GetBubbles().size(), 1u);
  EXPECT_EQ(bubbles->GetBubbles()[0].text, "here");
  bubbles->Render();
  EXPECT_TRUE(uitest::ImageDraws().empty());
}

TEST_F(ChatBubbleTest, RenderDrawsTheBackgroundTheArrowAndEachLineInWhite) {
  bubbles->SetUnitText(1, Characters(30), "", 5.0f, 200);
  bubbles->SetUnitText(2, "ok", "", 5.0f, 200);
  bubbles->Render();
  const auto& draws = uitest::ImageDraws();
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].image, "Frame");
  EXPECT_EQ(draws[1].image, "Arrow");
  EXPECT_EQ(draws[0].rect, LayOut(Characters(30), 200).background);
  for (const auto& d : draws) EXPECT_EQ(d.colour.a, 1.0f);
  ASSERT_EQ(font.draws.size(), 3u);
  EXPECT_EQ(font.draws[0].text, Characters(17));
  EXPECT_EQ(font.draws[1].layout.y, font.draws[0].layout.y + 16.0f);
  EXPECT_EQ(font.draws[2].text, "ok");
  EXPECT_EQ(bubbles->GetBubbles()[0].screenX, 500.0f);
}

// Without the default style there is no font: the configuration fails and nothing is drawn,
// while bubbles are still kept and time out. Without an image likewise.
TEST_F(ChatBubbleTest, AMissingStyleOrImageFailsTheConfigurationCleanly) {
  GeStyleManager::GetInstance().Clear();
  GeStyleManager::GetInstance().SetLoaded(true);
  AxChatBubble plain;
  EXPECT_FALSE(plain.LoadConfig());
  plain.SetScreenRect(GeRect{0.0f, 0.0f, 1024.0f, 768.0f});
  plain.SetUnitText(1, "kept", "", 5.0f, 200);
  plain.Render();
  EXPECT_TRUE(uitest::ImageDraws().empty());
  EXPECT_EQ(plain.GetBubbles().size(), 1u);
  AddStyle(AxChatBubble::kDefaultStyle, &font, GeColor{});
  ui->recorder->Define("GetChatBubble_ArrowImage", "'Bubble.Missing'");
  EXPECT_FALSE(plain.LoadConfig());
  plain.Render();
  EXPECT_TRUE(uitest::ImageDraws().empty());
  plain.Update(5.1f);
  plain.Update(0.1f);
  EXPECT_TRUE(plain.GetBubbles().empty());
}

}  // namespace chatbubbletest
