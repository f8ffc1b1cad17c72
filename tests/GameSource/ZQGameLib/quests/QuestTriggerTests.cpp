// The objectives the client judges itself: the start of every objective type, the triggers the
// player's changes re-check, the items running quests require and the teaching-action reports.
#include <functional>

#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// These tests drive the trigger manager through a live quest root and check how objectives start
// and which changes recount them. A quest is accepted with its counters, which builds its
// objectives and registers a trigger under a numbered kind for those that wait on the player's own
// data. A test then alters that data and calls the matching notification, after which the counts
// are read back from the quest instance. Changing the data alone leaves the counts as they were.
// Tables must be loaded before Enter, and Enter must come before any quest is accepted.
constexpr int32_t kGoods = 500, kOtherGoods = 501, kBuff = 600, kOtherBuff = 601, kHandedIn = 900;
constexpr int32_t kSoulGemGoods = 800;

// The quest world with a bag (three of goods 500, goods 700 worn), buff 600 on the player and
// quest 900 handed in.
class QuestTriggers : public QuestWorld {
protected:
  // Both buffs exist in the buff table but only 600 is on the player, so 601 serves as the known
  // buff he lacks. Goods 500 lies in two stacks, 2 in slot 20 and 1 in slot 21, so a correct count
  // has to add stacks up to 3.
  void SetUp() override {
    QuestWorld::SetUp();
    m_buffs.Add(kBuff);
    m_buffs.Add(kOtherBuff);
    GetOrCreateBaseInfoData(kPlayer)->AddBuff(bufftest::MakeBuff(kBuff, 1));
    m_bag = new GeBagInfoData();
    m_tables.Store().Add(6, kPlayer, m_bag);
    AddGoods(1, 20, kGoods, 2);
    AddGoods(2, 21, kGoods, 1);
    itemtest::ItemParams worn;
    worn.id = 3, worn.slot = 4, worn.goodsId = 700, worn.kind = ZQItem::kEquip;
    m_bag->SetItem(m_items.Add(worn));
  }
  // The buffs go first, while the base class still has the main player set.
  void TearDown() override {
    GetOrCreateBaseInfoData(kPlayer)->ClearBuffs();
    QuestWorld::TearDown();
  }
  // Puts a stack of at most 20 straight into the bag. The slot also decides the container, as the
  // soul-gem case uses. No trigger is called from here: unless the bag observer is attached, a
  // test must send the notification itself.
  void AddGoods(uint64_t id, int32_t slot, int32_t goodsId, int32_t count) {
    itemtest::ItemParams p;
    p.id = id, p.slot = slot, p.goodsId = goodsId, p.stackCount = count, p.maxStack = 20;
    m_bag->SetItem(m_items.Add(p));
  }
  ZQQuestTrigManager& T() { return *m_root->GetTrigManager(); }
  // Puts the quest in the log and builds its objectives.
  AxQuestInstance* Accept(int32_t id, std::vector<int32_t> counters = {}) {
    // Counters not given stay 0 and those past the eighth are dropped.
    int32_t c[8] = {};
    for (size_t i = 0; i < counters.size() && i < 8; ++i) c[i] = counters[i];
    AxQuestInstance* q = M().GetInstance(id);
    // The objectives are built from the counters before the quest is opened and put in the log,
    // and a result of 0 means they were built.
    EXPECT_EQ(T().OnQuestAccepted(c, q), 0) << id;
    q->SetStatus(QUEST_STATUS_OPEN);
    M().AddAcceptedQuest(id);
    return q;
  }
  // The triggers of the kind as (quest, index) pairs.
  std::vector<std::pair<int32_t, int32_t>> Triggers(int32_t kind) {
    std::vector<std::pair<int32_t, int32_t>> out;
    // The pairs keep the manager's own order, so comparisons with a literal list depend on it.
    for (const QuestTrigger& t : T().GetTriggers(kind)) out.emplace_back(t.questId, t.index);
    return out;
  }

  itemtest::ItemWorld m_items;
  bufftest::BuffTableScope m_buffs;
  GeBagInfoData* m_bag = nullptr;
};

