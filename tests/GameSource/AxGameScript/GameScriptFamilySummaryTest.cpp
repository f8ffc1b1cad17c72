// The family's fixed-layout records and its message reader as scripts use them on the script test
// world's host: the registered prototypes; new records at zero, the mineral pair and the summary's
// arrays inside their capacities, copies in both directions, the fixed texts cut at their
// arrays; the reader's pops over known bytes; and the tournament answer (9639) handed to the
// scripts as an owned reader at its start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/FamilyHandlers.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "lua.h"
#include "net/NetSystem.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace gamescriptfamilysummary {

using bindingtest::LuaCase;

// Each row starts with the script-side name and goes on with the prototypes expected for it.
// UNION_INFO_MSG has three because its constructor is overloaded. The overload errors checked in
// the reader test print the same three in the same order, so a change to the constructor's forms
// has to be made in both places.
const std::vector<std::vector<const char*>> kFunctions = {
    {"LUA_FAMILY_DEFENCE_CONFIG_RSP", "LUA_FAMILY_DEFENCE_CONFIG_RSP::LUA_FAMILY_DEFENCE_CONFIG_RSP()"},
    {"LUA_FAMILY_INSTANCE_INFO", "LUA_FAMILY_INSTANCE_INFO::LUA_FAMILY_INSTANCE_INFO()"},
    {"LUA_FAMILY_FORT_INFO", "LUA_FAMILY_FORT_INFO::LUA_FAMILY_FORT_INFO()"},
    {"LUA_FAMILY_CAPITOL_INFO", "LUA_FAMILY_CAPITOL_INFO::LUA_FAMILY_CAPITOL_INFO()"},
    {"LUA_FAMILY_TOTEM_INFO", "LUA_FAMILY_TOTEM_INFO::LUA_FAMILY_TOTEM_INFO()"},
    {"LUA_FAMILY_SKILL_INFO", "LUA_FAMILY_SKILL_INFO::LUA_FAMILY_SKILL_INFO()"},
    {"UNION_INFO_MSG", "UNION_INFO_MSG()", "UNION_INFO_MSG(UNION_INFO_MSG const *)", "UNION_INFO_MSG(BYTE *,int)"},
};

