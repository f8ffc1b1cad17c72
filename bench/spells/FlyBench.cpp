// One frame of 1000 homing flights with decaying side swings (UCinematicController::Update), against
// the same vector arithmetic written inline (aim: at most 2 times). The targets stand still and
// are found without allocating.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <cmath>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "tests/support/EngineMemory.h"

namespace flybench {

// Times a frame of 1000 flights twice: once through the fly controllers and their target manager,
// once as plain arithmetic on Flight structs. Both use the same speed, time step and distant
// target. The controller run sets up its flights and gives each a first update before timing
// starts, and it must uninstall its local target manager before returning.
constexpr int kFlights = 1000;
constexpr float kDt = 1.0f / 60.0f;

class StillTarget : public CCMTControllerTargetIntf {
public:
  bool GetPosition(GePoint3& out, float heightOffset) override {
    // At 300 units a second a flight covers 5 units a frame, so from the origin it needs about
    // 200,000 frames to get here.
    out = GePoint3{1.0e6f, 0.0f, heightOffset};
    return true;
  }
  GePoint3 GetFacing() override { return GePoint3{1.0f, 0.0f, 0.0f}; }
};

class StillTargets : public CCMTControllerTargetManager {
public:
  // The id is ignored and one shared target is returned, so a look-up costs only a pointer copy.
  NiPointer<CCMTControllerTargetIntf> FindTarget(uint64_t) override { return target; }
  NiPointer<CCMTControllerTargetIntf> target = new StillTarget;
};

void BM_FlyControllerUpdate(benchmark::State& state) {
  StartEngineMemory();
  StillTargets targets;
  SetCtrlTargetManager(&targets);
  // A fixed seed makes any rand() draws repeat from run to run.
  srand(5);
  FlyParams params;
  params.Speed = 300.0f;
  params.FlyKind = 2;
  params.MinAmplitude = 50.0f;
  params.MaxAmplitude = 150.0f;
  std::vector<NiPointer<UCinematicDataInstance>> instances;
  std::vector<NiPointer<UCinematicFlyTrackController>> flights;
  for (int i = 0; i < kFlights; ++i) {
    NiPointer<UCinematicDataInstance> instance = new UCinematicDataInstance;
    NiPointer<UCinematicFlyTrackController> flight = CreateFlyController(&params);
    flight->SetParams(2, 1, GePoint3{}, GePoint3{});
    instance->AddController(flight);
    flight->Start(i);
    // Runs the first update outside the measured loop.
    flight->Update(0.0f);
    instances.push_back(instance);
    flights.push_back(flight);
  }
  float t = 0.0f;
  for (auto _ : state) {
    // Update takes the running time, not the step, so t must keep growing across iterations.
    t += kDt;
    for (const NiPointer<UCinematicFlyTrackController>& flight : flights) flight->Update(t);
    benchmark::DoNotOptimize(instances.front()->origin);
  }
  // The manager is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  SetCtrlTargetManager(nullptr);
}
BENCHMARK(BM_FlyControllerUpdate);

struct Flight {
  GePoint3 position, offset, change;
  GeMatrix3 rotation;
};

GePoint3 UnitOf(GePoint3 v) {
  v.Unitize();
  return v;
}

void BM_FlyInlineArithmetic(benchmark::State& state) {
  std::vector<Flight> flights(kFlights);
  for (int i = 0; i < kFlights; ++i) {
    flights[size_t(i)].offset = GePoint3{0.0f, float(50 + i % 100), 0.0f};
    flights[size_t(i)].change = GePoint3{0.0f, -400.0f, 0.0f};
  }
  const GePoint3 target{1.0e6f, 0.0f, 0.0f};
  const float speed = 300.0f;
  for (auto _ : state) {
    for (Flight& f : flights) {
      if (f.offset != GePoint3{}) {
        // Snaps to zero when less than one step is left, so the swing cannot pass through zero and
        // grow again. An offset of 50 shrinks by 6.67 a frame and is cleared in the eighth.
        if (f.offset.Length() / f.change.Length() < kDt) f.offset = GePoint3{};
        else f.offset += f.change * kDt;
      }
      const GePoint3 aim = target + f.offset;
      const GePoint3 dir = aim - f.position;
      // Moves only while at least one full step of 5 units remains, which prevents overshooting
      // the aim.
      if (dir.Length() / speed >= kDt) {
        f.position += UnitOf(dir) * (speed * kDt);
        // Builds the facing from the new position: z points from the aim back to the flight, x is
        // perpendicular to z and the vertical, and z cross x completes the axes.
        const GePoint3 z = UnitOf(f.position - aim);
        const GePoint3 x = GePoint3::UnitCross(GePoint3{0.0f, 0.0f, -1.0f}, z);
        f.rotation = GeMatrix3(x, GePoint3::UnitCross(z, x), z);
      }
    }
    benchmark::DoNotOptimize(flights.front().position);
  }
}
BENCHMARK(BM_FlyInlineArithmetic);

}  // namespace flybench
