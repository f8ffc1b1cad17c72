/*
 * Runs what an entity carries beside its model: the attached effects, blade trails, swaps of base
 * textures and the binding of an effect to a node of its target. The effect list is copied before
 * each update or draw pass, so an effect may change it meanwhile. Trails are built from named
 * bones on the second update, then switched on and off with the level of detail. Remembering and
 * restoring textures share one traversal and rely on it giving the same order both times. The
 * binding caches a root and a node, and Refresh looks the node up again once either is out of
 * date.
 */
#include "engine/entity/GeEntityComponent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/entity/GeEffectImpl.h"
#include "engine/entity/GeSceneHelpers.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/special/NiSwitchNode.h"

NiAVObject* GeEntityComponent::GetSceneObject() const {
  if (m_sceneObject) return m_sceneObject;
  return m_entity ? m_entity->GetSceneRoot() : nullptr;
}

void GeEffectsComponent::Add(GeEffect* effect) {
  if (effect) m_effects.emplace_back(effect);
}

void GeEffectsComponent::AttachAt(const char* name, GeEffect* effect, int32_t mode) {
  if (!effect) return;
  // The target goes in before the name because GeEffectAttachBinding::SetNodeName ignores a name
  // while it has no target.
  effect->SetTarget(m_entity);
  effect->SetTargetNodeName(name);
  effect->SetAttachMode(mode);
  Add(effect);
}

// The effect is finished even when it is not in the list. Erasing comes last, since the list may
// hold the last counted reference; from there on the pointer is only compared, not followed.
void GeEffectsComponent::Remove(GeEffect* effect) {
  if (!effect) return;
  effect->SetState(2);
  effect->SetAlive(false);
  // An effect that has since been given another target keeps it.
  if (effect->GetTarget() == m_entity) effect->SetTarget(nullptr);
  m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                 [effect](const GeEntityPtr& e) { return e.Get() == effect; }),
                  m_effects.end());
}

void GeEffectsComponent::Clear() {
  std::vector<GeEntityPtr> effects;
  // Swapping empties the member first, so code reached from the calls below sees an empty list and
  // cannot disturb this loop. The references are dropped when the local vector ends.
  effects.swap(m_effects);
  for (GeEntityPtr& effect : effects) {
    if (!effect) continue;
    effect->SetState(2);
    effect->SetAlive(false);
    // An effect kept elsewhere must not point at an entity that may be gone.
    if (effect->GetTarget() == m_entity) effect->SetTarget(nullptr);
  }
}

void GeEffectsComponent::Update(float seconds) {
  // A snapshot: an effect's update may attach or detach others.
  const std::vector<GeEntityPtr> effects = m_effects;
  for (const GeEntityPtr& effect : effects)
    if (effect) effect->Update(seconds);
}

void GeEffectsComponent::Render() {
  // The culling test below reads the entity; the other two passes do not, and run without one.
  if (!m_entity) return;
  const std::vector<GeEntityPtr> effects = m_effects;
  for (const GeEntityPtr& effect : effects) {
    if (!effect) continue;
    if (m_entity->IsCulled() && CullActorEffect && effect->UsesTargetNode()) continue;
    // Left for RenderFlagged, which draws exactly these.
    if (effect->IsDrawnLate()) continue;
    effect->Draw();
  }
}

void GeEffectsComponent::RenderWeapons() {
  const std::vector<GeEntityPtr> effects = m_effects;
  for (const GeEntityPtr& effect : effects) {
    if (!effect) continue;
    const auto* impl = dynamic_cast<const GeEffectImpl*>(effect.Get());
    // An effect of another class gets -1, which leaves the decision to IsDrawnWithOwner.
    const int32_t type = impl ? impl->GetEffectType() : -1;
    if (type == GeEffectImpl::TYPE_WEAPON || type == GeEffectImpl::TYPE_ANIMATED_WEAPON || effect->IsDrawnWithOwner())
      effect->Draw();
  }
}

void GeEffectsComponent::RenderFlagged() {
  const std::vector<GeEntityPtr> effects = m_effects;
  for (const GeEntityPtr& effect : effects)
    if (effect && effect->IsDrawnLate()) effect->Draw();
}

namespace {

// The base map's texture of a geometry's texturing property; null when it has none.
NiTexture* BaseTextureOf(NiGeometry* geometry) {
  // The cast is unchecked: it relies on whatever is stored under TEXTURING being a
  // NiTexturingProperty.
  auto* texturing = static_cast<NiTexturingProperty*>(geometry->GetProperty(NiProperty::TEXTURING));
  NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  return base ? base->GetTexture() : nullptr;
}

// Every textured geometry in traversal order; "ArmorFxNode" subtrees are skipped.
template <class F>
void ForEachBaseTextured(NiAVObject* object, const F& visit) {
  // Also covers empty child slots, which the recursion below passes on unchecked.
  if (!object) return;
  const char* name = object->GetName().c_str();
  if (name && std::strcmp(name, "ArmorFxNode") == 0) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    // A geometry without a base texture is not visited, so it takes no place in the remembered
    // list.
    if (BaseTextureOf(geometry)) visit(geometry);
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachBaseTextured(node->GetAt(i), visit);
  }
}

}  // namespace

