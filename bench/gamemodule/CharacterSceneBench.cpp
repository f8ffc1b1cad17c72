// The selection scene's LoadScene + UnloadScene with its twenty characters (five careers of four,
// a plain test actor kind) on an empty map, against the parts the load cannot do without: the map
// loaded again, twenty bare CreateActor calls of that kind and the script calls that name the
// characters' models and cinematics, each made as often as a load makes it (aim: ratio <= 3;
// against the twenty actors alone it is about a hundred, as each character asks the scripts for
// about a dozen names, 250 calls a load); a group pick into the loaded scene against a bare pick of its map (a figure
// since 30 Dec 2026: the bare pick there takes about 12 ns, and the first aim of 1.2 left out the
// module look-up and the group's key search the pick must add, about as long).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/CameraAnimData.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/modules/GeLuaCall.h"
#include "lauxlib.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tools/scene/CameraAnimWriter.h"
#include "tests/support/LoadedSceneMap.h"
#include "tools/map/LogicFileWriter.h"
#include "tests/support/RecordingScriptModule.h"

namespace charscenebench {

class PlainActor : public GeActor {
public:
  bool InitFromDesc(const Desc&, bool) override { return true; }
};

constexpr char kScripts[] = R"(
function ZQGetChaPrimaryModuleEx(c, n)
  if n <= 4 then return 'Folder' .. c .. n end
  if n < 29 then return 'M' .. c .. '_' .. n end
  return nil
end
function GetCreateCharCmt(c, g, k) return 'Cmt' .. c .. g .. k end
)";

// Wraps the two script functions so that each call is written down (name and arguments).
constexpr char kRecordCalls[] = R"(
BenchCalls = {}
for _, name in ipairs({'ZQGetChaPrimaryModuleEx', 'GetCreateCharCmt'}) do
  local f = _G[name]
  _G['Bench_' .. name] = f
  _G[name] = function(...)
    BenchCalls[#BenchCalls + 1] = {name, ...}
    return f(...)
  end
end
)";
constexpr char kStopRecording[] = R"(
for _, name in ipairs({'ZQGetChaPrimaryModuleEx', 'GetCreateCharCmt'}) do _G[name] = _G['Bench_' .. name] end
)";

struct ScriptCall {
  std::string name;
  std::vector<int32_t> args;
};

// The script calls one load makes, in order.
std::vector<ScriptCall> RecordLoadCalls(lua_State* L, const std::function<void()>& load) {
  std::vector<ScriptCall> calls;
  if (luaL_dostring(L, kRecordCalls) != 0) return calls;
  load();
  lua_getglobal(L, "BenchCalls");
  const int n = int(lua_objlen(L, -1));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, -1, i);
    ScriptCall call;
    const int fields = int(lua_objlen(L, -1));
    for (int f = 1; f <= fields; ++f) {
      lua_rawgeti(L, -1, f);
      if (f == 1) call.name = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
      else call.args.push_back(int32_t(lua_tonumber(L, -1)));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    calls.push_back(std::move(call));
  }
  lua_pop(L, 1);
  luaL_dostring(L, kStopRecording);
  return calls;
}

std::string Folder(const char* key) {
  const char* at = PathManager::Instance()->GetFolder(key);
  return at ? at : "";
}

struct SceneBench {
  SceneBench() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
    scripts = std::make_unique<RecordingScriptModule>();
    lua_State* L = GeLuaCall::GetState();
    ok = L && luaL_dostring(L, kScripts) == 0;
    map = std::make_unique<scenemaptest::LoadedSceneMap>(64000.0f, 0.0f, kCharacterSceneMap);
    ok = ok && map->loaded;
    EntityKindRows().actors[1] = [] { return static_cast<GeActor*>(new PlainActor); };
    CameraAnimWriter writer;
    for (int32_t key = 0; key <= 5; ++key) {
      CameraAnimWriter::Group g;
      g.key = key;
      g.avatarPos = GePoint3{1000.0f * float(key), 0, 0};
      writer.Add(g);
    }
    MemoryFileSource* files = MemoryFileSource::Mounted();
    files->Put(Folder("Config") + camera_anim::kFileName, writer.Bytes());
    const std::string logic = "Data\\Map\\" + std::string(kCharacterSceneMap) + "\\";
    files->Put(logic + "0.logic", LogicFileWriter::Designer("art.alogic").End().Bytes());
    files->Put(logic + "art.alogic", LogicFileWriter::Artist().End().Bytes());
    controller = std::make_unique<CharacterSceneController>();
  }
  ~SceneBench() {
    controller.reset();
    EntityKindRows() = GeEntityKindRows{};
    map.reset();
    scripts.reset();
    NiEngineShutdown();
  }
  std::unique_ptr<RecordingScriptModule> scripts;
  std::unique_ptr<scenemaptest::LoadedSceneMap> map;
  std::unique_ptr<CharacterSceneController> controller;
  bool ok = false;
};

