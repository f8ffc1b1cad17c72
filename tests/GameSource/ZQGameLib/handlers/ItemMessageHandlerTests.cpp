// The item side of the server's messages: loot-roll lines, container updates slot by slot with
// their events, the PK mode refusals, rose answers, use-item answers, and what truncated, zero,
// 0xFF and overlong bodies leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/BagHandlers.h"
#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/ItemHandlers.h"
#include "GameSource/ZQGameLib/items/AxGameRoll.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

using handlertest::RecordedInterface;
using handlertest::RecordedLines;

namespace item_message_tests {

constexpr uint64_t kMe = 0x10000000099ull;
constexpr int32_t kPotion = 200, kHerb = 201, kSword = 100;
const std::string kMyName = "我自己";

using Bytes = std::vector<uint8_t>;

Bytes Goods(uint64_t guid, int32_t id, uint8_t count) {
  return ItemProWriter().Goods(NORMAL_GOODS_PRO{count, 0}).TypeId(uint32_t(id)).Guid(guid).Bytes();
}
Bytes Sword(uint64_t guid) {
  NORMAL_EQUIP_PRO e{};
  e.durability = 50;
  return ItemProWriter().Equip(e).TypeId(kSword).Guid(guid).Bytes();
}
const Bytes kNoItem(item_pro::kSize, 0);

void PutText(Bytes& b, size_t at, const std::string& text, size_t field = ACTOR_NAME_LEN) {
  std::memcpy(b.data() + at, text.data(), std::min(text.size(), field));
}
void PutBytes(Bytes& b, size_t at, const Bytes& from) { std::memcpy(b.data() + at, from.data(), from.size()); }

// 1001: a name, a roll and the item.
Bytes Choice(const std::string& name, int32_t roll) {
  Bytes b(sizeof(ENTITY_ROLL_RESULT_NOTIFY), 0);
  PutText(b, 0, name);
  PutLeU32(b.data(), 32, uint32_t(roll));
  PutLeU64(b.data(), 36, 0x600001);
  PutBytes(b, 44, Goods(0x900, kPotion, 1));
  return b;
}

// 1003: the winner's name and roll, then the (name, roll) list; `declared` for the count byte.
Bytes Outcome(const std::string& winner, int32_t won, const std::vector<std::pair<std::string, int32_t>>& rolls,
              int declared = -1) {
  Bytes b(sizeof(ENTITY_ROLL_FINAL_RESULT_NOTIFY), 0);
  PutText(b, 0, winner);
  PutLeU32(b.data(), 32, uint32_t(won));
  b[36] = uint8_t(declared < 0 ? rolls.size() : size_t(declared));
  for (size_t i = 0; i < rolls.size(); ++i) {
    PutText(b, 37 + 36 * i, rolls[i].first);
    PutLeU32(b.data(), 37 + 36 * i + 32, uint32_t(rolls[i].second));
  }
  PutBytes(b, 3645, Goods(0x901, kPotion, 1));
  return b;
}

struct Slot {
  uint16_t pos;
  uint8_t type;
  Bytes item;
};
// 2045: `declared` slots claimed (the slots' count unless given).
constexpr int32_t kSlotsGiven = INT32_MIN;
Bytes Update(const std::vector<Slot>& slots, int32_t declared = kSlotsGiven) {
  Bytes b(item_messages::kUpdateSlots + slots.size() * item_messages::kUpdateSlotSize, 0);
  PutLeU32(b.data(), 0, uint32_t(declared == kSlotsGiven ? int32_t(slots.size()) : declared));
  for (size_t i = 0; i < slots.size(); ++i) {
    const size_t at = item_messages::kUpdateSlots + i * item_messages::kUpdateSlotSize;
    PutLeU16(b.data(), at, slots[i].pos);
    b[at + 2] = slots[i].type;
    PutBytes(b, at + 3, slots[i].item);
  }
  return b;
}

Bytes ResultCode(size_t size, size_t at, int32_t code) {
  Bytes b(size, 0);
  PutLeU32(b.data(), at, uint32_t(code));
  return b;
}

struct ItemFixture : ::testing::Test {
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo"}};
  itemtest::ItemTables itemTables;
  tabletest::StoredTables& tables = itemTables.tables;
  ZQItemManager manager;
  RecordedInterface ui;
  GeBagInfoData* bag = new GeBagInfoData();

