// The equipment workshop: the remould's requests, its product held a day and previewed, its
// acknowledgement with the attribute changes; the split's candidates, products, batch request and
// answer; the seven enhancement answers. Over a recording network, a stepped server clock, the
// item builders, written tables and the recorded scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/EnhanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/ItemHandlers.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxEquipRemoldSupport.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/ui/AxMsgFlagClassifiers.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "lauxlib.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingAudioModule.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "zqproto.h"

namespace equip_workshop_tests {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using itemtest::EquipRow;

// These ids match the equipment and goods rows the fixture loads, so an item built with one of
// them finds its template. 999, used further down, has no row on purpose.
constexpr int32_t kArmour = 300, kRemoulded = 301, kRing = 302, kOtherCareer = 303, kPotion = 400;
// Guids travel in the packets, while the scripts and the workshop calls use handles. The tests
// convert between them through the item manager, and 0x9999 stands for a guid it has never been
// given.
constexpr uint64_t kArmourGuid = 0x7001, kRingGuid = 0x7002;
// The fixture sets the stepped clock to this value, so hold times can be worked out exactly: a
// product stamped kNow - 100 has 86400 - 100 = 86300 seconds left.
constexpr uint32_t kNow = 1700000000u;
// This code has an error row in the fixture. A failing answer that carries it is shown as two
// recorded lines, the same text with 3 and then with 0.
constexpr int32_t kErrorCode = -5;

// The number of ids also sets the item's quality in the split tests: {1, 1} gives quality 2. The
// count is taken from the whole list while the copy stops at the seven places of the array, so
// pass at most seven ids to keep the two in step.
NORMAL_EQUIP_PRO WithAppended(std::vector<uint32_t> ids) {
  NORMAL_EQUIP_PRO e{};
  e.attribute_num = uint8_t(ids.size());
  for (size_t i = 0; i < ids.size() && i < 7; ++i) e.attribute_ids[i] = ids[i];
  return e;
}

// 2258: a product of the armour.
Bytes Product(uint32_t stamp, uint32_t newTid, std::vector<int32_t> ids, int32_t declared, int32_t error = 0) {
  // Layout: guid at 0, stamp at 8, new type at 12, seven ids from 16 to 43, count at 44, error at
  // 48. The count is a parameter of its own, so a test can declare 9 or -3 whatever the number of
  // ids written.
  Bytes b(remold_wire::kProductSize, 0);
  PutLeU64(b.data(), 0, kArmourGuid);
  PutLeU32(b.data(), 8, stamp);
  PutLeU32(b.data(), 12, newTid);
  for (size_t i = 0; i < ids.size() && i < 7; ++i) PutLeU32(b.data(), 16 + 4 * i, uint32_t(ids[i]));
  PutLeU32(b.data(), 44, uint32_t(declared));
  PutLeU32(b.data(), 48, uint32_t(error));
  return b;
}

Bytes AckRsp(int32_t result, uint64_t guid) {
  // Here the result comes first and the guid follows at 4, the reverse of the product, which
  // starts with its guid.
  Bytes b(remold_wire::kAckRspSize, 0);
  PutLeU32(b.data(), 0, uint32_t(result));
  PutLeU64(b.data(), 4, guid);
  return b;
}

// An enhancement answer of `size` bytes.
Bytes Answer(size_t size, int32_t ret, uint64_t guid, int32_t extra = 0) {
  // The return code is at 0 and the guid at 7. The bytes in between stay zero, as do those from 15
  // to 18.
  Bytes b(size, 0);
  PutLeU32(b.data(), 0, uint32_t(ret));
  PutLeU64(b.data(), 7, guid);
  // The extra value takes bytes 19 to 22, so it needs a body of at least 23. A 19-byte answer ends
  // just before it and the argument is dropped.
  if (size >= 23) PutLeU32(b.data(), 19, uint32_t(extra));
  return b;
}

// The first n bytes of a sent body (the rest of the packet's body record is zero).
Bytes Head(const Bytes& body, size_t n) {
  // A stray byte after the record fails the test here, so callers need to compare just the first n
  // bytes. A body shorter than n comes back short and then differs in size from what is expected.
  for (size_t i = n; i < body.size(); ++i)
    if (body[i] != 0) ADD_FAILURE() << "byte " << i << " past the record";
  return Bytes(body.begin(), body.begin() + long(std::min(n, body.size())));
}

// The workshop classes are singletons that outlive a test, so the fixture both installs what they
// work with and clears what they hold. Members are built in the order written, which matters for
// the reference to the tables and for the saved clock.
struct WorkshopFixture : ::testing::Test {
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo", "AxBlinkEnhance", "NotifyEnchanseSuccess", "SKGMRealizeResponse"}};
  itemtest::ItemTables itemTables;
  // Refers into itemTables, which therefore has to stay declared above it.
  tabletest::StoredTables& tables = itemTables.tables;
  ZQItemManager manager;
  handlertest::RecordedInterface ui;
  RecordingNetSystem net;
  RecordingAudioModule audio;
  // Handed to the table store in the constructor under the player's key. The destructor empties it
  // but does not delete it.
  GeBagInfoData* bag = new GeBagInfoData();
  // Read while the members are initialised, before the constructor body moves the clock to kNow.
  // The destructor puts this value back so later tests see the counter unchanged.
  uint32_t clock = GetSecondsCounter();

