// The layer kinds acting on a manual clock through a recording interface, entity module,
// effects, audio module, post-process group, camera and highlighter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/CinematicInterface.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayerKinds.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/graphics/GePostProcessGroup.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingAudioModule.h"
#include "wincrt.h"

namespace {

using Calls = std::vector<std::string>;
// All the fakes except the audio module append here, so one vector shows the order of calls across
// interface, effects, world and camera. It outlives a test, so SetUp clears it and tests clear it
// again between phases.
Calls g_log;  // interface, effect, world and camera calls in order

// The attribute lets the compiler check the arguments against the format, which plain varargs
// would not do.
std::string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(const char* format, ...) {
  // vsnprintf cuts anything longer than 255 characters, so a call line beyond that would be
  // recorded shortened.
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Calls whose text starts with prefix.
Calls Only(const char* prefix) {
  // Used where a test cares about one kind of call and not what happens around it. Searching
  // backwards from position 0 can match only at the very start of the text.
  Calls out;
  for (const std::string& call : g_log)
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  return out;
}

// A shader component that any entity can hold.
class TestShaderComponent : public GeActorShderEffectComponent {
public:
  using GeActorShderEffectComponent::GeActorShderEffectComponent;
};

// An effect that draws nothing. Most setters leave a line in g_log, while the rotation and the
// numbered values are only stored, so tests that compare the whole log do not see them and read
// the members instead.
class LayerEffect : public GeEffect {
public:
  LayerEffect() = default;
  bool Load(const Desc&, bool) override { return true; }
  void SetVisible(bool on) override {
    // The base class still gets the flag, so the entity's own visibility state stays in step with
    // the logged one.
    GeEntity::SetVisible(on);
    g_log.push_back(Text("fx visible %d", on));
  }
  // Both stored and logged: the placement test compares the stored point with a tolerance, the
  // decal test compares the printed text.
  void SetPosition(const GePoint3& p) override {
    position = p;
    g_log.push_back(Text("fx at %g %g %g", p.x, p.y, p.z));
  }
  void SetRotation(const GeMatrix3& m) override { rotation = m; }
  void SetScale(float s) override { g_log.push_back(Text("fx scale %g", s)); }
  void SetSpeed(float s) override { g_log.push_back(Text("fx speed %g", s)); }
  void SetFollowFlags(uint8_t a, uint8_t b, uint8_t c) override { g_log.push_back(Text("fx follow %d%d%d", a, b, c)); }
  void SetFollowScale(uint8_t on) override { g_log.push_back(Text("fx follow scale %d", on)); }
  void SetFollowPosition(uint8_t on) override { g_log.push_back(Text("fx follow position %d", on)); }
  void SetFollowRotation(uint8_t on) override { g_log.push_back(Text("fx follow rotation %d", on)); }
  void SetStreakScale(float s) override { g_log.push_back(Text("fx particles %g", s)); }
  void SetAlpha(float a) override { g_log.push_back(Text("fx alpha %g", a)); }
  void SetReplaceTexture(const char* name) override { g_log.push_back(std::string("fx texture ") + name); }
  void SetTextureTranslate(float u, float v) override { g_log.push_back(Text("fx uv %g %g", u, v)); }
  void SetValue(int32_t which, float value) override { values[which] = value; }
  // A slot that was not set reads as 0, so a test expecting 200 or 10 there proves that the layer
  // wrote it.
  float GetValue(int32_t which) const override {
    auto it = values.find(which);
    return it == values.end() ? 0.0f : it->second;
  }
  void SetTargetNodeName(const char* name) override { g_log.push_back(std::string("fx start bone ") + name); }
  void SetEndTargetNodeName(const char* name) override { g_log.push_back(std::string("fx end bone ") + name); }
  void Stop() override { g_log.push_back("fx fade"); }
  int32_t GetState() const override { return state; }
  // The index is ignored and both outputs are written even when the answer is false, so a caller
  // has to go by the return value.
  bool GetAnimationInfo(int32_t, bool& loops, float& length) const override {
    loops = rangeLoops;
    length = rangeLength;
    return hasRange;
  }
  // Every non-empty name finds the same node, so a test chooses between "bone found" and "bone
  // missing" through the node member alone.
  NiAVObject* FindTargetSubNode(const char* name) override { return node && name && *name ? node.Get() : nullptr; }
  GeActorShderEffectComponent* GetShaderEffectComponent() override { return &shader; }

  GePoint3 position;
  GeMatrix3 rotation;
  std::map<int32_t, float> values;
  int32_t state = 0;
  bool hasRange = false, rangeLoops = false;
  float rangeLength = 0.0f;
  NiPointer<NiNode> node;
  // The component is built with a pointer to the effect that contains it, so it must not outlive
  // that effect.
  TestShaderComponent shader{this};
};

// Effects made by the entity module: their kind and file.
struct MadeEffect {
  int32_t kind;
  std::string file;
  // Holds a different field for each kind: the shared-model option for a NIF, the streak factor
  // for particles, the scale for a decal and the period for a model chain. It stays 0 for a plain
  // chain.
  float value;
  // This reference keeps the effect alive after its layer lets go, so tests can still inspect it.
  // A count of 1 therefore means that the layer released everything it held.
  NiPointer<LayerEffect> effect;
};

// Builds LayerEffects in place of real ones and remembers each with the file it was asked for.
// Effects pile up over a whole test unless the test clears the vector.
class LayerEntityModule : public GeEntityModule {
public:
  bool Init() override { return true; }
  GeActor* CreateActor(const GeActor::Desc&, uint8_t, uint8_t) override { return nullptr; }
  GeEntityPtr CreateEffect(const GeEffect::Desc& desc, uint8_t) override {
    if (fail) return {};
    MadeEffect made{desc.GetKind(), "", 0.0f, new LayerEffect};
    // The description's dynamic type decides which fields are recorded. A type matching none of
    // the branches keeps an empty file and the value 0.
    if (auto* nif = dynamic_cast<const GeEffect::NifDesc*>(&desc)) {
      made.file = nif->modelFile;
      made.value = nif->sharedModel;
    } else if (auto* particle = dynamic_cast<const GeEffect::NifParticleDesc*>(&desc)) {
      made.file = particle->modelFile;
      made.value = particle->streakFactor;
    } else if (auto* decal = dynamic_cast<const GeEffect::DecalDesc*>(&desc)) {
      made.file = decal->textureFile;
      made.value = decal->scale;
    } else if (auto* chain = dynamic_cast<const GeEffect::ChainwaveDesc*>(&desc)) {
      // The bar keeps the two names apart, so a chain with only a first texture is recorded as
      // "Beam.dds|".
      made.file = chain->firstTexture + "|" + chain->secondTexture;
    } else if (auto* model = dynamic_cast<const GeEffect::NifChainwaveDesc*>(&desc)) {
      made.file = model->firstTexture + "|" + model->modelFile + "|" + model->secondTexture;
      made.value = model->period;
    }
    // The node and range are copied at creation, so a test has to set them on the module before
    // the effect is made. Later changes do not reach existing effects.
    if (made.effect->node == nullptr) made.effect->node = node;
    made.effect->hasRange = range.has;
    made.effect->rangeLoops = range.loops;
    made.effect->rangeLength = range.length;
    // Logged before the pointer is returned, so "create" comes ahead of every call the layer makes
    // on the new effect.
    g_log.push_back(Text("create %d %s", made.kind, made.file.c_str()));
    effects.push_back(made);
    return GeEntityPtr(made.effect.Get());
  }
  NiPointer<NiTexture> GetTexture(const char*) override { return nullptr; }
  bool HasHandle(uint32_t) override { return false; }
  bool IsActorAlive(const GeActor*) override { return false; }
  // Any path yields a fresh empty node, so loading succeeds and only the logged path tells which
  // model was wanted.
  NiPointer<NiAVObject> LoadModel(const char* path) override {
    g_log.push_back(std::string("load ") + path);
    return new NiNode;
  }
  GeActor* GetActorByHandle(uint32_t) override { return nullptr; }
  uint32_t GetActorHandle(const GeActor*) override { return 0; }

  LayerEffect* Last() { return effects.empty() ? nullptr : effects.back().effect.Get(); }

  std::vector<MadeEffect> effects;
  NiPointer<NiNode> node;
  struct {
    bool has = false, loops = false;
    float length = 0.0f;
  } range;
  bool fail = false;
};

// Lengths and kinds of sound events from a table; 3-D moves recorded.
class TableAudioModule : public RecordingAudioModule {
public:
  // An event missing from the table returns false and leaves both outputs untouched. Listed events
  // are reported as not endless.
  bool GetEventLength(const char* path, int32_t& lengthMs, bool& endless) override {
    auto it = lengths.find(path);
    if (it == lengths.end()) return false;
    lengthMs = it->second;
    endless = false;
    return true;
  }
  // Events listed in positioned answer 16 and the others 8. The sound test expects "play3d" and
  // moves for the first sort and a plain "play" for the second.
  uint32_t GetEventMode(const char* path) override { return positioned.count(path) ? 16 : 8; }
  bool SetEvent3DPosition(float dt, int32_t id, const GePoint3& p) override {
    // Goes to the audio module's own list, not to g_log, so sound calls are compared separately.
    // The line holds the id, the time step and then the point.
    calls.push_back(Text("move %d %g %g %g %g", id, dt, p.x, p.y, p.z));
    return true;
  }
  std::map<std::string, int32_t> lengths;
  std::set<std::string> positioned;
};

// Logs the seven offsets a shake can touch, so the camera test can check that stopping sets each
// of them back to 0.
class RecordingShakeCamera : public GeSceneCameraImpl {
public:
  void SetYawOffset(float v) override { g_log.push_back(Text("camera yaw %g", v)); }
  void SetPitchOffset(float v) override { g_log.push_back(Text("camera pitch %g", v)); }
  void SetRoll(float v) override { g_log.push_back(Text("camera roll %g", v)); }
  void SetDistanceOffset(float v) override { g_log.push_back(Text("camera distance %g", v)); }
  void SetForwardOffset(float v) override { g_log.push_back(Text("camera forward %g", v)); }
  void SetUpOffset(float v) override { g_log.push_back(Text("camera up %g", v)); }
  void SetRightOffset(float v) override { g_log.push_back(Text("camera right %g", v)); }
};

// Post effects that keep the values set on them by name.
class RecordingPost : public GePostProcess {
public:
  explicit RecordingPost(int32_t kind) : m_kind(kind) {}
  int32_t GetKind() const override { return m_kind; }
  // The raw bytes are kept whatever their type, so a reader must ask with the type the layer
  // wrote. A null name or null data is refused and stores nothing.
  bool SetShaderValue(const NiInternedString& name, uint32_t size, const void* data) override {
    if (!name.c_str() || !data) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    values[name.c_str()].assign(bytes, bytes + size);
    return true;
  }
  using GePostProcess::SetShaderValue;
  void SetEnabled(bool on) override { m_on = on; }
  bool IsEnabled() const override { return m_on; }
  void Render(float, NiTexture*, NiRenderTargetGroup*) override {}
  // At most size bytes of the value; false when never set.
  bool GetValue(const char* name, void* out, size_t size) const {
    const auto it = values.find(name);
    if (it == values.end()) return false;
    // Copies the smaller of the two sizes, so a stored value shorter than the request leaves the
    // rest of out as the caller initialised it.
    std::memcpy(out, it->second.data(), std::min(size, it->second.size()));
    return true;
  }
  std::map<std::string, std::vector<uint8_t>> values;

private:
  int32_t m_kind;
  bool m_on = false;
};

// Keeps at most one effect of each kind and does not drop any, so a test can look at an effect's
// state after its layer has stopped. Between cases of one test the effects and their values carry
// over.
class RecordingPostGroup : public GePostProcessGroup {
public:
  void SetEnabled(bool) override {}
  bool IsEnabled() const override { return true; }
  GePostProcess* AddEffect(int32_t kind) override {
    // Asking again for a kind returns the existing effect with its values and enabled state, not a
    // new one.
    if (GePostProcess* found = FindEffect(kind)) return found;
    // Accepted kinds are 0, 2 to 8 and 10. The others get null, so a layer asking for one of them
    // has no effect to work with.
    if (kind < 0 || kind == 1 || kind == 9 || kind > 10) return nullptr;
    effects.push_back(std::make_unique<RecordingPost>(kind));
    return effects.back().get();
  }
  void RemoveEffect(int32_t) override {}
  void SetEffectEnabled(int32_t kind, bool on) override {
    if (GePostProcess* effect = FindEffect(kind)) effect->SetEnabled(on);
  }
  bool IsEffectEnabled(int32_t kind) const override { return FindEffect(kind) && FindEffect(kind)->IsEnabled(); }
  // Returns the derived type, so tests reach GetValue without a cast while the override still fits
  // the base class.
  RecordingPost* FindEffect(int32_t kind) const override {
    for (const auto& effect : effects) {
      if (effect->GetKind() == kind) return effect.get();
    }
    return nullptr;
  }
  void BeginScene() override {}
  void Render(float) override {}
  // Held by pointer, so the addresses handed out by AddEffect stay valid when the vector grows.
  std::vector<std::unique_ptr<RecordingPost>> effects;
};

// The surroundings the layers see. The fixture registers its single world in SetUp, and tests
// steer the layers by changing the members between steps.
class TestWorld : public CinematicLayerWorld {
public:
  GeEntityModule* GetEntityModule() override { return &entity; }
  GeAudioModule* GetAudioModule() override { return &audio; }
  GePostProcessGroup* GetPostProcessGroup() override { return &post; }
  GeSceneCamera* GetSceneCamera() override { return withCamera ? &camera : nullptr; }
  int32_t GetEffectDetailLevel() override { return detail; }
  // A stand-alone projection that divides by 100 and drops the height, so (25, 75, 0) lands at
  // (0.25, 0.75) without any camera. It does not report a point as off the view.
  bool ProjectToView(const GePoint3& p, float& x, float& y) override {
    x = p.x / 100.0f;
    y = p.y / 100.0f;
    return true;
  }
  void SetHighlight(GeActor*, float r, float g, float b, float a, bool oneShot) override {
    g_log.push_back(Text("highlight %g %g %g %g %d", r, g, b, a, oneShot));
  }
  void RemoveHighlight(GeActor*) override { g_log.push_back("unhighlight"); }
  void RegisterBumpNodes(const void*, NiAVObject*) override { g_log.push_back("bump"); }

  LayerEntityModule entity;
  TableAudioModule audio;
  RecordingPostGroup post;
  RecordingShakeCamera camera;
  bool withCamera = true;
  // Above 0, so the hit gate lets other players' hits through unless a test lowers it.
  int32_t detail = 2;
};

// The caster's actor: a node answered by name, a shader component, two weapon parts.
class LayerActor : public actortest::RecordingActor {
public:
  // Knows one name only. GetNodePosition ignores its argument, so a layer that skipped this check
  // would take the known node's place for any bone.
  bool HasNode(const char* name) override { return nodeName == name; }
  GePoint3 GetNodePosition(const char*) override { return nodePosition; }
  GeActorShderEffectComponent* GetShaderEffectComponent() override { return &shader; }
  std::string nodeName;
  GePoint3 nodePosition;
  TestShaderComponent shader{this};
};

// What the interface answers.
struct Answers {
  bool localPlayer = false;
  // Far before clock 0, so a first hit is not taken for one that follows another within 0.1 s.
  float lastHit = -100.0f;
  GePoint3 position;
  int32_t refusals = 0;  // PlayAnimation refuses this many times
  bool animationLoops = false;
  float animationLength = 0.0f;
  int32_t actionState = 0;
  // Full strength. The camera test lowers it to 0.5 and to 0.
  float attenuation = 1.0f;
  bool spellFlag = false;
  std::string effectName;
  GeActor* actor = nullptr;
};
// Global because the factory function takes no arguments and so cannot hand a new interface any
// test state. SetUp resets it to the defaults.
Answers g_answers;

class LayerInterface : public CinematicInterface {
public:
  // Matches the factory signature that SetUp registers.
  static CinematicInterface* Create() { return new LayerInterface; }
  bool PlayAnimation(uint64_t id, int32_t, int32_t animation, bool& loops, float& length) override {
    // Logged before the decision, so refused attempts show up in the log as well as the successful
    // one.
    g_log.push_back(Text("play %d", animation));
    // Counts down to 0: with 2 the first two calls fail and the third succeeds. A refusal leaves
    // loops and length as the caller had them.
    if (g_answers.refusals > 0) {
      --g_answers.refusals;
      return false;
    }
    loops = g_answers.animationLoops;
    length = g_answers.animationLength;
    return true;
  }
  void StopAnimation(uint64_t, int32_t, int32_t animation) override { g_log.push_back(Text("stop animation %d", animation)); }
  void AttachEffect(uint64_t id, int32_t, GeEffect*, const char* bone, int32_t mode) override {
    // The quotes make an empty bone name visible as ''. The cast makes the id fit %llu whatever
    // type uint64_t is on the platform.
    g_log.push_back(Text("attach %llu '%s' %d", (unsigned long long)id, bone, mode));
  }
  void AttachChain(uint64_t caster, int32_t, uint64_t target, int32_t targetKind, GeEffect*, int32_t) override {
    g_log.push_back(Text("chain %llu %llu %d", (unsigned long long)caster, (unsigned long long)target, targetKind));
  }
  void DetachEffect(uint64_t id, int32_t, GeEffect*, int32_t) override {
    g_log.push_back(Text("detach %llu", (unsigned long long)id));
  }
  bool GetPosition(uint64_t, int32_t, GePoint3& out) override {
    out = g_answers.position;
    return true;
  }
  void SetColor(uint64_t, int32_t, float r, float g, float b, float a) override {
    g_log.push_back(Text("colour %g %g %g %g", r, g, b, a));
  }
  void SetOffset(uint64_t, int32_t, float x, float y, float z) override { g_log.push_back(Text("offset %g %g %g", x, y, z)); }
  void SetScale(uint64_t, int32_t, float s) override { g_log.push_back(Text("scale %g", s)); }
  void FreezeAnimation(uint64_t, int32_t, bool on) override { g_log.push_back(Text("freeze %d", on)); }
  void DeferAnimation(uint64_t, int32_t, bool on) override { g_log.push_back(Text("defer %d", on)); }
  void SetMaterialEffect(uint64_t, int32_t, NiAVObject* effect) override {
    g_log.push_back(Text("material %s", effect ? "on" : "off"));
  }
  void SetActionValue(uint64_t, uint32_t value) override { g_log.push_back(Text("action value %u", value)); }
  void SetWeaponsVisible(uint64_t, bool on) override { g_log.push_back(Text("weapons %d", on)); }
  void GetActionState(uint64_t, int32_t, int32_t& out) override { out = g_answers.actionState; }
  void RestoreActionState(uint64_t, int32_t, int32_t state) override { g_log.push_back(Text("restore %d", state)); }
  void StartTrail(uint64_t id) override { g_log.push_back(Text("trail on %llu", (unsigned long long)id)); }
  void StopTrail(uint64_t id) override { g_log.push_back(Text("trail off %llu", (unsigned long long)id)); }
  float GetShakeAttenuation(uint64_t, int32_t, float, float) override { return g_answers.attenuation; }
  bool InvolvesLocalPlayer(uint64_t, uint64_t) override { return g_answers.localPlayer; }
  void GetLastHitTime(uint64_t, float& out) override { out = g_answers.lastHit; }
  void SetLastHitTime(uint64_t, float time) override {
    // The stored answer changes too, so the next GetLastHitTime sees this hit just as it would in
    // play.
    g_answers.lastHit = time;
    g_log.push_back(Text("hit time %g", time));
  }
  void GetOwnerSpellInfo(uint64_t, int32_t&, bool& flag) override { flag = g_answers.spellFlag; }
  void GetEffectName(std::string& out, uint64_t id, uint64_t) override {
    // Appends the id it was asked about, so the name shows whether the layer passed the target
    // (Monster9) or the caster (Monster7).
    out = g_answers.effectName + Text("%llu", (unsigned long long)id);
  }
  GeActor* GetActor(uint64_t, int32_t) override { return g_answers.actor; }
};

// Makes a key of any kind at the given time. Callers push the raw pointer of the returned
// temporary, and the layer's key list takes its own reference before the temporary goes.
template <class K>
NiPointer<K> Key(float time) {
  NiPointer<K> key = new K;
  key->time = time;
  return key;
}

// Sets up the world and the interface factory for each test and plays one layer at a time through
// Play. The members below attackId are inputs that Play copies into the instance, so a test sets
// them before calling it.
class CinematicLayerKindsTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    NiGlobalStringTable::Create();  // post values go by interned name
    // The log and the answers are globals that survive from the test before.
    g_log.clear();
    g_answers = Answers{};
    SetCinematicLayerWorld(&world);
    RegisterCinematicInterfaceFactory(0, &LayerInterface::Create);
    // The shake is one shared object as well. Left alone, it would carry a former test's offsets
    // into this one.
    GetCinematicCameraShake() = CinematicCameraShake{};
  }
  void TearDown() override {
    // The instance goes first, while world and factory are still registered, so whatever its
    // layers call on release still finds them. The world is a fixture member, so its pointer has
    // to be withdrawn before the fixture is destroyed.
    instance = nullptr;
    RegisterCinematicInterfaceFactory(0, nullptr);
    SetCinematicLayerWorld(nullptr);
  }

