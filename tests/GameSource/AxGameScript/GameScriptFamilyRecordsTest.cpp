// The family, fort, founding, totem-share and mail records as scripts read and write them on the
// script test world's host: ids as AxIdType copies, texts with every byte, the member record
// filled from an 84-byte member entry, the array views that copy whole sources and keep their
// record alive, the shares by index, the founding list and totem shares from their server bodies,
// and the mail record's attachments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "lua.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace gamescriptfamilyrecords {

using namespace scriptworld;
namespace fb = family_block;

// The fixed time of these tests. Entry dates and logout times are written relative to it, so the
// averages per day do not depend on the real clock.
constexpr uint32_t kNow = 1700000000;
// The type name the binding gives to a view of an int array, with its aliases joined by '|'. It is
// what swig_type answers for the totem maps and what the error texts quote, so it has to match to
// the letter.
const std::string kIntView = "BOOL *|INT32 *|int *|INT *|INT_PTR *|LONG32 *";
// The same for the unsigned view of a mail's attachments. The two names share no alias, which is
// why assigning a view of the one kind to the other is refused.
const std::string kUIntView =
    "spell_id_type *|spellscript_id_type *|client_id_type *|UINT32 *|DWORD32 *|spell_type *|GeUInt32 *|UINT *|"
    "unsigned int *|UINT_PTR *|ULONG32 *";

// One line of Lua and the whole answer expected from it, including the "ok:" or "err:" in front.
// Run compares the two for equality.
struct Case {
  std::string code;
  std::string expected;
};

// A family being founded as the founding list sends it (916 bytes): id, name, founder and his
// name, notice, backer count, then up to 15 backers of 52 bytes.
std::vector<uint8_t> Founding(uint64_t id, const std::string& name, int32_t backers, int32_t written) {
  // Fifteen backers of 52 bytes behind a head of 136 make 136 + 15 * 52 = 916. The count in the
  // head and the number of rows written are separate arguments, so a test can send a count that
  // does not match its rows. At most 15 rows fit.
  HostRecordBuilder b(CREATE_FAMILY_INFO::kSize);
  b.Put<uint64_t>(0, id).Text(8, name, 16).Put<uint64_t>(24, kMate).Text(32, "Ann", 32).Text(64, "come", 68);
  b.Put<int32_t>(132, backers);
  for (int32_t i = 0; i < written; ++i) {
    const size_t at = 136 + size_t(i) * 52;
    // Backer i gets the id 0x700 + i, the name "b" with its number and the value 10 + i, so one
    // read tells which row it came from: backer 2 is 1794 and "b2".
    b.Put<uint64_t>(at, 0x700 + uint64_t(i)).Text(at + 8, "b" + std::to_string(i), 32);
    b.Put<int32_t>(at + 40, 5).Put<int32_t>(at + 44, 10 + i);
  }
  return b.Bytes();
}

// Opens the script module on the test world with a fixed clock and an empty founding list. Tests
// reach the records in two ways: scripts create their own through G, or a C++ record is lent to
// Lua under a global name, which lets both sides look at the same memory.
class GameScriptFamilyRecords : public ::testing::Test {
protected:
  void SetUp() override {
    // The clock is global, so the old value is kept here and put back in TearDown.
    clock = GetSecondsCounter();
    SetSecondsCounter(kNow);
    GetFamilySystem()->OnLeave();
    // The founding list is emptied separately from leaving the family, so a page left by an
    // earlier test cannot answer for this one.
    GetFamilySystem()->GetCreateRespondents().clear();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    // Row joins the sixteen fields of a member in a fixed order, so a whole record can be compared
    // as one text. Calls gives the arguments of the calls with one name and then empties the
    // entire recorder, calls of other names included; each use therefore sees just what happened
    // since the last one.
    ASSERT_EQ(Eval("G = GameScript\n"
                   // Every field of a member record, '|' between them.
                   "function Row(m)\n"
                   "  return table.concat({m.ullActor_rid:ToString(), m.szActor_name, m.iOnline, m.iCareer, m.iLevel,\n"
                   "    m.iCont, m.iSum_cont, m.iCont_money, m.iDuty, m.iEnter_time, m.iLast_logout_time, m.iMap_id,\n"
                   "    m.iSum_inc_money, m.iSum_dec_money, m.iAvg_inc_money, m.iAvg_dec_money}, '|')\n"
                   "end\n"
                   // The recorded calls of a name, their arguments as texts.
                   "function Calls(name)\n"
                   "  local out = {}\n"
                   "  for _, c in ipairs(LuaRecorder.calls) do\n"
                   "    if c.name == name then\n"
                   "      local a = {}\n"
                   "      for i = 1, c.n do a[i] = tostring(c[i]) end\n"
                   "      out[#out + 1] = table.concat(a, ',')\n"
                   "    end\n"
                   "  end\n"
                   "  LuaRecorder.calls = {}\n"
                   "  return table.concat(out, ';')\n"
                   "end\n"
                   "return true"),
              "ok:true");
  }
  void TearDown() override {
    // The same state that SetUp clears is cleared again, so that tests of other fixtures in the
    // same process do not find this one's founding list or clock.
    GetFamilySystem()->OnLeave();
    GetFamilySystem()->GetCreateRespondents().clear();
    SetSecondsCounter(clock);
  }
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  }
  // A record of the test lent to the scripts as a global (Lua does not own it).
  template <class T>
  void Lend(T* record, const char* name) {
    // The last argument 0 leaves the ownership with the test, so a Lua collection does not delete
    // the record. It must live as long as scripts use the global; the tests lend local variables
    // and run their scripts before those go out of scope.
    ScriptBindPushPointer(L(), record, *ScriptBindSlot<T>(), 0);
    lua_setglobal(L(), name);
  }
  // Test only: a userdata of binding type "LPFAMILY_MEMBER_INFO *" designating the variable, as a
  // global; no function of the module makes one.
  void PushEntryVariable(LPFAMILY_MEMBER_INFO* variable, const char* name) {
    // What Lua gets is the address of the pointer variable, not the pointer itself. That makes it
    // possible to hand over an entry that is null inside a valid userdata, a case different from
    // passing nil, which the binding refuses.
    ScriptBindPushPointer(L(), variable, *ScriptBindSlot<LPFAMILY_MEMBER_INFO>(), 0);
    lua_setglobal(L(), name);
  }
  void FullGc() {
    // Lua frees a userdata with a finalizer one cycle after the finalizer ran. The second
    // collection therefore also reaches what the first one merely released.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    lua_gc(L(), LUA_GCCOLLECT, 0);
  }

  // The listed names are script functions whose calls the world records in LuaRecorder.calls; the
  // tests read the fired events and the calls of the founding form from there.
  ScriptTestWorld world{{"FireEvent", "ShowFamilyRespondForm", "AxUIShowGameInfo"}};
  uint32_t clock = 0;
};