// Rows are keyed as type, dot, member. The parameter types explain results checked further down:
// char [255] keeps 254 bytes and its zero, unsigned int makes dwSkill_level refuse -1 while the
// int dwCapitol_count takes -3, and records passed by value cannot be nil. This is not a complete
// list of members: GetInstanceInfo and GetTotemInfo are called by the tests but have no row.
const std::vector<std::vector<const char*>> kMembers = {
    {"LUA_FAMILY_DEFENCE_CONFIG_RSP.iWave_cont_all", "iWave_cont_all(LUA_FAMILY_DEFENCE_CONFIG_RSP *,int)"},
    {"LUA_FAMILY_DEFENCE_CONFIG_RSP.SetMineralReq", "SetMineralReq(LUA_FAMILY_DEFENCE_CONFIG_RSP *,int,int)"},
    {"LUA_FAMILY_DEFENCE_CONFIG_RSP.GetMineralReq", "GetMineralReq(LUA_FAMILY_DEFENCE_CONFIG_RSP *,int)"},
    {"LUA_FAMILY_INSTANCE_INFO.ullRid", "ullRid(LUA_FAMILY_INSTANCE_INFO *,AxIdType const &)"},
    {"LUA_FAMILY_INSTANCE_INFO.dwMap_id", "dwMap_id(LUA_FAMILY_INSTANCE_INFO *,int)"},
    {"LUA_FAMILY_FORT_INFO.dwFort_id", "dwFort_id(LUA_FAMILY_FORT_INFO *,int)"},
    {"LUA_FAMILY_CAPITOL_INFO.dwCapitol_tid", "dwCapitol_tid(LUA_FAMILY_CAPITOL_INFO *,int)"},
    {"LUA_FAMILY_TOTEM_INFO.ullInstance_rid", "ullInstance_rid(LUA_FAMILY_TOTEM_INFO *,AxIdType const &)"},
    {"LUA_FAMILY_TOTEM_INFO.dwCd_time", "dwCd_time(LUA_FAMILY_TOTEM_INFO *,int)"},
    {"LUA_FAMILY_SKILL_INFO.dwSkill_level", "dwSkill_level(LUA_FAMILY_SKILL_INFO *,unsigned int)"},
    {"LUA_FAMILY_MINI_INFO.ullFamily_rid", "ullFamily_rid(LUA_FAMILY_MINI_INFO *,AxIdType const &)"},
    {"LUA_FAMILY_MINI_INFO.szFamily_name", "szFamily_name(LUA_FAMILY_MINI_INFO *,char [255])"},
    {"LUA_FAMILY_MINI_INFO.szScar_flag_name", "szScar_flag_name(LUA_FAMILY_MINI_INFO *,char [3])"},
    {"LUA_FAMILY_MINI_INFO.dwCapitol_count", "dwCapitol_count(LUA_FAMILY_MINI_INFO *,int)"},
    {"LUA_FAMILY_MINI_INFO.SetFortInfo", "SetFortInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_FORT_INFO)"},
    {"LUA_FAMILY_MINI_INFO.GetFortInfo", "GetFortInfo(LUA_FAMILY_MINI_INFO *,int)"},
    {"LUA_FAMILY_MINI_INFO.SetCapitolInfo", "SetCapitolInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_CAPITOL_INFO)"},
    {"LUA_FAMILY_MINI_INFO.GetCapitolInfo", "GetCapitolInfo(LUA_FAMILY_MINI_INFO *,int)"},
    {"LUA_FAMILY_MINI_INFO.SetBuildingLv", "SetBuildingLv(LUA_FAMILY_MINI_INFO *,int,int)"},
    {"LUA_FAMILY_MINI_INFO.GetBuildingLv", "GetBuildingLv(LUA_FAMILY_MINI_INFO *,int)"},
    {"LUA_FAMILY_MINI_INFO.SetSkillInfo", "SetSkillInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_SKILL_INFO)"},
    {"LUA_FAMILY_MINI_INFO.GetSkillInfo", "GetSkillInfo(LUA_FAMILY_MINI_INFO *,int)"},
    {"LUA_FAMILY_MINI_INFO.SetInstanceInfo", "SetInstanceInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_INSTANCE_INFO)"},
    {"LUA_FAMILY_MINI_INFO.SetTotemInfo", "SetTotemInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_TOTEM_INFO)"},
    {"UNION_INFO_MSG.SetData", "SetData(UNION_INFO_MSG *,BYTE *,int)"},
    {"UNION_INFO_MSG.ReadSize", "ReadSize(UNION_INFO_MSG *)"},
    {"UNION_INFO_MSG.SizeRemain", "SizeRemain(UNION_INFO_MSG *)"},
    {"UNION_INFO_MSG.Begin", "Begin(UNION_INFO_MSG *)"},
    {"UNION_INFO_MSG.PopAsChar", "PopAsChar(UNION_INFO_MSG *)"},
    {"UNION_INFO_MSG.PopAsWord", "PopAsWord(UNION_INFO_MSG *)"},
    {"UNION_INFO_MSG.PopAsInt", "PopAsInt(UNION_INFO_MSG *)"},
    {"UNION_INFO_MSG.PopAsString", "PopAsString(UNION_INFO_MSG *,int)"},
    {"UNION_INFO_MSG.PopAsUID", "PopAsUID(UNION_INFO_MSG *)"},
};

TEST(GameScriptFamilySummaryList, TheRegisteredTablesHoldTheCommittedNamesAndPrototypes) {
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  // Kept in a local because it is consulted twice, first for the names that must be present and
  // then for two that must not. The two counts below cannot be negative, so their sum is 0 only
  // when both names are absent.
  const auto members = bindingtest::RegisteredMembers();
  bindingtest::ExpectListed(kMembers, members);
  // The reader has methods only: the old kind and used fields are gone.
  EXPECT_EQ(members.count("UNION_INFO_MSG.kind") + members.count("UNION_INFO_MSG.used"), 0u);
}

// Each test gets a new fixture object, so records, globals and reader positions set up by one test
// are not relied on by another. The using line is needed because ::testing::Test has a private Run
// of its own: without it the name would be ambiguous between the two bases and calls to Run would
// not compile.
class GameScriptFamilySummary : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;
  // Runs after the world member has been constructed. The script manager's instance is requested
  // first, then the bindings are opened on the Lua state, and only then is the short name set.
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Drops whatever opening the module left on the stack, so every test begins with an empty one.
    lua_settop(L(), 0);
    // The snippets reach the bindings through this global G. It has to be set after the module is
    // opened, since it copies the reference GameScript holds at that moment; if that were nil,
    // every G lookup in the snippets would fail.
    Run("G = GameScript");
  }
  // gtest calls this before the fixture's members are destroyed, so the world still exists while
  // the stack is emptied.
  void TearDown() override { lua_settop(L(), 0); }

  scriptworld::ScriptTestWorld world{{"FireEvent"}};
};

