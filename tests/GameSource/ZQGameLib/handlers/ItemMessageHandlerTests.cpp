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
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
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

// The fixture installs this id as the main player's, stores the bag under it and gives it the name
// kMyName, so handlers that tell the player's own messages from another's have both an id and a
// name to match.
constexpr uint64_t kMe = 0x10000000099ull;
// Goods ids first, then equipment ids; the fixture loads a table row for all four. They differ on
// purpose in the tests: the potion has a cool-down and the herb has none set, the sword has an
// icon and the blade has none.
constexpr int32_t kPotion = 200, kHerb = 201, kSword = 100, kBlade = 101;
const std::string kMyName = "我自己";

using Bytes = std::vector<uint8_t>;

// Builds one wire record. The guid matters most to the tests: it comes back as the item's GetId(),
// which is how they tell which record ended up in which slot.
Bytes Goods(uint64_t guid, int32_t id, uint8_t count) {
  return ItemProWriter().Goods(NORMAL_GOODS_PRO{count, 0}).TypeId(uint32_t(id)).Guid(guid).Bytes();
}
Bytes Sword(uint64_t guid) {
  NORMAL_EQUIP_PRO e{};
  e.durability = 50;
  return ItemProWriter().Equip(e).TypeId(kSword).Guid(guid).Bytes();
}
// An all-zero record of full size. The container and warehouse handlers take it as an order to
// empty the slot, and an acquire notice holding it shows nothing.
const Bytes kNoItem(item_pro::kSize, 0);

// Copies at most `field` bytes and writes no terminator. A shorter text ends at the zeros the body
// was filled with, while 40 letters fill the field with 32 and leave no zero behind, which is how
// the tests make an unterminated name.
void PutText(Bytes& b, size_t at, const std::string& text, size_t field = ACTOR_NAME_LEN) {
  std::memcpy(b.data() + at, text.data(), std::min(text.size(), field));
}
// There is no bounds check, so the body must already reach at + from.size() when this is called.
void PutBytes(Bytes& b, size_t at, const Bytes& from) { std::memcpy(b.data() + at, from.data(), from.size()); }

// 1001: a name, a roll and the item.
Bytes Choice(const std::string& name, int32_t roll) {
  // The name fills bytes 0 to 31, the roll follows at 32, a 64-bit id at 36 and the item record at
  // 44. A roll of -1 stands for giving up.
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
  // Entries are 36 bytes (32 of name, 4 of roll) from byte 37, so a full list of 100 ends at 37 +
  // 3600 = 3637, ahead of the item record at 3645. More than 100 rolls would run into that record.
  Bytes b(sizeof(ENTITY_ROLL_FINAL_RESULT_NOTIFY), 0);
  PutText(b, 0, winner);
  PutLeU32(b.data(), 32, uint32_t(won));
  // A negative `declared` means the real number of entries; another value lets the count byte
  // claim more entries than the body was given.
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
  // The body is sized by the slots actually given and not by `declared`, so a claimed count of 200
  // with one slot leaves the handler with room for just that one.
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

// A zeroed body with a single 32-bit code at `at`; `at` + 4 must not exceed `size`. It serves the
// many answers whose result code is what the test is about, with their other fields left at zero.
Bytes ResultCode(size_t size, size_t at, int32_t code) {
  Bytes b(size, 0);
  PutLeU32(b.data(), at, uint32_t(code));
  return b;
}

// A small world for the item handlers: recorded script calls, item and error tables, an item
// manager, a recording interface and the main player's bag. The handlers get nothing but a body
// and reach the rest through global pointers, so the constructor installs those and the destructor
// takes them back before the members die.
struct ItemFixture : ::testing::Test {
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo", "AxAddBattleHint"}};
  itemtest::ItemTables itemTables;
  // An alias into itemTables, so rows loaded through either name land in the same tables.
  tabletest::StoredTables& tables = itemTables.tables;
  ZQItemManager manager;
  RecordedInterface ui;
  GeBagInfoData* bag = new GeBagInfoData();

  ItemFixture() {
    // The [varN] marks are filled from the answer, so code -300 with the name 乙 reads 乙不在线. The
    // three enhancement texts differ in which piece is expected as [var1], and the attribute-up
    // test depends on that difference.
    handlertest::LoadGameErrors(tables, {{-5, -1, "CONT_FAIL", 3, 0, "容器失败"},
                                         {-300, -1, "ROSE_OFFLINE", 3, 0, "[var1]不在线"},
                                         {-73129, -1, "USE_NEEDS", 3, 0, "需要[var1][var2][var3][var4]"},
                                         {-72040, -1, "GOODS_DENIED", 3, 0, "不能使用"},
                                         {-86001, -1, "ENHANCE_LEVEL_UPGRADE_SUCCESS", 3, 0, "[var1]吸收[var2]成功"},
                                         {-86030, -1, "ENHANCE_LEVEL_UPGRADE_FAILED", 3, 0, "[var1]未能强化[var2]"},
                                         {-86031, -1, "ENHANCE_LEVEL_UPGRADE_DOWNGRADE", 3, 0, "[var1]使[var2]降级"}});
    itemtest::GoodsRow potion{kPotion, "药水"};
    // Three seconds. The cool-down test reads it back as 3.0, since the query answers in seconds.
    potion.cooldownMs = 3000;
    itemTables.LoadGoods({potion, itemtest::GoodsRow{kHerb, "草药"}});
    itemtest::EquipRow sword{kSword, "剑"};
    sword.icon = "sword_icon";
    itemTables.LoadEquip({sword, itemtest::EquipRow{kBlade, "刀"}});
    // The handlers find the manager through this global. Setting it to null is how the tests play
    // a message that arrives outside the world.
    SetItemManager(&manager);
    SetTestMainPlayerId(kMe);
    // The roll messages carry the roller as a name. A body name equal to this one is addressed as
    // 你 or 您, another is written out as it stands.
    GetOrCreateBaseInfoData(kMe)->SetName(kMyName.c_str());
    // The tests keep using this pointer after the store has it, to look at the same bag the
    // handlers change.
    tables.Store().Add(6, kMe, bag);
  }
  ~ItemFixture() override {
    // Roll items held for the roll list live in the manager, so they are let go while it is still
    // installed; the global is cleared after that.
    AxGameRoll::Instance().ClearFakeItems();
    SetItemManager(nullptr);
    SetTestMainPlayerId(0);
  }

  // Equipment takes its shown name from the scripts: here the name the test gives its handle.
  void NameEquipment(const ZQItem* item, const std::string& name) {
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    // EquipNames is kept if it already exists, so a second call adds a name and does not lose the
    // first. A handle nobody named gives an empty string. The name is pasted between single
    // quotes, so it must not contain one.
    const std::string code = "EquipNames = EquipNames or {}\n"
                             "function GetRealEquipName(handle) return EquipNames[handle] or '' end\n"
                             "EquipNames[" + std::to_string(item->GetHandle()) + "] = '" + name + "'\n";
    // A failed ASSERT leaves this helper only; the calling test runs on with the failure recorded.
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0);
  }

  // The link text of the potion, as the roll lines write it.
  std::string PotionLink() {
    // A short-lived item made just to ask for its link. Its guid differs from the ones in the roll
    // bodies, so the comparison also shows that the link does not depend on the guid. It is
    // removed under the reason it was added with, since the tests expect an empty manager
    // afterwards.
    ZQItem* item = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(kPotion).Guid(0x999).Record(), 1);
    const std::string link = item->GetLinkString();
    manager.RemoveItem(item->GetHandle(), 1);
    return link;
  }
  // Calls a handler directly with a body and returns the script calls it caused. The recorder,
  // chat and notices are cleared first, so what they hold afterwards belongs to this one message.
  // Panels, pick effects and view calls are not cleared here; tests that look at those do it
  // themselves.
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
  // An empty link would make the expected lines match text that lost its link, so the test stops
  // here in that case.
  ASSERT_FALSE(link.empty());
  const std::string br = "<br>      ";
  // The final lines follow the highest roll. Once one roll is above 100, all are halved and
  // rounded up: 150 and 30 become 75 and 15, 101 and 100 become 51 and 50. With 100 or less at the
  // top they stay as sent. A roll of -1 gets no line, and the winner's line comes last.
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
       std::string(32, 'A') + "选择了需求:" + link},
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
    // The vector has one element, so a final result must arrive as a single chat text with <br>
    // between its parts and not as several lines. The recorder appends the channel after the
    // slash.
    EXPECT_EQ(ui.chat, std::vector<std::string>{c.line + "/19"}) << c.what;
    EXPECT_EQ(manager.GetCount(), 0u) << c.what << ": the roll's item is removed again";
  }
  // A count of 255 reads the 100 entries the record holds.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "1点:" + link + "(乙)" + br;
  // Taken at its word, a count of 255 would need 37 + 255 * 36 = 9217 bytes. The list is
  // completely filled here, so the expected text also proves that entry 100 is still read and
  // nothing after it is.
  Run(&On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY,
      Outcome("乙", 1, std::vector<std::pair<std::string, int32_t>>(100, {"乙", 1}), 255));
  EXPECT_EQ(ui.chat, std::vector<std::string>{hundred + "乙赢得了:" + link + "/19"});
  // Outside the world, or with an empty item record, nothing is written.
  Bytes empty = Choice(kMyName, 1);
  // Everything from byte 44 on is the item record; the name and the roll before it stay valid, so
  // the empty item alone must silence the line.
  std::fill(empty.begin() + 44, empty.end(), 0);
  Run(&On_SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, empty);
  EXPECT_TRUE(ui.chat.empty());
  SetItemManager(nullptr);
  Run(&On_SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY, Outcome("乙", 1, {{"乙", 1}}));
  EXPECT_TRUE(ui.chat.empty());
}