// A new record of every class holds zero ids and empty texts; ids read as new copies and are
// written only from AxIdType (nil refused), texts keep every byte and take only strings.
TEST_F(GameScriptFamilyRecords, IdsAreCopiesAndTextsKeepEveryByteOnEveryRecord) {
  // IdField writes AxIdType(3, 4), which is 3 * 2^32 + 4 = 12884901892, and adds one to a value it
  // read. The record must still hold the first number, even after the refused nil, since the field
  // is read again behind the pcall. TextField does the same for a text with a zero in its middle:
  // length 3 and second byte 0 prove it was not cut.
  ASSERT_EQ(Eval("function IdField(cls, attr)\n"
                 "  local r = G[cls]()\n"
                 "  local fresh = r[attr]:ToString()\n"
                 "  r[attr] = G.AxIdType(3, 4)\n"
                 "  local copy = r[attr]\n"
                 "  copy:Plus(1)\n"
                 "  local _, err = pcall(function() r[attr] = nil end)\n"
                 "  return table.concat({fresh, r[attr]:ToString(), copy:ToString(), tostring(rawequal(copy, r[attr])), err}, ' ')\n"
                 "end\n"
                 "function TextField(cls, attr)\n"
                 "  local r = G[cls]()\n"
                 "  local fresh = r[attr]\n"
                 "  r[attr] = 'a\\0b'\n"
                 "  local s = r[attr]\n"
                 "  local _, err = pcall(function() r[attr] = {} end)\n"
                 "  return '[' .. fresh .. '] ' .. #s .. ' ' .. s:byte(2) .. ' ' .. err\n"
                 "end\n"
                 "return true"),
            "ok:true");
  // The id and text fields of each class by name; a class without fields of one kind has an empty
  // list. Among the mail's ids is ullMoneyNum, which the binding also handles as an AxIdType.
  const struct {
    const char* cls;
    std::vector<const char*> ids, texts;
  } records[] = {
      {"FAMILY_MEMBER_STRUCT", {"ullActor_rid"}, {"szActor_name"}},
      {"FAMILY_TOTEM_STRUCT", {"ullInstance_rid"}, {}},
      {"FAMILY_FRIEND_STRUCT", {"ullFamily_rid"}, {"szFamily_name"}},
      {"FAMILY_SEARCH_STRUCT", {"ullFamily_rid"}, {"szFamily_name", "szShaikh_name", "szPublic_notice"}},
      {"FAMILY_JOIN_ACTOR_INFO_STRUCT", {"ullActor_rid"}, {"szActor_name"}},
      {"FORT_SIGN_INFO_STRUCT", {}, {"szFamily_name"}},
      {"FORT_INFO_STRUCT", {}, {"szOcpd_family_name"}},
      {"FAMILY_SELF_CREATE_INFO", {"ullCreate_family", "ullResponse_family"}, {}},
      {"FAMILY_CREATE_RESPONSE_MEMBER_INFO", {"ullActor_rid"}, {"szActor_name"}},
      {"FAMILY_CREATE_RESPONSE_INFO", {"ullFamily_rid", "ullShaikh_rid"}, {"szFamily_name", "szShaikh_name", "szNotic"}},
      {"MailInfoStruct", {"ullMail_id", "ullSender_id", "ullReceiver_id", "ullMoneyNum"},
       {"szSender_name", "szReceiver_name", "szTitle", "szContent"}},
  };
  for (const auto& r : records) {
    // The helper's answer has five parts: the fresh id 0, the stored id, the changed copy, false
    // because two reads are two objects, and the error for nil. The error names the bare field, so
    // the expected text is built from it.
    for (const char* id : r.ids)
      EXPECT_EQ(Eval(std::string("return IdField('") + r.cls + "', '" + id + "')"),
                std::string("ok:0 12884901892 12884901893 false Error in ") + id +
                    " (arg 2), expected 'AxIdType const &' got 'nil'")
          << r.cls;
    // "[]" is the empty fresh text, 3 the length and 0 the middle byte. A table is refused with
    // the expected string type in the message.
    for (const char* text : r.texts)
      EXPECT_EQ(Eval(std::string("return TextField('") + r.cls + "', '" + text + "')"),
                std::string("ok:[] 3 0 Error in ") + text + " (arg 2), expected 'std::string const &' got 'table'")
          << r.cls;
  }
  // The constructors that name themselves by their qualified names, and a number for an id.
  Run({
      {"return G.FAMILY_TOTEM_STRUCT(1)", "err:Error in FAMILY_TOTEM_STRUCT::FAMILY_TOTEM_STRUCT expected 0..0 args, got 1"},
      {"return G.FAMILY_SELF_CREATE_INFO(1)",
       "err:Error in FAMILY_SELF_CREATE_INFO::FAMILY_SELF_CREATE_INFO expected 0..0 args, got 1"},
      {"return G.FAMILY_CREATE_RESPONSE_INFO(1)",
       "err:Error in FAMILY_CREATE_RESPONSE_INFO::FAMILY_CREATE_RESPONSE_INFO expected 0..0 args, got 1"},
      {"return G.FORT_INFO_STRUCT(1)", "err:Error in FORT_INFO_STRUCT expected 0..0 args, got 1"},
      {"G.MailInfoStruct().ullMail_id = 5", "err:Error in ullMail_id (arg 2), expected 'AxIdType const &' got 'number'"},
      {"G.FAMILY_JOIN_ACTOR_INFO_STRUCT().ullActor_rid = G.GePoint()",
       "err:Error in FAMILY_JOIN_ACTOR_INFO_STRUCT_ullActor_rid_set (arg 2), expected 'AxIdType *' got 'GePoint *'"},
  });
}

