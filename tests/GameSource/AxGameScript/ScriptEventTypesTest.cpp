// Typed values that native code hands to scripts reach them as userdata of their binding type:
// the events raised through the game code, and every type name a caller spells in the sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/handlers/ServerActivityHandlers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "net/NetMsgBody.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/ScriptTestWorld.h"

namespace script_event_types_test {

using scriptworld::ScriptTestWorld;

// Each probed global records its arguments as one text: a userdata by its binding type's name,
// anything else by its Lua type.
const char* kProbe =
    "function Probe(name)\n"
    "  rawset(_G, name, function(...)\n"
    "    local out = {}\n"
    "    for i = 1, select('#', ...) do\n"
    "      local v = select(i, ...)\n"
    "      out[#out + 1] = type(v) == 'userdata' and swig_type(v) or type(v)\n"
    "    end\n"
    "    LuaRecorder.Record(name, table.concat(out, '|'))\n"
    "  end)\n"
    "end\n"
    "for _, name in ipairs({'FireEvent', 'UnitInit', 'AxGetLegionName', 'CheckShieldOtherPlayer',\n"
    "                       'FamilyMiniInfoRsp'}) do Probe(name) end\n";

// Adds no state of its own and gives the test its suite name over the engine set up by
// NifEngineTest.
class ScriptEventTypes : public niftest::NifEngineTest {};

TEST_F(ScriptEventTypes, EventValuesReachTheScriptsAsTheirBindingTypes) {
  AxScriptsManager::Instance();  // the type finder
  ScriptTestWorld w;
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  // The chunk replaces the probed globals with rawset, so no metamethod on _G can intercept the
  // change. A probe looks up LuaRecorder only when it is called, which is why the recorder can be
  // built after the probes, as long as that happens before the first raise.
  ASSERT_EQ(luaL_dostring(L, kProbe), 0) << lua_tostring(L, -1);
  // Declared ahead of the table because the lambdas below capture these objects by reference and
  // run only in the loop at the end.
  AxObjectManager objects;
  ManMng players("player", true);

  // One way of raising a call from native code. The probe joins its argument types with '|', so an
  // event name, a number and an id read "string|number|AxIdType *". Values are not compared,
  // except that swig_type tells one userdata type from another.
  struct Case {
    const char* label;
    const char* global;
    std::function<void()> raise;
    std::string args;  // the last call's arguments
  } cases[] = {
      {"UnitInit", "UnitInit",
       [&] {
         auto* npc = static_cast<Unit*>(objects.Create(kObjManNPC));
         npc->SetId(0x100000002ull);
         npc->SetScriptName("Guard");
       },
       "string|number|AxIdType *|number"},
      {"MonsterDead", "FireEvent", [] { FireMonsterDeadEvent(7, AxIdType(1, 2)); }, "string|number|AxIdType *"},
      {"legion name", "AxGetLegionName",
       [&] {
         // The probe returns nothing, so the resulting name is of no use here and is discarded;
         // what counts is the id passed to Lua.
         w.Base().SetLegionId(0x55);
         (void)w.Base().GetLegionName();
       },
       "AxIdType *"},
      {"shield check", "CheckShieldOtherPlayer",
       [&] {
         auto* man = static_cast<Man*>(objects.Create(kObjManOther));
         man->SetId(0x100000021ull);
         players.Add(man);
         players.GetShieldInspector().Inspect(man);
       },
       "AxIdType *"},
      {"weekend mask", "FireEvent",
       [] { HostRecordBuilder(4).Put<uint32_t>(0, 5u).Deliver(&On_SCENE_MSGID_WEEKEND_ACT_REWARD_NOTIFY); },
       "string|AxWeekendActivityCompleteMask *"},
      {"sign-up table", "FireEvent",
       [] {
         // The 64-bit value put at offset 8 fills bytes 8 to 15, so the next field starts at 16.
         HostRecordBuilder(signup_wire::kPosRecord)
             .Put<int32_t>(4, 6)
             .Put<uint64_t>(8, 0x0000000200000001ull)
             .Put<int32_t>(16, 4)
             .Put<int32_t>(20, 30)
             .Deliver(&On_SIGNUP_MSGID_SIGN_POS_RSP);
       },
       "string|number|AxIdType *|number|number|SignupDataTable *"},
      {"family mini info (panel)", "FamilyMiniInfoRsp",
       [] {
         // The panel's method is called directly with a default-built record, because only the
         // type that reaches Lua matters.
         ZQUIPanelFamily panel;
         panel.OnFamilyMiniInfoRsp(LUA_FAMILY_MINI_INFO());
       },
       "LUA_FAMILY_MINI_INFO *"},
      {"totem shares", "FireEvent",
       [] {
         const std::vector<uint8_t> body(1024, 0);
         GetFamilySystem()->OnTotemExpDistribute(NetMsgBody(body.data(), int(body.size())));
       },
       "string|AxIdType *|FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT *"},
      {"enemy detail", "FireEvent",
       [] {
         // The list introduces enemy 8 to a fresh system, and the 29-byte detail body then carries
         // the same id in its first eight bytes. Keep both ids equal and the list first, so that
         // the detail is about a listed enemy.
         RelationSystem rel;
         const rlt::Bytes enemies = rlt::EnemyList({{8, "Foe"}});
         rel.OnSyncEnemyPlayerList(NetMsgBody(enemies.data(), int(enemies.size())));
         rlt::Bytes detail(29, 0);
         rlt::Put64(detail, 0, 8);
         rel.OnGetEnemyDetailInfoRsp(NetMsgBody(detail.data(), int(detail.size())));
       },
       "string|AxIdType *|EnemyDetailInfo *"},
      {"lottery positions", "FireEvent",
       [] {
         HostRecordBuilder(20 + 4 * 9).Put<int32_t>(12, 1).Deliver(&On_SCENE_MSGID_ONLINE_ACTIVITY_QUERY_RSP);
       },
       "string|number|number|std::vector< int > *|GenItemIds *"},
      {"thank list", "FireEvent",
       [] { HostRecordBuilder(64).Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP); },
       "string|number|SFriendRetunThankList *"},
  };
  LuaRecorder recorder(L);
  for (const Case& c : cases) {
    // Several cases share FireEvent, so without this a case that raised nothing could pass its
    // emptiness check on calls left by an earlier one.
    ASSERT_TRUE(recorder.Clear());
    c.raise();
    // Raising a case may call the global more than once on the way, so only the last call is
    // compared.
    const auto calls = recorder.Calls(c.global);
    ASSERT_FALSE(calls.empty()) << c.label;
    // A probe records a single joined text whatever number of arguments it received, so anything
    // but 1 here means the call did not come from a probe.
    ASSERT_EQ(calls.back().args.size(), 1u) << c.label;
    EXPECT_EQ(calls.back().args[0].text, c.args) << c.label;
  }
}

