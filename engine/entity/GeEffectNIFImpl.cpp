/*
 * Carries model-based effects from a load request to the drawn frame. Load checks the
 * description's kind and submits a procedure: its Run clones the model or builds the actor
 * manager, and its Finish hands the result to OnModelLoaded or OnActorManagerLoaded, which set up
 * the scene root. Until then the root is null, so Update, Draw and the setters test for it. The
 * NIF effect can skip the procedure by taking a pooled model, and its destructor puts shared
 * models back in a neutral state. Weapons add a trail and components around the same path.
 */
#include "engine/entity/GeEffectNIFImpl.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/config/PathManager.h"
#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeEffectNifCache.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeModelShading.h"
#include "engine/entity/GeSceneHelpers.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/entity/SwooshTrail.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/util/GeLog.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

namespace nifeffect {

constexpr int32_t kEffectModelPriorityIndex = 11;
constexpr int32_t kWeaponKfmPriorityIndex = 9;
constexpr float kFadeEpsilon = 0.0001f;
constexpr float kThrottleNever = -100000.0f;

// The integer an object carries under the name; false when it has none of that class.
bool IntegerExtra(NiAVObject* object, const NiInternedString& name, int32_t& value) {
  const auto* extra = NiDynamicCast<NiIntegerExtraData>(object->GetExtraData(name));
  if (!extra) return false;
  value = extra->GetValue();
  return true;
}

// Stops first, then starts with the given time as the controllers' beginning. Callers pass the
// same clock their Update feeds to the root, so the animation begins at its first frame rather
// than part-way through.
void RestartControllersAt(NiAVObject* root, float time) {
  if (!root) return;
  NiTimeController::StopAnimations(root);
  NiTimeController::StartAnimationsAtTime(root, time);
}

// Queued when async is set (priority 1), run inside the call otherwise.
void SubmitProcedure(GeProcedure* procedure, bool async) {
  procedure->SetLoadPriority(async ? 1 : 0);
  procedure->SubmitWith(async);
}

// Counts the object only when the graphics module accepts it; without a module or an object
// nothing is submitted.
void SubmitToVisibleSet(NiAVObject* object) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (graphics && object && graphics->SubmitObject(object)) ++VisibleEffectCount;
}

// Whether the geometry draws a texture it has: a base map whose texture carries its pixels or
// names a file that is there.
bool HasItsTexture(NiGeometry* geometry) {
  auto* texturing = static_cast<NiTexturingProperty*>(geometry->GetProperty(NiProperty::TEXTURING));
  NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  NiTexture* texture = base ? base->GetTexture() : nullptr;
  if (!texture) return false;
  // Made for the renderer already: what it made, unless the error image stands in for a file.
  if (auto* made = dynamic_cast<NiDX9SourceTextureData*>(texture->GetRendererData())) return !made->IsReplacement();
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  // A texture that is no source texture, or that holds its pixels or renderer data in memory,
  // needs no file. The file test below is left for source textures known by name alone.
  if (!source || source->GetSourcePixelData() || source->GetPersistentSourceRendererData()) return true;
  // Either name is enough: the platform file is tried first, then the plain one. Null and empty
  // names are skipped before the file system is asked.
  for (const NiInternedString* name : {&source->GetPlatformFilename(), &source->GetFilename()})
    if (name->c_str() && *name->c_str() && FileExists(name->c_str())) return true;
  return false;
}

