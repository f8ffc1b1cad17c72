// The quest sync handlers over a world with a quest root: the full quest information fills the
// player's quest record and the log; counter updates reach quests in the log.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/QuestInfoBuilder.h"
#include "tests/support/ServerClockSupport.h"

namespace {

struct QuestOnlyWorld : MainWorldState {
  QuestOnlyWorld() { m_quests = new ZQQuestGlobalManager(); }
};

TEST(QuestSyncHandlers, TheQuestInformationFillsTheRecordAndTheLogAndUpdatesFollow) {
  tabletest::StoredTables tables;
  auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
  for (int32_t id : {3, 4}) {
    const size_t r = quests.AddRecord();
    quests.PutI32(r, 0, id);
    quests.PutI32(r, 12, 8);    // handed in at NPC 8
    quests.PutI32(r, 228, 8);   // one objective of type 8: 4 needed
    quests.PutI32(r, 236, 4);
  }
  tables.Load<AxQuestTable>(quests);
  GetOrCreateBaseInfoData(GetMainPlayerId())->SetLevel(20);

  On_SCENE_MSGID_QUEST_INFO(nullptr, 0);  // outside the world: nothing
  QuestOnlyWorld world;
  QuestInfoBuilder info(0x1234, 1000);
  info.Accept(3, 1, 1, 0, {1});
  info.Committed(4);
  On_SCENE_MSGID_QUEST_INFO(info.Bytes().data(), QuestInfoBuilder::kSize - 1);  // short: refused
  ZQQuestInstanceManager* manager = GetQuestInstanceManager();
  std::vector<int32_t> log;
  manager->GetAcceptedQuests(log);
  EXPECT_TRUE(log.empty());

  // For an id the client does not know, no record is made and the log stays as it was.
  On_SCENE_MSGID_QUEST_INFO(info.Bytes().data(), QuestInfoBuilder::kSize);
  EXPECT_EQ(FindQuestInfoData(0x1234), nullptr);
  manager->GetAcceptedQuests(log);
  EXPECT_TRUE(log.empty());
  GetOrCreateBaseInfoData(0x1234);
  On_SCENE_MSGID_QUEST_INFO(info.Bytes().data(), QuestInfoBuilder::kSize);
  manager->GetAcceptedQuests(log);
  EXPECT_EQ(log, std::vector<int32_t>{3});
  EXPECT_TRUE(manager->IsQuestFinished(4));
  EXPECT_EQ(GetOrCreateQuestInfoData(0x1234)->Bytes()[0], 1);  // accepted_num
  EXPECT_EQ(GetQuestInstance(3)->GetRequirementCount(0), 1);

  uint8_t update[21] = {3, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
  On_QMI_RSP_UPDATE(update, 20);  // short
  EXPECT_EQ(GetQuestInstance(3)->GetRequirementCount(0), 1);
  On_QMI_RSP_UPDATE(update, 21);
  EXPECT_EQ(GetQuestInstance(3)->GetRequirementCount(0), 4);
  EXPECT_EQ(GetQuestInstance(3)->GetStatus(), QUEST_STATUS_DONE);
  update[0] = 4;  // handed in: not in the log
  On_QMI_RSP_UPDATE(update, 21);
  EXPECT_EQ(GetQuestInstance(4)->GetRequirementCount(0), 0);
}

// Circle infos come from the first sync of the instance manager only; the team-random block counts
// only on its own server day (the server's days turn at 16:00 UTC).
TEST(QuestSyncHandlers, CirclesComeOnceAndDailyBlocksOnlyOnTheirServerDay) {
  tabletest::StoredTables tables;
  QuestOnlyWorld world;
  GetOrCreateBaseInfoData(0x1234);
  QuestInfoBuilder first(0x1234, 1000);
  first.Circle(42, 3);
  On_SCENE_MSGID_QUEST_INFO(first.Bytes().data(), QuestInfoBuilder::kSize);
  ZQQuestInstanceManager* manager = GetQuestInstanceManager();
  ASSERT_NE(manager->FindCircleRecord(42), nullptr);
  EXPECT_EQ(manager->FindCircleRecord(42)->currentRing, 3);
  QuestInfoBuilder second(0x1234, 1000);
  second.Circle(42, 5);
  second.Circle(43, 1);
  On_SCENE_MSGID_QUEST_INFO(second.Bytes().data(), QuestInfoBuilder::kSize);
  EXPECT_EQ(manager->FindCircleRecord(42)->currentRing, 3) << "a second sync leaves the circles";
  EXPECT_EQ(manager->FindCircleRecord(43), nullptr);

  constexpr uint32_t kTurn = 20 * 86400 - 28800;  // server day 20 begins
  const struct {
    uint32_t now, day;
    int32_t count;
  } cases[] = {{kTurn - 1, 19, 2}, {kTurn - 1, 20, 0}, {kTurn, 20, 2}, {kTurn, 19, 0}, {kTurn + 86399, 20, 2}};
  for (const auto& c : cases) {
    ServerClock clock(c.now);
    QuestInfoBuilder info(0x1234, c.now);
    info.TeamRandCount(63, 2, c.day);
    On_SCENE_MSGID_QUEST_INFO(info.Bytes().data(), QuestInfoBuilder::kSize);
    EXPECT_EQ(manager->GetTeamRandCount(63), c.count) << c.now << " day " << c.day;
  }
}

}  // namespace
