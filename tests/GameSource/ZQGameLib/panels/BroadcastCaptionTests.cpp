// The broadcast caption: lines cut at "<br>", pieces at colour tags, the board's room made by
// priority and the lanes pushing older notices up.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxBroadcastCaption.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingScriptModule.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// A font of 8 pixels per byte and 16-pixel lines that records what it draws.
class FixedFont final : public GeFont {
public:
  explicit FixedFont(const char* name = "Fixed") : m_name(name) {}
  struct Drawn {
    std::string text;
    float x, y;
    GeColor colour;
    int32_t effect;
    float alpha;
    float top;  // where the font puts the text's top in the layout box
  };
  std::vector<Drawn> drawn;

  const char* GetName() const override { return m_name.c_str(); }
  float GetLineHeight() const override { return 16.0f; }
  float GetTextHeight() const override { return 16.0f; }
  float GetBaselineOffset() const override { return 12.0f; }
  std::vector<float> GetCaretPositions(const char*, int32_t) override { return {0.0f}; }
  uint32_t MeasureCharacters(const char16_t*, float*, uint32_t, int32_t) override { return 0; }
  float GetTextWidth(const char* text, int32_t) override { return 8.0f * float(std::string(text).size()); }
  float GetTextWidthW(const char16_t*, int32_t) override { return 0.0f; }
  void DrawText(const char*, const GeRect&, const GeRect&, const GeColor*, int32_t, int32_t, int32_t, const GeColor*,
                const float*, int32_t, uint32_t, float, const GeQuadTransform*) override {}
  void DrawTextEx(const char* text, const GeRect& layout, const GeRect&, const GeColor* bottom, const GeColor*, int32_t,
                  int32_t verticalAlign, int32_t effect, const GeColor*, const float*, int32_t, uint32_t, float alpha,
                  const GeQuadTransform*) override {
    const float top = layout.y + (verticalAlign == 1   ? (layout.h - GetTextHeight()) * 0.5f
                                  : verticalAlign == 2 ? layout.h - GetTextHeight()
                                                       : 0.0f);
    drawn.push_back({text, layout.x, layout.y, *bottom, effect, alpha, top});
  }
  void ResetGlyphs() override {}
  int32_t ReleaseUnusedTexture() override { return 0; }

private:
  std::string m_name;
};

bool Same(const GeColor& a, const GeColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

const GeColor kRed{1.0f, 0.0f, 0.0f, 1.0f};
const GeColor kNone{};

TEST(BroadcastCaptionTest, MessagesSplitIntoLinesAndPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a<br>b", {"a", "b"}},
      {"a<br><br>b", {"a", "", "b"}},
      {"a<br>", {"a"}},
      {"<br>", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(AxSplitCaptionLines(c.text), c.lines) << c.text;

  const GeColor fill = GeColorHelper::StringToColor("FF82FC00");
  const GeColor outline = GeColorHelper::StringToColor("FF171109");
  // Text, a red tag, text: two pieces, the first without a visible outline.
  std::vector<AxCaptionPiece> p = AxParseCaptionLine("ab<FFFF0000>cd");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].text, "ab");
  EXPECT_TRUE(Same(p[0].fillColor, fill));
  EXPECT_TRUE(Same(p[0].effectColor, kNone));
  EXPECT_EQ(p[1].text, "cd");
  EXPECT_TRUE(Same(p[1].fillColor, kRed));
  EXPECT_TRUE(Same(p[1].secondColor, kRed));
  EXPECT_TRUE(Same(p[1].effectColor, outline));
  // An unclosed tag drops the rest; a tag that is no colour reads as zero.
  p = AxParseCaptionLine("ab<FFFF0000 cd");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].text, "ab");
  p = AxParseCaptionLine("<zz>x");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_TRUE(Same(p[1].fillColor, kNone));
  // A tag over 259 bytes is skipped to its ">", the text after it kept.
  p = AxParseCaptionLine("a<" + std::string(400, 'F') + ">b");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].text, "b");
}

class BroadcastAreaTest : public ::testing::Test {
protected:
  void SetUp() override {
    area.Configure(&font, 100, 20, 3);
    area.SetScreenWidth(800.0f);
    area.SetEnabled(true);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const AxBroadcastEntry& e : area.GetEntries())
      for (const auto& line : e.lines) out.push_back(line.empty() ? "" : line[0].text);
    return out;
  }
  FixedFont font;
  AxBroadcastArea area;
};

