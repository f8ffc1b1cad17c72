// Units, drift bottles, buffs and hit types as scripts reach them: the ferryman NPC, another player
// and a client man around the player of the script world, found by their 64-bit ids (the client man
// by its client id); bottles made by scripts and sent through the recording network; the ferryman's
// buff read as copies; the portal's requests; and the names and prototypes the module registers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/AxGamePortal.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/entity/GeEventSet.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestUnits.h"
#include "tests/support/ScriptTestWorld.h"

namespace units_bottles_test {

// Declared here, so the names of other test files' anonymous namespaces in the same unit do not clash.
using scriptworld::kNpc;
using scriptworld::kNpcName;
using scriptworld::kOther;
using scriptworld::kSelf;
using scriptworld::ScriptTestUnits;
using scriptworld::ScriptTestWorld;
using bindingtest::Bytes;

// No unit in the script world has this id; scripts know it as NOBODY and use it to get the neutral
// answers. Its upper 32 bits are zero, so Id splits it into 0 and 3735928559.
constexpr uint64_t kUnknown = 0x00000000DEADBEEFull;

// The names these bindings register, each with its prototypes (a dispatcher's in its message's order).
const std::vector<std::vector<const char*>> kFunctions = {
    // units, titles and attached texts
    {"AxIsUnitExist", "AxIsUnitExist(AxIdType)"},
    {"AxIsActorExist", "AxIsActorExist(AxIdType)"},
    {"AxIsPlayer", "AxIsPlayer(AxIdType)"},
    {"AxGetUnitAlive", "AxGetUnitAlive(AxIdType)"},
    {"AxGetUnitHp", "AxGetUnitHp(AxIdType)"},
    {"AxGetUnitMaxHp", "AxGetUnitMaxHp(AxIdType)"},
    {"AxGetUnitName", "AxGetUnitName(AxIdType)"},
    {"AxGetUnitFamilyName", "AxGetUnitFamilyName(AxIdType)"},
    {"AxGetUnitPos", "AxGetUnitPos(AxIdType)"},
    {"AxGetUnitDirection", "AxGetUnitDirection(AxIdType)"},
    {"AxUpdateUnitTitle", "AxUpdateUnitTitle(AxIdType)"},
    {"AxRefreshUnitTitle", "AxRefreshUnitTitle()"},
    {"AxGetUnitCenterScreenPos", "AxGetUnitCenterScreenPos(AxIdType,GePoint &)"},
    {"AxSetUnitPos", "AxSetUnitPos(AxIdType,float,float,float)"},
    {"AxSetUnitDirectionToTarget", "AxSetUnitDirectionToTarget(AxIdType,AxIdType)"},
    {"AxSetUnitMovePath", "AxSetUnitMovePath(AxIdType,char const *,bool)"},
    {"AxSetUnitBaseAnim", "AxSetUnitBaseAnim(AxIdType,unsigned int)"},
    {"AxSetUnitName", "AxSetUnitName(AxIdType,char const *)"},
    {"AxSetUnitFamilyName", "AxSetUnitFamilyName(AxIdType,char const *)"},
    {"AxSetUnitStatueTitle", "AxSetUnitStatueTitle(AxIdType,char const *)"},
    {"AxSetUnitPickPriority", "AxSetUnitPickPriority(AxIdType,int)"},
    {"AxSetUnitVisible", "AxSetUnitVisible(AxIdType,bool,UnitMasks::UNIT_VISIBLE)"},
    {"AxForceSetManTitleColorType", "AxForceSetManTitleColorType(AxIdType,int,int)"},
    {"AxGetUnitAppearId", "AxGetUnitAppearId(client_id_type)"},
    {"AxDrawTextToUnit",
     "AxDrawTextToUnit(AxIdType,std::vector< AxNifAttachString > const &,std::string const &,std::string const &,bool)",
     "AxDrawTextToUnit(AxIdType,std::vector< AxNifAttachString > const &,std::string const &,std::string const &)"},
    {"AxAttachNifToUnitEx",
     "AxAttachNifToUnitEx(AxIdType,char const *,GeTransform,std::vector< AxNifAttachString > const &,char const "
     "*,char const *,bool,bool,bool,bool)",
     "AxAttachNifToUnitEx(AxIdType,char const *,GeTransform,std::vector< AxNifAttachString > const &,char const "
     "*,char const *,bool,bool,bool)",
     "AxAttachNifToUnitEx(AxIdType,char const *,GeTransform,std::vector< AxNifAttachString > const &,char const "
     "*,char const *,bool,bool)",
     "AxAttachNifToUnitEx(AxIdType,char const *,GeTransform,std::vector< AxNifAttachString > const &,char const "
     "*,char const *,bool)",
     "AxAttachNifToUnitEx(AxIdType,char const *,GeTransform,std::vector< AxNifAttachString > const &,char const "
     "*,char const *)"},
    {"AxAttachNifDrawTextToUnit",
     "AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const &,std::string "
     "const &,std::string const &,GeTransform,bool,bool,bool,bool)",
     "AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const &,std::string "
     "const &,std::string const &,GeTransform,bool,bool,bool)",
     "AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const &,std::string "
     "const &,std::string const &,GeTransform,bool,bool)",
     "AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const &,std::string "
     "const &,std::string const &,GeTransform,bool)",
     "AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const &,std::string "
     "const &,std::string const &,GeTransform)"},
    // buffs, spells, the shortcut bar, script panels and the portal
    {"AxGameBuff_ChangeEquip", "AxGameBuff_ChangeEquip(AxIdType,int)"},
    {"AxGameBuff_RestoreEquip", "AxGameBuff_RestoreEquip(AxIdType)"},
    {"AxGameBuff_SetHorse", "AxGameBuff_SetHorse(AxIdType,int,bool)"},
    {"AxGameBuffSetHpMp", "AxGameBuffSetHpMp(AxIdType,int,int)"},
    {"GetPlayerBuffCount", "GetPlayerBuffCount(AxIdType)"},
    {"GetPlayerBuffAt", "GetPlayerBuffAt(AxIdType,int)"},
    {"RemovePlayerBuff", "RemovePlayerBuff(unsigned int,AxIdType)"},
    {"GetSpellClientID", "GetSpellClientID(AxIdType)", "GetSpellClientID(unsigned int)"},
    {"AxShortcutDragNewGoods", "AxShortcutDragNewGoods(unsigned int,unsigned int)"},
    {"AxShortcutDragNewSpell", "AxShortcutDragNewSpell(unsigned int,unsigned int)"},
    {"AxShortcutDragNewLiveSpell", "AxShortcutDragNewLiveSpell(unsigned int,unsigned int)"},
    {"AxAttachScriptPanel", "AxAttachScriptPanel(char const *,char const *)"},
    {"AxFindScriptPanel", "AxFindScriptPanel(char const *)"},
    {"AxDetachScriptPanel", "AxDetachScriptPanel(char const *)"},
    {"AxSwitchScriptPanel", "AxSwitchScriptPanel(char const *,GeUIPanelStateSwitch)"},
    {"AxGetPortalPos", "AxGetPortalPos(int)"},
    {"AxGetPortalInfo", "AxGetPortalInfo()"},
    {"SendPortalOp_Trans", "SendPortalOp_Trans(int)"},
    {"SendPortalOp_Store", "SendPortalOp_Store(int)"},
    {"SendPortalOp_Repair", "SendPortalOp_Repair()"},
    {"SendPortalOp_Remove", "SendPortalOp_Remove(int)"},
    {"SendPortalOp_Rename", "SendPortalOp_Rename(int,char const *)"},
    // panels by id and hit types
    {"AxSetGamePanelVisible", "AxSetGamePanelVisible(AxGmPanelType,GeUIPanelStateSwitch)",
     "AxSetGamePanelVisible(AxGmPanelType)"},
    {"AxSwitchForm", "AxSwitchForm(AxGmPanelType,GeUIPanelStateSwitch)", "AxSwitchForm(DWORD)"},
    {"TranslateHitType", "TranslateHitType(int,id_type)"},
    {"IsValidHitType", "IsValidHitType(unsigned int)"},
    {"IsCriticlaHitType", "IsCriticlaHitType(unsigned int)"},
    {"IsBurstSoulHitType", "IsBurstSoulHitType(unsigned int)"},
    // constructors, under their class names
    {"AxNifAttachString", "AxNifAttachString()"},
    {"GameDrifterOperator", "GameDrifterOperator()", "GameDrifterOperator(AxIdType const &,std::string const &)"},
    {"GameThrowingDrifter", "GameThrowingDrifter(GameDrifterType,AxIdType const &)"},
    {"GameReplyingDrifter", "GameReplyingDrifter(GameDrifterType,AxIdType const &)"},
    {"GameConfirmingDrifter", "GameConfirmingDrifter(GameDrifterType)"},
    {"Soul_FLy_Parameters", "Soul_FLy_Parameters::Soul_FLy_Parameters()"},
};

using Methods = std::vector<std::pair<std::string, std::string>>;

// A class's methods in table order: Lua name and prototype.
Methods MethodsOf(const char* luaName) {
  // Looks the class up by its Lua name and copies out the pairs in stored order, so a comparison
  // with the result also checks that order. An unknown name records a failure and gives an empty
  // list, and the caller goes on.
  for (const auto& c : GameScriptModuleDecl().Classes()) {
    if (c.luaName != luaName) continue;
    Methods out;
    for (const auto& [name, entry] : c.methods) out.emplace_back(name, entry->proto);
    return out;
  }
  ADD_FAILURE() << "no class " << luaName;
  return {};
}

// Both texts are std::string because some rows splice in ids and handles that are known at run
// time.
struct Case {
  std::string code;
  std::string expected;
};

class GameScriptUnitsBottles : public niftest::NifEngineTest {
protected:
  // Built in layers: the engine, the script world, the units in it, then the bindings and the Lua
  // helpers, which need a state to be opened in. On the way down the units go before the world,
  // and the engine goes last.
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    scripts = std::make_unique<ScriptTestWorld>(std::initializer_list<const char*>{"FireEvent"});
    UnitTestActor::Install();
    units = std::make_unique<ScriptTestUnits>();
    // A model, so the ferryman can face.
    units->ferryman->SetActor(new UnitTestActor);
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    GeBaseInfoData& ferry = *GetOrCreateBaseInfoData(kNpc);
    ferry.SetMaxHp(100);
    ferry.SetHp(80);
    // AxIdType is built from the upper and the lower 32 bits, so Id divides by 2^32 = 4294967296
    // and takes the remainder: 4294967298 becomes 1 and 2. Where Lua numbers are doubles, an id
    // has to stay within 2^53 to arrive exactly. The ids are written into the chunk as decimal
    // text.
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n"
        "FERRY, OTHER, NOBODY = Id(" + std::to_string(kNpc) + "), Id(" + std::to_string(kOther) + "), Id(" +
        std::to_string(kUnknown) + ")");
  }
  void TearDown() override {
    // Collected first, so that the finalizers of objects the scripts made run while the units and
    // the world still exist.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    units.reset();
    scripts.reset();
    UnitTestActor::Uninstall();
    // Name plates refreshed by the name functions make the option module, screen positions the
    // scene module with its asset factory.
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    niftest::NifEngineTest::TearDown();
  }
  // Asked for anew on each call instead of being stored. The result of Peek is used without a
  // test, so the script module must exist when this is called.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // The added return turns a chunk that ran to its end into ok:true, so an error in it fails the
  // check. Because return must be the last statement of a Lua block, code passed here cannot end
  // with its own. The ASSERT leaves Run and not the test that called it.
  void Run(const std::string& code) { ASSERT_EQ(LuaEvalOn(L(), code + "\nreturn true"), "ok:true") << code; }
  // The rows share the Lua state and run in order, so one row can prepare a global or a unit for
  // the next, and a failed row does not stop those after it.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  }
  // The own flag of the binding userdata in the global.
  int OwnOf(const char* global) {
    // A result of -1 means the global holds no binding userdata, which keeps that case apart from
    // a flag of 0. The pop leaves the stack as it was found.
    lua_getglobal(L(), global);
    const ScriptBindUserdata* u = ScriptBindGetUserdata(L(), -1);
    const int own = u ? u->own : -1;
    lua_pop(L(), 1);
    return own;
  }
  // Reads the number itself, without the rounding that printing it as text can bring. lua_tonumber
  // gives 0 for something that is no number, so a missing global reads as 0 and not as an error.
  double Number(const char* global) {
    lua_getglobal(L(), global);
    const double n = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return n;
  }
  RecordingNetSystem& Net() { return scripts->net; }

  std::unique_ptr<ScriptTestWorld> scripts;
  std::unique_ptr<ScriptTestUnits> units;
};

