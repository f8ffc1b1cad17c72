// The requirement rows of the achievement panel: pools that reuse detached rows, the layout and
// resources from the interface scripts, and the rows' contents; a counter row drawn through the
// drawing backend.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "engine/config/FcfDocument.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "lauxlib.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace ach_widget_tests {

namespace pt = platform::test;

// Rectangle k is (4k, 4k+1, 4k+2, 4k+3); resources are "res<n>", the digit format "d%d".
constexpr const char* kLook =
    "function GetAchRequireLayout(n) return n end\n"
    "function GetAchResourceTable(i) if i == 8 then return 'd%d' end return 'res' .. i end\n"
    "function GetStringTableString(k) local t = {E_STRING_ACHV_COUNTER_TEXT = '%d/%d', "
    "E_STRING_ACHV_MATCH_YES = 'yes %s', E_STRING_ACHV_MATCH_NO = 'no %s', E_STRING_ACHV_COUNTER_CUSTOM = ' %d of %d'} "
    "return t[k] end";

// Rows are built from window types and script functions, so each test first calls Look to define
// the layout, resources and texts, then makes rows through the free MakeAch functions. The pools
// behind those functions are not members of the fixture, so their content is shared state that has
// to be emptied between tests.
class AchWidgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(s.started);
    RegisterWidgetFactories(s.module->GetFactoryRegistry());
    RegisterHypertextFactories(s.module->GetFactoryRegistry());
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  }
  // The size checks below count from an empty pool, so rows left by one test would break the next.
  // This runs before the members are destroyed, while the window module in s can still destroy the
  // rows.
  void TearDown() override {
    for (int32_t p = 0; p < int32_t(AxAchWidgetPool::kCount); ++p) DestroyAchWidgetPool(AxAchWidgetPool(p));
  }
  // A failed ASSERT here returns from Look only; the test goes on with whatever functions the
  // script managed to define.
  void Look(const char* source = kLook) { ASSERT_EQ(luaL_dostring(L, source), 0); }
  // The bar is child 0 of a counter row and the text is child 1. The fill comes back as property
  // text, hence the conversion.
  static float Progress(GeWindow* row) {
    std::string value;
    row->GetChild(0)->GetProperty("Progress", value);
    return std::stof(value);
  }

  uitest::UIInputScope s;
  lua_State* L = nullptr;
};

TEST_F(AchWidgetTest, PlacedRowsAreNotReusedDetachedOnesAre) {
  Look();
  GeWindow* first = MakeAchMatchRow(true, "A");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), "ACWC_MATCH_TEXT");
  EXPECT_EQ(first->GetText(), "yes A");
  // Having a parent is what marks a row as in use. Once first hangs under the root, the next
  // request has to make a new window.
  s.root->AddChild(first);
  GeWindow* second = MakeAchMatchRow(false, "B");
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetText(), "no B");
  // Removing a child detaches it without destroying it. Now both rows are free, as second was
  // never placed, and the one made earlier is expected back with its text rewritten.
  s.root->RemoveChild(first);
  EXPECT_EQ(MakeAchMatchRow(false, "C"), first);
  EXPECT_EQ(first->GetText(), "no C");
  EXPECT_EQ(GetAchWidgetPool(AxAchWidgetPool::kMatch).size(), 2u);
  // A row destroyed by its panel leaves the pool instead of being handed out.
  s.root->AddChild(first);
  s.module->DestroyWindow(first);
  EXPECT_EQ(GetAchWidgetPool(AxAchWidgetPool::kMatch).size(), 1u);
  DestroyAchWidgetPool(AxAchWidgetPool::kMatch);
  EXPECT_TRUE(GetAchWidgetPool(AxAchWidgetPool::kMatch).empty());
}

// A pooled row a script destroyed leaves the pool: the window that takes its handle next is
// neither handed out and written as a row nor destroyed with the pool.
TEST_F(AchWidgetTest, AWindowThatTookADestroyedRowsHandleIsNoRow) {
  Look();
  GeWindow* row = MakeAchMatchRow(true, "A");
  ASSERT_NE(row, nullptr);
  // Taken before the destruction, since row must not be dereferenced afterwards.
  const uint32_t handle = row->GetHandle();
  s.module->DestroyWindowByHandle(handle);
  GeWindow* other = s.module->CreateAndRegisterWindow("GeStaticText", "Other", "");
  ASSERT_NE(other, nullptr);
  // The rest proves something only if the new window really has the old handle: a pool that looked
  // its rows up by handle alone would then take other for its row.
  ASSERT_EQ(other->GetHandle(), handle) << "the freed handle is taken again";
  other->SetText("mine");
  EXPECT_TRUE(GetAchWidgetPool(AxAchWidgetPool::kMatch).empty());
  GeWindow* next = MakeAchMatchRow(false, "B");
  EXPECT_NE(next, other);
  EXPECT_EQ(other->GetText(), "mine");
  DestroyAchWidgetPool(AxAchWidgetPool::kMatch);
  EXPECT_EQ(s.module->GetWindow(handle), other);
  // The window belongs to this test, not to a pool, so TearDown would not remove it.
  s.module->DestroyWindow(other);
}