  ItemFixture() {
    handlertest::LoadGameErrors(tables, {{-5, -1, "CONT_FAIL", 3, 0, "容器失败"},
                                         {-300, -1, "ROSE_OFFLINE", 3, 0, "[var1]不在线"},
                                         {-73129, -1, "USE_NEEDS", 3, 0, "需要[var1][var2][var3][var4]"},
                                         {-72040, -1, "GOODS_DENIED", 3, 0, "不能使用"}});
    itemTables.LoadGoods({itemtest::GoodsRow{kPotion, "药水"}, itemtest::GoodsRow{kHerb, "草药"}});
    itemTables.LoadEquip({itemtest::EquipRow{kSword, "剑"}});
    SetItemManager(&manager);
    SetTestMainPlayerId(kMe);
    GetOrCreateBaseInfoData(kMe)->SetName(kMyName.c_str());
    tables.Store().Add(6, kMe, bag);
  }
  ~ItemFixture() override {
    AxGameRoll::Instance().ClearFakeItems();
    SetItemManager(nullptr);
    SetTestMainPlayerId(0);
  }

  // The link text of the potion, as the roll lines write it.
  std::string PotionLink() {
    ZQItem* item = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(kPotion).Guid(0x999).Record(), 1);
    const std::string link = item->GetChatLink();
    manager.RemoveItem(item->GetHandle(), 1);
    return link;
  }
  std::vector<std::string> Run(void (*handler)(const NetMsgBody&), const Bytes& body) {
    scripts.Recorder().Clear();
    ui.chat.clear();
    ui.notices.clear();
    handler(NetMsgBody(body.data(), int(body.size())));
    // Id arguments show as nil: the test's script state has no id type.
    return RecordedLines(scripts);
  }
};

TEST_F(ItemFixture, RollLinesNameTheRollersWithTheirPointsAndTheItemsLink) {
  const std::string link = PotionLink();
  ASSERT_FALSE(link.empty());
  const std::string br = "<br>      ";
  struct Case {
    const char* what;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    std::string line;  // on channel 19
  } cases[] = {
      {"my own choice", &On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, Choice(kMyName, 57), "你选择了需求:" + link},
      {"a mate gives up", &On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, Choice("同伴", -1), "同伴选择了放弃:" + link},
      {"a name that looks like a format", &On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, Choice("%s%n%d", 3),
       "%s%n%d选择了需求:" + link},
      {"a name without its zero", &On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, Choice(std::string(40, 'A'), 3),
       std::string(31, 'A') + "选择了需求:" + link},
      {"150 and 30 are halved", &On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY,
       Outcome(kMyName, 150, {{kMyName, 150}, {"乙", 30}}),
       "75点:" + link + "(" + kMyName + ")" + br + "15点:" + link + "(乙)" + br + "您赢得了:" + link},
      {"90 and 30 stand, a give-up is not listed", &On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY,
       Outcome("乙", 90, {{"乙", 90}, {"丙", -1}, {"丁", 30}}),
       "90点:" + link + "(乙)" + br + "30点:" + link + "(丁)" + br + "乙赢得了:" + link},
      {"100 stands with 100, 101 halves both, rounded up", &On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY,
       Outcome("乙", 101, {{"乙", 101}, {"丙", 100}}),
       "51点:" + link + "(乙)" + br + "50点:" + link + "(丙)" + br + "乙赢得了:" + link},
      {"100 alone is not halved", &On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY, Outcome("乙", 100, {{"乙", 100}}),
       "100点:" + link + "(乙)" + br + "乙赢得了:" + link},
      {"everyone gave up", &On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY, Outcome("", -1, {{"乙", -1}}),
       "所有人都放弃了:" + link},
  };
  for (const Case& c : cases) {
    Run(c.handler, c.body);
    EXPECT_EQ(ui.chat, std::vector<std::string>{c.line + "/19"}) << c.what;
    EXPECT_EQ(manager.GetCount(), 0u) << c.what << ": the roll's item is removed again";
  }
  // A count of 255 reads the 100 entries the record holds.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "1点:" + link + "(乙)" + br;
  Run(&On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY,
      Outcome("乙", 1, std::vector<std::pair<std::string, int32_t>>(100, {"乙", 1}), 255));
  EXPECT_EQ(ui.chat, std::vector<std::string>{hundred + "乙赢得了:" + link + "/19"});
  // Outside the world, or with an empty item record, nothing is written.
  Bytes empty = Choice(kMyName, 1);
  std::fill(empty.begin() + 44, empty.end(), 0);
  Run(&On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, empty);
  EXPECT_TRUE(ui.chat.empty());
  SetItemManager(nullptr);
  Run(&On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY, Outcome("乙", 1, {{"乙", 1}}));
  EXPECT_TRUE(ui.chat.empty());
}

