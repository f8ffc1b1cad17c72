// Actors: 200 actor managers with a main sequence, a layer and four notifications each, updated
// with their models every frame, against the same models playing the same clips through their
// controller managers alone; and a binary KFM file of 200 sequences read by the KFM tool, against
// reading its bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/animation/AnimationBenchSupport.h"
#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "scenegraph/core/stream/NiFile.h"
#include "tests/support/KfmWriter.h"
#include "tests/support/PlatformTempDir.h"

namespace {

// Each benchmark here times two workloads back to back inside one iteration, adds up the two spans
// separately and reports their quotient as a counter. The framework's own time per iteration
// covers both halves, so the counter is the figure that compares them. The actor benchmark builds
// two separate sets of models over shared names, key data and one tool, then advances both with
// the same clock value each frame. The KFM benchmark writes its file once, then opens it twice per
// iteration, first through the tool and then as plain bytes.
constexpr int kActors = 200;
constexpr int kActorBones = 20;

// One instance on the benchmark's stack serves all the actors, which are given its address, so it
// has to outlive them. The counter gives the callbacks a visible result.
class CountingOwner : public NiActorManager::CallbackObject {
public:
  void AnimActivated(NiActorManager*, int32_t, float, float) override { ++count; }
  void AnimDeactivated(NiActorManager*, int32_t, float, float) override { ++count; }
  void TextKeyEvent(NiActorManager*, int32_t, const NiInternedString&, const NiActorManager::TextKeyMatcher*, float,
                    float) override {
    ++count;
  }
  void EndOfSequence(NiActorManager*, int32_t, float, float) override { ++count; }
  int64_t count = 0;
};

// Positions run along x by seed per key: with seed 2, key 19 lies at time 1.9 and (38, 0, 1). The
// result is a bare new object that the caller must put in a smart pointer.
NiTransformData* ActorMoveData(float seed) {
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY);
  auto* keys = static_cast<Point3Key*>(kind.CreateKeyArray(20));
  for (uint32_t i = 0; i < 20; ++i) {
    keys[i].m_fTime = 0.1f * float(i);
    keys[i].m_kValue = GePoint3{seed * float(i), 0.0f, 1.0f};
  }
  auto* data = new NiTransformData;
  data->ReplacePositionKeys(keys, 20, AnimKey::LINKEY);
  return data;
}

// Copies share the same nodes and sequences, since the members are smart pointers. clips[0] is
// walk and clips[1] is wave.
struct ActorModel {
  NiPointer<NiNode> root;
  std::vector<NiControllerSequencePtr> clips;
};

// Scene > Bip01 > bones, with a walk and a wave clip (text keys "hit" and "end").
ActorModel MakeActorModel(const std::vector<NiInternedString>& names, const std::vector<NiPointer<NiTransformData>>& data) {
  ActorModel m;
  m.root = new NiNode;
  m.root->SetName("Scene");
  auto* bip = new NiNode;
  bip->SetName("Bip01");
  m.root->AttachChild(bip);
  for (int b = 0; b < kActorBones; ++b) {
    auto* bone = new NiNode;
    bone->SetName(names[size_t(b)]);
    bip->AttachChild(bone);
  }
  for (int c = 0; c < 2; ++c) {
    NiControllerSequencePtr seq = new NiControllerSequence(NiInternedString(c ? "wave" : "walk"), kActorBones, 0);
    // Walk drives bones 0 to 19 and wave just 10 to 19, so the layer overlaps the main sequence on
    // ten bones.
    for (int b = c ? kActorBones / 2 : 0; b < kActorBones; ++b) {
      NiControllerSequence::BlockTag tag;
      // The tag carries the same string as the bone's name, which ties the block to its node.
      tag.m_kAVObjectName = names[size_t(b)];
      tag.m_kCtlrType = "NiTransformController";
      // Each block gets its own interpolator, while the key data is shared by every model.
      seq->AddBlock(new NiTransformInterpolator(data[size_t(c)]), tag);
    }
    // The range ends at the last position key, 19 x 0.1 s, where the "end" text key also sits.
    seq->SetKeyRange(0.0f, 1.9f);
    seq->SetTextKeys(new NiTextKeyExtraData({{0.7f, NiInternedString("hit")}, {1.9f, NiInternedString("end")}}));
    m.clips.push_back(seq);
  }
  return m;
}

