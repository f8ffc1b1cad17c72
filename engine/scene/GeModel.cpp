/*
 * Loads a static NIF or KFM model, keeps its placement and look, and hands its scene root to the
 * graphics module. Setters store their value first and touch the root only if there is one, so
 * ReapplySettings can put the same state on a root that arrives later. Constructors attach what
 * can be loaded at once; otherwise the first Tick that may load submits a procedure whose Finish
 * calls AttachRoot with reapply set. AttachRoot goes through CollectGeometry, which releases the
 * old root's lights before replacing it. Clearing refreshedOnce then makes the next Tick force the
 * shaders and attach the lights again.
 */
#include "engine/scene/GeModel.h"

#include <cstring>

#include "base/GeGbk.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/scene/GeChunkTerrain.h"
#include "engine/scene/GeModelTint.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneParts.h"
#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCollisionObject.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

// Set on a decal clone's geometry: the alpha accumulator draws it at once instead of sorting it.
constexpr uint16_t kDrawAtOnceFlag = 0x40;

// Null while there is no scene module, so callers test the result before use.
GeShadowMap* CurrentShadowMap() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetShadowMap() : nullptr;
}

bool ShadowsOn() { return GetDisplaySettings().scene.shadowLevel != 0; }

// Visits a parent before its children, in array order; null child slots end at the first test.
// AttachRoot relies on this order to pick the first object with collision data.
template <typename Visit>
void ForEachObject(NiAVObject* object, Visit&& visit) {
  if (!object) return;
  visit(object);
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachObject(node->GetAt(i), visit);
  }
}

// Every geometry below the object, "effect_" nodes left out.
template <typename Visit>
void ForEachDecalGeometry(NiAVObject* object, Visit&& visit) {
  if (!object) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    visit(geometry);
    return;
  }
  NiNode* node = NiDynamicCast<NiNode>(object);
  if (!node || IsEffectPartName(node->GetName().c_str())) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachDecalGeometry(node->GetAt(i), visit);
}

// World transforms first, then the inherited properties and dynamic effects are pushed down to the
// geometry. A freshly cloned tree needs all three before it is drawn.
void RefreshTree(NiAVObject* object) {
  object->Update(0.0f, true);
  object->UpdateProperties();
  object->UpdateEffects();
}

// Copies the nine values unchanged, row by row: row 1, column 2 comes from values[5].
void StoreNormalisedRotation(const float values[9], GeMatrix3& matrix) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix.Set(r, c, values[r * 3 + c]);
}

}  // namespace

// ---- GeModel

NiPointer<GeModel> GeModel::Create(const char* path, int32_t kind, bool fading, GeFactory* factory) {
  // The extension is whatever follows the last dot of the whole path. "a/b.NIF" gives a NIF model,
  // while "a.b/c" yields the extension "b/c" and so null.
  if (!path) return nullptr;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return nullptr;
  if (GbkEqualNoCase(dot + 1, "nif")) return NiPointer<GeModel>(new GeModelNIFImpl(path, kind, fading, factory));
  if (GbkEqualNoCase(dot + 1, "kfm")) return NiPointer<GeModel>(new GeModelKFMImpl(path, kind, fading, factory));
  return nullptr;
}

GeModel::GeModel(const char* pathIn, int32_t kindIn, bool fadingIn, GeFactory* factoryIn)
    : path(pathIn ? pathIn : ""), kind(kindIn), fading(fadingIn), factory(factoryIn) {}

// The lights hold the root in their affected node lists, so it is taken out before the model lets
// go of it.
GeModel::~GeModel() { ForgetLights(); }

GeFactory* GeModel::GetFactory() const {
  if (factory) return factory;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneAssetFactory() : nullptr;
}