// The ring a mark model without its texture draws instead: white (its material tints it), clear
// inside and out, made once.
NiPointer<NiTexture> FallbackMarkRing() {
  GeEntityModule* module = GeEntityModuleImpl::Peek();
  GeAssetFactory* factory = module ? module->GetAssetFactory() : nullptr;
  if (!factory) return nullptr;
  static const char kName[] = "#MarkRingFallback";
  // The factory is searched by name first, so later marks share the ring already made.
  if (NiPointer<NiTexture> kept = factory->FindNamedTexture(kName)) return kept;
  constexpr uint32_t kSide = 32;
  std::vector<uint8_t> rgba(kSide * kSide * 4, 255);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      // Pixel centres are mapped to -1..1 across the texture, so r is 0 in the middle and 1 at the
      // middle of each side.
      const float dx = (float(x) + 0.5f) / (0.5f * kSide) - 1.0f, dy = (float(y) + 0.5f) / (0.5f * kSide) - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Signed distance in pixels to the nearer rim of the band between 0.65 and 0.95, positive
      // inside it. Adding 0.5 and clamping gives a one-pixel soft edge. At x 26, y 16, r is about
      // 0.657, edge about 0.11 and alpha 156; at x 28 edge is about 2.1 and alpha is 255; near the
      // centre edge is negative and alpha is 0.
      const float edge = std::min(r - 0.65f, 0.95f - r) * 0.5f * float(kSide);
      rgba[(y * kSide + x) * 4 + 3] = uint8_t(std::lround(255.0f * std::clamp(edge + 0.5f, 0.0f, 1.0f)));
    }
  return factory->CreateNamedTextureFromPixels(kName, kSide, kSide, rgba.data(), 0);
}

// Every geometry of a mark model that lacks its texture draws the fallback ring, blended by its
// alpha; one log line for the model's file.
void GiveMarkFallbacks(NiAVObject* object, const std::string& path) {
  std::vector<NiGeometry*> bare;
  // Walks the whole tree and only collects; the geometries are changed after the walk. Null child
  // slots are skipped.
  const std::function<void(NiAVObject*)> visit = [&](NiAVObject* o) {
    if (auto* geometry = NiDynamicCast<NiGeometry>(o)) {
      if (!HasItsTexture(geometry)) bare.push_back(geometry);
    } else if (auto* node = NiDynamicCast<NiNode>(o)) {
      for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
        if (node->GetAt(i)) visit(node->GetAt(i));
    }
  };
  if (object) visit(object);
  if (bare.empty()) return;
  // Shared by all calls: the set remembers which paths were logged, and the lock guards it when
  // models are handled on different threads.
  static std::mutex lock;
  static std::set<std::string> told;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (told.insert(path).second)
      WriteLog("Entity", GE_LOG_ERROR, ("mark without its texture, drawn as a plain ring: " + path).c_str());
  }
  NiPointer<NiTexture> ring = FallbackMarkRing();
  if (!ring) return;
  for (NiGeometry* geometry : bare) {
    GeSetObjectBaseTexture(geometry, ring);
    // Modulate multiplies the ring by the vertex or material colour, which is how a white texture
    // gets the mark's tint.
    GeGetTexturingProperty(geometry)->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    // An alpha property the model brings along is kept. Without one the ring's clear pixels would
    // be drawn as an opaque square.
    if (!geometry->GetProperty(NiProperty::ALPHA)) {
      auto* alpha = new NiAlphaProperty;
      alpha->SetAlphaBlending(true);
      alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
      alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
      geometry->AddProperty(alpha);
    }
  }
  // Properties were added and changed below this object, so the geometries' render state has to be
  // gathered again before they are drawn.
  object->UpdateProperties();
}

}  // namespace nifeffect

using namespace nifeffect;

// ---- load procedures

GeEffectCreateNifNodeProcedure::GeEffectCreateNifNodeProcedure(GeEffectImpl* effect, const std::string& modelPath,
                                                               const std::string& textureName)
    : m_effect(effect), m_modelPath(modelPath), m_textureName(textureName) {
  // The files are asked for as soon as the procedure is made, ahead of Run and Finish, which use
  // the same paths. The replacement texture is requested only when one is named.
  m_files.RequestFile(m_modelPath, GeFileStateMgrNdls::kModel, kEffectModelPriorityIndex, true, false);
  if (!m_textureName.empty())
    m_files.RequestFile(EffectFolderPath("Effect") + m_textureName, GeFileStateMgrNdls::kFileAlone, kEffectModelPriorityIndex, true,
                        false);
}