TEST_F(ItemFixture, ARollSyncKeepsItsItemForTheRollListAndTellsTheScripts) {
  Bytes b(sizeof(ENTITY_ROLL_SYNC_NOTIFY), 0);
  // The two halves of the id differ so that their order shows: the event ends in 9,7, the low half
  // first and the high half second.
  PutLeU64(b.data(), 0, 0x0000000700000009ull);
  PutBytes(b, 8, Goods(0x902, kPotion, 1));
  // The number follows the 194-byte item record that starts at 8, and it reappears in the event
  // right after the item's name.
  PutLeU32(b.data(), 202, 1060);
  const std::vector<std::string> lines = Run(&On_SCENE_MSGID_ENTITY_ROLL_SYNC_NOTIFY, b);
  ASSERT_EQ(AxGameRoll::Instance().GetFakeItems().size(), 1u);
  const uint32_t handle = AxGameRoll::Instance().GetFakeItems()[0];
  ASSERT_NE(manager.Find(handle), nullptr);
  // Unlike the choice and result messages, whose item is gone once the line is written, this one
  // must leave its item in the manager, marked with the roll list's reason, until ClearFakeItems
  // takes it out.
  EXPECT_TRUE(manager.Find(handle)->HasAddReason(AxGameRoll::kRollItemReason));
  EXPECT_EQ(lines, std::vector<std::string>{"FireEvent(RollSyncNotify," + std::to_string(handle) + ",-1,2,0,药水,1060,9,7)"});
  AxGameRoll::Instance().ClearFakeItems();
  EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(ItemFixture, ContainerUpdatesFillAndEmptySlotsByTypeThenFireTheirEvents) {
  // The first and last events come with each update in this table, even one that changes nothing.
  // The one in the middle is expected just when a bag slot was filled or emptied: wearing
  // equipment, an ignored type or emptying a slot that was already empty leaves it out.
  const std::string puts = "FireEvent(PutDownItem,0,0)", bagChange = "FireEvent(BagItemsChange)",
                    change = "FireEvent(ItemChange)";
  // A type and a place give the global slot. Type 3 starts at 0, type 4 at 20 and type 5 at 116,
  // so {6, 4} is slot 26 and {2, 5} is slot 118. The goods bag has 96 places; place 96 would be 20
  // + 96 = 116, the first materials slot, and must be refused, not spill over.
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
    // Each case starts from the same bag, with one potion of id 0x1 in slot 20, so the expected
    // slots do not depend on the order of the cases.
    bag->ReleaseAll();
    ZQItem* held = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{5, 0}).TypeId(kPotion).Guid(0x1).Record(), 27);
    // SetItem takes no slot argument; it files the item under the slot the item itself carries, so
    // this has to come first.
    held->SetSlot(20);
    bag->SetItem(held);
    bag->Rebuild();
    const std::vector<std::string> lines = Run(&On_SCENE_MSGID_CONT_UPDATE, c.body);
    EXPECT_EQ(lines, c.events) << c.what;
    for (const auto& [slot, id] : c.slots) {
      const ZQItem* item = bag->GetItemAt(slot);
      // An empty slot is compared as id 0, which is why no item in these tests is given the guid
      // 0.
      EXPECT_EQ(item ? item->GetId() : 0u, id) << c.what << ": slot " << slot;
      if (item) { EXPECT_EQ(item->GetSlot(), slot) << c.what; }
    }
    // This catches leaks on both sides: an item that was replaced or emptied must leave the
    // manager too, and a record of an ignored type must not leave behind an item that no slot
    // holds.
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
  // The handle is noted before the removal, because `held` must not be used once the manager has
  // let the item go.
  const uint32_t handle = held->GetHandle();
  manager.RemoveItem(handle, 27);
  // Makes sure the setup is what the test needs: the bag still names a handle that the manager can
  // no longer resolve.
  ASSERT_EQ(bag->GetHandleAt(21), handle);
  // Type 4, place 1 is global slot 21. The handler has no item to look up here, so it must clear
  // the slot by its handle alone.
  Run(&On_SCENE_MSGID_CONT_UPDATE, Update({{1, 4, kNoItem}}));
  EXPECT_EQ(bag->GetHandleAt(21), 0u);
  EXPECT_EQ(manager.GetCount(), 0u);
}

