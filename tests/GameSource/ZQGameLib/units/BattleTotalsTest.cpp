// The battle totals: each hit's damage and its spell's time summed per player, read as a total
// and a damage per second, emptied with the map.
#include <gtest/gtest.h>

#include <cstdint>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "tests/support/EngineMemory.h"

namespace battletotalstest {

constexpr uint64_t kPlayer = 0x0200000000000777ull, kOther = 0x8000000000000001ull;

class BattleTotalsTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    spells = new USpellManager;
    for (const auto& [spell, kind] : {std::pair{10, 0}, std::pair{20, 2}, std::pair{50, 5}, std::pair{40, 4}}) {
      spells->AddSpellProperty(spell, spell);
      spells->FindSpellProperty(spell)->spellType = kind;
    }
    SetCurrentSpellManager(spells);
    AxGameTotalSystem::SetCooldownSource([](int32_t spell) { return spell == 10 ? 4.0f : -1.0f; });
  }
  void TearDown() override {
    AxGameTotalSystem::SetCooldownSource(nullptr);
    SetCurrentSpellManager(nullptr);
    spells = nullptr;
  }
  NiPointer<USpellManager> spells;
};

TEST_F(BattleTotalsTest, SpellTimesFollowTheSpellsKind) {
  struct Case {
    int32_t spell;
    float seconds;
  } cases[] = {{10, 4.0f}, {20, 0.5f}, {50, 0.5f}, {40, 0.0f}, {999, 0.0f}};
  for (const Case& c : cases) EXPECT_EQ(AxGameTotalSystem::SpellTime(c.spell), c.seconds) << c.spell;
  AxGameTotalSystem::SetCooldownSource([](int32_t) { return -3.0f; });
  EXPECT_EQ(AxGameTotalSystem::SpellTime(10), 0.0f) << "a cooldown never counts below 0";
  SetCurrentSpellManager(nullptr);
  EXPECT_EQ(AxGameTotalSystem::SpellTime(20), 0.0f) << "no spell manager";
}

TEST_F(BattleTotalsTest, HitsSumToATotalAndADamagePerSecond) {
  EXPECT_EQ(AxGameTotalSystem::GetInstance(), nullptr);
  {
    AxGameTotalSystem totals;
    EXPECT_EQ(AxGameTotalSystem::GetInstance(), &totals);
    for (int i = 0; i < 3; ++i) totals.AddHit(kPlayer, 100, 20);
    EXPECT_EQ(totals.GetPlayerTotalHurt(kPlayer), 300u);
    EXPECT_FLOAT_EQ(totals.GetDps(kPlayer), 200.0f);
    // An unknown spell adds its damage and no time.
    totals.AddHit(kPlayer, 60, 999);
    EXPECT_EQ(totals.GetPlayerTotalHurt(kPlayer), 360u);
    EXPECT_FLOAT_EQ(totals.GetDps(kPlayer), 240.0f);
    // Only time-free hits: a total but no damage per second; a stranger reads 0 for both.
    totals.AddHit(kOther, 70, 40);
    EXPECT_EQ(totals.GetPlayerTotalHurt(kOther), 70u);
    EXPECT_EQ(totals.GetDps(kOther), 0.0f);
    EXPECT_EQ(totals.GetPlayerTotalHurt(1), 0u);
    EXPECT_EQ(totals.GetDps(1), 0.0f);
    // The total saturates instead of wrapping; a negative hit counts 0.
    totals.AddHit(kOther, int64_t(UINT32_MAX) - 10, 40);
    totals.AddHit(kOther, 1000, 40);
    totals.AddHit(kOther, -500, 40);
    EXPECT_EQ(totals.GetPlayerTotalHurt(kOther), UINT32_MAX);
    // A new map (and the world's reset) empties them.
    totals.Clear();
    EXPECT_EQ(totals.GetPlayerTotalHurt(kPlayer), 0u);
    EXPECT_EQ(totals.GetDps(kPlayer), 0.0f);
    totals.AddHit(kPlayer, 5, 20);
    totals.OnEnterWorld();
    EXPECT_EQ(totals.GetPlayerCount(), 0u);
  }
  EXPECT_EQ(AxGameTotalSystem::GetInstance(), nullptr);
}

}  // namespace battletotalstest
