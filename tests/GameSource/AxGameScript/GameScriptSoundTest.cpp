// The sound functions as scripts call them: plays by name, at a position, stops, sounds by kind
// and number, the music; null names and kinds past the list.
#include <gtest/gtest.h>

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
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingAudioModule.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

TEST(GameScriptSound, TheScriptsPlayStopAndChooseMusicThroughTheSoundManager) {
  AxScriptsManager::Instance();
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  GeDataStorage* const storeBefore = GetDataStorage();
  GeDataStorage store;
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(s.Eval(c.code), c.result);
    EXPECT_EQ(audio.Take(), c.calls);
  }
  s.FullGc();
  AxSoundManager::Instance().Reset();
  SetSoundAudioModule(nullptr);
  SetDataStorage(storeBefore);
}

}  // namespace
