// The worn soul gem's information provider and its messages: the row's description along the
// level chain, the synchronisation's events, matrix durability, practice figures and requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/handlers/SoulGemHandlers.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/BuffTableFiles.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace soulgemtest {

// Checks the worn soul gem's provider and the two supports for exchanging and realizing gems,
// driven directly or through the message handlers. The tests build a SoulGemFixture, which fills
// small tables, a bag and an item manager for one player and records script calls and sent
// messages. A test then feeds in a sync or an answer and reads the result from the provider's info
// record, the recorded events or the bytes sent. The provider is one shared instance, so the
// fixture resets it before and after each test.
constexpr uint64_t kGemOwner = 0x10000000088ull;

// One row of the soul gem table, holding the columns in which the test rows differ. The fixture's
// constructor writes the remaining columns with the same value for each row.
struct SoulGemRow {
  int32_t id;
  const char* name;
  int32_t level;
  // Id of the row for the next level. 0 ends the chain, as in row 4.
  int32_t next;
  int32_t capacity;
  // Kept in 64 bits: row 4 stores 5 << 32, whose low 32 bits are all zero, so a truncated read
  // would give 0.
  int64_t spiritForLevelUp;
  int32_t eot;
  int32_t relation;
};

// A chain 1 -> 2 -> 3 -> 4: the over-time buff changes at 3, the relation buff at 2; row 9 names
// itself as its next row; row 8 names a relation buff that does not exist.
const SoulGemRow kRows[] = {
    {1, "灵甲", 1, 2, 100, 1000, 300, 500}, {2, "灵乙", 2, 3, 100, 2000, 300, 501},
    {3, "灵丙", 3, 4, 0, 3000, 301, 501},   {4, "灵丁", 4, 0, 100, int64_t(5) << 32, 301, 501},
    {9, "环", 9, 9, 100, 10, 300, 500},     {8, "缺", 8, 0, 100, 10, 300, 999},
};