TEST_F(AchWidgetTest, CounterRowsFillTheBarAndFormatChecked) {
  Look();
  // The fraction is current over target, held between 0 and 1: 9 of 8 gives 1 and -4 of 8 gives 0.
  // A target of 0 counts as full instead of dividing. The text keeps the numbers as given.
  const struct {
    int32_t current, target;
    float fraction;
    const char* text;
  } rows[] = {{3, 8, 0.375f, "3/8"}, {5, 0, 1.0f, "5/0"}, {-4, 8, 0.0f, "-4/8"}, {9, 8, 1.0f, "9/8"}};
  for (const auto& r : rows) {
    GeWindow* row = MakeAchCounterTextRow(r.current, r.target);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetName(), "ACWC_PROGRESS_BG");
    EXPECT_FLOAT_EQ(Progress(row), r.fraction) << r.text;
    EXPECT_EQ(row->GetChild(1)->GetText(), std::string("<anchor|horz=center|vert=center><style|value=res2>") + r.text);
    // The bar uses rectangle 1, which is layout numbers 4 to 7; the look returns each index as its
    // own value, so the numbers show which entries were read.
    EXPECT_EQ(row->GetChild(0)->GetRect(), (GeRect{4, 5, 6, 7}));
  }
  EXPECT_EQ(GetAchWidgetPool(AxAchWidgetPool::kProgress).size(), 1u) << "unplaced: the same row each time";
  // A table text used as a format cannot reach beyond its arguments.
  GeWindow* row = MakeAchCounterRow("%s%s%s%n %d", 1, 2);
  // Only %d is replaced. The single one takes the current value 1, the target 2 finds no place,
  // and the other conversions stay as plain text.
  EXPECT_EQ(row->GetChild(1)->GetText(), "<anchor|horz=center|vert=center><style|value=res2>%s%s%s%n 1");

  // The statistic kind: target 1 a match line, 0 nothing, else a counter with the entry's text.
  AxRequireStatistic statistic;
  AxAchRequireState state;
  state.text = "kills";
  state.param2 = 0;
  EXPECT_EQ(statistic.CreateWidget(state), nullptr);
  state.param2 = 1;
  EXPECT_EQ(statistic.CreateWidget(state)->GetName(), "ACWC_MATCH_TEXT");
  state.param2 = 4;
  state.current = 2;
  // The entry's text is put in front of the custom counter format, whose leading blank separates
  // the two.
  EXPECT_EQ(statistic.CreateWidget(state)->GetChild(1)->GetText(),
            "<anchor|horz=center|vert=center><style|value=res2>kills 2 of 4");
}

TEST_F(AchWidgetTest, WithoutResourcesTheStyleIsEmpty) {
  // Only the string function is defined here, so neither layout nor resources can be asked for;
  // the row is still made, with an empty rectangle.
  Look("function GetStringTableString(k) return '%d/%d' end");
  GeWindow* row = MakeAchCounterTextRow(1, 2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetChild(1)->GetText(), "<anchor|horz=center|vert=center><style|value=>1/2");
  EXPECT_EQ(row->GetRect(), (GeRect{}));
}

