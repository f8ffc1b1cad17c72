// The spell book over tables 20, 21 and 23, the xinfa views, the cast conditions in their order,
// the refusal reports and the cool-down cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaRecorder.h"

namespace castcheck {

using tabletest::StoredTables;

namespace {

// The player and the spell-learn rows use 2 while the spell rows store 7 for the same career, so
// the two numbers must be changed together or the "own career" cases stop matching.
constexpr int32_t kCareer = 2;  // spell career code 7
constexpr int32_t kMountSpell = 900;
constexpr uint64_t kTargetUnit = 80;

// One row of the spell table in short form. SetUp copies each member to a fixed byte offset, so a
// new member needs its own PutI32 there.
struct SpellRow {
  int32_t id, group, level, career, required, rangeMin, costType, costValue, shape;
};
// Rows are chosen for their gaps. Group 10 has levels 1 to 4, group 40 has only a level 2, 501 to
// 503 differ in cost type, 505 and 506 in shape, and 101 alone has a minimum range. Required
// levels 5 and 5 for groups 10 and 20 make the tie that the page order test relies on.
const SpellRow kSpells[] = {
    {101, 10, 1, 7, 5, 100, 0, 0, 0},   {102, 10, 2, 7, 9, 0, 0, 0, 0},   {103, 10, 3, 7, 12, 0, 0, 0, 0},
    {104, 10, 4, 7, 15, 0, 0, 0, 0},    {201, 20, 1, 6, 5, 0, 0, 0, 0},   {301, 30, 1, 7, 1, 0, 0, 0, 0},
    {402, 40, 2, 7, 1, 0, 0, 0, 0},     {501, 50, 1, 7, 1, 0, 1, 50, 0},  {502, 51, 1, 7, 1, 0, 2, 50, 0},
    {503, 52, 1, 7, 1, 0, 10, 30, 0},   {504, 53, 1, 12, 1, 0, 0, 0, 0},  {505, 54, 1, 7, 1, 0, 0, 0, 4},
    {506, 55, 1, 7, 1, 0, 0, 0, 1},     {kMountSpell, 60, 1, 0, 1, 0, 0, 0, 0},
};

// The player and world the conditions ask, every answer a field.
class FakeCast : public SpellCastServices {
public:
  // The defaults describe a player fit to cast, so a case changes just the answer it is about and
  // any refusal comes from that change.
  bool player = true, record = true, containers = true, weapon = true, stunned = false, silenced = false;
  bool cooldownManager = true, mountItem = true, mountReady = true;
  // No row has spell id 0, so refused = 0 means that no listed spell is refused.
  int32_t career = kCareer, gender = 1, actionState = 0, skigami = -1, cooldownFound = 0, refused = 0;
  int64_t mp = 100, hp = 100, family = 100;
  float cooldownLeft = 0.0f;
  // Multiplies the minimum range: with 1.5 the 100 of spell 101 becomes 150, and a unit at 149 is
  // too near.
  double grace = 1.0;
  GePoint3 position{0.0f, 0.0f, 0.0f};
  std::vector<uint32_t> buffs;
  std::vector<std::string> sounds;
  std::vector<int32_t> removed;