// Appends without clearing, and RestoreTextures reads from the front, so the textures of an
// earlier call come back first. The counted pointers keep the old textures alive while
// ApplyTexture has replaced them.
void GeTextureChangeComponent::RememberTextures(NiAVObject* node) {
  ForEachBaseTextured(node, [this](NiGeometry* geometry) { m_remembered.emplace_back(BaseTextureOf(geometry)); });
}

void GeTextureChangeComponent::ApplyTexture(NiAVObject* node, NiTexture* texture) {
  ForEachBaseTextured(node, [texture](NiGeometry* geometry) { GeSetObjectBaseTexture(geometry, texture); });
}

// Matches by position, not by geometry, so the same geometries must have a base texture as when
// they were remembered. With A, B, C remembered and the second geometry now without one, the third
// would get B.
void GeTextureChangeComponent::RestoreTextures(NiAVObject* node) {
  size_t next = 0;
  ForEachBaseTextured(node, [this, &next](NiGeometry* geometry) {
    if (next < m_remembered.size()) GeSetObjectBaseTexture(geometry, m_remembered[next++]);
  });
}

// With a single entry, RestoreTextures changes just the first textured geometry and leaves the
// others as they are.
void GeTextureChangeComponent::SetRemembered(NiTexture* texture) {
  m_remembered.clear();
  m_remembered.emplace_back(texture);
}

// ---- blade trails

GeSwooshComponent::GeSwooshComponent(GeEntity* entity) : GeEntityComponent(entity) {}

GeSwooshComponent::~GeSwooshComponent() = default;

void GeSwooshComponent::Update(float seconds) {
  NiLODNode* lod = GetSwitchNode();
  NiAVObject* object = GetSceneObject();
  NiAVObject* model = nullptr;
  if (lod) {
    const int32_t index = lod->GetIndex();
    // An index outside the children gives no model, which turns every trail off below.
    model = index >= 0 && uint32_t(index) < lod->GetArrayCount() ? lod->GetAt(uint32_t(index)) : nullptr;
  } else if (object) {
    model = object;
  } else {
    // Leaves before the counter moves, so building waits until there is something to search.
    return;
  }
  // The counter is 0 on the first update and 1 on the second, then moves past 1, so this runs
  // once. The whole level-of-detail node is passed, so that trails exist for each level before it
  // is switched to.
  if (m_updates == 1) BuildTrails(lod ? static_cast<NiAVObject*>(lod) : object);
  ++m_updates;
  for (const std::unique_ptr<SwooshTrail>& trail : m_trails) {
    const bool active = model && trail->GetModelRoot() == model;
    // Reset happens only on the change from inactive to active, before the flag is set; afterwards
    // the two could not be told apart.
    if (active && !trail->IsActive()) trail->Reset();
    trail->SetActive(active ? 1 : 0);
    // Inactive trails are updated too.
    trail->Update(seconds);
  }
}

void GeSwooshComponent::Render() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  for (const std::unique_ptr<SwooshTrail>& trail : m_trails)
    if (trail->IsActive() && trail->GetMesh()) graphics->SubmitObject(trail->GetMesh());
}

void GeSwooshComponent::BuildTrails(NiAVObject* root) {
  if (!root) return;
  std::vector<NiNode*> models;
  if (NiLODNode* lod = NiDynamicCast<NiLODNode>(root)) {
    for (uint32_t i = 0; i < lod->GetArrayCount(); ++i) models.push_back(NiDynamicCast<NiNode>(lod->GetAt(i)));
  } else {
    models.push_back(NiDynamicCast<NiNode>(root));
  }
  for (NiNode* node : models) {
    if (!node) continue;
    // For i = 2 the pair is "effect2_L" and "effect2_R". CreateTrail drops a pair with a missing
    // bone, so a model may have pairs 1 and 3 without 2.
    for (int i = 1; i <= 3; ++i) {
      char left[16], right[16], number[10];
      std::snprintf(number, sizeof number, "%d_L", i);
      std::snprintf(left, sizeof left, "effect%s", number);
      std::snprintf(number, sizeof number, "%d_R", i);
      std::snprintf(right, sizeof right, "effect%s", number);
      CreateTrail(node, left, right);
    }
  }
}

