// The rank boards and the arena as scripts reach them over the script test world: requests by
// category and index as the server reads them, board pages and own places fed as server answers
// and read back by row, and the arena's sign-up paging.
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
#include "engine/util/GeLittleEndian.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace export_rank_test {

using namespace scriptworld;

struct RankWorld : ScriptTestWorld {
  RankWorld() {
    BindHandlerRows(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    AxRankListSystem::Instance().ClearAllRankData();
    GetArenaSystem()->OnEnterWorld();
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    LuaEvalOn(L, "G = GameScript");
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
    auto page = std::make_unique<RANKING_DATA_RSP>();
    std::memset(static_cast<void*>(page.get()), 0, sizeof *page);
    page->type = board;
    page->start_index = start;
    page->size = size;
    page->total_size = start + size;
    for (uint32_t i = 0; i < size && i < 100; ++i) {
      ACTOR_ARES_RANKING_DATA row{};
      row.actor_rid = 0x100 + start + i;
      std::snprintf(row.actor_name, sizeof row.actor_name, "p%u", start + i + 1);
      row.score = int32_t(1000 - i);
      std::memcpy(page->slots + i * 84, &row, sizeof row);
    }
    net.Receive(serverpkt::Merged({{RANKING_MSGID_RANKING_DATA_RSP, serverpkt::BodyOf(*page)}}));
  }
  void FeedOwnPlace(uint32_t board, int32_t index, int32_t total) {
    RANKING_KEY_RSP key{};
    key.type = board, key.index = index, key.total = total;
    net.Receive(serverpkt::Merged({{RANKING_MSGID_RANKING_KEY_RSP, serverpkt::BodyOf(key)}}));
  }
  std::vector<uint32_t> Words(const RecordingNetSystem::Message& m, size_t count) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < count && 4 * i + 4 <= m.body.size(); ++i) out.push_back(GetLeU32(m.body.data(), 4 * i));
    return out;
  }
  lua_State* L = nullptr;
};

TEST(ExportRank, RequestsGoOutOnlyForABoardWithTheirFields) {
  RankWorld world;
  ASSERT_TRUE(world.net.ok());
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
    world.net.Clear();
    ASSERT_EQ(world.Eval(c.code), "ok:nil") << c.code;
    const auto sent = world.net.Sent();
    if (c.id == 0) {
      EXPECT_TRUE(sent.empty()) << c.code;
      continue;
    }
    const auto at = std::find_if(sent.begin(), sent.end(), [&](const auto& m) { return m.id == c.id; });
    ASSERT_NE(at, sent.end()) << c.code;
    const auto& m = *at;
    if (!c.words.empty()) { EXPECT_EQ(world.Words(m, c.words.size()), c.words) << c.code; }
  }
  world.net.SetConnected(false);
  world.net.Clear();
  EXPECT_EQ(world.Eval("G.ReqRankData(0, 0, 0); G.ReqMyRank(0, 0)"), "ok:nil");
  EXPECT_TRUE(world.net.Sent().empty());
}

TEST(ExportRank, PagesFedAsAnswersAreReadByRowAcrossPages) {
  RankWorld world;
  world.FeedMarsPage(13, 0, 30);
  world.FeedOwnPlace(13, 5, 30);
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
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.code;
}

TEST(ExportRank, TheArenaPagesItsSignUpsBySixteen) {
  RankWorld world;
  EXPECT_EQ(world.Eval("return G.GetArenaSignedPageNum() .. G.GetArenaSignedPageTotalNum() .. "
                       "G.GetArenaSignedItemCount() .. G.GetArenaResultItemCount()"),
            "ok:1000");
  EXPECT_EQ(world.Eval("local i = G.GetArenaSignedItem(3) return i:GetIndex() .. i:GetName()"), "ok:0");
  EXPECT_EQ(world.Eval("return G.GetResultAwardInfo(1, 9):GetAccInfoNum()"), "ok:0") << "no table";
  const auto page = [&](int32_t total, int32_t offset, int32_t count) {
    ARES_LEVEL_SIGN_RSP list{};
    list.total_count = total, list.offset = offset, list.count = count;
    for (int32_t i = 0; i < count && i < 16; ++i)
      std::snprintf(list.signed_units[i].name, sizeof list.signed_units[i].name, "s%d", offset + i);
    world.net.Receive(serverpkt::Merged({{ARES_MSGID_LEVEL_SIGN_RSP, serverpkt::BodyOf(list)}}));
  };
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
      {33, 32, 1, true, "ok:3 3", 33},
  };
  for (const auto& c : cases) {
    page(c.total, c.offset, c.count);
    EXPECT_EQ(world.Eval("return G.GetArenaSignedPageNum() .. ' ' .. G.GetArenaSignedPageTotalNum()"), c.pages)
        << c.total << "/" << c.offset;
    world.net.Clear();
    world.Eval(c.next ? "G.RequestArenaSignedInfo(true)" : "G.RequestArenaSignedInfo(false)");
    const auto sent = world.net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(world.Words(sent[0], 2), (std::vector<uint32_t>{c.asked, 16})) << c.total << "/" << c.offset;
  }
  EXPECT_EQ(world.Eval("return G.GetArenaSignedItemCount() .. G.GetArenaSignedItem(0):GetName() .. "
                       "G.GetArenaSignedItem(0):GetIndex()"),
            "ok:1s3233");
}

}  // namespace export_rank_test
