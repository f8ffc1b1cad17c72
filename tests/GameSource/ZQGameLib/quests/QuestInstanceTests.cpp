// Quests in the world: instances built from the quest tables, the server's quest information,
// objective counters, rewards, circle states and the new day.
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "tests/support/RecordingNetSystem.h"

namespace {

// The tables are searched in a fixed order and the first one holding an id decides its class. Id 1
// is also in the circle table but stays a normal quest, 6 is a circle quest although the team
// table repeats it, and 7 is a team quest although the daily table repeats it. Within the normal
// table the categories 1, 2 and 5 build nothing, so the five instances are 1, 5, 6, 7 and 8.
TEST_F(QuestWorld, InstancesComeFromTheFirstTableOfAnIdAndOnlyForKnownCategories) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>(
      {{.id = 1, .name = "甲"}, {.id = 2, .category = 1}, {.id = 3, .category = 2}, {.id = 4, .category = 5}, {.id = 5}}));
  m_tables.Load<AxCircleSubQuestTable>(QuestWriter<AxCircleSubQuestTable>({{.id = 1, .category = 3}, {.id = 6, .category = 3}}));
  m_tables.Load<AxTeamRandSubQuestTable>(QuestWriter<AxTeamRandSubQuestTable>({{.id = 6, .category = 4}, {.id = 7, .category = 4}}));
  m_tables.Load<AxDailyExpSubQuestTable>(QuestWriter<AxDailyExpSubQuestTable>({{.id = 7, .category = 6}, {.id = 8, .category = 6}}));
  Enter();
  EXPECT_EQ(M().GetInstanceCount(), 5u);
  EXPECT_NE(dynamic_cast<AxNormalQuestInstance*>(M().GetInstance(1)), nullptr);
  EXPECT_STREQ(M().GetInstance(1)->GetName(), "甲");
  EXPECT_NE(dynamic_cast<AxCircleQuestInstance*>(M().GetInstance(6)), nullptr);
  EXPECT_NE(dynamic_cast<AxTeamRandomQuestInstance*>(M().GetInstance(7)), nullptr);
  EXPECT_NE(dynamic_cast<AxDailyExpQuestInstance*>(M().GetInstance(8)), nullptr);
  // Ids with a refused category and ids in no table behave alike: GetInstance still gives an
  // object that can be called, marked invalid, with a fallback name and the status of a quest not
  // taken.
  for (int32_t id : {2, 3, 4, 99}) {
    EXPECT_FALSE(M().GetInstance(id)->IsValid()) << id;
    EXPECT_EQ(M().GetStatusOf(id), QUEST_STATUS_NOT_TAKEN);
    EXPECT_STREQ(M().GetInstance(id)->GetName(), "未知任务");
  }

  // Leaving and entering again gives new managers; an instance held from before stays alive.
  NiPointer<AxQuestInstance> kept(M().GetInstance(1));
  // Holding references to the old manager and the old instance keeps their memory from being
  // reused, so the address comparisons below really tell old objects from new ones.
  NiPointer<ZQQuestInstanceManager> before = m_root->GetInstanceManager();
  Enter();
  EXPECT_NE(before.Get(), m_root->GetInstanceManager().Get());
  EXPECT_NE(kept.Get(), M().GetInstance(1));
  EXPECT_EQ(kept->GetQuestId(), 1);
}

