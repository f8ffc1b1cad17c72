// Quest acceptance: the codes of quests, circles and team-random groups, the accept conditions,
// the request records, and the ring, stage and big-ring rewards of circles.
#include <functional>

#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "engine/modules/GeScriptModule.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/tables/LiveSkillRecords.h"
#include "tests/GameSource/ZQGameLib/tables/PrestigeLevels.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/BuffTestSupport.h"

namespace {

// A value put into a row: at a byte offset, 4 bytes wide unless said.
struct Put {
  uint32_t at;
  int32_t value;
  int width = 4;
};

// Width 1 and 2 cut the value down to a byte or a 16-bit integer; a width other than these is
// written as 4 bytes. The puts go in order, so of two at the same offset the later one stands.
void PutAll(rbin::RbinWriter& w, size_t r, const std::vector<Put>& puts) {
  for (const Put& p : puts) {
    if (p.width == 1) w.PutU8(r, p.at, uint8_t(p.value));
    else if (p.width == 2) w.PutI16(r, p.at, int16_t(p.value));
    else w.PutI32(r, p.at, p.value);
  }
}

// A quest row: id, hand-in NPC 7, the category and the puts.
size_t AddQuestRow(rbin::RbinWriter& w, int32_t id, int32_t category, const std::vector<Put>& puts = {}) {
  // Quests, circle members and team-random members share this row layout, so the tests use it for
  // all three tables and tell them apart by the category (0, 3 or 4). The puts come last and can
  // therefore replace the id, the NPC or the category.
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, id);
  w.PutI32(r, 12, 7);
  w.PutI32(r, 16, category);
  PutAll(w, r, puts);
  return r;
}

// The day number counted eight hours ahead of UTC: 28800 seconds are added before dividing by the
// 86400 of a day. Daily counters are stamped with it, so a counter written by a test belongs to
// the same day as kNoon.
uint32_t Today() { return (kNoon + 28800u) / 86400u; }

// The main player's duty in his family record.
void SetFamilyDuty(int32_t duty) {
  // Builds the whole family block anew with the player as its one member, so a test can change the
  // duty as often as it likes and no earlier member or duty remains.
  const std::vector<uint8_t> block = familytest::FamilyBlock(1, {{kPlayer, "me", 1, duty}});
  GetOrCreateFamilyData(kPlayer)->SetInfo(block.data(), block.size());
}

// Stands in for the item tables: an item is known by its own table id and has level 10. The item
// condition can thus look for 900 and compare its wanted level with 10, without real equipment
// rows.
bool SlotFacts(const ZQItem& item, GeInfoDataBase::SlotItemFacts& out) {
  out.propertyA = item.GetTableId();
  out.level = 10;
  return true;
}


// Player and table setup shared by the acceptance and reward tests. It builds on QuestWorld and
// adds a career, a section of daily quest ids, and the clean-up of the global systems the tests
// change.
class QuestAccept : public QuestWorld {
protected:
  void SetUp() override {
    QuestWorld::SetUp();
    // Career 2 is what the career cases count on: a row passes with 3, one above the player's
    // career, or with 0, and fails with 1 or 2.
    GetOrCreateBaseInfoData(kPlayer)->SetCareer(2);
    auto sections = StoredTables::Writer<AxQuestIdSectionTable>();
    // Section 2 covers the ids 5000 to 5999. A quest's daily counter is found by its distance from
    // the start of the section, so quest 5003 uses counter 3.
    PutAll(sections, sections.AddRecord(), {{0, 2}, {4, 5000}, {8, 5999}});
    m_tables.Load<AxQuestIdSectionTable>(sections);
  }
  void TearDown() override {
    // These settings live outside the fixture and would reach the next test: the family queries,
    // the open activities, the item facts source and both NPC ids. They are put back before the
    // base class takes down its world.
    FamilySystem::SetQueries(FamilySystem::Queries());
    RemoveFamilyData(kPlayer);
    GetActivityManager()->Clear();
    GeInfoDataBase::SetSlotItemFactsSource(nullptr);
    GetNPCControl()->SetCurrentNpcId(0);
    GetNPCControl()->SetLastNpcId(0);
    QuestWorld::TearDown();
  }
};