GeEffectCreateNifNodeProcedure::~GeEffectCreateNifNodeProcedure() {
  m_node = nullptr;
  m_effect.Release();
}

// A procedure without an effect counts as valid; Finish tests for that case separately.
bool GeEffectCreateNifNodeProcedure::IsValid() { return !m_effect || m_effect->IsAlive(); }

// Works on the procedure's own members and leaves the effect alone; the effect sees the model in
// Finish. A missing module, a failed clone or a root that is no node all end as a null m_node and
// m_succeeded 0.
void GeEffectCreateNifNodeProcedure::Run() {
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  NiPointer<NiAVObject> model = module ? module->CloneModel(m_modelPath.c_str()) : nullptr;
  m_node = NiDynamicCast<NiNode>(model.Get());
  m_succeeded = m_node ? 1 : 0;
}

void GeEffectCreateNifNodeProcedure::Finish() {
  if (!IsValid() || !m_effect) return;
  if (m_node) {
    // Shaders and a white material are set before the handover, so OnModelLoaded receives a model
    // that is ready to draw.
    AssignModelShaders(m_node, 0, 0, 0, 0);
    SetModelMaterial(m_node, 1.0f, 1.0f, 1.0f);
  }
  // Called with null too when the load failed; the overrides in this file test the node
  // themselves. The call is virtual, so each kind does its own setup here.
  static_cast<GeEffectImpl*>(m_effect.Get())->OnModelLoaded(m_node);
  if (m_textureName.empty() || !m_node) return;
  NiGeometry* geometry = FindFirstGeometry(m_node);
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  if (!geometry || !module) return;
  // The path must be built as in the constructor, so that the texture found is the one requested
  // there. If it can't be had, the model keeps its own texture.
  NiPointer<NiTexture> texture = module->GetTexture((EffectFolderPath("Effect") + m_textureName).c_str());
  if (texture) GeSetObjectBaseTexture(geometry, texture);
}

GeEffectWeaponKfmCreateActorManagerProcedure::GeEffectWeaponKfmCreateActorManagerProcedure(
    GeEffectWeaponKfmImpl* effect, const std::string& kfmPath, const std::string& secondPath)
    : m_effect(effect), m_kfmPath(kfmPath), m_secondPath(secondPath) {
  m_files.RequestFile(m_kfmPath, GeFileStateMgrNdls::kAnimationSet, kWeaponKfmPriorityIndex, true, false);
  m_files.RequestFile(m_secondPath, GeFileStateMgrNdls::kModel, kWeaponKfmPriorityIndex, true, false);
}

GeEffectWeaponKfmCreateActorManagerProcedure::~GeEffectWeaponKfmCreateActorManagerProcedure() {
  m_manager = nullptr;
  m_effect.Release();
}

void GeEffectWeaponKfmCreateActorManagerProcedure::Run() {
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  m_manager = module ? module->CreateActorManager(m_kfmPath.c_str(), m_secondPath.c_str()) : nullptr;
  m_succeeded = m_manager ? 1 : 0;
}

void GeEffectWeaponKfmCreateActorManagerProcedure::Finish() {
  auto* weapon = static_cast<GeEffectWeaponKfmImpl*>(m_effect.Get());
  if (!weapon) return;
  // The weapon takes over the manager's root in this call, so GetRoot below can give the new
  // model. With a null manager the weapon returns early and keeps the root it had.
  weapon->OnActorManagerLoaded(m_manager);
  if (NiNode* root = weapon->GetRoot()) SetModelMaterial(root, 1.0f, 1.0f, 1.0f);
}

// ---- NIF effect

GeEffectNIFImpl::GeEffectNIFImpl() : GeEffectNIFImpl(TYPE_NIF) {}