// Everything a soul gem test needs around the provider. Members go in reverse order of
// declaration, so the item manager outlives the tables, the recorders and the network.
struct SoulGemFixture {
  ZQItemManager items;
  // Script functions the recorder knows from the start. A test that needs another, such as
  // SKGMUpgradeResponse, defines it itself.
  RecordingScriptModule scripts{{"FireEvent", "SKGMInfoPanelSync", "AxUIShowGameInfo"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  GeBagInfoData* bag = new GeBagInfoData();
  // Raised before each use, so the first item made gets 701 and no two items of a test share an
  // id.
  uint64_t guid = 700;

  SoulGemFixture() {
    SetTestMainPlayerId(kGemOwner);
    GetOrCreateBaseInfoData(kGemOwner)->SetLevel(10);
    SetItemManager(&items);
    tables.Store().Add(6, kGemOwner, bag);
    AxSKGMInfoPovider::Instance().Reset();
    auto w = tabletest::StoredTables::Writer<AxShikigamiTable>();
    for (const SoulGemRow& row : kRows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, row.id);
      w.PutText(r, 4, row.name);
      w.PutI32(r, 8, row.level);
      w.PutI32(r, 16, row.next);
      w.PutText(r, 20, "说明");
      w.PutI32(r, 32, row.capacity);
      w.PutI64(r, 44, row.spiritForLevelUp);
      w.PutI32(r, 80, 30);
      // Names the spell row stored further down. Its 1500 at column 128 comes back from FillInfo
      // as a cooldown of 1.5.
      w.PutI32(r, 112, 900);
      w.PutI32(r, 116, row.eot);
      w.PutI32(r, 120, row.relation);
      w.PutI32(r, 124, 77);
      w.PutI32(r, 128, 3);
    }
    tables.Load<AxShikigamiTable>(w);
    auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
    const size_t s = spells.AddRecord();
    spells.PutI32(s, 0, 900);
    spells.PutI32(s, 128, 1500);
    tables.Load<AxDataResSpellTable>(spells);
    // The over-time buffs 300 and 301 differ in name and level alone, and their 2500 comes back as
    // an interval of 2.5. The second list holds the relation buffs 500 and 501. There is no 999,
    // which is why row 8 cannot be filled.
    bufftest::PutBuffFiles({{300, "灼烧", 2, 2500, 3, 40, 90}, {301, "烈焰", 3, 2500, 3, 40, 90}},
                           {{500, "连携", "同心", 5}, {501, "合击", "同心", 6}});
    EXPECT_TRUE(bufftest::LoadBuffTable(tables.Store()));
    // Cleared last, so that script calls made during the setup do not count. The durability test
    // expects no recorded call at all at its start.
    scripts.Recorder().Clear();
  }
  // Undoes the shared state while the members still exist: the body runs before they are
  // destroyed, so the global item manager pointer is gone before items is.
  ~SoulGemFixture() {
    AxSKGMInfoPovider::Instance().Reset();
    SetItemManager(nullptr);
    SetTestMainPlayerId(0);
  }

  // A soul gem of the row worn in slot 17 (replacing the one there); its handle.
  uint32_t Wear(uint32_t rowId) {
    SHIKIGAMI_EQUIP_PRO pro{};
    pro.sk_id = rowId;
    // A durability other than the ones the tests send, so a sync of 12 or 0 is visible as a
    // change.
    pro.matrix_durability = 50;
    ZQItem* item = new AxShikigamiEquip(ItemProWriter().TypeId(60).Guid(++guid).Shikigami(pro).Record());
    // The slot has to be on the item before the bag takes it, since SetItem is given no slot of
    // its own.
    item->SetSlot(AxSKGMInfoPovider::kSoulGemSlot);
    bag->SetItem(items.AddItem(item, 0));
    return item->GetHandle();
  }

  // The events of the name, each as its numbers.
  std::vector<std::vector<double>> Events(const char* name) const {
    std::vector<std::vector<double>> out;
    for (const LuaRecorder::Call& c : scripts.Events(name)) {
      std::vector<double> args;
      // Argument 0 is the event's name and is skipped. An event without numbers still adds an
      // empty list, so the size of the result counts the events.
      for (size_t i = 1; i < c.args.size(); ++i) args.push_back(c.args[i].number);
      out.push_back(args);
    }
    return out;
  }

  // Levels 1 to 4 give got x level and cost cost x level; attenuation rows (count, percent).
  void Practice(int64_t got, int64_t cost, const std::vector<std::vector<int32_t>>& attenuation) {
    tables.Load<AxSKGMPracticeGotExpTable>(PerLevel<AxSKGMPracticeGotExpTable>(got));
    tables.Load<AxSKGMPracticeSealExpCostTable>(PerLevel<AxSKGMPracticeSealExpCostTable>(cost));
    auto a = tabletest::StoredTables::Writer<AxSKGMPractiExpCostAttenuationTable>();
    for (const auto& fields : attenuation) {
      const size_t r = a.AddRecord();
      a.PutI32(r, 0, fields[0]);
      a.PutI32(r, 4, fields[1]);
    }
    tables.Load<AxSKGMPractiExpCostAttenuationTable>(a);
  }
  // Serves the gained and the cost table alike, because both are written as a 32-bit level at 0
  // and a 64-bit value at 4. With 1000 the rows hold 1000, 2000, 3000 and 4000.
  template <class C>
  static rbin::RbinTableWriter PerLevel(int64_t value) {
    auto w = tabletest::StoredTables::Writer<C>();
    for (int32_t level = 1; level <= 4; ++level) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, level);
      w.PutI64(r, 4, value * level);
    }
    return w;
  }
};

AxSKGMInfoPovider& Provider() { return AxSKGMInfoPovider::Instance(); }

