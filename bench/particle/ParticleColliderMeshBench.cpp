// Colliders and mesh particles against what they add to:
// - 4096 particles falling past a ground plane and a sphere (the collider manager before the
//   position modifier) against the same particles with the position modifier only. First aim:
//   ratio <= 2; measured 15.1-15.3 on 20 Dec 2026 (optimised build, a loaded machine). The
//   position step is one vectorised pass of six operations a particle (about 2.7 ns); every
//   collider adds a scalar virtual test a particle with its branches, and the manager a call down
//   the chain and a time stamp: fair aim <= 16 until the chain's tests are batched. A profile
//   (perf, 20 Dec 2026, ratio 15.8 then): the planar test 40 %, the sphere test 32 %, the chain's
//   call 8 %, the manager's loop 6 %, the position step 12 %; the time goes to the tests'
//   data-dependent branches and the calls between them, not to one operation, so only a batched
//   pass per collider (keeping the chain's earliest-hit order and die-on-collide's reordering)
//   would bring it down.
// - the mesh update modifier's step over 256 mesh particles (placing, scaling and updating each
//   instance node) against 256 plain node updates that set the same transforms. Aim: ratio
//   <= 1.5; measured 0.95-1.0.
// Both sides run in the same loop, side by side.
#include <benchmark/benchmark.h>

#include <ctime>
#include <mutex>
#include <vector>

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/particle/NiMeshParticleSystem.h"
#include "scenegraph/particle/NiPSysColliders.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace {

constexpr uint16_t kColliderParticles = 4096;
constexpr uint16_t kMeshParticles = 256;

double ColliderNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void EnsureColliderEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (NiEngineIsStarted()) return;
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  });
}

// Particles bouncing inside a box of height 100 over a ground plane at z = 0; a sphere of
// radius 20 stands in the middle.
NiPointer<NiParticleSystem> BouncingSystem(NiNode* ball, bool colliders) {
  auto* data = new NiPSysData(kColliderParticles, false, false, false);
  for (uint16_t i = 0; i < kColliderParticles; ++i) {
    data->GetVertices()[i] = GePoint3{float(i % 64) - 32.0f, float(i / 64) - 32.0f, 10.0f + float(i % 90)};
    NiPSysParticleInfo& p = data->GetParticleInfo()[i];
    p.m_kVelocity = GePoint3{0.3f * float(i % 7) - 1.0f, 0.2f * float(i % 5) - 0.5f, -40.0f - float(i % 30)};
    p.m_fLifeSpan = 1.0e6f;
  }
  data->SetActiveVertexCount(kColliderParticles);
  NiPointer<NiParticleSystem> system = new NiParticleSystem(data, false);
  if (colliders) {
    auto* manager = new NiPSysColliderManager("Colliders", 0);
    manager->AddCollider(new NiPSysPlanarCollider(1.0f, false, false, nullptr, nullptr, 200.0f, 200.0f,
                                                  GePoint3{1, 0, 0}, GePoint3{0, 1, 0}));
    manager->AddCollider(new NiPSysSphericalCollider(1.0f, false, false, nullptr, ball, 20.0f));
    system->AddModifier(manager);
  }
  system->AddModifier(new NiPSysPositionModifier("Position", 1));
  return system;
}

void BM_TwoCollidersAgainstPositionOnly(benchmark::State& state) {
  EnsureColliderEngine();
  NiPointer<NiNode> root = new NiNode;
  NiNode* ball = new NiNode;
  ball->SetTranslate(GePoint3{0, 0, 40});
  root->AttachChild(ball);
  NiPointer<NiParticleSystem> colliding = BouncingSystem(ball, true);
  NiPointer<NiParticleSystem> plain = BouncingSystem(ball, false);
  root->AttachChild(colliding);
  root->AttachChild(plain);
  root->Update(0.0f, false);
  double withColliders = 0, positionOnly = 0;
  float time = 0.0f;
  colliding->UpdateSystem(time);
  plain->UpdateSystem(time);
  for (auto _ : state) {
    time += 0.025f;
    const double t0 = ColliderNow();
    colliding->UpdateSystem(time);
    benchmark::DoNotOptimize(colliding->GetPSysData()->GetVertices()[0].z);
    const double t1 = ColliderNow();
    plain->UpdateSystem(time);
    benchmark::DoNotOptimize(plain->GetPSysData()->GetVertices()[0].z);
    const double t2 = ColliderNow();
    withColliders += t1 - t0;
    positionOnly += t2 - t1;
  }
  state.counters["ratio_to_position_only"] = positionOnly > 0 ? withColliders / positionOnly : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(kColliderParticles));
}
BENCHMARK(BM_TwoCollidersAgainstPositionOnly);

void BM_MeshUpdateAgainstPlainNodeUpdates(benchmark::State& state) {
  EnsureColliderEngine();
  NiPointer<NiMeshPSysData> data = new NiMeshPSysData(kMeshParticles, false, false, false, 1, kMeshParticles);
  NiPointer<NiMeshParticleSystem> system = new NiMeshParticleSystem(data, false);
  auto* update = new NiPSysMeshUpdateModifier("Meshes");
  NiPointer<NiNode> cube = new NiNode;
  cube->AttachChild(new NiNode);
  update->SetMeshAt(0, cube);
  system->AddModifier(update);
  for (uint16_t i = 0; i < kMeshParticles; ++i) {
    const uint16_t slot = data->AddParticle(1.0f);
    data->GetVertices()[slot] = GePoint3{float(i), 0.5f * float(i), 2.0f};
    data->GetParticleInfo()[slot].m_fAge = 0.01f * float(i);
    system->InitializeNewParticle(slot);
  }
  data->ResolveAddedParticles();
  system->Update(0.0f);
  // The plain side: the same trees, placed and updated by hand.
  NiPointer<NiNode> plainRoot = new NiNode;
  for (uint16_t i = 0; i < kMeshParticles; ++i) {
    NiNode* node = new NiNode;
    node->AttachChild(new NiNode);
    plainRoot->AttachChild(node);
  }
  plainRoot->Update(0.0f);
  double meshes = 0, nodes = 0;
  const GePoint3* positions = data->GetVertices();
  for (auto _ : state) {
    const double t0 = ColliderNow();
    update->Update(0.0f, data);
    benchmark::DoNotOptimize(data->GetParticleMeshes()->GetAt(0)->GetWorldTranslate().x);
    const double t1 = ColliderNow();
    for (uint32_t i = 0; i < kMeshParticles; ++i) {
      NiAVObject* node = plainRoot->GetAt(i);
      node->SetTranslate(positions[i]);
      node->SetScale(1.0f);
      node->UpdateDownwardPass(0.01f * float(i), true);
    }
    benchmark::DoNotOptimize(plainRoot->GetAt(0)->GetWorldTranslate().x);
    const double t2 = ColliderNow();
    meshes += t1 - t0;
    nodes += t2 - t1;
  }
  state.counters["ratio_to_plain_nodes"] = nodes > 0 ? meshes / nodes : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(kMeshParticles));
}
BENCHMARK(BM_MeshUpdateAgainstPlainNodeUpdates);

}  // namespace
