// The instance, camera, cinematic, folder and utility functions through "GameScript" on the script
// test world: the integer and text utilities, folders under a temporary game folder, the scene
// camera's clamps and keys, the instance tables' row search and rewards, the synced data's
// limits and the generic request, and the animation layers of cinematics (on the character or
// its god companion, and through the layer callback to the scripts and back).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportAction.h"
#include "GameSource/AxGameScript/export/AxExportCamera.h"
#include "GameSource/AxGameScript/export/AxExportCinematic.h"
#include "GameSource/AxGameScript/export/AxExportInstance.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxSceneManager.h"
#include "GameSource/ZQGameLib/session/CinematicSingletons.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/entity/GeEntity.h"
#include "engine/entity/GeEventSet.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace export_camera_cinematic_test {

using namespace scriptworld;
namespace fs = std::filesystem;

// The key shared by the instance rows and the configuration row. The snippets write 1201 out as a
// literal, so a change here has to be made there too.
constexpr int32_t kInstance = 1201;
// Ties reward pair 1 of the level-20 row to the row of the custom reward table that holds its icon
// and tip.
constexpr int32_t kCustomReward = 88;

// An instance manager and an item manager in the world.
struct InstanceWorld : MainWorldState {
  InstanceWorld() {
    m_instances = new AxInstanceManager();
    // The item manager is a member of this world and the global accessor merely points to it.
    SetItemManager(&items);
  }
  // A destructor's body runs before the members are destroyed, so the global pointer is withdrawn
  // while the item manager still exists.
  ~InstanceWorld() override { SetItemManager(nullptr); }
  ZQItemManager items;
};

// Scene rules in the world, a map entered.
struct SceneRulesWorld : MainWorldState {
  SceneRulesWorld() {
    m_sceneRules = new AxSceneManager();
    // The transfer tests fetch the current scene right after building this world and stop if there
    // is none, so a map has to be entered here.
    m_sceneRules->OnMapEntered();
  }
};

// An actor that knows actions 3, 7 and 100 and logs what an animation start asks of it: "stop",
// "play N", "weights"; the model is ready only when the test says so.
class AnimationActor : public GeActor {
public:
  bool InitFromDesc(const Desc&, bool) override { return true; }
  bool IsModelReady() const override { return ready; }
  // The length is 2 for whatever action is asked; the return value tells whether the action is
  // known. Just 100 loops, which sets it apart from 3 and 7.
  bool GetAnimationInfo(int32_t s, bool& loops, float& length) const override {
    loops = s == 100;
    length = 2.0f;
    return s == 3 || s == 7 || s == 100;
  }
  // Logs the play whatever the number is, unlike the secondary sequence below.
  bool SetSequence(int32_t s, float speed, float, bool) override {
    primary = s;
    Played(s, speed);
    return true;
  }
  // A negative action clears the second layer and is not a play, so it is stored without a log
  // entry.
  bool SetSecondarySequence(int32_t s, float speed, float, bool) override {
    secondary = s;
    if (s >= 0) Played(s, speed);
    return true;
  }
  // The second layer wins while it holds an action: with primary 100 and secondary 55 this answers
  // 55, and with secondary -2 it answers 100.
  int32_t GetCurrentSequence() const override { return secondary >= 0 ? secondary : primary; }
  int32_t GetSecondarySequence() const override { return secondary; }
  // Stopping leaves both stored sequences as they are, so the log is the one place where a stop
  // can be seen.
  void StopSequence() override { log.push_back("stop"); }
  void ResetIdleSequences() override { log.push_back("weights"); }
  // The actor takes ownership of the handler and deletes it at once, so no animation event is ever
  // fired from here. The count is kept to show how often handlers are installed.
  bool SetAnimationCallback(int32_t, GeEventHandler* handler) override {
    delete handler;
    ++callbacks;
    return true;
  }
  // The one place that logs a play, shared by both layers, so the log keeps the order of plays
  // across them.
  void Played(int32_t s, float speed) {
    log.push_back("play " + std::to_string(s));
    lastSpeed = speed;
  }

  // Tests turn this off to stand for a model that has not finished loading.
  bool ready = true;
  // Starts at -2, below zero, which GetCurrentSequence takes as no action on the second layer.
  int32_t primary = -2, secondary = -2;
  std::vector<std::string> log;
  float lastSpeed = 0.0f;
  int callbacks = 0;
};

// The local player (the script world's own id) and another player in the player manager, each
// with an animation actor; a spell manager for the play clock.
struct AnimationWorld : MainWorldState {
  // The snippet that names this character writes its id as AxIdType(0, 20), so the two must agree.
  static constexpr uint64_t kOther = 20;
  AnimationWorld() {
    // The object manager comes first because both characters are created through it further down.
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    // The id has to be the one the script world gives the local player, so that a lookup of kSelf
    // arrives at this character.
    m_mainPlayer->SetId(kSelf);
    self = new AnimationActor;
    // The character is given the actor, and the plain pointer kept beside it serves the tests to
    // read the log and set the ready flag.
    m_mainPlayer->SetActor(self);
    other = static_cast<Man*>(m_objects->Create(kObjManOther));
    other->SetId(kOther);
    otherActor = new AnimationActor;
    other->SetActor(otherActor);
    // Only the other player is entered in the player manager; the local one is reached through
    // m_mainPlayer.
    m_players->Add(other);
    // The smart pointer member keeps the manager alive for as long as this world exists, while the
    // global setter makes it the current one.
    spells = new USpellManager();
    SetCurrentSpellManager(spells);
  }
  // Runs before the spells member lets go of the manager, so the current manager is not left
  // pointing at a released object.
  ~AnimationWorld() { SetCurrentSpellManager(nullptr); }
  Man* other = nullptr;
  AnimationActor* self = nullptr;
  AnimationActor* otherActor = nullptr;
  NiPointer<USpellManager> spells;
};

