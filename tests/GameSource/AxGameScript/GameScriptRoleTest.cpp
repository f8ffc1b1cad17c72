// The role functions as scripts call them on the script test world's host: the registered names
// and prototypes against the committed list, every missing value outside the world, the player's
// values and the other characters in it, the argument rules, and the fight, PVP, leave, QSZ and
// game-master functions.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "net/GeAPISocket.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/QszInstanceFixture.h"
#include "tests/support/RecordedConsole.h"
#include "tests/support/ScriptTestWorld.h"

namespace gamescriptrole {

using namespace scriptworld;

// The 72 role functions and their prototypes; an overloaded name lists its prototypes in the
// order of its failure message.
const std::vector<std::vector<const char*>> kRoleFunctions = {
    {"AxGetRoleName", "AxGetRoleName()"},
    {"AxGetRoleAccount", "AxGetRoleAccount()"},
    {"AxGetRoleLoginedServerName", "AxGetRoleLoginedServerName()"},
    {"AxGetRoleHeadIcon", "AxGetRoleHeadIcon()"},
    {"AxGetRoleHeadImageIndex", "AxGetRoleHeadImageIndex()"},
    {"AxGetRoleGender", "AxGetRoleGender()"},
    {"AxGetRoleId", "AxGetRoleId()"},
    {"AxGetTargetId", "AxGetTargetId()"},
    {"AxIsRole", "AxIsRole(AxIdType)", "AxIsRole(AxIdType,std::string const &)"},
    {"AxIsRoleTarget", "AxIsRoleTarget(AxIdType)"},
    {"AxGetRoleLevel", "AxGetRoleLevel()"},
    {"AxGetRoleJob", "AxGetRoleJob()"},
    {"AxGetRoleJobName", "AxGetRoleJobName(int)", "AxGetRoleJobName()"},
    {"AxGetHP", "AxGetHP()"},
    {"AxGetMaxHP", "AxGetMaxHP()"},
    {"AxGetMP", "AxGetMP()"},
    {"AxGetMaxMP", "AxGetMaxMP()"},
    {"AxGetPlayerInBattle", "AxGetPlayerInBattle()"},
    {"AxGetPlayerAlive", "AxGetPlayerAlive()"},
    {"AxRoleWithBuff", "AxRoleWithBuff(int)"},
    {"AxGetGoodsNum", "AxGetGoodsNum(int)"},
    {"AxGetMoney", "AxGetMoney(int)"},
    {"AxGetRoleExp", "AxGetRoleExp()"},
    {"AxGetRoleMaxExp", "AxGetRoleMaxExp()"},
    {"AxGetRoleOfflineExp", "AxGetRoleOfflineExp()"},
    {"AxGetRoleGrowthExp", "AxGetRoleGrowthExp()"},
    {"AxGetRoleSealExp", "AxGetRoleSealExp()"},
    {"AxGetRoleCanLevelup", "AxGetRoleCanLevelup()"},
    {"AxGetExpRate", "AxGetExpRate()"},
    {"AxGetLimitLevel", "AxGetLimitLevel()"},
    {"AxGetDaysToNextLimitLevel", "AxGetDaysToNextLimitLevel()"},
    {"AxGetRoleIsAdult", "AxGetRoleIsAdult()"},
    {"AxGetOnceRewardLevel", "AxGetOnceRewardLevel(int)"},
    {"AxGetRoleOnceRewardAcquired", "AxGetRoleOnceRewardAcquired(int)"},
    {"AxGetRolePhy", "AxGetRolePhy()"},
    {"AxGetRoleEng", "AxGetRoleEng()"},
    {"AxGetRoleSkillDiscipline", "AxGetRoleSkillDiscipline()"},
    {"AxGetRoleFightExponentValue", "AxGetRoleFightExponentValue()"},
    {"AxGetRoleCharm", "AxGetRoleCharm()"},
    {"AxGetRoleXinfaBaseLevel", "AxGetRoleXinfaBaseLevel(int)"},
    {"AxGetRoleBasicState", "AxGetRoleBasicState()"},
    {"AxGetRoleLocalState", "AxGetRoleLocalState()"},
    {"AxGetRolePKNameColor", "AxGetRolePKNameColor()"},
    {"AxGetRolePKRule", "AxGetRolePKRule()"},
    {"AxGetRolePKValue", "AxGetRolePKValue()"},
    {"AxGetRoleLostType", "AxGetRoleLostType()"},
    {"AxIsRoleLostPlayer", "AxIsRoleLostPlayer()"},
    {"AxGetServerType", "AxGetServerType()"},
    {"AxRoleWithFamily", "AxRoleWithFamily()"},
    {"AxGetRoleFamilyLevel", "AxGetRoleFamilyLevel()"},
    {"AxRoleWithFamilyLigeance", "AxRoleWithFamilyLigeance()"},
    {"AxRolePrestigeGreater", "AxRolePrestigeGreater(int,int)"},
    {"AxRolePrestigeLesser", "AxRolePrestigeLesser(int,int)"},
    {"AxGetRolePrestigeLv", "AxGetRolePrestigeLv(int)"},
    {"AxGetCampName", "AxGetCampName(int)"},
    {"AxGetRoleTeamNum", "AxGetRoleTeamNum()"},
    {"AxIsRoleLeader", "AxIsRoleLeader()"},
    {"AxGetMailCount", "AxGetMailCount()"},
    {"AxGetMailAttachCount", "AxGetMailAttachCount()"},
    {"AxGetRoleHasTitle", "AxGetRoleHasTitle(int)"},
    {"AxGetRoleCurTitle", "AxGetRoleCurTitle()"},
    {"AxGetPlayerGender", "AxGetPlayerGender(AxIdType)"},
    {"AxGetPlayerJob", "AxGetPlayerJob(AxIdType)"},
    {"AxGetPlayerTempCamp", "AxGetPlayerTempCamp(AxIdType,int)"},
    {"AxIsPlayerType", "AxIsPlayerType(AxIdType)"},
    {"AxIsPlayerVisible", "AxIsPlayerVisible(AxIdType)"},
    {"AxIsTargetValid", "AxIsTargetValid(AxIdType)"},
    {"AxIsTargetInvisibleForStalk", "AxIsTargetInvisibleForStalk(AxIdType)"},
    {"AxGetManHorse", "AxGetManHorse(AxIdType)"},
    {"AxSetHotRelative", "AxSetHotRelative(AxIdType,bool)"},
    {"AxIsHotRelative", "AxIsHotRelative(AxIdType)"},
    {"AxResetHotRelative", "AxResetHotRelative()"},
};

// One Lua chunk and the whole text it must answer: "ok:" with the returned value, or "err:" with
// the complete error message. The comparison is exact, so a changed message or number format fails
// the row.
struct Case {
  std::string code;
  std::string expected;
};

// The characters around the player: the player at the zero point, another player and an NPC
// in their managers.
struct UnitWorld : MainWorldState {
  // The main player gets its id but is not added to m_players here, unlike the other player. Even
  // so AxIsPlayerType must answer true for kSelf, as a later test checks.
  UnitWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_objects = new AxObjectManager();
    // static_cast checks nothing at run time, so the kind passed to Create has to be one whose
    // object really is of the type cast to. The same holds for the two casts below.
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kSelf);
    other = static_cast<Man*>(m_objects->Create(kObjManOther));
    other->SetId(kOther);
    m_players->Add(other);
    npc = static_cast<Man*>(m_objects->Create(kObjManNPC));
    npc->SetId(kNpc);
    m_npcs->Add(npc);
  }
  // Shortcuts to the two characters put in the managers, so that a test can move, hide or kill
  // them without a look-up.
  Man* other;
  Man* npc;
};