  WorkshopFixture() {
    // Besides the failure text, two success texts are loaded. Their [var1] is filled with the name
    // GetRealEquipName returns, which gives 青锋甲镶嵌成功 for an enchase.
    handlertest::LoadGameErrors(tables, {{kErrorCode, -1, "WORKSHOP_FAIL", 3, 0, "操作失败"},
                                         {-86100, -1, "ENHANCE_ENCHASE_SUCCESS", 3, 0, "[var1]镶嵌成功"},
                                         {-86101, -1, "ENHANCE_PICKOFF_SUCCESS", 3, 0, "[var1]摘除成功"}});
    // Career 3; the armour and the ring are part 2, the other career's item career 1.
    EquipRow armour{kArmour, "甲", 3, 2, 1, 3}, remoulded{kRemoulded, "新甲", 3, 2, 4, 3}, ring{kRing, "戒", 3, 2, 1, 3};
    EquipRow other{kOtherCareer, "弓", 1, 2, 1, 3};
    for (EquipRow* row : {&armour, &remoulded, &ring, &other}) row->equipType = 1;  // may be split
    itemTables.LoadEquip({armour, remoulded, ring, other});
    itemTables.LoadGoods({itemtest::GoodsRow{kPotion, "药"}});
    // Appended attributes (kind, base, id, growth): id 1 adds 2 at index 13.
    itemTables.LoadEquipParams({{4, 0, 1, 20000}});
    // Rows 36 and 37 give the split and failure sounds recognisable event names, which the
    // recording audio module reports as "play ui/split" and "play ui/fail".
    auto sounds = tabletest::StoredTables::Writer<AxDataSoundTable>();
    for (auto [id, event] : {std::pair{36, "ui/split"}, std::pair{37, "ui/fail"}}) {
      const size_t r = sounds.AddRecord();
      sounds.PutI32(r, 0, id);
      sounds.PutText(r, 4, event);
    }
    tables.Load<AxDataSoundTable>(sounds);
    SetSoundAudioModule(&audio);
    SetItemManager(&manager);
    itemTables.MainPlayer(3, 10);
    tables.Store().Add(6, itemtest::ItemTables::kPlayer, bag);
    // The workshop shows its errors through this installed function. Without it the
    // AxUIShowGameInfo lines expected after a failure would have no source.
    SetEquipWorkshopErrorDisplay(&ShowGameErrorInfoNoArgs);
    SetSecondsCounter(kNow);
    // The recorder answers this script call with 4, and that is the value the remould request
    // carries in byte 16.
    EXPECT_TRUE(scripts.Recorder().Define("GetEquipQualityId", "4"));
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    // Defined straight in Lua instead of through the recorder, so asking for the name adds no line
    // to the expected output.
    EXPECT_EQ(luaL_dostring(L, "function GetRealEquipName(handle) return '青锋甲' end"), 0);
  }
  ~WorkshopFixture() override {
    // The copies have to be freed while the manager is still installed, so both releases come
    // before SetItemManager(nullptr). Otherwise the singletons would carry handles of this test
    // into the next one.
    AxEquipRemoldSupport::Instance().OnLeaveWorld();
    AxEnhanceSnapshot::Release();
    bag->ReleaseAll();
    SetItemManager(nullptr);
    SetSoundAudioModule(nullptr);
    SetEquipWorkshopErrorDisplay(nullptr);
    SetSecondsCounter(clock);
  }

  // A item in a bag slot (-1: not in the bag).
  ZQItem* Item(int32_t table, uint64_t guid, int32_t slot, NORMAL_EQUIP_PRO e = {}) {
    // The default record has no attributes, set or gems. With slot -1 the item exists in the
    // manager, and so has a handle, but has no bag place to read.
    ZQItem* item = manager.AddItem(ItemProWriter().TypeId(uint32_t(table)).Guid(guid).Equip(e).Record(), 1);
    if (slot >= 0) {
      item->SetSlot(slot);
      bag->SetItem(item);
    }
    return item;
  }
  // The server's new record of the armour, in its bag place again.
  ZQItem* ReplaceArmour(NORMAL_EQUIP_PRO e) {
    // Adding a record with a known guid keeps the item's handle, as the snapshot test asserts.
    // Handles and expected lines prepared before the replacement therefore stay valid.
    ZQItem* item = manager.AddItem(ItemProWriter().TypeId(kArmour).Guid(kArmourGuid).Equip(e).Record(), 1);
    item->SetSlot(23);
    bag->SetItem(item);
    return item;
  }
  std::vector<std::string> Take() {
    Lines out;
    // The quality query is a question to the scripts and not an effect, so it is left out of the
    // lines compared. Clearing afterwards makes each comparison cover just what happened since the
    // last Take.
    for (const std::string& line : handlertest::RecordedLines(scripts))
      if (line.rfind("GetEquipQualityId", 0) != 0) out.push_back(line);
    scripts.Recorder().Clear();
    return out;
  }
  void Deliver(void (*handler)(const NetMsgBody&), const Bytes& body) {
    handler(NetMsgBody(body.data(), int(body.size())));
  }
  static std::string Num(uint32_t n) { return std::to_string(n); }
};

// ---- remould

TEST_F(WorkshopFixture, RemouldRequestsCarryTheItemsBagPlaceAndAnswerFalseWhereNothingLeaves) {
  ZQItem* armour = Item(kArmour, kArmourGuid, 23);  // goods bag, place 3
  ZQItem* loose = Item(kRing, kRingGuid, -1);
  ZQItem* potion = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(kPotion).Guid(0x7003).Record(), 1);
  potion->SetSlot(24);
  bag->SetItem(potion);
  // Kind and place come from the bag's own slot mapping, so the expected packet follows that
  // mapping instead of repeating its numbers here.
  int32_t kind = 0;
  uint16_t place = 0;
  ASSERT_TRUE(GeBagInfoData::FromSlot(23, kind, place));
  AxEquipRemoldSupport& remold = AxEquipRemoldSupport::Instance();