  bool HasPlayer() override { return player; }
  bool HasPlayerRecord() override { return record; }
  int32_t GetCareer() override { return career; }
  int32_t GetGender() override { return gender; }
  int64_t GetMP() override { return mp; }
  int64_t GetHP() override { return hp; }
  bool HasBuff(uint32_t id) override { return std::find(buffs.begin(), buffs.end(), id) != buffs.end(); }
  int64_t GetFamilyContribution() override { return family; }
  bool HasContainerData() override { return containers; }
  bool HasWeapon() override { return weapon; }
  bool IsStunned() override { return stunned; }
  bool IsSilenced() override { return silenced; }
  int32_t GetActionState() override { return actionState; }
  bool IsSpellRefused(int32_t id) override { return id == refused; }
  GePoint3 GetPosition() override { return position; }
  double GetMinRangeGrace() override { return grace; }
  bool HasCooldownManager() override { return cooldownManager; }
  // The spell id is ignored; both answers come from the fields. The cases use 1 for the spell's
  // own cool-down, 2 for its group's and 3 for a public one that ends later, which does not
  // refuse.
  int QueryCooldown(int32_t, float& remaining) override {
    remaining = cooldownLeft;
    return cooldownFound;
  }
  // Only records the id, so a test can check both that the call came and how often.
  void RemoveCooldowns(int32_t id) override { removed.push_back(id); }
  int32_t GetSkigamiState() override { return skigami; }
  bool HasMountItem() override { return mountItem; }
  bool IsMountItemReady() override { return mountReady; }
  // Kind and key are joined with a colon, so one string comparison covers both, as in
  // "17:SPELL_TOONEAR_2_1".
  void PlaySoundByKind(int32_t kind, const char* key) override {
    sounds.push_back(std::to_string(kind) + ":" + key);
  }
};

// Unit 80 at (x, 0, 0) in an action state; no other unit.
class FakeUnits : public SpellUnitServices {
public:
  // Turning this off fails the position lookup only. GetActionState still answers for unit 80, so
  // the "unknown target" refusal rests on the missing position.
  bool known = true;
  // The player stands at the origin by default, so 200 is well past the minimum of 100 of spell
  // 101.
  float x = 200.0f;
  int32_t state = 0;
  bool GetUnitPosition(uint64_t id, GePoint3& out) override {
    // On failure out is left untouched, so a caller must look at the result before using the
    // position.
    if (id != kTargetUnit || !known) return false;
    out = GePoint3{x, 0.0f, 0.0f};
    return true;
  }
  int32_t GetActionState(uint64_t id) override { return id == kTargetUnit ? state : -1; }
};

class Notices : public GameInterface {
public:
  std::vector<std::string> shown;
  // The kind is put in front of the text with no separator: a kind 0 notice with empty text is
  // recorded as "0".
  void ShowScreenNotice(const char* text, int32_t kind) override { shown.push_back(std::to_string(kind) + text); }
};

// Builds a small world of four tables, the spell book, a spell manager and three fakes. The book,
// the xinfa data and the registered services are reached through global accessors and outlive a
// single test, so SetUp resets what earlier tests left and TearDown unregisters the fakes before
// they are destroyed.
class SpellCastCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto spells = StoredTables::Writer<AxDataResSpellTable>();
    for (const SpellRow& s : kSpells) {
      const size_t r = spells.AddRecord();
      // The numbers are byte offsets into the stored record, not column indexes, and must agree
      // with the layout of AxDataResSpellTable.
      spells.PutI32(r, 0, s.id);
      spells.PutI32(r, 8, s.level);
      spells.PutI32(r, 16, s.group);
      spells.PutI32(r, 44, s.rangeMin);
      spells.PutI32(r, 52, s.shape);
      spells.PutI32(r, 88, s.costType);
      spells.PutI32(r, 92, s.costValue);
      spells.PutI32(r, 104, s.career);
      spells.PutI32(r, 120, s.required);
    }
    // All tables must be loaded before the Build calls further down, which derive the pages and
    // xinfa lists from them.
    tables.Load<AxDataResSpellTable>(spells);
    // Kind 1 for career 2 (101..104 share group 10), kind 3 for every career; the group rows
    // carry the book flag (group 20's too, group 40's too).
    auto learn = StoredTables::Writer<AxDataResSpellLearnTable>();
    // The id is the record's key here, hence PutKey instead of a PutI32 at offset 0.
    auto addLearn = [&](int32_t id, int32_t kind, int32_t career, int32_t bookFlag) {
      const size_t r = learn.AddRecord();
      learn.PutKey(r, id);
      learn.PutI32(r, 8, kind);
      learn.PutI32(r, 12, career);
      learn.PutI32(r, 32, bookFlag);
    };
    // Spells 502 to 506 and the mount spell get no learn row, so they are in no book page, yet the
    // cast tests can use them once their group is marked as learned.
    for (int32_t id : {101, 102, 103, 104, 201, 301, 402}) addLearn(id, 1, kCareer, 0);
    // Career -1 stands for every career, which is why this spell is also found under career 0.
    addLearn(501, 3, -1, 0);
    for (int32_t group : {10, 20, 30, 40, 50}) addLearn(group, 0, 9, 1);
    tables.Load<AxDataResSpellLearnTable>(learn);
    // Xinfa 7 unlocks spell 101 at level 1 (and 102 at level 2) and asks spell 101 learned; its
    // type-2 reward grows 10 -> 25. Xinfa 8 asks no spell.
    auto xinfa = StoredTables::Writer<AxDataResXinfaTable>();
    // Writes one level of a xinfa. The two rewards are pairs of type and value: type 6 at 256 with
    // the unlocked spell, type 2 at 268 with the growing value. Most other numbers are derived
    // from the level, so an expected value shows which row was read.
    auto addXinfa = [&](int32_t id, int32_t level, int32_t required, int32_t unlock, int32_t growth) {
      const size_t r = xinfa.AddRecord();
      xinfa.PutI32(r, 0, id);
      xinfa.PutI32(r, 4, 3);
      xinfa.PutI32(r, 12, level);
      xinfa.PutI32(r, 32, required);
      xinfa.PutI32(r, 256, 6);
      xinfa.PutI32(r, 260, unlock);
      xinfa.PutI32(r, 268, 2);
      xinfa.PutI32(r, 272, growth);
      xinfa.PutI32(r, 316, level * 7);
      // Requirements, then cost option 0 (type 1: an item, experience past 32 bits, money) and
      // option 1 (type 2: another kind, then gold).
      xinfa.PutI32(r, 28, level * 10), xinfa.PutI32(r, 36, level), xinfa.PutI32(r, 40, level + 20);
      xinfa.PutI32(r, 44, 900 + level);
      xinfa.PutI32(r, 48, 1);
      // A cost entry takes 20 bytes: a 4-byte kind and two 8-byte values. Entries of option 0
      // therefore start at 52, 72 and 92, and those of option 1 at 156 and 176, each list
      // following its option type at 48 or 152.
      const struct {
        uint32_t at;
        int32_t kind;
        int64_t first, second;
      } costs[] = {{52, 3, 5000 + level, 2}, {72, 4, (int64_t(1) << 40) + level, 0}, {92, 2, 300 * level, 0},
                   {152, 2, 0, 0},           {156, 9, 11, 0},                        {176, 1, 77 * level, 0}};
      for (const auto& c : costs) {
        // Offset 152 holds the type of option 1, a single 32-bit number and not a cost entry, so
        // no 64-bit values follow it.
        if (c.at == 152) {
          xinfa.PutI32(r, c.at, c.kind);
          continue;
        }
        xinfa.PutI32(r, c.at, c.kind), xinfa.PutI64(r, c.at + 4, c.first), xinfa.PutI64(r, c.at + 12, c.second);
      }
    };
    // Two levels for xinfa 7 give the views a current and a next row to compare; xinfa 8 has one
    // level and no required spell.
    addXinfa(7, 1, 101, 101, 10);
    addXinfa(7, 2, 0, 102, 25);
    addXinfa(8, 1, 0, 0, 4);
    tables.Load<AxDataResXinfaTable>(xinfa);
    auto mounts = StoredTables::Writer<AxMountConfigTable>();
    // Naming the spell in a mount row is what makes it a mount spell for the mount item cases.
    mounts.PutI32(mounts.AddRecord(), 56, kMountSpell);
    tables.Load<AxMountConfigTable>(mounts);

