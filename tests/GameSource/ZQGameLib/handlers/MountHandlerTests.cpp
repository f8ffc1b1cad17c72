// The mount service's answers and events into the breeding panel, the refine panel and the
// character panel: each kind's panel call, the breeding slots' display items and the breeding's
// success notice.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/MountHandlers.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace mounttest {

using Bytes = std::vector<uint8_t>;
// Both the main player's id and the key the bag is stored under; the two must agree for the
// handlers to find the bag.
constexpr uint64_t kMe = 0x5150;
// kStone is the type of the items put in the player's own bag, while kPartnerStone arrives only
// inside events. kMountInfo is the mount type, and its row is loaded only by the breeding success
// test.
constexpr int32_t kStone = 7001, kPartnerStone = 7002, kMountInfo = 31;

// The breeding panel's calls, one line each; what it answers.
struct BreedPanel : HorseBreedViews {
  std::vector<std::string> calls;
  // The test sets stones and kind, which the handlers read back through the two getters at the
  // end. handles keeps the last display item of each slot: 0 the partner's stones, 1 the own
  // stones, 2 the partner's mount.
  int32_t stones = 0, kind = 0;
  uint32_t handles[3] = {};
  void OnBreedOpen() override { calls.push_back("open"); }
  void SetOwnHorse(int32_t flag, uint64_t id) override { calls.push_back("own " + std::to_string(id)); }
  void SetBreedSlot(int32_t slot, uint32_t handle) override {
    // Handle 0 means the slot was emptied. The call is noted whatever the slot number, but a
    // handle is kept only for slots 0 to 2.
    calls.push_back("slot " + std::to_string(slot) + (handle ? " item" : " empty"));
    if (slot >= 0 && slot < 3) handles[slot] = handle;
  }
  void SetOwnConfirmed() override { calls.push_back("own confirmed"); }
  void SetOwnUnconfirmed() override { calls.push_back("own unconfirmed"); }
  void SetPartnerConfirmed() override { calls.push_back("partner confirmed"); }
  void SetPartnerUnconfirmed() override { calls.push_back("partner unconfirmed"); }
  int32_t GetOfferedStoneCount() const override { return stones; }
  int32_t GetOwnHorseKind() const override { return kind; }
};

// The interface's mount panels and notices, one line each.
struct MountInterface : GameInterface {
  BreedPanel* breed = nullptr;
  std::vector<std::string> lines;
  // Installs itself as the global interface for its lifetime and clears it at the end, so only one
  // may exist at a time.
  MountInterface() { SetGameInterface(this); }
  ~MountInterface() override { SetGameInterface(nullptr); }
  // Returns null when a test clears breed, which is how the case without a panel is set up.
  HorseBreedViews* GetHorseBreedPanel() override { return breed; }
  void ShowScreenNotice(const char* text, int32_t kind) override {
    lines.push_back("notice " + std::to_string(kind) + " " + text);
  }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override {
    lines.push_back("panel " + std::to_string(panel) + "=" + std::to_string(mode));
  }
  void ShowHorseRefineResult(const MountRefineAnswer& a) override {
    std::string line = "refine slot " + std::to_string(a.slot) + " kind " + std::to_string(a.kind) + " values";
    // Writes only the pairs the handler counted as complete, so a shortened answer shows up as
    // fewer pairs.
    for (int32_t k = 0; k < a.valueCount; ++k) line += " " + std::to_string(a.before[k]) + ">" + std::to_string(a.after[k]);
    lines.push_back(line);
  }
  void ShowMountFosterResult(int32_t bagPos, int32_t fosterId) override {
    lines.push_back("foster " + std::to_string(bagPos) + " " + std::to_string(fosterId));
  }
  void OpenPlayerPanelAt(int32_t page, int32_t item) override {
    lines.push_back("player " + std::to_string(page) + " " + std::to_string(item));
  }
  // Hands over the lines and leaves the list empty, so the next check sees only what came after.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Builds a full-size record with zeros after the given words. The data must fit in the record, as
// the loop writes every word it is given.
Bytes Answer(int32_t type, int32_t result, std::vector<int32_t> data) {
  Bytes b(mount_msg::kRspRecordSize, 0);
  PutLeU32(b.data(), mount_msg::kRspType, uint32_t(type));
  PutLeU32(b.data(), mount_msg::kRspResult, uint32_t(result));
  for (size_t i = 0; i < data.size(); ++i) PutLeU32(b.data(), mount_msg::kRspData + 4 * i, uint32_t(data[i]));
  return b;
}

// Same shape as Answer but without a result field, so an event that reports an error carries the
// code as its first data word, as in Event(9, {-5}).
Bytes Event(int32_t type, std::vector<int32_t> data) {
  Bytes b(mount_msg::kEvtRecordSize, 0);
  PutLeU32(b.data(), mount_msg::kEvtType, uint32_t(type));
  for (size_t i = 0; i < data.size(); ++i) PutLeU32(b.data(), mount_msg::kEvtData + 4 * i, uint32_t(data[i]));
  return b;
}

void Deliver(void (*handler)(const void*, int), const Bytes& b) { handler(b.data(), int(b.size())); }

struct MountFixture : ::testing::Test {
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo"}};
  itemtest::ItemTables itemTables;
  // Refers into itemTables, so it has to be declared after it.
  tabletest::StoredTables& tables = itemTables.tables;
  ZQItemManager items;
  MountInterface ui;
  BreedPanel panel;
  // Kept as a pointer so that PutInBag can go on filling the bag after the constructor has added
  // it to the store.
  GeBagInfoData* bag = new GeBagInfoData();