// Committed marks and accepted entries are separate parts of the message. Accepted entries are
// taken in order, so 10 and 13 enter the log, 99 ends the walk and 12 behind it stays not taken,
// while the committed marks of 11 and 20 still count.
TEST_F(QuestWorld, QuestInformationFillsTheLogOnceAndStopsAtAnUnknownQuest) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>(
      {{.id = 10, .objectives = {{2, 500, 5}}}, {.id = 11}, {.id = 12}, {.id = 13, .timeLimit = 600}, {.id = 20}}));
  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  info.Committed(11);
  info.Committed(20);
  info.Accept(10, 1, 1, 0, {3});
  const size_t timed = info.Accept(13, 1, 2, 44);
  info.Guarantee(timed, 1, 2, kNoon + 100, 0);
  info.Accept(99, 1);  // unknown: the sync stops here
  info.Accept(12, 1);
  Sync(info);

  std::vector<int32_t> log;
  M().GetAcceptedQuests(log);
  EXPECT_EQ(log, (std::vector<int32_t>{10, 13}));
  EXPECT_EQ(M().GetStatusOf(11), QUEST_STATUS_COMMITTED);
  EXPECT_EQ(M().GetStatusOf(20), QUEST_STATUS_COMMITTED);
  EXPECT_EQ(M().GetStatusOf(12), QUEST_STATUS_NOT_TAKEN);
  EXPECT_EQ(M().GetStatusOf(10), QUEST_STATUS_OPEN);
  EXPECT_EQ(M().GetInstance(10)->GetRequirementCount(0), 3);
  EXPECT_EQ(M().GetInstance(10)->GetRequirementTotal(0), 5);
  EXPECT_EQ(M().GetInstance(10)->GetGroupId(), 0);
  EXPECT_EQ(M().GetInstance(13)->GetGroupId(), 44);
  // A quest without objectives is complete at once; its hand-in NPC is 7, so nothing is sent.
  EXPECT_EQ(M().GetStatusOf(13), QUEST_STATUS_DONE);
  // The accept time is worked back from the guarantee's end time and the table's time limit: noon
  // + 100 - 600, which is 500 seconds before noon.
  EXPECT_EQ(M().GetInstance(13)->GetAcceptTime(), kNoon + 100 - 600);
  EXPECT_TRUE(M().IsQuestFinished(11));
  EXPECT_FALSE(M().IsQuestFinished(12));
  EXPECT_FALSE(M().IsQuestFinished(4096 * 8));
  EXPECT_FALSE(M().IsQuestFinished(-1));

  // A second message while quests are in the log is ignored.
  QuestInfoBuilder again(kPlayer, kNoon);
  again.Accept(12, 1);
  M().OnQuestInfo(again.Bytes().data() + QuestInfoBuilder::kBasic, 3004,
                  again.Bytes().data() + QuestInfoBuilder::kCommitted, 0);
  // The same vector is passed again and still holds just two ids, so GetAcceptedQuests replaces
  // the content where GetRewardGroups appends.
  M().GetAcceptedQuests(log);
  EXPECT_EQ(log, (std::vector<int32_t>{10, 13}));
  // A short block is refused.
  M().OnQuestInfo(again.Bytes().data(), 3003, nullptr, 0);
}

TEST_F(QuestWorld, CountersOfAnotherDayStartAtZeroAndCirclesAreTakenOnce) {
  // The section record gives the daily quests their range, 5000 to 9000 with both ends included. A
  // daily quest's counter index is its id less 5000, so counter 3 belongs to quest 5003.
  auto sections = StoredTables::Writer<AxQuestIdSectionTable>();
  const size_t r = sections.AddRecord();
  sections.PutI32(r, 0, 2);
  sections.PutI32(r, 4, 5000);
  sections.PutI32(r, 8, 9000);
  m_tables.Load<AxQuestIdSectionTable>(sections);
  Enter();
  // Days are counted in a zone eight hours ahead of UTC: 28800 seconds are added before dividing
  // by 86400, so the day number changes at that zone's midnight. A counter stamped with a
  // different day number reads as zero.
  const uint32_t today = (kNoon + 28800u) / 86400u;

  QuestInfoBuilder info(kPlayer, kNoon);
  info.DailyCount(3, 2, today);
  info.TeamRandCount(1023, 4, today - 1);
  info.Circle(31, 2);
  Sync(info);
  EXPECT_EQ(M().GetDailyCount(5003), 2);
  EXPECT_TRUE(M().IsDailyQuest(9000));
  EXPECT_FALSE(M().IsDailyQuest(9001));
  EXPECT_EQ(M().GetDailyCount(5000 + 1024), 0);  // past the counters
  EXPECT_EQ(M().GetTeamRandCount(1023), 0);       // yesterday's
  // Index 1023 is the last counter, so 1024 and -1 fall just outside on either side. No value is
  // checked afterwards; the calls only have to return without doing damage.
  M().AddTeamRandCount(1024);
  M().AddTeamRandCount(-1);
  EXPECT_EQ(M().GetCircleRecord(31).currentRing, 2);

  QuestInfoBuilder later(kPlayer, kNoon);
  later.Circle(31, 5);
  later.Circle(32, 1);
  M().OnCircleInfo(later.Bytes().data() + QuestInfoBuilder::kCircles, 4 + 60 * 154);
  // The circle list from the first message is kept whole: group 31 stays at ring 2 instead of 5,
  // and group 32 is not added either.
  EXPECT_EQ(M().GetCircleRecord(31).currentRing, 2);
  EXPECT_EQ(M().GetCircleRecords().size(), 1u);
}

