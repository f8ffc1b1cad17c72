// The achievement book over its sample layout "winAchievementMain.fcf" and page scripts answering
// like the sample's: the overview's counters, bars and latest list, the category page filled from
// its category, the hidden category's button, and opening the book at an achievement.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementMain.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/AchievementMainLayout.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeUIPulldown.h"

extern "C" {
#include <lauxlib.h>
}

namespace achbookpanel {
namespace {

using panelharness::PanelHarness;
constexpr uint32_t kClick = 401;

// One page: category 10 and the hidden achievements (34) as its second button.
std::string PageScripts(int32_t hiddenIndex) {
  // The page and button arguments count from 1, as Lua tables do, so cats[1] is category 10 and
  // cats[2] the hidden category 34. Only the hidden button's index varies between tests; it is
  // spliced in as a number and is counted from 1 as well. Running this text again simply redefines
  // the same global functions.
  return "local cats = {{10, 'AxAchPage1Cat1'}, {34, 'AxAchPage1Cat2'}}\n"
         "function GetAchAllPagesCount() return 1 end\n"
         "function GetAchPageHasHide(p) return p == 1 end\n"
         "function GetAchPageCount(p) return 2 end\n"
         "function GetAchHidePageIndex(p) return " +
         std::to_string(hiddenIndex) +
         " end\n"
         "function GetAchPageCategoryID(p, c) return cats[c][1] end\n"
         "function GetAchPageCategoryWindow(p, c) return cats[c][2] end\n"
         "function GetAchPageWindowName(p) return 'AxAchPage1' end\n"
         "function GetAchPagePulldownName(p) return 'AxAchPage1Pulldown' end\n"
         "function GetAchPageTabName(p) return 'AxAchPageTab1' end\n";
}

// Open() builds the data from the bottom up: script functions, models, categories, the panel, its
// layout and last the visible form. Tests then act through clicks or direct panel calls and read
// the result back from the windows by name.
class AchievementBookTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(h.Started()); }
  // The achievement manager is shared by the whole process, so models and categories left in it
  // would show up in the next test. TearDown runs before the fixture's members are destroyed, so
  // the rows the models were built from still exist here.
  void TearDown() override { GetAchManager()->Clear(); }
  // Models 11 and 12 in category 10, 40 in the hidden category (listed once it is added).
  void Open(int32_t hiddenIndex = 2) {
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    // The scripts have to be loaded before the panel is constructed: the page count is already
    // expected to be 1 right after the constructor, before any layout is opened.
    ASSERT_EQ(luaL_dostring(L, PageScripts(hiddenIndex).c_str()), 0);
    // Each row gets its id and category before a model is built from its address. The first
    // element spells out std::tuple so that the type of the whole list can be deduced; the other
    // two convert to it.
    for (auto& [row, id, category] : {std::tuple{&rows[0], 11, 10}, {&rows[1], 12, 10}, {&rows[2], 40, 34}}) {
      row->id = id;
      row->categoryId = category;
      GetAchManager()->AddModel(new AxAchModel(row));
    }
    general = new AxAchModelsCategory();
    general->AddId(11);
    general->AddId(12);
    // Left empty on purpose although model 40 exists: a category lists only the ids added to it.
    // The pointer is kept in the fixture so that a test can add 40 later and watch the button
    // appear.
    hidden = new AxAchModelsCategory();
    GetAchManager()->SetCategory(10, general);
    GetAchManager()->SetCategory(34, hidden);
    panel = new AxUIPanelAchievementMain();
    ASSERT_EQ(panel->GetPageCount(), 1);
    ASSERT_TRUE(h.Open(panel, LayoutFixture::WithPlainButtons(achievementmainlayout::kFile,
                                                             achievementmainlayout::Manifest())));
    h.OpenForm(achievementmainlayout::kForm);
  }
  GeWindow* W(const char* name) { return h.Find(name); }
  // A window that does not exist counts as not visible, so a wrong name gives false here instead
  // of a crash.
  bool Visible(const char* name) { return W(name) && W(name)->IsVisible(false); }
  // Gives 0 for a missing window or one of another kind as well as for an empty list, because
  // dynamic_cast yields null in the first two cases.
  uint32_t Entries(const char* pulldown) {
    auto* list = dynamic_cast<GeUIPulldown*>(W(pulldown));
    return list ? list->GetEntryCount() : 0;
  }
  // The message carries the handles of both the button and the main form. Both windows are
  // dereferenced unchecked, so the layout must be open and the name must exist in it.
  void Click(const char* name) { h.Send(kClick, W(name)->GetHandle(), 0, 0, 0, W(achievementmainlayout::kForm)->GetHandle()); }

  PanelHarness h;
  AxUIPanelAchievementMain* panel = nullptr;
  tagres_achievement rows[3]{};
  AxAchModelsCategory* general = nullptr;
  AxAchModelsCategory* hidden = nullptr;
};

