// Live skills with the server: the synchronisation into the player's record (index, level-up
// events, the skill panel's live-skill slots), the craft answers handed to the scripts, and the
// craft and learn requests byte for byte, with the bag stacks they take.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/LiveSkillRecords.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "zqproto.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tabletest::LiveSkillRecord;

// These three are globals because the hooks below capture nothing. They outlive a single test, so
// SetUp resets them each time.
bool g_hasPanel = true;
// Keeps the types in the order of the calls, so a wrong order or a second placement shows as well.
std::vector<int32_t> g_placed;
int g_afterSync = 0;

// The 2201 body: the record and the level-up flag.
Bytes SyncBody(const Bytes& record, uint8_t levelUp) {
  // The flag is the one byte right after the record. A body cut short therefore loses the flag
  // first.
  Bytes body = record;
  body.push_back(levelUp);
  return body;
}

// Feeds raw sync bodies to the handler and looks at the results on three sides: the player's skill
// data, the events the scripts receive, and the hooks that place skills on the panel. The tests
// keep one player throughout, so each sync is compared with what the last one left behind.
class LiveSkillSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    g_hasPanel = true;
    g_placed.clear();
    g_afterSync = 0;
    LiveSkillHooks hooks;
    // The hook reads the global at each call, so a test can take the panel away between two syncs
    // without installing new hooks.
    hooks.hasSkillPanel = [] { return g_hasPanel; };
    hooks.addLiveSkill = [](int32_t type) { g_placed.push_back(type); };
    hooks.afterSync = [] { ++g_afterSync; };
    SetLiveSkillHooks(hooks);
    items.MainPlayer(1, 10);
    // Pairs of skill and root type: skills 1 and 2 belong to root type 2, skill 3 to root type 1.
    // GetBestLevel and GetBestMastery group by these.
    tabletest::LoadCraftSkills(items.tables, {{1, 2}, {2, 2}, {3, 1}});
    lua = &scripts.Recorder();
  }
  // Installs empty hooks, so no later test runs into the ones from here.
  void TearDown() override { SetLiveSkillHooks({}); }

  void Sync(const Bytes& record, uint8_t levelUp) {
    const Bytes body = SyncBody(record, levelUp);
    OnCraftSkillSync(body.data(), int(body.size()));
  }
  // To be called after a first sync only: before that the lookup gives null, and this would
  // dereference it.
  const AxLiveSpellData& Data() { return *FindLiveSpellData(itemtest::ItemTables::kPlayer); }
  // The "LiveSkillLevelUp" events as "type old new".
  std::vector<std::string> LevelUps() {
    std::vector<std::string> out;
    for (const auto& call : lua->Calls("FireEvent")) {
      // Other events come through FireEvent too, such as the one that follows each sync. They are
      // passed over here and counted separately by the test.
      if (call.args.empty() || call.args[0].text != "LiveSkillLevelUp") continue;
      std::string line;
      for (size_t i = 1; i < call.args.size(); ++i) line += (i > 1 ? " " : "") + std::to_string(int(call.args[i].number));
      out.push_back(line);
    }
    return out;
  }

  RecordingNetSystem net;
  itemtest::ItemTables items;
  RecordingScriptModule scripts{{"FireEvent", "AxNetCraftRsp", "AxNetCraftSkillRsp"}};
  LuaRecorder* lua = nullptr;
};