// Types 2, 3 and 33 only let a counter rise, while type 8 follows the reported value down as well,
// which can turn a finished quest back into an open one.
TEST_F(QuestWorld, CounterUpdatesFollowTheirTypes) {
  struct Case {
    int32_t type, stored, value, total, status;
    const char* step;  // traced interface call, or ""
  };
  const Case cases[] = {
      {2, 3, 1, 5, QUEST_STATUS_OPEN, ""},  // never falls
      {3, 3, 1, 5, QUEST_STATUS_OPEN, ""},
      {33, 3, 1, 5, QUEST_STATUS_OPEN, ""},
      {8, 3, 1, 5, QUEST_STATUS_OPEN, "ZQQuestUIManager::OnCounterChanged(40,0)"},
      {2, 3, 5, 5, QUEST_STATUS_DONE, "ZQQuestUIManager::RefreshQuestDescList"},
      {8, 5, 2, 5, QUEST_STATUS_OPEN, "ZQQuestUIManager::OnCounterChanged(40,0)"},  // 2 -> 1
      {2, 5, 9, 5, QUEST_STATUS_DONE, ""},  // capped at the total, no change to show
  };
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({{.id = 40}}));
  for (const Case& c : cases) {
    Enter();
    AxQuestInstance* q = M().GetInstance(40);
    // The arguments are index, count, total, type, target, text, whether the objective is extra
    // and whether its counter is hidden.
    q->SetRequirement(0, c.stored, c.total, c.type, 0, "", false, false);
    bool extras;
    // The starting status is derived from the stored counter, so the row of type 8 at 5 of 5
    // begins as done and its drop to 2 is a real change of status.
    q->SetStatus(q->CheckCompletion(extras) ? QUEST_STATUS_DONE : QUEST_STATUS_OPEN);
    M().AddAcceptedQuest(40);
    // Clearing the trace after the setup leaves only the interface calls caused by the update
    // itself.
    Trace().clear();
    M().OnRspUpdate(40, 0, c.value);
    EXPECT_EQ(q->GetStatus(), c.status) << c.type << " " << c.stored << "->" << c.value;
    // The condition groups as (type 8, or value above stored): then the reported value is taken,
    // otherwise the stored one, and the total caps the result. Type 2 with 5 stored and 9 reported
    // picks 9 and ends at 5.
    EXPECT_EQ(q->GetRequirementCount(0), std::min(c.type == 8 || c.value > c.stored ? c.value : c.stored, c.total));
    if (*c.step) { EXPECT_EQ(Count(c.step), 1u) << c.step; }
  }

  // Extras done too: 6.
  Enter();
  AxQuestInstance* q = M().GetInstance(40);
  q->SetRequirement(0, 1, 1, 8, 0, "", false, false);
  q->SetRequirement(1, 0, 2, 8, 0, "", true, false);
  q->SetStatus(QUEST_STATUS_DONE);
  M().AddAcceptedQuest(40);
  M().OnRspUpdate(40, 1, 2);
  EXPECT_EQ(q->GetStatus(), QUEST_STATUS_ALL_DONE);
  // Not in the log: nothing.
  q->SetStatus(QUEST_STATUS_NOT_TAKEN);
  // Objective 0 is of type 8 and would follow the report down to 0, so the 1 that remains shows
  // that the update was dropped.
  M().OnRspUpdate(40, 0, 0);
  EXPECT_EQ(q->GetRequirementCount(0), 1);
}