TEST_F(QuestTriggers, EveryObjectiveTypeStartsFromTheCounterOrThePlayersData) {
  // The first three values form the objective's row and the fourth is the counter handed over on
  // acceptance. The next two are the expected count and total, then the one trigger kind expected.
  struct Case {
    int32_t type, key, count, counter;
    int32_t current, required, kind;  // kind 0: no trigger; required 0: only the index is taken
    bool hidden = false;
    int32_t target = -1;  // -1: the key
    int64_t value = 0;
  };
  // Types with a counter take it up to the total: type 38 with counter 9 of 5 starts at 5, and
  // type 17 with counter 5 starts at 1 of 1. Types judged from the player's data ignore it: type 4
  // with counter 9 starts at 3, the goods in the bag, and with a total of 2 it stops at 2. Type 9
  // for level 30 is met at once and needs no trigger, while level 31 waits under kind 5.
  const std::vector<Case> cases = {
      {1, 7, 0, 1, 1, 1, 0},           {17, 7, 0, 5, 1, 1, 0},          {10, 7, 0, 0, 0, 1, 0},
      {14, 7, 0, 1, 1, 1, 0},          {21, 7, 0, 1, 1, 1, 0},          {26, 7, 0, 1, 1, 1, 0},
      {2, 7, 5, 3, 3, 5, 0},           {3, 7, 5, 3, 3, 5, 0},           {8, 7, 5, 3, 3, 5, 0},
      {15, 7, 5, 3, 3, 5, 0},          {18, 7, 5, 3, 3, 5, 0},          {22, 7, 5, 3, 3, 5, 0},
      {33, 7, 5, 3, 3, 5, 0},          {37, 7, 5, 3, 3, 5, 0},          {38, 7, 5, 9, 5, 5, 0},
      {32, 7, 0, 4, 1, 1, 0},          {32, 7, 0, 0, 0, 1, 0},
      {4, kGoods, 5, 9, 3, 5, 1},      {4, kGoods, 2, 0, 2, 2, 1},      {12, kGoods, 5, 0, 3, 5, 1, true},
      {6, kGoods, 9, 0, 1, 1, 2},      {6, kOtherGoods, 9, 0, 0, 1, 2},
      {7, kBuff, 0, 0, 1, 1, 6},       {7, kOtherBuff, 0, 0, 0, 1, 6},
      {9, 30, 0, 0, 1, 1, 0},          {9, 31, 0, 0, 0, 1, 5},
      {19, kHandedIn, 0, 0, 1, 1, 7},  {19, 901, 0, 0, 0, 1, 7},
      {23, 0, 0, 0, 0, 1, 8},
      {25, 5, 4, 2, 2, 4, 3, false, -1, -1},  // an unknown action waits for -1
      {25, 7, 77, 0, 0, 1, 3, false, -1, 77},
      {25, 9, 77, 0, 0, 1, 3, false, -1, 77},
      {25, 12, 77, 0, 0, 1, 3, false, -1, 77},
      {27, 800, 3, 0, 0, 1, 9, false, -1, 3}, {28, 800, 3, 0, 0, 1, 9, false, -1, 3},
      {34, 800, 3, 0, 0, 1, 10, false, -1, 3},
      {29, 100, 0, 0, 0, 100, 11, false, 1}, {30, 40, 0, 0, 0, 40, 12, false, 1},
      {35, 800, 2, 0, 0, 1, 14, false, -1, 2},
      {36, 0, 0, 0, 0, 1, 15},         {36, 5, 0, 0, 0, 1, 15},
      {39, 800, 0, 0, 0, 1, 16},
      {5, 7, 1, 1, 0, 0, 0},  {11, 7, 1, 1, 0, 0, 0}, {13, 7, 1, 1, 0, 0, 0}, {16, 7, 1, 1, 0, 0, 0},
      {20, 7, 1, 1, 0, 0, 0}, {24, 7, 1, 1, 0, 0, 0}, {31, 7, 1, 1, 0, 0, 0}, {40, 7, 1, 1, 0, 0, 0},
      {-3, 7, 1, 1, 0, 0, 0},
  };
  std::vector<Quest> rows;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each case gets its own quest, numbered 100 plus its place in the list, so results can be
    // traced back to it.
    const Case& c = cases[i];
    // A marker objective after the case shows the index the case's entry took.
    rows.push_back({.id = int32_t(100 + i), .objectives = {{c.type, c.key, c.count}, {1, 1, 0}}});
  }
  // Quest 900 needs a row as well, since the type 19 case refers to it as handed in.
  rows.push_back({.id = kHandedIn});
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>(rows));
  Enter();
  QuestInfoBuilder info(kPlayer, kNoon);
  info.Committed(kHandedIn);
  // The handed-in list must arrive before the quests are accepted, because type 19 takes its
  // starting count from it.
  Sync(info);

  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const int32_t id = int32_t(100 + i);
    const std::string what = "type " + std::to_string(c.type) + " key " + std::to_string(c.key);
    AxQuestInstance* q = Accept(id, {c.counter, 0});
    EXPECT_EQ(q->GetRequirementType(1), 1) << what;  // every entry took its index
    // A total of 0 marks a type that builds no objective: its place reads type 0, yet the marker
    // still sits at index 1.
    if (c.required == 0) {
      EXPECT_EQ(q->GetRequirementType(0), 0) << what;
    } else {
      EXPECT_EQ(q->GetRequirementType(0), c.type) << what;
      EXPECT_EQ(q->GetRequirementCount(0), c.current) << what;
      EXPECT_EQ(q->GetRequirementTotal(0), c.required) << what;
      EXPECT_EQ(q->IsRequirementCounterHidden(0), c.hidden) << what;
      // Types 29 and 30 are the exceptions with target 1, because their key is the total: {29,
      // 100} starts as 0 of 100.
      EXPECT_EQ(q->GetRequirementTarget(0), c.target < 0 ? c.key : c.target) << what;
    }
    // Every kind is searched, not just the expected one, so a trigger filed under a second kind
    // fails the case too.
    for (int32_t kind = 1; kind <= ZQQuestTrigManager::kKinds; ++kind) {
      int32_t found = 0;
      for (const QuestTrigger& t : T().GetTriggers(kind)) {
        // Quests from earlier cases stay accepted and their triggers pile up, so only this quest's
        // are counted.
        if (t.questId != id) continue;
        ++found;
        EXPECT_EQ(t.index, 0) << what;
        EXPECT_EQ(t.value, c.value) << what;
        // Kinds 11 and 12 carry key 0, as the objective's key went into the total.
        EXPECT_EQ(t.key, kind == 11 || kind == 12 ? 0 : c.key) << what;
      }
      EXPECT_EQ(found, kind == c.kind ? 1 : 0) << what << " kind " << kind;
    }
  }
  // A quest without a record builds nothing.
  int32_t counters[8] = {};
  // Quest 55 has no row in the table loaded above, and the call must refuse it with -1.
  EXPECT_EQ(T().OnQuestAccepted(counters, M().GetInstance(55)), -1);
}

