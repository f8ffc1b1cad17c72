// The audio module over the silent event system: start-up calls, instance ids, stops, paths,
// parameters, volumes, panning, the sound table and the file hook; the project parser's bounds.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/modules/SoundManager.h"
#include "engine/util/GeLog.h"
#include "lua.h"
#include "platform/fmod/FmodProject.h"
#include "platform/fmod/FmodTest.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"

namespace {

namespace pt = platform::test;

// A small project as text; an event belongs to the group line above it. Mode 8 events play in 2D
// and mode 16 in 3D, lengths and fades are in milliseconds, and the tests depend on these numbers.
// Of the banks named here only ui gets a file in SetUp, so the events of scene and cave cannot
// play at first.
constexpr const char* kProject =
    "# test project\n"
    "category background music\n"
    "category sound effect\n"
    "category Ui\n"
    "category master\n"
    "reverb Cave environment=8 decay=2.5\n"
    "group morvath_sound/sound/ui\n"
    "event click length=100 mode=8 bank=ui\n"
    "event slider length=100 mode=8 param00=0:10 fade=200 bank=ui\n"
    "event hum length=100 loop=1 mode=8\n"
    "group morvath_sound/scene\n"
    "event bird length=1000 mode=16 distance=1:30\n"
    "event river length=1000 mode=16 pan=0:1 distance=10:50\n"
    "event flat length=1000 mode=16 pan=-1:1 distance=5:5\n"
    "event far length=100 mode=16 bank=scene\n"
    "event echo length=100 mode=8 bank=cave\n";

// What the last Start printed; FMOD errors go to standard output.
std::string Captured;

// Builds a new module for each test over a fake clock, a recording event system and files in
// memory. Start is a separate call, so a test can arrange failures or a speaker mode before the
// event system comes up.
class AudioModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    pt::UseFakeClock(0, 1000);
    pt::FmodReset();
    MemoryFileSource* fs = MemoryFileSource::Mounted();
    // The mounted source is shared, so files put there by another test are removed first.
    fs->Clear();
    fs->Put("music/morvath.fev", kProject);
    fs->Put("music/ui.fsb", "bank");
    // Entry C repeats A's name in other case and slashes, B has no name, D is endless, and E to H
    // carry lengths that cannot be used. Names must match in spite of case and slash direction.
    fs->Put("SoundInfo.fcf",
            "Sound A\n{\n\tSoundName = Morvath_Sound\\Sound\\Old\\Beep\n\tLength = 250\n\tBankName = old\n}\n"
            "Sound B\n{\n\tLength = 7\n\tBankName = nameless\n}\n"
            "Sound C\n{\n\tSoundName = morvath_sound/sound/old/beep\n\tLength = 999\n\tBankName = second\n}\n"
            "Sound D\n{\n\tSoundName = Morvath_Sound\\Loop\\Wind\n\tLength = -1\n\tBankName = env\n}\n"
            "Sound E\n{\n\tSoundName = Morvath_Sound\\Bad\\Length\n\tLength = long\n\tBankName = x\n}\n"
            "Sound F\n{\n\tSoundName = Morvath_Sound\\Bad\\Huge\n\tLength = 1e10\n\tBankName = huge\n}\n"
            "Sound G\n{\n\tSoundName = Morvath_Sound\\Bad\\NaN\n\tLength = nan\n\tBankName = nan\n}\n"
            "Sound H\n{\n\tSoundName = Morvath_Sound\\Bad\\Inf\n\tLength = -inf\n\tBankName = inf\n}\n");
    audio = GeAudioModuleImpl::Instance();
    sound = audio->GetSoundManager();
  }
  void TearDown() override {
    // The module goes first, while the event system it uses still has its state.
    GeAudioModuleImpl::DestroyInstance();
    pt::FmodReset();
    pt::UseRealClock();
  }
  void Start() {
    testing::internal::CaptureStdout();
    // The window handle is a mere number that must arrive unchanged as the extra driver data.
    audio->InitEventSystem("music/", reinterpret_cast<HWND>(0x1234));
    Captured = testing::internal::GetCapturedStdout();
  }
  // Gives -99 when the instance or the parameter is absent. That lies outside each parameter range
  // of the project, so it cannot pass for a real value.
  float Param(int32_t id, const char* name) {
    FMOD::Event* e = sound->GetInstance(id);
    FMOD::EventParameter* p = nullptr;
    float v = -99;
    if (e && e->getParameter(name, &p) == FMOD_OK) p->getValue(&v);
    return v;
  }
  // Moves the clock, then updates, because finished instances give their ids back in Update and
  // not when time passes. The null listener leaves the listener out of it.
  void Pass(uint32_t ms) {
    pt::AdvanceClock(ms);
    audio->Update(0.0f, nullptr);
  }

  GeAudioModuleImpl* audio = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(AudioModuleTest, StartsTheEventSystemInOrder) {
  // Set before Start, which asks the driver for its mode and hands that on; mono coming back below
  // shows that it was not a fixed choice.
  pt::FmodSetDriverSpeakerMode(FMOD_SPEAKERMODE_MONO);
  Start();
  EXPECT_TRUE(sound->IsReady());
  EXPECT_EQ(Captured, "");
  const pt::FmodRecord& r = pt::FmodRecorded();
  const std::vector<std::string> order = {"EventSystem_Create",     "EventSystem::getSystemObject", "System::setOutput",
                                          "System::setFileSystem",  "System::getDriverCaps",        "System::setSpeakerMode",
                                          "EventSystem::init",      "EventSystem::setMediaPath",    "EventSystem::load"};
  // Guards the range built from the first nine calls. Calls after those are free to change.
  ASSERT_GE(r.calls.size(), order.size());
  EXPECT_EQ(std::vector<std::string>(r.calls.begin(), r.calls.begin() + order.size()), order);
  EXPECT_EQ(r.output, FMOD_OUTPUTTYPE_DSOUND);
  EXPECT_EQ(r.speakerMode, FMOD_SPEAKERMODE_MONO);
  EXPECT_EQ(r.maxChannels, 256);
  EXPECT_EQ(r.initFlags, 26u);
  EXPECT_EQ(r.extraDriverData, reinterpret_cast<void*>(0x1234));
  EXPECT_TRUE(r.fileSystemSet);
  EXPECT_EQ(r.blockAlign, 0);
  EXPECT_EQ(r.mediaPath, "music/");
  const std::vector<std::string> opened = MemoryFileSource::Mounted()->Opened();
  EXPECT_NE(std::find(opened.begin(), opened.end(), "music/morvath.fev"), opened.end()) << "read through the game's files";
}