  // The 18 bytes are guid at 0, bag kind at 8, place at 12, then two single bytes: quality and
  // type in a remould request, the accept flag and zero in a confirmation.
  Bytes expected(18, 0);
  PutLeU64(expected.data(), 0, kArmourGuid);
  PutLeU32(expected.data(), 8, uint32_t(kind));
  PutLeU32(expected.data(), 12, place);
  expected[16] = 4;  // "GetEquipQualityId"
  // Types 3 and 4 lie on the two sides of the limit. The other three refusals use type 0, so they
  // come from the handle or the item and not from a type that is too high.
  const struct {
    const char* what;
    uint32_t handle, type;
    bool answer;
  } remoulds[] = {{"type 3", armour->GetHandle(), 3, true},   {"type 4", armour->GetHandle(), 4, false},
                  {"handle 0", 0, 0, false},                 {"goods", potion->GetHandle(), 0, false},
                  {"not in the bag", loose->GetHandle(), 0, false}};
  for (const auto& c : remoulds) {
    SCOPED_TRACE(c.what);
    net.Clear();
    EXPECT_EQ(remold.SubmitRemold(c.handle, c.type), c.answer);
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), c.answer ? 1u : 0u);
    if (!c.answer) continue;
    expected[17] = uint8_t(c.type);
    EXPECT_EQ(sent[0].id, remold_wire::kRemoldReq);
    EXPECT_EQ(Head(sent[0].body, 18), expected);
  }

  // Refusing a product sends the same packet as accepting it, with byte 16 zero, and it too copies
  // the item first. The acknowledgement later compares the item against that copy.
  for (bool accept : {true, false}) {
    net.Clear();
    EXPECT_TRUE(remold.SubmitConfirm(armour->GetHandle(), accept));
    const uint32_t snapshot = remold.GetSnapshotHandle();
    ASSERT_NE(manager.Find(snapshot), nullptr) << "the item as it was before the product";
    EXPECT_EQ(manager.Find(snapshot)->GetTableId(), kArmour);
    Bytes ack = expected;
    ack[16] = accept ? 1 : 0;
    ack[17] = 0;
    ASSERT_EQ(net.Sent().size(), 1u);
    EXPECT_EQ(net.Sent()[0].id, remold_wire::kAckReq);
    EXPECT_EQ(Head(net.Sent()[0].body, 18), ack);
  }
  // Kept from the last confirmation that succeeded. The two refused ones below send no new copy's
  // handle back, yet the old copy is gone after them, so a handle from GetSnapshotHandle must not
  // be kept across a call to SubmitConfirm.
  const uint32_t last = remold.GetSnapshotHandle();
  EXPECT_FALSE(remold.SubmitConfirm(potion->GetHandle(), true));
  EXPECT_FALSE(remold.SubmitConfirm(loose->GetHandle(), true)) << "a slot that does not split";
  EXPECT_EQ(manager.Find(last), nullptr) << "each confirmation replaces the copy";

  net.Clear();
  EXPECT_TRUE(remold.RequestInit());
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, remold_wire::kInitReq);
  EXPECT_EQ(Head(net.Sent()[0].body, 4), Bytes(4, 0));

  // The item and the type are valid here, so the false answers come from the send alone.
  net.SetConnected(false);
  EXPECT_FALSE(remold.RequestInit()) << "a send that fails answers false to the scripts";
  EXPECT_FALSE(remold.SubmitRemold(armour->GetHandle(), 1));
  EXPECT_FALSE(remold.SubmitConfirm(armour->GetHandle(), true));
}

TEST_F(WorkshopFixture, TheProductIsHeldADayAndPreviewsSevenAttributesOnItsNewType) {
  // The item starts with attribute 1, so the test can tell whether building a preview changed the
  // item itself.
  ZQItem* armour = Item(kArmour, kArmourGuid, 23, WithAppended({1}));
  AxEquipRemoldSupport& remold = AxEquipRemoldSupport::Instance();
  EXPECT_EQ(remold.GetProductPreview(), 0u) << "no product";

  // The count of 9 is more than the seven ids the record holds, so reading has to stop at seven.
  // The stamp is 100 seconds old.
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, Product(kNow - 100, kRemoulded, {11, 12, 13, 14, 15, 16, 17}, 9));
  EXPECT_EQ(Take(), Lines{"FireEvent(EquipRemoldProductSync)"});
  EXPECT_EQ(remold.GetProductSource(), kArmourGuid);
  EXPECT_EQ(remold.GetProductHoldSeconds(), 86300);
  // Each query builds a new copy and frees the one before. A preview handle is therefore good just
  // until the next call to GetProductPreview.
  const uint32_t first = remold.GetProductPreview();
  const uint32_t preview = remold.GetProductPreview();
  EXPECT_EQ(manager.Find(first), nullptr) << "the old preview is freed";
  const auto* copy = ZQItemCast<AxLocalEquip>(manager.Find(preview));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetAttributeIds(), (std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17})) << "attr_num 9 takes 7";
  ASSERT_NE(copy->GetTemplate(), nullptr);
  EXPECT_EQ(copy->GetTemplate()->id, kRemoulded);
  EXPECT_EQ(ZQItemCast<AxLocalEquip>(armour)->GetAttributeIds(), std::vector<int32_t>{1}) << "the item unchanged";

  // A product whose type has no row keeps the item's record; a negative count takes none.
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, Product(kNow, 999, {11}, -3));
  // Type 999 has no template, so the copy keeps the armour's. Id 11 is in the body, but the count
  // of -3 means it is not read.
  const auto* kept = ZQItemCast<AxLocalEquip>(manager.Find(remold.GetProductPreview()));
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->GetAttributeIds().empty());
  EXPECT_EQ(kept->GetTemplate()->id, kArmour);

  // An error leaves the held product as it was.
  Take();
  // This failing body has stamp 0 and type 0. Had it replaced the held product, the hold time
  // checked below could not still be counted from kNow.
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, Product(0, 0, {}, 0, kErrorCode));
  EXPECT_EQ(Take(), (Lines{"AxUIShowGameInfo(操作失败,3)", "AxUIShowGameInfo(操作失败,0)",
                          "FireEvent(EquipRemoldProductFailed)"}));
  EXPECT_EQ(remold.GetProductSource(), kArmourGuid);

  // A day after its stamp the product is dropped at the next query, its preview freed.
  const uint32_t last = remold.GetProductPreview();
  // The last second of the day: 86400 - 86399 leaves 1. One second later nothing is left and the
  // product is due to be dropped.
  SetSecondsCounter(kNow + 86399);
  EXPECT_EQ(remold.GetProductHoldSeconds(), 1);
  SetSecondsCounter(kNow + 86400);
  // Expiry is carried out by this query and not by a timer, so the checks on the preview's handle
  // and on the source have to come after it.
  EXPECT_EQ(remold.GetProductPreview(), 0u);
  EXPECT_EQ(manager.Find(last), nullptr);
  EXPECT_EQ(remold.GetProductSource(), 0u);
  EXPECT_EQ(remold.GetProductHoldSeconds(), 0);

  // A product of a item the client does not know previews nothing.
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, [] {
    // The stamp equals the current clock, so this product is fresh. The empty preview is due to
    // its unknown guid and not to its age.
    Bytes b = Product(kNow + 86400, kRemoulded, {1}, 1);
    PutLeU64(b.data(), 0, 0x9999);
    return b;
  }());
  EXPECT_EQ(remold.GetProductPreview(), 0u);
}

