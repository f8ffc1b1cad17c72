// The fort, capitol, arena and scar state records through "GameScript" on the script test world:
// protocol records handed to SetValue (pushed by the test, as no function yields one), the lists
// that change together, the arena constructors' forms and messages, the records the arena's events
// hand out, and the scar states the scar system pulls from the scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/social/AxWarSystem.h"
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/GeLittleEndian.h"
#include "lua.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace war_arena_scar_records_test {

using namespace scriptworld;

// Every test gets a fresh ScriptTestWorld and shares one route: build a record in C++, hand it to
// Lua as a global or let Lua construct it, run a chunk through Eval, and compare the returned
// string. The war system is a process-wide singleton, so it is reset on both sides of a test to
// keep its state from leaking into the next one.
class GameScriptWarArenaScarRecords : public ::testing::Test {
protected:
  // Peek's result is dereferenced without a check, so the script module has to exist by then, and
  // the manager's Instance call comes before it. luaopen_GameScript may leave values on the stack;
  // clearing it gives each test an empty stack to start from.
  void SetUp() override {
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    AxWarSystem::Instance()->Reset();
  }
  void TearDown() override { AxWarSystem::Instance()->Reset(); }
  // Each call is a chunk of its own: locals, G included, end with it, while globals last until a
  // later chunk of the same test. The result is text starting with "ok:" for a return value or
  // "err:" for an error. The prefix is joined with just a space, so code must not begin with a
  // parenthesis, which Lua would read as a call on GameScript.
  std::string Eval(const std::string& code) { return LuaEvalOn(L, "local G = GameScript " + code); }
  // A protocol record as the global name, borrowed (the test keeps it).
  template <class R>
  void Push(R* record, const char* global) {
    // The type comes from R's binding slot, which is how Lua later reports 'FORT_INFO *' in
    // messages and in swig_type. The final 0 leaves ownership with the caller, so the record must
    // outlive every Eval that reads the global; the tests keep their records as locals of the
    // whole test body.
    ScriptBindPushPointer(L, record, *ScriptBindSlot<R>(), 0);
    lua_setglobal(L, global);
  }
  // One row of a test: a label for the failure text, the Lua code, and the exact text expected
  // from Eval including its "ok:" or "err:" prefix.
  struct Case {
    const char* what;
    std::string code;
    std::string result;
  };
  // Cases run in order on the same Lua state, and EXPECT_EQ lets the rest run after a mismatch. A
  // case may therefore depend on globals set by an earlier one, so reordering rows can change
  // results.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.result) << c.what << ": " << c.code;
  }

  // Naming FireEvent here puts a recording function in its place, so events raised from C++ end up
  // in LuaRecorder.calls, where the arena event test looks them up.
  ScriptTestWorld world{{"FireEvent"}};
  lua_State* L = nullptr;
};

// N is deduced from the field, so the copy is cut at the field's width and never runs past it. No
// end byte is written: a shorter text ends only because the record was zeroed first, and a text of
// exactly N bytes has no end inside the field, which is what the full-width names rely on.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Fort 8 at level 2 held by "clan", sign-ups of 5, 9 and 7, two attackers and an assistant; the
// actor's name fills its 32 bytes without an end.
FORT_INFO SampleFort() {
  // Zeroing the whole record gives the short names below their end bytes and leaves unset entries
  // empty.
  FORT_INFO r{};
  r.fort_id = 8, r.fort_level = 2;
  Put(r.ocpd_family_name, "clan");
  // The id is 4294967298, just past 32 bits, so a reader that cut it to 32 bits would show 2
  // instead.
  r.ocpd_family_rid = 0x100000002ull;
  Put(r.ocpd_actor_name, std::string(32, 'A'));
  r.ocpd_actor_rid = 9;
  // The close time of -1 is read by scripts through an unsigned attribute and so comes out as
  // 4294967295.
  r.ocpd_time = 100, r.last_actived = 200, r.state = 1, r.sign_close_time = -1;
  r.signed_count = 3;
  // The amounts are deliberately out of order and the ids follow the array position (1, 2, 3), so
  // sorting by money must give Nine/2/9, Seven/3/7, Five/1/5, and a list that moved without its
  // partners would show mismatched triples.
  const std::pair<const char*, int32_t> signs[] = {{"Five", 5}, {"Nine", 9}, {"Seven", 7}};
  for (size_t i = 0; i < 3; ++i) {
    Put(r.signed_list[i].family_name, signs[i].first);
    r.signed_list[i].family_rid = i + 1;
    r.signed_list[i].money = signs[i].second;
  }
  r.attack_count = 2;
  Put(r.attack_list[0].family_name, "atk1");
  r.attack_list[0].family_rid = 11;
  Put(r.attack_list[1].family_name, "atk2");
  r.attack_list[1].family_rid = 12;
  Put(r.assist_family.family_name, "ally");
  r.assist_family.family_rid = 13;
  return r;
}

