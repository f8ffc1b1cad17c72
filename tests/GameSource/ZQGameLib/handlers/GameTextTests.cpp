// Game texts of table 114: lookups, placeholders, channels, item names; the body view and the
// handler rows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/MarkupReadBack.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

using Row = handlertest::GameErrorRow;
using handlertest::LoadGameErrors;

// Drives the game text operations against a small table and compares what reaches a recording
// script module, then checks the zero-filling body view and the row-driven handlers built on both.
// These rows are the common fixture: -7 occurs twice to test lookup order, -9 has no channel, -11
// has no text, and -15 has a negative channel. Tests load them first, run an operation, then read
// back text and channel pairs in call order. Item manager, text display and forwarded calls are
// shared state that tests set, reset or clear themselves.
const std::vector<Row> kRows = {
    {-5, GAME_ERROR_CHAT, "CHAT_A", 3, 0, "chat [var1] [var2]"},
    {-7, GAME_ERROR_DEAL, "DEAL_A", 3, 0, "first"},
    {-7, GAME_ERROR_CHAT, "CHAT_B", 2, 2, "second"},
    {-9, GAME_ERROR_OTHER, "ZERO", 0, 0, "never"},
    {-11, GAME_ERROR_OTHER, "EMPTY", 3, 3, ""},
    {-13, GAME_ERROR_OTHER, "ITEMS", 1, 0, "got [var1] and [var2] [var3]"},
    {-15, GAME_ERROR_INSTANCE, "KEY_A", 4, -1, "key [var1]"},
    {-17, GAME_ERROR_OTHER, "MIX", 6, 0, "[var1]+[var1]=[var2]"},
};

using Shown = std::vector<std::pair<std::string, int>>;

// Pairs each recorded call's first argument, the text, with its second, the channel. It reads
// without clearing, so a caller that wants only its own calls must clear the recorder first.
Shown ShownTexts(RecordingScriptModule& scripts) {
  Shown out;
  for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo"))
    out.emplace_back(c.args.at(0).text, int(c.args.at(1).number));
  return out;
}

}  // namespace