// The member record from an 84-byte member entry: thirteen fields, the averages over whole days
// (a join today divides by one), iCont_money untouched; a null entry changes nothing.
TEST_F(GameScriptFamilyRecords, MemberRecordsFillFromAMemberEntry) {
  // Joined three days and five seconds ago. Whole days count, so the sums 900 and 90 are divided
  // by 3 and give averages of 300 and 30.
  std::vector<uint8_t> third = familytest::MemberEntry(
      {0x0001000000000abcull, "Third", 15, 4, 0, int32_t(kNow - 3 * 86400 - 5), 900, 90, 2});
  // The fields the entry builder does not take as arguments are written by their offsets. Each has
  // a value of its own, so a mix-up of two fields would show in the row.
  PutLeU32(third.data(), fb::kEntryContribution, 210);
  PutLeU32(third.data(), fb::kEntryTotalContribution, 400);
  PutLeU32(third.data(), fb::kEntryMapId, 7);
  PutLeU32(third.data(), fb::kEntryLogoutTime, kNow - 60);
  // Joined at this very moment: zero whole days. The averages equal the sums, 77 and 8, which
  // shows the divisor is raised to one and no division by zero happens.
  std::vector<uint8_t> today = familytest::MemberEntry({5, "Day", 1, 5, 0, int32_t(kNow), 77, 8});
  // The pointers refer into the two vectors, so these must neither grow nor end before the scripts
  // have run.
  LPFAMILY_MEMBER_INFO thirdVar = reinterpret_cast<LPFAMILY_MEMBER_INFO>(third.data());
  LPFAMILY_MEMBER_INFO todayVar = reinterpret_cast<LPFAMILY_MEMBER_INFO>(today.data());
  // A null entry behind a valid variable. A new record made from it stays empty, and SetData with
  // it leaves a filled record as it was.
  LPFAMILY_MEMBER_INFO noneVar = nullptr;
  PushEntryVariable(&thirdVar, "entry");
  PushEntryVariable(&todayVar, "today");
  PushEntryVariable(&noneVar, "none");
  // The fields in the order of Row. The eighth, iCont_money, is 0 here as the entry does not set
  // it; the case that stores 9 before SetData expects the same row with the 9 kept.
  const std::string filled = "ok:281474976713404|Third|0|2|15|210|400|0|4|1699740795|1699999940|7|900|90|300|30";
  const std::string overload =
      "err:Wrong arguments for overloaded function 'new_FAMILY_MEMBER_STRUCT'\n  Possible C/C++ prototypes are:\n"
      "    FAMILY_MEMBER_STRUCT()\n    FAMILY_MEMBER_STRUCT(LPFAMILY_MEMBER_INFO)\n";
  // nil reaches neither constructor and ends in the overload error, while the null variable is
  // accepted. In the case with Plus the id is read out and raised by one: the copy ends in 405,
  // the record still in 404.
  Run({
      {"return Row(G.FAMILY_MEMBER_STRUCT(entry))", filled},
      {"local m = G.FAMILY_MEMBER_STRUCT() m.iCont_money = 9 m:SetData(entry) return Row(m)",
       "ok:281474976713404|Third|0|2|15|210|400|9|4|1699740795|1699999940|7|900|90|300|30"},
      {"return Row(G.FAMILY_MEMBER_STRUCT(today))", "ok:5|Day|0|0|1|0|0|0|5|1700000000|0|0|77|8|77|8"},
      {"return Row(G.FAMILY_MEMBER_STRUCT())", "ok:0||0|0|0|0|0|0|0|0|0|0|0|0|0|0"},
      {"return Row(G.FAMILY_MEMBER_STRUCT(none))", "ok:0||0|0|0|0|0|0|0|0|0|0|0|0|0|0"},
      {"local m = G.FAMILY_MEMBER_STRUCT(entry) m.iLevel = 4 m:SetData(none) return m.iLevel .. m.szActor_name", "ok:4Third"},
      {"local m = G.FAMILY_MEMBER_STRUCT(entry) local id = m.ullActor_rid id:Plus(1) "
       "return id:ToString() .. ' ' .. m.ullActor_rid:ToString()",
       "ok:281474976713405 281474976713404"},
      {"return G.FAMILY_MEMBER_STRUCT(1, 2)", overload},
      {"return G.FAMILY_MEMBER_STRUCT(nil)", overload},
      {"return G.FAMILY_MEMBER_STRUCT(G.GePoint())", overload},
      {"G.FAMILY_MEMBER_STRUCT():SetData(nil)", "err:Error in SetData (arg 2), expected 'LPFAMILY_MEMBER_INFO' got 'nil'"},
      {"G.FAMILY_MEMBER_STRUCT():SetData(G.GePoint())",
       "err:Error in FAMILY_MEMBER_STRUCT_SetData (arg 2), expected 'LPFAMILY_MEMBER_INFO *' got 'GePoint *'"},
      {"return G.FAMILY_MEMBER_STRUCT():SetData(entry)", "ok:nil"},
  });
}