TEST_F(BroadcastAreaTest, LinesAreCentredAndAlignedToTheBottom) {
  area.AddMessage("abcd<br><br>ef<FFFF0000>gh", 1.0f, 1.0f, 1);
  ASSERT_EQ(Shown(), (std::vector<std::string>{"abcd", "ef"}));  // the empty line dropped
  const auto& lines = area.GetEntries().front().lines;
  EXPECT_EQ(lines[0][0].x, (800.0f - 32.0f) / 2.0f);
  EXPECT_EQ(lines[1][1].x, lines[1][0].x + 16.0f);
  EXPECT_EQ(lines[0][0].y, 100.0f + 20.0f);  // one free line above
  EXPECT_EQ(lines[1][0].y, 140.0f);
  area.AddMessage("a<br>b<br>c<br>d", 1.0f, 1.0f, 9);  // more lines than the area: never shown
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_TRUE(area.GetWaiting().empty());
  area.Render();
  ASSERT_EQ(font.drawn.size(), 3u);
  EXPECT_EQ(font.drawn[2].effect, 2);
  EXPECT_TRUE(Same(font.drawn[2].colour, kRed));
  // Each coloured run's text stands in its own line.
  for (const FixedFont::Drawn& d : font.drawn) {
    EXPECT_GE(d.top, d.y) << d.text;
    EXPECT_LE(d.top + font.GetTextHeight(), d.y + 20.0f) << d.text;
  }
}

TEST_F(BroadcastAreaTest, RoomIsMadeByPriorityAndALowerMessageWaits) {
  area.AddMessage("old", 1.0f, 1.0f, 5);
  area.SetNow(1.0f);
  area.AddMessage("mid", 1.0f, 1.0f, 5);
  area.SetNow(2.0f);
  area.AddMessage("top", 1.0f, 1.0f, 7);
  // Equal priorities: the older goes first.
  area.AddMessage("new", 1.0f, 1.0f, 5);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"mid", "new", "top"}));
  // A lower priority into the full area waits until a line fades.
  area.AddMessage("low", 0.5f, 0.0f, 1);
  EXPECT_EQ(Shown().size(), 3u);
  ASSERT_EQ(area.GetWaiting().size(), 1u);
  area.Update(1.0f);  // the holds run out
  area.Update(1.0f);  // everything fades; the waiting one comes in
  EXPECT_EQ(Shown(), (std::vector<std::string>{"low"}));
  EXPECT_TRUE(area.GetWaiting().empty());
}

TEST(CaptionLaneTest, ATwoItemLaneKeepsTheLastTwoNewestAtTheBottom) {
  FixedFont font;
  AxCaptionLane lane;
  EXPECT_EQ(lane.Init(&font, 50.0f, 2, 800.0f), 50.0f + 2 * 16.0f * 1.2f);
  for (const char* text : {"one", "two", "three"}) lane.AddMessage(text, kRed);
  const auto& items = lane.GetItems();
  EXPECT_EQ(items[0].text, "two");
  EXPECT_EQ(items[1].text, "three");
  EXPECT_EQ(items[0].y, 50.0f);
  EXPECT_EQ(items[1].y, 50.0f + 16.0f * 1.2f);
  EXPECT_EQ(items[1].x, 400.0f - 20.0f);
  lane.Update(2.4f);
  lane.Update(0.4f);
  EXPECT_NEAR(items[1].alpha, 0.5f, 1e-5f);
  lane.Update(0.4f);
  EXPECT_FALSE(items[1].active);
}