    // The book is shared by all tests, so it is built again from the new tables and then told to
    // leave the world, which clears learned levels and arms the first sync again.
    book = GetSpellBookData();
    book->Build();
    book->OnLeaveWorld();
    GetPlayerXinfaData()->Build();

    manager = new USpellManager;
    tabletest::PutTable("spell.test", std::vector<uint8_t>(4, 0));  // no properties, the table taken
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs; it needs
    // book, which is already set by now.
    ASSERT_TRUE(reader->Open("Data\\Table\\spell.test"));
    manager->LoadSpellProperties(*reader);
    // Every row's property key is 0: one property, aimed at a unit, serves all spells.
    manager->AddSpellProperty(manager->GetEffectResId(101), 101);
    // Must follow the AddSpellProperty call, since the property is looked up by spell 101 and then
    // changed in place.
    manager->FindSpellProperty(101)->targetKind = 1;
    // From here on the code under test reaches the manager and the fakes through globals, so these
    // objects have to stay at their addresses for the whole test.
    SetCurrentSpellManager(manager);
    SetSpellCastServices(&cast);
    SetSpellUnitServices(&units);
    SetGameInterface(&notices);
    // The report singleton remembers when a code was last shown. Without the reset a refusal from
    // an earlier test could silence one here.
    SpellCanCastInstance::Instance().ResetReports();
  }
  // The fakes and the manager are members of the fixture and die with it, so the globals must be
  // cleared first or they would point at destroyed objects.
  void TearDown() override {
    SetGameInterface(nullptr);
    SetSpellUnitServices(nullptr);
    SetSpellCastServices(nullptr);
    SetCurrentSpellManager(nullptr);
    book->OnLeaveWorld();
  }

public:
  StoredTables tables;
  // Borrowed from GetSpellBookData, never deleted here.
  AxSpellBookData* book = nullptr;
  NiPointer<USpellManager> manager;
  FakeCast cast;
  FakeUnits units;
  Notices notices;
};