// Lays out a sync message of 44 bytes by offset. Bytes 12 to 23 stay zero, and the sync type fills
// the last four bytes, so a body one byte shorter cuts into it.
std::vector<uint8_t> SyncBody(uint32_t row, uint32_t state, uint64_t spirit, uint32_t soul, uint32_t syncType) {
  std::vector<uint8_t> b(44, 0);
  PutLeU64(b.data(), 0, kGemOwner);
  PutLeU32(b.data(), 8, row);
  PutLeU32(b.data(), 24, state);
  PutLeU64(b.data(), 28, spirit);
  PutLeU32(b.data(), 36, soul);
  PutLeU32(b.data(), 40, syncType);
  return b;
}

}  // namespace soulgemtest

using namespace soulgemtest;

TEST(AxSKGMInfoPovider, FillsTheRowAndFindsTheNextLevelOfEachBuffAlongTheChain) {
  SoulGemFixture f;
  AxSKGMInfo info;
  ASSERT_TRUE(Provider().FillInfo(info, 1));
  EXPECT_STREQ(info.szName, "灵甲");
  EXPECT_STREQ(info.szDesc, "说明");
  EXPECT_EQ(info.iLevel, 1);
  EXPECT_EQ(info.iSoul_capacity, 100);
  EXPECT_EQ(info.iSpiritForLevelUp, 1000);
  EXPECT_EQ(info.iAffect_duration, 30);
  EXPECT_EQ(info.iAppearance_id, 77);
  EXPECT_EQ(info.practiceDailyMax, 3);
  EXPECT_FLOAT_EQ(info.fCooldownTime, 1.5f);
  EXPECT_STREQ(info.szEotName, "灼烧");
  EXPECT_FLOAT_EQ(info.eotInterval, 2.5f);
  EXPECT_EQ(info.targets, 3);
  EXPECT_EQ(info.eotLevel, 2);
  EXPECT_EQ(info.minDamage, 40);
  EXPECT_EQ(info.maxDamage, 90);
  // The level of the first later row with another over-time buff: row 2 still has 300, row 3 has
  // 301, so the answer is 3.
  EXPECT_EQ(info.nextEotSKGMLevel, 3);
  EXPECT_STREQ(info.cbeName, "连携");
  EXPECT_STREQ(info.cbeDesc, "同心");
  EXPECT_EQ(info.cbeLevel, 5);
  // Found separately from the over-time buff: row 2 already has 501 in place of 500.
  EXPECT_EQ(info.nextCbeSKGMLevel, 2);
  EXPECT_EQ(info.localTableId, 0u) << "state fields are not written";

  struct Case {
    uint32_t row;
    bool filled;
    int32_t nextEot, nextCbe;
    int64_t spiritForLevelUp;
  };
  // A failed fill can leave values behind: row 8 reports false but its level-up spirit of 10 has
  // been written, while the unknown row 99 leaves the record at its zeros.
  const Case cases[] = {
      {3, true, 0, 0, 3000},                  // the chain ends before either buff changes
      {4, true, 0, 0, int64_t(5) << 32},      // whole above 32 bits
      {9, true, 0, 0, 10},                    // a row naming itself: the walk stops
      {8, false, 0, 0, 10},                   // its relation buff is missing
      {99, false, 0, 0, 0},                   // no row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // A new record per case, so a value left by the row before cannot pass for a result.
    AxSKGMInfo one;
    EXPECT_EQ(Provider().FillInfo(one, c.row), c.filled);
    EXPECT_EQ(one.nextEotSKGMLevel, c.nextEot);
    EXPECT_EQ(one.nextCbeSKGMLevel, c.nextCbe);
    EXPECT_EQ(one.iSpiritForLevelUp, c.spiritForLevelUp);
  }
  // The table is looked up at the call: row 1, filled at the start of the test, now fails.
  f.tables.Remove<AxShikigamiTable>();
  EXPECT_FALSE(Provider().FillInfo(info, 1));
}