GeEffectNIFImpl::GeEffectNIFImpl(int32_t type)
    : GeEffectImpl(type), m_swooshComponent(std::make_unique<GeSwooshComponent>(this)) {
  // Puts the last update far before any age the effect starts with, so the throttle sees a long
  // gap at the first Place.
  m_throttle.lastTime = kThrottleNever;
}

// A shared model outlives the effect, so it must go back without traces of it: parts hidden by
// level or fade mode are shown again, and position and rotation are cleared. The next owner hides
// parts afresh in OnModelLoaded.
GeEffectNIFImpl::~GeEffectNIFImpl() {
  m_swooshComponent.reset();
  if (m_useCache && m_root) {
    for (const NiPointer<NiAVObject>& part : m_hiddenParts) part->SetAppCulled(false);
    m_hiddenParts.clear();
    m_root->SetTranslate(GePoint3{0.0f, 0.0f, 0.0f});
    m_root->SetRotate(GeMatrix3());
    // Brings the world transforms in line with the cleared local ones before the model is pooled.
    m_root->Update(0.0f, true);
    GeEffectNifCache::Instance()->Give(m_type, m_filePath, m_root);
  }
  m_hiddenParts.clear();
  m_particleData.clear();
  m_lodNode = nullptr;
}

bool GeEffectNIFImpl::Load(const Desc& desc, bool async) {
  if (desc.GetKind() != TYPE_NIF) return false;
  const auto& nif = static_cast<const NifDesc&>(desc);
  const std::string path = EffectFolderPath("Effect") + nif.modelFile;
  SetFilePath(path);
  SetDrawFlags(nif.drawWithOwner, nif.drawLate);
  m_useCache = nif.sharedModel;
  // A pooled model is set up inside the call, even when async was asked for, and no procedure is
  // made.
  if (NiPointer<NiNode> pooled = GeEffectNifCache::Instance()->Take(m_type, path)) {
    OnModelLoaded(pooled);
    return true;
  }
  SubmitProcedure(new GeEffectCreateNifNodeProcedure(this, path, nif.textureFile), async);
  return true;
}

void GeEffectNIFImpl::OnModelLoaded(NiNode* node) {
  if (node) GeEffectImpl::OnModelLoaded(node);
  ApplyLODLevel(CurrentEffectLODLevel, node);
  // The level is applied to the fresh model before the effect is first updated. A null node leaves
  // the effect without a LOD node.
  m_lodNode = FindFirstLODNode(node);
}

NiLODNode* GeEffectNIFImpl::GetLODNode() const { return m_lodNode; }

void GeEffectNIFImpl::Hide(NiAVObject* object) {
  object->SetAppCulled(true);
  m_hiddenParts.emplace_back(object);
}

// A part is hidden only if its number is strictly greater: at level 1 a part marked 2 goes and one
// marked 1 stays. Parts without the number are left as they are. A hidden node ends the descent,
// since culling it takes its children along.
void GeEffectNIFImpl::ApplyLODLevel(int32_t level, NiAVObject* object) {
  if (!object) return;
  int32_t value = 0;
  const bool above = IntegerExtra(object, m_lodLevelName, value) && value > level;
  if (NiDynamicCast<NiGeometry>(object)) {
    if (above) Hide(object);
    return;
  }
  NiNode* node = NiDynamicCast<NiNode>(object);
  if (!node) return;
  if (above) {
    Hide(node);
    return;
  }
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyLODLevel(level, node->GetAt(i));
}

void GeEffectNIFImpl::ApplyFadeModes(NiAVObject* object) {
  if (!object) return;
  const bool geometry = NiDynamicCast<NiGeometry>(object) != nullptr;
  NiNode* node = geometry ? nullptr : NiDynamicCast<NiNode>(object);
  if (!geometry && !node) return;
  int32_t mode = 0;
  if (IntegerExtra(object, m_fadeModeName, mode)) {
    if (mode == 1) {
      Hide(object);
      return;
    }
    // Any other mode shows the part, then its children are visited and may still hide themselves.
    // Parts without the extra data keep their culling state.
    object->SetAppCulled(false);
  }
  if (!node) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyFadeModes(node->GetAt(i));
}

