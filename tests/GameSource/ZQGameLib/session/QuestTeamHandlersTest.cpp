// The quest answers' result lists, their script events, circle syncs and peeks and the carriage's
// status over a world with a quest root.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestTeamHandlers.h"
#include "GameSource/ZQGameLib/quests/QuestText.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/QuestInfoBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace teamquesttest {

// A world state that holds just the quest root, which is what the quest handlers in these tests
// work on.
struct TeamQuestWorld : MainWorldState {
  TeamQuestWorld() { m_quests = new ZQQuestGlobalManager(); }
};

// Stands in as the game interface for as long as it lives and collects each notice text. The
// constructor remembers the interface it displaces and the destructor puts that one back, so
// nested instances must be destroyed in reverse order of creation, as locals are. The kind of a
// notice is dropped.
struct ShownTexts : GameInterface {
  ShownTexts() : previous(GameInterfaceSlot()) { SetGameInterface(this); }
  ~ShownTexts() override { SetGameInterface(previous); }
  void ShowScreenNotice(const char* text, int32_t kind) override { lines.push_back(text); }
  // Hands over the texts gathered since the last call and leaves the list empty, so each check
  // sees only the notices of the messages delivered after the previous one.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  GameInterface* previous;
  std::vector<std::string> lines;
};

using Bytes = std::vector<uint8_t>;
// Copies with memcpy because fields lie at unaligned offsets, such as the quest id at 5. The value
// goes in host byte order, and nothing checks the range: the caller must keep at + 4 within the
// buffer.
void Put32(Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Put64(Bytes& b, size_t at, uint64_t v) { std::memcpy(b.data() + at, &v, 8); }

// The accept answer has a fixed size: the type at byte 4, the quest id at 5, the entry count at 9,
// the entries from 10 on, and the return code in the last four bytes, at 3350.
constexpr size_t kAcceptSize = 3354, kAcceptResults = 10;

// A result entry: its type and the union's first words.
struct Result {
  uint8_t type;
  uint64_t first = 0;
  int32_t second = 0;
};

// Builds an accept answer. With the default count of -1 the count byte is the real number of
// results. A given count is written as it is, so a test can announce more or fewer entries than
// the body carries. It ends up in one byte, so 255 is the largest that survives.
Bytes AcceptBody(int32_t questId, uint8_t type, int32_t ret, const std::vector<Result>& results, int count = -1) {
  Bytes b(kAcceptSize, 0);
  b[4] = type;
  Put32(b, 5, questId);
  b[9] = uint8_t(count < 0 ? results.size() : size_t(count));
  // At most 20 entries are written whatever the count byte says, because that is all a handler
  // walks.
  for (size_t i = 0; i < results.size() && i < 20; ++i) {
    const size_t at = kAcceptResults + i * quest_results::kEntrySize;
    b[at] = results[i].type;
    // The payload starts one byte after the type. Circle entries carry a 4-byte id at its start
    // and their second value 8 bytes in, leaving the four bytes between at zero. The other types
    // fill those first 8 bytes with a 64-bit value.
    if (results[i].type == quest_results::kCircleSync) {
      Put32(b, at + 1, int32_t(results[i].first));       // circle_id
      Put32(b, at + 1 + 8, results[i].second);            // current_shot
    } else if (results[i].type == quest_results::kCircleFinish) {
      Put32(b, at + 1, int32_t(results[i].first));        // circle_id
      Put32(b, at + 1 + 8, results[i].second);            // server_ts
    } else {
      Put64(b, at + 1, results[i].first);
      Put32(b, at + 1 + 8, results[i].second);
    }
  }
  Put32(b, kAcceptSize - 4, ret);
  return b;
}

// Builds a 154-byte circle record with the circle id at 0, the shot at 8 and today's accept count
// at 12. The other bytes stay zero. The sync message is this record alone, while a peek answer
// embeds it.
Bytes CircleInfo(int32_t circle, int32_t shot, int32_t accepts) {
  Bytes b(154, 0);
  Put32(b, 0, circle);
  Put32(b, 8, shot);
  Put32(b, 12, accepts);
  return b;
}

void Deliver(void (*handler)(const void*, int), const Bytes& b) { handler(b.data(), int(b.size())); }

// The texts that show (an empty text shows nothing).
std::vector<std::string> Shown(std::initializer_list<std::string> texts) {
  std::vector<std::string> out;
  for (const std::string& t : texts)
    if (!t.empty()) out.push_back(t);
  return out;
}

// The setting for the quest tests: quest 5 is in the quest table and the world has received the
// quest info of role 0x1234. The members' order matters, because they are destroyed in reverse:
// the world goes first, while the tables and the script module still exist.
struct QuestWorldFixture {
  RecordingScriptModule scripts{{"FireEvent", "GetStringTableString"}};
  tabletest::StoredTables tables;
  std::unique_ptr<TeamQuestWorld> world;
  QuestWorldFixture() {
    auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
    const size_t r = quests.AddRecord();
    quests.PutI32(r, 0, 5);
    // Quest 5 gets one objective because the handlers need a real table row to open the quest
    // from.
    quests.PutI32(r, 228, 9);  // one objective: level 99
    quests.PutI32(r, 232, 99);
    tables.Load<AxQuestTable>(quests);
    world = std::make_unique<TeamQuestWorld>();
    GetOrCreateBaseInfoData(0x1234);
    QuestInfoBuilder info(0x1234, 1000);
    On_SCENE_MSGID_QUEST_INFO(info.Bytes().data(), QuestInfoBuilder::kSize);
    // Calls made while the quest info was loaded are dropped, so the first Events() of a test
    // returns only what the test itself caused.
    scripts.Recorder().Clear();
  }
  // Turns each recorded FireEvent call into one line of its arguments joined by spaces. An event
  // with the name "QuestAccessSuccess" and the number 5 becomes "QuestAccessSuccess 5". The
  // recorder is cleared afterwards, so the next call starts from nothing and a test may also call
  // this just to discard events.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent")) {
      std::string line = c.args.empty() ? "" : c.args[0].text;
      // Numbers are cut to integers before printing, so a Lua 5.0 reads as 5 and a negative state
      // keeps its sign.
      for (size_t i = 1; i < c.args.size(); ++i)
        line += " " + (c.args[i].type == LUA_TNUMBER ? std::to_string(int64_t(c.args[i].number)) : c.args[i].text);
      out.push_back(line);
    }
    scripts.Recorder().Clear();
    return out;
  }
};


