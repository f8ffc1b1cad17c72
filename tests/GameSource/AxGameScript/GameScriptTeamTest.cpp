// The team functions as scripts call them on the script test world with its 9221 team: the
// registered names and prototypes against the committed list, the requests' bytes and texts from
// Lua, the head frames' results, the teammate menu's overloads and the argument rules.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace gamescriptteam {

using namespace scriptworld;
using namespace bindingtest;

// The 25 facade functions, the facade's default constructor and the teammate menu.
const std::vector<std::vector<const char*>> kTeamFunctions = {
    {"ZQTeamSystem_IsInTeam", "ZQTeamSystem::IsInTeam()"},
    {"ZQTeamSystem_IsTeamFollow", "ZQTeamSystem::IsTeamFollow()"},
    {"ZQTeamSystem_IsSelfFollow", "ZQTeamSystem::IsSelfFollow()"},
    {"ZQTeamSystem_RequestTeamLeave", "ZQTeamSystem::RequestTeamLeave()"},
    {"ZQTeamSystem_DismissTeam", "ZQTeamSystem::DismissTeam()"},
    {"ZQTeamSystem_RequestTeamFollowStart", "ZQTeamSystem::RequestTeamFollowStart()"},
    {"ZQTeamSystem_RequestTeamFollowStop", "ZQTeamSystem::RequestTeamFollowStop()"},
    {"ZQTeamSystem_GetLeaderName", "ZQTeamSystem::GetLeaderName()"},
    {"ZQTeamSystem_IsTeammateByName", "ZQTeamSystem::IsTeammateByName(char const *)"},
    {"ZQTeamSystem_RequestTeamJoin", "ZQTeamSystem::RequestTeamJoin(char const *)"},
    {"ZQTeamSystem_RequestTeamInvite", "ZQTeamSystem::RequestTeamInvite(char const *)"},
    {"ZQTeamSystem_RequestLookOtherTeam", "ZQTeamSystem::RequestLookOtherTeam(char const *)"},
    {"ZQTeamSystem_RequestTeamUp", "ZQTeamSystem::RequestTeamUp(char *)"},
    {"ZQTeamSystem_IsTeamLead", "ZQTeamSystem::IsTeamLead(char const *)"},
    {"ZQTeamSystem_RequestTeamPromote", "ZQTeamSystem::RequestTeamPromote(int)"},
    {"ZQTeamSystem_RequestTeamKick", "ZQTeamSystem::RequestTeamKick(int)"},
    {"ZQTeamSystem_RequestTeamPromoteByHeadPos", "ZQTeamSystem::RequestTeamPromoteByHeadPos(int)"},
    {"ZQTeamSystem_RequestTeamKickByHeadPos", "ZQTeamSystem::RequestTeamKickByHeadPos(int)"},
    {"ZQTeamSystem_GetTeammateExistByHeadPos", "ZQTeamSystem::GetTeammateExistByHeadPos(int)"},
    {"ZQTeamSystem_GetTeammateOnlineByHeadPos", "ZQTeamSystem::GetTeammateOnlineByHeadPos(int)"},
    {"ZQTeamSystem_GetTeammateUidByHeadPos", "ZQTeamSystem::GetTeammateUidByHeadPos(int)"},
    {"ZQTeamSystem_GetTeammateMapUidByHeadPos", "ZQTeamSystem::GetTeammateMapUidByHeadPos(int)"},
    {"ZQTeamSystem_GetTeammatePosByHeadPos", "ZQTeamSystem::GetTeammatePosByHeadPos(int)"},
    {"ZQTeamSystem_GetTeammateNameByHeadPos", "ZQTeamSystem::GetTeammateNameByHeadPos(int)"},
    {"ZQTeamSystem_RequestTeamRollRule", "ZQTeamSystem::RequestTeamRollRule(int,int)"},
    {"ZQTeamSystem", "ZQTeamSystem::ZQTeamSystem()"},
    {"AxShowTeammateMenu", "AxShowTeammateMenu(AxIdType)", "AxShowTeammateMenu(AxIdType,int,int)"},
};

// The list is a function-local static because the text hook that fills it is a lambda without
// captures and so has no fixture to write to. It outlives each test, so keys from one test would
// show up in the next unless Forget() empties it.
std::vector<std::string>& ShownKeys() {
  static std::vector<std::string> keys;
  return keys;
}

// The inviter's id and the 32-byte name field.
Bytes Named(uint64_t who, const std::string& name) { return Cat(Le64(who), NameField(name)); }

