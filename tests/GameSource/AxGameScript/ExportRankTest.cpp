// The rank boards and the arena as scripts reach them over the script test world: requests by
// category and index as the server reads them, board pages and own places fed as server answers
// and read back by row, the arena's sign-up paging, its refresh and its do-nothing leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRank.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace export_rank_test {

using namespace scriptworld;

// Starts each test with an empty rank list and arena on the script module's Lua state. Both
// systems are reached through global accessors and not owned here, so they are reset on the way in
// and again in the destructor; data fed by one test could otherwise be read by the next.
struct RankWorld : ScriptTestWorld {
  RankWorld() {
    // The rows are bound and the game table registered before anything is fed, so that answers
    // given to net.Receive find their handlers.
    BindHandlerRows(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    AxRankListSystem::Instance().ClearAllRankData();
    GetArenaSystem()->OnEnterWorld();
    // Called for its side effect only. The result of Peek below is used unchecked, so the script
    // module has to exist by then.
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Drops whatever the open function left on the stack, so the snippets start from an empty one.
    lua_settop(L, 0);
    LuaEvalOn(L, "G = GameScript");
    // Forgets messages sent while the world was being set up, so a test sees only its own.
    net.Clear();
  }
  ~RankWorld() {
    AxRankListSystem::Instance().ClearAllRankData();
    GetArenaSystem()->OnEnterWorld();
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }
  // The arena board's page: `size` rows claimed from `start`, the body holding them all (at most
  // its 100 slots); row i is "p<rank>".
  void FeedMarsPage(uint32_t board, uint32_t start, uint32_t size) {
    // The answer is zeroed before it is filled, so slots that get no row hold zeros.
    auto page = std::make_unique<RANKING_DATA_RSP>();
    std::memset(static_cast<void*>(page.get()), 0, sizeof *page);
    page->type = board;
    page->start_index = start;
    // The claimed size is sent unchanged even above 100, while the loop fills no more slots than
    // there are. That lets a test claim 500 rows over a body of 100.
    page->size = size;
    page->total_size = start + size;
    for (uint32_t i = 0; i < size && i < 100; ++i) {
      ACTOR_ARES_RANKING_DATA row{};
      // Ids start at 256 for row 0, which keeps them apart from row numbers and places. The
      // row-class test below reads this 256 back.
      row.actor_rid = 0x100 + start + i;
      std::snprintf(row.actor_name, sizeof row.actor_name, "p%u", start + i + 1);
      row.score = int32_t(1000 - i);
      // The slots are raw bytes with a stride of 84 per row, so the row is copied in. It must not
      // be larger than that, or it would run into the next slot.
      std::memcpy(page->slots + i * 84, &row, sizeof row);
    }
    net.Receive(serverpkt::Merged({{RANKING_MSGID_RANKING_DATA_RSP, serverpkt::BodyOf(*page)}}));
  }
  // The index is read back as it was fed: 5 here is 5 from GetMyRank, with no shift by one as
  // between a row's position and its number.
  void FeedOwnPlace(uint32_t board, int32_t index, int32_t total) {
    RANKING_KEY_RSP key{};
    key.type = board, key.index = index, key.total = total;
    net.Receive(serverpkt::Merged({{RANKING_MSGID_RANKING_KEY_RSP, serverpkt::BodyOf(key)}}));
  }
  // Reads little-endian 32-bit words and stops at the last whole one. A message that is too short
  // gives fewer words, so the comparison fails instead of reading past the body.
  std::vector<uint32_t> Words(const RecordingNetSystem::Message& m, size_t count) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < count && 4 * i + 4 <= m.body.size(); ++i) out.push_back(GetLeU32(m.body.data(), 4 * i));
    return out;
  }
  // Borrowed from the script module, so it is not closed here.
  lua_State* L = nullptr;
};

