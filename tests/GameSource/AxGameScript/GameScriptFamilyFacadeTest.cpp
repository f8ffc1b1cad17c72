// The family facade from Lua on the script test world with the family record "青山" of three
// members: the requests' golden bytes (names cut on a character boundary, flag candidates from
// "hanzi.data", notices, relations, fort qualifying, the search), the sorted member views and the
// facade's own rules (neutral values outside a family, the mineral tax, custom conditions), and
// the marks the totem and a challenge paint on the names of nearby units.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportFamilySystem.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestWorld.h"

namespace gamescriptfamilyfacade {

using namespace scriptworld;
using namespace bindingtest;
namespace fb = family_block;

// The number is 23057 in decimal, the text the family id query is expected to give. The same
// number goes into the family block and into the player's base info.
constexpr uint64_t kFamily = 0x5A11;
// Wider than 32 bits on purpose: a request or a lookup that kept just one half of the id would
// fail. Id() splits it into the high half 65536 and the low half 2748, and the value is small
// enough for a Lua double to hold exactly.
constexpr uint64_t kThird = 0x0001000000000abcull;
const std::string kFamilyName = "\xC7\xE0\xC9\xBD";  // 青山
// Six bytes that the totem test expects behind a monster's name. The name of kFar is built with
// two of them to show how many one update takes away.
const std::string kAlly = "\xA1\xBE\xC3\xCB\xA1\xBF";  // 【盟】 as the program holds it
const std::string kEnemy = "\xA1\xBE\xB5\xD0\xA1\xBF";  // 【敌】

// Installs itself as the game interface for as long as it lives and keeps the message boxes as
// "text/kind", so a test can compare wording and kind in one string. The destructor takes the
// pointer back, so the interface is not left pointing at a dead object.
class BoxInterface : public GameInterface {
public:
  std::vector<std::string> boxes;
  BoxInterface() { SetGameInterface(this); }
  ~BoxInterface() override { SetGameInterface(nullptr); }
  // A null text is kept as an empty one, because building a std::string from a null pointer is
  // undefined. The third argument is ignored and the answer is always 1.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    boxes.push_back(std::string(text ? text : "") + "/" + std::to_string(kind));
    return 1;
  }
};

// The record of "青山": the player (duty 5), the mate (leader) and a third member, contributions
// 120, 340 and 210.
void PutFamily() {
  // The contributions differ from the order of the members, so a view sorted by contribution gives
  // mate, Third, player (340, 210, 120) and cannot be mistaken for the stored order.
  std::vector<uint8_t> block = familytest::FamilyBlock(
      kFamily, {{kSelf, kSelfName, 10, 5, 0}, {kMate, kMateName, 20, 1, 1}, {kThird, "Third", 15, 4, 0}}, kMate, -1,
      kFamilyName);
  const int32_t contributions[] = {120, 340, 210};
  // The contributions are written straight into the finished block, entry by entry: member i lies
  // at kMembers + i * kEntrySize. The array and the member list above must stay in the same order
  // and of the same length.
  for (size_t i = 0; i < 3; ++i)
    PutLeU32(block.data(), fb::kMembers + i * fb::kEntrySize + fb::kEntryContribution, uint32_t(contributions[i]));
  PutLeU32(block.data(), fb::kLevel, 3);
  // The family lives in two places: the family data takes the whole block, the base info just the
  // number and the name. Tests change them separately, one by replacing or removing the block,
  // another by setting the base info's family to 0.
  GetOrCreateFamilyData(kSelf)->SetInfo(block.data(), block.size());
  GetOrCreateBaseInfoData(kSelf)->SetFamily(kFamily, kFamilyName);
}