// Nothing is clicked here: the overview must already be the current page once the form opens. No
// achievement has been completed, so the latest list has no entries and the window for an empty
// list is shown instead.
TEST_F(AchievementBookTest, TheOverviewCountsEachFamilyAndNotesAnEmptyLatestList) {
  Open();
  EXPECT_TRUE(PanelHarness::Boxes().empty()) << "every window of the layout is found";
  EXPECT_EQ(panel->GetCurrentPage(), &panel->GetOverview());
  EXPECT_TRUE(Visible("AxAchOverviewPage"));
  // No family category in the manager: no total counts as one.
  for (const char* counter : {"AxAchFinishRadioCounter", "AxAchGeneralCounter", "AxAchActivityCounter"})
    EXPECT_EQ(W(counter)->GetText(), "0/1") << counter;
  EXPECT_EQ(W("AxAchPointsCounter")->GetText(), "0");
  EXPECT_TRUE(Visible("AxAchOverviewNoContent"));
  EXPECT_EQ(Entries("AxAchOverviewPulldown"), 0u);
}

// Follows one page through its states: category 10 with entries 11 and 12, the hidden category
// gaining 40 while category 10 stays selected, the hidden category with its single entry, and
// finally the return to the overview.
TEST_F(AchievementBookTest, TheCategoryPageListsItsCategoryAndTheHiddenButtonShowsWithItsFirstEntry) {
  Open();
  Click("AxAchPageTab1");
  // The panel counts pages from 0, so this is the page the scripts call 1.
  AxUIAchMainBasePage& page = panel->GetPage(0);
  ASSERT_EQ(panel->GetCurrentPage(), &page);
  EXPECT_FALSE(Visible("AxAchOverviewPage"));
  EXPECT_TRUE(Visible("AxAchPage1"));
  EXPECT_EQ(Entries("AxAchPage1Pulldown"), 2u);
  EXPECT_FALSE(Visible("AxAchPage1Cat2")) << "no hidden achievement listed yet";
  // A hidden achievement completes while category 10 shows: the button appears, the list stays.
  hidden->AddId(40);
  // The id goes into the category first and the panel is told afterwards, so the category is no
  // longer empty when the panel reacts. In the other order there would be nothing yet to show the
  // button for.
  panel->OnAchievementChanged(40);
  EXPECT_TRUE(Visible("AxAchPage1Cat2"));
  EXPECT_EQ(page.GetCurrentIndex(), 0);
  EXPECT_EQ(Entries("AxAchPage1Pulldown"), 2u);
  // Its button shows the hidden category.
  Click("AxAchPage1Cat2");
  EXPECT_EQ(page.GetCurrentIndex(), 1);
  EXPECT_EQ(Entries("AxAchPage1Pulldown"), 1u);
  Click("AxAchOverviewTab");
  EXPECT_EQ(panel->GetCurrentPage(), &panel->GetOverview());
  EXPECT_FALSE(Visible("AxAchPage1Pulldown"));
}

// The scripts name button 3 on a page that has two. No button matches, so the empty hidden
// category hides nothing and the second button stays visible, unlike in the test before.
TEST_F(AchievementBookTest, AHiddenIndexOutsideThePageLeavesTheButtonAsLaidOut) {
  Open(3);
  // The script's index counts from 1 and the page's from 0, so 3 becomes 2, one past the last
  // valid index 1. The unchecked cast relies on GetAchPageHasHide answering true for this page.
  EXPECT_EQ(static_cast<AxUIAchMainHasHidePage&>(panel->GetPage(0)).GetHiddenIndex(), 2);
  Click("AxAchPageTab1");
  EXPECT_TRUE(Visible("AxAchPage1Cat2"));
}

TEST_F(AchievementBookTest, OpeningAtAnAchievementShowsItsPageCategoryAndEntry) {
  Open();
  // Closing the form first lets the test tell whether ShowAchievement opens it: 999, which is in
  // neither category, must leave it closed, while 12 must bring it back.
  h.CloseForm(achievementmainlayout::kForm);
  panel->ShowAchievement(999);
  EXPECT_EQ(panel->GetCurrentPage(), &panel->GetOverview()) << "no page holds it";
  EXPECT_FALSE(panel->IsMainFormVisible());
  panel->ShowAchievement(12);
  AxUIAchMainBasePage& page = panel->GetPage(0);
  EXPECT_EQ(panel->GetCurrentPage(), &page);
  EXPECT_TRUE(panel->IsMainFormVisible());
  EXPECT_EQ(page.GetSelectedId(), 12);
  auto* list = dynamic_cast<GeUIPulldown*>(W("AxAchPage1Pulldown"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetSelected(), nullptr);
  // The entry's low key holds the achievement id, so this checks that the pulldown itself selected
  // 12 and not only that the page remembers it.
  EXPECT_EQ(list->GetSelected()->GetEntry().KeyLow, 12);
}

}  // namespace
}  // namespace achbookpanel