TEST_F(LiveSkillSystemTest, SyncsReplaceTheIndexAndAnnounceRisesWhenAsked) {
  EXPECT_EQ(FindLiveSpellData(itemtest::ItemTables::kPlayer), nullptr);
  struct Step {
    const char* what;
    Bytes record;
    uint8_t levelUp;
    bool panel;
    std::vector<std::string> levelUps;
    std::vector<int32_t> placed;
  };
  // The steps build on each other, so their order matters. In the third, skill 1 goes from 4 to 5
  // and gives "1 4 5". Skill 3 was missing before, counts as 0 and gives "3 0 3", and it alone is
  // placed because it is new. In the fifth, skills 2 and 3 rise, but without a panel there is
  // neither an event nor a placement.
  const std::vector<Step> steps = {
      {"a first sync without the flag", LiveSkillRecord({{1, 2, 40}}), 0, true, {}, {}},
      {"risen levels without the flag: no event", LiveSkillRecord({{1, 4, 50}}), 0, true, {}, {}},
      {"a new skill at 3 and a rise", LiveSkillRecord({{1, 5, 60}, {3, 3, 10}}), 1, true, {"1 4 5", "3 0 3"}, {3}},
      {"a fall is no level-up", LiveSkillRecord({{1, 2, 60}, {3, 3, 10}}), 1, true, {}, {}},
      {"no skill panel: nothing", LiveSkillRecord({{1, 2, 60}, {2, 1, 0}, {3, 4, 10}}), 1, false, {}, {}},
      {"learned at 0 is not placed", LiveSkillRecord({{2, 1, 0}, {1, 0, 0}}), 1, true, {}, {}},
  };
  uint32_t changes = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    lua->Clear();
    g_placed.clear();
    g_hasPanel = s.panel;
    Sync(s.record, s.levelUp);
    EXPECT_EQ(LevelUps(), s.levelUps);
    EXPECT_EQ(g_placed, s.placed);
    EXPECT_EQ(lua->Count("FireEvent") - s.levelUps.size(), 1u) << "one AxNetPlayerCraftSkillSync";
    // Each sync counts as one change, even one that lowers a level or finds no panel.
    EXPECT_EQ(Data().GetChangeCount(), ++changes);
  }
  EXPECT_EQ(g_afterSync, int(steps.size()));
  // The last record: skill 2 at 1, skill 1 at 0 (held, not learned); skill 3 gone.
  EXPECT_EQ(Data().GetLiveSkillLevel(2), 1);
  EXPECT_TRUE(Data().HasLearned(2));
  EXPECT_TRUE(Data().GetLiveSkill(1).bValid);
  EXPECT_FALSE(Data().HasLearned(1));
  // The last record no longer lists skill 3, which stood at 4. The answer is an empty skill and
  // not the old values, so a sync replaces the data and does not merge it.
  const AxSingleLiveSkill gone = Data().GetLiveSkill(3);
  EXPECT_FALSE(gone.bValid);
  EXPECT_EQ(gone.m_uiSkillLevel, 0u);
  EXPECT_EQ(Data().GetLiveSkillMastery(3), 0);
}