// Runs script code against the real family system: Eval passes a Lua text to the script state and
// returns "ok:" with the result or "err:" with the message. What the calls send is read from
// world.net, the message boxes from ui. As ui is declared after world, it is built later and
// destroyed first.
class GameScriptFamilyFacade : public ::testing::Test {
protected:
  void SetUp() override {
    SocialWorldHooks hooks;
    // The name rule for these tests: a byte from 0x80 up or an ASCII letter or digit passes,
    // anything else fails. "bad name" therefore fails at its space, while an empty name passes.
    // The cast to uint8_t matters, since std::isalnum is undefined for negative char values.
    hooks.checkName = [](const char* name) {
      for (const char* p = name; *p; ++p)
        if (!(uint8_t(*p) >= 0x80 || std::isalnum(uint8_t(*p)))) return false;
      return true;
    };
    SetSocialWorldHooks(hooks);
    // The flag candidates and the family system outlive a single test, so both are put back before
    // the module is opened; otherwise the outcome would depend on which test ran before.
    FamilySystem::ResetFlagCandidates();
    GetFamilySystem()->OnLeave();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Drops whatever opening the module left on the Lua stack, so that the evaluations start from
    // an empty one.
    lua_settop(L(), 0);
    // Defines two globals the test codes rely on: G for the module, and Id, which builds an
    // AxIdType from one number by cutting it at 2^32. Id(5) becomes AxIdType(0, 5).
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript\n"
                             "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n"
                             "return true"),
              "ok:true");
    PutFamily();
    // Comes after PutFamily so that the tests start with an empty list of sent messages, whatever
    // the setup did.
    world.net.Clear();
  }
  void TearDown() override {
    // An empty text erases "hanzi.data". The test for failing names counts on the file being
    // absent, so the one that writes it must not leave it behind.
    PutHanzi("");
    FamilySystem::ResetFlagCandidates();
    // Replaces the queries by empty ones, because the custom condition test installs a function
    // that would otherwise stay in the static state.
    FamilySystem::SetQueries(FamilySystem::Queries());
    GetFamilySystem()->OnLeave();
    RemoveUnitData(kSelf);
    SetSocialWorldHooks(SocialWorldHooks());
  }
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }
  // "hanzi.data" of the Config folder; empty: no file.
  void PutHanzi(const std::string& bytes) {
    // NormalizeFileName changes its argument in place, so the path is copied first: PutFile gets
    // the path as written, the erase uses the normalised key.
    std::string name = std::string(tabletest::kConfigFolder) + "hanzi.data";
    const std::string file = name;
    NormalizeFileName(name);
    if (bytes.empty()) tabletest::MemFiles().erase(name);
    else tabletest::PutFile(file, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  // Writes the id as a decimal number inside an Id call, ready to be pasted into Lua code:
  // IdOf(0x77) gives "Id(119)".
  static std::string IdOf(uint64_t id) { return "Id(" + std::to_string(id) + ")"; }

  ScriptTestWorld world{{"FireEvent", "AxUIShowGameInfo", "OpenCreateFamilySNamePanel"}};
  BoxInterface ui;
};

Bytes Zeros(size_t n) { return Bytes(n, 0); }
// Lays part over b from the given offset and returns the result. b is taken by value, so calls can
// be nested to build a record field by field. Nothing grows: part must fit into b behind the
// offset.
Bytes At(Bytes b, size_t at, const Bytes& part) {
  std::copy(part.begin(), part.end(), b.begin() + std::ptrdiff_t(at));
  return b;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Low byte first, whatever the host's byte order: Le32(0x5A11) is 11 5A 00 00.
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Lua call -> message and its whole record.
TEST_F(GameScriptFamilyFacade, RequestsFromLuaSendTheGoldenBytes) {
  // The name field has 16 bytes, of which 15 may carry text. Forty bytes of two-byte characters
  // are cut to 14, since byte 15 would be half a character. With one "a" in front, 1 + 7 * 2 = 15
  // fits exactly; with "aa", 2 + 6 * 2 = 14 is again the last whole character.
  std::string wide;  // 20 two-byte characters
  for (int i = 0; i < 20; ++i) wide += "\xB0\xA1";
  const std::string split = "a" + wide;  // 15 bytes end on a character; "aa" + wide inside one
  std::string eightLi;
  Bytes eight = Le32(8);
  // Each flag takes three bytes, the character and its zero. The count and eight flags make 4 + 8
  // * 3 = 28 bytes, the same record size as the check of a single flag.
  for (int i = 0; i < 8; ++i) eightLi += "\xC0\xC7", eight.insert(eight.end(), {0xC0, 0xC7, 0});
  eight.resize(28, 0);
  Bytes tenFilters = At(At(Zeros(184), 0, Le32(2)), 4, Le32(10));
  // The script adds ten levels but the record has room for eight: levels 1 to 8 are expected at 12
  // + 20 * i, and 9 and 10 are dropped. The last filter ends at byte 168 and the remaining 16
  // bytes stay zero.
  for (size_t i = 0; i < 8; ++i) tenFilters = At(At(tenFilters, 8 + 20 * i, Le32(4)), 12 + 20 * i, Le32(uint32_t(i + 1)));
  // Some fields do not follow the order of the arguments or their values: the two fort requests
  // send their second argument first, RequestCreateList(1) goes out as 0, and adding a friend
  // differs from deleting a relation just in the word at 16, which is 1 or 0. The join answer is
  // one byte directly followed by the id, nine bytes without padding.
  const struct {
    std::string code;
    int id;
    Bytes record;
  } cases[] = {
      {"ZQFamilySystem_CreateFamily('" + wide + "', 'hi')", 9601,
       At(At(Zeros(92), 0, Text(wide.substr(0, 14))), 16, Text("hi"))},
      {"ZQFamilySystem_CreateFamily('" + split + "', nil)", 9601, At(Zeros(92), 0, Text(split.substr(0, 15)))},
      {"ZQFamilySystem_CreateFamily('aa" + wide + "', nil)", 9601, At(Zeros(92), 0, Text(("aa" + wide).substr(0, 14)))},
      {"ZQFamilySystem_CheckName('abc')", 9602, At(Zeros(16), 0, Text("abc"))},
      {"ZQFamilySystem_CheckSName('\xC7\xE0')", 9619, At(At(Zeros(28), 0, Le32(1)), 4, {0xC7, 0xE0, 0})},
      {"ZQFamilySystem_RandomSName()", 9619, eight},
      {"ZQFamilySystem_FamilyJoinRsp(" + IdOf(kThird) + ", true)", 9634, Cat({1}, Le64(kThird))},
      {"ZQFamilySystem_ChangeFamilyNotice('pub', 'priv')", 9618, At(At(Zeros(268), 0, Text("pub")), 68, Text("priv"))},
      {"ZQFamilySystem_SendFortQualifyingInfoReq(1, 2)", 9638, Cat(Le32(2), Le32(1))},
      {"ZQFamilySystem_SendFortQualifyingSignReq(1, 2)", 9640, Cat(Le32(2), Le32(1))},
      {"ZQFamilySystem_AddFamilyFriend('Wolves')", 9622, At(At(Zeros(20), 0, Text("Wolves")), 16, Le32(1))},
      {"ZQFamilySystem_DelFamilyRelation('Wolves')", 9622, At(Zeros(20), 0, Text("Wolves"))},
      {"ZQFamilySystem_WatchEnemyRelation(" + IdOf(0x5CA2) + ")", 9620, Cat(Le32(2), Le64(0x5CA2))},
      {"ZQFamilySystem_RequestCreateList(1)", 9604, Le32(0)},
      {"(function() local s = G.AxFamilySearchRequest() s:SetPageIndex(2) "
       "for i = 1, 10 do s:AddFilterLevel(i) end s:RequestSearch() end)()",
       9614, tenFilters},
  };
  // With a single character in the file each of the eight random draws must give the same flag,
  // which makes the result of RandomSName predictable.
  PutHanzi("\xC0\xC7");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Cleared for each case, because the check that follows is about the message of this call and
    // not of an earlier one.
    world.net.Clear();
    // The search case is a function expression that already names G inside, so the prefix is left
    // off there. The added "return 1" turns calls with and without a result into the same answer,
    // "ok:1".
    const std::string code = c.code.rfind("(function", 0) == 0 ? c.code : "G." + c.code;
    EXPECT_EQ(Eval(code + " return 1"), "ok:1");
    ExpectSent(world.net, c.id, c.record);
  }
  // The request carries the flags as separate entries; the script gets them joined into one text
  // of sixteen bytes without count or zeros.
  EXPECT_EQ(Eval("return G.ZQFamilySystem_RandomSName()"), "ok:" + eightLi);
}

// Names that must not go out: a one-byte flag, a flag with a space, a name out of rule, and the
// flag candidates without "hanzi.data".
TEST_F(GameScriptFamilyFacade, NamesThatFailTheirCheckSendNothing) {
  // A nil name is refused silently, whereas a text that breaks a rule also opens a box.
  // RandomSName differs from the others in its answer: without candidates it gives an empty text
  // and not nil.
  const struct {
    std::string code;
    std::string result;
    std::vector<std::string> boxes;
  } cases[] = {
      {"G.ZQFamilySystem_CheckSName('a')", "ok:nil", {"请输入旗号（建议为汉字！）/1"}},
      {"G.ZQFamilySystem_CheckSName(nil)", "ok:nil", {}},
      {"G.ZQFamilySystem_CheckSName('a b')", "ok:nil", {"名字只能包含汉字！/1"}},
      {"G.ZQFamilySystem_CheckName('bad name')", "ok:nil", {"名字只能包含汉字、英文字母、或数字！/1"}},
      {"G.ZQFamilySystem_CheckName(nil)", "ok:nil", {}},
      {"return G.ZQFamilySystem_RandomSName()", "ok:", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    world.net.Clear();
    // The boxes pile up in ui, so they are emptied before each case; the comparison is with the
    // whole list and would also catch a second box.
    ui.boxes.clear();
    EXPECT_EQ(Eval(c.code), c.result);
    EXPECT_TRUE(world.net.Sent().empty());
    EXPECT_EQ(ui.boxes, c.boxes);
  }
}

// The member views: by contribution (a descending order), two numbers read from the front,
// false counts from the end, a position or sort kind outside gives the empty record.
TEST_F(GameScriptFamilyFacade, MemberViewsAndTheFamilysValues) {
  // Reads name and contribution in one text. An empty member record has an empty name and 0, so a
  // refused position shows as "ok: 0".
  const auto row = [](const std::string& args) {
    return "local m = G.ZQFamilySystem_GetMember(" + args + ") return m.szActor_name .. ' ' .. m.iCont";
  };
  // Sort kind 4 is the contribution. From the front, positions 0 and 1 give 340 and 210; with
  // false, position 0 is the last in that order, 120. Duties come out as one text: the player's 5,
  // Third's 4 and 0 for nil make "540".
  const struct {
    std::string code;
    std::string expected;
  } cases[] = {
      {row("0, 4"), "ok:" + kMateName + " 340"},
      {row("0, 4, true"), "ok:" + kMateName + " 340"},
      {row("1, 4"), "ok:Third 210"},
      {row("0, 4, false"), "ok:" + kSelfName + " 120"},
      {row("3, 4"), "ok: 0"},
      {row("-1, 4"), "ok: 0"},
      {row("0, 12"), "ok: 0"},
      {row(IdOf(kThird)), "ok:Third 210"},
      {row(IdOf(0x77)), "ok: 0"},
      {"return tostring(G.ZQFamilySystem_GetMemberValid(2, 4)) .. tostring(G.ZQFamilySystem_GetMemberValid(3, 4))",
       "ok:truefalse"},
      {"return G.ZQFamilySystem_GetFamilyName() .. ' ' .. G.ZQFamilySystem_GetFamilyLevel() .. ' ' .. "
       "G.ZQFamilySystem_GetFamilyID():ToString() .. ' ' .. G.ZQFamilySystem_GetFamilyMemCount()",
       "ok:" + kFamilyName + " 3 23057 3"},
      {"return G.ZQFamilySystem_GetMemberDuty() .. G.ZQFamilySystem_GetMemberDuty('Third') .. "
       "G.ZQFamilySystem_GetMemberDuty(nil)",
       "ok:540"},
      {"return tostring(G.ZQFamilySystem_CheckFamilyMemberDuty(5)) .. "
       "tostring(G.ZQFamilySystem_CheckFamilyMemberDuty(" + IdOf(kMate) + ", 1))",
       "ok:truetrue"},
      {"return G.ZQFamilySystem_GetOcpdCapitolCount(7) .. G.ZQFamilySystem_GetFamilyTotemCount()", "ok:02"},
      {"local t = G.ZQFamilySystem_GetFamilyTotem(2) return swig_type(t) .. t.iMap_id", "ok:FAMILY_TOTEM_STRUCT *0"},
      {"local f = G.ZQFamilySystem_GetFort(3) return swig_type(f) .. f.dwFort_id", "ok:FAMILY_FORT_INFO_STRUCT *0"},
      {"local f = G.ZQFamilySystem_GetFamilyFriend(0, 3) return f.szFamily_name .. f.iFamily_level", "ok:0"},
      {"return tostring(G.ZQFamilySystem_GetFamilyEnemyValid(0, 0))", "ok:false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  // The name is the facade's copy: a new record does not change the text the script holds.
  EXPECT_EQ(Eval("held = G.ZQFamilySystem_GetFamilyName() return held"), "ok:" + kFamilyName);
  // The new block has no members and another name but the same family number. The temporary vector
  // lives until the end of the statement, so its data is valid during SetInfo.
  GetOrCreateFamilyData(kSelf)->SetInfo(familytest::FamilyBlock(kFamily, {}, 0, -1, "Other").data(), fb::kSize);
  // Both names are read in one evaluation: the Lua global still has the old text while a fresh
  // call already gives the new one.
  EXPECT_EQ(Eval("return held .. ' ' .. G.ZQFamilySystem_GetFamilyName()"), "ok:" + kFamilyName + " Other");
}

// The overloads' choices and the argument rules.
TEST_F(GameScriptFamilyFacade, OverloadsAndArgumentRules) {
  // A failed overload lists its candidates, so the tests compare those texts too. They show that a
  // number is not taken for a bool, nor a table or nil for an AxIdType, while nil does pass as a C
  // string: IsEnemyFamily(nil) answers false.
  const std::string overload = "err:Wrong arguments for overloaded function '";
  const struct {
    std::string code;
    std::string expected;  // the whole answer, or the start of an error
  } cases[] = {
      {"return G.ZQFamilySystem_GetMember(0, 0).iLevel == G.ZQFamilySystem_GetMember(0, 0, true).iLevel", "ok:true"},
      {"return G.ZQFamilySystem_GetMemberValid(0, 0, 1)",
       overload + "ZQFamilySystem_GetMemberValid'\n  Possible C/C++ prototypes are:\n    GetMemberValid(int,int,bool)\n"
                  "    ZQFamilySystem::GetMemberValid(int,int)\n"},
      {"return G.ZQFamilySystem_GetMember({})",
       overload + "ZQFamilySystem_GetMember'\n  Possible C/C++ prototypes are:\n    GetMember(AxIdType)\n"
                  "    GetMember(int,int,bool)\n    ZQFamilySystem::GetMember(int,int)\n"},
      {"return G.ZQFamilySystem_CheckFamilyMemberDuty(nil, 1)",
       overload + "ZQFamilySystem_CheckFamilyMemberDuty'\n  Possible C/C++ prototypes are:\n    CheckFamilyMemberDuty(int)\n"
                  "    ZQFamilySystem::CheckFamilyMemberDuty(AxIdType,int)\n"},
      {"return G.ZQFamilySystem_IsEnemyFamily({})",
       overload + "ZQFamilySystem_IsEnemyFamily'\n  Possible C/C++ prototypes are:\n    IsEnemyFamily(char const *)\n"
                  "    ZQFamilySystem::IsEnemyFamily(AxIdType const)\n"},
      {"return tostring(G.ZQFamilySystem_IsEnemyFamily(nil)) .. tostring(G.ZQFamilySystem_IsEnemyFamily(Id(5)))",
       "ok:falsefalse"},
      {"return G.ZQFamilySystem_GetNpcScarRemainTimes(-1)", "err:"},
  };
  for (const auto& c : cases) {
    const std::string got = Eval(c.code);
    // Compares just as many characters as the case states. This lets the last case ask for an
    // error of whatever text; its wording is looked for separately below.
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.code << "\n" << got;
  }
  EXPECT_NE(Eval("return G.ZQFamilySystem_GetNpcScarRemainTimes(-1)").find("number must not be negative"), std::string::npos);
}

// The records that are copies: totems 0 and 1 of the family (another number zeros), the relation
// lists' overloads with their whole texts and their sort lists 0..2, the creation record cleared
// once the player is in a family.
TEST_F(GameScriptFamilyFacade, RecordQueriesAnswerCopiesAndTheirOverloadsWholeTexts) {
  // Two totem entries of 48 bytes, each with its map id at 0 and its x position at 16. The values
  // stay below 256, so setting the lowest byte of each little-endian number is enough.
  uint8_t totems[96] = {};
  totems[0] = 101, totems[16] = 7;
  totems[48] = 202, totems[48 + 16] = 9;
  GetOrCreateFamilyData(kSelf)->SetTotemInfo(totems, sizeof totems);
  // Filled although the player is in a family, so that the two zeros the script reads further down
  // come from the query and not from an empty record.
  GetFamilySystem()->GetSelfCreateInfo() = {7, 8};
  const std::string overload = "err:Wrong arguments for overloaded function '";
  const struct {
    std::string code;
    std::string expected;
  } cases[] = {
      {"local a, b = G.ZQFamilySystem_GetFamilyTotem(0), G.ZQFamilySystem_GetFamilyTotem(1) "
       "local z = G.ZQFamilySystem_GetFamilyTotem(-1) return a.iMap_id .. '/' .. a.iPos_x .. ' ' .. b.iMap_id .. '/' .. "
       "b.iPos_x .. ' ' .. z.iMap_id .. z.iPos_x",
       "ok:101/7 202/9 00"},
      {"local t = G.ZQFamilySystem_GetFamilyTotem(0) t.iMap_id = 5 return G.ZQFamilySystem_GetFamilyTotem(0).iMap_id", "ok:101"},
      {"return G.ZQFamilySystem_GetFamilyTotem()", "err:Error in ZQFamilySystem::GetFamilyTotem expected 1..1 args, got 0"},
      {"local s = G.ZQFamilySystem_GetSelfCreateInfo() return s.ullCreate_family:ToString() .. s.ullResponse_family:ToString()",
       "ok:00"},
      {"local f = G.ZQFamilySystem_GetFamilyEnemy(0, 3) local g = G.ZQFamilySystem_GetFamilyFriend(0, 3, false) "
       "return '[' .. f.szFamily_name .. g.szFamily_name .. ']' .. f.iFamily_level .. g.ullFamily_rid:ToString()",
       "ok:[]00"},
      {"return G.ZQFamilySystem_GetFamilyEnemy(0)",
       overload + "ZQFamilySystem_GetFamilyEnemy'\n  Possible C/C++ prototypes are:\n    GetFamilyEnemy(int,int,bool)\n"
                  "    ZQFamilySystem::GetFamilyEnemy(int,int)\n"},
      {"return G.ZQFamilySystem_GetFamilyFriend(0, 0, 1)",
       overload + "ZQFamilySystem_GetFamilyFriend'\n  Possible C/C++ prototypes are:\n    GetFamilyFriend(int,int,bool)\n"
                  "    ZQFamilySystem::GetFamilyFriend(int,int)\n"},
      {"return G.ZQFamilySystem_GetMember(0, 0, true, 1)",
       overload + "ZQFamilySystem_GetMember'\n  Possible C/C++ prototypes are:\n    GetMember(AxIdType)\n"
                  "    GetMember(int,int,bool)\n    ZQFamilySystem::GetMember(int,int)\n"},
      {"return G.AxAttachNifToUnit(Id(1), 'a.nif')",
       overload + "AxAttachNifToUnit'\n  Possible C/C++ prototypes are:\n"
                  "    AxAttachNifToUnit(AxIdType,char const *,GeTransform,bool,bool,bool)\n"
                  "    AxAttachNifToUnit(AxIdType,char const *,GeTransform,bool,bool)\n"
                  "    AxAttachNifToUnit(AxIdType,char const *,GeTransform,bool)\n"
                  "    AxAttachNifToUnit(AxIdType,char const *,GeTransform)\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  // Outside a family the creation record is kept.
  GetOrCreateBaseInfoData(kSelf)->SetFamily(0, "");
  // Written again because the query in the table above already met the record while the player had
  // a family. With the family number now 0 the two ids are expected back unchanged.
  GetFamilySystem()->GetSelfCreateInfo() = {7, 8};
  EXPECT_EQ(Eval("local s = G.ZQFamilySystem_GetSelfCreateInfo() return s.ullCreate_family:ToString() .. ' ' .. "
                 "s.ullResponse_family:ToString()"),
            "ok:7 8");
  // Collects the record copies the scripts have dropped while the fixture's world still exists, so
  // that their finalizers run inside this test.
  lua_gc(L(), LUA_GCCOLLECT, 0);
}

// Outside a family every getter answers its neutral value.
TEST_F(GameScriptFamilyFacade, WithoutAFamilyTheGettersAreNeutral) {
  // SetUp has already stored the family, so it has to be taken away first. The neutral value
  // depends on the kind of result: nil for a text, 0 for a number or an id, false for a question
  // and an empty record for a member.
  RemoveFamilyData(kSelf);
  const struct {
    std::string code;
    std::string expected;
  } cases[] = {
      {"return tostring(G.ZQFamilySystem_GetFamilyName())", "ok:nil"},
      {"return tostring(G.ZQFamilySystem_GetFamilySName())", "ok:nil"},
      {"return G.ZQFamilySystem_GetFamilyID():ToString()", "ok:0"},
      {"return G.ZQFamilySystem_GetFamilyLevel() .. G.ZQFamilySystem_GetFamilyMemCount() .. "
       "G.ZQFamilySystem_GetMemberDuty() .. G.ZQFamilySystem_GetContribution()",
       "ok:0000"},
      {"return tostring(G.ZQFamilySystem_HaveFamilyLigeance()) .. tostring(G.ZQFamilySystem_IsFamilyDead())",
       "ok:falsefalse"},
      {"return G.ZQFamilySystem_GetMember(0, 0).ullActor_rid:ToString()", "ok:0"},
      {"local s = G.ZQFamilySystem_GetSelfCreateInfo() return s.ullCreate_family:ToString() .. s.ullResponse_family:ToString()",
       "ok:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

// Row 0 stores the rate 0.2: the family keeps 0.8. Custom conditions by kind on the value 0x42.
TEST_F(GameScriptFamilyFacade, MineralTaxAndCustomConditions) {
  auto tax = tabletest::StoredTables::Writer<AxFamilyMineralTaxTable>();
  const size_t r = tax.AddRecord();
  tax.PutI32(r, 0, 1);
  tax.PutI32(r, 4, 100);
  tax.PutI32(r, 8, 900);
  const float rate = 0.2f;
  uint32_t bits = 0;
  // The writer takes integers, so the float's four bytes are copied into one. A memcpy keeps the
  // bit pattern, where a plain conversion would turn 0.2 into 0.
  std::memcpy(&bits, &rate, 4);
  tax.PutI32(r, 12, int32_t(bits));
  world.tables.Load<AxFamilyMineralTaxTable>(tax);
  // The script sees what remains after the tax, 1 - 0.2 = 0.8, and not the stored rate. Three
  // decimals hide the rounding of the float.
  EXPECT_EQ(Eval("local t = G.ZQFamilySystem_GetFamilyMineralTax(0) "
                 "return tostring(t.bValid) .. t.iMin_Mineral .. '-' .. t.iMax_Mineral .. ' ' .. "
                 "string.format('%.3f', t.fTax_Rate) .. ' ' .. G.ZQFamilySystem_GetFamilyMineralTaxSize()"),
            "ok:true100-900 0.800 1");
  EXPECT_EQ(Eval("return tostring(G.ZQFamilySystem_GetFamilyMineralTax(1).bValid) .. "
                 "tostring(G.ZQFamilySystem_GetFamilyMineralTax(-1).bValid)"),
            "ok:falsefalse");

  FamilySystem::Queries queries;
  // Condition 1 has the value 0x42, in which bits 1 and 6 are set; other ids answer -1.
  queries.customValue = [](int32_t id) { return id == 1 ? int64_t(0x42) : int64_t(-1); };
  FamilySystem::SetQueries(queries);
  // Kind 1 wants the stored value above the given one, 2 equal, 3 below. Kinds 6 and 7 take the
  // given value as a bit number: 6 wants the bit set, so 1 passes and 0 fails, and 7 wants it
  // clear. Bit 64 fails for both, being outside a 64-bit value. Kinds 4 and 8 answer false for 0.
  const struct {
    int kind, value;
    bool expected;
  } cases[] = {
      {1, 0x41, true}, {1, 0x42, false}, {2, 0x42, true}, {3, 0x43, true}, {3, 0x42, false}, {4, 0, false},
      {5, 0x42, false}, {5, 1, true}, {6, 1, true}, {6, 0, false}, {6, 64, false}, {6, -1, false},
      {7, 0, true}, {7, 1, false}, {7, 64, false}, {8, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZQFamilySystem::IsFamilyCustomConValid(1, c.kind, c.value), c.expected) << c.kind << " " << c.value;
  }
  // Id 2 has the value -1, which differs from 0 and still fails under kind 5: a value of -1 does
  // not satisfy the condition.
  EXPECT_EQ(Eval("return tostring(G.ZQFamilySystem_IsFamilyCustomConValid(2, 5, 0))"), "ok:false");
}

// The marks: characters are scene-graph objects, the engine fixture sets their memory up.
class FamilyMarks : public niftest::NifEngineTest {
protected:
  // The base class sets up the engine first; the stored tables come after it and before a test
  // builds its world.
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    store = std::make_unique<tabletest::StoredTables>();
  }
  void TearDown() override {
    // Taken down in reverse: the modules first, then the tables, and the engine fixture last.
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    store.reset();
    niftest::NifEngineTest::TearDown();
  }
  std::unique_ptr<tabletest::StoredTables> store;
};

constexpr uint64_t kMe = 0x0001000000000010ull;
constexpr uint64_t kNear = 0x0002000000000001ull;    // monster at 50
constexpr uint64_t kFar = 0x0002000000000002ull;     // monster at 500, marked twice
constexpr uint64_t kTotem = 0x0002000000000003ull;   // static NPC at 20
constexpr uint64_t kNameless = 0x0002000000000004ull;  // monster at 10 without a name
constexpr uint64_t kFoe = 0x0001000000000020ull;     // player of family 0x77
constexpr uint64_t kPasser = 0x0001000000000021ull;  // player of family 0x88, marked before

// A small main world with one unit for each case the marks must tell apart. The constructor fills
// the managers that the update functions walk through; names and families are stored in unit data
// looked up by id, outside the world itself.
struct MarkWorld : MainWorldState {
  MarkWorld() {
    SetTestMainPlayerId(kMe);
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMe);
    // A 3-4-5 triangle gives the distance to the origin as a whole number, 50, so the radius check
    // can be tested right at its edge.
    m_mainPlayer->SetPosition(GePoint3{30.0f, 40.0f, 0.0f});
    Npc(kNear, 0, 50.0f, "wolf");
    Npc(kFar, 0, 500.0f, "bear" + kAlly + "x" + kAlly);
    Npc(kTotem, 2, 20.0f, "totem");
    Npc(kNameless, 0, 10.0f, "");
    Player(kFoe, 0x77, "Foes");
    // Starts with the enemy mark although its family takes no part in the challenge, so the update
    // has to remove a mark as well as add one.
    Player(kPasser, 0x88, kEnemy + "Kin");
  }
  ~MarkWorld() override {
    // The unit data is kept by id and would survive the world, leaving marked names for the next
    // test.
    for (uint64_t id : {kMe, kNear, kFar, kTotem, kNameless, kFoe, kPasser}) RemoveUnitData(id);
    SetTestMainPlayerId(0);
  }
  // The unit stands on the x axis, so x is in effect its distance from a totem at the origin. The
  // kind goes into the NPC data, which is where a monster (0) and a static NPC (2) differ.
  void Npc(uint64_t id, int32_t kind, float x, const std::string& name) {
    auto* unit = static_cast<Unit*>(m_objects->Create(kObjManNPC));
    unit->SetId(id);
    unit->SetPosition(GePoint3{x, 0.0f, 1.0f});
    GetOrCreateNPCData(id)->SetState(kind, nullptr, 0);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
    base->SetId(id);
    base->SetName(name);
    m_npcs->Add(unit);
  }
  void Player(uint64_t id, uint64_t family, const std::string& familyName) {
    auto* unit = static_cast<Unit*>(m_objects->Create(kObjManOther));
    unit->SetId(id);
    unit->SetPosition(GePoint3{0.0f, 0.0f, 1.0f});
    GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
    base->SetId(id);
    base->SetName("p");
    base->SetFamily(family, familyName);
    m_players->Add(unit);
  }
  static std::string Name(uint64_t id) { return AxGetUnitName(AxIdType::FromValue(id)); }
  static std::string FamilyName(uint64_t id) { return AxGetUnitFamilyName(AxIdType::FromValue(id)); }
};

// Calls the update functions directly and reads the names back through the unit getters, repeating
// each update to show that a second run adds no second mark.
TEST_F(FamilyMarks, TheTotemMarksMonstersInItsRadiusAndAChallengeMarksTheEnemies) {
  MarkWorld world;
  // Inside: marked once; static NPCs and nameless monsters stay as they are. Outside: each pass
  // takes the first mark only.
  const char* far[] = {"bearx", ""};
  // kFar starts as "bear", mark, "x", mark. The first pass leaves "bearx" with one mark behind it,
  // the second leaves plain "bearx".
  for (int pass = 0; pass < 2; ++pass) {
    ZQFamilySystem::UpdateMonsterNameNearTotem(0, 0, 100);
    EXPECT_EQ(MarkWorld::Name(kNear), "wolf" + kAlly) << pass;
    EXPECT_EQ(MarkWorld::Name(kTotem), "totem") << pass;
    EXPECT_EQ(MarkWorld::Name(kNameless), "") << pass;
    EXPECT_EQ(MarkWorld::Name(kFar), far[pass] + (pass == 0 ? kAlly : std::string("bearx"))) << pass;
  }
  // The totem moves to x = 1000, so kNear is now 950 away and loses its mark. kFar, 500 away, has
  // no mark left to lose and must stay unchanged.
  ZQFamilySystem::UpdateMonsterNameNearTotem(1000, 0, 100);
  EXPECT_EQ(MarkWorld::Name(kNear), "wolf");
  EXPECT_EQ(MarkWorld::Name(kFar), "bearx");

  // The challenge is between families 0x77 and 0x99. kFoe belongs to the first and gets the mark
  // in front of its family name; kPasser, of family 0x88, loses the one it had. The second pass
  // must change neither.
  for (int pass = 0; pass < 2; ++pass) {
    ZQFamilySystem::UpdateChallengedEnemyPlayer(AxIdType::FromValue(0x77), AxIdType::FromValue(0x99));
    EXPECT_EQ(MarkWorld::FamilyName(kFoe), kEnemy + "Foes") << pass;
    EXPECT_EQ(MarkWorld::FamilyName(kPasser), "Kin") << pass;
  }

  // The player stands at (30, 40): 50 away from the origin.
  EXPECT_TRUE(ZQFamilySystem::UpdateTotemPosWithManplyer(0, 0, 50));
  // 30 * 30 + 40 * 40 = 2500 equals 50 * 50, so a player exactly on the edge counts as inside,
  // while 49 * 49 = 2401 is too small.
  EXPECT_FALSE(ZQFamilySystem::UpdateTotemPosWithManplyer(0, 0, 49));
}

TEST(FamilyMarksOutsideTheWorld, NothingHappensWithoutTheWorld) {
  // No MarkWorld exists here. The first two calls have no result to compare, so the test is that
  // they return; the third must answer false.
  ZQFamilySystem::UpdateMonsterNameNearTotem(0, 0, 100);
  ZQFamilySystem::UpdateChallengedEnemyPlayer(AxIdType::FromValue(1), AxIdType::FromValue(2));
  EXPECT_FALSE(ZQFamilySystem::UpdateTotemPosWithManplyer(0, 0, 100));
}

}  // namespace gamescriptfamilyfacade