void BM_CharacterSceneLoadUnload(benchmark::State& state) {
  SceneBench s;
  if (!s.ok) state.SkipWithError("no scene map or scripts");
  size_t characters = 0;
  for (auto _ : state) {
    s.controller->LoadScene();
    characters = 0;
    for (const auto& [key, group] : s.controller->GetGroups()->GetGroups())
      for (const auto& avatar : group->avatars) characters += avatar ? 1 : 0;
    s.controller->UnloadScene();
  }
  state.counters["characters"] = double(characters);
}
BENCHMARK(BM_CharacterSceneLoadUnload);

// The part of the load that is the scene module's: the empty ground map loaded again.
void BM_CharacterSceneMapReload(benchmark::State& state) {
  SceneBench s;
  if (!s.ok) state.SkipWithError("no scene map or scripts");
  for (auto _ : state) s.map->scene->LoadMap(kCharacterSceneMap);
}
BENCHMARK(BM_CharacterSceneMapReload);

// The baseline: twenty actors of the same kind made and deleted.
void BM_TwentyBareActors(benchmark::State& state) {
  SceneBench s;
  if (!s.ok) state.SkipWithError("no scene map or scripts");
  GeEntityModule* entities = GetGeEntityModule();
  GeActor::KfmDesc desc;
  desc.kfmFile = "Folder01\\Folder01_Login.KFM";
  std::vector<GeActor*> actors(20);
  for (auto _ : state) {
    for (GeActor*& actor : actors) actor = entities->CreateActor(desc, 0, 1);
    for (GeActor* actor : actors) delete actor;
  }
}
BENCHMARK(BM_TwentyBareActors);

// The fair baseline of BM_CharacterSceneLoadUnload: the map loaded again, twenty bare actors and
// the script calls of a load, through the same call path.
void BM_CharacterScenePartsAlone(benchmark::State& state) {
  SceneBench s;
  if (!s.ok) state.SkipWithError("no scene map or scripts");
  const std::vector<ScriptCall> calls = RecordLoadCalls(GeLuaCall::GetState(), [&s] {
    s.controller->LoadScene();
    s.controller->UnloadScene();
  });
  if (calls.empty()) state.SkipWithError("the load made no script call");
  GeEntityModule* entities = GetGeEntityModule();
  GeActor::KfmDesc desc;
  desc.kfmFile = "Folder01\\Folder01_Login.KFM";
  std::vector<GeActor*> actors(20);
  std::string text;
  for (auto _ : state) {
    s.map->scene->LoadMap(kCharacterSceneMap);
    for (GeActor*& actor : actors) actor = entities->CreateActor(desc, 0, 1);
    for (const ScriptCall& c : calls) {
      if (c.args.size() == 2) GeLuaCall(c.name.c_str()).Invoke(&GeLuaReadText, &text, c.args[0], c.args[1]);
      else if (c.args.size() == 3)
        GeLuaCall(c.name.c_str()).Invoke(&GeLuaReadText, &text, c.args[0], c.args[1], c.args[2]);
    }
    for (GeActor* actor : actors) delete actor;
  }
  state.counters["script_calls"] = double(calls.size());
}
BENCHMARK(BM_CharacterScenePartsAlone);

// A pick into the loaded scene with its twenty characters, against one bare pick of the map at the
// same point (a figure, above).
void BM_PickGroup(benchmark::State& state) {
  SceneBench s;
  if (!s.ok) state.SkipWithError("no scene map or scripts");
  s.controller->LoadScene();
  s.map->scene->GetSceneCamera()->Update(0.0f);  // makes the engine camera the pick's ray comes from
  if (!s.map->scene->GetSceneCamera()->GetNiCamera()) state.SkipWithError("no camera");
  int32_t key = 0;
  for (auto _ : state) benchmark::DoNotOptimize(key = s.controller->PickGroup(320, 240));
  s.controller->UnloadScene();
}
BENCHMARK(BM_PickGroup);

void BM_BarePickAtScreen(benchmark::State& state) {
  SceneBench s;
  if (!s.ok) state.SkipWithError("no scene map or scripts");
  s.controller->LoadScene();
  s.map->scene->GetSceneCamera()->Update(0.0f);
  if (!s.map->scene->GetSceneCamera()->GetNiCamera()) state.SkipWithError("no camera");
  GeSceneMapImpl* map = s.map->scene->GetSceneMap();
  for (auto _ : state) benchmark::DoNotOptimize(map->PickAtScreen(320, 240, true));
  s.controller->UnloadScene();
}
BENCHMARK(BM_BarePickAtScreen);

}  // namespace charscenebench