TEST_F(QuestTriggers, TeachingActionsReportAtOnceForWornGoodsAndOnAMatchingReport) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({
      {.id = 1, .objectives = {{25, 1, 700}}},  // equip goods 700: worn already
      {.id = 2, .objectives = {{25, 1, 701}}},
      {.id = 3, .objectives = {{25, 5, 4}}},    // an unknown action: waits for -1
      {.id = 4, .objectives = {{25, 7, 30}}},
      {.id = 5, .objectives = {{25, 7, 30}}},   // reached: no report
  }));
  Enter();
  // The recorder has to stand before the first quest is accepted, because accepting quest 1
  // already sends a report.
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  Accept(1);
  Accept(2);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 7372);
  // The body holds the action, its key, the quest id and a final 0. Quest 2 adds no message, since
  // goods 701 are not worn.
  EXPECT_EQ(Head(net.Sent()[0].body, 16), Bytes().I32(1).I32(700).I32(1).I32(0).b);
  // Counter 1 of 4 leaves the unknown action unfinished, so its trigger can still report.
  Accept(3, {1});
  Accept(4);
  Accept(5, {1});
  struct Case {
    int32_t type, key;
    std::vector<std::vector<uint8_t>> sent;
  };
  // Quest 3 is registered under -1, so reporting its count 4 as the key matches nothing, while -1
  // sends the 4 from its row. Action 7 with key 30 fits quests 4 and 5, but only quest 4 answers
  // because 5 started at 1 of 1.
  const std::vector<Case> cases = {
      {5, 4, {}},                                              // waits for -1
      {5, -1, {Bytes().I32(5).I32(4).I32(3).I32(0).b}},        // the required count
      {7, 30, {Bytes().I32(7).I32(30).I32(4).I32(0).b}},
      {7, 31, {}},
      {1, 701, {Bytes().I32(1).I32(701).I32(2).I32(0).b}},
  };
  for (const Case& c : cases) {
    // Clearing before each call keeps earlier reports out of the comparison, so an empty list
    // means this call sent nothing.
    net.Clear();
    T().ReportTeachAction(c.type, c.key);
    std::vector<std::vector<uint8_t>> bodies;
    for (const auto& m : net.Sent()) bodies.push_back(Head(m.body, 16));
    EXPECT_EQ(bodies, c.sent) << c.type << "," << c.key;
  }
}