// Compares the registration tables and runs no script, so it is a plain TEST without the fixture's
// world: first the function names with their prototypes, then the methods of the buff and bottle
// classes.
TEST(GameScriptUnitsBottlesList, NamesMethodsAndConstructorsCarryTheirPrototypes) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  EXPECT_EQ(bindingtest::Registered(true).count("AxBuffInfo"), 0u) << "scripts cannot make a buff entry";
  const std::string self = "(AxBuffInfo const *)";
  Methods buff;
  // The names stand in the order of the class's table. Each first gets the prototype of a const
  // method without arguments, and the five that differ are replaced by index afterwards: SetValid
  // is at 1, and GetParam to ToString are at 22 to 25. A name put in or taken out before them
  // moves those indices.
  for (const char* name : {"IsValid", "SetValid", "GetInstanceID", "GetID", "GetExpireLength", "GetCurrentExpire",
                           "GetType", "GetSubType", "GetName", "GetDesc", "GetSelfDesc", "GetIcon", "IsDebuff",
                           "IsCanRemove", "IsCanEliminate", "IsCanShow", "IsShowTime", "GetHintSpellGroupId",
                           "GetBuffGroupId", "GetBuffPriority", "GetHeadIcon", "GetBuffKind", "GetParam", "Clear",
                           "Update", "ToString"})
    buff.emplace_back(name, std::string(name) + self);
  buff[1].second = "SetValid(AxBuffInfo *,bool)";
  buff[22].second = "GetParam(AxBuffInfo const *,int)";
  buff[23].second = "Clear(AxBuffInfo *)";
  buff[24].second = "Update(AxBuffInfo *,unsigned int)";
  buff[25].second = "ToString(AxBuffInfo *)";
  EXPECT_EQ(MethodsOf("AxBuffInfo"), buff);
  // The extra parentheses keep the commas of the braced list from being read as separators of
  // macro arguments.
  EXPECT_EQ(MethodsOf("GameDrifterOperator"),
            (Methods{{"GetName", "GetName(GameDrifterOperator const *)"}, {"GetId", "GetId(GameDrifterOperator const *)"}}));
  EXPECT_EQ(MethodsOf("GameThrowingDrifter"),
            (Methods{{"GetType", "GetType(GameThrowingDrifter const *)"},
                     {"GetState", "GetState(GameThrowingDrifter const *)"},
                     {"GetRewardItem", "GetRewardItem(GameThrowingDrifter const *)"},
                     {"Throw", "Throw(GameThrowingDrifter const *,std::string const &)"}}));
  EXPECT_EQ(MethodsOf("GameReplyingDrifter"),
            (Methods{{"GetType", "GetType(GameReplyingDrifter const *)"},
                     {"GetState", "GetState(GameReplyingDrifter const *)"},
                     {"SetContent", "SetContent(GameReplyingDrifter *,std::string const &)"},
                     {"GetContent", "GetContent(GameReplyingDrifter const *)"},
                     {"SetThrower", "SetThrower(GameReplyingDrifter *,GameDrifterOperator const &)"},
                     {"GetThrower", "GetThrower(GameReplyingDrifter const *)"},
                     {"GetRewardItem", "GetRewardItem(GameReplyingDrifter const *)"},
                     {"Reply", "Reply(GameReplyingDrifter const *,std::string const &)"},
                     {"Delete", "Delete(GameReplyingDrifter const *)"}}));
  EXPECT_EQ(MethodsOf("GameConfirmingDrifter"),
            (Methods{{"GetType", "GetType(GameConfirmingDrifter const *)"},
                     {"GetState", "GetState(GameConfirmingDrifter const *)"},
                     {"SetContent", "SetContent(GameConfirmingDrifter *,std::string const &)"},
                     {"GetContent", "GetContent(GameConfirmingDrifter const *)"},
                     {"SetReplier", "SetReplier(GameConfirmingDrifter *,GameDrifterOperator const &)"},
                     {"GetReplier", "GetReplier(GameConfirmingDrifter const *)"}}));
}