TEST(ExportRank, RequestsGoOutOnlyForABoardWithTheirFields) {
  RankWorld world;
  ASSERT_TRUE(world.net.ok());
  // For rank data the words are the board, the first row and the page size 14. For an own place
  // they are the board, the 64-bit key as low and then high half, and 0. In category 1 the board
  // counts down from 13 as the index rises: index 7 is 13 - 7 = 6, and index 8 names no board.
  const struct {
    const char* code;
    int id;  // 0: nothing leaves
    std::vector<uint32_t> words;
  } cases[] = {
      {"G.ReqRankData(0, 1, 0)", 0, {}},  // the tower category's index 1 names no board
      {"G.ReqRankData(0, 0, 0)", 14500, {0, 0, 14}},
      {"G.ReqRankData(1, 0, 28)", 14500, {13, 28, 14}},  // index 0: the eighth-level board
      {"G.ReqRankData(1, 7, 0)", 14500, {6, 0, 14}},
      {"G.ReqRankData(3, 4, 0)", 14500, {14, 0, 14}},
      {"G.ReqRankData(5, 0, 0)", 14500, {19, 0, 14}},
      {"G.ReqRankData(6, 0, 0)", 0, {}},
      {"G.ReqRankData(-1, 0, 0)", 0, {}},
      {"G.ReqRankData(1, 8, 0)", 0, {}},
      {"G.ReqRankData(1, -1, 0)", 0, {}},
      {"G.ReqMyRank(2, 1)", 0, {}},
      {"G.ReqMyRank(1, 0)", 14525, {13, uint32_t(kSelf), uint32_t(kSelf >> 32), 0}},
      {"G.ReqMyGuildRank(2, 0)", 14525, {5, 0, 0, 0}},  // no family: key 0
      {"G.RequestArenaSignedInfo(false)", 15304, {0, 16}},
      {"G.RequestArenaSignUp()", 15300, {}},
      {"G.RefreshArenaAllInfo()", 15303, {}},  // after the own place asked for the level's board
      {"G.ConfirmEnterArena()", 15301, {}},
      {"G.CancelEnterArena()", 15302, {}},
      {"G.RequestExitArena()", 15321, {}},
  };
  for (const auto& c : cases) {
    // Each case must be judged by its own messages, above all those that expect none.
    world.net.Clear();
    ASSERT_EQ(world.Eval(c.code), "ok:nil") << c.code;
    const auto sent = world.net.Sent();
    if (c.id == 0) {
      EXPECT_TRUE(sent.empty()) << c.code;
      continue;
    }
    // One call may send several messages, as the arena refresh does, so the wanted one is looked
    // up by id and not taken by position.
    const auto at = std::find_if(sent.begin(), sent.end(), [&](const auto& m) { return m.id == c.id; });
    ASSERT_NE(at, sent.end()) << c.code;
    const auto& m = *at;
    // An empty word list means that only the id is checked.
    if (!c.words.empty()) { EXPECT_EQ(world.Words(m, c.words.size()), c.words) << c.code; }
  }
  // The first request left in the cases above, so here it is the lost connection alone that holds
  // it back. The script sees no error, just the usual nil.
  world.net.SetConnected(false);
  world.net.Clear();
  EXPECT_EQ(world.Eval("G.ReqRankData(0, 0, 0); G.ReqMyRank(0, 0)"), "ok:nil");
  EXPECT_TRUE(world.net.Sent().empty());
}

