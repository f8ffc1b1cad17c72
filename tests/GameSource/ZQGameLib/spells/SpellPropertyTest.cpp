/*
 * Runs spell data, skill targeting and entity use rules against tables, units and player records
 * built in memory. The SpellWorld fixture installs hooks that read shared containers, so a test
 * changes the world by editing those and then asks a USpellManager, a GameSkillTest or an
 * AxSkillMetaData for its answer. Spell rows have to be loaded before a manager reads its property
 * section, since the spell table is taken then. The larger tests keep their expectations in case
 * arrays and loop over them. The containers outlive a single test, so SetUp resets them and
 * TearDown puts default hooks back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/tables/AxActivityMallTables.h"
#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/AxTalentTrapReviveTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/tables/PrestigeLevels.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/spells/SpellDataWriter.h"
#include "tests/support/BuffTestSupport.h"

namespace {

using tabletest::StoredTables;

constexpr uint64_t kSelf = 1;

// A buff resource filed under a second key with an effect number.
class KeyedBuff : public AxBuffRes {
public:
  // The property key test looks a buff up by its second key, not by its id: id 900 with key 20 and
  // effect 6000 makes spell 20 resolve to 6000. An effect of 0 counts as no answer and lets the
  // search go on.
  KeyedBuff(int32_t id, int32_t key, int32_t effect) : m_id(id), m_key(key), m_effect(effect) {}
  int32_t GetId() const override { return m_id; }
  int32_t GetAltKey() const override { return m_key; }
  int32_t GetEffectResId() const override { return m_effect; }

private:
  int32_t m_id, m_key, m_effect;
};

// One line of the spell table as a test writes it. Fields left out stay 0 and the icon stays
// empty, so a row names just what it checks. Designated initializers must follow declaration
// order, so moving a field here, for example costType behind rangeMin, breaks the rows that name
// both.
struct SpellRow {
  int32_t id = 0;
  int32_t key = 0;
  int32_t career = 0;
  int32_t costType = 0, costValue = 0;
  int32_t rangeMin = 0, rangeMax = 0, shape = 0, casting = 0;
  const char* icon = "";
};

// Units the world knows: appearance ids and states by id.
std::map<uint64_t, SkillTestUnit>& Units() {
  // A function-local static is built on first use and reached through a plain function call, so
  // the hook lambdas can read it without capturing the fixture. It also keeps its contents between
  // tests, hence the clearing in SetUp.
  static std::map<uint64_t, SkillTestUnit> units;
  return units;
}
std::map<uint64_t, SkillTestEntity>& Entities() {
  static std::map<uint64_t, SkillTestEntity> entities;
  return entities;
}
std::vector<uint64_t>& Marked() {
  static std::vector<uint64_t> marked;
  return marked;
}
bool& ScriptReady() {
  static bool ready = true;
  return ready;
}
NiPointer<WarManager>& War() {
  // Owns the war manager for the length of a test. The hook hands out a raw pointer, so this
  // reference is what keeps the object alive.
  static NiPointer<WarManager> war;
  return war;
}

// Shared ground for the tests below: a main player with a record, empty world containers and a
// table store. Tests add the spells, units, NPCs and entities they need, and leave the lookups to
// the hooks.
class SpellWorld : public ::testing::Test {
protected:
  void SetUp() override {
    SetTestMainPlayerId(kSelf);
    Units().clear();
    Entities().clear();
    Marked().clear();
    ScriptReady() = true;
    War() = new WarManager();
    SkillTestWorldHooks hooks;
    // An id without an entry gives false and leaves the output untouched, which is how a test
    // models an unknown unit: it simply adds nothing to the map.
    hooks.findUnit = [](uint64_t id, SkillTestUnit& out) {
      const auto it = Units().find(id);
      if (it == Units().end()) return false;
      out = it->second;
      return true;
    };
    hooks.isMarked = [](uint64_t id) {
      for (uint64_t m : Marked())
        if (m == id) return true;
      return false;
    };
    hooks.findEntity = [](uint64_t id, SkillTestEntity& out) {
      const auto it = Entities().find(id);
      if (it == Entities().end()) return false;
      out = it->second;
      return true;
    };
    // Read at call time, so a test can switch the script off halfway through and see the next
    // answer change without installing the hooks again.
    hooks.scriptReady = [] { return ScriptReady(); };
    hooks.warManager = [] { return War().Get(); };
    SetSkillTestWorldHooks(hooks);
    me = GetOrCreateBaseInfoData(kSelf);
  }
  void TearDown() override {
    // Default hooks go in before the war manager is released, so from here on no skill lookup
    // reaches the containers of this test.
    SetSkillTestWorldHooks(SkillTestWorldHooks());
    GetTeamSystem()->ClearMembers(true);
    RemoveFamilyData(kSelf);
    War() = nullptr;
    SetTestMainPlayerId(0);
  }

  // Replaces nothing in a manager that already exists: a test calls this first and Manager()
  // afterwards, or the rows will not be the ones its lookups use.
  void LoadSpells(const std::vector<SpellRow>& rows) {
    rbin::RbinTableWriter w = StoredTables::Writer<AxDataResSpellTable>();
    for (const SpellRow& r : rows) {
      const size_t rec = w.AddRecord();
      // Pairs of byte position and value within the record. The positions have to match the stored
      // layout of the spell table; the icon is text and is therefore written separately at
      // position 32.
      for (const auto& [pos, v] : std::vector<std::pair<uint32_t, int32_t>>{
               {0, r.id}, {28, r.key}, {44, r.rangeMin}, {48, r.rangeMax}, {52, r.shape}, {88, r.costType},
               {92, r.costValue}, {104, r.career}, {112, r.casting}})
        w.PutI32(rec, pos, v);
      w.PutText(rec, 32, r.icon);
    }
    tables.Load<AxDataResSpellTable>(w);
  }

  // A manager that has read the bytes as "Spell.data" (the tables taken after).
  static NiPointer<USpellManager> Manager(const std::string& bytes = SpellDataWriter().Properties(0).Text()) {
    tabletest::PutTable("spell.test", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    NiPointer<UBinaryReader> reader = new UBinaryReader;
    NiPointer<USpellManager> spells = new USpellManager;
    // The load result is dropped, so a section that is cut short still yields a manager whose
    // contents can be examined. If the file does not open, the manager comes back with no section
    // read. The default argument is a section with zero entries, enough to have the spell table
    // taken.
    if (reader->Open("Data\\Table\\spell.test")) spells->LoadSpellProperties(*reader);
    return spells;
  }

  StoredTables tables;
  GeBaseInfoData* me = nullptr;
};

// ---- properties

TEST_F(SpellWorld, PropertiesLoadInStoredOrderAndTheFirstEntryOfAKeyStays) {
  // Taken as a baseline because the counter covers the whole program; the checks below compare
  // against it and not against absolute numbers.
  const int32_t live = USpellProperty::GetLiveCount();
  SpellDataWriter w;
  // Two entries share key 5000 but differ in seed, so the values tell which one survived:
  // spellType 102 comes from seed 1, while seed 2 would have given 202.
  w.U32(3).Items(SpellDataWriter::PropertyLayout(), 1, {5000}).Items(SpellDataWriter::PropertyLayout(), 2, {5000});
  w.Items(SpellDataWriter::PropertyLayout(), 3, {77});
  // The pack follows the section directly. Finding its record later shows that the loader consumed
  // the dropped duplicate in full and stopped right behind the third entry; one byte too few or
  // too many would misplace the reader.
  w.PackCount(1).Record("after", 0);
  tabletest::PutTable("spell.test", std::vector<uint8_t>(w.Bytes().begin(), w.Bytes().end()));
  NiPointer<UBinaryReader> reader = new UBinaryReader;
  ASSERT_TRUE(reader->Open("Data\\Table\\spell.test"));
  NiPointer<USpellManager> spells = new USpellManager;
  ASSERT_TRUE(spells->LoadSpellProperties(*reader));
  EXPECT_EQ(spells->GetCount(), 2);
  EXPECT_EQ(USpellProperty::GetLiveCount(), live + 2) << "the dropped entry is gone";
  // The reader stands where the pack begins.
  NiPointer<UCinematicManager> cinematics = new UCinematicManager;
  cinematics->LoadCinematics(*reader);
  EXPECT_NE(cinematics->FindData("after"), nullptr);

  NiPointer<USpellProperty> p = spells->FindSpellProperty(5000);
  ASSERT_NE(p, nullptr);
  // Seed 1's generated items: numbers 100 + i + 1 (floats + 0.5), booleans true at even i.
  EXPECT_EQ((std::vector<int32_t>{p->propertyKey, p->spellType, p->targetKind, p->relationKind, p->integer,
                                  p->fly.SpreadCount, p->fly.FlyKind, p->fly.word, p->fly.TargetMode, p->integerC,
                                  p->ownerMode, p->tail.AreaShape, p->tail.unused}),
            (std::vector<int32_t>{5000, 102, 103, 104, 105, 110, 111, 114, 115, 119, 124, 126, 127}));
  EXPECT_EQ((std::vector<float>{p->timeValue, p->fly.Speed, p->fly.HeightOffset, p->fly.MinAmplitude,
                                p->fly.MaxAmplitude, p->burstSoulTimeValue, p->tail.AreaWidth, p->tail.AreaLength}),
            (std::vector<float>{106.5f, 107.5f, 108.5f, 112.5f, 113.5f, 123.5f, 129.5f, 130.5f}));
  EXPECT_EQ((std::vector<bool>{p->flagA, p->lockAttack, p->autoAttackFollows, p->flagD, p->castAtOnce, p->flagE}),
            (std::vector<bool>{false, true, false, false, true, false}));
  // Texts carry the zero-based item index, numbers are one ahead of it: boneName is item 8 and
  // reads s1_8, while the next item, FlyKind's neighbour SpreadCount at index 9, reads 110.
  EXPECT_EQ((std::vector<std::string>{p->fly.boneName, p->fly.ModelFile, p->fly.furtherText, p->tail.DecalTexture,
                                      p->tail.DecalTexture2}),
            (std::vector<std::string>{"s1_8", "s1_20", "s1_21", "s1_27", "s1_30"}));
  EXPECT_EQ(spells->GetSpellType(5000), 102);
  EXPECT_TRUE(spells->IsSpellLockAttack(5000));
  EXPECT_TRUE(spells->IsCastAtOnce(5000));
  EXPECT_FALSE(spells->IsAutoAttackFollow(5000));
  EXPECT_EQ(spells->GetTailBlock(5000).DecalTexture2, "s1_30");
  // Seed 3, item 3: 300 + 3 + 1 = 304.
  EXPECT_EQ(spells->GetRelationKind(77), 304);
  // This pointer is a reference of its own. If it were kept, the property would survive the
  // manager and the count would stay at live + 1.
  p = nullptr;
  spells = nullptr;
  EXPECT_EQ(USpellProperty::GetLiveCount(), live);

  // Constructor defaults.
  NiPointer<USpellProperty> fresh = new USpellProperty;
  // A fresh property uses -1 for the three kinds but 0 for its key. The manager gives the same -1
  // for a spell it has no property for.
  EXPECT_EQ((std::vector<int32_t>{fresh->spellType, fresh->targetKind, fresh->relationKind, fresh->propertyKey}),
            (std::vector<int32_t>{-1, -1, -1, 0}));
  EXPECT_TRUE(fresh->flagA && fresh->autoAttackFollows && fresh->flagD);
  EXPECT_FALSE(fresh->lockAttack || fresh->castAtOnce || fresh->flagE);
  EXPECT_EQ(fresh->burstSoulTimeValue, 0.4f);
}

// Every cut of a two-entry section: whole entries load, a cut one is dropped, nothing more.
TEST_F(SpellWorld, EveryTruncationOfTheSectionKeepsOnlyWholeEntries) {
  const std::string whole = SpellDataWriter().Properties(2).Text();
  // Behind the 4-byte count come two entries of equal length, so half of the remainder is one
  // entry. With a section of 204 bytes the second entry would start at 104: a cut at 103 keeps
  // nothing, cuts from 104 to 203 keep one entry.
  const size_t first = whole.size() - (whole.size() - 4) / 2;  // where the second entry starts
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    // A new manager per cut, so nothing loaded from a longer or shorter piece can carry over into
    // the count.
    NiPointer<USpellManager> spells = Manager(whole.substr(0, cut));
    EXPECT_EQ(spells->GetCount(), cut >= first ? 1 : 0) << cut;
  }
  EXPECT_EQ(Manager(whole)->GetCount(), 2);
}

// Checks the order of the search: spell row, then buff by second key, then trap row, and finally
// the id itself.
TEST_F(SpellWorld, PropertyKeysComeFromTheSpellBuffAndTrapTablesInTurn) {
  LoadSpells({{.id = 10, .key = 5000}, {.id = 11, .key = 0}});
  auto* buffs = new AxDataBuffTable();
  buffs->Register(std::make_unique<KeyedBuff>(900, 20, 6000));
  buffs->Register(std::make_unique<KeyedBuff>(901, 21, 0));
  tables.Store().Add(0, AxDataBuffTable::kTableId, buffs);
  rbin::RbinTableWriter traps = StoredTables::Writer<AxDataTrapSpellTable>();
  // Ids 21 and 10 also occur in the earlier tables. Without that overlap the test could not tell
  // which table answers first.
  for (const auto& [id, key] : std::vector<std::pair<int32_t, int32_t>>{{30, 7000}, {21, 7100}, {10, 7200}}) {
    const size_t rec = traps.AddRecord();
    traps.PutI32(rec, 0, id);
    traps.PutI32(rec, 32, key);
  }
  tables.Load<AxDataTrapSpellTable>(traps);
  NiPointer<USpellManager> spells = Manager();
  // Spell 10 has a trap row with 7200, but its spell row wins with 5000. Spell 11 has a row with
  // key 0, and that 0 is the answer. Spell 21 finds a buff with effect 0 and goes on to the trap's
  // 7100. Spell 40 is in no table and keeps its own number.
  const struct {
    int32_t id, key;
  } cases[] = {{10, 5000}, {11, 0}, {20, 6000}, {21, 7100}, {30, 7000}, {40, 40}};
  for (const auto& c : cases) EXPECT_EQ(spells->GetEffectResId(c.id), c.key) << c.id;

  // Before the section is read the spell table is not taken.
  NiPointer<USpellManager> early = new USpellManager;
  // The same spell gives 5000 through the other manager. Here the spell row is not consulted, so
  // the trap row answers, and the shape falls back to 1.
  EXPECT_EQ(early->GetEffectResId(10), 7200);
  EXPECT_EQ(early->GetShapeKind(10), 1);

  // The property of the key answers for the spell.
  spells->AddSpellProperty(5000, 5000);
  // Spell 10 has no property under its own id; the lookup goes through its key 5000, which the
  // line above has just added.
  EXPECT_NE(spells->FindSpellProperty(10), nullptr);
  EXPECT_EQ(spells->GetCinematicGroupId(10), 5000);
  EXPECT_EQ(spells->GetCinematicGroupId(40), 40);
}

// Covers flat costs, percentages of the player's maximum, percentages taken from the career table,
// and the values returned when a spell has neither row nor property.
TEST_F(SpellWorld, RowsAnswerRangesCostsAndIconsAndUnknownSpellsTheirDefaults) {
  me->SetMaxMp(2000);
  me->SetMaxHp(3000);
  me->SetCareer(2);
  me->SetLevel(40);
  rbin::RbinTableWriter careers = StoredTables::Writer<AxActorAttributeTable>();
  const size_t rec = careers.AddRecord();
  // Positions 0 and 4 are the career and level that select the row, so they must equal the
  // player's 2 and 40. The value at 28 is the base for cost type 12, the one at 32 for type 11.
  for (const auto& [pos, v] : std::vector<std::pair<uint32_t, int32_t>>{{0, 2}, {4, 40}, {28, 500}, {32, 800}})
    careers.PutI32(rec, pos, v);
  tables.Load<AxActorAttributeTable>(careers);
  // Types 1 and 2 are flat MP and HP. Type 7 is a percentage of maximum MP: 10% of 2000 = 200.
  // Type 9 does the same with HP: 10% of 3000 = 300. Type 11 takes 50% of 800 = 400 MP, type 12
  // takes 50% of 500 = 250 HP. Type 10 is a family cost, and type 3 shows up in none of the three.
  LoadSpells({{.id = 101, .costType = 1, .costValue = 30, .rangeMin = 2, .rangeMax = 18, .shape = 3, .casting = 1500,
               .icon = "Icon01"},
              {.id = 102, .costType = 7, .costValue = 10},
              {.id = 103, .costType = 11, .costValue = 50},
              {.id = 104, .costType = 2, .costValue = 25},
              {.id = 105, .costType = 9, .costValue = 10},
              {.id = 106, .costType = 12, .costValue = 50},
              {.id = 107, .costType = 10, .costValue = 9},
              {.id = 108, .costType = 7, .costValue = 2000000000},
              {.id = 109, .costType = 9, .costValue = -2000000000},
              {.id = 110, .costType = 3, .costValue = 50}});
  NiPointer<USpellManager> spells = Manager();
  // Percentage results are clamped to the 32-bit range. Spell 108 works out at 2000000000 * 2000 /
  // 100 = 40000000000, far above the maximum, and spell 109 is as far out on the negative side.
  const int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const struct {
    int32_t id, mp, hp, family;
  } costs[] = {{101, 30, 0, 0},  {102, 200, 0, 0},  {103, 400, 0, 0}, {104, 0, 25, 0},  {105, 0, 300, 0},
               {106, 0, 250, 0}, {107, 0, 0, 9},    {108, kMax, 0, 0}, {109, 0, kMin, 0}, {110, 0, 0, 0},
               {999, 0, 0, 0}};
  for (const auto& c : costs) {
    EXPECT_EQ(spells->GetMPCost(c.id), c.mp) << c.id;
    EXPECT_EQ(spells->GetHPCost(c.id), c.hp) << c.id;
    EXPECT_EQ(spells->GetFamilyCost(c.id), c.family) << c.id;
  }
  // The script view's cost: the row's value, the career table's share for 11 and 12.
  for (const auto& [id, cost] : std::vector<std::pair<int32_t, int32_t>>{{101, 30}, {102, 10}, {103, 400}, {106, 250}, {999, 0}})
    EXPECT_EQ(AxSkillMetaData(id).GetCost(), cost) << id;
  EXPECT_EQ(spells->GetSpellRangeMin(101), 2);
  EXPECT_EQ(spells->GetSpellRangeMax(101), 18);
  EXPECT_EQ(spells->GetShapeKind(101), 3);
  EXPECT_STREQ(spells->GetSpellIcon(101), "Icon01");
  EXPECT_EQ(spells->GetCastingLength(101), 1500.0f);
  EXPECT_EQ(USpellManager::GetFixedSpellTime(101), 0.5f);

  // Unknown spells: no property, no row.
  EXPECT_EQ(spells->FindSpellProperty(999), nullptr);
  // The three kinds answer -1, the ranges 0, and the shape 1, so an unknown spell does not have
  // shape 0 as its default.
  EXPECT_EQ((std::vector<int32_t>{spells->GetSpellTargetKind(999), spells->GetSpellType(999),
                                  spells->GetRelationKind(999), spells->GetSpellRangeMin(999),
                                  spells->GetSpellRangeMax(999), spells->GetShapeKind(999)}),
            (std::vector<int32_t>{-1, -1, -1, 0, 0, 1}));
  EXPECT_FALSE(spells->IsAutoAttackFollow(999) || spells->IsSpellLockAttack(999) || spells->IsCastAtOnce(999));
  EXPECT_STREQ(spells->GetSpellIcon(999), "");
  EXPECT_EQ(spells->GetCastingLength(999), 0.0f);
  const SpellTailBlock tail = spells->GetTailBlock(999);
  EXPECT_EQ(tail.AreaShape, 0);
  EXPECT_TRUE(tail.DecalTexture.empty() && tail.DecalTexture2.empty());

  // Without the player's record the percentages cost nothing.
  SetTestMainPlayerId(77);
  // Spell 102 needs the maximum MP from the player's record and id 77 has none, so it costs 0.
  // Spell 101 is flat and still costs 30.
  EXPECT_EQ(spells->GetMPCost(102), 0);
  EXPECT_EQ(spells->GetHPCost(106), 0);
  EXPECT_EQ(spells->GetMPCost(101), 30);
  EXPECT_EQ(AxSkillMetaData(103).GetCost(), 0);
  EXPECT_EQ(AxSkillMetaData(101).GetCost(), 30);
}

// ---- model variants

TEST_F(SpellWorld, ModelVariantsGrowTheKeyByTheCastersModel) {
  // Each line maps a model name prefix to a code. The mixed case is part of the test: the models
  // below spell the same prefixes as abc and BIG and still match.
  const std::string map = "ABC = 7\nbig = 500000\n";
  tabletest::PutFile("Data\\Config\\KFMPreMap.fcf", std::vector<uint8_t>(map.begin(), map.end()));
  LoadSpells({{.id = 500, .key = 5000, .career = 3}, {.id = 501, .key = 5001, .career = 5}, {.id = 502, .career = 3}});
  // The expected key is the spell's key + (suffix + number * 10 + code * 10000) * 1000. ABC123
  // with code 7 gives 5000 + (0 + 1230 + 70000) * 1000 = 71235000; a trailing b adds 2 to the sum
  // and gives 71237000. The folder part is ignored. For BIG the code alone contributes 500000 *
  // 10000 = 5000000000, more than 32 bits can hold, so the plain key stays.
  const struct {
    const char* model;
    int16_t kind;
    uint32_t spell;
    uint32_t expected;
  } cases[] = {
      {"Model\\ABC123", 0, 500, 5000 + (0 + 123 * 10 + 7 * 10000) * 1000},
      {"npc\\abc123b", 1, 500, 5000 + (2 + 123 * 10 + 7 * 10000) * 1000},
      {"ABC123", 3, 500, 5000 + (0 + 123 * 10 + 7 * 10000) * 1000},
      {"ABC12", 0, 500, 5000},
      {"ABC1234", 0, 500, 5000},
      {"ABC1X3", 0, 500, 5000 + (0 + 1 * 10 + 7 * 10000) * 1000},  // the number stops at X
      {"ABC123", 2, 500, 5000},                                     // a static mesh
      {"QQQ123", 0, 500, 5000},                                     // no code for the prefix
      {"ABC123BC", 0, 500, 5000},
      {"ABC000", 0, 500, 5000},
      {"BIG123", 0, 500, 5000},  // the sum does not fit the field
      {"", 0, 500, 5000},
      {"ABC123", 0, 501, 501},  // another career field: untouched
      {"ABC123", 0, 502, 0},    // key 0
      {"ABC123", 0, 777, 777},  // no row
  };
  rbin::RbinTableWriter looks = StoredTables::Writer<AxNPCAppearConTable>();
  // Case i uses appearance row 100 + i and unit 1000 + i. The caster is resolved in two steps,
  // unit to appearance id and appearance id to model, so both entries are needed.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const size_t rec = looks.AddRecord();
    looks.PutKey(rec, int32_t(100 + i));
    looks.PutI16(rec, 4, cases[i].kind);
    looks.PutText(rec, 24, cases[i].model);
    Units()[1000 + i].appearanceId = uint32_t(100 + i);
  }
  tables.Load<AxNPCAppearConTable>(looks);
  NiPointer<USpellManager> spells = Manager();
  // The prefix codes are loaded by a call of their own, apart from the property section; the
  // variants below depend on it.
  spells->LoadKFMPreMap();
  for (size_t i = 0; i < std::size(cases); ++i) {
    uint32_t spell = cases[i].spell;
    // The argument is both input and output: it goes in as a spell id and comes back as the key to
    // use, or unchanged if the spell has no row or another career value.
    spells->ApplyModelVariant(spell, 1000 + i);
    EXPECT_EQ(spell, cases[i].expected) << cases[i].model << " " << cases[i].spell;
  }
  uint32_t spell = 500;
  spells->ApplyModelVariant(spell, 5);  // an unknown caster
  // Replacing the id by the key does not depend on the caster; an unknown one merely adds no
  // variant.
  EXPECT_EQ(spell, 5000u);

  // Without the document: no variants.
  std::string stored = "Data\\Config\\KFMPreMap.fcf";
  // The in-memory files are looked up by normalized name, so the path is normalized before the
  // entry is erased.
  NormalizeFileName(stored);
  tabletest::MemFiles().erase(stored);
  // Loading again with the document gone has to drop the earlier codes. If they stayed, unit 1000
  // with model ABC123 would still turn spell 500 into 71235000.
  spells->LoadKFMPreMap();
  int32_t code = 0;
  EXPECT_FALSE(spells->FindKFMPrefix("ABC", code));
  spell = 500;
  spells->ApplyModelVariant(spell, 1000);
  EXPECT_EQ(spell, 5000u);
}

// ---- relations

// Little-endian words into an NPC or entity state block.
std::vector<uint8_t> Block(std::initializer_list<std::pair<size_t, uint64_t>> words, size_t size = 71) {
  // Writes eight bytes per word, low byte first, and stops at the end of the block. The pair {8,
  // 20} sets byte 8 to 20 and bytes 9 to 15 to 0. Pairs are applied in order, so a later one
  // overwrites an overlapping earlier one.
  std::vector<uint8_t> bytes(size, 0);
  for (const auto& [at, v] : words)
    for (size_t i = 0; i < 8 && at + i < size; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  return bytes;
}

// Walks through the rules that decide whether another player is hostile, and in which order they
// apply: temporary camps come before team membership, and both come before the player's own mode.
TEST_F(SpellWorld, PlayersAreHostileByModeRuleColourCampsPartyFamilyWarAndLegion) {
  constexpr uint64_t kOther = 2, kOwnFamily = 10, kOwnLegion = 30;
  constexpr int32_t kWarMap = 4401;
  enum WarCase { kNoWar, kSameSide, kOtherSide, kWarOver };
  // The defaults describe a white-named player of family 20, both sides at peace, with relation 4
  // and attack 1; a case names just its differences. Relation and attack are separate answers: a
  // relation of 4 is not hostile, yet attack may be 1, while friends of the team, family or camp
  // get 0.
  struct Case {
    const char* name;
    int32_t mode = PVP_MODE_PEACE;
    int32_t ownRule = 2;
    uint64_t family = 20;
    int32_t colour = PVP_NAME_COLOR_WHITE;
    int32_t rule = 2;
    bool marked = false;
    int32_t ownCamp = 0, camp = 0;  // temporary camp values at index 2
    bool teammate = false;
    bool friendFamily = false;
    int32_t targetMode = PVP_MODE_PEACE;
    uint64_t legion = 0;
    WarCase war = kNoWar;
    int32_t relation = 4;
    int32_t attack = 1;
  };
  const Case cases[] = {
      {.name = "peace: a white name of another family"},
      {.name = "peace: a grey name", .colour = PVP_NAME_COLOR_GREY, .relation = 1},
      {.name = "peace: a marked white name", .marked = true, .relation = 1},
      {.name = "peace: a red name", .colour = PVP_NAME_COLOR_RED},
      {.name = "peace: a grey name of the own family", .family = kOwnFamily, .colour = PVP_NAME_COLOR_GREY, .attack = 0},
      {.name = "oppose: a red name", .mode = PVP_MODE_OPPOSE, .colour = PVP_NAME_COLOR_RED, .relation = 1},
      {.name = "oppose: an orange name", .mode = PVP_MODE_OPPOSE, .colour = PVP_NAME_COLOR_ORANGE},
      {.name = "oppose: a grey name of the own family", .mode = PVP_MODE_OPPOSE, .family = kOwnFamily,
       .colour = PVP_NAME_COLOR_GREY, .attack = 0},
      {.name = "free: another family", .mode = PVP_MODE_FREE, .relation = 1},
      {.name = "free: the own family too", .mode = PVP_MODE_FREE, .family = kOwnFamily, .relation = 1},
      {.name = "team and gang modes", .mode = PVP_MODE_GANG, .relation = 1},
      {.name = "family: a friend family", .mode = PVP_MODE_FAMILY, .friendFamily = true, .attack = 0},
      {.name = "family: another family", .mode = PVP_MODE_FAMILY, .relation = 1},
      {.name = "own rule disabled: hostile to none", .mode = PVP_MODE_FREE, .ownRule = PVP_RULE_DISABLE},
      {.name = "own rule unknown", .mode = PVP_MODE_FREE, .ownRule = PVP_RULE_UNKNOWN},
      {.name = "the target's rule disabled", .mode = PVP_MODE_FREE, .rule = PVP_RULE_DISABLE},
      {.name = "a teammate in free mode", .mode = PVP_MODE_FREE, .teammate = true, .attack = 0},
      {.name = "teammates of different camps: camps come first", .mode = PVP_MODE_PEACE, .ownCamp = 5, .camp = 6,
       .teammate = true, .relation = 1},
      {.name = "one camp beats free mode", .mode = PVP_MODE_FREE, .ownCamp = 5, .camp = 5, .attack = 0},
      {.name = "a camp on one side only decides nothing", .mode = PVP_MODE_FREE, .ownCamp = 5, .relation = 1},
      {.name = "legion: the same legion", .mode = PVP_MODE_LEGION, .targetMode = PVP_MODE_LEGION,
       .legion = kOwnLegion, .attack = 0},
      {.name = "legion: another legion", .mode = PVP_MODE_LEGION, .targetMode = PVP_MODE_LEGION, .legion = 31,
       .relation = 1},
      {.name = "capital war: the same side", .mode = PVP_MODE_CAPITAL, .war = kSameSide},
      {.name = "capital war: the other side", .mode = PVP_MODE_CAPITAL, .war = kOtherSide, .relation = 1},
      {.name = "capital war over: another family", .mode = PVP_MODE_CAPITAL, .war = kWarOver, .relation = 1},
      {.name = "capital war over: the own family", .mode = PVP_MODE_CAPITAL, .family = kOwnFamily, .war = kWarOver,
       .attack = 0},
      {.name = "an unknown mode byte", .mode = 200, .relation = 1},
      {.name = "a free-mode target that is a teammate", .teammate = true, .targetMode = PVP_MODE_FREE, .attack = 0},
  };
  // One object serves all cases while the records change underneath it, so the relation has to be
  // worked out anew on each call.
  NiPointer<GameSkillTest> test = new GameSkillTest();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same two records are reused throughout, so each case writes every field it depends on,
    // including those at their default. Otherwise a value from the case before would leak in.
    me->SetFamily(kOwnFamily, "A");
    me->SetLegionId(kOwnLegion);
    me->SetPk(uint8_t(c.mode), 0, uint8_t(c.ownRule), PVP_NAME_COLOR_WHITE);
    me->SetTempCamp(2, c.ownCamp);
    GeBaseInfoData* other = GetOrCreateBaseInfoData(kOther);
    other->SetFamily(c.family, "B");
    other->SetLegionId(c.legion);
    other->SetPk(uint8_t(c.targetMode), 0, uint8_t(c.rule), uint8_t(c.colour));
    other->SetTempCamp(2, c.camp);
    Marked() = c.marked ? std::vector<uint64_t>{kOther} : std::vector<uint64_t>{};
    GetTeamSystem()->ClearMembers(true);
    if (c.teammate) GetTeamSystem()->FindOrAddMember(kOther);
    RemoveFamilyData(kSelf);
    if (c.friendFamily) {
      // A row holding family id 20 in its first byte; the remaining bytes are zero.
      uint8_t friendRow[family_block::kRelationSize] = {20};
      GetOrCreateFamilyData(kSelf)->SetFriendFamilies(1, friendRow, sizeof friendRow);
    }
    // The capitol war of the player's map: the own family holds it, family 20 defends or attacks.
    War()->Clear();
    me->SetMapInfo(kWarMap, 0, 0);
    if (c.war != kNoWar) {
      // The instance is tied to the map the player was just placed on; that is how the war rules
      // find it.
      AxCapitolInstance* war = War()->GetOrCreateCapitolInstance(1, kWarMap);
      uint8_t family[AxCapitolInstance::kFamilyBlockSize] = {};
      PutLeU64(family, 0, kOwnFamily);
      // A count of 1 goes first and the family id follows four bytes later. A war that is over
      // also uses the defenders' list, so family 20 would count as the own side if the war still
      // decided anything.
      const size_t list = c.war == kOtherSide ? 584 : 24;  // the attackers' or the defenders' count
      PutLeU32(family, list, 1);
      PutLeU64(family, list + 4, 20);
      const NetMsgBody block(family, int(sizeof family));
      war->SetFamilySync(&block);
      // The first byte tells whether the war is running. Once it is 0, the sides no longer matter
      // and the family decides: family 20 becomes hostile, the own family does not.
      const uint8_t time[5] = {uint8_t(c.war == kWarOver ? 0 : 1)};
      const NetMsgBody times(time, int(sizeof time));
      war->SetTimeSync(&times);
    }
    EXPECT_EQ(test->GetRelation(kOther), c.relation);
    EXPECT_EQ(test->IsEnemy(kOther), c.relation < 2);
    EXPECT_EQ(test->CanAttack(kOther), c.attack);
  }
  War()->Clear();
  GetTeamSystem()->ClearMembers(true);
  Marked().clear();
  me->SetPk(PVP_MODE_FREE, 0, 2, PVP_NAME_COLOR_WHITE);
  me->SetTempCamp(2, 0);
  GetOrCreateBaseInfoData(kOther)->SetTempCamp(2, 0);

  // The player itself; a unit without records; codes given for a unit answer first.
  EXPECT_EQ(test->GetRelation(kSelf), 4);
  EXPECT_EQ(test->CanAttack(kSelf), 0);
  EXPECT_EQ(test->GetRelation(99), 4);
  EXPECT_EQ(test->CanAttack(99), 1);
  // Unit 99 has no record, so by the rules its relation was 4. The code set here is returned
  // instead, and 0 makes it an enemy.
  test->SetRelation(99, 0);
  EXPECT_TRUE(test->IsEnemy(99));
  // Camp relations of players: 3 unless friendly.
  EXPECT_EQ(test->GetCampRelation(kOther), 3);
  EXPECT_TRUE(test->IsCampRelationBelow(4, kOther));
  EXPECT_TRUE(test->IsCampRelationEqual(3, kOther));
  EXPECT_FALSE(test->IsCampRelationAbove3(kOther));
  GetTeamSystem()->FindOrAddMember(kOther);
  EXPECT_EQ(test->GetCampRelation(kOther), 4);
  // The second argument is the family to compare with the player's own. Family 20 is a different
  // one, so it is the team membership that makes this true.
  EXPECT_TRUE(test->IsFriendlyPlayer(kOther, 20));
  GetTeamSystem()->ClearMembers(true);
  EXPECT_TRUE(test->IsFriendlyPlayer(kOther, 10)) << "the own family";
  EXPECT_FALSE(test->IsFriendlyPlayer(kOther, 0)) << "no family is no shared family";

  // Without the player's record: players count as hostile, by camp as friendly.
  SetTestMainPlayerId(500);
  EXPECT_EQ(test->GetRelation(kOther), 1);
  EXPECT_EQ(test->GetCampRelation(kOther), 4);
}

// Covers units that are not players. What counts is the attackable flag, then the kind with the
// owner or family in its state block, and where these decide nothing the prestige level of the
// camp.
TEST_F(SpellWorld, NpcsAnswerByAttackableFlagKindOwnerAndCamp) {
  constexpr uint64_t kHostilePlayer = 2, kTeammate = 3;
  me->SetFamily(10, "A");
  me->SetPk(PVP_MODE_FREE, 0, 2, PVP_NAME_COLOR_WHITE);
  GetOrCreateBaseInfoData(kHostilePlayer)->SetFamily(20, "B");
  GetOrCreateBaseInfoData(kHostilePlayer)->SetPk(PVP_MODE_PEACE, 0, 2, PVP_NAME_COLOR_WHITE);
  GetOrCreateBaseInfoData(kTeammate)->SetPk(PVP_MODE_PEACE, 0, 2, PVP_NAME_COLOR_WHITE);
  GetTeamSystem()->FindOrAddMember(kTeammate);
  tabletest::LoadPrestigeLevels(tables);
  // Camp 5 gets level 2 and camp 6 level 0. The level is returned directly as the relation, as
  // NPCs 53 and 66 show. Camp 7 is left without one for NPC 55.
  tabletest::SetMainPrestigeLevel(5, 2);
  tabletest::SetMainPrestigeLevel(6, 0);
  // The meaning of the block depends on the kind: kind 2 has a family in the first word, kind 13
  // an owner, kind 8 a family in the second word.
  const auto npc = [](uint64_t id, int32_t kind, std::vector<uint8_t> block, int32_t camp = 5, bool attackable = true) {
    GeNPCData* data = GetOrCreateNPCData(id);
    data->SetState(kind, block.data(), block.size());
    data->SetCamp(camp);
    data->SetAttackable(attackable);
  };
  // Same family as NPC 51, which is hostile with 1. The cleared flag is checked first and gives 3.
  npc(50, 2, Block({{0, 20}}), 5, false);
  npc(51, 2, Block({{0, 20}}));
  npc(52, 2, Block({{0, 10}}));
  npc(53, 2, Block({{0, ~uint64_t(0)}}));  // no family: by camp
  npc(54, 0, {}, 0);                      // a monster without a camp
  npc(55, 0, {}, 7);                      // a camp without a level given
  npc(56, 13, Block({{0, kHostilePlayer}}));
  npc(57, 13, Block({{0, kTeammate}}));
  npc(58, 13, Block({{0, kSelf}}));
  // Id 404 has no player record; such an owner makes the NPC friendly with 4.
  npc(59, 13, Block({{0, 404}}));
  npc(60, 1, Block({{0, kHostilePlayer}, {8, 20}}));
  npc(61, 1, Block({{0, kSelf}, {8, 0}}));
  npc(62, 3, Block({{0, 20}, {8, 0}}));
  // Differs from NPC 62 in the second word alone. With 0 there the relation is 3, with any camp
  // level ignored; with 1 the camp decides and gives 2.
  npc(63, 3, Block({{0, 20}, {8, 1}}));
  npc(64, 8, Block({{0, 0}, {8, 10}}));
  npc(65, 8, Block({{0, 0}, {8, 20}}));
  npc(66, 0, {}, 6);
  NiPointer<GameSkillTest> test = new GameSkillTest();
  const struct {
    uint64_t id;
    int32_t relation;
  } cases[] = {{50, 3}, {51, 1}, {52, 4}, {53, 2}, {54, -1}, {55, 7}, {56, 1}, {57, 4}, {58, 4},
               {59, 4}, {60, 1}, {61, 4}, {62, 3}, {63, 2}, {64, 4}, {65, 2}, {66, 0}};
  // The thresholds differ on purpose between the questions. Relation 2 is no enemy and cannot be
  // attacked, but target kind 1 accepts it; relation 3 is refused by both kind 1 and kind 2; kind
  // 0 accepts all of these NPCs.
  for (const auto& c : cases) {
    EXPECT_EQ(test->GetRelation(c.id), c.relation) << c.id;
    EXPECT_EQ(test->IsEnemy(c.id), c.relation < 2) << c.id;
    EXPECT_EQ(test->CanTarget(1, c.id), c.relation <= 2) << c.id;
    EXPECT_EQ(test->CanTarget(2, c.id), c.relation >= 4) << c.id;
    EXPECT_TRUE(test->CanTarget(0, c.id)) << c.id;
    EXPECT_EQ(test->CanAttack(c.id), c.relation <= 1 ? 1 : 0) << c.id;
  }
  // A camp NPC at level 2: enemy-only spells take it, though it is no enemy.
  EXPECT_FALSE(test->IsEnemy(53));
  EXPECT_TRUE(test->CanTarget(1, 53));
  // In peace mode the escort of another family is no longer hostile; the quest NPC neither.
  me->SetPk(PVP_MODE_PEACE, 0, 2, PVP_NAME_COLOR_WHITE);
  EXPECT_EQ(test->GetRelation(65), 4);
  EXPECT_EQ(test->GetRelation(60), 4);
  EXPECT_EQ(test->GetCampRelation(60), 3) << "an owner that is not friendly";
  EXPECT_EQ(test->GetCampRelation(61), 4);

  // Units being born, dying or untargetable are refused whatever the relation.
  const struct {
    int32_t state;
    bool noTarget;
    bool accepted;
  } states[] = {{0, false, true}, {13, false, false}, {6, false, false}, {16, false, false}, {5, true, false}};
  // NPC 51 had no unit entry until now and was accepted above, so a missing unit does not block
  // targeting. With an entry, states 13, 6 and 16 do, and so does the no-target flag in a state
  // that is otherwise fine.
  for (const auto& s : states) {
    Units()[51] = SkillTestUnit{s.state, s.noTarget, 0};
    EXPECT_EQ(test->CanTarget(1, 51), s.accepted) << s.state;
  }

  // The comparison is strict and reads the player's level on the left of it: camp 5 is at 2, so it
  // is greater than 1 and lesser than 3, but neither for 2.
  EXPECT_TRUE(RolePrestigeGreater(1, 5));
  EXPECT_FALSE(RolePrestigeGreater(2, 5));
  EXPECT_TRUE(RolePrestigeLesser(3, 5));
  EXPECT_FALSE(RolePrestigeLesser(2, 5));
  EXPECT_EQ(GetCampSystem()->GetPrestigeLevel(0), -1);
  EXPECT_EQ(GetCampSystem()->GetPrestigeLevel(41), -1);
}

// Checks the condition table first, one condition at a time, and then the use test that combines
// an entity's kind, its live state and the conditions of its row.
TEST_F(SpellWorld, EntitiesAreUsableWhenIdleMineAndTheirConditionsPass) {
  me->SetLevel(40);
  me->SetCareer(2);
  bufftest::BuffTableScope buffs;
  buffs.Add(77);
  me->AddBuff(bufftest::MakeBuff(77, 1));
  // Row 100 + n holds one condition; its other two are of type 0 (always).
  const struct {
    // The arguments change places with the type. Goods take item, operator, number; level takes
    // operator first, then one or two bounds. Operators 0, 1 and 2 are below, equal and above, 3
    // is a range that includes its upper bound, and others fail. For career, 1 means among the
    // three values and 0 none of them.
    const char* name;
    std::vector<int32_t> condition;  // type, a, b, c, d
    bool passes;
  } cases[] = {
      {"goods: none in the bag equals 0", {1, 501, 1, 0, 0}, true},
      {"goods: none is not above 0", {1, 501, 2, 0, 0}, false},
      {"level below 50", {2, 0, 50, 0, 0}, true},
      {"level equal to 40", {2, 1, 40, 0, 0}, true},
      {"level above 40", {2, 2, 40, 0, 0}, false},
      {"level within 30..40", {2, 3, 30, 40, 0}, true},
      {"level within 41..50", {2, 3, 41, 50, 0}, false},
      {"operator 4 fails", {2, 4, 0, 100, 0}, false},
      {"has buff 77", {3, 1, 77, 0, 0}, true},
      {"lacks buff 77", {3, 0, 77, 0, 0}, false},
      {"lacks buff 78", {3, 0, 78, 0, 0}, true},
      {"career among 0, 2, 0", {5, 1, 0, 2, 0}, true},
      {"career among 1, 3", {5, 1, 1, 3, 0}, false},
      {"career none of 1, 3", {5, 0, 1, 3, 0}, true},
      {"career none of 2", {5, 0, 0, 0, 2}, false},
      {"career with a of 2", {5, 2, 2, 2, 2}, false},
      {"quest 900 running (none held)", {13, 900, 0, 0, 0}, false},
      {"quest 900 for this entity (none held)", {7, 900, 0, 0, 0}, false},
      {"quest 900 objective (none held)", {18, 900, 1, 0, 0}, false},
      {"type 16 never", {16, 0, 0, 0, 0}, false},
      {"duty: no bound", {19, 0, 0, 0, 0}, true},
      {"duty: none held", {19, 3, 0, 0, 0}, false},
      {"unknown types pass", {99, 1, 2, 3, 4}, true},
  };
  rbin::RbinTableWriter w = StoredTables::Writer<AxDataEntityCondition>();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const size_t rec = w.AddRecord();
    w.PutKey(rec, int32_t(100 + i));
    // A condition fills five 32-bit values starting at byte 8, so the three slots of a row begin
    // at 8, 28 and 48. The case arrays must hold five numbers, as the loop reads them unchecked.
    for (size_t j = 0; j < 5; ++j) w.PutI32(rec, uint32_t(8 + 4 * j), cases[i].condition[j]);
  }
  // Row 1: the passing level condition last, after two passing ones; row 2: a failing one first.
  for (const auto& [id, first] : std::vector<std::pair<int32_t, int32_t>>{{1, 99}, {2, 16}}) {
    const size_t rec = w.AddRecord();
    w.PutKey(rec, id);
    w.PutI32(rec, 8, first);
    // Writes type 2, operator 1 and level 40 to bytes 48, 52 and 56, the third slot. The second
    // slot at 28 stays 0 and passes. Row 1 thus passes only if all three are met, and row 2 fails
    // on its first slot although the last would pass.
    for (int32_t v : {2, 1, 40}) w.PutI32(rec, uint32_t(48 + 4 * (v == 2 ? 0 : v == 1 ? 1 : 2)), v);
  }
  tables.Load<AxDataEntityCondition>(w);
  NiPointer<GameSkillTest> test = new GameSkillTest();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(test->CheckEntityConditions(int32_t(100 + i)), cases[i].passes) << cases[i].name;
  EXPECT_TRUE(test->CheckEntityConditions(1));
  EXPECT_FALSE(test->CheckEntityConditions(2));
  EXPECT_FALSE(test->CheckEntityConditions(3)) << "no row";
  EXPECT_FALSE(GameSkillTest::CompareByOp(-1, 0, 0, 0));

  // Use: kind 1 by the entity's own test; kind 5 also by the conditions of its row.
  const auto entity = [](uint64_t id, int32_t kind, int32_t row, SkillTestEntity state) {
    // The first word of the block names the condition row. Kind 5 looks it up there; the kind 1
    // entities carry 0 and pass without any such row.
    const std::vector<uint8_t> block = Block({{0, uint64_t(uint32_t(row))}}, 36);
    GetOrCreateEntityData(id)->SetState(kind, block.data(), block.size());
    Entities()[id] = state;
  };
  entity(700, 1, 0, {0, false, true});
  entity(701, 1, 0, {0, false, false});
  entity(702, 5, 1, {0, false, true});
  entity(703, 5, 2, {0, false, true});
  entity(704, 1, 0, {600, false, true});
  entity(705, 1, 0, {0, true, true});
  entity(706, 2, 0, {0, false, true});
  Entities()[707] = {0, false, true};  // no entity data
  // Entity 700 is the plain usable case, and most others change one thing: 701 fails its own test,
  // 703 points to the failing row, 704 and 705 have a state that refuses use, 706 has another
  // kind. 707 lacks its data record and 708 is not known at all.
  const struct {
    uint64_t id;
    bool usable;
  } uses[] = {{700, true}, {701, false}, {702, true}, {703, false}, {704, false},
              {705, false}, {706, false}, {707, false}, {708, false}};
  for (const auto& u : uses) EXPECT_EQ(test->IsEntityUsable(u.id), u.usable) << u.id;
  ScriptReady() = false;
  // Entity 700 was usable a moment ago; nothing but the script flag has changed.
  EXPECT_FALSE(test->IsEntityUsable(700));
  ScriptReady() = true;
  SetTestMainPlayerId(0);
  EXPECT_FALSE(test->CheckEntityConditions(1)) << "no player";
}

// Constructing a GameSkillTest makes it the current one, and destroying the current one clears the
// entry.
TEST_F(SpellWorld, TheNewestTestIsTheCurrentOneUntilItGoes) {
  NiPointer<GameSkillTest> first = new GameSkillTest();
  EXPECT_EQ(GetCurrentSkillTest(), first.Get());
  {
    NiPointer<GameSkillTest> second = new GameSkillTest();
    EXPECT_EQ(GetCurrentSkillTest(), second.Get());
    // Hands the role back while the second test is still alive. Its destruction at the end of the
    // block must then leave the entry alone, since it is no longer the current one.
    SetCurrentSkillTest(first);
  }
  EXPECT_EQ(GetCurrentSkillTest(), first.Get());
  // The entry does not keep the test alive: dropping the last reference here destroys it, and the
  // lookup gives null instead of a stale pointer.
  first = nullptr;
  EXPECT_EQ(GetCurrentSkillTest(), nullptr);
}

// Follows conditions of types 13, 7 and 18 through the life of a quest: not held, open with
// unfinished objectives, open with finished ones, and done.
TEST_F(SpellWorld, QuestConditionsAskTheHeldQuestsAndTheirObjectivesForTheEntity) {
  rbin::RbinTableWriter quests = StoredTables::Writer<AxQuestTable>();
  quests.PutI32(quests.AddRecord(), 0, 900);
  tables.Load<AxQuestTable>(quests);
  rbin::RbinTableWriter daily = StoredTables::Writer<AxDailyExpSubQuestTable>();
  const size_t rec = daily.AddRecord();
  daily.PutI32(rec, 0, 901);
  daily.PutI32(rec, 16, 6);  // kind 6: never for entities
  tables.Load<AxDailyExpSubQuestTable>(daily);
  // Static, so the hook lambda can reach it without a capture. It therefore outlives the test body
  // and has to be released by hand at the end.
  static NiPointer<ZQQuestInstanceManager> manager;
  manager = new ZQQuestInstanceManager();
  QuestWorldHooks hooks;
  hooks.instanceManager = [] { return manager.Get(); };
  SetQuestWorldHooks(hooks);
  // Rows 200-204: one condition each (entity = the row).
  const std::vector<std::vector<int32_t>> rows = {
      {13, 900, 0}, {7, 900, 0}, {18, 900, 55}, {7, 901, 0}, {18, 900, 56}};
  rbin::RbinTableWriter w = StoredTables::Writer<AxDataEntityCondition>();
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t rec = w.AddRecord();
    w.PutKey(rec, int32_t(200 + i));
    for (size_t j = 0; j < 3; ++j) w.PutI32(rec, uint32_t(8 + 4 * j), rows[i][j]);
  }
  tables.Load<AxDataEntityCondition>(w);
  NiPointer<GameSkillTest> test = new GameSkillTest();
  // Asks rows 200 to 204 in order, so a position in the result matches a position in the list
  // above. The row number also stands for the entity, which is why the objective for row 201 names
  // 201.
  const auto passes = [&] {
    std::vector<bool> out;
    for (int32_t row = 200; row < 205; ++row) out.push_back(test->CheckEntityConditions(row));
    return out;
  };
  EXPECT_EQ(passes(), (std::vector<bool>{false, false, false, false, false})) << "nothing held";
  AxQuestInstance* quest = manager->GetInstance(900);
  quest->SetStatus(QUEST_STATUS_OPEN);
  manager->GetInstance(901)->SetStatus(QUEST_STATUS_OPEN);
  // The first objective needs a count of 1 and points at entity 201, which satisfies the type 7
  // condition of that row. The second needs 2 and carries id 55, which row 202 asks for by number.
  // Row 204 asks for 56, which no objective has, and stays false.
  quest->SetRequirement(0, 0, 1, 15, 201, "", false, false);
  quest->SetRequirement(1, 0, 2, 4, 55, "", false, false);
  EXPECT_EQ(passes(), (std::vector<bool>{true, true, true, false, false}));
  quest->SetRequirementCount(0, 1);  // the entity's objective is done
  quest->SetRequirementCount(1, 2);
  // With both counts reached, the conditions that look for an open objective fail, while row 200
  // still passes because the quest itself is open.
  EXPECT_EQ(passes(), (std::vector<bool>{true, false, false, false, false}));
  quest->SetStatus(QUEST_STATUS_DONE);
  EXPECT_EQ(passes(), (std::vector<bool>{false, false, false, false, false}));
  // The fixture resets just the skill hooks, so the quest hooks are put back here, and before the
  // manager goes, so that none of them can return it afterwards.
  SetQuestWorldHooks(QuestWorldHooks());
  manager = nullptr;
}

}  // namespace