TEST_F(SpellCastCheckTest, TheBookKnowsPagesLevelsAndTheExactLearnedLevel) {
  // Group 10 once though four of its spells are listed; 10 and 20 tie at level 5 and keep the
  // table's order; 30 (level 1) first; 40 has no level-1 spell and goes last.
  EXPECT_EQ(book->GetPages().at(kCareer).at(0), (std::vector<int32_t>{30, 10, 20, 40}));
  EXPECT_EQ(book->CountCategory(kCareer, 0), 4);
  EXPECT_EQ(book->GetGroupAt(kCareer, 0, 3), 40);
  // Valid positions are 0 to 3; the first one past the end gives 0, not an error.
  EXPECT_EQ(book->GetGroupAt(kCareer, 0, 4), 0);
  EXPECT_EQ(book->CountCategory(0, 0), 0);
  EXPECT_EQ(book->CountCategory(0, 1), 1) << "kind 3 of every career";
  EXPECT_EQ(book->FindCategory(kCareer, 103), 0);
  EXPECT_EQ(book->FindCategory(0, 501), 1);
  EXPECT_EQ(book->FindCategory(0, 103), -1);
  // The spell row stores career 7, but the book is keyed by the learn row's career, 2.
  EXPECT_EQ(book->FindCategory(7, 103), -1);
  EXPECT_EQ(book->GetMaxLevel(10), 4);
  EXPECT_EQ(book->GetMaxLevel(99), 0);

  // The flag can be taken once; leaving the world, at the end of this test, sets it again.
  EXPECT_TRUE(book->TakeFirstSync());
  EXPECT_FALSE(book->TakeFirstSync());
  const uint32_t before = book->GetChangeCount();
  book->SetLearned(10, 3);
  EXPECT_GT(book->GetChangeCount(), before);
  // Learning level 3 does not imply levels 1 and 2: only the spell whose level equals the learned
  // one counts as learned.
  for (const auto& [spell, learned] : std::map<int32_t, bool>{{101, false}, {102, false}, {103, true}, {104, false}})
    EXPECT_EQ(book->HasLearned(spell), learned) << spell;
  EXPECT_EQ(book->GetLearnedLevel(10), 3);
  EXPECT_EQ(book->GetLearnedSpell(10), 103);
  // The level is stored even without a matching spell, so group 20 has no learned spell but still
  // counts in CountLearnedAtLeast below.
  book->SetLearned(20, 7);  // no spell at that level
  EXPECT_EQ(book->GetLearnedSpell(20), 0);
  EXPECT_EQ(book->GetLearnedSpell(30), 0);
  book->SetLearned(30, 1);
  // The count takes the career from this source, which SetUp does not install. It is set back
  // below because TearDown does not touch it.
  SetMainPlayerCareerSource([] { return kCareer; });
  EXPECT_EQ(book->CountLearnedAtLeast(3), 2) << "10 at 3 and 20 at 7";
  EXPECT_EQ(book->CountLearnedAtLeast(1), 3);
  SetMainPlayerCareerSource(nullptr);
  book->OnLeaveWorld();
  EXPECT_FALSE(book->IsGroupLearned(10));
  EXPECT_TRUE(book->TakeFirstSync());
}

TEST_F(SpellCastCheckTest, XinfaRewardsLocksAndTheSkillView) {
  AxPlayerXinfaData* xinfa = GetPlayerXinfaData();
  EXPECT_EQ(xinfa->CountCategory(kCareer, 3), 1);
  EXPECT_EQ(xinfa->GetIdAt(kCareer, 3, 0), 7);
  EXPECT_EQ(AxPlayerXinfaData::GetRelatedSpellGroup(7), 10);
  EXPECT_EQ(xinfa->GetMaxLevel(7), 2);

  // The views are created once and must follow later changes: the same two objects are asked again
  // after each SetLearned and SetLevel.
  AxXinfaMetaData seven(7), eight(8);
  EXPECT_TRUE(seven.IsSpellLock()) << "spell 101 not learned";
  EXPECT_FALSE(eight.IsSpellLock()) << "no required spell";
  // Group 10 at level 1 means spell 101, the one that xinfa 7 requires.
  book->SetLearned(10, 1);
  EXPECT_FALSE(seven.IsSpellLock());
  EXPECT_EQ(seven.GetRewardValue(0), 101) << "type 6 is the spell itself";
  EXPECT_EQ(seven.GetRewardValue(1), 10) << "no current row: the whole value";
  xinfa->SetLevel(7, 1);
  EXPECT_EQ(seven.GetRewardValue(0), 102);
  // The reward is the growth from the current row to the next: 25 - 10 = 15.
  EXPECT_EQ(seven.GetRewardValue(1), 15);
  // The rows store level * 7, so going from level 1 to 2 gives 14 - 7 = 7.
  EXPECT_EQ(seven.GetDisciplineDelta(), 7);
  EXPECT_TRUE(seven.IsSpellLock()) << "above 0 until the last level";
  // The next row's requirements and costs (level 2's).
  EXPECT_EQ((std::vector<int32_t>{seven.GetNeedActorLvl(), seven.GetNeedFamilyLevel(), seven.GetTTTRecordRequire(),
                                  seven.GetQuestCompleteRequire(), seven.GetCostType(0), seven.GetCostType(1),
                                  seven.GetCostType(2), seven.GetCostType(-1), seven.GetItemCostID(),
                                  seven.GetItemCostCount()}),
            (std::vector<int32_t>{20, 2, 22, 902, 1, 2, 0, 0, 5002, 2}));
  EXPECT_EQ(seven.GetExpCost().ToValue(), (uint64_t(1) << 40) + 2) << "all 64 bits";
  // Level 2 stores 300 * 2 = 600, in the third entry of option 0.
  EXPECT_EQ(seven.GetMoneyCost().ToValue(), 600u);
  // 77 * 2 = 154. The entry of kind 9 comes first in the option, so the lookup has to search by
  // kind instead of taking the first entry.
  EXPECT_EQ(seven.GetGoldMoneyCost().ToValue(), 154u) << "option 1's kind 1, after another kind";
  EXPECT_EQ(seven.GetFamilyContributionCost().ToValue(), 0u) << "no entry of kind 5";
  EXPECT_EQ(seven.GetSealExpCost().ToValue(), 0u);
  EXPECT_EQ(seven.GetFamilyMoneyCost().ToValue(), 0u);
  // Level 2 is the last, so there is no next row and the costs, needs and rewards below all become
  // 0.
  xinfa->SetLevel(7, 2);
  EXPECT_FALSE(seven.IsSpellLock());
  EXPECT_TRUE(seven.IsCompleted());
  EXPECT_EQ(seven.GetRewardCount(), 0);
  EXPECT_EQ(seven.GetNeedActorLvl() + seven.GetItemCostID() + seven.GetCostType(0), 0) << "no next row";
  EXPECT_EQ(seven.GetExpCost().ToValue(), 0u);
  xinfa->OnLeaveWorld();
  EXPECT_EQ(xinfa->GetCurrentLevel(7), 0);

  AxSkillMetaData skill(102), none(999);
  // The link runs backwards: the xinfa row whose type 6 reward is spell 102 supplies both the
  // xinfa id and its level.
  EXPECT_EQ(skill.GetReqXinfaID(), 7);
  EXPECT_EQ(skill.GetReqXinfaLevel(), 2);
  EXPECT_EQ(skill.GetGroupId(), 10);
  EXPECT_EQ(skill.GetDistanceType(), 2);
  EXPECT_EQ(none.GetDistanceType(), -1);
  EXPECT_EQ(none.GetCostType(), -1);
  // The view gives the stored cost type less one: 1 becomes 0 here and 10 becomes 9 below. An
  // unknown spell gives -1.
  EXPECT_EQ(AxSkillMetaData(501).GetCostType(), 0);
  EXPECT_EQ(AxSkillMetaData(503).GetCostType(), 9);
}

