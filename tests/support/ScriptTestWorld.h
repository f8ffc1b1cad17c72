// A small world for the tests of script functions, session and Lua side: the local player ("墨客",
// a warrior of level 1 with 100 of 100 hit points) with its base, fight and main-player records
// written through their setters (so the masked fields hold masked values), another player, an
// NPC with a base record of its own, the team of message 9221 (the player leads, "同伴" in head
// frame 0), rows of the tables the role queries read, a RecordingNetSystem that takes the
// requests, a script module whose LuaRecorder answers the named globals, and the time zone pinned
// to Beijing. Leave() takes the player's records away (outside the world).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TeamRecordBuilders.h"
#include "tests/support/TestMainPlayerId.h"

namespace scriptworld {

constexpr uint64_t kSelf = 0x0001000000000123ull;
constexpr uint64_t kMate = 0x0001000000000456ull;
constexpr uint64_t kOther = 0x0001000000000789ull;
constexpr uint64_t kNpc = 0x0002000000000777ull;
constexpr uint64_t kTeam = 0x0001000000000900ull;
constexpr uint64_t kMapInstance = 0x0000000700000001ull;
// "墨客", "同伴", "路人", "船夫" in GBK.
inline const std::string kSelfName = "\xC4\xAB\xBF\xCD";
inline const std::string kMateName = "\xCD\xAC\xB0\xE9";
inline const std::string kOtherName = "\xC2\xB7\xC8\xCB";
inline const std::string kNpcName = "\xB4\xAC\xB7\xF2";

// Table rows the world loads (ids and keys the tests name).
constexpr int32_t kTitleId = 12, kMarriageTitleId = 13;
constexpr int32_t kRewardLow = 5, kRewardTop = 63, kRewardBeyond = 64, kRewardNoRow = 70;
constexpr int32_t kReturnLevel = 30;
constexpr int32_t kShieldLevel = 1, kShieldValue = 480;

// A unit's 22-byte combo-battle (soul gauge) record: max soul, burst threshold, state, current,
// temporary, seconds left, combo time-out.
inline AxComboBattleData& ComboGauge(uint64_t id, uint32_t max, uint32_t burst, uint8_t state, uint32_t cur,
                                     uint32_t tmp, uint32_t left = 0, uint8_t timeout = 0) {
  uint8_t r[AxComboBattleData::kRecordSize] = {};
  const auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) r[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(0, max);
  put(4, burst);
  r[8] = state;
  put(9, cur);
  put(13, tmp);
  put(17, left);
  r[21] = timeout;
  AxComboBattleData* data = GetOrCreateComboBattleData(id);
  data->Set(r, sizeof r);
  return *data;
}

class ScriptTestWorld {
public:
  explicit ScriptTestWorld(std::initializer_list<const char*> recorded = {}) : scripts(recorded) {
    const char* tz = std::getenv("TZ");
    m_hadTz = tz != nullptr;
    if (tz) m_tz = tz;
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    LoadTables();
    SetTestMainPlayerId(kSelf);
    BindTeamHandlers(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetTeamSystem()->ClearSession();
    Enter();
    Other();
    Npc();
  }
  ~ScriptTestWorld() {
    GetTeamSystem()->ClearSession();
    SetTeamWorldHooks(TeamWorldHooks());
    SetTestMainPlayerId(0);
    if (m_hadTz) setenv("TZ", m_tz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  ScriptTestWorld(const ScriptTestWorld&) = delete;
  ScriptTestWorld& operator=(const ScriptTestWorld&) = delete;

  // The player's records as the enter-scene answer leaves them.
  void Enter() {
    SetTestMainPlayerId(kSelf);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kSelf);
    base->SetId(kSelf);
    base->SetName(kSelfName);
    base->SetCareer(0);
    base->SetGender(0);
    base->SetLevel(1);
    base->SetMaxHp(100);
    base->SetHp(100);
    base->SetMaxMp(50);
    base->SetMp(50);
    base->SetMapInfo(1001, kMapInstance, 3);
    base->SetLook(2, 0);
    GeFightData* fight = GetOrCreateFightData(kSelf);
    fight->SetAttribute(GeFightData::kMaxHp, 100);
    fight->SetAttribute(GeFightData::kMaxMp, 50);
    GeMainPlayerData* main = GetOrCreateMainPlayerData(kSelf);
    int64_t money[GeMainPlayerData::kMoneyKinds] = {1200, 0, 7, 0};
    main->SetMoney(0, AxIdType(), money);
  }
  // Outside the world: no player id, no records.
  void Leave() {
    RemoveUnitData(kSelf);
    RemoveMainPlayerData(kSelf);
    SetTestMainPlayerId(0);
  }
  GeBaseInfoData& Base() { return *GetOrCreateBaseInfoData(kSelf); }
  GeFightData& Fight() { return *GetOrCreateFightData(kSelf); }
  GeMainPlayerData& Main() { return *GetOrCreateMainPlayerData(kSelf); }

  // Message 9221: the player and "同伴" (online unless said), the leader as given; the mate sits
  // in head frame 0. Its position (3328 - 208, 3328) is the last the server reported.
  // The mate's details (map, position) come with its member record (9231) while it is online.
  void Team(uint64_t leader, bool mateOnline = true) {
    const auto mate = [](bool online) {
      return teamrec::TeamMemberInfoBuilder(kMate, kMateName, kTeam)
          .Online(online)
          .Level(1)
          .Map(1001, kMapInstance)
          .Position(3328 - 208, 3328)
          .Points(100, 100, 50, 50);
    };
    const auto info = [&](bool online) {
      std::vector<teamrec::TeamMemberInfoBuilder> members{
          teamrec::TeamMemberInfoBuilder(kSelf, kSelfName, kTeam).Online(true).Level(1).Points(100, 100, 50, 50),
          mate(online)};
      return teamrec::TeamInfo(kTeam, leader, members);
    };
    net.Receive(serverpkt::Merged({{9221, info(true)}, {9231, mate(true).bytes}}));
    if (!mateOnline) net.Receive(serverpkt::Merged({{9221, info(false)}}));
    net.Clear();
    scripts.Recorder().Clear();
  }

  RecordingScriptModule scripts;
  tabletest::StoredTables tables;
  RecordingNetSystem net;

private:
  void Other() {
    GeBaseInfoData* other = GetOrCreateBaseInfoData(kOther);
    other->SetId(kOther);
    other->SetName(kOtherName);
    other->SetCareer(2);
    other->SetGender(1);
    other->SetTempCamp(2, 17);
  }
  // An NPC: a base record with a career of its own, and its NPC record.
  void Npc() {
    GeBaseInfoData* npc = GetOrCreateBaseInfoData(kNpc);
    npc->SetId(kNpc);
    npc->SetName(kNpcName);
    npc->SetCareer(1);
    GetOrCreateNPCData(kNpc)->SetTemplateId(101);
  }
  void LoadTables() {
    using tabletest::StoredTables;
    auto titles = StoredTables::Writer<AxTitleTable>();
    for (const auto& [id, name, kind] : {std::tuple{kTitleId, "\xD3\xCE\xCF\xC0", 0}, std::tuple{kMarriageTitleId, "x", 1}}) {
      const size_t r = titles.AddRecord();
      titles.PutI32(r, 0, id);
      titles.PutText(r, 4, name);
      titles.PutI32(r, 8, kind);
    }
    tables.Load<AxTitleTable>(titles);
    auto rewards = StoredTables::Writer<AxOnceRewardTable>();
    for (int32_t id : {kRewardLow, kRewardTop, kRewardBeyond}) {
      const size_t r = rewards.AddRecord();
      rewards.PutI32(r, 0, id);
      rewards.PutI32(r, 4, id + 10);
    }
    tables.Load<AxOnceRewardTable>(rewards);
    auto misc = StoredTables::Writer<AxOldFriendCfgTable>();
    misc.PutI32(misc.AddRecord(), 8, kReturnLevel);
    tables.Load<AxOldFriendCfgTable>(misc);
    auto shield = StoredTables::Writer<AxSpellCasterLevelIndexTable>();
    const size_t s = shield.AddRecord();
    shield.PutI32(s, 0, kShieldLevel);
    shield.PutI32(s, 4, kShieldValue);
    tables.Load<AxSpellCasterLevelIndexTable>(shield);
    // Critical attack keys 12 and 40 (the top row).
    auto critical = StoredTables::Writer<AxCriticalAttackTable>();
    for (int32_t key : {12, 40}) {
      const size_t r = critical.AddRecord();
      critical.PutI32(r, 0, key);
      critical.PutI32(r, 4, key * 100);
      critical.PutI32(r, 12, key * 1000);
    }
    tables.Load<AxCriticalAttackTable>(critical);
    auto transfer = StoredTables::Writer<AxAttribTransferTable>();
    const size_t t = transfer.AddRecord();
    for (int i = 0; i < 12; ++i) transfer.PutI32(t, size_t(i) * 4, (i + 1) * 5000);
    tables.Load<AxAttribTransferTable>(transfer);
    auto levelup = StoredTables::Writer<AxActorLevelup>();
    const size_t l = levelup.AddRecord();
    levelup.PutI32(l, 0, 10);
    levelup.PutI32(l, 12, 333);
    tables.Load<AxActorLevelup>(levelup);
    auto decExp = StoredTables::Writer<AxDecExpByLevelTable>();
    const size_t d = decExp.AddRecord();
    decExp.PutI32(d, 0, 10);
    decExp.PutI32(d, 4, 5);
    decExp.PutI32(d, 8, 2);
    tables.Load<AxDecExpByLevelTable>(decExp);
  }

  bool m_hadTz = false;
  std::string m_tz;
};

}  // namespace scriptworld