// Every unit function by id: the checks before the call, the world's answers, and an unknown id's
// neutral ones.
TEST_F(GameScriptUnitsBottles, UnitsAnswerAndActByTheirIds) {
  GetOrCreateBaseInfoData(kOther)->SetFamily(9, "clan");
  const std::string client = std::to_string(units->client->GetHandle());
  const std::string ferry = std::to_string(units->ferryman->GetHandle());
  // Begins without G. because the row that uses it puts 'return G.' in front. It contrasts the
  // other player with the ferryman, who exists but is no player, and with the unknown id.
  const std::string kinds = "AxIsUnitExist(OTHER) and not G.AxIsUnitExist(NOBODY) and G.AxIsPlayer(OTHER) and "
                            "not G.AxIsPlayer(FERRY) and G.AxGetUnitAlive(FERRY) and not G.AxGetUnitAlive(NOBODY)";
  // Rows build on one another: the ferryman is moved to (30, 40, 5) and then turned. The direction
  // expected is (-30, -40) divided by its length 50, which is (-0.6, -0.8), towards the origin.
  // The unknown id is answered with false, 0, an empty text or a zero point, not with an error.
  // The point passed along with it keeps its -7, so a failed projection writes nothing. P is a
  // global so that its ownership can be checked after the table. AxGetUnitAppearId takes a client
  // id, so it is given handles and not the 64-bit ids.
  Check({
      {"return G.AxIsUnitExist(nil)", "err:Error in AxIsUnitExist (arg 1), expected 'AxIdType' got 'nil'"},
      {"return G.AxIsUnitExist(G.GePoint(1, 2))",
       "err:Error in AxIsUnitExist (arg 1), expected 'AxIdType *' got 'GePoint *'"},
      {"return G.AxIsUnitExist(FERRY) and G.AxIsActorExist(FERRY) and not G.AxIsActorExist(NOBODY)", "ok:true"},
      {"return G." + kinds, "ok:true"},
      {"return G.AxGetUnitHp(FERRY) .. '/' .. G.AxGetUnitMaxHp(FERRY) .. ' ' .. G.AxGetUnitHp(NOBODY)", "ok:80/100 0"},
      {"return G.AxGetUnitName(FERRY) .. '|' .. G.AxGetUnitName(NOBODY) .. '|' .. G.AxGetUnitFamilyName(OTHER)",
       "ok:" + kNpcName + "||clan"},
      // A nil name is passed on as null: the name stays.
      {"G.AxSetUnitName(FERRY, nil) G.AxSetUnitFamilyName(OTHER, nil) "
       "return G.AxGetUnitName(FERRY) .. '|' .. G.AxGetUnitFamilyName(OTHER)",
       "ok:" + kNpcName + "|clan"},
      {"G.AxSetUnitFamilyName(OTHER, 'reed') return G.AxGetUnitFamilyName(OTHER)", "ok:reed"},
      // An unknown id's position is a zero point of its own.
      {"P = G.AxGetUnitPos(NOBODY) return swig_type(P) .. ' ' .. P.x .. ' ' .. P.y .. ' ' .. P.z", "ok:GePoint3 * 0 0 0"},
      {"G.AxSetUnitPos(FERRY, 30, 40, 5) local p = G.AxGetUnitPos(FERRY) return p.x .. ' ' .. p.y .. ' ' .. p.z",
       "ok:30 40 5"},
      {"G.AxSetUnitDirectionToTarget(FERRY, Id(" + std::to_string(kSelf) +
           ")) local d = G.AxGetUnitDirection(FERRY) return string.format('%.1f %.1f', d.x, d.y)",
       "ok:-0.6 -0.8"},
      {"return G.AxGetUnitCenterScreenPos(FERRY, nil)",
       "err:Error in AxGetUnitCenterScreenPos (arg 2), expected 'GePoint &' got 'nil'"},
      {"local p = G.GePoint(-7, -7) return tostring(G.AxGetUnitCenterScreenPos(NOBODY, p)) .. ' ' .. p.x",
       "ok:false -7"},
      {"return G.AxSetUnitVisible(FERRY, 1, 2)", "err:Error in AxSetUnitVisible (arg 2), expected 'bool' got 'number'"},
      {"return G.AxSetUnitBaseAnim(FERRY, -1)", "err:number must not be negative"},
      {"return G.AxSetUnitBaseAnim(FERRY, 3)", "ok:nil"},
      {"return G.AxGetUnitAppearId(-1)", "err:number must not be negative"},
      {"return G.AxGetUnitAppearId(" + client + ") .. ' ' .. G.AxGetUnitAppearId(" + ferry + ") .. ' ' .. "
       "G.AxGetUnitAppearId(0) .. ' ' .. G.AxGetUnitAppearId(4000000000)",
       "ok:7 1 0 0"},
      {"return G.AxSetUnitPickPriority(FERRY, 3) or G.AxUpdateUnitTitle(NOBODY) or G.AxRefreshUnitTitle()", "ok:nil"},
      // The attached texts: a nil key is no string, and no form takes eleven arguments.
      {"local v = G.AxNifAttachStringVector() return v:size()", "ok:0"},
      {"return G.AxNifAttachString(1)", "err:Error in AxNifAttachString expected 0..0 args, got 1"},
      {"return G.AxDrawTextToUnit(FERRY, G.AxNifAttachStringVector(), nil, 'x')",
       "err:Wrong arguments for overloaded function 'AxDrawTextToUnit'\n  Possible C/C++ prototypes are:\n"
       "    AxDrawTextToUnit(AxIdType,std::vector< AxNifAttachString > const &,std::string const &,std::string const "
       "&,bool)\n"
       "    AxDrawTextToUnit(AxIdType,std::vector< AxNifAttachString > const &,std::string const &,std::string const "
       "&)\n"},
      {"return G.AxAttachNifDrawTextToUnit(FERRY, 'a.nif', G.AxNifAttachStringVector(), 's', 'f', nil, "
       "true, true, true, true, true)",
       "err:Wrong arguments for overloaded function 'AxAttachNifDrawTextToUnit'\n  Possible C/C++ prototypes are:\n"
       "    AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const "
       "&,std::string const &,std::string const &,GeTransform,bool,bool,bool,bool)\n"
       "    AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const "
       "&,std::string const &,std::string const &,GeTransform,bool,bool,bool)\n"
       "    AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const "
       "&,std::string const &,std::string const &,GeTransform,bool,bool)\n"
       "    AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const "
       "&,std::string const &,std::string const &,GeTransform,bool)\n"
       "    AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const "
       "&,std::string const &,std::string const &,GeTransform)\n"},
  });
  EXPECT_EQ(OwnOf("P"), 1) << "the zero point belongs to the script";

  // Visibility by one hide reason; reasons outside the mask change nothing.
  Run("G.AxSetUnitVisible(FERRY, false, 2)");
  EXPECT_FALSE(units->ferryman->IsVisible());
  // As bit patterns 7 and -1 both contain 2, so a setter that just masked its argument in would
  // show him again. He stays hidden until the reason that hid him, 2, is given back on its own.
  Run("G.AxSetUnitVisible(FERRY, true, 7) G.AxSetUnitVisible(FERRY, true, -1)");
  EXPECT_FALSE(units->ferryman->IsVisible());
  Run("G.AxSetUnitVisible(FERRY, true, 2)");
  EXPECT_TRUE(units->ferryman->IsVisible());

  // One line's colour: slot 1 takes 4, the other lines keep none.
  Run("G.AxForceSetManTitleColorType(OTHER, 1, 4) G.AxForceSetManTitleColorType(OTHER, 5, 9)");
  // A colour of -1 stands for a line on which none is forced. The call for slot 5 must not reach
  // the other lines: 0 and 2 are still at -1 afterwards.
  const ManMng* players = units->GetPlayerManager();
  EXPECT_EQ(players->GetTitleColorType(kOther, 1), 4);
  EXPECT_EQ(players->GetTitleColorType(kOther, 0), -1);
  EXPECT_EQ(players->GetTitleColorType(kOther, 2), -1);

  // The screen position is written into the script's point, as the scene projects the middle
  // (without a model, the position): the ferryman stands 100 ahead of the scene's camera.
  GeSceneModuleImpl::Instance();
  const NiCamera* camera = GeSceneModuleImpl::Peek()->GetSceneCamera()->GetNiCamera();
  ASSERT_NE(camera, nullptr);
  const GePoint3 eye = camera->GetWorldTranslate(), ahead = camera->GetWorldDirection();
  // Moving along the view direction by 100 puts him in front of the camera whatever way it looks,
  // so the projection succeeds. With the eye at (0, 0, 0) looking along (0, 1, 0) he would stand
  // at (0, 100, 0).
  units->ferryman->SetPosition(GePoint3{eye.x + 100.0f * ahead.x, eye.y + 100.0f * ahead.y, eye.z + 100.0f * ahead.z});
  float x = 0.0f, y = 0.0f;
  // The expected place is projected here from the unit's centre, the same point the script
  // function is to use. A failure stops the test, since x and y would then be of no use as an
  // expectation.
  ASSERT_TRUE(GeSceneModuleImpl::Peek()->ProjectToScreen(units->ferryman->GetCentre(), x, y));
  // q is local to the chunk, so its coordinates are copied into globals for Number to read. It
  // starts at -7, so that a call returning true without writing the point would be noticed.
  Run("local q = G.GePoint(-7, -7) SEEN = G.AxGetUnitCenterScreenPos(FERRY, q) QX, QY = q.x, q.y");
  EXPECT_EQ(LuaEvalOn(L(), "return SEEN"), "ok:true");
  EXPECT_FLOAT_EQ(Number("QX"), x);
  EXPECT_FLOAT_EQ(Number("QY"), y);
}

