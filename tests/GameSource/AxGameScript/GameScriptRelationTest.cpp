// The common event request as scripts send it: each form fills its fields, the rest are zero;
// the relation facade's requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"

TEST(GameScriptRelation, SubmitUpCommentSendsEachFormAsOneRequest) {
  AxScriptsManager::Instance();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LuaEvalState s;
  luaopen_GameScript(s.L());
  struct Case {
    const char* call;
    // Words 0 to 4 take the integers, 5 and 6 the first id, 7 and 8 the second, low half first:
    // AxIdType(0x10, 0x20) has the high half 0x10 and so arrives as 0x20, 0x10.
    std::vector<uint32_t> words;  // the nine 32-bit words of the body
  } cases[] = {
      {"GameScript.SubmitUpComment(9)", {9, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"GameScript.SubmitUpComment(9, 1)", {9, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"GameScript.SubmitUpComment(9, 1, 2, 3)", {9, 1, 2, 3, 0, 0, 0, 0, 0}},
      {"GameScript.SubmitUpComment(-2, 1, 2, 3, -4)", {0xfffffffe, 1, 2, 3, 0xfffffffc, 0, 0, 0, 0}},
      {"GameScript.SubmitUpComment(9, 1, 2, 3, 4, GameScript.AxIdType(0x10, 0x20))", {9, 1, 2, 3, 4, 0x20, 0x10, 0, 0}},
      {"GameScript.SubmitUpComment(9, 0, 0, 0, 0, GameScript.AxIdType(1, 2), GameScript.AxIdType(3, 4))",
       {9, 0, 0, 0, 0, 2, 1, 4, 3}},
  };
  for (const Case& c : cases) {
    // The recorder is emptied before each row, so the one message counted below belongs to this
    // call.
    net.Clear();
    // The added "return 1" gives a fixed answer: "ok:1" means the call raised no Lua error,
    // whatever it returns itself.
    EXPECT_EQ(s.Eval(std::string(c.call) + "; return 1"), "ok:1") << c.call;
    const auto sent = net.Sent();
    // An ASSERT, since sent[0] is read next and must exist.
    ASSERT_EQ(sent.size(), 1u) << c.call;
    EXPECT_EQ(sent[0].id, 2230);
    // Nine words of four bytes make 36; a longer body passes too.
    ASSERT_GE(sent[0].body.size(), 36u);  // the unpacked body, as the server reads it
    std::vector<uint32_t> words;
    for (size_t i = 0; i < 9; ++i) words.push_back(GetLeU32(sent[0].body.data(), i * 4));
    EXPECT_EQ(words, c.words) << c.call;
  }
  // Arguments of the wrong kind are refused and nothing leaves.
  net.Clear();
  // The refusal's text is left open here; it is enough that the chunk does not end normally.
  EXPECT_NE(s.Eval("GameScript.SubmitUpComment('x', {}); return 1"), "ok:1");
  EXPECT_TRUE(net.Sent().empty());
}

// The relation facade's friend request: 4603 with the name, cut to 31 bytes; no name, nothing.
TEST(GameScriptRelation, TheFacadesFriendRequestSendsTheName) {
  AxScriptsManager::Instance();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // The relation system comes from a global getter, not from this test, so it is told to leave
  // before the first request.
  GetRelationSystem()->OnLeave();
  EXPECT_EQ(s.Eval("return GameScript.ZQRelationSystem_RequestAddFriend('Ann')"), "ok:1");
  auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 4603);
  // The name field starts at byte 8 and takes 32 bytes, hence 40.
  ASSERT_GE(sent[0].body.size(), 40u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].body.data()) + 8), "Ann");
  net.Clear();
  EXPECT_EQ(s.Eval("return GameScript.ZQRelationSystem_RequestAddFriend('" + std::string(40, 'x') + "')"), "ok:1");
  sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The length is given, so this compares exactly bytes 8 to 38; the next line wants the field's
  // last byte, 39, to stay 0 and end the name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].body.data()) + 8, 31), std::string(31, 'x'));
  EXPECT_EQ(sent[0].body[8 + 31], 0);
  net.Clear();
  EXPECT_NE(s.Eval("return GameScript.ZQRelationSystem_RequestAddFriend({})"), "ok:1");
  EXPECT_TRUE(net.Sent().empty());
}

// The facade's requests reach the relation system with the scripts' arguments (a nil mood is an
// empty one of value 0; a nil name finds nothing), and the enemy detail record is constructible.
TEST(GameScriptRelation, TheFacadesRequestsSendTheirRecords) {
  AxScriptsManager::Instance();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LuaEvalState s;
  luaopen_GameScript(s.L());
  GetRelationSystem()->OnLeave();
  struct Case {
    const char* call;
    const char* result;
    // The expected message ids in order; an empty list means that the call may send nothing.
    std::vector<int> sent;
  } cases[] = {
      {"ZQRelationSystem_TellAddFriendReq('Amy', 0)", "ok:1", {4613}},
      {"ZQRelationSystem_RequestWriteMood('calm', 4)", "ok:1", {4703}},
      {"ZQRelationSystem_RequestWriteMood(nil, 9)", "ok:1", {4703}},
      {"ZQRelationSystem_RequestAddMute('Pest')", "ok:1", {4653}},
      {"ZQRelationSystem_RequestDelFriend(nil)", "ok:0", {}},
      {"ZQRelationSystem_RequestLockEnemy('Foe')", "ok:0", {}},
      {"ZQRelationSystem_GetFriendCount()", "ok:0", {}},
      {"ZQRelationSystem_GetFriendName(0, 1, true)", "ok:nil", {}},
      {"GameScript.EnemyDetailInfo().iOnline", "ok:0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    net.Clear();
    // rfind with position 0 can match at the start alone, so this is a prefix test: the
    // EnemyDetailInfo row keeps its own "GameScript." and the other rows get it added.
    const std::string call = std::string(c.call).rfind("GameScript.", 0) == 0 ? c.call : std::string("GameScript.") + c.call;
    EXPECT_EQ(s.Eval("return " + call), c.result);
    std::vector<int> ids;
    for (const auto& m : net.Sent()) ids.push_back(m.id);
    EXPECT_EQ(ids, c.sent);
  }
  net.Clear();
  // The answer -1 has to arrive as 0xFFFFFFFF in the first word. The name follows at byte 12, and
  // 12 + 32 gives the 44 bytes asked for.
  s.Eval("return GameScript.ZQRelationSystem_TellAddFriendReq('Amy', -1)");
  const auto told = net.Sent();
  ASSERT_EQ(told.size(), 1u);
  const std::vector<uint8_t>& answer = told[0].body;
  ASSERT_GE(answer.size(), 44u);
  EXPECT_EQ(GetLeU32(answer.data(), 0), 0xFFFFFFFFu);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer.data()) + 12), "Amy");
  net.Clear();
  s.Eval("return GameScript.ZQRelationSystem_RequestWriteMood(nil, 9)");
  const auto mood = net.Sent();
  ASSERT_EQ(mood.size(), 1u);
  ASSERT_GE(mood[0].body.size(), 112u);
  // The script passed 9 with a nil mood, and the word at byte 8 must still be 0; the table above
  // checks just the id 4703.
  EXPECT_EQ(GetLeU32(mood[0].body.data(), 8), 0u) << "no text, no length";
}
