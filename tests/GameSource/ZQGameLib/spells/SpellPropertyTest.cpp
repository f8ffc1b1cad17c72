#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/tables/AxActivityMallTables.h"
#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/AxTalentTrapReviveTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/fs/UBinaryReader.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/spells/SpellDataWriter.h"

namespace {

using tabletest::StoredTables;

constexpr uint64_t kSelf = 1;

// A buff resource filed under a second key with an effect number.
class KeyedBuff : public AxBuffRes {
public:
  KeyedBuff(int32_t id, int32_t key, int32_t effect) : m_id(id), m_key(key), m_effect(effect) {}
  int32_t GetId() const override { return m_id; }
  int32_t GetAltKey() const override { return m_key; }
  int32_t GetEffectResId() const override { return m_effect; }

private:
  int32_t m_id, m_key, m_effect;
};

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
  static NiPointer<WarManager> war;
  return war;
}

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
    hooks.scriptReady = [] { return ScriptReady(); };
    hooks.warManager = [] { return War().Get(); };
    SetSkillTestWorldHooks(hooks);
    me = GetOrCreateBaseInfoData(kSelf);
  }
  void TearDown() override {
    SetSkillTestWorldHooks(SkillTestWorldHooks());
    GetTeamSystem()->SetMembers({});
    FamilySystem::SetFriendFamilySource(nullptr);
    War() = nullptr;
    SetTestMainPlayerId(0);
  }

  void LoadSpells(const std::vector<SpellRow>& rows) {
    rbin::RbinTableWriter w = StoredTables::Writer<AxDataResSpellTable>();
    for (const SpellRow& r : rows) {
      const size_t rec = w.AddRecord();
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
    if (reader->Open("Data\\Table\\spell.test")) spells->LoadSpellProperties(*reader);
    return spells;
  }

  StoredTables tables;
  GeBaseInfoData* me = nullptr;
};

// ---- properties

TEST_F(SpellWorld, PropertiesLoadInStoredOrderAndTheFirstEntryOfAKeyStays) {
  const int32_t live = USpellProperty::GetLiveCount();
  SpellDataWriter w;
  w.U32(3).Items(SpellDataWriter::PropertyLayout(), 1, {5000}).Items(SpellDataWriter::PropertyLayout(), 2, {5000});
  w.Items(SpellDataWriter::PropertyLayout(), 3, {77});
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
  EXPECT_EQ((std::vector<std::string>{p->fly.boneName, p->fly.ModelFile, p->fly.furtherText, p->tail.DecalTexture,
                                      p->tail.DecalTexture2}),
            (std::vector<std::string>{"s1_8", "s1_20", "s1_21", "s1_27", "s1_30"}));
  EXPECT_EQ(spells->GetSpellType(5000), 102);
  EXPECT_TRUE(spells->IsSpellLockAttack(5000));
  EXPECT_TRUE(spells->IsCastAtOnce(5000));
  EXPECT_FALSE(spells->IsAutoAttackFollow(5000));
  EXPECT_EQ(spells->GetTailBlock(5000).DecalTexture2, "s1_30");
  EXPECT_EQ(spells->GetRelationKind(77), 304);
  p = nullptr;
  spells = nullptr;
  EXPECT_EQ(USpellProperty::GetLiveCount(), live);

  // Constructor defaults.
  NiPointer<USpellProperty> fresh = new USpellProperty;
  EXPECT_EQ((std::vector<int32_t>{fresh->spellType, fresh->targetKind, fresh->relationKind, fresh->propertyKey}),
            (std::vector<int32_t>{-1, -1, -1, 0}));
  EXPECT_TRUE(fresh->flagA && fresh->autoAttackFollows && fresh->flagD);
  EXPECT_FALSE(fresh->lockAttack || fresh->castAtOnce || fresh->flagE);
  EXPECT_EQ(fresh->burstSoulTimeValue, 0.4f);
}

