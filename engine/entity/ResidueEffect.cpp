/*
 * Keeps a ring of fading clones of the source objects. Each update first ages the existing copies
 * and drops the expired ones, then decides by time or by movement whether to spawn. A spawn asks
 * the shared limiter once, then clones each source into the next ring record, with a material of
 * its own through which later updates fade it. Drawing submits whatever roots are still held.
 */
#include "engine/entity/ResidueEffect.h"

#include <cmath>

#include "engine/entity/GeModelShading.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiCamera.h"

namespace {

bool IsAdditive(const NiGeometry* geometry) {
  const auto* blend = static_cast<const NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
  return blend && blend->GetAlphaBlending() && blend->GetSrcBlendMode() == NiAlphaProperty::ALPHA_ONE &&
         blend->GetDestBlendMode() == NiAlphaProperty::ALPHA_ONE;
}

bool IsEffectPart(const NiAVObject* object) { return IsEffectPartName(object->GetName().c_str()); }

// The copy's geometries, "effect_" nodes not entered, take the residue's properties and material;
// additive geometry keeps its own.
void ReplaceMaterials(NiAVObject* object, const std::vector<NiPointer<NiProperty>>& extra,
                      NiMaterialProperty* material) {
  // Returning here leaves the whole subtree of an effect part with its own look.
  if (!object || IsEffectPart(object)) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (IsAdditive(geometry)) return;
    for (const NiPointer<NiProperty>& property : extra) {
      if (!property) continue;
      geometry->RemoveProperty(property->GetType());
      geometry->AddProperty(property);
    }
    // Done after the extra properties, so the effect's material wins even if they include one. The
    // copy's geometries share it, and one SetAlpha fades them together.
    geometry->RemoveProperty(NiProperty::MATERIAL);
    geometry->AddProperty(material);
    return;
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ReplaceMaterials(node->GetAt(i), extra, material);
  }
}

void DetachEffectParts(NiNode* node) {
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (!child) continue;
    if (IsEffectPart(child)) {
      node->DetachChildAt(i);
    } else if (NiNode* inner = NiDynamicCast<NiNode>(child)) {
      DetachEffectParts(inner);
    }
  }
}

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

// Counts permissions, not clones: Spawn asks once and then copies all its sources. With the
// defaults, a third request in a frame from 1500 units away is refused, while one from 3 units
// away still passes through the close radius.
bool GeResidueEffectLimite::Allow(const GePoint3& position) {
  auto sceneCamera = GetEntitySceneHooks().camera;
  const NiCamera* camera = sceneCamera ? sceneCamera() : nullptr;
  if (!camera) return false;
  const GePoint3 offset = position - camera->GetWorldTranslate();
  const float d = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
  if (d > m_farDistance) return false;
  bool allowed = false;
  if (d > m_nearDistance) {
    allowed = m_frameCount < kBetweenLimit;
  } else if (d < m_nearDistance) {
    allowed = m_frameCount < m_limit;
  }
  if (!allowed) allowed = d <= m_closeDistance;
  if (allowed) ++m_frameCount;
  return allowed;
}

ResidueEffect::ResidueEffect() = default;
ResidueEffect::~ResidueEffect() = default;

void ResidueEffect::Update(float seconds) {
  if (sources.empty() || !(seconds >= 0.0f)) return;
  // Taken before the time is reduced, so the step that uses up the remaining time can still spawn.
  const bool active = IsActive();
  remainingTime -= seconds;
  for (Copy& copy : m_ring) {
    if (!copy.root) continue;
    copy.remainingLife = std::max(0.0f, copy.remainingLife - seconds);
    if (!(copy.remainingLife > 0.0f)) {
      // Only the graph and material are released. The source and its position stay, because
      // SourcesMoved still compares against them.
      copy.root = nullptr;
      copy.material = nullptr;
      continue;
    }
    float fade = 0.0f;
    if (fadeMode == kFadeLinear) {
      // With a life of 2 s, 0.5 s left and a start alpha of 0.8, fade is 0.25 and the material
      // gets alpha 0.2.
      fade = copy.remainingLife / copyLife;
    } else if (fadeMode == kFadePower) {
      // The start alpha raised to the seconds lived: 0.5 after one second gives a fade of 0.5 and
      // a final alpha of 0.25. A start alpha of 1 stays at 1 until the copy expires.
      fade = std::pow(copy.startAlpha, copyLife - copy.remainingLife);
    }
    if (copy.material) copy.material->SetAlpha(fade * copy.startAlpha);
    // From the first ageing step on, this replaces the world scale that CopyOf gave the root.
    copy.root->SetScale(std::fabs(copyScale));
    copy.root->Update(0.0f, true);
  }
  if (!active) return;
  if (spawnMode == kSpawnByTime) {
    m_sinceSpawn += seconds;
    // An interval of 0 spawns on each update that the limiter allows.
    if (spawnInterval >= 0.0f && m_sinceSpawn >= spawnInterval) Spawn();
  } else if (spawnMode == kSpawnByDistance) {
    if (SourcesMoved()) Spawn();
  }
}