void GeSwooshComponent::CreateTrail(NiNode* node, const char* left, const char* right) {
  if (!node || !left || !right) return;
  NiAVObject* leftBone = node->GetObjectByName(NiInternedString(left));
  NiAVObject* rightBone = node->GetObjectByName(NiInternedString(right));
  if (!leftBone || !rightBone) return;
  // The first name stands for all four, which are set together.
  if (!m_durationName.c_str()) {
    m_durationName = "duration";
    m_blendModeName = "blendmode";
    m_textureNameUpper = "textureName";
    m_textureNameLower = "texturename";
  }
  // Defaults for what the bones do not say. Extra data is read from the left bone only.
  float lifetime = 0.5f;
  std::string texture;
  int32_t blendMode = 1;
  if (auto* duration = NiDynamicCast<NiFloatExtraData>(leftBone->GetExtraData(m_durationName)))
    lifetime = duration->GetValue();
  if (auto* name = NiDynamicCast<NiStringExtraData>(leftBone->GetExtraData(m_textureNameUpper)))
    texture = name->GetValue().c_str();
  // Read second, so this spelling wins when the bone has both.
  if (auto* name = NiDynamicCast<NiStringExtraData>(leftBone->GetExtraData(m_textureNameLower)))
    texture = name->GetValue().c_str();
  if (auto* mode = NiDynamicCast<NiIntegerExtraData>(leftBone->GetExtraData(m_blendModeName)))
    blendMode = mode->GetValue();
  auto trail = std::make_unique<SwooshTrail>();
  // SetDepthTest only stores its flag and the trail receives it here, so it must be called before
  // the trails are built.
  trail->Init(node, texture, left, right, 1000.0f, lifetime, m_depthTest);
  trail->SetBlendMode(blendMode);
  m_trails.push_back(std::move(trail));
}

// ---- attachment binding

GeEffectAttachBinding::GeEffectAttachBinding() = default;
GeEffectAttachBinding::~GeEffectAttachBinding() = default;

void GeEffectAttachBinding::SetTarget(GeEntity* target) {
  if (target == m_target) return;
  m_target = target;
  m_tag = target ? int32_t(target->GetUserData()) : -1;
  // Without this, Refresh would find the root unchanged and keep a node of the former target.
  m_node = nullptr;
  m_root = ResolveRoot();
}

void GeEffectAttachBinding::SetNodeName(const char* name) {
  if (!m_target) return;
  const char* text = name ? name : "";
  if (m_nodeName == text) return;
  m_nodeName = text;
  // Makes the next Refresh search again although the root is the same.
  m_node = nullptr;
}

// Mode and entity kind must fit: 0 and 2 need kind 0, an actor, and 1 needs kind 1, an effect.
// Mode 2 on an effect gives null. The kind test is also what makes each static_cast valid.
NiAVObject* GeEffectAttachBinding::ResolveRoot() const {
  if (!m_target) return nullptr;
  const int32_t kind = m_target->GetEntityKind();
  if (m_mode == 0 && kind == 0) return static_cast<GeActor*>(m_target)->GetModelRoot();
  if (m_mode == 1 && kind == 1) return static_cast<GeEffect*>(m_target)->GetRoot();
  if (m_mode == 2 && kind == 0) return static_cast<GeActor*>(m_target)->GetMountRoot();
  return nullptr;
}

// Must pair modes and kinds as ResolveRoot does, or Refresh would watch one tree and search
// another.
NiAVObject* GeEffectAttachBinding::ResolveNode() const {
  if (!m_target) return nullptr;
  const int32_t kind = m_target->GetEntityKind();
  if (m_mode == 0 && kind == 0) return static_cast<GeActor*>(m_target)->FindNode(m_nodeName.c_str());
  if (m_mode == 1 && kind == 1)
    return FindNodeByNameNoCase(static_cast<GeEffect*>(m_target)->GetRoot(), m_nodeName.c_str());
  if (m_mode == 2 && kind == 0)
    return FindNodeByNameNoCase(static_cast<GeActor*>(m_target)->GetMountRoot(), m_nodeName.c_str());
  return nullptr;
}

void GeEffectAttachBinding::Refresh() {
  if (!m_target) return;
  NiAVObject* root = ResolveRoot();
  // A node not found yet is searched for on every call, so it turns up once the model has it. A
  // changed root means the cached node belongs to the old tree.
  if (m_node && root == m_root) return;
  m_root = root;
  m_node = ResolveNode();
}

// Target and mode stay, but the name is gone, so SetNodeName must be called before the next useful
// Refresh.
void GeEffectAttachBinding::Release() {
  m_node = nullptr;
  m_root = nullptr;
  m_nodeName.clear();
}
