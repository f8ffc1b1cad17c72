// The interface functions of "GameScript" for chat, NPC menus, help tips, client helpers, head
// icons, other players, the clock and the mouse wheel: the committed names and prototypes, their
// argument rules, and what scripts read back through the wrappers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "engine/modules/GeScriptModule.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptBindSweep.h"
#include "tests/support/ScriptTestWorld.h"
#include "platform/win32/winkernel.h"

namespace gamescript_interface_query_test {

using namespace scriptworld;
using bindingtest::ExpectListed;
using bindingtest::Registered;

// Lua name, then its prototypes (a dispatcher's in the order of its failure message).
const std::vector<std::vector<const char*>> kInterfaceQueryFunctions = {
    {"AxIsActorExist", "AxIsActorExist(AxIdType)"},
    {"AxOnChatSuperLinkClick_LocalTitle", "AxOnChatSuperLinkClick_LocalTitle(char const *)"},
    {"AxOnChatSuperLinkClick_NpcListIndex", "AxOnChatSuperLinkClick_NpcListIndex(char const *)"},
    {"AxOnChatSuperLinkClick_NpcTypeId", "AxOnChatSuperLinkClick_NpcTypeId(char const *)"},
    {"AxOnChatSuperLinkClick_Achvemnt", "AxOnChatSuperLinkClick_Achvemnt(char const *)"},
    {"AxOnChatSuperLinkClick_MapPosition", "AxOnChatSuperLinkClick_MapPosition(char const *)"},
    {"AxOnChatSuperLinkClick_OpenWorldMap", "AxOnChatSuperLinkClick_OpenWorldMap(char const *)"},
    {"AxOnChatSuperLinkClick_FamilyMiniInfo", "AxOnChatSuperLinkClick_FamilyMiniInfo(char const *)"},
    {"AxOnChatSuperLinkClick_Goods", "AxOnChatSuperLinkClick_Goods(char const *)"},
    {"AxOnChatSuperLinkClick_Equip", "AxOnChatSuperLinkClick_Equip(char const *)"},
    {"AxOnChatSuperLinkClick_LocalEquip", "AxOnChatSuperLinkClick_LocalEquip(char const *)"},
    {"AxOnChatSuperLinkClick_LocalGoods", "AxOnChatSuperLinkClick_LocalGoods(char const *)"},
    {"AxOnChatSuperLinkClick_LocalMapId", "AxOnChatSuperLinkClick_LocalMapId(char const *)"},
    {"AxOnChatSuperLinkClick_SelRoad", "AxOnChatSuperLinkClick_SelRoad(char const *)"},
    {"AxOnChatSuperLinkClick_PKRule", "AxOnChatSuperLinkClick_PKRule(char const *)"},
    {"AxGetAchvLinkStr", "AxGetAchvLinkStr(AxIdType,char const *,char const *,char const *)"},
    {"AxSetPlayerConfig", "AxSetPlayerConfig(char const *,char const *)"},
    {"AxGetPlayerConfig", "AxGetPlayerConfig(char const *)"},
    {"AxSavePlayerConfig", "AxSavePlayerConfig()"},
    {"AxInsertChatContent", "AxInsertChatContent(unsigned int,char const *)"},
    {"AxDoSendChatMessage", "AxDoSendChatMessage(char const *,int,AxIdType,char const *,int)", "AxDoSendChatMessage(char const *,int,AxIdType,char const *)"},
    {"AxChatReportSpam", "AxChatReportSpam(AxIdType,int,char const *)"},
    {"AxAddChatSystemInfo", "AxAddChatSystemInfo(char const *,int)"},
    {"AxPopActionMenu", "AxPopActionMenu()"},
    {"AxCheckActionMessage", "AxCheckActionMessage(char const *,AxIdType)"},
    {"AxCheckGMCommand", "AxCheckGMCommand(char const *)"},
    {"AxPrintToConsole", "AxPrintToConsole(char const *)"},
    {"CheckActionKeyword", "CheckActionKeyword(char const *)"},
    {"AxSendPlayerAction", "AxSendPlayerAction(int)"},
    {"AxGetDecExpByLevel", "AxGetDecExpByLevel(int)"},
    {"AxGetTalkNPCId", "AxGetTalkNPCId()"},
    {"AxGetNPCFuncTitle", "AxGetNPCFuncTitle(int)"},
    {"AxGetNPCFuncParam", "AxGetNPCFuncParam(int,int)"},
    {"AxFireNPCEntryFunc", "AxFireNPCEntryFunc(int)"},
    {"AxGetCurrentNpcFuncValid", "AxGetCurrentNpcFuncValid(int)"},
    {"HelpTipPopupAndPointAtUIWindow", "HelpTipPopupAndPointAtUIWindow(char const *,char const *,bool,bool,int,unsigned int,bool)"},
    {"HelpTipPopupAndPointAtLink", "HelpTipPopupAndPointAtLink(char const *,char const *,int,int,bool,bool,int,unsigned int,bool)"},
    {"HelpTipPopupAndPointAtItem", "HelpTipPopupAndPointAtItem(int,bool,char const *,bool,bool,int,unsigned int,bool)"},
    {"HelpTipPopupAndPointAtUnit", "HelpTipPopupAndPointAtUnit(AxIdType,AxHelpTipUnitTarget,char const *,float,float,bool,bool,int,unsigned int,bool)"},
    {"HelpTipCloseTip", "HelpTipCloseTip(unsigned int)"},
    {"AxSetTargetId", "AxSetTargetId(AxIdType)"},
    {"AxPickNpcById", "AxPickNpcById(AxIdType)"},
    {"AxSetSceneTargetById", "AxSetSceneTargetById(AxIdType,std::string)"},
    {"AxSetSceneTargetByPos", "AxSetSceneTargetByPos(GePoint3,std::string)"},
    {"AxClearSceneTarget", "AxClearSceneTarget()"},
    {"AxGetCurSceneState", "AxGetCurSceneState()"},
    {"AxCancelDownloadAudio", "AxCancelDownloadAudio()"},
    {"AxReportTargetSceneDownloadTime", "AxReportTargetSceneDownloadTime(int,int)"},
    {"AxSetAppFrontLoad", "AxSetAppFrontLoad(bool)"},
    {"AxRefreshAllBagItem", "AxRefreshAllBagItem()"},
    {"AxSetGoodsTileMargin", "AxSetGoodsTileMargin(int,GeRect)"},
    {"AxGetPlainText", "AxGetPlainText(char const *)"},
    {"AxRoleEnterFortState", "AxRoleEnterFortState()"},
    {"AxRoleLeaveFortState", "AxRoleLeaveFortState()"},
    {"AxGetRoleFortState", "AxGetRoleFortState()"},
    {"AxRoleEnterLYZCState", "AxRoleEnterLYZCState()"},
    {"AxRoleLeaveLYZCState", "AxRoleLeaveLYZCState()"},
    {"AxValidRichText", "AxValidRichText(char const *)"},
    {"AxFlashWindow", "AxFlashWindow()"},
    {"AxGetAppActive", "AxGetAppActive()"},
    {"AxDragSpellToShortcut", "AxDragSpellToShortcut(unsigned int)"},
    {"AxDragSpellToNewObtainBar", "AxDragSpellToNewObtainBar(unsigned int)"},
    {"AxConvertLinkToText", "AxConvertLinkToText(std::string const &)"},
    {"AxDoPassportQuery", "AxDoPassportQuery(int)"},
    {"AxDoCancelDelPasswd", "AxDoCancelDelPasswd()"},
    {"AxGetMailNpcPathLength", "AxGetMailNpcPathLength(int,int)"},
    {"AxPlayPickGoodNifEndEffect", "AxPlayPickGoodNifEndEffect(std::string const)"},
    {"AxPlayBgMusicEvent", "AxPlayBgMusicEvent(char const *)"},
    {"AxPlaySound", "AxPlaySound(char const *)"},
    {"AxPlaySound3D", "AxPlaySound3D(GePoint3 const &,char const *)"},
    {"AxStopSound", "AxStopSound(int)"},
    {"AxPlayItemSound", "AxPlayItemSound(int,int)"},
    {"AxGetAttackedByPlayerCount", "AxGetAttackedByPlayerCount()"},
    {"AxGetKillValidPlayerCount", "AxGetKillValidPlayerCount()"},
    {"AxToggleDeadEffect", "AxToggleDeadEffect(bool)"},
    {"AxPlaySoulEffect", "AxPlaySoulEffect(client_id_type,int,float)"},
    {"AxGetPlayerTotalHurt", "AxGetPlayerTotalHurt(AxIdType)"},
    {"AxGetPlayerDpsValue", "AxGetPlayerDpsValue(AxIdType)"},
    {"AxGetPlayerDistance", "AxGetPlayerDistance(AxIdType)"},
    {"AxSetActorHeadIcon", "AxSetActorHeadIcon(AxIdType,unsigned int,char const *,GePoint const &,GeSize const &)"},
    {"AxRemoveActorHeadIcon", "AxRemoveActorHeadIcon(AxIdType,unsigned int)"},
    {"AxClearActorHeadIcon", "AxClearActorHeadIcon(AxIdType)"},
    {"AxSetPlayerIcon", "AxSetPlayerIcon(AxIdType,char const *)"},
    {"AxOpenUnitCastbar", "AxOpenUnitCastbar(AxIdType)"},
    {"AxCloseUnitCastbar", "AxCloseUnitCastbar(AxIdType)"},
    {"AxUpdateUnitCastbar", "AxUpdateUnitCastbar(AxIdType,float)"},
    {"AxUseItem", "AxUseItem(client_id_type)"},
    {"AxGetPKValue", "AxGetPKValue(AxIdType)"},
    {"AxGetPkNameColor", "AxGetPkNameColor(AxIdType)"},
    {"AxIsTeammate", "AxIsTeammate(AxIdType)"},
    {"AxOtherPlayerQuitShielded", "AxOtherPlayerQuitShielded()"},
    {"AxSetOtherPlayerScale", "AxSetOtherPlayerScale(float)"},
    {"AxOtherPlayerResetWhiteList", "AxOtherPlayerResetWhiteList(bool)"},
    {"AxOtherPlayerAddWhiteList", "AxOtherPlayerAddWhiteList(AxIdType)"},
    {"AxGetActorUid", "AxGetActorUid(char const *)"},
    {"AxIsActorExistByName", "AxIsActorExistByName(char const *)"},
    {"AxIsInTeam", "AxIsInTeam(AxIdType)"},
    {"AxIsInTeamByName", "AxIsInTeamByName(char const *)"},
    {"AxGetActorTeamLeader", "AxGetActorTeamLeader(AxIdType)"},
    {"AxGetActorTeamLeaderByName", "AxGetActorTeamLeaderByName(char const *)"},
    {"AxIsInFamily", "AxIsInFamily(AxIdType)"},
    {"AxGetActorFamilyName", "AxGetActorFamilyName(AxIdType)"},
    {"AxGetActorFamilyId", "AxGetActorFamilyId(AxIdType)"},
    {"AxGetActorForceId", "AxGetActorForceId(AxIdType)"},
    {"AxGetActorTeamId", "AxGetActorTeamId(AxIdType)"},
    {"AxGetPlayerName", "AxGetPlayerName(AxIdType)"},
    {"AxGetPlayerGS", "AxGetPlayerGS(AxIdType)"},
    {"AxGetPlayerLevel", "AxGetPlayerLevel(AxIdType)"},
    {"AxIsTeamLeader", "AxIsTeamLeader(AxIdType)"},
    {"AxGetPlayerHeadIcon", "AxGetPlayerHeadIcon(AxIdType)"},
    {"AxGetPlayerNum", "AxGetPlayerNum()"},
    {"AxTimeGetTime", "AxTimeGetTime()"},
    {"AxGetMouseWheelData", "AxGetMouseWheelData(DWORD)"},
    // Rich texts, list views, the loading panels, the broadcast text and wide lengths.
    {"AxGetSuperLinkData", "AxGetSuperLinkData(unsigned int)"},
    {"AxGetSuperLinkType", "AxGetSuperLinkType(unsigned int)"},
    {"AxGetSuperLinkContent", "AxGetSuperLinkContent(unsigned int)"},
    {"AxGetRichEditboxContent", "AxGetRichEditboxContent(unsigned int)"},
    {"AxGetListViewLineHeight", "AxGetListViewLineHeight(unsigned int)"},
    {"AxRichTextStrKeyLeft", "AxRichTextStrKeyLeft()"},
    {"AxRichTextStrKeyRight", "AxRichTextStrKeyRight()"},
    {"AxGetRichEditboxLinkCount", "AxGetRichEditboxLinkCount(unsigned int)"},
    {"AxGetRichEditboxMoodCount", "AxGetRichEditboxMoodCount(unsigned int)"},
    {"AxRichEditboxFireChar", "AxRichEditboxFireChar(unsigned int,char const *)"},
    {"AxRichEditboxGetCursorPos", "AxRichEditboxGetCursorPos(unsigned int)"},
    {"AxRichEditboxReplaceContent", "AxRichEditboxReplaceContent(unsigned int,unsigned int,unsigned int,char const *)"},
    {"AxRichEditboxSetText", "AxRichEditboxSetText(unsigned int,char const *)"},
    {"AxGetRichTextLineNum", "AxGetRichTextLineNum(unsigned int)"},
    {"AxAttachLayoutToNode", "AxAttachLayoutToNode(unsigned int,char const *,char const *)"},
    {"AxLvRefresh", "AxLvRefresh(unsigned int,bool)"},
    {"AxLvClear", "AxLvClear(unsigned int)"},
    {"AxLvGetLineCount", "AxLvGetLineCount(unsigned int)"},
    {"AxLvRemoveLine", "AxLvRemoveLine(unsigned int,unsigned int)"},
    {"AxLvScrollBottom", "AxLvScrollBottom(unsigned int)"},
    {"AxLvScrollToItem", "AxLvScrollToItem(unsigned int,unsigned int,bool)"},
    {"AxLvAutoScrollToItem", "AxLvAutoScrollToItem(unsigned int,unsigned int,bool,float)"},
    {"ShowTransCountPanel", "ShowTransCountPanel()"},
    {"AxIsShowLoading", "AxIsShowLoading()"},
    {"ModifyEffectBroadcastText", "ModifyEffectBroadcastText(unsigned int,std::string const &,std::string const &)"},
    {"AxGetWStringLength", "AxGetWStringLength(char const *)"},
    {"SetContainerAnimation", "SetContainerAnimation(unsigned int,bool,char const *)", "SetContainerAnimation(unsigned int,bool)"},
};

// Takes the first element of each row, the Lua name, and drops the prototypes. As the result is a
// set, a function with two forms, such as SetContainerAnimation, counts as one name; the tests
// below use it to pick this file's functions out of the whole module.
std::set<std::string> ListedNames() {
  std::set<std::string> names;
  for (const auto& row : kInterfaceQueryFunctions) names.insert(row[0]);
  return names;
}

// Registered() covers the whole module, which holds many more functions than this list, so the
// comparison can go only from the list's rows to the registered entries.
TEST(GameScriptInterfaceQueryList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  // Fixes the length of the list itself. Without it a row could be deleted and its function would
  // no longer be compared, with no test failing. A new row needs this number raised.
  ASSERT_EQ(kInterfaceQueryFunctions.size(), 140u);
  ExpectListed(kInterfaceQueryFunctions, Registered());
}

// Runs the general argument sweep over the module and keeps what concerns this list. First it
// makes sure that the list's names are there to be swept at all.
TEST(GameScriptInterfaceQueryList, TheirWrappersFollowTheArgumentRules) {
  const std::set<std::string> names = ListedNames();
  std::set<std::string> swept;
  // Entries() has one element per C++ form, so a name can come up twice; the set merges them.
  // Entries without an impl have no wrapper that could be called and are passed over.
  for (const ScriptBindEntry& e : GameScriptModuleDecl().Entries())
    if (e.impl && names.count(e.luaName)) swept.insert(e.luaName);
  // The sweep reports faults only, so a listed function without an implemented entry would simply
  // stay silent. Comparing the two sets turns that silence into a failure.
  EXPECT_EQ(swept, names);
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // Check() goes over the complete declaration and returns its findings as texts. Faults of
  // functions outside the list are not reported by this test.
  for (const std::string& fault : sweep::Check(s.L(), GameScriptModuleDecl())) {
    // A fault text starts with the function's name, and a blank or an opening bracket ends it:
    // from "AxUseItem [" followed by more text this takes "AxUseItem". If neither character
    // occurs, the whole text is taken as the name.
    const std::string name = fault.substr(0, fault.find_first_of(" ["));
    if (names.count(name)) ADD_FAILURE() << fault;
  }
}

// Outside the world, every listed function called with its kinds' neutral values (0, false, "",
// zeroed objects) returns normally; object results are new userdata. Requests, the window's flash,
// the file write and the setters of process-wide settings are left out.
TEST(GameScriptInterfaceQueryList, NeutralValuesOutsideTheWorldGiveValues) {
  // Entries are skipped by Lua name, so both forms of AxDoSendChatMessage go with its one element.
  // The size of this set is part of the sum at the end of the test, so an element that is not a
  // name of the list, or is misspelt, makes that sum wrong.
  static const std::set<std::string> kLeftOut = {
      "AxFlashWindow",         "AxDoSendChatMessage",  "AxChatReportSpam",   "AxDoPassportQuery",
      "AxDoCancelDelPasswd",   "AxSendPlayerAction",   "AxCheckGMCommand",   "AxSavePlayerConfig",
      "AxReportTargetSceneDownloadTime", "AxOnChatSuperLinkClick_FamilyMiniInfo",
      "AxSetOtherPlayerScale", "AxSetGoodsTileMargin", "AxSetAppFrontLoad",  "AxOtherPlayerResetWhiteList",
      "AxSetPlayerConfig",     "AxToggleDeadEffect"};
  const std::set<std::string> names = ListedNames();
  // Stands in for the object behind each pointer and object argument. It is static, so it outlives
  // the Lua state declared after it, whose userdata point into it. A parameter type that is larger
  // than 256 bytes or needs a stricter alignment than 16 would not fit.
  alignas(16) static unsigned char zeroed[256];
  LuaEvalState s;
  lua_State* L = s.L();
  luaopen_GameScript(L);
  int called = 0;
  // Goes through the single forms, not the Lua names, so that each form of an overloaded function
  // gets its own call.
  for (const ScriptBindEntry& e : GameScriptModuleDecl().Entries()) {
    if (!e.impl || !names.count(e.luaName) || kLeftOut.count(e.luaName)) continue;
    SCOPED_TRACE(e.proto);
    // Cleared again for each entry, because the function called before may have written through
    // its pointer.
    std::memset(zeroed, 0, sizeof zeroed);
    // The height of the stack before this call; the number of results is measured against it
    // afterwards.
    const int top = lua_gettop(L);
    // The entry travels as the closure's one upvalue, which is how CallEntry learns what to call.
    // The form is thus called directly and not through a dispatcher's choice. The const_cast is
    // needed because Lua takes light userdata as a plain void pointer.
    lua_pushlightuserdata(L, const_cast<ScriptBindEntry*>(&e));
    lua_pushcclosure(L, sweep::CallEntry, 1);
    // Pushes exactly arity values in parameter order, so that the call can fail neither on the
    // count nor on a type.
    for (int i = 0; i < e.arity; ++i) {
      switch (e.params[i].kind) {
        case ScriptBindKind::Bool: lua_pushboolean(L, 0); break;
        case ScriptBindKind::CText:
        case ScriptBindKind::Text: lua_pushliteral(L, ""); break;
        case ScriptBindKind::Pointer:
        case ScriptBindKind::Object:
          // The view gets the type of the parameter from its slot, or null where there is none.
          // All object arguments of a call share the one buffer: for AxSetActorHeadIcon the id,
          // the point and the size are three views of the same zero bytes.
          ScriptBindPushView(L, zeroed, e.params[i].slot ? *e.params[i].slot : nullptr, 1, 0);
          break;
        // The kinds not named above get the number 0.
        default: lua_pushnumber(L, 0); break;
      }
    }
    // LUA_MULTRET keeps whatever the function returns, so the checks below can count it. On an
    // error the function and its arguments are gone and a single message is on the stack, which is
    // the text reported.
    if (lua_pcall(L, e.arity, LUA_MULTRET, 0) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
    } else if (e.result) {
      // An entry with a result type gives back an object, so exactly one value must lie above the
      // old top. The assertion ends the test if not, since the type check after it would look at
      // the wrong value.
      ASSERT_EQ(lua_gettop(L), top + 1);
      EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
    } else {
      // Other functions return nothing or one plain value; two or more would mean that something
      // was left on the stack.
      EXPECT_LE(lua_gettop(L), top + 1);
    }
    // Drops results or the error message, so the next entry starts from the same height.
    lua_settop(L, top);
    // Counts failed calls as well: the sum below is about which entries were reached, not about
    // how they ended.
    ++called;
  }
  // With 140 names and 16 left out, 124 names remain. SetContainerAnimation has two forms, which
  // makes 125 calls, and 125 + 16 = 141 = 140 + 1. Another overloaded function in the list that is
  // not left out would need the 1 raised.
  EXPECT_EQ(called + int(kLeftOut.size()), int(names.size()) + 1);  // the dispatcher's two forms
  // Collects the returned objects inside the test, so that a fault in their release shows up here
  // and not when the state is closed.
  s.FullGc();
}

// The script test world: the player, another player with a player-kill colour, the tables.
class GameScriptInterfaceQuery : public ::testing::Test {
protected:
  // Prepares the scripts' side: the module is opened in the fixture's own Lua state and the ids
  // that the cases use are stored as globals, where later Eval calls find them.
  void SetUp() override {
    // The manager is one object for the whole process, so what one test leaves in it would reach
    // the next. The same call is made here and in TearDown, before and after each test.
    AxGameServerManager::Instance().OnEnterScene();
    luaopen_GameScript(s.L());
    // OTHER is the id of the other player in the world, the one C++ calls kOther; NOBODY is an id
    // that belongs to no player there. G is short for the module's table.
    ASSERT_EQ(s.Eval("G = GameScript; OTHER = G.AxIdType(0x10000, 0x789); NOBODY = G.AxIdType(0, 5); return true"),
              "ok:true");
    // Forgets messages sent during the set-up, so that a test sees its own alone.
    world.net.Clear();
  }
  void TearDown() override {
    // Collects the scripts' objects first, while the world and the manager's state are as the test
    // left them.
    s.FullGc();
    AxGameServerManager::Instance().OnEnterScene();
  }