// ---- every spelled type name resolves

// The type-name texts the native callers spell: string literals of the form "[struct |class ]
// Name *" outside the binding declarations (which name readable types, not run-time names).
std::set<std::string> SpelledTypeNames(const std::filesystem::path& root) {
  // Group 1 is the name without its quotes. The closing quote must directly follow " *", so
  // "struct AxIdType *" matches while a longer text that merely contains a type name does not.
  // Colons, angle brackets and spaces are allowed for names such as "std::vector< int > *".
  static const std::regex literal(R"re("((struct |class )?[A-Za-z_][A-Za-z_0-9:<> ]* \*)")re");
  std::set<std::string> names;
  for (const char* folder : {"GameSource", "engine", "ui", "net", "client"}) {
    const auto dir = root / folder;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const auto& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
      // The generic form uses forward slashes on every platform, which the prefix tests below and
      // the entries of the known list depend on.
      const std::string rel = path.lexically_relative(root).generic_string();
      if (rel.rfind("GameSource/AxGameScript/", 0) == 0 || rel.rfind("engine/scriptbind/", 0) == 0) continue;
      std::ifstream in(path, std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        // Every match ends in these three characters, so this cheap search spares the regex on
        // lines that cannot match.
        if (line.find(" *\"") == std::string::npos) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
          const std::string name = (*it)[1];
          if (name == "char const *") continue;  // an argument error's text
          // The path is part of the entry, so a name repeated within one file counts once, while
          // the same name in two files gives two entries and a failure tells where each is
          // spelled.
          names.insert(rel + ": " + name);
        }
      }
    }
  }
  return names;
}

TEST(ScriptTypeNames, EveryTypeNameTheCodePassesFindsItsBindingType) {
  const char* source = std::getenv("GE_SOURCE_DIR");
  // Checked before use, since a path cannot be built from a null pointer.
  ASSERT_NE(source, nullptr);
  StartEngineMemory();
  AxScriptsManager::Instance();
  MemoryFileSource::Mounted()->Clear();
  MemoryFileSource::Mounted()->Put("GameBooter.lua", "");
  AxScriptsManager manager;
  ASSERT_TRUE(manager.Initialize());  // "GameScript" linked
  // Names that do not resolve yet, each for its reason.
  const std::set<std::string> known = {
      // the binding's readable name, not a pushed one
      "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h: SFriendRetunThankList *",
      // records not bound yet
      "GameSource/ZQGameLib/handlers/ItemHandlers.cpp: struct tagITEM_PRO *",
  };
  const std::set<std::string> names = SpelledTypeNames(source);
  // Guards against an empty pass: a wrong root would skip every folder, yield no names and leave
  // both failure lists empty.
  ASSERT_GT(names.size(), 20u);
  std::vector<std::string> unresolved, resolvedKnown;
  for (const std::string& entry : names) {
    // Cuts the path off at the first ": ", so "GameSource/ZQGameLib/handlers/ItemHandlers.cpp:
    // struct tagITEM_PRO *" becomes "struct tagITEM_PRO *". The "::" of a qualified name has no
    // space after it and cannot be taken for the separator.
    const std::string name = entry.substr(entry.find(": ") + 2);
    const bool found = manager.FindBindingType(name.c_str()) != nullptr;
    // An entry is as expected when it resolves and is not listed, or is listed and does not
    // resolve. Of the rest, a found one is a stale exception and a missing one is a new failure.
    if (found == !known.count(entry)) continue;
    (found ? resolvedKnown : unresolved).push_back(entry);
  }
  EXPECT_TRUE(unresolved.empty()) << ::testing::PrintToString(unresolved);
  EXPECT_TRUE(resolvedKnown.empty()) << "resolve now, drop them from the list: " << ::testing::PrintToString(resolvedKnown);
  // A name without its class keyword is stripped to "*" and found nowhere.
  EXPECT_EQ(manager.FindBindingType("AxIdType *"), nullptr);
  // The lookup takes the spelling with the keyword, although swig_type shows the same type to
  // scripts as "AxIdType *".
  EXPECT_NE(manager.FindBindingType("struct AxIdType *"), nullptr);
  GeScriptModuleLuaImpl::DestroyInstance();
  MemoryFileSource::Mounted()->Clear();
}

}  // namespace script_event_types_test
