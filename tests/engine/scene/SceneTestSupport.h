// Fakes for the scene's tests: actors that journal the passes they are asked for (with the
// graphics module's collect, back-to-front and bucket flags at that moment), updatables, attached
// objects, effects, a small written map and a map environment.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeAccumulator.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneParts.h"
#include "tools/map/GmcfWriter.h"
#include "tests/support/MemoryFileSource.h"

namespace scenetest {

// The function-local static is built on first use and is the same list in every file that includes
// this header. Nothing here empties it, so a test comparing the whole journal has to clear it
// first.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// "c" collecting, "b" back to front, "k" bucket drawing; "-" for each flag off.
inline std::string GraphicsFlags() {
  // Peek may return null when no graphics module exists; the flags are then empty and an actor's
  // entry ends in its last colon.
  GeGraphicsModuleImpl* g = GeGraphicsModuleImpl::Peek();
  if (!g) return "";
  GeAccumulator* acc = g->GetAccumulator();
  std::string out;
  // While the module collects, with alpha sorting off and bucket drawing on, the result is "c-k".
  // A missing accumulator gives "-" for both of its flags.
  out += g->IsImmediateDrawing() ? '-' : 'c';
  out += acc && acc->GetSortAlpha() ? 'b' : '-';
  out += acc && acc->GetBucketDrawing() ? 'k' : '-';
  return out;
}

class FakeActor : public GeActor {
public:
  // m_position belongs to the base class, so it is assigned in the body and not in the initialiser
  // list.
  explicit FakeActor(std::string name, GePoint3 at = {}) : m_name(std::move(name)) { m_position = at; }
  bool InitFromDesc(const Desc&, bool) override { return true; }
  void Update(float dt) override {
    updates.push_back(dt);
    // Runs after dt is recorded, so a hook that reads updates already finds the current call in
    // it.
    if (onUpdate) onUpdate();
  }
  void Render() override { Note(IsVisible() ? "D" : "d"); }  // "d": asked while hidden
  void RenderEffects() override { Note("E"); }
  void RenderLateEffects() override { Note("G"); }
  void RenderShadow() override { Note("S"); }
  void MarkTitleDrawn() override { Note("T"); }
  GePoint GetFacing() const override { return facing; }
  bool Pick(const GePoint3&, const GePoint3&, float tolerance) override {
    lastTolerance = tolerance;
    return hit;
  }
  // Hands no geometry to the swapper; only the journal shows that the actor was asked.
  bool ApplySwapper(GeRenderStateSwaper&) override {
    Note("swap");
    return false;
  }
  void Note(const char* pass) { Journal().push_back(std::string(pass) + ":" + m_name + ":" + GraphicsFlags()); }

  std::string m_name;
  std::vector<float> updates;
  std::function<void()> onUpdate;
  bool hit = false;
  GePoint facing{1.0f, 0.0f};
  mutable float lastTolerance = 0.0f;
};

// Updates are counted but not journalled, so they never disturb a comparison of draw order.
class FakeEffect : public GeEffect {
public:
  bool Load(const Desc&, bool) override { return true; }
  void Update(float dt) override { ++updates; }
  void Draw() override { Journal().push_back("F:" + GraphicsFlags()); }
  int updates = 0;
};

class FakeUpdatable : public GeSceneUpdatable {
public:
  explicit FakeUpdatable(std::string name) : m_name(std::move(name)) {}
  void Update(float dt) override {
    // Both switches are global and are read at the moment of the update, giving
    // "U:name:lod:throttle" with both on and "U:name:-:-" with both off.
    Journal().push_back("U:" + m_name + ":" + (GeDistanceLOD::Instance()->m_enabled ? "lod" : "-") + ":" +
                        (GeUpdateThrottle::IsEnabled() ? "throttle" : "-"));
    if (onUpdate) onUpdate();
  }
  std::string m_name;
  std::function<void()> onUpdate;
};

class FakeAttached : public GeSceneAttachable {
public:
  void Update(float) override { ++updates; }
  void Draw() override { Journal().push_back("A:" + GraphicsFlags()); }
  int updates = 0;
};

// Puts a map's two files under "Data\\Map\\<name>\\".
inline void PutMap(const std::string& name, const gmcfwrite::GmcfWriter& description,
                   const std::vector<uint8_t>& collision) {
  // For the name "m1" the files become Data\Map\m1\m1.gmcf and Data\Map\m1\m1.cwl.
  const std::string base = "Data\\Map\\" + name + "\\" + name;
  MemoryFileSource::Mounted()->Put(base + ".gmcf", description.Build());
  MemoryFileSource::Mounted()->Put(base + ".cwl", collision);
}

// Entries carry neither names nor flags, so they show only the order of calls. GetLightDirection
// is the one method that leaves no entry.
class FakeEnvironment : public GeMapEnvironment {
public:
  void UpdateSunFog(float, NiDirectionalLight*, NiAmbientLight*) override { Journal().push_back("sunfog"); }
  void UpdateSky(float) override { Journal().push_back("sky"); }
  void UpdateWeather(float) override { Journal().push_back("weather"); }
  void RenderWeather() override { Journal().push_back("drawweather"); }
  void RenderSky() override { Journal().push_back("drawsky"); }
  GePoint3 GetLightDirection() override { return light; }
  // Points straight down the z axis until a test assigns another direction.
  GePoint3 light{0.0f, 0.0f, -1.0f};
};

}  // namespace scenetest