TEST(ExportRank, PagesFedAsAnswersAreReadByRowAcrossPages) {
  RankWorld world;
  // One answer of 30 rows is spread over pages of 14: rows 0 to 13, 14 to 27 and 28 to 41. Row 27
  // is page 27 / 14 = 1 at position 13. Row 30 falls on page 2 but after the last row fed, and row
  // 42 would need page 3; both read as the empty row with number 0.
  world.FeedMarsPage(13, 0, 30);
  world.FeedOwnPlace(13, 5, 30);
  // Board 12 is index 1 of the same category. Row 99 must be readable and row 100 empty, in spite
  // of the 500 claimed.
  world.FeedMarsPage(12, 0, 500);  // more rows claimed than the body's 100 slots
  const struct {
    const char* code;
    const char* result;
  } cases[] = {
      {"local r = G.GetMarsRankData(0, 0) return r.iNo .. r.sName .. ' ' .. r.iScore", "ok:1p1 1000"},
      {"local r = G.GetMarsRankData(0, 27) return r.iNo .. r.sName", "ok:28p28"},  // page 1, position 13
      {"local r = G.GetMarsRankData(0, 28) return r.iNo .. r.sName", "ok:29p29"},  // page 2, position 0
      {"return G.GetMarsRankData(0, 30).iNo", "ok:0"},
      {"return G.GetMarsRankData(0, 42).iNo", "ok:0"},  // page 3 never came
      {"return G.GetMarsRankData(2, 0).iNo", "ok:0"},   // board 11
      {"return G.GetMarsRankData(8, 0).iNo .. G.GetMarsRankData(-1, 0).iNo", "ok:00"},
      {"return G.GetTTTRankData(1, 0).iNo .. G.GetTTTRankData(0, 0).iNo", "ok:00"},
      {"return G.GetMyRank(1, 0) .. ' ' .. G.GetRankCount(1, 0)", "ok:5 30"},
      {"return G.GetMyRank(0, 1) .. G.GetRankCount(0, 1) .. G.GetMyRank(9, 0)", "ok:000"},
      {"local r = G.GetMarsRankData(1, 99) return r.iNo .. r.sName", "ok:100p100"},
      {"return G.GetMarsRankData(1, 100).iNo", "ok:0"},  // clamped to the slots
      {"local r = G.GetMarsRankData(0, 1) r.sName = 'x' return G.GetMarsRankData(0, 1).sName", "ok:p2"},
      {"G.ClearAllRankData() return G.GetMarsRankData(0, 0).iNo .. G.GetMyRank(1, 0)", "ok:00"},
  };
  // The cases share one world and run in order. The script that renames a row holds a copy, so the
  // stored name stays p2, and the case that clears everything has to come last.
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.code;
}

TEST(ExportRank, TheArenaPagesItsSignUpsBySixteen) {
  RankWorld world;
  // Run together, the answer is page 1, 0 pages, 0 entries and 0 results: an empty list still
  // stands on page 1.
  EXPECT_EQ(world.Eval("return G.GetArenaSignedPageNum() .. G.GetArenaSignedPageTotalNum() .. "
                       "G.GetArenaSignedItemCount() .. G.GetArenaResultItemCount()"),
            "ok:1000");
  // An entry that is not held comes back as an item with index 0 and an empty name, not as nil, so
  // scripts can call its methods unchecked.
  EXPECT_EQ(world.Eval("local i = G.GetArenaSignedItem(3) return i:GetIndex() .. i:GetName()"), "ok:0");
  EXPECT_EQ(world.Eval("return G.GetResultAwardInfo(1, 9):GetAccInfoNum()"), "ok:0") << "no table";
  // Feeds one sign-up answer. Names carry the position in the whole list, so offset 32 starts with
  // s32, and the loop stays within the array's 16 entries even if count is larger.
  const auto page = [&](int32_t total, int32_t offset, int32_t count) {
    ARES_LEVEL_SIGN_RSP list{};
    list.total_count = total, list.offset = offset, list.count = count;
    for (int32_t i = 0; i < count && i < 16; ++i)
      std::snprintf(list.signed_units[i].name, sizeof list.signed_units[i].name, "s%d", offset + i);
    world.net.Receive(serverpkt::Merged({{ARES_MSGID_LEVEL_SIGN_RSP, serverpkt::BodyOf(list)}}));
  };
  // The page is offset / 16 + 1 and the page total rounds up: offset 20 is page 2, and 40 entries
  // make 3 pages. The next page is asked from offset + count, 20 + 16 = 36, and the previous one
  // from offset - 16, 20 - 16 = 4, or from 0 when already at the start. Asking onward at the end
  // of the list still sends a request, as 33 of 33 shows.
  const struct {
    int32_t total, offset, count;
    bool next;
    const char* pages;  // page, total pages
    uint32_t asked;     // the first entry the request asks for
  } cases[] = {
      {0, 0, 0, false, "ok:1 0", 0},
      {17, 0, 16, true, "ok:1 2", 16},
      {17, 16, 1, false, "ok:2 2", 0},
      {40, 20, 16, false, "ok:2 3", 4},
      {40, 20, 16, true, "ok:2 3", 36},
      {32, 16, 16, true, "ok:2 2", 32},
      {33, 32, 1, true, "ok:3 3", 33},
  };
  for (const auto& c : cases) {
    page(c.total, c.offset, c.count);
    EXPECT_EQ(world.Eval("return G.GetArenaSignedPageNum() .. ' ' .. G.GetArenaSignedPageTotalNum()"), c.pages)
        << c.total << "/" << c.offset;
    // Cleared after the page was fed and read, so the single message expected below is the paging
    // request.
    world.net.Clear();
    world.Eval(c.next ? "G.RequestArenaSignedInfo(true)" : "G.RequestArenaSignedInfo(false)");
    const auto sent = world.net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(world.Words(sent[0], 2), (std::vector<uint32_t>{c.asked, 16})) << c.total << "/" << c.offset;
  }
  // The last case left one entry at offset 32: count 1, name s32 and index 33. The index counts
  // from 1 over the whole list, not within the page.
  EXPECT_EQ(world.Eval("return G.GetArenaSignedItemCount() .. G.GetArenaSignedItem(0):GetName() .. "
                       "G.GetArenaSignedItem(0):GetIndex()"),
            "ok:1s3233");
}