// Appends the low bytes of the value, lowest first. 1101 is 0x44D, so a width of 4 gives 4D 04 00
// 00. The width may be at most 8, since a shift by 64 bits or more is undefined.
void PutLe(std::vector<uint8_t>& bytes, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// Builds the engine, then the script world, then the Lua module, and takes them down in reverse.
// Tests use Eval for what scripts see and the C++ objects for what a script cannot observe.
class ExportCameraCinematic : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    // Held by pointer and not as a plain member, so that it is built after the engine is up and
    // can be destroyed before the engine goes down.
    m_world = std::make_unique<ScriptTestWorld>();
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Clears what opening the module left on the stack, so later evaluations begin at the bottom.
    lua_settop(L, 0);
  }
  void TearDown() override {
    // The synced data lives in a singleton that outlasts the script world, so it is emptied here
    // to keep one test's values from the next.
    AxGenericData::Instance().Clear();
    // The script world has to go while the engine still runs, which is why it is reset before the
    // base class's tear-down.
    m_world.reset();
    niftest::NifEngineTest::TearDown();
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }
  ScriptTestWorld& World() { return *m_world; }

  // Table 31: the instance's rows at levels 10, 20 and 30 for every career (banners "B10" and so
  // on; reward pair 1 of the level-20 row a custom reward, pair 2 an item of kind 2); table 33: its configuration (kind 5); table 34: the reward.
  void LoadInstanceTables() {
    using tabletest::StoredTables;
    // The three rows differ in name and banner by level, so the text that comes back names the row
    // that was chosen.
    auto info = StoredTables::Writer<AxInstanceInfoTable>();
    for (int32_t level : {10, 20, 30}) {
      const size_t r = info.AddRecord();
      info.PutI32(r, 0, kInstance);
      info.PutI32(r, 4, level);
      info.PutText(r, 8, ("N" + std::to_string(level)).c_str());
      info.PutText(r, 24, ("B" + std::to_string(level)).c_str());
      if (level == 20) {
        // Reward pairs start at offset 28, each a kind followed by an id. Kind 3 refers to the
        // custom reward table.
        info.PutI32(r, 28, 3), info.PutI32(r, 32, kCustomReward);
        // An item of kind 2 in the table comes back to scripts with iItemType 3 and iItemTypeId
        // 777, so the two numberings differ.
        info.PutI32(r, 36, 2), info.PutI32(r, 40, 777);
      }
      info.PutI32(r, 88, -1);
    }
    World().tables.Load<AxInstanceInfoTable>(info);
    auto config = StoredTables::Writer<AxInstanceConfigTable>();
    const size_t c = config.AddRecord();
    config.PutI32(c, 0, kInstance);
    // Team size 2 to 5, limit type 1 and daily limit 3. Together with the minimum level 25 on the
    // next line they give the static info's expected text 251325.
    config.PutI32(c, 8, 2), config.PutI32(c, 12, 5), config.PutI32(c, 16, 1), config.PutI32(c, 20, 3);
    config.PutI32(c, 28, 25), config.PutI32(c, 32, 5);
    World().tables.Load<AxInstanceConfigTable>(config);
    auto custom = StoredTables::Writer<AxInstanceCustomRewardTable>();
    const size_t k = custom.AddRecord();
    custom.PutI32(k, 0, kCustomReward);
    custom.PutText(k, 4, "icon88");
    custom.PutText(k, 8, "tip88");
    World().tables.Load<AxInstanceCustomRewardTable>(custom);
  }

  lua_State* L = nullptr;
  std::unique_ptr<ScriptTestWorld> m_world;
};