void GeEffectNIFImpl::HoldParticleData(NiGeometryData* data) {
  if (data) m_particleData.emplace_back(data);
}

// Runs in two phases once the effect is stopping. The remaining fade time is used directly as
// alpha: from 0.25 with steps of 0.1 it goes 0.15, 0.05, then 0, since negative values are
// clamped. The call after that starts the second phase, which waits until the held particle data
// has no active vertices and then finishes and hides the effect. A fade time of 0 goes straight to
// the second phase.
void GeEffectNIFImpl::FadeStep(float dt) {
  if (!m_stopping) return;
  if (m_fadeTime > kFadeEpsilon) {
    m_fadeTime -= dt;
    SetColor(1.0f, 1.0f, 1.0f, m_fadeTime > 0.0f ? m_fadeTime : 0.0f);
    return;
  }
  uint32_t active = 0;
  for (const NiPointer<NiGeometryData>& data : m_particleData) active += data->GetActiveVertexCount();
  if (active != 0) return;
  m_state = STATE_FINISHED;
  SetVisible(false);
}

void GeEffectNIFImpl::Update(float dt) {
  // Only the age follows the time scale; the fade and the trail get the plain dt.
  m_age += dt * m_timeScale;
  // The binding is refreshed before Place, which reads the target's node from it.
  if (m_binding.GetTarget()) m_binding.Refresh();
  FadeStep(dt);
  // Tested after FadeStep because that call may just have hidden the effect.
  if (!IsVisible() || !m_root) return;
  Place();
  // With a node name given, the trail waits until that node has been found.
  if (m_binding.GetNodeName().empty() || m_binding.GetNode()) m_swooshComponent->Update(dt);
}

void GeEffectNIFImpl::Place() {
  if (!m_root) return;
  GeEntity* target = m_binding.GetTarget();
  const GePoint3& position = m_binding.GetPosition();
  GePoint3 translate = position;
  GeMatrix3 rotate = m_rotation;
  float scale = m_scale;
  if (target) {
    NiAVObject* node = m_binding.GetNode();
    // While the target lacks the node, the root keeps its last placement.
    if (!node) return;
    // The offset is added along world axes and counts only with a target. Position (0, 0, 10),
    // offset (0, 0, 5) and a followed node at (100, 200, 0) put the root at (100, 200, 15).
    translate = GePoint3{position.x + m_offset.x, position.y + m_offset.y, position.z + m_offset.z};
    if (m_followPosition) translate += node->GetWorldTranslate();
    // The effect's own rotation is applied first, then the node's, so m_rotation is relative to
    // the node.
    if (m_followRotation) rotate = node->GetWorldRotate() * m_rotation;
    if (m_followScale) scale = m_scale * node->GetWorldScale();
  }
  m_root->SetTranslate(translate);
  m_root->SetRotate(rotate);
  m_root->SetScale(std::fabs(scale));
  // A culled target lets the throttle treat the effect as slow. When the throttle declines, the
  // new local transform is set but the world transforms and animation wait for a later call.
  const bool slow = UsesTargetNode() && target && target->IsCulled();
  if (GeUpdateThrottle::ShouldUpdate(m_root->GetTranslate(), m_throttle, m_age, slow, true))
    m_root->Update(m_age, true);
}

void GeEffectNIFImpl::Draw() {
  if (!IsVisible() || !m_root) return;
  SubmitToVisibleSet(m_root);
  m_swooshComponent->Render();
}

// Value 0 plays from the beginning at the current age; any other value leaves the controllers
// stopped. The value is kept even without a model, so GetAnimation reports it.
void GeEffectNIFImpl::SetAnimation(int32_t which, int32_t value) {
  if (which != 0) return;
  if (m_root) {
    NiTimeController::StopAnimations(m_root);
    if (value == 0) NiTimeController::StartAnimationsAtTime(m_root, m_age);
  }
  m_animation = value;
}