TEST(AxSKGMInfoPovider, SyncFiresExperienceOnlyForTheSameGemAndSumsTheSkippedRows) {
  SoulGemFixture f;
  const uint32_t gem = f.Wear(1);
  // The first sync of a gem: no experience even though the spirit grew from 0.
  Provider().OnSyncInfo(1, 1, 600, 55, 2);
  EXPECT_TRUE(f.Events("SKGMExpExchange").empty());
  EXPECT_EQ(f.Events("SKGMStateChange"), (std::vector<std::vector<double>>{{1}}));
  // The soul is told to the script in whole tenths of the row's capacity: 55 of 100 gives 5, and
  // the 100 of the next sync gives 10.
  EXPECT_EQ(f.Events("SKGMSoulChange"), (std::vector<std::vector<double>>{{5}}));
  EXPECT_EQ(f.scripts.Recorder().Count("SKGMInfoPanelSync"), 1u);
  // The handle is remembered because the next sync compares it with the worn gem to decide whether
  // a gain in spirit counts as experience.
  EXPECT_EQ(Provider().GetLastHandle(), gem);
  EXPECT_TRUE(Provider().HasSKGM());
  EXPECT_EQ(Provider().GetInfo().spirit, 600);
  EXPECT_STREQ(Provider().GetInfo().szName, "灵甲");

  f.scripts.Recorder().Clear();
  Provider().OnSyncInfo(1, 1, 900, 100, 2);  // same row, more spirit
  // 900 - 600 = 300, followed by the sync type of the message.
  EXPECT_EQ(f.Events("SKGMExpExchange"), (std::vector<std::vector<double>>{{300, 2}}));
  EXPECT_EQ(f.Events("SKGMSoulChange"), (std::vector<std::vector<double>>{{10}}));

  // Two levels up: the level-up spirit of rows 1 and 2 counts, 100 - 900 + 1000 + 2000.
  f.scripts.Recorder().Clear();
  Provider().OnSyncInfo(3, 1, 100, 7, 4);
  EXPECT_EQ(f.Events("SKGMExpExchange"), (std::vector<std::vector<double>>{{2200, 4}}));
  EXPECT_EQ(f.Events("SKGMLevelUp"), (std::vector<std::vector<double>>{{3}}));
  EXPECT_EQ(f.Events("SKGMSoulChange"), (std::vector<std::vector<double>>{{0}})) << "capacity 0";
  EXPECT_EQ(Provider().GetInfo().iLevel, 3);

  // Another gem worn: a new handle, no experience however the spirit grew.
  f.Wear(3);
  f.scripts.Recorder().Clear();
  // Row 3 is unchanged and the spirit goes from 100 to 5000, which would be a gain of 4900 for the
  // former gem. The new handle alone keeps the event from firing.
  Provider().OnSyncInfo(3, 1, 5000, 7, 4);
  EXPECT_TRUE(f.Events("SKGMExpExchange").empty());

  // State 0: no gem; the other fields stay.
  f.scripts.Recorder().Clear();
  Provider().OnSyncInfo(3, 0, 0, 0, 0);
  EXPECT_FALSE(Provider().HasSKGM());
  EXPECT_EQ(Provider().GetInfo().state, 0u);
  // The message said 0, yet the 5000 of the sync before remains: with state 0 the spirit is not
  // taken over.
  EXPECT_EQ(Provider().GetInfo().spirit, 5000);
  EXPECT_EQ(f.Events("SKGMStateChange"), (std::vector<std::vector<double>>{{0}}));
  EXPECT_EQ(f.scripts.Recorder().Count("SKGMInfoPanelSync"), 0u);
}