TEST_F(LiveSkillSystemTest, TheIndexKeepsTheFirstOfATypeAndReadsNoEntryPastTheArray) {
  // Type 1 comes twice. The first entry with 7 and 70 counts, and the second is ignored although
  // it is higher, so two skills remain.
  Sync(LiveSkillRecord({{1, 7, 70}, {1, 9, 90}, {2, 3, 30}}), 0);
  EXPECT_EQ(Data().GetLiveSkillLevel(1), 7);
  EXPECT_EQ(Data().GetLiveSkillMastery(1), 70);
  EXPECT_EQ(Data().GetSkills().size(), 2u);
  // Root type 2 holds skills 1 and 2, root type 1 skill 3 (not held); 0 is any type.
  EXPECT_EQ(Data().GetBestLevel(2), 7);
  EXPECT_EQ(Data().GetBestMastery(0), 70);
  EXPECT_EQ(Data().GetBestLevel(1), 0);

  // skill_num beyond 32, negative, or past a short body: at most the entries the body holds.
  const struct {
    int64_t count;
    // The cut of 24 + 9 * 2 + 4 = 46 bytes leaves two whole entries of 9 bytes and a piece of the
    // third, which must not be read. A cut of 10 ends before the entries start.
    size_t cut;  // body bytes kept (0: all)
    size_t skills;
  } cases[] = {{33, 0, 32}, {-1, 0, 32}, {0, 0, 0}, {5, 24 + 9 * 2 + 4, 2}, {5, 10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill_num " << c.count << " cut " << c.cut);
    Bytes record(AxLiveSpellData::kRecordSize, 0);
    tabletest::PutLe32(record, AxLiveSpellData::kSkillNumAt, uint32_t(c.count));
    // Fills all 32 entries with types of their own, 10 to 41. With repeated types the index would
    // drop some, and its size would not tell how many entries were read.
    for (size_t i = 0; i < AxLiveSpellData::kMaxSkills; ++i) {
      const size_t at = AxLiveSpellData::kSkillArrAt + i * AxLiveSpellData::kSkillSize;
      record[at] = uint8_t(i + 10);
      tabletest::PutLe32(record, at + 1, 1);
    }
    Bytes body = SyncBody(record, 1);
    if (c.cut) body.resize(c.cut);
    OnCraftSkillSync(body.data(), int(body.size()));
    EXPECT_EQ(Data().GetSkills().size(), c.skills);
    // Reads the uncut record, so the cut plays no part here. A count of -1 is 4 294 967 295 as an
    // unsigned number and is held to 32, and 5 gives 5.
    EXPECT_EQ(AxLiveSpellData::ReadEntries(record.data(), record.size()).size(), c.count == 0 ? 0u : std::min<size_t>(32, size_t(uint32_t(c.count))));
  }
}

TEST_F(LiveSkillSystemTest, CraftAnswersGoToTheScriptsAsNumbers) {
  CRAFT_RSP craft{-7, -106013};
  OnCraftRsp(&craft, int(sizeof craft));
  // Three single bytes and a 32-bit number without padding. FE FF FF FF is -2 with the low byte
  // first, so the sign must survive on the way to the script.
  const uint8_t learn[7] = {3, 1, 2, 0xFE, 0xFF, 0xFF, 0xFF};
  OnCraftSkillRsp(learn, int(sizeof learn));
  OnCraftRsp(learn, 2);  // a short body reads zero
  const auto calls = lua->Calls();
  ASSERT_EQ(calls.size(), 3u);
  auto numbers = [](const LuaRecorder::Call& c) {
    std::vector<double> out;
    for (const auto& a : c.args) out.push_back(a.number);
    return out;
  };
  EXPECT_EQ(calls[0].name, "AxNetCraftRsp");
  EXPECT_EQ(numbers(calls[0]), (std::vector<double>{-7, -106013}));
  EXPECT_EQ(calls[1].name, "AxNetCraftSkillRsp");
  EXPECT_EQ(numbers(calls[1]), (std::vector<double>{3, 1, 2, -2}));
  // The two bytes 03 01 are filled up with zeros to 0x0103, and the second number, which has no
  // bytes at all, is 0.
  EXPECT_EQ(numbers(calls[2]), (std::vector<double>{0x0103, 0}));
}

// Adds what a craft needs to the skill fixture: goods, a bag with stacks, one recipe and a learned
// skill. The base SetUp has to run first, because it makes the player whose bag and skills are
// filled here.
class CraftRequestTest : public LiveSkillSystemTest {
protected:
  void SetUp() override {
    LiveSkillSystemTest::SetUp();
    items.LoadGoods({{500, "图纸", 1, 0, 1, 99}, {600, "料", 1, 0, 1, 99}, {700, "金", 1, 0, 1, 99}});
    SetItemManager(&manager);
    items.tables.Store().Add(6, itemtest::ItemTables::kPlayer, bag);
    // Goods bag places 0..: a drawing, stacks of 10 and 5 job material, the metal.
    Put(500, 1, 0);
    Put(600, 10, 1);
    // With the stack before it this makes 15 of goods 600, split over places 1 and 4. A need of 12
    // must therefore draw on both.
    Put(600, 5, 4);
    Put(700, 3, 6);
    auto w = tabletest::StoredTables::Writer<CraftRecipeTable>();
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, 88);
    w.PutI32(r, 8, 1);
    w.PutI32(r, 48, 2);
    // The last two numbers of a row are the goods and the count needed: 1 of 500, 12 of 600 and 3
    // of 700. The rows lie 20 bytes apart, and 16 of those bytes are written.
    const int32_t mats[3][4] = {{1, AXE_ENM_CRAFT_ITEM_PHY_RECIPE, 500, 1}, {1, AXE_ENM_CRAFT_ITEM_PHY_JOB, 600, 12},
                                {2, AXE_ENM_CRAFT_ITEM_PHY_METAL, 700, 3}};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 4; ++k) w.PutI32(r, 104 + 20 * i + 4 * k, mats[i][k]);
    items.tables.Load<CraftRecipeTable>(w);
    // The player must hold skill 1 before a recipe can match. A request for skill 2, which is not
    // held, ends in AX_CRAFT_NO_RECIPE.
    Sync(LiveSkillRecord({{1, 3, 0}}), 0);
    net.Clear();
  }
  void TearDown() override {
    SetItemManager(nullptr);
    LiveSkillSystemTest::TearDown();
  }
  void Put(uint32_t goods, uint8_t count, int32_t place) {
    // Static, so the number runs on over all the tests and no two items get the same guid.
    static uint64_t guid = 0x9000;
    ZQItem* item = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{count, 0}).TypeId(goods).Guid(++guid).Record(), 1);
    ASSERT_NE(item, nullptr);
    // SetItem below is given no place, so the item must carry its slot before it goes into the
    // bag.
    item->SetSlot(GeBagInfoData::kGoodsFirst + place);
    bag->SetItem(item);
  }

  ZQItemManager manager;
  GeBagInfoData* bag = new GeBagInfoData();
};