TEST(QuestResults, AListIsWalkedInOrderWithinTwentyEntriesAndUnknownTypesArePassedOver) {
  QuestWorldFixture f;
  ShownTexts shown;
  // Eight entries, of which five produce a text. The money entry is skipped, and the two circle
  // entries change the circle's record instead. The refusal adds the sixth expected text at the
  // end.
  const std::vector<Result> results = {
      {quest_results::kTeamAcceptFail, 7, -9}, {quest_results::kSummonStart, 8},
      {quest_results::kSummonAgree, 9, 2},     {quest_results::kSummonReject, 9},
      {quest_results::kSummonTimeout},         {1, 0xFFFF, 0xFFFF},  // money: passed over
      {quest_results::kCircleSync, 50, 3},     {quest_results::kCircleFinish, 50, 1234},
  };
  // A refused accept still walks its results (team-accept results come that way), then says why.
  Deliver(&On_QMI_RSP_ACCEPT, AcceptBody(5, 4, -3, results));
  const std::vector<std::string> walked =
      Shown({QuestText::TeamMemberFailed(5, 4, 7, -9, 0), QuestText::TeamLeaderStarted(5, 4, 8),
             QuestText::TeamMemberConfirmed(5, 4, 9, 2), QuestText::TeamMemberRefused(5, 4, 9),
             QuestText::TeamTimeout(5, 4), QuestText::AcceptFailed(5, 4, -3)});
  // Shown() drops empty texts, so a missing string would shorten the expectation and the
  // comparison could still pass. Requiring all six first rules that out.
  ASSERT_EQ(walked.size(), 6u) << "each result has its text";
  EXPECT_EQ(shown.Take(), walked);
  const AxCircleQuestRecord* circle = GetQuestInstanceManager()->FindCircleRecord(50);
  ASSERT_NE(circle, nullptr);
  // The order of the entries counts here: the sync makes the record of circle 50 with shot 3, and
  // the finish behind it then finds that record and stores 1234 as its finish time.
  EXPECT_EQ(circle->currentRing, 3);
  EXPECT_EQ(circle->info.last_fin_ts, 1234u);
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"CircleQuestFinish 50"}));
  // A finish for a circle the player has no record of makes none.
  Deliver(&On_QMI_RSP_ACCEPT, AcceptBody(5, 4, -3, {{quest_results::kCircleFinish, 51, 9}}));
  EXPECT_EQ(GetQuestInstanceManager()->FindCircleRecord(51), nullptr);
  // The leftovers of the circle 51 message are thrown away, or its refusal text would be added to
  // the sizes checked below.
  f.Events();
  shown.Take();
  // A count past 20 walks 20; a count of 0 walks nothing.
  std::vector<Result> many(20, Result{quest_results::kSummonTimeout});
  // The 20 timeouts give one text each and the refusal one more, hence 21. With a count of 0, the
  // same 20 entries stay in the body unread and just the refusal shows.
  Deliver(&On_QMI_RSP_ACCEPT, AcceptBody(5, 4, -3, many, 255));
  EXPECT_EQ(shown.Take().size(), 21u);
  Deliver(&On_QMI_RSP_ACCEPT, AcceptBody(5, 4, -3, many, 0));
  EXPECT_EQ(shown.Take().size(), 1u);
}

