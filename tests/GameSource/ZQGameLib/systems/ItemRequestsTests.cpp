// The item, warehouse, mount and repair requests: each call's result, message id and body bytes
// as the server reads them, the refusals before anything is written, and the two sending modes
// that fail (no network object, a connection that refuses).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "engine/modules/GeLuaCall.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/RecordingNetSystem.h"
#include "zqproto.h"

extern "C" {
#include <lauxlib.h>
}

namespace {

using Bytes = std::vector<uint8_t>;
// All eight bytes differ, so a swapped or lost byte shows. The hex text is the same id with its
// low byte first, as it stands in the bodies.
constexpr uint64_t kNpc = 0x0102030405060708ull;
constexpr char kNpcHex[] = "0807060504030201";

// A body of `size` zero bytes with hex runs written at their offsets.
Bytes Golden(size_t size, std::initializer_list<std::pair<size_t, std::string>> runs) {
  // Two hex digits make one byte, so {0, "1400"} writes 0x14 and 0x00, the 16-bit number 20. A
  // later run overwrites an earlier one, a single digit left over is ignored, and bytes past the
  // size are dropped.
  Bytes out(size, 0);
  for (const auto& [at, hex] : runs)
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      if (at + i / 2 < size) out[at + i / 2] = uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The record as the server reads it: its first `size` bytes, the unpacking's room past them zero
// (a byte there would be one written beyond the record).
Bytes ServerRecord(const Bytes& body, size_t size) {
  // With a stray byte the full body comes back. It is longer than the expected record, so the
  // comparison fails and prints it.
  for (size_t i = size; i < body.size(); ++i)
    if (body[i] != 0) return Bytes(body.begin(), body.end());
  Bytes head(body.begin(), body.begin() + std::min(size, body.size()));
  return head;
}

// Stands in for the game's screen and keeps each notice as its kind, a space and its text, so one
// string comparison checks both. A null text is kept as empty.
class NoticeRecorder : public GameInterface {
public:
  void ShowScreenNotice(const char* text, int32_t kind) override {
    notices.push_back(std::to_string(kind) + " " + (text ? text : ""));
  }
  std::vector<std::string> notices;
};

// Builds a bag with known items at known slots, since most requests turn an item handle into the
// item's slot or guid. The item manager, the game interface and the NPC ids are shared state set
// from here. TearDown must clear the two pointers before the members they point to are destroyed.
class ItemRequestsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    // The second row belongs in the materials bag.
    itemtest::GoodsRow material{2, "stone", 1, 0, 1, 10};
    material.bagKind = 2;
    tables.LoadGoods({{1, "goods", 1, 0, 1, 10}, material, {3, "gem"}});
    tables.LoadEquip({{10, "blade"}});
    tables.MainPlayer(1, 10);
    SetItemManager(&items);
    // The slots come back in the expected bodies as hex: 20 is 14, 117 is 75, and 156 is 9c. The
    // material bag runs from 116 to 155, so the stone and the three gems lie in it, while the
    // goods and the mount do not.
    goods = Put(ItemProWriter().Goods(NORMAL_GOODS_PRO{5, 0}).TypeId(1).Guid(0x1111).Record(), 20);
    stone = Put(ItemProWriter().Goods(NORMAL_GOODS_PRO{3, 0}).TypeId(2).Guid(0x2222).Record(), 117);
    gemA = Put(ItemProWriter().Type(GEM_GOODS_TYPE).TypeId(3).Guid(0x3331).Record(), 120);
    gemB = Put(ItemProWriter().Type(GEM_GOODS_TYPE).TypeId(3).Guid(0x3332).Record(), 121);
    gemTarget = Put(ItemProWriter().Type(GEM_GOODS_TYPE).TypeId(3).Guid(0x3333).Record(), 122);
    blade = Put(ItemProWriter().Equip(NORMAL_EQUIP_PRO{}).TypeId(10).Guid(0x4444).Record(), 5);
    // Slot 112 is where the account warehouse starts to count, so this item is expected there as
    // place 0.
    stored = Put(ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(1).Guid(0x5555).Record(), 112);
    mount = Put(ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(1).Guid(0x0A0B0C0D0E0F1011ull).Record(), 156);
    GetNPCControl()->SetCurrentNpcId(kNpc);
    SetGameInterface(&notices);
    lua = &scripts.Recorder();
    // Replaces the string table with a function that puts the key in angle brackets. The notices
    // can then be compared by key, without text tables.
    ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(), "function GetStringTableString(k) return '<' .. k .. '>' end"), 0);
    // Drops whatever was recorded during the setup, so a test sees its own messages only.
    net.Clear();
  }
  void TearDown() override {
    SetGameInterface(nullptr);
    SetItemManager(nullptr);
    GetNPCControl()->SetCurrentNpcId(0);
    GetNPCControl()->SetLastNpcId(0);
  }
  // Adds the item first and then gives it its slot. If the manager returns no item the handle is 0
  // and the setup goes on, so the trouble shows in the cases that use this handle.
  client_id_type Put(const ITEM_PRO& record, int32_t slot) {
    ZQItem* item = items.AddItem(record, 1);
    if (!item) return 0;
    item->SetSlot(slot);
    return item->GetHandle();
  }

  RecordingNetSystem net;
  itemtest::ItemTables tables;
  ZQItemManager items;
  NoticeRecorder notices;
  // The script functions that are recorded. FireEvent carries the event for an item taken up, the
  // other one the chat link.
  RecordingScriptModule scripts{{"FireEvent", "AxChat_AddContentToInputBox"}};
  LuaRecorder* lua = nullptr;
  client_id_type goods = 0, stone = 0, gemA = 0, gemB = 0, gemTarget = 0, blade = 0, stored = 0, mount = 0;
};