// The array views: the friend's two totem maps, the fort's five sign-ups and the founding's 100
// backers copy whole from a view of another record; a lone entry, nil or another type is refused;
// a view writes entry 0 in place and keeps its record alive.
TEST_F(GameScriptFamilyRecords, ArrayViewsCopyWholeSourcesAndKeepTheirRecordAlive) {
  // Three records of the test serve as sources for the array copies. They are filled in C++ so
  // that a copy made by a script can be told from data the script wrote itself.
  FAMILY_FRIEND_STRUCT ally;
  ally.family_totem_map_id[0] = 31, ally.family_totem_map_id[1] = 32;
  FORT_INFO_STRUCT fort;
  // The count says nine although the array holds five. Position 5 must still give the empty entry,
  // so a read is limited by the array as well as by the count.
  fort.iSigned_count = 9;
  for (int32_t i = 0; i < FORT_INFO_STRUCT::FORT_MAX_SIGN_UP_NUM; ++i)
    fort.astSigned_family[i] = {"f" + std::to_string(i), 10 + i};
  FAMILY_CREATE_RESPONSE_INFO founding;
  // A hundred backers are stored but the count is 3: backer 2 can be read and backer 3 cannot. A
  // copy of the list raises its own count to 100 and then reaches "b99", which proves that the
  // copy took the whole array and not just the counted part.
  founding.iMember_count = 3;
  for (int32_t i = 0; i < FAMILY_CREATE_RESPONSE_INFO::RESPONSE_MEMBER_NUM; ++i)
    founding.astMember_list[i] = {0x700 + uint64_t(i), "b" + std::to_string(i), 5, 10 + i};
  Lend(&ally, "ally");
  Lend(&fort, "fort");
  Lend(&founding, "founding");
  // The start of the refusal; the cases add the type they passed. A lone entry has the same type
  // name as the array view and is refused all the same, so that message shows the identical name
  // on both sides.
  const std::string fortSet = "err:Error in FORT_INFO_STRUCT_astSigned_family_set (arg 2), expected 'FORT_SIGN_INFO_STRUCT *' got ";
  const std::string listSet =
      "err:Error in FAMILY_CREATE_RESPONSE_INFO_astMember_list_set (arg 2), expected 'FAMILY_CREATE_RESPONSE_MEMBER_INFO *' got ";
  // Assigning a view copies the entries but not the count: the scripts set iSigned_count or
  // iMember_count themselves before reading. Writing through a view works without a count, as the
  // sign-up case shows: 7 is stored at once, reads as 0 while the count is 0 and as 7 once it is
  // 1. The entries a getter returns are copies, so changing their name leaves the record alone.
  Run({
      // Totem maps.
      {"local f = G.FAMILY_FRIEND_STRUCT() return f:GetTotemMapId(0) .. f:GetTotemMapId(1)", "ok:00"},
      {"return ally:GetTotemMapId(0) .. ' ' .. ally:GetTotemMapId(1) .. ' ' .. ally:GetTotemMapId(2) .. ' ' .. "
       "ally:GetTotemMapId(-1)",
       "ok:31 32 0 0"},
      {"local f = G.FAMILY_FRIEND_STRUCT() f.family_totem_map_id = ally.family_totem_map_id "
       "return f:GetTotemMapId(0) .. ' ' .. f:GetTotemMapId(1)",
       "ok:31 32"},
      {"return swig_type(ally.family_totem_map_id)", "ok:" + kIntView},
      {"G.FAMILY_FRIEND_STRUCT().family_totem_map_id = nil",
       "err:Error in FAMILY_FRIEND_STRUCT_family_totem_map_id_set (arg 2), expected '" + kIntView + "' got 'nil'"},
      {"G.FAMILY_FRIEND_STRUCT().family_totem_map_id = G.GePoint()",
       "err:Error in FAMILY_FRIEND_STRUCT_family_totem_map_id_set (arg 2), expected '" + kIntView + "' got 'GePoint *'"},
      {"G.FAMILY_FRIEND_STRUCT().family_totem_map_id = 3",
       "err:Error in family_totem_map_id (arg 2), expected 'int [2]' got 'number'"},
      {"return G.FAMILY_FRIEND_STRUCT():GetTotemMapId('x')",
       "err:Error in GetTotemMapId (arg 2), expected 'int' got 'string'"},
      // Sign-ups.
      {"local e = G.FORT_INFO_STRUCT():GetSignedFamily(0) return '[' .. e.szFamily_name .. ']' .. e.iSign_money", "ok:[]0"},
      {"return fort:GetSignedFamily(4).szFamily_name .. fort:GetSignedFamily(4).iSign_money .. ' [' .. "
       "fort:GetSignedFamily(5).szFamily_name .. fort:GetSignedFamily(-1).szFamily_name .. ']' .. "
       "fort:GetSignedFamily(5).iSign_money",
       "ok:f414 []0"},
      {"local f = G.FORT_INFO_STRUCT() f.astSigned_family.iSign_money = 7 local before = f:GetSignedFamily(0).iSign_money "
       "f.iSigned_count = 1 return before .. ' ' .. f:GetSignedFamily(0).iSign_money",
       "ok:0 7"},
      {"local f = G.FORT_INFO_STRUCT() f.astSigned_family = fort.astSigned_family f.iSigned_count = 5 local t = {} "
       "for i = 0, 4 do local e = f:GetSignedFamily(i) t[#t + 1] = e.szFamily_name .. e.iSign_money end "
       "return table.concat(t, ' ')",
       "ok:f010 f111 f212 f313 f414"},
      {"local e = fort:GetSignedFamily(0) e.szFamily_name = 'x' return fort:GetSignedFamily(0).szFamily_name", "ok:f0"},
      {"G.FORT_INFO_STRUCT().astSigned_family = G.FORT_SIGN_INFO_STRUCT()", fortSet + "'FORT_SIGN_INFO_STRUCT *'"},
      {"G.FORT_INFO_STRUCT().astSigned_family = fort:GetSignedFamily(0)", fortSet + "'FORT_SIGN_INFO_STRUCT *'"},
      {"G.FORT_INFO_STRUCT().astSigned_family = nil", fortSet + "'nil'"},
      {"G.FORT_INFO_STRUCT().astSigned_family = founding.astMember_list", fortSet + "'FAMILY_CREATE_RESPONSE_MEMBER_INFO *'"},
      {"G.FORT_INFO_STRUCT().astSigned_family = 1",
       "err:Error in astSigned_family (arg 2), expected 'FORT_SIGN_INFO_STRUCT [FORT_MAX_SIGN_UP_NUM]' got 'number'"},
      // Backers.
      {"return founding:GetMemberInfo(2).szActor_name .. founding:GetMemberInfo(2).iLevel .. ' [' .. "
       "founding:GetMemberInfo(3).szActor_name .. founding:GetMemberInfo(-1).szActor_name .. '] ' .. "
       "founding:GetMemberInfo(3).ullActor_rid:ToString() .. founding:GetMemberInfo(3).iLevel",
       "ok:b212 [] 00"},
      {"local c = G.FAMILY_CREATE_RESPONSE_INFO() c.astMember_list = founding.astMember_list c.iMember_count = 100 "
       "return c:GetMemberInfo(99).szActor_name .. ' ' .. c:GetMemberInfo(3).ullActor_rid:ToString() .. ' ' .. "
       "c:GetMemberInfo(100).szActor_name",
       "ok:b99 1795 "},
      {"local c = G.FAMILY_CREATE_RESPONSE_INFO() c.astMember_list.iLevel = 8 c.astMember_list.szActor_name = 'z' "
       "c.iMember_count = 1 return c:GetMemberInfo(0).szActor_name .. c:GetMemberInfo(0).iLevel",
       "ok:z8"},
      {"G.FAMILY_CREATE_RESPONSE_INFO().astMember_list = G.FAMILY_CREATE_RESPONSE_MEMBER_INFO()",
       listSet + "'FAMILY_CREATE_RESPONSE_MEMBER_INFO *'"},
      {"G.FAMILY_CREATE_RESPONSE_INFO().astMember_list = nil", listSet + "'nil'"},
      {"return swig_type(founding.astMember_list) .. ' ' .. swig_type(fort.astSigned_family)",
       "ok:FAMILY_CREATE_RESPONSE_MEMBER_INFO * FORT_SIGN_INFO_STRUCT *"},
  });
  // Written through the view, in the record itself.
  EXPECT_EQ(Eval("fort.astSigned_family.iSign_money = 70 fort.astSigned_family.szFamily_name = 'g' return true"), "ok:true");
  // Read from the C++ variable itself: the script wrote through its view into this memory and not
  // into a copy. Entry 1 still has its name, so the view touched nothing beyond the first entry.
  EXPECT_EQ(fort.astSigned_family[0].iSign_money, 70);
  EXPECT_EQ(fort.astSigned_family[0].szFamily_name, "g");
  EXPECT_EQ(fort.astSigned_family[1].szFamily_name, "f1");
  // Views of records the scripts dropped: the records stay while the views are held.
  ASSERT_EQ(Eval("do local f = G.FAMILY_FRIEND_STRUCT() f.family_totem_map_id = ally.family_totem_map_id "
                 "heldMaps = f.family_totem_map_id "
                 "local r = G.FORT_INFO_STRUCT() r.astSigned_family = fort.astSigned_family heldSigns = r.astSigned_family "
                 "local c = G.FAMILY_CREATE_RESPONSE_INFO() c.astMember_list = founding.astMember_list "
                 "heldBackers = c.astMember_list end return true"),
            "ok:true");
  // The three records were local to the block, so nothing but the held views can keep them. If a
  // view did not hold its record, the collection would free the array and the copies below would
  // read released memory.
  FullGc();
  // The arrays are copied out of the held views into new records and read at their far ends,
  // positions 1, 4 and 99. The first sign-up is called "g" and not "f0", because the lent fort had
  // been renamed before it was copied.
  Run({
      {"local f = G.FAMILY_FRIEND_STRUCT() f.family_totem_map_id = heldMaps return f:GetTotemMapId(1)", "ok:32"},
      {"local r = G.FORT_INFO_STRUCT() r.astSigned_family = heldSigns r.iSigned_count = 5 "
       "return heldSigns.szFamily_name .. r:GetSignedFamily(4).szFamily_name",
       "ok:gf4"},
      {"local c = G.FAMILY_CREATE_RESPONSE_INFO() c.astMember_list = heldBackers c.iMember_count = 100 "
       "return heldBackers.szActor_name .. c:GetMemberInfo(99).szActor_name",
       "ok:b0b99"},
  });
}