// Checks the answers these functions give without a scene, a world or a character: neutral values
// such as 0, nil or false and not errors. Errors are left to arguments of the wrong type, count or
// sign.
TEST_F(ExportCameraCinematic, UtilitiesAnswerByTheirRanges) {
  // Byte 1 of 0x1234 is 0x12, or 18. Byte 0 of 0x1FF is 0xFF, read as a signed byte: -1, the same
  // answer as for a byte index outside 0 to 3. Setting a byte combines it with what is there: 0x0F
  // with 0xF0 gives 255, and 0x1F0 put into byte 1 of 0x0F keeps just its low byte, giving 0xF00F
  // or 61455.
  struct {
    const char* snippet;
    const char* result;
  } const cases[] = {
      {"return GameScript.AxGetIntByte(0x1FF, 0)", "ok:-1"},
      {"return GameScript.AxGetIntByte(0x1234, 1)", "ok:18"},
      {"return GameScript.AxGetIntByte(0x7F, 4)", "ok:-1"},
      {"return GameScript.AxGetIntByte(0x7F, -1)", "ok:-1"},
      {"return GameScript.AxSetIntByte(0x0F, 0, 0xF0)", "ok:255"},
      {"return GameScript.AxSetIntByte(0x0F, 1, 0x1F0)", "ok:61455"},
      {"return GameScript.AxSetIntByte(7, 4, 0xFF)", "ok:7"},
      {"return GameScript.AxSetIntBit(5, 0, false)", "ok:4"},
      {"return GameScript.AxSetIntBit(0, 31, true)", "ok:-2147483648"},
      {"return GameScript.AxSetIntBit(5, 32, false)", "ok:5"},
      {"return GameScript.AxGetIntBit(5, 2)", "ok:true"},
      {"return GameScript.AxGetIntBit(5, 32)", "ok:false"},
      {"return GameScript.AxGetIntBit(-1, -1)", "ok:false"},
      {"return GameScript.AxGetResolutionWidth(1024 * 65536 + 768)", "ok:1024"},
      {"return GameScript.AxGetResolutionHeight(1024 * 65536 + 768)", "ok:768"},
      {"return GameScript.GBK2UTF8('\xC4\xAB\xBF\xCD')", "ok:\xE5\xA2\xA8\xE5\xAE\xA2"},
      {"return GameScript.AxOpenWeb('http://example.invalid/')", "ok:true"},
      {"return GameScript.AxGetSupportResolutions():size()", "ok:0"},
      {"return GameScript.GetMapHeight(1, 2)", "ok:0"},
      {"return GameScript.PlayCMT(GameScript.AxIdType(0, 5), 3, 'cmt', 0)", "ok:0"},
      {"return GameScript.PlayCMT(GameScript.AxIdType(0, 5), 0, 'cmt')", "ok:0"},
      {"return GameScript.PlayCMTWithTarget(GameScript.AxIdType(0, 5), 0, GameScript.AxIdType(0, 6), 'none')", "ok:0"},
      {"GameScript.StopCmt(12345) return 1", "ok:1"},
      {"GameScript.OnAnimationStart(0, GameScript.AxIdType(0, 5), GameScript.AxIdType(0, 6), 3, 1, 0, nil) return 1", "ok:1"},
      {"return GameScript.OnAnimationEnd(GameScript.AxIdType(0, 5), 3, 99, 0)", "ok:nil"},
      {"GameScript.SetManAnimation(GameScript.AxIdType(0, 5), 5) return 1", "ok:1"},
      {"return GameScript.StartBossKeyHide(GameScript.AxCombineKey(), GameScript.AxCombineKey())", "ok:false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.snippet), c.result) << c.snippet;
  // A nil layer is accepted, as the case in the list above shows, while a table is refused with
  // the type named in the message.
  const std::string layerError =
      Eval("GameScript.OnAnimationStart(0, GameScript.AxIdType(0, 5), GameScript.AxIdType(0, 6), 3, 1, 0, {})");
  EXPECT_NE(layerError.find("Error in OnAnimationStart (arg 7), expected 'UAnimationLayer *' got 'table'"),
            std::string::npos) << layerError;
  // The action is refused by the argument check before any character is looked up, which is why
  // this fails while 5, for the same missing character, passes quietly.
  EXPECT_NE(Eval("GameScript.SetManAnimation(GameScript.AxIdType(0, 5), -1)").find("number must not be negative"),
            std::string::npos);
  // No character of the id: not ended; another owner kind: ended, nothing done.
  EXPECT_FALSE(OnAnimationEnd(AxIdType::FromValue(5), 3, 0, 0));
  EXPECT_TRUE(OnAnimationEnd(AxIdType::FromValue(5), 3, 0, 1));
  // The accepted calls above pass three or four arguments. Two match no overload, so the error is
  // the one for overloads and not the count error of a single function.
  EXPECT_NE(Eval("return GameScript.PlayCMT(GameScript.AxIdType(0, 5), 0)").find("Wrong arguments for overloaded function 'PlayCMT'"),
            std::string::npos);
}

// The helpers' declared argument texts, the edges of the byte and bit helpers, text conversion
// with zero bytes, and the shell reached only for web addresses.
TEST_F(ExportCameraCinematic, ScreenWebTextAndBitHelpersAnswerAsDeclared) {
  // Compares the declared argument texts with the registered ones. The spelling has consequences:
  // an argument declared as std::string const & refuses nil, as the error cases at the end of this
  // test show.
  bindingtest::ExpectListed(
      {
          {"AxGetScreenWidth", "AxGetScreenWidth()"},
          {"AxGetScreenHeight", "AxGetScreenHeight()"},
          {"AxGetGraphicLevel", "AxGetGraphicLevel()"},
          {"AxEnumDir", "AxEnumDir()"},
          {"ClearPathEffect", "ClearPathEffect()"},
          {"AxBeginEnumDir", "AxBeginEnumDir(char const *)"},
          {"AxOpenWeb", "AxOpenWeb(char const *)"},
          {"AxDebugMsgBox", "AxDebugMsgBox(char const *)"},
          {"AxSetCullActorEffect", "AxSetCullActorEffect(bool)"},
          {"AxGetResolutionWidth", "AxGetResolutionWidth(unsigned int)"},
          {"AxGetResolutionHeight", "AxGetResolutionHeight(unsigned int)"},
          {"AxGetIntByte", "AxGetIntByte(int,int)"},
          {"AxSetIntByte", "AxSetIntByte(int,int,int)"},
          {"AxGetIntBit", "AxGetIntBit(int,int)"},
          {"AxSetIntBit", "AxSetIntBit(int,int,bool)"},
          {"GetMapHeight", "GetMapHeight(float,float)"},
          {"GeneratePathEffect", "GeneratePathEffect(GePoint3,GePoint3)"},
          {"GBK2UTF8", "GBK2UTF8(std::string const &)"},
          {"GetSystemCookies", "GetSystemCookies(std::string const &)"},
      },
      bindingtest::Registered());

  // One address has a cookie and the other has none, so the cases see both a found value and the
  // empty answer.
  platform::test::SetInternetCookie("http://mochuan.invalid/", "sid=7");
  // Earlier tests in the process may have left recorded calls, and the count below has to cover
  // this test's calls alone.
  platform::test::ClearShellExecutions();
  // 200 in byte 0 reads as 200 - 256 = -56, and 300 is 0x12C, so its byte 1 is 1. The zero byte is
  // written with a doubled backslash so that Lua makes it; a real one would end this C string
  // early. That text comes back with 1 + 1 + 3 = 5 bytes, as the Chinese character takes three in
  // UTF-8.
  struct {
    const char* snippet;
    const char* result;
  } const cases[] = {
      {"return GameScript.AxGetIntByte(200, 0)", "ok:-56"},
      {"return GameScript.AxGetIntByte(300, 1)", "ok:1"},
      {"return GameScript.AxGetIntByte(300, 4)", "ok:-1"},
      {"return GameScript.AxGetIntByte(-1, 0)", "ok:-1"},
      {"return GameScript.AxSetIntByte(15, 0, 240)", "ok:255"},
      {"return GameScript.AxSetIntByte(5, 4, 1)", "ok:5"},
      {"return GameScript.AxSetIntBit(0, 31, true)", "ok:-2147483648"},
      {"return GameScript.AxGetIntBit(-1, 32)", "ok:false"},
      {"return GameScript.AxSetIntBit(7, -1, false)", "ok:7"},
      {"return GameScript.AxGetResolutionWidth(1024 * 65536 + 768)", "ok:1024"},
      {"return GameScript.AxGetResolutionHeight(1024 * 65536 + 768)", "ok:768"},
      {"return GameScript.GBK2UTF8('\xD6\xD0')", "ok:\xE4\xB8\xAD"},
      {"local s = GameScript.GBK2UTF8('a\\0\xD6\xD0') return #s .. ' ' .. s:byte(2)", "ok:5 0"},
      {"return GameScript.GBK2UTF8('') == ''", "ok:true"},
      {"return GameScript.GetSystemCookies('http://mochuan.invalid/')", "ok:sid=7"},
      {"return GameScript.GetSystemCookies('http://other.invalid/') == ''", "ok:true"},
      {"return GameScript.AxDebugMsgBox(5)", "ok:nil"},
      {"return GameScript.AxOpenWeb('https://mochuan.invalid/news')", "ok:true"},
      {"return GameScript.AxOpenWeb('HTTP://MOCHUAN.INVALID/')", "ok:true"},
      {"return GameScript.AxOpenWeb('notepad.exe')", "ok:false"},
      {"return GameScript.AxOpenWeb('file:///etc/passwd')", "ok:false"},
      {"return GameScript.AxOpenWeb('')", "ok:false"},
      {"GameScript.GeneratePathEffect(GameScript.GePoint3(1, 2, 3), GameScript.GePoint3(4, 5, 6)) return 1", "ok:1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.snippet), c.result) << c.snippet;

  // Only the two web addresses reached the shell, each as "open" in a normal window.
  const auto calls = platform::test::ShellExecutions();
  // The refused targets must not appear here, so their false answers mean that nothing was
  // started. The size is asserted because the next lines index the list.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].target, "https://mochuan.invalid/news");
  // The scheme is recognised in capitals too, and the address is passed on as it was written.
  EXPECT_EQ(calls[1].target, "HTTP://MOCHUAN.INVALID/");
  for (const auto& call : calls) {
    EXPECT_EQ(call.verb, "open");
    EXPECT_EQ(call.show, SW_SHOWNORMAL);
  }
  // The recorded calls and the cookies belong to the process and not to the fixture, so they are
  // removed by hand.
  platform::test::ClearShellExecutions();
  platform::test::ClearInternetCookies();

  // nil is refused for a std::string argument and a table for a char const * one, while the number
  // 5 passed above because Lua converts numbers to text.
  const struct {
    const char* snippet;
    const char* message;
  } errors[] = {
      {"GameScript.GBK2UTF8(nil)", "Error in GBK2UTF8 (arg 1), expected 'std::string const &' got 'nil'"},
      {"GameScript.GetSystemCookies(nil)", "Error in GetSystemCookies (arg 1), expected 'std::string const &' got 'nil'"},
      {"GameScript.AxDebugMsgBox({})", "Error in AxDebugMsgBox (arg 1), expected 'char const *' got 'table'"},
      {"GameScript.AxGetResolutionWidth(-1)", "number must not be negative"},
      {"GameScript.GeneratePathEffect(GameScript.GePoint3(1, 2, 3), nil)",
       "Error in GeneratePathEffect (arg 2), expected 'GePoint3' got 'nil'"},
  };
  for (const auto& e : errors) {
    const std::string got = Eval(e.snippet);
    // Looks for the message inside the answer, since Eval puts its own prefix before it; the full
    // answer is printed on failure.
    EXPECT_NE(got.find(e.message), std::string::npos) << e.snippet << " -> " << got;
  }
}

TEST_F(ExportCameraCinematic, FoldersStayUnderTheGameFolder) {
  // The working folder belongs to the whole process, so it is remembered and put back at the end.
  // The checks in between are expectations and not assertions, so a failed one does not skip the
  // restoring.
  const fs::path before = fs::current_path();
  // The process id keeps test runs at the same time from sharing a folder.
  const fs::path root = fs::temp_directory_path() / ("ge-scriptdir-" + std::to_string(getpid()));
  // Removes what an interrupted run with the same process id may have left; a missing folder is no
  // error.
  fs::remove_all(root);
  // The game folder lies one level below the root, so a path that climbed out would land in the
  // root, where the test can see it and the final removal takes it away.
  fs::create_directories(root / "game");
  fs::current_path(root / "game");
  struct {
    const char* path;
    std::vector<const char*> made, absent;
  } const cases[] = {
      {"a\\b\\c", {"a", "a/b"}, {"a/b/c"}},
      {"d\\e\\f\\", {"d", "d/e", "d/e/f"}, {}},
      {"g/h/i.txt", {"g", "g/h"}, {"g/h/i.txt"}},
      {"j/k/", {"j", "j/k"}, {}},
      {"lone", {}, {"lone"}},
      {"..\\out\\", {}, {"../out"}},
      {"i\\..\\..\\up\\", {}, {"i", "../up"}},
      {"C:/x/", {}, {"C:", "C:/x"}},
  };
  for (const auto& c : cases) {
    // Lua's long brackets take backslashes literally, so the path arrives as listed. In a quoted
    // Lua string they would begin escapes.
    EXPECT_EQ(Eval(std::string("GameScript.AxScriptDir([[") + c.path + "]]):Create() return 1"), "ok:1");
    for (const char* p : c.made) EXPECT_TRUE(fs::is_directory(p)) << c.path << " makes " << p;
    for (const char* p : c.absent) EXPECT_FALSE(fs::exists(p)) << c.path << " leaves " << p;
  }
  // Counts the entries directly in the working folder, so the check with an empty path would
  // notice a new folder of whatever name.
  const auto entries = [] {
    size_t n = 0;
    for (auto it = fs::directory_iterator("."); it != fs::directory_iterator(); ++it) ++n;
    return n;
  };
  const size_t made = entries();
  EXPECT_EQ(Eval("GameScript.AxScriptDir(nil):Create() return 1"), "ok:1");
  EXPECT_EQ(entries(), made) << "an empty path makes nothing";

  { std::FILE* f = std::fopen("a/b/one.txt", "w"); std::fputs("x", f); std::fclose(f); }
  // With one match, both following calls answer nil, so asking again after the end is allowed.
  // IsDirectory speaks of the entry found last.
  EXPECT_EQ(Eval("local d = GameScript.AxScriptDir([[a\\b\\*.txt]]) local n = d:FindFirstFile() "
                 "return n .. tostring(d:IsDirectory()) .. tostring(d:FindNextFile()) .. tostring(d:FindNextFile())"),
            "ok:one.txtfalsenilnil");
  // The loop makes no assumption about which names come before b or in which order, and it also
  // ends at nil, so a missing folder fails the check and does not hang the test.
  EXPECT_EQ(Eval("local d = GameScript.AxScriptDir([[a\\*]]) local n = d:FindFirstFile() "
                 "while n and n ~= 'b' do n = d:FindNextFile() end return tostring(n) .. tostring(d:IsDirectory())"),
            "ok:btrue");
  // A new search starts over; nothing matched and refused paths answer nil.
  EXPECT_EQ(Eval("local d = GameScript.AxScriptDir([[a\\b\\*.txt]]) d:FindFirstFile() "
                 "return d:FindFirstFile() .. tostring(d:FindNextFile())"),
            "ok:one.txtnil");
  // The first pattern matches nothing; the others climb out or start at a root or drive. A script
  // gets the same nil for both kinds.
  for (const char* pattern : {"a\\*.none", "..\\*", "a\\..\\..\\*", "C:\\*", "/tmp/*"})
    EXPECT_EQ(Eval(std::string("local d = GameScript.AxScriptDir([[") + pattern +
                   "]]) return tostring(d:FindFirstFile()) .. tostring(d:FindNextFile())"),
              "ok:nilnil")
        << pattern;
  EXPECT_EQ(Eval("return GameScript.AxScriptDir(nil):FindNextFile()"), "ok:nil") << "no search yet";
  // These two functions share one search that belongs to no script object. AxEnumDir takes no
  // argument and continues what AxBeginEnumDir started, even from a later evaluation.
  EXPECT_EQ(Eval("return tostring(GameScript.AxBeginEnumDir([[a\\b\\*.txt]])) .. tostring(GameScript.AxEnumDir())"),
            "ok:one.txtnil");
  EXPECT_EQ(Eval("return tostring(GameScript.AxEnumDir())"), "ok:nil") << "the search has ended";
  // This pattern would lead back into the game folder and is refused all the same, so what decides
  // is the climb in the path and not where it ends.
  EXPECT_EQ(Eval("return tostring(GameScript.AxBeginEnumDir([[..\\game\\*]]))"), "ok:nil");
  EXPECT_EQ(Eval("return tostring(GameScript.AxBeginEnumDir('/tmp/*'))"), "ok:nil");

  // The file exists in the mounted memory source and not in the temporary folder, so a true answer
  // shows that the engine's file sources are searched.
  MemoryFileSource::Mounted()->Put("dirtest\\present.txt", "x");
  // Kinds: 0 any level, 1 the download source, anything else false; one argument is kind 0.
  const struct {
    const char* call;
    const char* result;
  } exists[] = {
      {"AxIsFileExisted([[dirtest\\present.txt]])", "ok:true"},
      {"AxIsFileExisted([[dirtest\\present.txt]], 0)", "ok:true"},
      {"AxIsFileExisted([[dirtest\\present.txt]], 2)", "ok:false"},
      {"AxIsFileExisted([[dirtest\\present.txt]], 7)", "ok:false"},
      {"AxIsFileExisted([[dirtest\\absent.txt]])", "ok:false"},
      {"AxIsFileExisted([[..\\dirtest\\present.txt]])", "ok:false"},
  };
  for (const auto& c : exists) EXPECT_EQ(Eval(std::string("return GameScript.") + c.call), c.result) << c.call;
  // The whole text is compared, with the prototypes in the order they are listed to the script
  // author.
  const std::string overload =
      "err:Wrong arguments for overloaded function 'AxIsFileExisted'\n  Possible C/C++ prototypes are:\n"
      "    AxIsFileExisted(std::string const &,GeFileFindType)\n    AxIsFileExisted(std::string const &)\n";
  for (const char* call : {"AxIsFileExisted(nil)", "AxIsFileExisted(nil, 0)", "AxIsFileExisted()", "AxIsFileExisted({})"})
    EXPECT_EQ(Eval(std::string("return GameScript.") + call), overload) << call;
  // Leaves the temporary folder before deleting it, since some systems do not remove a folder that
  // is a process's working folder.
  fs::current_path(before);
  fs::remove_all(root);
}

TEST_F(ExportCameraCinematic, CameraClampsTurnsAndKeysItsPaths) {
  EXPECT_EQ(Eval("GameScript.AxSetCameraYaw(90) return GameScript.AxGetCameraYaw()"), "ok:0") << "no scene module";
  // Remembers whether a scene module was there before, so that the end of the test destroys just
  // the one it made itself.
  const bool hadScene = GeSceneModuleImpl::Peek() != nullptr;
  GeSceneModuleImpl::Instance();
  GeSceneCameraImpl* camera = GeSceneModuleImpl::Peek()->GetSceneCamera();
  ASSERT_NE(camera, nullptr);
  // The limits are set before any pitch so that the clamps are known: 100 becomes 80 and 5 becomes
  // 10.
  camera->SetMinPitch(10.0f);
  camera->SetMaxPitch(80.0f);
  // The comparison is done in Lua with a tolerance, because the angle goes through floating-point
  // conversion and need not come back as exactly 80.
  EXPECT_EQ(Eval("GameScript.AxSetCameraPitch(100) return math.abs(GameScript.AxGetCurrentCameraPitch() - 80) < 1e-3"),
            "ok:true");
  EXPECT_EQ(Eval("GameScript.AxSetCurrentCameraPitch(5) return math.abs(GameScript.AxGetCurrentCameraPitch() - 10) < 1e-3"),
            "ok:true");
  // Scripts pass degrees while the camera stores radians: 10 degrees is about 0.1745.
  EXPECT_NEAR(camera->GetFinalPitch(), 10.0f * 0.0174533f, 1e-4f);
  EXPECT_EQ(Eval("GameScript.AxSetCameraYaw(90) return GameScript.AxGetCameraYaw()"), "ok:90");
  // The final yaw is given in radians, unlike AxGetCameraYaw just above, so 90 is compared with
  // half of pi.
  EXPECT_EQ(Eval("return math.abs(GameScript.AxGetCameraFinalYaw() - 1.5708) < 1e-4"), "ok:true");
  // The distance needs no conversion and comes back unchanged.
  EXPECT_EQ(Eval("GameScript.AxSetCameraDistance(300) return GameScript.AxGetCameraFinalDistance()"), "ok:300");

  // Kind 4: a step of 0.005 counts as none and keys the second point at the first one's time.
  EXPECT_EQ(Eval("local P = GameScript.GePoint3 GameScript.AxAddCameraFCPos(P(1, 2, 3), 2) "
                 "GameScript.AxAddCameraFCPos(P(4, 5, 6), 0.005) return 1"),
            "ok:1");
  // Adding points has to install an operator by itself, and its kind is read on the next line, so
  // a missing one must stop the test.
  ASSERT_NE(camera->GetOperator(), nullptr);
  EXPECT_EQ(camera->GetOperator()->GetKind(), 4);
  // A reference to the live channel, so the keys added further down show up in it without fetching
  // it again. In a knot x is the time and y the value.
  const GeKeyChannel& x = camera->GetPathStore().positionPath.x;
  ASSERT_GE(x.knots.size(), 1u);
  EXPECT_FLOAT_EQ(x.knots.back().y, 4.0f) << "the second point replaces the first key's value";
  const size_t fcKeys = x.knots.size();
  EXPECT_EQ(Eval("GameScript.AxAddCameraFCPos(GameScript.GePoint3(7, 8, 9), 2) return 1"), "ok:1");
  EXPECT_EQ(x.knots.size(), fcKeys + 1);
  // The new key lies 2 after the one before it, which shows that the time given is a step and not
  // an absolute time.
  EXPECT_FLOAT_EQ(x.knots.back().x - x.knots[x.knots.size() - 2].x, 2.0f);
  // An F call while kind 4 runs: the story operator replaces the spline one, its path one key.
  EXPECT_EQ(Eval("GameScript.AxSetCameraFPos(GameScript.GePoint3(10, 0, 0), 1) return 1"), "ok:1");
  EXPECT_EQ(camera->GetOperator()->GetKind(), 2);
  // Looks for the x values 4 and 7 of the earlier points; one left over would mean that the new
  // path was appended to the old one.
  for (const GeSplineKnot& k : camera->GetPathStore().positionPath.x.knots)
    EXPECT_TRUE(k.y != 4.0f && k.y != 7.0f) << "the FC keys are gone";
  // The number 1 is not taken as a boolean. The error names the bool prototype, and that is what
  // is searched for.
  EXPECT_NE(Eval("GameScript.AxSetupCameraFCPath(1) return 1").find("AxSetupCameraFCPath(bool)"), std::string::npos);
  if (!hadScene) GeSceneModuleImpl::DestroyInstance();
}

TEST_F(ExportCameraCinematic, InstanceRowsRewardsDataAndRequests) {
  LoadInstanceTables();
  // Outside the world the special-instance entries are none, and the record counts for all the team.
  EXPECT_EQ(Eval("return tostring(GameScript.AxIsQSZInfoForAllTeam()) .. GameScript.AxGetQSZEnterInfoNum() .. "
                 "'[' .. GameScript.AxGetQSZEnterInfoName(0) .. ']' .. GameScript.AxGetQSZEnterInfoLevelNum(9)"),
            "ok:true0[]0");
  // Built just now because the checks above need to run outside a world; from here on it stays
  // until the test ends.
  InstanceWorld world;
  EXPECT_EQ(Eval("return tostring(GameScript.AxIsQSZInfoForAllTeam()) .. GameScript.AxGetQSZEnterInfoNum()"), "ok:false0");
  // A level picks the highest row not above it: 25 gives B20, and 5, below them all, gives the
  // lowest row B10. Reward slots count from 1, so 0 and 7 give an invalid record. The text 32205
  // is two counts, 32 integers and 205 custom records, so the indices 32 and 205 lie one past the
  // end. A reward id without a row leaves the record as it was, with its icon text kept.
  struct {
    const char* snippet;
    const char* result;
  } const cases[] = {
      {"return GameScript.AxGetInstanceBanner(1201, 25)", "ok:B20"},
      {"return GameScript.AxGetInstanceBanner(1201, 5)", "ok:B10"},
      {"return GameScript.AxGetInstanceBanner(1202, 5)", "ok:"},
      {"return GameScript.AxGetInstanceName(1201)", "ok:N30"},
      {"return GameScript.AxGetInstanceName(1202)", "ok:nil"},
      {"return GameScript.AxInstanceNeedChooseLevel(1201)", "ok:true"},
      {"local s = GameScript.AxGetInstanceStaticInfo(1201) "
       "return s.iTeamMin .. s.iTeamMax .. s.iLimitTimesType .. s.iDailyLimit .. s.iLevelMin",
       "ok:251325"},
      {"local r = GameScript.AxGetInstanceIcon(1201, 25, 1) return tostring(r.bValid) .. r.strIcon .. r.strTip",
       "ok:trueicon88<style|value=V5_Glob_Text_Left><linespace|value=1.5>tip88"},
      {"local r = GameScript.AxGetInstanceIcon(1201, 25, 2) return tostring(r.bValid) .. r.iItemType .. r.iItemTypeId",
       "ok:true3777"},
      {"return GameScript.AxGetInstanceIcon(1201, 25, 7).bValid", "ok:false"},
      {"return GameScript.AxGetInstanceIcon(1201, 25, 0).bValid", "ok:false"},
      {"local r = GameScript.AxInstanceRewardInfo() r.strIcon = 'kept' "
       "return tostring(GameScript.FillInstanceRewardInfo(r, 3, 99)) .. r.strIcon",
       "ok:falsekept"},
      {"return GameScript.AxGetInstanceMemberId(0):ToDouble()", "ok:0"},
      {"return GameScript.AxGetInstanceMemberCount(1)", "ok:0"},
      {"return GameScript.AxGetInstanceDynamicInfo(1201).iEnterNum", "ok:0"},
      {"return GameScript.GetInstanceData_Int(32)", "ok:-1"},
      {"return GameScript.GetInstanceData_Int(-1)", "ok:-1"},
      {"return GameScript.GetInstanceData_IntCount() .. GameScript.GetInstanceData_CustomCount()", "ok:32205"},
      {"local c = GameScript.GetInstanceData_Custom(205) return c.iInt1 + c.iInt4 .. tostring(c.szStr)", "ok:0nil"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.snippet), c.result) << c.snippet;

  // Drops packets from before, so the leave request can be seen to send nothing on an ordinary
  // map.
  World().net.Clear();
  EXPECT_EQ(Eval("GameScript.AxLeaveInstance() return 1"), "ok:1");
  EXPECT_TRUE(World().net.Sent().empty()) << "an ordinary map";
  EXPECT_EQ(Eval("GameScript.SendInstanceReq(7) return 1"), "ok:1");
  EXPECT_EQ(Eval("GameScript.SendInstanceReq(8, 1, 2, GameScript.AxIdType(3, 4), GameScript.AxIdType(5, 6)) return 1"), "ok:1");
  const auto sent = World().net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  // The record is 36 bytes long: a 1 at offset 0, the map id at 4, the request at 8, two integers
  // at 12 and 16, and two ids at 20 and 28. The short call leaves everything after the request at
  // zero.
  std::vector<uint8_t> one(36, 0);
  one[0] = 1, one[8] = 7;
  // Asks for the current map and does not assume a number, so the expected bytes follow whatever
  // the world reports.
  const int map = AxCurMapId();
  for (int i = 0; i < 4; ++i) one[4 + i] = uint8_t(uint32_t(map) >> (8 * i));
  EXPECT_EQ(sent[0].id, 5117);
  // The body is the message union: the record is its head.
  ASSERT_GE(sent[0].body.size(), 36u);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 36), one);
  ASSERT_GE(sent[1].body.size(), 36u);
  // The long call has small numbers in each field, so one byte per field is enough. AxIdType(3, 4)
  // takes the high half first, but the low half goes out first, which puts 4 at offset 20 and 3 at
  // 24.
  EXPECT_EQ(sent[1].body[12], 1);
  EXPECT_EQ(sent[1].body[16], 2);
  EXPECT_EQ(sent[1].body[20], 4) << "the first id's low half";
  EXPECT_EQ(sent[1].body[24], 3);
  EXPECT_EQ(sent[1].body[28], 6);
  EXPECT_EQ(sent[1].body[32], 5);

  // The pending-order refresh: once within the throttle, every time when forced.
  World().net.Clear();
  // The three calls are forced, unforced, forced. The middle one follows right after a refresh and
  // is dropped, so two packets remain.
  EXPECT_EQ(Eval("GameScript.AxGoldExchangeRefreshPendingOrderList(true) GameScript.AxGoldExchangeRefreshPendingOrderList(false) "
                 "GameScript.AxGoldExchangeRefreshPendingOrderList(true) return 1"),
            "ok:1");
  EXPECT_EQ(World().net.SentIds(), (std::vector<int>{15241, 15241}));
  // Committing an order of this type gives the script no error, so the unchanged packet count is
  // the one sign that nothing was sent.
  EXPECT_EQ(Eval("local o = GameScript.AxGoldExchangeOrder() o.orderType = 4 o:Commit() return 1"), "ok:1");
  EXPECT_EQ(World().net.SentIds().size(), 2u) << "type 4 sends nothing";
}

// The transfer functions read the current scene's last instance list: its description and the
// lines kept (status not 0, an instance); the request's choice is one of those lines.
TEST_F(ExportCameraCinematic, TransfersReadTheSceneListAndCountChoicesByTheirIds) {
  EXPECT_EQ(Eval("local d = GameScript.AxTransGetDesc() return d.map_id .. d.map_number .. '[' .. d.map_name .. ']'"),
            "ok:00[]") << "no scene";
  EXPECT_EQ(Eval("return GameScript.AxTransGetMapSwitchNumber()"), "ok:0");
  SceneRulesWorld world;
  AxScene* scene = GetSceneManager() ? GetSceneManager()->GetCurrentScene() : nullptr;
  ASSERT_NE(scene, nullptr);
  std::vector<uint8_t> list;
  // The list begins with four words: session type 2, map id 1101, map type 3 and the number of
  // entries, 4.
  for (uint64_t word : {2, 1101, 3, 4}) PutLe(list, word, 4);
  // An id with all bits set marks an entry that has no instance.
  const uint64_t none = ~0ull;
  const struct {
    // Entries 100 and 300 are kept. The second has status 0 and no instance, and the fourth has
    // status 1 but still no instance, so a status alone does not make a line.
    uint64_t id;
    uint32_t index, status;
  } entries[] = {{100, 1, 2}, {none, 2, 0}, {300, 3, 1}, {none, 4, 1}};
  // An entry takes 16 bytes: the id in 8, then index and status in 4 each.
  for (const auto& e : entries) PutLe(list, e.id, 8), PutLe(list, e.index, 4), PutLe(list, e.status, 4);
  ASSERT_TRUE(scene->OnInstanceList(list.data(), list.size()));
  // Both halves of the id are set to different values, so a cut or swapped half would show in the
  // request's body.
  scene->SetTransferNpc(0x0000000900000007ull);
  struct {
    const char* snippet;
    const char* result;
  } const cases[] = {
      {"local d = GameScript.AxTransGetDesc() return d.map_id .. ',' .. d.session_type .. ',' .. d.map_type .. ',' .. d.map_number",
       "ok:1101,2,3,2"},
      {"return GameScript.AxTransGetMapSwitchNumber()", "ok:2"},
      {"local i = GameScript.AxTransGetMapSwitchInfo(1) return i.map_index .. ',' .. i.map_status", "ok:3,1"},
      {"local i = GameScript.AxTransGetMapSwitchInfo(2) return i.map_index .. ',' .. i.map_status", "ok:0,0"},
      {"local i = GameScript.AxTransGetMapSwitchInfo(-1) return i.map_index", "ok:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.snippet), c.result) << c.snippet;

  // Choice 1 sends 300, counting kept lines and not list entries. Choice 2 already lies past the
  // end although the list had four entries, and then nothing is sent.
  const struct {
    int choice;
    bool sent;
    uint64_t id;
  } choices[] = {{0, true, 100}, {1, true, 300}, {2, false, 0}, {3, false, 0}, {-1, false, 0}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.choice);
    World().net.Clear();
    EXPECT_EQ(Eval("GameScript.AxTransInstanceRequest(" + std::to_string(c.choice) + ") return 1"), "ok:1");
    const auto sent = World().net.Sent();
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (!c.sent) continue;
    EXPECT_EQ(sent[0].id, 2029);
    std::vector<uint8_t> body;
    // The request holds the NPC's id first and the chosen instance's id after it, eight bytes
    // each.
    PutLe(body, 0x0000000900000007ull, 8), PutLe(body, c.id, 8);
    ASSERT_GE(sent[0].body.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 16), body);
  }
  // A list whose first entry is no choice: choice 0 is its first selectable entry.
  std::vector<uint8_t> later;
  for (uint64_t word : {2, 1101, 3, 2}) PutLe(later, word, 4);
  // The 500 is cast so that both pairs have the same type, which the list needs. Both entries get
  // status 1, so the missing instance alone rules out the first.
  for (const auto& e : {std::pair{none, 1u}, std::pair{uint64_t(500), 2u}})
    PutLe(later, e.first, 8), PutLe(later, e.second, 4), PutLe(later, 1, 4);
  // A new list replaces the former one, so choice 0 now means 500 and no longer 100.
  ASSERT_TRUE(scene->OnInstanceList(later.data(), later.size()));
  World().net.Clear();
  EXPECT_EQ(Eval("GameScript.AxTransInstanceRequest(0) return 1"), "ok:1");
  const auto sent = World().net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_GE(sent[0].body.size(), 16u);
  std::vector<uint8_t> body;
  PutLe(body, 0x0000000900000007ull, 8), PutLe(body, 500, 8);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 16), body);
}