// Runs Lua chunks against the registered module in the script manager's own state. Run is for
// steps that must succeed, Check for rows whose answer is compared, and IdOf writes a C++ id into
// the Lua text. The member `world` supplies the player's records, the tables and the recorded
// network, which tests change between chunks.
class GameScriptRole : public ::testing::Test {
protected:
  // gtest calls this after the fixture is constructed, so `world` is already in place when the
  // module is opened.
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Drops whatever opening the module left on the stack, so the chunks start from an empty one.
    lua_settop(L(), 0);
    // Id splits a 64-bit number into the high and low halves that AxIdType takes: 4294967301
    // becomes AxIdType(1, 5). Where Lua numbers are doubles, this is exact up to 2 to the 53rd.
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end");
  }
  // The state is fetched anew on each use. The pointer from Peek is used at once, so the script
  // module has to exist by then; SetUp asks for the scripts manager first.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // The code must not end in a return of its own, because Lua allows that statement only at the
  // end of a block and one is appended here. A failed ASSERT leaves Run, not the calling test,
  // which goes on with its next line.
  void Run(const std::string& code) { ASSERT_EQ(LuaEvalOn(L(), code + "\nreturn true"), "ok:true") << code; }
  void Check(const std::vector<Case>& cases) {
    // An EXPECT, so a failing row does not hide the rows after it. Rows run in order on one Lua
    // state: globals and game values changed by one row are seen by the next.
    for (const Case& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  }
  // The id of a world constant as a Lua expression.
  static std::string IdOf(uint64_t id) { return "Id(" + std::to_string(id) + ")"; }

  // The script functions the world is given by name. Tests count calls of GetPlayerHeadIcon and
  // CheckShieldOtherPlayer through its recorder, and some define their own version with Run to
  // choose the answer.
  ScriptTestWorld world{{"GetPlayerHeadIcon", "FireEvent", "CheckShieldOtherPlayer"}};
};

TEST(GameScriptRoleList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  // Pins the length of the list itself, so a row dropped from it by mistake fails here rather than
  // leaving a function unchecked.
  ASSERT_EQ(kRoleFunctions.size(), 72u);
  bindingtest::ExpectListed(kRoleFunctions, bindingtest::Registered());
}

TEST_F(GameScriptRole, OutsideTheWorldEveryFunctionAnswersItsMissingValue) {
  // From here the functions must give their missing values, which differ by function: level 0, job
  // and hit points -1, alive true, team count 1, and a lost type of 4294967295, which is -1 read
  // as unsigned.
  world.Leave();
  Check({
      {"return G.AxGetRoleName()", "ok:nil"},
      {"return G.AxGetRoleLevel()", "ok:0"},
      {"return G.AxGetRoleJob()", "ok:-1"},
      {"return G.AxGetRoleJobName()", "ok:nil"},
      {"return G.AxGetHP() .. '/' .. G.AxGetMaxHP() .. ' ' .. G.AxGetMP() .. '/' .. G.AxGetMaxMP()", "ok:-1/-1 -1/-1"},
      {"return G.AxGetPlayerAlive()", "ok:true"},
      {"return G.AxGetRoleId():ToString()", "ok:0"},
      {"return G.AxGetTargetId():ToString()", "ok:0"},
      {"return G.AxIsRoleTarget(G.AxIdType())", "ok:false"},
      {"return G.AxGetMoney(4):ToString() .. ' ' .. G.AxGetMoney(0):ToString()", "ok:0 0"},
      {"return G.AxGetRoleExp():ToString() .. ' ' .. G.AxGetRoleSealExp():ToString()", "ok:0 0"},
      {"return G.AxGetRoleLostType()", "ok:4294967295"},
      {"return G.AxIsRoleLostPlayer()", "ok:false"},
      {"return G.AxGetRoleIsAdult()", "ok:3"},
      {"return G.AxGetServerType()", "ok:0"},
      {"return G.AxGetRoleAccount()", "ok:0"},
      {"return G.AxGetRoleTeamNum()", "ok:1"},
      {"return G.AxGetCampName(1)", "ok:" + std::string("\xCE\xB4\xD6\xAA\xD5\xF3\xD3\xAA")},  // 未知阵营
      {"return G.AxGetGoodsNum(7)", "ok:0"},
      {"return G.AxIsHotRelative(" + IdOf(kOther) + ")", "ok:false"},
      {"G.AxSetHotRelative(" + IdOf(kOther) + ", true); G.AxResetHotRelative(); return G.AxIsHotRelative(" +
           IdOf(kOther) + ")",
       "ok:false"},
      {"return G.AxGetRoleHeadIcon()", "ok:"},
      {"return G.AxGetRoleBasicState() .. ' ' .. G.AxGetRoleLocalState()", "ok:0 0"},
      {"return G.AxGetPlayerInBattle()", "ok:false"},
      {"return G.AxIsTargetValid(" + IdOf(kOther) + ")", "ok:false"},
      {"return G.AxGetRoleOnceRewardAcquired(5)", "ok:true"},
      {"return G.AxGetRolePhy() .. ' ' .. G.AxGetRoleCharm() .. ' ' .. G.AxGetExpRate()", "ok:0 0 0"},
      {"return G.AxRoleWithFamily() == false and G.AxRoleWithFamilyLigeance() == false", "ok:true"},
      {"return G.AxGetRoleFamilyLevel()", "ok:0"},
      {"return G.AxGetRoleCurTitle()", "ok:"},
  });
  // The empty head icon above must come without asking the script: outside the world
  // GetPlayerHeadIcon is not called.
  EXPECT_EQ(world.scripts.Recorder().Count("GetPlayerHeadIcon"), 0u);
}

