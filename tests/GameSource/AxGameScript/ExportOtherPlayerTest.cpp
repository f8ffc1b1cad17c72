// The other-player functions over the script test world with two other players in view ("同伴"
// 500 away with full records, "路人" 100 away) and the ferryman: queries by id and by name, who
// is near, the scale, the shield and the white list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportOtherPlayer.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_other_player_test {

using namespace scriptworld;

// Runs the exported query, range, scale and shield functions against hand-made records and units,
// then compares plain values. The fixture writes the base info and fighting strength of kMate
// before each test, while a test places units in view by declaring a local Units. The two sides
// are independent: the name tests rewrite records, and the range and shield tests read positions,
// scale and visibility from the units. The script world supplies the recorder, through which the
// tests see what the functions asked of the scripts.
constexpr uint64_t kFamily = 0x0003000000000042ull;
constexpr uint64_t kLegion = 0x0004000000000007ull;
constexpr uint64_t kUnknown = 0x00000000DEADBEEFull;

AxIdType Id(uint64_t v) { return AxIdType::FromValue(v); }

// Declaring one puts the test inside the game world, and the range test relies on asking before
// that. The mate stands at (300, 400), so its distance is the square root of 90000 + 160000,
// exactly 500. The ferryman at 50 is the nearest unit but belongs to the NPC manager, so player
// lists and counts must leave him out.
struct Units : MainWorldState {
  Units() {
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kSelf);
    m_mainPlayer->SetPosition(GePoint3{0.0f, 0.0f, 0.0f});
    mate = Add(kObjManOther, kMate, GePoint3{300.0f, 400.0f, 0.0f}, m_players);
    other = Add(kObjManOther, kOther, GePoint3{100.0f, 0.0f, 0.0f}, m_players);
    Add(kObjManNPC, kNpc, GePoint3{0.0f, 50.0f, 0.0f}, m_npcs);
  }
  // The object manager creates the unit and the given manager only lists it, so m_objects has to
  // exist before the first call. The kind and the manager are chosen separately and must agree.
  Unit* Add(int32_t kind, uint64_t id, const GePoint3& at, ManMng* manager) {
    auto* unit = static_cast<Unit*>(m_objects->Create(kind));
    unit->SetId(id);
    unit->SetPosition(at);
    manager->Add(unit);
    return unit;
  }
  Unit* mate;
  Unit* other;
};

class ExportOtherPlayer : public niftest::NifEngineTest {
protected:
  // The base set-up runs first and TearDown undoes the steps in reverse. The values written here
  // are the ones the id queries expect back, such as 480 as the PK value, 3 as the name colour and
  // 7 as the image index.
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    m_world = std::make_unique<ScriptTestWorld>(
        std::initializer_list<const char*>{"FireEvent", "CheckShieldOtherPlayer", "GetPlayerHeadIcon"});
    GeBaseInfoData* mate = GetOrCreateBaseInfoData(kMate);
    mate->SetId(kMate);
    mate->SetName(kMateName);
    mate->SetTeamLeaderName(kSelfName);
    mate->SetTeam(kTeam, 0, 0);
    mate->SetFamily(kFamily, "\xC4\xAB\xB4\xA8");  // 墨川
    mate->SetLegionId(kLegion);
    mate->SetLevel(30);
    mate->SetGender(1);
    mate->SetPk(1, 480, 2, 3);
    mate->SetLook(7, 0);
    GetOrCreateFightData(kMate)->SetFightingStrength(1234);
  }
  void TearDown() override {
    // The first test has already removed this record itself, so the call must also cope with an id
    // that has none.
    RemoveUnitData(kMate);
    m_world.reset();
    niftest::NifEngineTest::TearDown();
  }
  ScriptTestWorld& World() { return *m_world; }
  std::unique_ptr<ScriptTestWorld> m_world;
};