TEST_F(ItemFixture, ARollSyncKeepsItsItemForTheRollListAndTellsTheScripts) {
  Bytes b(sizeof(ENTITY_ROLL_SYNC_NOTIFY), 0);
  PutLeU64(b.data(), 0, 0x0000000700000009ull);
  PutBytes(b, 8, Goods(0x902, kPotion, 1));
  PutLeU32(b.data(), 202, 1060);
  const std::vector<std::string> lines = Run(&On_SCENE_MSGID_ENTITY_ROLL_SYNC_NOTIFY, b);
  ASSERT_EQ(AxGameRoll::Instance().GetFakeItems().size(), 1u);
  const uint32_t handle = AxGameRoll::Instance().GetFakeItems()[0];
  ASSERT_NE(manager.Find(handle), nullptr);
  EXPECT_TRUE(manager.Find(handle)->HasAddReason(AxGameRoll::kRollItemReason));
  EXPECT_EQ(lines, std::vector<std::string>{"FireEvent(RollSyncNotify," + std::to_string(handle) + ",-1,2,0,药水,1060,9,7)"});
  AxGameRoll::Instance().ClearFakeItems();
  EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(ItemFixture, ContainerUpdatesFillAndEmptySlotsByTypeThenFireTheirEvents) {
  const std::string puts = "FireEvent(PutDownItem,0,0)", bagChange = "FireEvent(BagItemsChange)",
                    change = "FireEvent(ItemChange)";
  struct Case {
    const char* what;
    Bytes body;
    std::vector<std::pair<int32_t, uint64_t>> slots;  // global slot -> item id afterwards (0: empty)
    std::vector<std::string> events;
  } cases[] = {
      {"goods into the goods bag", Update({{6, 4, Goods(0x10, kPotion, 4)}}), {{26, 0x10}, {20, 0x1}},
       {puts, bagChange, change}},
      {"a goods slot emptied", Update({{0, 4, kNoItem}}), {{20, 0}}, {puts, bagChange, change}},
      {"an occupied slot takes other goods", Update({{0, 4, Goods(0x11, kHerb, 2)}}), {{20, 0x11}},
       {puts, bagChange, change}},
      {"a stack moved between places", Update({{0, 4, kNoItem}, {7, 4, Goods(0x1, kPotion, 3)}}), {{20, 0}, {27, 0x1}},
       {puts, bagChange, change}},
      {"equipment worn", Update({{1, 3, Sword(0x12)}}), {{1, 0x12}, {20, 0x1}}, {puts, change}},
      {"a material into the materials bag", Update({{2, 5, Goods(0x13, kHerb, 1)}}), {{118, 0x13}}, {puts, bagChange, change}},
      {"a place beyond the goods bag", Update({{96, 4, Goods(0x14, kPotion, 1)}}), {{20, 0x1}}, {puts, change}},
      {"types 0, 12 and the missing warehouses are ignored",
       Update({{3, 0, Goods(0x15, kPotion, 1)}, {3, 12, Goods(0x16, kPotion, 1)}, {3, 2, Goods(0x17, kPotion, 1)},
               {3, 7, Goods(0x18, kPotion, 1)}}),
       {{20, 0x1}, {23, 0}}, {puts, change}},
      {"no slots", Update({}), {{20, 0x1}}, {puts, change}},
      {"an empty slot emptied again", Update({{9, 4, kNoItem}}), {{29, 0}}, {puts, change}},
      {"a count of 200 reads the one slot there is", Update({{5, 4, Goods(0x19, kPotion, 1)}}, 200), {{25, 0x19}},
       {puts, bagChange, change}},
      {"a negative count reads none", Update({{5, 4, Goods(0x19, kPotion, 1)}}, -3), {{25, 0}}, {puts, change}},
  };
  for (const Case& c : cases) {
    bag->ReleaseAll();
    ZQItem* held = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{5, 0}).TypeId(kPotion).Guid(0x1).Record(), 27);
    held->SetSlot(20);
    bag->SetItem(held);
    bag->Rebuild();
    const std::vector<std::string> lines = Run(&On_SCENE_MSGID_CONT_UPDATE, c.body);
    EXPECT_EQ(lines, c.events) << c.what;
    for (const auto& [slot, id] : c.slots) {
      const ZQItem* item = bag->GetItemAt(slot);
      EXPECT_EQ(item ? item->GetId() : 0u, id) << c.what << ": slot " << slot;
      if (item) EXPECT_EQ(item->GetSlot(), slot) << c.what;
    }
    EXPECT_EQ(size_t(bag->GetIndex().size()), manager.GetCount()) << c.what << ": every item the manager holds is in the bag";
  }
  // Without the item manager or the bag nothing happens, no event either.
  SetItemManager(nullptr);
  EXPECT_TRUE(Run(&On_SCENE_MSGID_CONT_UPDATE, Update({{6, 4, Goods(0x20, kPotion, 1)}})).empty());
}