bool ResidueEffect::SourcesMoved() {
  bool moved = false;
  for (const NiPointer<NiAVObject>& source : sources) {
    if (!source) continue;
    bool held = false;
    for (const Copy& copy : m_ring) held = held || copy.source == source;
    // A source without a record counts as moved, which is what triggers the very first spawn.
    if (!held) moved = true;
  }
  // Runs through all records without an early exit, so that each one beyond the distance takes the
  // new position in the same call.
  for (Copy& copy : m_ring) {
    if (!copy.source) continue;
    const GePoint3& at = copy.source->GetTranslate();
    const GePoint3 offset = at - copy.sourcePosition;
    if (std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z) > spawnDistance) {
      copy.sourcePosition = at;
      moved = true;
    }
  }
  return moved;
}

NiPointer<NiAVObject> ResidueEffect::CopyOf(NiAVObject* source, NiMaterialProperty* material) const {
  NiCloningProcess process(37);
  process.m_eCopyType = NiCloningProcess::COPY_EXACT;  // the "effect_" names must survive
  NiPointer<NiAVObject> copy = NiDynamicCast<NiAVObject>(source->Clone(process));
  if (!copy) return nullptr;
  // The copy is placed by its world transform, so it must not hang below a parent that would add
  // its own.
  if (NiNode* parent = copy->GetParent()) parent->DetachChild(copy);
  if (NiNode* parent = source->GetParent()) {
    // Where the source stands in the world: its parent's world placement with its own on top.
    GeTransform placed = parent->GetWorldTransform() * source->GetLocalTransform();
    placed.scale = std::fabs(placed.scale);
    copy->SetLocalTransform(placed);
  }
  ReplaceMaterials(copy, extraProperties, material);
  if (shaderMode == kShaderMulActor) {
    // The parts go before the shader is assigned, so they never receive it. In other shader modes
    // they stay in the copy with their original materials.
    if (NiNode* node = NiDynamicCast<NiNode>(copy)) DetachEffectParts(node);
    AssignSkinnedShader(copy, kMulActorShader);
  }
  copy->UpdateEffects();
  copy->UpdateProperties();
  copy->Update(0.0f, true);
  return copy;
}

void ResidueEffect::Spawn() {
  if (!anchor) return;
  if (!Finite(copyLife) || copyLife < 0.0f) return;
  GeResidueEffectLimite* limiter = GeResidueEffectLimite::Instance();
  // Asked after the other checks, because a granted request uses up part of the frame's budget.
  if (!limiter || !limiter->Allow(anchor->GetWorldTranslate())) return;
  // Reset only once the limiter agrees, so a refused timed spawn is tried again on the next
  // update.
  m_sinceSpawn = 0.0f;
  const size_t limit = size_t(std::max(maxCopies, 1));
  for (const NiPointer<NiAVObject>& source : sources) {
    if (!source) continue;
    if (m_ring.size() < limit) m_ring.emplace_back();
    // The ring grows to the limit, then the oldest record is overwritten: with a limit of 3 the
    // index runs 0, 1, 2, 0. All sources share the ring, so two sources with a limit of 1 leave
    // just the second one's copy.
    m_ringIndex = int32_t((size_t(m_ringIndex) + 1) % m_ring.size());
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    const NiColor tint{colour[0], colour[1], colour[2]};
    material->SetDiffuseColor(tint);
    material->SetEmittance(tint);
    material->SetAlpha(alpha);
    NiPointer<NiAVObject> root = CopyOf(source, material);
    Copy& record = m_ring[size_t(m_ringIndex)];
    // If cloning failed, the record is still filled in, without graph or material, and the source
    // counts as held.
    record.material = root ? material : nullptr;
    record.root = root;
    record.remainingLife = copyLife;
    record.startAlpha = alpha;
    record.source = source;
    record.sourcePosition = source->GetTranslate();
  }
}

void ResidueEffect::Draw() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  for (const Copy& copy : m_ring) {
    if (copy.root) graphics->SubmitObject(copy.root);
  }
}