TEST(ScrollCaptionTest, NoticeKindsPickLaneAndColour) {
  struct Case {
    int32_t kind, lane;
    const char* colour;
  } cases[] = {{0, 2, "FF47EDF3"}, {1, 1, "FFAAFC0C"}, {2, 3, "FFFFFF00"}, {3, 2, "FFFF0000"},
               {4, 3, "FFFF0000"}, {5, 2, "FF00FF00"}, {6, 2, "FFAAFC0C"}, {7, 0, nullptr}, {-1, 0, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(GeScrollCaption::NoticeLane(c.kind), c.lane) << c.kind;
    if (c.colour) { EXPECT_TRUE(Same(GeScrollCaption::NoticeColor(c.kind), GeColorHelper::StringToColor(c.colour))); }
  }
}

bool CaptionLua(const char* code) {
  lua_State* L = GeLuaCall::GetState();
  return L && luaL_dostring(L, code) == 0;
}

// The caption as the scripts configure it: interface fonts 3 (lanes) and 4 (board) from the
// interface strings, the four settings limited.
class ScrollCaptionConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();  // the fonts are engine objects, whichever test ran before
    scripts = std::make_unique<RecordingScriptModule>();
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->SetScreenRect(GeRect{0.0f, 0.0f, 800.0f, 600.0f});
    board = static_cast<FixedFont*>(screen->RegisterFont(new FixedFont("Board")));
    lane = static_cast<FixedFont*>(screen->RegisterFont(new FixedFont("Lane")));
    Settings(100, -20, 3, 1.25);
    scripts->Recorder().Define("GetStringTableSize", "211");
    CaptionLua(
        "function LoadStringTables(i) if i == 9 then return 'Lane' elseif i == 10 then return 'Board' end "
        "return '' end");
    CreateUIStringTable();
  }
  void TearDown() override {
    DestroyUIStringTable();
    GeScreenModuleImpl::DestroyInstance();
    scripts.reset();
  }
  void Settings(double position, double offset, double lines, double spacing) {
    scripts->Recorder().Define("GetBroadcastPosition", std::to_string(position));
    scripts->Recorder().Define("GetBroadcastOffset", std::to_string(offset));
    scripts->Recorder().Define("GetBroadcastMaxLine", std::to_string(lines));
    scripts->Recorder().Define("GetBroadcastLinespace", std::to_string(spacing));
  }
  std::unique_ptr<RecordingScriptModule> scripts;
  FixedFont* board = nullptr;
  FixedFont* lane = nullptr;
};

TEST_F(ScrollCaptionConfigTest, TheBoardAndLanesStackBelowThePosition) {
  GeScrollCaption caption;
  ASSERT_TRUE(caption.LoadConfig());
  // Board lines of int(16 x 1.25) = 20: 3 x 20 - 20 + 100 = 140; lane lines of 16 x 1.2.
  EXPECT_EQ(caption.GetBoardLineHeight(), 20);
  EXPECT_EQ(caption.GetLaneTop(0), 140.0f);
  EXPECT_FLOAT_EQ(caption.GetLaneTop(1), 140.0f + 1 * 19.2f);
  EXPECT_FLOAT_EQ(caption.GetLaneTop(2), 140.0f + 3 * 19.2f);
  // Three notices of kind 5: the lane of two shows the last two, the newest at the bottom, in
  // the lane font, centred on the screen.
  for (const char* text : {"one", "two", "three"}) caption.AddNotice(text, 5);
  caption.AddNotice("ignored", 7);
  const auto& items = caption.GetLane(1).GetItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "two");
  EXPECT_EQ(items[1].text, "three");
  EXPECT_FLOAT_EQ(items[1].y, 140.0f + 2 * 19.2f);
  EXPECT_EQ(items[1].x, 400.0f - 20.0f);
  EXPECT_TRUE(Same(items[1].fillColor, GeColorHelper::StringToColor("FF00FF00")));
  for (int other : {0, 2})
    for (const AxCaptionLaneItem& item : caption.GetLane(other).GetItems()) EXPECT_FALSE(item.active);
  // Without the interface module nothing is drawn.
  caption.Render();
  EXPECT_TRUE(lane->drawn.empty());
  // A new screen width lays the lanes out again.
  GeScreenModuleImpl::Peek()->SetScreenRect(GeRect{0.0f, 0.0f, 1000.0f, 600.0f});
  caption.OnResolutionChanged();
  EXPECT_EQ(items[1].x, 500.0f - 20.0f);
}