TEST_F(AudioModuleTest, FailuresLeaveTheModuleNotReady) {
  struct Case {
    const char* call;
    FMOD_RESULT result;
    const char* printed;
    bool ready;
  };
  // The first three failures stop the start-up and leave the module not ready. A category that is
  // not found is only reported, and the module still becomes ready.
  const Case cases[] = {
      {"System::setOutput", FMOD_ERR_OUTPUT_INIT, "", false},
      {"EventSystem::init", FMOD_ERR_OUTPUT_INIT, "FMOD error! (60) Error initializing output device.\n", false},
      {"EventSystem::load", FMOD_ERR_FILE_NOTFOUND, "FMOD error! (23) File not found.\n", false},
      {"EventSystem::getCategory", FMOD_ERR_EVENT_NOTFOUND, "FMOD error! (6) ", true},
  };
  for (const Case& c : cases) {
    // A fresh module for each case, since the result of one start must not carry over to the next.
    // The failure is armed after the reset and before Start.
    GeAudioModuleImpl::DestroyInstance();
    pt::FmodReset();
    audio = GeAudioModuleImpl::Instance();
    sound = audio->GetSoundManager();
    pt::FmodFailCall(c.call, c.result, c.call == std::string("EventSystem::getCategory") ? 2 : 0);
    Start();
    EXPECT_EQ(sound->IsReady(), c.ready) << c.call;
    // Compares only as much as the case lists, since the category case gives just the beginning of
    // its message.
    EXPECT_EQ(Captured.substr(0, std::string(c.printed).size()), c.printed) << c.call;
    if (!c.ready) {
      EXPECT_EQ(audio->PlayEvent("sound/ui/click", 0), -1) << c.call;
      EXPECT_FALSE(audio->SetCategoryVolume(0, 0.5f)) << c.call;
      EXPECT_FALSE(audio->SetCategoryMute(3, true)) << c.call;
    } else {
      EXPECT_FALSE(audio->SetCategoryVolume(1, 0.5f)) << "the second category stayed unset";
      EXPECT_TRUE(audio->SetCategoryVolume(0, 0.5f));
    }
  }
  GeAudioModuleImpl::DestroyInstance();
  audio = GeAudioModuleImpl::Instance();
  sound = audio->GetSoundManager();
  pt::FmodReset();
  EXPECT_EQ(audio->PlayEvent("sound/ui/click", 0), -1) << "before the event system starts";
}