// Each row differs from the plain quest 100 in as little as its step needs, so the answer can be
// traced to one check. Codes: 0 may take, 1 career, 2 level, 3 done, 4 in the log, 5 prerequisite,
// 6 conflict, 7 another refusal, including a quest without a row.
TEST_F(QuestAccept, EachStepOfTheQuestCheckAnswersItsCode) {
  struct Case {
    const char* what;
    int32_t id;
    std::vector<Put> puts;
    int32_t code;
    bool relative = false;
    // Used with relative: how many levels the player may stand below or above the quest. At level
    // 30, quest 34 with below 5 allows 29 to 34 and passes; quest 36 with below 0 allows 36 to 41
    // and fails. The row's own window, here a minimum of 40, is then not asked.
    int32_t below = 0, above = 0;
  };
  // The level window includes both ends: for level 30 a minimum of 31 or a maximum of 29 refuses,
  // while 30 to 30 passes. Circle requirements are entries 16 bytes apart, so the one at 444
  // checks that the second entry is read as well as the first at 428.
  const std::vector<Case> cases = {
      {"may take", 100, {}, 0},
      {"in the log", 110, {}, 4},
      {"wrong career", 111, {{100, 2}}, 1},
      {"career fits", 112, {{100, 3}}, 0},
      {"below the window", 113, {{116, 31, 2}}, 2},
      {"above the window", 114, {{118, 29, 2}}, 2},
      {"window holds", 122, {{116, 30, 2}, {118, 30, 2}}, 0},
      {"relative: quest too high", 115, {{20, 36}}, 2, true, 0, 5},
      {"relative: window ignored", 116, {{20, 34}, {116, 40, 2}}, 0, true, 5, 0},
      {"done", 101, {}, 3},
      {"done and repeatable", 102, {{108, 1, 1}}, 0},
      {"prerequisites 5, 0, 9", 117, {{120, 5}, {124, 0}, {128, 9}}, 0},
      {"prerequisite open", 118, {{120, 9}}, 5},
      {"circle finished today", 119, {{428, 6}, {432, 31}}, 0},
      {"circle finished yesterday", 120, {{428, 6}, {432, 32}}, 7},
      {"circle never seen", 123, {{444, 6}, {448, 33}}, 7},
      {"daily limit reached", 5003, {{112, 2}}, 7},
      {"daily limit 0", 5004, {{112, 0}}, 0},
      {"daily under the limit", 5005, {{112, 3}}, 0},
      {"condition conflicts", 121, {{132, 1}, {136, 110}}, 6},
  };
  auto w = StoredTables::Writer<AxQuestTable>();
  for (const Case& c : cases) AddQuestRow(w, c.id, 0, c.puts);
  m_tables.Load<AxQuestTable>(w);
  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  // Quest 5 meets the first prerequisite of 117, which then passes although 9 is not done. 101 and
  // 102 are both done; the byte at 108 alone makes 102 available again.
  for (int32_t id : {5, 101, 102}) info.Committed(id);
  info.Accept(110, 1);
  // The finishing time lies 4 bytes into the circle's record. One hour before kNoon is still the
  // same day and satisfies quest 119; a full day before it does not satisfy 120. Circle 33 gets no
  // record for the case of a circle never seen.
  info.Put32(info.Circle(31, 0) + 4, kNoon - 3600);
  info.Put32(info.Circle(32, 0) + 4, kNoon - 86400);
  // Counts 2, 3 and 2 meet the limits 2, 0 and 3: the first is used up, a limit of 0 does not
  // restrict, and the last has one accept left.
  info.DailyCount(3, 2, Today());
  info.DailyCount(4, 3, Today());
  info.DailyCount(5, 2, Today());
  Sync(info);
  for (const Case& c : cases)
    EXPECT_EQ(M().GetQuestAcceptCode(c.id, c.relative, c.below, c.above), c.code) << c.what;
  // A quest id without a row answers 7, not 0, so a missing table entry cannot be taken as
  // acceptable.
  EXPECT_EQ(M().GetQuestAcceptCode(999), 7);

  // Without the player every career and level test fails.
  SetTestMainPlayerId(0);
  EXPECT_EQ(M().GetQuestAcceptCode(100), 1);
  EXPECT_FALSE(M().IsLevelInWindow(0, 0));
  // Without the player's data only career 1 passes, and the level counts as 0.
  SetTestMainPlayerId(5);
  EXPECT_TRUE(M().IsCareerAllowed(1));
  EXPECT_FALSE(M().IsCareerAllowed(3));
  EXPECT_TRUE(M().IsLevelInWindow(0, 1));
  EXPECT_FALSE(M().IsLevelInWindow(1, 0));
}

