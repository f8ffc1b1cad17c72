// The returning-friend functions called from scripts: table figures, requests that give nothing
// back, and the thank list handed to the script event as a script object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingNetSystem.h"
#include "zqproto.h"

namespace oldfriendscript {

// Drives the returning-friend script functions through a real Lua state, in both directions:
// scripts read table figures and send requests, and a server answer comes back as a script event.
// The fixture builds a script module with the GameScript binding for each test and destroys it
// afterwards, so no Lua global outlives a test. Chunks run through Run and leave their results in
// globals, which Global reads back as text for the comparisons.
class OldFriendScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    AxScriptsManager::Instance();
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    ASSERT_TRUE(m->Init(nullptr));
    luaopen_GameScript(m->GetLuaState());
    // Empties the stack, so that nothing the open function left there stays under the values of
    // later calls.
    lua_settop(m->GetLuaState(), 0);
  }
  void TearDown() override { GeScriptModuleLuaImpl::DestroyInstance(); }
  bool Run(const char* code) { return GeScriptModuleLuaImpl::Peek()->DoString(code); }
  // Numbers and strings come back as text. Nil, booleans and tables all read "nil", because
  // lua_tostring gives null for them; a script must pass a boolean through tostring first, as
  // "made" does below. The text is copied before the pop, since Lua may free the string once it
  // leaves the stack.
  std::string Global(const char* name) {
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    std::string out = text ? text : "nil";
    lua_pop(L, 1);
    return out;
  }
  tabletest::StoredTables tables;
};

TEST_F(OldFriendScriptTest, FiguresRequestsAndTheThankListReachScripts) {
  // Table 245: loss type 2 with 3 reward days and the box of day 2.
  auto rewards = tabletest::StoredTables::Writer<AxOldFriendRewardTable>();
  const size_t r = rewards.AddRecord();
  // Position 0 holds the loss type that scripts pass as 2, position 12 the day count and position
  // 20 the box of day 2. Day 8 lies beyond the 3 days and has to give 0, not nil.
  rewards.PutI32(r, 0, 2);
  rewards.PutI32(r, 12, 3);
  rewards.PutI32(r, 20, 502);
  tables.Load<AxOldFriendRewardTable>(rewards);
  ASSERT_TRUE(Run("days = GameScript.AxGetOldFriendRewardDays(2)\n"
                  "box = GameScript.AxGetOldFriendRewardBoxId(2, 2)\n"
                  "none = GameScript.AxGetOldFriendRewardBoxId(2, 8)\n"
                  "exp = GameScript.AxGetOldFriendTotalExp(2, 1)\n"
                  "times = GameScript.AxGetOldFriendInviteTimes()"));
  EXPECT_EQ(Global("days"), "3");
  EXPECT_EQ(Global("box"), "502");
  EXPECT_EQ(Global("none"), "0");
  EXPECT_EQ(Global("exp"), "0") << "no table 246";
  EXPECT_EQ(Global("times"), "0");

  // Requests are sent and give the script nothing.
  RecordingNetSystem net;
  ASSERT_TRUE(Run("a = GameScript.AxRequestOldFriendData()\n"
                  "GameScript.AxFriendReturnInviteReq(GameScript.AxIdType(0x55))\n"
                  "GameScript.AxFriendReturnInviteRewardReq(GameScript.AxIdType(0x66), 'Inviter', 3)\n"
                  "GameScript.AxAccActiveValueReq()"));
  EXPECT_EQ(Global("a"), "nil");
  const auto sent = net.Sent();
  // An assertion, because the lines below index the list up to sent[3].
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].id, SCENE_MSGID_FRIENDS_RETURN_DATA_SYNC_REQ);
  EXPECT_EQ(sent[1].id, SCENE_MSGID_FRIENDS_RETURN_INVITE_REQ);
  ASSERT_GE(sent[1].body.size(), 8u);
  // The id goes out low byte first, so 0x55 is the first byte of the body.
  EXPECT_EQ(sent[1].body[0], 0x55);
  ASSERT_GE(sent[2].body.size(), sizeof(FRIENDS_RETURN_INVITE_REWARD_REQ));
  FRIENDS_RETURN_INVITE_REWARD_REQ req{};
  // Copied into a real struct because the body is a plain byte buffer with no promised alignment.
  // The size check above keeps the copy inside it.
  std::memcpy(&req, sent[2].body.data(), sizeof req);
  EXPECT_EQ(req.reward_type, 3);
  EXPECT_EQ(req.inviter.actor_rid, 0x66u);
  EXPECT_STREQ(req.inviter.actor_name, "Inviter");
  EXPECT_EQ(sent[3].id, SCENE_MSGID_ACC_ACTIVE_VALUE_REQ);

  // The thank list event reaches the scripts; scripts can make a list of their own.
  ASSERT_TRUE(Run("function FireEvent(name, n, list)\n"
                  "  if name == 'OnOldFriendReturnThankListRsp' then count = n end\n"
                  "end\n"
                  "made = tostring(GameScript.SFriendRetunThankList() ~= nil)"));
  FRIENDS_RETURN_THK_LST_RSP answer{};
  answer.lst_len = 1;
  answer.thk_lst[0].actor_rid = 9;
  std::strcpy(answer.thk_lst[0].actor_name, "Friend");
  On_SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP(&answer, int(sizeof answer));
  EXPECT_EQ(Global("count"), "1");
  EXPECT_EQ(Global("made"), "true");
}

}  // namespace oldfriendscript
