// The sample layouts' texts and the panels' one lookup of a layout window: every value a panel
// writes has its label beside it, and a window the layout lacks is named in the load-failure box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "engine/util/GeLog.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/AchievementMainLayout.h"
#include "tools/layout/BagLayout.h"
#include "tools/layout/DealLayout.h"
#include "tools/layout/PlayerLayout.h"
#include "tools/layout/StoreLayout.h"
#include "tools/layout/TeamLayout.h"
#include "tools/layout/WorldLayouts.h"
#include "tools/layout/WorldMapLayout.h"

namespace {

using panelharness::PanelHarness;

// Every value these panels write into their sample layouts has its label: a text of the same
// parent on the value's row that ends left of it and says something. (The tower's dialogs, the
// point panel's counter, the achievement overview's bars, the team's cards, the character sheet's
// attribute grid, the trade, the world map's bravery, the warehouse's and the bag's four money texts once showed bare numbers.)
TEST(SampleLayoutLabels, EveryValueThePanelsShowHasItsLabelOnItsRow) {
  struct Case {
    const char* what;
    layoutmanifest::Manifest manifest;
    std::vector<std::string> values;
  };
  std::vector<Case> cases;
  {
    Case tower{"the tower's dialogs", worldlayouts::TowerManifest(), {"TTTFailRetryCost"}};
    for (const worldlayouts::TowerDialogWindows& d : worldlayouts::TowerDialogContents())
      for (const char* text : d.texts) tower.values.push_back(text);
    cases.push_back(tower);
  }
  cases.push_back({"the point panel", worldlayouts::InstanceInfoManifest(true), {"InstancePoint_Point", "InstancePoint_Timer"}});
  cases.push_back({"the info panel", worldlayouts::InstanceInfoManifest(false), {"InstanceInfo_Timer"}});
  cases.push_back({"the bag", baglayout::FileManifest(),
                   {"MainBag_Money_Silver", "MainBag_Money_SilverPaper", "MainBag_Money_Glod", "MainBag_Money_GlodPaper"}});
  {
    Case book{"the achievement overview", achievementmainlayout::Manifest(), {"AxAchPointsCounter"}};
    for (const auto& family : achievementmainlayout::kFamilies) book.values.insert(book.values.end(), {family[0], family[1]});
    cases.push_back(book);
  }
  cases.push_back({"the team's cards", teamlayout::Manifest(),
                   {"TeammateJob%d", "TeammateLv%d", "TeammatePos%d", "TeammateGS%d", "TeamJoinerJob%d", "TeamJoinerLv%d",
                    "TeamJoinerGS%d"}});
  cases.push_back({"the character sheet's attributes", playerlayout::FormManifest(),
                   {"stPowerPoint", "stCriticalStrike", "stServerLevelLimit", "stPhyAttackStrength", "stMagAttackResist"}});
  cases.push_back({"the trade", deallayout::FileManifest(),
                   {"OppositeSidePlayerLevel", "OwnSidePlayerLevel", "OppositeSideSetMoneyNum", "OwnSideSetMoneyNum"}});
  cases.push_back({"the world map", worldmaplayout::Manifest(), {"stMapBravery"}});
  cases.push_back({"the warehouse", storelayout::FileManifest(), {"StoreMoney_Money_Silver"}});
  const auto textOf = [](const layoutmanifest::Control& c) {
    for (const auto& [name, value] : c.properties)
      if (name == "Text") return value;
    return std::string();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(c.values.size(), 1u);
    for (const std::string& value : c.values) {
      const auto at = std::find_if(c.manifest.begin(), c.manifest.end(),
                                   [&](const layoutmanifest::Control& v) { return v.name == value; });
      ASSERT_NE(at, c.manifest.end()) << value;
      const layoutmanifest::Rect& v = at->rect;
      const bool labelled = std::any_of(c.manifest.begin(), c.manifest.end(), [&](const layoutmanifest::Control& l) {
        const layoutmanifest::Rect& r = l.rect;
        return &l != &*at && l.type == "GeStaticText" && l.parent == at->parent && !textOf(l).empty() &&
               textOf(l).find('%') == std::string::npos && r.x + r.w <= v.x && r.y < v.y + v.h && v.y < r.y + r.h;
      });
      EXPECT_TRUE(labelled) << value << " at " << v.x << "," << v.y;
    }
  }
  // And the tower's dialogs each have their title.
  const layoutmanifest::Manifest tower = worldlayouts::TowerManifest();
  for (const worldlayouts::Layout& l : worldlayouts::kTowerDialogs) {
    const std::string title = std::string(l.form) + "Title";
    const auto at = std::find_if(tower.begin(), tower.end(), [&](const layoutmanifest::Control& c) { return c.name == title; });
    ASSERT_NE(at, tower.end()) << title;
    EXPECT_FALSE(textOf(*at).empty()) << title;
  }
}

// A window the interface has is found without a box; a missing one gives null and one
// load-failure box captioned with its name, each time it is looked for.
TEST(LayoutWindowLookup, AMissingWindowIsNamedInTheLoadFailureBox) {
  PanelHarness h;
  auto* panel = new AxNamedPanel("AxTransCountPanel");
  ASSERT_TRUE(h.Open(panel, LayoutFixture::WithPlainButtons(worldlayouts::kTransCount.file,
                                                            worldlayouts::TransCountManifest())));
  EXPECT_EQ(AxFindLayoutWindow("TransCountText"), h.Find("TransCountText"));
  EXPECT_NE(AxFindLayoutWindow("TransCountText"), nullptr);
  EXPECT_TRUE(PanelHarness::Boxes().empty());
  EXPECT_EQ(AxFindLayoutWindow("TransCountNoSuchText"), nullptr);
  EXPECT_EQ(AxFindLayoutWindow("TransCountNoSuchText"), nullptr);
  EXPECT_EQ(PanelHarness::Boxes(), (std::vector<std::string>{"TransCountNoSuchText", "TransCountNoSuchText"}));
  EXPECT_EQ(platform::test::MessageBoxes().back().text, kLayoutWindowMissingText);
}

std::vector<std::string> g_layoutLog;
void RecordLayoutLog(const char*, int32_t, const char* message) { g_layoutLog.push_back(message ? message : ""); }

// A layout a user replaced may lack a label's text: each such label shows the fallback and one log
// line names the file and them; the values, the buttons and the labels that keep their text are
// left alone; the sample's own layout says nothing. (The form's title, named a label here, is the
// second label.)
TEST(SampleLayoutLabels, ALabelWithoutItsTextShowsTheFallbackAndOneLogLine) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"stMapBraveryLabel"}, {"stMapBraveryLabel", "WorldMapTitleLabel"}};
  for (const std::vector<std::string>& untitled : cases) {
    SCOPED_TRACE(::testing::PrintToString(untitled));
    layoutmanifest::Manifest manifest = worldmaplayout::Manifest();
    for (layoutmanifest::Control& control : manifest) {
      if (control.name == "WorldMapBigTitle") control.name = "WorldMapTitleLabel";
      if (std::find(untitled.begin(), untitled.end(), control.name) == untitled.end()) continue;
      auto& p = control.properties;
      p.erase(std::remove_if(p.begin(), p.end(), [](const auto& kv) { return kv.first == "Text"; }), p.end());
    }
    const auto untitledText = [&](const char* name, const char* text) {
      return std::find(untitled.begin(), untitled.end(), name) != untitled.end() ? std::string(kUntitledLabelText)
                                                                               : std::string(text);
    };
    g_layoutLog.clear();
    const GeLogHook before = GetLogHook();
    SetLogHook(RecordLayoutLog);
    PanelHarness h;
    const bool opened = h.Open(new AxNamedPanel("ZQUIPanelWorldMap"), LayoutFixture::WithPlainButtons(worldmaplayout::kFile, manifest));
    SetLogHook(before);
    ASSERT_TRUE(opened);
    std::vector<std::string> lines;
    for (const std::string& line : g_layoutLog)
      if (line.find(worldmaplayout::kFile) != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), untitled.empty() ? 0u : 1u) << ::testing::PrintToString(g_layoutLog);
    for (const std::string& name : untitled) EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
    for (const char* name : {"stMapBraveryLabel", "WorldMapTitleLabel", "stMapBravery", "btnGotoWorldMap"})
      ASSERT_NE(h.Find(name), nullptr) << name;
    EXPECT_EQ(h.Find("stMapBraveryLabel")->GetText(), untitledText("stMapBraveryLabel", "坐骑勇气"));
    EXPECT_EQ(h.Find("WorldMapTitleLabel")->GetText(), untitledText("WorldMapTitleLabel", "地图"));
    EXPECT_EQ(h.Find("stMapBravery")->GetText(), "") << "the value";
    EXPECT_EQ(h.Find("btnGotoWorldMap")->GetText(), "世界地图") << "a button";
  }
}

}  // namespace
