// The world map's filter list: its rows and their stored choices, the ids each map lists, the
// text it puts on its window, and the settings file written and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "GameSource/ZQGameLib/panels/UserCheckList.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeWindow.h"

namespace {

// Records the text pushed to a window, so the tests can count redraws as well as read the latest
// one. The fixture mounts the file system, names the UserData folder and registers this window
// type with the UI factory before a test makes one. The first test takes one list through changes
// of rows, map ids, current key and choices, then builds a second list that must pick up the
// stored choices. The second test covers the map helpers: the delayed show, the image point test
// and the copying of a mark's texts.
class TextWindow : public GeWindow {
public:
  explicit TextWindow(const char* name) : GeWindow(name) {}
  // A null text is recorded as an empty string, since a std::string must not be built from null.
  // The base method is not called, so texts is the place to look for what was drawn.
  void SetText(const char* text) override { texts.push_back(text ? text : ""); }
  std::vector<std::string> texts;
};

class UserCheckListTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A function-local static is initialised once per process, so later tests of this fixture
    // reuse the first mount's result instead of adding the directory again.
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    ASSERT_TRUE(mounted);
    FcfDocument folders;
    const std::string table = "UserData = User\\Data\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
    uitest::RegisterTestType<TextWindow>(ui.module->GetFactoryRegistry(), "CheckListText");
  }
  TextWindow* MakeWindow() { return ui.Make<TextWindow>("CheckListText", "CheckListText"); }
  uitest::UIModuleScope ui;
  TempDir dir;
};

// Builds the expected markup of one row. The icon name gets the suffix _S: Flag_Ferry is drawn
// from Flag_Ferry_S.
std::string Row(int checked, int id, const std::string& label, const std::string& icon) {
  return "<chkbox|check=" + std::to_string(checked) + "|id=" + std::to_string(id) + ">" + label + " <img|file=" + icon +
         "_S|scale=1>";
}

TEST_F(UserCheckListTest, RowsShowByMapAndUncheckingAllUnchecksAndSavesEveryRow) {
  UserCheckList list;
  ASSERT_EQ(list.GetRows().size(), 3u);
  EXPECT_EQ(list.GetRows()[0].label, "全部选择");
  EXPECT_EQ(list.GetRows()[0].icon, "Flag_V50.IO_All");
  EXPECT_EQ(list.GetRows()[1].label, "交任务");
  EXPECT_EQ(list.GetRows()[2].label, "接任务");
  list.AddRow(7, "Shop", "Flag_Shop");
  list.AddRow(8, "Ferry", "Flag_Ferry");
  list.AddRow(7, "Other", "Flag_Other");  // an id held before changes nothing
  ASSERT_EQ(list.GetRows().size(), 5u);
  EXPECT_EQ(list.GetRows()[3].label, "Shop");
  EXPECT_TRUE(list.IsChecked(7)) << "nothing stored: checked";
  EXPECT_TRUE(list.IsChecked(99)) << "no such row: checked";

  list.AddIdForKey(1001, 8);
  list.AddIdForKey(1001, -2);
  list.AddIdForKey(1001, 8);  // once
  EXPECT_TRUE(list.ContainsId(1001, 8));
  EXPECT_FALSE(list.ContainsId(1001, 7));
  EXPECT_FALSE(list.ContainsId(1002, 8));

  // Without a window the key does not change; with one it is shown, rows in their order.
  list.SetCurrentKey(1001);
  // If the key had been taken without a window, the next call with 1001 would count as the same
  // key and draw nothing.
  EXPECT_EQ(list.GetCurrentKey(), 0);
  TextWindow& window = *MakeWindow();
  list.SetTargetWindow(&window);
  list.SetCurrentKey(1001);
  const std::string head = "<anchor|vert=center><style|value=V5_Glob_Checkbox>";
  // The row with id -1 heads the list although map 1001 was never given that id. Row -2 comes
  // before 8 although it was added after it, and rows -3 and 7 are left out because the map does
  // not list them.
  const std::string shown = head + Row(1, -1, "全部选择", "Flag_V50.IO_All") + "<br>" +
                            Row(1, -2, "交任务", list.GetRows()[1].icon) + "<br>" + Row(1, 8, "Ferry", "Flag_Ferry");
  ASSERT_EQ(window.texts, std::vector<std::string>{shown});
  list.SetCurrentKey(1001);
  EXPECT_EQ(window.texts.size(), 1u) << "the same key draws nothing again";
  list.SetCurrentKey(1002);
  EXPECT_EQ(window.texts.back(), "") << "a map without ids: an empty list";

  // One row: stored alone, no redraw. The "all" row: every row, redrawn, saved.
  list.SetCurrentKey(1001);
  // Counted afresh because going to 1002 and back has added texts of its own; the checks below
  // compare against this number.
  const size_t drawn = window.texts.size();
  list.SetChecked(8, false);
  EXPECT_FALSE(list.IsChecked(8));
  EXPECT_EQ(window.texts.size(), drawn);
  list.SetChecked(UserCheckList::kAllRow, false);
  EXPECT_EQ(window.texts.size(), drawn + 1);
  for (const UserCheckList::Row& row : list.GetRows()) {
    SCOPED_TRACE(row.id);
    EXPECT_FALSE(row.selected);
    // Choices are stored in the section UserCheck under the row's id as text. Rows the current map
    // does not list, such as 7, are stored as well.
    const char* stored = list.GetSettings().GetValue("UserCheck", std::to_string(row.id));
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored, "0");
  }
  EXPECT_NE(window.texts.back().find(Row(0, 8, "Ferry", "Flag_Ferry")), std::string::npos);

  // The file read back by a new list: the stored choices, and a new row checked.
  list.SetChecked(-3, true);
  // Row -3 was stored as unchecked with the others and then set alone, so its true value below
  // shows that a single change reaches a new list too. Row 9 was unknown to the first list and has
  // no stored value, hence checked.
  UserCheckList again;
  again.AddRow(7, "Shop", "Flag_Shop");
  again.AddRow(9, "New", "Flag_New");
  EXPECT_FALSE(again.IsChecked(-1));
  EXPECT_FALSE(again.IsChecked(-2));
  EXPECT_TRUE(again.IsChecked(-3));
  EXPECT_FALSE(again.IsChecked(7));
  EXPECT_TRUE(again.IsChecked(9));
}