// The bag's slots run from 0 to 168. Both rounds must end in the same state: 169 entries fill it
// exactly, and one more must change nothing.
TEST_F(ItemFixture, TheWholeBagStopsAt169Entries) {
  for (const size_t entries : {size_t(169), size_t(170)}) {
    Bytes b(actor_bag_pro::kEntries + entries * actor_bag_pro::kEntrySize, 0);
    PutLeU32(b.data(), 0, uint32_t(entries));
    for (size_t i = 0; i < entries; ++i) {
      // The remainder keeps FromSlot in range for the extra entry: i = 169 gives slot 0 again,
      // with guid 0x1000 + 169. Reading it would replace id 0x1000 there, which the check after
      // the call would show.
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
    // The second round meets the bag the first one filled, so 169 also shows that the old items
    // were released and not added to.
    EXPECT_EQ(manager.GetCount(), 169u) << entries;
  }
}

TEST_F(ItemFixture, PkModeRefusalsShowTheirNoticeAndEveryAnswerRefreshesTheHead) {
  // The codes just outside the four, -47000 and -47005, are there to show that the range ends
  // exactly at its edges; another negative code, a positive one and zero show no notice either.
  const struct {
    int32_t ret;
    std::vector<std::string> notices;
  } cases[] = {
      {-47001, {"当前等级不能改变pk模式/3"}},      {-47002, {"当前角色的pk值衰减timer已经存在/3"}},
      {-47003, {"pk值是零/3"}},                  {-47004, {"副本中不能改变pk模式/3"}},
      {-47005, {}}, {-47000, {}}, {-1, {}}, {7, {}}, {0, {}},
  };
  for (const auto& c : cases) {
    // The handler is called directly here and not through Run, so the notices of the case before
    // have to be cleared by hand.
    ui.notices.clear();
    const Bytes b = ResultCode(sizeof(PK_MODE_CHANGE_RSP), 0, c.ret);
    On_SCENE_MSGID_PK_CHANGE_MODE_RSP(b.data(), int(b.size()));
    EXPECT_EQ(ui.notices, c.notices) << c.ret;
  }
}

TEST_F(ItemFixture, RoseAnswersWriteTheirLineOrTextAndAlwaysTellTheScripts) {
  // Result at 0, a 64-bit id at 4, the name from 12 to 43 and the count at 44. The id shows as nil
  // in the recorded event.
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
  // A 32-byte name without its zero is read to its field's width and fits the 127.
  Run(&On_SCENE_MSGID_ROSE_DONATE_RSP, rose(0, std::string(40, 'B'), 1));
  EXPECT_EQ(ui.chat, std::vector<std::string>{"你向" + std::string(32, 'B') + "赠送了1朵玫瑰/19"});
  // A refusal replaces the chat line with the error text, shown twice with different last
  // arguments, but the event still fires and carries the code.
  EXPECT_EQ(Run(&On_SCENE_MSGID_ROSE_DONATE_RSP, rose(-300, "乙", 9)),
            (std::vector<std::string>{"AxUIShowGameInfo(乙不在线,3)", "AxUIShowGameInfo(乙不在线,0)",
                                      "FireEvent(OnSendRoseRsp,-300,nil)"}));
  EXPECT_TRUE(ui.chat.empty());

  // The first four bytes stay zero, which means success. The byte at 44 and the unaligned 32-bit
  // number at 45 reach the event as 1 and 640.
  Bytes info(sizeof(SCENE_ROSE_DONATE_ACTOR_INFO_RSP), 0);
  PutLeU64(info.data(), 4, 0x5);
  PutText(info, 12, "乙");
  info[44] = 1;
  PutLeU32(info.data(), 45, 640);
  EXPECT_EQ(Run(&On_SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP, info),
            std::vector<std::string>{"FireEvent(SendRoseTargetInfoRsp,nil,乙,1,640)"});
  // The same body with a refusal in front. In contrast to the donation answer, the event is
  // dropped here and just the text is shown.
  PutLeU32(info.data(), 0, uint32_t(-300));
  EXPECT_EQ(Run(&On_SCENE_MSGID_ROSE_DONATE_ACTOR_INFO_RSP, info),
            (std::vector<std::string>{"AxUIShowGameInfo(乙不在线,3)", "AxUIShowGameInfo(乙不在线,0)"}));
}

TEST_F(ItemFixture, UseAndContainerAnswersShowTheirCodesAndFireTheirEvents) {
  // The value at 0 is what the count-limited event reports, the goods id at 4 is what the use
  // events name, and the code is at 8. After the count byte at 12 come arguments of 9 bytes each,
  // a kind byte and then the id.
  const auto use = [](int32_t code, uint8_t args) {
    Bytes b(sizeof(SCENE_CLIENT_USE_ITEM_RSP), 0);
    PutLeU32(b.data(), 0, 31);
    PutLeU32(b.data(), 4, uint32_t(kPotion));
    PutLeU32(b.data(), 8, uint32_t(code));
    b[12] = args;
    // Four kind-1 arguments naming goods, then two more the record has no room for.
    for (size_t i = 0; i < 4; ++i) {
      // The arguments sit at 13, 22, 31 and 40 and alternate between potion and herb, so the
      // filled text 需要药水草药药水草药 proves both their number and their order. A claimed count of 6 must
      // still stop after the fourth.
      b[13 + 9 * i] = 1;
      PutLeU32(b.data(), 13 + 9 * i + 1, uint32_t(i % 2 ? kHerb : kPotion));
    }
    return b;
  };
  // Zero is success throughout, and a container answer of 2 is also taken as done. Code -73206
  // fires an event of its own ahead of the general failure event. A merge tells the scripts about
  // success, while the plain goods and container answers stay silent.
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
  // The names in the -73129 text come from items made for the arguments; they must not outlive the
  // message.
  EXPECT_EQ(manager.GetCount(), 0u) << "the argument items are gone";
}

// A use the server allows starts the goods' cool-down; a refused one does not.
TEST_F(ItemFixture, AnAllowedUseStartsTheGoodsCooldown) {
  // The handler is not handed this object, yet the cool-down it starts is read back from here, so
  // it has to exist before the first message is run.
  ZQGmDSManager sources;
  const auto use = [](int32_t goods, int32_t code) {
    Bytes b(sizeof(SCENE_CLIENT_USE_ITEM_RSP), 0);
    PutLeU32(b.data(), 4, uint32_t(goods));
    PutLeU32(b.data(), 8, uint32_t(code));
    return b;
  };
  const auto remaining = [&](int32_t goods) {
    CooldownQuery q;
    q.id = goods;
    // A query that finds nothing counts as no time left, so goods that are unknown and goods that
    // are ready both read 0.
    return sources.GetGoodsCD().QueryItem(q) != 0 ? q.remaining : 0.0f;
  };
  // The refused use is tried first; after an allowed one the running cool-down would hide a wrong
  // start.
  Run(&On_SCENE_MSGID_CLIENT_USE_ITEM_RSP, use(kPotion, -5));
  EXPECT_EQ(remaining(kPotion), 0.0f) << "refused";
  Run(&On_SCENE_MSGID_CLIENT_USE_ITEM_RSP, use(kPotion, 0));
  // The tolerance leaves room for the moment that passes between the message and the query.
  EXPECT_NEAR(remaining(kPotion), 3.0f, 0.01f);
  EXPECT_EQ(remaining(kHerb), 0.0f) << "only the used goods";
  Run(&On_SCENE_MSGID_CLIENT_USE_ITEM_RSP, use(999, 0));
  EXPECT_EQ(remaining(999), 0.0f) << "goods without a row have no cool-down";
}

// Equipment operation and repair results: a refusal's text, or the repair line in the chat and
// on the screen.
TEST_F(ItemFixture, EquipmentAndRepairResultsShowTheirTextsOrTheRepairLine) {
  // A refusal goes out as script texts with chat and notices empty; a successful repair does the
  // reverse, with the same line in the chat on channel 19 and as a notice.
  const struct {
    const char* what;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    std::vector<std::string> lines, chat, notices;
  } cases[] = {
      {"operation refused", &On_SCENE_MSGID_OP_RESULT_EQUIPMENT, ResultCode(sizeof(SCENE_OP_RESULT_EQUIPMENT), 8, -5),
       {"AxUIShowGameInfo(容器失败,3)", "AxUIShowGameInfo(容器失败,0)"}, {}, {}},
      {"operation done", &On_SCENE_MSGID_OP_RESULT_EQUIPMENT, ResultCode(sizeof(SCENE_OP_RESULT_EQUIPMENT), 8, 0), {}, {}, {}},
      {"a cut operation result", &On_SCENE_MSGID_OP_RESULT_EQUIPMENT, [] {
         Bytes b = ResultCode(sizeof(SCENE_OP_RESULT_EQUIPMENT), 8, -5);
         // The code takes bytes 8 to 11, so ten bytes hold just half of it. The message must be
         // dropped and not shown with a code pieced together from what is there.
         b.resize(10);
         return b;
       }(),
       {}, {}, {}},
      {"repair refused", &On_SCENE_MSGID_ARMORER_RESULT, ResultCode(sizeof(ARMORER_RESULT), 0, -5),
       {"AxUIShowGameInfo(容器失败,3)", "AxUIShowGameInfo(容器失败,0)"}, {}, {}},
      {"repaired", &On_SCENE_MSGID_ARMORER_RESULT, ResultCode(sizeof(ARMORER_RESULT), 0, 0), {},
       {"装备修理成功！/19"}, {"装备修理成功！/5"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.handler, c.body), c.lines) << c.what;
    EXPECT_EQ(ui.chat, c.chat) << c.what;
    EXPECT_EQ(ui.notices, c.notices) << c.what;
  }
}

// The shop panel's part in these messages: how often it recomputes its repair price.
struct RepairPriceCounter : ShopPanelAnswers {
  int updates = 0;
  void ApplyShopRsp(const void*, int) override {}
  void SetGoodsTabCaption(const void*, int) override {}
  void OnBuyRsp(const void*, int) override {}
  void OnSellRsp(const void*, int) override {}
  void OnBuyBackRsp(const void*, int) override {}
  void UpdateRepairPrice() override { ++updates; }
};

// 2056: the value type, the declared count, then (global slot, value) entries; cut to `size`.
Bytes ValueUp(uint8_t type, uint8_t declared, const std::vector<std::pair<uint8_t, uint32_t>>& entries,
              size_t size = sizeof(EQUIPMENT_VALUE_UP)) {
  Bytes b(sizeof(EQUIPMENT_VALUE_UP), 0);
  b[0] = type;
  b[1] = declared;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Positions are one byte each from 2, values four bytes each from 34. That leaves room for 32
    // positions, and longer lists would overwrite the values.
    b[2 + i] = entries[i].first;
    PutLeU32(b.data(), 34 + 4 * i, entries[i].second);
  }
  // The body is built whole and cut afterwards, so a value can end in the middle: a size of 34 + 4
  // + 2 keeps the first value and half of the second.
  b.resize(size);
  return b;
}

