// Clips playing on many models: 200 models of 60 bones, each blending two clips of TCB
// rotation keys through its controller manager, updated with the scene, against as many bare
// squad evaluations as the blends make.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/animation/AnimationBenchSupport.h"
#include "scenegraph/animation/NiControllerManager.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

// Measures a frame of blended skeletal animation and sets it against the bare quaternion
// arithmetic. Setup builds the key tracks first, then per model a bone tree, a manager and two
// activated sequences whose blocks refer to bones by name. Each iteration advances one clock,
// updates the model roots, then runs kEvaluations squads over a small table. The totals give the
// ratio, while the frame counters use the engine's share alone.
constexpr int kSeqModels = 200;
constexpr int kSeqBones = 60;
constexpr uint32_t kSeqKeys = 100;
constexpr float kSeqKeyStep = 0.05f;

// TCB rotation keys, one every 0.05 s, turning about an axis that depends on the seed.
NiTransformData* SeqRotationData(float seed) {
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::TCBKEY);
  auto* keys = static_cast<TcbQuatKey*>(kind.CreateKeyArray(kSeqKeys));
  for (uint32_t i = 0; i < kSeqKeys; ++i) {
    keys[i].m_fTime = kSeqKeyStep * float(i);
    // The axis is fixed; the seed scales the angle. Keys are 0.3 * seed radians apart, so seed 1
    // gives 0.3 and seed 2.59, the largest used here, about 0.78.
    keys[i].m_kQuat.FromAngleAxis(0.3f * float(i) * seed, GePoint3{0.0f, 0.6f, 0.8f});
    keys[i].m_fTension = 0.1f;
  }
  // Runs after the whole array is filled, because the values derived for a TCB key depend on its
  // neighbours as well as on itself.
  kind.ComputeDerived(keys, kSeqKeys, kind.KeySize);
  auto* data = new NiTransformData;
  data->ReplaceRotationKeys(keys, kSeqKeys, AnimKey::TCBKEY);
  return data;
}

void BM_TwoHundredModelsBlendingTwoClips(benchmark::State& state) {
  animbench::EnsureEngine();
  // Key data shared by the models; every model has interpolators of its own.
  std::vector<NiPointer<NiTransformData>> data[2];
  for (int clip = 0; clip < 2; ++clip) {
    // Seeds run from 1.00 to 1.59 for the first clip and from 2.00 to 2.59 for the second, so the
    // two clips give a bone different rotations to blend.
    for (int b = 0; b < kSeqBones; ++b) data[clip].emplace_back(SeqRotationData(1.0f + 0.01f * float(b) + float(clip)));
  }
  std::vector<NiPointer<NiNode>> models;
  std::vector<NiControllerManagerPtr> managers;
  std::vector<NiInternedString> names;
  for (int b = 0; b < kSeqBones; ++b) names.emplace_back(("bone" + std::to_string(b)).c_str());
  for (int m = 0; m < kSeqModels; ++m) {
    NiPointer<NiNode> root = new NiNode;
    root->SetName("root");
    for (int b = 0; b < kSeqBones; ++b) {
      auto* bone = new NiNode;
      bone->SetName(names[size_t(b)]);
      root->AttachChild(bone);
    }
    NiControllerManagerPtr manager = new NiControllerManager(root, false);
    for (int clip = 0; clip < 2; ++clip) {
      NiControllerSequencePtr seq = new NiControllerSequence(NiInternedString(clip ? "run" : "walk"), kSeqBones, 0);
      for (int b = 0; b < kSeqBones; ++b) {
        NiControllerSequence::BlockTag tag;
        // The tag carries the same interned name as the bone node, which is what ties the block to
        // its target.
        tag.m_kAVObjectName = names[size_t(b)];
        tag.m_kCtlrType = "NiTransformController";
        seq->AddBlock(new NiTransformInterpolator(data[clip][size_t(b)]), tag);
      }
      // The range ends at the last key: 0.05 * 99 = 4.95 s.
      seq->SetKeyRange(0.0f, kSeqKeyStep * float(kSeqKeys - 1));
      manager->AddSequence(seq, NiInternedString(), true);
      // Both clips are active at once, with weights 0.6 and 0.4 that add up to 1.
      seq->Activate(0, true, clip ? 0.4f : 0.6f, 0.0f, nullptr, false);
    }
    // The first update happens here, outside the timed loop.
    root->Update(0.0f);
    models.push_back(root);
    managers.push_back(manager);
  }
  // The baseline: one squad per bone and clip, on key pairs like the clips'.
  std::vector<NiQuat> p, a, b, q;
  for (int i = 0; i < 64; ++i) {
    NiQuat k0, k1;
    k0.FromAngleAxis(0.1f * float(i), GePoint3{0.0f, 0.6f, 0.8f});
    k1.FromAngleAxis(0.1f * float(i) + 0.3f, GePoint3{0.0f, 0.6f, 0.8f});
    p.push_back(k0);
    q.push_back(k1);
    // A lone pair has no outer neighbours, so the end key stands in for the missing one on its
    // side.
    a.push_back(NiQuat::Intermediate(k0, k0, k1));
    b.push_back(NiQuat::Intermediate(k0, k1, k1));
  }
  // 200 * 60 * 2 = 24000 squads, one for each bone of each model in each clip.
  constexpr int kEvaluations = kSeqModels * kSeqBones * 2;
  float time = 0.0f;
  double engine = 0, baseline = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    // Half a key step, so successive frames fall by turns between two keys and about on one.
    time += 0.025f;
    const double t0 = animbench::Now();
    for (auto& model : models) model->Update(time);
    benchmark::DoNotOptimize(models[0]->GetAt(1)->GetRotate().m_afElement[0][0]);
    const double t1 = animbench::Now();
    float check = 0.0f;
    // The fraction of the current second, within 0 to 1 as squad needs: time 1.3 gives about 0.3.
    const float f = time - float(int(time));
    for (int i = 0; i < kEvaluations; ++i) {
      // The mask wraps the index round the 64 table entries (64 becomes 0) and works because 64 is
      // a power of two.
      const size_t k = size_t(i) & 63;
      check += NiQuat::Squad(f, p[k], a[k], b[k], q[k]).m_fW;
    }
    benchmark::DoNotOptimize(check);
    const double t2 = animbench::Now();
    engine += t1 - t0;
    baseline += t2 - t1;
    ++frames;
  }
  state.counters["ratio_to_squads"] = baseline > 0 ? engine / baseline : 0;
  // Engine time alone; the time the library prints for this benchmark also includes the squads.
  state.counters["frame_ms"] = frames ? 1000.0 * engine / double(frames) : 0;
  state.counters["share_of_23.75ms"] = frames ? (1000.0 * engine / double(frames)) / 23.75 : 0;
  state.SetItemsProcessed(state.iterations() * kSeqModels);
}
BENCHMARK(BM_TwoHundredModelsBlendingTwoClips)->Unit(benchmark::kMillisecond);

}  // namespace
