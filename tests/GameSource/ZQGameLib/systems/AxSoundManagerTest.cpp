// The sound manager over a recording audio module: music choice, keys, footsteps, mount loops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingAudioModule.h"
#include "tools/rbin/RbinTableWriter.h"

extern "C" {
#include <lauxlib.h>
}

namespace {

using Calls = std::vector<std::string>;

// Records what the audio module is told beyond plays and stops.
class SoundRecorder : public RecordingAudioModule {
public:
  // The base class writes the call's line first and the parameter is appended to it. A parameter
  // of 0 adds no text, so expected lines without one also stand for 0.
  int32_t PlayEvent3D(const char* path, const GePoint3& p, int32_t parameter) override {
    const int32_t id = RecordingAudioModule::PlayEvent3D(path, p, parameter);
    if (parameter != 0) calls.back() += " parameter " + std::to_string(parameter);
    return id;
  }
  void SetReverbPreset(const char* name) override { calls.push_back(std::string("reverb ") + name); }
  void SetEventParameter(int32_t id, float value) override {
    char text[64];
    std::snprintf(text, sizeof text, "parameter %d %g", id, value);
    calls.push_back(text);
  }
  bool SetEvent3DVolume(int32_t id, float volume) override {
    char text[64];
    std::snprintf(text, sizeof text, "volume %d %g", id, volume);
    calls.push_back(text);
    return true;
  }
  // The point is written as received. Expected moves such as "2 2 3" for a unit at 200, 200, 300
  // therefore show that positions are divided by 100 before they reach the audio module.
  bool SetEvent3DPosition(float, int32_t id, const GePoint3& p) override {
    char text[96];
    std::snprintf(text, sizeof text, "move %d %g %g %g", id, p.x, p.y, p.z);
    calls.push_back(text);
    return true;
  }
};

// This is the local player as the hooks report it. They read the global when called, so a test
// moves the player or takes it away by assigning fields. State 1 is standing and state 2 moving in
// the mount test.
struct Unit {
  uint64_t id = 7;
  GePoint3 at{100.0f, 200.0f, 300.0f};
  int32_t state = 1;
  bool present = true;
};
Unit g_unit;
uint32_t g_mapId = 1001;

struct KeyRow {
  const char* key;
  const char* event;
  const char* setting;
};

class SoundManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The allocator is static because the memory manager is started once and goes on using it in
    // later tests, after this fixture object is gone.
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    g_unit = Unit();
    g_mapId = 1001;
    MemoryFileSource* files = MemoryFileSource::Mounted();
    files->Clear();
    files->Put("GameBooter.lua", std::string());
    // The three sounds differ in their banks: Town's bank file is put in place below, Far's is
    // missing, and Evil's name is a path. Of the three, just Town can be played.
    files->Put("SoundInfo.fcf",
               "Sound A\n{\n\tSoundName = Morvath_Sound\\Music\\Town\n\tLength = -1\n\tBankName = music\n}\n"
               "Sound B\n{\n\tSoundName = Morvath_Sound\\Music\\Far\n\tLength = -1\n\tBankName = faraway\n}\n"
               "Sound C\n{\n\tSoundName = Morvath_Sound\\Music\\Evil\n\tLength = -1\n\tBankName = ..\\..\\music\n}\n");
    files->Put("data/musics/music.fsb", "bank");
    LoadSoundTable();
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    // The stub notes each name it is asked about and answers with music/town, whose bank exists,
    // so a fallback always ends in something playable.
    ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(),
                            "asked = {}\n"
                            "function GetDefaultBGMusicName(n) asked[#asked + 1] = n return 'music/town' end"),
              0);
    SetDataStorage(&m_store);
    // A key is a prefix and an id, and the VNS keys may carry a second number. The event
    // script_ctrl on BGM_1002 marks a map whose music is left to the scripts.
    AddKeys({{"BGM_1001", "music/town", "Generic"},
             {"BGM_1002", "script_ctrl", "Generic"},
             {"IP_5", "sound/ui/pick", "Cave"},
             {"IU_5", "sound/ui/use", "Cave"},
             {"VNS_3_2", "voice/three_two", "Cave"},
             {"VNS_3", "voice/three", "Cave"},
             {"FTM_9", "footstep/hoof", "Generic"},
             {"IDM_9", "mount/idle", "Generic"},
             {"MOM_9", "mount/move", "Generic"}});
    rbin::RbinTableWriter ids(*FindTableRowById(AxDataSoundTable::kTableId));
    for (auto [id, event] : {std::pair{1, "sound/ui/click"}, std::pair{8, "sound/ui/open"}}) {
      const size_t r = ids.AddRecord();
      ids.PutI32(r, 0, id);
      ids.PutText(r, 4, event);
    }
    Load(new AxDataSoundTable(), ids, m_idImage);
    SoundUnitHooks hooks;
    hooks.localPlayerId = [] { return g_unit.id; };
    // An unknown id or an absent unit returns false before the outputs are written, so the
    // caller's position and state stay as they were.
    hooks.findUnit = [](uint64_t id, GePoint3& at, int32_t& state) {
      if (!g_unit.present || id != g_unit.id) return false;
      at = g_unit.at, state = g_unit.state;
      return true;
    };
    hooks.mapId = [] { return g_mapId; };
    SetSoundUnitHooks(hooks);
    SetSoundAudioModule(&audio);
    sounds().Reset();
  }
  void TearDown() override {
    // The manager is a singleton that outlives the fixture. It is reset while the recorder is
    // still installed, and the pointer to the recorder is taken away before that member is
    // destroyed.
    sounds().Reset();
    SetSoundAudioModule(nullptr);
    SetSoundUnitHooks(SoundUnitHooks());
    SetDataStorage(nullptr);
    GeScriptModuleLuaImpl::DestroyInstance();
    ClearSoundTable();
    MemoryFileSource::Mounted()->Clear();
  }
  void AddKeys(const std::vector<KeyRow>& rows) {
    rbin::RbinTableWriter w(*FindTableRowById(AxSoundEventTable::kTableId));
    for (const KeyRow& row : rows) {
      const size_t r = w.AddRecord();
      w.PutText(r, 0, row.key);
      w.PutText(r, 4, row.event);
      w.PutText(r, 8, row.setting);
    }
    Load(new AxSoundEventTable(), w, m_keyImage);
  }
  // The bytes go into a member passed by the caller, so they still exist after this returns. Each
  // table needs its own: sharing one would overwrite the bytes the first table was loaded from.
  template <class T>
  void Load(T* table, rbin::RbinTableWriter& w, std::vector<uint8_t>& image) {
    image = w.Build(false);
    m_store.Add(0, uint64_t(T::kTableId), table);
    ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
  }
  static AxSoundManager& sounds() { return AxSoundManager::Instance(); }
  // The names are joined by commas into a single string, so empty ones still show: "music/town"
  // followed by two empty names reads "music/town,,".
  std::vector<std::string> Asked() {
    std::vector<std::string> out;
    lua_State* L = GeLuaCall::GetState();
    luaL_dostring(L, "return table.concat(asked, ',')");
    out.push_back(lua_tostring(L, -1));
    lua_pop(L, 1);
    return out;
  }

  GeDataStorage m_store;
  std::vector<uint8_t> m_keyImage, m_idImage;
  SoundRecorder audio;
};