  MountFixture() {
    // -5 is the plain failure the refused cases use. The text of -9 is a template whose [var1] and
    // [var2] the breeding success notice fills with the two waits.
    handlertest::LoadGameErrors(tables, {{-5, 29, "MOUNT_FAIL", 1, 0, "坐骑失败"},
                                         {-9, 29, "ZQERR_MOUNT_BREED_TIPS_CLIENT", 1, 0, "繁殖[var1]，冷却[var2]"}});
    itemTables.LoadGoods({itemtest::GoodsRow{kStone, "繁殖石"}, itemtest::GoodsRow{kPartnerStone, "灵石"}});
    SetItemManager(&items);
    SetTestMainPlayerId(kMe);
    tables.Store().Add(6, kMe, bag);
    ui.breed = &panel;
  }
  ~MountFixture() override {
    // The destructor body runs before the members are destroyed, so the global manager pointer is
    // cleared while items still exists.
    SetItemManager(nullptr);
    SetTestMainPlayerId(0);
  }
  // A bag item at a kind's index; its id.
  uint64_t PutInBag(int32_t kind, int32_t index, uint64_t id) {
    ZQItem* item = items.AddItem(ItemProWriter().Type(NORMAL_GOODS_TYPE).TypeId(kStone).Guid(id).Record(), 1);
    // The bag's SetItem is given no position, so the slot must be on the item before the call.
    item->SetSlot(GeBagInfoData::ToSlot(kind, index));
    bag->SetItem(item);
    return id;
  }
  std::vector<std::string> Calls() { return std::exchange(panel.calls, {}); }
};

TEST_F(MountFixture, EachAnswerKindReachesItsPanel) {
  // These places match the answers below: mount index 2 is the place in the own-mount answer,
  // whose id 0xAB prints as 171, and goods index 5 is the second word of the own-stones answer.
  PutInBag(GeBagInfoData::kMounts, 2, 0xAB);
  PutInBag(GeBagInfoData::kGoods, 5, 0xCD);
  struct Case {
    const char* name;
    Bytes body;
    int32_t stones;
    std::vector<std::string> panel, shown;
    size_t gameTexts;  // AxUIShowGameInfo and others: the error's two channels
  };
  // A failure can come in two places: in the result field, as in Answer(22, -5, ...), or in the
  // data of an answer whose result is 0. Type 52 has that code in the first word, type 142 in the
  // second. The refined data is slot 156, code 0, kind 1, then three values before and three
  // after: 10 20 30 and 11 20 29 become 10>11 20>20 30>29.
  const Case cases[] = {
      {"foster", Answer(22, 0, {3, 7}), 0, {}, {"foster 3 7"}, 0},
      {"any failed answer", Answer(22, -5, {3, 7}), 0, {}, {}, 2},
      {"breeding opens", Answer(52, 0, {0}), 0, {"open"}, {"panel 42=1", "player 51 160"}, 0},
      {"breeding refused", Answer(52, 0, {-5}), 0, {}, {}, 2},
      {"own mount put", Answer(61, 0, {2}), 0, {"own 171"}, {}, 0},
      {"own mount at an empty place", Answer(61, 0, {3}), 0, {}, {}, 0},
      {"own mount withdrawn", Answer(72, 0, {}), 0, {"own 0"}, {}, 0},
      {"own stones put", Answer(82, 0, {4, 5}), 4, {"slot 1 item"}, {}, 0},
      {"own stones without a count", Answer(82, 0, {4, 5}), 0, {"slot 1 empty"}, {}, 0},
      {"own stones withdrawn", Answer(92, 0, {}), 0, {"slot 1 empty"}, {}, 0},
      {"own commit", Answer(102, 0, {0}), 0, {"own confirmed"}, {}, 0},
      {"own commit refused", Answer(102, 0, {-5}), 0, {}, {}, 2},
      {"own cancel", Answer(112, 0, {0}), 0, {"own unconfirmed"}, {}, 0},
      {"refined", Answer(142, 0, {156, 0, 1, 10, 20, 30, 11, 20, 29}), 0, {}, {"refine slot 156 kind 1 values 10>11 20>20 30>29"}, 0},
      {"refine refused by its code", Answer(142, 0, {156, -5, 1}), 0, {}, {}, 2},
      {"information answer", Answer(12, 0, {1}), 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    scripts.Recorder().Clear();
    // The count of own stones comes from the panel, so it is set before each delivery; the same
    // answer empties slot 1 when the panel says 0.
    panel.stones = c.stones;
    Deliver(&On_MOUNT_MSGID_RSP, c.body);
    // Calls and Take also empty their lists, so one case's output cannot be counted in the next.
    EXPECT_EQ(Calls(), c.panel) << c.name;
    EXPECT_EQ(ui.Take(), c.shown) << c.name;
    EXPECT_EQ(scripts.Recorder().Calls().size(), c.gameTexts) << c.name;
  }
  // A refine answer cut after its first value pair keeps only that pair; one without its kind is none.
  Bytes cut = Answer(142, 0, {156, 0, 2, 10, 20, 30, 11, 21, 31});
  // After the start of the values come three words before, 12 bytes, and one word after, 4 bytes.
  // Only the first pair has both halves.
  cut.resize(mount_msg::kRspData + mount_msg::kRefineValues + 12 + 4);
  Deliver(&On_MOUNT_MSGID_RSP, cut);
  // Eight bytes of data hold the slot and the code but not the kind, so this delivery adds no line
  // and the check below finds just one.
  cut.resize(mount_msg::kRspData + 8);
  Deliver(&On_MOUNT_MSGID_RSP, cut);
  EXPECT_EQ(ui.Take(), std::vector<std::string>{"refine slot 156 kind 2 values 10>11"});
  // The own stones' display item: the material's type, the count offered, slot 1, reason 23.
  Deliver(&On_MOUNT_MSGID_RSP, Answer(82, 0, {4, 5}));
  // The last case left the count at 0, so the delivery above emptied slot 1. With 6 the next one
  // makes an item, and its count is the panel's 6, not the 4 in the answer.
  panel.stones = 6;
  Deliver(&On_MOUNT_MSGID_RSP, Answer(82, 0, {4, 5}));
  const ZQItem* stones = items.Find(panel.handles[1]);
  ASSERT_NE(stones, nullptr);
  EXPECT_EQ(stones->GetTableId(), kStone);
  EXPECT_EQ(stones->GetCount(), 6);
  EXPECT_EQ(stones->GetSlot(), 1);
  EXPECT_TRUE(stones->HasAddReason(mount_msg::kOwnStuffReason));
  // Without the panel the answers change nothing and make no items.
  ui.breed = nullptr;
  // Making an item would advance the handle counter. Both messages below would make one if the
  // panel were there, so an unchanged counter shows that none was created and left without an
  // owner slot.
  const uint32_t counter = ZQItemManager::GetHandleCounter();
  Deliver(&On_MOUNT_MSGID_RSP, Answer(82, 0, {4, 5}));
  Deliver(&On_MOUNT_MSGID_EVENT, Event(6, {kPartnerStone, 3}));
  EXPECT_EQ(ZQItemManager::GetHandleCounter(), counter);
}

TEST_F(MountFixture, ThePartnersStepsFillTheBreedingSlotsWithDisplayItems) {
  // For the partner's stones the count travels in the event itself: 3 fills slot 0 and 0 empties
  // it. Game panel 42 is shown with mode 1 and hidden with mode 2.
  const struct {
    const char* name;
    Bytes body;
    std::vector<std::string> panel, shown;
  } cases[] = {
      {"breeding opened by the partner", Event(3, {}), {"open"}, {"panel 42=1", "player 51 160"}},
      {"partner's mount", Event(4, {kMountInfo}), {"slot 2 item"}, {}},
      {"partner's mount withdrawn", Event(5, {}), {"slot 2 empty"}, {}},
      {"partner's stones", Event(6, {kPartnerStone, 3}), {"slot 0 item"}, {}},
      {"partner's stones gone", Event(6, {kPartnerStone, 0}), {"slot 0 empty"}, {}},
      {"partner commits", Event(7, {}), {"partner confirmed"}, {}},
      {"partner cancels", Event(8, {}), {"partner unconfirmed"}, {}},
      {"breeding failed", Event(9, {-5}), {}, {"panel 42=2"}},
      {"unknown event", Event(12, {}), {}, {}},
  };
  for (const auto& c : cases) {
    Deliver(&On_MOUNT_MSGID_EVENT, c.body);
    EXPECT_EQ(Calls(), c.panel) << c.name;
    EXPECT_EQ(ui.Take(), c.shown) << c.name;
  }
  // The partner's stones and mount as display items: their slots, reasons and counted ids.
  Bytes mount = Event(4, {kMountInfo});
  // The mount's record starts 4 bytes into the event data, after the mount type. The zeros from
  // Event end the five copied letters.
  std::memcpy(mount.data() + mount_msg::kEvtData + 4, "Swift", 5);
  Deliver(&On_MOUNT_MSGID_EVENT, mount);
  Deliver(&On_MOUNT_MSGID_EVENT, Event(6, {kPartnerStone, 3}));
  // The handles are those of the last two deliveries, as each new slot call overwrites the one
  // before.
  const ZQItem* horse = items.Find(panel.handles[2]);
  const ZQItem* stones = items.Find(panel.handles[0]);
  ASSERT_TRUE(horse && stones);
  EXPECT_EQ(horse->GetKind(), ZQItem::kMountRecord);
  EXPECT_EQ(horse->GetTableId(), kMountInfo);
  EXPECT_EQ(horse->GetSlot(), 2);
  EXPECT_TRUE(horse->HasAddReason(mount_msg::kPartnerMountReason));
  EXPECT_EQ(stones->GetCount(), 3);
  EXPECT_EQ(stones->GetSlot(), 0);
  EXPECT_TRUE(stones->HasAddReason(mount_msg::kPartnerStuffReason));
  // Holds only because the mount was delivered just before the stones; swapping the two deliveries
  // would reverse the ids.
  EXPECT_EQ(stones->GetId(), horse->GetId() + 1) << "display ids count up";
}

TEST_F(MountFixture, BreedingSuccessShowsBothWaitsAndHidesThePanel) {
  auto info = tabletest::StoredTables::Writer<AxMountInfoTable>();
  const size_t r = info.AddRecord();
  info.PutI32(r, 0, kMountInfo);
  // The breeding wait is in minutes. 150 / 60 is 2 in whole hours, so the notice says two hours
  // and drops the other thirty minutes.
  info.PutI32(r, 40, 150);  // 2.5 hours
  info.PutText(r, 48, "马");
  tables.Load<AxMountInfoTable>(info);
  // The same event is sent three times, with one more requirement met each time: first only the
  // mount's row exists, then the config too, and last the panel names the own mount's kind.
  Deliver(&On_MOUNT_MSGID_EVENT, Event(10, {}));
  EXPECT_TRUE(ui.Take().empty()) << "without the mount table's config";
  auto config = tabletest::StoredTables::Writer<AxMountConfigTable>();
  // The cooling wait, also in minutes. 45 is below 60, so the notice gives it in minutes.
  config.PutI32(config.AddRecord(), AxMountConfigTable::kBreedWaitAt, 45);
  tables.Load<AxMountConfigTable>(config);
  Deliver(&On_MOUNT_MSGID_EVENT, Event(10, {}));
  EXPECT_TRUE(ui.Take().empty()) << "without the own mount's row";
  // Until now the panel answered kind 0, which has no row, so the breeding time could not be
  // looked up.
  panel.kind = kMountInfo;
  Deliver(&On_MOUNT_MSGID_EVENT, Event(10, {}));
  // The two waits replace [var1] and [var2] in the text of -9. The notice comes before the panel
  // is hidden, and the list checks that order.
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"notice 2 繁殖2小时，冷却45分钟", "panel 42=2"}));
}

