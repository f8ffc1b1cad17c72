// Script input refused before anything is computed or allocated from it: a nil folder search, the
// scripts' 1-based entries at the ends of the int range, an attachment index outside a mail, counts
// past what the server's records carry, and a nil name filter of the family search.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxFamilySearchRequest.h"
#include "GameSource/ZQGameLib/social/AxWarSystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "net/NetMsgBody.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace gamescripthostileinput {

using namespace scriptworld;

class GameScriptHostileInput : public ::testing::Test {
protected:
  void SetUp() override {
    GetFamilySystem()->OnLeave();
    AxWarSystem::Instance()->Reset();
    GetMailSystem()->OnLeaveWorld();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    ASSERT_EQ(Eval("G = GameScript function Id(n) return G.AxIdType(0, n) end return 1"), "ok:1");
    // In a family, so the family functions reach their look-ups and requests.
    const std::vector<uint8_t> block = familytest::FamilyBlock(0x5A11, {{kSelf, kSelfName, 10, 1}});
    GetOrCreateFamilyData(kSelf)->SetInfo(block.data(), block.size());
    GetOrCreateBaseInfoData(kSelf)->SetFamily(0x5A11, "clan");
    world.net.Clear();
  }
  void TearDown() override {
    GetFamilySystem()->OnLeave();
    AxWarSystem::Instance()->Reset();
    GetMailSystem()->OnLeaveWorld();
  }
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }
  std::vector<std::vector<uint8_t>> Bodies() {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& m : world.net.Sent()) out.push_back(m.body);
    return out;
  }

  ScriptTestWorld world{{"FireEvent"}};
};

// An entry below 1 lies outside every list: the lowest int gives what entry 0 gives (the list's
// empty answer, or the request made for an entry outside the list), and nothing is computed from
// it. The highest int lies past every list as well.
TEST_F(GameScriptHostileInput, EntriesFromOneAtTheEndsOfTheIntRangeAreOutsideTheirLists) {
  const char* const calls[] = {
      "G.ZQFamilySystem_GetPZGroupID(%)",
      "G.ZQFamilySystem_GetPZGroupName(%)",
      "G.ZQFamilySystem_FamilyReviveNpcReq(%)",
      "G.ZQFamilySystem_GetNpcReviveName(%)",
      "G.ZQFamilySystem_GetNpcReviveTitle(%)",
      "G.ZQFamilySystem_GetNpcReviveTime(%)",
      "G.ZQFamilySystem_GetFamilyServerPermission(1, %)",
      "G.ZQFamilySystem_SetTempFamilyPermission(1, %, true)",
      "G.ZQFamilySystem_GetFamilyPermissionName(%)",
      "tostring(G.ZQFamilySystem_GetFamilyPermissionType(%))",
      "G.ZQFamilySystem_GetFamilyPermissionEnable(1, %)",
      "G.ZQFamilySystem_GetFamilyPermissionDefault(1, %)",
  };
  auto with = [](std::string call, const char* entry) { return "return " + call.replace(call.find('%'), 1, entry); };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    world.net.Clear();
    const std::string outside = Eval(with(call, "0"));
    ASSERT_EQ(outside.substr(0, 3), "ok:");
    const auto outsideSent = Bodies();
    for (const char* entry : {"-2147483648", "2147483647"}) {
      SCOPED_TRACE(entry);
      world.net.Clear();
      EXPECT_EQ(Eval(with(call, entry)), outside);
      EXPECT_EQ(Bodies(), outsideSent);
    }
  }
  // Pages count from 1 as well: a page below 1 is not asked for; page 1 asks for page 0.
  world.net.Clear();
  EXPECT_EQ(Eval("return select('#', G.ZQFamilySystem_RequestCreateList(-2147483648))"), "ok:0");
  EXPECT_TRUE(world.net.Sent().empty());
  EXPECT_EQ(Eval("return select('#', G.ZQFamilySystem_RequestCreateList(1))"), "ok:0");
  const auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(NetMsgBody(sent[0].body.data(), int(sent[0].body.size())).I32(0), 0);
}