TEST_F(SoundManagerTest, MusicFollowsTheRequestsAndTheBanks) {
  struct Case {
    const char* what;
    const char* current;  // started first (null: none)
    const char* request;
    Calls calls;
    bool plays;
    const char* name;
  };
  const Case cases[] = {
      {"first music", nullptr, "music/town", {"play music/town"}, true, "music/town"},
      {"the playing name", "music/town", "music/town", {}, false, "music/town"},
      {"other letter case restarts", "music/town", "Music/Town", {"stop 1", "play Music/Town"}, true, "Music/Town"},
      {"script_ctrl", "music/town", "script_ctrl", {}, false, "music/town"},
      {"no bank file: the scripts' default", "Music/Town", "music/far", {"stop 1", "play music/town"}, true,
       "music/town"},
      {"a bank name that is a path", nullptr, "music/evil", {"play music/town"}, true, "music/town"},
      {"unknown event", nullptr, "music/none", {"play music/town"}, true, "music/town"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sounds().Reset();
    // Ids start at 1 again for each case, so the music started first is always the one that "stop
    // 1" names.
    audio.nextId = 1;
    if (c.current) { ASSERT_TRUE(sounds().PlayBgMusicEvent(c.current)); }
    audio.Take();
    EXPECT_EQ(sounds().PlayBgMusicEvent(c.request), c.plays);
    EXPECT_EQ(audio.Take(), c.calls);
    EXPECT_EQ(sounds().GetBgMusic(), c.name);
  }
  EXPECT_EQ(Asked(), (std::vector<std::string>{"music/town,,"}))
      << "the current name lower-cased, empty when nothing played";
}

TEST_F(SoundManagerTest, MapMusicKeysStopAndRestartAndScriptMapsKeepTheirMusic) {
  // For background music the result is a status and not the instance: 1 started, 0 already
  // playing, -1 no key. The restart below returns 1 although its instance is 2.
  EXPECT_EQ(sounds().PlayItemSound(SOUND_EVENT_BACKGROUND_MUSIC, 1001, nullptr, 0), 1);
  EXPECT_EQ(sounds().PlayItemSound(SOUND_EVENT_BACKGROUND_MUSIC, 1001, nullptr, 0), 0) << "already playing";
  EXPECT_EQ(sounds().PlayItemSound(SOUND_EVENT_BACKGROUND_MUSIC, 1003, nullptr, 0), -1);
  EXPECT_EQ(sounds().GetBgMusicInstance(), -1) << "a missing music key stops the music";
  EXPECT_EQ(sounds().PlayItemSound(SOUND_EVENT_BACKGROUND_MUSIC, 1001, nullptr, 0), 1) << "the same name again";
  // The reverb is sent once, since the restart uses the same Generic setting. The second play of
  // the same name works because stopping also forgot the current name.
  EXPECT_EQ(audio.Take(), (Calls{"reverb Generic", "play music/town", "stop 1", "play music/town"}));

  EXPECT_TRUE(sounds().IsMapMusicManaged());
  // The key of map 1002 holds script_ctrl, so StopBackgroundMusic refuses and instance 2 plays on.
  // Back on map 1001 the same call stops it.
  g_mapId = 1002;
  EXPECT_FALSE(sounds().IsMapMusicManaged());
  EXPECT_FALSE(sounds().StopBackgroundMusic());
  EXPECT_EQ(sounds().GetBgMusicInstance(), 2) << "the scripts' map keeps its music";
  g_mapId = 1001;
  EXPECT_TRUE(sounds().StopBackgroundMusic());
  EXPECT_EQ(sounds().GetBgMusicInstance(), -1);
  EXPECT_EQ(audio.Take(), (Calls{"stop 2"}));
}

TEST_F(SoundManagerTest, KeysKindsAndIds) {
  EXPECT_EQ(sounds().PlayItemSound(22, 5, nullptr, 0), -1);
  EXPECT_EQ(sounds().PlayItemSound(-1, 5, nullptr, 0), -1);
  EXPECT_EQ(sounds().PlayByKind(22, "5", nullptr, 0), -1);
  EXPECT_EQ(audio.Take(), Calls{}) << "the audio module untouched";

  EXPECT_EQ(sounds().GetEventName(3, SOUND_EVENT_NPC_START, 0), "voice/three");
  EXPECT_EQ(sounds().GetEventName(3, SOUND_EVENT_NPC_START, 2), "voice/three_two");
  // A second number without a row gives an empty name and does not fall back to the plain "VNS_3",
  // while 0 leaves the number out of the key.
  EXPECT_EQ(sounds().GetEventName(3, SOUND_EVENT_NPC_START, 1), "") << "\"VNS_3_1\" has no row";
  EXPECT_EQ(sounds().GetEventName(3, 22, 0), "");

  const GePoint3 at{100.0f, -250.0f, 50.0f};
  EXPECT_EQ(sounds().PlayItemSound(SOUND_EVENT_GOODS_PICK, 5, &at, 0), 1);
  EXPECT_EQ(sounds().PlayByKind(SOUND_EVENT_GOODS_USE, "5", nullptr, 0), 2);
  EXPECT_EQ(sounds().PlayItemSound(SOUND_EVENT_BACKGROUND_MUSIC, 1001, nullptr, 0), 1);
  EXPECT_EQ(sounds().PlayItemSound(SOUND_EVENT_GOODS_DROP, 5, nullptr, 0), -1);
  // Pick and use share the Cave setting, so the reverb is sent once for both and again when the
  // music brings Generic. The drop sound has no key and leaves no trace.
  EXPECT_EQ(audio.Take(), (Calls{"reverb Cave", "play3d sound/ui/pick 1 -2.5 0.5", "play sound/ui/use", "reverb Generic",
                                 "play music/town"}))
      << "the setting handed once per change";

  sounds().PlaySoundById(8);
  sounds().PlaySoundById(1);
  // Id 2 has no row and plays nothing, so two calls are expected for three requests.
  sounds().PlaySoundById(2);
  EXPECT_EQ(audio.Take(), (Calls{"play sound/ui/open", "play sound/ui/click"}));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const GePoint3 bad{nan, 0.0f, 0.0f};
  EXPECT_EQ(sounds().PlaySound("sound/ui/pick", &bad, 0), -1);
  PlaySoundAtPosition("sound/ui/pick", 0.0f, INFINITY, 0.0f);
  AxPlaySoundImpl("");
  EXPECT_EQ(audio.Take(), Calls{}) << "nothing for positions that are not finite or an empty name";
}

TEST_F(SoundManagerTest, FootstepsCarryTheGroundBitAndCacheTheMountEvent) {
  EXPECT_FALSE(sounds().PlayFootstep(0, 0));
  EXPECT_FALSE(sounds().PlayFootstep(-4, 0));
  // The parameter is the position of the highest set bit of the ground value: 8 gives 3, 2 gives
  // 1, and 12, which is 8 + 4, gives 3 as well. A value of 1 gives 0, which the recorder leaves
  // out. Zero and negative values are refused.
  EXPECT_TRUE(sounds().PlayFootstep(8, 0));
  EXPECT_TRUE(sounds().PlayFootstep(1, 0));
  EXPECT_TRUE(sounds().PlayFootstep(12, 9));
  EXPECT_EQ(audio.Take(), (Calls{"play3d footstep/peoplestep 1 2 3 parameter 3", "play3d footstep/peoplestep 1 2 3",
                                 "play3d footstep/hoof 1 2 3 parameter 3"}));
  // The cache answers without the table.
  m_store.GetCategory(0)->Remove(uint64_t(AxSoundEventTable::kTableId));
  // The key table has just been removed, so the hoof event for mount 9 can come only from what the
  // earlier step with that mount stored.
  EXPECT_TRUE(sounds().PlayFootstep(2, 9));
  EXPECT_EQ(audio.Take(), (Calls{"play3d footstep/hoof 1 2 3 parameter 1"}));
  EXPECT_TRUE(sounds().PlayFootstep(2, 5)) << "a mount without its key: the player steps, nothing plays";
  EXPECT_TRUE(audio.Take().empty());
  g_unit.present = false;
  EXPECT_FALSE(sounds().PlayFootstep(2, 9)) << "no local player";
}

TEST_F(SoundManagerTest, MountLoopsCrossFadeOverOneSecond) {
  AxMountSoundPlayer mount;
  mount.Init();
  mount.Start(9);
  EXPECT_EQ(audio.Take(), Calls{}) << "no owner";
  mount.SetOwner(g_unit.id);
  mount.Start(9);
  // Both loops start together at volume 0, idle as instance 1 and moving as instance 2. Later
  // updates change their volumes and do not start or stop them.
  EXPECT_EQ(audio.Take(), (Calls{"play3d mount/idle 1 2 3", "play3d mount/move 1 2 3", "volume 1 0", "volume 2 0"}));
  mount.Update(0.25f);  // standing
  EXPECT_FLOAT_EQ(mount.GetIdleVolume(), 0.25f);
  EXPECT_FLOAT_EQ(mount.GetMoveVolume(), 0.0f);
  g_unit.state = 2;
  g_unit.at = GePoint3{200.0f, 200.0f, 300.0f};
  audio.Take();
  mount.Update(0.5f);
  // Half a second moves each volume by 0.5 towards its target: idle falls from 0.25 and is held at
  // 0, and moving rises from 0 to 0.5. Both loops also follow the unit to its new place.
  EXPECT_EQ(audio.Take(), (Calls{"move 1 2 2 3", "move 2 2 2 3", "volume 1 0", "volume 2 0.5"}));
  mount.Update(2.0f);
  EXPECT_FLOAT_EQ(mount.GetMoveVolume(), 1.0f) << "clamped";
  mount.Stop();
  EXPECT_EQ(mount.GetIdleInstance(), -1);
  EXPECT_EQ(mount.GetMoveInstance(), -1);
  // The first four lines come from the two-second update, whose calls had not been taken yet. Stop
  // itself adds just the two stops.
  EXPECT_EQ(audio.Take(), (Calls{"move 1 2 2 3", "move 2 2 2 3", "volume 1 0", "volume 2 1", "stop 1", "stop 2"}));
  mount.Update(0.5f);
  EXPECT_EQ(audio.Take(), Calls{}) << "nothing playing";
}

}  // namespace
