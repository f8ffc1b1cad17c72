/*
 * Keeps two small models with an actor: a shadow lying on the ground and a spray on the water
 * surface. Each Load clones and shades its own copy, and remembers a missing model so that later
 * calls fail at once. Update reads the target actor and the scene hooks and moves the model; both
 * pass the accumulated age, not the frame time, to the model's update. The shadow has its own
 * Draw, which repeats the conditions of its Update.
 */
#include "engine/entity/GeEffectShadow.h"

#include <cmath>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/entity/GeActorImpl.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeModelShading.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/object/NiTimeController.h"

namespace {

// A fresh copy of the model as a node, shaded as actor parts are; null without one.
NiPointer<NiNode> CloneShadedModel(const std::string& path) {
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  // A null module, a failed clone and a clone that is not a node all end in the same null result.
  NiPointer<NiAVObject> copy = module ? module->CloneModel(path.c_str()) : nullptr;
  NiPointer<NiNode> node = NiDynamicCast<NiNode>(copy.Get());
  if (!node) return nullptr;
  AssignModelShaders(node, 0, 0, 0, 0);
  SetModelMaterial(node, 1.0f, 1.0f, 1.0f);
  return node;
}

// The loaded map's side through the scene's hooks; negative without a map.
float CurrentMapSize() {
  const GeEntitySceneHooks& hooks = GetEntitySceneHooks();
  // A missing hook reads as no map, so callers test for a negative value alone.
  return hooks.mapSize ? hooks.mapSize() : -1.0f;
}

// The ground frame of a normal: columns front, side and the normal, made orthonormal as far as
// the columns allow (a degenerate column leaves the rest as they stand).
GeMatrix3 GroundFrame(const GePoint3& n) {
  const GePoint3 x{1.0f, 0.0f, 0.0f};
  // Side is the normal crossed with the x axis, front is side crossed with the normal. Flat ground
  // (0, 0, 1) gives side (0, 1, 0) and front (1, 0, 0), the identity.
  const GePoint3 side{n.y * x.z - n.z * x.y, n.z * x.x - n.x * x.z, n.x * x.y - n.y * x.x};
  const GePoint3 front{side.y * n.z - side.z * n.y, side.z * n.x - side.x * n.z, side.x * n.y - side.y * n.x};
  GeMatrix3 r;
  r.SetCol(0, front);
  r.SetCol(1, side);
  r.SetCol(2, n);
  r.Reorthogonalize();
  return r;
}

}  // namespace

// ---- shadow

bool GeEffectShadowImpl::ShadowMapsInUse() { return GetDisplaySettings().scene.effectShadowLevel != 0; }

bool GeEffectShadowImpl::Load(const Desc&, bool) {
  if (m_missing) return false;
  NiPointer<NiNode> model = CloneShadedModel(EffectFolderPath("Effect") + "Shadow.nif");
  if (!model) {
    m_missing = 1;
    return false;
  }
  SetRoot(model);
  // The smoothed scale starts at zero, so the shadow grows from nothing over its first updates.
  m_shownScale = 0.0f;
  model->SetScale(kModelScale);
  model->Update(0.0f, true);
  NiTimeController::StartAnimationsAtTime(model, 0.0f);
  m_loaded = 1;
  return true;
}

void GeEffectShadowImpl::Update(float dt) {
  // While shadow maps are in use the age stands still too, unless this shadow is forced.
  if (!m_enabled || (!m_forced && ShadowMapsInUse())) return;
  m_age += dt;
  const float extent = CurrentMapSize();
  if (extent < 0.0f) {
    SetVisible(false);
    return;
  }
  GeEntity* target = m_binding.GetTarget();
  if (!target || target->GetEntityKind() != 0) return;
  auto* actor = static_cast<GeActor*>(target);
  const GePoint3 p = actor->GetPosition();
  SetVisible(true);
  // Written as negated comparisons so that a coordinate that is not a number is rejected as well.
  // Off the map the model stays where it last was.
  if (!(p.x >= 0.0f) || !(p.y >= 0.0f) || !(p.x <= extent) || !(p.y <= extent)) return;
  GePoint3 normal;
  if (const auto groundNormal = GetEntitySceneHooks().groundNormal) groundNormal(p.x, p.y, normal);
  if (!m_root) return;
  m_root->SetTranslate(GePoint3{p.x, p.y, p.z + kLift});
  // Walking on even ground the normal repeats: its frame is kept rather than made again.
  if (!m_frameValid || normal != m_frameNormal) {
    m_frame = GroundFrame(normal);
    m_frameNormal = normal;
    m_frameValid = 1;
  }
  m_root->SetRotate(m_frame);
  const GeActorImpl* withFootprint = actor->AsActorImpl();
  const float footprint = withFootprint ? withFootprint->GetFootprintSize() : GeActorImpl::kNoSphereFootprint;
  // Moves a fixed share of the remaining difference on each call, whatever dt is, so a change of
  // footprint shows gradually and not as a jump.
  m_shownScale += (footprint / kFootprintPerScale - m_shownScale) * kSmoothing;
  m_root->SetScale(std::fabs(m_shownScale));
  m_root->Update(m_age, true);
}

void GeEffectShadowImpl::Draw() {
  // Update returns early without hiding the shadow, so the same condition has to be tested again
  // here.
  if (!m_enabled || (!m_forced && ShadowMapsInUse()) || !IsVisible() || !m_root) return;
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->SubmitObject(m_root);
}

// ---- spray

bool GeEffectSprayImpl::Load(const Desc&, bool) {
  if (m_missing) return false;
  // Built on the first call and shared by later ones, so the folder is looked up once.
  static const std::string path = EffectFolderPath("Effect") + "Marks\\Spray.nif";
  NiPointer<NiNode> model = CloneShadedModel(path);
  if (!model) {
    m_missing = 1;
    return false;
  }
  SetRoot(model);
  model->SetScale(kModelScale);
  NiTimeController::StartAnimationsAtTime(model, 0.0f);
  m_loaded = 1;
  return true;
}

void GeEffectSprayImpl::Update(float dt) {
  m_age += dt;
  GeEntity* target = m_binding.GetTarget();
  if (!target || target->GetEntityKind() != 0) return;
  const GePoint3 p = static_cast<GeActor*>(target)->GetPosition();
  // An actor that has not moved since the last update makes no spray, even in deep water.
  if (p == m_lastPosition) {
    SetVisible(false);
    return;
  }
  // Stored before the map and water tests, so movement is tracked on dry land too.
  m_lastPosition = p;
  const auto deepUnderWater = GetEntitySceneHooks().deepUnderWater;
  // Without a map or the water hook the visibility is left as it was.
  if (CurrentMapSize() < 0.0f || !deepUnderWater) return;
  float water = 0.0f;
  const bool deep = deepUnderWater(p, water);
  if (deep && m_root) {
    // Height comes from the water level the hook filled in, not from the actor, who may be below
    // the surface.
    m_root->SetTranslate(GePoint3{p.x, p.y, water + kAboveWater});
    m_root->Update(m_age, true);
  }
  // Leaving deep water hides the spray on the next update in which the actor moves.
  SetVisible(deep);
}