// Counts past the five entries of each list, every name filling its 16 bytes.
FORT_INFO CrowdedFort() {
  FORT_INFO r{};
  // Both counts claim far more than the five entries the arrays hold, so a reader that trusted
  // them would run past the record; the expected count for each list is 5.
  r.signed_count = 40, r.attack_count = 2147483647;
  for (size_t i = 0; i < 5; ++i) {
    Put(r.signed_list[i].family_name, std::string(16, char('a' + i)));
    // Money runs 10, 9, 8, 7, 6, already highest first, so sorting keeps the order: index 0 stays
    // the 'a' name and index 4 has money 6.
    r.signed_list[i].money = int32_t(10 - i);
    Put(r.attack_list[i].family_name, std::string(16, char('k' + i)));
  }
  return r;
}

// The HS capitol (2) signed up (state 3): bids of 5 and 2^32 + 7; its bidders also attack.
std::unique_ptr<CAPITOL_SYNC_PRO> SignedCapitol() {
  // make_unique value-initialises the record, so state_data starts as zeros and the raw writes
  // below need to set only the bytes they use.
  auto record = std::make_unique<CAPITOL_SYNC_PRO>();
  using namespace capitol_info;
  record->capitol_tid = E_CAP_HS;
  record->capitol_level = 3;
  record->map_tid = 2002;
  record->ocpd_family_rid = 0x44;
  Put(record->ocpd_family_name, "holder");
  record->sign_state = ENM_CAPITOL_STATE_SIGNED;
  // The bids are raw bytes inside state_data: a one-byte count at kBidCount, then entries of
  // kBidBytes each from kBids. Within an entry the family id is at 0, the name at 8 and the 64-bit
  // amount at 24, which leaves 16 bytes for the name.
  uint8_t* bids = record->state_data;
  bids[kBidCount] = 2;
  // The larger bid comes second so that sorting has to move it. Its amount 0x100000007 reads as 7
  // once cut to the low 32 bits, still above 5, so "large" with id 21 is expected ahead of "small"
  // with id 20.
  const std::pair<const char*, uint64_t> entries[] = {{"small", 5}, {"large", 0x100000007ull}};
  for (size_t i = 0; i < 2; ++i) {
    uint8_t* at = bids + kBids + i * kBidBytes;
    PutLeU64(at, 0, 20 + i);
    // Only the letters are copied; the zeroed buffer supplies the end of the name.
    std::memcpy(at + 8, entries[i].first, std::strlen(entries[i].first));
    PutLeU64(at, 24, entries[i].second);
  }
  return record;
}

