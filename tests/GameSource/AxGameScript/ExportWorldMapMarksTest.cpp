// The world-map marks of "GameScript" on the main layer's world-map panel (the sample layout):
// each call's mark shown, placed or hidden, the index ranges, the closed map, the flag's carrier
// and the family mates left out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDecoration.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/UITestSupport.h"
#include "tools/layout/WorldMapLayout.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace export_world_map_marks_test {

using namespace scriptworld;

// The same id is set as the player's logic map and passed to OpenAtPosition, so an opened panel
// shows the map the player is on.
constexpr uint32_t kMap = 1001;

// The main layer holding the world-map panel of the sample layout, the player on map 1001.
struct MarkWorld : ScriptTestWorld {
  // The steps build on one another: the UI module, its root window and both factory registries
  // come first, then the layout file, and only then the main layer that creates its panel from
  // that file.
  MarkWorld() {
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
    RegisterHypertextFactories(ui->module->GetFactoryRegistry());
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    // The size less one leaves out the string's terminating null, so the parser gets just the one
    // line of text.
    if (folders.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(folders);
    // The file is stored under the path that the Layout folder entry above names, while
    // CreatePanel below passes only the bare file name.
    MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + worldmaplayout::kFile,
                                     layoutmanifest::Write(WithPlainButtons(worldmaplayout::Manifest())));
    ZQUIManager::SetMainLayerCurrent(true);
    main = ZQUIManager::GetMainLayer();
    SetCurrentUILayer(main);
    main->CreatePanel(AGPT_WORLDMAP, worldmaplayout::kFile);
    // The logic map outlives this object, so its old value is kept before the overwrite and put
    // back by the destructor.
    savedMap = LogicMapId();
    SetLogicMapId(kMap);
    // The Lua state belongs to the script module: it is borrowed here, and the destructor does not
    // close it.
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
  }
  // This body runs before the members and the base are destroyed. The manager goes first, while
  // the UI module still exists, and the module is then reset by hand so that the file cache is
  // cleared after it. The main-layer flag is static and would otherwise stay set for the next
  // test.
  ~MarkWorld() {
    SetLogicMapId(savedMap);
    ZQUIManager::Destroy();
    ZQUIManager::SetMainLayerCurrent(false);
    ui.reset();
    GeFileSystem::Instance()->ClearCache();
  }
  // The panel is looked up afresh each time, and the result is null if it is absent or of another
  // type. Shown and CountShown use it unchecked, so the tests assert it first.
  ZQUIPanelWorldMap* Map() const { return dynamic_cast<ZQUIPanelWorldMap*>(main->GetPanel(AGPT_WORLDMAP)); }
  // Returns an empty string on success, otherwise Lua's error text. Locals end with each chunk,
  // but globals stay in the state for later calls.
  std::string Run(const std::string& code) {
    // A chunk that fails to load is not called. Either failure leaves one message on the stack,
    // which is copied before the pop because Lua may free it afterwards.
    if (luaL_loadbuffer(L, code.data(), code.size(), "=t") || lua_pcall(L, 0, 0, 0)) {
      std::string e = lua_tostring(L, -1);
      lua_pop(L, 1);
      return e;
    }
    return "";
  }
  // A window that does not exist counts as not shown, so false alone does not tell a missing
  // window from a hidden one.
  bool Shown(int32_t group, int32_t index) const {
    GeWindow* w = Map()->GetInfernoWindow(group, index);
    return w && w->IsVisible(false);
  }
  // The number of shown windows of the group.
  int CountShown(int32_t group, size_t count) const {
    int n = 0;
    // Indexes from 0 to count - 1 are looked at, so a count of 8 covers towers 0 to 7 and says
    // nothing of index 8.
    for (size_t i = 0; i < count; ++i) n += Shown(group, int32_t(i)) ? 1 : 0;
    return n;
  }

  std::unique_ptr<uitest::UIModuleScope> ui;
  ZQUILayer_Main* main = nullptr;
  lua_State* L = nullptr;
  uint32_t savedMap = 0;
};