// Puts the script test world, the text hook and the module's Lua table together for each test. The
// world is a member, so it stands before SetUp() runs, and SetUp() leaves both records, sent
// messages and shown keys, empty for the test body.
class GameScriptTeam : public ::testing::Test {
protected:
  void SetUp() override {
    // Read, change one entry, write back: the hooks already installed stay in place and just the
    // text hook is replaced.
    TeamWorldHooks hooks = GetTeamWorldHooks();
    // Keeps the key alone. The format arguments and the count are ignored, so the tests compare
    // which text was asked for, not how it reads.
    hooks.showTextByKey = [](const char* key, const char* const*, int32_t) { ShownKeys().push_back(key); };
    SetTeamWorldHooks(hooks);
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Drops whatever opening the module left on the Lua stack, so the snippets start from an empty
    // one.
    lua_settop(L(), 0);
    // G is a global shorthand the snippets rely on. Id() splits a 64-bit id into the high and low
    // 32-bit halves that the AxIdType constructor takes: 4294967301 becomes (1, 5). A fatal
    // failure here keeps the test body from running, so no test goes on without these two helpers.
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript\n"
                             "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n"
                             "return true"),
              "ok:true");
    Forget();
  }
  // Looks the state up on each call and does not check Peek() for null, so the script module has
  // to exist before the first use.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // Clears both records together. Tests call it after putting the player in a team, so that what
  // they check afterwards comes from the script call alone.
  void Forget() {
    world.net.Clear();
    ShownKeys().clear();
  }
  // Gives Lua source text, not a value: 5 becomes "Id(5)". The text works only in a snippet run
  // after SetUp() has defined Id in the Lua state.
  static std::string IdOf(uint64_t id) { return "Id(" + std::to_string(id) + ")"; }

  // A fresh world for each test. The first of the script names given here is the one the menu test
  // later reads back from the recorder.
  ScriptTestWorld world{{"AxTeamShowTeamMenu", "AxUIShowGameInfo", "FireEvent"}};
};

TEST(GameScriptTeamList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  // Pins the size of the list itself. Without it, a row deleted here together with its
  // registration would go unnoticed by the comparisons below.
  ASSERT_EQ(kTeamFunctions.size(), 27u);
  const auto registered = Registered(true);
  // Checks the list against the module and returns the names it met, which the loop below uses for
  // the opposite direction.
  const std::map<std::string, int> seen = ExpectListed(kTeamFunctions, registered);
  // Every team name the module registers is listed.
  for (const auto& [name, entry] : registered) {
    // rfind with position 0 can match only at the start, so this is a prefix test. It takes in the
    // bare constructor name "ZQTeamSystem" as well as the functions that carry it as a prefix.
    if (name.rfind("ZQTeamSystem", 0) == 0 || name == "AxShowTeammateMenu") { EXPECT_EQ(seen.count(name), 1u) << name; }
  }
}