TEST_F(QuestWorld, ObjectivesCompletionAndTheAutomaticHandIn) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({{.id = 50, .commitNpc = 0}}));
  Enter();
  AxQuestInstance* q = M().GetInstance(50);
  q->SetRequirement(0, 1, 2, 8, 0, "a", false, false);
  q->SetRequirement(1, 1, 2, 8, 0, "b", false, false);
  // Setting index 5 when only 0 and 1 exist grows the list to six. The gap at 2 to 4 is filled
  // with blank objectives that count as normal ones, hence five normal and one extra.
  q->SetRequirement(5, 0, 3, 2, 9, "f", true, true);
  EXPECT_EQ(q->GetRequirementSize(), 6);
  for (int32_t i = 2; i <= 4; ++i) EXPECT_EQ(q->GetRequirementText(i), "") << i;
  EXPECT_EQ(q->GetRequirementTarget(5), 9);
  EXPECT_TRUE(q->IsRequirementCounterHidden(5));
  EXPECT_EQ(q->GetRequirementTotal(6), 0);
  EXPECT_EQ(q->GetNormalRequirementCount(), 5);
  EXPECT_EQ(q->GetExtraRequirementCount(), 1);
  q->SetRequirementCount(5, 10);
  EXPECT_EQ(q->GetRequirementCount(5), 3);
  q->SetRequirementCount(6, 1);  // out of range

  AxNormalQuestInstance onlyExtra(50);
  onlyExtra.SetRequirement(0, 2, 2, 8, 0, "", true, false);
  bool extras = false;
  // With no normal objective left to do, the quest counts as complete, and the finished extra one
  // sets the flag too. A failed quest is never complete, and the flag is then written back to
  // false instead of keeping its old value.
  EXPECT_TRUE(onlyExtra.CheckCompletion(extras));
  EXPECT_TRUE(extras);
  onlyExtra.SetStatus(QUEST_STATUS_FAILED);
  EXPECT_FALSE(onlyExtra.CheckCompletion(extras));
  EXPECT_FALSE(extras);

  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // Hand-in NPC 0 makes the quest hand itself in. The message follows from the change of status,
  // not from the counters, which still stand at 1 of 2; the second call changes nothing and
  // therefore sends nothing.
  q->SetStatus(QUEST_STATUS_DONE);
  q->SetStatus(QUEST_STATUS_DONE);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{7032}));
}

TEST_F(QuestWorld, RewardGroupsSkipEmptyLinesAndAppend) {
  Quest q{.id = 60};
  q.amounts = {11, 0, 12, 0, 0, 0, 0, 13, 14};  // kinds 1, 0, 2, 5, 7, 6, 4, 13, 3
  // The entries are read in fours. {2, 501, 3, 0} becomes the reward line {11, 501, 3}, while {6,
  // 31, 1, 0} and {3, 0, 0, 0} add no line.
  q.entries = {2, 501, 3, 0, 6, 31, 1, 0, 3, 0, 0, 0};  // an item; a circle group; an equipment of id 0
  q.extraAmounts = {0, 0, 0, 21};
  q.objectives = {{8, 0, 1, true}};
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({q, {.id = 61, .extraAmounts = {0, 0, 0, 5}}}));
  Enter();
  AxQuestInstance* quest = M().GetInstance(60);
  std::vector<QuestRewardGroup> groups;
  quest->GetRewardGroups(groups);
  quest->GetRewardGroups(groups);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].name, "任务奖励");
  EXPECT_EQ(groups[1].name, "额外奖励");
  std::vector<std::vector<int32_t>> lines;
  for (const QuestReward& r : groups[0].rewards) lines.push_back({r.Type, r.Arg1, r.Arg2});
  // The lines come in a fixed display order, kinds 3, 13, 1 and 2 and then the item, not in the
  // order of the table's amounts.
  EXPECT_EQ(lines, (std::vector<std::vector<int32_t>>{{3, 14, 0}, {13, 13, 0}, {1, 11, 0}, {2, 12, 0}, {11, 501, 3}}));
  ASSERT_EQ(groups[1].rewards.size(), 1u);
  EXPECT_EQ(groups[1].rewards[0].Type, QUEST_RWD_EXP);
  EXPECT_TRUE(M().HasSKGMReward(60));
  EXPECT_FALSE(M().HasSKGMReward(61));
  EXPECT_FALSE(M().HasSKGMReward(999));
  // No extra objectives: the extra group stays empty.
  std::vector<QuestRewardGroup> other;
  M().GetInstance(61)->GetRewardGroups(other);
  EXPECT_TRUE(other[1].rewards.empty());
}