TEST_F(GameScriptRole, InTheWorldThePlayersRecordsReadPlainly) {
  auto camps = tabletest::StoredTables::Writer<AxCampInfoTable>();
  // The record number is kept because two columns go into this row, the camp number at byte 0 and
  // its name at byte 4.
  const size_t row = camps.AddRecord();
  camps.PutI32(row, 0, 3);
  camps.PutText(row, 4, "\xC9\xBD\xBF\xCD");  // 山客
  camps.PutI32(camps.AddRecord(), 0, 5);  // a row without a name
  // With camps 3 and 5 loaded, the rows below tell two cases apart: camp 4 has no record and reads
  // as the "unknown camp" text, while camp 5 has a record without a name and reads as an empty
  // string.
  world.tables.Load<AxCampInfoTable>(camps);
  // Joining gender before index makes a swap of the two arguments visible: with gender 1 and image
  // index 2 the icon must be "Head12", not "Head21".
  Run("function GetPlayerHeadIcon(index, gender) return 'Head' .. gender .. index end");
  world.Base().SetGender(1);
  // The name of job 0 in GBK bytes. The player has job 0, so both AxGetRoleJobName() and
  // AxGetRoleJobName(-1) must give it, while the unknown job 7 gives nil.
  const std::string job0 = "\xD5\xBD\xCA\xBF";  // 战士
  // In the AxIsRole rows the name counts when the id is zero: the empty id with the player's name
  // is true. With kOther as the id, the same name does not help. A temporary camp index outside
  // the stored ones, 5 or -1, reads 0, where index 2 reads 17.
  Check({
      {"return G.AxGetRoleName()", "ok:" + kSelfName},
      {"return G.AxGetRoleLevel() .. ' ' .. G.AxGetRoleJob()", "ok:1 0"},
      {"return G.AxGetHP() .. '/' .. G.AxGetMaxHP() .. ' ' .. G.AxGetMP() .. '/' .. G.AxGetMaxMP()", "ok:100/100 50/50"},
      {"return G.AxGetRoleId():ToString()", "ok:" + std::to_string(kSelf)},
      {"return G.AxGetRoleHeadIcon()", "ok:Head12"},
      {"return G.AxGetRoleGender() .. ' ' .. G.AxGetRoleHeadImageIndex()", "ok:1 2"},
      {"return G.AxGetMoney(0):ToString() .. ' ' .. G.AxGetMoney(2):ToString() .. ' ' .. G.AxGetMoney(4):ToString()",
       "ok:1200 7 0"},
      {"return G.AxGetRoleJobName(7)", "ok:nil"},
      {"return G.AxGetRoleJobName(-1)", "ok:" + job0},
      {"return G.AxGetRoleJobName()", "ok:" + job0},
      {"return G.AxGetRoleJobName(3)", "ok:\xB7\xA8\xCA\xA6"},  // 法师
      {"return G.AxIsRole(G.AxIdType(), '" + kSelfName + "')", "ok:true"},
      {"return G.AxIsRole(G.AxIdType(), 'x')", "ok:false"},
      {"return G.AxIsRole(" + IdOf(kSelf) + ")", "ok:true"},
      {"return G.AxIsRole(" + IdOf(kOther) + ", '" + kSelfName + "')", "ok:false"},
      {"return G.AxIsRole(5)",
       "err:Wrong arguments for overloaded function 'AxIsRole'\n  Possible C/C++ prototypes are:\n"
       "    AxIsRole(AxIdType)\n    AxIsRole(AxIdType,std::string const &)\n"},
      {"return G.AxGetRoleJobName('x', 1)",
       "err:Wrong arguments for overloaded function 'AxGetRoleJobName'\n  Possible C/C++ prototypes are:\n"
       "    AxGetRoleJobName(int)\n    AxGetRoleJobName()\n"},
      {"return G.AxGetRoleOnceRewardAcquired(70)", "ok:true"},
      {"return G.AxGetRoleOnceRewardAcquired(64)", "ok:false"},
      {"return G.AxGetOnceRewardLevel(5) .. ' ' .. G.AxGetOnceRewardLevel(70)", "ok:15 -1"},
      {"return G.AxGetPlayerJob(" + IdOf(kNpc) + ") .. ' ' .. G.AxGetPlayerJob(" + IdOf(kOther) + ")", "ok:-1 2"},
      {"return G.AxGetPlayerGender(" + IdOf(kOther) + ")", "ok:1"},
      {"return G.AxGetPlayerTempCamp(" + IdOf(kOther) + ", 2) .. ' ' .. G.AxGetPlayerTempCamp(" + IdOf(kOther) +
           ", 5) .. ' ' .. G.AxGetPlayerTempCamp(" + IdOf(kOther) + ", -1)",
       "ok:17 0 0"},
      {"return G.AxGetCampName(3)", "ok:\xC9\xBD\xBF\xCD"},
      {"return G.AxGetCampName(4)", "ok:\xCE\xB4\xD6\xAA\xD5\xF3\xD3\xAA"},
      {"return G.AxGetCampName(5)", "ok:"},
      {"return G.AxGetRoleLostType() .. ' ' .. tostring(G.AxIsRoleLostPlayer())", "ok:4294967295 false"},
      {"return G.AxGetRoleTeamNum()", "ok:1"},
      {"return G.AxGetRoleHasTitle(0)", "ok:false"},
  });
  // Stored maxima of 0 read 1; experience compares as unsigned 64-bit values.
  world.Base().SetMaxHp(0);
  world.Base().SetMaxMp(0);
  // Experience is one above the maximum, but its low 32 bits are 0 and those of the maximum are
  // all set. A comparison of the low halves would refuse the level-up that must be allowed here.
  world.Base().SetExp(1ull << 32, (1ull << 32) - 1, 0);
  Check({
      {"return G.AxGetMaxHP() .. ' ' .. G.AxGetMaxMP()", "ok:1 1"},
      {"return G.AxGetRoleCanLevelup()", "ok:true"},
      {"return G.AxGetRoleExp():ToString() .. ' ' .. G.AxGetRoleMaxExp():ToString()", "ok:4294967296 4294967295"},
  });
  // The same pair swapped: now the low halves alone would allow the level-up, and the full 64-bit
  // comparison must refuse it.
  world.Base().SetExp((1ull << 32) - 1, 1ull << 32, 0);
  Check({{"return G.AxGetRoleCanLevelup()", "ok:false"}});
  // Titles: 257 asks for bit 1.
  std::vector<uint8_t> titles(1057, 0);
  // Bit 1 of body byte 1 stands for title 1, so the title bits begin after one leading byte. Title
  // 257 must answer as title 1 does, because 257 - 256 = 1; 258 would be title 2, whose bit is
  // clear.
  titles[1] = 0x02;
  GetTitleSystem()->OnActorTitleData(NetMsgBody(titles.data(), int(titles.size())));
  Check({
      {"return tostring(G.AxGetRoleHasTitle(257)) .. ' ' .. tostring(G.AxGetRoleHasTitle(1))", "ok:true true"},
      {"return tostring(G.AxGetRoleHasTitle(258)) .. ' ' .. tostring(G.AxGetRoleHasTitle(0))", "ok:false true"},
  });
  // The title system comes from a global getter and is not part of the fixture, so a body of the
  // same size with no bit set takes the title away again.
  std::fill(titles.begin(), titles.end(), 0);
  GetTitleSystem()->OnActorTitleData(NetMsgBody(titles.data(), int(titles.size())));
  // The team of message 9221.
  world.Team(kSelf);
  Check({{"return G.AxGetRoleTeamNum() .. ' ' .. tostring(G.AxIsRoleLeader())", "ok:2 true"}});
  // A number from the head icon script reads as no icon; prestige compares (value, camp).
  Run("function GetPlayerHeadIcon() return 42 end");
  // 4000000000 is above the largest signed 32-bit value, so a conversion through a signed int
  // would show as a negative account below.
  SetCurrentAccountNumber(4000000000u);
  // The prestige rows read the current level first and compare with it and its neighbour, so they
  // hold for whatever level the world stores. Equal levels must give false both ways: the
  // comparisons are strict.
  Check({
      {"return G.AxGetRoleHeadIcon()", "ok:"},
      {"local lv = G.AxGetRolePrestigeLv(3)\n"
       "return tostring(G.AxRolePrestigeGreater(lv - 1, 3)) .. tostring(G.AxRolePrestigeGreater(lv, 3)) .. ' ' ..\n"
       "       tostring(G.AxRolePrestigeLesser(lv + 1, 3)) .. tostring(G.AxRolePrestigeLesser(lv, 3))",
       "ok:truefalse truefalse"},
      {"return G.AxGetRoleAccount()", "ok:4000000000"},
      {"return type(G.AxGetRoleLoginedServerName())", "ok:string"},
  });
  // The account number is global too; the test of AxSwitchRole further down expects an account of
  // 0 in its message.
  SetCurrentAccountNumber(0);
}

