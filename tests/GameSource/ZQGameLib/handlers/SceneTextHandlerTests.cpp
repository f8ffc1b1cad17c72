// Scene texts, generic data and mounts: what each message shows, stores and fires, and that every
// short body is refused without a read past it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/handlers/MountHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneTextHandlers.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/GameSource/ZQGameLib/handlers/HandlerTestInterface.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingScriptModule.h"
#include "zqproto.h"

namespace scenetexttest {

using Bytes = std::vector<uint8_t>;

// Writes message bodies byte by byte at the offsets the handlers read, delivers them and compares
// what comes out. The small writers put numbers in low byte first, and the builders on top of them
// make whole messages, complete or cut short. SceneInterface and RecordingTransferCheck register
// themselves as the global objects that the handlers call, and keep each call as a line of text.
// Generic data is also read back through its getters, which share one process-wide store, so the
// tests that fill it clear it again.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// The low half comes first: 0x100000002 becomes 02 00 00 00 01 00 00 00. Like the other writers it
// never enlarges the buffer, so the caller must have made room for all eight bytes.
void Put64(Bytes& b, size_t at, uint64_t v) {
  for (size_t i = 0; i < 8; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// No terminating zero is written. A shorter text ends at the zeros already in the buffer, and one
// that fills its field has no end mark, which some tests want. The length is not checked against
// the field.
void PutText(Bytes& b, size_t at, const std::string& text) { std::memcpy(b.data() + at, text.data(), text.size()); }

// What the handlers show: broadcasts, chat lines, notices, bubbles and panel switches, in order.
struct SceneInterface : GameInterface {
  std::vector<std::string> lines;
  // Registers itself as the one global interface for as long as it lives, so a test keeps a single
  // object of this type at a time.
  SceneInterface() { SetGameInterface(this); }
  ~SceneInterface() override { SetGameInterface(nullptr); }
  void ShowServerBroadcast(const char* text) override { lines.push_back(std::string("broadcast ") + text); }
  void AddChatText(const char* text, int32_t channel) override {
    lines.push_back("chat " + std::to_string(channel) + " " + text);
  }
  void ShowScreenNotice(const char* text, int32_t kind) override {
    lines.push_back("notice " + std::to_string(kind) + " " + text);
  }
  void SetUnitBubble(uint64_t unit, const std::string& text, const std::string& style, float seconds,
                     int32_t width) override {
    // The seconds are cut to a whole number, 5.0 giving 5, and the style is left out, so the tests
    // don't depend on it.
    lines.push_back("bubble " + std::to_string(unit) + " " + text + " " + std::to_string(int(seconds)) + " " +
                    std::to_string(width));
  }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override {
    lines.push_back("panel " + std::to_string(panel) + "=" + std::to_string(mode));
  }
  // The transfer countdown: the main layer's state as the test sets it.
  bool mainLayer = false;
  bool IsMainLayerCurrent() override { return mainLayer; }
  void OpenTransferCountdown(const TRANSFER_REGION_NOTIFY& n, float seconds) override {
    char line[96];
    // One decimal is enough to tell 3.1 seconds from 3 without depending on how a float is
    // rounded.
    std::snprintf(line, sizeof line, "countdown %d %d %d %.1f", n.waypoint_id, n.traget_info[0].target_map_id,
                  n.traget_info[0].target_waypoint_id, double(seconds));
    lines.push_back(line);
  }
  void HideTransferCountdown() override { lines.push_back("countdown hidden"); }
  // Hands over the lines and leaves the list empty, so each check sees just what was shown since
  // the one before.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// The map-transfer check: its calls, and its answer.
struct RecordingTransferCheck : MapTransConditionSupport {
  bool pass = true;
  std::vector<std::string> calls;
  RecordingTransferCheck() { SetMapTransConditionSupport(this); }
  ~RecordingTransferCheck() override { SetMapTransConditionSupport(nullptr); }
  // The call is noted before the answer is given, so a refused transfer can still be seen to have
  // been checked.
  bool CheckTransfer(const char* context, int32_t map) override {
    calls.push_back(std::string(context) + " " + std::to_string(map));
    return pass;
  }
};

// The notice, or its first `size` bytes.
Bytes RegionNotice(int32_t action, size_t size = sizeof(TRANSFER_REGION_NOTIFY)) {
  Bytes b(sizeof(TRANSFER_REGION_NOTIFY), 0);
  Put32(b, 0, uint32_t(action));
  Put32(b, 4, 7);  // waypoint
  Put32(b, 8, 2);
  Put32(b, 12, 20), Put32(b, 16, 3);  // the first target: map 20, its waypoint 3
  Put32(b, 20, 21), Put32(b, 24, 4);
  // Cutting comes last, so a short body has the same leading bytes as the full one. The first
  // target takes bytes 12 to 19: a size of 20 keeps it whole, 19 loses its last byte.
  b.resize(size);
  return b;
}

// The rows cover the four settings of the flags: 3 shows a text on both channels, 2 in the chat, 1
// as a broadcast and 0 nowhere. The row with the empty text has both set, so its silence comes
// from the text.
void LoadBroadcasts(tabletest::StoredTables& tables) {
  auto w = tabletest::StoredTables::Writer<AxDataMessageTable>();
  struct Row {
    int32_t id;
    const char* text;
    uint32_t flags;
  };
  for (const Row& r : {Row{7, "今日v1班船，掌船v2", 3}, Row{8, "只进聊天v1", 2}, Row{9, "不显示v1", 0},
                       Row{10, "只广播v1", 1}, Row{11, "", 3}}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, r.id);
    w.PutText(rec, 4, r.text);
    w.PutI32(rec, 8, int32_t(r.flags));
  }
  // Until this call the handler finds no table, a state that one test uses before loading.
  tables.Load<AxDataMessageTable>(w);
}

// Each value gets a slot of fixed size and is cut to it; a value of exactly 16 bytes leaves no
// room for a zero. The number of values goes into a single byte, and the caller must not pass more
// values than there are slots.
Bytes TextMessage(int32_t id, std::initializer_list<std::string> values) {
  Bytes b(text_message::kSize, 0);
  Put32(b, text_message::kId, uint32_t(id));
  size_t i = 0;
  for (const std::string& v : values) {
    std::memcpy(b.data() + text_message::kStrings + i * text_message::kStringSize, v.data(),
                std::min(v.size(), text_message::kStringSize));
    ++i;
  }
  b[text_message::kNum] = uint8_t(i);
  return b;
}

// The dialogue is cut to its field, so a text of 300 letters leaves 256 and no zero. The name is
// copied as it is and has to fit.
Bytes ChatLine(int32_t sourceType, uint64_t sourceId, const std::string& name, const std::string& text) {
  Bytes b(chat_line::kSize, 0);
  Put32(b, chat_line::kSourceType, uint32_t(sourceType));
  PutText(b, chat_line::kSourceName, name);
  Put64(b, chat_line::kSourceId, sourceId);
  std::memcpy(b.data() + chat_line::kDialogStr, text.data(), std::min(text.size(), chat_line::kDialogSize));
  return b;
}

// The length is the vector's own size, so removing a byte from the vector is enough to deliver a
// short body.
void Deliver(void (*handler)(const void*, int), const Bytes& b) { handler(b.data(), int(b.size())); }


// The markers are looked for in the order v1, v2 and so on, each search starting behind the text
// just put in. In "v1 and v2" with the values v2 and Y, the inserted v2 is already behind the
// search, so the later one is replaced: "v2 and Y".
TEST(SceneTexts, BroadcastMarkersFillInTurnAndStopAtTheFirstGapOrASelfHoldingValue) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
    const char* expected;
  };
  const Case cases[] = {
      {"a v1 b v2 c", {"X", "Y"}, "a X b Y c"},
      {"only v2 here", {"X", "Y"}, "only v2 here"},                 // v1 missing: nothing replaced
      {"v1 v3 v2", {"X", "Y", "Z"}, "X v3 Y"},                      // v2 after v3: v3 searched past it
      {"v1 and v2", {"v2", "Y"}, "v2 and Y"},                       // a value's marker is never replaced
      {"v1 v2", {"v1!", "Y"}, "v1! v2"},                           // a value holding its own marker ends it
      {"%s %n v1 %d", {"%x%n"}, "%s %n %x%n %d"},                  // texts are no formats
      {"v1v2v3v4v5v1", {"1", "2", "3", "4", "5"}, "12345v1"},       // five markers at most
      {"no markers", {"X"}, "no markers"},
  };
  for (const Case& c : cases) {
    // The function takes an array of fixed length, so values a case doesn't give stay empty
    // strings, and a case may list no more than kValues of them.
    std::string values[text_message::kValues];
    for (size_t i = 0; i < c.values.size(); ++i) values[i] = c.values[i];
    EXPECT_EQ(FillMessageMarkers(c.text, values), c.expected) << c.text;
  }
}

TEST(SceneTexts, BroadcastTextsShowOnTheirFlagsChannelsAndAnUnknownIdSaysSo) {
  RecordingScriptModule scripts;
  tabletest::StoredTables tables;
  SceneInterface shown;
  // Sent before the table is loaded: a missing table gives the same chat line as an unknown id.
  Deliver(&On_SCENE_MSGID_TEXT_MESSAGE, TextMessage(7, {"3", "老周"}));
  EXPECT_EQ(shown.Take(), (std::vector<std::string>{"chat 19 没有找到广播消息"})) << "no table";
  LoadBroadcasts(tables);
  struct Case {
    int32_t id;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {7, {"broadcast 今日3班船，掌船老周", "chat 19 今日3班船，掌船老周"}},
      {8, {"chat 19 只进聊天3"}},
      {9, {}},
      {10, {"broadcast 只广播3"}},
      {11, {}},  // an empty text shows nothing
      {12, {"chat 19 没有找到广播消息"}},
  };
  for (const Case& c : cases) {
    // Both values go with every id. Texts that hold v1 alone, such as row 8, use the first and
    // ignore the second.
    Deliver(&On_SCENE_MSGID_TEXT_MESSAGE, TextMessage(c.id, {"3", "老周"}));
    EXPECT_EQ(shown.Take(), c.expected) << c.id;
  }
  // Values fill their 16 bytes without a terminating zero, and a short body shows nothing.
  Bytes full = TextMessage(7, {"0123456789abcdef", "老周"});
  Deliver(&On_SCENE_MSGID_TEXT_MESSAGE, full);
  // Looks at the first line, the broadcast. The second value starts right behind the first in the
  // body, so reading on for a zero would have pulled it into the first.
  EXPECT_EQ(shown.Take().front(), "broadcast 今日0123456789abcdef班船，掌船老周");
  // One byte short of the full size is already refused, without even the line about an unknown
  // message.
  full.pop_back();
  Deliver(&On_SCENE_MSGID_TEXT_MESSAGE, full);
  EXPECT_TRUE(shown.Take().empty());
}

// The source type decides the way: system texts are split into chat lines, others become battle
// hints, with a bubble added when the speaker's NPC data exists.
TEST(SceneTexts, ChatLinesSplitSystemTextsAndBubbleOverTheNpcThatSpeaks) {
  RecordingScriptModule scripts{{"AxAddBattleHint"}};
  tabletest::StoredTables tables;  // the records' store
  SceneInterface shown;
  constexpr uint64_t kNpc = 0x2000000000777ull;
  // A system text: every piece between breaks, the empty ones and the last one.
  Deliver(&On_SCENE_MSGID_CHATMSG_DOWN, ChatLine(chat_line::kSystemSource, 0, "", "a\nb\r\n"));
  // The carriage return and the line feed each count as a break, so "\r\n" leaves an empty piece
  // between them and another after the last: four lines in all.
  EXPECT_EQ(shown.Take(), (std::vector<std::string>{"chat 19 a", "chat 19 b", "chat 19 ", "chat 19 "}));
  EXPECT_TRUE(handlertest::RecordedLines(scripts).empty());
  // Another source becomes a battle hint; over an NPC with data its bubble shows for 5 s, 200 wide.
  Deliver(&On_SCENE_MSGID_CHATMSG_DOWN, ChatLine(0, kNpc, "船夫", "上船吧"));
  EXPECT_TRUE(shown.Take().empty()) << "no NPC data: no bubble";
  // The single difference between the two identical messages; with this record in the store the
  // second one brings the bubble.
  GetOrCreateNPCData(kNpc);
  Deliver(&On_SCENE_MSGID_CHATMSG_DOWN, ChatLine(0, kNpc, "船夫", "上船吧"));
  EXPECT_EQ(shown.Take(), (std::vector<std::string>{"bubble " + std::to_string(kNpc) + " 上船吧 5 200"}));
  const std::vector<std::string> hints = handlertest::RecordedLines(scripts);
  // Both messages gave a hint, the one without NPC data too, so the hint doesn't depend on the
  // bubble.
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_NE(hints[0].find("上船吧"), std::string::npos) << hints[0];
  // A dialogue of 256 bytes without its zero stays inside the field.
  Deliver(&On_SCENE_MSGID_CHATMSG_DOWN, ChatLine(chat_line::kSystemSource, 0, "", std::string(300, 'x')));
  EXPECT_EQ(shown.Take(), (std::vector<std::string>{"chat 19 " + std::string(256, 'x')}));
}

// The gates are passed in order: the main layer, then the transfer check on the first target's
// map, then the countdown. The recorded calls show how far a notice got, so a refusal by the check
// differs from a stop before it.
TEST(SceneTexts, APortalRegionStartsTheCountdownOnlyWhenTheTransferCheckPassesAndLeavingHidesIt) {
  SceneInterface shown;
  RecordingTransferCheck check;
  // Waypoint 7, target map 20, target waypoint 3 and the seconds, as RegionNotice writes them and
  // the interface prints them.
  const std::string started = "countdown 7 20 3 3.1";
  struct Case {
    const char* what;
    bool mainLayer, pass;
    Bytes body;
    std::vector<std::string> calls, lines;
  } cases[] = {
      {"entering: the first target is checked, then counted down from 3.1 s", true, true, RegionNotice(0),
       {"WayPoint 20"}, {started}},
      {"the check fails: no countdown", true, false, RegionNotice(0), {"WayPoint 20"}, {}},
      {"no main layer: not even the check", false, true, RegionNotice(0), {}, {}},
      {"leaving hides it", true, true, RegionNotice(1), {}, {"countdown hidden"}},
      {"other actions do nothing", true, true, RegionNotice(2), {}, {}},
      {"a body ending before the first target does nothing", true, true,
       RegionNotice(0, 19), {}, {}},
      {"a body of the first target only is enough", true, true,
       RegionNotice(0, 20), {"WayPoint 20"}, {started}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The interface and the check are shared by all cases, so both answers are set anew for each
    // one.
    shown.mainLayer = c.mainLayer;
    check.pass = c.pass;
    // The check has no Take of its own, so its calls are emptied by hand before the next message.
    check.calls.clear();
    On_SCENE_MSGID_TRANSFER_REGION_NOTIFY(c.body.data(), int(c.body.size()));
    EXPECT_EQ(check.calls, c.calls);
    EXPECT_EQ(shown.Take(), c.lines);
  }
  // An empty message may come with a null pointer, so the length has to be judged before anything
  // is read.
  On_SCENE_MSGID_TRANSFER_REGION_NOTIFY(nullptr, 0);
  EXPECT_TRUE(shown.Take().empty());
}

TEST(GenericData, SyncsFillTheBlocksSkipIndicesOutOfRangeAndFireTheirEvents) {
  RecordingScriptModule scripts{{"FireEvent"}};
  // The store is one for the whole process. Left-over values would show up as old values in the
  // events below.
  AxGenericData::Instance().Clear();
  // A split sync of ints for the scene: index 32 skipped, the rest of the message applied.
  Bytes ints(generic_sync::kEntries + 3 * generic_sync::kIntEntry, 0);
  Put32(ints, generic_sync::kLogicType, 1);
  Put32(ints, generic_sync::kType, generic_sync::kIntData);
  Put32(ints, generic_sync::kNum, 3);
  // Index 31 is the last valid one and 32 the first outside. The entry after the bad one shows
  // that the loop goes on instead of giving up.
  const int32_t entries[3][2] = {{31, 7}, {32, 8}, {0, -5}};
  for (size_t i = 0; i < 3; ++i) {
    Put32(ints, generic_sync::kEntries + 8 * i, uint32_t(entries[i][0]));
    Put32(ints, generic_sync::kEntries + 8 * i + 4, uint32_t(entries[i][1]));
  }
  Deliver(&On_SC_MSGID_GENERIC_SPLIT_SYNC, ints);
  EXPECT_EQ(handlertest::RecordedLines(scripts),
            (std::vector<std::string>{"FireEvent(SceneDataChanged_Int,31,0,7)", "FireEvent(SceneDataChanged_Int,0,0,-5)"}));
  EXPECT_EQ(GetInstanceData_Int(31), 7);
  EXPECT_EQ(GetInstanceData_Int(0), -5);
  // A read outside the block gives -1. The last index checks the bound itself: times four it would
  // wrap to 0 in 32 bits and look like a valid offset.
  for (int32_t bad : {32, -1, 1 << 30}) EXPECT_EQ(GetInstanceData_Int(bad), -1) << bad;
  // A count past the entries the body holds reads only those.
  Put32(ints, generic_sync::kNum, 1000000);
  scripts.Recorder().Clear();
  Deliver(&On_SC_MSGID_GENERIC_SPLIT_SYNC, ints);
  // Three entries fit in the body and index 32 is skipped, which leaves two events. They fire
  // again although the values are the same as before.
  EXPECT_EQ(handlertest::RecordedLines(scripts).size(), 2u);

  // Custom records of a daily mission: index 205 skipped; the text is a copy of its 16 bytes.
  Bytes custom(generic_sync::kEntries + 2 * generic_sync::kCustomEntry, 0);
  Put32(custom, generic_sync::kLogicType, 2);
  Put32(custom, generic_sync::kLogicId, 44);
  Put32(custom, generic_sync::kType, generic_sync::kCustomData);
  Put32(custom, generic_sync::kNum, 2);
  // The last valid index of 205. Within an entry the index is at byte 0, the 64-bit value at 4,
  // the text at 12 to 27 and the first integer at 28.
  Put32(custom, generic_sync::kEntries, 204);
  Put64(custom, generic_sync::kEntries + 4, 0x100000002ull);
  PutText(custom, generic_sync::kEntries + 12, "0123456789abcdef");  // no zero
  Put32(custom, generic_sync::kEntries + 28, 9);
  Put32(custom, generic_sync::kEntries + generic_sync::kCustomEntry, 205);
  scripts.Recorder().Clear();
  Deliver(&On_SC_MSGID_GENERIC_SPLIT_SYNC, custom);
  const std::vector<LuaRecorder::Call> events = scripts.Recorder().Calls("FireEvent");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].args.size(), 5u);  // name, mission, index, old and new records
  EXPECT_EQ(events[0].args[0].text, "DailyMissionDataChanged_Custom");
  EXPECT_EQ(events[0].args[1].number, 44);
  EXPECT_EQ(events[0].args[2].number, 204);
  const CustomData got = AxGetDailyMissionData_Custom(44, 204);
  ASSERT_NE(got.szStr, nullptr);
  // The 16 bytes came without a zero, yet the text can be read as a string of exactly 16 letters,
  // so the getter's text is terminated.
  EXPECT_EQ(std::string(got.szStr), "0123456789abcdef");
  EXPECT_EQ(got.iInt1, 9);
  EXPECT_EQ(got.ullU64.ToValue(), 0x100000002ull);
  // For custom records an index out of range gives a zeroed record, where the integer getter
  // answers -1.
  EXPECT_EQ(AxGetDailyMissionData_Custom(44, 205).iInt1, 0);
  // A mission never synced reads as a zeroed block, not as a failure; indices past 31 fail.
  EXPECT_EQ(AxGetDailyMissionData_Int(99, 3), 0);
  EXPECT_EQ(AxGetDailyMissionData_Int(99, 32), -1);
  // The 64-bit getters return the low and the high half as a pair, and all ones in both halves
  // mean failure.
  EXPECT_EQ(AxGetDailyMissionData_U64(99, 32), std::make_pair(~0u, ~0u));