// The records are locals declared ahead of the pushes because the globals FI, FC and CP only point
// at them. SetValue copies out of them, so one record can fill many script objects in turn.
TEST_F(GameScriptWarArenaScarRecords, WarRecordsFillFromProtocolRecordsAndKeepTheirListsTogether) {
  FORT_INFO fort = SampleFort(), crowded = CrowdedFort();
  const std::unique_ptr<CAPITOL_SYNC_PRO> capitol = SignedCapitol();
  Push(&fort, "FI");
  Push(&crowded, "FC");
  Push(capitol.get(), "CP");
  // S prints both groups of a fort or capitol on one line: the sign-up count and name/id/money for
  // each, then the attacker count and name/id for each. Ids go through ToString because they are
  // 64-bit objects, not Lua numbers. Printing whole entries shows at once whether names, ids and
  // money moved together.
  const std::string signs = "local function S(f) local s = f:GetSignFamilyCount() .. ':' "
                            "for i = 0, f:GetSignFamilyCount() - 1 do s = s .. ' ' .. f:GetSignFamilyName(i) .. '/' .. "
                            "f:GetSignFamilyId(i):ToString() .. '/' .. f:GetSignFamilyMoney(i) end "
                            "s = s .. ' ' .. f:GetAttackFamilyCount() .. ':' "
                            "for i = 0, f:GetAttackFamilyCount() - 1 do s = s .. ' ' .. f:GetAttackFamilyName(i) .. '/' .. "
                            "f:GetAttackFamilyId(i):ToString() end return s end ";
  // Sorting happens per fill, not over the whole list: after two fills the fort has 6 sign-ups and
  // index 3 is Nine again, where a full sort would give Seven; likewise the capitol's index 2 has
  // money 7, not 5. Reads outside a list give an empty name or 0, writes outside it are ignored,
  // and a nil name clears the entry. Growing the attackers to 3 adds a blank one with id 0. The
  // capitol's "23200230" is id 2, level 3, map 2002, sign state 3 and state 0 run together.
  Check({
      {"the fort's fields", "local f = G.AxFortInfo() f:SetValue(FI, 1001, 'Fort', 'Icon') "
                            "return table.concat({f.iFortId, f.iFortLevel, f.sFortName, f.iMapId, f.sOccFamilyName, "
                            "f.ullOccFamilyId:ToString(), #f.ullOccActorName, f.ullOccActorRID:ToString(), "
                            "f.ullAssitFamilyId:ToString(), f.sAssitFamilyName, f.iOccTime, f.iLastActiveTime, f.iState, "
                            "f.uiSignCloseTime, f.sFortIcon}, ',')",
       "ok:8,2,Fort,1001,clan,4294967298,32,9,13,ally,100,200,1,4294967295,Icon"},
      {"sign-ups highest money first, attackers in order", signs + "local f = G.AxFortInfo() f:SetValue(FI, 0, nil, nil) "
                                                                   "return S(f)",
       "ok:3: Nine/2/9 Seven/3/7 Five/1/5 2: atk1/11 atk2/12"},
      {"nil texts leave their fields", "local f = G.AxFortInfo() f.sFortName = 'kept' f.sFortIcon = 'icon' "
                                       "f:SetValue(FI, 5, nil, nil) return f.sFortName .. f.sFortIcon .. f.iMapId",
       "ok:kepticon5"},
      {"a second SetValue appends", "local f = G.AxFortInfo() f:SetValue(FI, 0, nil, nil) f:SetValue(FI, 0, nil, nil) "
                                    "return f:GetSignFamilyCount() .. f:GetAttackFamilyCount() .. f:GetSignFamilyName(3) .. "
                                    "f:GetAttackFamilyName(3)",
       "ok:64Nineatk2"},
      {"counts past the entries read the five, names their 16 bytes",
       "local f = G.AxFortInfo() f:SetValue(FC, 0, nil, nil) return f:GetSignFamilyCount() .. f:GetAttackFamilyCount() .. "
       "' ' .. f:GetSignFamilyName(0) .. ' ' .. f:GetAttackFamilyName(4) .. ' ' .. f:GetSignFamilyMoney(4)",
       "ok:55 aaaaaaaaaaaaaaaa oooooooooooooooo 6"},
      {"the lists of a group change together", "local f = G.AxFortInfo() f:SetValue(FI, 0, nil, nil) "
                                               "f:SetSignupGuildSize(1) f:SetAttackGuildSize(3) "
                                               "return f:GetSignFamilyName(0) .. f:GetSignFamilyMoney(0) .. "
                                               "f:GetSignFamilyId(0):ToString() .. '[' .. f:GetSignFamilyName(1) .. ']' .. "
                                               "f:GetAttackFamilyCount() .. '[' .. f:GetAttackFamilyName(2) .. ']' .. "
                                               "f:GetAttackFamilyId(2):ToString()",
       "ok:Nine92[]3[]0"},
      {"setters outside their lists", signs + "local f = G.AxFortInfo() f:SetValue(FI, 0, nil, nil) f:SetSignupMoney(-1, 1) "
                                      "f:SetSignupMoney(3, 1) f:SetSignupName(3, 'x') f:SetSignupId(-1, G.AxIdType(0, 1)) "
                                      "f:SetAttackerName(2, 'x') f:SetAttackerId(2.5, G.AxIdType(0, 1)) "
                                      "f:SetSignupName(0, nil) return S(f)",
       "ok:3: /2/9 Seven/3/7 Five/1/5 2: atk1/11 atk2/12"},
      {"the capitol's bids, highest first, their low 32 bits; the bidders attack",
       signs + "local c = G.AxCapitolInfo() c:SetValue(CP, 'Capitol', 'Flag') "
               "return c.iCapitolId .. c.iCapitolLevel .. c.iMapId .. c.iSignState .. c.iState .. ' ' .. c.sCapitolName .. "
               "c.sCapitolIcon .. c.sOccFamilyName .. c.ullOccFamilyId:ToString() .. ' ' .. S(c)",
       "ok:23200230 CapitolFlagholder68 2: large/21/7 small/20/5 2: large/21 small/20"},
      {"a capitol filled twice; nil texts leave their fields",
       "local c = G.AxCapitolInfo() c.sCapitolName = 'kept' c:SetValue(CP, nil, nil) c:SetValue(CP, nil, nil) "
       "return c:GetSignFamilyCount() .. c:GetAttackFamilyCount() .. c.sCapitolName .. '[' .. c.sCapitolIcon .. ']' .. "
       "c:GetSignFamilyMoney(2) .. '[' .. c:GetSignFamilyName(4) .. ']' .. c:GetSignFamilyMoney(-1)",
       "ok:44kept[]7[]0"},
      {"the capitol's close time refuses a negative number", "G.AxCapitolInfo().uiSignCloseTime = -1",
       "err:number must not be negative"},
  });
}

// Sizes: a negative count empties a group, one past 64 is refused with its bound and changes
// nothing (a count of 4e9 reaches the record as a negative int).
TEST_F(GameScriptWarArenaScarRecords, ListSizesPastTheBoundAreRefusedAndLeaveTheLists) {
  // F is a global so that it survives from chunk to chunk, which makes the order of these rows
  // matter. Sign-ups are set to 2 and then 65 is refused; attackers are set to 1 and then the
  // largest int is refused; the next row reads "21", showing the earlier sizes held. The last row
  // then empties both groups of the same object.
  Check({
      {"the bound itself", "local f = G.AxFortInfo() f:SetSignupGuildSize(64) f:SetAttackGuildSize(64) "
                           "return f:GetSignFamilyCount() .. f:GetAttackFamilyCount()",
       "ok:6464"},
      {"one past the bound", "F = G.AxFortInfo() F:SetSignupGuildSize(2) F:SetSignupGuildSize(65)",
       "err:Error in SetSignupGuildSize: 65 families asked, at most 64"},
      {"the largest int", "F:SetAttackGuildSize(1) F:SetAttackGuildSize(2147483647)",
       "err:Error in SetAttackGuildSize: 2147483647 families asked, at most 64"},
      {"both groups as they were", "return F:GetSignFamilyCount() .. F:GetAttackFamilyCount()", "ok:21"},
      {"4e9 and negative counts empty", "F:SetSignupGuildSize(4e9) F:SetAttackGuildSize(-5) "
                                        "return F:GetSignFamilyCount() .. F:GetAttackFamilyCount()",
       "ok:00"},
  });
}

