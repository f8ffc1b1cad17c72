// An actor over the actor base with a model built in code, for the entity and scene tests: the
// kinds' slots answer from the test's model (not linked into the client). Model parts: squares
// with material, texturing, alpha and vertex-colour properties, skinned strips whose partitions
// hold a given number of bones, collision objects. And an animated actor over the animated
// actor's base for its load tasks to finish into.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/entity/GeActorImpl.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeActorKFMImpl.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCollisionObject.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/core/memory/NiMemObject.h"

namespace actortest {

// An array in engine memory, as geometry data and skin records take them.
template <class T>
T* EngineCopy(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// Marks an object as one of the actor's collision spheres (its world bound).
class TestCollision : public NiCollisionObject {
public:
  using NiCollisionObject::NiCollisionObject;
  void UpdateWorldData() override {}
  void RecreateWorldData() override {}
};

inline void AddCollision(NiAVObject* object) { object->SetCollisionObject(new TestCollision(object)); }

// A square of side 2 x half in the plane y = 0 (normal +y), drawn from both sides; uvSets
// texture sets, a material with the ambient colour, a base map when textured.
inline NiTriShape* MakeSquare(const char* name, float half, const NiColor& ambient, bool textured = true,
                              uint16_t uvSets = 1) {
  const std::vector<GePoint3> corners = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  const std::vector<GePoint3> normals(4, GePoint3{0, 1, 0});
  std::vector<NiTexCoord> uv;
  for (uint16_t set = 0; set < uvSets; ++set)
    for (int i = 0; i < 4; ++i) uv.push_back(NiTexCoord{float(i % 2), float(i / 2)});
  const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  auto* shape = new NiTriShape(new NiTriShapeData(4, EngineCopy(corners), EngineCopy(normals),
                                                  nullptr, uvSets ? EngineCopy(uv) : nullptr, uvSets, 0, 4,
                                                  EngineCopy(triangles)));
  shape->SetName(NiInternedString(name));
  auto* material = new NiMaterialProperty;
  material->SetAmbientColor(ambient);
  material->SetDiffuseColor(NiColor{0, 0, 0});
  material->SetSpecularColor(NiColor{0, 0, 0});
  material->SetEmittance(NiColor{0, 0, 0});
  shape->AddProperty(material);
  if (textured) {
    auto* texturing = new NiTexturingProperty;
    texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(nullptr, 0));
    shape->AddProperty(texturing);
  }
  return shape;
}

// Triangles whose corners each hang on one bone, partitioned with at most maxBones bones.
inline NiTriShape* MakeSkinned(const char* name, uint16_t bones, uint32_t maxBones, NiNode* boneParent) {
  const uint16_t triangles = uint16_t((bones + 2) / 3);
  const uint16_t n = uint16_t(3 * triangles);
  std::vector<GePoint3> p(n);
  std::vector<uint16_t> list(n);
  for (uint16_t i = 0; i < n; ++i) {
    p[i] = GePoint3{float(i), float(i % 2), float(i / 3)};
    list[i] = i;
  }
  auto* data = new NiTriShapeData(n, EngineCopy(p), nullptr, nullptr, nullptr, 0, 0, triangles,
                                  EngineCopy(list));
  auto* records = new NiSkinData::BoneData[bones];
  std::vector<NiAVObject*> objects;
  for (uint16_t b = 0; b < bones; ++b) {
    // Bone b owns corner b; the corners past the bones hang on the last one.
    std::vector<NiSkinData::BoneVertData> weights{{b, 1.0f}};
    if (b + 1 == bones)
      for (uint16_t v = bones; v < n; ++v) weights.push_back({v, 1.0f});
    records[b].m_usVerts = uint16_t(weights.size());
    records[b].m_pkBoneVertData = EngineCopy(weights);
    auto* bone = new NiNode;
    boneParent->AttachChild(bone);
    objects.push_back(bone);
  }
  auto* skinData = new NiSkinData(bones, records, GeTransform(), data->GetVertices(), n);
  auto* skin = new NiSkinInstance(skinData, boneParent, objects.data());
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  partition->MakePartitions(data, skinData, maxBones, 4, true);
  skin->SetSkinPartition(partition);
  auto* shape = new NiTriShape(data);
  shape->SetName(NiInternedString(name));
  shape->SetSkinInstance(skin);
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(nullptr, 0));
  shape->AddProperty(texturing);
  shape->AddProperty(new NiMaterialProperty);
  return shape;
}