TEST_F(QuestTriggers, EachChangeRefreshesOnlyItsKindsAndRemovalKeepsTheOtherQuest) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({
      {.id = 1, .objectives = {{4, kGoods, 10}, {7, kBuff, 0}, {9, 35, 0}}},
      {.id = 2, .objectives = {{4, kGoods, 10}, {6, kOtherGoods, 0}, {19, kHandedIn, 0}}},
      {.id = 3, .objectives = {{23, 0, 0}, {36, 0, 0}, {29, 100, 0}, {30, 40, 0}, {39, kSoulGemGoods, 0}}},
      {.id = kHandedIn},
  }));
  Enter();
  AxQuestInstance* a = Accept(1);
  AxQuestInstance* b = Accept(2);
  AxQuestInstance* c = Accept(3);
  // Eleven counts in a fixed order: three of quest 1, three of quest 2, five of quest 3. Comparing
  // them all at each step shows both what changed and what must not have.
  auto counts = [&] {
    return std::vector<int32_t>{a->GetRequirementCount(0), a->GetRequirementCount(1), a->GetRequirementCount(2),
                                b->GetRequirementCount(0), b->GetRequirementCount(1), b->GetRequirementCount(2),
                                c->GetRequirementCount(0), c->GetRequirementCount(1), c->GetRequirementCount(2),
                                c->GetRequirementCount(3), c->GetRequirementCount(4)};
  };
  // Only the three goods and the buff count at the start; level 30 falls short of the 35 asked.
  ASSERT_EQ(counts(), (std::vector<int32_t>{3, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0}));

  // Each notification changes only its own objectives (the player's data changed for all).
  AddGoods(10, 22, kGoods, 4);
  AddGoods(11, 23, kOtherGoods, 1);
  GetOrCreateBaseInfoData(kPlayer)->ClearBuffs();
  GetOrCreateBaseInfoData(kPlayer)->SetFamily(5, "家");
  // The family record under the player: his contribution 120 in the member list (counted up to
  // the 100 asked), glory 30.
  std::vector<uint8_t> family(family_block::kSize);
  // The family block is written by offset in little-endian form, and the first member entry
  // carries the player's id so that his contribution can be found.
  PutLeU32(family.data(), family_block::kMiniValue67, 30);
  PutLeU32(family.data(), family_block::kMemberCount, 1);
  PutLeU64(family.data(), family_block::kMembers + family_block::kEntryId, kPlayer);
  PutLeU32(family.data(), family_block::kMembers + family_block::kEntryContribution, 120);
  GetOrCreateFamilyData(kPlayer)->SetInfo(family.data(), family.size());
  // A soul-gem goods in the soul-gem container, and the same goods in the goods bag.
  AddGoods(13, GeBagInfoData::ToSlot(GeBagInfoData::kSoulGem, 1), kSoulGemGoods, 1);
  int32_t mount = 3;
  static int32_t* s_mount = &mount;
  QuestPlayerQueries queries;
  // The lambda captures nothing and reaches the mount value through the static pointer.
  queries.mountValue = [] { return *s_mount; };
  SetQuestPlayerQueries(queries);
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<int32_t> after;
  };
  // The steps build on each other, so their order matters and each row repeats the earlier
  // results. Goods 500 now total 3 + 4 = 7, which both quests show after one call. Some calls are
  // judged by their argument: OnLevelUp(35) completes the level objective while the stored level
  // is still 30, and OnBuffChanged(kBuff, true) counts although the player's buffs were cleared.
  const std::vector<Step> steps = {
      {"goods 500", [&] { T().OnContainerItemChanged(kGoods); }, {7, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0}},
      {"goods 501", [&] { T().OnContainerItemChanged(kOtherGoods); }, {7, 1, 0, 7, 1, 0, 0, 0, 0, 0, 0}},
      {"buff gone", [&] { T().OnBuffList({kOtherBuff}); }, {7, 0, 0, 7, 1, 0, 0, 0, 0, 0, 0}},
      {"level 34", [&] { T().OnLevelUp(34); }, {7, 0, 0, 7, 1, 0, 0, 0, 0, 0, 0}},
      {"level 35", [&] { T().OnLevelUp(35); }, {7, 0, 1, 7, 1, 0, 0, 0, 0, 0, 0}},
      {"handed in", [&] { T().OnQuestCommitted(kHandedIn); }, {7, 0, 1, 7, 1, 1, 0, 0, 0, 0, 0}},
      {"family", [&] { T().OnFamilyChanged(); }, {7, 0, 1, 7, 1, 1, 1, 0, 0, 0, 0}},
      {"family values", [&] { T().OnFamilyValuesChanged(); }, {7, 0, 1, 7, 1, 1, 1, 0, 100, 30, 0}},
      {"ride", [&] { T().OnRideChanged(); }, {7, 0, 1, 7, 1, 1, 1, 1, 100, 30, 0}},
      {"soul-gem goods", [&] { T().OnContainerItemChanged(kSoulGemGoods); }, {7, 0, 1, 7, 1, 1, 1, 1, 100, 30, 1}},
      {"buff back", [&] { T().OnBuffChanged(kBuff, true); }, {7, 1, 1, 7, 1, 1, 1, 1, 100, 30, 1}},
      {"buff removed", [&] { T().OnBuffChanged(kBuff, false); }, {7, 0, 1, 7, 1, 1, 1, 1, 100, 30, 1}},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(counts(), s.after) << s.what;
  }
  // The queries are reset here because the installed one points at a local of this test.
  SetQuestPlayerQueries(QuestPlayerQueries());

  // Removing quest 1 keeps quest 2's trigger on the same goods.
  T().OnQuestRemoved(a);
  M().RemoveActive(1);
  // Quest 1 shared goods 500 with quest 2, so removal must go by quest and not by key. Kind 6 held
  // just quest 1's buff and is left empty.
  EXPECT_EQ(Triggers(1), (std::vector<std::pair<int32_t, int32_t>>{{2, 0}}));
  EXPECT_TRUE(Triggers(6).empty());
  AddGoods(12, 24, kGoods, 2);
  T().OnContainerItemChanged(kGoods);
  // The surviving trigger still works: 7 and the new stack of 2 make 9.
  EXPECT_EQ(b->GetRequirementCount(0), 9);
}

