// The mail facade as the scripts call it: the mail records it hands out, the overloaded look-ups
// and deletes, the requests it forwards and the flag it reads once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "zqproto.h"

// One mail system serves the whole test: a list answer is fed in first, the script calls are
// checked in order against it, and the new-mail flag comes last.
TEST(GameScriptMail, TheFacadeHandsOutMailsAndForwardsItsRequests) {
  AxScriptsManager::Instance();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LuaEvalState s;
  luaopen_GameScript(s.L());
  MailSystem& mail = *GetMailSystem();
  // The mail system outlives a single test, so leaving the world comes first; the two updates then
  // move its list timers on before the answer arrives.
  mail.OnLeaveWorld();
  mail.Update(MailSystem::kFirstListSeconds);
  mail.Update(MailSystem::kListSeconds);
  // The zero fill matters: title and sender are copied below as three characters without a
  // terminator, and the zeros behind them end the texts.
  std::vector<uint8_t> list(sizeof(MAIL_GETLIST_RES), 0);
  MAIL_GETLIST_RES* r = reinterpret_cast<MAIL_GETLIST_RES*>(list.data());
  r->mail_num = 2;
  // This is 2^32 + 1, so a look-up that cut the id to 32 bits would give 1 instead of the expected
  // 4294967297.
  r->mail[0].mail_id = 0x100000001ull;
  r->mail[0].mail_type = 2;
  std::memcpy(r->mail[0].title, "one", 3);
  r->mail[1].mail_id = 7;
  r->mail[1].mail_type = 1;
  std::memcpy(r->mail[1].sender_name, "ann", 3);
  mail.OnGetlistRes(NetMsgBody(list.data(), int(list.size())));
  // Requests that the updates caused must not count for the first case.
  net.Clear();

  // The order matters: the first GetListRes sends a request, the one right after it sends none.
  // Position 1 is deleted twice and a request leaves each time, so asking does not shorten the
  // list. A position is checked against the list (2 is past two mails), while id 9 is sent on
  // although no mail carries it.
  const struct {
    const char* call;
    // The text "ok:" with the returned value, or "err:" with the error message.
    std::string result;
    std::vector<int> sent;
  } cases[] = {
      {"return GameScript.ZQMailSystem_GetMailCount()", "ok:2", {}},
      {"return GameScript.AxGetMailAttachCount()", "ok:1", {}},
      {"return GameScript.ZQMailSystem_GetMail(0).szTitle", "ok:one", {}},
      {"return GameScript.ZQMailSystem_GetMail(0).ullMail_id:ToDouble()", "ok:4294967297", {}},
      {"return GameScript.ZQMailSystem_GetMail(GameScript.AxIdType(0, 7)).szSender_name", "ok:ann", {}},
      {"return GameScript.ZQMailSystem_GetMail(2):isValid()", "ok:false", {}},
      {"return GameScript.ZQMailSystem_GetMail(-1).bValid", "ok:false", {}},
      {"return GameScript.ZQMailSystem_GetMail(1):GetAcce(0)", "ok:0", {}},
      // Past the list, or an id naming no mail: the empty record.
      {"local m = GameScript.ZQMailSystem_GetMail(5) return tostring(m.bValid) .. '[' .. m.szTitle .. ']' .. "
       "m.ullMail_id:ToString()",
       "ok:false[]0", {}},
      {"local m = GameScript.ZQMailSystem_GetMail(GameScript.AxIdType(0, 8)) return tostring(m.bValid) .. '[' .. "
       "m.szSender_name .. ']'",
       "ok:false[]", {}},
      {"return GameScript.ZQMailSystem_GetMail()",
       "err:Wrong arguments for overloaded function 'ZQMailSystem_GetMail'\n  Possible C/C++ prototypes are:\n"
       "    GetMail(AxIdType)\n    ZQMailSystem::GetMail(int)\n",
       {}},
      {"return GameScript.ZQMailSystem_GetMail({})",
       "err:Wrong arguments for overloaded function 'ZQMailSystem_GetMail'\n  Possible C/C++ prototypes are:\n"
       "    GetMail(AxIdType)\n    ZQMailSystem::GetMail(int)\n",
       {}},
      {"return GameScript.ZQMailSystem_DelMail(1)", "ok:1", {MAIL_MSGID_DELETE_REQ}},
      {"return GameScript.ZQMailSystem_DelMail('1')", "ok:1", {MAIL_MSGID_DELETE_REQ}},
      {"return GameScript.ZQMailSystem_DelMail(2)", "ok:0", {}},
      {"return GameScript.ZQMailSystem_DelMail(GameScript.AxIdType(0, 9))", "ok:1", {MAIL_MSGID_DELETE_REQ}},
      {"return GameScript.ZQMailSystem_ReadMail(GameScript.AxIdType(0, 7))", "ok:1", {MAIL_MSGID_READ_REQ}},
      {"return GameScript.ZQMailSystem_UpdateMail(GameScript.AxIdType(0, 7), GameScript.AxIdType(0, 0), 1, 0)", "ok:1",
       {MAIL_MSGID_UPDATE_REQ}},
      {"return GameScript.ZQMailSystem_SendBackMail(GameScript.AxIdType(0, 7))", "ok:1", {MAIL_MSGID_REFUSE_REQ}},
      {"return GameScript.ZQMailSystem_GetListRes()", "ok:1", {MAIL_MSGID_GETLIST_REQ}},
      {"return GameScript.ZQMailSystem_GetListRes()", "ok:1", {}},  // within 5 s: only noted
      {"return GameScript.ZQMailSystem_ClearMail()", "ok:1", {MAIL_MSGID_EMPTY_REQ}},
      {"GameScript.ZQMailSystem_SetMailAffixMaxNum(2); return 1", "ok:1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    net.Clear();
    EXPECT_EQ(s.Eval(c.call), c.result);
    EXPECT_EQ(net.SentIds(), c.sent);
  }
  // The search covers the opening sentence alone, so the prototypes listed after it are not fixed
  // here.
  const std::string overload = s.Eval("return GameScript.ZQMailSystem_DelMail()");
  EXPECT_NE(overload.find("Wrong arguments for overloaded function 'ZQMailSystem_DelMail'"), std::string::npos) << overload;
  // Five arguments are refused; the first four characters tell an error from an "ok:" result
  // without fixing its message.
  EXPECT_EQ(s.Eval("return GameScript.ZQMailSystem_WriteMail(1, 'a', 'b', 'c', GameScript.AxIdType(0, 0))").substr(0, 4), "err:");
  // The new-mail flag reads once.
  MAIL_NOTIFY notice{};
  notice.type = 1;
  mail.OnNotify(NetMsgBody(&notice, sizeof notice));
  // The first read hands out the flag and clears it, so the same call gives false next.
  EXPECT_EQ(s.Eval("return GameScript.ZQMailSystem_JustReceiveNewMail()"), "ok:true");
  EXPECT_EQ(s.Eval("return GameScript.ZQMailSystem_JustReceiveNewMail()"), "ok:false");
  // Keeps these mails from reaching later tests in the same process.
  mail.OnLeaveWorld();
}