// Makes newRoot the current root and rebuilds the geometry list from it; null leaves the model
// empty. ForgetLights has to run before the assignment because it detaches whatever root points to
// at that moment. Passing the current root again keeps its lights and only collects the geometry
// anew.
void GeModel::CollectGeometry(NiNode* newRoot) {
  if (root && root != newRoot) ForgetLights();
  root = newRoot;
  geometry.clear();
  ForEachObject(root, [&](NiAVObject* object) {
    if (NiGeometry* g = NiDynamicCast<NiGeometry>(object)) geometry.emplace_back(g);
  });
}

// An existing fade is kept, so swapping in the full version does not start the fade over.
void GeModel::CreateFadeIfWanted() {
  if (!fading || fade) return;
  fade = std::make_unique<GeModelFade>();
  InitFade(*fade, 0);
}

void GeModel::ForgetLights() {
  for (auto& light : litBy) {
    if (light && root) light->DetachAffectedNode(root);
    light = nullptr;
  }
}

// Stored even without a root. With one, the update at the current clock carries the new position
// down to the children's world transforms.
void GeModel::SetTranslate(float x, float y, float z) {
  translate[0] = x;
  translate[1] = y;
  translate[2] = z;
  if (!root) return;
  root->SetTranslate(GePoint3{x, y, z});
  root->Update(clock, true);
}

void GeModel::SetRotate(const float values[9]) {
  if (!values) return;
  std::memcpy(rotate, values, sizeof(rotate));
  if (!root) return;
  GeMatrix3 matrix;
  StoreNormalisedRotation(rotate, matrix);
  root->SetRotate(matrix);
  root->Update(clock, true);
}

// The sign stays in the scale field, but the root receives only the magnitude: -2 stores -2, sets
// the root to 2 and switches the stencil property to clockwise faces. The property is created if
// the root has none, and UpdateProperties passes it on to the geometry below.
void GeModel::SetScale(float s) {
  scale = s;
  if (!root) return;
  if (s < 0.0f) {
    auto* stencil = static_cast<NiStencilProperty*>(root->GetProperty(NiProperty::STENCIL));
    if (!stencil) {
      stencil = new NiStencilProperty;
      root->AddProperty(stencil);
    }
    stencil->SetDrawMode(NiStencilProperty::DRAW_CW);
    root->UpdateProperties();
  }
  root->SetScale(s < 0.0f ? -s : s);
  root->Update(clock, true);
}

// A null rectangle keeps the one stored before, so a caller can change the texture alone.
void GeModel::SetLightMap(const float compose[4], NiTexture* texture, const float atlas[4]) {
  if (compose) std::memcpy(composeRect, compose, sizeof(composeRect));
  if (atlas) std::memcpy(atlasRect, atlas, sizeof(atlasRect));
  lightMap = texture;
  if (root && lightMap) ApplyModelLightMap(root, lightMap, composeRect, atlasRect);
}

void GeModel::SetColorA(float r, float g, float b) {
  colorA[0] = r;
  colorA[1] = g;
  colorA[2] = b;
  if (root) AttachModelMaterialTint(root, colorA);
}

// Kinds 1 and 3 multiply the ambient and the diffuse colour. No base is saved here: a geometry
// with a saved colour is multiplied from that, another from its current colour.
void GeModel::SetColorB(float r, float g, float b) {
  colorB[0] = r;
  colorB[1] = g;
  colorB[2] = b;
  if (!root) return;
  ApplyMaterialTint(1, root, colorB, nullptr, false);
  ApplyMaterialTint(3, root, colorB, nullptr, false);
}

// Moves the clock and the animation only; fade, lighting and the refresh timer belong to Tick.
void GeModel::AdvanceTime(float dt) {
  clock += dt;
  if (root) root->Update(clock, true);
}