TEST_F(WorkshopFixture, TheAcknowledgementHintsTheItemsChangesAgainstTheConfirmedCopy) {
  Item(kArmour, kArmourGuid, 23);
  AxEquipRemoldSupport& remold = AxEquipRemoldSupport::Instance();
  // The handle survives ReplaceArmour, so this one string serves for the events before and after
  // the server's new record.
  const std::string id = Num(manager.FindById(kArmourGuid)->GetHandle());

  // Without a confirmation since the start: the event, no hints.
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, Product(kNow, kRemoulded, {1}, 1));
  // Building a preview first lets the test see that a successful acknowledgement frees it together
  // with the held product.
  const uint32_t preview = remold.GetProductPreview();
  Take();
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_ACK_RSP, AckRsp(0, kArmourGuid));
  EXPECT_EQ(Take(), Lines{"FireEvent(EquipRemoldAck," + id + ")"});
  EXPECT_EQ(remold.GetProductSource(), 0u) << "the product is taken";
  EXPECT_EQ(manager.Find(preview), nullptr);

  // Confirmed, then the server's record of the item gains attribute 1: one hint, then the event.
  ASSERT_TRUE(remold.SubmitConfirm(manager.FindById(kArmourGuid)->GetHandle(), true));
  // The order is what makes a hint possible: confirm to copy the old item, replace the record,
  // then acknowledge. Replacing first would leave copy and item alike, with no change to report.
  const uint32_t snapshot = remold.GetSnapshotHandle();
  ReplaceArmour(WithAppended({1}));
  Take();
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_ACK_RSP, AckRsp(0, kArmourGuid));
  // The hint's 13 and 2 come from the fixture's attribute row: index 13 and a growth of 20000,
  // which amounts to 2.
  EXPECT_EQ(Take(), (Lines{"FireEvent(AttrChangeHint,5,13,2)", "FireEvent(EquipRemoldAck," + id + ")"}));
  EXPECT_EQ(manager.Find(snapshot), nullptr);
  EXPECT_EQ(remold.GetSnapshotHandle(), 0u);

  // An error shows its text and keeps product and copy; an unknown item does nothing.
  ASSERT_TRUE(remold.SubmitConfirm(manager.FindById(kArmourGuid)->GetHandle(), false));
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, Product(kNow, kRemoulded, {1}, 1));
  Take();
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_ACK_RSP, AckRsp(kErrorCode, kArmourGuid));
  EXPECT_EQ(Take(), (Lines{"AxUIShowGameInfo(操作失败,3)", "AxUIShowGameInfo(操作失败,0)"}));
  // The result is 0, but the guid belongs to no item, so the armour's product and the copy must
  // both survive, as the two checks after it show.
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_ACK_RSP, AckRsp(0, 0x9999));
  EXPECT_EQ(Take(), Lines{});
  EXPECT_NE(manager.Find(remold.GetSnapshotHandle()), nullptr);
  EXPECT_EQ(remold.GetProductSource(), kArmourGuid);
}

// Leaving the world frees the copies into their own manager, never into a later one.
TEST_F(WorkshopFixture, TheCopiesGoWithTheItemManagerTheyWereMadeIn) {
  ZQItem* armour = Item(kArmour, kArmourGuid, 23);
  AxEquipRemoldSupport& remold = AxEquipRemoldSupport::Instance();
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, Product(kNow, kRemoulded, {1}, 1));
  ASSERT_TRUE(remold.SubmitConfirm(armour->GetHandle(), true));
  const uint32_t snapshot = remold.GetSnapshotHandle(), preview = remold.GetProductPreview();
  // The enhancement copy is held apart from the two remould copies, so it needs its own Release
  // below. OnLeaveWorld is called just for the remould's.
  AxEnhanceSnapshot::Take(enhance_kind::kEnchase, armour->GetHandle());
  const uint32_t enhanceCopy = AxEnhanceSnapshot::GetHandle();
  ASSERT_NE(manager.Find(snapshot), nullptr);
  ASSERT_NE(manager.Find(preview), nullptr);
  ASSERT_NE(manager.Find(enhanceCopy), nullptr);
  remold.OnLeaveWorld();
  AxEnhanceSnapshot::Release();
  EXPECT_EQ(remold.GetProductSource(), 0u) << "the next role has a product of its own";
  EXPECT_EQ(manager.Find(snapshot), nullptr);
  EXPECT_EQ(manager.Find(preview), nullptr);
  EXPECT_EQ(manager.Find(enhanceCopy), nullptr);

  // Copies made in a manager that is gone are only forgotten.
  {
    ZQItemManager world;
    SetItemManager(&world);
    ZQItem* item = world.AddItem(ItemProWriter().TypeId(kArmour).Guid(0x7100).Equip({}).Record(), 1);
    // The bag still points at the first armour, which lives in the fixture's manager. It is
    // emptied before it takes an item of the inner one.
    bag->ReleaseAll();
    item->SetSlot(23);
    bag->SetItem(item);
    ASSERT_TRUE(remold.SubmitConfirm(item->GetHandle(), true));
    // The bag must let go of the item before `world` is destroyed at the end of this block, and
    // the fixture's manager has to be installed again first. The confirmed copy's handle then
    // outlives its manager.
    bag->ReleaseAll();
    SetItemManager(&manager);
  }
  remold.OnLeaveWorld();
  EXPECT_EQ(remold.GetSnapshotHandle(), 0u);
}