TEST_F(GameScriptRole, OtherCharactersByIdAndTheHotRelatives) {
  // Comes before the UnitWorld, which creates managers and characters in its constructor; the
  // other tests with a UnitWorld keep the same order.
  StartEngineMemory();
  UnitWorld units;
  const std::string self = IdOf(kSelf), other = IdOf(kOther), npc = IdOf(kNpc);
  // 2700 and 3600 are three and four times 900, so the distance from the zero point is five times
  // 900, exactly 4500. At this distance the target must still be valid.
  units.other->SetPosition(GePoint3{2700.0f, 0.0f, 3600.0f});  // 4500.0 away
  // Half a unit further out than the other player; AxIsTargetValid must answer false for this one.
  units.npc->SetPosition(GePoint3{4500.5f, 0.0f, 0.0f});
  units.GetMainPlayer()->SetTargetId(kOther);
  // Gives the 12 that AxGetManHorse must return; the unmounted NPC and the unknown id 5 both read
  // 0.
  units.other->SetMount(12, false);
  Check({
      {"return G.AxGetTargetId():ToString()", "ok:" + std::to_string(kOther)},
      {"return tostring(G.AxIsRoleTarget(" + other + ")) .. ' ' .. tostring(G.AxIsRoleTarget(" + npc + "))",
       "ok:true false"},
      {"return G.AxIsPlayerType(" + other + ")", "ok:true"},
      {"return G.AxIsPlayerType(" + self + ")", "ok:true"},
      {"return G.AxIsPlayerType(" + npc + ")", "ok:false"},
      {"return G.AxIsPlayerType(Id(5))", "ok:false"},
      {"return G.AxIsTargetValid(" + other + ")", "ok:true"},
      {"return G.AxIsTargetValid(" + npc + ")", "ok:false"},
      {"return G.AxIsTargetValid(Id(5))", "ok:false"},
      {"return G.AxIsPlayerVisible(" + other + ")", "ok:true"},
      {"return G.AxIsTargetInvisibleForStalk(" + other + ")", "ok:false"},
      {"return G.AxGetManHorse(" + other + ") .. ' ' .. G.AxGetManHorse(" + npc + ") .. ' ' .. G.AxGetManHorse(Id(5))",
       "ok:12 0 0"},
      {"return G.AxGetGoodsNum(7)", "ok:0"},
  });
  // The bag under the player's id: stacks of any binding state, in the worn and carried ranges.
  {
    // The items live in this block. The bag that refers to them is removed from the storage before
    // the block ends.
    itemtest::ItemWorld items;
    auto* bag = new GeBagInfoData();
    // The count finds the bag in category 6 under the player's id. Before this line the same query
    // for goods 7 answered 0.
    GetDataStorage()->Add(6, kSelf, bag);
    // Goods 7 must add up to 4 + 6 + 1 = 11 over a bound stack, an unbound one and one in the far
    // slot 168. Goods 8 has a single stack of 9, and goods 9 has none and reads 0.
    for (const auto& [id, slot, goods, count, bound] :
         {std::tuple{1, 30, 7, 4, true}, std::tuple{2, 31, 7, 6, false}, std::tuple{3, 168, 7, 1, false},
          std::tuple{4, 32, 8, 9, false}}) {
      itemtest::ItemParams p;
      p.id = uint64_t(id), p.slot = slot, p.goodsId = goods, p.stackCount = count, p.maxStack = 10;
      p.flags = bound ? ZQItem::kFlagBound : 0u;
      bag->SetItem(items.Add(p));
    }
    Check({{"return G.AxGetGoodsNum(7) .. ' ' .. G.AxGetGoodsNum(8) .. ' ' .. G.AxGetGoodsNum(9)", "ok:11 9 0"}});
    // Takes the bag out while `items` still exists, so the storage keeps no bag built on items
    // that are gone.
    GetDataStorage()->GetCategory(6)->Remove(kSelf);
  }
  // The player's two state layers.
  units.GetMainPlayer()->SetBasicState(EXPORT_STATE_MOVE);
  units.GetMainPlayer()->SetActionState(EXPORT_STATE_IDLE);
  // The layers hold different states, so a mix-up would show: moving, in the basic layer, reads 2
  // and idling, in the action layer, reads 3. The script's "local state" is thus the action state.
  Check({{"return G.AxGetRoleBasicState() .. ' ' .. G.AxGetRoleLocalState()", "ok:2 3"}});
  // Hidden in stealth; hidden for another reason; stealthy but shown.
  units.other->ApplyStealthVisibility(true);
  // The NPC is hidden through a visibility bit and not through stealth. It must read as not
  // visible, yet not as invisible for stalking, while the stealthy player is both.
  units.npc->SetVisibleBit(false, 3);
  Check({
      {"return tostring(G.AxIsPlayerVisible(" + other + ")) .. ' ' .. tostring(G.AxIsTargetInvisibleForStalk(" + other +
           "))",
       "ok:false true"},
      {"return tostring(G.AxIsPlayerVisible(" + npc + ")) .. ' ' .. tostring(G.AxIsTargetInvisibleForStalk(" + npc +
           "))",
       "ok:false false"},
  });
  // Undoing the stealth has to turn both answers back, visible to true and invisible for stalking
  // to false.
  units.other->ApplyStealthVisibility(false);
  Check({{"return tostring(G.AxIsPlayerVisible(" + other + ")) .. ' ' .. tostring(G.AxIsTargetInvisibleForStalk(" +
              other + "))",
          "ok:true false"}});
  // A dying character is no valid target at any distance.
  units.other->SetActionState(EXPORT_STATE_DYING);
  // Makes sure the state was taken on, because the next row depends on it. The character stands
  // where it was a valid target before, so its position cannot explain the false answer.
  ASSERT_EQ(units.other->GetActionStateId(), EXPORT_STATE_DYING);
  Check({{"return G.AxIsTargetValid(" + other + ")", "ok:false"}});

  // Hot relatives: one entry per id; every change applies the display filter to the character.
  LuaRecorder& rec = world.scripts.Recorder();
  // Forgets the filter calls made so far, so the count below covers the two Run lines alone.
  rec.Clear();
  Run("G.AxSetHotRelative(" + other + ", true)");
  // The repeated id must leave one entry in the list but still run the filter, which is why two
  // calls are counted.
  Run("G.AxSetHotRelative(" + other + ", true)");
  // A reference into the player manager's own list, so the later checks see each change without
  // fetching it again.
  HotRelativeList& hot = units.GetPlayerManager()->GetHotRelatives();
  EXPECT_EQ(hot.GetIds(), std::vector<uint64_t>{kOther});
  EXPECT_EQ(rec.Count("CheckShieldOtherPlayer"), 2u);
  Check({{"return tostring(G.AxIsHotRelative(" + other + ")) .. ' ' .. tostring(G.AxIsHotRelative(" + npc + "))",
          "ok:true false"}});
  // An NPC's id is accepted as well and goes after the first entry. Taking out id 5, which was
  // never added, is no error and leaves the list as it is.
  Run("G.AxSetHotRelative(" + npc + ", true); G.AxSetHotRelative(Id(5), false)");
  EXPECT_EQ(hot.GetIds(), (std::vector<uint64_t>{kOther, kNpc}));
  rec.Clear();
  Run("G.AxSetHotRelative(" + other + ", false)");
  EXPECT_EQ(hot.GetIds(), std::vector<uint64_t>{kNpc});
  // Removal runs the filter on the character too, so its display can follow the changed list.
  EXPECT_EQ(rec.Count("CheckShieldOtherPlayer"), 1u);
  // At this point the list holds kNpc and again kOther; the reset must drop both.
  Run("G.AxSetHotRelative(" + other + ", true); G.AxResetHotRelative()");
  EXPECT_TRUE(hot.GetIds().empty());
  Check({{"return G.AxIsHotRelative(" + other + ")", "ok:false"}});
}

// The filter run by a reset may change the list; the reset walks the ids it emptied.
TEST_F(GameScriptRole, AResetWalksASnapshotOfTheHotRelatives) {
  StartEngineMemory();
  UnitWorld units;
  const std::string other = IdOf(kOther);
  Run("G.AxSetHotRelative(" + other + ", true)");
  // This version replaces the recorded function. During its first call it adds id 5, that is,
  // while the reset is still at work; the limit to the first call keeps the count meaningful.
  Run("calls = 0\n"
      "function CheckShieldOtherPlayer(id)\n"
      "  calls = calls + 1\n"
      "  if calls == 1 then G.AxSetHotRelative(Id(5), true) end\n"
      "  return false\n"
      "end");
  // The list {kOther} is emptied, then the filter runs for kOther and puts 5 into the emptied
  // list. Walking the live list would reach 5 as well, and clearing after the walk would lose it.
  Run("G.AxResetHotRelative()");
  // The emptied id is filtered once; the filter's own addition stays.
  EXPECT_EQ(units.GetPlayerManager()->GetHotRelatives().GetIds(), std::vector<uint64_t>{5});
  // One call in all: adding id 5 makes none of its own, as no character has that id.
  EXPECT_EQ(LuaEvalOn(L(), "return calls"), "ok:1");
}

TEST_F(GameScriptRole, ArgumentRulesNameTheDeclaredTypes) {
  // Types are strict: 1 and nil are no bool. A nil id is reported against 'AxIdType', a wrong
  // object against 'AxIdType *'. Size is not checked: 1e300 passes as an int, and the functions
  // answer as for an unknown number, money 0 or the "unknown camp" name.
  Check({
      {"return G.AxSetHotRelative(" + IdOf(kOther) + ", 1)",
       "err:Error in AxSetHotRelative (arg 2), expected 'bool' got 'number'"},
      {"return G.AxSetHotRelative(" + IdOf(kOther) + ", nil)",
       "err:Error in AxSetHotRelative (arg 2), expected 'bool' got 'nil'"},
      {"return G.AxIsRoleTarget(nil)", "err:Error in AxIsRoleTarget (arg 1), expected 'AxIdType' got 'nil'"},
      {"return G.AxIsRoleTarget(G.GePoint())", "err:Error in AxIsRoleTarget (arg 1), expected 'AxIdType *' got 'GePoint *'"},
      {"return G.AxGetRoleLevel(1)", "err:Error in AxGetRoleLevel expected 0..0 args, got 1"},
      {"return G.AxGetPlayerTempCamp(" + IdOf(kOther) + ")", "err:Error in AxGetPlayerTempCamp expected 2..2 args, got 1"},
      {"return G.AxRoleWithBuff('x')", "err:Error in AxRoleWithBuff (arg 1), expected 'int' got 'string'"},
      {"return G.AxGetMoney(1e300):ToString()", "ok:0"},
      {"return G.AxGetCampName(-1e300)", "ok:\xCE\xB4\xD6\xAA\xD5\xF3\xD3\xAA"},
      {"return G.AxIsRole(nil, 'x')",
       "err:Wrong arguments for overloaded function 'AxIsRole'\n  Possible C/C++ prototypes are:\n"
       "    AxIsRole(AxIdType)\n    AxIsRole(AxIdType,std::string const &)\n"},
  });
}