TEST_F(ExportOtherPlayer, QueriesByIdReadTheRecordsAsPlainValues) {
  Units units;
  ASSERT_TRUE(World().scripts.Recorder().Define("GetPlayerHeadIcon", "'Head.' .. 7"));
  const struct {
    const char* what;
    std::function<std::string(uint64_t)> call;
    std::string mate, missing;
  } cases[] = {
      {"in team", [](uint64_t id) { return std::to_string(AxIsInTeam(Id(id))); }, "1", "0"},
      {"leader", [](uint64_t id) { const char* t = AxGetActorTeamLeader(Id(id)); return t ? t : "nil"; }, kSelfName, "nil"},
      {"in family", [](uint64_t id) { return std::to_string(AxIsInFamily(Id(id))); }, "1", "0"},
      {"family name", [](uint64_t id) { const char* t = AxGetActorFamilyName(Id(id)); return t ? t : "nil"; },
       "\xC4\xAB\xB4\xA8", "nil"},
      {"family id", [](uint64_t id) { return std::to_string(AxGetActorFamilyId(Id(id)).ToValue()); }, std::to_string(kFamily), "0"},
      {"legion id", [](uint64_t id) { return std::to_string(AxGetActorForceId(Id(id)).ToValue()); }, std::to_string(kLegion), "0"},
      {"team id", [](uint64_t id) { return std::to_string(AxGetActorTeamId(Id(id)).ToValue()); }, std::to_string(kTeam), "0"},
      {"name", [](uint64_t id) { const char* t = AxGetPlayerName(Id(id)); return t ? t : "nil"; }, kMateName, "nil"},
      {"gear score", [](uint64_t id) { return std::to_string(AxGetPlayerGS(Id(id))); }, "1234", "0"},
      {"PK value", [](uint64_t id) { return std::to_string(AxGetPKValue(Id(id))); }, "480", "0"},
      {"PK name colour", [](uint64_t id) { return std::to_string(AxGetPkNameColor(Id(id))); }, "3", "0"},
      {"level", [](uint64_t id) { return std::to_string(AxGetPlayerLevel(Id(id))); }, "30", "0"},
      {"head icon", [](uint64_t id) { return std::string(AxGetPlayerHeadIcon(Id(id))); }, "Head.7", ""},
  };
  // Each query runs once for the mate and once for an id without records, which has to give the
  // neutral value of its type: 0, an empty text or a null pointer shown as "nil".
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(kMate), c.mate) << c.what;
    EXPECT_EQ(c.call(kUnknown), c.missing) << c.what;
  }
  // The head icon is asked with the image index and the gender as a boolean.
  const auto asked = World().scripts.Recorder().Calls("GetPlayerHeadIcon");
  // The head icon was asked for two ids but the script was called once: the unknown id is answered
  // without it.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].args.at(0).number, 7.0);
  EXPECT_EQ(asked[0].args.at(1).type, LUA_TBOOLEAN);

  // The texts are the functions' own: they outlive the record they came from.
  const char* leader = AxGetActorTeamLeader(Id(kMate));
  // Taken after the leader's text and compared together with it below, so one function's result
  // must not overwrite the other's.
  const char* family = AxGetActorFamilyName(Id(kMate));
  RemoveUnitData(kMate);
  EXPECT_EQ(std::string(leader), kSelfName);
  EXPECT_EQ(std::string(family), "\xC4\xAB\xB4\xA8");

  // The team facade: the player leads, the mate is in it.
  World().Team(kSelf);
  EXPECT_TRUE(AxIsTeammate(Id(kMate)));
  EXPECT_FALSE(AxIsTeammate(Id(kOther)));
  EXPECT_TRUE(AxIsTeamLeader(Id(kSelf)));
  EXPECT_FALSE(AxIsTeamLeader(Id(kMate)));
}

TEST_F(ExportOtherPlayer, NamesFindOnePlayerOnly) {
  Units units;
  EXPECT_EQ(AxGetActorUid(kMateName.c_str()).ToValue(), kMate);
  EXPECT_EQ(AxGetActorUid(kOtherName.c_str()).ToValue(), kOther);
  EXPECT_TRUE(AxIsActorExistByName(kMateName.c_str()));
  EXPECT_TRUE(AxIsInTeamByName(kMateName.c_str()));
  EXPECT_FALSE(AxIsInTeamByName(kOtherName.c_str()));
  EXPECT_EQ(std::string(AxGetActorTeamLeaderByName(kMateName.c_str())), kSelfName);
  // Neutral answers: null, unknown, half a character, the player's own name (not another player).
  for (const char* name : {static_cast<const char*>(nullptr), "nobody", "\xCD", kSelfName.c_str()}) {
    // The same four names must fail in three functions, so a name that finds nobody gives id 0 and
    // false rather than a partial match.
    EXPECT_EQ(AxGetActorUid(name).ToValue(), 0u);
    EXPECT_FALSE(AxIsActorExistByName(name));
    EXPECT_FALSE(AxIsInTeamByName(name));
  }
  EXPECT_EQ(AxGetActorTeamLeaderByName(nullptr), nullptr);
  EXPECT_EQ(AxGetActorTeamLeaderByName("nobody"), nullptr);
  // Two players of one name: neither.
  GetOrCreateBaseInfoData(kOther)->SetName(kMateName);
  // kMate and kOther now carry the same name. The lookup gives id 0 instead of the first match, so
  // a script cannot act on the wrong player.
  EXPECT_EQ(AxGetActorUid(kMateName.c_str()).ToValue(), 0u);
  EXPECT_FALSE(AxIsActorExistByName(kMateName.c_str()));
}