// The totem's shares by index within nCount and 100; ids stored as copies, read as their low half.
// The share message fires its event with the totem's id and a copy of the shares.
TEST_F(GameScriptFamilyRecords, TotemSharesReadAndWriteWithinTheirCount) {
  // With nCount 0 a write is dropped, so the 5 stored first is lost and the one stored after
  // nCount = 1 remains. A count of 200 does not open index 150, as the arrays end at 100, while 99
  // still works. Ids read back as a signed low half: AxIdType(7, 9) gives 9 and a low half of
  // 4294967295 gives -1.
  Run({
      {"local s = G.FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT() s:SetActorExp(0, 5) local before = s:GetActorExp(0) "
       "s.nCount = 1 s:SetActorExp(0, 5) return before .. ' ' .. s:GetActorExp(0) .. ' ' .. s:GetActorRid(0)",
       "ok:0 5 0"},
      {"local s = G.FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT() s.nCount = 1 s:SetActorRid(0, G.AxIdType(7, 9)) "
       "local a = s:GetActorRid(0) s:SetActorRid(0, G.AxIdType(1, 4294967295)) return a .. ' ' .. s:GetActorRid(0)",
       "ok:9 -1"},
      {"local s = G.FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT() s.nCount = 1 local id = G.AxIdType(0, 9) s:SetActorRid(0, id) "
       "id:Plus(1) return s:GetActorRid(0) .. ' ' .. s:GetActorRid(1) .. ' ' .. s:GetActorRid(-1)",
       "ok:9 0 0"},
      {"local s = G.FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT() s.nCount = 200 s:SetActorExp(150, 1) s:SetActorRid(150, G.AxIdType(0, 1)) "
       "s:SetActorExp(99, 3) return s:GetActorExp(150) .. s:GetActorRid(150) .. s:GetActorExp(99)",
       "ok:003"},
      {"local s = G.FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT() s.nCount = 1 s:SetActorRid(0, nil)",
       "err:Error in SetActorRid (arg 3), expected 'AxIdType' got 'nil'"},
      {"local s = G.FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT() s.nCount = 1 s:SetActorRid(0, 9)",
       "err:Error in SetActorRid (arg 3), expected 'AxIdType' got 'number'"},
      {"return G.FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT():GetActorExp()", "err:Error in GetActorExp expected 2..2 args, got 1"},
  });
  constexpr uint64_t kTotem = 0x0002000000000999ull;
  // The body has the totem's id at 0, the count at 8, a hundred shares of four bytes from 12 and
  // the ids from 12 + 100 * 4 = 412. Two of each are written; the rest stays zero.
  HostRecordBuilder shares(sizeof(FAMILY_TOTEM_EXP_DISTRIBUTE));
  shares.Put<uint64_t>(0, kTotem).Put<int32_t>(8, 2).Put<int32_t>(12, 40).Put<int32_t>(16, 60);
  shares.Put<uint64_t>(412, kSelf).Put<uint64_t>(420, kMate);
  // Events recorded during setup are thrown away, so the search below can find just the one this
  // message causes.
  ASSERT_EQ(Eval("LuaRecorder.calls = {} return true"), "ok:true");
  GetFamilySystem()->OnTotemExpDistribute(NetMsgBody(shares.Bytes().data(), int(shares.Size())));
  // The event carries its name, the totem's id and the shares. The two ids appear as 291 and 1110,
  // the low halves of kSelf and kMate; index 2 lies beyond the count and gives 0.
  EXPECT_EQ(Eval("local e for _, c in ipairs(LuaRecorder.calls) do "
                 "if c.name == 'FireEvent' and c[1] == 'FamilyTotem_ExpDistributeEvent' then e = c end end "
                 "local s = e[3] "
                 "return table.concat({swig_type(e[2]), e[2]:ToString(), swig_type(s), s.nCount, s:GetActorExp(0), "
                 "s:GetActorExp(1), s:GetActorRid(0), s:GetActorRid(1), s:GetActorRid(2)}, ' ')"),
            "ok:AxIdType * 562949953423769 FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT * 2 40 60 291 1110 0");
}