TEST_F(AudioModuleTest, TwoDimensionalIdsComeBackOnlyWhenFinished) {
  Start();
  std::vector<int32_t> ids;
  // 2D instances have the ids 1 to 31, so this takes them all and the next play must fail.
  for (int i = 0; i < 31; ++i) ids.push_back(audio->PlayEvent("Sound\\UI\\Click", 0));
  for (int i = 0; i < 31; ++i) EXPECT_EQ(ids[i], i + 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(audio->PlayEvent("sound/ui/click", 0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2D Event Instance 分配失败！\n");
  Pass(50);
  EXPECT_EQ(audio->PlayEvent("sound/ui/click", 0), -1) << "nothing finished yet";
  // 110 ms have now passed in total, more than the 100 ms of a click, so this Update frees all the
  // ids. After 50 ms none was free.
  Pass(60);
  EXPECT_EQ(sound->Get2DCount(), 0u);
  EXPECT_EQ(audio->PlayEvent("sound/ui/click", 0), 1) << "the cursor wraps to the freed ids";
  EXPECT_EQ(audio->PlayEvent("sound/ui/click", 0), 2);
}

TEST_F(AudioModuleTest, StoppedInstancesKeepTheirIdsUntilFinished) {
  Start();
  const int32_t id = audio->PlayEvent("sound/ui/slider", 0);  // fades out over 200 ms
  const int32_t endless = audio->PlayEvent("sound/ui/hum", 0);
  ASSERT_GT(id, 0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(audio->StopEvent(id));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Stop Event ID: " + std::to_string(id) + "\n");
  EXPECT_FALSE(audio->StopEvent(77));
  EXPECT_FALSE(audio->StopEvent3D(id)) << "3D stops look only at 3D instances";
  // 150 ms lie inside the 200 ms fade, and the 60 below bring it to 210, past its end. Giving the
  // id away earlier would let a new event share it with one still sounding.
  Pass(150);
  EXPECT_TRUE(sound->IsIdInUse(id)) << "still fading";
  Pass(60);
  EXPECT_FALSE(sound->IsIdInUse(id));
  Pass(100000);
  EXPECT_TRUE(sound->IsIdInUse(endless)) << "a looping event ends only when stopped";
  const int32_t id3 = audio->PlayEvent3D("scene/river", GePoint3{}, 0);
  // 3D ids begin above the 31 ids of the 2D instances, so the two ranges do not overlap.
  EXPECT_GE(id3, 32);
  EXPECT_TRUE(audio->StopEvent3D(id3));
  // The river has no fade, so the first Update after the stop frees its id.
  Pass(1);
  EXPECT_FALSE(sound->IsIdInUse(id3));
}

TEST_F(AudioModuleTest, EventPathsAreSplitIntoGroupAndName) {
  struct Case {
    const char* path;
    bool ok;
    const char* group;
    const char* event;
  };
  // Paths are folded to lower case, backslashes become slashes, and the last separator divides
  // group from name. The root is put in front only where it is missing: "Sound\\UI\\Click" gives
  // "morvath_sound/sound/ui" and "click", and a path that already has the root keeps one.
  const Case cases[] = {
      {"Sound\\UI\\Click", true, "morvath_sound/sound/ui", "click"},
      {"morvath_sound/sound/ui/click", true, "morvath_sound/sound/ui", "click"},
      {"Morvath_Sound\\Scene\\Bird", true, "morvath_sound/scene", "bird"},
      {"scene/", true, "morvath_sound/scene", ""},
      {"Click", true, "morvath_sound", "click"},  // a bare name is an event of the root
      {"", true, "morvath_sound", ""},
      // GBK characters stay whole: a trail byte of 'A' is not folded, one of '\\' is no separator.
      {"UI\\\x81\x41x", true, "morvath_sound/ui", "\x81\x41x"},
      {"UI\\\x95\x5C", true, "morvath_sound/ui", "\x95\x5C"},
  };
  for (const Case& c : cases) {
    std::string group, event;
    EXPECT_EQ(SoundManager::SplitEventPath(c.path, group, event), c.ok) << c.path;
    if (!c.ok) continue;
    EXPECT_EQ(group, c.group) << c.path;
    EXPECT_EQ(event, c.event) << c.path;
  }
  std::string group, event;
  EXPECT_FALSE(SoundManager::SplitEventPath(nullptr, group, event));
  // Splitting is static and works without a start; the checks from here on need the loaded
  // project.
  Start();
  EXPECT_EQ(audio->PlayEvent("click", 0), -1) << "the project has no group morvath_sound";
  EXPECT_EQ(audio->PlayEvent("sound/ui/nothing", 0), -1);
  EXPECT_EQ(audio->GetEventMode("scene/bird"), 16u);
  EXPECT_EQ(audio->GetEventMode("sound/ui/click"), 8u);
  // An unknown event answers 8, the same as a 2D event, so this result does not tell whether the
  // event exists.
  EXPECT_EQ(audio->GetEventMode("sound/ui/nothing"), 8u);
  EXPECT_TRUE(audio->GetEventMode("scene/bird") & 16);
}

TEST_F(AudioModuleTest, ParametersAndVolumes) {
  Start();
  struct Play {
    int32_t parameter;
    float expected;
  };
  // A positive start value is set with a half added: 3 becomes 3.5, while 10 becomes 10.5, is
  // refused and leaves 0. Zero and negative values set nothing.
  const Play plays[] = {{0, 0.0f}, {-3, 0.0f}, {3, 3.5f}, {10, 0.0f}};  // 10.5 lies outside 0..10
  for (const Play& p : plays) {
    const int32_t id = audio->PlayEvent("sound/ui/slider", p.parameter);
    ASSERT_GT(id, 0);
    EXPECT_FLOAT_EQ(Param(id, "param00"), p.expected) << p.parameter;
    audio->SetEventParameter(id, 7.0f);
    EXPECT_FLOAT_EQ(Param(id, "param00"), 7.0f);
    audio->SetEventParameter(id, 12.0f);
    EXPECT_FLOAT_EQ(Param(id, "param00"), 7.0f) << "outside the range";
  }
  // NaN is listed because it fails every ordered comparison: a test for below 0 or above 1 alone
  // would let it through.
  const float volumes[] = {1.5f, -0.1f, NAN};
  for (float v : volumes) EXPECT_FALSE(audio->SetCategoryVolume(0, v)) << v;
  EXPECT_TRUE(audio->SetCategoryVolume(2, 1.0f));
  EXPECT_FALSE(audio->SetCategoryVolume(3, 0.5f)) << "the master category has no volume here";
  EXPECT_FALSE(audio->SetCategoryVolume(-1, 0.5f));
  // Index 3 can be muted but has no volume, so the two calls accept different ranges: 0 to 2 for
  // the volume, 0 to 3 for the mute.
  EXPECT_TRUE(audio->SetCategoryMute(3, true));
  EXPECT_FALSE(audio->SetCategoryMute(4, true));
  const int32_t id3 = audio->PlayEvent3D("scene/bird", GePoint3{1, 2, 3}, 0);
  EXPECT_TRUE(audio->SetEvent3DVolume(id3, 0.25f));
  float v = 0;
  sound->GetInstance(id3)->getVolume(&v);
  EXPECT_FLOAT_EQ(v, 0.25f);
  // Id 1 is in use, by the first slider above, but as a 2D instance; the 3D call must not reach
  // it.
  EXPECT_FALSE(audio->SetEvent3DVolume(1, 0.25f));
  audio->SetReverbPreset("Cave");
  EXPECT_EQ(pt::FmodRecorded().reverb.Environment, 8);
  testing::internal::CaptureStdout();
  audio->SetReverbPreset("Nowhere");
  EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 15), "FMOD error! (6)");
  audio->SetListenerMode(2);
  EXPECT_EQ(audio->GetListenerMode(), 2);
}

TEST_F(AudioModuleTest, PositionsVelocitiesAndPanning) {
  Start();
  const int32_t bird = audio->PlayEvent3D("scene/bird", GePoint3{0, 0, 5}, 0);
  const int32_t river = audio->PlayEvent3D("scene/river", GePoint3{0, 0, 5}, 0);
  const int32_t flat = audio->PlayEvent3D("scene/flat", GePoint3{0, 0, 5}, 0);
  ASSERT_GE(bird, 32);
  EXPECT_FALSE(audio->SetEvent3DPosition(0.5f, river, GePoint3{})) << "panned instances are not moved";
  FMOD_VECTOR p, vel;
  // The velocity comes from the move itself: from x 0 to x 2 in half a second gives 4.
  ASSERT_TRUE(audio->SetEvent3DPosition(0.5f, bird, GePoint3{2, 0, 5}));
  sound->GetInstance(bird)->get3DAttributes(&p, &vel);
  EXPECT_FLOAT_EQ(vel.x, 4.0f);
  // Dividing by a zero time step would give infinity or NaN; the position must still be taken
  // over.
  ASSERT_TRUE(audio->SetEvent3DPosition(0.0f, bird, GePoint3{9, 0, 5}));
  sound->GetInstance(bird)->get3DAttributes(&p, &vel);
  EXPECT_FLOAT_EQ(p.x, 9.0f);
  EXPECT_EQ(vel.x, 0.0f) << "no time passed: no velocity";
  EXPECT_TRUE(std::isfinite(vel.y));

  struct Case {
    float listenerZ;
    float river;  // pan 0..1 over 10..50
    float flat;   // pan -1..1 over an empty band 5..5
  };
  // The events stand at z 5, so the distances are 0, 10, 30, 50 and 100. The river's pan is the
  // share of its band, clamped at both ends: (30 - 10) / (50 - 10) = 0.5. An empty band has no
  // width to divide by and gives the upper end, 1, even at distance 0.
  const Case cases[] = {{5, 0.0f, 1.0f}, {-5, 0.0f, 1.0f}, {-25, 0.5f, 1.0f}, {-45, 1.0f, 1.0f}, {-95, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    GeAudioListener listener;
    listener.position = GePoint3{0, 0, c.listenerZ};
    listener.forward = GePoint3{0, 0, 1};
    listener.up = GePoint3{0, 1, 0};
    audio->Update(0.0f, &listener);
    EXPECT_FLOAT_EQ(Param(river, "3D PAN"), c.river) << c.listenerZ;
    EXPECT_FLOAT_EQ(Param(flat, "3D PAN"), c.flat) << c.listenerZ;
    EXPECT_EQ(pt::FmodRecorded().listenerVelocity.z, 0.0f);
  }
  GeAudioListener listener;
  // Relies on the last case above having left the listener at z -95: moving to -85 in 2 seconds
  // gives 5. Reordering the cases changes this result.
  listener.position = GePoint3{0, 0, -85};
  audio->Update(2.0f, &listener);
  EXPECT_FLOAT_EQ(pt::FmodRecorded().listenerVelocity.z, 5.0f);
  EXPECT_FLOAT_EQ(pt::FmodRecorded().listenerPosition.z, -85.0f);
}

TEST_F(AudioModuleTest, SoundTableAndEventLengths) {
  Start();
  EXPECT_EQ(GetSoundBankName("Morvath_Sound\\Sound\\Old\\Beep"), "old") << "the first entry of a name stays";
  // Entry B has a bank but no sound name, so nothing is stored that a lookup could find.
  EXPECT_EQ(GetSoundBankName("nameless"), "");
  EXPECT_EQ(GetSoundBankName("Morvath_Sound\\Bad\\Length"), "x");
  struct Case {
    const char* path;
    bool found;
    int32_t length;
    bool endless;
  };
  // The project answers first, and the table is the fallback for events it does not hold. A length
  // of -1 means endless in both.
  const Case cases[] = {
      {"sound/ui/click", true, 100, false},   // from the project
      {"sound/ui/hum", true, -1, true},
      {"Sound\\Old\\Beep", true, 250, false},  // from the table
      {"Loop\\Wind", true, -1, true},
      {"Bad\\Length", false, 0, false},        // no number: 0, not found
      {"Bad\\Huge", false, 0, false},          // past 32 bits: refused
      {"Bad\\NaN", false, 0, false},
      {"Bad\\Inf", false, 0, false},
      {"Sound\\Never", false, 0, false},
  };
  for (const Case& c : cases) {
    // A start value that matches no expected length, so an output left unwritten shows up as a
    // mismatch.
    int32_t length = 12345;
    bool endless = false;
    EXPECT_EQ(audio->GetEventLength(c.path, length, endless), c.found) << c.path;
    if (!c.found) continue;
    EXPECT_EQ(length, c.length) << c.path;
    EXPECT_EQ(endless, c.endless) << c.path;
  }
  // One line for each refused length; the entry keeps its bank.
  EXPECT_EQ(GetSoundBankName("Morvath_Sound\\Bad\\Huge"), "huge");
  static std::vector<std::string> lines;
  lines.clear();
  const GeLogHook previous = GetLogHook();
  SetLogHook([](const char* channel, int32_t, const char* text) { lines.push_back(std::string(channel) + ": " + text); });
  // Loads the table once more with the hook in place. Entry E is not reported: "long" is no number
  // at all, while the other three parse as numbers that no 32-bit length can hold. The lines
  // follow the order of the file.
  LoadSoundTable();
  SetLogHook(previous);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Audio: SoundInfo.fcf: length \"1e10\" of morvath_sound/bad/huge refused",
                       "Audio: SoundInfo.fcf: length \"nan\" of morvath_sound/bad/nan refused",
                       "Audio: SoundInfo.fcf: length \"-inf\" of morvath_sound/bad/inf refused"}));
  GeAudioModuleImpl::DestroyInstance();
  // Cleared because the module is gone. TearDown calls DestroyInstance again, which therefore has
  // to accept that there is no instance.
  audio = nullptr;
  EXPECT_EQ(GetSoundBankName("Morvath_Sound\\Sound\\Old\\Beep"), "") << "emptied with the module";
}

