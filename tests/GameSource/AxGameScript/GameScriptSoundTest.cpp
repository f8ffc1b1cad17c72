// The sound functions as scripts call them: plays by name, at a position, stops, sounds by kind
// and number, the music; null names and kinds past the list; 2D interface sounds over the event
// system's stand-in, sound lengths, the version text and the login queue's report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/config/GeIniDocument.h"
#include "engine/fs/GeFileReplace.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/SoundManager.h"
#include "engine/util/GeLog.h"
#include "GameSource/AxGameScript/export/AxExportSound.h"
#include "net/LaunchInfo.h"
#include "platform/fmod/FmodTest.h"
#include "platform/selproxy/LaunchFile.h"
#include "platform/selproxy/SelProxy.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingReportSink.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingAudioModule.h"
#include "tests/support/ScriptTestWorld.h"
#include "engine/modules/GeScriptModule.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// Each case is a line of Lua whose result text and recorded audio calls must both match. The cases
// form one sequence: the recorder numbers the sounds it starts, so the click is 1, the bird is 2
// and the item sound is 3, and AxStopSound(2) stops the bird. Adding or moving a case that plays
// something shifts the ids expected after it.
TEST(GameScriptSound, TheScriptsPlayStopAndChooseMusicThroughTheSoundManager) {
  AxScriptsManager::Instance();
  static NiStandardAllocator allocator;
  // The memory manager is started once per process and keeps using this allocator after the test
  // returns, which is why the allocator is static.
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  // The storage set before is remembered because the one below is a local: the global pointer must
  // be put back before that local goes out of scope.
  GeDataStorage* const storeBefore = GetDataStorage();
  GeDataStorage store;
  // The rows are written by byte offset: the key at 0, the event's name at 4 and a third text at
  // 8. AxPlayItemSound(6, 12) finds its event through the key "IP_12" and so plays "goods/pick".
  rbin::RbinTableWriter keys(*FindTableRowById(AxSoundEventTable::kTableId));
  for (const auto& [key, event] : {std::pair{"IP_12", "goods/pick"}, std::pair{"BGM_12", "music/town"}}) {
    const size_t r = keys.AddRecord();
    keys.PutText(r, 0, key);
    keys.PutText(r, 4, event);
    keys.PutText(r, 8, "Generic");
  }
  std::vector<uint8_t> image = keys.Build(false);
  auto* table = new AxSoundEventTable();
  store.Add(0, uint64_t(AxSoundEventTable::kTableId), table);
  // A failed load returns here, before the storage and the audio module are set, so neither global
  // is left pointing at a local of this test.
  ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
  SetDataStorage(&store);
  RecordingAudioModule audio;
  SetSoundAudioModule(&audio);
  AxSoundManager::Instance().Reset();

  LuaEvalState s;
  luaopen_GameScript(s.L());
  const struct {
    const char* code;
    const char* result;
    std::vector<std::string> calls;
  } cases[] = {
      {"return GameScript.AxPlaySound('sound/ui/click')", "ok:1", {"play sound/ui/click"}},
      {"return GameScript.AxPlaySound(nil)", "ok:0", {}},
      {"return GameScript.AxPlaySound3D(GameScript.GePoint3(100, 200, 300), 'scene/bird')", "ok:2",
       {"play3d scene/bird 1 2 3"}},
      {"return GameScript.AxStopSound(2)", "ok:1", {"stop 2"}},
      {"return GameScript.AxStopSound(-1)", "ok:0", {}},
      {"return GameScript.AxPlayItemSound(6, 12)", "ok:3", {"play goods/pick"}},
      {"return GameScript.AxPlayItemSound(22, 12)", "ok:-1", {}},
      {"GameScript.AxPlayBgMusicEvent(nil); return 1", "ok:1", {}},
  };
  // A nil name gives 0 and a kind past the list gives -1, both without a call to the module. The
  // script's point (100, 200, 300) reaches the module as 1 2 3, a hundredth of each coordinate.
  // Take() must hand over only the calls since the last case, as every case lists just its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(s.Eval(c.code), c.result);
    EXPECT_EQ(audio.Take(), c.calls);
  }
  s.FullGc();
  // The sound manager is reset while the recorder is still its module. Only then are the pointers
  // to the local recorder and storage dropped.
  AxSoundManager::Instance().Reset();
  SetSoundAudioModule(nullptr);
  SetDataStorage(storeBefore);
}