// The texts are drawn over the forms, so they step aside for the box that shows: the board and the
// lanes move up or down together by the least distance that keeps each shown text 4 pixels clear
// of every box and on the screen, and go back once nothing is in the way. (Board lines of 20 from
// 100, lanes from 140 in lines of 19.2 on 800 x 600; the red notice, 24 wide, stands in lane 2's
// lower slot at 178.4, drawn 20 high.)
TEST_F(ScrollCaptionConfigTest, TheTextsKeepClearOfTheBoxesThatShow) {
  GeScrollCaption caption;
  ASSERT_TRUE(caption.LoadConfig());
  caption.AddNotice("red", 3);
  const AxCaptionLaneItem& red = caption.GetLane(1).GetItems()[1];
  ASSERT_TRUE(red.active);
  ASSERT_FLOAT_EQ(red.y, 178.4f);
  const float home = red.y;
  const struct {
    const char* what;
    std::vector<GeRect> boxes;
    float moved;
  } cases[] = {
      {"nothing in the way", {}, 0.0f},
      {"a box beside the text", {{0, 150, 380, 100}}, 0.0f},
      // The welcome box's place below a target's head frame: 74.4 up is nearer than 113.6 down.
      {"a box over the text: just above it", {{352, 128, 320, 160}}, 128.0f - 4.0f - 20.0f - home},
      {"gone: back home", {}, 0.0f},
      {"no room above: just below", {{300, 10, 200, 200}}, 214.0f - home},
      {"a box and its question below it: below both", {{300, 0, 200, 160}, {300, 164, 200, 100}}, 268.0f - home},
      {"a box as high as the screen: nowhere, so home", {{350, 0, 100, 600}}, 0.0f},
      {"an empty box is none", {{350, 170, 0, 0}}, 0.0f},
  };
  for (const auto& c : cases) {
    caption.KeepClearOf(c.boxes);
    EXPECT_FLOAT_EQ(caption.GetMoved(), c.moved) << c.what;
    EXPECT_FLOAT_EQ(red.y, home + c.moved) << c.what;
    EXPECT_EQ(red.x, 400.0f - 12.0f) << c.what;
  }
  // A screen that shrank under the text: onto it, at its bottom edge; back once it is large again.
  GeScreenModuleImpl::Peek()->SetScreenRect(GeRect{0.0f, 0.0f, 800.0f, 190.0f});
  caption.KeepClearOf({});
  EXPECT_FLOAT_EQ(red.y + 20.0f, 190.0f);
  GeScreenModuleImpl::Peek()->SetScreenRect(GeRect{0.0f, 0.0f, 800.0f, 600.0f});
  caption.KeepClearOf({});
  EXPECT_FLOAT_EQ(red.y, home);
  // The board moves with the lanes, and what comes while they are moved comes where they stand:
  // the board's line at the bottom of its three (140), the newer notice in the lower slot.
  caption.KeepClearOf({{352, 128, 320, 160}});
  const float moved = caption.GetMoved();
  ASSERT_LT(moved, 0.0f);
  caption.AddBoardText("news", 1.0f, 5.0f, 1);
  caption.AddNotice("again", 3);
  ASSERT_EQ(caption.GetArea().GetEntries().size(), 1u);
  EXPECT_FLOAT_EQ(caption.GetArea().GetEntries().front().lines[0][0].y, 140.0f + moved);
  EXPECT_FLOAT_EQ(caption.GetLane(1).GetItems()[1].y, home + moved);
  EXPECT_EQ(caption.GetLane(1).GetItems()[1].text, "again");
  // Both stand clear, above the box, where the notice alone stood.
  caption.KeepClearOf({{352, 128, 320, 160}});
  EXPECT_FLOAT_EQ(caption.GetMoved(), moved);
  const std::vector<GeRect> shown = caption.ShownTextRects();
  EXPECT_EQ(shown.size(), 3u) << "the board's line and both notices";
  for (const GeRect& r : shown) EXPECT_LE(r.y + r.h + 4.0f, 128.0f) << r.x;
  caption.KeepClearOf({});
  EXPECT_FLOAT_EQ(caption.GetArea().GetEntries().front().lines[0][0].y, 140.0f);
  EXPECT_FLOAT_EQ(caption.GetLane(1).GetItems()[1].y, home);
}

TEST_F(ScrollCaptionConfigTest, SettingsOutOfRangeAreLimited) {
  struct Case {
    double position, offset, lines, spacing;
    int32_t maxLines;
    float lineSpacing;
  } cases[] = {
      {100, 0, 0, 0, 1, 0.1f},        // no lines: one; no spacing: 0.1
      {100, 0, 50, 20, 20, 10.0f},    // 50 lines: 20; spacing up to 10
      {-5, -5000, 3, 1, 3, 1.0f},     // position from 0, offset from -1000
  };
  for (const Case& c : cases) {
    Settings(c.position, c.offset, c.lines, c.spacing);
    GeScrollCaption caption;
    ASSERT_TRUE(caption.LoadConfig());
    EXPECT_EQ(caption.GetBoardMaxLines(), c.maxLines) << c.lines;
    EXPECT_FLOAT_EQ(caption.GetLineSpacing(), c.lineSpacing) << c.spacing;
    const float top = float(caption.GetBoardLineHeight() * c.maxLines) + float(std::max(c.offset, -1000.0)) +
                      float(std::max(c.position, 0.0));
    EXPECT_FLOAT_EQ(caption.GetLaneTop(0), top);
  }
  // A font name that names no font: the configuration fails, and notices show nothing.
  CaptionLua("function LoadStringTables(i) if i == 10 then return 'Nothing' end return 'Lane' end");
  CreateUIStringTable();
  GeScrollCaption caption;
  EXPECT_FALSE(caption.LoadConfig());
  caption.AddNotice("dropped", 3);
  caption.Render();
  EXPECT_TRUE(lane->drawn.empty());
}

}  // namespace