TEST_F(SpellCastCheckTest, EachConditionRefusesWithItsCodeInOrder) {
  ManSpellCanCast checker;
  struct Case {
    const char* why;
    int32_t spell;
    // Runs after the defaults are restored, so it may alter the fakes as well as the target
    // without affecting the next case.
    std::function<void(SpellCastCheckTest&, SpellTarget&)> change;
    int32_t code;
  };
  // Code -1 means that the cast is allowed. Cases that break two conditions at once fix the order:
  // stunned with state 6 gives 6, and an unlearned spell with a missing buff gives 13.
  const std::vector<Case> kCases = {
      {"everything in place", 101, [](auto&, auto&) {}, -1},
      {"another level learned", 102, [](auto&, auto&) {}, 13},
      {"no weapon, own career", 101, [](auto& t, auto&) { t.cast.weapon = false; }, 12},
      {"no weapon, other career", 201, [](auto& t, auto&) { t.cast.weapon = false; }, -1},
      {"no weapon, no container data", 101, [](auto& t, auto&) { t.cast.weapon = t.cast.containers = false; }, 19},
      {"mana short", 501, [](auto& t, auto&) { t.cast.mp = 49; }, 3},
      {"mana exact", 501, [](auto& t, auto&) { t.cast.mp = 50; }, -1},
      {"no record", 101, [](auto& t, auto&) { t.cast.record = false; }, 3},
      {"health short", 502, [](auto& t, auto&) { t.cast.hp = 10; }, 16},
      {"own cool-down", 101, [](auto& t, auto&) { t.cast.cooldownFound = 1, t.cast.cooldownLeft = 1.0f; }, 4},
      {"group cool-down", 101, [](auto& t, auto&) { t.cast.cooldownFound = 2, t.cast.cooldownLeft = 0.5f; }, 4},
      {"public ends later", 101, [](auto& t, auto&) { t.cast.cooldownFound = 3, t.cast.cooldownLeft = 1.0f; }, -1},
      {"own cool-down ended", 101, [](auto& t, auto&) { t.cast.cooldownFound = 1; }, -1},
      {"no cool-down manager", 101, [](auto& t, auto&) { t.cast.cooldownManager = false; }, 4},
      {"stunned", 101, [](auto& t, auto&) { t.cast.stunned = true; }, 6},
      {"stunned beats dying", 101, [](auto& t, auto&) { t.cast.stunned = true, t.cast.actionState = 6; }, 6},
      {"dying", 101, [](auto& t, auto&) { t.cast.actionState = 16; }, 0},
      {"silenced", 101, [](auto& t, auto&) { t.cast.silenced = true; }, 0},
      {"refused by the server", 101, [](auto& t, auto&) { t.cast.refused = 101; }, 0},
      {"keeping a stall", 101, [](auto& t, auto&) { t.cast.actionState = 15; }, 17},
      {"no target", 101, [](auto&, auto& target) { target = SpellTarget(); }, 1},
      {"self target", 101, [](auto&, auto& target) { target.kind = SpellTargetDesc::kSelf; }, 1},
      {"unit id 0", 101, [](auto&, auto& target) { target.id = 0; }, 1},
      {"point target passes", 101, [](auto&, auto& target) { target.kind = SpellTargetDesc::kPoint, target.point.x = 300; }, -1},
      {"dying target", 101, [](auto& t, auto&) { t.units.state = 6; }, 2},
      {"unknown target", 101, [](auto& t, auto&) { t.units.known = false; }, 2},
      {"family short", 503, [](auto& t, auto&) { t.cast.family = 29; }, 15},
      {"exactly at the minimum", 101, [](auto& t, auto&) { t.units.x = 100.0f; }, -1},
      {"nearer than the minimum", 101, [](auto& t, auto&) { t.units.x = 99.0f; }, 9},
      {"grace widens the minimum", 101, [](auto& t, auto&) { t.units.x = 149.0f, t.cast.grace = 1.5; }, 9},
      {"grace below 1 counts 1", 101, [](auto& t, auto&) { t.units.x = 100.0f, t.cast.grace = 0.2; }, -1},
      {"no minimum never too near", 201, [](auto& t, auto&) { t.units.x = 0.0f; }, -1},
      {"Skigami gone", 504, [](auto& t, auto&) { t.cast.skigami = 3; }, 10},
      {"Skigami out", 504, [](auto& t, auto&) { t.cast.skigami = 5; }, -1},
      {"mount item missing", kMountSpell, [](auto& t, auto&) { t.cast.mountItem = false; }, 20},
      {"mount item not ready", kMountSpell, [](auto& t, auto&) { t.cast.mountReady = false; }, 19},
      {"buff missing", 101, [](auto& t, auto&) { t.cast.buffs = {}; }, 22},
      {"buff held", 101, [](auto& t, auto&) { t.cast.buffs = {77}; }, -1},
      {"list A before the buffs", 102, [](auto& t, auto&) { t.cast.buffs = {}; }, 13},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    // Assigning over the object resets its fields but keeps its address, so the pointer registered
    // in SetUp stays valid.
    cast = FakeCast();
    // Buff 77 is held by default because the condition added below would otherwise refuse each
    // case that casts 101.
    cast.buffs = {77};
    units = FakeUnits();
    book->OnLeaveWorld();
    // Groups are learned at level 1 only, which is why spell 102, level 2 of group 10, is refused
    // with 13.
    for (int32_t group : {10, 20, 50, 51, 52, 53, 60}) book->SetLearned(group, 1);
    checker.ClearBuffConditions();
    // Requires buff 77 for spell 101 alone.
    checker.AddBuffCondition(new BuffCondition(77, 101));
    SpellTarget target;
    target.kind = SpellTargetDesc::kUnit;
    target.id = kTargetUnit;
    c.change(*this, target);
    EXPECT_EQ(checker.Check(uint32_t(c.spell), 0, &target, 0), c.code);
  }
  // The buff condition leaves other spells alone; mode 2 passes everything.
  cast.buffs = {};
  SpellTarget unit;
  unit.kind = SpellTargetDesc::kUnit;
  unit.id = kTargetUnit;
  // The last case left the groups learned and the buff condition in place. With no buff held, only
  // the spell named in the condition is refused.
  EXPECT_EQ(checker.Check(201, 0, &unit, 0), -1);
  EXPECT_EQ(checker.Check(101, 0, &unit, 0), 22);
  EXPECT_EQ(checker.Check(101, 0, &unit, 2), -1);
}