// A slot whose handle the manager no longer holds is emptied without making anything again.
TEST_F(ItemFixture, ASlotWhoseItemTheManagerLostIsEmptiedNotRemade) {
  ZQItem* held = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{5, 0}).TypeId(kPotion).Guid(0x1).Record(), 27);
  held->SetSlot(21);
  bag->SetItem(held);
  const uint32_t handle = held->GetHandle();
  manager.RemoveItem(handle, 27);
  ASSERT_EQ(bag->GetHandleAt(21), handle);
  Run(&On_SCENE_MSGID_CONT_UPDATE, Update({{1, 4, kNoItem}}));
  EXPECT_EQ(bag->GetHandleAt(21), 0u);
  EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(ItemFixture, TheWholeBagStopsAt169Entries) {
  for (const size_t entries : {size_t(169), size_t(170)}) {
    Bytes b(actor_bag_pro::kEntries + entries * actor_bag_pro::kEntrySize, 0);
    PutLeU32(b.data(), 0, uint32_t(entries));
    for (size_t i = 0; i < entries; ++i) {
      const int32_t slot = int32_t(i % 169);
      int32_t kind = 0;
      uint16_t index = 0;
      ASSERT_TRUE(GeBagInfoData::FromSlot(slot, kind, index));
      const size_t at = actor_bag_pro::kEntries + i * actor_bag_pro::kEntrySize;
      b[at] = uint8_t(kind), b[at + 1] = uint8_t(index);
      // The 170th names slot 0 again with another item: it must not be read.
      PutBytes(b, at + 2, Goods(0x1000 + i, kPotion, 1));
    }
    On_SCENE_MSGID_ALLOBJECT_INFO(b.data(), int(b.size()));
    ASSERT_NE(bag->GetItemAt(0), nullptr) << entries;
    EXPECT_EQ(bag->GetItemAt(0)->GetId(), 0x1000u) << entries;
    EXPECT_EQ(bag->GetItemAt(168)->GetId(), 0x1000u + 168) << entries;
    EXPECT_EQ(manager.GetCount(), 169u) << entries;
  }
}

TEST_F(ItemFixture, PkModeRefusalsShowTheirNoticeAndEveryAnswerRefreshesTheHead) {
  const struct {
    int32_t ret;
    std::vector<std::string> notices;
  } cases[] = {
      {-47001, {"当前等级不能改变pk模式/3"}},      {-47002, {"当前角色的pk值衰减timer已经存在/3"}},
      {-47003, {"pk值是零/3"}},                  {-47004, {"副本中不能改变pk模式/3"}},
      {-47005, {}}, {-47000, {}}, {-1, {}}, {7, {}}, {0, {}},
  };
  for (const auto& c : cases) {
    ui.notices.clear();
    const Bytes b = ResultCode(sizeof(PK_MODE_CHANGE_RSP), 0, c.ret);
    On_SCENE_MSGID_PK_CHANGE_MODE_RSP(b.data(), int(b.size()));
    EXPECT_EQ(ui.notices, c.notices) << c.ret;
  }
}