  // An instance of caster 7 holding the layer's instance of its kind, started at clock 0.
  UCinematicLayerInstance* Play(UCinematicLayer* layer, bool start = true) {
    held.emplace_back(layer);  // layer instances do not hold their layer
    // Assigning here releases the instance of an earlier Play, so a layer pointer returned by that
    // call is no longer valid after this line.
    instance = new UCinematicDataInstance(nullptr, 7, 0, 0);
    instance->attackId = attackId;
    instance->origin = origin;
    instance->rotation = rotation;
    instance->scale = scale;
    instance->targetId = 9;
    instance->facePoint = facePoint;
    instance->SetCallback(callback);
    NiPointer<UCinematicLayerInstance> made = CreateCinematicLayerInstance(layer, instance);
    // A chain needs both of its ends, caster 7 and target 9, where other layers take only the
    // caster.
    if (auto* chain = dynamic_cast<UChainLayerInstance*>(made.Get())) chain->SetEnds(7, 9);
    else made->SetCaster(7);
    // Must follow the caster: decals and beams are already created and attached to 7 by the time
    // Play returns without starting.
    made->Init();
    instance->layers.push_back(made);
    // Passing false leaves the layer prepared but not running, so a test can inspect that state or
    // adjust the instance before starting it.
    if (start) instance->Start(0.0f);
    // A raw pointer, kept alive by the reference in instance->layers and not by the caller.
    return made;
  }