TEST(AxSKGMInfoPovider, CanGetExpByLevelAndSpirit) {
  SoulGemFixture f;
  // Wearing the item does not tell the provider about it. HasSKGM and CanGetExp depend on a sync
  // having arrived.
  f.Wear(3);
  EXPECT_FALSE(Provider().CanGetExp()) << "no gem yet";
  struct Case {
    uint8_t playerLevel;
    uint64_t spirit;
    bool can;
  };
  // Row 3: level 3, level-up spirit 3000.
  const Case cases[] = {{5, 2999, true}, {4, 2998, true}, {4, 2999, false}, {3, 0, true}, {4, 5000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.playerLevel));
    GetOrCreateBaseInfoData(kGemOwner)->SetLevel(c.playerLevel);
    Provider().OnSyncInfo(3, 1, c.spirit, 0, 0);
    // At player level 4, one above the gem, the spirit must stay below 3000 - 1: 2998 passes, 2999
    // does not. At player level 5 even 2999 passes.
    EXPECT_EQ(Provider().CanGetExp(), c.can) << c.spirit;
  }
}

TEST(AxSKGMInfoPovider, MatrixDurabilityReachesTheWornGemAndZeroBreaksIt) {
  SoulGemFixture f;
  Provider().SetMatrixDuration(0);
  EXPECT_TRUE(f.scripts.Recorder().Calls().empty()) << "no gem worn";
  const uint32_t handle = f.Wear(1);
  // The cast holds because Wear makes an AxShikigamiEquip. Reading through the manager shows that
  // the durability lands on the item itself, going from 50 to 12.
  const auto* gem = static_cast<const AxShikigamiEquip*>(f.items.FindItem(handle));
  Provider().SetMatrixDuration(12);
  EXPECT_EQ(gem->GetPro().matrix_durability, 12u);
  EXPECT_TRUE(f.Events("SKGMMatrixBrokenEvent").empty());
  for (int i = 0; i < 2; ++i) Provider().SetMatrixDuration(0);
  EXPECT_EQ(f.Events("SKGMMatrixBrokenEvent").size(), 2u) << "once per sync of 0";
  // One refresh for the 12 and one for each of the two zeros. The call made before a gem was worn
  // adds none.
  EXPECT_EQ(f.scripts.Recorder().Count("SKGMInfoPanelSync"), 3u);
}

TEST(AxSKGMInfoPovider, PracticeFiguresFollowTheLevelAndTheAttenuationOfTheNextPractice) {
  SoulGemFixture f;
  f.Wear(3);
  Provider().OnSyncInfo(3, 1, 0, 0, 0);
  Provider().OnGetAbsorbInfoRsp(4);
  EXPECT_EQ(Provider().GetInfo().practiceTodayTimes, 4);
  EXPECT_EQ(Provider().GetInfo().practiceGotExp, 0.0) << "without the three tables only the count";

  // Level 3 takes three times each base value: a gain of 9 << 32, which needs more than 32 bits,
  // and a cost of 3000. The third argument lists practice numbers with their percentages.
  f.Practice(int64_t(3) << 32, 1000, {{1, 50}, {2, -5}, {3, 0}});
  struct Case {
    int32_t count;
    double cost;
  };
  // The attenuation of practice count + 1; level 3 costs 3000.
  const Case cases[] = {{0, 4500}, {1, 0}, {2, 3000}, {7, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    f.scripts.Recorder().Clear();
    Provider().OnGetAbsorbInfoRsp(c.count);
    EXPECT_EQ(Provider().GetInfo().practiceGotExp, double(int64_t(9) << 32));
    // The percentage is added to the 3000. Count 0 means practice 1 with 50, so 4500; count 1
    // means practice 2 with -5, which costs 0 rather than 5 percent less; practice 3 adds 0, and
    // practice 8 has no row, so both cost 3000.
    EXPECT_EQ(Provider().GetInfo().practiceExpCost, c.cost);
    EXPECT_EQ(f.scripts.Recorder().Count("SKGMInfoPanelSync"), 1u);
  }
}

TEST(AxSKGMInfoPovider, PracticeRequestsCarryThePlayerAndTheOperation) {
  SoulGemFixture f;
  ASSERT_TRUE(f.net.ok());
  Provider().QueryTodayPracticeInfo();
  Provider().CommitPractice();
  const auto sent = f.net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(sent[i].id, SCENE_MSGID_SHIKIGAMI_OPERATE_REQ);
    ASSERT_GE(sent[i].body.size(), 28u);  // the decoded record within the table's buffer
    EXPECT_EQ(GetLeU64(sent[i].body.data(), 0), kGemOwner);
    // The operation at offset 8 tells the two requests apart: 5 asks for today's practices, 4
    // commits one. The owner's id before it has bits above 32, so a cut id would fail the check.
    EXPECT_EQ(GetLeU32(sent[i].body.data(), 8), i == 0 ? 5u : 4u);
    EXPECT_EQ(std::vector<uint8_t>(sent[i].body.begin() + 12, sent[i].body.begin() + 28), std::vector<uint8_t>(16, 0));
  }
  f.net.SetConnected(false);
  f.net.Clear();
  Provider().CommitPractice();
  EXPECT_TRUE(f.net.Sent().empty());
}