// The founding list's page (9506) and one founding family (9510) as the scripts read them.
TEST_F(GameScriptFamilyRecords, FoundingFamiliesComeFromTheirServerBodies) {
  constexpr uint64_t kInk = 0x0003000000000001ull, kOak = 0x0003000000000002ull, kElm = 0x0003000000000003ull;
  // Builds the body of a list page: a head of 16 bytes with the result first and the number of
  // families last, then rows of 916 bytes. The count is passed separately from the rows and has to
  // agree with them here.
  const auto page = [](int32_t ret, int32_t count, const std::vector<std::vector<uint8_t>>& rows) {
    HostRecordBuilder b(16);
    b.Put<int32_t>(0, ret).Put<int32_t>(4, 0).Put<int32_t>(8, 12).Put<int32_t>(12, count);
    for (size_t i = 0; i < rows.size(); ++i) b.Raw(16 + i * CREATE_FAMILY_INFO::kSize, rows[i].data(), rows[i].size());
    return b.Bytes();
  };
  // The answer about one family is the result in four bytes and directly behind it a single row,
  // without a count.
  const auto info = [](int32_t ret, const std::vector<uint8_t>& row) {
    HostRecordBuilder b(4);
    b.Put<int32_t>(0, ret).Raw(4, row.data(), row.size());
    return b.Bytes();
  };
  // Passes the body to a handler of the family system, chosen by member pointer, without going
  // through the network. The body just has to live for the duration of the call.
  const auto deliver = [](void (FamilySystem::*handler)(const NetMsgBody&), const std::vector<uint8_t>& body) {
    (GetFamilySystem()->*handler)(NetMsgBody(body.data(), int(body.size())));
  };
  // Reads the first family with its last counted backer, 2, and the one behind it. The brackets
  // make an empty name visible in the joined text.
  const std::string first = "local r = G.ZQFamilySystem_GetRespondMember(0) return table.concat({r.ullFamily_rid:ToString(), "
                            "r.szFamily_name, r.ullShaikh_rid:ToString(), r.szShaikh_name, r.szNotic, r.iMember_count, "
                            "r:GetMemberInfo(2).szActor_name, r:GetMemberInfo(2).ullActor_rid:ToString(), "
                            "'[' .. r:GetMemberInfo(3).szActor_name .. ']'}, ' ')";
  ASSERT_EQ(Eval("LuaRecorder.calls = {} return true"), "ok:true");
  // Both counts disagree with their rows. "Ink" sends four backers but counts three, so the fourth
  // stays hidden. "Oak" counts 120 with fifteen rows: the count is lowered to 100, the size of the
  // record's list, and backer 15 is empty because no row came for it.
  deliver(&FamilySystem::OnCreateListRsp, page(0, 2, {Founding(kInk, "Ink", 3, 4), Founding(kOak, "Oak", 120, 15)}));
  // Position 2 lies behind the two families and gives an empty record. The last case changes the
  // name and the id of a record it was given, and a fresh query still says "Ink": the scripts work
  // on copies of the list.
  Run({
      {"return Calls('ShowFamilyRespondForm')", "ok:true,1,2"},
      {"return G.ZQFamilySystem_GetRespondListNum()", "ok:2"},
      {first, "ok:844424930131969 Ink 281474976711766 Ann come 3 b2 1794 []"},
      {"local r = G.ZQFamilySystem_GetRespondMember(1) return r.iMember_count .. ' ' .. r:GetMemberInfo(14).szActor_name .. "
       "' [' .. r:GetMemberInfo(15).szActor_name .. ']'",
       "ok:100 b14 []"},
      {"local r = G.ZQFamilySystem_GetRespondMember(2) return r.ullFamily_rid:ToString() .. r.iMember_count", "ok:00"},
      {"local r = G.ZQFamilySystem_GetRespondMember(0) r.szFamily_name = 'x' r.ullFamily_rid = G.AxIdType(0, 1) "
       "return G.ZQFamilySystem_GetRespondMember(0).szFamily_name",
       "ok:Ink"},
  });
  // More than a page: the page stays, the form is told again.
  std::vector<std::vector<uint8_t>> eleven(11, Founding(kElm, "Elm", 0, 0));
  // Eleven families are refused as a whole rather than cut to a page: the number stays 2 and no
  // "Elm" shows up. The form is called nevertheless, with the same arguments as before.
  deliver(&FamilySystem::OnCreateListRsp, page(0, 11, eleven));
  // The calls are read first in the expression, and reading empties the recorder, so the next
  // check starts from nothing.
  Run({{"return Calls('ShowFamilyRespondForm') .. ' ' .. G.ZQFamilySystem_GetRespondListNum()", "ok:true,1,2 2"}});
  // One family: replaced, removed on a failure, appended without a call when not on the page.
  deliver(&FamilySystem::OnCreateInfoRsp, info(0, Founding(kInk, "Ink2", 1, 1)));
  Run({{"return Calls('ShowFamilyRespondForm') .. ' ' .. G.ZQFamilySystem_GetRespondMember(0).szFamily_name",
        "ok:false Ink2"}});
  // The result 5 is a failure, so "Oak" leaves the list and one family remains. The row still has
  // to name the family, as its id tells which one to remove.
  deliver(&FamilySystem::OnCreateInfoRsp, info(5, Founding(kOak, "Oak", 0, 0)));
  Run({{"return Calls('ShowFamilyRespondForm') .. ' ' .. G.ZQFamilySystem_GetRespondListNum()", "ok:false 1"}});
  // "Elm" is not in the list at this point and joins at the end, position 1. Its call list is
  // empty: this is the one single-family answer here that does not reach the form.
  deliver(&FamilySystem::OnCreateInfoRsp, info(0, Founding(kElm, "Elm", 0, 0)));
  Run({{"return '[' .. Calls('ShowFamilyRespondForm') .. '] ' .. G.ZQFamilySystem_GetRespondListNum() .. ' ' .. "
        "G.ZQFamilySystem_GetRespondMember(1).szFamily_name",
        "ok:[] 2 Elm"}});
}