TEST_F(GameScriptRole, FightRecordsConvertTheirFieldsAndReportTheirNames) {
  // Fresh records must sum to 0, which also touches each named field once. Integer fields cut
  // toward zero, so -7.9 becomes -7 and not -8; float fields keep single precision, so 0.1 reads
  // back as 0.100000001490116. The rows through getmetatable call the accessors directly, the way
  // to hand them a wrong argument count or object.
  Check({
      {"local s = G.AxActorFightStats(); return s.MaxHP + s.MaxMP + s.CurHP + s.CurMP + s.MaxPhyAttack + "
       "s.MinPhyAttack + s.MaxMagAttack + s.MinMagAttack + s.PhyHit + s.MagHit + s.PhyDef + s.MagDef + "
       "s.CriticalStrikeRate + s.Dodge + s.ShildHp",
       "ok:0"},
      {"local f = G.AxAttrTransferFactors(); return f.StrToPhyAttack + f.StrToPhyDef + f.StaToMaxHp + f.StaToPhyDef + "
       "f.IntToMagAck + f.IntToMagDef + f.SprToMaxMp + f.SprToMagDef + f.SprToResist + f.LuckToHit + "
       "f.LuckToDodge + f.LuckToCriticalStrike",
       "ok:0"},
      {"local c = G.AxCriticalAttackInfo(); return c.Rate .. ' ' .. c.ExtraDamage", "ok:0 0"},
      {"local s = G.AxActorFightStats(); s.MaxHP = 7.9; s.ShildHp = -7.9; return s.MaxHP .. ' ' .. s.ShildHp",
       "ok:7 -7"},
      {"local c = G.AxCriticalAttackInfo(); c.Rate = 0.1; return string.format('%.15f', c.Rate)",
       "ok:0.100000001490116"},
      {"local s = G.AxActorFightStats(); s.Dodge = 'x'",
       "err:Error in Dodge (arg 2), expected 'int' got 'string'"},
      {"local f = G.AxAttrTransferFactors(); f.LuckToDodge = 'x'",
       "err:Error in LuckToDodge (arg 2), expected 'float' got 'string'"},
      {"local s = G.AxActorFightStats(); return getmetatable(s)['.get'].MaxHP(s, 1)",
       "err:Error in MaxHP expected 1..1 args, got 2"},
      {"local s = G.AxActorFightStats(); return getmetatable(s)['.set'].MaxHP(s)",
       "err:Error in MaxHP expected 2..2 args, got 1"},
      {"return G.AxActorFightStats(1)", "err:Error in AxActorFightStats::AxActorFightStats expected 0..0 args, got 1"},
      {"return G.AxCriticalAttackInfo(1)",
       "err:Error in AxCriticalAttackInfo::AxCriticalAttackInfo expected 0..0 args, got 1"},
      {"return getmetatable(G.AxCriticalAttackInfo())['.set'].Rate(G.GePoint(), 1)",
       "err:Error in AxCriticalAttackInfo_Rate_set (arg 1), expected 'AxCriticalAttackInfo *' got 'GePoint *'"},
  });
}

TEST_F(GameScriptRole, FightQueriesReadTheRecordsAndTheFormulaTables) {
  // The fight statistics are put together from two records: maximum hit points and dodge come from
  // the fight data, the current hit points from the base data set below.
  world.Fight().SetAttribute(GeFightData::kMaxHp, 900);
  world.Fight().SetAttribute(GeFightData::kDodge, 33);
  world.Base().SetHp(80);
  // The critical look-up turns its argument into a key by a factor of 1000: 0.012 asks for key 12
  // and finds it, 0.013 asks for 13, which is missing and gives zeros. 1e9 lies above the highest
  // key, 40, and takes that key's values. Careers without a row, -1 and 1, give factors of 0.
  Check({
      // Career 0: no shield; the copy a script changes leaves the game's values.
      {"local s = G.AxGetActorFightStats(); s.MaxHP = 1; local t = G.AxGetActorFightStats(); "
       "return t.MaxHP .. ' ' .. t.CurHP .. ' ' .. t.Dodge .. ' ' .. t.ShildHp",
       "ok:900 80 33 0"},
      {"local f = G.AxGetAttrTransferFactors(0); return f.StrToPhyAttack .. ' ' .. f.StrToPhyDef .. ' ' .. "
       "f.LuckToCriticalStrike",
       "ok:0.5 1 6"},
      {"local f = G.AxGetAttrTransferFactors(-1); return f.StrToPhyAttack .. ' ' .. f.LuckToCriticalStrike", "ok:0 0"},
      {"local f = G.AxGetAttrTransferFactors(1); return f.StrToPhyAttack", "ok:0"},
      // Keys 12 and 40: exact key, missing key, at and above the highest key.
      {"local c = G.AxGetCriticalAttackInfo(0.012); return string.format('%.4f %.4f', c.Rate, c.ExtraDamage)",
       "ok:0.1200 1.2000"},
      {"local c = G.AxGetCriticalAttackInfo(0.013); return c.Rate .. ' ' .. c.ExtraDamage", "ok:0 0"},
      {"local c = G.AxGetCriticalAttackInfo(0.04); return string.format('%.4f %.4f', c.Rate, c.ExtraDamage)",
       "ok:0.4000 4.0000"},
      {"local c = G.AxGetCriticalAttackInfo(1e9); return string.format('%.4f', c.Rate)", "ok:0.4000"},
      {"return G.AxGetAttackResistDeltaEffect(3)", "ok:1"},
      {"return G.AxGetLevelupDisciplineRequirement(10) .. ' ' .. G.AxGetLevelupDisciplineRequirement(11)",
       "ok:333 0"},
      {"return G.AxGetJYZSelfPoint() .. ' ' .. G.AxGetJYZSelfKill() .. ' ' .. G.AxGetJYZSelfAssist()", "ok:0 0 0"},
      {"return G.AxGetJYZRankName(0) .. '|' .. G.AxGetJYZRankRid(0):ToString() .. '|' .. G.AxGetJYZRankPoint(0)",
       "ok:|0|0"},
      {"return G.AxGetAttrTransferFactors('x')",
       "err:Error in AxGetAttrTransferFactors (arg 1), expected 'int' got 'string'"},
      {"return G.AxGetCriticalAttackInfo(nil)",
       "err:Error in AxGetCriticalAttackInfo (arg 1), expected 'float' got 'nil'"},
  });
  // Career 3 takes the shield of its level's row.
  world.Base().SetCareer(3);
  world.Base().SetLevel(uint8_t(kShieldLevel));
  Check({{"return G.AxGetActorFightStats().ShildHp", "ok:" + std::to_string(kShieldValue)}});
  // The career stays 3 and the level changes to one without a shield value, so the shield must
  // fall back to 0: career and level both decide it.
  world.Base().SetLevel(2);
  Check({{"return G.AxGetActorFightStats().ShildHp", "ok:0"}});
  // Outside the world the query still returns a record, with zeros in it, so scripts can read its
  // fields without a nil check.
  world.Leave();
  Check({
      {"local s = G.AxGetActorFightStats(); return s.MaxHP .. ' ' .. s.CurHP .. ' ' .. s.ShildHp", "ok:0 0 0"},
      {"return G.AxGetRolePVPMode()", "ok:0"},
  });
}

// The four bytes of a value, lowest first: 2091, which is 0x082B, becomes 2B 08 00 00. Expected
// bodies are built from these, whatever the byte order of the machine.
bindingtest::Bytes Le32(uint32_t v) {
  bindingtest::Bytes b(4);
  for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(v >> (8 * i));
  return b;
}

// The first bytes of a sent body (the transport pads bodies), all of them when it is shorter.
bindingtest::Bytes Head(const bindingtest::Bytes& body, size_t n) {
  // The smaller of the two lengths keeps the range inside the body. A body that is too short then
  // fails the comparison by its length instead of being read past its end.
  return bindingtest::Bytes(body.begin(), body.begin() + std::min(n, body.size()));
}