// The expected text is "ok:" with the snippet's returned value, or "err:" with the error message.
// In Lua, + binds tighter than .., so a row of fields is summed first and the sum is joined as one
// number, while values joined by .. appear as neighbouring digits. In the mineral case "56006"
// reads as index 0 giving 5, 1 giving 6, 2 and -1 giving 0, and 1.9 cut to 1 giving 6.
TEST_F(GameScriptFamilySummary, RecordsStartAtZeroAndTheArraysCopyInAndOutWithinTheirCapacities) {
  // Lua source put in front of the snippets that need a filled fort record. The function is local,
  // so it exists only in a snippet that starts with this text, and the closing space keeps its
  // "end" apart from the word that follows.
  const std::string fort = "local function fort(id, income) local f = G.LUA_FAMILY_FORT_INFO() f.dwFort_id = id "
                           "f.iIncome = income return f end ";
  // These snippets build their own records, so their order does not matter. Some results worked
  // through: 'a' plus a two-byte character is 3 bytes, 2 fit, and keeping them would split the
  // character, so 1 remains; 130 such characters are 260 bytes, of which 254, or 127 whole
  // characters, stay. AxIdType(5, 1) takes the high half first: 5 * 4294967296 + 1 = 21474836481,
  // and Plus on the fetched id leaves the field alone. A stored dwFort_count of 12 does not widen
  // the array, so fort 11 still reads as zero.
  Check({
      // New records read 0 everywhere.
      {"local d = G.LUA_FAMILY_DEFENCE_CONFIG_RSP() return d.iRet + d.iLevel + d.iWave_count + d.iMoney_req + "
       "d.iMonster_money + d.iMonster_cont + d.iWave_money + d.iWave_cont_all + d.iFinal_money + d.iFinal_cont_all .. "
       "'/' .. d:GetMineralReq(0) .. d:GetMineralReq(1)",
       "ok:0/00"},
      {"local f, c = G.LUA_FAMILY_FORT_INFO(), G.LUA_FAMILY_CAPITOL_INFO() return f.dwFort_id + f.dwMap_id + "
       "f.iOccupied_time + f.iNext_war_time + f.iWar_lasting + f.iIncome + f.iCoalman_count + c.dwCapitol_tid + "
       "c.dwMap_id + c.iOccupied_time + c.iNext_war_time + c.iWar_lasting .. G.LUA_FAMILY_INSTANCE_INFO().ullRid:ToString()",
       "ok:00"},
      {"local i = G.LUA_FAMILY_MINI_INFO() return '[' .. i.szFamily_name .. i.szScar_flag_name .. ']' .. i.iSkill_num .. "
       "i:GetSkillInfo(0).dwSkill_type .. i:GetBuildingLv(0)",
       "ok:[]000"},
      // The mineral pair: index taken unsigned below 2, truncated toward zero.
      {"local d = G.LUA_FAMILY_DEFENCE_CONFIG_RSP() d:SetMineralReq(0, 5) d:SetMineralReq(1, 6) d:SetMineralReq(2, 7) "
       "d:SetMineralReq(-1, 8) return d:GetMineralReq(0) .. d:GetMineralReq(1) .. d:GetMineralReq(2) .. "
       "d:GetMineralReq(-1) .. d:GetMineralReq(1.9)",
       "ok:56006"},
      // Forts 0..9, building levels 0..15, skills 0..7; other indexes ignored, zero records read.
      {fort + "local i = G.LUA_FAMILY_MINI_INFO() i:SetFortInfo(9, fort(3, 40)) i:SetFortInfo(10, fort(4, 1)) "
              "i:SetFortInfo(-1, fort(5, 1)) local g, z = i:GetFortInfo(9), i:GetFortInfo(10) "
              "return g.dwFort_id .. '/' .. g.iIncome .. ' ' .. z.dwFort_id + z.dwMap_id + z.iOccupied_time + "
              "z.iNext_war_time + z.iWar_lasting + z.iIncome + z.iCoalman_count .. ' ' .. i:GetFortInfo(-1).dwFort_id",
       "ok:3/40 0 0"},
      {"local i = G.LUA_FAMILY_MINI_INFO() i:SetBuildingLv(15, 3) i:SetBuildingLv(16, 4) "
       "return i:GetBuildingLv(15) .. i:GetBuildingLv(16) .. i:GetBuildingLv(-1)",
       "ok:300"},
      {"local i = G.LUA_FAMILY_MINI_INFO() local s = G.LUA_FAMILY_SKILL_INFO() s.dwSkill_type, s.dwSkill_level = 2, 9 "
       "i:SetSkillInfo(7, s) i:SetSkillInfo(8, s) local z = i:GetSkillInfo(8) "
       "return i:GetSkillInfo(7).dwSkill_level .. ' ' .. z.dwSkill_type .. z.dwSkill_level",
       "ok:9 00"},
      {"local i = G.LUA_FAMILY_MINI_INFO() local c = G.LUA_FAMILY_CAPITOL_INFO() c.dwCapitol_tid = 7 "
       "i:SetCapitolInfo(9, c) i:SetCapitolInfo(10, c) return i:GetCapitolInfo(9).dwCapitol_tid .. i:GetCapitolInfo(10).dwCapitol_tid",
       "ok:70"},
      // Copies both ways: the script's record and the stored element stay apart.
      {fort + "local i = G.LUA_FAMILY_MINI_INFO() local f = fort(3, 40) i:SetFortInfo(2, f) f.iIncome = 99 "
              "local got = i:GetFortInfo(2) got.iIncome = 77 return i:GetFortInfo(2).iIncome .. ' ' .. got.iIncome",
       "ok:40 77"},
      // Instance and totem entries are copied too: the script keeps its record; indexes 10 and 2 (and
      // -1) change nothing.
      {"local i = G.LUA_FAMILY_MINI_INFO() local e = G.LUA_FAMILY_INSTANCE_INFO() e.iState = 4 i:SetInstanceInfo(9, e) "
       "e.iState = 9 i:SetInstanceInfo(10, e) local t = G.LUA_FAMILY_TOTEM_INFO() t.iPos_x = 3 i:SetTotemInfo(1, t) "
       "t.iPos_x = 8 i:SetTotemInfo(2, t) i:SetTotemInfo(-1, t) return i:GetInstanceInfo(9).iState .. e.iState .. ' ' .. "
       "i:GetInstanceInfo(10).iState .. ' ' .. i:GetTotemInfo(1).iPos_x .. t.iPos_x .. ' ' .. i:GetTotemInfo(0).iPos_x .. "
       "i:GetTotemInfo(2).iPos_x",
       "ok:49 0 38 00"},
      {"G.LUA_FAMILY_MINI_INFO():SetInstanceInfo(0, G.LUA_FAMILY_TOTEM_INFO())",
       "err:Error in LUA_FAMILY_MINI_INFO_SetInstanceInfo (arg 3), expected 'LUA_FAMILY_INSTANCE_INFO *' got "
       "'LUA_FAMILY_TOTEM_INFO *'"},
      {"G.LUA_FAMILY_MINI_INFO():SetTotemInfo(0)", "err:Error in SetTotemInfo expected 3..3 args, got 2"},
      {"G.LUA_FAMILY_INSTANCE_INFO(1)", "err:Error in LUA_FAMILY_INSTANCE_INFO::LUA_FAMILY_INSTANCE_INFO expected 0..0 args, got 1"},
      {"G.LUA_FAMILY_TOTEM_INFO(1)", "err:Error in LUA_FAMILY_TOTEM_INFO::LUA_FAMILY_TOTEM_INFO expected 0..0 args, got 1"},
      {"G.SCRIPT_EXPORT_FAMILY_MONSTER(1)",
       "err:Error in SCRIPT_EXPORT_FAMILY_MONSTER::SCRIPT_EXPORT_FAMILY_MONSTER expected 0..0 args, got 1"},
      {"local t = G.LUA_FAMILY_TOTEM_INFO() local m = G.SCRIPT_EXPORT_FAMILY_MONSTER() "
       "return t.ullInstance_rid:ToString() .. '[' .. m.name .. m.desc .. ']'",
       "ok:0[]"},
      // The counts stay whatever scripts store.
      {"local i = G.LUA_FAMILY_MINI_INFO() i.dwFort_count = 12 i.dwCapitol_count = -3 i.iSkill_num = 40 "
       "return i.dwFort_count .. ' ' .. i.dwCapitol_count .. ' ' .. i.iSkill_num .. ' ' .. i:GetFortInfo(11).dwFort_id",
       "ok:12 -3 40 0"},
      // Fixed texts: 254 and 2 bytes kept, cut on a character boundary.
      {"local i = G.LUA_FAMILY_MINI_INFO() i.szFamily_name = string.rep('a', 300) i.szFamily_flag_name = 'xyz' "
       "return #i.szFamily_name .. i.szFamily_flag_name",
       "ok:254xy"},
      {"local i = G.LUA_FAMILY_MINI_INFO() i.szScar_flag_name = 'a\\214\\208' i.szCreator_name = string.rep('\\214\\208', 130) "
       "return #i.szScar_flag_name .. ' ' .. #i.szCreator_name",
       "ok:1 254"},
      // Ids are AxIdType copies; nil is refused.
      {"local t = G.LUA_FAMILY_TOTEM_INFO() t.ullInstance_rid = G.AxIdType(5, 1) local id = t.ullInstance_rid "
       "id:Plus(1) return t.ullInstance_rid:ToString()",
       "ok:21474836481"},
      {"G.LUA_FAMILY_INSTANCE_INFO().ullRid = nil",
       "err:Error in ullRid (arg 2), expected 'AxIdType const &' got 'nil'"},
      // The skill level is unsigned: 4294967295 reads back, -1 is refused.
      {"local s = G.LUA_FAMILY_SKILL_INFO() s.dwSkill_level = 4294967295 return s.dwSkill_level", "ok:4294967295"},
      {"G.LUA_FAMILY_SKILL_INFO().dwSkill_level = -1", "err:number must not be negative"},
      {"G.LUA_FAMILY_MINI_INFO():SetFortInfo(0, nil)",
       "err:Error in SetFortInfo (arg 3), expected 'LUA_FAMILY_FORT_INFO' got 'nil'"},
      {"G.LUA_FAMILY_MINI_INFO():SetFortInfo(0, G.LUA_FAMILY_CAPITOL_INFO())",
       "err:Error in LUA_FAMILY_MINI_INFO_SetFortInfo (arg 3), expected 'LUA_FAMILY_FORT_INFO *' got 'LUA_FAMILY_CAPITOL_INFO *'"},
      {"G.LUA_FAMILY_FORT_INFO():GetMineralReq(0)", "err:snippet:1: attempt to call method 'GetMineralReq' (a nil value)"},
      {"local get = G.LUA_FAMILY_DEFENCE_CONFIG_RSP().GetMineralReq get(G.LUA_FAMILY_FORT_INFO(), 0)",
       "err:Error in LUA_FAMILY_DEFENCE_CONFIG_RSP_GetMineralReq (arg 1), expected 'LUA_FAMILY_DEFENCE_CONFIG_RSP *' got "
       "'LUA_FAMILY_FORT_INFO *'"},
      {"G.LUA_FAMILY_DEFENCE_CONFIG_RSP():SetMineralReq(0)", "err:Error in SetMineralReq expected 3..3 args, got 2"},
  });
}