// The kinds' slots over a model the test builds; Load counts its calls.
class TestActor : public GeActorImpl {
public:
  explicit TestActor(NiNode* model = nullptr) : root(model) {}
  // Gives the actor its model: properties pushed down, spheres collected.
  void SetModel(NiNode* model) {
    root = model;
    if (!root) return;
    root->UpdateProperties();
    root->UpdateEffects();
    root->Update(0.0f);
    CollectCollisionSpheres(root, nullptr);
  }

  void Load() override { ++loads; }
  // With updateModel the model's world data follow each update, as the kinds do.
  void Update(float dt) override {
    GeActorImpl::Update(dt);
    if (updateModel && root) root->Update(0.0f, false);
  }
  bool Reload(const Desc&, bool) override { return false; }
  void SetArmor(uint32_t, const std::vector<ArmorPartEntry>&, bool) override {}
  void GetArmor(uint32_t&, std::vector<ArmorPartEntry>&) const override {}
  bool SetSequence(int32_t, float, float, bool) override { return false; }
  bool SetSecondarySequence(int32_t, float, float, bool) override { return false; }
  int32_t GetCurrentSequence() const override { return 0; }
  int32_t GetPrimarySequence() const override { return 0; }
  int32_t GetSecondarySequence() const override { return 0; }
  bool SetAnimationCallback(int32_t, GeEventHandler*) override { return true; }
  void StopSequence() override {}
  void ForEachGeometry(void (*)(NiGeometry*, void*), void*) override {}
  void Render() override {
    if (onRender) onRender(this);
  }
  void SetReplacementTexture(const char*) override {}
  NiNode* GetModelRoot() const override { return root; }
  NiNode* GetAnimatedRoot() const override { return nullptr; }
  void GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const override {
    first = root;
    second = nullptr;
  }
  void SetModelScale(float scale) override {
    if (root) root->SetScale(scale);
  }
  bool InitFromDesc(const Desc&, bool) override { return true; }
  int32_t GetKind() const override { return 0; }
  void SetRememberedTexture(NiTexture*) override {}

  using GeActorImpl::UpdateEffects;

  NiPointer<NiNode> root;
  int loads = 0;
  bool updateModel = false;
  void (*onRender)(TestActor*) = nullptr;
};

// An actor that records what the game layer asks of it: armour parts, attached and detached
// effects, weapon slots, sequences, rider models and reloads. Its scale is the test's.
class RecordingActor : public GeActor {
public:
  struct Armor {
    uint32_t setId = 0;
    std::vector<ArmorPartEntry> parts;
    bool async = false;
  };
  struct Rider {
    std::string model, texture, texture2;
    int32_t value = 0;
    float scale = 0.0f;
  };

  bool InitFromDesc(const Desc&, bool) override { return true; }
  float GetScale() const override { return scale; }
  void SetArmor(uint32_t setId, const std::vector<ArmorPartEntry>& parts, bool async) override {
    armors.push_back({setId, parts, async});
  }
  void AttachEffect(GeEffect* effect) override { attached.push_back(effect); }
  void DetachEffect(GeEffect* effect) override { detached.push_back(effect); }
  void SetLink(void* object, int32_t index) override {
    if (index == 0 || index == 1) links[index] = object;
    ++linkCalls;
  }
  void* GetLink(int32_t index) const override { return index == 0 || index == 1 ? links[index] : nullptr; }
  bool SetSequence(int32_t sequence, float = 1.0f, float = 0.0f, bool = false) override {
    sequences.push_back(uint32_t(sequence));
    return true;
  }
  void SetRider(const char* model, const char* texture, const char* texture2, int32_t value, float s) override {
    riders.push_back({model ? model : "", texture ? texture : "", texture2 ? texture2 : "", value, s});
  }
  bool Reload(const Desc& desc, bool) override {
    const auto* kfm = dynamic_cast<const KfmDesc*>(&desc);
    reloads.push_back(kfm ? kfm->kfmFile + "|" + kfm->secondFile + "|" + kfm->baseTextureFile + "|" +
                                kfm->glowTextureFile
                          : "not a KFM record");
    return true;
  }