TEST(SoulGemHandlers, MessagesReachTheProviderAndShortBodiesAreRefused) {
  SoulGemFixture f;
  f.Wear(1);
  std::vector<uint8_t> sync = SyncBody(1, 1, 10, 20, 0);
  On_SCENE_MSGID_SHIKIGAMI_SYNC_INFO(sync.data(), int(sync.size()) - 1);
  EXPECT_FALSE(Provider().HasSKGM()) << "a short sync";
  On_SCENE_MSGID_SHIKIGAMI_SYNC_INFO(sync.data(), int(sync.size()));
  EXPECT_EQ(Provider().GetInfo().localTableId, 1u);
  EXPECT_EQ(Provider().GetInfo().soul, 20u);

  const uint8_t zero[4] = {};
  On_SCENE_MSGID_MATRIX_DUR_SYNC(zero, 3);
  EXPECT_TRUE(f.Events("SKGMMatrixBrokenEvent").empty());
  On_SCENE_MSGID_MATRIX_DUR_SYNC(zero, 4);
  EXPECT_EQ(f.Events("SKGMMatrixBrokenEvent").size(), 1u);

  // Builds an answer of 24 bytes with the operation at 8, the result at 12 and a 64-bit value at
  // 16. The first eight bytes stay zero.
  const auto answer = [](int32_t type, int32_t ret, uint64_t exp) {
    std::vector<uint8_t> b(24, 0);
    PutLeU32(b.data(), 8, uint32_t(type));
    PutLeU32(b.data(), 12, uint32_t(ret));
    PutLeU64(b.data(), 16, exp);
    return b;
  };
  std::vector<uint8_t> gained = answer(4, 0, uint64_t(7) << 32);
  On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP(gained.data(), int(gained.size()));
  std::vector<uint8_t> refused = answer(4, -3, 99);
  On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP(refused.data(), int(refused.size()));
  EXPECT_EQ(f.Events("SKGMPracticeGotExp"), (std::vector<std::vector<double>>{{double(uint64_t(7) << 32)}}));
  // For operation 5 the result field carries the count of practices, here 6, and not an error
  // code.
  std::vector<uint8_t> count = answer(5, 6, 0);
  On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP(count.data(), int(count.size()) - 1);
  EXPECT_EQ(Provider().GetInfo().practiceTodayTimes, 0) << "a short answer";
  On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP(count.data(), int(count.size()));
  EXPECT_EQ(Provider().GetInfo().practiceTodayTimes, 6);
}

