// Pushed messages from the server to the scripts and back, and the result-code answers that show
// a game text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/MessagePushHandlers.h"
#include "GameSource/ZQGameLib/session/AxMessagePush.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace messagepush {
namespace {

// The one row LoadPushTable stores, so kPushId + 1, 8 and 99 stand for pushes without a row. The
// Lua snippets and the expected strings spell it as a literal 7 and must change with it.
constexpr int32_t kPushId = 7;

// Packs each word as four little-endian bytes, the layout the handlers read: Words({7, 30}) gives
// 07 00 00 00 1E 00 00 00.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> b(words.size() * 4, 0);
  size_t at = 0;
  for (const uint32_t w : words) PutLeU32(b.data(), at, w), at += 4;
  return b;
}

// Takes the bytes by value, so the caller's body stays whole. A size above the current one would
// pad with zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// An empty body goes in as a null pointer with length 0, so the handlers must check the length
// before they read.
void Deliver(void (*handler)(const void*, int), const std::vector<uint8_t>& body) {
  handler(body.empty() ? nullptr : body.data(), int(body.size()));
}

// The second argument of each Put call is a byte offset in the record. The getters checked in
// ModelsReadTheirRowOrNothing read these same fields back, with 2 as the show type and 3 as the
// show style.
void LoadPushTable(tabletest::StoredTables& tables) {
  auto w = tabletest::StoredTables::Writer<AxMessagePushTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, kPushId);
  w.PutText(r, 4, "渡口告示");
  w.PutText(r, 8, "今日照常摆渡");
  w.PutI32(r, 12, 2);
  w.PutI32(r, 16, 3);
  tables.Load<AxMessagePushTable>(w);
}

// The script state with "GameScript" open and a "FireEvent" that notes each event with what its
// model says.
lua_State* ScriptsWithModels() {
  AxScriptsManager::Instance();  // native objects reach the scripts under their binding types
  lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
  luaopen_GameScript(L);
  // Drops whatever opening the library left on the stack, so the evaluations start from an empty
  // one.
  lua_settop(L, 0);
  // Models arrive as userdata and are written out through their getters; a bare id takes the else
  // branch. Running this again replaces the global list, so each test starts with no events noted.
  LuaEvalOn(L,
            "seen = {}\n"
            "function FireEvent(name, m)\n"
            "  if type(m) == 'userdata' then\n"
            "    seen[#seen + 1] = name .. ':' .. m:GetId() .. ':' .. m:GetTitle() .. ':' .. m:GetContent() .. ':' ..\n"
            "        m:GetShowType() .. ':' .. m:GetShowStyle() .. ':' .. m:GetLeftTime()\n"
            "  else\n"
            "    seen[#seen + 1] = name .. ':' .. tostring(m)\n"
            "  end\n"
            "end\n");
  return L;
}

// Joins the noted events and then empties the list, so a second call shows only what came in
// between. LuaEvalOn puts "ok:" before the result, which is why no events reads as "ok:".
std::string Seen(lua_State* L) { return LuaEvalOn(L, "local s = table.concat(seen, ';') seen = {} return s"); }

}  // namespace

TEST(MessagePush, ModelsReadTheirRowOrNothing) {
  tabletest::StoredTables tables;
  LoadPushTable(tables);
  MessagePushModel model(kPushId);
  EXPECT_EQ(model.GetId(), kPushId);
  EXPECT_EQ(model.GetTitle(), "渡口告示");
  EXPECT_EQ(model.GetContent(), "今日照常摆渡");
  EXPECT_EQ(model.GetShowType(), 2);
  EXPECT_EQ(model.GetShowStyle(), 3);
  EXPECT_EQ(model.GetLeftTime(), 0u);
  MessagePushModel copy = model;
  copy.SetLeftTime(30);
  EXPECT_EQ(model.GetLeftTime(), 0u) << "copies are independent";
  EXPECT_EQ(copy.GetId(), kPushId);

  const MessagePushModel missing(kPushId + 1);
  EXPECT_FALSE(missing.HasRecord());
  EXPECT_EQ(missing.GetId(), 0);
  EXPECT_EQ(missing.GetTitle(), "");
  EXPECT_EQ(missing.GetContent(), "");
  EXPECT_EQ(missing.GetShowType(), 0);
  EXPECT_EQ(missing.GetShowStyle(), 0);
  // Unlike the missing row above, the table itself is now gone, and the model is built after that,
  // so its lookup has nothing to search.
  tables.Remove<AxMessagePushTable>();
  EXPECT_FALSE(MessagePushModel(kPushId).HasRecord()) << "no table";
}