// Brings a newly attached root to the stored state. Translation and rotation are set directly,
// since SetScale ends with an Update that turns all three into world transforms at once.
void GeModel::ReapplySettings() {
  if (root) {
    GeMatrix3 matrix;
    StoreNormalisedRotation(rotate, matrix);
    root->SetTranslate(GePoint3{translate[0], translate[1], translate[2]});
    root->SetRotate(matrix);
  }
  SetScale(scale);
  if (root) {
    AttachModelMaterialTint(root, colorA);
    ApplyMaterialTint(1, root, colorB, nullptr, false);
    ApplyMaterialTint(3, root, colorB, nullptr, false);
  }
  SetLightMap(composeRect, lightMap, atlasRect);
  // The new root has neither shaders nor lights from this model yet; the next Tick sees the
  // cleared flag, forces a refresh and attaches the lights.
  refreshedOnce = false;
}

// Per-frame step: asks for the full version when allowed, advances the fade, and refreshes at
// intervals instead of each frame. Without a root the clock stands still, so the model's time
// starts with its first root.
void GeModel::Tick(float dt, int32_t level, bool allowLoad) {
  if (!fullyLoaded && allowLoad) {
    // Set before the request, so later ticks do not submit another procedure while this one is
    // waiting for its files.
    fullyLoaded = true;
    RequestFullLoad(1);
  }
  if (!root) return;
  clock += dt;
  std::vector<NiGeometry*> leaves;
  if (fade) {
    leaves.reserve(geometry.size());
    // Plain pointers are enough for this call, as the geometry list keeps its references.
    for (const auto& g : geometry) leaves.push_back(g);
    UpdateFade(*fade, dt, leaves);
  }
  // Three reasons to refresh: the interval is over, the fade changed, or this root was never
  // refreshed. With dt 0.016 the clock gains 0.048 in three ticks, below 0.05, so the fourth tick
  // at 0.064 refreshes.
  const bool due = clock - lastRefresh >= kRefreshSeconds || (fade && fade->changed) || !refreshedOnce;
  if (!due) return;
  Refresh(!refreshedOnce, level);
  if (!refreshedOnce) {
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
    if (map) {
      // Done once per root. Each light is also stored in litBy, which is how ForgetLights later
      // knows where to detach the root.
      NiDynamicEffect* lights[2] = {map->GetSunLight(), map->GetAmbientLight()};
      for (int i = 0; i < 2; ++i) {
        if (!lights[i]) continue;
        lights[i]->AttachAffectedNode(root);
        litBy[i] = lights[i];
      }
    }
    // Needed after the attachment, so the geometry below the root picks up the new lights.
    root->UpdateEffects();
    refreshedOnce = true;
  }
  lastRefresh = clock;
}

// Assigns shaders only when something asks for it: a changed fade, whose flag is consumed here, a
// new light level, or force. Static lights are used only when they are set and the stored level is
// 0; in other cases AssignModelShaders does the work.
void GeModel::ApplyLighting(int32_t level, bool force) {
  if (fade && fade->changed) {
    fade->changed = 0;
  } else if (level != lightLevel) {
    lightLevel = level;
  } else if (!force) {
    return;
  }
  if (!root) return;
  if (!staticLights || lightLevel != 0) {
    AssignModelShaders(root, 0, lightMapMode, receivesShadow ? 1 : 0, level);
  } else {
    staticLights->ApplyTo(root, lightMapMode, receivesShadow, fade.get());
  }
}

void GeModel::Render() {
  if (!root) return;
  GeShadowMap* shadow = CurrentShadowMap();
  // During the shadow map pass, models that cast no shadow are not submitted; in other passes they
  // draw as usual.
  if (shadow && shadow->passActive && !castsShadow) return;
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->SubmitObject(root);
}

// ---- NIF