// Outside the world there is no companion: the companion panel shows the state texts of 0 and
// its experience line stays.
TEST(SoulGemHandlers, SyncWithoutACompanionShowsTheStateOfNone) {
  SoulGemFixture f;
  // Installs itself as the game interface for its own lifetime. It is declared after the fixture
  // and therefore goes first.
  struct Panel : GameInterface {
    std::vector<std::string> calls;
    Panel() { SetGameInterface(this); }
    ~Panel() override { SetGameInterface(nullptr); }
    void ShowCompanionState(bool has, int32_t res, int32_t state, int64_t soul) override {
      calls.push_back(std::to_string(has) + " " + std::to_string(res) + " " + std::to_string(state) + " " +
                      std::to_string(soul));
    }
    void RefreshCompanionExp() override { calls.push_back("exp"); }
  } panel;
  f.Wear(1);
  std::vector<uint8_t> sync = SyncBody(1, 2, 10, 20, 0);
  On_SCENE_MSGID_SHIKIGAMI_SYNC_INFO(sync.data(), int(sync.size()));
  // The sync carries state 2, but without a companion the panel is given 0. The soul of 20 still
  // comes from the message, and there is no "exp" entry because the experience line is not
  // refreshed.
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"0 1 0 20"}));
}

namespace soulgemtest {

// A soul gem of type 60 (exchanged for 61) or 62 (no exchange row) in a bag slot; its handle.
uint32_t BagGem(SoulGemFixture& f, uint32_t type, int32_t slot) {
  SHIKIGAMI_EQUIP_PRO pro{};
  pro.sk_id = 1;
  // Both types make an item of the same class, so it is the exchange table alone that lets one be
  // upgraded and not the other.
  ZQItem* item = new AxShikigamiEquip(ItemProWriter().TypeId(type).Guid(++f.guid).Shikigami(pro).Record());
  item->SetSlot(slot);
  f.bag->SetItem(f.items.AddItem(item, 0));
  return item->GetHandle();
}

// Holds the single exchange 60 to 61. Type 62 has no row, which UpgradeTest answers with -4.
void PutExchangeRows(SoulGemFixture& f) {
  auto w = tabletest::StoredTables::Writer<AxSKGMExchangeTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 60);
  w.PutI32(r, 4, 61);
  f.tables.Load<AxSKGMExchangeTable>(w);
}

}  // namespace soulgemtest