TEST_F(AudioModuleTest, MissingBanksAskTheScriptsAndFailThisTime) {
  MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  ASSERT_TRUE(scripts->Init(nullptr));
  // Records each name it is asked about. It answers true for the cave bank alone and 5 for others,
  // to show that a value Lua itself counts as true is not enough.
  ASSERT_TRUE(scripts->DoString("calls = {} function IsSoundInWhiteList(name) calls[#calls + 1] = name "
                                "if name == 'music/cave.fsb' then return true end return 5 end"));
  // Two values that cannot be confused, so the priority of a download tells which entry was used:
  // 13 for white-listed banks, 14 for the rest.
  NdlsPriority::SetPriority(13, 1300);
  NdlsPriority::SetPriority(14, 1400);
  Start();
  EXPECT_EQ(audio->PlayEvent3D("scene/far", GePoint3{}, 0), -1) << "its bank is not here";
  lua_State* L = scripts->GetLuaState();
  // Copies the first recorded name into a global of its own, since lua_getglobal fetches a global
  // by name and not a table element.
  ASSERT_TRUE(scripts->DoString("asked = calls[1]"));
  lua_getglobal(L, "asked");
  ASSERT_TRUE(lua_isstring(L, -1));
  EXPECT_STREQ(lua_tostring(L, -1), "music/scene.fsb");
  // Takes the string off again so that the shared Lua stack is left as it was found. The pointer
  // from lua_tostring is not used after this.
  lua_pop(L, 1);
  const CFileState* asked = sound->GetDownloads().Find("music/scene.fsb");
  ASSERT_NE(asked, nullptr) << "a download was asked for";
  EXPECT_EQ(asked->GetPriority(), 1400) << "a result that is no boolean counts as not white-listed";
  EXPECT_EQ(audio->PlayEvent("scene/echo", 0), -1);
  ASSERT_NE(sound->GetDownloads().Find("music/cave.fsb"), nullptr);
  EXPECT_EQ(sound->GetDownloads().Find("music/cave.fsb")->GetPriority(), 1300);
  // The priority table is shared state and would otherwise carry 1300 and 1400 into other tests.
  NdlsPriority::ResetTables();
  CancelAudioDownloads();
  EXPECT_EQ(sound->GetDownloads().GetFollowedCount(), 0u);
  // The first play failed for that call only: as soon as the file is there the same event plays,
  // with no restart of the module.
  MemoryFileSource::Mounted()->Put("music/scene.fsb", "arrived");
  EXPECT_GE(audio->PlayEvent3D("scene/far", GePoint3{}, 0), 32) << "once the bank has arrived";
  GeScriptModuleLuaImpl::DestroyInstance();
}