TEST_F(QuestWorld, TheRecommendedChoiceIsTheFirstEquipmentThePlayerMayWear) {
  auto configs = StoredTables::Writer<AxEquipmentConfig>();
  auto basics = StoredTables::Writer<GeDataEquipTable>();
  // config -> basic record -> vocation: 101 another career, 103 career 2, 104 every career;
  // 102 has no configuration, 105 no basic record.
  for (auto [config, item, vocation] : std::vector<std::array<int32_t, 3>>{{101, 9001, 3}, {103, 9003, 2}, {104, 9004, 5}, {105, 9005, -1}}) {
    const size_t r = configs.AddRecord();
    configs.PutI32(r, 0, config);
    configs.PutI32(r, 4, item);
    if (vocation < 0) continue;
    const size_t b = basics.AddRecord();
    basics.PutI32(b, 0, item);
    basics.PutI32(b, 60, vocation);
  }
  m_tables.Load<AxEquipmentConfig>(configs);
  m_tables.Load<GeDataEquipTable>(basics);
  auto quests = QuestWriter<AxQuestTable>({{.id = 70}, {.id = 71}, {.id = 72}, {.id = 73}});
  // {quest, mode, five choices, extra mode, five extra choices}
  const std::vector<std::vector<int32_t>> rows = {
      {70, 2, 101, 102, 105, 103, 104, 2, 0, 104, 0, 0, 0},  // the fourth fits; the extra list stops at its first 0
      {71, 2, 101, 0, 103, 0, 0, 2, 101, 104, 0, 0, 0},      // the main list stops before 103
      {72, 1, 103, 0, 0, 0, 0, 2, 103, 0, 0, 0, 0},          // no main choice in mode 1
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<int32_t>& row = rows[i];
    quests.PutI32(i, 540, row[1]);
    // The choices lie 8 bytes apart, so the main list fills 544 to 583 and the extra mode follows
    // at 584. Record i is quest 70 + i; quest 73 keeps its defaults and so gets no recommendation.
    for (int32_t k = 0; k < 5; ++k) quests.PutI32(i, uint32_t(544 + 8 * k), row[2 + k]);
    quests.PutI32(i, 584, row[7]);
    for (int32_t k = 0; k < 5; ++k) quests.PutI32(i, uint32_t(588 + 8 * k), row[8 + k]);
  }
  m_tables.Load<AxQuestTable>(quests);
  SetMainPlayerCareerSource([] { return 2; });
  Enter();
  EXPECT_EQ(M().GetInstance(70)->GetRecommendedChoice(), 4);
  // Both positions are packed into one number, counted from 1: the main choice plus 256 times the
  // extra choice. For quest 71 the main list gives 0 and the extra list its second entry, so the
  // result is 512.
  EXPECT_EQ(M().GetInstance(71)->GetRecommendedChoice(), 2 * 256);
  EXPECT_EQ(M().GetInstance(72)->GetRecommendedChoice(), 256);
  EXPECT_EQ(M().GetInstance(73)->GetRecommendedChoice(), 0);
  EXPECT_EQ(M().GetInstance(999)->GetRecommendedChoice(), 0);
  SetMainPlayerCareerSource([] { return 3; });
  EXPECT_EQ(M().GetInstance(70)->GetRecommendedChoice(), 1);
  EXPECT_EQ(M().GetInstance(71)->GetRecommendedChoice(), 1 + 256);
  // The career source is set through a free function, outside the fixture's members, so it is
  // taken back here to keep it from reaching later tests.
  SetMainPlayerCareerSource(nullptr);
}

TEST_F(QuestWorld, CircleNpcsAreThoseOfOpenGroupsWithDoubleRingsLeft) {
  auto circles = StoredTables::Writer<AxCircleQuestTable>();
  // {group, level, NPC, double-experience rings per day}
  for (auto [id, level, npc, bonus] : std::vector<std::array<int32_t, 4>>{
           {31, 10, 700, 2}, {32, 10, 701, 0}, {33, 40, 702, 2}, {34, 30, 0, 2}, {35, 30, 700, 1}, {36, 20, 703, 1}}) {
    const size_t r = circles.AddRecord();
    circles.PutI32(r, 0, id);
    circles.PutI32(r, 8, level);
    circles.PutI32(r, 120, npc);
    circles.PutI32(r, 52, 3);
    circles.PutI32(r, 56, 3);
    circles.PutI32(r, 60, 3);
    circles.PutI32(r, 68, bonus);
  }
  m_tables.Load<AxCircleQuestTable>(circles);
  m_tables.Load<AxCircleSubQuestTable>(QuestWriter<AxCircleSubQuestTable>({{.id = 5, .category = 3}}));
  Enter();
  M().GetInstance(5)->SetGroupId(36);  // group 36 is taken
  M().AddAcceptedQuest(5);
  std::set<int32_t> npcs;
  M().CollectCircleNpcs(npcs);
  // Group 32 has no double rings, 33 asks for level 40, 34 names no NPC and 36 is already in the
  // log. That leaves NPC 700, which groups 31 and 35 share and the set holds once.
  EXPECT_EQ(npcs, (std::set<int32_t>{700}));
}