TEST(AxSKGMUpgradeSupport, TestsTheItemAndSendsTheExchangeOfItsBagPosition) {
  SoulGemFixture f;
  ASSERT_TRUE(f.net.ok());
  PutExchangeRows(f);
  ZQItem* plain = new GeEquipData(ItemProWriter().TypeId(500).Guid(++f.guid).Equip(NORMAL_EQUIP_PRO{}).Record());
  plain->SetSlot(21);
  f.bag->SetItem(f.items.AddItem(plain, 0));
  const uint32_t stuck = BagGem(f, 62, 22), upgradable = BagGem(f, 60, 27);
  AxSKGMUpgradeSupport& upgrade = AxSKGMUpgradeSupport::Instance();
  const struct {
    const char* what;
    uint32_t handle;
    // Either the type the gem turns into or a negative code: -2 for something that is no soul gem,
    // -4 for a gem without an exchange.
    int32_t answer;
  } cases[] = {{"an unknown item", 0xFFFF, -2}, {"normal equipment", plain->GetHandle(), -2},
               {"a gem without exchange row", stuck, -4}, {"a gem with one", upgradable, 61}};
  for (const auto& c : cases) EXPECT_EQ(upgrade.UpgradeTest(c.handle), c.answer) << c.what;
  EXPECT_EQ(upgrade.GetAutosetEquip(), upgradable) << "the first that passes";

  // Refused before anything is sent, as the empty list of messages shows.
  EXPECT_FALSE(upgrade.CommitUpgrade(stuck));
  EXPECT_TRUE(f.net.Sent().empty());
  EXPECT_TRUE(upgrade.CommitUpgrade(upgradable));
  const auto sent = f.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, SCENE_MSGID_SHIKIGAMI_OPERATE_REQ);
  ASSERT_GE(sent[0].body.size(), 28u);
  int32_t kind = 0;
  uint16_t position = 0;
  // The request carries the position inside the bag, not the slot number, so slot 27 is converted
  // before the comparison.
  ASSERT_TRUE(GeBagInfoData::FromSlot(27, kind, position));
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 0), kGemOwner);
  EXPECT_EQ(GetLeU32(sent[0].body.data(), 8), 3u);
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 12), 0u) << "no NPC talked to";
  EXPECT_EQ(GetLeI32(sent[0].body.data(), 20), -1) << "no NPC function manager";
  EXPECT_EQ(GetLeU32(sent[0].body.data(), 24), position);
  f.net.SetConnected(false);
  EXPECT_FALSE(upgrade.CommitUpgrade(upgradable)) << "a failed send answers false";

  // The answer: an error text, or the script hears the item now at bag_slot + 20.
  f.scripts.Recorder().Define("SKGMUpgradeResponse");
  // Same layout as the practice answer, but with operation 3 the field at 16 is a 32-bit bag slot.
  const auto answer = [](int32_t ret, int32_t bagSlot) {
    std::vector<uint8_t> b(24, 0);
    PutLeU32(b.data(), 8, 3);
    PutLeU32(b.data(), 12, uint32_t(ret));
    PutLeU32(b.data(), 16, uint32_t(bagSlot));
    return b;
  };
  // Slot 7 plus 20 is 27, where the upgradable gem lies. 500 and -30 lead to 520 and -10, where
  // there is no item, and the -5 is an error, so one of the four answers reaches the script.
  for (const auto& [ret, bagSlot] : {std::pair{-5, 7}, std::pair{0, 7}, std::pair{0, 500}, std::pair{0, -30}}) {
    const std::vector<uint8_t> b = answer(ret, bagSlot);
    On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP(b.data(), int(b.size()));
  }
  const auto heard = f.scripts.Recorder().Calls("SKGMUpgradeResponse");
  ASSERT_EQ(heard.size(), 1u) << "not for the error, nor for slots without an item";
  EXPECT_EQ(heard[0].args.at(0).number, double(upgradable));
}

TEST(AxSKGMRealizeSupport, SendsTheGemAndTheMaterialOnceEach) {
  SoulGemFixture f;
  ASSERT_TRUE(f.net.ok());
  const uint32_t gem = BagGem(f, 60, 24), material = BagGem(f, 62, 120);
  AxSKGMRealizeSupport& realize = AxSKGMRealizeSupport::Instance();
  EXPECT_FALSE(realize.CommitRealize(0xFFFF, 0xFFFE)) << "neither item";
  EXPECT_TRUE(f.net.Sent().empty());
  EXPECT_TRUE(realize.CommitRealize(gem, material));
  const auto sent = f.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, SCENE_MSGID_ENHANCE_GLYPH_REQ);
  ASSERT_GE(sent[0].body.size(), 38u);
  const uint8_t* b = sent[0].body.data();
  // Each item takes 15 packed bytes: kind (1), position (2), item id (8) and count (4). The gem
  // starts at 8 and the material at 8 + 15 = 23, so the record ends at 38.
  for (const auto& [at, handle, slot] : {std::tuple{8, gem, 24}, std::tuple{23, material, 120}}) {
    int32_t kind = 0;
    uint16_t position = 0;
    ASSERT_TRUE(GeBagInfoData::FromSlot(slot, kind, position));
    EXPECT_EQ(b[at], uint8_t(kind));
    EXPECT_EQ(GetLeU16(b, size_t(at) + 1), position);
    EXPECT_EQ(GetLeU64(b, size_t(at) + 3), f.items.FindItem(handle)->GetId());
    EXPECT_EQ(GetLeI32(b, size_t(at) + 11), 1);
  }
  f.net.SetConnected(false);
  EXPECT_FALSE(realize.CommitRealize(gem, material)) << "a failed send answers false";
}