// Bottles made by scripts: their kinds and ids, copies of their operators, and the requests they send.
TEST_F(GameScriptUnitsBottles, BottlesAreMadeWithTheirKindsAndSendTheirTexts) {
  // B is global because later rows and the requests after the table go on with it, and its id
  // 0x7001 is what they send. A new replying bottle has a thrower with id 0 and an empty name. The
  // state follows the class: 0 for throwing, 1 for replying and 2 for confirming. T1 was taken
  // before SetThrower, so its name is still empty while T2 has 'mate' and 42. B.GetState() is
  // called with a dot and so without an object, which counts as 0 arguments.
  Check({
      {"B = G.GameReplyingDrifter(0, Id(0x7001)) local t = B:GetThrower() "
       "return t:GetId():ToString() .. '|' .. t:GetName() .. '|' .. B:GetContent() .. '|' .. B:GetType()",
       "ok:0|||0"},
      {"return G.GameThrowingDrifter(1, Id(5)):GetState() .. G.GameReplyingDrifter(1, Id(5)):GetState() .. "
       "G.GameConfirmingDrifter(1):GetState()",
       "ok:012"},
      // Each call hands out a new copy; changing the bottle later leaves the copy as it was.
      {"T1 = B:GetThrower() B:SetThrower(G.GameDrifterOperator(Id(42), 'mate')) T2 = B:GetThrower() "
       "return tostring(rawequal(T1, T2)) .. ' ' .. T1:GetName() .. '|' .. T2:GetName() .. ' ' .. T2:GetId():ToString()",
       "ok:false |mate 42"},
      {"local c = G.GameConfirmingDrifter(0) c:SetReplier(G.GameDrifterOperator(Id(9), 'x')) c:SetContent('thanks') "
       "return c:GetReplier():GetName() .. ' ' .. c:GetContent()",
       "ok:x thanks"},
      {"return G.GameDrifterOperator():GetId():ToString() .. '|' .. G.GameDrifterOperator():GetName()", "ok:0|"},
      {"return G.GameDrifterOperator(5)",
       "err:Wrong arguments for overloaded function 'new_GameDrifterOperator'\n  Possible C/C++ prototypes are:\n"
       "    GameDrifterOperator()\n    GameDrifterOperator(AxIdType const &,std::string const &)\n"},
      {"return G.GameReplyingDrifter(0)", "err:Error in GameReplyingDrifter expected 2..2 args, got 1"},
      {"return G.GameThrowingDrifter(0, nil)",
       "err:Error in GameThrowingDrifter (arg 2), expected 'AxIdType const &' got 'nil'"},
      {"return B:SetContent(nil)", "err:Error in SetContent (arg 2), expected 'std::string const &' got 'nil'"},
      {"return B.GetState()", "err:Error in GetState expected 1..1 args, got 0"},
  });
  EXPECT_EQ(OwnOf("T1"), 1);

  // A 300-byte throw leaves with its first 255 bytes; requests push nothing.
  Net().Clear();
  EXPECT_EQ(LuaEvalOn(L(), "return G.GameThrowingDrifter(0, Id(0xABCD)):Throw(string.rep('t', 300))"), "ok:nil");
  // The bottle's kind travels as four bytes at the front of the body, here 0 from the first
  // argument of the constructor.
  const Bytes type0 = {0, 0, 0, 0};
  bindingtest::ExpectSent(Net(), 17201, bindingtest::Cat(type0, Bytes(255, 't')));
  ASSERT_FALSE(Net().Sent().empty());
  // A copy, as the recorded list is cleared again further down. The body starts with 4 bytes of
  // kind, then come 256 bytes of text with its closing zero, then the id: text from 4 to 258, the
  // zero at 259 and the id from 260 to 267, low byte first.
  const Bytes thrown = Net().Sent()[0].body;
  ASSERT_GE(thrown.size(), 268u);
  EXPECT_EQ(thrown[4 + 255], 0);
  EXPECT_EQ(Bytes(thrown.begin() + 260, thrown.begin() + 268), bindingtest::Le64(0xABCD));
  // A GBK character across the 255th byte is left out whole.
  Net().Clear();
  // These are 254 letters and then two characters of two bytes each. A plain cut at 255 would keep
  // half of the first one, so the text ends after the letters: the last 't' is at 4 + 253 and the
  // zero at 4 + 254. The double backslashes leave the escapes for Lua to read.
  Run("G.GameThrowingDrifter(0, Id(1)):Throw(string.rep('t', 254) .. '\\180\\172\\183\\242')");
  ASSERT_EQ(Net().Sent().size(), 1u);
  EXPECT_EQ(Net().Sent()[0].body[4 + 253], 't');
  EXPECT_EQ(Net().Sent()[0].body[4 + 254], 0);
  Net().Clear();
  EXPECT_EQ(LuaEvalOn(L(), "return B:Reply('ok')"), "ok:nil");
  // A reply puts the id before the text, unlike a throw, and the text is followed by its zero. B
  // still has the kind 0 and the id 0x7001 from the first row of the table.
  bindingtest::ExpectSent(Net(), 17204, bindingtest::Cat(bindingtest::Cat(type0, bindingtest::Le64(0x7001)), {'o', 'k', 0}));
  Net().Clear();
  EXPECT_EQ(LuaEvalOn(L(), "return B:Delete()"), "ok:nil");
  bindingtest::ExpectSent(Net(), 17207, bindingtest::Cat(type0, bindingtest::Le64(0x7001)));
}