// ---- the shared helpers: slot references, the preview copy, the flag classifiers

TEST_F(WorkshopFixture, SlotReferencesPreviewCopiesAndFlagClassifiers) {
  ZQItem* armour = Item(kArmour, kArmourGuid, 23);
  ZQItem* ring = Item(kRing, kRingGuid, 168);
  ZQItem* outside = Item(kRing, 0x7003, -1);
  // The item is told a slot just past the last one and is not put in the bag, so the lookup has to
  // refuse the slot number itself.
  outside->SetSlot(169);
  const AxEnhanceSlotInfo placed = AxGetItemSlotInfo(armour->GetHandle());
  EXPECT_NE(placed.bagType, 0);
  EXPECT_EQ(placed.itemGuid, kArmourGuid);
  EXPECT_EQ(placed.itemCount, 1);
  EXPECT_EQ(AxGetItemSlotInfo(ring->GetHandle()).itemGuid, kRingGuid) << "slot 168 is the last";
  const AxEnhanceSlotInfo none = AxGetItemSlotInfo(outside->GetHandle());
  // Adding the four fields checks in one step that none of them was filled.
  EXPECT_EQ(none.bagType + none.bagPos + none.itemGuid + uint64_t(none.itemCount), 0u) << "slot 169: a zero reference";
  // One byte more than the packed size, marked 0xEE, shows whether the packing writes past its
  // end. The layout is type at 0, place at 1, guid at 3 and count at 11, which ends at 15.
  uint8_t packed[AxEnhanceSlotInfo::kSize + 1] = {};
  packed[AxEnhanceSlotInfo::kSize] = 0xEE;
  // The count is passed in separately: 9 is written although the slot reference itself says 1.
  AxFillGemSubmitSlot(packed, placed, 9);
  EXPECT_EQ(packed[0], placed.bagType);
  EXPECT_EQ(GetLeU64(packed, 3), kArmourGuid);
  EXPECT_EQ(GetLeI32(packed, 11), 9);
  EXPECT_EQ(packed[AxEnhanceSlotInfo::kSize], 0xEE) << "15 bytes";

  // A second preview copy deletes the first, whatever its tag.
  const uint32_t first = AxMakeItemPreview(armour->GetHandle(), 4);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(AxGetItemPreview(4), manager.Find(first));
  EXPECT_EQ(AxGetItemPreview(5), nullptr);
  const uint32_t second = AxMakeItemPreview(ring->GetHandle(), 5);
  EXPECT_EQ(manager.Find(first), nullptr);
  EXPECT_NE(AxGetItemPreview(5), nullptr);
  EXPECT_EQ(AxGetItemPreview(5)->GetId(), 0u) << "the copy has no id";
  // Handle 0 makes no copy, but the previous one is deleted all the same.
  EXPECT_EQ(AxMakeItemPreview(0, 6), 0u);
  EXPECT_EQ(manager.Find(second), nullptr);
  EXPECT_EQ(AxGetItemPreview(6), nullptr);

  // The first value set adds 2 and the second adds 1, so both give 3 and an lParam of 7 counts
  // like 1. The exclusive form answers 0 when both are set, and the halves form does the same with
  // the high and low 16 bits of the data.
  const struct {
    uint32_t w, l, data;
    int32_t flags, exclusive, halves;
  } msgs[] = {{1, 1, 0x00010001, 3, 0, 0}, {1, 0, 0x00010000, 2, 2, 2}, {0, 7, 0x00000005, 1, 1, 1}, {0, 0, 0, 0, 0, 0}};
  for (const auto& m : msgs) {
    GeUIMSG msg;
    msg.wParam = m.w, msg.lParam = m.l, msg.MsgData = m.data;
    EXPECT_EQ(ClassifyMsgFlags(msg), m.flags) << m.w << m.l;
    EXPECT_EQ(ClassifyMsgFlagsExclusive(msg), m.exclusive) << m.w << m.l;
    EXPECT_EQ(ClassifyMsgDataHalves(msg), m.halves) << m.data;
    EXPECT_EQ(ClassifyFlagPair(m.w != 0, m.l != 0), m.flags);
  }
}

// ---- split