void BM_TwoHundredActorsWithLayersAndCallbacks(benchmark::State& state) {
  animbench::EnsureEngine();
  NiSceneRegisterClasses();
  std::vector<NiInternedString> names;
  for (int b = 0; b < kActorBones; ++b) names.emplace_back(("bone" + std::to_string(b)).c_str());
  const std::vector<NiPointer<NiTransformData>> data = {ActorMoveData(1.0f), ActorMoveData(2.0f)};
  NiKFMToolPtr tool = new NiKFMTool();
  tool->SetModelRoot("Bip01");
  // Codes 1 and 2 must agree with the ones the actors pass to ChangeSequence and the activation
  // calls below.
  tool->AddSequence(1, "walk.kf", 0);
  tool->AddSequence(2, "wave.kf", 0);
  CountingOwner owner;

  std::vector<ActorModel> bare;
  std::vector<NiControllerManagerPtr> bareManagers;
  std::vector<NiActorManagerPtr> actors;
  for (int i = 0; i < kActors; ++i) {
    ActorModel m = MakeActorModel(names, data);
    // GetAt(0) is Bip01, the root's sole child and the node the tool names as model root.
    NiControllerManagerPtr cm = new NiControllerManager(m.root->GetAt(0), false);
    for (int c = 0; c < 2; ++c) {
      cm->AddSequence(m.clips[size_t(c)], NiInternedString(), true);
      m.clips[size_t(c)]->Activate(int8_t(c), true, 1.0f, 0.0f, nullptr, false);
    }
    bare.push_back(m);
    bareManagers.push_back(cm);

    // A second model, so that neither side updates nodes the other has already moved.
    ActorModel a = MakeActorModel(names, data);
    NiActorManagerPtr actor = NiActorManager::Create(tool, "bench.kfm", false, false, nullptr);
    actor->LoadModelRoot(a.root);
    actor->ChangeSequence(1, a.clips[0]);
    actor->ChangeSequence(2, a.clips[1]);
    actor->SetCallbackObject(&owner);
    // The counter is not reset before the timed loop, so notifications raised during set-up from
    // here on are included in the reported total.
    actor->RegisterCallback(NiActorManager::ANIM_ACTIVATED, NiActorManager::ANY_EVENT_CODE, nullptr);
    actor->RegisterCallback(NiActorManager::ANIM_DEACTIVATED, NiActorManager::ANY_EVENT_CODE, nullptr);
    actor->RegisterCallback(NiActorManager::END_OF_SEQUENCE, NiActorManager::ANY_EVENT_CODE, nullptr);
    actor->RegisterTextKeyCallback(NiActorManager::TEXT_KEY_EVENT, NiActorManager::ANY_EVENT_CODE, "hit");
    // The main sequence is targeted and taken through one update at time 0 before the layer is
    // activated over it.
    actor->SetTargetSequence(1);
    actor->Update(0.0f);
    actor->ActivateSequence(2, 1, true, 1.0f, 0.0f, -2);
    actors.push_back(actor);
  }
  float time = 0.0f;
  double withActors = 0, baseline = 0;
  for (auto _ : state) {
    // Time carries on across iterations instead of restarting; the 1.9 s clip range is passed
    // after about 76 frames.
    time += 0.025f;
    const double t0 = animbench::Now();
    for (ActorModel& m : bare) m.root->Update(time);
    const double t1 = animbench::Now();
    for (NiActorManagerPtr& actor : actors) {
      actor->Update(time);
      // The baseline makes this root update too, so the ratio shows what the actor's own update
      // adds; 1 would mean nothing.
      actor->GetNIFRoot()->Update(time);
    }
    const double t2 = animbench::Now();
    benchmark::DoNotOptimize(owner.count);
    baseline += t1 - t0;
    withActors += t2 - t1;
  }
  state.counters["ratio_to_controller_managers"] = baseline > 0 ? withActors / baseline : 0;
  state.counters["notifications"] = double(owner.count);
  state.SetItemsProcessed(state.iterations() * kActors);
  // Releases the actors while their callback object still exists and before the classes are
  // unregistered.
  actors.clear();
  NiSceneUnregisterClasses();
}
BENCHMARK(BM_TwoHundredActorsWithLayersAndCallbacks)->Unit(benchmark::kMillisecond);

void BM_BinaryKfmOfTwoHundredSequences(benchmark::State& state) {
  animbench::EnsureEngine();
  TempDir dir;
  kfmtest::KfmFile f;
  f.model = "actor\\body.nif";
  f.root = "Bip01";
  for (uint32_t code = 0; code < 200; ++code) {
    kfmtest::KfmSequence s{code, "actor\\clip" + std::to_string(code) + ".kf", 0, {}};
    // Targets wrap round so that each names an existing sequence: code 199 leads to 0 and 1. That
    // makes 400 transitions, half of them with a text key pair.
    s.transitions.push_back({(code + 1) % 200, 0, 0.25f, {{"end", "start"}}, {}});
    s.transitions.push_back({(code + 2) % 200, 4, 0, {}, {}});
    f.sequences.push_back(s);
  }
  f.groups.push_back({1, "upper", {{3, 1, 1.0f, 0.1f, 0.1f, -2}}});
  const std::string bytes = kfmtest::WriteBinaryKfm(f);
  TempDir::Write("bench.kfm", bytes);
  // Allocated ahead of the loop, so the baseline pays for opening, reading and closing but not for
  // memory.
  std::vector<char> buffer(bytes.size());
  double reading = 0, raw = 0;
  for (auto _ : state) {
    const double t0 = animbench::Now();
    NiKFMToolPtr tool = new NiKFMTool();
    benchmark::DoNotOptimize(tool->LoadFile("bench.kfm"));
    // Dropping the reference before the clock is read puts the tool's destruction inside the
    // measured span, as the file's deletion is in the other half.
    tool = nullptr;
    const double t1 = animbench::Now();
    NiFile* file = NiFile::Create("bench.kfm", NiFile::READ_ONLY, 32768);
    const uint32_t one = 1;
    benchmark::DoNotOptimize(file->BinaryRead(buffer.data(), uint32_t(buffer.size()), &one, 1));
    delete file;
    const double t2 = animbench::Now();
    reading += t1 - t0;
    raw += t2 - t1;
  }
  state.counters["ratio_to_reading_bytes"] = raw > 0 ? reading / raw : 0;
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_BinaryKfmOfTwoHundredSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