// Durability values reach the equipment in the listed bag slots (only for value type 0, only
// entries whose value the body holds, never goods or empty slots); the shop recomputes its repair
// price after every such message and after a repair.
TEST_F(ItemFixture, DurabilityValuesReachTheBagsEquipmentAndTheShopRecomputesItsPrice) {
  RepairPriceCounter shop;
  // The panel is a local of this test, so the pointer is taken back further down before the object
  // goes out of scope.
  ui.shop = &shop;
  const auto put = [&](const ITEM_PRO& record, int32_t slot) {
    ZQItem* item = manager.AddItem(record, item_messages::kBagReason);
    item->SetSlot(slot);
    bag->SetItem(item);
    return item;
  };
  NORMAL_EQUIP_PRO e{};
  // The worn piece sits in slot 3 and the carried one in slot 40, so the values must reach both
  // the worn equipment and the goods bag. The cast gives the durability accessors; the check below
  // ends the test if either piece did not come out as equipment.
  auto* worn = ZQItemCast<GeEquipData>(put(ItemProWriter().Equip(e).TypeId(kSword).Guid(0xA0).Record(), 3));
  auto* carried = ZQItemCast<GeEquipData>(put(ItemProWriter().Equip(e).TypeId(kBlade).Guid(0xA1).Record(), 40));
  ZQItem* potion = put(ItemProWriter().Goods(NORMAL_GOODS_PRO{5, 0}).TypeId(kPotion).Guid(0xA2).Record(), 20);
  ASSERT_TRUE(worn && carried);
  // The expected numbers are the two durabilities after the message; 50 means untouched. Position
  // 200 lies past the last bag slot, 168, and must be skipped like the empty slot 100 and the
  // potion in slot 20. A pair counts only if it is within the declared number and its value is
  // whole.
  const struct {
    const char* what;
    Bytes body;
    int32_t worn, carried;
  } cases[] = {
      {"two pieces", ValueUp(0, 2, {{3, 80}, {40, 7}}), 80, 7},
      {"goods, an empty slot and a slot past the bag", ValueUp(0, 3, {{20, 9}, {100, 9}, {200, 9}}), 50, 50},
      {"another value type", ValueUp(1, 2, {{3, 80}, {40, 7}}), 50, 50},
      {"the second value cut off", ValueUp(0, 2, {{3, 80}, {40, 7}}, 34 + 4 + 2), 80, 50},
      {"positions without their values", ValueUp(0, 2, {{3, 80}, {40, 7}}, 34), 50, 50},
      {"fewer declared than given", ValueUp(0, 1, {{3, 80}, {40, 7}}), 80, 50},
  };
  int updates = 0;
  for (const auto& c : cases) {
    // Both pieces go back to 50 before each body, so a value left over from the case before cannot
    // pass for one that was just written.
    worn->SetEndure(50);
    carried->SetEndure(50);
    Run(&On_SCENE_MSGID_EQUIPMENT_VALUE_UP, c.body);
    EXPECT_EQ(worn->GetEndure(), c.worn) << c.what;
    EXPECT_EQ(carried->GetEndure(), c.carried) << c.what;
    EXPECT_EQ(potion->GetCount(), 5) << c.what;
    // The shop is told even when the body changed no piece, as with another value type or
    // positions without values.
    EXPECT_EQ(shop.updates, ++updates) << c.what;
  }
  // A repair answer reaches the shop too, but just when it succeeded: the refusal leaves the count
  // alone and the success adds one.
  Run(&On_SCENE_MSGID_ARMORER_RESULT, ResultCode(sizeof(ARMORER_RESULT), 0, -5));
  EXPECT_EQ(shop.updates, updates) << "a refused repair changes no price";
  Run(&On_SCENE_MSGID_ARMORER_RESULT, ResultCode(sizeof(ARMORER_RESULT), 0, 0));
  EXPECT_EQ(shop.updates, updates + 1);
  ui.shop = nullptr;
  Run(&On_SCENE_MSGID_EQUIPMENT_VALUE_UP, ValueUp(0, 1, {{3, 90}}));
  EXPECT_EQ(worn->GetEndure(), 90) << "without a shop panel the values still arrive";
  bag->ReleaseAll();
}