// The base call comes first; the fade modes then hide or show the marked parts, while FadeStep
// does the gradual part in later updates.
void GeEffectNIFImpl::Stop() {
  GeEffectImpl::Stop();
  ApplyFadeModes(m_root);
}

// ---- ground mark

GeEffectMarkImpl::GeEffectMarkImpl() : GeEffectImpl(TYPE_MARK) {}
GeEffectMarkImpl::~GeEffectMarkImpl() = default;

bool GeEffectMarkImpl::Load(const Desc& desc, bool async) {
  if (desc.GetKind() != TYPE_MARK) return false;
  const auto& mark = static_cast<const MarkDesc&>(desc);
  SubmitProcedure(new GeEffectCreateNifNodeProcedure(this, EffectFolderPath("Effect") + "Marks\\" + mark.modelFile, ""),
                  async);
  if (!m_root) {
    // A queued task still holds the effect: it must not hand the model to a dropped mark.
    SetAlive(false);
    return false;
  }
  // Needs the loaded model, so it comes after the root test; the same path is built again for the
  // log line.
  GiveMarkFallbacks(m_root, EffectFolderPath("Effect") + "Marks\\" + mark.modelFile);
  SetScale(mark.scale);
  return true;
}

void GeEffectMarkImpl::Update(float dt) {
  // The age runs on while the mark is hidden. RestartControllers starts from this age, so showing
  // the mark again plays its animation from the start.
  m_age += dt;
  if (m_visible && m_root) m_root->Update(m_age, true);
}

void GeEffectMarkImpl::RestartControllers() { RestartControllersAt(m_root, m_age); }

void GeEffectMarkImpl::SetVisible(bool visible) {
  // Without a model the call changes nothing, not even the flag.
  if (!m_root) return;
  m_visible = visible;
  RestartControllers();
}

void GeEffectMarkImpl::SetScale(float scale) {
  m_scale = scale;
  if (!m_root) return;
  // The sign is dropped for the model only; m_scale keeps the value as given. The restart makes
  // the animation begin anew with the new size.
  m_root->SetScale(std::fabs(scale));
  RestartControllers();
}

void GeEffectMarkImpl::PlaceOnGround(const GePoint3& p) {
  const GeEntitySceneHooks& hooks = GetEntitySceneHooks();
  // A negative map size means no ground to lie on; the mark then stays where it was.
  if (!m_root || !hooks.mapSize || hooks.mapSize() < 0.0f) return;
  GePoint3 n{0.0f, 0.0f, 0.0f};
  if (!hooks.groundNormal || !hooks.groundNormal(p.x, p.y, n)) n = GePoint3{0.0f, 0.0f, 0.0f};
  // Only finite normals: without one the mark shrinks to nothing rather than taking a NaN.
  if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) n = GePoint3{0.0f, 0.0f, 0.0f};
  const GePoint3 a{0.0f, n.z, -n.y};  // n x (1, 0, 0)
  // This is a x n, so the columns b, a, n make a frame whose third axis is the ground normal. Flat
  // ground with n (0, 0, 1) gives a (0, 1, 0) and b (1, 0, 0), the identity rotation.
  const GePoint3 b{a.y * n.z - a.z * n.y, a.z * n.x - a.x * n.z, a.x * n.y - a.y * n.x};
  GeMatrix3 rotation;
  rotation.SetCol(0, b);
  rotation.SetCol(1, a);
  rotation.SetCol(2, n);
  // The crossed columns are not unit length on a slope: a has length sqrt(n.y² + n.z²), below 1
  // when a unit normal leans along x.
  rotation.Reorthogonalize();
  m_root->SetRotate(rotation);
  m_root->SetTranslate(GePoint3{p.x, p.y, p.z + kLift});
  RestartControllers();
}

// ---- weapons

GeEffectWeaponImpl::GeEffectWeaponImpl() : GeEffectWeaponImpl(TYPE_WEAPON) {}