TEST(GameTexts, OperationsFindFillAndShowOnTheirChannels) {
  RecordingScriptModule scripts{{"AxUIShowGameInfo"}};
  tabletest::StoredTables tables;
  LoadGameErrors(tables, kRows);
  const char* x[] = {"x"};
  // A null argument fills its placeholder with nothing: "t[var1]" becomes "t".
  const char* nullArg[] = {nullptr};
  // Filled text is not searched again for the same placeholder, so "[var1]" put in place of [var1]
  // stays as it is.
  const char* self[] = {"[var1]", "[var2]"};
  // Placeholders are filled in number order over the whole text. In "[var1]+[var1]=[var2]" the
  // first argument gives "[var2]+[var2]=[var2]", and the second then turns that into "y+y=y".
  const char* crossed[] = {"[var2]", "y"};
  const char* gbk[] = {"物品"};
  struct Case {
    const char* what;
    std::function<void()> run;
    // Expected calls in order, one per channel shown. An empty list means the operation must show
    // nothing at all.
    Shown shown;
  } cases[] = {
      {"-1 finds any category", [&] { ShowGameErrorInfo(-1, -5, x, 1); }, {{"chat x [var2]", 3}, {"chat x [var2]", 0}}},
      {"19 finds its own", [&] { ShowGameErrorInfo(19, -5, x, 1); }, {{"chat x [var2]", 3}, {"chat x [var2]", 0}}},
      {"19 only its own", [&] { ShowGameErrorInfo(19, -13, x, 1); }, {}},
      {"one code twice: the first in file order", [&] { ShowGameErrorInfoNoArgs(-1, -7); }, {{"first", 3}, {"first", 0}}},
      {"one code twice: by category", [&] { ShowGameErrorInfoNoArgs(19, -7); }, {{"second", 2}, {"second", 2}}},
      {"hint by id: channels above 0 only", [&] { ShowHintById(-5, x, 1, -1); }, {{"chat x [var2]", 3}}},
      {"hint by key", [&] { ShowHintByKey("KEY_A", x, 1, -1); }, {{"key x", 4}}},
      {"hint by a null key", [&] { ShowHintByKey(nullptr, x, 1, -1); }, {}},
      {"both channels 0", [&] { ShowGameErrorInfoNoArgs(-1, -9); }, {}},
      {"both channels 0, hint", [&] { ShowHintById(-9, nullptr, 0, -1); }, {}},
      {"both channels 0, by key", [&] { ShowGameErrorInfoByKeyV(-1, "ZERO"); }, {}},
      {"empty text", [&] { ShowGameErrorInfoNoArgs(-1, -11); }, {}},
      {"no record", [&] { ShowGameErrorInfoNoArgs(-1, -99); }, {}},
      {"by key, every channel value", [&] { ShowGameErrorInfoByKeyV(GAME_ERROR_INSTANCE, "KEY_A"); },
       {{"key [var1]", 4}, {"key [var1]", -1}}},
      {"by key, wrong category", [&] { ShowGameErrorInfoByKey(GAME_ERROR_CHAT, "KEY_A", x, 1); }, {}},
      {"given text on the key's channels", [&] { ShowTextOnGameErrorChannels(-1, "CHAT_A", "given"); },
       {{"given", 3}, {"given", 0}}},
      {"given empty text", [&] { ShowTextOnGameErrorChannels(-1, "CHAT_A", ""); }, {}},
      {"hint text, null argument", [&] { ShowHintText("t[var1]", nullArg, 1, 0, 5); }, {{"t", 5}}},
      {"hint text, no channel", [&] { ShowHintText("t", nullptr, 0, 0, -2); }, {}},
      {"an argument holding its own placeholder", [&] { ShowGameErrorInfo(-1, -5, self, 2); },
       {{"chat [var1] [var2]", 3}, {"chat [var1] [var2]", 0}}},
      {"an argument holding a later placeholder", [&] { ShowGameErrorInfo(-1, -5, crossed, 2); },
       {{"chat y y", 3}, {"chat y y", 0}}},
      {"every occurrence", [&] { ShowGameErrorInfo(-1, -17, crossed, 2); }, {{"y+y=y", 6}, {"y+y=y", 0}}},
      {"double-byte argument", [&] { ShowGameErrorInfo(-1, -5, gbk, 1); },
       {{"chat 物品 [var2]", 3}, {"chat 物品 [var2]", 0}}},
      {"a negative count is none", [&] { ShowGameErrorInfo(-1, -5, x, -3); },
       {{"chat [var1] [var2]", 3}, {"chat [var1] [var2]", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the calls of earlier cases would be counted in this one.
    ASSERT_TRUE(scripts.Recorder().Clear());
    c.run();
    EXPECT_EQ(ShownTexts(scripts), c.shown);
  }

  // Formatting and finding.
  ASSERT_TRUE(scripts.Recorder().Clear());
  // Starting from "old" shows that formatting replaces the string, and that a failed lookup
  // empties it instead of leaving the former text.
  std::string out = "old";
  FormatGameErrorText(out, -1, "KEY_A", x, 1);
  EXPECT_EQ(out, "key x");
  FormatGameErrorTextV(out, -1, "NONE");
  EXPECT_EQ(out, "");
  // The null argument leaves both spaces around it, hence the double space in the result.
  FormatGameErrorTextTo(out, -1, -5, nullArg, 1);
  EXPECT_EQ(out, "chat  [var2]");
  FormatGameErrorTextNoArgs(out, -1, -11);
  EXPECT_EQ(out, "");
  EXPECT_EQ(AxGetHintById(-15, x, 1, -1), "key x");
  // The key exists, but under GAME_ERROR_CHAT, so asking for another category finds nothing.
  EXPECT_EQ(AxGetHintByKey("CHAT_B", nullptr, 0, GAME_ERROR_DEAL), "");
  int32_t c1 = 0, c2 = 0;
  EXPECT_STREQ(FindGameErrorByKey(-1, "KEY_A", &c1, &c2), "key [var1]");
  EXPECT_EQ(c1, 4);
  EXPECT_EQ(c2, -1);
  EXPECT_EQ(FindGameErrorByKey(-1, "NONE", &c1, &c2), nullptr);
  // Formatting, hint and find calls only return text; none of them may reach the script.
  EXPECT_EQ(ShownTexts(scripts), Shown{});

  // A text that grows past the limit is cut on a character boundary.
  const std::string big(3000, 'a');
  // Uncut, the filled text would be 3000 + 1 + 3000 + 1 + 6 = 6008 bytes, as [var2] gets no
  // argument. All its characters are single bytes, so the cut falls exactly on the limit.
  const char* bigArgs[] = {big.c_str()};
  ASSERT_TRUE(scripts.Recorder().Clear());
  ShowGameErrorInfo(-1, -17, bigArgs, 1);
  const Shown shown = ShownTexts(scripts);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first.size(), kGameTextMaxBytes);

  // The session's display by key goes through the installed operation.
  ASSERT_TRUE(scripts.Recorder().Clear());
  ShowGameTextByKey(GAME_ERROR_INSTANCE, "KEY_A");
  EXPECT_TRUE(ShownTexts(scripts).empty()) << "nothing before the handlers install the display";
  InstallGameTextDisplay();
  ShowGameTextByKey(GAME_ERROR_INSTANCE, "KEY_A");
  EXPECT_EQ(ShownTexts(scripts), (Shown{{"key [var1]", 4}, {"key [var1]", -1}}));
  // The display is global, and the check above for "nothing before" only holds if no earlier run
  // leaves one installed.
  SetGameTextByKeyDisplay(nullptr);
}

// Arguments are names and texts from the server and other players: through every path that fills
// a game text they read back, by the interface's parser, as written and never as tags.
TEST(GameTexts, HostileArgumentsReadBackAsWrittenOnEveryPath) {
  RecordingScriptModule scripts{{"AxUIShowGameInfo"}};
  tabletest::StoredTables tables;
  LoadGameErrors(tables, kRows);
  for (const std::string& name : markuptest::HostileNames()) {
    const char* args[] = {name.c_str(), "y"};
    const std::string expected = "chat " + name + " y";
    // The count of seven below holds for one name only, so calls for the previous name must go.
    scripts.Recorder().Clear();
    ShowGameErrorInfo(-1, -5, args, 2);
    ShowGameErrorInfoByKey(GAME_ERROR_CHAT, "CHAT_A", args, 2);
    ShowHintById(-5, args, 2, -1);
    std::string filled;
    FormatGameErrorTextTo(filled, -1, -5, args, 2);
    std::vector<std::string> texts = {filled, AxGetHintById(-5, args, 2, -1)};
    for (const auto& shown : ShownTexts(scripts)) texts.push_back(shown.first);
    // Two returned strings plus five shown: the two error calls use channels 3 and 0, while the
    // hint skips 0 and shows once.
    ASSERT_EQ(texts.size(), 7u) << name;
    for (const std::string& text : texts) {
      // The comparison is on the parsed text, not the raw bytes, so a path may escape the argument
      // as long as it reads back unchanged.
      const markuptest::ReadBack read = markuptest::Read(text);
      EXPECT_EQ(read.text, expected) << name;
      EXPECT_TRUE(read.tags.empty()) << name;
    }
  }
}

// No StoredTables is made here, so lookups have no table to search. They must still return
// normally and empty the output string.
TEST(GameTexts, WithoutTheTableNothingIsShown) {
  RecordingScriptModule scripts{{"AxUIShowGameInfo"}};
  ShowGameErrorInfoNoArgs(-1, -5);
  ShowHintByKey("CHAT_A", nullptr, 0, -1);
  std::string out = "old";
  FormatGameErrorTextNoArgs(out, -1, -5);
  EXPECT_EQ(out, "");
  EXPECT_EQ(scripts.Recorder().Count("AxUIShowGameInfo"), 0u);
}

TEST(GameTexts, ItemNamesComeFromTemporaryItemsThatAreRemovedAgain) {
  RecordingScriptModule scripts{{"AxUIShowGameInfo"}};
  itemtest::ItemTables t;
  t.LoadGoods({{501, "铁剑"}, {502, "药水"}, {503, "灵石"}});
  // The texts go into the same table set as the goods, since the operation needs both at once.
  LoadGameErrors(t.tables, kRows);
  ZQItemManager items;
  SetItemManager(&items);
  auto entry = [](uint8_t kind, int32_t id) {
    // The 0xEE filler makes a read from a wrong offset give a wrong kind or id rather than a
    // harmless zero.
    std::vector<uint8_t> e(kItemParamEntryBytes, 0xEE);
    e[0] = kind;
    // The id starts at byte 1, which is unaligned for an int32_t, so it is copied rather than
    // assigned through a pointer.
    std::memcpy(&e[1], &id, 4);
    return e;
  };
  // The count is passed apart from the entries so that the two can disagree.
  auto list = [](const std::vector<std::vector<uint8_t>>& entries, uint8_t count) {
    std::vector<uint8_t> bytes{count};
    for (const auto& e : entries) bytes.insert(bytes.end(), e.begin(), e.end());
    return bytes;
  };
  // Names take placeholders in the order found, and skipped entries use none up. In the first case
  // kind 3 and id 0 give nothing, so 501 fills [var1] and 502, the fourth entry, fills [var2]; 503
  // lies beyond the four read, and [var3] stays.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* shown;
  } cases[] = {
      {"six entries: four read; other kinds and ids without item give nothing",
       list({entry(1, 501), entry(3, 502), entry(1, 0), entry(1, 502), entry(1, 503), entry(1, 503)}, 6),
       "got 铁剑 and 药水 [var3]"},
      {"a count past the bytes", list({entry(1, 503)}, 200), "got 灵石 and [var2] [var3]"},
      {"a cut entry", [&] { auto b = list({entry(1, 501), entry(1, 502)}, 2); b.resize(b.size() - 1); return b; }(),
       "got 铁剑 and [var2] [var3]"},
      {"empty", {}, "got [var1] and [var2] [var3]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(scripts.Recorder().Clear());
    ShowGameErrorInfoWithItemNames(-1, -13, c.bytes.data(), c.bytes.size());
    const Shown shown = ShownTexts(scripts);
    // The row's channels are 1 and 0, and both get the text.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, c.shown);
    EXPECT_EQ(items.GetCount(), 0u) << "no item is left behind";
  }
  // The manager is a local object, so the global pointer must be dropped before the test ends.
  SetItemManager(nullptr);
  // Without the manager no names are found.
  const std::vector<uint8_t> one = list({entry(1, 501)}, 1);
  ASSERT_TRUE(scripts.Recorder().Clear());
  ShowGameErrorInfoWithItemNames(-1, -13, one.data(), one.size());
  EXPECT_EQ(ShownTexts(scripts).at(0).first, "got [var1] and [var2] [var3]");
}

TEST(NetMsgBody, ReadsPastTheLengthAreZeroAndCountsClamp) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 'a', 'b', 0, 'c', 0xB0};
  // The view ends after 'a', though the array goes on; a read that ignored the length would pick
  // up 'b' and show in the values below.
  const NetMsgBody body(bytes, 6);
  EXPECT_EQ(body.U32(0), 0x04030201u);
  EXPECT_EQ(body.U32(3), 0x00610504u) << "bytes past the length read as zero";
  EXPECT_EQ(body.U64(6), 0u);
  EXPECT_EQ(body.U16(4), 0x6105u) << "a field ending at the length is whole";
  EXPECT_EQ(body.U16(5), 0x0061u);
  EXPECT_EQ(body.I32(1u << 30), 0);
  EXPECT_EQ(NetMsgBody(bytes, -4).Size(), 0u);
  EXPECT_EQ(NetMsgBody(nullptr, 8).U8(0), 0);
  const NetMsgBody whole(bytes, sizeof bytes);
  EXPECT_EQ(whole.U64(0), 0x0062610504030201ull);
  EXPECT_EQ(whole.I16(8), int16_t(0xB063)) << "little-endian and signed";
  // Offsets count from the new start, so 2 + 6 reads from byte 8; the end stays, and the two
  // missing bytes are zero.
  EXPECT_EQ(whole.From(2).U32(6), 0x0000B063u);
  EXPECT_EQ(whole.Text(5, 4), "ab");
  EXPECT_EQ(whole.Text(5, 2), "ab") << "a field without its zero is read to its width";
  EXPECT_EQ(whole.Text(8, 8), "c") << "a lead byte at the end is no character";
  EXPECT_EQ(whole.Text(20, 4), "");
  // Left uninitialised: the two zeros expected after 'c' and 0xB0 must be written by Copy itself.
  uint8_t copy[4];
  whole.Copy(8, copy, sizeof copy);
  EXPECT_EQ(std::vector<uint8_t>(copy, copy + 4), (std::vector<uint8_t>{'c', 0xB0, 0, 0}));
  // The arguments are the claimed count, the upper limit, the offset of the first entry and the
  // entry size.
  EXPECT_EQ(whole.Count(200, 10, 1, 3), 3u);  // nine bytes hold three entries
  EXPECT_EQ(whole.Count(2, 10, 1, 3), 2u);
  EXPECT_EQ(whole.Count(~0ull, 4, 0, 1), 4u);
  // An offset past the end leaves no room, and must not wrap round to a huge count.
  EXPECT_EQ(whole.Count(5, 10, 50, 1), 0u);
  EXPECT_EQ(whole.From(8).U8(0), 'c');
  EXPECT_EQ(whole.From(80).Size(), 0u);
}