  // Members are built in the order they are declared, so this one has to stay above world. SetUp
  // runs only after all members exist, which would be too late for the camera.
  struct MemoryFirst {
    MemoryFirst() { StartEngineMemory(); }
  } memory;  // the camera allocates from engine memory
  TestWorld world;
  // Keeps the played layers until the end of the test. It is declared before instance, so it is
  // also destroyed after it.
  std::vector<NiPointer<UCinematicLayer>> held;
  NiPointer<UCinematicDataInstance> instance;
  NiPointer<UCinematicDataInstance::CallbackObject> callback;
  // No attack by default, which lets effects pass the hit gate even at detail 0.
  uint64_t attackId = kNoCinematicInstance;
  GePoint3 origin;
  GeMatrix3 rotation;
  float scale = 1.0f;
  GePoint3 facePoint;
};

// ---- events and animation

class RecordingCallback : public UCinematicDataInstance::CallbackObject {
public:
  // The target arrives as a pointer. Play sets the target to 9, so that number is expected in the
  // logged line.
  void OnEventKey(const char* name, const uint64_t* target, uint32_t a, uint32_t b, uint32_t c) override {
    g_log.push_back(Text("key %s %llu %u %u %u", name, (unsigned long long)*target, a, b, c));
  }
  void OnReleaseKey(const char* name, uint32_t a, uint32_t b, uint32_t c, uint32_t d) override {
    g_log.push_back(Text("release %s %u %u %u %u", name, a, b, c, d));
  }
};

