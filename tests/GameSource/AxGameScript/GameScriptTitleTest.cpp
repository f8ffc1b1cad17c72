// The head-title functions as scripts call them: each reaches the character's title, and a missing
// character changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/modules/GeOptionSet.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"

namespace {

// The snippets write these as Id(10), Id(20) and Id(30). 99 belongs to no unit and plays the
// missing character.
constexpr uint64_t kMain = 10, kOther = 20, kNpc = 30;

// The local player, one other player and one NPC.
struct TitleWorld : MainWorldState {
  // The main player is held by m_mainPlayer and is not added to a manager, unlike the other two.
  // The object manager comes first because it creates all three units.
  TitleWorld() {
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMain);
    Add(m_players, kObjManOther, kOther);
    Add(m_npcs, kObjManNPC, kNpc);
  }
  void Add(ManMng* manager, int32_t type, uint64_t id) {
    auto* unit = static_cast<::Unit*>(m_objects->Create(type));
    // The id is set before the unit is added, so the manager receives it with its final id.
    unit->SetId(id);
    manager->Add(unit);
  }
};

class GameScriptTitle : public niftest::NifEngineTest {};

TEST_F(GameScriptTitle, EachFunctionReachesItsTitleAndAMissingCharacterChangesNothing) {
  AxScriptsManager::Instance();
  TitleWorld world;
  LuaEvalState s;
  luaopen_GameScript(s.L());
  ASSERT_EQ(s.Eval("function Id(n) return GameScript.AxIdType(n) end; return 1"), "ok:1");
  // Looks the title up afresh on each call. The statue cases replace a unit's title, after which
  // the pointers saved below no longer name the current one.
  auto title = [](uint64_t id) { return FindUnitById(id)->GetTitle(); };
  AxUnitTitle* const mainTitle = title(kMain);
  AxUnitTitle* const otherTitle = title(kOther);
  AxUnitTitle* const npcTitle = title(kNpc);
  ASSERT_TRUE(mainTitle && otherTitle && npcTitle);
  // Baseline for the replacements: a statue title must leave the number of titles as it was, so
  // the old one has to go.
  const size_t live = AxUnitTitleMgr::Instance()->GetCount();
  const int32_t refreshes = mainTitle->GetRefreshCount();
  // A known start, so that the first switch turns the display on, with option 17 at "1", and the
  // second turns it off again, at "0".
  SetShowHPTitle(false);
  // Filled by the check of the first case and compared in the second: opening a cast bar twice
  // must keep the same bar.
  AxUnitTitleCastbar* firstBar = nullptr;

  const struct {
    const char* code;
    const char* expected;
    // Runs after the snippet. The lambdas capture by reference and read the state at that moment.
    std::function<bool()> check;
  } cases[] = {
      {"return GameScript.AxOpenUnitCastbar(Id(20))", "ok:true",
       [&] { return (firstBar = otherTitle->GetCastbar()) != nullptr; }},
      {"return GameScript.AxOpenUnitCastbar(Id(20))", "ok:true", [&] { return otherTitle->GetCastbar() == firstBar; }},
      {"return GameScript.AxUpdateUnitCastbar(Id(20), 0.5)", "ok:true", [&] { return otherTitle->GetCastbar(); }},
      {"return GameScript.AxCloseUnitCastbar(Id(20))", "ok:true", [&] { return !otherTitle->GetCastbar(); }},
      {"return GameScript.AxCloseUnitCastbar(Id(20))", "ok:false", [&] { return !otherTitle->GetCastbar(); }},
      {"return GameScript.AxUpdateUnitCastbar(Id(20), 0.5)", "ok:false", [&] { return !otherTitle->GetCastbar(); }},
      {"return GameScript.AxOpenUnitCastbar(Id(10))", "ok:true", [&] { return mainTitle->GetCastbar(); }},
      {"return GameScript.AxUpdateUnitCastbar(Id(10), 2)", "ok:true", [&] { return mainTitle->GetCastbar(); }},
      {"return GameScript.AxOpenUnitCastbar(Id(99))", "ok:false", [&] { return !npcTitle->GetCastbar(); }},
      {"return GameScript.AxUpdateUnitCastbar(Id(99), 0.5)", "ok:false", [&] { return true; }},
      {"return GameScript.AxCloseUnitCastbar(Id(99))", "ok:false", [&] { return mainTitle->GetCastbar(); }},
      {"GameScript.AxRefreshUnitTitle(); return 1", "ok:1",
       [&] { return mainTitle->GetRefreshCount() == refreshes + 1; }},
      {"GameScript.AxSwitchHPTitle(); return 1", "ok:1",
       [&] { return IsShowHPTitle() && GetOptionStore()->GetOption(17)->GetValue() == "1"; }},
      {"GameScript.AxSwitchHPTitle(); return 1", "ok:1",
       [&] { return !IsShowHPTitle() && GetOptionStore()->GetOption(17)->GetValue() == "0"; }},
      {"return GameScript.AxSetUnitStatueTitle(Id(99), 'Statue')", "ok:false",
       [&] { return AxUnitTitleMgr::Instance()->GetCount() == live; }},
      {"return GameScript.AxSetUnitStatueTitle(Id(20), nil)", "ok:false", [&] { return title(kOther) == otherTitle; }},
      {"return GameScript.AxSetManCustomFlagTitle(Id(99), 'Flag')", "ok:false",
       [&] { return AxUnitTitleMgr::Instance()->GetCount() == live; }},
      {"return GameScript.AxSetUnitStatueTitle(Id(20), 'Statue')", "ok:true",
       [&] {
         // The cast succeeds just when the unit's current title has become a statue title, so it
         // proves the replacement itself.
         auto* statue = dynamic_cast<AxStatueTitle*>(title(kOther));
         return statue && statue->GetFade() && statue->GetFlag().GetStyle() == 3 &&
                AxUnitTitleMgr::Instance()->GetCount() == live;
       }},
      {"return GameScript.AxSetManCustomFlagTitle(Id(30), 'Flag')", "ok:true",
       [&] {
         // A custom flag on the NPC also ends in a statue title, though through another function.
         auto* statue = dynamic_cast<AxStatueTitle*>(title(kNpc));
         return statue && statue->GetFade() && AxUnitTitleMgr::Instance()->GetCount() == live;
       }},
  };
  // The cases share one world and depend on their order: a close needs the open before it, and the
  // statue cases stand last because earlier checks use the saved title pointers.
  for (const auto& c : cases) {
    EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
    EXPECT_TRUE(c.check()) << c.code;
  }
  // The display flag and the option store live outside the fixture, so they are reset for the
  // tests that follow.
  SetShowHPTitle(false);
  GeOptionSet::Release();
}

}  // namespace
