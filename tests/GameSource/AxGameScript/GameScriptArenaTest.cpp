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

// The arena's point list (message 5101, type 2): a count, then up to 10 entries of a 14-byte name
// and 32-bit points.
HostRecordBuilder PointList(uint8_t count, const std::vector<std::pair<std::string, int32_t>>& entries) {
  HostRecordBuilder b(4 + 181);
  b.Put<int32_t>(0, 2).Put<uint8_t>(4, count);
  for (size_t i = 0; i < entries.size(); ++i)
    b.Text(5 + i * 18, entries[i].first, 14).Put<int32_t>(5 + i * 18 + 14, entries[i].second);
  return b.Resize(sizeof(EGR_DATA_INFO_SYNC));
}

struct ArenaWorld {
  ArenaWorld() {
    SetDataStorage(&store);
    SetMainPlayerIdSource([] { return kSelf; });
    GetOrCreateBaseInfoData(kSelf)->SetName("墨客");
    GetOrCreateBaseInfoData(kOther)->SetName("同伴");
  }
  ~ArenaWorld() {
    PointList(0, {}).Deliver(&On_SC_MSGID_EGR_INFO);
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

TEST(GameScriptArena, RanksCountFromOne) {
  ArenaWorld world;
  PointList(3, {{"甲", 300}, {"墨客", 200}, {"同伴", 100}}).Deliver(&On_SC_MSGID_EGR_INFO);
  ASSERT_EQ(AxGetJYZTotalRankNum(), 3);
  struct Case {
    int rank;
    const char* name;
    int points;
  };
  const Case cases[] = {{1, "甲", 300}, {2, "墨客", 200}, {3, "同伴", 100}, {0, "", 0}, {4, "", 0}, {-1, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    EXPECT_STREQ(AxGetJYZRankName(c.rank), c.name);
    EXPECT_EQ(AxGetJYZRankPoint(c.rank), c.points);
    EXPECT_EQ(AxGetJYZRankRid(c.rank), AxIdType{});
  }
  EXPECT_EQ(AxGetJYZSelfRank(), 2);
  // A count above the record's 10 entries keeps 10.
  std::vector<std::pair<std::string, int32_t>> many;
  for (int i = 0; i < 10; ++i) many.emplace_back("p" + std::to_string(i), 100 - i);
  PointList(200, many).Deliver(&On_SC_MSGID_EGR_INFO);
  EXPECT_EQ(AxGetJYZTotalRankNum(), 10);
  EXPECT_STREQ(AxGetJYZRankName(10), "p9");
  EXPECT_EQ(AxGetJYZSelfRank(), 0) << "not listed";
}

}  // namespace gamescriptarena