GeModelNIFImpl::GeModelNIFImpl(const char* pathIn, int32_t kindIn, bool fadingIn, GeFactory* factoryIn)
    : GeModel(pathIn, kindIn, fadingIn, factoryIn) {
  GeFactory* assets = GetFactory();
  NiPointer<NiAVObject> loaded;
  // Tries the complete model first. If its files are not all there, the request is cleared and
  // repeated for the NIF alone, whose clone is asked for under the path plus "_mipmap". In that
  // case fullyLoaded stays false, which lets Tick request the full version later.
  downloads.RequestFile(path, GeFileStateMgrNdls::kModel, 0, false, false);
  if (downloads.GetStatus() == 0) {
    fullyLoaded = true;
    if (assets) loaded = assets->GetNifNodeClone(path.c_str());
  } else {
    downloads.Clear();
    downloads.RequestFile(path, GeFileStateMgrNdls::kFileAlone, 0, false, false);
    if (downloads.GetStatus() == 0) {
      if (assets) loaded = assets->GetNifNodeClone((path + "_mipmap").c_str());
    } else {
      OutputDebugStringA("\nGeModelNIFImpl文件不存：");
      OutputDebugStringA(path.c_str());
    }
  }
  // No reapply: during construction the placement, tints and light map still have their defaults.
  if (loaded) AttachRoot(loaded, false);
}

GeModelNIFImpl::~GeModelNIFImpl() = default;

// Installs a new root and derives again everything that depended on the old one. A source that is
// not a node is refused before anything changes, so the current root stays in use.
bool GeModelNIFImpl::AttachRoot(NiRefObject* source, bool reapply) {
  NiNode* node = dynamic_cast<NiNode*>(source);
  if (!node) return false;
  CollectGeometry(node);
  // Kind 3 takes shadows in any case. Kind 4 does so only if some object's name contains "_floor"
  // and no geometry is skinned: a single skinned part rules out the whole model. Other kinds never
  // do.
  if (kind == 4) {
    bool floor = false, skinned = false;
    ForEachObject(root, [&](NiAVObject* object) {
      const char* name = object->GetName().c_str();
      if (name && std::strstr(name, "_floor")) floor = true;
      if (auto* g = NiDynamicCast<NiGeometry>(object); g && g->GetSkinInstance()) skinned = true;
    });
    shadowReceiver = floor && !skinned;
  } else {
    shadowReceiver = kind == 3;
  }
  CreateFadeIfWanted();
  // shadowReceiver says whether the model can take shadows, receivesShadow whether it does so
  // under the current display setting. Refresh keeps the second in step with the setting.
  receivesShadow = false;
  if (shadowReceiver) {
    if (GeShadowMap* shadow = CurrentShadowMap()) shadow->AttachToReceiver(root);
    receivesShadow = ShadowsOn();
  }
  const float white[3] = {1.0f, 1.0f, 1.0f};
  AttachModelMaterialTint(root, white);
  hasCollision = false;
  collisionObject = nullptr;
  hasControllers = false;
  ForEachObject(root, [&](NiAVObject* object) {
    // The first object in walk order wins. It is a plain pointer into the tree, valid as long as
    // root holds that tree, and is therefore looked up anew for each root.
    if (!collisionObject && object->GetCollisionObject()) collisionObject = object;
    if (object->GetControllers() || object->HasPropertyControllers()) hasControllers = true;
  });
  hasCollision = collisionObject != nullptr;
  // The decal clone was made from the previous root, so it is dropped and built again on demand.
  // Clearing the refusal gives the new root its own attempt.
  decalRoot = nullptr;
  decalRefused = false;
  // Starting at the model's clock lets a swapped-in version animate in the time that later Update
  // calls use.
  NiTimeController::StartAnimationsAtTime(root, clock);
  if (reapply) ReapplySettings();
  return true;
}

void GeModelNIFImpl::Refresh(bool force, int32_t level) {
  if (shadowReceiver) {
    const bool on = ShadowsOn();
    // A change of the shadow setting alters the shader choice even at the same light level, so it
    // has to force the lighting.
    if (on != receivesShadow) {
      receivesShadow = on;
      force = true;
    }
  }
  ApplyLighting(level, force);
  // Models without controllers skip the update, since nothing in them moves by itself.
  if (hasControllers && root) root->Update(clock, true);
}