// One call with all it should lead to. The length of the body is also the size of the record, so
// nothing but zeros may follow that many bytes.
struct Case {
  const char* what;
  // A std::function and not a plain pointer, because many cases capture the fixture to reach the
  // item handles.
  std::function<int32_t()> call;
  int32_t result;
  int id;       // 0: nothing is sent
  Bytes body;
};

// Runs the cases in order against one recording. A wrong result lets the case go on, but a wrong
// number of messages leaves this function, and the cases after it are not run.
void CheckCases(RecordingNetSystem& net, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the message of the case before would still be counted.
    net.Clear();
    EXPECT_EQ(c.call(), c.result);
    const auto sent = net.Sent();
    if (c.id == 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, c.id);
    EXPECT_EQ(ServerRecord(sent[0].body, c.body.size()), c.body);
  }
}

// The position in a body depends on the request. A warehouse move sends the bag slot 20 as it is.
// Gems count from the start of the material bag, so 120 and 121 become 4 and 5. Account warehouse
// items count from 112 when they are taken or moved, but a put keeps the bag position.
TEST_F(ItemRequestsTest, EachRequestSendsItsRecordByteForByte) {
  const std::string npc = kNpcHex;
  const std::string me = "5544332211000000";  // the main player's id
  // The gem record shows the fixed layout: two gems counted at 13, positions from 17, guids from
  // 273, and the next number at 785. (273 - 17) / 4 and (785 - 273) / 8 both give room for 64
  // gems. The container record pairs its arguments crosswise: (1, 2, 3, 4) becomes type 1 with 3
  // and type 2 with 4. In the bag request 0x105 keeps its low byte, 05.
  const std::vector<Case> cases = {
      {"bag extend: bag types cut to 8 bits", [] { return RequestBagExtend(0x105, 4, 3, 7); }, 0, 2040,
       Golden(817, {{0, "05"}, {1, "05000000030000000400000007000000"}})},
      {"gem devour: positions from the material bag", [&] { return RequestGemSwallow({gemA, gemB}, {120, 121}, 1, gemTarget, 122); },
       0, 2040,
       Golden(817, {{0, "06"}, {1, "06000000"}, {5, "3333000000000000"}, {13, "02000000"}, {17, "0400000005000000"},
                    {273, "31330000000000003233000000000000"}, {785, "01000000"}})},
      {"container extend", [] { return RequestContainerExtend(1, 2, 3, 4); }, 0, 2043,
       Golden(1038, {{0, "01"}, {1, "0103000000" "0204000000"}})},
      {"warehouse content", [] { return RequestWarehouseContent(); }, 0, 7902, Golden(9, {})},
      {"warehouse open at the NPC", [] { return RequestWarehouseOpen(); }, 0, 7902, Golden(9, {{0, "05" + npc}})},
      {"warehouse extension", [] { return RequestWarehouseBuyExt(3); }, 0, 7902, Golden(9, {{0, "0803"}})},
      {"warehouse withdraw of a 64-bit amount", [] { return RequestWarehouseMoney(0x10, 0x2, 1); }, 0, 7902,
       Golden(9, {{0, "02" "1000000002000000"}})},
      {"warehouse take", [&] { return RequestWarehouseItem(goods, 7, 1, 3); }, 0, 7902, Golden(9, {{0, "04" "1400" "0700" "03"}})},
      {"warehouse move out", [&] { return RequestWarehouseItem(goods, 7, 3, 1); }, 0, 7902, Golden(9, {{0, "07" "1400" "0700" "01"}})},
      {"account warehouse content", [] { return RequestAccountWarehouseContent(); }, 0, 7922, Golden(9, {})},
      {"account warehouse open", [] { return RequestAccountWarehouseOpen(); }, 0, 7922, Golden(9, {{0, "03" + npc}})},
      {"account take of position 112 is place 0", [&] { return RequestAccountWarehouseItem(stored, 5, 1, 2); }, 0, 7922,
       Golden(9, {{0, "02" "0000" "0500" "02"}})},
      {"account move counts from 112 too", [&] { return RequestAccountWarehouseItem(stored, 6, 2, 1); }, 0, 7922,
       Golden(9, {{0, "04" "0000" "0600" "01"}})},
      {"account put keeps the bag position", [&] { return RequestAccountWarehouseItem(goods, 5, 0, 2); }, 0, 7922,
       Golden(9, {{0, "01" "1400" "0500" "02"}})},
      {"mount warehouse content", [] { return RequestMountWarehouseContent(); }, 0, 7982, Golden(9, {})},
      {"mount warehouse open", [] { return RequestMountWarehouseOpen(); }, 0, 7982, Golden(9, {{0, "03" + npc}})},
      {"mount warehouse take", [&] { return RequestMountWarehouseItem(mount, 2, 0); }, 0, 7982,
       Golden(9, {{0, "02" "9c00" "0200"}})},
      {"mount warehouse put", [&] { return RequestMountWarehouseItem(mount, 2, 1); }, 0, 7982,
       Golden(9, {{0, "01" "9c00" "0200"}})},
      {"mount state", [&] { return RequestMountSetState(mount, 2); }, 0, 14621,
       Golden(24, {{0, "0b000000" "11100f0e0d0c0b0a" "9c000000" "02000000"}})},
      {"mount foster", [&] { return RequestMountFoster(mount, 77); }, 0, 14621, Golden(24, {{0, "15000000" "9c000000" "4d000000"}})},
      {"mount free", [&] { return RequestMountFree(mount); }, 0, 14621, Golden(24, {{0, "29000000" "9c000000"}})},
      {"breed at the NPC", [] { return RequestBreed(); }, 0, 14621, Golden(24, {{0, "33000000" + npc}})},
      {"breed: mount in", [&] { return RequestBreedPutMount(mount); }, 0, 14621, Golden(24, {{0, "3d000000" "9c000000"}})},
      {"breed: mount out", [] { return RequestBreedWithdrawMount(); }, 0, 14621, Golden(24, {{0, "47000000"}})},
      {"breed: stuff in", [&] { return RequestBreedPutStuff(goods, 4); }, 0, 14621,
       Golden(24, {{0, "51000000" "14000000" "04000000"}})},
      {"breed: stuff out", [] { return RequestBreedWithdrawStuff(); }, 0, 14621, Golden(24, {{0, "5b000000"}})},
      {"breed commit", [] { return RequestBreedCommit(); }, 0, 14621, Golden(24, {{0, "65000000"}})},
      {"breed cancel", [] { return RequestBreedCancel(); }, 0, 14621, Golden(24, {{0, "6f000000"}})},
      {"breed quit", [] { return RequestBreedQuit(); }, 0, 14621, Golden(24, {{0, "79000000"}})},
      {"foal at the NPC", [] { return RequestDrawBaby(); }, 0, 14621, Golden(24, {{0, "83000000" + npc}})},
      {"mount enhance with one auxiliary", [&] { return RequestMountEnhance(mount, goods, {stone}); }, 0, 14621,
       Golden(24, {{0, "8d000000" "9c000000" "14000000" "01000000" "75000000"}})},
      {"soul gem affect", [] { return RequestShikigamiAffect(); }, 0, 2149, Golden(28, {{0, me + "01000000"}})},
      {"repair all: durability", [] { return RequestRepairAll(0); }, 0, 2060, Golden(10, {{0, npc + "0200"}})},
      {"repair all: both", [] { return RequestRepairAll(2); }, 0, 2060, Golden(10, {{0, npc + "0000"}})},
      {"repair one equipment item", [&] { return RequestRepairEquip(blade, 2); }, 0, 2060, Golden(10, {{0, npc + "0305"}})},
      {"drop equipment", [&] { return RequestDropItem(blade); }, 0, 2061, Golden(4, {{0, "05000000"}})},
      {"drop a whole goods stack", [&] { return RequestDropItem(goods); }, 0, 2049,
       Golden(12, {{0, "14000000" "01000000" "05000000"}})},
      {"split a stack", [&] { return AxRequestMoveItem(goods, 40, 1, 2); }, 0, 2057, Golden(7, {{0, "1400" "2800" "01" "0200"}})},
      {"material within the material bag", [&] { return AxRequestMoveItem(stone, 130, 0, 0); }, 0, 2057,
       Golden(7, {{0, "7500" "8200"}})},
  };
  CheckCases(net, cases);
}