GeEffectWeaponImpl::GeEffectWeaponImpl(int32_t type)
    : GeEffectImpl(type),
      m_textureChange(std::make_unique<GeTextureChangeComponent>(this)),
      m_shaderEffect(std::make_unique<GeActorShderEffectComponent>(this)),
      m_shaderMaps(std::make_unique<GeShaderMapComponent>(this)),
      m_effects(std::make_unique<GeEffectsComponent>(this)) {}

// The parts were built with this weapon's pointer, so they end while it still exists. Resetting by
// hand goes in declaration order, the opposite of what member destruction would do.
GeEffectWeaponImpl::~GeEffectWeaponImpl() {
  m_trail.reset();
  m_textureChange.reset();
  m_shaderEffect.reset();
  m_shaderMaps.reset();
  m_effects.reset();
}

void GeEffectWeaponImpl::MakeTrail(const std::string& texture, float threshold, float lifetime) {
  // No texture name means no trail object at all, which is why the uses of m_trail test it.
  if (!texture.empty()) m_trail = std::make_unique<WeaponSwooshTrail>(this, texture, threshold, lifetime);
}

bool GeEffectWeaponImpl::Load(const Desc& desc, bool async) {
  if (desc.GetKind() != TYPE_WEAPON) return false;
  const auto& weapon = static_cast<const NifWeaponDesc&>(desc);
  SubmitProcedure(new GeEffectCreateNifNodeProcedure(this, EffectFolderPath("Weapons") + weapon.modelFile, ""), async);
  // Made whether or not the model has arrived; with a queued load the trail exists first. The
  // result true says the request was accepted, not that the model loaded.
  MakeTrail(weapon.trailTexture, weapon.trailSpeedThreshold, weapon.trailDuration);
  return true;
}

void GeEffectWeaponImpl::Update(float dt) {
  GeEffectImpl::Update(dt);
  // A trail moves and is drawn only while it exists and swoosh is on. The shader effect and
  // attached effects are updated either way.
  if (m_trail && m_swoosh) m_trail->Update(dt);
  m_shaderEffect->Update(dt);
  m_effects->Update(dt);
}

void GeEffectWeaponImpl::Draw() {
  if (!IsVisible() || !m_root) return;
  SubmitToVisibleSet(m_root);
  if (m_trail && m_swoosh && m_trail->GetMesh()) SubmitToVisibleSet(m_trail->GetMesh());
  m_effects->Render();
}

void GeEffectWeaponImpl::SetSwooshEnabled(uint8_t on) {
  // Each nonzero call restarts the trail, also when swoosh was on already. Switching off only
  // clears the flag and keeps the trail object.
  if (on && m_trail) m_trail->Restart();
  m_swoosh = on;
}

void GeEffectWeaponImpl::SetReplaceTexture(const char* file) {
  if (!m_textureChange->GetEntity()) return;
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  // Null, an empty name, no module and a failed lookup all end in a null texture, which takes the
  // restoring branch.
  NiPointer<NiTexture> texture = module && file && *file ? module->GetTexture(file) : nullptr;
  if (texture) m_textureChange->ApplyTexture(GetSceneRoot(), texture);
  else m_textureChange->RestoreTextures(GetSceneRoot());
}

void GeEffectWeaponImpl::AttachEffectAt(const char* node, const GeEntityPtr& effect) {
  m_effects->AttachAt(node, effect.Get(), 1);
}

void GeEffectWeaponImpl::DetachEffect(const GeEntityPtr& effect) { m_effects->Remove(effect.Get()); }

void GeEffectWeaponImpl::OnModelLoaded(NiNode* node) {
  if (node) GeEffectImpl::OnModelLoaded(node);
  // The model's own textures are noted as soon as it is there, before a replacement can cover
  // them; SetReplaceTexture restores from this.
  if (m_textureChange->GetEntity()) m_textureChange->RememberTextures(GetSceneRoot());
}