// One quest row per case, so the conditions are checked apart from one another. Kinds 1 to 4 are
// conflicts and answer 6 when they hold; the other kinds are requirements and answer 7 when they
// are not met. Kinds the check does not know, such as 99 or -3, pass.
TEST_F(QuestAccept, ConditionsPassOrFailByKindAndOperator) {
  struct Case {
    int32_t kind, a, b, c;
    int32_t code;
    int32_t duty = 2;
  };
  // For kind 8, b picks the operator: 1 equal, 2 unequal, 3 greater, 4 less, 5 bit set, 6 bit
  // clear. Comparisons see the low 32 bits as a signed number, bit tests all 64, hence bit 63
  // counts as set. A bit outside 0 to 63 or an unknown operator fails, even for bit clear.
  const std::vector<Case> cases = {
      {1, 110, 0, 0, 6}, {1, 100, 0, 0, 0},
      {2, 5, 0, 0, 6}, {2, 6, 0, 0, 0},
      {3, 110, 0, 0, 6}, {3, 5, 0, 0, 6}, {3, 6, 0, 0, 0},
      {4, 77, 0, 0, 6}, {4, 78, 0, 0, 0},
      {5, 3, 0, 0, 0}, {5, 4, 0, 0, 7},
      {6, 0, 0, 0, 0, 2}, {6, 0, 0, 0, 7, 0}, {6, 1, 0, 0, 7, 2}, {6, 2, 0, 0, 0, 2}, {6, 6, 0, 0, 0, 5},
      // custom value 1: low 32 bits -5, bits 0 and 63 set, bit 2 clear; 2: unavailable
      {8, 1, 1, -5, 0}, {8, 1, 1, 5, 7}, {8, 1, 2, 5, 0}, {8, 1, 2, -5, 7},
      {8, 1, 3, -6, 0}, {8, 1, 3, 0, 7}, {8, 1, 4, 0, 0}, {8, 1, 4, -5, 7},
      {8, 1, 5, 63, 0}, {8, 1, 5, 2, 7}, {8, 1, 6, 2, 0}, {8, 1, 6, 0, 7},
      {8, 1, 5, 64, 7}, {8, 1, 6, 64, 7}, {8, 1, 6, -1, 7}, {8, 1, 7, 0, 7}, {8, 1, 0, -5, 7},
      {8, 2, 1, -1, 0},
      {10, 900, 10, 0, 0}, {10, 900, 11, 0, 7}, {10, 901, 0, 0, 7},
      {13, 4000, 0, 0, 0}, {13, 4001, 0, 0, 7},
      {14, 3, 5, 0, 0}, {14, 3, 6, 0, 7},
      {15, 2, 7, 0, 0}, {15, 2, 8, 0, 7}, {15, 9, 1, 0, 7},
      {16, 40, 0, 0, 0}, {16, 41, 0, 0, 7},
      {17, 7, 0, 0, 0}, {17, 8, 0, 0, 7}, {17, 0, 0, 0, 7},
      // prestige with camp 4 is 5
      {18, 4, 5, -1, 0}, {18, 4, 6, -1, 7}, {18, 4, 0, 5, 0}, {18, 4, 0, 4, 7},
      {18, 4, 6, 4, 7}, {18, 4, 5, 3, 0}, {18, 4, -1, 4, 7}, {18, 4, -1, -1, 0},
      {20, 12, 1, 0, 0}, {20, 14, 1, 0, 7}, {20, 14, 0, 0, 0}, {20, 12, 0, 0, 7},
      {7, 0, 0, 0, 0}, {99, 1, 1, 1, 0}, {-3, 0, 0, 0, 0},
  };
  auto w = StoredTables::Writer<AxQuestTable>();
  AddQuestRow(w, 100, 0);
  // The 77 at offset 4 is what kind 4 compares: with 110 in the log, a condition on 77 conflicts
  // and one on 78 does not.
  AddQuestRow(w, 110, 0, {{4, 77}});
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The row id is 300 plus the position in the list, and the loops below find a case by the same
    // sum. Kind, a, b and c fill the first condition entry at 132; the next entry starts 16 bytes
    // later at 148.
    AddQuestRow(w, int32_t(300 + i), 0, {{132, c.kind}, {136, c.a}, {140, c.b}, {144, c.c}});
  }
  // The first failing entry decides.
  AddQuestRow(w, 290, 0, {{132, 5}, {136, 4}, {148, 1}, {152, 110}});
  // Rows 290 and 291 hold the same two failing conditions in opposite order, one worth 7 and one
  // worth 6. The answers 7 and 6 show that the check stops at the first failure and ranks no code
  // above another.
  AddQuestRow(w, 291, 0, {{132, 1}, {136, 110}, {148, 5}, {152, 4}});
  m_tables.Load<AxQuestTable>(w);
  auto activities = StoredTables::Writer<AxActivityConfigTable>();
  // Group 7 lists the closed activity 41 before the open 40, so the group check must go on past a
  // closed member. Group 8 has only 41 and stays closed.
  for (auto [id, group] : std::vector<std::pair<int32_t, int32_t>>{{41, 7}, {40, 7}, {41, 8}})
    PutAll(activities, activities.AddRecord(), {{0, id}, {4, group}});
  m_tables.Load<AxActivityConfigTable>(activities);

  FamilySystem::Queries family;
  family.level = [] { return 3; };
  family.customValue = [](int32_t id) -> int64_t {
    // The low half 0xFFFFFFFB reads as -5, and its last digit B is binary 1011, so bit 0 is set
    // and bit 2 clear. The leading 8 sets bit 63. Other ids give -1, which condition 8 compares
    // like a normal value.
    return id == 1 ? int64_t(0x80000000FFFFFFFBull) : -1;
  };
  // Kind 20 compares this answer with b: 12 is in the list and passes with 1, 14 is not and passes
  // with 0.
  family.inList = [](int32_t v) { return v == 11 || v == 12 || v == 13; };
  FamilySystem::SetQueries(family);
  GetActivityManager()->SetActivityOpen(40, 1);
  GetActivityManager()->SetActivityOpen(41, 0);
  // Opening an activity is not enough by itself; the states must also be marked as known before
  // the manager reports one as open.
  GetActivityManager()->MarkKnown();
  // Live skill 3 at level 5; root type 2 holds levels 4 and 7, root type 3 level 9.
  tabletest::LoadCraftSkills(m_tables, {{3, 1}, {20, 2}, {21, 2}, {30, 3}});
  // Kind 15 goes by the highest level under a root type, not the sum: type 2 with levels 4 and 7
  // meets a demand of 7 but not 8, though the sum would be 11.
  const auto record = tabletest::LiveSkillRecord({{3, 5, 0}, {20, 4, 0}, {21, 7, 0}, {30, 9, 0}});
  GetOrCreateLiveSpellData(kPlayer)->SetRecord(record.data(), record.size());
  tabletest::LoadPrestigeLevels(m_tables);
  // Kind 18 takes the camp in a and two levels in b and c, where -1 in both sets no demand. With
  // level 5, the pair 5 and 3 passes although 5 lies above 3, and the pair 6 and 4 fails.
  tabletest::SetMainPrestigeLevel(4, 5);
  bufftest::BuffTableScope buffs;
  buffs.Add(4000);
  GetOrCreateBaseInfoData(kPlayer)->AddBuff(bufftest::MakeBuff(4000, 1));
  itemtest::ItemWorld items;
  auto* bag = new GeBagInfoData();
  // The bag is handed over as a raw pointer and taken out by hand at the end of the test. Its item
  // comes from the local ItemWorld, which ends with this body.
  m_tables.Store().Add(6, kPlayer, bag);
  bag->SetItem(items.Add(1, 157, 900));
  GeInfoDataBase::SetSlotItemFactsSource(&SlotFacts);

  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  info.Committed(5);
  info.Accept(110, 1);
  Sync(info);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Set again for each case because only kind 6 varies the duty; the remaining cases run with
    // the default 2.
    SetFamilyDuty(c.duty);
    EXPECT_EQ(M().CheckQuestConditions(int32_t(300 + i)), c.code)
        << "kind " << c.kind << " a " << c.a << " b " << c.b << " c " << c.c << " duty " << c.duty;
  }
  SetFamilyDuty(2);
  EXPECT_EQ(M().CheckQuestConditions(290), 7);
  EXPECT_EQ(M().CheckQuestConditions(291), 6);
  EXPECT_EQ(M().CheckQuestConditions(999), 7);
  // Without the player's data the buff test passes.
  size_t missingBuff = 0;
  while (missingBuff < cases.size() && !(cases[missingBuff].kind == 13 && cases[missingBuff].code == 7)) ++missingBuff;
  // The case is searched for because its quest id follows from its place in the list. Without this
  // check a removed case would lead to a quest with no row.
  ASSERT_LT(missingBuff, cases.size());
  // Player 6 has no base data, so the same buff condition that answered 7 for the main player now
  // answers 0.
  SetTestMainPlayerId(6);
  EXPECT_EQ(M().CheckQuestConditions(int32_t(300 + missingBuff)), 0);
  SetTestMainPlayerId(kPlayer);
  // Before the activity states arrive nothing is open.
  GetActivityManager()->Clear();
  EXPECT_FALSE(GetActivityManager()->IsActivityOpened(40));
  EXPECT_FALSE(GetActivityManager()->IsActivityGroupOpened(7));
  m_tables.Store().GetCategory(6)->Remove(kPlayer);
}