TEST_F(WorkshopFixture, ASplitSendsTheFirst24ReadableItemsAndItsAnswerSounds) {
  std::vector<uint32_t> handles;
  // The items fill slots 20 to 49, with guids that rise by one, so a packet entry can be traced
  // back to its index in the list.
  for (int32_t i = 0; i < 30; ++i) handles.push_back(Item(kRing, 0x8000 + uint64_t(i), 20 + i)->GetHandle());
  handles[5] = Item(kRing, 0x8100, -1)->GetHandle();  // its bag place cannot be read
  AxEquipSplitSupport& split = AxEquipSplitSupport::Instance();
  EXPECT_FALSE(split.SubmitSplit({}));
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_TRUE(split.SubmitSplit(handles));
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, split_wire::kSplitReq);
  // The full record is a count byte and 24 entries of 15 bytes: 1 + 24 * 15 = 361. It is sent
  // whole, even with fewer entries in use.
  const Bytes b = Head(sent[0].body, 361);
  ASSERT_EQ(b.size(), 361u);
  EXPECT_EQ(b[0], 23) << "24 taken, one left out";
  for (size_t n = 0; n < 23; ++n) {
    // The list is cut to 24 handles before unreadable ones are dropped, so index 24 does not move
    // up to fill the gap. Entries 0 to 4 match indexes 0 to 4 and entries 5 to 22 match 6 to 23;
    // the last one starts at 1 + 15 * 22 = 331.
    const size_t i = n < 5 ? n : n + 1, at = 1 + 15 * n;
    int32_t kind = 0;
    uint16_t place = 0;
    ASSERT_TRUE(GeBagInfoData::FromSlot(20 + int32_t(i), kind, place));
    EXPECT_EQ(b[at], kind) << n;
    EXPECT_EQ(GetLeU16(b.data(), at + 1), place) << n;
    EXPECT_EQ(GetLeU64(b.data(), at + 3), 0x8000 + i) << n;
    EXPECT_EQ(GetLeU32(b.data(), at + 11), 1u) << n;
  }
  EXPECT_EQ(Bytes(b.begin() + 1 + 15 * 23, b.end()), Bytes(15, 0)) << "the entry past the count stays zero";
  net.SetConnected(false);
  EXPECT_FALSE(split.SubmitSplit(handles));

  const auto answer = [](int32_t ret, uint8_t count) {
    // The result is at 0 and the count is one byte at 4. A count of 200 does not fit the answer's
    // 24 places, so the finish event reports 24.
    Bytes r(197, 0);
    PutLeU32(r.data(), 0, uint32_t(ret));
    r[4] = count;
    return r;
  };
  const struct {
    const char* what;
    Bytes body;
    Lines lines, sounds;
  } answers[] = {
      {"an error, nothing split", answer(kErrorCode, 0),
       {"AxUIShowGameInfo(操作失败,3)", "AxUIShowGameInfo(操作失败,0)", "FireEvent(EquipSplitFinish,0)"},
       {"play ui/fail"}},
      {"two split", answer(0, 2), {"FireEvent(EquipSplitFinish,2)"}, {"play ui/split"}},
      {"a count past the array", answer(0, 200), {"FireEvent(EquipSplitFinish,24)"}, {"play ui/split"}},
  };
  // A failed split still fires EquipSplitFinish, with 0, after its texts. The scripts are thus
  // told of the end in both cases.
  for (const auto& c : answers) {
    SCOPED_TRACE(c.what);
    Take();
    audio.Take();
    Deliver(&On_SCENE_MSGID_ENHANCE_SPLIT_RSP, c.body);
    EXPECT_EQ(Take(), c.lines);
    EXPECT_EQ(audio.Take(), c.sounds);
  }
}

TEST_F(WorkshopFixture, SplitProductsFollowTheConversionRows) {
  // A product gets a count just when it is certain: the rate must be 10000, and a range counts
  // when both ends are the same positive number, which then replaces the fixed amount. So 5 with
  // 3..3 gives 3, while 2..5, 0..4 and -2..-2 give 0.
  const struct {
    int32_t fixed, rate, minimum, maximum, count;
  } counts[] = {{5, 9999, 0, 0, 0},  {5, 10000, 0, 0, 5}, {0, 10000, 0, 0, 0}, {5, 10000, 3, 3, 3},
                {5, 10000, 2, 5, 0}, {5, 10000, 0, 4, 0}, {5, 10000, -2, -2, 0}};
  for (const auto& c : counts)
    EXPECT_EQ(SplitProductCount(c.fixed, c.rate, c.minimum, c.maximum), c.count)
        << c.fixed << " " << c.rate << " " << c.minimum << " " << c.maximum;

  AxEquipSplitSupport& split = AxEquipSplitSupport::Instance();
  NORMAL_EQUIP_PRO e = WithAppended({1, 1});  // quality 2
  e.set_id = 70;
  // Gem places 0 and 2 are filled and place 1 stays empty, to show that an empty place in between
  // adds no product and does not end the search.
  e.gems[0].gem_id = 90;
  e.gems[2].gem_id = 91;
  ZQItem* armour = Item(kArmour, kArmourGuid, 23, e);
  EXPECT_TRUE(split.GetSplitProducts(armour->GetHandle()).empty()) << "without the tables";

  // Level (level 3, part 2, career 3), grade 1, set 70, quality (2, level 3) and gems 90, 91.
  itemTables.LoadNumbered<AxDataEnhanceLevelConvert>({{3, 2, 3, 500, 2, 10000, 1, 1}});
  itemTables.LoadNumbered<AxDataEnhanceAttrConvert>({{1, 501, 4, 10000, 2, 2}, {7, 509, 1, 10000, 1, 1}});
  itemTables.LoadNumbered<AxDataEnhanceSetConvert>({{70, 502, 6, 9999}});
  itemTables.LoadNumbered<AxDataEnhanceColorConvert>(
      {{2, 3, 503, 2, 5, 504, 3, 3, 505, 0, 4, 0, 0, 0, 10000}});
  itemTables.LoadNumbered<AxDataEnhanceEnchaseConvert>({{90, 506, 1, 10000}, {91, 507, 1, 5000}});
  // The answer is a flat list of item and count pairs. 500 and 501 take their equal ranges, 1 and
  // 2; 509 is absent because its row is for grade 7. 502 has rate 9999 and 507 has 5000, so both
  // show 0. Of the quality row, 503 with 2..5 shows 0, 504 with 3..3 shows 3, and 505 with 0..4 is
  // not listed.
  EXPECT_EQ(split.GetSplitProducts(armour->GetHandle()),
            (std::vector<int32_t>{500, 1, 501, 2, 502, 0, 503, 0, 504, 3, 506, 1, 507, 0}));
  ZQItem* potion = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(kPotion).Guid(0x7003).Record(), 1);
  EXPECT_TRUE(split.GetSplitProducts(potion->GetHandle()).empty());
  EXPECT_TRUE(split.GetSplitProducts(0).empty());
}