// ---- animated weapons

GeEffectWeaponKfmImpl::GeEffectWeaponKfmImpl() : GeEffectWeaponImpl(TYPE_ANIMATED_WEAPON) {}
GeEffectWeaponKfmImpl::~GeEffectWeaponKfmImpl() { m_manager = nullptr; }

bool GeEffectWeaponKfmImpl::Load(const Desc& desc, bool async) {
  if (desc.GetKind() != TYPE_ANIMATED_WEAPON) return false;
  const auto& weapon = static_cast<const KfmWeaponDesc&>(desc);
  const std::string folder = EffectFolderPath("Weapons");
  // An empty model name stays an empty path; joining it to the folder would name the folder
  // itself.
  const std::string second = weapon.modelFile.empty() ? std::string() : folder + weapon.modelFile;
  SubmitProcedure(new GeEffectWeaponKfmCreateActorManagerProcedure(this, folder + weapon.kfmFile, second), async);
  MakeTrail(weapon.trailTexture, weapon.trailSpeedThreshold, weapon.trailDuration);
  return true;
}

// A null manager changes nothing, so a sequence asked for earlier stays in m_sequence. This path
// does not go through OnModelLoaded, so the colour, shaders and texture memory are set up here.
void GeEffectWeaponKfmImpl::OnActorManagerLoaded(NiActorManager* manager) {
  if (!manager) return;
  m_manager = manager;
  NiNode* root = NiDynamicCast<NiNode>(manager->GetNIFRoot());
  SetRoot(root);
  if (root) {
    NiTimeController::StartAnimationsAtTime(root, 0.0f);
    ApplyColorToModel(root);
    root->UpdateEffects();
    root->UpdateProperties();
    AssignModelShaders(root, 0, 0, 0, 0);
  }
  // Catches up on a SetAnimation made before the manager existed. Negative numbers are ruled out
  // before the cast to unsigned, and a sequence the manager lacks or already targets is left
  // alone.
  if (m_sequence != kNoSequence && m_sequence != manager->GetTargetSequence() && m_sequence >= 0 &&
      manager->GetSequence(uint32_t(m_sequence)))
    manager->SetTargetSequence(m_sequence);
  if (m_textureChange->GetEntity()) m_textureChange->RememberTextures(GetSceneRoot());
}

void GeEffectWeaponKfmImpl::Update(float dt) {
  // The manager gets this frame's time before the weapon's Update, so the trail and the attached
  // effects work with the new pose.
  if (m_manager) m_manager->Update(m_age + dt);
  GeEffectWeaponImpl::Update(dt);
}

void GeEffectWeaponKfmImpl::SetAnimation(int32_t which, int32_t id) {
  if (which != 0 || id == m_sequence) return;
  if (m_manager) {
    NiControllerSequence* current = m_sequence >= 0 ? m_manager->GetSequence(uint32_t(m_sequence)) : nullptr;
    NiControllerSequence* next = id >= 0 ? m_manager->GetSequence(uint32_t(id)) : nullptr;
    // If both the old and the new sequence are still running or blending, the manager is reset so
    // that the new one can be targeted from a clean state.
    if (current && next && current->GetState() != NiControllerSequence::Stopped &&
        next->GetState() != NiControllerSequence::Stopped)
      m_manager->Reset();
    // An unknown number is not passed to the manager, which goes on with its current target.
    // m_sequence takes it all the same, so GetAnimation returns it and a repeated request returns
    // early.
    if (id == kNoSequence || next) m_manager->SetTargetSequence(id);
  }
  m_sequence = id;
}

// ---- kind rows

GeEffect* CreateNifEffect() { return new GeEffectNIFImpl; }
GeEffect* CreateMarkEffect() { return new GeEffectMarkImpl; }
GeEffect* CreateWeaponEffect() { return new GeEffectWeaponImpl; }
GeEffect* CreateKfmWeaponEffect() { return new GeEffectWeaponKfmImpl; }
