// Using goods through the confirmation chain: refusals, one box at a time, declines, and the
// final step's client-side uses, map-transfer check and 2054.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/session/ItemUseChain.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestItems.h"
#include "tests/support/TestMainPlayerId.h"

namespace usechaintest {

// The id does not fit in 32 bits: cut down to them it would become 0x99, and the level and the
// mode stored under the full id would not be found.
constexpr uint64_t kUser = 0x10000000099ull;
// The group number is both the key of the stored map-group record and the parameter of the
// carriage goods' second effect; the map is the only one the tests enter in that group.
constexpr int32_t kMapGroup = 5, kPvpMap = 31;
// The goods of the tests.
enum Goods : int32_t { kSoulGemExp = 301, kCarriage = 302, kBottle = 303, kPlain = 304, kChat = 305, kPortal = 306 };

// Stands in as the game interface from its construction to its end and writes down what the chain
// shows, each entry as one string, so that a whole sequence is compared at once.
class UseInterface : public GameInterface {
public:
  std::vector<std::string> notices;  // "text/kind"
  std::vector<std::string> boxes;    // "text/kind/owner"
  UseInterface() { SetGameInterface(this); }
  ~UseInterface() override { SetGameInterface(nullptr); }
  void ShowScreenNotice(const char* text, int32_t kind) override {
    notices.push_back(std::string(text) + "/" + std::to_string(kind));
  }
  // The number is taken after the push, so the first box is 901 and the second 902, never 0, which
  // the flow answers when it has no box open. Clearing the list starts the numbers at 901 again.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t requester) override {
    boxes.push_back(std::string(text) + "/" + std::to_string(kind) + "/" + std::to_string(requester));
    return uint32_t(900 + boxes.size());
  }
};

// Says no to every transfer and keeps the context and map it was asked about, so a test sees both
// the question and the effect of the refusal.
class RefusedTransfers : public MapTransConditionSupport {
public:
  std::vector<std::string> asked;
  bool CheckTransfer(const char* context, int32_t map) override {
    asked.push_back(std::string(context) + " " + std::to_string(map));
    return false;
  }
};

// Goods rows: the basic record links its use record (effect entries), its use function and its
// map-transfer record by key.
void PutGoodsTables(GeDataStorage& store) {
  rbin::RbinWriter basic(256), use(64), ui(36), transfer(16);
  basic.DeclareTextField(kGoodsNameAt);
  struct Row {
    int32_t id;
    std::vector<std::pair<int32_t, int32_t>> effects;  // (kind, parameter)
    int32_t useFunction;                               // 0: none
    int32_t transferMap;                               // 0: none
  };
  // Each row exercises one branch: effects lead to confirmations or the gem check, a use function
  // to a client-side use, a transfer map to the map check. The plain goods have none of these and
  // go straight to the request.
  const Row rows[] = {{kSoulGemExp, {{3, 0}}, 0, 0}, {kCarriage, {{2, 0}, {1, kMapGroup}}, 0, 0},
                      {kBottle, {}, 4, 0},         {kPlain, {}, 0, 0},
                      {kChat, {}, 2, 0},           {kPortal, {}, 0, 77}};
  for (const Row& row : rows) {
    const size_t r = basic.AddRecord();
    basic.PutI32(r, 0, row.id);
    basic.PutI32(r, kGoodsTypeAt, 1);
    if (!row.effects.empty()) {
      // The goods id doubles as the key of every linked record, so the links at 148, 188 and 208
      // hold the same number; a row without that part never has its link written.
      basic.PutI32(r, 148, row.id);
      const size_t u = use.AddRecord();
      use.PutI32(u, 0, row.id);
      use.PutI32(u, kGoodsUseCareerAt, -1);
      for (size_t e = 0; e < row.effects.size(); ++e) {
        // Entries lie one after the other, the kind first and the parameter 4 bytes on. For the
        // carriage, entry 0 is (2, 0) and entry 1 is (1, 5), 5 being the map group.
        use.PutI32(u, uint32_t(kGoodsUseConditionsAt + kGoodsUseConditionSize * e), row.effects[e].first);
        use.PutI32(u, uint32_t(kGoodsUseConditionsAt + kGoodsUseConditionSize * e + 4), row.effects[e].second);
      }
    }
    if (row.useFunction) {
      basic.PutI32(r, 188, row.id);
      const size_t f = ui.AddRecord();
      ui.PutI32(f, 0, row.id);
      ui.PutI32(f, 4, row.useFunction);
      // Six parameters, 40 to 45, at offsets 8 to 28. Distinct values show which one a use reads:
      // the chat goods hand on 40, the first.
      for (uint32_t p = 0; p < 6; ++p) ui.PutI32(f, 8 + 4 * p, int32_t(40 + p));
    }
    if (row.transferMap) {
      basic.PutI32(r, 208, row.id);
      const size_t t = transfer.AddRecord();
      transfer.PutI32(t, 0, row.id);
      transfer.PutI32(t, 8, row.transferMap);
    }
  }
  // All four tables must be in place before Load, which is given only their common prefix.
  tabletest::PutTable("res_goods_basic.rbin", basic.Build(false));
  tabletest::PutTable("res_goods_condition.rbin", use.Build(false));
  tabletest::PutTable("res_goods_ui.rbin", ui.Build(false));
  tabletest::PutTable("res_goods_transfer.rbin", transfer.Build(false));
  auto* table = new GeGoodsBasicTable();
  ASSERT_TRUE(table->Load("res_goods_"));
  store.Add(0, uint64_t(GeGoodsBasicTable::kTableId), table);
}