// Everything refused is refused before a byte goes out.
TEST_F(ItemRequestsTest, BadInputIsRefusedBeforeAnythingIsSent) {
  // One gem more than the 64 places in the record. Both lists have 65 entries, so they agree in
  // length and the number alone is refused.
  std::vector<client_id_type> many(65, gemA);
  std::vector<int32_t> places(65, 120);
  const client_id_type unknown = 0xFFFF;
  // The results tell two kinds of refusal apart: -2 for gem lists that are empty, too long or
  // unequal, and -1 for a wrong item, an unknown handle or an index outside its table. The indices
  // are tried right at the edges, such as 3 for repairs. The moves try 115, just before the
  // material bag, and 116 and 155, its two ends.
  const std::vector<Case> cases = {
      {"65 gems", [&] { return RequestGemSwallow(many, places, 0, gemTarget, 122); }, -2, 0, {}},
      {"gem lists of two lengths", [&] { return RequestGemSwallow({gemA}, {}, 0, gemTarget, 122); }, -2, 0, {}},
      {"nothing to devour", [&] { return RequestGemSwallow({}, {}, 0, gemTarget, 122); }, -2, 0, {}},
      {"a listed item that is no gem", [&] { return RequestGemSwallow({gemA, goods}, {120, 20}, 0, gemTarget, 122); }, -1, 0, {}},
      {"a target that is no gem", [&] { return RequestGemSwallow({gemA}, {120}, 0, goods, 20); }, -1, 0, {}},
      {"a container type of 0", [] { return RequestContainerExtend(0, 2, 3, 4); }, -1, 0, {}},
      {"money index past the table", [] { return RequestWarehouseMoney(1, 0, 2); }, -1, 0, {}},
      {"money index below it", [] { return RequestWarehouseMoney(1, 0, -1); }, -1, 0, {}},
      {"warehouse kind past the table", [&] { return RequestWarehouseItem(goods, 1, 4, 1); }, -1, 0, {}},
      {"account kind past the table", [&] { return RequestAccountWarehouseItem(goods, 1, 4, 1); }, -1, 0, {}},
      {"mount warehouse kind past the table", [&] { return RequestMountWarehouseItem(mount, 1, 3); }, -1, 0, {}},
      {"a handle without item", [&] { return RequestWarehouseItem(unknown, 1, 0, 1); }, -1, 0, {}},
      {"a mount handle without item", [&] { return RequestMountSetState(unknown, 1); }, -1, 0, {}},
      {"three auxiliary goods", [&] { return RequestMountEnhance(mount, goods, {stone, stone, stone}); }, -1, 0, {}},
      {"an auxiliary handle without item", [&] { return RequestMountEnhance(mount, goods, {unknown}); }, -1, 0, {}},
      {"repair index past the table", [] { return RequestRepairAll(3); }, -1, 0, {}},
      {"repair of goods", [&] { return RequestRepairEquip(goods, 0); }, -1, 0, {}},
      {"repair of one equipment item, index past the table", [&] { return RequestRepairEquip(blade, 3); }, -1, 0, {}},
      {"drop of a handle without item", [&] { return RequestDropItem(unknown); }, -1, 0, {}},
      {"material onto an ordinary place", [&] { return AxRequestMoveItem(stone, 115, 0, 0); }, -1, 0, {}},
      {"ordinary goods into the material bag", [&] { return AxRequestMoveItem(goods, 116, 0, 0); }, -1, 0, {}},
      {"ordinary goods onto its last place", [&] { return AxRequestMoveItem(goods, 155, 0, 0); }, -1, 0, {}},
  };
  CheckCases(net, cases);
  // The whole list is compared, so it also shows that the other refusals give no notice. The three
  // entries come from the three refused moves, in the order of the cases.
  EXPECT_EQ(notices.notices, (std::vector<std::string>{"3 <E_STRING_BAG_NOT_MAT_SLOT>", "3 <E_STRING_BAG_NOT_NORMAL_SLOT>",
                                                       "3 <E_STRING_BAG_NOT_NORMAL_SLOT>"}));
  EXPECT_EQ(lua->Count("FireEvent"), 0u) << "a refused move takes nothing up";
  // Ordinary goods may go past the material bag.
  EXPECT_EQ(AxRequestMoveItem(goods, 156, 0, 0), 0);
}