// The readers are globals that keep their position from one snippet to the next, so the order of
// the snippets matters here. Those that reuse a reader already read from call Begin first, which
// moves the position back to 0 and keeps the bytes.
TEST_F(GameScriptFamilySummary, TheReaderPopsWithinItsBytesAndConstructsByItsThreeForms) {
  // Readers over known bytes; the tests hand them in as globals the scripts own.
  const auto give = [&](const char* name, std::vector<uint8_t> bytes) {
    // The bytes parameter is destroyed when give returns, yet the scripts pop from the reader much
    // later. The test therefore depends on this constructor taking its own copy of the data.
    auto* reader = new UNION_INFO_MSG(bytes.data(), int32_t(bytes.size()));
    // The last argument, 1, passes ownership to Lua: the garbage collector deletes the reader, so
    // C++ code must not delete it as well.
    ScriptBindPushPointer(L(), reader, *ScriptBindSlot<UNION_INFO_MSG>(), 1);
    // Pops the pushed value while naming it, so each call of give leaves the stack as it found it.
    lua_setglobal(L(), name);
  };
  // Popped as char, char, word and int: 0x01 is 1, 0xFF is -1 because chars are signed, 34 12 is
  // 0x1234 or 4660 with the low byte first, and the last four bytes are 0x12345678 or 305419896.
  // That uses all 8 bytes, so one more pop gives 0.
  give("Numbers", {0x01, 0xFF, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12});
  // Two texts, "ab" and "cd", each with its zero, 3 bytes apiece. After the first pop of 3 the
  // position is 3; asking for 4 with 3 left gives nil and does not move, so the next pop of 3
  // still finds "cd".
  give("Texts", {0x61, 0x62, 0x00, 0x63, 0x64, 0x00});
  // One byte short of an int: PopAsInt gives 0 and leaves all 3, then PopAsWord reads 01 02 as
  // 0x0201, which is 513, leaving 1.
  give("Three", {0x01, 0x02, 0x03});
  // Fifteen bytes: an id with low half 1 and high half 2, so 2 * 4294967296 + 1 = 8589934593, then
  // 7 bytes too few for a second id. Those are read as int 0x08070605 (134678021), word 0x0A09
  // (2569) and char 11.
  give("Ids", {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B});
  // Lua evaluates the entries of a table constructor in order, so the printed values follow the
  // pops one by one. Where nil is expected the result is wrapped in tostring, since joining nil
  // with .. would raise an error instead. Argument counts include the reader itself:
  // Numbers:PopAsString() passes 1, and Ids.PopAsUID(), called with a dot, passes 0.
  Check({
      {"return table.concat({Numbers:PopAsChar(), Numbers:PopAsChar(), Numbers:PopAsWord(), Numbers:PopAsInt(), "
       "Numbers:ReadSize(), Numbers:SizeRemain(), Numbers:PopAsChar()}, ' ')",
       "ok:1 -1 4660 305419896 8 0 0"},
      // Too few bytes: 0 and no move, a narrower pop then succeeds.
      {"return table.concat({Three:PopAsInt(), Three:SizeRemain(), Three:PopAsWord(), Three:SizeRemain()}, ' ')",
       "ok:0 3 513 1"},
      // Texts run to their zero within their count, which they then pass; nil when too few remain.
      {"local a = Texts:PopAsString(3) local r1 = Texts:ReadSize() local b = Texts:PopAsString(4) "
       "local r2 = Texts:ReadSize() local c = Texts:PopAsString(3) "
       "return a .. ' ' .. r1 .. ' ' .. tostring(b) .. ' ' .. r2 .. ' ' .. c .. ' ' .. Texts:SizeRemain()",
       "ok:ab 3 nil 3 cd 0"},
      {"Texts:Begin() return Texts:ReadSize() .. ' ' .. Texts:SizeRemain() .. ' ' .. Texts:PopAsString(3)", "ok:0 6 ab"},
      {"Texts:Begin() return '[' .. Texts:PopAsString(0) .. ']' .. Texts:ReadSize() .. tostring(Texts:PopAsString(-1))",
       "ok:[]0nil"},
      // A copy of a half-read reader starts at the beginning with the source's length.
      {"Numbers:Begin() Numbers:PopAsInt() local c = G.UNION_INFO_MSG(Numbers) "
       "return c:ReadSize() .. ' ' .. c:SizeRemain() .. ' ' .. c:PopAsChar() .. ' ' .. Numbers:ReadSize()",
       "ok:0 8 1 4"},
      {"local e = G.UNION_INFO_MSG() return e:SizeRemain() .. e:PopAsChar() .. tostring(e:PopAsString(1))", "ok:00nil"},
      {"local e = G.UNION_INFO_MSG(nil, 0) local c = G.UNION_INFO_MSG(nil) return e:SizeRemain() .. c:SizeRemain()", "ok:00"},
      // Scripts hold no byte pointer: nil with any count, 65536 or a negative count leaves an empty reader.
      {"local r = G.UNION_INFO_MSG(Numbers) r:SetData(nil, 65536) local n = r:SizeRemain() r = G.UNION_INFO_MSG(Numbers) "
       "r:SetData(nil, 5) local m = r:SizeRemain() r = G.UNION_INFO_MSG(Numbers) r:SetData(nil, -3) "
       "return n .. m .. r:SizeRemain() .. r:PopAsInt() .. G.UNION_INFO_MSG(nil, 70000):SizeRemain()",
       "ok:00000"},
      {"G.UNION_INFO_MSG(1, 2, 3)",
       "err:Wrong arguments for overloaded function 'new_UNION_INFO_MSG'\n  Possible C/C++ prototypes are:\n"
       "    UNION_INFO_MSG()\n    UNION_INFO_MSG(UNION_INFO_MSG const *)\n    UNION_INFO_MSG(BYTE *,int)\n"},
      {"G.UNION_INFO_MSG('bytes')",
       "err:Wrong arguments for overloaded function 'new_UNION_INFO_MSG'\n  Possible C/C++ prototypes are:\n"
       "    UNION_INFO_MSG()\n    UNION_INFO_MSG(UNION_INFO_MSG const *)\n    UNION_INFO_MSG(BYTE *,int)\n"},
      {"Numbers:PopAsString()", "err:Error in PopAsString expected 2..2 args, got 1"},
      // An id is 8 bytes, low half first; with 7 left it is 0 and the 7 stay for the next pops.
      {"return table.concat({Ids:PopAsUID():ToString(), Ids:SizeRemain(), Ids:PopAsUID():ToString(), Ids:SizeRemain(), "
       "Ids:PopAsInt(), Ids:PopAsWord(), Ids:PopAsChar(), Ids:SizeRemain()}, ' ')",
       "ok:8589934593 7 0 7 134678021 2569 11 0"},
      {"return Ids.PopAsUID()", "err:Error in PopAsUID expected 1..1 args, got 0"},
  });
  // Clears the globals that kept the four readers alive and runs a full collection, so the owned
  // readers are deleted while the world still exists.
  Run("Numbers, Texts, Three, Ids = nil, nil, nil, nil collectgarbage()");
}