// The line records: a full reply claiming more than its 2000 entries keeps at most 2000 lines, the
// map's name comes from table 19, and what scripts get are copies.
TEST_F(ExportCameraCinematic, LineRecordsAreCopiesOfAtMost2000LinesNamedByTheMapTable) {
  // The reply carries the map's id without a name, so the name that scripts see can only come from
  // this row.
  auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
  const size_t row = maps.AddRecord();
  maps.PutI32(row, 0, 1101);
  maps.PutText(row, 24, "north ferry");
  World().tables.Load<AxMapInfoTable>(maps);
  SceneRulesWorld world;
  AxScene* scene = GetSceneManager() ? GetSceneManager()->GetCurrentScene() : nullptr;
  ASSERT_NE(scene, nullptr);
  // The record is over 30 KB, so it is kept on the heap and not on the stack.
  auto reply = std::make_unique<GET_INSTANCE_RSP>();
  // Zeroes the record as raw bytes, so the fields not set below have known values when it is
  // handed over as a byte buffer.
  std::memset(static_cast<void*>(reply.get()), 0, sizeof *reply);
  // 16 bytes of header and 2000 entries of 16 bytes make 32016. If the layout changes, the numbers
  // in this test no longer hold and the build stops here.
  static_assert(sizeof(GET_INSTANCE_RSP) == 32016);
  reply->map_id = 1101;
  // Claims more than the array can hold; reading that many entries would run past the end of the
  // buffer.
  reply->num = 5000;
  for (int32_t i = 0; i < 2000; ++i) {
    // Ids, indices and positions differ by fixed amounts, so an answer tells which entry it came
    // from: entry 1999 has id 2999 and index 2000.
    reply->instance_info[i].rid = 1000 + uint64_t(i);
    reply->instance_info[i].index = i + 1;
    reply->instance_info[i].status = 1;
  }
  reply->instance_info[1].rid = ~0ull;  // no instance: skipped though its status is not 0
  ASSERT_TRUE(scene->OnInstanceList(reinterpret_cast<const uint8_t*>(reply.get()), sizeof *reply));
  const struct {
    const char* what;
    const char* code;
    const char* result;
  } cases[] = {
      {"the count is clamped to the entries", "local d = GameScript.AxTransGetDesc() "
                                              "return d.map_number .. ' ' .. GameScript.AxTransGetMapSwitchNumber() .. ' ' .. d.map_name",
       "ok:1999 1999 north ferry"},
      {"the no-instance entry is no line", "local i = GameScript.AxTransGetMapSwitchInfo(1) return i.map_index .. ',' .. i.map_status",
       "ok:3,1"},
      {"the last line and one past it", "local a, b = GameScript.AxTransGetMapSwitchInfo(1998), "
                                        "GameScript.AxTransGetMapSwitchInfo(1999) "
                                        "return a.map_index .. ' ' .. b.map_index .. ',' .. b.map_status",
       "ok:2000 0,0"},
      {"a changed copy leaves the scene's", "local d = GameScript.AxTransGetDesc() d.map_name = 'x' d.map_number = 1 "
                                            "local i = GameScript.AxTransGetMapSwitchInfo(0) i.map_index = 9 "
                                            "return GameScript.AxTransGetDesc().map_name .. GameScript.AxTransGetDesc().map_number .. "
                                            "GameScript.AxTransGetMapSwitchInfo(0).map_index",
       "ok:north ferry19991"},
      {"new records", "local d, i = GameScript.sClientSwitchDesc(), GameScript.sClientSwitchInfo() "
                      "return d.map_id .. d.session_type .. d.map_type .. d.map_number .. '[' .. d.map_name .. ']' .. "
                      "i.map_index .. i.map_status",
       "ok:0000[]00"},
      {"a name with a zero byte kept whole", "local d = GameScript.sClientSwitchDesc() d.map_name = 'a\\0b' return #d.map_name",
       "ok:3"},
      {"the name's type", "local d = GameScript.sClientSwitchDesc() d.map_name = {}",
       "err:Error in map_name (arg 2), expected 'std::string const &' got 'table'"},
      {"a record of another type", "local i = GameScript.sClientSwitchInfo() "
                                   "return getmetatable(i)['.get'].map_status(GameScript.sClientSwitchDesc())",
       "err:Error in sClientSwitchInfo_map_status_get (arg 1), expected 'sClientSwitchInfo *' got 'sClientSwitchDesc *'"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.result) << c.what << ": " << c.code;
  // The request names the kept line's instance.
  scene->SetTransferNpc(0x0000000900000007ull);
  World().net.Clear();
  // The first choice is the last line and the second lies one past it, so a single packet is
  // expected from the two calls.
  EXPECT_EQ(Eval("GameScript.AxTransInstanceRequest(1998) GameScript.AxTransInstanceRequest(1999) return 1"), "ok:1");
  const auto sent = World().net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  std::vector<uint8_t> body;
  // The last kept line is entry 1999, whose id is 1000 + 1999 = 2999. The skipped entry must shift
  // the choice without shifting the id.
  PutLe(body, 0x0000000900000007ull, 8), PutLe(body, 1000 + 1999, 8);
  ASSERT_GE(sent[0].body.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + 16), body);
}

}  // namespace export_camera_cinematic_test