// Circle and team-random groups answer with the same codes as single quests, but look at series,
// running rings and several accept limits. The table values are chosen so that one reason decides
// for each group.
TEST_F(QuestAccept, CirclesAndTeamRandomGroupsAnswerTheirCodes) {
  auto circles = StoredTables::Writer<AxCircleQuestTable>();
  // {group, series, minimum, maximum, career, daily, week, month}
  for (auto [id, series, low, high, career, daily, week, month] : std::vector<std::array<int32_t, 8>>{
           {41, 1, 10, 40, 0, 3, 3, 3},   // another group of its series runs
           {42, 1, 10, 40, 0, 3, 3, 3},   // runs, no accepts left
           {43, 2, 31, 0, 0, 3, 3, 3},    // level too low
           {44, 3, 0, 0, 1, 3, 3, 3},     // another career
           {45, 4, 0, 0, 0, 3, 3, 3},     // held
           {46, 5, 0, 0, 0, 3, 0, 3},     // no week left
           {47, 6, 5, 0, 3, 2, 5, 1},     // one accept left (the month)
       }) {
    // A maximum level of 0 sets no upper bound: group 47 with 5 and 0 is open to level 30. A limit
    // of 0 accepts, in contrast, leaves none, which is why group 46 answers 7.
    PutAll(circles, circles.AddRecord(),
           {{0, id}, {8, low}, {12, high}, {20, series}, {28, career}, {52, daily}, {56, week}, {60, month}, {64, 10}});
  }
  m_tables.Load<AxCircleQuestTable>(circles);
  auto teams = StoredTables::Writer<AxTeamRandQuestTable>();
  // {id, minimum, maximum, times per day}
  for (auto [id, low, high, times] : std::vector<std::array<int32_t, 4>>{
           {60, 10, 40, 2}, {61, 31, 0, 0}, {62, 0, 0, 0}, {63, 0, 0, 1}, {64, 0, 0, 2}, {2000, 0, 0, 1}})
    PutAll(teams, teams.AddRecord(), {{0, id}, {12, low}, {16, high}, {20, times}});
  m_tables.Load<AxTeamRandQuestTable>(teams);
  auto members = StoredTables::Writer<AxCircleSubQuestTable>();
  AddQuestRow(members, 700, 3);
  m_tables.Load<AxCircleSubQuestTable>(members);
  auto teamMembers = StoredTables::Writer<AxTeamRandSubQuestTable>();
  AddQuestRow(teamMembers, 710, 4);
  m_tables.Load<AxTeamRandSubQuestTable>(teamMembers);
  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  // The last two arguments tie the accepted quest to its category and group. Holding member 700
  // makes circle 45 count as held, and 710 does the same for team group 62.
  info.Accept(700, 1, 3, 45);
  info.Accept(710, 1, 4, 62);
  // Circle 42 is under way, so it stays acceptable with no accepts left, while 41 of the same
  // series 1 is refused.
  info.Circle(42, 2);
  // One accept today uses up group 63 with its limit of 1 and leaves group 64 one of its 2.
  info.TeamRandCount(63, 1, Today());
  info.TeamRandCount(64, 1, Today());
  Sync(info);

  const std::vector<std::pair<int32_t, int32_t>> circleCodes = {
      {41, 7}, {42, 0}, {43, 2}, {44, 1}, {45, 4}, {46, 7}, {47, 0}, {48, 7}};
  for (auto [group, code] : circleCodes) EXPECT_EQ(M().GetCircleAcceptCode(group), code) << group;
  // The smallest of the three periods counts: 2 today, 5 this week and 1 this month leave 1.
  EXPECT_EQ(M().GetCircleAcceptsLeft(47), 1);
  EXPECT_EQ(M().GetCircleAcceptsLeft(42), 0);

  const std::vector<std::pair<int32_t, int32_t>> teamCodes = {
      {60, 0}, {61, 2}, {62, 4}, {63, 7}, {64, 0}, {2000, 0}, {999, 7}};
  for (auto [id, code] : teamCodes) EXPECT_EQ(M().GetTeamRandAcceptCode(id), code) << id;
  // Nothing was counted for id 2000, so it reads as 0 and its limit of 1 is not reached.
  EXPECT_EQ(M().GetTeamRandCount(2000), 0);

  std::vector<int32_t> open;
  M().CollectAcceptableCircles(open);
  // Group 47 starts at level 5 and 42 at level 10. The ids run the other way, so the order must
  // come from the level.
  EXPECT_EQ(open, (std::vector<int32_t>{47, 42}));  // by level
}