// A static holder, because the hook in UseWorld is a lambda without captures and can reach the
// manager only this way. UseWorld fills it and empties it again, so no quest state passes from one
// test to the next.
NiPointer<ZQQuestInstanceManager>& Quests() {
  static NiPointer<ZQQuestInstanceManager> quests;
  return quests;
}

// The setting of one test: a level 30 player, the goods tables, a group with one map, an item
// manager and recorders for scripts, messages and boxes. Much of it is installed through globals,
// so only one may exist at a time, and its destructor withdraws them before the members they point
// to are destroyed.
struct UseWorld {
  RecordingScriptModule scripts{{"FireEvent", "AxChat_SetSendChannel", "AxOpenLiveSkillCommonProduce"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  ZQItemManager items;
  UseInterface ui;
  int32_t nextSlot = 20;

  UseWorld() {
    SetTestMainPlayerId(kUser);
    GetOrCreateBaseInfoData(kUser)->SetLevel(30);
    SetItemManager(&items);
    PutGoodsTables(tables.Store());
    auto groups = tabletest::StoredTables::Writer<AxMapGroupTable>();
    const size_t g = groups.AddRecord();
    groups.PutI32(g, 0, kMapGroup);
    // Index 19 puts the map at offset 80. A search that ended before the last place would miss it,
    // and the carriage's second box would not appear.
    groups.PutI32(g, 4 + 4 * 19, kPvpMap);  // the last of its 20 maps
    tables.Load<AxMapGroupTable>(groups);
    Quests() = new ZQQuestInstanceManager();
    QuestWorldHooks hooks;
    hooks.instanceManager = [] { return Quests().Get(); };
    SetQuestWorldHooks(hooks);
    // The gem information is a singleton that outlives the test; it is reset here and in the
    // destructor so that a gem synced in one case is not worn in the next.
    AxSKGMInfoPovider::Instance().Reset();
    net.Clear();
  }
  ~UseWorld() {
    SetQuestWorldHooks(QuestWorldHooks());
    Quests() = nullptr;
    AxSKGMInfoPovider::Instance().Reset();
    SetItemManager(nullptr);
    SetTestMainPlayerId(0);
  }

  // Answers the handle, which is what the flow and SendUseItem take; the requests sent are
  // recognised by the bag position instead.
  uint32_t Add(int32_t goodsId) {
    itemtest::ItemParams p;
    // The comma operator works from left to right, so the id and the slot use the same number
    // before it is raised: the first item gets id 0x5014 and slot 20, the second 0x5015 and slot
    // 21.
    p.id = uint64_t(0x5000 + nextSlot), p.goodsId = goodsId, p.slot = nextSlot++;
    return items.AddItem(new itemtest::TestGoods(p), 0)->GetHandle();
  }
  // A carriage under way, and the player in player-versus-player mode in a map of the group.
  void CarriageInPvpArea() {
    ZQQuestInstanceManager::CarriageStatus status;
    status.entity_ctx = 0x77;
    Quests()->SetTrackTarget(&status);
    GetOrCreateBaseInfoData(kUser)->SetMapInfo(kPvpMap, 0, 0);
    GetOrCreateBaseInfoData(kUser)->SetPk(1, 0, 0, 0);
  }
  // The bag positions of the 2054 requests sent.
  std::vector<int32_t> UsesSent() {
    // Reads the position from the first four bytes, little-endian, and also checks that the next
    // twelve are 0, so every caller tests the layout of the request as well. Messages with other
    // ids are passed over.
    std::vector<int32_t> out;
    for (const auto& m : net.Sent()) {
      if (m.id != 2054) continue;
      EXPECT_GE(m.body.size(), 16u);
      EXPECT_EQ(std::vector<uint8_t>(m.body.begin() + 4, m.body.begin() + 16), std::vector<uint8_t>(12, 0));
      out.push_back(GetLeI32(m.body.data(), 0));
    }
    return out;
  }
};

// Builds the expected entry in the form ShowMessageBox records, with 3 as the kind: text, kind,
// owner.
std::string Box(const char* key, uint32_t owner) { return GetStringTableText(key) + "/3/" + std::to_string(owner); }

}  // namespace usechaintest

using namespace usechaintest;

TEST(ItemUseConfirmFlow, AsksEachConfirmationInTurnOneBoxAtATimeBeforeTheUse) {
  UseWorld w;
  ASSERT_TRUE(w.net.ok());
  w.CarriageInPvpArea();
  const uint32_t carriage = w.Add(kCarriage), plain = w.Add(kPlain);
  ItemUseConfirmFlow flow;
  // Without an owner nothing may be shown; the single box expected below proves that this call
  // opened none.
  EXPECT_FALSE(flow.Start(carriage, 0)) << "no owner";
  EXPECT_FALSE(flow.Start(carriage, 66));
  EXPECT_EQ(w.ui.boxes, std::vector<std::string>{Box("COC_HORSE_REUSE_ITEM", 66)});
  // The plain goods need no confirmation, so only the box still open can be the reason for this
  // refusal.
  EXPECT_FALSE(flow.Start(plain, 66)) << "a box of the chain is open";
  // An answer for box 902 while 901 is open is not taken, and it leaves 901 open for the answer
  // that follows.
  EXPECT_FALSE(flow.OnBoxAnswer(flow.GetBox() + 1, true)) << "another box";
  EXPECT_TRUE(flow.OnBoxAnswer(flow.GetBox(), true));
  EXPECT_EQ(w.ui.boxes.size(), 2u);
  EXPECT_EQ(w.ui.boxes.back(), Box("COC_HORSE_IN_PVP_DISABLE", 66));
  EXPECT_TRUE(w.UsesSent().empty()) << "still asking";
  EXPECT_TRUE(flow.OnBoxAnswer(flow.GetBox(), true));
  EXPECT_EQ(w.UsesSent(), std::vector<int32_t>{20});
  EXPECT_EQ(flow.GetBox(), 0u);
  EXPECT_TRUE(w.ui.notices.empty());
}

TEST(ItemUseConfirmFlow, ADeclineSendsNothingAndTheNextItemStartsClean) {
  UseWorld w;
  w.CarriageInPvpArea();
  const uint32_t carriage = w.Add(kCarriage), plain = w.Add(kPlain);
  ItemUseConfirmFlow flow;
  flow.Start(carriage, 66);
  flow.OnBoxAnswer(flow.GetBox(), true);
  // True means that the box belonged to the flow, not that the item was used: the decline sends
  // nothing and puts item and cursor back to 0.
  EXPECT_TRUE(flow.OnBoxAnswer(flow.GetBox(), false));
  EXPECT_TRUE(w.UsesSent().empty());
  EXPECT_EQ(flow.GetItem(), 0u);
  EXPECT_EQ(flow.GetCursor(), 0u);
  // Nothing to confirm, so Start itself sends the request and answers true, where the carriage got
  // false with its first box.
  EXPECT_TRUE(flow.Start(plain, 66));
  EXPECT_EQ(w.UsesSent(), std::vector<int32_t>{21});
  // Outside the group's maps, or out of player-versus-player mode, the carriage asks once only.
  w.ui.boxes.clear();
  // Only the mode is taken away; carriage and map stay as they were, so the missing second box is
  // due to the mode alone.
  GetOrCreateBaseInfoData(kUser)->SetPk(0, 0, 0, 0);
  flow.Start(carriage, 66);
  EXPECT_EQ(w.ui.boxes, std::vector<std::string>{Box("COC_HORSE_REUSE_ITEM", 66)});
  EXPECT_TRUE(flow.OnBoxAnswer(flow.GetBox(), true));
  // The messages are not cleared in between, so the plain goods' 21 still stands before the
  // carriage's 20.
  EXPECT_EQ(w.UsesSent(), (std::vector<int32_t>{21, 20}));
}

TEST(ItemUseConfirmFlow, SoulGemExperienceNeedsAWornGemThatCanStillGrow) {
  const struct {
    const char* what;
    bool synced;
    uint8_t playerLevel;
    std::vector<std::string> notices;
    size_t sent;
  } cases[] = {
      {"no worn gem", false, 30, {GetStringTableText("E_STRING_SKGM_EXP_ITEM_NOEQUIP") + "/3"}, 0},
      {"the gem at the player's level", true, 1, {GetStringTableText("E_STRING_SKGM_EXP_ITEM_TOP_LEVEL") + "/3"}, 0},
      {"a gem that can grow", true, 30, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseWorld w;
    GetOrCreateBaseInfoData(kUser)->SetLevel(c.playerLevel);
    // The synced gem is the same in both cases, so the player's level decides: at 1 the gem may
    // not grow, at 30 it may.
    if (c.synced) AxSKGMInfoPovider::Instance().OnSyncInfo(7, 1, 0, 0, 0);
    const uint32_t goods = w.Add(kSoulGemExp);
    ItemUseConfirmFlow flow;
    // Start answers true only where the request went out; a refusal gives a notice and no box.
    EXPECT_EQ(flow.Start(goods, 66), c.sent == 1);
    EXPECT_EQ(w.ui.notices, c.notices);
    EXPECT_TRUE(w.ui.boxes.empty());
    EXPECT_EQ(w.UsesSent().size(), c.sent);
    EXPECT_EQ(flow.GetItem(), 0u) << "ready for the next item";
  }
}

TEST(SendUseItem, ClientSideUsesSendNothingAndTheTransferCheckCanRefuse) {
  UseWorld w;
  const uint32_t bottle = w.Add(kBottle), chat = w.Add(kChat), portal = w.Add(kPortal), plain = w.Add(kPlain);
  // The bottle goes to the scripts as their own object (the script tests read it).
  EXPECT_EQ(SendUseItem(bottle), 0);
  ASSERT_EQ(w.scripts.Events("GameDrifterThrowing").size(), 1u);
  EXPECT_EQ(SendUseItem(chat), 0);
  const auto channel = w.scripts.Recorder().Calls("AxChat_SetSendChannel");
  ASSERT_EQ(channel.size(), 1u);
  ASSERT_EQ(channel[0].args.size(), 2u);
  EXPECT_EQ(channel[0].args[0].number, 7);
  EXPECT_EQ(channel[0].args[1].number, 40) << "p0";
  EXPECT_TRUE(w.UsesSent().empty());

  RefusedTransfers transfers;
  SetMapTransConditionSupport(&transfers);
  // A refusal answers -1 and stops before the request.
  EXPECT_EQ(SendUseItem(portal), -1);
  // Null brings the built-in check back, which the next use of the portal goods needs.
  SetMapTransConditionSupport(nullptr);
  EXPECT_EQ(transfers.asked, std::vector<std::string>{"Goods 77"});
  EXPECT_TRUE(w.UsesSent().empty());
  // The built-in check asks the scripts for the level, then for the map's resources.
  ASSERT_TRUE(w.scripts.Recorder().Define("CheckMapTransLevelCondition", "true"));
  ASSERT_TRUE(w.scripts.Recorder().Define("SceneResourcePrompt", "true"));
  EXPECT_EQ(SendUseItem(portal), 0) << "the built-in check passes";
  EXPECT_EQ(SendUseItem(plain + 100), -1) << "no such item";
  EXPECT_EQ(SendUseItem(plain), 0);
  // Slots 22 and 23 are the portal and plain goods, once each: neither the refused portal use nor
  // the unknown handle left a request.
  EXPECT_EQ(w.UsesSent(), (std::vector<int32_t>{22, 23}));
  w.net.SetConnected(false);
  EXPECT_EQ(SendUseItem(plain), 0) << "a failed send still answers 0";
  // The recorder is taken out for one call to get the -2 of a missing net system, then put back
  // for the rest of the fixture's life.
  NetSystem* net = GetNetSystem();
  SetNetSystem(nullptr);
  EXPECT_EQ(SendUseItem(plain), -2);
  SetNetSystem(net);
}