// A join application as the scripts read it: the gender byte widened with its sign, the id a copy;
// an index outside the list gives the empty record.
TEST_F(GameScriptFamilyRecords, JoinApplicationsWidenTheGenderWithItsSign) {
  // Two applicants who differ in the width of their ids and in the gender byte. 0xFF must come out
  // as -1, which an unsigned widening would turn into 255; 1 stays 1 either way.
  for (const auto& [rid, gender] : {std::pair{0x0001000000008001ull, uint8_t(0xFF)}, std::pair{0x8002ull, uint8_t(1)}}) {
    FAMILY_JOIN_ACTOR_INFO row;
    HostRecordBuilder b(FAMILY_JOIN_ACTOR_INFO::kSize);
    // The fields are packed: the id starts at 4 and the numbers follow the gender byte at 45, 49
    // and 53. They are not aligned, so they are placed by byte offset and not through a struct.
    b.Put<uint64_t>(4, rid).Text(12, "bo", 32).Put<uint8_t>(44, gender).Put<int32_t>(45, 30).Put<int32_t>(49, 2).Put<int32_t>(53, 1);
    std::memcpy(row.bytes, b.Bytes().data(), sizeof row.bytes);
    GetFamilySystem()->GetApplications().push_back(row);
  }
  // Six fields joined by blanks. For a position outside the list the name is empty, which leaves
  // two blanks next to each other in the expected text.
  const std::string fields = " return table.concat({j.ullActor_rid:ToString(), j.szActor_name, j.iGender, j.iLevel, j.iCareer, j.iOnline}, ' ')";
  // The last case raises the id and sets the gender of a record it was given, then asks again:
  // both old values come back, so the application in the list was not touched.
  Run({
      {"local j = G.ZQFamilySystem_GetApplicationListMember(0)" + fields, "ok:281474976743425 bo -1 30 2 1"},
      {"local j = G.ZQFamilySystem_GetApplicationListMember(1)" + fields, "ok:32770 bo 1 30 2 1"},
      {"local j = G.ZQFamilySystem_GetApplicationListMember(2)" + fields, "ok:0  0 0 0 0"},
      {"local j = G.ZQFamilySystem_GetApplicationListMember(0) j.ullActor_rid:Plus(1) j.iGender = 4 "
       "return G.ZQFamilySystem_GetApplicationListMember(0).ullActor_rid:ToString() .. ' ' .. "
       "G.ZQFamilySystem_GetApplicationListMember(0).iGender",
       "ok:281474976743425 -1"},
  });
}