// 9639 with a sign list of two families: the scripts get an owned reader at the list's start and
// read the first name at its 16-byte field.
TEST_F(GameScriptFamilySummary, TheTournamentAnswerHandsTheScriptsAReaderAtItsStart) {
  HostRecordBuilder b(7224);
  // Every value is placed by an explicit offset, so the order of these calls carries no meaning;
  // the type given to Put sets the width written.
  b.Put<int32_t>(family_msg::kTournamentType, 1).Put<int32_t>(family_msg::kTournamentState, 1);
  b.Put<int32_t>(family_msg::kSignCount, 2).Text(family_msg::kSignNames, "Qingshan", 16);
  // The name fields lie back to back, 16 bytes each, so the second name starts 16 bytes after the
  // first.
  b.Text(family_msg::kSignNames + 16, "Wolves", 16).Put<int32_t>(family_msg::kTournamentMapId, 1001);
  // Empties the recorder so that earlier calls cannot be mistaken for the one the handler causes.
  Run("LuaRecorder.calls = {}");
  // Has to come before the lookup below, which finds the handler in the game table by its message
  // id.
  BindFamilyHandlers(world.net.Net());
  const NetMsgHandler handler = world.net.Net().GetTableHandler(NetSystem::kGameTable, FAMILY_MSGID_TOURNAMENT_GET_INFO_RSP);
  // ASSERT rather than EXPECT, because the next statement calls through this pointer and the test
  // must stop if it is null.
  ASSERT_NE(handler, nullptr);
  handler(b.Bytes().data(), int(b.Size()));
  // The recorded call has the event name at 1, the sign count at 5, the reader at 6 and the map id
  // at 7. If the event was recorded more than once, the loop keeps the last. The reader spans 3200
  // bytes, room for 200 names, although only 2 families signed, so scripts must stop at the count
  // and not at the end of the bytes. "Qingshan" ends at its zero, but the pop still passes the
  // full 16 bytes: 3200 - 16 = 3184.
  Check({{"local e for _, c in ipairs(LuaRecorder.calls) do if c[1] == 'FamilyTournamentInfoGetted' then e = c end end "
          "local r = e[6] Held = r "
          "return table.concat({swig_type(r), e[5], r:ReadSize(), r:SizeRemain(), r:PopAsString(16), r:SizeRemain(), "
          "r:PopAsString(16), e[7]}, ' ')",
          "ok:UNION_INFO_MSG * 2 0 3200 Qingshan 3184 Wolves 1001"}});
  Run("Held = nil collectgarbage()");
}

}  // namespace gamescriptfamilysummary