  // The order of the two members matters: C++ destroys them in reverse, so the Lua state is closed
  // while the world still exists.
  ScriptTestWorld world;
  LuaEvalState s;
};

// Each case is one Lua chunk and the exact text it must give, errors included, so both the values
// and the wording of the argument errors are fixed.
TEST_F(GameScriptInterfaceQuery, ScriptsReadNumbersTextsAndFreshIdsBack) {
  world.Base();  // the player's records
  // The cases read two of these values back: 480 through AxGetPKValue and the byte 'A' through
  // AxGetPkNameColor.
  GetOrCreateBaseInfoData(kOther)->SetPk(1, 480, 2, 'A');
  // Three rules explain most results. A DWORD is read back as a signed 32-bit number: 4294967176 -
  // 4294967296 = -120, and 2147483648 becomes -2147483648. An id has more than 32 bits: 8589934597
  // is 2 * 4294967296 + 5, and Plus(1) on one of two results gives ...598 and leaves the other at
  // ...597. Finally nil is accepted for char const *, as in AxGetPlainText(nil), but refused for
  // std::string, by value or by reference.
  const struct {
    // Chunks that test a function without a result end in "return 1", so that success still has a
    // value to compare.
    const char* code;
    // "ok:" and the returned value as text, or "err:" and the error message. For the colour, "1A"
    // is the length 1 followed by the character A; "1,0" shows that the zero byte arrives as a
    // string of length one and not as an empty one.
    const char* result;
  } cases[] = {
      // The wheel's DWORD comes back signed.
      {"return G.AxGetMouseWheelData(4294967176)", "ok:-120"},
      {"return G.AxGetMouseWheelData('4294967176')", "ok:-120"},
      {"return G.AxGetMouseWheelData(120)", "ok:120"},
      {"return G.AxGetMouseWheelData(2147483648)", "ok:-2147483648"},
      {"return G.AxGetMouseWheelData(-120)", "err:number must not be negative"},
      {"return G.AxGetMouseWheelData(true)", "err:Error in AxGetMouseWheelData (arg 1), expected 'DWORD' got 'boolean'"},
      {"local t = G.AxTimeGetTime() return type(t) == 'number' and t >= 0 and t < 4294967296", "ok:true"},
      // The colour byte as one character; a player not in view gives the zero byte.
      {"local c = G.AxGetPkNameColor(OTHER) return #c .. c", "ok:1A"},
      {"local c = G.AxGetPkNameColor(NOBODY) return #c .. ',' .. c:byte()", "ok:1,0"},
      {"return G.AxGetPKValue(OTHER)", "ok:480"},
      // Owned id results: two calls give two objects; changing one leaves the other.
      {"local a, b = G.AxGetDecExpByLevel(10), G.AxGetDecExpByLevel(10) a:Plus(1) "
       "return tostring(rawequal(a, b)) .. ',' .. a:ToDouble() .. ',' .. b:ToDouble()",
       "ok:false,8589934598,8589934597"},
      {"local a, b = G.AxGetTalkNPCId(), G.AxGetTalkNPCId() a:Plus(2) "
       "return tostring(rawequal(a, b)) .. ',' .. a:ToDouble() .. ',' .. b:ToDouble()",
       "ok:false,2,0"},
      {"return G.AxGetActorUid('nobody here'):ToDouble()", "ok:0"},
      {"return G.AxGetActorFamilyId(NOBODY):ToDouble() + G.AxGetActorTeamId(NOBODY):ToDouble()", "ok:0"},
      // Text results: empty strings, never nil, for the std::string ones.
      {"return type(G.AxGetNPCFuncTitle(999999))", "ok:string"},
      {"return '[' .. G.AxGetPlainText(nil) .. ']'", "ok:[]"},
      {"return '[' .. G.AxConvertLinkToText('plain') .. ']'", "ok:[plain]"},
      {"return G.AxConvertLinkToText(nil)",
       "err:Error in AxConvertLinkToText (arg 1), expected 'std::string const &' got 'nil'"},
      {"G.AxPlayPickGoodNifEndEffect(nil)",
       "err:Error in AxPlayPickGoodNifEndEffect (arg 1), expected 'std::string const' got 'nil'"},
      {"G.AxPlayPickGoodNifEndEffect(string.rep('w', 10240)) return 1", "ok:1"},
      {"return G.AxGetActorFamilyName(NOBODY)", "ok:nil"},
      {"return G.AxIsActorExist(NOBODY)", "ok:false"},
      // Forged handles are looked up, never followed.
      {"G.ModifyEffectBroadcastText(999999, 'style', 'text') G.AxLvClear(999999) return G.AxLvGetLineCount(999999)",
       "ok:0"},
      {"G.ModifyEffectBroadcastText(1, nil, 'text')",
       "err:Error in ModifyEffectBroadcastText (arg 2), expected 'std::string const &' got 'nil'"},
      {"return G.AxGetWStringLength('abc')", "ok:3"},
      {"return G.SetContainerAnimation(-1, true)", "err:number must not be negative"},
      {"return G.AxIsActorExist(5)", "err:Error in AxIsActorExist (arg 1), expected 'AxIdType' got 'number'"},
  };
  // The cases run in order in one Lua state, and a failed one does not stop the rest.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(s.Eval(c.code), c.result);
  }
}