// A split answer shows its error first and always tells the scripts how many pieces were split.
TEST_F(ItemFixture, SplitAnswersShowTheirErrorAndTellTheScriptsTheCount) {
  // The result takes the first four bytes and the number of pieces is the single byte at 4.
  const auto split = [](int32_t ret, uint8_t count) {
    Bytes b(sizeof(SCENE_ENHANCE_SPLIT_RSP), 0);
    PutLeU32(b.data(), 0, uint32_t(ret));
    b[4] = count;
    return b;
  };
  // The event's number is the body's count even next to an error. A body cut to its first four
  // bytes still counts as an answer, with 0 pieces; an empty body gives neither text nor event.
  const struct {
    const char* what;
    Bytes body;
    std::vector<std::string> lines;
  } cases[] = {
      {"two pieces split", split(0, 2), {"FireEvent(EquipSplitFinish,2)"}},
      {"an error, nothing split", split(-5, 0),
       {"AxUIShowGameInfo(容器失败,3)", "AxUIShowGameInfo(容器失败,0)", "FireEvent(EquipSplitFinish,0)"}},
      {"an error after a split", split(-5, 24),
       {"AxUIShowGameInfo(容器失败,3)", "AxUIShowGameInfo(容器失败,0)", "FireEvent(EquipSplitFinish,24)"}},
      {"a body of the error only", [&] {
         Bytes b = split(-5, 3);
         b.resize(4);
         return b;
       }(),
       {"AxUIShowGameInfo(容器失败,3)", "AxUIShowGameInfo(容器失败,0)", "FireEvent(EquipSplitFinish,0)"}},
      {"no body", Bytes{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(&On_SCENE_MSGID_ENHANCE_SPLIT_RSP, c.body), c.lines) << c.what;
}

// The main player's gained items fly into the skill panel: goods by the icon image "Icons" + icon
// + ".TGA", other items by their icon; other players' gains and items without an icon show none.
TEST_F(ItemFixture, TheMainPlayersNewItemsFlyIntoTheSkillPanel) {
  GetOrCreateBaseInfoData(0x77)->SetName("路人");
  // The second argument is a Lua expression, so the inner quotes belong to it. The icon potion
  // then gives the image name Iconspotion.TGA.
  scripts.Recorder().Define("GetGoodsDynamicIcon", "'potion'");
  // The picker is given by name at 0, the item record at 32 and the count at 226, right behind the
  // 194-byte record. The acquire notice below names its player by id instead and holds the item at
  // 8.
  const auto got = [](const std::string& name, const Bytes& item) {
    Bytes b(sizeof(SCENE_GET_OBJECT_NOTIFY), 0);
    PutText(b, 0, name);
    PutBytes(b, 32, item);
    PutLeU32(b.data(), 226, 1);
    return b;
  };
  const auto acquired = [](uint64_t actor, const Bytes& item) {
    Bytes b(sizeof(ACQUIRE_NOTIFY), 0);
    PutLeU64(b.data(), 0, actor);
    PutBytes(b, 8, item);
    return b;
  };
  NORMAL_EQUIP_PRO e{};
  const Bytes blade = ItemProWriter().Equip(e).TypeId(kBlade).Guid(0xB3).Bytes();
  // Both ways of gaining an item are tried for the main player and for somebody else, so the
  // effect must follow the name in one message and the id in the other.
  const struct {
    const char* what;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    std::vector<std::string> effects;
  } cases[] = {
      {"my picked goods", &On_SCENE_MSGID_GET_OBJECT_NOTIFY, got(kMyName, Goods(0xB0, kPotion, 1)), {"mount:Iconspotion.TGA"}},
      {"another's picked goods", &On_SCENE_MSGID_GET_OBJECT_NOTIFY, got("路人", Goods(0xB1, kPotion, 1)), {}},
      {"my acquired sword", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(kMe, Sword(0xB2)), {"goods:sword_icon"}},
      {"my acquired piece without an icon", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(kMe, blade), {}},
      {"a known player's goods", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(0x77, Goods(0xB4, kPotion, 1)), {}},
  };
  for (const auto& c : cases) {
    // Run does not clear the pick effects.
    ui.pickEffects.clear();
    Run(c.handler, c.body);
    EXPECT_EQ(ui.pickEffects, c.effects) << c.what;
  }
}

// This uses the potion's type id as well, so a mount differs from a Goods record by the kind of
// record and not by its id. The mount warehouse test relies on that when it refuses a goods record
// with the same type.
Bytes Mount(uint64_t guid) { return ItemProWriter().Mount(MOUNT_GOODS_PRO{}).TypeId(kPotion).Guid(guid).Bytes(); }

// A warehouse content body: fixed fields, then item records at their offsets.
struct Records {
  size_t size;
  std::vector<std::pair<size_t, uint16_t>> counts;  // (offset, 16-bit count)
  std::vector<std::pair<size_t, Bytes>> items;      // (offset, record)
};
Bytes Content(const Records& r) {
  Bytes b(r.size, 0);
  for (const auto& [at, n] : r.counts) PutLeU16(b.data(), at, n);
  for (const auto& [at, item] : r.items) PutBytes(b, at, item);
  return b;
}
constexpr size_t kRecord = item_pro::kSize;

// The warehouse containers the world owns, here the test's.
struct WarehouseFixture : ItemFixture {
  AxStoreInfoData store, mounts;
  WarehouseFixture() {
    SetStorePanelStoreData(&store);
    SetHorseDepotStoreData(&mounts);
  }
  ~WarehouseFixture() override {
    // This destructor runs before the base class's, so the items are released while the item
    // manager is still installed.
    store.ReleaseAll();
    mounts.ReleaseAll();
    SetStorePanelStoreData(nullptr);
    SetHorseDepotStoreData(nullptr);
  }
  // The ids in the slots (0: empty).
  std::vector<uint64_t> Ids(const AxStoreInfoData& data, std::initializer_list<int32_t> slots) {
    std::vector<uint64_t> out;
    for (const int32_t slot : slots) {
      const ZQItem* item = data.GetItemAt(slot);
      out.push_back(item ? item->GetId() : 0);
      // Reading the ids also checks that the item agrees about its own slot, which a wrong SetSlot
      // in a handler would break.
      if (item) { EXPECT_EQ(item->GetSlot(), slot); }
    }
    return out;
  }
};

// The three warehouses' contents fill their slots from the records the count names (cut to the
// page and to the body), empty records empty their slots, and the capacities and money are kept.
TEST_F(WarehouseFixture, WarehouseContentsFillTheirPagesWithinTheirCountsAndTellTheScripts) {
  // The role body has 10 bytes of fields, 112 records of 194 bytes up to 21738, a 16-bit extension
  // count there, and then the extension records.
  const size_t kExt = offsetof(ACTOR_WAREHOUSE, ext_slot);
  // One record is placed beyond each count: the fourth with a count of 3, and the third extension
  // with a count of 2. Both are well-formed, so only the count keeps them out.
  Bytes role = Content({sizeof(ACTOR_WAREHOUSE),
                        {{8, 3}, {21738, 2}},
                        {{10, Goods(0x40, kPotion, 2)}, {10 + 2 * kRecord, Sword(0x41)}, {10 + 3 * kRecord, Goods(0x42, kHerb, 1)},
                         {kExt, Goods(0x43, kHerb, 1)}, {kExt + 2 * kRecord, Goods(0x44, kHerb, 1)}}});
  PutLeU64(role.data(), 0, 0x123456789ull);
  // A held item in slot 1 is emptied by the empty record there.
  ZQItem* old = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(kHerb).Guid(0x3F).Record(), 24);
  old->SetSlot(1);
  store.SetItem(old);
  EXPECT_EQ(Run(&On_WHMSG_RSP_WAREHOUSE, role), std::vector<std::string>{"FireEvent(PlayerStoreSync,0)"});
  // One container holds three ranges: 0 to 111 for the role, 112 to 143 for the account and 144 to
  // 149 for the extension.
  EXPECT_EQ(Ids(store, {0, 1, 2, 3, 144, 145, 146}), (std::vector<uint64_t>{0x40, 0, 0x41, 0, 0x43, 0, 0}))
      << "the fourth record and the third extension lie beyond their counts";
  EXPECT_EQ(store.GetMoney(), 0x123456789ll);
  EXPECT_EQ(store.GetValue(AxStoreInfoData::kCapacityValue), 3);
  EXPECT_EQ(store.GetValue(AxStoreInfoData::kOpenExtraSlotsValue), 2);

  // Counts above the pages read only the pages (112 and 6 records), never past them.
  Bytes full = Content({sizeof(ACTOR_WAREHOUSE), {{8, 500}, {21738, 300}},
                        {{10 + 111 * kRecord, Goods(0x45, kPotion, 1)}, {kExt + 5 * kRecord, Goods(0x46, kPotion, 1)}}});
  Run(&On_WHMSG_RSP_WAREHOUSE, full);
  EXPECT_EQ(Ids(store, {0, 111, 112, 149}), (std::vector<uint64_t>{0, 0x45, 0, 0x46}));

  // The account warehouse: slots 112 on, at most 32 records.
  const Bytes account = Content({sizeof(ACCOUNT_WAREHOUSE), {{0, 40}},
                                 {{2, Goods(0x50, kPotion, 1)}, {2 + 31 * kRecord, Goods(0x51, kHerb, 1)}}});
  EXPECT_EQ(Run(&On_WHMSG_RSP_ACCOUNT_WAREHOUSE, account), std::vector<std::string>{"FireEvent(PlayerStoreSync,1)"});
  EXPECT_EQ(Ids(store, {112, 113, 143, 144}), (std::vector<uint64_t>{0x50, 0, 0x51, 0}));
  EXPECT_EQ(Ids(store, {111}), std::vector<uint64_t>{0x45}) << "the role page stays";

  // The mount warehouse keeps mounts only: a goods record leaves its slot alone; at most 15.
  const Bytes mountBody = Content({sizeof(MOUNT_WAREHOUSE), {{0, 20}},
                                   {{2, Mount(0x60)}, {2 + kRecord, Goods(0x61, kPotion, 1)}, {2 + 14 * kRecord, Mount(0x62)}}});
  EXPECT_TRUE(Run(&On_WHMSG_RSP_MOUNT_WAREHOUSE, mountBody).empty());
  EXPECT_EQ(Ids(mounts, {0, 1, 14, 15}), (std::vector<uint64_t>{0x60, 0, 0x62, 0}));
  EXPECT_EQ(mounts.GetValue(AxStoreInfoData::kCapacityValue), 20);
  // A body cut inside the second record reads the first only.
  const Bytes cut(mountBody.begin(), mountBody.begin() + ptrdiff_t(2 + kRecord + 10));
  // Without this, the mount from the whole body would still be in slot 14 and the check after the
  // cut one could not tell where it came from.
  mounts.ReleaseAll();
  Run(&On_WHMSG_RSP_MOUNT_WAREHOUSE, cut);
  EXPECT_EQ(Ids(mounts, {0, 14}), (std::vector<uint64_t>{0x60, 0}));

  // Without the warehouses (or the item manager) nothing happens.
  SetStorePanelStoreData(nullptr);
  EXPECT_TRUE(Run(&On_WHMSG_RSP_WAREHOUSE, role).empty());
  EXPECT_TRUE(Run(&On_WHMSG_RSP_ACCOUNT_WAREHOUSE, account).empty());
}

// Capacity updates and warehouse changes: the fields they name, nothing from a body too short for
// them, and unknown change kinds ignored.
TEST_F(WarehouseFixture, CapacityUpdatesAndWarehouseChangesKeepTheirValues) {
  // Twelve 32-bit capacities, one for each type, filled with 100 to 111 so that a value taken from
  // the wrong type stands out. Type 2 sits at byte 8 and type 10 at byte 40.
  const auto capacities = [](int32_t role, int32_t extra, size_t size = sizeof(CONT_CAPACITY_UPDATE)) {
    Bytes b(sizeof(CONT_CAPACITY_UPDATE), 0);
    for (int32_t i = 0; i < 12; ++i) PutLeU32(b.data(), size_t(i) * 4, uint32_t(100 + i));
    PutLeU32(b.data(), 8, uint32_t(role));
    PutLeU32(b.data(), 40, uint32_t(extra));
    b.resize(size);
    return b;
  };
  // A kind byte, then two unaligned 32-bit numbers. Kind 0 reads them as the low and high half of
  // the money; kind 1 reads the capacity from the first one.
  const auto change = [](uint8_t kind, uint32_t a, uint32_t b, size_t size = sizeof(RSP_WAREHOUSE_CHANGE)) {
    Bytes out(sizeof(RSP_WAREHOUSE_CHANGE), 0);
    out[0] = kind;
    PutLeU32(out.data(), 1, a);
    PutLeU32(out.data(), 5, b);
    out.resize(size);
    return out;
  };
  // A body of 47 bytes holds types 2 and 10 whole, yet the update is dropped, because all 48 are
  // required. Money needs its 9 bytes and is dropped at 8, and a capacity change is dropped when
  // it has a single byte of its number. The low half 0x89ABCDEF and the high half 0x12 give
  // 0x1289ABCDEF.
  struct Case {
    const char* what;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    int32_t capacity, extra;
    int64_t money;
    std::vector<std::string> events;
  } cases[] = {
      {"capacities of types 2 and 10", &On_SCENE_MSGID_CONT_CAPACITY_UPDATE, capacities(48, 4), 48, 4, 7, {}},
      {"a capacity body without its last element", &On_SCENE_MSGID_CONT_CAPACITY_UPDATE, capacities(48, 4, 47), 24, 1, 7, {}},
      {"money in two halves", &On_WHMSG_RSP_WAREHOUSE_CHANGE, change(0, 0x89ABCDEF, 0x12), 24, 1, 0x1289ABCDEFll, {}},
      {"money cut short", &On_WHMSG_RSP_WAREHOUSE_CHANGE, change(0, 5, 0, 8), 24, 1, 7, {}},
      {"a new capacity", &On_WHMSG_RSP_WAREHOUSE_CHANGE, change(1, 36, 0), 36, 1, 7, {"FireEvent(PlayerStoreSync,0)"}},
      {"a capacity without its second byte", &On_WHMSG_RSP_WAREHOUSE_CHANGE, change(1, 36, 0, 2), 24, 1, 7, {}},
      {"an unknown change", &On_WHMSG_RSP_WAREHOUSE_CHANGE, change(2, 36, 36), 24, 1, 7, {}},
  };
  for (const Case& c : cases) {
    // Known values before each case, so a message that must be ignored shows as 24, 1 and 7.
    store.SetValue(AxStoreInfoData::kCapacityValue, 24);
    store.SetValue(AxStoreInfoData::kOpenExtraSlotsValue, 1);
    store.SetMoney(7);
    EXPECT_EQ(Run(c.handler, c.body), c.events) << c.what;
    EXPECT_EQ(store.GetValue(AxStoreInfoData::kCapacityValue), c.capacity) << c.what;
    EXPECT_EQ(store.GetValue(AxStoreInfoData::kOpenExtraSlotsValue), c.extra) << c.what;
    EXPECT_EQ(store.GetMoney(), c.money) << c.what;
  }
  EXPECT_EQ(store.GetOpenedCount(), 24);
  store.SetValue(AxStoreInfoData::kCapacityValue, 24);
  Run(&On_SCENE_MSGID_CONT_CAPACITY_UPDATE, capacities(-5, 0));
  // The number of opened slots is held between 0 and the 112 slots of the role page, so -5 gives 0
  // and 1000 gives 112.
  EXPECT_EQ(store.GetOpenedCount(), 0) << "a negative capacity opens nothing";
  Run(&On_SCENE_MSGID_CONT_CAPACITY_UPDATE, capacities(1000, 0));
  EXPECT_EQ(store.GetOpenedCount(), 112);
}

// What the warehouse and mount depot panels are told, in order, by each warehouse message.
struct StorePanelCalls : StorePanelViews, HorseDepotViews {
  std::vector<std::string> calls;
  void OnWarehouse(int64_t silver) override { calls.push_back("money " + std::to_string(silver)); }
  void RefreshCapacity(int32_t capacity) override { calls.push_back("capacity " + std::to_string(capacity)); }
  void OnWarehouseCapacity(int32_t open) override { calls.push_back("extra " + std::to_string(open)); }
  void OnAccountWarehouse() override { calls.push_back("titles"); }
  void OnRspMountWarehouse(int32_t slots) override { calls.push_back("stable " + std::to_string(slots)); }
};

TEST_F(WarehouseFixture, WarehouseMessagesTellTheirPanelsTheValuesTheDataKeeps) {
  StorePanelCalls panels;
  ui.store = &panels;
  ui.depot = &panels;
  Bytes role = Content({sizeof(ACTOR_WAREHOUSE), {{8, 3}, {21738, 2}}, {{10, Goods(0xC0, kPotion, 1)}}});
  PutLeU64(role.data(), 0, 4660);
  Bytes capacities(sizeof(CONT_CAPACITY_UPDATE), 0);
  PutLeU32(capacities.data(), 8, 48);
  // Nine is more than the six extension slots there are. The panel is told the number as it was
  // sent.
  PutLeU32(capacities.data(), 40, 9);
  const auto change = [](uint8_t kind, uint32_t a, uint32_t b) {
    Bytes out(sizeof(RSP_WAREHOUSE_CHANGE), 0);
    out[0] = kind;
    PutLeU32(out.data(), 1, a);
    PutLeU32(out.data(), 5, b);
    return out;
  };
  // Money is joined from its halves as a 64-bit number: 1 and 5 give 4294967296 + 5 = 4294967301.
  // A container update for type 2 refreshes the warehouse panel, while one for the goods bag tells
  // it nothing.
  const struct {
    const char* what;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    std::vector<std::string> calls;
  } cases[] = {
      {"role warehouse", &On_WHMSG_RSP_WAREHOUSE, role, {"money 4660", "capacity 3", "extra 2"}},
      {"account warehouse", &On_WHMSG_RSP_ACCOUNT_WAREHOUSE, Content({sizeof(ACCOUNT_WAREHOUSE), {{0, 1}}, {{2, Goods(0xC1, kHerb, 1)}}}),
       {"titles"}},
      {"money change", &On_WHMSG_RSP_WAREHOUSE_CHANGE, change(0, 5, 1), {"money 4294967301"}},
      {"capacity change", &On_WHMSG_RSP_WAREHOUSE_CHANGE, change(1, 36, 0), {"capacity 36"}},
      {"an unknown change", &On_WHMSG_RSP_WAREHOUSE_CHANGE, change(3, 36, 0), {}},
      {"capacity update", &On_SCENE_MSGID_CONT_CAPACITY_UPDATE, capacities, {"capacity 48", "extra 9"}},
      {"a warehouse slot updated", &On_SCENE_MSGID_CONT_UPDATE, Update({{4, 2, Goods(0xC2, kPotion, 1)}}), {"titles"}},
      {"a bag slot updated", &On_SCENE_MSGID_CONT_UPDATE, Update({{4, 4, Goods(0xC3, kPotion, 1)}}), {}},
      {"mount warehouse", &On_WHMSG_RSP_MOUNT_WAREHOUSE, Content({sizeof(MOUNT_WAREHOUSE), {{0, 13}}, {{2, Mount(0xC4)}}}),
       {"stable 13"}},
  };
  for (const auto& c : cases) {
    panels.calls.clear();
    Run(c.handler, c.body);
    EXPECT_EQ(panels.calls, c.calls) << c.what;
  }
  // The panels object ends with this test, so the interface must let go of it first.
  ui.store = nullptr;
  ui.depot = nullptr;
  // The bag slot case left an item behind; the warehouse items are released by the fixture's
  // destructor.
  bag->ReleaseAll();
}

// Got and acquired items: made for their notice only; the picker's name is an argument; the main
// player's acquisition tells the scripts and shows a hint, another known player's shows one with
// the name, an unknown player's shows nothing.
TEST_F(ItemFixture, GotAndAcquiredItemsTellTheScriptsAndShowTheirHints) {
  // Having base info with a name is what makes 0x77 a known player here; 0x78 is never given any.
  GetOrCreateBaseInfoData(0x77)->SetName("路人");
  // Equipment gets its name from the scripts, so without this function the hints for the swords
  // would have no 剑 to look for.
  ASSERT_EQ(luaL_dostring(GeScriptModuleLuaImpl::Instance()->GetLuaState(), "function GetRealEquipName() return '剑' end"), 0);
  const auto got = [](const std::string& name, const Bytes& item, int32_t count) {
    Bytes b(sizeof(SCENE_GET_OBJECT_NOTIFY), 0);
    PutText(b, 0, name);
    PutBytes(b, 32, item);
    PutLeU32(b.data(), 226, uint32_t(count));
    return b;
  };
  const auto acquired = [](uint64_t actor, const Bytes& item, int32_t way) {
    Bytes b(sizeof(ACQUIRE_NOTIFY), 0);
    PutLeU64(b.data(), 0, actor);
    PutBytes(b, 8, item);
    PutLeU32(b.data(), 202, uint32_t(way));
    return b;
  };
  // The item is gone again when the lines are compared, so its handle cannot be looked up. The
  // counter still stands at the handle given out last, which is the one from the message just run.
  const auto handle = [] { return std::to_string(ZQItemManager::GetHandleCounter()); };
  // The hint's first argument separates the cases: 6 and 7 for the main player's goods and
  // equipment, 8 and 9 for another player's. Only the start of each line is compared, and `holds`
  // then looks for the item's or player's name in the rest.
  struct Case {
    const char* what;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    std::vector<std::string> starts;  // what each line starts with; "#" stands for the item's handle
    const char* holds;                // a text the last line holds
  } cases[] = {
      {"my pick", &On_SCENE_MSGID_GET_OBJECT_NOTIFY, got(kMyName, Goods(0x70, kPotion, 3), 3),
       {"FireEvent(NewItemPickNotify," + kMyName + ",nil,#,3,-1)"}, ""},
      {"another's loss, a name like a format", &On_SCENE_MSGID_GET_OBJECT_NOTIFY, got("%s%n", Goods(0x71, kPotion, 1), -2),
       {"FireEvent(NewItemPickNotify,%s%n,nil,#,-2,-1)"}, ""},
      {"my acquired goods", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(kMe, Goods(0x72, kPotion, 2), 5),
       {"FireEvent(GetItem,#,-1)", "AxAddBattleHint(6,"}, "药水"},
      {"my acquired sword", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(kMe, Sword(0x73), 5),
       {"FireEvent(GetItem,#,-1)", "AxAddBattleHint(7,"}, "剑"},
      {"a known player's goods", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(0x77, Goods(0x74, kHerb, 1), 5),
       {"AxAddBattleHint(8,"}, "路人"},
      {"a known player's sword", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(0x77, Sword(0x75), 5), {"AxAddBattleHint(9,"}, "路人"},
      {"an unknown player", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(0x78, Sword(0x76), 5), {}, ""},
      {"no item", &On_SCENE_MSGID_ACQUIRE_NOTIFY, acquired(kMe, kNoItem, 5), {}, ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Run(c.handler, c.body);
    // The count is checked with ASSERT because the loop below indexes `starts` by line, and a
    // surplus line would read past its end.
    ASSERT_EQ(lines.size(), c.starts.size()) << c.what << ": " << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string start = c.starts[i];
      if (const size_t at = start.find('#'); at != std::string::npos) start.replace(at, 1, handle());
      EXPECT_EQ(lines[i].substr(0, start.size()), start) << c.what;
    }
    // Cases that expect no lines have an empty `holds`, which keeps back() from being called on an
    // empty vector.
    if (*c.holds) { EXPECT_NE(lines.back().find(c.holds), std::string::npos) << c.what << ": " << lines.back(); }
    EXPECT_EQ(manager.GetCount(), 0u) << c.what << ": the notice's item is removed again";
  }
}

// A worn change goes into the character's figure at its slot; slots outside the figure, unknown
// characters and bodies without the whole piece change nothing.
TEST_F(ItemFixture, WornChangesGoIntoTheCharactersFigure) {
  constexpr uint64_t kOther = 0x20000000077ull;
  GeFigureInfoData* mine = GetOrCreateFigureInfoData(kMe);
  GeFigureInfoData* other = GetOrCreateFigureInfoData(kOther);
  // The character's id is at 0, the slot at 8 and the equipment id at 9.
  const auto change = [](uint64_t actor, uint8_t slot, int32_t equipment, size_t size = sizeof(SCENE_EQUIP_CHANGE_TOALL)) {
    Bytes b(sizeof(SCENE_EQUIP_CHANGE_TOALL), 0);
    PutLeU64(b.data(), 0, actor);
    b[8] = slot;
    PutLeU32(b.data(), 9, uint32_t(equipment));
    b.resize(size);
    return b;
  };
  // The figures are not reset between cases, so each row gives the state after all the messages so
  // far. Slot 19 is the last one and 20 is refused. In the 20-byte body the equipment id is
  // complete, and still nothing may change, since the rest of the piece is cut off.
  const struct {
    const char* what;
    Bytes body;
    uint32_t mineAt3, otherAt3, otherAt19;
  } cases[] = {
      {"my piece", change(kMe, 3, kSword), kSword, 0, 0},
      {"another's piece", change(kOther, 3, kBlade), kSword, kBlade, 0},
      {"the last slot", change(kOther, 19, kSword), kSword, kBlade, kSword},
      {"a slot outside the figure", change(kOther, 20, kBlade), kSword, kBlade, kSword},
      {"an unknown character", change(0x30000000001ull, 3, kBlade), kSword, kBlade, kSword},
      {"a piece cut short", change(kOther, 3, kSword, 20), kSword, kBlade, kSword},
  };
  for (const auto& c : cases) {
    Run(&On_SCENE_MSGID_EQUIP_CHANGE_TOALL, c.body);
    EXPECT_EQ(mine->GetSlotEquipmentId(3), c.mineAt3) << c.what;
    EXPECT_EQ(other->GetSlotEquipmentId(3), c.otherAt3) << c.what;
    EXPECT_EQ(other->GetSlotEquipmentId(19), c.otherAt19) << c.what;
  }
}

// Attribute-up answers: the piece named by id and the source piece the scripts name blink and show
// the outcome's hint with the names in the outcome's order, then the outcome's event; without
// either piece nothing but the script's question happens.
TEST_F(ItemFixture, AttributeUpAnswersShowTheirOutcomeWithBothPiecesNames) {
  NORMAL_EQUIP_PRO e{};
  // Neither piece is put into the bag: the handler has to find the first by the guid in the answer
  // and the second by the handle the script returns, both through the manager.
  ZQItem* enhanced = manager.AddItem(ItemProWriter().Equip(e).TypeId(kSword).Guid(0x90).Record(), 27);
  ZQItem* source = manager.AddItem(ItemProWriter().Equip(e).TypeId(kBlade).Guid(0x91).Record(), 27);
  NameEquipment(enhanced, "剑");
  NameEquipment(source, "刀");
  const std::string h = std::to_string(enhanced->GetHandle());
  const auto answer = [](int32_t ret, uint64_t guid) {
    Bytes b(sizeof(ENHANCE_ATTRUP_GOLD_RSP), 0);
    PutLeU32(b.data(), 0, uint32_t(ret));
    // The guid starts at byte 7, three bytes after the 32-bit result.
    PutLeU64(b.data(), 4 + 3, guid);
    return b;
  };
  const std::string ask = "EquipUpgradeAttrGetSrcEquip()";
  // Success names the enhanced piece first (剑吸收刀成功), failure and downgrade name the source first.
  // Result 0 shows the text loaded under -86001. Code -5 has a text too, but it is not an
  // enhancement outcome, so the event comes without a hint.
  const struct {
    const char* what;
    Bytes body;
    // This is pasted in as a Lua expression, so nil and -1 can stand for a script that has no
    // piece to offer or gives a useless handle.
    std::string sourceHandle;  // what the script answers
    std::vector<std::string> lines;
  } cases[] = {
      {"succeeded", answer(0, 0x90), std::to_string(source->GetHandle()),
       {ask, "AxBlinkEnhance(1,1)", "AxUIShowGameInfo(剑吸收刀成功,3)", "FireEvent(EnhanceSucceed,1," + h + ")"}},
      {"failed", answer(-86030, 0x90), std::to_string(source->GetHandle()),
       {ask, "AxBlinkEnhance(1,0)", "AxUIShowGameInfo(刀未能强化剑,3)", "FireEvent(EnhanceFailed,1," + h + ")"}},
      {"downgraded", answer(-86031, 0x90), std::to_string(source->GetHandle()),
       {ask, "AxBlinkEnhance(1,0)", "AxUIShowGameInfo(刀使剑降级,3)", "FireEvent(EnhanceFailed,1," + h + ")"}},
      {"another refusal shows no hint", answer(-5, 0x90), std::to_string(source->GetHandle()),
       {ask, "AxBlinkEnhance(1,0)", "FireEvent(EnhanceFailed,1," + h + ")"}},
      {"an unknown piece", answer(0, 0x99), std::to_string(source->GetHandle()), {ask}},
      {"no source piece", answer(0, 0x90), "nil", {ask}},
      {"a source handle out of range", answer(0, 0x90), "-1", {ask}},
  };
  for (const auto& c : cases) {
    // Defined anew for each case, since the answer to the same question changes from row to row.
    scripts.Recorder().Define("EquipUpgradeAttrGetSrcEquip", c.sourceHandle);
    scripts.Recorder().Define("AxBlinkEnhance");
    std::vector<std::string> lines = Run(&On_SCENE_MSGID_ENHANCE_ATTRUP_RSP, c.body);
    // The attribute changes of the two pieces are the attribute hint's own concern.
    std::erase_if(lines, [](const std::string& l) { return l.rfind("FireEvent(AttrChangeHint", 0) == 0; });
    EXPECT_EQ(lines, c.lines) << c.what;
  }
  bag->ReleaseAll();
  // Nothing but this test holds the two pieces, so it removes them itself, with the reason they
  // were added under.
  manager.RemoveItem(enhanced->GetHandle(), 27);
  manager.RemoveItem(source->GetHandle(), 27);
}

// A warehouse answer's refusal shows its category-1 text; an opening asks for the content and shows
// the warehouse's panels; other actions do nothing more.
TEST_F(ItemFixture, WarehouseAnswersShowRefusalsAndOpenedWarehousesAskForTheirContent) {
  handlertest::LoadGameErrors(tables, {{-7, 1, "WH_FULL", 3, 0, "仓库已满"}});
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // These answers are looked up in the game's message table by id, so the test also covers that
  // each id is bound to its handler.
  BindGameHandlers(net.Net());
  const auto answer = [](uint8_t action, int32_t result) {
    Bytes b(5, 0);
    b[0] = action;
    PutLeU32(b.data(), 1, uint32_t(result));
    return b;
  };
  // The action that means opened differs: 5 for the role's warehouse, 3 for the account's and the
  // mounts'. A 5 sent to the account warehouse therefore does nothing. An opening sends the
  // matching request and shows its panels; a refusal shows its text and sends nothing, even with
  // the opening action.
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
    // Run is not used here, so the sent messages, panels and script lines of the case before are
    // cleared by hand.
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
  // The body must have a first byte before it is read on the next line.
  ASSERT_FALSE(net.Sent()[0].body.empty());
  EXPECT_EQ(net.Sent()[0].body[0], 0);
}

// Every message of these handlers, bound through the game's tables, with empty, all-zero and
// all-0xFF bodies of its record's size and every prefix of a valid body, each in a heap block of
// exactly its size: nothing is read outside it (AddressSanitizer) and nothing is left behind.
TEST_F(WarehouseFixture, EveryMessageTakesEmptyZeroFullAndTruncatedBodies) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindGameHandlers(net.Net());
  // The item record is put at 8, so this body leaves a roll item behind that has to be cleared
  // before the manager is counted.
  Bytes roll(sizeof(ENTITY_ROLL_SYNC_NOTIFY), 0);
  PutBytes(roll, 8, Goods(0x903, kPotion, 1));
  // The bodies are chosen to take the long way through their handlers: item records, several
  // slots, error codes that have a text. A prefix of such a body can end in the middle of a count,
  // a name or a record.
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
      {SCENE_MSGID_CONT_CAPACITY_UPDATE, ResultCode(sizeof(CONT_CAPACITY_UPDATE), 40, 3)},
      {SCENE_MSGID_OP_RESULT_EQUIPMENT, ResultCode(sizeof(SCENE_OP_RESULT_EQUIPMENT), 8, -5)},
      {SCENE_MSGID_ARMORER_RESULT, ResultCode(sizeof(ARMORER_RESULT), 0, 0)},
      {SCENE_MSGID_EQUIPMENT_VALUE_UP, ValueUp(0, 3, {{3, 10}, {20, 10}, {168, 10}})},
      {SCENE_MSGID_ENHANCE_SPLIT_RSP, ResultCode(sizeof(SCENE_ENHANCE_SPLIT_RSP), 0, -5)},
      {SCENE_MSGID_EQUIP_CHANGE_TOALL, [] { Bytes b(sizeof(SCENE_EQUIP_CHANGE_TOALL), 0); PutLeU64(b.data(), 0, kMe); b[8] = 2; PutLeU32(b.data(), 9, kSword); return b; }()},
      {SCENE_MSGID_ENHANCE_ATTRUP_GOLD_RSP, ResultCode(sizeof(ENHANCE_ATTRUP_GOLD_RSP), 0, -86030)},
      {SCENE_MSGID_ENHANCE_ATTRUP_SILVER_RSP, ResultCode(sizeof(ENHANCE_ATTRUP_SILVER_RSP), 0, 0)},
      {SCENE_MSGID_GET_OBJECT_NOTIFY, [] { Bytes b(sizeof(SCENE_GET_OBJECT_NOTIFY), 'A'); PutBytes(b, 32, Goods(0x80, kPotion, 1)); return b; }()},
      {SCENE_MSGID_ACQUIRE_NOTIFY, [] { Bytes b(sizeof(ACQUIRE_NOTIFY), 0); PutLeU64(b.data(), 0, kMe); PutBytes(b, 8, Sword(0x81)); return b; }()},
      {WHMSG_RSP_WAREHOUSE, Content({sizeof(ACTOR_WAREHOUSE), {{8, 2}, {21738, 1}},
                                     {{10 + kRecord, Goods(0x82, kPotion, 1)}, {21740, Goods(0x83, kHerb, 1)}}})},
      {WHMSG_RSP_ACCOUNT_WAREHOUSE, Content({sizeof(ACCOUNT_WAREHOUSE), {{0, 2}}, {{2 + kRecord, Goods(0x84, kPotion, 1)}}})},
      {WHMSG_RSP_WAREHOUSE_CHANGE, ResultCode(sizeof(RSP_WAREHOUSE_CHANGE), 1, 40)},
      {WHMSG_RSP_MOUNT_WAREHOUSE, Content({sizeof(MOUNT_WAREHOUSE), {{0, 2}}, {{2 + kRecord, Mount(0x85)}}})},
  };
  for (const auto& m : messages) {
    SCOPED_TRACE(m.id);
    NetMsgHandler handler = net.Net().GetTableHandler(NetSystem::kGameTable, m.id);
    ASSERT_NE(handler, nullptr);
    // The two degenerate calls: no data at all, and a real pointer with a negative length, which
    // must not turn into a huge size on its way.
    handler(nullptr, 0);
    handler(m.valid.data(), -1);
    for (const uint8_t fill : {uint8_t(0), uint8_t(0xFF)}) {
      // All 0xFF makes a signed 32-bit count -1, a 16-bit count 65535 and a byte count 255, and
      // leaves names without a terminating zero.
      const Bytes b(m.valid.size(), fill);
      handler(b.data(), int(b.size()));
    }
    // The last round is the whole body. Containers are not emptied between the prefixes, so the
    // bodies also meet slots that earlier ones have filled.
    for (size_t n = 1; n <= m.valid.size(); ++n) {
      const Bytes prefix(m.valid.begin(), m.valid.begin() + ptrdiff_t(n));
      handler(prefix.data(), int(prefix.size()));
    }
    // First everything that may rightly still hold an item lets go: the roll list, the bag and
    // both warehouses. What the manager counts after that was made by a handler and forgotten.
    AxGameRoll::Instance().ClearFakeItems();
    bag->ReleaseAll();
    store.ReleaseAll();
    mounts.ReleaseAll();
    EXPECT_EQ(manager.GetCount(), 0u);
  }
}

}  // namespace item_message_tests