// A mail's attachment index counts from 0 (-1 the money alone): another index is refused with 0
// and sends nothing; the ends of the list are sent as the server counts them (from 1).
TEST_F(GameScriptHostileInput, AnAttachmentIndexOutsideTheMailSendsNothing) {
  const struct {
    const char* index;
    const char* result;
    int32_t sentIndex;  // -1: nothing sent
  } cases[] = {
      {"2147483647", "ok:0", -1}, {"-2147483648", "ok:0", -1}, {"5", "ok:0", -1}, {"-2", "ok:0", -1},
      {"-1", "ok:1", 0},          {"0", "ok:1", 1},           {"4", "ok:1", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    world.net.Clear();
    EXPECT_EQ(Eval(std::string("return G.ZQMailSystem_UpdateMail(Id(7), Id(30), ") + c.index + ", 0)"), c.result);
    if (c.sentIndex < 0) {
      EXPECT_TRUE(world.net.Sent().empty());
      continue;
    }
    const auto sent = world.net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, MAIL_MSGID_UPDATE_REQ);
    EXPECT_EQ(NetMsgBody(sent[0].body.data(), int(sent[0].body.size())).I32(24), c.sentIndex);
  }
}

// Nil where the binding needs an object or a text is the binder's "expected" error; counts past the
// bound are an error naming it, and leave the list as it was.
TEST_F(GameScriptHostileInput, NilObjectsAndHugeCountsAreErrorsThatChangeNothing) {
  const struct {
    const char* code;
    const char* error;
  } refused[] = {
      {"G.AxScriptDir(nil).FindFirstFile(nil)", "Error in FindFirstFile (arg 1), expected 'AxScriptDir *' got 'nil'"},
      {"G.AxScriptDir(nil).FindNextFile(nil)", "Error in FindNextFile (arg 1), expected 'AxScriptDir *' got 'nil'"},
      {"G.AxScriptDir(nil).IsDirectory(nil)", "Error in IsDirectory (arg 1), expected 'AxScriptDir *' got 'nil'"},
      {"G.AxScriptDir(nil).Create(nil)", "Error in Create (arg 1), expected 'AxScriptDir *' got 'nil'"},
      {"G.AxFamilySearchRequest():AddFilterName(nil)", "Error in AddFilterName (arg 2), expected 'char const *' got 'nil'"},
      {"G.SetFortCount(3) G.SetFortCount(2147483647)", "2147483647 forts asked, at most 256"},
      {"T = G.SignupDataTable() T:SetRowCount(2) T:SetRowCount(2147483647)", "2147483647 rows asked, at most 20"},
      {"T:SetColCount(0, 4) T:SetColCount(0, 2147483647)", "2147483647 cells asked, at most 10"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.code);
    const std::string result = Eval(c.code);
    EXPECT_EQ(result.substr(0, 4), "err:");
    EXPECT_NE(result.find(c.error), std::string::npos) << result;
  }
  EXPECT_EQ(Eval("return G.GetFortInfoNum()"), "ok:3");
  EXPECT_EQ(Eval("return T:GetRowCount() .. '/' .. T:GetColCount(0)"), "ok:2/4");
  // The bounds themselves are taken.
  EXPECT_EQ(Eval("G.SetFortCount(256) return G.GetFortInfoNum()"), "ok:256");
  EXPECT_EQ(Eval("T:SetRowCount(20) T:SetColCount(19, 10) return T:GetRowCount() .. '/' .. T:GetColCount(19)"), "ok:20/10");
  EXPECT_EQ(Eval("return G.AxScriptDir(nil):FindNextFile()"), "ok:nil");
}

// The search keeps what its record can carry (8 filters, 2 sort types) and counts the rest, so a
// script adding without end holds no growing list; the record still tells the full counts.
TEST(GameScriptHostileInputSearch, TheSearchHoldsWhatItsRecordCarries) {
  AxFamilySearchRequest search;
  constexpr uint32_t kAdded = 100000;
  for (uint32_t i = 0; i < kAdded; ++i) {
    search.AddFilterName(i % 2 ? "n" : nullptr);
    search.AddSortType(int(i));
  }
  EXPECT_EQ(search.GetFilters().size(), AxFamilySearchRequest::kSentFilters);
  EXPECT_EQ(search.GetSortTypes().size(), AxFamilySearchRequest::kSentSortTypes);
  const auto record = search.BuildRecord();
  const NetMsgBody body(record.data(), int(record.size()));
  EXPECT_EQ(body.U32(4), kAdded);
  EXPECT_EQ(body.U32(168), kAdded);
  EXPECT_EQ(body.Text(12, 16), "");   // the null name: an empty one
  EXPECT_EQ(body.Text(32, 16), "n");
  EXPECT_EQ(body.I32(176), 1);
  search.Reset();
  EXPECT_EQ(search.BuildRecord(), (std::array<uint8_t, AxFamilySearchRequest::kRecordSize>{}));
}

}  // namespace gamescripthostileinput