// Mode 1 runs the block tests without the ordinary conditions. No spell is learned in this test,
// yet 101 passes, where mode 0 would answer 13.
TEST_F(SpellCastCheckTest, BlockConditionsRunOnlyInModeOne) {
  ManSpellCanCast checker;
  const struct {
    const char* why;
    int32_t spell;
    int32_t targetKind;
    // With unitKnown off, a case that still gets -1 never needed the unit's position, as with a
    // self target or shape 4.
    bool player, unitKnown, manager;
    int32_t code;
  } kCases[] = {
      {"no map logic passes", 101, SpellTargetDesc::kUnit, true, true, true, -1},
      {"missing target unit", 101, SpellTargetDesc::kUnit, true, false, true, 21},
      {"self target", 101, SpellTargetDesc::kSelf, true, false, true, -1},
      {"shape 4 skips the line", 505, SpellTargetDesc::kUnit, true, false, true, -1},
      {"no player: magic gives 0", 101, SpellTargetDesc::kUnit, false, true, true, 0},
      {"no spell manager", 101, SpellTargetDesc::kUnit, true, true, false, 21},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    cast.player = c.player;
    units.known = c.unitKnown;
    // The last row leaves no manager registered, so it is put back after the loop.
    SetCurrentSpellManager(c.manager ? manager.Get() : nullptr);
    SpellTarget target;
    target.kind = c.targetKind;
    target.id = kTargetUnit;
    EXPECT_EQ(checker.Check(uint32_t(c.spell), 0, &target, 1), c.code);
  }
  SetCurrentSpellManager(manager);
  cast.player = true;
  units.known = false;
  SpellTarget target;
  target.kind = SpellTargetDesc::kUnit;
  target.id = kTargetUnit;
  // The unit is unknown here, which mode 1 reports as 21.
  EXPECT_EQ(checker.Check(102, 0, &target, 0), 13) << "mode 0 leaves the blocks alone";
}