  // The full sync replaces the scene block and fires once; other logic types do nothing.
  Bytes full(generic_sync::kFullSize, 0);
  Put32(full, generic_sync::kLogicType, 1);
  // Eight bytes into the 64-bit values is index 1. Writing 32 bits sets its low half, which reads
  // back as the pair 77, 0.
  Put32(full, generic_sync::kData + GenericDataBlock::kU64sAt + 8, 77);
  scripts.Recorder().Clear();
  Deliver(&On_SC_MSGID_GENERIC_FULL_SYNC, full);
  // The same body under another logic type; the single event expected below shows that this second
  // delivery was ignored.
  Put32(full, generic_sync::kLogicType, 3);
  Deliver(&On_SC_MSGID_GENERIC_FULL_SYNC, full);
  EXPECT_EQ(handlertest::RecordedLines(scripts), (std::vector<std::string>{"FireEvent(SceneFullDataChanged)"}));
  // Held 7 after the split sync. The full block had a zero there, so the old value is replaced,
  // not merged.
  EXPECT_EQ(GetInstanceData_Int(31), 0);
  EXPECT_EQ(GetInstanceData_U64(1), std::make_pair(77u, 0u)) << "the instance getters read the scene block";
  AxGenericData::Instance().ResetScene();
  EXPECT_EQ(GetInstanceData_U64(1), std::make_pair(0u, 0u));
  EXPECT_EQ(AxGetDailyMissionData_Custom(44, 204).iInt1, 9) << "missions outlive the scene";
  AxGenericData::Instance().Clear();
  // The counts are the sizes of the blocks and not of what is stored, so they are the same after
  // clearing.
  const std::vector<int32_t> counts{GetInstanceData_IntCount(), GetInstanceData_U64Count(),
                                    GetInstanceData_CustomCount()};
  EXPECT_EQ(counts, (std::vector<int32_t>{32, 32, 205}));
}