TEST(QuestResults, AcceptsAndReplacementsFireTheirScriptEvents) {
  QuestWorldFixture f;
  ShownTexts shown;
  Deliver(&On_QMI_RSP_ACCEPT, AcceptBody(5, 1, 0, {}));
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"QuestAccessSuccess 5"}));
  EXPECT_EQ(GetQuestInstance(5)->GetStatus(), QUEST_STATUS_OPEN);
  Deliver(&On_QMI_RSP_ACCEPT, AcceptBody(5, 1, -3, {}));
  EXPECT_TRUE(f.Events().empty()) << "a refusal fires nothing";
  // A refused replacement leaves both quests and still fires "COCReplace"; an accepted one whose
  // old quest is not held takes the new one for the circle.
  Bytes replace(20, 0);
  // A replacement body has the return code at 4, the old quest at 8, the new quest at 12 and the
  // circle at 16. The 6 here is a refusal; the later 0 is a success.
  Put32(replace, 4, 6);
  Put32(replace, 8, 5);
  Put32(replace, 12, 77);
  Put32(replace, 16, 40);
  Deliver(&On_QMI_RSP_REPLACE, replace);
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"COCReplace"}));
  EXPECT_EQ(GetQuestInstance(5)->GetStatus(), QUEST_STATUS_OPEN);
  Put32(replace, 4, 0);
  // Quest 99 is not held, so there is nothing to drop. Quest 5 is taken as the new one, and its
  // group id becomes circle 40.
  Put32(replace, 8, 99);
  Put32(replace, 12, 5);
  Deliver(&On_QMI_RSP_REPLACE, replace);
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"COCReplace"}));
  EXPECT_EQ(GetQuestInstance(5)->GetGroupId(), 40);
  replace.pop_back();
  Deliver(&On_QMI_RSP_REPLACE, replace);
  EXPECT_TRUE(f.Events().empty()) << "a short body is refused";
}

// The carriage heeds its statuses only once the main player's record is there.
struct CarriageFixture : QuestWorldFixture {
  // The base fixture is complete by the time the id is set, and the destructor clears the id
  // before the base's world and tables go.
  CarriageFixture() { SetTestMainPlayerId(0x1234); }
  ~CarriageFixture() { SetTestMainPlayerId(0); }
};

TEST(QuestCarriage, StatusesSendTheStateModSevenAndTheFinishOnce) {
  CarriageFixture f;
  struct Case {
    int32_t required, current;
    uint64_t killed;
    std::vector<std::string> events;
  };
  // The state event carries current % 7 and is fired only if a monster id is given: 9 gives 2, 8
  // gives 1 and 10 gives 3. C++ division rounds toward zero, so -9 gives -2, not 5. The finish
  // needs a required count above 0 and a current count that meets it; it comes after the state
  // event and does not depend on the monster id.
  const Case cases[] = {
      {10, 9, 0x55, {"HorseStateChange 2"}},
      {10, 7, 0x55, {"HorseStateChange 0"}},
      {10, 8, 0x55, {"HorseStateChange 1"}},
      {10, -9, 0x55, {"HorseStateChange -2"}},  // the remainder of a signed division
      {0, 0, 0x55, {"HorseStateChange 0"}},     // no load asked: never finished
      {10, 10, 0, {"COCCountFinish"}},
      {10, 10, 0x55, {"HorseStateChange 3", "COCCountFinish"}},
      {10, 9, 0, {}},
  };
  // The cases share one world, and nothing is reset between the messages. The two full loads in a
  // row each fire the finish, so an earlier finish does not silence a later one.
  for (const Case& c : cases) {
    Bytes b(quest_team::kHorseSize, 0);
    Put32(b, quest_team::kHorseReq, c.required);
    Put32(b, quest_team::kHorseCurr, c.current);
    Put64(b, quest_team::kHorseKilled, c.killed);
    Deliver(&On_QMI_NOTIFY_COC_HORSE_STATUS, b);
    EXPECT_EQ(f.Events(), c.events) << c.required << " " << c.current;
  }
}