// Each step of the mode from the current one, with gameplay 2 open or closed: the 2091 request
// (id, current mode, new mode) or nothing.
TEST_F(GameScriptRole, PvpModeStepsAndTheLeaveRequestsSendTheirBytes) {
  PVPWorldHooks hooks = GetPVPWorldHooks();
  // The hooks are global, so the old set is kept and put back after the mode checks.
  const PVPWorldHooks before = hooks;
  // Ties the PVP system's question to the gameplay manager, so that SetGameplayStatus in the loop
  // decides whether a gameplay counts as open.
  hooks.isGameplayOpen = [](int32_t id) { return GetGameplayManager()->IsGameplayOpen(id); };
  SetPVPWorldHooks(hooks);
  struct Step {
    // Stored as an unsigned byte but read back as a signed one, so 200 stands for -56.
    int current;
    const char* call;
    // Whether gameplay 2 is open; it decides if the steps may land on mode 8.
    bool legionOpen;
    int requested;  // -1: nothing sent
  };
  // The modes form a ring that true walks upward and false downward. With gameplay 2 open, 5 steps
  // up to 8 and 8 up to 1. With it closed mode 8 is left out, so 5 goes up to 1 and 1 goes down to
  // 5. Setting the mode already held, 3 on 3, sends nothing.
  const std::vector<Step> steps = {
      {1, "G.AxChangePVPMode(true)", true, 2},   {5, "G.AxChangePVPMode(true)", true, 8},
      {5, "G.AxChangePVPMode(true)", false, 1},  {1, "G.AxChangePVPMode(false)", true, 8},
      {1, "G.AxChangePVPMode(false)", false, 5}, {8, "G.AxChangePVPMode(true)", true, 1},
      {3, "G.AxSetPVPMode(3)", true, -1},        {3, "G.AxSetPVPMode(7)", true, 7},
      {200, "G.AxChangePVPMode(true)", true, 1},  // -56 steps up into the modes
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::string(st.call) + " from " + std::to_string(st.current));
    world.Base().SetPk(uint8_t(st.current), 0, 0, 0);
    GetGameplayManager()->SetGameplayStatus(2, st.legionOpen ? 1 : 0);
    // Cleared after the mode and the gameplay are set, so what is recorded comes from the script
    // call.
    world.net.Clear();
    Run(st.call);
    const auto sent = world.net.Sent();
    if (st.requested < 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 2091);
    // Sixteen bytes: eight for the player's id, four for the current mode and four for the new
    // one. The current mode keeps its sign when widened: 200 becomes -56 and is sent as
    // 0xFFFFFFC8.
    EXPECT_EQ(Head(sent[0].body, 16), bindingtest::Cat(bindingtest::Cat(bindingtest::Le64(kSelf),
                                                             Le32(uint32_t(int8_t(st.current)))),
                                             Le32(uint32_t(st.requested))));
  }
  // The cast stores 253, and the script must see it as -3 again.
  world.Base().SetPk(uint8_t(-3), 0, 0, 0);
  Check({{"return G.AxGetRolePVPMode()", "ok:-3"}});
  // Leaves gameplay 2 open, whichever row of the table ran last.
  GetGameplayManager()->SetGameplayStatus(2, 1);
  SetPVPWorldHooks(before);

  // Rename: the id and a 32-byte name field of at most 31 bytes.
  world.net.Clear();
  const std::string name40(40, 'n');
  Check({{"return G.AxLoginRename(" + IdOf(kOther) + ", '" + name40 + "')", "ok:true"}});
  auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 275);
  bindingtest::Bytes field(32, 0);
  // 31 of the 40 letters fit; the last byte of the field stays 0 and ends the name.
  for (int i = 0; i < 31; ++i) field[size_t(i)] = 'n';
  EXPECT_EQ(Head(sent[0].body, 40), bindingtest::Cat(bindingtest::Le64(kOther), field));
  // A two-byte character across byte 31 is left out whole; nil sends an empty name.
  world.net.Clear();
  // 30 letters and a two-byte character make 32 bytes, one too many. A plain cut at 31 would keep
  // the first half of the character. Both renames run before the record is read, so two messages
  // are expected in this order.
  Check({{"return G.AxLoginRename(" + IdOf(kOther) + ", string.rep('n', 30) .. '\\196\\171')", "ok:true"},
         {"return G.AxLoginRename(" + IdOf(kOther) + ", nil)", "ok:true"}});
  sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  // Turns the expected field into 30 letters and two zero bytes, as the split character must leave
  // nothing behind.
  field[30] = 0;
  EXPECT_EQ(Head(sent[0].body, 40), bindingtest::Cat(bindingtest::Le64(kOther), field));
  EXPECT_EQ(Head(sent[1].body, 40), bindingtest::Cat(bindingtest::Le64(kOther), bindingtest::Bytes(32, 0)));

  // Back to character selection: the account and leave kind 2.
  world.net.Clear();
  Run("G.AxSwitchRole()");
  sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 33);
  // The account is 0 because no account number is set in this test.
  EXPECT_EQ(Head(sent[0].body, 8), bindingtest::Cat(Le32(0), Le32(2)));
}

// Leaving the game with the logout the game module installs (SwitchToRoleSelect) and a stand-in
// for the end of the main loop: 33 with the account and kind 0 has left, the account is 0 and the
// connection closed by the time the loop is told to end.
TEST_F(GameScriptRole, ConfirmingTheExitLogsOutBeforeTheMainLoopEnds) {
  // What the quit hook sees at the moment it is called. The account and socket start at values
  // that differ from the expected ones, so a hook that never ran cannot pass the checks.
  struct AtQuit {
    int calls = 0;
    size_t sent = 0;
    uint32_t account = 1;
    int socketState = -1;
  };
  // The quit lambda captures nothing, so it reaches the test's data through these two statics.
  static AtQuit atQuit;
  static RecordingNetSystem* net;
  // Statics keep their values between runs in one process; a repeated test has to start from fresh
  // ones.
  atQuit = AtQuit();
  net = &world.net;
  ZQUIManager::Hooks hooks;
  hooks.switchToRoleSelect = &SwitchToRoleSelect;
  hooks.quit = [] {
    ++atQuit.calls;
    // Counting here and not after the call proves the order: the leave message must already be out
    // when the loop is told to end.
    atQuit.sent = net->Sent().size();
    atQuit.account = CurrentAccountNumber();
    atQuit.socketState = GetNetSystem()->GetSocket()->GetState();
  };
  ZQUIManager::SetHooks(hooks);
  SetCurrentAccountNumber(4000000000u);
  world.net.Clear();
  // The script goes on after the exit call, since the hook ends nothing, and must read the account
  // as 0.
  Check({{"G.AxConfirmExitGame(); return G.AxGetRoleAccount()", "ok:0"}});
  ZQUIManager::SetHooks(ZQUIManager::Hooks());
  EXPECT_EQ(atQuit.calls, 1);
  EXPECT_EQ(atQuit.sent, 1u);
  EXPECT_EQ(atQuit.account, 0u);
  EXPECT_EQ(atQuit.socketState, int(GeAPISocket::kStateDisconnected));
  const auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 33);
  // The message carries the old account although the number is 0 afterwards, so the logout must
  // build it before clearing the number.
  EXPECT_EQ(Head(sent[0].body, 8), bindingtest::Cat(Le32(4000000000u), Le32(0)));
  // The recorder belongs to the fixture and goes with it; the static pointer must not outlive it.
  net = nullptr;
}

TEST_F(GameScriptRole, GameMasterAidsKeepTheirTablesAndTheReloadsDoNothing) {
  // Both tables are global, so entries left by earlier code are cleared before the counts below.
  Run("G.AxClearBinGMPair(); G.AxClearRBin2ReloadSet()");
  Run("G.AxAddBinGMPair('a.rbin', 'first'); G.AxAddBinGMPair('a.rbin', 'second'); G.AxAddBinGMPair(nil, 'x'); "
      "G.AxAddRBin2Reload('b.rbin'); G.AxAddRBin2Reload(nil)");
  // The first pair for a file wins, so 'second' is ignored, and a nil file name adds nothing. The
  // stored command is the given word behind "/gm reload ".
  EXPECT_EQ(GetBinGMPairs(), (std::map<std::string, std::string>{{"a.rbin", "/gm reload first"}}));
  EXPECT_EQ(GetRBin2ReloadSet().size(), 1u);
  // 'a.rbin' has an entry and the reload still answers false, as it does for nil.
  Check({
      {"return G.AxReloadBinCliend('a.rbin')", "ok:false"},
      {"return G.AxReloadBinCliend(nil)", "ok:false"},
      {"G.AxReloadBinServer(); G.AxTransformer(); return G.AxGetQszReward(0)", "ok:0"},
  });
  Run("G.AxClearBinGMPair(); G.AxClearRBin2ReloadSet()");
  EXPECT_TRUE(GetBinGMPairs().empty());
  EXPECT_TRUE(GetRBin2ReloadSet().empty());
  // Nothing may have been sent by the whole test, the server reload included.
  EXPECT_TRUE(world.net.Sent().empty());
}