// A mail record: a new one, its flags and attachments by index, copies of its id, a returned
// mail's title and a read that names seven attachments holding five.
TEST_F(GameScriptFamilyRecords, MailRecordsReadAttachmentsByIndexAndCopyTheirIds) {
  itemtest::ItemWorld items;
  MailSystem& mail = *GetMailSystem();
  // The mail system is shared by the whole process. It is brought to the state outside the world
  // and then advanced by its two list intervals before the reply is delivered.
  mail.OnLeaveWorld();
  mail.Update(MailSystem::kFirstListSeconds);
  mail.Update(MailSystem::kListSeconds);
  // The body is filled with zeros, so the fields not set below are 0 and the three letters of the
  // title are followed by their terminating zero.
  std::vector<uint8_t> list(sizeof(MAIL_GETLIST_RES), 0);
  auto* r = reinterpret_cast<MAIL_GETLIST_RES*>(list.data());
  r->mail_num = 1;
  // One above 2^32, that is 4294967297: a record that kept just the low half would show 1.
  r->mail[0].mail_id = 0x100000001ull;
  r->mail[0].mail_source = 3;
  std::memcpy(r->mail[0].title, "one", 3);
  mail.OnGetlistRes(NetMsgBody(list.data(), int(list.size())));
  // The server's title is plain "one"; the script is expected to read it with these six bytes in
  // front, so the mark is added on the client's side.
  const std::string returned = "\xCD\xCB\xD0\xC5\xA3\xBA";  // the returned mail's mark
  // A new record is not valid until setValid, which takes no value: passing one is an error.
  // Positions 1 and -1 and an unknown id give records that are not valid, so scripts can ask
  // without checking the range first. The id is a new copy at each read, and raising one leaves
  // the other and the record at 4294967297.
  Run({
      {"local m = G.MailInfoStruct() return tostring(m:isValid()) .. m.chAcce_num .. m:GetAcce(0) .. '[' .. m.szTitle .. ']' .. "
       "m:GetAcce(5) .. m:GetAcce(-1) .. tostring(m.bValid)",
       "ok:false00[]00false"},
      {"local m = G.MailInfoStruct() m:setValid() return tostring(m:isValid()) .. tostring(m.bValid)", "ok:truetrue"},
      {"G.MailInfoStruct():setValid(true)", "err:Error in setValid expected 1..1 args, got 2"},
      {"return G.MailInfoStruct().isValid(G.GePoint())",
       "err:Error in MailInfoStruct_isValid (arg 1), expected 'MailInfoStruct *' got 'GePoint *'"},
      {"return G.ZQMailSystem_GetMail(0).szTitle", "ok:" + returned + "one"},
      {"local m = G.ZQMailSystem_GetMail(0) local a, b = m.ullMail_id, m.ullMail_id a:Plus(1) "
       "return tostring(rawequal(a, b)) .. ' ' .. a:ToString() .. ' ' .. b:ToString() .. ' ' .. m.ullMail_id:ToString()",
       "ok:false 4294967298 4294967297 4294967297"},
      {"return tostring(G.ZQMailSystem_GetMail(1).bValid) .. tostring(G.ZQMailSystem_GetMail(-1):isValid()) .. "
       "tostring(G.ZQMailSystem_GetMail(G.AxIdType(0, 5)).bValid) .. tostring(G.ZQMailSystem_GetMail(0):isValid())",
       "ok:falsefalsefalsetrue"},
  });
  // The read reply says seven attachments and carries five.
  std::vector<uint8_t> read(sizeof(MAIL_READ_RES), 0);
  // The reply belongs to the listed mail by its id. It claims seven attachments while its array
  // has five, so trusting the number would read beyond the array.
  auto* rr = reinterpret_cast<MAIL_READ_RES*>(read.data());
  rr->mail_info.mail_id = 0x100000001ull;
  rr->mail_info.acce_num = 7;
  for (int i = 0; i < 5; ++i) {
    ItemProWriter w;
    // Each attachment gets its own guid, 0x9100 to 0x9104, so the five are separate items even
    // though their type is the same.
    w.Type(2).TypeId(9001).Guid(0x9100 + uint64_t(i));
    rr->mail_info.acce[i] = w.Record();
  }
  mail.OnReadRes(NetMsgBody(read.data(), int(read.size())));
  // The number is lowered to 5 and position 5 gives 0. Copying the view of the attachments moves
  // the five ids but not the number: the copy has chAcce_num 0 and still answers them by index, so
  // GetAcce, unlike the sign-up getter, does not look at the count. The int view of the totem maps
  // is refused although it too points to 32-bit numbers.
  Run({
      {"local m = G.ZQMailSystem_GetMail(0) local n = 0 for i = 0, 4 do if m:GetAcce(i) ~= 0 then n = n + 1 end end "
       "return m.chAcce_num .. ' ' .. n .. ' ' .. m:GetAcce(5)",
       "ok:5 5 0"},
      {"local m = G.ZQMailSystem_GetMail(0) local c = G.MailInfoStruct() c.astAcce = m.astAcce local same = 0 "
       "for i = 0, 4 do if c:GetAcce(i) == m:GetAcce(i) then same = same + 1 end end return same .. ' ' .. c.chAcce_num",
       "ok:5 0"},
      {"return swig_type(G.MailInfoStruct().astAcce)", "ok:" + kUIntView},
      {"G.MailInfoStruct().astAcce = G.GePoint()",
       "err:Error in MailInfoStruct_astAcce_set (arg 2), expected '" + kUIntView + "' got 'GePoint *'"},
      {"G.MailInfoStruct().astAcce = G.FAMILY_FRIEND_STRUCT().family_totem_map_id",
       "err:Error in MailInfoStruct_astAcce_set (arg 2), expected '" + kUIntView + "' got '" + kIntView + "'"},
      {"G.MailInfoStruct().astAcce = 1", "err:Error in astAcce (arg 2), expected 'client_id_type [5]' got 'number'"},
  });
  // Leaves the shared mail system without this test's mail, while the item world is still there:
  // it was declared first in the test and ends after this line.
  mail.OnLeaveWorld();
}

}  // namespace gamescriptfamilyrecords