// The header's thirty-one functions as declared.
const std::vector<std::vector<const char*>> kRankArenaFunctions = {
    {"ReqMyRank", "ReqMyRank(int,int)"},
    {"ReqMyGuildRank", "ReqMyGuildRank(int,int)"},
    {"ClearAllRankData", "ClearAllRankData()"},
    {"GetRankCount", "GetRankCount(int,int)"},
    {"GetMyRank", "GetMyRank(int,int)"},
    {"ReqRankData", "ReqRankData(int,int,int)"},
    {"GetTTTRankData", "GetTTTRankData(int,int)"},
    {"GetMarsRankData", "GetMarsRankData(int,int)"},
    {"GetGuildRankData", "GetGuildRankData(int,int)"},
    {"GetMarsGuildRankData", "GetMarsGuildRankData(int,int)"},
    {"GetStrongHoldMatchRankData", "GetStrongHoldMatchRankData(int,int)"},
    {"GetKOFRankData", "GetKOFRankData(int,int)"},
    {"GetArenaLevel", "GetArenaLevel()"},
    {"GetArenaScore", "GetArenaScore()"},
    {"GetArenaTotalRwdCount", "GetArenaTotalRwdCount()"},
    {"GetArenaUsedRwdCount", "GetArenaUsedRwdCount()"},
    {"GetArenaSignState", "GetArenaSignState()"},
    {"GetArenaLeftTime", "GetArenaLeftTime()"},
    {"GetArenaSignedPageNum", "GetArenaSignedPageNum()"},
    {"GetArenaSignedPageTotalNum", "GetArenaSignedPageTotalNum()"},
    {"GetArenaResultItemCount", "GetArenaResultItemCount()"},
    {"GetArenaResultItem", "GetArenaResultItem(unsigned int)"},
    {"GetArenaSignedItemCount", "GetArenaSignedItemCount()"},
    {"GetArenaSignedItem", "GetArenaSignedItem(unsigned int)"},
    {"RequestArenaSignedInfo", "RequestArenaSignedInfo(bool)"},
    {"RequestArenaSignUp", "RequestArenaSignUp()"},
    {"RefreshArenaAllInfo", "RefreshArenaAllInfo()"},
    {"ConfirmEnterArena", "ConfirmEnterArena()"},
    {"CancelEnterArena", "CancelEnterArena()"},
    {"ExitArena", "ExitArena()"},
    {"RequestExitArena", "RequestExitArena()"},
};