TEST_F(CinematicLayerKindsTest, AnEventLayerFiresOnlyItsFirstKey) {
  callback = new RecordingCallback;
  // Kind 0 reports the target and the last three values, leaving out the first. Kind 3 reports all
  // four values and no target. Kind 1 reports nothing.
  const struct {
    uint32_t kind;
    Calls calls;
  } cases[] = {
      {0, {"key hit 9 2 3 4"}},
      {3, {"release hit 1 2 3 4"}},
      {1, {}},
  };
  for (const auto& c : cases) {
    g_log.clear();
    NiPointer<UEventLayer> layer = new UEventLayer;
    for (float time : {0.1f, 0.2f, 0.3f}) {
      NiPointer<UEventKeyData> key = Key<UEventKeyData>(time);
      key->kind = c.kind;
      // Only the key at 0.1 is named "hit". If the keys at 0.2 or 0.3 fired as well, a "later"
      // line would spoil the comparison.
      key->name = time < 0.15f ? "hit" : "later";
      key->values[0] = 1, key->values[1] = 2, key->values[2] = 3, key->values[3] = 4;
      layer->keys.push_back(key.Get());
    }
    UCinematicLayerInstance* events = Play(layer);
    // The length is the last key's time, though only the first key acts.
    EXPECT_FLOAT_EQ(events->GetLength(), 0.3f);
    for (float clock : {0.15f, 0.25f, 0.35f, 1.0f}) instance->Update(clock);
    EXPECT_EQ(g_log, c.calls) << c.kind;
  }
  // Endless, and no keys: never active.
  NiPointer<UEventLayer> endless = new UEventLayer;
  endless->endless = 1;
  // The endless length overrides the missing keys, which would otherwise give nothing to measure.
  EXPECT_FLOAT_EQ(Play(endless, false)->GetLength(), 9999999.0f);
  EXPECT_FALSE(instance->layers[0]->IsActive());
}

TEST_F(CinematicLayerKindsTest, ARefusedAnimationIsRetriedEachUpdateUntilItPlays) {
  NiPointer<UAnimationLayer> layer = new UAnimationLayer;
  layer->animationId = 12;
  // The key lies at 0.5, so the first update at 0.6 is already past the start and makes the first
  // attempt.
  layer->keys.push_back(Key<UKeyData>(0.5f).Get());
  g_answers.refusals = 2;
  g_answers.animationLength = 1.5f;
  UCinematicLayerInstance* animation = Play(layer);
  EXPECT_FLOAT_EQ(animation->GetLength(), 10.5f);  // first key + the default length
  for (float clock : {0.6f, 0.7f, 0.8f, 0.9f}) instance->Update(clock);
  EXPECT_EQ(g_log, (Calls{"play 12", "play 12", "play 12"}));  // refused twice, then played once
  // The default 10 is replaced once the animation plays: 0.5 for the key plus the 1.5 answered by
  // the interface.
  EXPECT_FLOAT_EQ(animation->GetLength(), 2.0f);                // the answer's length
  instance->Stop();
  EXPECT_EQ(g_log.back(), "stop animation 12");

  // The refusals are used up by now, so the new instance plays at its first update and the looping
  // answer gives it the endless length.
  g_answers.animationLoops = true;
  g_log.clear();
  UCinematicLayerInstance* looping = Play(layer);
  instance->Update(0.6f);
  EXPECT_FLOAT_EQ(looping->GetLength(), 9999999.0f);
}

// ---- effects

NiPointer<UEffectLayer> EffectLayer(const char* file = "Fx\\Fire.nif") {
  // Two keys, at 0 and 5, so the layer lasts 5 and an update at 0.1 falls between them. Tests
  // change the returned layer before playing it.
  NiPointer<UEffectLayer> layer = new UEffectLayer;
  layer->effectFile = file;
  NiPointer<UEffectKeyData> key = Key<UEffectKeyData>(0.0f);
  layer->keys.push_back(key.Get());
  layer->keys.push_back(Key<UEffectKeyData>(5.0f).Get());
  return layer;
}

TEST_F(CinematicLayerKindsTest, EffectVariantsAreDrawnFromTheSeededGenerator) {
  NiPointer<UEffectLayer> layer = EffectLayer();
  layer->randomVariant = true;
  layer->variantCount = 3;
  // A fixed seed makes the 300 draws repeatable, so the bounds below cannot fail now and then by
  // chance.
  srand(5);
  std::map<std::string, int> seen;
  for (int i = 0; i < 300; ++i) {
    Play(layer);
    instance->Update(0.1f);
    ++seen[world.entity.effects.back().file];
  }
  ASSERT_EQ(seen.size(), 3u);
  for (const char* name : {"Fx\\Fire.nif", "Fx\\Fire_1.nif", "Fx\\Fire_2.nif"}) {
    // An even draw gives about 100 of each name. The range from 61 to 139 allows for chance but
    // would catch a variant that is favoured or starved.
    EXPECT_GT(seen[name], 60) << name;
    EXPECT_LT(seen[name], 140) << name;
  }
  // The dot belongs to the folder, so the name has no extension and the number goes at the end. In
  // the next line only the last dot starts the extension.
  EXPECT_EQ(CinematicVariantName("Fx.d\\Fire", 2), "Fx.d\\Fire_2");
  EXPECT_EQ(CinematicVariantName("a.b.dds", 1), "a.b_1.dds");
  // A long name of double-byte characters is cut whole characters short of a path's length.
  std::string wide;
  // 200 characters of two bytes make 400 bytes, well over the limit. The cut at 258 keeps 129
  // whole characters, where 259 would split one, and there is no room left for the number or the
  // extension.
  for (int i = 0; i < 200; ++i) wide += "\xB5\xE7";
  const std::string cut = CinematicVariantName(wide + ".dds", 1);
  EXPECT_EQ(cut.size(), 258u);
  EXPECT_EQ(cut, wide.substr(0, 258));
  // A backslash as the second byte of a double-byte character is no folder separator.
  EXPECT_EQ(CinematicVariantName("a.b\\\xB5\x5C.dds", 1), "a.b\\\xB5\x5C_1.dds");
  // Names inside a folder pass. A name with a ".." step or a drive letter does not.
  EXPECT_TRUE(IsCinematicFolderName("Fx\\\xB5\x5C.dds"));
  EXPECT_FALSE(IsCinematicFolderName("Fx\\..\\a.dds"));
  EXPECT_FALSE(IsCinematicFolderName("C:\\a.dds"));
}