// The segment parameter of an instance; -99 when it has none.
float Param00(const SoundManager& sound, int id) {
  FMOD::Event* e = sound.GetInstance(id);
  FMOD::EventParameter* p = nullptr;
  // The project gives param00 the range 0 to 10, so -99 can't be mistaken for a real segment. It
  // stays when the id has no event or the event has no such parameter.
  float v = -99;
  if (e && e->getParameter("param00", &p) == FMOD_OK) p->getValue(&v);
  return v;
}

// Starts the event system of the audio module on the project in "music/", its console line
// swallowed.
SoundManager* StartEvents(GeAudioModuleImpl& audio) {
  // Googletest allows one capture of stdout at a time, so StartEvents must not be called while a
  // test is capturing.
  testing::internal::CaptureStdout();
  audio.InitEventSystem("music/", nullptr);
  testing::internal::GetCapturedStdout();
  return audio.GetSoundManager();
}

// Lengths are in milliseconds: 2500 is read back by scripts as 2.5 seconds. A length of -1
// together with loop=1 makes an endless event, and param00=0:10 gives the parameter's lowest and
// highest value.
constexpr const char* kUiProject =
    "category Ui\n"
    "group morvath_sound/ui\n"
    "event click length=2500 mode=8 param00=0:10\n"
    "event wind length=-1 loop=1 mode=8\n";

// The first calls run with no audio module, so they must come before
// GeAudioModuleImpl::Instance(), which creates it. The rest run on a module whose project file
// lies in the memory file source and whose time is the fake clock.
TEST(GameScriptSound, InterfaceSoundsTheirSegmentsAndLengths) {
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // No audio module: -1 and nothing else.
  ASSERT_EQ(GeAudioModuleImpl::Peek(), nullptr);
  // The four backslashes become two in the Lua source and one in the path that the function
  // receives.
  EXPECT_EQ(s.Eval("return GameScript.AxPlay2DSound('UI\\\\Click')"), "ok:-1");
  EXPECT_EQ(s.Eval("return GameScript.AxGetSoundLength('UI\\\\Click')"), "ok:-1");
  EXPECT_EQ(s.Eval("GameScript.AxChange2DSoundSegment(1, 2.5); return 1"), "ok:1");

  platform::test::UseFakeClock(0, 1000);
  platform::test::FmodReset();
  MemoryFileSource* fs = MemoryFileSource::Mounted();
  fs->Clear();
  // The project has to be in place before StartEvents, which starts the event system on the folder
  // "music/".
  fs->Put("music/morvath.fev", kUiProject);
  GeAudioModuleImpl* audio = GeAudioModuleImpl::Instance();
  SoundManager* sound = StartEvents(*audio);
  ASSERT_TRUE(sound->IsReady());
  const auto param = [&](int id) { return Param00(*sound, id); };
  // The result reads "ok:" and then the id, so substr(3) leaves the number for stoi. Without a
  // segment argument the parameter stays at 0.
  const std::string plain = s.Eval("return GameScript.AxPlay2DSound('UI\\\\Click')");
  ASSERT_NE(plain, "ok:-1");
  EXPECT_EQ(param(std::stoi(plain.substr(3))), 0.0f);
  // A segment given at the start is raised by a half: 2 sets the parameter to 2.5.
  // AxChange2DSoundSegment takes its value as it is, so the 4 sent below is read back as 4.
  const std::string second = s.Eval("return GameScript.AxPlay2DSound('UI\\\\Click', 2)");
  ASSERT_NE(second, "ok:-1");
  const int id = std::stoi(second.substr(3));
  EXPECT_EQ(param(id), 2.5f);
  EXPECT_EQ(s.Eval("GameScript.AxChange2DSoundSegment(" + std::to_string(id) + ", 4); return 1"), "ok:1");
  EXPECT_EQ(param(id), 4.0f);
  // An id that names no instance is ignored without a script error.
  EXPECT_EQ(s.Eval("GameScript.AxChange2DSoundSegment(9999, 4); return 1"), "ok:1");
  EXPECT_EQ(s.Eval("return GameScript.AxPlay2DSound('UI\\\\Missing')"), "ok:-1");
  const struct {
    const char* path;
    float seconds;
  } lengths[] = {{"UI\\Click", 2.5f}, {"UI\\Wind", 1000000.0f}, {"UI\\Missing", -1.0f}};
  for (const auto& l : lengths) {
    SCOPED_TRACE(l.path);
    // Called from C++ directly, so the floats are compared without passing through Lua's number
    // text. An endless event counts as 1000000 seconds and a missing one gives -1.
    EXPECT_EQ(AxGetSoundLength(l.path), l.seconds);
  }
  EXPECT_EQ(s.Eval("return GameScript.AxPlay2DSound()"),
            "err:Wrong arguments for overloaded function 'AxPlay2DSound'\n  Possible C/C++ prototypes are:\n"
            "    AxPlay2DSound(char const *,int)\n    AxPlay2DSound(char const *)\n");
  AxSoundManager::Instance().Reset();
  EXPECT_EQ(s.Eval("return GameScript.AxGetBgSoundInstance()"), "ok:-1");
  s.FullGc();
  // The module must not outlive the test: this test begins by asserting that there is none, and a
  // later Instance() would hand back the old one, with its sound table already read.
  GeAudioModuleImpl::DestroyInstance();
  platform::test::FmodReset();
  platform::test::UseRealClock();
  fs->Clear();
}

