// A test actor kind for the unit tests (records its descriptions, facings, scale and load
// stamps; counts deletions), installed for both actor kinds of the entity module.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeEntityModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/scene/NiNode.h"

// The engine allocator, started again after a fixture that shut the engine down.
inline void StartUnitTestMemory() {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
}

class UnitTestActor : public GeActor {
public:
  static int& Deleted() {
    static int n = 0;
    return n;
  }
  static void Install() {
    StartUnitTestMemory();
    EntityKindRows().actors[0] = [] { return static_cast<GeActor*>(new UnitTestActor); };
    EntityKindRows().actors[1] = [] { return static_cast<GeActor*>(new UnitTestActor); };
    Deleted() = 0;
  }
  static void Uninstall() {
    GeEntityModuleImpl::DestroyInstance();
    EntityKindRows() = GeEntityKindRows{};
  }
  ~UnitTestActor() override { ++Deleted(); }

  bool InitFromDesc(const Desc& desc, bool async) override {
    Describe(desc);
    this->async = async;
    return true;
  }
  bool Reload(const Desc& desc, bool async) override {
    Describe(desc);
    this->async = async;
    ++generation;
    ready = false;
    ++reloads;
    return true;
  }
  void SetFacing(const GePoint& facing, bool) override { facings.push_back(facing); }
  GePoint GetFacing() const override { return facings.empty() ? GePoint{} : facings.back(); }
  // The actor owns the event handlers it is given.
  bool SetAnimationCallback(int32_t, GeEventHandler* handler) override {
    callbacks.emplace_back(handler);
    return true;
  }
  std::vector<std::unique_ptr<GeEventHandler>> callbacks;
  // Negative components keep their value, as the engine's colour does.
  void SetColor(float r, float g, float b, float a) override {
    ++colorSets;
    const float in[4] = {r, g, b, a};
    float* out[4] = {&color.r, &color.g, &color.b, &color.a};
    for (int i = 0; i < 4; ++i)
      if (in[i] >= 0.0f) *out[i] = in[i];
  }
  GeColor GetColor() const override { return color; }
  void SetArmor(uint32_t, const std::vector<ArmorPartEntry>& parts, bool async) override {
    armor = parts;
    armorAsync = async;
    ++armorSets;
  }
  void SetScale(float s) override { scale = s; }
  float GetScale() const override { return scale; }
  uint32_t GetModelGeneration() const override { return generation; }
  bool IsModelReady() const override { return ready; }
  void GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const override {
    first = parts[0];
    second = parts[1];
  }

  void Describe(const Desc& desc) {
    if (const auto* nif = dynamic_cast<const NifDesc*>(&desc)) model = nif->modelFile;
    else if (const auto* kfm = dynamic_cast<const KfmDesc*>(&desc)) model = kfm->kfmFile;
    models.push_back(model);
  }

  NiPointer<NiAVObject> parts[2];  // the model's parts (render roots)
  std::string model;
  std::vector<std::string> models;
  bool async = false;
  std::vector<GePoint> facings;
  float scale = 1.0f;
  uint32_t generation = 0;
  bool ready = true;
  int reloads = 0;
  GeColor color{1.0f, 1.0f, 1.0f, 1.0f};
  int colorSets = 0;
  std::vector<ArmorPartEntry> armor;
  bool armorAsync = false;
  int armorSets = 0;
};