TEST_F(CinematicLayerKindsTest, TheHitGateShowsOthersHitsOnlyAboveDetailZero) {
  const struct {
    const char* name;
    int32_t detail;
    uint64_t attack;
    // Whether the hit involves the local player. It matters only when an attack is set and the
    // detail level is 0.
    bool localPlayer;
    float lastHit;
    bool shown;
  } cases[] = {
      {"others' hit at detail 0", 0, 5, false, -100.0f, false},
      {"others' hit at detail 1", 1, 5, false, -100.0f, true},
      {"no attack", 0, kNoCinematicInstance, false, -100.0f, true},
      {"own hit", 0, 5, true, -100.0f, true},
      {"own hit within 0.1 s of the last", 0, 5, true, 0.05f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.detail = c.detail;
    attackId = c.attack;
    g_answers.localPlayer = c.localPlayer;
    // Set again for each case, because a shown hit overwrites it through SetLastHitTime. In the
    // last case 0.05 lies within 0.1 s of the layer's start at 0, so the effect is held back.
    g_answers.lastHit = c.lastHit;
    // The module collects effects over the whole test, so the count must start from 0 in each
    // case.
    world.entity.effects.clear();
    Play(EffectLayer());
    instance->Update(0.1f);
    EXPECT_EQ(world.entity.effects.size(), c.shown ? 1u : 0u);
  }
  // A second hit effect of the same cinematic within 0.1 s passes once the first was shown.
  world.detail = 0;
  attackId = 5;
  g_answers = Answers{};
  g_answers.localPlayer = true;
  world.entity.effects.clear();
  g_log.clear();
  Play(EffectLayer());
  held.push_back(EffectLayer().Get());
  // Repeats by hand the steps of Play for a second layer in the same instance, since another Play
  // would replace the instance.
  instance->layers.push_back(CreateCinematicLayerInstance(held.back(), instance));
  instance->layers.back()->SetCaster(7);
  instance->layers.back()->Init();
  // Play already started the instance, but without the second layer. Starting again at 0 brings in
  // both.
  instance->Start(0.0f);
  instance->Update(0.1f);
  EXPECT_EQ(world.entity.effects.size(), 2u);
  // The hit time is the start, 0, and not the update at 0.1. It is written once: the second effect
  // would be refused against that time if the cinematic did not remember that it had passed the
  // gate.
  EXPECT_EQ(Only("hit time"), Calls{"hit time 0"});
}

TEST_F(CinematicLayerKindsTest, EffectsAreCreatedAttachedAndShown) {
  g_answers.effectName = "Monster";
  const struct {
    const char* name;
    const char* file;
    bool particle, byCaster, spellFlag;
    uint64_t attack;
    const char* bone;
    Calls calls;
  } cases[] = {
      {"plain at a bone", "Fx\\Fire.nif", false, false, false, 5, "Bip01", {"create 0 Fx\\Fire.nif", "fx visible 1",
                                                                        "fx speed 1", "attach 7 'Bip01' 1", "fx visible 1"}},
      {"particles, at the root for a spell without attack", "Fx\\Spark.nif", true, false, true, kNoCinematicInstance,
       "Bip01", {"create 7 Fx\\Spark.nif", "fx visible 1", "fx speed 1", "attach 7 '' 1", "fx visible 1"}},
      {"named by the target", "", false, false, false, kNoCinematicInstance, "", {"create 0 Monster9_x.nif",
                                                                               "fx visible 1", "fx speed 1",
                                                                               "attach 7 '' 1", "fx visible 1"}},
      {"named by the caster", "Fx\\Fire.nif", false, true, false, 5, "", {"create 0 Monster7_x.nif", "fx visible 1",
                                                                       "fx speed 1", "attach 7 '' 1",
                                                                       "fx visible 1"}},
      {"a name that climbs out of its folder", "..\\..\\secret.nif", false, false, false, 5, "", {}},
      {"an absolute name", "\\secret.nif", false, false, false, 5, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropped before the log is cleared, so anything the former case's release logs does not count
    // for this case.
    instance = nullptr;
    g_log.clear();
    NiPointer<UEffectLayer> layer = EffectLayer(c.file);
    layer->particle = c.particle;
    layer->nameByCaster = c.byCaster;
    // Set in every case, but it shows only in names that come from the interface. A file given by
    // the layer is used as it stands.
    layer->nameSuffix = "_x";
    layer->bone = c.bone;
    g_answers.spellFlag = c.spellFlag;
    attackId = c.attack;
    Play(layer, false);
    // Starts the layer directly and not through the instance, so the log holds just what a start
    // does, with no update mixed in.
    instance->layers[0]->SetStartTime(0.0f);
    instance->layers[0]->OnStart(0.0f);
    EXPECT_EQ(g_log, c.calls);
  }
  EXPECT_FLOAT_EQ(world.entity.effects[0].value, 1.0f);  // the NIF options 0, 0, 1
  // The effects are not cleared between these cases, so index 1 is the second case, the particles.
  EXPECT_FLOAT_EQ(world.entity.effects[1].value, 0.2f);  // the particle factor
}

// The vectors are the images of the x, y and z axes: x goes to (0, 1, 0) and y to (-1, 0, 0).
// Applied twice, it sends x to (-1, 0, 0), the half turn used below.
GeMatrix3 QuarterTurn() { return GeMatrix3({0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}); }

TEST_F(CinematicLayerKindsTest, EffectsArePlacedFromOwnerBoneAndKey) {
  // The owner at (10, 0, 0) turned a quarter (x to y), scale 2; offset (1, 0, 0); key offset
  // (0, 0, 1). The bone at (5, 5, 5), scale 3, turned a quarter when said.
  origin = {10.0f, 0.0f, 0.0f};
  rotation = QuarterTurn();
  scale = 2.0f;
  const GeMatrix3 half = QuarterTurn() * QuarterTurn();
  const struct {
    const char* name;
    bool node, capturePosition, captureRotation, keepRotation, turnedBone;
    // Without a node, the layer offset turns to (0, 1, 0) unscaled and the key offset rises by 1 *
    // 2 from the owner's scale: (10, 1, 2). A node multiplies the layer offset by the bone's
    // scale, giving 3 for y. With a captured position the bone's (5, 5, 5) is added instead,
    // without bone scale or key offset: (15, 5, 5) plus (0, 1, 0).
    GePoint3 position;
    // Capturing a turned bone combines its quarter with the owner's, so the offset of 3 points
    // along -x and x becomes 7. With keep-rotation off the position still uses that half turn, but
    // the effect itself ends with a single quarter.
    GeMatrix3 turn;
    // What is captured must not be followed as well: both parts are switched off in one call, a
    // single part by its own flag.
    const char* follow;
  } cases[] = {
      {"no bone node: origin plus the turned offset, no bone scale", false, false, false, true, false,
       {10.0f, 1.0f, 2.0f}, QuarterTurn(), ""},
      {"a bone node: its scale", true, false, false, true, false, {10.0f, 3.0f, 2.0f}, QuarterTurn(), ""},
      {"capture position and rotation", true, true, true, true, true, {14.0f, 5.0f, 5.0f}, half, "fx follow 000"},
      {"capture rotation, keep-rotation off: identity", true, false, true, false, true, {7.0f, 0.0f, 2.0f},
       QuarterTurn(), "fx follow rotation 0"},
      {"capture rotation kept", true, false, true, true, true, {7.0f, 0.0f, 2.0f}, half, "fx follow rotation 0"},
      {"capture position", true, true, false, true, false, {15.0f, 6.0f, 5.0f}, QuarterTurn(), "fx follow position 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_log.clear();
    world.entity.node = nullptr;
    if (c.node) {
      world.entity.node = new NiNode;
      GeTransform bone;
      bone.translate = {5.0f, 5.0f, 5.0f};
      bone.scale = 3.0f;
      if (c.turnedBone) bone.rotation = QuarterTurn();
      world.entity.node->SetWorldTransform(bone);
    }
    NiPointer<UEffectLayer> layer = EffectLayer();
    // Both keys carry the same offset, so the value at 0.1 is 1 however the keys are blended.
    static_cast<UEffectKeyData*>(layer->keys[0].Get())->offset[2] = 1.0f;
    static_cast<UEffectKeyData*>(layer->keys[1].Get())->offset[2] = 1.0f;
    layer->offset[0] = 1.0f;
    layer->bone = "Bip01";
    layer->capturePosition = c.capturePosition;
    layer->captureRotation = c.captureRotation;
    layer->keepRotation = c.keepRotation;
    Play(layer);
    instance->Update(0.1f);
    LayerEffect* effect = world.entity.Last();
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->position.x, c.position.x, 1e-4f);
    EXPECT_NEAR(effect->position.y, c.position.y, 1e-4f);
    EXPECT_NEAR(effect->position.z, c.position.z, 1e-4f);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(effect->rotation.Get(r, k), c.turn.Get(r, k), 1e-5f) << r << k;
    // An empty prefix would match every line of the log, so cases without an expected follow call
    // skip the check.
    if (*c.follow) {
      EXPECT_EQ(Only(c.follow).size(), 1u);
    }
    // Only the owner's 2 reaches the effect's scale. The bone's 3 acts on the offset alone.
    EXPECT_EQ(Only("fx scale"), Calls{"fx scale 2"});
    EXPECT_EQ(Only("fx follow scale"), Calls{"fx follow scale 1"});
  }

  // The visible flag decides last.
  g_log.clear();
  UCinematicLayerInstance* hidden = Play(EffectLayer());
  // Set after the start, so the effect was already shown. The update has to hide it again, and no
  // later call may undo that.
  hidden->SetVisible(false);
  instance->Update(0.1f);
  EXPECT_EQ(Only("fx visible").back(), "fx visible 0");
  EXPECT_EQ(Only("fx particles"), Calls{"fx particles 0.2"});
}

TEST_F(CinematicLayerKindsTest, AnEffectsLengthEndAndStop) {
  world.entity.range = {true, false, 1.5f};
  NiPointer<UEffectLayer> layer = EffectLayer();
  // With one key left there is no span between keys to measure, so the layer assumes 60 until the
  // effect exists and can report its range.
  layer->keys.pop_back();
  layer->registerBumpNodes = true;
  UCinematicLayerInstance* effect = Play(layer);
  EXPECT_FLOAT_EQ(effect->GetLength(), 60.0f);
  instance->Update(0.1f);
  EXPECT_FLOAT_EQ(effect->GetLength(), 1.5f);  // the effect's own range
  // Past the end at 1.5, so the update itself ends the layer and detaches the effect.
  instance->Update(2.0f);
  EXPECT_EQ(Only("detach"), Calls{"detach 7"});
  EXPECT_EQ(world.entity.effects[0].effect->GetRefCount(), 1u);  // only the test's hold

  world.entity.range = {true, true, 1.5f};
  effect = Play(EffectLayer());
  instance->Update(0.1f);
  // A looping range of 1.5 says nothing about when to end, so it is ignored in favour of the key
  // at 5.
  EXPECT_FLOAT_EQ(effect->GetLength(), 5.0f);  // looping: the last key
  // With the effect in this state the layer counts as finished even at clock 0, long before its
  // length is over.
  world.entity.Last()->state = 2;
  EXPECT_TRUE(effect->IsFinished(0.0f));
  g_log.clear();
  instance->Stop();
  // Stopped before its end, the effect is only told to stop and fades by itself. There is no
  // detach as in the run above.
  EXPECT_EQ(g_log, Calls{"fx fade"});
}

// ---- trails and characters

TEST_F(CinematicLayerKindsTest, ATrailRunsFromItsStartToItsEnd) {
  NiPointer<UTrailLayer> layer = new UTrailLayer;
  layer->duration = 0.5f;
  layer->keys.push_back(Key<UKeyData>(0.2f).Get());
  UCinematicLayerInstance* trail = Play(layer);
  // The key's 0.2 plus the duration 0.5. The update at 0.5 falls inside and must not start the
  // trail again, and the one at 1.0 ends it.
  EXPECT_FLOAT_EQ(trail->GetLength(), 0.7f);
  for (float clock : {0.3f, 0.5f, 1.0f}) instance->Update(clock);
  EXPECT_EQ(g_log, (Calls{"trail on 7", "trail off 7"}));
}

TEST_F(CinematicLayerKindsTest, ACharacterIsDrivenAndRestoredOnce) {
  // From the owner at the origin this makes +x the forward direction. The key's 3 forward becomes
  // x = 3, its 2 to the side becomes y = -2, and up is unchanged: "offset 3 -2 1".
  facePoint = {10.0f, 0.0f, 0.0f};
  g_answers.position = {0.0f, 0.0f, 0.0f};
  // The state to be put back later. It is read while the layer runs, before the test changes the
  // answer.
  g_answers.actionState = 4;
  NiPointer<UCharacterLayer> layer = new UCharacterLayer;
  layer->materialEffect = "Glow.nif";
  // Two equal keys, so the update at 0.5 between them sees constant values.
  for (float time : {0.0f, 2.0f}) {
    NiPointer<UCharacterKeyData> key = Key<UCharacterKeyData>(time);
    key->offset[0] = 2.0f, key->offset[1] = 3.0f, key->offset[2] = 1.0f;  // side, forward, up
    key->scale = 1.5f;
    key->colour[0] = 0.5f;
    key->flagA = true;
    key->flagB = true;
    key->materialEffect = true;
    key->value = 3;
    layer->keys.push_back(key.Get());
  }
  Play(layer);
  instance->Update(0.5f);
  EXPECT_EQ(g_log, (Calls{"colour 0.5 1 1 1", "scale 1.5", "offset 3 -2 1", "freeze 1", "load Glow.nif", "material on",
                          "action value 3", "weapons 0"}));
  g_log.clear();
  // Changed before stopping, so "restore 4" proves that the layer saved the earlier state and did
  // not ask again at the end.
  g_answers.actionState = 0;
  instance->Stop();
  // The repeated stops, on the instance and on the layer itself, must add nothing to the single
  // set of restoring calls.
  instance->Stop();
  instance->layers[0]->Stop();
  EXPECT_EQ(g_log, (Calls{"colour 1 1 1 1", "offset 0 0 0", "freeze 0", "defer 0", "action value 0", "material off",
                          "weapons 1", "restore 4"}));
}

// ---- sound

TEST_F(CinematicLayerKindsTest, APositionedSoundFollowsTheCaster) {
  world.audio.positioned = {"boom"};
  world.audio.lengths = {{"boom", 1500}, {"tick", 250}};
  const struct {
    const char* name;
    const char* event;
    GePoint3 ownerPosition;
    // Points reach the audio module divided by 100, so the caster at (100, 200, 300) plays at 1 2
    // 3. The second number of a move is the time since the last update: 0.2, then 0.5. A position
    // given by the cinematic stays put when the caster moves.
    Calls calls;
  } cases[] = {
      {"no position: the caster's", "boom", {}, {"play3d boom 1 2 3", "move 1 0.2 1 2 3", "move 1 0.5 5 0 0", "stop3d 1"}},
      {"the cinematic's position", "boom", {300.0f, 0.0f, 0.0f}, {"play3d boom 3 0 0", "move 1 0.2 3 0 0", "move 1 0.5 3 0 0", "stop3d 1"}},
      {"plain", "tick", {300.0f, 0.0f, 0.0f}, {"play tick", "stop 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarts the ids, so each case can expect its sound to be number 1.
    world.audio.nextId = 1;
    world.audio.calls.clear();
    g_answers.position = {100.0f, 200.0f, 300.0f};
    NiPointer<UAudioLayer> layer = new UAudioLayer;
    layer->soundEvent = c.event;
    layer->keys.push_back(Key<UAudioKeyData>(0.1f).Get());
    UCinematicLayerInstance* sound = Play(layer, false);
    // Play was told not to start, so that the position is in place when the sound begins.
    instance->position = c.ownerPosition;
    instance->Start(0.0f);
    instance->Update(0.2f);
    g_answers.position = {500.0f, 0.0f, 0.0f};
    instance->Update(0.7f);
    instance->Stop();
    // The second stop must stay silent. The plain sound has already ended by itself, at 0.35,
    // before the update at 0.7, and still shows one "stop 1".
    instance->Stop();
    EXPECT_EQ(world.audio.calls, c.calls);
    // The event lengths are in milliseconds and add to the key's 0.1: 1500 gives 1.6 and 250 gives
    // 0.35. The first letter tells "boom" from "tick".
    EXPECT_FLOAT_EQ(sound->GetLength(), *c.event == 'b' ? 1.6f : 0.35f);  // one key: the event's length
  }
}

// ---- decals and beams

TEST_F(CinematicLayerKindsTest, ADecalIsMadeUnderItsBareNameAndFollows) {
  g_answers.position = {4.0f, 5.0f, 6.0f};
  NiPointer<UDecalLayer> layer = new UDecalLayer;
  layer->texture = "Fx\\Fire.dds";
  NiPointer<UDecalKeyData> key = Key<UDecalKeyData>(0.0f);
  key->alpha = 0.5f;
  layer->keys.push_back(key.Get());
  layer->keys.push_back(Key<UDecalKeyData>(1.0f).Get());
  Play(layer, false);
  // Everything is prepared before the start: created without its folder, hidden, put at the caster
  // and attached. The start then only has to show it.
  EXPECT_EQ(g_log, (Calls{"create 2 Fire.dds", "fx visible 0", "fx at 4 5 6", "attach 7 '' 0"}));
  EXPECT_FLOAT_EQ(world.entity.effects[0].value, 1000.0f);
  g_log.clear();
  instance->Start(0.0f);
  // The caster moves between start and update, so the new point proves that the update asks for
  // the position again.
  g_answers.position = {7.0f, 8.0f, 9.0f};
  instance->Update(0.1f);
  EXPECT_EQ(g_log.front(), "fx visible 1");
  EXPECT_EQ(Only("fx at"), Calls{"fx at 7 8 9"});
  EXPECT_EQ(Only("fx alpha").size(), 1u);
  g_log.clear();
  instance->Stop();
  EXPECT_EQ(g_log, (Calls{"fx visible 0", "detach 7"}));

  // A texture naming a folder above is not made.
  g_log.clear();
  // The bare name left after removing the folder is "..", which is refused as a name.
  layer->texture = "Fx\\..";
  Play(layer, false);
  EXPECT_EQ(Only("create"), Calls{});
}

TEST_F(CinematicLayerKindsTest, ABeamNamesItsFramesByTime) {
  const struct {
    const char* name;
    // In milliseconds for each frame. At 0.05, 0.15, 0.25 and 0.35 s the frames are 0 to 3, and
    // frame 0 has no number. At 0.45 frame 4 wraps to 0 when looping and otherwise stays at 3.
    float frameTime;
    bool loop;
    Calls textures;
  } cases[] = {
      {"looping", 100.0f, true, {"fx texture Beam.dds", "fx texture Beam_1.dds", "fx texture Beam_2.dds",
                                  "fx texture Beam_3.dds", "fx texture Beam.dds"}},
      {"once", 100.0f, false, {"fx texture Beam.dds", "fx texture Beam_1.dds", "fx texture Beam_2.dds",
                               "fx texture Beam_3.dds", "fx texture Beam_3.dds"}},
      {"negative frame time: no frames", -100.0f, true, {}},
      {"not a number: no frames", std::numeric_limits<float>::quiet_NaN(), true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_log.clear();
    NiPointer<UChainLayer> layer = new UChainLayer;
    layer->texture = "Beam.dds";
    layer->startBone = "Hand";
    layer->endBone = "Chest";
    layer->frameCount = 4;
    layer->frameTime = c.frameTime;
    layer->loopFrames = c.loop;
    layer->keys.push_back(Key<UChainKeyData>(0.0f).Get());
    layer->keys.push_back(Key<UChainKeyData>(2.0f).Get());
    Play(layer, false);
    // The beam is made hidden, tied to both ends, 7 and 9, and given its bone names before the
    // start. The second texture is empty, hence the trailing bar.
    EXPECT_EQ(g_log, (Calls{"create 6 Beam.dds|", "fx visible 0", "chain 7 9 0", "fx start bone Hand",
                            "fx end bone Chest"}));
    g_log.clear();
    instance->Start(0.0f);
    // Each clock lies in the middle of a frame, so float rounding cannot move it into the next.
    // The texture is set at every update, even when the frame has not changed.
    for (float clock : {0.05f, 0.15f, 0.25f, 0.35f, 0.45f}) instance->Update(clock);
    EXPECT_EQ(Only("fx texture"), c.textures);
    EXPECT_FLOAT_EQ(world.entity.Last()->GetValue(GeEffect::kBeamValueSlot), 200.0f);
    EXPECT_FLOAT_EQ(world.entity.Last()->GetValue(GeEffect::kBeamParameterSlot + 1), 10.0f);
    g_log.clear();
    instance->Stop();
    EXPECT_EQ(g_log, Calls{"detach 7"});
  }
}

// ---- camera

TEST_F(CinematicLayerKindsTest, ACameraShakeFollowsItsEnvelopeAndStrength) {
  // Duration 2 from 0: at t = 1, r = 0.5 and the envelope (3 - 2r)r² = 0.5. Frequencies π, dt 1:
  // each phase moves by π/2, so every sine is 1.
  const float pi = 3.14159265f;
  const struct {
    const char* name;
    float attenuation, duration;
    float translation, rotation;
  } cases[] = {
      {"full strength", 1.0f, 2.0f, 10.0f * 0.5f, 30.0f * 0.5f * pi / 180.0f},
      {"half way between near and far", 0.5f, 2.0f, 10.0f * 0.25f, 30.0f * 0.25f * pi / 180.0f},
      {"beyond far", 0.0f, 2.0f, 0.0f, 0.0f},
      {"no duration", 1.0f, 0.0f, 0.0f, 0.0f},
      {"duration not a number", 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The shake is shared, so the offsets of the case before must go first.
    GetCinematicCameraShake() = CinematicCameraShake{};
    g_answers.attenuation = c.attenuation;
    NiPointer<UCameraLayer> layer = new UCameraLayer;
    layer->duration = c.duration;
    for (int i = 0; i < 3; ++i) {
      layer->translationAmplitude[i] = 10.0f;
      layer->translationFrequency[i] = pi;
      layer->rotationAmplitude[i] = 30.0f;
      layer->rotationFrequency[i] = pi;
    }
    layer->keys.push_back(Key<UKeyData>(0.0f).Get());
    Play(layer, false);
    instance->layers[0]->length = 2.0f;  // a shake without duration still runs its updates
    // The end time is worked out from the length, so it has to be computed again after the change
    // and before the start.
    instance->layers[0]->ComputeTimes();
    instance->Start(0.0f);
    instance->Update(1.0f);
    const CinematicCameraShake& shake = GetCinematicCameraShake();
    for (int i = 0; i < 3; ++i) {
      // A value that is not a number fails this comparison, so the last case also proves that the
      // bad duration does not leak into the shake.
      EXPECT_NEAR(shake.translation[i], c.translation, 1e-4f);
      EXPECT_NEAR(shake.rotation[i], c.rotation, 1e-5f);
    }
  }
  g_log.clear();
  instance->Stop();
  EXPECT_EQ(g_log, (Calls{"camera yaw 0", "camera pitch 0", "camera roll 0", "camera forward 0", "camera up 0",
                          "camera right 0", "camera distance 0"}));
}

// ---- screen

TEST_F(CinematicLayerKindsTest, ScreenColorizeNeedsAModeAndTwoKeys) {
  const struct {
    uint32_t mode;
    int keys;
    bool active;
    // Mode 0 uses post effect 6 and mode 1 uses 7. Mode 2 has none, and a single key is not enough
    // in any mode.
    int32_t post;
  } cases[] = {{0, 2, true, 6}, {1, 2, true, 7}, {2, 2, false, -1}, {0, 1, false, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    NiPointer<USreenColorizeLayer> layer = new USreenColorizeLayer;
    layer->mode = c.mode;
    for (int i = 0; i < c.keys; ++i) {
      NiPointer<UScreenColorizeKeyData> key = Key<UScreenColorizeKeyData>(float(i));
      key->colour[0] = 0.25f;
      key->shade = 0.75f;
      layer->keys.push_back(key.Get());
    }
    UCinematicLayerInstance* colorize = Play(layer);
    EXPECT_EQ(colorize->IsActive(), c.active);
    instance->Update(0.5f);
    // Both kinds are checked because the group keeps its effects between cases. One left switched
    // on by the case before would show here.
    for (int32_t kind : {6, 7}) {
      GePostProcess* effect = world.post.FindEffect(kind);
      EXPECT_EQ(effect && effect->IsEnabled(), c.active && kind == c.post) << kind;
    }
    if (c.active) {
      float colour[4] = {};
      ASSERT_TRUE(world.post.FindEffect(c.post)->GetValue("m_vVertexColor", colour, 16));
      EXPECT_FLOAT_EQ(colour[0], 0.25f);
      float shade = 0.0f;
      // Only kind 7 takes the shade. For kind 6 the name must not have been set at all.
      EXPECT_EQ(world.post.FindEffect(c.post)->GetValue("m_fShadeCoef", &shade, 4), c.post == 7);
      instance->Stop();
      EXPECT_FALSE(world.post.FindEffect(c.post)->IsEnabled());
    }
  }
}

TEST_F(CinematicLayerKindsTest, TheBlurIsCentredOnTheBoneOnScreen) {
  LayerActor actor;
  actor.nodeName = "Head";
  actor.nodePosition = {25.0f, 75.0f, 0.0f};  // the test's view: (0.25, 0.75)
  g_answers.actor = &actor;
  const struct {
    const char* bone;
    bool withActor;
    // The view height is turned over: 0.75 is expected as 1 - 0.75 = 0.25. No bone, an unknown
    // bone or no actor leaves the centre at the middle of the screen.
    float x, y;
  } cases[] = {{"", true, 0.5f, 0.5f}, {"Head", true, 0.25f, 0.25f}, {"Tail", true, 0.5f, 0.5f},
               {"Head", false, 0.5f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bone);
    g_answers.actor = c.withActor ? &actor : nullptr;
    NiPointer<USreenFoldoverLayer> layer = new USreenFoldoverLayer;
    layer->centreBone = c.bone;
    layer->foldovers = 6;
    layer->keys.push_back(Key<UScreenFoldoverKeyData>(0.0f).Get());
    layer->keys.push_back(Key<UScreenFoldoverKeyData>(1.0f).Get());
    Play(layer);
    instance->Update(0.5f);
    RecordingPost* blur = world.post.FindEffect(5);
    ASSERT_NE(blur, nullptr);
    EXPECT_TRUE(blur->IsEnabled());
    float centre[2] = {};
    int32_t foldovers = 0, weights = 0;
    float bright = 0.0f;
    blur->GetValue("m_vCenter", centre, 8);
    blur->GetValue("m_nFoldovers", &foldovers, 4);
    blur->GetValue("m_nTotalWeights", &weights, 4);
    // Checked only for having been set, not for its amount.
    EXPECT_TRUE(blur->GetValue("m_fBright", &bright, 4));
    EXPECT_FLOAT_EQ(centre[0], c.x);
    EXPECT_FLOAT_EQ(centre[1], c.y);
    EXPECT_EQ(foldovers, 6);
    // The sum of the weights 1 to 6 for six foldovers.
    EXPECT_EQ(weights, 21);
    // Past the last key at 1, so the layer ends and switches the blur off. The effect object stays
    // in the group.
    instance->Update(2.0f);
    EXPECT_FALSE(blur->IsEnabled());
  }
}

// ---- highlight and shader

TEST_F(CinematicLayerKindsTest, AHighlightIsAddedEachUpdateAndRemovedAtStop) {
  LayerActor actor;
  g_answers.actor = &actor;
  NiPointer<UHighLightEffectLayer> layer = new UHighLightEffectLayer;
  layer->duration = 1.0f;
  layer->colour[0] = 0.5f;
  layer->keys.push_back(Key<UHighLightKeyData>(0.0f).Get());
  Play(layer);
  for (float clock : {0.2f, 0.4f}) instance->Update(clock);
  // Three lines for two updates: the start in Play adds the first. The final 0 says that the
  // highlight is not a one-shot.
  EXPECT_EQ(g_log, (Calls{"highlight 0.5 1 1 1 0", "highlight 0.5 1 1 1 0", "highlight 0.5 1 1 1 0"}));
  g_log.clear();
  instance->Update(1.5f);  // the end stops it
  EXPECT_EQ(g_log, Calls{"unhighlight"});
  // An update after the end must neither add the highlight again nor remove it twice.
  instance->Update(1.6f);
  EXPECT_EQ(g_log, Calls{"unhighlight"});
}

Calls g_shaderLines;  // the shader layer's log lines
void CaptureShaderLine(const char*, int32_t, const char* text) { g_shaderLines.push_back(text); }

TEST_F(CinematicLayerKindsTest, AShaderIsAppliedAndTheDefaultRestoredOnce) {
  g_shaderLines.clear();
  // The hook is global, so the former one is kept and put back on the last line. Otherwise later
  // tests would go on writing into g_shaderLines.
  const GeLogHook before = GetLogHook();
  SetLogHook(CaptureShaderLine);
  LayerActor actor;
  NiPointer<LayerEffect> left = new LayerEffect, right = new LayerEffect;
  actor.links[0] = static_cast<GeEffect*>(left.Get());
  actor.links[1] = static_cast<GeEffect*>(right.Get());
  g_answers.actor = &actor;
  NiPointer<UShaderLayer> layer = new UShaderLayer;
  layer->shaderName = "Frozen";
  // Only the first parameter is usable. The negative slot and the empty name are left out, so each
  // shader ends up with the single entry for 3.
  layer->parameters[0] = {3, "IceColour"};
  layer->parameters[1] = {-1, "Unused"};
  layer->parameters[2] = {4, ""};
  layer->keys.push_back(Key<UShaderKeyData>(0.0f).Get());
  layer->keys.push_back(Key<UShaderKeyData>(1.0f).Get());
  Play(layer);
  instance->Update(0.5f);
  for (GeShderEffectComponent* shader : {static_cast<GeShderEffectComponent*>(&actor.shader),
                                         static_cast<GeShderEffectComponent*>(&left->shader),
                                         static_cast<GeShderEffectComponent*>(&right->shader)}) {
    EXPECT_EQ(shader->GetShaderName(), "Frozen");
    EXPECT_EQ(shader->GetParameters(), (std::map<int32_t, std::string>{{3, "IceColour"}}));
  }
  instance->Update(0.8f);  // applied again: the same name, no new line
  const std::string applied = "shader layer applies Frozen", restored = "shader layer restores the default shader";
  EXPECT_EQ(g_shaderLines, (Calls{applied, applied, applied})) << "a line per target when it takes the shader";
  instance->Update(1.5f);  // the end restores
  EXPECT_EQ(actor.shader.GetShaderName(), "default shader");
  EXPECT_EQ(right->shader.GetShaderName(), "default shader");
  // Changed after the layer has ended. A second restore at Stop would overwrite this name with the
  // default.
  actor.shader.SetShaderName("Other");
  instance->Stop();
  EXPECT_EQ(actor.shader.GetShaderName(), "Other");  // once
  EXPECT_EQ(g_shaderLines, (Calls{applied, applied, applied, restored, restored, restored}));
  SetLogHook(before);
}

TEST_F(CinematicLayerKindsTest, ShaderTargetsAreTheCastersActorAndItsTwoLinks) {
  NiPointer<UShaderLayer> layer = new UShaderLayer;
  layer->shaderName = "Frozen";
  layer->keys.push_back(Key<UShaderKeyData>(0.0f).Get());
  layer->keys.push_back(Key<UShaderKeyData>(1.0f).Get());
  // Play returns the base type, while the collecting function needs the shader layer's own.
  auto* shader = dynamic_cast<UShaderLayerInstance*>(Play(layer, false));
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(CollectShaderLayerTargets(*shader).empty()) << "the interface finds no actor";

  LayerActor actor;
  g_answers.actor = &actor;
  // With an actor the list has three places, the actor and then its two links. An empty link stays
  // as null in its place, so callers have to check each entry.
  EXPECT_EQ(CollectShaderLayerTargets(*shader), (std::vector<GeEntity*>{&actor, nullptr, nullptr}));
  NiPointer<LayerEffect> right = new LayerEffect;
  actor.links[1] = static_cast<GeEffect*>(right.Get());
  EXPECT_EQ(CollectShaderLayerTargets(*shader), (std::vector<GeEntity*>{&actor, nullptr, right.Get()}));
  instance->Start(0.0f);
  instance->Update(0.5f);  // the null link is skipped
  EXPECT_EQ(actor.shader.GetShaderName(), "Frozen");
  EXPECT_EQ(right->shader.GetShaderName(), "Frozen");

  shader->interface = nullptr;
  EXPECT_TRUE(CollectShaderLayerTargets(*shader).empty()) << "no interface";
}

}  // namespace