TEST_F(CraftRequestTest, APhysicalCraftSendsItsStacksByteForByte) {
  const AxCraftPhyReq req{1, 0, 500, 1, 0, 9, 700, 3, 600, 12};  // StuffNum without StuffId is dropped
  ASSERT_EQ(AxSendCraftPhyReq(req), AX_CRAFT_SENT);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 2195);
  // The record has the recipe at 8, the number of stacks at 12 and entries of 12 bytes from 16 on,
  // and 16 + 32 * 12 = 400. Bytes not set below must be zero in the message too.
  Bytes golden(400, 0);
  tabletest::PutLe32(golden, 8, 88);
  tabletest::PutLe32(golden, 12, 4);
  // Drawing, metal, then the job material: 10 from place 1 and 2 from place 4.
  const uint32_t mats[4][3] = {{2, 0, 1}, {2, 6, 3}, {2, 1, 10}, {2, 4, 2}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) tabletest::PutLe32(golden, 16 + 12 * i + 4 * k, mats[i][k]);
  EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + std::min<size_t>(400, sent[0].body.size())), golden);
}

TEST_F(CraftRequestTest, RequestsThatCannotBeCoveredSendNothing) {
  const struct {
    const char* what;
    AxCraftPhyReq req;
    int32_t result;
  } cases[] = {
      {"no matching recipe", {1, 0, 500, 1, 0, 0, 700, 2, 600, 12}, AX_CRAFT_NO_RECIPE},
      {"a skill the player lacks", {2, 0, 500, 1, 0, 0, 700, 3, 600, 12}, AX_CRAFT_NO_RECIPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AxSendCraftPhyReq(c.req), c.result);
  }
  // The bag holds 10 + 5 = 15, so 16 is one too many and 15 just enough. The next line adds an
  // entry with goods 0 and one with count 0, and both are skipped without an error.
  EXPECT_EQ(SendCraftRequest({{600, 16}}, 88), AX_CRAFT_ITEM_SHORT);
  EXPECT_EQ(SendCraftRequest({{600, 15}, {0, 4}, {500, 0}}, 88), AX_CRAFT_SENT);
  net.Clear();
  // 31 stacks are sent, 32 and more refused: 33 materials of one stack each.
  for (int32_t place = 10; place < 43; ++place) Put(500, 1, place);
  EXPECT_EQ(SendCraftRequest({{500, 32}}, 88), AX_CRAFT_TOO_MANY_SLOTS);
  // The drawing at place 0 and the 33 new ones make 34 stacks of one. The goods would suffice, so
  // the refusal is about the number of stacks and not about a shortage.
  EXPECT_EQ(SendCraftRequest({{500, 34}}, 88), AX_CRAFT_TOO_MANY_SLOTS);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(SendCraftRequest({{500, 31}}, 88), AX_CRAFT_SENT);
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].body[12], 31);
  net.Clear();
  // Without the recipe table both kinds of craft request answer AX_CRAFT_NO_DATA, which keeps a
  // missing table apart from a recipe that does not match.
  items.tables.Remove<CraftRecipeTable>();
  EXPECT_EQ(AxSendCraftPhyReq({1, 0, 500, 1, 0, 0, 700, 3, 600, 12}), AX_CRAFT_NO_DATA);
  EXPECT_EQ(AxSendCraftEngReq({1, 0, 900, 1, 0, 0, 0, 9}), AX_CRAFT_NO_DATA);
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(CraftRequestTest, ALearnRequestIsNineteenBytes) {
  AxSendLearnLiveSkill(0x103, 2, 0x201, true, 0x0102030405060708ull, 77);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 2202);
  // The 64-bit id goes first although it is the fifth argument, low byte first, followed by 77 in
  // four bytes. The remaining seven bytes hold the other arguments, 8 + 4 + 7 = 19 in all.
  const Bytes golden = {8, 7, 6, 5, 4, 3, 2, 1, 77, 0, 0, 0, 3, 1, 2, 1, 0, 0, 0};
  // The body may be longer than the record but not shorter, or the range of 19 bytes below would
  // run past its end.
  ASSERT_GE(sent[0].body.size(), golden.size());
  EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + 19), golden);
}

}  // namespace