  float scale = 1.0f;
  std::vector<Armor> armors;
  std::vector<GeEffect*> attached;
  std::vector<GeEffect*> detached;
  void* links[2] = {nullptr, nullptr};
  int linkCalls = 0;
  std::vector<uint32_t> sequences;
  std::vector<Rider> riders;
  std::vector<std::string> reloads;
};

// An effect that records its description and what the game layer sets on it; the journal lists
// every recording effect made since it was cleared, alive or not.
class RecordingEffect : public GeEffect {
public:
  struct Entry {
    int32_t kind = -1;
    std::string animation, model, trail;
    float trailSpeed = 0.0f, trailSeconds = 0.0f;
    float scale = 0.0f;
    GeEntity* owner = nullptr;
    std::string node;
    std::vector<uint8_t> swoosh;
    std::vector<int32_t> sequences;
    bool alive = true;
  };
  static std::vector<Entry>& Journal() {
    static std::vector<Entry> journal;
    return journal;
  }
  // Weapon records (kinds 4 and 5) make recording effects until the rows are reset; fail makes
  // their load fail.
  static void Register() {
    Journal().clear();
    EntityKindRows().effects[4] = [] { return static_cast<GeEffect*>(new RecordingEffect); };
    EntityKindRows().effects[5] = [] { return static_cast<GeEffect*>(new RecordingEffect); };
  }

  RecordingEffect() : m_index(Journal().size()) { Journal().emplace_back(); }
  ~RecordingEffect() override { Journal()[m_index].alive = false; }
  Entry& Record() { return Journal()[m_index]; }

  bool Load(const Desc& desc, bool) override {
    Entry& e = Record();
    e.kind = desc.GetKind();
    if (const auto* nif = dynamic_cast<const NifWeaponDesc*>(&desc)) {
      e.model = nif->modelFile;
      e.trail = nif->trailTexture;
      e.trailSpeed = nif->trailSpeedThreshold;
      e.trailSeconds = nif->trailDuration;
    } else if (const auto* kfm = dynamic_cast<const KfmWeaponDesc*>(&desc)) {
      e.animation = kfm->kfmFile;
      e.model = kfm->modelFile;
      e.trail = kfm->trailTexture;
      e.trailSpeed = kfm->trailSpeedThreshold;
      e.trailSeconds = kfm->trailDuration;
    }
    return true;
  }
  void SetScale(float scale) override { Record().scale = scale; }
  void SetTarget(GeEntity* target) override { Record().owner = target; }
  void SetTargetNodeName(const char* name) override { Record().node = name ? name : ""; }
  void SetSwooshEnabled(uint8_t on) override { Record().swoosh.push_back(on); }
  void SetAnimation(int32_t which, int32_t id) override {
    if (which == 0) Record().sequences.push_back(id);
  }

private:
  size_t m_index;
};

// The animated actor's base with the remaining slots answered plainly; it journals the
// secondary-layer requests and draws its shadow with its model.
class TestKfmActor : public GeActorKFMImpl {
public:
  void Load() override {}
  bool Reload(const Desc&, bool) override { return false; }
  void SetArmor(uint32_t, const std::vector<ArmorPartEntry>&, bool) override {}
  bool SetSequence(int32_t, float = 1.0f, float = 0.0f, bool = false) override { return false; }
  bool SetSecondarySequence(int32_t sequence, float = 1.0f, float = 0.0f, bool = false) override {
    secondary.push_back(sequence);
    return true;
  }
  void Update(float dt) override {
    GeActorImpl::Update(dt);
    if (m_shadow) m_shadow->Update(dt);
    UpdateEffects(dt);
  }
  void Render() override {
    if (m_shadow) m_shadow->Draw();
  }
  bool InitFromDesc(const Desc&, bool) override { return true; }
  void SetFootprint(float size) { m_footprint = size; }
  void SetGeneration(uint32_t generation) { m_modelGeneration = generation; }

  std::vector<int32_t> secondary;
};

}  // namespace actortest