// Every request is compared with its message id and the bytes at the start of its body. The field
// order matters: several calls take the id first but write the type or count before it.
TEST_F(QuestAccept, RequestsLeaveAsTheirRecords) {
  auto w = StoredTables::Writer<AxQuestTable>();
  AddQuestRow(w, 100, 0);
  AddQuestRow(w, 110, 0);
  AddQuestRow(w, 130, 0);
  m_tables.Load<AxQuestTable>(w);
  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  info.Accept(110, 1);
  Sync(info);
  // Makes the commit of 130 end in the byte 1, where the commit of 110 ends in 0.
  M().GetInstance(130)->SetStatus(QUEST_STATUS_ALL_DONE);
  M().SetTeamAcceptLeaderId(0xAABBCCDD11223344ull);
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());

  // Eight different bytes, so a swapped byte order or an id cut to 32 bits shows up in the
  // comparison.
  constexpr uint64_t kLast = 0x1122334455667788ull;
  struct Case {
    const char* what;
    uint64_t current, last;
    std::function<void(ZQQuestInstanceManager&)> call;
    int id;  // 0: nothing sent
    Bytes bytes;
  };
  // NPC requests carry the current NPC, or the last one if the current is 0, or 0 if both are. Two
  // differ: the accept without NPC writes all bits set and sends nothing for a quest already in
  // the log, and the talk request takes the last NPC, 9, even while 5 is current.
  const std::vector<Case> cases = {
      {"accept, no conversation", 0, 0, [](auto& m) { m.RequestAccept(100, 1); }, 7012, Bytes().U8(1).I32(100).U64(0)},
      {"accept, the last NPC", 0, kLast, [](auto& m) { m.RequestAccept(41, 3); }, 7012, Bytes().U8(3).I32(41).U64(kLast)},
      {"accept, the current NPC", 5, 9, [](auto& m) { m.RequestAccept(41, 6); }, 7012, Bytes().U8(6).I32(41).U64(5)},
      {"family accept", 5, 9, [](auto& m) { m.RequestAcceptWithoutNpc(100); }, 7012, Bytes().U8(1).I32(100).U64(~0ull)},
      {"family accept, held", 5, 9, [](auto& m) { m.RequestAcceptWithoutNpc(110); }, 0, Bytes()},
      {"commit", 5, 9, [](auto& m) { m.RequestCommit(110, 2); }, 7032, Bytes().I32(110).I32(2).U64(5).U8(0)},
      {"commit, extras done", 0, 9, [](auto& m) { m.RequestCommit(130, 0x101); }, 7032, Bytes().I32(130).I32(0x101).U64(9).U8(1)},
      {"cancel", 5, 9, [](auto& m) { m.RequestCancel(110); }, 7052, Bytes().I32(110).U64(5)},
      {"skip", 0, 9, [](auto& m) { m.SkipCircleQuest(700); }, 7122, Bytes().I32(700).U64(9)},
      {"peek", 5, 9, [](auto& m) { m.PeekCircle(41); }, 7142, Bytes().I32(41).U64(5)},
      {"replace", 5, 9, [](auto& m) { m.ReplaceCircleQuest(41); }, 7152, Bytes().I32(41).U64(5)},
      {"share", 5, 9, [](auto& m) { m.RequestShare(110); }, 7162, Bytes().I32(110)},
      {"accept shared", 5, 9, [](auto& m) { m.AcceptSharedQuest(110); }, 7192, Bytes().I32(110)},
      {"reject shared", 5, 9, [](auto& m) { m.RejectSharedQuest(110); }, 7202, Bytes().I32(110)},
      {"agree team", 5, 9, [](auto& m) { m.AgreeTeamAccept(41, 4); }, 7312, Bytes().U64(0xAABBCCDD11223344ull).I32(4).I32(41)},
      {"reject team", 5, 9, [](auto& m) { m.RejectTeamAccept(62, 5); }, 7322, Bytes().U64(0xAABBCCDD11223344ull).I32(5).I32(62)},
      {"teach action", 5, 9, [](auto& m) { m.SendFinishTeachAction(1, -1, 100); }, 7372, Bytes().I32(1).I32(-1).I32(100).I32(0)},
      {"talk again", 5, 9, [](auto& m) { m.SendNpcTalkRequest(); }, 2108, Bytes().U64(9)},
  };
  for (const Case& c : cases) {
    GetNPCControl()->SetCurrentNpcId(c.current);
    GetNPCControl()->SetLastNpcId(c.last);
    net.Clear();
    c.call(M());
    const auto sent = net.Sent();
    if (c.id == 0) {
      EXPECT_TRUE(sent.empty()) << c.what;
      continue;
    }
    // Must stop the test on failure, since the next lines read the first message. The body is
    // compared just as far as the expected bytes reach; what follows them is not checked.
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].id, c.id) << c.what;
    EXPECT_EQ(Head(sent[0].body, c.bytes.b.size()), c.bytes.b) << c.what;
  }

  // The circle states of a new stay forget the leader.
  Enter();
  M().SetTeamAcceptLeaderId(77);
  QuestInfoBuilder again(kPlayer, kNoon);
  // Feeds the manager the circle part of the quest block alone. After it the agreement still goes
  // out, but with leader id 0 in place of 77.
  M().OnCircleInfo(again.Bytes().data() + QuestInfoBuilder::kCircles, 4 + 60 * 154);
  net.Clear();
  M().AgreeTeamAccept(41, 4);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(Head(net.Sent()[0].body, 16), Bytes().U64(0).I32(4).I32(41).b);

  // Refused sends write their line; the teaching report and the talk request write none.
  net.Clear();
  // From here sending fails, so each call shows its failure line in the debug output. Peek and
  // replace share one line, and the output is cleared before each call because the comparison is
  // exact.
  net.SetConnected(false);
  platform::test::CaptureDebugOutput(true);
  const std::vector<std::pair<std::function<void(ZQQuestInstanceManager&)>, std::string>> refused = {
      {[](auto& m) { m.RequestAccept(100, 1); }, "任务接受请求发送失败!\n"},
      {[](auto& m) { m.RequestCommit(110, 0); }, "任务交付请求发送失败!\n"},
      {[](auto& m) { m.RequestCancel(110); }, "任务取消请求发送失败!\n"},
      {[](auto& m) { m.SkipCircleQuest(700); }, "环任务跳过请求发送失败!\n"},
      {[](auto& m) { m.PeekCircle(41); }, "任务查询请求发送失败!\n"},
      {[](auto& m) { m.ReplaceCircleQuest(41); }, "任务查询请求发送失败!\n"},
      {[](auto& m) { m.RequestShare(110); }, "任务共享请求发送失败!\n"},
      {[](auto& m) { m.AcceptSharedQuest(110); }, "共享任务接受请求发送失败!\n"},
      {[](auto& m) { m.RejectSharedQuest(110); }, "共享任务拒绝请求发送失败!\n"},
      {[](auto& m) { m.AgreeTeamAccept(41, 4); }, "队员接受组队任务失败!\n"},
      {[](auto& m) { m.RejectTeamAccept(41, 4); }, "队员拒绝组队任务失败!\n"},
      {[](auto& m) { m.SendFinishTeachAction(1, 1, 100); }, ""},
      {[](auto& m) { m.SendNpcTalkRequest(); }, ""},
  };
  for (const auto& [call, line] : refused) {
    platform::test::ClearDebugOutput();
    call(M());
    EXPECT_EQ(platform::test::DebugOutput(), line);
  }
  platform::test::CaptureDebugOutput(false);
  EXPECT_TRUE(net.Sent().empty());
}