TEST_F(ItemRequestsTest, AMoveTakesTheItemUpAndAMountNameEndsOnACharacter) {
  // Slot 21 is an ordinary place and the count of 0 asks for no split, so this is a plain move
  // that succeeds.
  ASSERT_EQ(AxRequestMoveItem(goods, 21, 0, 0), 0);
  const auto events = lua->Calls("FireEvent");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].args.size(), 3u);
  EXPECT_EQ(events[0].args[0].text, "TakeupItem");
  // Script numbers are doubles, hence the cast of the handle before the comparison.
  EXPECT_EQ(events[0].args[1].number, double(goods));
  EXPECT_EQ(events[0].args[2].number, 1.0);

  // Names of any length: 16 bytes at most, never half a GBK character, zero-padded.
  const std::string split = std::string(15, 'a') + "\xB0\xA1";  // the 16th byte starts a character
  // The name has 16 bytes and needs no terminator, so sixteen letters fill it. In the split case
  // the 15 letters are followed by a two-byte character. A plain cut at 16 would keep its first
  // half, so the whole character is dropped and the last byte is zero.
  const struct {
    const char* what;
    const char* name;
    // Held as a std::string because the padding zeros are part of the comparison. A C string would
    // end at the first of them.
    std::string field;
  } names[] = {
      {"short", "Bai", std::string("Bai") + std::string(13, '\0')},
      {"twenty letters", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},
      {"a character across the cut", split.c_str(), std::string(15, 'a') + '\0'},
      {"null", nullptr, std::string(16, '\0')},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.what);
    net.Clear();
    // A null name is not refused: the request goes out with 16 zero bytes.
    ASSERT_EQ(RequestMountSetName(mount, n.name), 0);
    ASSERT_EQ(net.Sent().size(), 1u);
    const Bytes body = ServerRecord(net.Sent()[0].body, 24);
    // Makes sure that the iterator ranges below lie inside the body: 4 bytes of operation, 4 of
    // slot and 16 of name make 24.
    ASSERT_EQ(body.size(), 24u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 8), Golden(8, {{0, "1f000000" "9c000000"}}));
    EXPECT_EQ(std::string(body.begin() + 8, body.end()), n.field);
  }

  // The chat link goes into the chat input.
  EXPECT_EQ(InsertItemLinkInChat(goods), 0);
  const auto links = lua->Calls("AxChat_AddContentToInputBox");
  ASSERT_EQ(links.size(), 1u);
  ASSERT_EQ(links[0].args.size(), 1u);
  // The expected text is asked from the item itself, so the test fixes which link is sent and not
  // how a link is written.
  EXPECT_EQ(links[0].args[0].text, items.Find(goods)->GetLinkString());
  EXPECT_EQ(InsertItemLinkInChat(0xFFFF), -1);
}

