// The AI manager's frame with 300 client-only characters each following another (at a distance
// that keeps them running), against 300 bare Unit::SetPosition calls (first aim: the frame at most
// 4 times the bare placements), and against what each follow cannot do without: finding its
// character and its target by id and placing the character (restated aim: at most 4 times that).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace aimanagerbench {

constexpr float kFrame = 1.0f / 40.0f;
constexpr int kCharacters = 300;
AxObjectManager* g_objects = nullptr;

// An actor that keeps its place and facing, as the engine's does, and knows the stand and run
// actions.
class BenchActor : public GeActor {
public:
  bool InitFromDesc(const Desc&, bool) override { return true; }
  void SetFacing(const GePoint& f, bool) override { m_facing = f; }
  GePoint GetFacing() const override { return m_facing; }
  bool GetAnimationInfo(int32_t s, bool& loops, float& length) const override {
    loops = true, length = 1.0f;
    return s == 100 || s == 300;
  }
  bool SetSequence(int32_t s, float, float, bool) override {
    m_sequence = s;
    return true;
  }
  int32_t GetCurrentSequence() const override { return m_sequence; }

private:
  GePoint m_facing{1.0f, 0.0f};
  int32_t m_sequence = 100;
};

enum class Mode { kBare, kLookups, kManager };

void Run(benchmark::State& state, Mode mode) {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  AxObjectManager objects;
  g_objects = &objects;
  UnitWorldHooks hooks;
  hooks.objectManager = [] { return g_objects; };
  SetUnitWorldHooks(hooks);
  NiPointer<USpellManager> spells = new USpellManager();
  SetCurrentSpellManager(spells);
  std::vector<ClientMan*> men;
  for (int i = 0; i < kCharacters * 2; ++i) {
    auto* man = static_cast<ClientMan*>(objects.Create(kObjClientMan));
    man->SetId(man->GetHandle());
    man->SetActor(new BenchActor());
    man->SetPosition(GePoint3{float(i % 2) * 450.0f, float(i / 2) * 10.0f, 0.0f});
    men.push_back(man);
  }
  // Each even character follows the odd one beside it; the targets stand.
  for (int i = 0; i < kCharacters; ++i) {
    AIFollowTargetData d;
    d.m_ullTargetID = men[size_t(2 * i + 1)]->GetId();
    d.m_kTargetType = AI_Owner_ClientMan;
    d.m_fMinDistance = 100.0f, d.m_fMaxDistance = 300.0f, d.m_fMinPosSpeed = 100.0f, d.m_fMaxPosSpeed = 500.0f;
    std::unique_ptr<AIAction> action = GetAIManager()->CreateAction(AI_ACTION_FOLLOWTARGET, men[size_t(2 * i)]->GetId(), 0, 0);
    GetAIManager()->InitAction(action, d);
    GetAIManager()->AddSubAction(std::move(action));
  }
  for (auto _ : state) {
    if (mode == Mode::kLookups) {
      for (int i = 0; i < kCharacters; ++i) {
        auto* man = dynamic_cast<ClientMan*>(objects.FindById(men[size_t(2 * i)]->GetId()));
        auto* target = dynamic_cast<ClientMan*>(objects.FindById(men[size_t(2 * i + 1)]->GetId()));
        if (man && target) man->SetPosition(GePoint3{1.0f, target->GetPosition().y, 0.0f});
      }
    } else if (mode == Mode::kManager) {
      GetAIManager()->Update(kFrame);
      // Back to their start, so that every frame follows from 450 away.
      state.PauseTiming();
      for (int i = 0; i < kCharacters; ++i) men[size_t(2 * i)]->SetPosition(GePoint3{0.0f, float(i) * 10.0f, 0.0f});
      state.ResumeTiming();
    } else {
      for (int i = 0; i < kCharacters; ++i) men[size_t(2 * i)]->SetPosition(GePoint3{1.0f, float(i) * 10.0f, 0.0f});
    }
    benchmark::ClobberMemory();
  }
  GetAIManager()->Clear();
  men.clear();
  SetCurrentSpellManager(nullptr);
  spells = nullptr;
  SetUnitWorldHooks(UnitWorldHooks());
  g_objects = nullptr;
}

void BM_BareSetPosition300(benchmark::State& state) { Run(state, Mode::kBare); }
BENCHMARK(BM_BareSetPosition300);
void BM_FollowLookupsAndPlacements300(benchmark::State& state) { Run(state, Mode::kLookups); }
BENCHMARK(BM_FollowLookupsAndPlacements300);
void BM_AIManagerFollow300(benchmark::State& state) { Run(state, Mode::kManager); }
BENCHMARK(BM_AIManagerFollow300);

}  // namespace aimanagerbench
