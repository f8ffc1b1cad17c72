// The ranked arena's script functions: the local player's points, assists and kills from the split
// character state message, and the rank list from the arena's point message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/HostRecordBuilder.h"

namespace gamescriptarena {

constexpr uint64_t kSelf = 0x0000000100000A01ull, kOther = 0x0000000100000A02ull;

// A split character state list with one entry of the battle kind (18): four 32-bit values.
HostRecordBuilder BattleState(uint64_t rid, int32_t first, int32_t points, int32_t assists, int32_t kills) {
  HostRecordBuilder b(10 + 53);
  b.Put<uint64_t>(0, rid).Put<uint8_t>(8, 1).Put<uint8_t>(9, 0).Put<uint8_t>(10, 18);
  b.Put<int32_t>(11, first).Put<int32_t>(15, points).Put<int32_t>(19, assists).Put<int32_t>(23, kills);
  return b;
}

struct RankRow {
  uint64_t rid;
  std::string name;  // written to 14 bytes, without a terminator when it fills them
  uint32_t points;
};

// The arena's point list (message 5101, type 2): a count, up to 600 entries of a role id, a 14-byte
// name and 32-bit points, then the number of players who entered.
HostRecordBuilder PointList(uint32_t count, const std::vector<RankRow>& entries, uint32_t total) {
  HostRecordBuilder b(sizeof(EGR_DATA_INFO_SYNC));
  b.Put<int32_t>(0, 2).Put<uint32_t>(4, count);
  for (size_t i = 0; i < entries.size(); ++i)
    b.Put<uint64_t>(8 + i * 26, entries[i].rid)
        .Text(16 + i * 26, entries[i].name, 14)
        .Put<uint32_t>(30 + i * 26, entries[i].points);
  b.Put<uint32_t>(8 + 600 * 26, total);
  return b;
}

struct ArenaWorld {
  ArenaWorld() {
    SetDataStorage(&store);
    SetMainPlayerIdSource([] { return kSelf; });
    GetOrCreateBaseInfoData(kSelf)->SetName("墨客");
    GetOrCreateBaseInfoData(kOther)->SetName("同伴");
  }
  ~ArenaWorld() {
    PointList(0, {}, 0).Deliver(&On_SC_MSGID_EGR_INFO);
    SetMainPlayerIdSource(nullptr);
    SetDataStorage(before);
  }
  GeDataStorage* before = GetDataStorage();
  GeDataStorage store;
};

TEST(GameScriptArena, TheLocalPlayersCountersComeFromItsBattleState) {
  ArenaWorld world;
  EXPECT_EQ(AxGetJYZSelfPoint(), 0);
  BattleState(kSelf, 9, 120, 7, 3).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  EXPECT_EQ(AxGetJYZSelfPoint(), 120);
  EXPECT_EQ(AxGetJYZSelfAssist(), 7);
  EXPECT_EQ(AxGetJYZSelfKill(), 3);
  // Another character's state leaves the local player's counters.
  BattleState(kOther, 1, 500, 50, 40).Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  EXPECT_EQ(AxGetJYZSelfPoint(), 120);
  EXPECT_EQ(FindBaseInfoData(kOther)->GetBattleValue(1), 500);
  // Outside the world there is no local player: 0.
  SetMainPlayerIdSource(nullptr);
  EXPECT_EQ(AxGetJYZSelfPoint(), 0);
  EXPECT_EQ(AxGetJYZSelfKill(), 0);
}

// Ranks count from 1, highest points first; the total is the players who entered; a name fills
// its 14 bytes without a terminator, and a longer name is matched on its first 14.
TEST(GameScriptArena, RanksCountFromOneHighestFirst) {
  ArenaWorld world;
  PointList(3, {{11, "同伴", 100}, {12, "甲", 300}, {13, "墨客", 200}}, 40).Deliver(&On_SC_MSGID_EGR_INFO);
  EXPECT_EQ(AxGetJYZTotalRankNum(), 40);
  struct Case {
    int rank;
    const char* name;
    int points;
    uint64_t rid;
  };
  const Case cases[] = {{1, "甲", 300, 12}, {2, "墨客", 200, 13}, {3, "同伴", 100, 11},
                        {0, "", 0, 0},      {4, "", 0, 0},          {-1, "", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    EXPECT_STREQ(AxGetJYZRankName(c.rank), c.name);
    EXPECT_EQ(AxGetJYZRankPoint(c.rank), c.points);
    EXPECT_EQ(AxGetJYZRankRid(c.rank), AxIdType::FromValue(c.rid));
  }
  EXPECT_EQ(AxGetJYZSelfRank(), 2);
  // A count above the list's 600 keeps 600; a 14-byte name has no terminator.
  std::vector<RankRow> many;
  for (uint32_t i = 0; i < 600; ++i) many.push_back({i, "p" + std::to_string(i), 1000 - i});
  many[599].name = "abcdefghijklmn";
  PointList(700, many, 900).Deliver(&On_SC_MSGID_EGR_INFO);
  EXPECT_EQ(GetJYZSystem()->GetRankCount(), 600);
  EXPECT_EQ(AxGetJYZTotalRankNum(), 900);
  EXPECT_STREQ(AxGetJYZRankName(600), "abcdefghijklmn");
  EXPECT_EQ(GetJYZSystem()->GetRank("abcdefghijklmnXYZ"), 600) << "the first 14 bytes";
  EXPECT_EQ(GetJYZSystem()->GetRank("abcdefghijklm"), 0);
  EXPECT_EQ(AxGetJYZSelfRank(), 0) << "not listed";
  EXPECT_STREQ(AxGetJYZSelfMoneyReward(), "") << "no tables";
}

}  // namespace gamescriptarena
