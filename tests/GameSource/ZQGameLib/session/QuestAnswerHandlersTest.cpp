// The quest answer handlers over a world with a quest root: each answer moves the quest's state,
// the log, its triggers and its trace; refused and short answers change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/QuestText.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/QuestInfoBuilder.h"

namespace {

struct AnswerWorld : MainWorldState {
  AnswerWorld() { m_quests = new ZQQuestGlobalManager(); }
};

constexpr size_t kAcceptSize = 3354, kAnswerSize = 3349;

// The result texts: each notice with its kind, each chat line with its channel.
struct NoticeRecorder : GameInterface {
  NoticeRecorder() : previous(GameInterfaceSlot()) { SetGameInterface(this); }
  ~NoticeRecorder() override { SetGameInterface(previous); }
  void ShowScreenNotice(const char* text, int32_t kind) override { lines.push_back("notice " + std::to_string(kind) + " " + text); }
  void AddChatText(const char* text, int32_t channel) override { lines.push_back("chat " + std::to_string(channel) + " " + text); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  // An empty text (the replacement's, without the scripts' string table) shows nothing.
  static std::vector<std::string> Both(const std::string& text) {
    if (text.empty()) return {};
    return {"notice 1 " + text, "chat 19 " + text};
  }
  GameInterface* previous;
  std::vector<std::string> lines;
};

void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

void Accept(int32_t questId, int32_t ret = 0, size_t size = kAcceptSize, uint8_t type = 1, int32_t request = 0) {
  std::vector<uint8_t> b(kAcceptSize);
  PutI32(b, 0, request);
  b[4] = type;
  PutI32(b, 5, questId);
  PutI32(b, kAcceptSize - 4, ret);
  On_QMI_RSP_ACCEPT(b.data(), int(size));
}

// Hand-in, cancel and skip share their shape.
void Answer(void (*handler)(const void*, int), int32_t questId, int32_t ret = 0) {
  std::vector<uint8_t> b(kAnswerSize);
  PutI32(b, 0, questId);
  PutI32(b, kAnswerSize - 4, ret);
  handler(b.data(), int(b.size()));
}

void Replace(int32_t oldId, int32_t newId, int32_t ret = 0) {
  std::vector<uint8_t> b(20);
  PutI32(b, 4, ret);
  PutI32(b, 8, oldId);
  PutI32(b, 12, newId);
  PutI32(b, 16, 40);  // circle
  On_QMI_RSP_REPLACE(b.data(), int(b.size()));
}

void Fail(int32_t questId) {
  std::vector<uint8_t> b(4);
  PutI32(b, 0, questId);
  On_QMI_RSP_FAIL(b.data(), int(b.size()));
}

// The level triggers' quests.
std::vector<int32_t> LevelTriggerQuests() {
  std::vector<int32_t> out;
  for (const QuestTrigger& t : GetQuestTrigManager()->GetTriggers(ZQQuestTrigManager::kLevel)) out.push_back(t.questId);
  return out;
}

TEST(QuestAnswerHandlers, AnswersMoveTheLogTheTriggersAndTheTraces) {
  tabletest::StoredTables tables;
  auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
  for (int32_t id : {5, 6, 7, 8}) {
    const size_t r = quests.AddRecord();
    quests.PutI32(r, 0, id);
    quests.PutI32(r, 12, 8);    // handed in at NPC 8
    quests.PutI32(r, 228, 9);   // one objective: level 99, a level trigger
    quests.PutI32(r, 232, 99);
  }
  tables.Load<AxQuestTable>(quests);
  GetOrCreateBaseInfoData(GetMainPlayerId())->SetLevel(20);

  Accept(5);  // outside the world: nothing
  AnswerWorld world;
  // The answers follow the quest information: an empty log, nothing handed in.
  GetOrCreateBaseInfoData(0x1234);
  QuestInfoBuilder info(0x1234, 1000);
  On_SCENE_MSGID_QUEST_INFO(info.Bytes().data(), QuestInfoBuilder::kSize);
  AxQuestTraceManager& traces = AxQuestTraceManager::Instance();
  ZQQuestInstanceManager* manager = GetQuestInstanceManager();
  auto log = [&] {
    std::vector<int32_t> ids;
    manager->GetAcceptedQuests(ids);
    return ids;
  };

  // Refused, short or unknown: nothing changes; a refusal shows its reason, naming the request's
  // group for the group types, and -8197 shows nothing.
  NoticeRecorder notices;
  Accept(5, -3);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::AcceptFailed(5, 1, -3)));
  Accept(5, -3, kAcceptSize, 4, 40);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::AcceptFailed(40, 4, -3)));
  Accept(5, -8197);
  Accept(5, 0, kAcceptSize - 1);
  Accept(99);
  EXPECT_TRUE(notices.Take().empty());
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(traces.GetCount(), 0);

  Accept(5);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::Accepted(5)));
  Accept(6);
  Accept(8);
  EXPECT_EQ(log(), (std::vector<int32_t>{5, 6, 8}));
  EXPECT_EQ(GetQuestInstance(5)->GetStatus(), QUEST_STATUS_OPEN);
  EXPECT_EQ(LevelTriggerQuests(), (std::vector<int32_t>{5, 6, 8}));
  std::vector<int32_t> traced;
  traces.GetTracedQuests(traced);
  EXPECT_EQ(traced, (std::vector<int32_t>{8, 6, 5}));

  // A refused hand-in keeps the quest; an accepted one ends it, finished and untraced.
  notices.Take();
  Answer(&On_QMI_RSP_COMMIT, 5, 17);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::CommitFailed(5, 17)));
  EXPECT_EQ(log(), (std::vector<int32_t>{5, 6, 8}));
  Answer(&On_QMI_RSP_COMMIT, 5);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::Committed(5)));
  EXPECT_EQ(GetQuestInstance(5)->GetStatus(), QUEST_STATUS_COMMITTED);
  EXPECT_TRUE(manager->IsQuestFinished(5));
  EXPECT_FALSE(traces.IsTraced(5));
  EXPECT_EQ(LevelTriggerQuests(), (std::vector<int32_t>{6, 8}));

  // The replaced quest leaves without being finished; the new one is taken and traced first.
  Replace(6, 7, 4);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::ReplaceFailed(7, 4)));
  EXPECT_EQ(log(), (std::vector<int32_t>{6, 8}));
  Replace(6, 7);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::ReplaceOk(7)));
  EXPECT_EQ(log(), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(GetQuestInstance(6)->GetStatus(), QUEST_STATUS_NOT_TAKEN);
  EXPECT_FALSE(manager->IsQuestFinished(6));
  EXPECT_EQ(LevelTriggerQuests(), (std::vector<int32_t>{8, 7}));
  traces.GetTracedQuests(traced);
  EXPECT_EQ(traced, (std::vector<int32_t>{7, 8}));

  // A failed quest stays in the log and its trace, without triggers.
  Fail(7);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::Failed(7)));
  EXPECT_EQ(GetQuestInstance(7)->GetStatus(), QUEST_STATUS_FAILED);
  EXPECT_EQ(log(), (std::vector<int32_t>{7, 8}));
  EXPECT_TRUE(traces.IsTraced(7));
  EXPECT_EQ(LevelTriggerQuests(), (std::vector<int32_t>{8}));

  // Skipping finishes the quest; cancelling does not.
  Answer(&On_QMI_RSP_SKIP, 7);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::Committed(7)));
  EXPECT_TRUE(manager->IsQuestFinished(7));
  Answer(&On_QMI_RSP_CANCEL, 8, 3);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::CancelFailed(8, 3)));
  Answer(&On_QMI_RSP_CANCEL, 8);
  EXPECT_EQ(notices.Take(), NoticeRecorder::Both(QuestText::Cancelled(8)));
  EXPECT_EQ(GetQuestInstance(8)->GetStatus(), QUEST_STATUS_NOT_TAKEN);
  EXPECT_FALSE(manager->IsQuestFinished(8));
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(traces.GetCount(), 0);
  EXPECT_TRUE(LevelTriggerQuests().empty());
}