// A circle group 31 (basic reward group 2, growth 0.5, rate 0.5, big ring of 5 paid twice, ten
// rings) with its member quest 800, the basic rewards of level 30, and a stage entry.
class CircleRewards : public QuestAccept {
protected:
  // The base setup must run first, as it gives the player and the table store used here. Tables
  // are loaded before Enter, and only then is the instance of quest 800 fetched and tied to circle
  // 31.
  void SetUp() override {
    QuestAccept::SetUp();
    auto circles = StoredTables::Writer<AxCircleQuestTable>();
    const size_t r = circles.AddRecord();
    // The pair 501 and 3 and the pair 7 and 20 are the two bonus lines of the big ring; they
    // appear in the groups test as kinds 11 and 12. The values 5 at 44 and 2 at 48 decide when
    // that bonus is shown.
    PutAll(circles, r, {{0, 31}, {20, 1}, {32, 2}, {44, 5}, {48, 2}, {52, 3}, {56, 3}, {60, 3}, {64, 10}, {68, 1},
                        {72, 2}, {76, 501}, {80, 3}, {88, 3}, {92, 0}, {104, 5}, {108, 7}, {112, 20}});
    circles.PutText(r, 16, "飞环");
    circles.PutF32(r, 36, 0.5f);
    circles.PutF32(r, 40, 0.5f);
    m_tables.Load<AxCircleQuestTable>(circles);
    auto basic = StoredTables::Writer<AxCircleBasicRewardTable>();
    const size_t b = basic.AddRecord();
    // The row is found by reward group and player level together, so group 2 at level 30 is paid
    // and level 31 finds nothing.
    PutAll(basic, b, {{0, 2}, {4, 30}});
    // Nine factors from offset 8 on, 4 bytes each, so kind 1 lies at 12. Kinds beyond these nine,
    // such as the horse experience, have no factor and are paid as if it were 1.
    for (uint32_t at = 8; at <= 40; at += 4) basic.PutF32(b, at, 1.0f);
    basic.PutF32(b, 12, 2.0f);  // kind 1
    m_tables.Load<AxCircleBasicRewardTable>(basic);
    auto members = StoredTables::Writer<AxCircleSubQuestTable>();
    AddQuestRow(members, 800, 3, {{424, 100}});  // experience
    AddQuestRow(members, 801, 3, {{424, 100}, {428, 2}, {432, 66}, {436, 1}});
    m_tables.Load<AxCircleSubQuestTable>(members);
    auto select = StoredTables::Writer<AxCircleQuestSelectTable>();
    // Maps the rings 3 to 5 of circle 31 to quest group 90, which the next table resolves to quest
    // 801. A next period of 4 therefore shows the rewards of 801, and 6 finds none.
    PutAll(select, select.AddRecord(), {{0, 31}, {4, 3}, {8, 5}, {12, 90}});
    m_tables.Load<AxCircleQuestSelectTable>(select);
    auto groups = StoredTables::Writer<AxCircleQuestGroupTable>();
    PutAll(groups, groups.AddRecord(), {{0, 90}, {4, 801}});
    m_tables.Load<AxCircleQuestGroupTable>(groups);
    Enter();
    m_quest = dynamic_cast<AxCircleQuestInstance*>(M().GetInstance(800));
    // Leaves the setup at once if the instance is missing or of another kind, before the pointer
    // is used.
    ASSERT_NE(m_quest, nullptr);
    m_quest->SetGroupId(31);
  }
  void TearDown() override {
    // Peek asks whether the script module exists without creating it, as only one of these tests
    // starts it. It goes before the world it was started in.
    if (GeScriptModuleLuaImpl::Peek()) GeScriptModuleLuaImpl::DestroyInstance();
    QuestAccept::TearDown();
  }
  // Returns the manager's own record by reference, so what a test writes here is seen by the next
  // reward call.
  QuestCircleInfo& Info() { return M().GetCircleRecord(31).info; }
  static std::vector<std::vector<int32_t>> Lines(const QuestRewardGroup& g) {
    std::vector<std::vector<int32_t>> out;
    for (const QuestReward& r : g.rewards) out.push_back({r.Type, r.Arg1, r.Arg2});
    return out;
  }

  // A plain pointer that holds no reference of its own, and so adds nothing to the reference
  // counts compared below.
  AxCircleQuestInstance* m_quest = nullptr;
};