TEST_F(ItemFixture, RoseAnswersWriteTheirLineOrTextAndAlwaysTellTheScripts) {
  const auto rose = [](int32_t result, const std::string& name, int32_t count) {
    Bytes b(sizeof(SCENE_ROSE_DONATE_RSP), 0);
    PutLeU32(b.data(), 0, uint32_t(result));
    PutLeU64(b.data(), 4, 0x0000000300000005ull);
    PutText(b, 12, name);
    PutLeU32(b.data(), 44, uint32_t(count));
    return b;
  };
  EXPECT_EQ(Run(&On_SCENE_MSGID_ROSE_DONATE_RSP, rose(0, "乙", 9)),
            std::vector<std::string>{"FireEvent(OnSendRoseRsp,0,nil)"});
  EXPECT_EQ(ui.chat, std::vector<std::string>{"你向乙赠送了9朵玫瑰/19"});
  Run(&On_SCENE_MSGID_ROSE_DONATE_RSP, rose(0, "%s%n", 1));
  EXPECT_EQ(ui.chat, std::vector<std::string>{"你向%s%n赠送了1朵玫瑰/19"}) << "the name is an argument";
  // A 32-byte name without its zero is read as its field's 31 bytes and fits the 127.
  Run(&On_SCENE_MSGID_ROSE_DONATE_RSP, rose(0, std::string(40, 'B'), 1));
  EXPECT_EQ(ui.chat, std::vector<std::string>{"你向" + std::string(31, 'B') + "赠送了1朵玫瑰/19"});
  EXPECT_EQ(Run(&On_SCENE_MSGID_ROSE_DONATE_RSP, rose(-300, "乙", 9)),
            (std::vector<std::string>{"AxUIShowGameInfo(乙不在线,3)", "AxUIShowGameInfo(乙不在线,0)",
                                      "FireEvent(OnSendRoseRsp,-300,nil)"}));
  EXPECT_TRUE(ui.chat.empty());

  Bytes info(sizeof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP), 0);
  PutLeU64(info.data(), 4, 0x5);
  PutText(info, 12, "乙");
  info[44] = 1;
  PutLeU32(info.data(), 45, 640);
  EXPECT_EQ(Run(&On_SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP, info),
            std::vector<std::string>{"FireEvent(SendRoseTargetInfoRsp,nil,乙,1,640)"});
  PutLeU32(info.data(), 0, uint32_t(-300));
  EXPECT_EQ(Run(&On_SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP, info),
            (std::vector<std::string>{"AxUIShowGameInfo(乙不在线,3)", "AxUIShowGameInfo(乙不在线,0)"}));
}

