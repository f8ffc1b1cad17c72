// The combo step of a spell instance: the reported combo count and the combo experience that
// tables 203 and 178 give for the reported value reach the player's combo-battle record, with no
// script asked for the experience.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellComboExp.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/SpellEventBuilder.h"
#include "tests/support/TestMainPlayerId.h"

namespace spell_combo_step_test {

// This id is set as the main player and also keys the level record and the combo record, so the
// combo record checked in the loop is the local player's own.
constexpr uint64_t kPlayer = 10;
constexpr uint32_t kSpell = 100;

TEST(SpellComboStep, TheExperienceComesFromTheTablesNotFromAScript) {
  StartEngineMemory();
  tabletest::StoredTables tables;
  SetTestMainPlayerId(kPlayer);
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  scripts->Init(nullptr);
  // The recorder works on the script module's Lua state. It is therefore reset before
  // DestroyInstance at the end, while that state still exists.
  auto lua = std::make_unique<LuaRecorder>(scripts->GetLuaState());
  ASSERT_TRUE(lua->Install());
  ASSERT_TRUE(lua->Define("FireEvent"));
  // The script would answer 999, a number the two table rows never produce, so asking it would
  // show both in the experience and in the call count.
  ASSERT_TRUE(lua->Define("AxGetCBEComboExp", "999"));
  GetOrCreateBaseInfoData(kPlayer)->SetLevel(20);
  AxComboBattleData* combo = GetOrCreateComboBattleData(kPlayer);
  // Combo value 6 rewards factor 4; level 20 has the base 150000: 150000 x 4 / 60000 = 10.
  auto rewards = tabletest::StoredTables::Writer<AxCbeComboRewardTable>();
  const size_t r = rewards.AddRecord();
  rewards.PutI32(r, 0, 6);
  rewards.PutI32(r, 4, 4);
  tables.Load<AxCbeComboRewardTable>(rewards);
  auto levels = tabletest::StoredTables::Writer<AxActorLevelup>();
  const size_t l = levels.AddRecord();
  levels.PutI32(l, 0, 20);
  levels.PutI32(l, 4, 150000);
  tables.Load<AxActorLevelup>(levels);
  EXPECT_EQ(AxGetCBEComboExp(6), 10);

  NiPointer<USpellManager> spells = new USpellManager;
  SetCurrentSpellManager(spells);
  NiPointer<USpellInstance> s = new USpellInstance(kSpell);
  // In the first pass value 6 finds the reward row and gives 10. In the second, value 8 has no
  // row, so the 10 of the first pass must be overwritten with 0, not kept.
  for (const auto& [total, value, experience] : {std::tuple{7u, 6u, 10u}, std::tuple{9u, 8u, 0u}}) {
    ASSERT_TRUE(s->ApplyOwnEvent(SpellEventBuilder(1, kSpell).Combo(total, value).Last()));
    // Calls made while the event was applied, or in the pass before, are dropped here, so the
    // counts below cover this one PlayAll.
    lua->Clear();
    s->PlayAll();
    EXPECT_EQ(combo->GetComboCount(), total);
    EXPECT_EQ(combo->GetComboExperience(), experience) << "a value without a row gives 0";
    EXPECT_EQ(lua->Count("AxGetCBEComboExp"), 0u);
    EXPECT_EQ(lua->Count("FireEvent"), 1u);
  }
  // The manager, the script module and the player id are process-wide, so they are put back for
  // whichever test runs next.
  SetCurrentSpellManager(nullptr);
  lua.reset();
  GeScriptModuleLuaImpl::DestroyInstance();
  SetTestMainPlayerId(0);
}

}  // namespace spell_combo_step_test