TEST_F(UserCheckListTest, TheDelayedShowWaitsHalfASecondAndThePointTestKeepsToTheImage) {
  TextWindow& window = *MakeWindow();
  window.SetVisible(true);
  MapDelayedShow show;
  show.window = window.GetRef();
  show.Arm();
  // Arm itself hides the window, which was made visible above.
  EXPECT_FALSE(window.IsVisible(false));
  show.Update(0.3f);
  EXPECT_FALSE(window.IsVisible(false));
  // 0.3 and 0.25 add up to 0.55 s, past the half second. The elapsed time then goes back to zero,
  // so another Arm starts a full wait.
  show.Update(0.25f);
  EXPECT_TRUE(window.IsVisible(false));
  EXPECT_TRUE(show.done);
  EXPECT_EQ(show.elapsed, 0.0f);
  show.Arm();
  show.Cancel();
  show.Update(1.0f);
  EXPECT_FALSE(window.IsVisible(false)) << "cancelled: it stays hidden";

  const struct {
    float x, y;
    // The image is 128 by 64 with its left and top edges inside and its right and bottom edges
    // outside: x 127.5 is in, 128 is out.
    bool in;
  } points[] = {{0, 0, true}, {127.5f, 63.9f, true}, {128, 10, false}, {10, 64, false}, {-0.1f, 5, false}};
  for (const auto& p : points) EXPECT_EQ(IsPointInMapImage(p.x, p.y, 128, 64), p.in) << p.x << "," << p.y;

  // The null in the middle must become an empty string in the record, which gives two bars in a
  // row in the joined text.
  const MiniMapMarkValue value{12, {"name", nullptr, "tip"}};
  const MiniMapMarkRecord mark = MiniMapMarkRecord::From(value);
  EXPECT_EQ(mark.id, 12);
  EXPECT_EQ(mark.texts[0] + "|" + mark.texts[1] + "|" + mark.texts[2], "name||tip");
}

}  // namespace