namespace export_camera_cinematic_test {

// An animation layer with the action, mode, any-state value and first key's flag.
NiPointer<UCinematicLayer> AnimationLayer(uint32_t action, uint32_t mode, uint32_t anyState, bool keyFlag) {
  // The static_cast below is unchecked and relies on kind 1 creating an animation layer.
  NiPointer<UCinematicLayer> layer = CreateCinematicLayer(1);
  auto* animation = static_cast<UAnimationLayer*>(layer.Get());
  animation->animationId = action;
  animation->actionMode = mode;
  animation->anyState = anyState;
  // Half speed, so that the product with the speed given to the start can be told from either
  // factor.
  animation->speed = 0.5f;
  auto* key = new UAnimationKeyData;
  key->flag = keyFlag;
  // The flag is read from the first key, so the layer gets exactly one; the key is handed over to
  // the layer's list.
  layer->keys.emplace_back(key);
  return layer;
}

TEST_F(ExportCameraCinematic, AnimationLayersPlayOnTheCharacterOrOnItsGodCompanion) {
  // Loads the appearance table without rows, so no companion gets special treatment from the data.
  World().tables.Load<AxNPCAppearConTable>(tabletest::StoredTables::Writer<AxNPCAppearConTable>());
  const AxIdType self = AxIdType::FromValue(kSelf), other = AxIdType::FromValue(AnimationWorld::kOther);
  const AxIdType spell = AxIdType::FromValue(9);
  // Has to run before AnimationWorld is built below, as that puts a main world in place.
  EXPECT_EQ(SetGodAnimation(other, 7), nullptr) << "outside the world";

  AnimationWorld world;
  // Layers of the first way play on the character: a key flag stops the main sequence first and
  // clears the other sequences' weights after; the play speed is the layer's times the given one.
  struct {
    // The combination of these fields decides the play. With 2 the action plays whatever the
    // second layer shows. With 0 it plays when that layer is free, at -2, or shows 480, and not
    // while it shows 55; then even the flag's stop is left out.
    uint32_t anyState;
    bool keyFlag;
    int32_t secondary;
    std::vector<std::string> log;
  } const ways[] = {
      {2, true, 55, {"stop", "play 3", "weights"}},
      {2, false, 55, {"play 3"}},
      {0, false, -2, {"play 3"}},
      {0, true, 480, {"stop", "play 3", "weights"}},
      {0, true, 55, {}},  // another second-layer action: not in any state
  };
  for (const auto& w : ways) {
    NiPointer<UCinematicLayer> layer = AnimationLayer(3, 0, w.anyState, w.keyFlag);
    world.otherActor->log.clear();
    // The state is written straight into the fake actor, bypassing its setters, so that it does
    // not appear in the log.
    world.otherActor->secondary = w.secondary;
    world.otherActor->primary = 100;
    world.other->SetBasicState(1);
    // The speed given is 4 and the layer's is 0.5, so the actor has to be started at 2.
    OnAnimationStart(0.0f, other, spell, 3, 4.0f, 0, static_cast<UAnimationLayer*>(layer.Get()));
    EXPECT_EQ(world.otherActor->log, w.log) << w.anyState << " " << w.keyFlag << " " << w.secondary;
    // When nothing played, the last speed is still that of an earlier row, so it is compared just
    // for rows that expect a play.
    if (!w.log.empty()) { EXPECT_EQ(world.otherActor->lastSpeed, 2.0f); }
  }
  // The last row left 55 on the second layer, which would hide the primary action that the checks
  // below ask for.
  world.otherActor->secondary = -2;

  // The second way plays the layer's action on the god companion's model, nothing on the
  // character; 100 is the model's stance action. Not loaded yet: nothing.
  struct {
    // The key flag is set for these layers, yet no "stop" or "weights" is expected, because this
    // way does not touch the character's own sequences. The rows that are not ready come first, so
    // a play logged there could not come from an earlier start.
    AxIdType unit;
    AnimationActor* actor;
    uint32_t action;
    bool ready;
    std::vector<std::string> log;
  } const gods[] = {
      {self, world.self, 7, false, {}},
      {other, world.otherActor, 7, false, {}},
      {self, world.self, 7, true, {"play 7"}},
      {other, world.otherActor, 7, true, {"play 7"}},
      {other, world.otherActor, 100, true, {"play 100"}},
  };
  for (const auto& g : gods) {
    NiPointer<UCinematicLayer> layer = AnimationLayer(g.action, 1, 2, true);
    g.actor->log.clear();
    g.actor->ready = g.ready;
    OnAnimationStart(0.0f, g.unit, spell, g.action, 1.0f, 0, static_cast<UAnimationLayer*>(layer.Get()));
    EXPECT_EQ(g.actor->log, g.log) << g.unit.ToValue() << " " << g.action << " " << g.ready;
  }
  EXPECT_EQ(world.other->GetCurrentAction(), 100);
  // Remembered before the next play, so the check after it can show that the handlers are not
  // installed a second time.
  const int installed = world.otherActor->callbacks;
  EXPECT_GT(installed, 0) << "the first play installs the handlers";
  EXPECT_EQ(SetGodAnimation(other, 7), world.other);
  EXPECT_EQ(world.otherActor->callbacks, installed) << "only once";
  EXPECT_EQ(SetGodAnimation(AxIdType::FromValue(31), 7), nullptr) << "no such character";
  // With the model not ready the script call still returns without an error. The flag stays off
  // for the rest of the test.
  world.otherActor->ready = false;
  EXPECT_EQ(Eval("GameScript.SetGodAnimation(GameScript.AxIdType(0, 20), 7) return 1"), "ok:1");

  // The layer callback hands the start, with the layer last, to the script global, which
  // forwards it to the native start: the character plays the layer's action.
  EXPECT_EQ(Eval("function OnAnimationStart(caster, attack, owner, speed, kind, action, ...) "
                 "  local layer = select(6, ...) seen = tostring(select('#', ...)) .. ' ' .. type(layer) "
                 "  GameScript.OnAnimationStart(0, caster, attack, action, speed, kind, layer) end "
                 "function OnAnimationEnd(...) ended = select('#', ...) end return 1"),
            "ok:1");
  // The cinematic data holds one layer for action 3 that plays in any state, so the logged play
  // can be traced to this layer alone.
  NiPointer<UCinematicData> data = new UCinematicData;
  data->layers.push_back(AnimationLayer(3, 0, 2, false));
  // The instance names the other player as the caster, which is the character whose log is read at
  // the end.
  NiPointer<UCinematicDataInstance> instance = new UCinematicDataInstance(data, AnimationWorld::kOther, 0, 0);
  // The callback hands an attack id to the script function next to the caster, so the instance is
  // given one.
  instance->attackId = 9;
  NiPointer<UCinematicLayerInstance> layer = new UCinematicLayerInstance(data->layers.front(), instance);
  CZQCMTLayerCallback callback;
  // Removes the plays made for the companion above, so what follows comes from the callback alone.
  world.otherActor->log.clear();
  // Control goes from the callback to the Lua global, from there to the native start and then to
  // the actor. The actor is still marked as not ready, and the play goes through all the same:
  // playing on the character does not wait for the model as the companion's way does.
  callback.OnLayerStart(layer, 0.0f);
  callback.OnLayerEnd(layer, 0.0f);
  // The start function received six values after its six named ones, the last of them the layer as
  // userdata, and the end function received eleven in total. The script author's functions depend
  // on these positions.
  EXPECT_EQ(Eval("return seen .. ' ' .. ended"), "ok:6 userdata 11");
  EXPECT_EQ(world.otherActor->log, (std::vector<std::string>{"play 3"}));
}

}  // namespace export_camera_cinematic_test