TEST_F(GameScriptWarArenaScarRecords, WarRecordMessagesNameTheMembersAndTheProtocolRecords) {
  FORT_INFO fort = SampleFort();
  const std::unique_ptr<CAPITOL_SYNC_PRO> capitol = SignedCapitol();
  Push(&fort, "FI");
  Push(capitol.get(), "CP");
  // The object counts as argument 1, so the first value a script passes is arg 2, and SetValue
  // with two values reports 3 of 4. Nil for a reference and a plain type mismatch name only the
  // member, while a wrong object or pointer type names class and member, as in
  // AxFortInfo_SetValue. Setters are fetched from the metatable's '.set' table because ordinary
  // assignment would pick the setter of the object's own class and never meet a foreign one.
  Check({
      {"nil for the fort record", "G.AxFortInfo():SetValue(nil, 1, 'a', 'b')",
       "err:Error in SetValue (arg 2), expected 'FORT_INFO &' got 'nil'"},
      {"nil for the capitol record", "G.AxCapitolInfo():SetValue(nil, 'a', 'b')",
       "err:Error in SetValue (arg 2), expected 'CAPITOL_SYNC_PRO &' got 'nil'"},
      {"a capitol record for a fort", "G.AxFortInfo():SetValue(CP, 1, nil, nil)",
       "err:Error in AxFortInfo_SetValue (arg 2), expected 'FORT_INFO *' got 'CAPITOL_SYNC_PRO *'"},
      {"SetValue's count", "G.AxCapitolInfo():SetValue(CP, 'a')", "err:Error in SetValue expected 4..4 args, got 3"},
      {"the map id's type", "G.AxFortInfo():SetValue(FI, 'x', nil, nil)",
       "err:Error in SetValue (arg 3), expected 'int' got 'string'"},
      {"a getter's count", "G.AxFortInfo():GetSignFamilyName()", "err:Error in GetSignFamilyName expected 2..2 args, got 1"},
      {"a getter's object", "local f = G.AxFortInfo() f.GetSignFamilyName(G.AxCapitolInfo(), 0)",
       "err:Error in AxFortInfo_GetSignFamilyName (arg 1), expected 'AxFortInfo *' got 'AxCapitolInfo *'"},
      {"a nil object", "local f = G.AxFortInfo() f.GetSignFamilyCount(nil)",
       "err:Error in AxFortInfo_GetSignFamilyCount (arg 1), expected 'AxFortInfo *' got 'nil'"},
      {"an id set from nil", "local f = G.AxFortInfo() f:SetSignupGuildSize(1) f:SetSignupId(0, nil)",
       "err:Error in SetSignupId (arg 3), expected 'AxIdType' got 'nil'"},
      {"an attribute's type", "G.AxCapitolInfo().iSignState = 'x'", "err:Error in iSignState (arg 2), expected 'int' got 'string'"},
      {"an attribute's object", "getmetatable(G.AxCapitolInfo())['.set'].iSignState(G.AxFortInfo(), 1)",
       "err:Error in AxCapitolInfo_iSignState_set (arg 1), expected 'AxCapitolInfo *' got 'AxFortInfo *'"},
      {"a text attribute", "G.AxCapitolInfo().sDefeatFamilyName = {}",
       "err:Error in sDefeatFamilyName (arg 2), expected 'std::string const &' got 'table'"},
      {"the record types have no class", "return tostring(G.FORT_INFO) .. tostring(G.CAPITOL_SYNC_PRO) .. swig_type(FI)",
       "ok:nilnilFORT_INFO *"},
  });
}