// The carriage's two messages as the codec delivers them: every field of the status and the
// place of an entering carriage reach the manager.
TEST(QuestCarriage, BoundHandlersReadTheStatusAndThePlaceAsTheCodecDeliversThem) {
  CarriageFixture f;
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindQuestTeamHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  NOTIFY_COC_HORSE_STATUS status{};
  // The four 64-bit ids all differ, so a handler that mixed up two of those fields would fail the
  // comparisons below.
  status.team_rid = 0x0001000000000900ull;
  status.req_count = 3;
  status.curr_count = 1;
  status.reason = 1;
  status.horse_cfg_id = 17;
  status.monster_ctx = 0x0002000000000791ull;
  status.killed_monster_rid = 0x0002000000000790ull;
  status.entity_ctx = 0x0003000000000001ull;
  COC_DATA_INFO_SYNC place{};
  place.type = 1;
  place.data.enter.pos_x = 3536;
  place.data.enter.pos_y = -3328;
  place.data.enter.radius = 1040;
  // Both messages arrive in one receive, the place before the status, and each must reach its own
  // handler.
  net.Receive(serverpkt::Merged({{SC_MSGID_COC_INFO, serverpkt::BodyOf(place)},
                                 {QMI_NOTIFY_COC_HORSE_STATUS, serverpkt::BodyOf(status)}}));
  const ZQQuestInstanceManager::CarriagePoint& point = GetQuestInstanceManager()->GetCarriagePoint();
  EXPECT_EQ(point.type, 1);
  EXPECT_EQ(point.pos_x, 3536);
  EXPECT_EQ(point.pos_y, -3328);
  EXPECT_EQ(point.radius, 1040);
  const ZQQuestInstanceManager::CarriageStatus& kept = GetQuestInstanceManager()->GetCarriageStatus();
  EXPECT_EQ(kept.team_rid, status.team_rid);
  EXPECT_EQ(kept.req_count, 3);
  EXPECT_EQ(kept.curr_count, 1);
  EXPECT_EQ(kept.reason, 1);
  EXPECT_EQ(kept.horse_cfg_id, 17);
  EXPECT_EQ(kept.monster_ctx, status.monster_ctx);
  EXPECT_EQ(kept.killed_monster_rid, status.killed_monster_rid);
  EXPECT_EQ(kept.entity_ctx, status.entity_ctx);
  // The one event follows from the numbers above: 1 % 7 is 1 and a killed monster is given, while
  // 1 of 3 is not yet a full load, so no finish comes with it.
  EXPECT_EQ(f.Events(), (std::vector<std::string>{"HorseStateChange 1"}));
}

TEST(QuestCircles, SyncsKeepTheShownShotForShotZeroAndPeeksShowTheNextOne) {
  QuestWorldFixture f;
  ZQQuestInstanceManager* instances = GetQuestInstanceManager();
  Deliver(&On_QMI_CIRCLEQUEST_SYNC, CircleInfo(60, 4, 2));
  EXPECT_EQ(instances->FindCircleRecord(60)->currentRing, 4);
  // Only the shot is special at 0. The accept count in the same message is still taken over, as
  // the change from 2 to 3 shows.
  Deliver(&On_QMI_CIRCLEQUEST_SYNC, CircleInfo(60, 0, 3));
  const AxCircleQuestRecord* state = instances->FindCircleRecord(60);
  EXPECT_EQ(state->currentRing, 4) << "shot 0 keeps the shot shown";
  EXPECT_EQ(state->info.today_circle_acc_num, 3);
  Bytes shortInfo = CircleInfo(61, 1, 1);
  // At 153 bytes the record is one byte short. The whole message is refused, so not even an empty
  // record for circle 61 appears.
  shortInfo.pop_back();
  Deliver(&On_QMI_CIRCLEQUEST_SYNC, shortInfo);
  EXPECT_EQ(instances->FindCircleRecord(61), nullptr);
  // A peek takes the record and its quest's requester, and leaves the stored values as they came.
  Bytes peek(quest_team::kPeekSize, 0);
  Put32(peek, quest_team::kPeekQuest, 5);
  const Bytes info = CircleInfo(62, 0, 6);
  std::memcpy(peek.data() + quest_team::kPeekCircle, info.data(), info.size());
  Deliver(&On_QMI_RSP_PEEK, peek);
  state = instances->FindCircleRecord(62);
  ASSERT_NE(state, nullptr);
  // Unlike the sync of circle 60, there is no earlier shot to keep here, so the 0 stands. The
  // accept count 6 is found in the stored info, while shownAccepts is still -1.
  EXPECT_EQ(state->currentRing, 0);
  EXPECT_EQ(state->shownAccepts, -1);
  EXPECT_EQ(state->info.today_circle_acc_num, 6);
  EXPECT_EQ(GetQuestInstance(5)->GetGroupId(), 62);
  // A refused peek or one of circle 0 shows its failure and stores nothing.
  ShownTexts shown;
  // The same buffer is used again with quest 5 still in it. Only the return code and the circle id
  // change, so the missing record for circle 63 is due to the refusal.
  Put32(peek, quest_team::kPeekRet, -4);
  Put32(peek, quest_team::kPeekCircle, 63);
  Deliver(&On_QMI_RSP_PEEK, peek);
  EXPECT_EQ(shown.Take(), Shown({QuestText::CircleInfoFailed(63, -4)}));
  EXPECT_EQ(instances->FindCircleRecord(63), nullptr);
}

}  // namespace teamquesttest