// Each call on the open map: what it shows or hides (group 0 revive, 1 tower, 2 base, 3 base
// name, 4 empty block), out-of-range indexes leaving everything as it was.
TEST(ExportWorldMapMarks, EachCallPlacesOrHidesItsMarksOnTheOpenMap) {
  MarkWorld w;
  ASSERT_NE(w.Map(), nullptr);
  w.Map()->OpenAtPosition(int32_t(kMap), false);
  // Put before every call because a local lasts only for its own chunk.
  const std::string G = "local G = GameScript\n";
  const auto flag = [&] { return w.Map()->GetControl(ZQUIPanelWorldMap::kInfernoFlag)->IsVisible(false); };
  const auto boss = [&] { return w.Map()->GetControl(ZQUIPanelWorldMap::kWorldBossIcon)->IsVisible(false); };
  // The rows run in order on one world and depend on what earlier rows left: the row with indexes
  // 4 and -1 expects the four marks of the row before it. Moving or removing a row can break later
  // ones.
  const struct {
    std::string call;
    // Called only after the row's script has run, so it reads the panel's state at that moment.
    std::function<bool()> holds;
    const char* what;
  } cases[] = {
      {"for i = 0, 3 do G.AxSetWorldmapInfernoRelive(100, 100, i, 'Icons.Relive', 'r') end",
       [&] { return w.CountShown(0, 4) == 4; }, "four revive marks"},
      {"G.AxClearOneWorldmapInfernoRelive(4) G.AxClearOneWorldmapInfernoRelive(-1)",
       [&] { return w.CountShown(0, 4) == 4; }, "index 4 and -1 change nothing"},
      {"G.AxClearOneWorldmapInfernoRelive(2)", [&] { return w.CountShown(0, 4) == 3 && !w.Shown(0, 2); },
       "revive 2 hidden"},
      {"G.AxClearWorldmapInfernoRelive()", [&] { return w.CountShown(0, 4) == 0; }, "all revive marks hidden"},
      {"G.AxSetWorldmapInfernoTower(50, 60, 7, 'Icons.Tower', 't') G.AxSetWorldmapInfernoTower(50, 60, 8, 'x', 't')",
       [&] { return w.CountShown(1, 8) == 1 && w.Shown(1, 7); }, "tower 7, not 8"},
      {"G.AxClearOneWorldMapInfernoTower(8)", [&] { return w.Shown(1, 7); }, "tower index 8 ignored"},
      {"G.AxClearAllWorldmapInfernoTower()", [&] { return w.CountShown(1, 8) == 0; }, "towers hidden"},
      {"G.AxSetWorldmapInfernoBase(10, 20, 3, 'Icons.Base', 'fam', 'tip')",
       [&] {
         // One base call fills two windows with the same index, the icon in group 2 and the label
         // in group 3. The text comes from the call's fifth argument.
         GeWindow* name = w.Map()->GetInfernoWindow(3, 3);
         return w.Shown(2, 3) && w.Shown(3, 3) && name && std::string(name->GetText()) == "fam";
       },
       "base 3 and its label with the family name"},
      {"G.AxSetWorldmapInfernoBaseFamilyName(300, 400, 3, 'Default')", [&] { return w.Shown(3, 3); },
       "the label stays shown when moved"},
      {"G.AxClearOneWorldmapInfernoBase(3)", [&] { return !w.Shown(2, 3) && !w.Shown(3, 3); },
       "base 3 and label hidden"},
      {"G.AxSetWorldmapInfernoBase(10, 20, 0, 'Icons.Base', 'a', 't') G.AxClearAllWorldmapinfernoBase()",
       [&] { return w.CountShown(2, 4) == 0 && w.CountShown(3, 4) == 0; }, "all bases hidden"},
      {"G.AxSetWorldmapInfernoEmptyBlock(100, 100, 5, 30, 40, 'Icons.Block')",
       [&] {
         // Exact float comparison works here because 30 and 40 have exact float values.
         GeWindow* b = w.Map()->GetInfernoWindow(4, 5);
         return w.Shown(4, 5) && b && b->GetSize().w == 30.0f && b->GetSize().h == 40.0f;
       },
       "empty block 5 at its size"},
      {"G.AxClearOneWorldmapInfernoEmptyBlock(5)", [&] { return !w.Shown(4, 5); }, "block 5 hidden"},
      {"G.AxSetWorldmapInfernoEmptyBlock(1, 1, 0, 2, 2, 'x') G.AxClearAllWorldmapInfernoEmptyBlock()",
       [&] { return w.CountShown(4, 8) == 0; }, "blocks hidden"},
      {"G.AxSetWorldBossInfo(500, 500, 'Icons.Boss')", boss, "the boss shown"},
      {"G.AxClearWorldBossInfo()", [&] { return !boss(); }, "the boss hidden"},
      {"G.AxSetWorldmapInfernoFlag(1234 * 10000 + 567, 'Icons.Flag', 'nobody', 'f')",
       [&] { return flag() && !w.Map()->IsInfernoFlagCarried(); }, "the flag placed, not carried"},
      {"G.AxSetWorldmapInfernoFlag(10001, 'Icons.Flag', '" + kSelfName + "', 'f')",
       [&] { return flag() && w.Map()->IsInfernoFlagCarried(); }, "the player's own flag carried"},
      {"G.AxClearWorldmapInfernoFlag()", [&] { return !flag() && !w.Map()->IsInfernoFlagCarried(); },
       "the flag hidden, its mark cleared"},
  };
  for (const auto& c : cases) {
    // A script error stops the whole test, since later rows would start from a wrong state. A
    // failed expectation below lets the remaining rows run.
    ASSERT_EQ(w.Run(G + c.call), "") << c.call;
    EXPECT_TRUE(c.holds()) << c.what << ": " << c.call;
  }
}