// The arena's constructors pick their form before converting: the overload message for a form
// that is not there, then the argument checks of the chosen form.
TEST_F(GameScriptWarArenaScarRecords, ArenaRecordsBuildThroughTheirExactForms) {
  // R reads all eleven values in constructor order, so a swapped pair of arguments would show up
  // in the joined text.
  const std::string describeResult =
      "local function R(r) return table.concat({r:GetTimeout(), r:GetAllTimes(), r:GetResult(), r:GetPlayer1Name(), "
      "r:GetPlayer1Result(), r:GetPlayer1Damage(), r:GetPlayer2Name(), r:GetPlayer2Result(), r:GetPlayer2Damage(), "
      "r:GetGainScore(), tostring(r:GetHasReward())}, ',') end ";
  // Two rows expect this same text: a number where the boolean belongs and a table where a name
  // belongs both fail while the form is being chosen, before any argument is converted.
  const std::string resultInfoMessage =
      "err:Wrong arguments for overloaded function 'new_ArenaResultInfo'\n  Possible C/C++ prototypes are:\n"
      "    ArenaResultInfo()\n"
      "    ArenaResultInfo(int,int,ArenaResultType,char const *,ArenaResultType,int,char const *,ArenaResultType,int,int,"
      "bool)\n";
  // Choosing a form checks the kind of value, not its range. A negative number matches an unsigned
  // parameter and fails only on conversion, giving "number must not be negative" instead of the
  // prototype list. Nil is accepted as a name and reads back empty, and a number is accepted as
  // text, so the 12 in the row of five comes back as "12". Constructors with a single form have
  // nothing to choose between and report the argument count; those rows run under pcall so that
  // one string can collect every message.
  Check({
      {"a new result", describeResult + "return R(G.ArenaResultInfo())", "ok:0,1800,1,,1,0,,2,0,0,false"},
      {"eleven arguments ending in a number", "G.ArenaResultInfo(1, 2, 3, 'a', 1, 4, 'b', 2, 5, 6, 1)", resultInfoMessage},
      {"eleven arguments ending in a boolean",
       describeResult + "return R(G.ArenaResultInfo(1, 2, 3, 'a', 1, 4, nil, 2, 5, 6, true))", "ok:1,2,3,a,1,4,,2,5,6,true"},
      {"a table for a name", "G.ArenaResultInfo(1, 2, 3, {}, 1, 4, 'b', 2, 5, 6, true)", resultInfoMessage},
      {"a new result row", "local r = G.ArenaResultItem() return r:GetFinishTime() .. '[' .. r:GetAres1Name() .. ']' .. "
                           "r:GetAres1Result() .. '[' .. r:GetAres2Name() .. ']' .. r:GetAres2Result()",
       "ok:0[]3[]3"},
      {"a result row of five", "local r = G.ArenaResultItem(4294967295, 'a', 1, 12, 4) "
                               "return r:GetFinishTime() .. r:GetAres1Name() .. r:GetAres1Result() .. r:GetAres2Name() .. "
                               "r:GetAres2Result()",
       "ok:4294967295a1124"},
      {"four arguments to a result row", "G.ArenaResultItem(1, 'a', 1, 'b')",
       "err:Wrong arguments for overloaded function 'new_ArenaResultItem'\n  Possible C/C++ prototypes are:\n"
       "    ArenaResultItem()\n    ArenaResultItem(unsigned int,char const *,ArenaResultType,char const *,ArenaResultType)\n"},
      {"a negative finish time", "G.ArenaResultItem(-1, 'a', 1, 'b', 2)", "err:number must not be negative"},
      {"a signed row with a nil name", "local s = G.ArenaSignedItem(7, nil, 4294967295, 2, 3) "
                                       "return s:GetIndex() .. '[' .. s:GetName() .. ']' .. s:GetWinTimes() .. "
                                       "s:GetLoseTimes() .. s:GetScore()",
       "ok:7[]429496729523"},
      {"a new signed row", "local s = G.ArenaSignedItem() return s:GetIndex() .. '[' .. s:GetName() .. ']' .. "
                           "s:GetWinTimes() .. s:GetLoseTimes() .. s:GetScore()",
       "ok:0[]000"},
      {"a negative first argument", "G.ArenaSignedItem(-1, 'a', 1, 1, 1)", "err:number must not be negative"},
      {"a negative score", "G.ArenaSignedItem(1, 'a', 1, 1, -1)", "err:number must not be negative"},
      {"a name that is a table", "G.ArenaSignedItem(1, {}, 1, 1, 1)",
       "err:Wrong arguments for overloaded function 'new_ArenaSignedItem'\n  Possible C/C++ prototypes are:\n"
       "    ArenaSignedItem()\n    ArenaSignedItem(unsigned int,char const *,unsigned int,unsigned int,unsigned int)\n"},
      {"a call to enter", "local e = G.ArenaEnterInfo() local s = e.m_eSelfState .. e.m_eOtherState .. e.m_nTimeOut "
                          "e.m_eSelfState = G.E_ARENA_ENTER_NO e.m_nTimeOut = 9 return s .. e.m_eSelfState .. e.m_nTimeOut",
       "ok:11039"},
      {"an enter state's type", "G.ArenaEnterInfo().m_eOtherState = 'x'",
       "err:Error in m_eOtherState (arg 2), expected 'ArenaEnterState' got 'string'"},
      {"an enter state's object", "getmetatable(G.ArenaEnterInfo())['.set'].m_eSelfState(G.ArenaRewardACCInfo(), 2)",
       "err:Error in ArenaEnterInfo_m_eSelfState_set (arg 1), expected 'ArenaEnterInfo *' got 'ArenaRewardACCInfo *'"},
      {"the constructors' counts",
       "local s = '' for _, c in ipairs({'ArenaEnterInfo()', 'ArenaRewardInfo(1)', 'ArenaRewardACCInfo(1)', "
       "'ArenaInternalInfo(1, 2)', 'ArenaEnterInfo(1)'}) do local ok, e = pcall(loadstring('return GameScript.' .. c)) "
       "s = s .. (ok and 'built' or e) .. ';' end return s",
       "ok:built;Error in ArenaRewardInfo expected 0..0 args, got 1;"
       "Error in ArenaRewardACCInfo::ArenaRewardACCInfo expected 0..0 args, got 1;"
       "Error in ArenaInternalInfo expected 3..3 args, got 2;Error in ArenaEnterInfo expected 0..0 args, got 1;"},
  });
}