// 16711 and 16713 hand over models, 16712 the id; bodies of any length are read within their
// bytes, short ones dropped.
TEST(MessagePush, ServerPushesReachTheScripts) {
  tabletest::StoredTables tables;
  LoadPushTable(tables);
  RecordingScriptModule scripts;
  lua_State* L = ScriptsWithModels();

  Deliver(&On_MSGID_MSGP_ADD, Words({kPushId, 30}));
  Deliver(&On_MSGID_MSGP_SYNC, Words({kPushId, 12, 99, 99}));  // longer: the rest unread
  Deliver(&On_MSGID_MSGP_DEL, Words({kPushId}));
  // The model has no row, so its id reads 0 and its texts are empty, but the left time still comes
  // from the message. It prints as 4294967295, not -1, because it is unsigned.
  Deliver(&On_MSGID_MSGP_ADD, Words({99, 0xFFFFFFFFu}));       // not in the table
  EXPECT_EQ(Seen(L),
            "ok:MessagePushAdd:7:渡口告示:今日照常摆渡:2:3:30;MessagePushSync:7:渡口告示:今日照常摆渡:2:3:12;"
            "MessagePushDelete:7;MessagePushAdd:0:::0:0:4294967295");

  // Both messages need two words, 8 bytes: 4 holds the id alone and 7 falls one byte short of the
  // time.
  for (size_t size : {size_t(0), size_t(4), size_t(7)}) {
    Deliver(&On_MSGID_MSGP_ADD, Cut(Words({kPushId, 30}), size));
    Deliver(&On_MSGID_MSGP_SYNC, Cut(Words({kPushId, 30}), size));
  }
  Deliver(&On_MSGID_MSGP_DEL, Cut(Words({kPushId}), 3));
  EXPECT_EQ(Seen(L), "ok:") << "short bodies fire nothing";
}

// Scripts answer a push: 16701 with the push id (0 without row) and the action, 8 bytes.
TEST(MessagePush, OperateSendsTheIdAndTheAction) {
  tabletest::StoredTables tables;
  LoadPushTable(tables);
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  RecordingScriptModule scripts;
  lua_State* L = ScriptsWithModels();
  // Leaves only what the script sends below, so the count of two is exact.
  net.Clear();
  // Push 8 has no row and is sent as id 0. The third model is built from another model and sends
  // nothing; it only shows that scripts can copy one and set its time.
  EXPECT_EQ(LuaEvalOn(L, "GameScript.MessagePushModel(7):Operate(2) GameScript.MessagePushModel(8):Operate(5) "
                         "local m = GameScript.MessagePushModel(GameScript.MessagePushModel(7)) m:SetLeftTime(3) "
                         "return m:GetLeftTime()"),
            "ok:3");
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, MessagePushModel::kOperateMessage);
  // The size checks come first because the comparisons below read eight bytes. A longer body is
  // accepted, as only those eight are compared.
  ASSERT_GE(sent[0].body.size(), 8u);
  ASSERT_GE(sent[1].body.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 8), Words({kPushId, 2}));
  EXPECT_EQ(std::vector<uint8_t>(sent[1].body.begin(), sent[1].body.begin() + 8), Words({0, 5}));
  EXPECT_EQ(LuaEvalOn(L, "return pcall(GameScript.MessagePushModel, 'x')"), "ok:false");
}

// 2025, 16302, 16702 and 17208: the second field is a game text's code; 0 shows nothing.
TEST(MessagePush, ResultCodesShowTheirText) {
  tabletest::StoredTables tables;
  // The codes 5 and -5 have different texts, so a code that lost its sign would show the wrong one
  // or none.
  handlertest::LoadGameErrors(tables, {{-5, -1, "", 3, 0, "传送失败"}, {5, -1, "", 3, 0, "报名已满"}});
  RecordingScriptModule scripts{{"AxUIShowGameInfo"}};
  const struct {
    std::vector<uint8_t> body;
    bool shown;
  } cases[] = {
      {Words({1, 0}), false}, {Words({1, uint32_t(-5)}), true}, {Words({1, 5, 8}), true}, {Cut(Words({1, 5}), 7), false},
      {{}, false},
  };
  for (const auto& c : cases) {
    scripts.Recorder().Clear();
    Deliver(&OnResultCodeAnswer, c.body);
    const auto calls = scripts.Recorder().Calls("AxUIShowGameInfo");
    ASSERT_EQ(!calls.empty(), c.shown) << c.body.size();
    // The code is read from the body only when a text was expected, since the shorter bodies do
    // not hold the whole second word. -5 does not equal 5 as an unsigned word and so picks the
    // other text.
    if (c.shown) { EXPECT_EQ(calls[0].args[0].text, GetLeU32(c.body.data(), 4) == 5 ? "报名已满" : "传送失败"); }
  }
}

}  // namespace messagepush