TEST_F(AchWidgetTest, SeriesDigitsAndAchievementRows) {
  Look();
  // A single digit sits at rectangle 10; two digits use rectangles 11 and 12. 123 still shows just
  // two digits, and -3 is laid out like a one-digit number.
  const struct {
    int32_t points;
    bool second;
    GeRect firstAt;
  } rows[] = {{123, true, GeRect{44, 45, 46, 47}}, {7, false, GeRect{40, 41, 42, 43}}, {-3, false, GeRect{40, 41, 42, 43}},
              {10, true, GeRect{44, 45, 46, 47}}};
  for (const auto& r : rows) {
    GeWindow* row = MakeAchSerialRow(r.points, "icon", "N", "D");
    ASSERT_NE(row, nullptr);
    // The child count is the same for one digit or two: the second digit is hidden, not removed,
    // so its visibility has to be set for each row made.
    EXPECT_EQ(row->GetChildCount(), 6);
    EXPECT_EQ(row->GetChild(3)->GetRect(), r.firstAt) << r.points;
    EXPECT_TRUE(row->GetChild(3)->IsVisible(false));
    EXPECT_EQ(row->GetChild(4)->IsVisible(false), r.second) << r.points;
    if (r.second) { EXPECT_EQ(row->GetChild(4)->GetRect(), (GeRect{48, 49, 50, 51})); }
  }
  EXPECT_EQ(AchIconPath("sword"), "icons/sword.tga");
  for (const char* bad : {"../x", "a\\b", "c:d", ""}) EXPECT_EQ(AchIconPath(bad), "") << bad;
  GeWindow* row = MakeAchAchievementRow("icon", "Name", "Desc", true);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetChild(2)->GetText(), "Name");
  // Rectangle 4 is (16, 17, 18, 19), and the fourth number is the height.
  EXPECT_FLOAT_EQ(row->GetSize().h, 19.0f) << "the back rectangle's height";
}

// ---- drawn through the backend

class AchWidgetDrawTest : public widgetdraw::WidgetDrawFixture {};

TEST_F(AchWidgetDrawTest, CounterRowBarFillsItsShare) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  constexpr uint32_t kBack = 0xFF202080u, kBar = 0xFF20E020u;
  const uint32_t swatches[] = {kBack, kBar};
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\ach.tga\nW = 64\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  // Back covers 8 to 24 and Bar 40 to 56 of the 64 wide texture, so both stay 8 pixels clear of
  // its middle.
  files.Put("UI\\Config\\Imageset\\Ach.fcf",
            "TextureFilename = ui\\ach.tga\nImage Back\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n"
            "Image Bar\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\ach.tga", widgetdraw::SwatchTga(swatches, 2));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  // Black differs from both swatches, so a pixel nothing was drawn on matches neither colour.
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  RegisterHypertextFactories(s.module->GetFactoryRegistry());
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  // The background at (100, 100, 320, 24), the bar inside at (20, 4, 240, 16).
  ASSERT_EQ(luaL_dostring(L, "local r = {100, 100, 320, 24, 20, 4, 240, 16, 0, 0, 0, 0}\n"
                             "function GetAchRequireLayout(n) return r[n + 1] or 0 end\n"
                             "local res = {[0] = 'Ach.Back', [1] = 'Ach.Bar'}\n"
                             "function GetAchResourceTable(i) return res[i] or '' end\n"
                             "function GetStringTableString(k) return '%d/%d' end"),
            0);
  GeWindow* row = MakeAchCounterTextRow(3, 8);
  ASSERT_NE(row, nullptr);
  auto* back = dynamic_cast<GeStaticImage*>(row);
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->GetImageObject().Get()) << "Ach.Back";
  ScreenShot shot;
  ASSERT_TRUE(Shoot(row, shot));
  // Along the bar's middle row: green up to 3/8 of the bar, the background after (rectangles in
  // the interface scale).
  const float sc = s.module->GetScreenScale();
  // At scale 1 this gives y = 112, the middle of the 16 high bar, from = 120 and edge = 120 + 90 =
  // 210.
  const int y = int((100 + 4 + 8) * sc), from = int(120 * sc), edge = int((120 + 240.0f * 3 / 8) * sc);
  int lastGreen = -1;
  for (int x = 0; x < 640; ++x)
    if (widgetdraw::Near(shot.At(x, y), kBar)) lastGreen = x;
  // The scan keeps only the last green pixel, so the next check confirms that the bar also begins
  // at its left end. With no green at all the value is 0, far from the edge.
  EXPECT_NEAR(lastGreen + 1, edge, 2);
  EXPECT_TRUE(widgetdraw::Near(shot.At(from + 2, y), kBar));
  EXPECT_TRUE(widgetdraw::Near(shot.At(edge + 4, y), kBack));
  EXPECT_TRUE(widgetdraw::Near(shot.At(int(105 * sc), int(102 * sc)), kBack));
  // This fixture does not have the TearDown of AchWidgetTest, so the pool is emptied here while
  // the local s is still alive.
  DestroyAchWidgetPool(AxAchWidgetPool::kProgress);
}

}  // namespace ach_widget_tests