// The requests from Lua: snippet and team state -> result, message, leading bytes, texts shown.
TEST_F(GameScriptTeam, RequestsFromLuaSendTheGoldenBytes) {
  const Bytes invite = Named(kSelf, kMateName);
  // 8 bytes of id and 32 of name. A helper that built another size would make the expected bytes
  // below wrong in the same way, so this is checked first.
  ASSERT_EQ(invite.size(), 40u);
  const std::string mate = "'" + kMateName + "'";
  // 20 two-byte characters: 40 bytes keep 15 of them whole.
  std::string wide;
  // The field holds 31 bytes of text and a terminator. Fifteen characters take 30 bytes, and the
  // sixteenth would need bytes 31 and 32, so it is dropped whole instead of being cut in half. The
  // plain 300-letter name in the table does fill all 31.
  for (int i = 0; i < 20; ++i) wide += "\xB0\xA1";
  struct Case {
    std::string code;
    // kSelf makes the calling player the leader, kMate makes the player an ordinary member. Some
    // calls differ by this: stopping the follow sends 9352 as leader and 9412 as member.
    uint64_t leader;  // 0: no team
    // "1" does not always mean that a message went out. A member who starts the follow or sets the
    // roll rule gets "1" with nothing sent, while nil names and places outside the team give "0".
    std::string result;
    int id;  // 0: nothing sent
    // Numbers are little-endian. In the roll rule row the script's 2 and '-3' become 02 00 00 00
    // and FD FF FF FF, which also shows that a numeric string passes as an int. Index 1 in the
    // plain promote and kick calls and head position 0 both come out as kMate.
    Bytes bytes;
    std::vector<std::string> texts;
  } cases[] = {
      {"ZQTeamSystem_RequestTeamInvite(" + mate + ")", 0, "1", 9083, invite, {"TEAM_INVITE_SEND"}},
      {"ZQTeamSystem_RequestTeamUp(" + mate + ")", 0, "1", 9083, invite, {"TEAM_UP_SEND"}},
      {"ZQTeamSystem_RequestTeamUp(5)", 0, "1", 9083, Named(kSelf, "5"), {"TEAM_UP_SEND"}},
      {"ZQTeamSystem_RequestTeamInvite('" + wide + "')", 0, "1", 9083, Named(kSelf, wide.substr(0, 30)),
       {"TEAM_INVITE_SEND"}},
      {"ZQTeamSystem_RequestTeamInvite('" + std::string(300, 'n') + "')", 0, "1", 9083,
       Named(kSelf, std::string(31, 'n')), {"TEAM_INVITE_SEND"}},
      {"ZQTeamSystem_RequestTeamInvite(nil)", 0, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamUp(nil)", 0, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamJoin(" + mate + ")", 0, "1", 9273, Named(kSelf, kMateName), {"TEAM_JOIN_SEND"}},
      {"ZQTeamSystem_RequestTeamJoin(nil)", 0, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestLookOtherTeam(" + mate + ")", 0, "1", 9271, Named(kSelf, kMateName), {}},
      {"ZQTeamSystem_RequestLookOtherTeam(nil)", 0, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamPromote(1)", kSelf, "1", 9053, Cat(Cat(Le64(kSelf), Le64(kTeam)), Le64(kMate)), {}},
      {"ZQTeamSystem_RequestTeamPromoteByHeadPos(0)", kSelf, "1", 9053,
       Cat(Cat(Le64(kSelf), Le64(kTeam)), Le64(kMate)), {}},
      {"ZQTeamSystem_RequestTeamKick(1)", kSelf, "1", 9163, Cat(Cat(Le64(kSelf), Le64(kTeam)), Le64(kMate)), {}},
      {"ZQTeamSystem_RequestTeamKickByHeadPos(0)", kSelf, "1", 9163, Cat(Cat(Le64(kSelf), Le64(kTeam)), Le64(kMate)),
       {}},
      {"ZQTeamSystem_RequestTeamKick(7)", kSelf, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamKickByHeadPos(3)", kSelf, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamPromoteByHeadPos(-1)", kSelf, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamPromoteByHeadPos(1e300)", kSelf, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamKickByHeadPos(-1e300)", kSelf, "0", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamLeave()", kMate, "1", 9193, Cat(Le64(kTeam), Le64(kSelf)), {}},
      {"ZQTeamSystem_DismissTeam()", kSelf, "1", 9023, Cat(Le64(kSelf), Le64(kTeam)), {}},
      {"ZQTeamSystem_RequestTeamFollowStart()", kSelf, "1", 9332, Cat(Le64(kSelf), Le64(kTeam)), {}},
      {"ZQTeamSystem_RequestTeamFollowStart()", kMate, "1", 0, {}, {}},
      {"ZQTeamSystem_RequestTeamFollowStop()", kSelf, "1", 9352, Cat(Le64(kSelf), Le64(kTeam)), {}},
      {"ZQTeamSystem_RequestTeamFollowStop()", kMate, "1", 9412, Cat(Le64(kSelf), Le64(kTeam)), {}},
      {"ZQTeamSystem_RequestTeamRollRule(2, '-3')", kSelf, "1", 9494, Cat(Le64(kTeam), {2, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF}),
       {}},
      {"ZQTeamSystem_RequestTeamRollRule(1, 1)", kMate, "1", 0, {}, {}},
  };
  for (const Case& c : cases) {
    // The leader state is part of the trace because the same snippet occurs twice, once as leader
    // and once as member.
    SCOPED_TRACE(c.code + (c.leader == kSelf ? " as leader" : c.leader ? " as member" : ""));
    // Ends the team of the previous row. Rows with leader 0 depend on this, since they set up no
    // team of their own.
    GetTeamSystem()->ClearSession();
    if (c.leader) world.Team(c.leader);
    // Has to come after the team setup and before the call, otherwise traces of the setup could
    // count as the request's.
    Forget();
    EXPECT_EQ(LuaEvalOn(L(), "return G." + c.code), "ok:" + c.result);
    ExpectSent(world.net, c.id, c.bytes);
    // Compares the whole list, so an extra text fails as much as a missing one.
    EXPECT_EQ(ShownKeys(), c.texts);
  }
}

// A request that was not handed over answers 0 and shows no text.
TEST_F(GameScriptTeam, RequestsNotHandedOverAnswerZeroFromLua) {
  // As leader with a connection, DismissTeam and RequestTeamFollowStart answer 1 in the table
  // above, so their zeros here come from the lost connection and not from a missing right.
  world.Team(kSelf);
  world.net.SetConnected(false);
  Forget();
  // Each call adds one digit, so the five zeros in the result stand for the five requests in
  // order.
  EXPECT_EQ(LuaEvalOn(L(), "return G.ZQTeamSystem_RequestTeamInvite('x') .. G.ZQTeamSystem_RequestTeamUp('x') .. "
                           "G.ZQTeamSystem_RequestTeamJoin('x') .. G.ZQTeamSystem_DismissTeam() .. "
                           "G.ZQTeamSystem_RequestTeamFollowStart()"),
            "ok:00000");
  EXPECT_TRUE(ShownKeys().empty());
  EXPECT_TRUE(world.net.Sent().empty());
}

// Shared by the two tests below. Here the code is a complete chunk with its own return, and the
// expected text includes the "ok:" or "err:" that the evaluation puts in front.
struct Case {
  std::string code;
  std::string expected;
};

TEST_F(GameScriptTeam, StateHeadFramesAndTheFacadeObject) {
  // Without a team, the position and id getters still return typed objects holding zeros. Scripts
  // can read p.x or call ToString() on them without a nil check.
  const std::vector<Case> outside = {
      {"return G.ZQTeamSystem_IsInTeam()", "ok:0"},
      {"return G.ZQTeamSystem_GetLeaderName()", "ok:"},
      {"return tostring(G.ZQTeamSystem_IsTeamLead(nil))", "ok:false"},
      {"local p = G.ZQTeamSystem_GetTeammatePosByHeadPos(0) return swig_type(p) .. ' ' .. p.x .. ' ' .. p.y",
       "ok:GePoint * 0 0"},
      {"local id = G.ZQTeamSystem_GetTeammateUidByHeadPos(0) return swig_type(id) .. ' ' .. id:ToString()",
       "ok:AxIdType * 0"},
      {"return G.ZQTeamSystem_GetTeammateNameByHeadPos(0)", "ok:"},
      {"return swig_type(G.ZQTeamSystem())", "ok:ZQTeamSystem *"},
  };
  for (const Case& c : outside) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  // The rows above need the player to have no team, so the team is set up only now.
  world.Team(kSelf);
  // Joined results read digit by digit: "100" is in a team, no team follow, no self follow, and
  // "10" is a hit for the teammate's name and a miss for nil. A number given as a name is taken as
  // text, and the string '0' works as a head position.
  const std::vector<Case> inside = {
      {"return G.ZQTeamSystem_IsInTeam() .. G.ZQTeamSystem_IsTeamFollow() .. G.ZQTeamSystem_IsSelfFollow()", "ok:100"},
      {"return G.ZQTeamSystem_GetLeaderName()", "ok:" + kSelfName},
      {"return tostring(G.ZQTeamSystem_IsTeamLead('" + kSelfName + "'))", "ok:true"},
      {"return tostring(G.ZQTeamSystem_IsTeamLead(5))", "ok:false"},
      {"return G.ZQTeamSystem_IsTeammateByName('" + kMateName + "') .. G.ZQTeamSystem_IsTeammateByName(nil)", "ok:10"},
      {"return tostring(G.ZQTeamSystem_GetTeammateExistByHeadPos(0)) .. tostring(G.ZQTeamSystem_GetTeammateOnlineByHeadPos('0'))",
       "ok:truetrue"},
      {"return G.ZQTeamSystem_GetTeammateUidByHeadPos(0):ToString()", "ok:" + std::to_string(kMate)},
      {"return G.ZQTeamSystem_GetTeammateMapUidByHeadPos(0):ToString()", "ok:" + std::to_string(kMapInstance)},
      {"return G.ZQTeamSystem_GetTeammateNameByHeadPos(0)", "ok:" + kMateName},
      {"local p = G.ZQTeamSystem_GetTeammatePosByHeadPos(0) return p.x .. ' ' .. p.y", "ok:3120 3328"},
      // Head frames of any value: the missing results, never nil.
      {"local id = G.ZQTeamSystem_GetTeammateUidByHeadPos(7) return swig_type(id) .. ' ' .. id:ToString()",
       "ok:AxIdType * 0"},
      {"return G.ZQTeamSystem_GetTeammateMapUidByHeadPos(-1):ToString()", "ok:0"},
      {"return tostring(G.ZQTeamSystem_GetTeammateExistByHeadPos(1e300))", "ok:false"},
      {"return tostring(G.ZQTeamSystem_GetTeammateExistByHeadPos(0/0))", "ok:false"},
      {"local p = G.ZQTeamSystem_GetTeammatePosByHeadPos(-4e9) return p.x .. ' ' .. p.y", "ok:0 0"},
      {"return G.ZQTeamSystem_GetTeammateNameByHeadPos(4)", "ok:"},
  };
  for (const Case& c : inside) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  // Forget() is not called after the team setup here, so this covers the setup as well as the
  // queries.
  EXPECT_TRUE(world.net.Sent().empty());
}

// The overloaded menu function answers each mismatch, in count or in type, with this one text,
// where the other functions name the argument at fault. The closing line break is part of the
// message.
const std::string kMenuOverloads =
    "err:Wrong arguments for overloaded function 'AxShowTeammateMenu'\n  Possible C/C++ prototypes are:\n"
    "    AxShowTeammateMenu(AxIdType)\n    AxShowTeammateMenu(AxIdType,int,int)\n";

// The argument rules' texts: nothing sent, nothing shown.
TEST_F(GameScriptTeam, BadArgumentsGetTheRulesTexts) {
  world.Team(kSelf);
  Forget();
  const std::string id = IdOf(kOther);
  // The rows mark the limits of each type. A text argument rejects a table or a boolean, although
  // nil and numbers pass in the request table. An int rejects nil and 'x' but takes '1'. The two
  // valid menu calls return a word of their own, which proves that the chunk ran past the call.
  const std::vector<Case> cases = {
      {"G.AxShowTeammateMenu(" + id + ", 1)", kMenuOverloads},
      {"G.AxShowTeammateMenu()", kMenuOverloads},
      {"G.AxShowTeammateMenu(nil)", kMenuOverloads},
      {"G.AxShowTeammateMenu(5)", kMenuOverloads},
      {"G.AxShowTeammateMenu(G.GePoint(1, 2))", kMenuOverloads},
      {"G.AxShowTeammateMenu(" + id + ", 'x', 2)", kMenuOverloads},
      {"G.AxShowTeammateMenu(" + id + ", 1, 2, 3)", kMenuOverloads},
      {"G.AxShowTeammateMenu(" + id + ", '1', 2) return 'three'", "ok:three"},
      {"G.AxShowTeammateMenu(" + id + ") return 'one'", "ok:one"},
      {"return G.ZQTeamSystem_RequestTeamInvite({})",
       "err:Error in ZQTeamSystem::RequestTeamInvite (arg 1), expected 'char const *' got 'table'"},
      {"return G.ZQTeamSystem_RequestTeamUp(true)",
       "err:Error in ZQTeamSystem::RequestTeamUp (arg 1), expected 'char *' got 'boolean'"},
      {"return G.ZQTeamSystem_RequestTeamInvite('a', 'b')",
       "err:Error in ZQTeamSystem::RequestTeamInvite expected 1..1 args, got 2"},
      {"return G.ZQTeamSystem_RequestTeamKick(nil)",
       "err:Error in ZQTeamSystem::RequestTeamKick (arg 1), expected 'int' got 'nil'"},
      {"return G.ZQTeamSystem_RequestTeamRollRule(1)",
       "err:Error in ZQTeamSystem::RequestTeamRollRule expected 2..2 args, got 1"},
      {"return G.ZQTeamSystem_IsInTeam(1)", "err:Error in ZQTeamSystem::IsInTeam expected 0..0 args, got 1"},
      {"return G.ZQTeamSystem_GetTeammateUidByHeadPos('x')",
       "err:Error in ZQTeamSystem::GetTeammateUidByHeadPos (arg 1), expected 'int' got 'string'"},
      {"return G.ZQTeamSystem(1)", "err:Error in ZQTeamSystem::ZQTeamSystem expected 0..0 args, got 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  EXPECT_TRUE(world.net.Sent().empty());
  EXPECT_TRUE(ShownKeys().empty());
}

// With the team window on the main layer, the menu's forms reach another player's menu script
// with their place: (id, "1", 2) the three-argument form, (id) the one at (0, 0).
TEST_F(GameScriptTeam, TheMenuFormsPassTheirPlace) {
  // The team window's platform tab keeps its level observer in the engine allocator.
  static NiStandardAllocator allocator;
  // Startup is guarded because another test in the same process may already have done it. The
  // allocator is static since the manager is given its address and is not shut down at the end of
  // this test.
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  // Held by pointer so that it can be released at a chosen point in the teardown below, not at the
  // end of the scope.
  auto ui = std::make_unique<uitest::UIModuleScope>();
  ui->module->CreateRootWindow();
  RegisterWidgetFactories(ui->module->GetFactoryRegistry());
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  // sizeof counts the terminating zero, so one is taken off to pass the text alone.
  if (folders.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(folders);
  // The layout must be in the file source before CreatePanel asks for "TTeam.fcf"; its path is the
  // Layout folder registered above plus that name.
  MemoryFileSource::Mounted()->Put("UI\\Layout\\TTeam.fcf", "GeForm TTeamForm\n{\n\tProperty Visible = false\n}\n");
  ZQUIManager::SetMainLayerCurrent(true);
  ZQUILayer_Main* main = ZQUIManager::GetMainLayer();
  SetCurrentUILayer(main);
  main->CreatePanel(APGT_TEAM_LIST, "TTeam.fcf");
  // A non-fatal check, so that a missing panel still lets the teardown further down run.
  EXPECT_NE(main->GetPanel(APGT_TEAM_LIST), nullptr);
  world.Team(kSelf);
  const std::string id = IdOf(kOther);
  EXPECT_EQ(LuaEvalOn(L(), "G.AxShowTeammateMenu(" + id + ", '1', 2) G.AxShowTeammateMenu(" + id +
                               ") G.AxShowTeammateMenu(" + id + ", -7.9, 1e10) return true"),
            "ok:true");
  // Taken as a copy before the teardown, so the checks can wait until the UI is gone.
  const auto calls = world.scripts.Recorder().Calls("AxTeamShowTeamMenu");
  // All of the teardown comes before the first ASSERT. A fatal failure returns from the test at
  // once and would otherwise leave the main layer and the current-layer pointer set for the tests
  // that follow.
  ZQUIManager::Destroy();
  ZQUIManager::SetMainLayerCurrent(false);
  SetCurrentUILayer(nullptr);
  ui.reset();
  GeFileSystem::Instance()->ClearCache();
  // Fatal because the loop uses the call's index in the table of three places.
  ASSERT_EQ(calls.size(), 3u);
  // Fractions are cut toward zero, so -7.9 arrives as -7. 1e10 does not fit an int and arrives as
  // the lowest one, -2147483648.
  const double places[3][2] = {{1, 2}, {0, 0}, {-7, -2147483648.0}};
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    // Fatal because the lines below read up to args[5].
    ASSERT_EQ(calls[i].args.size(), 6u);
    EXPECT_EQ(calls[i].args[0].number, 1);
    EXPECT_EQ(calls[i].args[1].number, -1);
    EXPECT_EQ(calls[i].args[3].text, kOtherName);
    EXPECT_EQ(calls[i].args[4].number, places[i][0]);
    EXPECT_EQ(calls[i].args[5].number, places[i][1]);
  }
  EXPECT_TRUE(world.net.Sent().empty());
}

// Scripts keep their own text: the team-up's copy is the callee's, the script's string unchanged.
TEST_F(GameScriptTeam, TeamUpLeavesTheScriptsTextAlone) {
  // Forty letters are more than the 31 that fit the name field, so shortening the script's own
  // string would show in its length and text.
  const std::string name = std::string(40, 'q');
  // The string is kept in a global and read again after the call: the result joins the answer, the
  // length and the text, all three as they stand afterwards.
  EXPECT_EQ(LuaEvalOn(L(), "s = '" + name + "' return G.ZQTeamSystem_RequestTeamUp(s) .. ' ' .. #s .. ' ' .. s"),
            "ok:1 40 " + name);
  const auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  // Compares the id and the name field, 8 + 32 bytes. The message carries the shortened name while
  // the script still holds all forty letters.
  EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + 40), Named(kSelf, std::string(31, 'q')));
}

}  // namespace gamescriptteam