// The live match keeps its actor list's length; the reward keeps copies of its entries.
TEST_F(GameScriptWarArenaScarRecords, ArenaActorsAndRewardEntriesStayWithinTheirLists) {
  // An index past the end and a negative one differ: SetActorScore(5, 9) on two actors is dropped
  // and reading index 5 gives 0, but -1 is refused because the index is unsigned. A negative actor
  // count makes an empty list. For rewards, changing e after AddAccInfo or changing the entry
  // returned by GetAccInfo leaves the stored one at type 2, id 501, number 3, and a missing index
  // gives a zeroed entry.
  Check({
      {"two actors", "local i = G.ArenaInternalInfo(30, 2, 2) i:SetActorScore(5, 9) i:SetActorName(2, 'x') "
                     "local s = i:GetLeftTime() .. i:GetState() .. i:GetActorNum() .. '[' .. i:GetActorName(2) .. ']' .. "
                     "i:GetActorScore(1) .. i:GetActorScore(5) "
                     "i:SetActorScore(1, -4) i:SetActorName(0, 'a') i:SetActorName(1, nil) "
                     "return s .. ' ' .. i:GetActorName(0) .. '[' .. i:GetActorName(1) .. ']' .. i:GetActorScore(1)",
       "ok:3022[]00 a[]-4"},
      {"a negative actor count: none", "local i = G.ArenaInternalInfo(1, 1, -3) i:SetActorName(0, 'a') "
                                       "return i:GetActorNum() .. '[' .. i:GetActorName(0) .. ']'",
       "ok:0[]"},
      {"a negative actor index", "G.ArenaInternalInfo(1, 1, 1):GetActorName(-1)", "err:number must not be negative"},
      {"the actor name's object", "local i = G.ArenaInternalInfo(1, 1, 1) i.GetActorName(G.ArenaRewardInfo(), 0)",
       "err:Error in ArenaInternalInfo_GetActorName (arg 1), expected 'ArenaInternalInfo *' got 'ArenaRewardInfo *'"},
      {"a new reward", "local r = G.ArenaRewardInfo() local e = r:GetAccInfo(0) "
                       "return r:GetMoneyType() .. r:GetMoneyNum() .. r:GetAccInfoNum() .. e.iType .. e.iId .. e.iNum",
       "ok:000000"},
      {"an added entry is a copy, a read one another",
       "local r = G.ArenaRewardInfo() local e = G.ArenaRewardACCInfo() e.iType = 2 e.iId = 501 e.iNum = 3 r:AddAccInfo(e) "
       "e.iNum = 9 local got = r:GetAccInfo(0) got.iId = 7 r:SetMoneyType(1) r:SetMoneyNum(-50) "
       "return r:GetAccInfoNum() .. ' ' .. r:GetAccInfo(0).iType .. r:GetAccInfo(0).iId .. r:GetAccInfo(0).iNum .. ' ' .. "
       "r:GetAccInfo(1).iId .. ' ' .. r:GetMoneyType() .. r:GetMoneyNum()",
       "ok:1 25013 0 1-50"},
      {"nil for an entry", "G.ArenaRewardInfo():AddAccInfo(nil)",
       "err:Error in AddAccInfo (arg 2), expected 'ArenaRewardACCInfo' got 'nil'"},
      {"a result kind past the four", "local r = G.GetResultAwardInfo(1, 5) return r:GetMoneyNum() .. r:GetAccInfoNum()",
       "ok:00"},
  });
}