// Inside a QSZ instance the reward of the band a combo count reaches (key n / 7 * 7 + 7, the low
// 32 bits of its experience); on a field, in an instance of another kind and before the list 0.
TEST_F(GameScriptRole, QszRewardsAreTheNextBandsEntryInsideAQszInstanceOnly) {
  qszfixture::QszInstanceWorld qsz(world.tables, kSelf);
  // Counts 0 and 7 ask for neighbouring bands: 0 / 7 * 7 + 7 = 7 and 7 / 7 * 7 + 7 = 14. A count
  // that sits on a boundary already belongs to the next band.
  const std::string firstBands = "return G.AxGetQszReward(0) .. ' ' .. G.AxGetQszReward(7)";
  Check({{firstBands, "ok:0 0"}});
  qsz.SwitchTo(qszfixture::kQszMap);
  // Proves that the map really gave an instance of this kind; otherwise the zeros below would just
  // repeat the case outside an instance.
  ASSERT_NE(dynamic_cast<AxInstanceQSZ*>(GetInstanceManager()->GetCurrent()), nullptr);
  Check({{firstBands, "ok:0 0"}});
  // A key 3 entry is never a band: a count near 2^32 finds no next multiple of 7.
  qsz.Rewards({{7, 70}, {14, 140}, {21, (1ull << 32) + 210}, {3, 30}});
  // 20 gives band 21, whose experience 2^32 + 210 reads 210; 21 gives band 28, which has no entry.
  // As unsigned numbers, -1 and -4 both round down to 4294967292, and adding 7 wraps to 3 in 32
  // bits. The entry under 3 must not be taken, so the answer is 0 and not 30.
  Check({
      {firstBands, "ok:70 140"},
      {"return G.AxGetQszReward(6) .. ' ' .. G.AxGetQszReward(13) .. ' ' .. G.AxGetQszReward(20)", "ok:70 140 210"},
      {"return G.AxGetQszReward(21) .. ' ' .. G.AxGetQszReward(-1) .. ' ' .. G.AxGetQszReward(-4)", "ok:0 0 0"},
      {"return G.AxGetQszReward('x')", "err:Error in AxGetQszReward (arg 1), expected 'int' got 'string'"},
  });
  // A new list replaces the old one.
  qsz.Rewards({{14, 1400}});
  // The new list has no key 7, so count 0 reads 0 and the earlier 70 is gone.
  Check({{firstBands, "ok:0 1400"}});
  qsz.SwitchTo(qszfixture::kTowerMap);
  // There is an instance here, so the zeros below come from its kind; the list is delivered to it
  // all the same.
  ASSERT_NE(GetInstanceManager()->GetCurrent(), nullptr);
  qsz.Rewards({{7, 70}, {14, 140}});
  Check({{firstBands, "ok:0 0"}});
  qsz.SwitchTo(qszfixture::kFieldMap);
  EXPECT_EQ(GetInstanceManager()->GetCurrent(), nullptr);
  Check({{firstBands, "ok:0 0"}});
  // The list belongs to the instance it came in.
  qsz.SwitchTo(qszfixture::kQszMap);
  Check({{firstBands, "ok:0 0"}});
}

// The console lines of the two game-master aids at each step of their look-up, and the reset's
// line as the game-master chat line it also sends (channel 9).
TEST_F(GameScriptRole, GameMasterAidsPrintEachStepOfTheirLookUpToTheConsole) {
  StartEngineMemory();
  UnitWorld units;
  RecordedConsole console;
  CurrentRecordedConsole() = &console;
  AxScriptsManager::SetConsolePanelLookup(&RecordedConsolePanel);
  AxScriptsManager::Instance().SetConsoleEnable(true);
  using Lines = std::vector<std::string>;
  // Runs one aid and returns the console lines it caused. Both records are cleared first, so the
  // messages read after a call are that call's alone.
  const auto printed = [&](const char* call) {
    console.lines.clear();
    world.net.Clear();
    Run(std::string("G.") + call + "()");
    // Printed lines are held back until this flush; without it the list would still be empty.
    AxScriptsManager::Instance().FlushConsoleLines();
    // The lambda returns a copy, so a result stays whole when the next call clears the list.
    return console.lines;
  };
  // Selects through the player and checks that the combat target followed. A failed ASSERT leaves
  // just this lambda.
  const auto select = [&](uint64_t id) {
    units.GetMainPlayer()->SetTarget(id, false);
    ASSERT_EQ(units.GetMainPlayer()->GetCombatTargetId(), id);
  };
  const std::string other = "ServerId: " + std::to_string(kOther), npc = "ServerId: " + std::to_string(kNpc);
  const char* reset = "AxResetCurrentSelectMonsterAi";
  const char* ids = "AxPrintCurrentSelectIds";

  // The procedure index is the first step of both look-ups: with 2 they stop at once, with 3 they
  // go on to the selected target.
  SetCurProcedureIndex(2);
  EXPECT_EQ(printed(reset), Lines{"没有 MainProcedure！！！"});
  EXPECT_EQ(printed(ids), Lines{"没有 MainProcedure！！！"});
  SetCurProcedureIndex(3);
  // No target has been chosen yet in this world, so the look-up stops at the selection.
  EXPECT_EQ(printed(reset), Lines{"请选择要 Reset 的怪物"});
  EXPECT_EQ(printed(ids), Lines{"请选择要一个的怪物或npc"});
  // Another player has no NPC record.
  select(kOther);
  EXPECT_EQ(printed(reset), Lines{"未找到 NPC 数据"});
  // The id printer does not give up where the reset does: it prints the server id, an empty client
  // id, and then the reason in place of the AI number.
  EXPECT_EQ(printed(ids), (Lines{other, "ClientId: ", "AiId: 未找到 NPC 数据"}));
  // The NPC (monster type 101): no monster table, a table without its row, its row.
  select(kNpc);
  EXPECT_EQ(printed(reset), Lines{"未找到怪物表！！！"});
  EXPECT_EQ(printed(ids), (Lines{npc, "ClientId: ", "AiId: 未找到怪物表！！！"}));
  // Loads a monster table made of (type, AI) pairs. A later call puts its table in place of the
  // earlier one, so the steps below can go from a missing row to a present one.
  const auto monsters = [&](std::vector<std::pair<int32_t, int32_t>> rows) {
    auto table = tabletest::StoredTables::Writer<GeMonsterTypeData>();
    for (const auto& [type, ai] : rows) {
      const size_t r = table.AddRecord();
      table.PutI32(r, 0, type);
      table.PutI32(r, 20, ai);  // the sixth column, the AI
    }
    world.tables.Load<GeMonsterTypeData>(table);
  };
  // A table with a row for type 102 alone: the selected NPC is of type 101 and must not get its
  // neighbour's AI.
  monsters({{102, 100042}});
  EXPECT_EQ(printed(reset), Lines{"未找到怪物数据！！！"});
  EXPECT_EQ(printed(ids), (Lines{npc, "ClientId: ", "AiId: 未找到怪物数据！！！"}));
  // The recorder was cleared at the start of the last call, so this speaks for the id printer; the
  // loop below checks it again once the look-up succeeds.
  EXPECT_TRUE(world.net.Sent().empty());
  // The number shown is the stored AI less 100000: 100042 gives 42, and 99990 gives -10, so the
  // result may be negative. Taking the row of type 102 instead would show 1.
  for (const auto& [ai, shown] : {std::pair{100042, "42"}, std::pair{99990, "-10"}}) {
    monsters({{102, 100001}, {101, ai}});
    EXPECT_EQ(printed(reset), Lines{std::string("/gm reset_ai ") + shown});
    const auto sent = world.net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].id, CHAT_REQ_MSGID);
    // The size is checked before the copy, which reads a whole CHAT_REQ from the body.
    ASSERT_GE(sent[0].body.size(), sizeof(CHAT_REQ));
    CHAT_REQ chat;
    // Copied into a real CHAT_REQ instead of casting the pointer, since the body's bytes need not
    // be aligned for that type.
    std::memcpy(&chat, sent[0].body.data(), sizeof chat);
    EXPECT_EQ(std::string(chat.content), std::string("/gm reset_ai ") + shown);
    EXPECT_EQ(int(chat.type), 9);
    EXPECT_EQ(printed(ids), (Lines{npc, "ClientId: ", std::string("AiId: ") + shown}));
    // With the look-up complete, the id printer still just prints; sending is the reset's part.
    EXPECT_TRUE(world.net.Sent().empty());
  }
  world.tables.Remove<GeMonsterTypeData>();
  units.GetMainPlayer()->SetTarget(0, false);
  SetCurProcedureIndex(-1);
  AxScriptsManager::Instance().SetConsoleEnable(false);
  AxScriptsManager::SetConsolePanelLookup(nullptr);
  // The console is a local of this test, so the global pointer to it has to be cleared before the
  // test returns.
  CurrentRecordedConsole() = nullptr;
}