// The header's functions and constants as declared; a row waits for its own page; clearing
// empties every category; the arena's refresh asks in its order and ExitArena changes nothing.
TEST(ExportRank, TheHeaderAnswersAsDeclaredRowsWaitForTheirPageAndExitArenaChangesNothing) {
  bindingtest::ExpectListed(kRankArenaFunctions, bindingtest::Registered());
  RankWorld world;
  // List 0 of each of the six categories gets three rows and an own place of 2. The arena's row
  // layout is sent to all of them, so the category snippet reads just counts, places and row
  // numbers; the numbers are not set in the body and follow from a row's position.
  for (uint32_t tab = 0; tab < 6; ++tab) {
    // A negative board would turn into a huge number in the casts below, so the test stops here
    // first.
    const int32_t board = AxRankListSystem::BoardOf(tab, 0);
    ASSERT_GE(board, 0) << tab;
    world.FeedMarsPage(uint32_t(board), 0, 3);
    world.FeedOwnPlace(uint32_t(board), 2, 3);
  }
  // Count, own place, rows 0 and 2 of list 0 in each category.
  const std::string categories =
      "local get = {'GetTTTRankData', 'GetMarsRankData', 'GetGuildRankData', 'GetMarsGuildRankData', "
      "'GetStrongHoldMatchRankData', 'GetKOFRankData'} local out = {} for c = 0, 5 do out[#out + 1] = "
      "G.GetRankCount(c, 0) .. G.GetMyRank(c, 0) .. G[get[c + 1]](0, 0).iNo .. G[get[c + 1]](0, 2).iNo end "
      "return table.concat(out, ' ')";
  // Puts the arena's readings into one string, so that its state can be compared whole before and
  // after a call. An empty name still takes its place, leaving two spaces in a row.
  const std::string arena = "return table.concat({G.GetArenaLevel(), G.GetArenaScore(), G.GetArenaLeftTime(), "
                            "G.GetArenaTotalRwdCount(), G.GetArenaUsedRwdCount(), G.GetArenaSignState(), "
                            "G.GetArenaSignedPageNum(), G.GetArenaSignedPageTotalNum(), G.GetArenaSignedItemCount(), "
                            "G.GetArenaSignedItem(0):GetName(), G.GetArenaResultItemCount()}, ' ')";
  // "3213" is count 3, place 2, then rows 0 and 2 with numbers 1 and 3. Order matters: the case
  // that clears the ranks leaves them empty for those after it. A number is not accepted as a
  // bool. The select('#', ...) case shows that both calls return no value at all, which a nil
  // result would not tell apart.
  const struct {
    std::string code;
    std::string result;
  } cases[] = {
      {categories, "ok:3213 3213 3213 3213 3213 3213"},
      // Negative rows and rows past the int range read the empty row.
      {"return G.GetMarsRankData(0, -1).iNo .. G.GetTTTRankData(0, -14).iNo .. G.GetKOFRankData(0, 2147483647).iNo",
       "ok:000"},
      {"G.ClearAllRankData() " + categories, "ok:0000 0000 0000 0000 0000 0000"},
      {"return G.E_ARENA_WIN .. G.E_ARENA_LOSE .. G.E_ARENA_DRAW .. G.E_ARENA_GIVEUP .. ' ' .. G.E_ARENA_UNSIGNED .. "
       "G.E_ARENA_SIGNED .. ' ' .. G.E_ARENA_ENTER_WAITING .. G.E_ARENA_ENTER_YES .. G.E_ARENA_ENTER_NO",
       "ok:1234 12 123"},
      {"return G.RANK_TYPE_START .. G.RANK_TYPE_END .. ' ' .. G.RANK_PAGE_NUM .. ' ' .. G.RANK_TTT_MAX .. "
       "G.RANK_MARS_MAX .. G.RANK_GUILD_MAX .. G.RANK_MARSGUILD_MAX .. G.RANK_MATCH_MAX .. G.RANK_KOF_MAX",
       "ok:06 14 681541"},
      {"G.GetArenaResultItem(-1)", "err:number must not be negative"},
      {"G.GetArenaSignedItem(-1)", "err:number must not be negative"},
      {"G.RequestArenaSignedInfo(1)", "err:Error in RequestArenaSignedInfo (arg 1), expected 'bool' got 'number'"},
      {"G.RequestArenaSignedInfo()", "err:Error in RequestArenaSignedInfo expected 1..1 args, got 0"},
      {"G.ExitArena(1)", "err:Error in ExitArena expected 0..0 args, got 1"},
      {"G.GetRankCount(1)", "err:Error in GetRankCount expected 2..2 args, got 1"},
      {"return select('#', G.ExitArena()) .. select('#', G.ClearAllRankData())", "ok:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.code;

  // Row 15 of list 0 is position 1 of page 1: empty while only page 0 is held.
  world.FeedMarsPage(13, 0, 14);
  // Row 13 is the last of page 0 and row 15 belongs to page 1. While that page is missing, its row
  // reads as empty and borrows nothing from the page held.
  EXPECT_EQ(world.Eval("return G.GetMarsRankData(0, 13).sName .. ' ' .. G.GetMarsRankData(0, 15).iNo"), "ok:p14 0");
  // Starting at row 14, this answer becomes page 1 beside the page already held. Row 15 is then
  // the second row fed, with number 16 and name p16.
  world.FeedMarsPage(13, 14, 14);
  EXPECT_EQ(world.Eval("local r = G.GetMarsRankData(0, 15) return r.iNo .. r.sName"), "ok:16p16");

  // The arena at level 3 with a sign-up page and results whose counts pass their arrays (read as
  // 16 and 20): ExitArena sends and changes nothing.
  ARES_ACTOR_INFO_SYNC record{};
  record.level = 3, record.left_time_today = 5, record.socre = 1250;
  record.total_reward_times_today = 4, record.used_reward_times_today = 1;
  ARES_LEVEL_SIGN_RSP list{};
  // The total of 20 makes two pages of 16, whatever the count claims.
  list.total_count = 20, list.offset = 0, list.count = 40;
  std::snprintf(list.signed_units[0].name, sizeof list.signed_units[0].name, "first");
  ARES_LEVEL_INFO_RSP results{};
  results.result_count = 25;
  // The player's record, the sign-up page and the results arrive in a single receive, and each
  // must reach its own part of the arena.
  world.net.Receive(serverpkt::Merged({{ARES_MSGID_ACTOR_INFO_SYNC, serverpkt::BodyOf(record)},
                                       {ARES_MSGID_LEVEL_SIGN_RSP, serverpkt::BodyOf(list)},
                                       {ARES_MSGID_LEVEL_INFO_RSP, serverpkt::BodyOf(results)}}));
  // Emptied before ExitArena runs, so that a message found afterwards could only come from it.
  world.net.Clear();
  // In the order of the arena snippet: level 3, score 1250, 5 left, 4 and 1 reward times, sign
  // state 1, page 1 of 2, 16 entries, the first name and 20 results.
  const std::string held = "ok:3 1250 5 4 1 1 1 2 16 first 20";
  EXPECT_EQ(world.Eval(arena), held);
  EXPECT_EQ(world.Eval("G.ExitArena() G.ExitArena()"), "ok:nil");
  EXPECT_TRUE(world.net.Sent().empty());
  EXPECT_EQ(world.Eval(arena), held);
  // The refresh: the own place on the level's board (13 - (8 - 3)), the level's state, then the
  // list emptied and its first page.
  EXPECT_EQ(world.Eval("G.RefreshArenaAllInfo()"), "ok:nil");
  const auto sent = world.net.Sent();
  // The count is asserted before the messages are indexed, and the checks below fix their order as
  // well.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].id, RANKING_MSGID_RANKING_KEY_REQ);
  EXPECT_EQ(world.Words(sent[0], 1), std::vector<uint32_t>{8});
  EXPECT_EQ(sent[1].id, ARES_MSGID_LEVEL_INFO_REQ);
  EXPECT_EQ(sent[2].id, ARES_MSGID_LEVEL_SIGN_REQ);
  EXPECT_EQ(world.Words(sent[2], 2), (std::vector<uint32_t>{0, 16}));
  // The list is emptied by the request itself, before an answer comes: page 1 of 0, no entries and
  // an empty name, hence the two spaces. The player's record and the 20 results are left as they
  // were.
  EXPECT_EQ(world.Eval(arena), "ok:3 1250 5 4 1 1 1 0 0  20");
  GetArenaSystem()->OnLeaveWorld();
}

// The six row classes as values: new rows hold zeros, every read of an id is a new AxIdType copy,
// SetValue fills a row from its kind's member of a board row (fields the member lacks reset to
// 0), and the binding messages name the id, the board row and the row classes.
TEST(ExportRank, RowsAreValuesWhoseIdsAreCopiesAndSetValueFillsThemFromABoardRow) {
  RankWorld world;
  // strncpy pads a short text with zeros but writes no terminator when the text takes up the whole
  // field. The 16-character family name below relies on that to test a field with no end mark.
  const auto text = [](char* field, size_t size, const char* value) { std::strncpy(field, value, size); };
  // One board record per row class, each with only the member filled that its class reads. All
  // start zeroed, so fields not set below are 0.
  RANKING_BOARD_DATA tower{}, mars{}, guild{}, ares{}, match{}, kof{};
  // The high half is not zero, so an id cut to 32 bits would read as 1 and not as 8589934593.
  tower.ttt_ranking_data.actor_rid = 0x0000000200000001ull;
  text(tower.ttt_ranking_data.actor_name, 32, "towerman");
  tower.ttt_ranking_data.actor_level = 45;
  text(tower.ttt_ranking_data.family_name, 16, "0123456789abcdef");  // the whole field, no terminator
  tower.ttt_ranking_data.last_level = 30;
  tower.ttt_ranking_data.best_time = 999;
  mars.actor_ares_lv1.actor_rid = 77;
  text(mars.actor_ares_lv1.actor_name, 32, "ares");
  mars.actor_ares_lv1.actor_level = 50, mars.actor_ares_lv1.career = 3, mars.actor_ares_lv1.score = 1200;
  mars.actor_ares_lv1.win_time = 9, mars.actor_ares_lv1.lose_time = 4;
  // In decimal this is 78187493520, the text that ToString gives the scripts; it too needs more
  // than 32 bits.
  guild.family_exp_ranking_data.family_rid = 0x1234567890ull;
  text(guild.family_exp_ranking_data.family_name, 16, "clan");
  text(guild.family_exp_ranking_data.family_shaika, 32, "chief");
  guild.family_exp_ranking_data.family_level = 6, guild.family_exp_ranking_data.family_member = 40;
  // The only record here with a change of its own. The negative value shows that the sign survives
  // the copy, while the other rows that have a change reset it to 0.
  guild.family_exp_ranking_data.family_exp = 8000, guild.family_exp_ranking_data.ranking_change = -2;
  ares.family_ares_lv1.family_rid = 5;
  text(ares.family_ares_lv1.shaikh_name, 32, "lord");
  ares.family_ares_lv1.score = 300, ares.family_ares_lv1.win_times = 7, ares.family_ares_lv1.lose_times = 1;
  match.fft_lv1.family_rid = 6;
  match.fft_lv1.score = 400, match.fft_lv1.win_time = 8, match.fft_lv1.lose_time = 2;
  kof.kof.family_rid = 7;
  text(kof.kof.family_name, 16, "kings");
  kof.kof.score = 500, kof.kof.win_time = 3, kof.kof.lose_time = 5, kof.kof.family_level = 2;
  // The first element fixes the pair type, which lets the ones after it be plain braces.
  for (auto [name, record] : {std::pair{"BT", &tower}, {"BM", &mars}, {"BG", &guild}, {"BA", &ares}, {"BF", &match},
                              {"BK", &kof}}) {
    // Scripts get pointers to locals of this test, so these globals may be used only while it
    // runs.
    ScriptBindPushPointer(world.L, record, *ScriptBindSlot<RANKING_BOARD_DATA>(), 0);
    lua_setglobal(world.L, name);
  }
  // Supplies the case that reads a stored row's id: row 0 has 0x100 = 256, and row 5, which was
  // not fed, reads 0.
  world.FeedMarsPage(13, 0, 3);
  // Career 4 and change 9 are set before the tower's SetValue so that their reset to 0 shows.
  // Fractions are cut, so 2.9 becomes place 2. AxIdType(5, 1) takes the high half first: 5 *
  // 4294967296 + 1 = 21474836481, and adding 1 to the id after the assignment leaves the row's own
  // id alone.
  const struct {
    const char* what;
    const char* code;
    const char* result;
  } cases[] = {
      {"new rows", "local s = '' for _, c in ipairs({'AxTTTRankData', 'AxMarsRankData'}) do local r = G[c]() "
                   "s = s .. r.iNo .. r.ullPlayerId:ToString() .. '[' .. r.sName .. r.sGuildName .. ']' .. r.iLevel .. "
                   "r.iJob .. r.iChange .. ' ' end "
                   "for _, c in ipairs({'AxGuildRankData', 'AxMarsGuildRankData', 'AxStrongHoldMatchRankData', "
                   "'AxKOFRankData'}) do local r = G[c]() s = s .. r.iNo .. r.ullGuildId:ToString() .. '[' .. "
                   "r.sGuildName .. r.sMasterName .. ']' .. r.iGuildLevel .. ' ' end return s",
       "ok:00[]000 00[]000 00[]0 00[]0 00[]0 00[]0 "},
      {"the tower row: career and change reset, the full-width text kept",
       "local r = G.AxTTTRankData() r.iJob = 4 r.iChange = 9 r:SetValue(BT, 7) "
       "return table.concat({r.ullPlayerId:ToString(), r.iNo, r.sName, r.iLevel, r.iJob, r.sGuildName, r.iPassLevel, "
       "r.iChange}, ',')",
       "ok:8589934593,7,towerman,45,0,0123456789abcdef,30,0"},
      {"the war-god row", "local r = G.AxMarsRankData() r.iChange = 5 r:SetValue(BM, 2.9) "
                          "return table.concat({r.ullPlayerId:ToString(), r.iNo, r.sName, r.iLevel, r.iJob, r.iScore, "
                          "r.iWin, r.iLose, r.iChange}, ',')",
       "ok:77,2,ares,50,3,1200,9,4,0"},
      {"the prosperity row copies its change", "local r = G.AxGuildRankData() r:SetValue(BG, 1) "
                                               "return table.concat({r.ullGuildId:ToString(), r.iNo, r.sGuildName, "
                                               "r.sMasterName, r.iGuildLevel, r.iGuildPlayerNums, r.iGuildScore, "
                                               "r.iChange}, ',')",
       "ok:78187493520,1,clan,chief,6,40,8000,-2"},
      {"the family war-god, match and KOF rows",
       "local a, f, k = G.AxMarsGuildRankData(), G.AxStrongHoldMatchRankData(), G.AxKOFRankData() "
       "a.iChange = 1 a:SetValue(BA, 3) f:SetValue(BF, 4) k:SetValue(BK, 5) "
       "return table.concat({a.ullGuildId:ToString(), a.sMasterName, a.iGuildScore, a.iWin, a.iLose, a.iChange, "
       "f.ullGuildId:ToString(), f.iGuildScore, f.iWin, f.iLose, k.ullGuildId:ToString(), k.iNo, k.sGuildName, "
       "k.iGuildLevel, k.iKOFScore, k.iWin, k.iLose}, ',')",
       "ok:5,lord,300,7,1,0,6,400,8,2,7,5,kings,2,500,3,5"},
      {"two reads of an id are two copies", "local r = G.AxGuildRankData() r:SetValue(BG, 1) "
                                            "local a, b = r.ullGuildId, r.ullGuildId a:Plus(1) "
                                            "return tostring(rawequal(a, b)) .. ' ' .. swig_type(a) .. ' ' .. "
                                            "a:ToString() .. ' ' .. b:ToString() .. ' ' .. r.ullGuildId:ToString()",
       "ok:false AxIdType * 78187493521 78187493520 78187493520"},
      {"an id written from an AxIdType", "local r = G.AxKOFRankData() local id = G.AxIdType(5, 1) r.ullGuildId = id "
                                         "id:Plus(1) return r.ullGuildId:ToString()",
       "ok:21474836481"},
      {"a stored row's id", "return G.GetMarsRankData(0, 0).ullPlayerId:ToString() .. ' ' .. "
                            "G.GetMarsRankData(0, 5).ullPlayerId:ToString()",
       "ok:256 0"},
      {"nil for an id", "local r = G.AxTTTRankData() r.ullPlayerId = nil",
       "err:Error in ullPlayerId (arg 2), expected 'AxIdType const &' got 'nil'"},
      {"nil for the board row", "G.AxMarsRankData():SetValue(nil, 1)",
       "err:Error in SetValue (arg 2), expected 'RANKING_BOARD_DATA &' got 'nil'"},
      {"SetValue's count", "G.AxKOFRankData():SetValue(BK)", "err:Error in SetValue expected 3..3 args, got 2"},
      {"a row of another class", "local k = G.AxKOFRankData() k.SetValue(G.AxGuildRankData(), BK, 1)",
       "err:Error in AxKOFRankData_SetValue (arg 1), expected 'AxKOFRankData *' got 'AxGuildRankData *'"},
      {"a text attribute's type", "local r = G.AxMarsRankData() r.sName = {}",
       "err:Error in sName (arg 2), expected 'std::string const &' got 'table'"},
  };
  // The errors name the method in two ways. A wrong count or a wrong value reports SetValue, while
  // a wrong object, here a guild row passed to the method of the KOF row, reports
  // AxKOFRankData_SetValue.
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.what << ": " << c.code;
}

}  // namespace export_rank_test