TEST_F(ItemFixture, UseAndContainerAnswersShowTheirCodesAndFireTheirEvents) {
  const auto use = [](int32_t code, uint8_t args) {
    Bytes b(sizeof(SCENE_CLIENT_USE_ITEM_RSP), 0);
    PutLeU32(b.data(), 0, 31);
    PutLeU32(b.data(), 4, uint32_t(kPotion));
    PutLeU32(b.data(), 8, uint32_t(code));
    b[12] = args;
    // Four kind-1 arguments naming goods, then two more the record has no room for.
    for (size_t i = 0; i < 4; ++i) {
      b[13 + 9 * i] = 1;
      PutLeU32(b.data(), 13 + 9 * i + 1, uint32_t(i % 2 ? kHerb : kPotion));
    }
    return b;
  };
  const struct {
    const char* what;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    std::vector<std::string> lines;
  } cases[] = {
      {"use succeeded", &On_SCENE_MSGID_CLIENT_USE_ITEM_RSP, use(0, 0), {"FireEvent(UseItem,200)"}},
      {"count limited", &On_SCENE_MSGID_CLIENT_USE_ITEM_RSP, use(-73206, 0),
       {"FireEvent(UseItemCountLimited,31)", "FireEvent(UseItemFailed,200,-73206)"}},
      {"six arguments claimed, four used", &On_SCENE_MSGID_CLIENT_USE_ITEM_RSP, use(-73129, 6),
       {"AxUIShowGameInfo(需要药水草药药水草药,3)", "AxUIShowGameInfo(需要药水草药药水草药,0)",
        "FireEvent(UseItemFailed,200,-73129)"}},
      {"goods refused", &On_SCENE_MSGID_CLIENT_USEGOODS_RSP, ResultCode(4, 0, -72040),
       {"AxUIShowGameInfo(不能使用,3)", "AxUIShowGameInfo(不能使用,0)"}},
      {"goods used", &On_SCENE_MSGID_CLIENT_USEGOODS_RSP, ResultCode(4, 0, 0), {}},
      {"container refused", &On_SCENE_MSGID_CONT_RSP, ResultCode(5, 0, -5),
       {"AxUIShowGameInfo(容器失败,3)", "AxUIShowGameInfo(容器失败,0)"}},
      {"container done", &On_SCENE_MSGID_CONT_RSP, ResultCode(5, 0, 2), {}},
      {"merge refused", &On_SCENE_MSGID_SKGM_GOODS_MERGE_RSP, ResultCode(4, 0, -5),
       {"AxUIShowGameInfo(容器失败,3)", "AxUIShowGameInfo(容器失败,0)"}},
      {"merged", &On_SCENE_MSGID_SKGM_GOODS_MERGE_RSP, ResultCode(4, 0, 0), {"FireEvent(SKGMGoodsMerged,0)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.handler, c.body), c.lines) << c.what;
  EXPECT_EQ(manager.GetCount(), 0u) << "the argument items are gone";
}

// A warehouse answer's refusal shows its category-1 text; an opening asks for the content and shows
// the warehouse's panels; other actions do nothing more.
TEST_F(ItemFixture, WarehouseAnswersShowRefusalsAndOpenedWarehousesAskForTheirContent) {
  handlertest::LoadGameErrors(tables, {{-7, 1, "WH_FULL", 3, 0, "仓库已满"}});
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindGameHandlers(net.Net());
  const auto answer = [](uint8_t action, int32_t result) {
    Bytes b(5, 0);
    b[0] = action;
    PutLeU32(b.data(), 1, uint32_t(result));
    return b;
  };
  const struct {
    int id;
    Bytes body;
    std::vector<int> sent;
    std::vector<std::string> panels, lines;
  } cases[] = {
      {WHMSG_RSP_WAREHOUSE_ACTION_RESULT, answer(5, 0), {WHMSG_REQ_WAREHOUSE_ACTION}, {"27=1", "5=1"}, {}},
      {WHMSG_RSP_WAREHOUSE_ACTION_RESULT, answer(1, 0), {}, {}, {}},
      {WHMSG_RSP_WAREHOUSE_ACTION_RESULT, answer(5, -7), {}, {}, {"AxUIShowGameInfo(仓库已满,3)", "AxUIShowGameInfo(仓库已满,0)"}},
      {WHMSG_RSP_ACCOUNT_WH_ACTION_RESULT, answer(3, 0), {WHMSG_REQ_ACCOUNT_WH_ACTION}, {"27=1", "5=1"}, {}},
      {WHMSG_RSP_ACCOUNT_WH_ACTION_RESULT, answer(5, 0), {}, {}, {}},
      {WHMSG_RSP_MOUNT_WH_ACTION_RESULT, answer(3, 0), {WHMSG_REQ_MOUNT_WH_ACTION}, {"41=1"}, {}},
      {WHMSG_RSP_MOUNT_WH_ACTION_RESULT, answer(3, -7), {}, {}, {"AxUIShowGameInfo(仓库已满,3)", "AxUIShowGameInfo(仓库已满,0)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    net.Clear();
    ui.panels.clear();
    scripts.Recorder().Clear();
    NetMsgHandler handler = net.Net().GetTableHandler(NetSystem::kGameTable, c.id);
    ASSERT_NE(handler, nullptr);
    handler(c.body.data(), int(c.body.size()));
    EXPECT_EQ(net.SentIds(), c.sent);
    EXPECT_EQ(ui.panels, c.panels);
    EXPECT_EQ(RecordedLines(scripts), c.lines);
  }
  // The content request names the get action, 0.
  net.Clear();
  const Bytes open = answer(5, 0);
  net.Net().GetTableHandler(NetSystem::kGameTable, WHMSG_RSP_WAREHOUSE_ACTION_RESULT)(open.data(), int(open.size()));
  ASSERT_EQ(net.Sent().size(), 1u);
  ASSERT_FALSE(net.Sent()[0].body.empty());
  EXPECT_EQ(net.Sent()[0].body[0], 0);
}

// Every message of these handlers, bound through the game's tables, with empty, all-zero and
// all-0xFF bodies of its record's size and every prefix of a valid body, each in a heap block of
// exactly its size: nothing is read outside it (AddressSanitizer) and nothing is left behind.
TEST_F(ItemFixture, EveryMessageTakesEmptyZeroFullAndTruncatedBodies) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindGameHandlers(net.Net());
  Bytes roll(sizeof(ENTITY_ROLL_SYNC_NOTIFY), 0);
  PutBytes(roll, 8, Goods(0x903, kPotion, 1));
  const struct {
    int id;
    Bytes valid;
  } messages[] = {
      {SCENE_MSGID_ENTITY_ROLL_SYNC_NOTIFY, roll},
      {SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, Choice(kMyName, 5)},
      {SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY, Outcome(kMyName, 150, {{kMyName, 150}, {"乙", 3}})},
      {SCENE_MSGID_CONT_UPDATE, Update({{6, 4, Goods(0x30, kPotion, 1)}, {1, 3, Sword(0x31)}, {0, 4, kNoItem}})},
      {SCENE_MSGID_ROSE_DONATE_RSP, ResultCode(sizeof(SCENE_ROSE_DONATE_RSP), 0, -300)},
      {SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP, ResultCode(sizeof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP), 0, 0)},
      {SCENE_MSGID_CONT_RSP, ResultCode(sizeof(CONT_RSP_PKG), 0, -5)},
      {SCENE_MSGID_CLIENT_USEGOODS_RSP, ResultCode(sizeof(SCENE_CLIENT_USEGOODS_RSP), 0, -72040)},
      {SCENE_MSGID_CLIENT_USE_ITEM_RSP, ResultCode(sizeof(SCENE_CLIENT_USE_ITEM_RSP), 8, -73129)},
      {SCENE_MSGID_SKGM_GOODS_MERGE_RSP, ResultCode(sizeof(SCENE_SKGM_GOODS_MERGE_RSP), 0, 0)},
      {SCENE_MSGID_PK_CHANGE_MODE_RSP, ResultCode(sizeof(PK_MODE_CHANGE_RSP), 0, -47001)},
      {WHMSG_RSP_WAREHOUSE_ACTION_RESULT, ResultCode(sizeof(RSP_WAREHOUSE_ACTION_RESULT), 1, -7)},
      {WHMSG_RSP_ACCOUNT_WH_ACTION_RESULT, ResultCode(sizeof(RSP_ACCOUNT_WH_ACTION_RESULT), 1, -7)},
      {WHMSG_RSP_MOUNT_WH_ACTION_RESULT, ResultCode(sizeof(RSP_MOUNT_WH_ACTION_RESULT), 1, -7)},
  };
  for (const auto& m : messages) {
    SCOPED_TRACE(m.id);
    NetMsgHandler handler = net.Net().GetTableHandler(NetSystem::kGameTable, m.id);
    ASSERT_NE(handler, nullptr);
    handler(nullptr, 0);
    handler(m.valid.data(), -1);
    for (const uint8_t fill : {uint8_t(0), uint8_t(0xFF)}) {
      const Bytes b(m.valid.size(), fill);
      handler(b.data(), int(b.size()));
    }
    for (size_t n = 1; n <= m.valid.size(); ++n) {
      const Bytes prefix(m.valid.begin(), m.valid.begin() + ptrdiff_t(n));
      handler(prefix.data(), int(prefix.size()));
    }
    AxGameRoll::Instance().ClearFakeItems();
    bag->ReleaseAll();
    EXPECT_EQ(manager.GetCount(), 0u);
  }
}

}  // namespace item_message_tests