TEST_F(GameScriptRole, ProfileAndScarFieldsAreReadAndWrittenAsCopies) {
  // Reading p.Id or p.ScarInfo gives a copy, so changing it leaves the profile at 0 and empty
  // names. Assigning `c` stores its values then, and the later 'Other' stays out: the result is
  // Clan and 9. Times refuse negative numbers but take 4294967295. A string field keeps a zero
  // byte, so 'a\0b' has length 3, and it accepts the number 12 as text.
  Check({
      {"local c = G.AxScarInfo(); return c.ullFamily_rid:ToString() .. '|' .. c.szFamily_name .. '|' .. "
       "c.szFamily_flag .. '|' .. c.dwAppear_time",
       "ok:0|||0"},
      {"local p = G.AxPlayerProfile(); return p.Name .. p.TitleName .. p.TitleTip .. p.TitleStyle .. p.FamilyName .. "
       "p.FlagName .. p.MarriageText .. '|' .. p.Id:ToString() .. p.TodayExpLeft:ToString() .. "
       "p.ForzenExp:ToString() .. '|' .. p.LastMarriageTime .. p.nMarriageType .. p.Charm .. '|' .. "
       "p.ScarInfo.ullFamily_rid:ToString()",
       "ok:|000|000|0"},
      {"local p = G.AxPlayerProfile(); p.LastMarriageTime = -1", "err:number must not be negative"},
      {"local c = G.AxScarInfo(); c.dwAppear_time = -1", "err:number must not be negative"},
      {"local p = G.AxPlayerProfile(); p.LastMarriageTime = 4294967295; local c = G.AxScarInfo(); "
       "c.dwAppear_time = 4294967295; return p.LastMarriageTime .. ' ' .. c.dwAppear_time",
       "ok:4294967295 4294967295"},
      {"local p = G.AxPlayerProfile(); p.Id = nil", "err:Error in Id (arg 2), expected 'AxIdType const &' got 'nil'"},
      {"local p = G.AxPlayerProfile(); p.Id = 5", "err:Error in Id (arg 2), expected 'AxIdType const &' got 'number'"},
      {"local p = G.AxPlayerProfile(); p.ScarInfo = nil",
       "err:Error in ScarInfo (arg 2), expected 'AxScarInfo const &' got 'nil'"},
      {"local p = G.AxPlayerProfile(); p.TitleName = {}",
       "err:Error in TitleName (arg 2), expected 'std::string const &' got 'table'"},
      // The id and the scar read as copies; writing a copy back changes the profile.
      {"local p = G.AxPlayerProfile(); local id = p.Id; id:FromString('77'); local c = p.ScarInfo; "
       "c.szFamily_name = 'Clan'; c.ullFamily_rid = G.AxIdType(0, 9); "
       "local before = p.ScarInfo.szFamily_name .. '|' .. p.Id:ToString(); p.ScarInfo = c; "
       "c.szFamily_name = 'Other'; return before .. '|' .. p.ScarInfo.szFamily_name .. '|' .. "
       "p.ScarInfo.ullFamily_rid:ToString()",
       "ok:|0|Clan|9"},
      {"local p = G.AxPlayerProfile(); p.MarriageText = 'a\\0b'; p.TitleName = 12; "
       "return #p.MarriageText .. ' ' .. p.TitleName",
       "ok:3 12"},
      {"return getmetatable(G.AxScarInfo())['.get'].dwAppear_time(G.AxPlayerProfile())",
       "err:Error in AxScarInfo_dwAppear_time_get (arg 1), expected 'AxScarInfo *' got 'AxPlayerProfile *'"},
      {"return G.AxScarInfo(1)", "err:Error in AxScarInfo expected 0..0 args, got 1"},
  });
}

// The ranked points counters of the split state (kind 18) and the rank list of message 5101.
TEST_F(GameScriptRole, RankedPointsCountersAreUnsignedAndRanksMatchFourteenBytes) {
  HostRecordBuilder state(10 + 53);
  // The id fills bytes 0 to 7, two single bytes follow, and the state's kind stands at byte 10,
  // where the 53-byte part begins.
  state.Put<uint64_t>(0, kSelf).Put<uint8_t>(8, 1).Put<uint8_t>(9, 0).Put<uint8_t>(10, 18);
  // Four integers follow the kind byte. The one at 15 is the points, at 19 the assists and at 23
  // the kills. Stored as -1 and -2, the first two must read 4294967295 and 4294967294.
  state.Put<int32_t>(11, 9).Put<int32_t>(15, -1).Put<int32_t>(19, -2).Put<int32_t>(23, 3);
  state.Deliver(&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  // The player's name and a name that matches it in 14 bytes only.
  world.Base().SetName("abcdefghijklmnXY");
  HostRecordBuilder list(sizeof(EGR_DATA_INFO_SYNC));
  // The word at byte 4 is the number of entries, which start at byte 8.
  list.Put<int32_t>(0, 2).Put<uint32_t>(4, 2);
  list.Put<uint64_t>(8, kOther).Text(16, "first", 14).Put<uint32_t>(30, 50);
  // An entry takes 26 bytes: eight for the id, 14 for the name and four for the points. The second
  // one therefore starts at 8 + 26 = 34, with its name at 42 and its points at 56.
  list.Put<uint64_t>(34, kSelf).Text(42, "abcdefghijklmn", 14).Put<uint32_t>(56, 40);
  // The word behind room for 600 entries, at byte 8 + 600 * 26 = 15608.
  list.Put<uint32_t>(8 + 600 * 26, 2);
  list.Deliver(&On_SC_MSGID_EGR_INFO);
  // Ranks count from 1: rank 1 is "first" with 50 points and rank 2 the player. Rank 3 lies past
  // the list and -1 before it; they read as an empty name and an id of 0.
  Check({
      {"return G.AxGetJYZSelfPoint() .. ' ' .. G.AxGetJYZSelfAssist() .. ' ' .. G.AxGetJYZSelfKill()",
       "ok:4294967295 4294967294 3"},
      {"return G.AxGetJYZSelfRank() .. ' ' .. G.AxGetJYZTotalRankNum()", "ok:2 2"},
      {"return G.AxGetJYZRankName(1) .. '|' .. G.AxGetJYZRankName(3) .. '|' .. G.AxGetJYZRankRid(2):ToString() .. '|' "
       ".. G.AxGetJYZRankRid(-1):ToString() .. '|' .. G.AxGetJYZRankPoint(1)",
       "ok:first||" + std::to_string(kSelf) + "|0|50"},
  });
  // A list without entries is delivered last, so these two ranks are not left behind for a later
  // test.
  HostRecordBuilder empty(sizeof(EGR_DATA_INFO_SYNC));
  empty.Put<int32_t>(0, 2);
  empty.Deliver(&On_SC_MSGID_EGR_INFO);
}

}  // namespace gamescriptrole