// Without a network object and over a connection that refuses, every sender answers -2; without
// the item manager the item senders answer -1 first.
TEST_F(ItemRequestsTest, NoNetworkIsMinusTwoAndNoItemManagerMinusOne) {
  // One or more senders of each kind, all with arguments that are good otherwise, so the network
  // is the one thing left that can refuse them.
  const std::vector<std::function<int32_t()>> senders = {
      [] { return RequestBagExtend(1, 2, 3, 4); },
      [] { return RequestWarehouseOpen(); },
      [&] { return RequestAccountWarehouseItem(stored, 1, 1, 1); },
      [&] { return RequestMountSetState(mount, 1); },
      [] { return RequestBreedCommit(); },
      [] { return RequestRepairAll(1); },
      [&] { return RequestDropItem(goods); },
      [&] { return AxRequestMoveItem(goods, 30, 0, 0); },
      [&] { return RequestGemSwallow({gemA}, {120}, 0, gemTarget, 122); },
  };
  // Kept so that the recorder can be put back after the pass without a network object.
  NetSystem* present = GetNetSystem();
  // The absent pass has to come first. The refusing pass turns the connection off and nothing
  // turns it on again, so in the other order the state would carry over.
  for (const bool absent : {true, false}) {
    SCOPED_TRACE(absent ? "absent" : "refusing");
    if (absent) SetNetSystem(nullptr);
    else net.SetConnected(false);
    for (size_t i = 0; i < senders.size(); ++i) EXPECT_EQ(senders[i](), -2) << i;
    SetNetSystem(present);
  }
  EXPECT_TRUE(net.Sent().empty());
  // The connection still refuses at this point. The answer of -1 instead of -2 therefore shows
  // that the item manager is looked at before the network.
  SetItemManager(nullptr);
  EXPECT_EQ(AxRequestMoveItem(goods, 30, 0, 0), -1);
  EXPECT_EQ(RequestGemSwallow({gemA}, {120}, 0, gemTarget, 122), -1);
  EXPECT_EQ(InsertItemLinkInChat(goods), -1);
}

}  // namespace
