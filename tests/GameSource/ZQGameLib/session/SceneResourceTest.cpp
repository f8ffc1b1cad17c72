// Scene resource readiness: the batch check over the map table in slices with its 2272 report,
// single-map reports, the server's confirm request (2273) and query answer (2277), the player
// query (2276), the state set and query editing, and the "Assert" lines of failed sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SceneResourceHandlers.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tests/support/EntityRecordBuilders.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace sceneresource {
namespace {

using Preload::SceneResourceState;
using Preload::SceneResourceStateQuery;
using Preload::SceneResourceStateSet;
using tabletest::StoredTables;

constexpr int kReport = 2272;
constexpr int kQuery = 2276;
// The log texts by which the tests tell the failures apart: 47 for a map that no longer fits a
// report, 57 and 76 for reports that could not be sent, and 55 for a player query that could not
// be sent.
constexpr const char* kAssert47 = "..\\..\\GameSource\\ZQGameLib\\SceneResourceSupport(47)";
constexpr const char* kAssert57 = "..\\..\\GameSource\\ZQGameLib\\SceneResourceSupport(57)";
constexpr const char* kAssert76 = "..\\..\\GameSource\\ZQGameLib\\SceneResourceSupport(76)";
constexpr const char* kAssert55 = "..\\..\\GameSource\\ZQGameLib\\SceneResourceQuery(55)";

// One report entry, 5 bytes on the wire: a 4-byte map id and a ready byte. The struct in memory
// may be padded, so entries are read field by field and not copied as a block.
struct Entry {
  uint32_t map;
  uint8_t ready;
  bool operator==(const Entry& o) const { return map == o.map && ready == o.ready; }
};

class SceneResource : public ::testing::Test {
protected:
  // The account number is set first because each report carries it. It is global, so TearDown puts
  // it back to 0 for the tests that follow.
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    SetCurrentAccountNumber(77);
  }
  void TearDown() override { SetCurrentAccountNumber(0); }

  // Table 19 with maps 1000 + index.
  void LoadMaps(int n) {
    auto w = StoredTables::Writer<AxMapInfoTable>();
    for (int i = 0; i < n; ++i) w.PutI32(w.AddRecord(), 0, 1000 + i);
    tables.Load<AxMapInfoTable>(w);
  }
  std::vector<RecordingNetSystem::Message> SentOf(int id) const {
    std::vector<RecordingNetSystem::Message> out;
    for (const RecordingNetSystem::Message& m : net.Sent())
      if (m.id == id) out.push_back(m);
    return out;
  }
  // The account, the count and the entries of a 2272 body.
  static std::vector<Entry> Entries(const std::vector<uint8_t>& body, uint32_t* account = nullptr) {
    // An EXPECT does not leave the function, so the return below is what keeps the reads inside a
    // short body. The size 1008 is 8 bytes of header plus 200 entries of 5 bytes.
    EXPECT_GE(body.size(), 1008u);
    if (body.size() < 1008) return {};
    if (account) *account = GetLeU32(body.data(), 0);
    const uint32_t count = GetLeU32(body.data(), 4);
    std::vector<Entry> out;
    // The loop also stops at 200, whatever count the body claims. The last byte read is then 8 + 5
    // * 199 + 4 = 1007, the end of the smallest accepted body.
    for (uint32_t i = 0; i < count && i < 200; ++i) out.push_back({GetLeU32(body.data(), 8 + 5 * i), body[8 + 5 * i + 4]});
    return out;
  }
  // Lists the ids the script was asked about, in call order. It shows which rows a slice visited,
  // including those that a report would leave out.
  std::vector<double> CheckedMaps() {
    std::vector<double> ids;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("CheckSceneReady")) ids.push_back(c.args.at(0).number);
    return ids;
  }
  // Counts the lines that match in channel, level and whole text, so other log output does not
  // disturb the numbers.
  static size_t AssertLines(const char* text) {
    size_t n = 0;
    for (const auto& line : tabletest::LogLines())
      n += line.channel == "Assert" && line.level == 300 && line.text == text;
    return n;
  }
  bool Run(const std::string& code) { return GeScriptModuleLuaImpl::Peek()->DoString(code.c_str()); }

  StoredTables tables;
  RecordingNetSystem net;
  RecordingScriptModule scripts{{"FireEvent"}};
  tabletest::LogScope logs;
};