// CastLogic takes no arguments, so the grid to use is handed over through this pointer. Replacing
// it switches the map without registering the source again.
AxMapLogic* g_castLogic = nullptr;
AxMapLogic* CastLogic() { return g_castLogic; }

TEST_F(SpellCastCheckTest, BlockConditionsTestTheLineOnTheCurrentMapLogic) {
  // A sight-only block at cell (10, 5), a walk-only block at (10, 8), on a 32-cell grid.
  navitest::TestGrid grid(32, {"", "", "", "", "", "          s", "", "", "          w"});
  auto logic = navitest::BuildLogic(grid);
  g_castLogic = logic.get();
  SetCurrentMapLogicSource(&CastLogic);
  SetCurrentLogicLayer(0);
  // Unregisters the map source on any exit from the test. It is declared after logic and so is
  // destroyed before it.
  struct LogicScope {
    ~LogicScope() {
      SetCurrentMapLogicSource(nullptr);
      g_castLogic = nullptr;
    }
  } scope;
  using navitest::C;
  // 1e30 is finite but far outside the int range, so it exercises the same conversion as infinity
  // by another input.
  constexpr float kHuge = 1e30f, kInf = std::numeric_limits<float>::infinity();
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  ManSpellCanCast checker;
  const struct {
    const char* why;
    int32_t spell;
    GePoint3 from, to;
    int32_t code;
  } kCases[] = {
      {"clear row", 101, {float(C(5)), float(C(2)), 0}, {float(C(15)), float(C(2)), 0}, -1},
      {"sight block refuses", 101, {float(C(5)), float(C(5)), 0}, {float(C(15)), float(C(5)), 0}, 21},
      {"walk block refuses", 101, {float(C(5)), float(C(8)), 0}, {float(C(15)), float(C(8)), 0}, 21},
      {"shape 1 skips the walk test", 506, {float(C(5)), float(C(8)), 0}, {float(C(15)), float(C(8)), 0}, -1},
      {"shape 1 still tests sight", 506, {float(C(5)), float(C(5)), 0}, {float(C(15)), float(C(5)), 0}, 21},
      {"shape 4 skips both", 505, {float(C(5)), float(C(5)), 0}, {float(C(15)), float(C(8)), 0}, -1},
      // Coordinates beyond the int range saturate to its ends: the line leaves the grid.
      {"huge target", 101, {float(C(5)), float(C(2)), 0}, {kHuge, float(C(2)), 0}, 21},
      {"infinite target", 101, {float(C(5)), float(C(2)), 0}, {float(C(5)), -kInf, 0}, 21},
      {"huge player", 101, {-kHuge, float(C(2)), 0}, {float(C(15)), float(C(2)), 0}, 21},
      // A NaN coordinate becomes 0: the grid's origin corner, clear here.
      {"NaN target", 101, {float(C(5)), float(C(2)), 0}, {kNaN, kNaN, 0}, -1},
      // Fractions truncate toward zero: 10 * 104 - 0.5 stays in cell 9, beside the sight block.
      {"fraction stays in its cell", 101, {float(C(2)), float(C(5)), 0}, {10 * 104 - 0.5f, float(C(5)), 0}, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    cast.position = c.from;
    SpellTarget target;
    // A point target brings its own coordinates, so no unit lookup takes part and from and to
    // alone decide the line.
    target.kind = SpellTargetDesc::kPoint;
    target.point = c.to;
    EXPECT_EQ(checker.Check(uint32_t(c.spell), 0, &target, 1), c.code);
  }
  // A unit target is tested at the unit's position: unit 80 stands at (x, 0).
  cast.position = GePoint3{float(C(2)), 0.0f, 0.0f};
  // The line now runs along row 0 from cell 2 to cell 20 and crosses cell 10, the one changed in
  // the next steps.
  units.x = float(C(20));
  SpellTarget unit;
  unit.kind = SpellTargetDesc::kUnit;
  unit.id = kTargetUnit;
  EXPECT_EQ(checker.Check(101, 0, &unit, 1), -1);
  logic->MarkCell(10, 0, AxMapLogic::kKindUnit);
  EXPECT_EQ(checker.Check(101, 0, &unit, 1), -1) << "walking passes units (pass mode 1), sight ignores them";
  // This changes only the grid description. The logic built earlier does not see it, so a second
  // one is built and made current.
  grid.Block(10, 0, 10, 0, 2);
  auto sightBlocked = navitest::BuildLogic(grid);
  g_castLogic = sightBlocked.get();
  EXPECT_EQ(checker.Check(101, 0, &unit, 1), 21);
}

TEST_F(SpellCastCheckTest, ARefusalIsShownAndSpokenOnceInTwoSeconds) {
  SpellCanCastInstance& checks = SpellCanCastInstance::Instance();
  // Code 3, shown at 10, is still held back at 12, exactly two seconds later, while code 4 is
  // shown at once. Shown again at 13, it is held back at 15 and returns at 15.5, so a suppressed
  // repeat does not restart the wait.
  const struct {
    double time;
    int32_t code;
    bool shown;
  } kSteps[] = {{10.0, 3, true}, {11.0, 3, false}, {12.0, 3, false}, {12.0, 4, true},
                {13.0, 3, true}, {15.0, 3, false}, {15.5, 3, true}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.time);
    notices.shown.clear();
    cast.sounds.clear();
    // Report times come from the manager's clock, so the test sets them directly and needs no
    // waiting.
    manager->SetTime(s.time);
    checks.ReportFailure(s.code);
    EXPECT_EQ(notices.shown.size(), s.shown ? 1u : 0u);
    EXPECT_EQ(cast.sounds.size(), s.shown ? 1u : 0u);
  }
  notices.shown.clear();
  cast.sounds.clear();
  // The clock still stands at 15.5, but code 9 has not been reported before and is shown at once.
  checks.ReportFailure(9);
  EXPECT_EQ(notices.shown, std::vector<std::string>{"0距离太近，无法攻击"});
  // The ending 2_1 agrees with the fake's career 2 and gender 1.
  EXPECT_EQ(cast.sounds, std::vector<std::string>{"17:SPELL_TOONEAR_2_1"});
  checks.ReportFailure(22);
  EXPECT_EQ(notices.shown.back(), "0") << "no text for 22";
  EXPECT_EQ(cast.sounds.back(), "17:SPELL_NoBuff_2_1");
  // Only the voice depends on the record. The notice for 13 is still shown, and it is the third
  // one counted at the end.
  cast.record = false;
  checks.ReportFailure(13);
  EXPECT_EQ(cast.sounds.size(), 2u) << "no voice without the record";
  SetCurrentSpellManager(nullptr);
  checks.ReportFailure(1);
  EXPECT_EQ(notices.shown.size(), 3u) << "nothing without the spell manager";
}