// The arrangement and the live state reach "FireEvent" as records of their own.
TEST_F(GameScriptWarArenaScarRecords, ArenaEventsHandOutTheirOwnRecords) {
  // Calls recorded before this point are dropped, so the lookups below can find only events raised
  // by the two handlers; if clearing failed, their results would mean nothing.
  ASSERT_TRUE(world.scripts.Recorder().Clear());
  uint8_t arrange[12] = {};
  // The timeout sits at byte 8 of the 12-byte message, little-endian. The bytes before it stay
  // zero, and the record still shows 1 and 1 for its two states, the values a new ArenaEnterInfo
  // has.
  PutLeU32(arrange, 8, 25);
  GetArenaSystem()->OnArrange(NetMsgBody(arrange, int(sizeof arrange)));
  // The live state: 40 seconds left, state 2, a count of 5 that the record's two entries hold.
  uint8_t live[4 + 12 + 2 * 36] = {};
  PutLeU32(live, 0, 2);
  PutLeU32(live, 4, 40);
  PutLeU32(live, 8, 2);
  // The message claims five actors but carries two, and the resulting record must report 2, not
  // read on past the buffer.
  PutLeU32(live, 12, 5);
  // Each actor takes 36 bytes, a 32-byte name and then a 4-byte score. The first starts at 16 with
  // its score at 48, the second at 52 with its score at 84, which ends exactly at the buffer's 88
  // bytes.
  std::memcpy(live + 16, "first", 5);
  PutLeU32(live, 16 + 32, 70);
  std::memcpy(live + 16 + 36, "second", 6);
  PutLeU32(live, 16 + 36 + 32, 90);
  GetArenaSystem()->OnFight(NetMsgBody(live, int(sizeof live)));
  // E returns the record passed with the first event of the given name, or nil if that event was
  // never raised, in which case the row fails.
  const std::string find = "local function E(name) for _, c in ipairs(LuaRecorder.calls) do "
                           "if c[1] == name then return c[2] end end end ";
  // The records are read after both handlers have returned, so they must not depend on anything
  // that ended with the handlers. "4022" is 40 seconds left, state 2 and 2 actors.
  Check({
      {"the arrangement", find + "local e = E('ArenaArrangeNotify') "
                                 "return swig_type(e) .. ' ' .. e.m_eSelfState .. e.m_eOtherState .. ' ' .. e.m_nTimeOut",
       "ok:ArenaEnterInfo * 11 25"},
      {"the live state", find + "local i = E('ArenaInternalUpdated') "
                                "return swig_type(i) .. ' ' .. i:GetLeftTime() .. i:GetState() .. i:GetActorNum() .. ' ' .. "
                                "i:GetActorName(0) .. i:GetActorScore(0) .. i:GetActorName(1) .. i:GetActorScore(1)",
       "ok:ArenaInternalInfo * 4022 first70second90"},
  });
}

TEST_F(GameScriptWarArenaScarRecords, ScarStatesAreCopiesAndComeFromTheScriptsInIndexOrder) {
  // Points pass by value in both directions: setting p.x to 5 leaves imagePos.x at 0, and changing
  // q after the assignment leaves textPos at 3, 4. To change one coordinate a script has to assign
  // a whole point. The doubled backslash reaches Lua as the escape \0, and the length of 3 shows
  // that the image name is stored by length, not cut at the zero byte.
  Check({
      {"a new state", "local s = G.ScarInfo() return table.concat({s.nMaxState, '[' .. s.szImage .. ']', s.imagePos.x, "
                      "s.imagePos.y, s.textPos.x, s.textPos.y}, ',')",
       "ok:-1,[],0,0,0,0"},
      {"a read point is a copy; a whole point is stored",
       "local s = G.ScarInfo() local p = s.imagePos p.x = 5 local before = s.imagePos.x "
       "local q = G.GePoint() q.x = 3 q.y = 4 s.textPos = q q.x = 8 return before .. ' ' .. s.textPos.x .. s.textPos.y",
       "ok:0 34"},
      {"an image name with a zero byte", "local s = G.ScarInfo() s.szImage = 'a\\0b' return #s.szImage", "ok:3"},
      {"nil for a point", "G.ScarInfo().textPos = nil", "err:Error in textPos (arg 2), expected 'GePoint const &' got 'nil'"},
      {"a table for the image", "G.ScarInfo().szImage = {}",
       "err:Error in szImage (arg 2), expected 'std::string const &' got 'table'"},
      {"the constructor's count", "G.ScarInfo(1)", "err:Error in ScarInfo expected 0..0 args, got 1"},
      {"an attribute's object", "getmetatable(G.ScarInfo())['.get'].szImage(G.GePoint())",
       "err:Error in ScarInfo_szImage_get (arg 1), expected 'ScarInfo *' got 'GePoint *'"},
  });

  // Three states: bound 10, a number for index 1, then bound 5; a failing call at index 3.
  std::vector<std::pair<std::string, std::string>> errors;
  // The reporter is passed as a plain function pointer, so its lambda cannot capture the local
  // list. It reaches the list through this static pointer, which is set anew on every run because
  // errors is a new object each time.
  static std::vector<std::pair<std::string, std::string>>* reported = nullptr;
  reported = &errors;
  // This script function supplies the number of states, so LoadStates asks for indexes 0 to 3.
  ASSERT_TRUE(world.scripts.Recorder().Define("GetActorScarStateNum", "4"));
  // The function covers three outcomes: a proper ScarInfo for 0 and 2, a wrong type for 1 and an
  // error for 3. Level 0 in error keeps Lua from adding a position, so the reported text is
  // exactly "no state". The call is recorded first, so the failing index is logged as well. The
  // closing return 1 gives Eval a value to compare.
  ASSERT_EQ(Eval("function GetActorScarInfo(i) LuaRecorder.Record('GetActorScarInfo', i) "
                 "if i == 1 then return 7 end if i == 3 then error('no state', 0) end "
                 "local s = GameScript.ScarInfo() s.nMaxState = i == 0 and 10 or 5 s.szImage = 'state' .. i return s end "
                 "return 1"),
            "ok:1");
  AxScarSystem scars;
  // The reporter has to be in place before LoadStates, since the error is raised during that call.
  SetLuaCallErrorReporter([](const char* function, const char* error) { reported->emplace_back(function, error); });
  scars.LoadStates();
  // The usual reporter goes back at once, because the lambda writes to a list that ends with this
  // test; a later script error would otherwise go through a dangling pointer.
  SetLuaCallErrorReporter(&ReportLuaCallError);
  std::vector<std::string> states;
  for (const ScarInfo& s : scars.GetStates()) states.push_back(std::to_string(s.nMaxState) + " " + s.szImage);
  // A bad answer still takes its slot: index 1 returned a number and index 3 raised an error, and
  // both hold a default ScarInfo with bound -1 and no image. Positions in the list therefore keep
  // matching the script's indexes.
  EXPECT_EQ(states, (std::vector<std::string>{"10 state0", "-1 ", "5 state2", "-1 "}));
  std::vector<double> asked;
  for (const LuaRecorder::Call& c : world.scripts.Recorder().Calls("GetActorScarInfo")) asked.push_back(c.args.at(0).number);
  EXPECT_EQ(asked, (std::vector<double>{0, 1, 2, 3}));
  // Only the raised error is reported; the number returned for index 1 becomes a default state
  // without any message.
  EXPECT_EQ(errors, (std::vector<std::pair<std::string, std::string>>{{"GetActorScarInfo", "no state"}}));
  // The first entry whose bound is above the value.
  const struct {
    int32_t value;
    const char* image;
  } picks[] = {{3, "state0"}, {9, "state0"}, {-5, "state0"}, {10, "none"}};
  // The bounds in order are 10, -1, 5, -1. For 3 both 10 and 5 are above it, but the first in list
  // order wins, not the closest, so the answer is state0. The comparison is strict: 10 is not
  // above 10, so that value finds nothing and FindState returns null, shown here as "none".
  for (const auto& p : picks) {
    const ScarInfo* found = scars.FindState(p.value);
    EXPECT_EQ(found ? found->szImage : std::string("none"), p.image) << p.value;
  }
}