TEST_F(CircleRewards, RingRewardsGrowWithTheRingAndTotalsProjectTheRest) {
  // A ring pays amount x factor x (1 + 0.5 x (ring - 1)), rounded to the nearest whole. Ring 3
  // gives 100 x 2 = 200; ring 2 with amount 3 gives 4.5, rounded to 5. A result beyond the 32-bit
  // range stays at INT32_MAX instead of wrapping.
  EXPECT_EQ(m_quest->GetRingReward(QUEST_RWD_EXP, 100, 1), 100);
  EXPECT_EQ(m_quest->GetRingReward(QUEST_RWD_EXP, 100, 3), 200);
  EXPECT_EQ(m_quest->GetRingReward(QUEST_RWD_SILVER_PAPER, 100, 1), 200);  // factor 2
  EXPECT_EQ(m_quest->GetRingReward(QUEST_RWD_HORSE_EXP, 100, 3), 200);     // no factor
  EXPECT_EQ(m_quest->GetRingReward(QUEST_RWD_EXP, 3, 2), 5);               // 4.5 + 0.5
  EXPECT_EQ(m_quest->GetRingReward(QUEST_RWD_EXP, INT32_MAX, 100), INT32_MAX);

  // The total is the accumulated amount plus half of this ring and the rings ahead, the half being
  // the rate 0.5. Ring 10 pays 100 x 5.5 = 550, half of it 275. From ring 9 it is 500 + 55 = 555,
  // and the half, 277.5, is cut to 277.
  Info().exp_accu = (int64_t(7) << 32) + 1000;  // the low 32 bits count
  Info().current_shot = 10;                     // the last ring: nothing projected
  EXPECT_EQ(m_quest->GetTotalReward(QUEST_RWD_EXP, 100), 1000 + 275);
  Info().current_shot = 9;  // ring 9 of 100 (500), ring 10 of 10 (55)
  EXPECT_EQ(m_quest->GetTotalReward(QUEST_RWD_EXP, 100), 1000 + 277);
  EXPECT_EQ(m_quest->GetTotalReward(QUEST_RWD_HORSE_EXP, 100), 277);  // nothing accumulated
  // Rings per circle from the server of any size: the projection stops after 1000 rings.
  M().GetCircleRecord(31).ringsPerCircle = INT32_MAX;
  // Only a few rings remain here, but their numbers run up to the largest 32-bit integer, so the
  // ring counter itself must not overflow. The enormous ring reward is held at INT32_MAX.
  Info().current_shot = INT32_MAX - 5;
  EXPECT_EQ(m_quest->GetTotalReward(QUEST_RWD_EXP, 100), INT32_MAX);
  Info().current_shot = 9;
  EXPECT_GT(m_quest->GetTotalReward(QUEST_RWD_EXP, 100), 1277);
  // Back to ten rings, so that the checks below fail or pass by the level and the group alone.
  M().GetCircleRecord(31).ringsPerCircle = 10;

  // Without the basic rewards of the player's level nothing is paid.
  GetOrCreateBaseInfoData(kPlayer)->SetLevel(31);
  EXPECT_EQ(m_quest->GetBasicReward(), nullptr);
  EXPECT_EQ(m_quest->GetRingReward(QUEST_RWD_EXP, 100, 1), 0);
  // Circle 32 has no row, which leaves no rate and no ring count to work with; the total is 0.
  m_quest->SetGroupId(32);
  EXPECT_EQ(m_quest->GetTotalReward(QUEST_RWD_EXP, 100), 0);
}

TEST_F(CircleRewards, GroupsShowTheRingTheStageAndTheBigRing) {
  // The list has four groups in a fixed order: ring, stage, extra and big ring. A group stays in
  // the list even when it has no rewards, so the others can be found by index.
  Info().current_shot = 3;
  std::vector<QuestRewardGroup> groups;
  m_quest->GetRewardGroups(groups);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].name, "任务奖励");
  EXPECT_EQ(Lines(groups[0]), (std::vector<std::vector<int32_t>>{{3, 200, 0}}));
  // No script: the stage stays empty and the next period 0.
  EXPECT_EQ(groups[1].name, "阶段奖励");
  EXPECT_TRUE(groups[1].rewards.empty());
  EXPECT_EQ(groups[1].shot, 0);
  EXPECT_EQ(m_quest->GetNextPeriod(), 0);
  EXPECT_EQ(groups[2].name, "额外奖励");
  // With double rings left every kind shows its total: experience 200 now and the rings 4 to 10
  // projected on a base of 10 (280), at the rate 0.5; the kinds without amount show the
  // projection alone, silver paper at its factor 2. None done today, big ring 5 paid up to
  // twice: the bonus shows.
  EXPECT_EQ(groups[3].name, "大环奖励");
  // The growth of rings 4 to 10 runs from 2.5 to 5.5 and adds up to 28, on a base of 10 that is
  // 280. Experience shows (200 + 280) x 0.5 = 240, the others 280 x 0.5 = 140, and silver paper
  // double that.
  EXPECT_EQ(Lines(groups[3]), (std::vector<std::vector<int32_t>>{{3, 240, 0}, {13, 140, 0}, {1, 280, 0}, {0, 140, 0},
                                                                  {2, 140, 0}, {5, 140, 0}, {7, 140, 0}, {6, 140, 0},
                                                                  {4, 140, 0}, {11, 501, 3}, {12, 7, 20}}));
  EXPECT_EQ(groups[3].shot, 0);

  struct Case {
    int32_t doneToday;
    bool bonus;
  };
  // The bonus shows at multiples of 5 up to 5 x 2 = 10. 7 is no multiple, and 15 is one but lies
  // beyond the second payment. The nine totals remain in either case, so the size is 9 or 11.
  for (const Case& c : std::vector<Case>{{5, true}, {10, true}, {7, false}, {15, false}}) {
    Info().today_circle_acc_num = c.doneToday;
    groups.clear();
    m_quest->GetRewardGroups(groups);
    EXPECT_EQ(groups[3].rewards.size(), c.bonus ? 11u : 9u) << c.doneToday;
  }
  // No double rings left: only the bonus.
  Info().today_circle_acc_num = 0;
  // Takes away the totals but not the bonus, which depends on the day's count and not on the
  // double rings.
  Info().recent_bonus_num.times[0] = 0;
  groups.clear();
  m_quest->GetRewardGroups(groups);
  EXPECT_EQ(Lines(groups[3]), (std::vector<std::vector<int32_t>>{{11, 501, 3}, {12, 7, 20}}));

  // The script names the next period: the stage shows its quest's rewards at that ring.
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  scripts->Init(nullptr);
  // The module runs but the function is not defined yet, so the next call covers a script that
  // lacks it. It must end like the case without any script: an empty stage.
  LuaRecorder recorder(scripts->GetLuaState());
  ASSERT_TRUE(recorder.Install());
  groups.clear();
  m_quest->GetRewardGroups(groups);
  EXPECT_TRUE(groups[1].rewards.empty());  // still missing
  ASSERT_TRUE(recorder.Define("GetNextCirclePeriod", "4"));
  groups.clear();
  m_quest->GetRewardGroups(groups);
  EXPECT_EQ(m_quest->GetNextPeriod(), 4);
  EXPECT_EQ(groups[1].shot, 4);
  // Quest 801 at ring 4 pays 100 x 2.5 = 250 experience. Its item line, 66 and 1, does not grow
  // with the ring.
  EXPECT_EQ(Lines(groups[1]), (std::vector<std::vector<int32_t>>{{3, 250, 0}, {11, 66, 1}}));
  // With a next period known, the big-ring group carries the ring count of the circle, 10; with a
  // period of 0 it carries 0.
  EXPECT_EQ(groups[3].shot, 10);
  const auto calls = recorder.Calls("GetNextCirclePeriod");
  // One call although GetNextPeriod was read as well: that method returns the value kept from
  // building the groups. The script receives the circle group and the current ring.
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(calls[0].args[0].number, 31);
  EXPECT_EQ(calls[0].args[1].number, 3);
  // A period outside table 45's ranges keeps the shot and shows nothing; a text answer reads as 0.
  ASSERT_TRUE(recorder.Define("GetNextCirclePeriod", "6"));
  groups.clear();
  m_quest->GetRewardGroups(groups);
  EXPECT_EQ(groups[1].shot, 6);
  EXPECT_TRUE(groups[1].rewards.empty());
  // A Lua string that looks like a number. Lua's usual conversion would make it 4, so the 0 below
  // shows that the type of the answer is checked.
  ASSERT_TRUE(recorder.Define("GetNextCirclePeriod", "'4'"));
  groups.clear();
  m_quest->GetRewardGroups(groups);
  EXPECT_EQ(m_quest->GetNextPeriod(), 0);
  EXPECT_EQ(groups[3].shot, 0);
}