TEST_F(WorkshopFixture, AutoSplitTakesLowItemsNoBetterThanTheWornOnesOrForAnotherCareer) {
  AxEquipSplitSupport& split = AxEquipSplitSupport::Instance();
  // Base gear scores by (career, part, quality): the ring and the armour 20, the remoulded armour
  // 10, the other career's item 50.
  itemTables.LoadNumbered<EquipBaseGSTable>({{3, 2, 1, 200000, 0}, {3, 2, 4, 100000, 0}, {1, 2, 1, 500000, 0}});
  // The ring's base score is 200000 in the table, or 20, against 10 for the remoulded armour and
  // 50 for the other career's item. Each comparison below rests on these three numbers.
  ZQItem* ring = Item(kRing, kRingGuid, 30);
  ZQItem* other = Item(kOtherCareer, 0x7004, 31);
  ZQItem* bright = Item(kRing, 0x7005, 32, WithAppended({1, 1}));  // quality 2
  EXPECT_FALSE(split.IsAutoSplit(ring->GetHandle())) << "an empty body slot";
  EXPECT_TRUE(split.IsAutoSplit(other->GetHandle())) << "another career's item, better than none";
  // The worn item scores 10 and the ring 20, so the ring would be an improvement and is kept.
  Item(kRemoulded, 0x7006, 2);  // worn in body slot 2
  EXPECT_FALSE(split.IsAutoSplit(ring->GetHandle())) << "better than the worn item";
  bag->ClearSlot(2);
  // The worn armour scores 20, the same as the ring. A tie counts as no better, so the ring may
  // now go.
  Item(kArmour, 0x7007, 2);
  EXPECT_TRUE(split.IsAutoSplit(ring->GetHandle()));
  EXPECT_FALSE(split.IsAutoSplit(bright->GetHandle())) << "quality 2";
  // The two come in bag order, slots 30 and 31. The quality 2 ring in slot 32 is left out.
  EXPECT_EQ(split.GetAutoSplitEquips(), (std::vector<uint32_t>{ring->GetHandle(), other->GetHandle()}));
  EXPECT_TRUE(split.IsSplitable(ring->GetHandle(), true));
  EXPECT_TRUE(ui.notices.empty());

  ZQItem* potion = manager.AddItem(ItemProWriter().Goods(NORMAL_GOODS_PRO{1, 0}).TypeId(kPotion).Guid(0x7003).Record(), 1);
  // The second argument decides whether a refusal is shown to the player: the answer is false both
  // times, but the notice appears just with true.
  EXPECT_FALSE(split.IsSplitable(potion->GetHandle(), false));
  EXPECT_TRUE(ui.notices.empty());
  EXPECT_FALSE(split.IsSplitable(potion->GetHandle(), true));
  EXPECT_EQ(ui.notices.size(), 1u) << "ELE_ERROR_Dismantle_Not_Equip";
}

// ---- enhancement answers