// The ferryman's buff as copies, the empty copy past his buffs, the hit types, the flight record,
// and the portal's places and requests.
TEST_F(GameScriptUnitsBottles, BuffCopiesHitTypesAndThePortalAnswerAsDeclared) {
  bufftest::BuffTableScope buffs;
  // ink is a reference to the entry in the table, so the name set next is the one that buff 7
  // shows to scripts.
  bufftest::StubBuffRes& ink = buffs.Add(7, 3, 2);
  ink.name = "Ink";
  // The instance id 0x100000002 is 4294967298, with a bit above the lower 32, so a cut to 32 bits
  // would show as 2. The parameter -5 is passed unsigned: GetParam gives 2^32 - 5 = 4294967291,
  // while ToString prints -5.
  GetOrCreateBaseInfoData(kNpc)->AddBuff(bufftest::MakeBuff(7, 0x100000002ull, 3000, {11, uint32_t(-5), 13}));
  AxComboBattleData* burst = GetOrCreateComboBattleData(kOther);
  const std::string other = std::to_string(kOther);
  // GetParam gives 0 for the indices 5 and -1, and the empty buff has -1 for its id and its type.
  // In the hit-type row each kind prints three places, c, b and v: 2 and 4 are critical, 3 is
  // burst, and 5 is not valid. TranslateHitType turns 2, 1, 3 and 8 into 2, 1, 5 and 0, joined as
  // 2150. RemovePlayerBuff gets two bad arguments and reports the first. The last row has to run
  // before the portal below exists, because it expects nil.
  Check({
      {"return G.AxBuffInfo", "ok:nil"},
      {"return G.GetPlayerBuffCount(FERRY) .. ' ' .. G.GetPlayerBuffCount(NOBODY)", "ok:1 0"},
      {"local b = G.GetPlayerBuffAt(FERRY, 0) return b:GetID() .. ' ' .. b:GetName() .. ' ' .. b:GetExpireLength() .. "
       "' ' .. b:GetParam(0) .. ' ' .. b:GetParam(1) .. ' ' .. b:GetParam(5) .. ' ' .. b:GetParam(-1)",
       "ok:7 Ink 3000 11 4294967291 0 0"},
      {"return G.GetPlayerBuffAt(FERRY, 0):ToString()",
       "ok:Valid=1, Name=Ink, Type=3, Id=7, SubType=0, p0=11, p1=-5, ullId=4294967298"},
      // Past his buffs, and for a unit without data: a copy of the empty buff.
      {"local e, f = G.GetPlayerBuffAt(FERRY, 1), G.GetPlayerBuffAt(NOBODY, 0) "
       "return tostring(e:IsValid()) .. ' ' .. e:GetID() .. ' ' .. f:GetType() .. ' ' .. f:GetBuffPriority()",
       "ok:false -1 -1 0"},
      // Clear empties the script's copy only.
      {"local b = G.GetPlayerBuffAt(FERRY, 0) b:Clear() return tostring(b:IsValid()) .. ' ' .. b:GetID() .. ' ' .. "
       "b:GetName() .. '|' .. b:GetCurrentExpire() .. ' ' .. G.GetPlayerBuffAt(FERRY, 0):GetID()",
       "ok:false -1 |0 7"},
      {"return G.GetPlayerBuffAt(FERRY, 0):Update()", "err:Error in Update expected 2..2 args, got 1"},
      {"return G.RemovePlayerBuff(-1, G.GePoint(1, 2))", "err:number must not be negative"},
      {"return G.GetSpellClientID(G.AxIdType(0, 1)) .. ' ' .. G.GetSpellClientID(5)", "ok:0 0"},
      {"return G.GetSpellClientID(-5)", "err:number must not be negative"},
      {"return G.AxShortcutDragNewGoods(-1, 2)", "err:number must not be negative"},
      {"return G.AxShortcutDragNewLiveSpell(3, -2)", "err:number must not be negative"},
      {"return G.AxSetGamePanelVisible('5') or G.AxSetGamePanelVisible(77, 1) or G.AxSetGamePanelVisible(-3)",
       "ok:nil"},
      {"return G.AxSetGamePanelVisible(nil)",
       "err:Wrong arguments for overloaded function 'AxSetGamePanelVisible'\n  Possible C/C++ prototypes are:\n"
       "    AxSetGamePanelVisible(AxGmPanelType,GeUIPanelStateSwitch)\n    AxSetGamePanelVisible(AxGmPanelType)\n"},
      // Hit types: critical, burst and valid for 2, 3, 4 and 5.
      {"local s = '' for _, k in ipairs({2, 3, 4, 5}) do s = s .. (G.IsCriticlaHitType(k) and 'c' or '-') .. "
       "(G.IsBurstSoulHitType(k) and 'b' or '-') .. (G.IsValidHitType(k) and 'v' or '-') .. ' ' end return s",
       "ok:c-v -bv c-v --- "},
      {"return G.IsCriticlaHitType(-1)", "err:number must not be negative"},
      {"return G.IsValidHitType(4294967295)", "ok:false"},
      {"return G.TranslateHitType(2, " + other + ") .. G.TranslateHitType(1, " + other + ") .. G.TranslateHitType(3, " +
           other + ") .. G.TranslateHitType(8, " + other + ")",
       "ok:2150"},
      {"local s = G.Soul_FLy_Parameters() s.fFlyRadius = 2.5 return s.fFLyHeight .. ' ' .. s.fFlyRadius", "ok:0 2.5"},
      {"return G.Soul_FLy_Parameters(1)", "err:Error in Soul_FLy_Parameters::Soul_FLy_Parameters expected 0..0 args, got 1"},
      // Without the portal system: no places, no state, nothing sent.
      {"return tostring(G.AxGetPortalPos(0)) .. ' ' .. tostring(G.AxGetPortalInfo())", "ok:nil nil"},
  });
  // With the combo state at 4 a hit of type 2 becomes 4 and type 1 becomes 3, which the table
  // above reads as a critical and a burst hit; before, the same calls gave 2 and 1.
  burst->SetState(4);
  EXPECT_EQ(LuaEvalOn(L(), "return G.TranslateHitType(2, " + other + ") .. G.TranslateHitType(1, " + other + ")"),
            "ok:43");
  RemoveComboBattleData(kOther);

  // From here on the portal functions have something to answer from, where the same calls gave nil
  // in the table above. It is a local, so it lasts to the end of the test.
  AxGamePortal portal;
  Net().Clear();
  // Index 9 gives a place while 10 and -1 give nil, so ten places can be reached, counted from 0.
  // A rename with nil or an empty text is dropped without an error.
  Check({
      {"return swig_type(G.AxGetPortalPos(9)) .. ' ' .. tostring(G.AxGetPortalPos(10)) .. ' ' .. "
       "tostring(G.AxGetPortalPos(-1)) .. ' ' .. G.AxGetPortalInfo().m_dwPos_num",
       "ok:AxPortalPos * nil nil 0"},
      {"return G.SendPortalOp_Rename(2, nil) or G.SendPortalOp_Rename(2, '')", "ok:nil"},
  });
  // No request may have been recorded for the two refused names. The list is not cleared after
  // this, so the count of 1 below covers them too.
  bindingtest::ExpectSent(Net(), 0, {});
  EXPECT_EQ(LuaEvalOn(L(), "return G.SendPortalOp_Rename(2, string.rep('n', 40))"), "ok:nil");
  // The body starts with the operation, 4 for a rename, and the place 2, four bytes each with the
  // low byte first. Of the 40 letters 30 are kept, at 8 to 37, and the zero follows at 8 + 30 =
  // 38.
  bindingtest::ExpectSent(Net(), 15102, bindingtest::Cat({4, 0, 0, 0, 2, 0, 0, 0}, Bytes(30, 'n')));
  ASSERT_EQ(Net().Sent().size(), 1u);
  EXPECT_EQ(Net().Sent()[0].body[8 + 30], 0);
  Net().Clear();
  EXPECT_EQ(LuaEvalOn(L(), "return G.SendPortalOp_Repair()"), "ok:nil");
  // A repair uses the same request 15102 with operation 3, and the script call takes no place.
  bindingtest::ExpectSent(Net(), 15102, {3, 0, 0, 0});
}

}  // namespace units_bottles_test
