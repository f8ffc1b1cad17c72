// The boss indicator: the bosses of table 209 grouped into named pages, with the NPC table's name
// and level, the path-list row's place and link, their live state asked one page at a time
// (2191, at most 64 bosses, a page at most every 11 s) and read from the answer (2192), and each
// boss's rewards for the player's career (table 210). Wire records: SCENE_BOSS_STATE_QUERY_REQ
// (513 bytes), SCENE_BOSS_STATE_QUERY_RSP (1409: a count, 64 entries of 22 bytes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class NetMsgBody;

enum : int32_t {
  E_BOSS_STATUS_UNKNOW = 0,
  E_BOSS_STATUS_PENDING = 1,
  E_BOSS_STATUS_PRESENT = 2,
  E_BOSS_STATUS_INVOKABLE = 3,
  E_BOSS_STATUS_NOT_INVOKE_TIME = 4,
  E_BOSS_STATUS_INVOKED = 5,
};
// Refresh types: a field boss of the monster refresh, a stronghold boss summoned at an NPC.
enum : int32_t { ENM_STATE_OBSERVE_UNDERGROUND_BOSS = 1, ENM_STATE_OBSERVE_FORTMAP_BOSS = 2 };

struct AxBossInfo {
  int32_t monsterId = 0;
  std::string monsterName;
  int32_t minLevel = 0, mapId = 0, posX = 0, posY = 0;
  std::string pathListString;
  int32_t appearanceId = 0;
  std::string avatarBgImage, mapIconImage, pageName;
  int32_t status = 0;
  uint32_t refreshTime = 0;  // the spawn time left while waiting
  int32_t currentHPRate = 0, refreshType = 0;
  int32_t warriorRewardId = 0, assassinRewardId = 0, archerRewardId = 0, mageRewardId = 0, priestRewardId = 0;
};
using BossInfoVector = std::vector<AxBossInfo>;

struct AxInstanceRewardInfo {
  bool bValid = false;
  std::string strIcon, strTip;
  int32_t iItemTypeId = 0, iItemType = 0;
};
using BossRewardsVector = std::vector<AxInstanceRewardInfo>;

class AxBossIndicatorSupport {
public:
  static constexpr size_t kQueryBosses = 64, kQueryEntry = 8, kQueryRecord = 1 + kQueryBosses * kQueryEntry;
  static constexpr size_t kStateEntry = 22, kStateRecord = 1 + kQueryBosses * kStateEntry;
  static constexpr int64_t kRefreshSeconds = 11;

  static AxBossIndicatorSupport& Instance();

  // Loads the pages on the first use that finds table 209 (a use without it loads nothing, the
  // next tries again); the number of bosses by monster.
  size_t Load();
  // A copy of the page's bosses; empty for an unknown page.
  BossInfoVector GetBossInfoByPage(const std::string& page);
  // 2191 for the page's first 64 bosses, unless the page is unknown or was asked for less than
  // 11 s ago; whether it was handed to the network.
  bool RefreshBossInfoByPage(const std::string& page);
  // The rewards of the boss for the main player's career, in row order.
  BossRewardsVector GetBossRewards(int32_t monsterId);
  // The first boss of the map, or a shared empty record.
  const AxBossInfo& GetBossOfMap(int32_t mapId);
  // 2192: the entries whose monster is known and whose type matches its refresh type are
  // updated; then "BossStatusRefreshed" (nothing for a count of 0).
  void OnStateQueryRsp(const NetMsgBody& in);
  // Every stronghold boss's level becomes the limit; "BossStatusRefreshed".
  void OnLevelLimitNotify(int32_t level);
  // Forgets the pages (tests, a new table).
  void Reset();

private:
  AxBossInfo* FindByMonster(int32_t monsterId);

  bool m_loaded = false;
  std::map<std::string, BossInfoVector> m_pages;
  std::map<int32_t, std::pair<std::string, size_t>> m_byMonster;  // page and place
  std::map<int32_t, std::pair<std::string, size_t>> m_byMap;
  std::map<std::string, int64_t> m_lastQuery;
};

// (kind, value) of a reward pair: kind 1 an item type of the goods table, kind 2 a value of kind
// 3; the result is bValid.
bool FillInstanceRewardInfo(AxInstanceRewardInfo& info, int32_t kind, int32_t value);