TEST(MountTexts, DurationsAreHoursAboveFiftyNineMinutes) {
  // 59 and 60 sit on either side of the switch to hours; 119 shows that hours are cut, not rounded
  // up.
  const std::pair<int32_t, const char*> cases[] = {{0, "0分钟"}, {59, "59分钟"}, {60, "1小时"}, {119, "1小时"}, {600, "10小时"}};
  for (const auto& [minutes, text] : cases) EXPECT_EQ(BreedDurationText(minutes), text) << minutes;
}

// Sends every length from zero to the full record. There is nothing to compare: the test passes
// when no handler crashes on a short body.
TEST_F(MountFixture, EveryPrefixOfEveryKindIsReadInsideItself) {
  for (int32_t type : {22, 52, 61, 72, 82, 92, 102, 112, 132, 142}) {
    const Bytes body = Answer(type, 0, {4, 5});
    for (size_t n = 0; n <= body.size(); ++n) {
      // Each prefix is copied into a vector of its own, so a read past n leaves the vector's
      // contents instead of quietly meeting the rest of the full body.
      const Bytes prefix(body.begin(), body.begin() + long(n));
      On_MOUNT_MSGID_RSP(prefix.empty() ? nullptr : prefix.data(), int(n));
    }
  }
  for (int32_t type : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    const Bytes body = Event(type, {kPartnerStone, 3});
    for (size_t n = 0; n <= body.size(); ++n) {
      const Bytes prefix(body.begin(), body.begin() + long(n));
      On_MOUNT_MSGID_EVENT(prefix.empty() ? nullptr : prefix.data(), int(n));
    }
  }
}