TEST_F(SceneResource, BatchSlicesVisitTheirShareOfTheTable) {
  LoadMaps(7);
  ASSERT_TRUE(scripts.Recorder().Define("CheckSceneReady", "false"));
  // The bounds are percentages of the table, rounded down to a row. With 7 maps, 30 gives row 2
  // and 60 gives row 4, so neighbouring slices neither overlap nor leave a gap. Bounds outside 0
  // to 100 are clamped: -50 to 10 becomes rows 0 to 0, which is empty, and 90 to 200 becomes row 6
  // up to the end.
  const struct {
    int from, to;
    std::vector<double> maps;
  } cases[] = {
      {0, 30, {1000, 1001}},
      {30, 60, {1002, 1003}},
      {60, 100, {1004, 1005, 1006}},
      {-50, 10, {}},
      {90, 200, {1006}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    scripts.Recorder().Clear();
    net.Clear();
    GetSceneResourceSupport()->CheckSceneReady(c.from, c.to);
    EXPECT_EQ(CheckedMaps(), c.maps);
    const auto sent = SentOf(kReport);
    ASSERT_EQ(sent.size(), 1u);  // an empty report too
    uint32_t account = 0;
    const std::vector<Entry> entries = Entries(sent[0].body, &account);
    EXPECT_EQ(account, 77u);
    ASSERT_EQ(entries.size(), c.maps.size());
    // The script answers false for each map, so every visited map is in the report with a ready
    // byte of 0.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i], (Entry{uint32_t(c.maps[i]), 0}));
  }
}

TEST_F(SceneResource, ScriptAnswersOtherThanTrueReportTheMapMissing) {
  LoadMaps(4);
  // 1000 true, 1001 a number, 1002 an error, 1003 nothing.
  ASSERT_TRUE(Run("function CheckSceneReady(id)\n"
                  "  if id == 1000 then return true elseif id == 1001 then return 1\n"
                  "  elseif id == 1002 then error('x') end\n"
                  "end"));
  GetSceneResourceSupport()->CheckSceneReady(0, 100);
  const auto sent = SentOf(kReport);
  ASSERT_EQ(sent.size(), 1u);
  // Only missing maps are listed, so 1000 is absent. The number 1 would pass as true in a Lua
  // condition but does not count here. The error for 1002 does not end the batch, since 1003 is
  // still reported.
  EXPECT_EQ(Entries(sent[0].body), (std::vector<Entry>{{1001, 0}, {1002, 0}, {1003, 0}}));
  // Without the function every map is missing; without the table nothing happens.
  ASSERT_TRUE(Run("CheckSceneReady = nil"));
  net.Clear();
  GetSceneResourceSupport()->CheckSceneReady(0, 100);
  EXPECT_EQ(Entries(SentOf(kReport).at(0).body).size(), 4u);
  // A missing table differs from an empty slice: here not even an empty report is sent.
  tables.Remove<AxMapInfoTable>();
  net.Clear();
  GetSceneResourceSupport()->CheckSceneReady(0, 100);
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(SceneResource, AReportHoldsTwoHundredMapsAndLogsTheRest) {
  LoadMaps(300);
  ASSERT_TRUE(scripts.Recorder().Define("CheckSceneReady", "false"));
  GetSceneResourceSupport()->CheckSceneReady(0, 100);
  const auto sent = SentOf(kReport);
  ASSERT_EQ(sent.size(), 1u);
  // The first 200 of the 300 maps fit, so the last entry is 1199. Each of the remaining 100 is
  // logged with a line of its own.
  const std::vector<Entry> entries = Entries(sent[0].body);
  ASSERT_EQ(entries.size(), 200u);
  EXPECT_EQ(entries.back(), (Entry{1199, 0}));
  EXPECT_EQ(AssertLines(kAssert47), 100u);
}

TEST_F(SceneResource, FailedSendsAreLoggedOnce) {
  // One map keeps the batch report far below its limit, so the lines counted below come from the
  // failed sends alone.
  LoadMaps(1);
  net.SetConnected(false);
  GetSceneResourceSupport()->CheckSceneReady(0, 100);
  GetSceneResourceSupport()->ReportSceneResourceReady(5);
  SceneResourceStateQuery query(5, Preload::PRELOAD_RESOURCE_QUERY_ENTERINSTANCE);
  // The query needs a player, because an empty one sends nothing and there would be no send to
  // fail.
  query.Add(AxIdType(1, 0));
  query.Query();
  EXPECT_EQ(AssertLines(kAssert57), 1u);
  EXPECT_EQ(AssertLines(kAssert76), 1u);
  EXPECT_EQ(AssertLines(kAssert55), 1u);
}

TEST_F(SceneResource, ServerNoticeReportsOnlyOnATruePrompt) {
  // Only a real boolean true leads to a report. A number, an error and a missing function are all
  // treated like false.
  const struct {
    const char* script;
    bool reports;
  } cases[] = {
      {"function SceneResourcePrompt(kind, id) return true end", true},
      {"function SceneResourcePrompt(kind, id) return 1 end", false},
      {"function SceneResourcePrompt(kind, id) return false end", false},
      {"function SceneResourcePrompt(kind, id) error('x') end", false},
      {"SceneResourcePrompt = nil", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(Run(c.script));
    net.Clear();
    const std::vector<uint8_t> body = WireBytes().U32(9).U32(3003).data;
    // Of these three calls only the first is well formed. The single report expected for a true
    // prompt therefore also shows that the 7-byte body and the null pointer were refused.
    On_SCENE_MSGID_MAP_RES_ERROR_NOTIFY(body.data(), int(body.size()));
    On_SCENE_MSGID_MAP_RES_ERROR_NOTIFY(body.data(), 7);  // shorter than its header
    On_SCENE_MSGID_MAP_RES_ERROR_NOTIFY(nullptr, 8);
    const auto sent = SentOf(kReport);
    ASSERT_EQ(sent.size(), c.reports ? 1u : 0u);
    if (c.reports) {
      // The second word of the notice, 3003, is the map, and it is reported with a ready byte of
      // 1, in contrast to the batch's entries for missing maps.
      EXPECT_EQ(Entries(sent[0].body), (std::vector<Entry>{{3003, 1}}));
    }
  }
  ASSERT_TRUE(scripts.Recorder().Define("SceneResourcePrompt", "true"));
  GetSceneResourceSupport()->PromptSceneResource("TransCount", 4);
  const auto calls = scripts.Recorder().Calls("SceneResourcePrompt");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at(0).text, "TransCount");
  EXPECT_EQ(calls[0].args.at(1).number, 4);
}

TEST_F(SceneResource, QuerySendsTheFirstHundredPlayers) {
  SceneResourceStateQuery query(7, Preload::PRELOAD_RESOURCE_QUERY_ENTERINSTANCE);
  query.Query();  // empty: nothing leaves
  EXPECT_TRUE(net.Sent().empty());
  // The players get the low halves 1 to 150. Adding 1 again changes nothing, removing 2 takes one
  // away and removing the absent 999 does nothing, which leaves 149.
  for (uint32_t i = 0; i < 150; ++i) query.Add(AxIdType(i + 1, 0x10));
  query.Add(AxIdType(1, 0x10));  // present: kept once
  query.Remove(AxIdType(2, 0x10));
  query.Remove(AxIdType(999, 0));
  EXPECT_EQ(query.GetPlayers().size(), 149u);
  query.Query();
  const auto sent = SentOf(kQuery);
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<uint8_t>& b = sent[0].body;
  // The body is 12 bytes of map, type and count followed by 100 ids of 8 bytes, which makes 812.
  ASSERT_GE(b.size(), 812u);
  EXPECT_EQ(GetLeI32(b.data(), 0), 7);
  EXPECT_EQ(GetLeI32(b.data(), 4), 1);
  EXPECT_EQ(GetLeI32(b.data(), 8), 100);
  // The ids keep the order in which they were added. With player 2 removed, slot 1 holds 3 and
  // each later slot holds its index plus 2, so the last slot, 99, holds 101.
  const struct {
    size_t slot;
    uint32_t low, high;
  } ids[] = {{0, 1, 0x10}, {1, 3, 0x10}, {99, 101, 0x10}};
  for (const auto& id : ids) {
    EXPECT_EQ(GetLeU32(b.data(), 12 + 8 * id.slot), id.low) << id.slot;
    EXPECT_EQ(GetLeU32(b.data(), 16 + 8 * id.slot), id.high) << id.slot;
  }
  query.Clear();
  net.Clear();
  query.Query();
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(SceneResource, AnswersBuildASetWithoutDuplicates) {
  // An answer has a 12-byte header of map, type and count, then entries of 12 bytes: a 64-bit
  // player id and a 32-bit state. In the second case, the count says 50 but one whole entry and 4
  // stray bytes follow, so one is read. The last case has 9 bytes, less than a header, and is the
  // only one refused.
  const struct {
    const char* name;
    std::vector<uint8_t> body;
    bool parsed;
    int32_t count;
  } cases[] = {
      {"duplicate", WireBytes().U32(8).U32(1).U32(3).U64(5).U32(1).U64(5).U32(1).U64(6).U32(0).data, true, 2},
      {"count above the entries", WireBytes().U32(8).U32(1).U32(50).U64(5).U32(1).U32(7).data, true, 1},
      {"negative count", WireBytes().U32(8).U32(1).U32(0xFFFFFFFFu).U64(5).U32(1).data, true, 0},
      {"header only", WireBytes().U32(8).U32(1).U32(0).data, true, 0},
      {"short header", WireBytes().U32(8).U32(1).U8(0).data, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneResourceStateSet set;
    EXPECT_EQ(Preload::SceneResourceSupport::ParseQueryAnswer(c.body.data(), c.body.size(), set), c.parsed);
    EXPECT_EQ(set.GetCount(), c.count);
    if (c.parsed) {
      EXPECT_EQ(set.GetMapId(), 8);
      EXPECT_EQ(set.GetType(), 1);
    }
    scripts.Recorder().Clear();
    // The handler gets the same bytes as the parser. It announces even an answer without players,
    // but not one that was refused.
    On_SCENE_MSGID_MAP_RES_QUERY_RSP(c.body.data(), int(c.body.size()));
    EXPECT_EQ(scripts.Events("SceneResourceStateQueried").size(), c.parsed ? 1u : 0u);
  }
  SceneResourceStateSet set;
  ASSERT_TRUE(Preload::SceneResourceSupport::ParseQueryAnswer(cases[0].body.data(), cases[0].body.size(), set));
  // Player 5 appears twice in the body with the same state and is stored once, in the place of its
  // first entry.
  EXPECT_EQ(set.GetAt(0), SceneResourceState(AxIdType(5, 0), 1));
  EXPECT_TRUE(set.GetAt(0).GetState());
  EXPECT_FALSE(set.GetAt(1).GetState());
  // An index below 0 or past the end gives the shared Empty value, whose state is false, so a
  // caller can ask without checking the count first.
  EXPECT_EQ(set.GetAt(-1), SceneResourceState::Empty);
  EXPECT_EQ(set.GetAt(2), SceneResourceState::Empty);
  EXPECT_FALSE(SceneResourceState::Empty.GetState());
  set.Add(SceneResourceState(AxIdType(9, 0), 1));
  set.Remove(SceneResourceState(AxIdType(5, 0), 1));
  // One added and one removed leaves the count at 2. The later entries move up, so 6 is now first
  // and the new 9 comes last.
  EXPECT_EQ(set.GetCount(), 2);
  EXPECT_EQ(set.GetAt(0).GetPlayerId(), AxIdType(6, 0));
  EXPECT_EQ(set.GetAt(1).GetPlayerId(), AxIdType(9, 0));
}

}  // namespace
}  // namespace sceneresource