TEST_F(SpellCastCheckTest, CancellingACooldownDropsBothListsAndTheSlotMark) {
  SpellCDMgr cooldowns;
  // Both marks are set first, so the checks after the cancel prove that each was cleared and not
  // merely absent.
  cooldowns.MarkPending(101);
  cooldowns.StartOwnCooldown(101);
  cooldowns.CancelCooldown(101);
  EXPECT_FALSE(cooldowns.IsPending(101));
  EXPECT_FALSE(cooldowns.IsCoolingDown(101));
  // Comparing the whole list also proves that the removal was asked for once and for no other
  // spell.
  EXPECT_EQ(cast.removed, std::vector<int32_t>{101});
}

TEST_F(SpellCastCheckTest, ScriptNativesCheckTheLearnedSpellAndAddBuffConditions) {
  SpellTarget target;
  target.kind = SpellTargetDesc::kUnit;
  target.id = kTargetUnit;
  book->SetLearned(10, 3);
  // The native takes a spell group, not a spell id: group 10 at level 3 leads to spell 103.
  EXPECT_TRUE(CanReleaseSpell(10, target));
  EXPECT_FALSE(CanReleaseSpell(30, target)) << "not learned";
  cast.player = false;
  EXPECT_FALSE(CanReleaseSpell(10, target));
  cast.player = true;
  // Names spell 103, the learned one of group 10. The player holds no buffs, so the condition
  // refuses it.
  AddDynamicBuffCondition(55, 103);
  EXPECT_FALSE(CanReleaseSpell(10, target));
  // The natives use the shared checker, which outlives this test. Clearing it removes the
  // condition for later tests, and the cast passing again shows that the condition alone had
  // refused it.
  SpellCanCastInstance::Instance().GetChecker()->ClearBuffConditions();
  EXPECT_TRUE(CanReleaseSpell(10, target));
}

}  // namespace
}  // namespace castcheck