TEST_F(QuestTriggers, BagChangesReachTheTriggersAtTheNextFrameWithTheirFinalCounts) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({{.id = 1, .objectives = {{4, kGoods, 10}}}}));
  Enter();
  // With the observer attached, the bag itself reports changes and the test sends no notification.
  m_bag->AddObserver(&GetQuestBagObserver());
  AxQuestInstance* q = Accept(1);
  m_bag->ClearSlot(20);  // the bag tells before the item leaves
  EXPECT_EQ(q->GetRequirementCount(0), 3);
  // The recount waits for the frame because one made inside the notice would still see the leaving
  // stack. Here 3 less the stack of 2 gives 1, and the next frame adds 5 for 6.
  m_root->Update(0.016f);
  EXPECT_EQ(q->GetRequirementCount(0), 1);
  AddGoods(20, 25, kGoods, 5);
  m_root->Update(0.016f);
  EXPECT_EQ(q->GetRequirementCount(0), 6);
}

TEST_F(QuestTriggers, RequiredItemsNotifyTheObservableAndTheScriptsOncePerChange) {
  // The script recorder must be ready before the first acceptance, which already fires the event.
  RecordingScriptModule scripts;
  scripts.Recorder().Define("FireEvent");
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({
      {.id = 1, .objectives = {{4, kGoods, 10}, {12, kOtherGoods, 1}}},
      {.id = 2, .objectives = {{1, 7, 0}}},
  }));
  Enter();
  AxQuestInstance* a = Accept(1);
  AxQuestInstance* b = Accept(2);
  // One entry after two acceptances shows that quest 2, which asks for no goods, announced
  // nothing.
  EXPECT_EQ(Notified(), (std::vector<int32_t>{13}));  // type 12 is counted but not marked
  EXPECT_EQ(scripts.Recorder().Count("FireEvent"), 1u);
  // The second argument takes part in the answer: the same goods are required for 2 and not for 1.
  EXPECT_TRUE(T().IsItemRequired(kGoods, 2));
  EXPECT_FALSE(T().IsItemRequired(kGoods, 1));
  EXPECT_FALSE(T().IsItemRequired(kOtherGoods, 2));

  T().OnQuestRemoved(b);  // no required items: nothing
  EXPECT_EQ(Notified().size(), 1u);
  T().OnQuestRemoved(a);
  // Removing the quest with the marked goods announces the change a second time, and the goods
  // stop being required.
  EXPECT_EQ(Notified(), (std::vector<int32_t>{13, 13}));
  const auto calls = scripts.Recorder().Calls("FireEvent");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args.at(0).text, "QuestRequiredItemChanged");
  EXPECT_FALSE(T().IsItemRequired(kGoods, 2));
}

}  // namespace
