// The team-mates' quest lists: 7231 entries kept in id order, adds and removals with their
// refusals, the refresh of the description list after each change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/AxTeamMateQuestInfo.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "net/NetMsgBody.h"
#include "tests/support/EngineMemory.h"

namespace {

// The tests build 7231 bodies by hand, pass them to the team-mate manager and compare the records
// it then holds. Each body, addition or removal goes through a fresh quest root made in SetUp, and
// a trace sink counts the description list's refreshes in the global below. That counter is how
// the tests tell a real change from a refused one. Quest lists are compared over all 25 places, so
// stale ids left behind a shortened list would show.
int g_refreshes = 0;

std::vector<uint8_t> ActorQuests(int32_t count, const std::vector<std::pair<uint64_t, std::vector<int32_t>>>& mates,
                                 int32_t claimedQuests = -1) {
  // The body is a 4-byte count and five records of 112 bytes: an 8-byte id, a 4-byte quest number
  // and 25 quest ids (12 + 25 * 4). Both the count and the quest number can be made to claim more
  // than is there.
  std::vector<uint8_t> b(4 + 5 * 112, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put32(0, uint32_t(count));
  for (size_t m = 0; m < mates.size(); ++m) {
    const size_t at = 4 + m * 112;
    put32(at, uint32_t(mates[m].first));
    put32(at + 4, uint32_t(mates[m].first >> 32));
    // A negative claim means the honest number, the size of the list given.
    put32(at + 8, uint32_t(claimedQuests >= 0 ? claimedQuests : int32_t(mates[m].second.size())));
    for (size_t q = 0; q < mates[m].second.size(); ++q) put32(at + 12 + q * 4, uint32_t(mates[m].second[q]));
  }
  return b;
}

std::vector<int32_t> Quests(const AxTeamMateQuestInfoManager& mates, uint64_t id) {
  const NiPointer<AxTeamMateQuestInfoInstance> r = mates.Find(id);
  // The single -1 stands for a mate without a record, which keeps it apart from a held but empty
  // list of 25 zeros.
  if (!r) return {-1};
  return std::vector<int32_t>(r->quest_id, r->quest_id + QUEST_ACCEPTED_NUM_MAX);
}

std::vector<int32_t> Padded(std::vector<int32_t> ids) {
  ids.resize(QUEST_ACCEPTED_NUM_MAX, 0);
  return ids;
}

class TeamMateQuests : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    g_refreshes = 0;
    root = new ZQQuestGlobalManager();
    QuestWorldHooks hooks;
    // The hook lambda captures nothing, so it reads the root from a static that each SetUp points
    // at the new one.
    static ZQQuestGlobalManager* s_root = nullptr;
    s_root = root;
    hooks.uiManager = [] { return s_root->GetUIManager().Get(); };
    SetQuestWorldHooks(hooks);
    SetGameCallTraceSink([](const char* step) {
      // Other traced steps are ignored, so the counter moves only with this one.
      if (std::string(step) == "ZQQuestUIManager::RefreshQuestDescList") ++g_refreshes;
    });
  }
  void TearDown() override {
    SetGameCallTraceSink(nullptr);
    SetQuestWorldHooks(QuestWorldHooks());
  }
  void Receive(const std::vector<uint8_t>& body) { mates().OnActorQuests(NetMsgBody(body.data(), int(body.size()))); }
  AxTeamMateQuestInfoManager& mates() { return *root->GetTeamMateManager(); }

  NiPointer<ZQQuestGlobalManager> root;
};


TEST_F(TeamMateQuests, ListsArriveInIdOrderAndAreOverwritten) {
  Receive(ActorQuests(2, {{30, {1, 2}}, {0x100000005ull, {7}}}));
  Receive(ActorQuests(1, {{20, {3}}}));
  // The refresh comes once per record taken, not per message: two from the first body and one from
  // the second.
  EXPECT_EQ(g_refreshes, 3);
  std::vector<uint64_t> ids;
  for (const auto& r : mates().GetRecords()) ids.push_back(r->actor_rid);
  // The third id has low word 5, so an order by low words would wrongly put it before 20.
  EXPECT_EQ(ids, (std::vector<uint64_t>{20, 30, 0x100000005ull})) << "ascending 64-bit ids, high word first";
  Receive(ActorQuests(1, {{30, {9}}}));
  EXPECT_EQ(mates().Size(), 3u) << "an existing record is overwritten";
  EXPECT_EQ(Quests(mates(), 30), Padded({9}));
  EXPECT_EQ(g_refreshes, 4);
  // Bad counts: entries beyond what the body holds and quests beyond 25 are not read.
  std::vector<uint8_t> cut = ActorQuests(1000, {{40, {4}}}, 1000);
  // The body now ends after one record although it claims 1000 mates with 1000 quests each. Only
  // mate 40 is added, and his number is cut to 25.
  cut.resize(4 + 112);
  Receive(cut);
  EXPECT_EQ(mates().Size(), 4u);
  EXPECT_EQ(mates().Find(40)->quest_num, 25);
  EXPECT_EQ(Quests(mates(), 40), Padded({4})) << "places past the list read 0";
}