// Events packed through the codec as the server sends them (a merged packet) and dispatched by the
// bound handler: each type's record reads back, and the types without one arrive as the type alone.
static_assert(sizeof(MOUNT_PKG_EVENT) == mount_msg::kEvtRecordSize);
// The handlers read events by byte offset while the codec fills these structs. The checks tie the
// two together, so a changed layout stops the build instead of shifting fields silently.
static_assert(offsetof(MOUNT_PKG_EVENT, event_data) == mount_msg::kEvtData);
static_assert(offsetof(MOUNT_EVT_BREED_PUT_MOUNT, mount_info) == 4 && sizeof(MOUNT_GOODS_PRO) == mount_msg::kMountInfoSize);
static_assert(offsetof(MOUNT_EVT_LVLUP, bag_pos) == 8 && offsetof(MOUNT_EVT_BREED_SYNC_STUFF, num) == 4);

// Unlike the tests that call the handler directly, this one sends packets through net.Receive, so
// decoding, lookup of the bound handler and reading the record are all covered.
TEST_F(MountFixture, EventsPackedThroughTheCodecReadBackInTheHandler) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindMountHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  auto send = [&](const MOUNT_PKG_EVENT& event) {
    net.Receive(serverpkt::Merged({{MOUNT_MSGID_EVENT, serverpkt::BodyOf(event)}}));
  };
  // The type alone, 8 bytes: the server's form of the events without a record.
  auto sendBare = [&](int32_t type) {
    // Written by hand instead of through BodyOf, so the body is exactly these 8 bytes, with the
    // type in the first four.
    Bytes body(8, 0);
    PutLeU32(body.data(), 0, uint32_t(type));
    net.Receive(serverpkt::Merged({{MOUNT_MSGID_EVENT, body}}));
  };

  sendBare(MOUNT_EVT_TYPE_BREED);
  EXPECT_EQ(Calls(), std::vector<std::string>{"open"});
  EXPECT_EQ(ui.Take(), (std::vector<std::string>{"panel 42=1", "player 51 160"}));

  MOUNT_PKG_EVENT mate{};
  // The type decides which member of event_data is packed, so it must match the member filled
  // below.
  mate.type = MOUNT_EVT_TYPE_BREED_PUT_MOUNT;
  mate.event_data.put_mount.mount_tid = kMountInfo;
  // Copies the name without its end mark; the zeroed event supplies it.
  std::memcpy(mate.event_data.put_mount.mount_info.name, "乌云", std::strlen("乌云"));
  mate.event_data.put_mount.mount_info.gender = 2;
  mate.event_data.put_mount.mount_info.level = 7;
  mate.event_data.put_mount.mount_info.exp = 200;
  mate.event_data.put_mount.mount_info.foster_value[2].foster_id = 9;
  send(mate);
  EXPECT_EQ(Calls(), std::vector<std::string>{"slot 2 item"});
  // The mount's record is reached through AxMountGoods. The cast gives null both for a missing
  // item and for one of another class, so the check below covers both.
  const auto* horse = dynamic_cast<const AxMountGoods*>(items.Find(panel.handles[2]));
  ASSERT_NE(horse, nullptr);
  EXPECT_EQ(horse->GetTableId(), kMountInfo);
  EXPECT_STREQ(reinterpret_cast<const char*>(horse->GetPro().name), "乌云");
  EXPECT_EQ(horse->GetPro().gender, 2);
  EXPECT_EQ(horse->GetPro().level, 7);
  EXPECT_EQ(horse->GetPro().exp, 200u);
  EXPECT_EQ(horse->GetPro().foster_value[2].foster_id, 9) << "the record's last bytes";

  MOUNT_PKG_EVENT stuff{};
  stuff.type = MOUNT_EVT_TYPE_BREED_SYNC_STUFF;
  // Filled in member order: the stone type, then num, which the assertion above places at offset
  // 4.
  stuff.event_data.sync_stuff = {kPartnerStone, 3};
  send(stuff);
  EXPECT_EQ(Calls(), std::vector<std::string>{"slot 0 item"});
  ASSERT_NE(items.Find(panel.handles[0]), nullptr);
  EXPECT_EQ(items.Find(panel.handles[0])->GetCount(), 3);

  // Types without a record: only the type crosses, whatever the union held.
  for (const auto& [type, call] : {std::pair{MOUNT_EVT_TYPE_BREED_COMMIT, "partner confirmed"},
                                   std::pair{MOUNT_EVT_TYPE_BREED_CANCEL, "partner unconfirmed"},
                                   std::pair{MOUNT_EVT_TYPE_BREED_WITHDRAW_MOUNT, "slot 2 empty"}}) {
    // Starts from the filled mount event, so the union still holds a mount record while the type
    // says there is none.
    MOUNT_PKG_EVENT bare = mate;
    bare.type = type;
    send(bare);
    EXPECT_EQ(Calls(), std::vector<std::string>{call}) << type;
  }

  scripts.Recorder().Clear();
  MOUNT_PKG_EVENT level{};
  level.type = MOUNT_EVT_TYPE_LVLUP;
  // The actor needs more than 32 bits on purpose. If it were read as four bytes, the position
  // would be taken from its upper half, 0x12345, instead of 5.
  level.event_data.lvlup = {0x1234500000077ull, 5};
  send(level);
  const auto fired = scripts.Events("MountLevelUp");
  ASSERT_EQ(fired.size(), 1u);
  ASSERT_EQ(fired[0].args.size(), 3u);
  EXPECT_EQ(fired[0].args[2].number, 5) << "bag_pos after the 64-bit actor";

  scripts.Recorder().Clear();
  MOUNT_PKG_EVENT fail{};
  fail.type = MOUNT_EVT_TYPE_BREED_FAIL;
  // The code shares the start of the union with the other records, so it arrives as the first data
  // word, like Event(9, {-5}) above.
  fail.event_data.error_code = -5;
  send(fail);
  EXPECT_EQ(ui.Take(), std::vector<std::string>{"panel 42=2"});
  bool shown = false;
  // Looks in every argument and for part of a text, so the check does not depend on which argument
  // carries the message or on what surrounds it.
  for (const auto& call : scripts.Recorder().Calls("AxUIShowGameInfo"))
    for (const auto& arg : call.args) shown = shown || arg.text.find("坐骑失败") != std::string::npos;
  EXPECT_TRUE(shown) << "the text of error -5";
}

}  // namespace mounttest