// A team-accept quest (kind 6, table 158) keeps the player's level and the day of its accept under
// its request's group until its cancel; a refused accept or cancel leaves the group as it was, and
// a quest of another kind keeps nothing.
TEST(QuestAnswerHandlers, ATeamAcceptQuestKeepsTheLevelOfItsAcceptUntilItsCancel) {
  tabletest::StoredTables tables;
  auto daily = tabletest::StoredTables::Writer<AxDailyExpSubQuestTable>();
  const size_t d = daily.AddRecord();
  daily.PutI32(d, 0, 10);
  daily.PutI32(d, 12, 8);  // handed in at NPC 8
  daily.PutI32(d, 16, 6);
  tables.Load<AxDailyExpSubQuestTable>(daily);
  auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
  const size_t r = quests.AddRecord();
  quests.PutI32(r, 0, 11);
  quests.PutI32(r, 12, 8);
  tables.Load<AxQuestTable>(quests);
  GeBaseInfoData* player = GetOrCreateBaseInfoData(GetMainPlayerId());
  player->SetLevel(20);
  AnswerWorld world;
  GetOrCreateBaseInfoData(0x1234);
  QuestInfoBuilder info(0x1234, 1000);
  On_SCENE_MSGID_QUEST_INFO(info.Bytes().data(), QuestInfoBuilder::kSize);
  NoticeRecorder notices;
  const AxDailyExpQuestManager& groups = GetQuestInstanceManager()->GetDailyExp();
  ASSERT_EQ(GetQuestInstance(10)->GetRecordKind(), 6);
  const int32_t today = int32_t(GetQuestServerDay());

  Accept(10, -3, kAcceptSize, 6, 7);
  EXPECT_EQ(groups.GetLevel(7), 0);
  Accept(10, 0, kAcceptSize, 6, 7);
  Accept(11, 0, kAcceptSize, 6, 9);
  EXPECT_TRUE(GetQuestInstance(10)->IsInLog());
  EXPECT_EQ(groups.GetLevel(7), 20);
  EXPECT_EQ(groups.GetDay(7), today);
  EXPECT_EQ(groups.GetLevel(9), 0);

  player->SetLevel(21);
  Answer(&On_QMI_RSP_CANCEL, 10, 3);  // refused: still taken
  EXPECT_EQ(groups.GetLevel(7), 20);
  Answer(&On_QMI_RSP_CANCEL, 10);
  EXPECT_EQ(groups.GetLevel(7), 0);
  EXPECT_EQ(groups.GetDay(7), 0);
  EXPECT_EQ(GetQuestInstance(10)->GetStatus(), QUEST_STATUS_NOT_TAKEN);
  Accept(10, 0, kAcceptSize, 6, 7);
  EXPECT_EQ(groups.GetLevel(7), 21);
}

}  // namespace