void GeModelNIFImpl::RequestFullLoad(uint8_t async) {
  // Kinds 0 to 4 index the table; anything else is treated as kind 1. Kind 4 gives 2, kind 7 gives
  // 4.
  const int32_t index = kind >= 0 && kind <= 4 ? kFullLoadPriority[kind] : kFullLoadPriority[1];
  auto* procedure = new GeModelNifProcedure(this, path, index);
  procedure->SubmitWith(async != 0);
}

// Tests a resting sphere of kTouchRadius around the point against the collision volume in world
// space. Both velocities and the time are zero, so it is a plain overlap test: a point up to 200
// units outside the volume still touches.
bool GeModelNIFImpl::TouchesPoint(float x, float y, float z) {
  if (!collisionObject) return false;
  auto* data = NiDynamicCast<NiCollisionData>(collisionObject->GetCollisionObject());
  const NiBoundingVolume* volume = data ? data->GetWorldSpaceABV() : nullptr;
  if (!volume) return false;
  const NiSphereBV sphere(kTouchRadius, GePoint3{x, y, z});
  const GePoint3 still{0.0f, 0.0f, 0.0f};
  return NiBoundingVolume::TestPair(0.0f, sphere, still, *volume, still);
}

// Draws a clone of the model with the projection shader, seen through the projector camera. The
// clone is built on the first call and kept until the next AttachRoot, so the properties of that
// first call stay on it.
void GeModelNIFImpl::DrawProjectedDecal(const GeDecalParameters* parameters, GeCamera* projector) {
  if (!shadowReceiver || !parameters || !root || decalRefused) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!decalRoot) {
    NiShader* shader = graphics ? graphics->GetEffectShader("ModelProjectTextureDecal") : nullptr;
    if (!shader) {
      // Remembered so that later calls do not look for the shader again; AttachRoot clears it.
      decalRefused = true;
      return;
    }
    NiCloningProcess process(37);
    // Copies the names unchanged, which the "effect_" test on the clone's nodes depends on.
    process.m_eCopyType = NiCloningProcess::COPY_EXACT;
    NiPointer<NiNode> clone = NiDynamicCast<NiNode>(root->Clone(process));
    if (!clone) return;
    // The clone's own properties are removed only if both replacements exist, so a geometry is
    // never left with half a set.
    const bool replace = parameters->properties[0] && parameters->properties[1];
    ForEachDecalGeometry(clone, [&](NiGeometry* g) {
      g->SetFlags(uint16_t(g->GetFlags() | kDrawAtOnceFlag));
      g->ApplyShaderAsMaterial(shader);
      if (replace) {
        g->RemoveAllProperties();
        g->AddProperty(parameters->properties[0]);
        g->AddProperty(parameters->properties[1]);
      }
    });
    clone->Update(0.0f, true);
    clone->StoreModelBound();
    RefreshTree(clone);
    decalRoot = clone;
  }
  if (!graphics) return;
  // The module's camera is shared by other drawing, so it is put back right after the submit.
  GeCamera* previous = graphics->GetCamera();
  graphics->SetCamera(projector);
  graphics->SubmitObject(decalRoot);
  graphics->SetCamera(previous);
}

// ---- KFM

GeModelKFMImpl::GeModelKFMImpl(const char* pathIn, int32_t kindIn, bool fadingIn, GeFactory* factoryIn)
    : GeModel(pathIn, kindIn, fadingIn, factoryIn) {
  // There is no reduced version to fall back on: without its files the model stays without a root
  // until the background load finishes.
  downloads.RequestFile(path, GeFileStateMgrNdls::kModel, 0, false, false);
  if (downloads.GetStatus() != 0) return;
  fullyLoaded = true;
  GeFactory* assets = GetFactory();
  NiPointer<NiActorManager> manager = assets ? assets->GetActorManager(path.c_str(), "") : nullptr;
  if (manager) AttachRoot(manager, false);
}