TEST_F(CircleRewards, NamesLevelsAndViewsOfEachKind) {
  Info().current_shot = 3;
  EXPECT_STREQ(m_quest->GetName(), "飞环");
  EXPECT_STREQ(m_quest->GetDisplayName(), "飞环(3/10)");
  // Group 77 has no row, so the name falls back to a fixed text instead of failing.
  AxCircleQuestInstance orphan(800);
  orphan.SetGroupId(77);
  EXPECT_STREQ(orphan.GetName(), "未知环");

  NiPointer<AxPreCircleQuestInstance> offered = new AxPreCircleQuestInstance(31);
  offered->SetGroupId(31);
  // The circle row itself has no 30 in it; 30 is the player's level. A group without a row shows
  // level 1.
  EXPECT_EQ(offered->GetLevel(), 30);
  EXPECT_EQ(offered->GetStatus(), QUEST_STATUS_NOT_TAKEN);
  offered->SetGroupId(77);
  EXPECT_EQ(offered->GetLevel(), 1);

  NiPointer<AxPreTeamRandQuestInstance> team = new AxPreTeamRandQuestInstance(5);
  team->SetGroupId(60);
  EXPECT_STREQ(team->GetName(), "未知组队随机任务");
  EXPECT_EQ(team->GetLevel(), 1);
  auto teams = StoredTables::Writer<AxTeamRandQuestTable>();
  const size_t r = teams.AddRecord();
  PutAll(teams, r, {{0, 60}, {12, 25}});
  teams.PutText(r, 8, "组队");
  // The table arrives after the instance was made and asked once. The same instance now answers
  // with the row's name and level, so neither may be stored at the first call.
  m_tables.Load<AxTeamRandQuestTable>(teams);
  EXPECT_STREQ(team->GetName(), "组队");
  EXPECT_EQ(team->GetLevel(), 25);

  // Views hold their instance (circle views a second time, as a circle); offered groups' rows
  // carry the group id.
  offered->SetGroupId(31);
  struct Case {
    AxQuestInstance* instance;
    int32_t rowId;
    uint32_t references;
  };
  for (const Case& c : std::vector<Case>{{m_quest, 800, 2}, {offered, 31, 2}, {team, 60, 1}}) {
    // Read anew for each case, while no view exists yet. The count is compared as long as the view
    // lives, and the view lets go of its instance at the end of the round.
    const uint32_t before = c.instance->GetRefCount();
    NiPointer<NiRefObject> view = c.instance->CreateView();
    view->ReleaseToCaller();
    auto* shown = dynamic_cast<AxQuestInstanceView*>(view.Get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetInstance(), c.instance);
    // Team instance 5 shows row id 60, its group, and not the id it was made with; the accepted
    // quest shows its own 800.
    EXPECT_EQ(shown->GetQuestId(), c.rowId);
    EXPECT_EQ(c.instance->GetRefCount(), before + c.references);
  }
  NiPointer<NiRefObject> preView = offered->CreateView();
  preView->ReleaseToCaller();
  EXPECT_NE(dynamic_cast<AxPreCircleQuestView*>(preView.Get()), nullptr);
  // The loop made one such view for the offered circle, and preView is the second.
  EXPECT_EQ(Count("AxPreCircleQuestView"), 2u);
}

}  // namespace