// An error shows as two script calls, one for each channel, and a success text as a notice after
// one string look-up. The cases therefore compare the lines shown and the number of script calls
// together.
TEST(Mounts, EachAnswerAndEventKindShowsItsTextOrEvent) {
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo"}};
  // Stands in for the string table: each look-up returns this text, which the notices below must
  // repeat.
  scripts.Recorder().Define("GetStringTableString", "'宝宝领出成功'");
  tabletest::StoredTables tables;
  handlertest::LoadGameErrors(tables, {{-5, 29, "MOUNT_FAIL", 1, 0, "坐骑失败"}});
  SceneInterface shown;
  auto answer = [](int32_t type, int32_t result, int32_t inner) {
    Bytes b(mount_msg::kRspData + 16, 0);
    Put32(b, mount_msg::kRspType, uint32_t(type));
    Put32(b, mount_msg::kRspResult, uint32_t(result));
    // A refine's code follows the mount's slot.
    Put32(b, mount_msg::kRspData + (type == mount_msg::kEnhance ? 4 : 0), uint32_t(inner));
    return b;
  };
  struct Case {
    int32_t type, result, inner;
    std::vector<std::string> shown;
    size_t scriptCalls;  // AxUIShowGameInfo (the error text on both channels) and string-table look-ups
  };
  const Case cases[] = {
      {mount_msg::kFoster, -5, 0, {}, 2},       // any negative result: the error, whatever the kind
      {mount_msg::kBreed, 0, -5, {}, 2},        // the inner result of a breeding answer
      {mount_msg::kBreedCommit, 0, -5, {}, 2},
      {mount_msg::kBreedCancel, 0, -5, {}, 2},
      {mount_msg::kEnhance, 0, -5, {}, 2},
      {mount_msg::kBreedPutMount, 0, -5, {}, 0},  // no inner result there
      {mount_msg::kDrawBaby, 0, 0, {"notice 2 宝宝领出成功"}, 1},
      {77, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    scripts.Recorder().Clear();
    Deliver(&On_MOUNT_MSGID_RSP, answer(c.type, c.result, c.inner));
    EXPECT_EQ(shown.Take(), c.shown) << c.type;
    // Counts calls of either function: 2 for an error, 1 for the baby's text, 0 for a kind without
    // an inner result or an unknown kind.
    EXPECT_EQ(scripts.Recorder().Calls().size(), c.scriptCalls) << c.type;
  }
  // The data starts with eight bytes for the first value, followed by four for the second; a kind
  // that needs less reads just the front.
  auto event = [](int32_t type, uint64_t a, int32_t b) {
    Bytes e(mount_msg::kEvtData + 16, 0);
    Put32(e, mount_msg::kEvtType, uint32_t(type));
    Put64(e, mount_msg::kEvtData, a);
    Put32(e, mount_msg::kEvtData + 8, uint32_t(b));
    return e;
  };
  scripts.Recorder().Clear();
  Deliver(&On_MOUNT_MSGID_EVENT, event(mount_msg::kEvtLevelUp, 0x1234, 3));
  ASSERT_EQ(scripts.Recorder().Calls().size(), 1u);
  EXPECT_EQ(scripts.Recorder().Calls()[0].args[0].text, "MountLevelUp");
  // The third argument is the number sent at byte 8; the one between it and the name is not
  // checked.
  EXPECT_EQ(scripts.Recorder().Calls()[0].args[2].number, 3);
  // A failed breeding: its error and the breeding panel hidden.
  scripts.Recorder().Clear();
  // The cast keeps the upper half zero: -5 becomes FB FF FF FF and four zero bytes, and the first
  // four bytes read as -5 again.
  Deliver(&On_MOUNT_MSGID_EVENT, event(mount_msg::kEvtFail, uint32_t(-5), 0));
  EXPECT_EQ(shown.Take(), (std::vector<std::string>{"panel 42=2"}));
  EXPECT_EQ(handlertest::RecordedLines(scripts).size(), 2u);
  Deliver(&On_MOUNT_MSGID_EVENT, event(mount_msg::kEvtDrawBaby, 0, 0));
  EXPECT_EQ(shown.Take(), (std::vector<std::string>{"notice 2 宝宝领出成功"}));
}

// Expects no particular output. A body read past its end shows as a crash or as the report of a
// memory checker, so the test is worth most in a run with one.
TEST(SceneTexts, EveryPrefixOfAValidBodyIsReadInsideItself) {
  RecordingScriptModule scripts{{"FireEvent", "AxAddBattleHint", "AxUIShowGameInfo", "AddCocBubble"}};
  tabletest::StoredTables tables;
  LoadBroadcasts(tables);
  SceneInterface shown;
  // Lets the region notice pass its first gate; with the main layer off, its targets would not be
  // looked at.
  shown.mainLayer = true;
  Bytes names(scene_notice::kServers + 2 * scene_notice::kServerEntry, 0);
  Put32(names, 0, 40);  // more than the body holds
  names[scene_notice::kServers] = 3;
  // Fills the first server's name to its last byte, so the reader has to stop at the field's end
  // and not at a zero.
  PutText(names, scene_notice::kServers + scene_notice::kServerName, "0123456789abcdef");
  Bytes split(generic_sync::kEntries + 2 * generic_sync::kU64Entry, 0);
  Put32(split, generic_sync::kLogicType, 2);
  Put32(split, generic_sync::kType, generic_sync::kU64Data);
  Put32(split, generic_sync::kNum, 2);
  const std::vector<std::pair<void (*)(const void*, int), Bytes>> bodies = {
      {&On_SCENE_MSGID_CHATMSG_DOWN, ChatLine(0, 5, std::string(32, 'n'), std::string(256, 'x'))},
      {&On_SCENE_MSGID_TEXT_MESSAGE, TextMessage(7, {std::string(16, 'a'), std::string(16, 'b')})},
      {&On_SCENE_MSGID_PROTO_REFUSE, Bytes(scene_notice::kRefuseSize, 2)},
      {&On_SCENE_MSGID_SERVER_NAME_QUERY_RSP, names},
      {&On_SC_MSGID_CIRCLE1_SYNC, Bytes(scene_notice::kCircleSize, 1)},
      {&On_GM_MSGID_CMD_RSP, Bytes(scene_notice::kGmSize, 0)},
      {&On_SCENE_MSGID_TRANSFER_REGION_NOTIFY, RegionNotice(0)},
      {&On_SC_MSGID_GENERIC_FULL_SYNC, Bytes(generic_sync::kFullSize, 0x7F)},
      {&On_SC_MSGID_GENERIC_SPLIT_SYNC, split},
      {&On_MOUNT_MSGID_RSP, Bytes(mount_msg::kRspData + 8, 0)},
      {&On_MOUNT_MSGID_EVENT, Bytes(mount_msg::kEvtData + 12, 0)},
  };
  for (const auto& [handler, body] : bodies) {
    // Includes 0 and the full size, so the empty message and the complete one are tried along with
    // every cut between.
    for (size_t n = 0; n <= body.size(); ++n) {
      // Each prefix in a heap block of its own size, so that a read past it is caught.
      const Bytes prefix(body.begin(), body.begin() + long(n));
      handler(prefix.empty() ? nullptr : prefix.data(), int(n));
    }
  }
  // The complete split body and its longer prefixes may have stored values in the shared store,
  // which later tests must not find.
  AxGenericData::Instance().Clear();
}

}  // namespace scenetexttest