namespace {

// The row holds a plain function pointer, which can't carry a test's local state, so calls are
// collected in this static list.
std::vector<std::pair<size_t, int32_t>>& Forwarded() {
  static std::vector<std::pair<size_t, int32_t>> calls;
  return calls;
}
void RecordForward(const NetMsgBody& body) { Forwarded().emplace_back(body.Size(), body.I32(4)); }

// The array is passed to BindRows as a template argument, which needs static storage.
constexpr ForwardRow kTestForward[] = {{NetSystem::kGameTable, 2007, &RecordForward}};

}  // namespace

TEST(HandlerRows, ResultCodesEventsAndForwardingRunFromRows) {
  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent"}};
  tabletest::StoredTables tables;
  LoadGameErrors(tables, kRows);
  // The code is read at byte 4 and looked up in the chat category; -5 is found there and shown
  // without arguments.
  const ResultCodeRow result{NetSystem::kGameTable, 1, 4, GAME_ERROR_CHAT};
  int32_t code = -5;
  uint8_t body[8] = {};
  std::memcpy(body + 4, &code, 4);
  EXPECT_TRUE(RunResultCodeRow(result, NetMsgBody(body, 8)));
  EXPECT_EQ(ShownTexts(scripts), (Shown{{"chat [var1] [var2]", 3}, {"chat [var1] [var2]", 0}}));
  // Of -5 only the bytes 0xFB 0xFF remain, and with zeros after them they read as 65531, a code no
  // row has.
  EXPECT_FALSE(RunResultCodeRow(result, NetMsgBody(body, 6))) << "a short body reads zeros: no code";
  code = 3;
  std::memcpy(body + 4, &code, 4);
  EXPECT_FALSE(RunResultCodeRow(result, NetMsgBody(body, 8)));

  // The text field spans bytes 4 to 9 and has no closing zero, so it reads to its full width; the
  // byte field at 9 overlaps its last letter, 'x'.
  const EventRow event{NetSystem::kGameTable, 2, "AAClockNotify", 4,
                       {{EventField::kI32, 0}, {EventField::kText, 4, 6}, {EventField::kU8, 9}, {EventField::kId, 10}}};
  const uint8_t eventBody[] = {7, 0, 0, 0, 'n', 'a', 'm', 'e', 's', 'x', 5, 0, 0, 0, 9, 0, 0};
  RunEventRow(event, NetMsgBody(eventBody, sizeof eventBody));
  // A body of two bytes still fires the event: 7 survives in the low byte, and the later fields
  // come out empty or zero.
  RunEventRow(event, NetMsgBody(eventBody, 2));
  const auto fired = scripts.Events("AAClockNotify");
  ASSERT_EQ(fired.size(), 2u);
  ASSERT_EQ(fired[0].args.size(), 5u);
  EXPECT_EQ(fired[0].args[1].number, 7);
  EXPECT_EQ(fired[0].args[2].text, "namesx");
  EXPECT_EQ(fired[0].args[3].number, 'x');
  EXPECT_EQ(fired[1].args[1].number, 7);
  EXPECT_EQ(fired[1].args[2].text, "");
  EXPECT_EQ(fired[1].args[3].number, 0);

  // A bound row runs only while its table is in force: table B once the main procedure is in.
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindRows<kTestForward, RunForwardRow>(net.Net());
  // The list outlives a test run, so it is emptied before counting.
  Forwarded().clear();
  // The row is bound, but the game table is not registered yet, so the message must not reach it.
  net.Receive(serverpkt::Merged({{2007, {}}}));
  EXPECT_TRUE(Forwarded().empty());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  net.Receive(serverpkt::Merged({{2007, {}}}));
  ASSERT_EQ(Forwarded().size(), 1u);
  EXPECT_EQ(Forwarded()[0].second, 0) << "fields the message does not carry read as zero";
  net.Net().UnregisterHandlerTable(NetSystem::kGameTable);
}