TEST_F(SpellWorld, PropertyKeysComeFromTheSpellBuffAndTrapTablesInTurn) {
  LoadSpells({{.id = 10, .key = 5000}, {.id = 11, .key = 0}});
  auto* buffs = new AxDataBuffTable();
  buffs->Register(std::make_unique<KeyedBuff>(900, 20, 6000));
  buffs->Register(std::make_unique<KeyedBuff>(901, 21, 0));
  tables.Store().Add(0, AxDataBuffTable::kTableId, buffs);
  rbin::RbinTableWriter traps = StoredTables::Writer<AxDataTrapSpellTable>();
  for (const auto& [id, key] : std::vector<std::pair<int32_t, int32_t>>{{30, 7000}, {21, 7100}, {10, 7200}}) {
    const size_t rec = traps.AddRecord();
    traps.PutI32(rec, 0, id);
    traps.PutI32(rec, 32, key);
  }
  tables.Load<AxDataTrapSpellTable>(traps);
  NiPointer<USpellManager> spells = Manager();
  const struct {
    int32_t id, key;
  } cases[] = {{10, 5000}, {11, 0}, {20, 6000}, {21, 7100}, {30, 7000}, {40, 40}};
  for (const auto& c : cases) EXPECT_EQ(spells->GetPropertyKey(c.id), c.key) << c.id;

  // Before the section is read the spell table is not taken.
  NiPointer<USpellManager> early = new USpellManager;
  EXPECT_EQ(early->GetPropertyKey(10), 7200);
  EXPECT_EQ(early->GetShapeKind(10), 1);

  // The property of the key answers for the spell.
  spells->AddSpellProperty(5000, 5000);
  EXPECT_NE(spells->FindSpellProperty(10), nullptr);
  EXPECT_EQ(spells->GetCinematicGroupId(10), 5000);
  EXPECT_EQ(spells->GetCinematicGroupId(40), 40);
}

TEST_F(SpellWorld, RowsAnswerRangesCostsAndIconsAndUnknownSpellsTheirDefaults) {
  me->SetMaxMp(2000);
  me->SetMaxHp(3000);
  me->SetCareer(2);
  me->SetLevel(40);
  rbin::RbinTableWriter careers = StoredTables::Writer<AxActorAttributeTable>();
  const size_t rec = careers.AddRecord();
  for (const auto& [pos, v] : std::vector<std::pair<uint32_t, int32_t>>{{0, 2}, {4, 40}, {28, 500}, {32, 800}})
    careers.PutI32(rec, pos, v);
  tables.Load<AxActorAttributeTable>(careers);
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
  EXPECT_EQ(spells->GetSpellRangeMin(101), 2);
  EXPECT_EQ(spells->GetSpellRangeMax(101), 18);
  EXPECT_EQ(spells->GetShapeKind(101), 3);
  EXPECT_STREQ(spells->GetSpellIcon(101), "Icon01");
  EXPECT_EQ(spells->GetCastingLength(101), 1500.0f);
  EXPECT_EQ(USpellManager::GetFixedSpellTime(101), 0.5f);

  // Unknown spells: no property, no row.
  EXPECT_EQ(spells->FindSpellProperty(999), nullptr);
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
  EXPECT_EQ(spells->GetMPCost(102), 0);
  EXPECT_EQ(spells->GetHPCost(106), 0);
  EXPECT_EQ(spells->GetMPCost(101), 30);
}

// ---- model variants

TEST_F(SpellWorld, ModelVariantsGrowTheKeyByTheCastersModel) {
  const std::string map = "ABC = 7\nbig = 500000\n";
  tabletest::PutFile("Data\\Config\\KFMPreMap.fcf", std::vector<uint8_t>(map.begin(), map.end()));
  LoadSpells({{.id = 500, .key = 5000, .career = 3}, {.id = 501, .key = 5001, .career = 5}, {.id = 502, .career = 3}});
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
  for (size_t i = 0; i < std::size(cases); ++i) {
    const size_t rec = looks.AddRecord();
    looks.PutKey(rec, int32_t(100 + i));
    looks.PutI16(rec, 4, cases[i].kind);
    looks.PutText(rec, 24, cases[i].model);
    Units()[1000 + i].appearanceId = uint32_t(100 + i);
  }
  tables.Load<AxNPCAppearConTable>(looks);
  NiPointer<USpellManager> spells = Manager();
  spells->LoadKFMPreMap();
  for (size_t i = 0; i < std::size(cases); ++i) {
    uint32_t spell = cases[i].spell;
    spells->ApplyModelVariant(spell, 1000 + i);
    EXPECT_EQ(spell, cases[i].expected) << cases[i].model << " " << cases[i].spell;
  }
  uint32_t spell = 500;
  spells->ApplyModelVariant(spell, 5);  // an unknown caster
  EXPECT_EQ(spell, 5000u);

  // Without the document: no variants.
  std::string stored = "Data\\Config\\KFMPreMap.fcf";
  NormalizeFileName(stored);
  tabletest::MemFiles().erase(stored);
  spells->LoadKFMPreMap();
  int32_t code = 0;
  EXPECT_FALSE(spells->FindKFMPrefix("ABC", code));
  spell = 500;
  spells->ApplyModelVariant(spell, 1000);
  EXPECT_EQ(spell, 5000u);
}

}  // namespace