TEST_F(ExportOtherPlayer, RangesCountsAndScales) {
  const auto ids = [](float range) {
    std::vector<uint64_t> out;
    for (const AxIdType& id : AxGetPlayerListByRange(range)) out.push_back(id.ToValue());
    return out;
  };
  EXPECT_TRUE(ids(0.0f).empty()) << "outside the world";
  EXPECT_EQ(AxGetPlayerNum(), 0);
  Units units;
  // The vectors are compared in order: the mate at 500 comes before the other at 100, so the list
  // is not sorted by distance.
  const std::vector<uint64_t> both{kMate, kOther};
  EXPECT_EQ(ids(0.0f), both) << "a range below 1 is 500 (the mate stands at 500)";
  EXPECT_EQ(ids(0.5f), both);
  EXPECT_EQ(ids(200.0f), std::vector<uint64_t>{kOther});
  // Together with the range of 500 above this fixes the edge: a unit exactly at the range counts,
  // one unit of length less excludes it.
  EXPECT_EQ(ids(499.0f), std::vector<uint64_t>{kOther});
  // NaN is not below 1, so the default of 500 does not apply, and no distance compares as within
  // it.
  EXPECT_TRUE(ids(std::nanf("")).empty());
  EXPECT_EQ(ids(std::numeric_limits<float>::infinity()), both);
  // The main player and the ferryman are in the world too, but neither is counted.
  EXPECT_EQ(AxGetPlayerNum(), 2);

  // Twice 2: twice the size before, not four times; unusable scales change nothing.
  const float before = units.mate->GetScale();
  AxSetOtherPlayerScale(2.0f);
  AxSetOtherPlayerScale(2.0f);
  EXPECT_FLOAT_EQ(units.mate->GetScale(), before * 2.0f);
  // Zero, negative, NaN and infinite factors must leave both the units and the stored factor at 2.
  for (float bad : {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) AxSetOtherPlayerScale(bad);
  EXPECT_FLOAT_EQ(units.mate->GetScale(), before * 2.0f);
  EXPECT_FLOAT_EQ(units.GetPlayerManager()->GetScaleFactor(), 2.0f);
  AxSetOtherPlayerScale(1.0f);
  // The starting scale was read from the mate, which works for the other unit because both are
  // created as the same kind.
  EXPECT_FLOAT_EQ(units.other->GetScale(), before);
}

TEST_F(ExportOtherPlayer, TheShieldAndTheWhiteList) {
  Units units;
  ManMng* players = units.GetPlayerManager();
  // Moves the shield mode away from 0, so that quitting has something to undo.
  players->GetShieldInspector().CycleMode();
  // Drops whatever the set-up and the mode change recorded, so the single StatusChanged event
  // below belongs to the quit call.
  World().scripts.Recorder().Clear();
  AxOtherPlayerQuitShielded();
  EXPECT_EQ(players->GetShieldInspector().GetMode(), 0);
  const auto events = World().scripts.Events("StatusChanged");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].args.at(2).text, "");

  AxOtherPlayerAddWhiteList(Id(kMate));
  EXPECT_TRUE(players->GetWhiteList().GetIds().empty()) << "the mode is off";
  // Turning the mode on with an empty list hides both players; a player then becomes visible by
  // being added.
  AxOtherPlayerResetWhiteList(true);
  EXPECT_FALSE(units.mate->IsVisible());
  EXPECT_FALSE(units.other->IsVisible());
  AxOtherPlayerAddWhiteList(Id(kMate));
  // The repeated add must leave a single entry.
  AxOtherPlayerAddWhiteList(Id(kMate));
  EXPECT_EQ(players->GetWhiteList().GetIds(), std::vector<uint64_t>{kMate});
  EXPECT_TRUE(units.mate->IsVisible());
  EXPECT_FALSE(units.other->IsVisible());
  // Turning the mode off shows the player that was never on the list.
  AxOtherPlayerResetWhiteList(false);
  EXPECT_TRUE(units.other->IsVisible());
}

}  // namespace export_other_player_test