// AxTimeGetTime reads the multimedia clock.
// Players by id through the scripts' own state (the head icon asks its script function there):
// the one in view with records, one not in view, the team's leader, the count and the command line.
TEST(GameScriptPlayersById, RecordsGiveTheirValuesAndAPlayerNotInViewTheFallbacks) {
  // The two names are script functions that the world provides through its recorder; the first is
  // given its answers further down.
  ScriptTestWorld world({"GetPlayerHeadIcon", "FireEvent"});
  // Called for its effect alone, before the next line uses the script module through a pointer
  // from Peek().
  AxScriptsManager::Instance();
  // This test needs the state that the game's own code uses: AxGetPlayerHeadIcon calls the script
  // function GetPlayerHeadIcon there, and a function defined in a separate LuaEvalState would not
  // be found.
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  // The state belongs to the script module and not to the test, so what opening the module left on
  // the stack is removed by hand.
  lua_settop(L, 0);
  // SELF and MATE are needed for the team checks; MATE is the id that C++ calls kMate.
  ASSERT_EQ(LuaEvalOn(L, "G = GameScript; OTHER = G.AxIdType(0x10000, 0x789); NOBODY = G.AxIdType(0, 5)\n"
                         "SELF = G.AxIdType(0x10000, 0x123); MATE = G.AxIdType(0x10000, 0x456); return true"),
            "ok:true");
  // Gives the other player distinct values, level 12 and fighting strength 777, so a mix-up of the
  // two getters would show in the expected "777,12".
  GetOrCreateBaseInfoData(kOther)->SetLevel(12);
  GetOrCreateBaseInfoData(kOther)->SetLook(7, 0);
  GetOrCreateFightData(kOther)->SetFightingStrength(777);
  // The second argument is a Lua expression, evaluated to "Head.7". The 7 in the expected text
  // comes from here and not from SetLook above.
  ASSERT_TRUE(world.scripts.Recorder().Define("GetPlayerHeadIcon", "'Head.' .. 7"));
  // The cases pair the player with records against one who is not in view. The fallbacks differ by
  // type: a missing name is nil, numbers are 0, and the head icon is an empty string, which is why
  // it can be joined to other text without a nil check. The name of the other player is compared
  // byte by byte, so it must reach Lua without a change of encoding.
  const struct {
    const char* code;
    const char* result;
  } cases[] = {
      {"return G.AxGetPlayerName(OTHER)", "ok:" "\xC2\xB7\xC8\xCB"},
      {"return G.AxGetPlayerGS(OTHER) .. ',' .. G.AxGetPlayerLevel(OTHER)", "ok:777,12"},
      {"return G.AxGetPlayerHeadIcon(OTHER)", "ok:Head.7"},
      // Not in view: nil, 0, 0, "".
      {"return G.AxGetPlayerName(NOBODY)", "ok:nil"},
      {"return G.AxGetPlayerGS(NOBODY) .. ',' .. G.AxGetPlayerLevel(NOBODY) .. ',[' .. G.AxGetPlayerHeadIcon(NOBODY) .. ']'",
       "ok:0,0,[]"},
      // No team: nobody leads.
      {"return tostring(G.AxIsTeamLeader(SELF)) .. ',' .. tostring(G.AxIsTeamLeader(MATE))", "ok:false,false"},
      // Outside the world no player is counted; the count takes no argument.
      {"return G.AxGetPlayerNum()", "ok:0"},
      {"return G.AxGetPlayerNum(1)", "err:Error in AxGetPlayerNum expected 0..0 args, got 1"},
      {"return G.AxGetPlayerLevel(5)", "err:Error in AxGetPlayerLevel (arg 1), expected 'AxIdType' got 'number'"},
      {"return G.AxGetPlayerName(nil)", "err:Error in AxGetPlayerName (arg 1), expected 'AxIdType' got 'nil'"},
      {"return G.AxIsTeamLeader(G.GePoint(1, 2))", "err:Error in AxIsTeamLeader (arg 1), expected 'AxIdType *' got 'GePoint *'"},
      // A line that names no command, or none at all, runs nothing.
      {"G.AxExecuteString(nil); G.AxExecuteString('NoSuchCommand 1 2'); return 1", "ok:1"},
  };
  // These must run before the team is made below, as one case expects that neither SELF nor MATE
  // leads.
  for (const auto& c : cases) EXPECT_EQ(LuaEvalOn(L, c.code), c.result) << c.code;
  // The mate leads: only his id is the leader's.
  world.Team(kMate);
  // The same question as in the cases above, now with a team: MATE changes from false to true,
  // SELF stays false although he is the player, and OTHER is false as well.
  EXPECT_EQ(LuaEvalOn(L, "return tostring(G.AxIsTeamLeader(MATE)) .. ',' .. tostring(G.AxIsTeamLeader(SELF)) .. ',' .. "
                         "tostring(G.AxIsTeamLeader(OTHER))"),
            "ok:true,false,false");
  // A head icon script that answers a number, or fails, gives "".
  ASSERT_TRUE(world.scripts.Recorder().Define("GetPlayerHeadIcon", "7"));
  // Lua would turn the number 7 into the text "7" where a string is wanted; the empty result shows
  // that the answer counts only if it is a string already.
  EXPECT_EQ(LuaEvalOn(L, "return '[' .. G.AxGetPlayerHeadIcon(OTHER) .. ']'"), "ok:[]");
  // Replaces the recorder's function by one that raises an error. The next call must still end in
  // "ok:", so the error stops inside AxGetPlayerHeadIcon and does not reach the calling script.
  ASSERT_EQ(LuaEvalOn(L, "function GetPlayerHeadIcon() error('no icons') end; return true"), "ok:true");
  EXPECT_EQ(LuaEvalOn(L, "return '[' .. G.AxGetPlayerHeadIcon(OTHER) .. ']'"), "ok:[]");
  // Collects the id objects made by the chunks while the world is still there. The state was not
  // made by this test, so closing it cannot be relied on for that.
  lua_gc(L, LUA_GCCOLLECT, 0);
  // Takes back the records made by the GetOrCreate calls above, so that they do not carry over to
  // later tests.
  RemoveUnitData(kOther);
}