TEST_F(QuestWorld, ANewDayClearsCountersAndShiftsTheCircles) {
  auto circles = StoredTables::Writer<AxCircleQuestTable>();
  for (int32_t id : {31, 32}) {
    const size_t r = circles.AddRecord();
    circles.PutI32(r, 0, id);
    circles.PutI32(r, 8, 1);
    circles.PutI32(r, 20, 5);  // one type
    circles.PutI32(r, 52, 3);  // accepts per day
    circles.PutI32(r, 56, 10);
    circles.PutI32(r, 60, 40);
    circles.PutI32(r, 64, 10);
    circles.PutI32(r, 68, 2);  // double-experience rings per day
  }
  m_tables.Load<AxCircleQuestTable>(circles);
  Enter();
  const uint32_t today = (kNoon + 28800u) / 86400u;  // day 20000 is a Friday
  AxCircleQuestRecord& fresh = M().GetCircleRecord(32);
  EXPECT_EQ(fresh.ringsPerCircle, 10);
  EXPECT_EQ(M().GetCircleTimesLeft(32), 2);
  EXPECT_EQ(M().GetCircleAcceptsLeft(32), 3);

  QuestInfoBuilder info(kPlayer, kNoon);
  const size_t at = info.Circle(31, 4, 1, 9);
  // The record is packed: a count byte at +4, then the 32-bit entries directly behind it at +5 and
  // +9, so these writes are unaligned on purpose.
  info.Bytes()[at + 20 + 4] = 2;  // two days of accepts: 1, 1
  info.Put32(at + 20 + 5, 1);
  info.Put32(at + 20 + 9, 1);
  info.Bytes()[at + 53 + 4] = 2;
  info.DailyCount(0, 1, today);
  Sync(info);
  M().AddTeamRandCount(3);
  EXPECT_EQ(M().GetCircleAcceptsLeft(31), 1);  // limited by the week
  // Both groups carry the same type, so asking for 32 finds 31, the one in progress.
  EXPECT_EQ(M().FindActiveCircleOfType(32), 31);

  m_clock.Set(kNoon + 86400);
  m_day.Raise(int32_t(today + 1));
  // The synced daily count (9), then the new day's counters (9) and circles (10).
  EXPECT_EQ(Notified(), (std::vector<int32_t>{9, 9, 10}));
  EXPECT_EQ(M().GetTeamRandCount(3), 0);
  const QuestCircleInfo& c = M().GetCircleRecord(31).info;
  EXPECT_EQ(c.recent_acc_num.times[0], 3u);
  EXPECT_EQ(c.recent_acc_num.times[1], 1u);
  // The day's allowance of 3 goes in front and one accept is carried behind it, 3 + 1 = 4. The
  // week has only 1 left, so just 1 may be accepted today.
  EXPECT_EQ(c.today_circle_acc_max, 4);
  EXPECT_EQ(c.recent_bonus_num.times[0], 2u);
  EXPECT_EQ(c.week_left_num, 1);  // Saturday: the same week
  EXPECT_EQ(c.today_circle_acc_num, 1);
  EXPECT_EQ(M().GetCircleRecord(32).info.today_circle_acc_num, 0);

  // Only the event's day number moves on; the clock still stands at Saturday. The week is
  // therefore refilled from the number raised, while the month's 9 stays as it was.
  m_day.Raise(int32_t(today + 3));  // Monday
  EXPECT_EQ(M().GetCircleRecord(31).info.week_left_num, 10);
  EXPECT_EQ(M().GetCircleRecord(31).info.month_left_num, 9);
}

TEST_F(QuestWorld, TheRootReleasesItsManagersInReverseOrder) {
  Enter();
  // This extra reference lets the count be read after the root is gone: 2 with the root's own,
  // then 1. The active manager must read null by then, or callers would reach a released object.
  NiPointer<ZQQuestUIManager> ui = m_root->GetUIManager();
  EXPECT_EQ(ui->GetRefCount(), 2u);
  m_root->Update(0.5f);
  EXPECT_EQ(Count("ZQQuestUIManager::Update"), 1u);
  m_root = nullptr;
  EXPECT_EQ(ui->GetRefCount(), 1u);
  EXPECT_EQ(GetActiveQuestInstanceManager(), nullptr);
}

}  // namespace