TEST_F(AudioModuleTest, FileHookReadsSeeksAndRefusesNullHandles) {
  MemoryFileSource::Mounted()->Put("music/data.bin", "0123456789");
  unsigned size = 0;
  void* handle = nullptr;
  // The callbacks are static and are called directly, so the event system is not started here.
  ASSERT_EQ(SoundManager::FileOpen("music/data.bin", 0, &size, &handle, nullptr), FMOD_OK);
  EXPECT_EQ(size, 10u);
  char buffer[8] = {};
  unsigned got = 0;
  EXPECT_EQ(SoundManager::FileRead(handle, buffer, 4, &got, nullptr), FMOD_OK);
  EXPECT_EQ(std::string(buffer, got), "0123");
  EXPECT_EQ(SoundManager::FileSeek(handle, 8, nullptr), FMOD_OK);
  // Only 2 of the 10 bytes remain after offset 8. A short read reports the end of the file yet
  // still delivers what there was, so the count must be read even with this result.
  EXPECT_EQ(SoundManager::FileRead(handle, buffer, 8, &got, nullptr), FMOD_ERR_FILE_EOF);
  EXPECT_EQ(std::string(buffer, got), "89");
  EXPECT_EQ(SoundManager::FileRead(handle, buffer, 8, &got, nullptr), FMOD_ERR_FILE_EOF);
  // At the very end the count must be set to 0; the buffer still holds bytes of earlier reads.
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(SoundManager::FileClose(handle, nullptr), FMOD_OK);
  EXPECT_EQ(SoundManager::FileRead(nullptr, buffer, 1, &got, nullptr), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(SoundManager::FileSeek(nullptr, 0, nullptr), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(SoundManager::FileClose(nullptr, nullptr), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(SoundManager::FileOpen("music/none.bin", 0, &size, &handle, nullptr), FMOD_ERR_FILE_NOTFOUND);
}

TEST(FmodProjectParser, RefusesMalformedAndOversizedText) {
  // One mistake each, most of them behind a correct group line, so a refusal is due to the marked
  // part.
  const char* bad[] = {
      "event x\n",                                  // outside a group
      "group a\nevent x mode=12\n",                 // mode 8 or 16 only
      "group a\nevent x length=12ms\n",             // not a number
      "group a\nevent x param00=5:1\n",             // an empty range
      "group a\nevent x pan=0\n",                   // no range
      "group a\nevent x loop=2\n",
      "group a b\n",
      "category\n",
      "sound a\n",
      "group a\nevent x length=99999999999999\n",   // out of range
  };
  for (const char* text : bad) {
    platform::fmod::ProjectDef def;
    std::string error;
    EXPECT_FALSE(platform::fmod::ParseProject(text, std::strlen(text), def, &error)) << text;
    EXPECT_EQ(error.substr(0, 5), "line ") << text;
    // The group line before the mistake had already been read, so this shows that a refused text
    // leaves no half-filled definition.
    EXPECT_TRUE(def.groups.empty());
  }
  // The limit counts comment lines too: the two characters in front push this one past it. A null
  // error pointer is allowed.
  std::string longLine = "# " + std::string(platform::fmod::kMaxLineBytes, 'x') + "\n";
  platform::fmod::ProjectDef def;
  EXPECT_FALSE(platform::fmod::ParseProject(longLine.data(), longLine.size(), def, nullptr));
  std::string many;
  // The loop runs one past the limit, so the text has kMaxGroups + 1 groups.
  for (size_t i = 0; i <= platform::fmod::kMaxGroups; ++i) many += "group g" + std::to_string(i) + "\n";
  EXPECT_FALSE(platform::fmod::ParseProject(many.data(), many.size(), def, nullptr));
  // The length is given because a string built from the literal alone would end at the zero byte
  // and lose the part under test.
  const std::string withZero("group a\0\n", 9);
  EXPECT_FALSE(platform::fmod::ParseProject(withZero.data(), withZero.size(), def, nullptr));
  // Parses into the definition that the three refusals above were given, so it must still be
  // usable after them.
  ASSERT_TRUE(platform::fmod::ParseProject(kProject, std::strlen(kProject), def, nullptr));
  ASSERT_EQ(def.groups.size(), 2u);
  EXPECT_EQ(def.categories[0], "background music");
  EXPECT_TRUE(def.groups[1].events[1].hasPan);
  EXPECT_FLOAT_EQ(def.groups[1].events[1].maxDistance, 50.0f);
}

}  // namespace