// The clock moves on between two reads, so no exact value can be expected. The script's read is
// placed between two direct ones and must lie within them, both ends included, as all three may
// fall into the same millisecond.
TEST_F(GameScriptInterfaceQuery, TheClockIsTheMultimediaTime) {
  const DWORD before = timeGetTime();
  // Formatted with %d to get plain digits; the usual conversion of a number to text may shorten or
  // round a large one.
  const std::string got = s.Eval("return string.format('%d', G.AxTimeGetTime())");
  const DWORD after = timeGetTime();
  // Checks that the text starts with "ok:". It has to stop the test, because std::stod throws on a
  // text without a number, which an error message would be.
  ASSERT_EQ(got.rfind("ok:", 0), 0u) << got;
  // Skips the three characters of "ok:". A double holds each 32-bit value exactly, so the two
  // comparisons lose nothing.
  const double value = std::stod(got.substr(3));
  EXPECT_GE(value, double(before));
  EXPECT_LE(value, double(after));
}

// The shorter form of AxDoSendChatMessage passes subtype 0; six arguments fit no form.
TEST_F(GameScriptInterfaceQuery, SendChatMessageFillsItsDefaultSubtype) {
  // Runs one chunk and returns the subtype from the message it sent. The default cannot be seen
  // from the script's side, so it is read from the bytes that go out.
  const auto subtype = [&](const char* code) -> int32_t {
    // Clearing first makes "exactly one message" a statement about this chunk and not about the
    // one before.
    world.net.Clear();
    EXPECT_EQ(s.Eval(code), "ok:1") << code;
    const auto sent = world.net.Sent();
    // The body must have at least 8 bytes before four are read at offset 4. As the lambda returns
    // a value, the ASSERT macros cannot be used in it; it reports the failure itself and returns
    // -1, which matches neither expected subtype.
    if (sent.size() != 1u || sent[0].body.size() < 8u) {
      ADD_FAILURE() << code << ": " << sent.size() << " messages";
      return -1;
    }
    EXPECT_EQ(sent[0].id, 4911);
    int32_t v = 0;
    // The subtype is the second 32-bit value of the body, in bytes 4 to 7. It is copied out with
    // memcpy, since a byte buffer gives no promise of alignment for an int32_t.
    std::memcpy(&v, sent[0].body.data() + 4, sizeof v);
    return v;
  };
  // Four arguments select the shorter form, where the caller gives no subtype. The nil is allowed,
  // as the fourth parameter is a char const *.
  EXPECT_EQ(subtype("G.AxDoSendChatMessage('hi', 1, G.AxIdType(0, 0), nil) return 1"), 0);
  // The counterpart with five arguments: the 7 arrives unchanged, which proves that offset 4
  // really holds the subtype and that the 0 before was the default and not just an unused field.
  EXPECT_EQ(subtype("G.AxDoSendChatMessage('hi', 1, G.AxIdType(0, 0), nil, 7) return 1"), 7);
  // As with the window functions, the longer form is named first, and the message ends in a
  // newline.
  EXPECT_EQ(s.Eval("G.AxDoSendChatMessage('hi', 1, G.AxIdType(0, 0), nil, 7, 8)"),
            "err:Wrong arguments for overloaded function 'AxDoSendChatMessage'\n"
            "  Possible C/C++ prototypes are:\n"
            "    AxDoSendChatMessage(char const *,int,AxIdType,char const *,int)\n"
            "    AxDoSendChatMessage(char const *,int,AxIdType,char const *)\n");
}

}  // namespace gamescript_interface_query_test