TEST_F(TeamMateQuests, AddsAndRemovalsKeepTheListPacked) {
  std::vector<int32_t> full;
  for (int32_t q = 1; q <= 25; ++q) full.push_back(q);
  Receive(ActorQuests(3, {{20, {5, 6, 7}}, {30, full}, {40, {}}}));
  g_refreshes = 0;
  // The cases run in order on the same lists, so each starts from what the last one left. Removing
  // 6 from {5, 6, 7, 8} must close the gap to {5, 7, 8} with zeros after it, and the later attempt
  // to remove 6 again must fail.
  struct Case {
    const char* what;
    bool add;
    uint64_t mate;
    int32_t quest;
    bool result;
    std::vector<int32_t> after;  // the mate's ids, padded; {-1} for no record
  } cases[] = {
      {"add to a mate never received", true, 99, 1, false, {-1}},
      {"add a quest held", true, 20, 6, false, Padded({5, 6, 7})},
      {"add a new quest", true, 20, 8, true, Padded({5, 6, 7, 8})},
      {"a 26th", true, 30, 26, false, full},
      {"add to an empty list", true, 40, 3, true, Padded({3})},
      {"remove from the middle", false, 20, 6, true, Padded({5, 7, 8})},
      {"remove the last place of a full list", false, 30, 25, true, Padded(std::vector<int32_t>(full.begin(), full.end() - 1))},
      {"remove the first of a full-but-one list", false, 30, 1, true,
       Padded(std::vector<int32_t>(full.begin() + 1, full.end() - 1))},
      {"remove a quest not held", false, 20, 6, false, Padded({5, 7, 8})},
      {"remove from a mate never received", false, 99, 5, false, {-1}},
  };
  int expectedRefreshes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.add ? mates().OnActorQuestAdd(c.mate, c.quest) : mates().OnActorQuestDel(c.mate, c.quest), c.result);
    EXPECT_EQ(Quests(mates(), c.mate), c.after);
    // Refusals leave the expected total as it is, so a refresh after a refused change fails at
    // that very case.
    expectedRefreshes += c.result ? 1 : 0;
    EXPECT_EQ(g_refreshes, expectedRefreshes) << "only changes refresh";
  }
  // Mate 30 began with 25 quests, had a 26th refused and lost the last and the first.
  EXPECT_EQ(mates().Find(30)->quest_num, 23);

  mates().RemoveMate(20);
  EXPECT_EQ(mates().Find(20), nullptr);
  mates().RemoveMate(20);
  // The two removals of mate 20 together add one refresh, from the first.
  EXPECT_EQ(g_refreshes, expectedRefreshes + 1) << "removing an absent mate changes nothing";
  mates().Clear();
  EXPECT_EQ(mates().Size(), 0u);
}

// A server repeating 7231 with new mates each time: the lists held stay bounded by one team's
// mates (the first ones kept, updates to them still applied), never one record per id named.
TEST_F(TeamMateQuests, RepeatedListsOfNewMatesStayBounded) {
  // Two hundred rounds of five name 1000 different mates, ids 1000 to 1999, each with the round
  // number as his quest.
  for (uint64_t round = 0; round < 200; ++round) {
    std::vector<std::pair<uint64_t, std::vector<int32_t>>> mates5;
    for (uint64_t m = 0; m < 5; ++m) mates5.push_back({1000 + round * 5 + m, {int32_t(round)}});
    Receive(ActorQuests(5, mates5));
  }
  EXPECT_EQ(mates().Size(), size_t(AxTeamMateQuestInfoManager::kMaxEntries));
  // Mate 1000 came in round 0 and still holds its quest, while 1005, the first of round 1, already
  // found no room.
  EXPECT_EQ(Quests(mates(), 1000), Padded({0}));
  EXPECT_EQ(Quests(mates(), 1005), std::vector<int32_t>{-1}) << "a later mate is refused";
  Receive(ActorQuests(1, {{1000, {42}}}));
  EXPECT_EQ(Quests(mates(), 1000), Padded({42})) << "a mate held still takes its list";
}
}  // namespace