TEST_F(WorkshopFixture, EnhancementAnswersBlinkSoundAndHintByTheirKind) {
  ZQItem* armour = Item(kArmour, kArmourGuid, 23);
  const std::string id = Num(armour->GetHandle());
  // The number in AxBlinkEnhance is the enhancement's kind, repeated in EnhanceFailed and
  // EnhanceSucceed. The order of lines is part of the check: blink, then NotifyEnchanseSuccess,
  // then the kind's own event or text. A failure adds EnhanceFailed when its guid names an item;
  // with guid 0 there is just the blink, the texts and the sound.
  const struct {
    const char* what;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    Lines lines, sounds;
  } cases[] = {
      {"a failure without a guid", &On_SCENE_MSGID_ENHANCE_ENCHASE_RSP, Answer(23, kErrorCode, 0),
       {"AxBlinkEnhance(3,false)", "AxUIShowGameInfo(操作失败,3)", "AxUIShowGameInfo(操作失败,0)"},
       {"play ui/fail"}},
      {"a failure of the item", &On_SCENE_MSGID_ENHANCE_GOD_UPGRADE_RSP, Answer(19, kErrorCode, kArmourGuid),
       {"AxBlinkEnhance(7,false)", "FireEvent(EnhanceFailed,7," + id + ")", "AxUIShowGameInfo(操作失败,3)",
        "AxUIShowGameInfo(操作失败,0)"},
       {"play ui/fail"}},
      {"an enchase", &On_SCENE_MSGID_ENHANCE_ENCHASE_RSP, Answer(23, 0, kArmourGuid),
       {"AxBlinkEnhance(3,true)", "NotifyEnchanseSuccess(" + id + ")", "AxUIShowGameInfo(青锋甲镶嵌成功,3)"}, {}},
      {"a pick-off", &On_SCENE_MSGID_ENHANCE_PICKOFF_RSP, Answer(23, 0, kArmourGuid),
       {"AxBlinkEnhance(4,true)", "NotifyEnchanseSuccess(" + id + ")", "AxUIShowGameInfo(青锋甲摘除成功,3)"}, {}},
      {"a set", &On_SCENE_MSGID_ENHANCE_SET_RSP, Answer(19, 0, kArmourGuid),
       {"AxBlinkEnhance(2,true)", "NotifyEnchanseSuccess(" + id + ")", "FireEvent(EquipUpgradeSetSuccess," + id + ")",
        "FireEvent(EnhanceSucceed,2," + id + ")"},
       {}},
      {"a god replacement", &On_SCENE_MSGID_ENHANCE_GOD_REPLACE_RSP, Answer(19, 0, kArmourGuid),
       {"AxBlinkEnhance(8,true)", "NotifyEnchanseSuccess(" + id + ")", "FireEvent(GodInfuseSucc," + id + ")"}, {}},
      {"a vanished item: the kind's steps only", &On_SCENE_MSGID_ENHANCE_SET_ELEMENT_RSP, Answer(23, 0, 0x9999),
       {"FireEvent(SoulChangeSucc,0)"}, {}},
      {"a vanished set item", &On_SCENE_MSGID_ENHANCE_SET_RSP, Answer(19, 0, 0x9999), {}, {}},
      {"an insight failure: the text only", &On_SCENE_MSGID_ENHANCE_GLYPH_RSP, Answer(23, kErrorCode, kArmourGuid),
       {"AxUIShowGameInfo(操作失败,3)", "AxUIShowGameInfo(操作失败,0)"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Take();
    audio.Take();
    Deliver(c.handler, c.body);
    EXPECT_EQ(Take(), c.lines);
    EXPECT_EQ(audio.Take(), c.sounds);
  }
  // The 2 is the answer's extra value from byte 19, passed on to the script unchanged.
  Deliver(&On_SCENE_MSGID_ENHANCE_GLYPH_RSP, Answer(23, 0, kArmourGuid, 2));
  EXPECT_EQ(Take(), Lines{"SKGMRealizeResponse(" + id + ",2)"}) << "the insight's answer, no blink";
  Deliver(&On_SCENE_MSGID_ENHANCE_GLYPH_RSP, Answer(23, 0, 0x9999, 2));
  EXPECT_EQ(Take(), Lines{}) << "an unknown item: no answer";
}

TEST_F(WorkshopFixture, ASuccessHintsTheChangesOnlyAgainstTheSnapshotOfItsKind) {
  const uint32_t handle = Item(kArmour, kArmourGuid, 23)->GetHandle();
  const std::string id = Num(handle);
  const std::string hint = "FireEvent(AttrChangeHint,5,13,2)";
  // The same god upgrade answer is delivered against a snapshot of its own kind and one of
  // another. The item changes alike in both, so the missing hint in the second case comes from the
  // kind alone.
  const struct {
    const char* what;
    int32_t snapshotKind;
    void (*handler)(const NetMsgBody&);
    Bytes body;
    Lines lines;
  } cases[] = {
      {"the kind taken", enhance_kind::kGodUpgrade, &On_SCENE_MSGID_ENHANCE_GOD_UPGRADE_RSP, Answer(19, 0, kArmourGuid),
       {"AxBlinkEnhance(7,true)", "NotifyEnchanseSuccess(" + id + ")", hint, "FireEvent(GodInfuseSucc," + id + ")"}},
      {"another kind", enhance_kind::kEnchase, &On_SCENE_MSGID_ENHANCE_GOD_UPGRADE_RSP, Answer(19, 0, kArmourGuid),
       {"AxBlinkEnhance(7,true)", "NotifyEnchanseSuccess(" + id + ")", "FireEvent(GodInfuseSucc," + id + ")"}},
      {"a set element change takes none", enhance_kind::kEnchase, &On_SCENE_MSGID_ENHANCE_SET_ELEMENT_RSP,
       Answer(23, 0, kArmourGuid),
       {"AxBlinkEnhance(5,true)", "NotifyEnchanseSuccess(" + id + ")", "FireEvent(SoulChangeSucc," + id + ")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy is the item before; the server's record then gains attribute 1.
    ASSERT_EQ(ReplaceArmour({})->GetHandle(), handle);
    AxEnhanceSnapshot::Take(c.snapshotKind, handle);
    ReplaceArmour(WithAppended({1}));
    // Clears what was recorded while the case was set up, so the comparison starts at the answer.
    Take();
    Deliver(c.handler, c.body);
    EXPECT_EQ(Take(), c.lines);
  }
}

// Bodies of any length and content: every prefix, all zero and all 0xFF.
TEST_F(WorkshopFixture, AnswersOfAnyLengthAndContentAreReadWithinTheirBodies) {
  Item(kArmour, kArmourGuid, 23);
  void (*const handlers[])(const NetMsgBody&) = {
      &On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, &On_SCENE_MSGID_EQUIP_REMOLD_ACK_RSP,
      &On_SCENE_MSGID_ENHANCE_ENCHASE_RSP,       &On_SCENE_MSGID_ENHANCE_PICKOFF_RSP,
      &On_SCENE_MSGID_ENHANCE_SET_RSP,           &On_SCENE_MSGID_ENHANCE_SET_ELEMENT_RSP,
      &On_SCENE_MSGID_ENHANCE_GLYPH_RSP,         &On_SCENE_MSGID_ENHANCE_GOD_UPGRADE_RSP,
      &On_SCENE_MSGID_ENHANCE_GOD_REPLACE_RSP,   &On_SCENE_MSGID_ENHANCE_SPLIT_RSP};
  // A valid product of 52 bytes. Its prefixes from 0 to 52 bytes go to every handler in the list,
  // so the shorter answers also meet bodies cut inside a field and bodies longer than their own
  // record.
  const Bytes full = Product(kNow, kRemoulded, {1, 2, 3, 4, 5, 6, 7}, 7);
  for (auto* handler : handlers) {
    for (size_t n = 0; n <= full.size(); ++n) Deliver(handler, Bytes(full.begin(), full.begin() + long(n)));
    Deliver(handler, Bytes(300, 0));
    Deliver(handler, Bytes(300, 0xFF));
  }
  // What these bodies make the handlers show is not checked. The lines are thrown away so that the
  // empty-body check starts from nothing.
  Take();
  for (auto* handler : handlers) Deliver(handler, Bytes{});
  EXPECT_EQ(Take(), Lines{}) << "an empty body does nothing";
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_PRODUCT_SYNC, Bytes(300, 0x7F));
  const auto* preview = ZQItemCast<AxLocalEquip>(manager.Find(AxEquipRemoldSupport::Instance().GetProductPreview()));
  EXPECT_EQ(preview, nullptr) << "an unknown source previews nothing";
  // These calls go past the handlers and their message bodies: a null pointer comes with the full
  // length of a product, 52, and of an acknowledgement, 12. The test passes by returning from
  // them.
  AxEquipRemoldSupport::Instance().OnProductSync(nullptr, 52);
  AxEquipRemoldSupport::Instance().OnAckRsp(nullptr, 12);
  AxEquipSplitSupport::Instance().OnSplitRsp(nullptr);
}

}  // namespace equip_workshop_tests