// The members' prototypes: count errors name the member, conversions the class and member.
TEST(GameScriptWarArenaScarList, TheRecordClassesHoldTheCommittedPrototypes) {
  const struct {
    const char* cls;
    const char* member;  // "" for the constructor
    // One prototype per form in declaration order, so an overloaded constructor such as
    // ArenaResultItem's lists two.
    std::vector<std::string> protos;
  } rows[] = {
      {"AxFortInfo", "", {"AxFortInfo()"}},
      {"AxFortInfo", "SetValue", {"SetValue(AxFortInfo *,FORT_INFO &,int,char const *,char const *)"}},
      {"AxFortInfo", "GetSignFamilyMoney", {"GetSignFamilyMoney(AxFortInfo *,int)"}},
      {"AxFortInfo", "SetSignupId", {"SetSignupId(AxFortInfo *,int,AxIdType)"}},
      {"AxFortInfo", "SetAttackerName", {"SetAttackerName(AxFortInfo *,int,char const *)"}},
      {"AxCapitolInfo", "SetValue", {"SetValue(AxCapitolInfo *,CAPITOL_SYNC_PRO &,char const *,char const *)"}},
      {"AxCapitolInfo", "GetSignFamilyMoney", {"GetSignFamilyMoney(AxCapitolInfo *,int)"}},
      {"ArenaResultItem", "", {"ArenaResultItem()", "ArenaResultItem(unsigned int,char const *,ArenaResultType,char const *,ArenaResultType)"}},
      {"ArenaRewardACCInfo", "", {"ArenaRewardACCInfo::ArenaRewardACCInfo()"}},
      {"ArenaInternalInfo", "", {"ArenaInternalInfo(unsigned int,int,int)"}},
      {"ArenaInternalInfo", "SetActorScore", {"SetActorScore(ArenaInternalInfo *,unsigned int,int)"}},
      {"ArenaRewardInfo", "AddAccInfo", {"AddAccInfo(ArenaRewardInfo *,ArenaRewardACCInfo)"}},
      {"ArenaRewardInfo", "GetAccInfo", {"GetAccInfo(ArenaRewardInfo const *,unsigned int)"}},
      {"ScarInfo", "", {"ScarInfo()"}},
  };
  // The declaration is read directly, without running any Lua, which is why this test does without
  // the fixture.
  const ScriptBindModuleDecl& decl = GameScriptModuleDecl();
  for (const auto& row : rows) {
    // The trace adds the class and member to a failure message, since all the rows share the same
    // assertions.
    SCOPED_TRACE(std::string(row.cls) + "." + row.member);
    const ScriptBindModuleDecl::ClassDecl* cls = nullptr;
    for (const auto& c : decl.Classes())
      if (c.luaName == row.cls) cls = &c;
    // The pointer is dereferenced on the next line, so a missing class has to stop the test here
    // instead of merely being noted.
    ASSERT_NE(cls, nullptr);
    const ScriptBindEntry* entry = cls->constructor;
    if (*row.member) {
      // Clearing the entry first matters: if the method is not found, the null check below fails,
      // where otherwise the constructor's prototypes would be compared with the method's.
      entry = nullptr;
      for (const auto& [name, e] : cls->methods)
        if (name == row.member) entry = e;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(bindingtest::Prototypes(*entry), row.protos);
  }
}

}  // namespace war_arena_scar_records_test
