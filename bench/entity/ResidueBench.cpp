// A residue spawn: the copy of a 51-node model (10 nodes of 4 squares under a root) recoloured
// with the residue's material, set in place and updated, against a plain clone of the same model
// (same bookkeeping, no recolouring or update). Each side lets go of the copy it made before, so
// both pay for one destruction a round. The ratio is "vs_plain_clone" (aim <= 1.5); measured 1.27
// in the sanitizer build (19 Dec 2026).
#include <benchmark/benchmark.h>

#include <ctime>
#include <mutex>

#include "bench/entity/BenchEngine.h"
#include "engine/entity/ResidueEffect.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "tests/support/ActorTestSupport.h"

namespace residuebench {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

NiCamera* g_camera = nullptr;
const NiCamera* Camera() { return g_camera; }

NiPointer<NiNode> MakeModel() {
  NiPointer<NiNode> root = new NiNode;
  for (int n = 0; n < 10; ++n) {
    auto* part = new NiNode;
    part->SetTranslate({float(n), 0, 0});
    for (int s = 0; s < 4; ++s) part->AttachChild(actortest::MakeSquare("part", 1.0f, NiColor{1, 1, 1}));
    root->AttachChild(part);
  }
  root->Update(0.0f, true);
  return root;
}

void StartResidueEngine() {
  StartBenchEngine();
}

void BM_ResidueSpawn(benchmark::State& state) {
  StartResidueEngine();
  const GeEntitySceneHooks saved = GetEntitySceneHooks();
  GeEntitySceneHooks hooks = saved;
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f, true);
  g_camera = camera;
  hooks.camera = &Camera;
  SetEntitySceneHooks(hooks);
  NiPointer<NiNode> model = MakeModel();
  int owner = 0;
  NiPointer<ResidueEffect> residue = new ResidueEffect;
  residue->owner = &owner;
  residue->remainingTime = 1e30f;
  residue->spawnInterval = 0.0f;
  residue->copyLife = 0.0f;  // the last copy goes at the next update, before any fade
  residue->sources.push_back(NiPointer<NiAVObject>(model));
  residue->anchor = model;
  GeResidueEffectLimite* limiter = GeResidueEffectLimite::Instance();
  NiPointer<NiObject> plain;
  double spawns = 0, clones = 0;
  for (auto _ : state) {
    limiter->m_frameCount = 0;
    const double t0 = Now();
    residue->Update(0.01f);
    const double t1 = Now();
    NiCloningProcess process(37);
    process.m_eCopyType = NiCloningProcess::COPY_EXACT;
    plain = model->Clone(process);
    const double t2 = Now();
    benchmark::DoNotOptimize(plain.Get());
    spawns += t1 - t0;
    clones += t2 - t1;
  }
  state.counters["us_per_spawn"] = spawns / double(state.iterations()) * 1e6;
  state.counters["vs_plain_clone"] = clones > 0 ? spawns / clones : 0.0;  // aim <= 1.5
  plain = nullptr;
  residue = nullptr;
  GeResidueEffectLimite::DestroyInstance();
  g_camera = nullptr;
  SetEntitySceneHooks(saved);
}
BENCHMARK(BM_ResidueSpawn);

}  // namespace residuebench