// Each event serves a check: "7" is a name that a script can give as a number, the endless "wind"
// holds on to its id, and "shade" lasts 2000 ms here but 800 in the sound table, which shows whose
// length wins.
constexpr const char* kPathProject =
    "category Ui\n"
    "group morvath_sound\n"
    "event boom length=100 mode=8\n"
    "event 7 length=100 mode=8\n"
    "group morvath_sound/ui\n"
    "event click length=2500 mode=8 param00=0:10\n"
    "event wind length=-1 loop=1 mode=8\n"
    "event shade length=2000 mode=8\n";

// The five functions over the audio module and the event system's stand-in: paths as the module
// normalises them, the 31 interface ids taken in turn and freed when their event finishes,
// segments within the parameter's range, lengths from the event or the sound table, the music's
// instance.
TEST(GameScriptSound, PathsIdsSegmentsAndLengthsFollowTheAudioModule) {
  LuaEvalState s;
  luaopen_GameScript(s.L());
  platform::test::UseFakeClock(0, 1000);
  platform::test::FmodReset();
  MemoryFileSource* fs = MemoryFileSource::Mounted();
  fs->Clear();
  fs->Put("music/morvath.fev", kPathProject);
  const char* config = PathManager::Instance()->GetFolder("Config");
  // The table is read while the module is created, so the file is put there first. Shade also
  // exists as an event and the other four don't, so their lengths can come only from this table.
  fs->Put(std::string(config ? config : "") + "SoundInfo.fcf",
          "Sound A\n{\n\tSoundName = Morvath_Sound\\UI\\Shade\n\tLength = 800\n}\n"
          "Sound B\n{\n\tSoundName = Morvath_Sound\\Table\\Only\n\tLength = 1200\n}\n"
          "Sound C\n{\n\tSoundName = Morvath_Sound\\Table\\Zero\n\tLength = 0\n}\n"
          "Sound D\n{\n\tSoundName = Morvath_Sound\\Table\\Endless\n\tLength = -500\n}\n"
          "Sound E\n{\n\tSoundName = Morvath_Sound\\Table\\Huge\n\tLength = 1e12\n}\n");
  // The hook is a lambda without captures and can't reach a local, hence the static list. It is
  // cleared because it would keep its lines if the test ran again in the same process.
  static std::vector<std::string> logged;
  logged.clear();
  const GeLogHook previousLog = GetLogHook();
  SetLogHook([](const char* channel, int32_t, const char* text) { logged.push_back(std::string(channel) + ": " + text); });
  GeAudioModuleImpl* audio = GeAudioModuleImpl::Instance();
  // The hook comes off as soon as the module exists, so the list holds just what its creation
  // logged: the one refused length. The other rows are taken without a message.
  SetLogHook(previousLog);
  EXPECT_EQ(logged, std::vector<std::string>{"Audio: SoundInfo.fcf: length \"1e12\" of morvath_sound/table/huge refused"});
  SoundManager* sound = StartEvents(*audio);
  ASSERT_TRUE(sound->IsReady());
  const auto pass = [&](uint32_t ms) {
    // Time moves first and Update runs after it, so the module finds the events whose length has
    // gone by and frees their ids. The checks on reused ids depend on this pair.
    platform::test::AdvanceClock(ms);
    audio->Update(0.0f, nullptr);
  };
  const auto param = [&](int id) { return Param00(*sound, id); };
  const auto eval = [&](const std::string& code) { return s.Eval(code); };

  // Paths: lower case, "/" for "\\", the root in front once; a number is a path too.
  const struct {
    const char* call;
    const char* started;  // the stand-in's line, "" for none
  } plays[] = {
      {"G.AxPlay2DSound('Boom')", "start morvath_sound/boom"},
      {"G.AxPlay2DSound('UI\\\\Click')", "start morvath_sound/ui/click param00=0"},
      {"G.AxPlay2DSound('Morvath_Sound\\\\UI\\\\Click', 0)", "start morvath_sound/ui/click param00=0"},
      {"G.AxPlay2DSound(7)", "start morvath_sound/7"},
      {"G.AxPlay2DSound('ui/click', 2)", "start morvath_sound/ui/click param00=2.5"},
      {"G.AxPlay2DSound('ui/click', 10)", "start morvath_sound/ui/click param00=0"},  // 10.5 outside 0..10
      {"G.AxPlay2DSound('ui/none')", ""},
      {"G.AxPlay2DSound(nil)", ""},
  };
  ASSERT_EQ(eval("G = GameScript; return 1"), "ok:1");
  // Six of the eight calls start a sound and take the ids 1 to 6. The two that fail use up no id,
  // so the next sound started below gets 7.
  int expectedId = 1;
  for (const auto& p : plays) {
    SCOPED_TRACE(p.call);
    // This empties the record, so that it holds only the current call's line. Sounds already
    // playing go on: instance 5 is still read and changed after the loop.
    platform::test::FmodReset();
    const std::string id = eval(std::string("return ") + p.call);
    const std::vector<std::string>& events = platform::test::FmodRecorded().events;
    if (*p.started == '\0') {
      EXPECT_EQ(id, "ok:-1");
      EXPECT_TRUE(events.empty());
      continue;
    }
    EXPECT_EQ(id, "ok:" + std::to_string(expectedId++)) << "ids in turn";
    EXPECT_EQ(events, std::vector<std::string>{p.started});
  }
  // rfind with position 0 finds the text only at the very start, so this checks the beginning of
  // the message and leaves the list of prototypes out.
  EXPECT_EQ(eval("return G.AxPlay2DSound(1, 2, 3)").rfind("err:Wrong arguments for overloaded function 'AxPlay2DSound'", 0), 0u);
  EXPECT_EQ(eval("return G.AxPlay2DSound({})").rfind("err:Wrong arguments for overloaded function 'AxPlay2DSound'", 0), 0u);

  // Segments of a playing instance: the value as given, within the range only; an id that
  // finished changes nothing.
  EXPECT_EQ(eval("G.AxChange2DSoundSegment(5, 4) return 1"), "ok:1");
  EXPECT_EQ(param(5), 4.0f);
  // Values outside 0 to 10 are dropped and not clamped: the parameter stays at 4 and becomes
  // neither 10 nor 0.
  EXPECT_EQ(eval("G.AxChange2DSoundSegment(5, 10.5) G.AxChange2DSoundSegment(5, -1) return 1"), "ok:1");
  EXPECT_EQ(param(5), 4.0f);
  // 2600 ms is more than the longest finite length, 2500, and no endless event has been started
  // yet, so the count drops to 0.
  pass(2600);  // every event of these lengths has finished
  EXPECT_EQ(sound->Get2DCount(), 0u);
  EXPECT_EQ(eval("G.AxChange2DSoundSegment(5, 3) return 1"), "ok:1");

  // Ids: after the last handed out (6), skipping ids in use, 1 after 31; freed when finished.
  EXPECT_EQ(eval("return G.AxPlay2DSound('ui/click')"), "ok:7");
  // Winds take 8 to 31, then 1, then 2 to 6. With the click on 7, whose time hasn't moved, that
  // makes 31 sounds and leaves no free id.
  EXPECT_EQ(eval("local last for i = 8, 31 do last = G.AxPlay2DSound('ui/wind') end return last"), "ok:31");
  EXPECT_EQ(eval("return G.AxPlay2DSound('ui/wind')"), "ok:1");
  EXPECT_EQ(eval("local last for i = 2, 6 do last = G.AxPlay2DSound('ui/wind') end return last"), "ok:6");
  testing::internal::CaptureStdout();
  EXPECT_EQ(eval("return G.AxPlay2DSound('ui/wind')"), "ok:-1") << "31 in use";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2D Event Instance 分配失败！\n");
  pass(2600);  // the click (id 7) finished, the endless winds play on
  // The search goes on after 6, the last id handed out, and 7 is the only one that is free again.
  EXPECT_EQ(eval("return G.AxPlay2DSound('boom')"), "ok:7");

  // Lengths in seconds as 32-bit floats: the event's information first, else the sound table
  // (0 not found, negative endless); an event whose information cannot be read has none.
  platform::test::FmodFailCall("Event::getInfo", FMOD_ERR_INVALID_HANDLE, 1);
  EXPECT_EQ(eval("return G.AxGetSoundLength('UI\\\\Shade')"), "ok:-1") << "not the table's 800 ms";
  // The expected values repeat the 32-bit arithmetic, since 0.001f isn't exact. Table\Endless
  // gives -0.5 + 1000000 = 999999.5, while a length of 0 counts as not found and gives -1, like
  // the refused and the absent entries.
  const struct {
    const char* path;
    float seconds;
  } lengths[] = {
      {"UI\\Click", 2.5f},  {"UI\\Wind", 1000000.0f}, {"Boom", float(100) * 0.001f},
      {"UI\\Shade", 2.0f},  {"Table\\Only", float(1200) * 0.001f},
      {"Table\\Zero", -1.0f}, {"Table\\Endless", float(-500) * 0.001f + 1000000.0f},
      {"Table\\Huge", -1.0f}, {"Table\\Never", -1.0f},
  };
  for (const auto& l : lengths) {
    SCOPED_TRACE(l.path);
    // The result is taken from the Lua stack as a number, not as Eval's text, so no rounding for
    // display can hide a difference from the float widened to double.
    lua_getglobal(s.L(), "G");
    lua_getfield(s.L(), -1, "AxGetSoundLength");
    lua_pushstring(s.L(), l.path);
    ASSERT_EQ(lua_pcall(s.L(), 1, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(s.L(), -1), double(l.seconds));
    // Removes the result and the table G, so each pass starts with an empty stack.
    lua_settop(s.L(), 0);
  }
  EXPECT_EQ(eval("return G.AxGetSoundLength(nil)"), "ok:-1");

  // The listener's mode is the module's.
  EXPECT_EQ(eval("G.AxSet3DSoundListenerMode(2) return 1"), "ok:1");
  EXPECT_EQ(audio->GetListenerMode(), 2);
  EXPECT_EQ(eval("G.AxSet3DSoundListenerMode(0) return 1"), "ok:1");

  s.FullGc();
  GeAudioModuleImpl::DestroyInstance();
  platform::test::FmodReset();
  platform::test::UseRealClock();
  fs->Clear();
}

// The background music's instance as scripts read it: none before any music, after a start that
// failed and after the sound manager stopped it.
TEST(GameScriptSound, TheMusicsInstanceIsNoneUnlessItPlays) {
  scriptworld::ScriptTestWorld world({"GetDefaultBGMusicName"});
  AxScriptsManager::Instance();
  // The world's own script state is used here and not a LuaEvalState, because the fallback music's
  // name comes from GetDefaultBGMusicName, which is defined in that world.
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  RecordingAudioModule audio;
  // The recorder refuses to start this name, which gives the test a start that fails.
  audio.unknown.insert("music/broken");
  SetSoundAudioModule(&audio);
  AxSoundManager::Instance().Reset();
  const auto instance = [&] { return LuaEvalOn(L, "return GameScript.AxGetBgSoundInstance()"); };
  EXPECT_EQ(instance(), "ok:-1") << "before any music";
  // Without its bank the music is the one the scripts name.
  ASSERT_TRUE(world.scripts.Recorder().Define("GetDefaultBGMusicName", "'music/broken'"));
  // The name asked for isn't the one started: 'music/town' falls back to the scripts'
  // 'music/broken', which fails, so there is no instance.
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxPlayBgMusicEvent('music/town') return GameScript.AxGetBgSoundInstance()"), "ok:-1")
      << "a start that failed";
  ASSERT_TRUE(world.scripts.Recorder().Define("GetDefaultBGMusicName", "'music/town'"));
  // 'music/field' falls back to 'music/town', which starts. Its id is 1 because the failed start
  // took none.
  EXPECT_EQ(LuaEvalOn(L, "GameScript.AxPlayBgMusicEvent('music/field') return GameScript.AxGetBgSoundInstance()"), "ok:1");
  AxSoundManager::Instance().StopBackgroundMusic();
  EXPECT_EQ(instance(), "ok:-1") << "after the stop";
  lua_gc(L, LUA_GCCOLLECT, 0);
  AxSoundManager::Instance().Reset();
  SetSoundAudioModule(nullptr);
}

TEST(GameScriptVersion, TheFirstRunOfDigitsAndPointsOfTheCaption) {
  const struct {
    const char* caption;
    const char* version;
  } cases[] = {
      {"墨川行记 1.2.3 beta", "1.2.3"}, {"墨川行记 2.0", "2.0"}, {"墨川行记", ""}, {"", ""},
      {"v1.2 build 7", "1.2"}, {"..7x", "..7"},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionFromCaption(c.caption), c.version) << c.caption;
  // Through the module configuration under "Config", a file in the tables' disk folder (its source
  // installed here: the case may be the first of its process).
  tabletest::InstallTableServices();
  char cwd[4096];
  // The test moves into the tables' disk folder so that the configuration's relative path leads
  // there, and returns to this folder at its end.
  const std::string before = getcwd(cwd, sizeof cwd) ? cwd : "/";
  ASSERT_EQ(chdir(tabletest::DiskRoot().c_str()), 0);
  // The folder table never replaces a key: the file goes to the folder "Config" names already.
  if (*PathManager::Instance()->GetFolder("Config") == '\0') {
    FcfDocument folders;
    // The folder ends in a backslash because the file's name is appended to it below without a
    // separator.
    const std::string table = "Config = VersionConfig\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
  }
  const std::string name = std::string(PathManager::Instance()->GetFolder("Config")) + "ZQGameModule.fcf";
  std::string kept;
  bool existed = false;
  // An existing file's text is kept so that it can be written back at the end. The handle lives
  // only inside this block, so the file is closed before it is replaced.
  if (std::unique_ptr<GeFile> file{GeFileSystem::OpenRead(name.c_str(), 0)}) {
    existed = true;
    kept.assign(file->GetSize(), '\0');
    if (!kept.empty() && file->Read(kept.data(), uint32_t(kept.size())) != kept.size()) kept.clear();
  }
  const auto write = [&](const std::string& text) {
    CreatePathDirectories(name);
    EXPECT_TRUE(WriteFileReplacing(name, text.data(), uint32_t(text.size())));
    // Without this, the next read could be answered from the cache with the caption written
    // before.
    GeFileSystem::Instance()->ClearCache();
  };
  LuaEvalState s;
  luaopen_GameScript(s.L());
  write("Caption = 墨川 4.10.2 (test)\n");
  EXPECT_EQ(s.Eval("return GameScript.GetCurVersionString()"), "ok:4.10.2");
  // A run between words, one ending the caption, none.
  for (const auto& [caption, version] : {std::pair{"x 1.0.3 y", "1.0.3"}, std::pair{"墨川行记 2.5", "2.5"},
                                         std::pair{"墨川行记", ""}}) {
    write(std::string("Caption = ") + caption + "\n");
    EXPECT_EQ(s.Eval("return GameScript.GetCurVersionString()"), std::string("ok:") + version) << caption;
  }
  // Only the key Caption counts: the same digits under Title give an empty version.
  write("Title = 4.10.2\n");
  EXPECT_EQ(s.Eval("return GameScript.GetCurVersionString()"), "ok:");
  // The file is written back before the working folder changes, since its path is resolved against
  // that folder. If there was none at first, an empty one remains.
  write(existed ? kept : std::string());
  if (chdir(before.c_str()) != 0) ADD_FAILURE() << before;
}

// A report needs exactly four fields split at ";". Empty ones count, so "s;;;z" is reported and
// three or five fields are not. The texts are the first and the fourth field, the user id, the
// second argument, the first argument in whole thousands (65432 gives 65, 1999 gives 1) and a
// wording chosen by the flag. 4294967295 is written as a signed 32-bit number, hence "-1".
TEST(GameScriptQueueReport, OnlyALauncherTextOfFourFieldsIsReported) {
  LuaEvalState s;
  luaopen_GameScript(s.L());
  ScopedReportRecorder reports;
  const struct {
    const char* text;
    const char* call;
    std::vector<std::string> texts;  // empty: nothing reported
  } cases[] = {
      {"server1;b;c;zone4", "AxRkasReportLoginQueueInfo(65432, 7, true)",
       {"server1", "zone4", "4321", "7", "65", "完成排队"}},
      {"s;;;z", "AxRkasReportLoginQueueInfo(1999, 4294967295, false)", {"s", "z", "4321", "-1", "1", "取消排队"}},
      {"a;b;c", "AxRkasReportLoginQueueInfo(1000, 1, true)", {}},
      {"a;b;c;d;e", "AxRkasReportLoginQueueInfo(1000, 1, true)", {}},
      {"", "AxRkasReportLoginQueueInfo(1000, 1, true)", {}},
  };
  // Noted before the first Store, so that the launch information is released at the end only if
  // this test brought it in.
  const bool owned = LaunchInfo::Get() == nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> record(launch_layout::kSize, 0);
    platform::selproxy::LaunchRecordWriter().SetUserId(4321).SetLauncherText(c.text).FillRecord(record.data());
    LaunchInfo::Store(record.data());
    // The recorder serves all the cases, so it is emptied to let the count of one below stand for
    // this case alone.
    reports.sink.records.clear();
    // A text that is refused raises no script error: the call returns normally and just reports
    // nothing.
    EXPECT_EQ(s.Eval(std::string("GameScript.") + c.call + "; return 1"), "ok:1");
    if (c.texts.empty()) {
      EXPECT_TRUE(reports.sink.records.empty());
      continue;
    }
    ASSERT_EQ(reports.sink.records.size(), 1u);
    EXPECT_EQ(reports.sink.records[0].Numbers(), std::vector<int32_t>{16});
    EXPECT_EQ(reports.sink.records[0].ServiceId(), rkas_record::kServiceChannel1);
    EXPECT_EQ(reports.sink.records[0].Texts(), c.texts);
  }
  if (owned) ReleaseLaunchInfo();
}

}  // namespace