GeModelKFMImpl::~GeModelKFMImpl() = default;

NiActorManager* GeModelKFMImpl::GetActorManager() const { return actorManager; }

// A source of the wrong type leaves the model as it was, but a manager whose NIF root is not a
// node empties it.
bool GeModelKFMImpl::AttachRoot(NiRefObject* source, bool reapply) {
  auto* manager = dynamic_cast<NiActorManager*>(source);
  if (!manager) return false;
  NiNode* node = NiDynamicCast<NiNode>(manager->GetNIFRoot());
  if (!node) {
    CollectGeometry(nullptr);
    return false;
  }
  CollectGeometry(node);
  root->Update(0.0f, true);
  root->StoreModelBound();
  root->UpdateProperties();
  root->UpdateEffects();
  CreateFadeIfWanted();
  actorManager = manager;
  // Sequence 100 becomes the target only if the manager has it and is not already set to it.
  if (manager->GetTargetSequence() != int32_t(kTargetSequence) && manager->GetSequence(kTargetSequence))
    manager->SetTargetSequence(int32_t(kTargetSequence));
  if (reapply) ReapplySettings();
  return true;
}

void GeModelKFMImpl::Refresh(bool force, int32_t level) {
  ApplyLighting(level, force);
  if (root) root->Update(clock, true);
  if (actorManager) actorManager->Update(clock);
}

void GeModelKFMImpl::RequestFullLoad(uint8_t async) {
  auto* procedure = new GeModelKfmProcedure(this, path);
  procedure->SubmitWith(async != 0);
}

// ---- procedures

GeModelNifProcedure::GeModelNifProcedure(GeModel* modelIn, const std::string& pathIn, int32_t priorityIndex)
    : model(modelIn), factory(modelIn ? modelIn->GetFactory() : nullptr), path(pathIn) {
  m_files.RequestFile(path, GeFileStateMgrNdls::kModel, priorityIndex, true, false);
}

GeModelNifProcedure::~GeModelNifProcedure() = default;

// The procedure's own pointer counts as one reference. A count of 1 means everyone else has let go
// of the model, and loading for it would be wasted.
bool GeModelNifProcedure::IsValid() { return model && model->GetRefCount() > 1; }

void GeModelNifProcedure::Run() {
  // Starts as failed, so Finish skips the swap unless a result was really produced.
  m_runResult = -1;
  result = factory ? factory->GetNifNodeClone(path.c_str()) : nullptr;
  if (result) m_runResult = 0;
}

void GeModelNifProcedure::Finish() {
  if (m_runResult != 0 || !model) return;
  // Reapply is set because the model may have been moved, scaled or tinted while the load was
  // running.
  if (auto* nif = dynamic_cast<GeModelNIFImpl*>(model.Get())) nif->AttachRoot(result, true);
}

GeModelKfmProcedure::GeModelKfmProcedure(GeModel* modelIn, const std::string& pathIn)
    : model(modelIn), factory(modelIn ? modelIn->GetFactory() : nullptr), path(pathIn) {
  m_files.RequestFile(path, GeFileStateMgrNdls::kAnimationSet, GeModel::kKfmPriority, true, false);
}

GeModelKfmProcedure::~GeModelKfmProcedure() = default;

bool GeModelKfmProcedure::IsValid() { return model && model->GetRefCount() > 1; }

void GeModelKfmProcedure::Run() {
  m_runResult = -1;
  result = factory ? factory->GetActorManager(path.c_str(), "") : nullptr;
  if (result) m_runResult = 0;
}

// Same handover as for NIF, with the actor manager as source; the stored placement and tints go
// onto its NIF root.
void GeModelKfmProcedure::Finish() {
  if (m_runResult != 0 || !model) return;
  if (auto* kfm = dynamic_cast<GeModelKFMImpl*>(model.Get())) kfm->AttachRoot(result, true);
}