// Writes an id as the high and low 32 bits that AxIdType takes: 4294967301 becomes "1, 5". A Lua
// number that is a double cannot hold every 64-bit id exactly.
std::string Halves(uint64_t id) { return std::to_string(id >> 32) + ", " + std::to_string(id & 0xFFFFFFFFu); }

// Mates from a script list: the teammate, the player himself and a packed y of 0 are left out;
// a closed map (another map shown) takes no marks at all.
TEST(ExportWorldMapMarks, FamilyMatesLeaveOutTeammatesAndEmptyRowsAndAClosedMapTakesNothing) {
  MarkWorld w;
  ASSERT_NE(w.Map(), nullptr);
  w.Team(kSelf);
  // Positions pack x * 10000 + y, so 10001 is x 1, y 1, and 30000 is x 3 with y 0, the row to be
  // left out. The vector is a global, so the second run can pass it again.
  const std::string list = std::string(
                               "local G = GameScript\n"
                               "local function mate(high, low, pos, name)\n"
                               "  local m = G.WorldMapFamilymateInfo() m.kRid = G.AxIdType(high, low)"
                               " m.nPos = pos m.strPlayerName = name\n"
                               "  return m\n"
                               "end\n"
                               "mates = G.WorldMapFamilymateInfoVector()\n"
                               "mates:push_back(mate(1, 0x500, 10001, 'a'))\n") +
                           "mates:push_back(mate(" + Halves(kMate) + ", 20002, 'mate'))\n" +
                           "mates:push_back(mate(1, 0x501, 30000, 'zero'))\n" +
                           "mates:push_back(mate(" + Halves(kSelf) + ", 40004, 'me'))\n" +
                           "mates:push_back(mate(1, 0x502, 50005, 'b'))\n";
  // The empty result shows that calls on a closed map raise no error. The checks below show that
  // they also leave no mark.
  ASSERT_EQ(w.Run(list + "G.AxSetWorldmapFamilymate(mates) G.AxSetWorldmapInfernoRelive(1, 1, 0, 'x', 't')"), "");
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(w.Map()->GetFamilymateSlot(i).shown) << "closed map, mate " << i;
  EXPECT_FALSE(w.Shown(0, 0)) << "closed map, revive mark";
  w.Map()->OpenAtPosition(int32_t(kMap), false);
  ASSERT_EQ(w.Run("GameScript.AxSetWorldmapFamilymate(mates)"), "");
  // Slots follow the list's indexes: a row left out leaves its slot unshown, and later rows do not
  // move up. The fifth row, 'b', is therefore expected in slot 4.
  const bool shown[] = {true, false, false, false, true};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(w.Map()->GetFamilymateSlot(i).shown, shown[i]) << "mate " << i;
  EXPECT_EQ(w.Map()->GetFamilymateSlot(4).name, "b");
  ASSERT_EQ(w.Run("GameScript.AxClearWorldmapFamilymate()"), "");
  EXPECT_FALSE(w.Map()->GetFamilymateSlot(0).shown);
}

// Without the main layer's panel every call does nothing.
TEST(ExportWorldMapMarks, WithoutTheWorldMapPanelNothingHappens) {
  MarkWorld w;
  // The destructor calls Destroy again at the end of this test, so a second call must be harmless.
  ZQUIManager::Destroy();
  ZQUIManager::SetMainLayerCurrent(false);
  // With no panel left to inspect, the empty error text is the whole check: each of the four calls
  // must return without raising a Lua error.
  EXPECT_EQ(w.Run("local G = GameScript G.AxSetWorldmapInfernoRelive(1, 1, 0, 'x', 't') G.AxSetWorldBossInfo(1, 1, 'x')"
                  " G.AxSetWorldmapFamilymate(G.WorldMapFamilymateInfoVector()) G.AxClearWorldmapInfernoFlag()"),
            "");
}

}  // namespace export_world_map_marks_test
