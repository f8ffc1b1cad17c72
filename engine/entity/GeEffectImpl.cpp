/*
 * Places, colours, animates and submits an effect's model, which may follow a node of another
 * entity through m_binding. OnModelLoaded takes a node in as m_root; until then updates only
 * advance the age and the binding, and drawing and node queries do nothing. Update builds the
 * placement from the binding and the effect's own values, and Draw submits that same root. Colour
 * changes run through ApplyColorToModel to ApplyColor, which scales values saved on the geometry,
 * so repeated changes don't accumulate. The texture setters meet in ApplyTextureTransform, and a
 * separate procedure preloads models through the entity module.
 */
#include "engine/entity/GeEffectImpl.h"

#include <cmath>

#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"

// ---- saved material

NiImplementRTTI(EffectMaterial, NiExtraData);

NiObject* EffectMaterial::CreateClone(NiCloningProcess& process) {
  auto* clone = new EffectMaterial;
  CopyMembers(clone, process);
  return clone;
}

// Every value must be copied: ApplyColor takes any EffectMaterial it finds as the geometry's
// originals, so a clone with default values would be coloured from those defaults.
void EffectMaterial::CopyMembers(EffectMaterial* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  dest->m_ambient = m_ambient;
  dest->m_diffuse = m_diffuse;
  dest->m_emissive = m_emissive;
  dest->m_alpha = m_alpha;
  dest->m_blend = m_blend;
}

// ---- bump registry

namespace {
GeEffectBumpHooks g_bumpHooks;

// Both Stop and the destructor come here, so one effect can be passed to the hook more than once.
// Without a hook nothing happens.
void RemoveFromBumpRegistry(GeEffect* effect) {
  if (g_bumpHooks.remove) g_bumpHooks.remove(effect, g_bumpHooks.context);
}

NiColor Scaled(const NiColor& c, const GeColor& by) { return NiColor{c.r * by.r, c.g * by.g, c.b * by.b}; }

// The first geometry under object whose texturing property is set, depth first.
NiGeometry* FindFirstTexturedGeometry(NiAVObject* object) {
  if (!object) return nullptr;
  // A geometry without the property yields null, which lets the parent's loop go on to its next
  // child.
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object))
    return geometry->GetProperty(NiProperty::TEXTURING) ? geometry : nullptr;
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiGeometry* found = FindFirstTexturedGeometry(node->GetAt(i))) return found;
  }
  return nullptr;
}

// The limits start inverted, so the first controller replaces both. With no controller, end minus
// begin is -2000000, which GetAnimationInfo turns into 0.
struct AnimationSpan {
  bool loops = false;
  float begin = 1000000.0f;
  float end = -1000000.0f;
};

// Widens the span over the object's controllers, then those of its properties, dynamic effects and
// children. One looping controller is enough to mark the whole span as looping.
void CollectControllers(NiObjectNET* object, AnimationSpan& span) {
  if (!object) return;
  for (NiTimeController* c = object->GetControllers(); c; c = c->GetNext()) {
    if (c->GetCycleType() == NiTimeController::LOOP) span.loops = true;
    if (c->GetBeginKeyTime() < span.begin) span.begin = c->GetBeginKeyTime();
    if (c->GetEndKeyTime() > span.end) span.end = c->GetEndKeyTime();
  }
  NiAVObject* av = NiDynamicCast<NiAVObject>(object);
  // Properties arrive here through the recursion below and end at this test, having no properties
  // or children of their own.
  if (!av) return;
  NiTPointerList<NiPropertyPtr>& properties = av->GetPropertyList();
  for (NiTListIterator pos = properties.GetHeadPos(); pos; pos = properties.GetNextPos(pos))
    CollectControllers(properties.Get(pos), span);
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    const NiTPointerList<NiDynamicEffect*>& effects = node->GetEffectList();
    for (NiTListIterator pos = effects.GetHeadPos(); pos; pos = effects.GetNextPos(pos))
      CollectControllers(effects.Get(pos), span);
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectControllers(node->GetAt(i), span);
  }
}
}  // namespace

std::string EffectFolderPath(const char* key) {
  const PathManager* paths = PathManager::Peek();
  const char* folder = paths ? paths->GetFolder(key) : nullptr;
  // A std::string must not be built from a null pointer, so a missing folder becomes an empty
  // string.
  return folder ? folder : "";
}

// The whole set is replaced; passing a default-constructed one unregisters the hooks.
void SetEffectBumpHooks(const GeEffectBumpHooks& hooks) { g_bumpHooks = hooks; }
const GeEffectBumpHooks& GetEffectBumpHooks() { return g_bumpHooks; }

// ---- effect base

GeEffectImpl::GeEffectImpl(int32_t type) : m_type(type) {}

GeEffectImpl::~GeEffectImpl() {
  // The derived part is already destroyed here, so the hook can use the pointer as a key but not
  // reach a kind's own overrides.
  RemoveFromBumpRegistry(this);
  // The scene map holds counted references only: an effect it still lists cannot be dying.
  m_binding.Release();
  m_textureTarget = nullptr;
  m_root = nullptr;
}

void GeEffectImpl::Update(float dt) {
  // Age advances even while there is no model.
  m_age += dt;
  if (m_binding.GetTarget()) m_binding.Refresh();
  if (!m_root) return;
  GePoint3 translate = m_binding.GetPosition();
  GeMatrix3 rotate = m_rotation;
  float scale = m_scale;
  NiAVObject* node = m_binding.GetTarget() ? m_binding.GetNode() : nullptr;
  if (node) {
    if (m_followPosition) {
      const GePoint3& at = node->GetWorldTranslate();
      // The stored position is added along world axes, not turned by the node: (0, 0, 10) on a
      // node at (100, 50, 20) gives (100, 50, 30).
      translate = GePoint3{translate.x + at.x, translate.y + at.y, translate.z + at.z};
    }
    // The node's rotation stands on the left, as a parent's would, so m_rotation acts within the
    // node's frame.
    if (m_followRotation) rotate = node->GetWorldRotate() * m_rotation;
    if (m_followScale) scale = node->GetWorldScale() * m_scale;
  }
  m_root->SetTranslate(translate);
  m_root->SetRotate(rotate);
  // A negative scale is drawn by its size, so -2 shows as 2, while GetScale still returns -2.
  m_root->SetScale(std::fabs(scale));
  // Comes after the placement so that world transforms are computed from it; the node queries
  // below read those results.
  m_root->Update(m_age, true);
}

void GeEffectImpl::Draw() {
  if (!IsVisible() || !m_root) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (graphics && graphics->SubmitObject(m_root)) ++VisibleEffectCount;
}

bool GeEffectImpl::GetNodeWorldPosition(const char* name, GePoint3& out) const {
  if (!m_root || !name) return false;
  NiAVObject* node = m_root->GetObjectByName(NiInternedString(name));
  if (!node) return false;
  out = node->GetWorldTranslate();
  return true;
}

bool GeEffectImpl::GetNodeWorldRotation(const char* name, GeMatrix3& out) const {
  if (!m_root || !name) return false;
  NiAVObject* node = m_root->GetObjectByName(NiInternedString(name));
  if (!node) return false;
  out = node->GetWorldRotate();
  return true;
}

// The sequence number is ignored and the whole model is measured. Controllers running 0.5 to 2 and
// 1 to 3 give a length of 2.5.
bool GeEffectImpl::GetAnimationInfo(int32_t, bool& loops, float& length) const {
  if (!m_root) return false;
  AnimationSpan span;
  CollectControllers(m_root, span);
  loops = span.loops;
  length = span.end - span.begin;
  if (length < 0.0f) length = 0.0f;
  return true;
}

// A negative channel keeps its current value: (-1, -1, -1, 0.5) changes only the alpha. The colour
// is stored even without a model, and OnModelLoaded applies it later.
void GeEffectImpl::SetColor(float r, float g, float b, float a) {
  const GeColor next{r < 0.0f ? m_color.r : r, g < 0.0f ? m_color.g : g, b < 0.0f ? m_color.b : b,
                     a < 0.0f ? m_color.a : a};
  if (next == m_color) return;
  m_color = next;
  ApplyColorToModel(m_root);
}

void GeEffectImpl::SetFollowFlags(uint8_t position, uint8_t rotation, uint8_t scale) {
  m_followPosition = position;
  m_followRotation = rotation;
  m_followScale = scale;
}

void GeEffectImpl::GetFollowFlags(uint8_t& position, uint8_t& rotation, uint8_t& scale) const {
  position = m_followPosition;
  rotation = m_followRotation;
  scale = m_followScale;
}

GePoint3 GeEffectImpl::GetPosition() const {
  // With a bound node the result is the node's own world position, whatever the follow flags say.
  if (m_binding.GetTarget() && m_binding.GetNode()) return m_binding.GetNode()->GetWorldTranslate();
  return m_binding.GetPosition();
}

void GeEffectImpl::SetPosition(const GePoint3& position) {
  const GePoint3& old = m_binding.GetPosition();
  if (old.x != position.x || old.y != position.y || old.z != position.z) m_binding.SetPosition(position);
}

void GeEffectImpl::SetOffset(const GePoint3& offset) {
  if (offset.x != m_offset.x || offset.y != m_offset.y || offset.z != m_offset.z) m_offset = offset;
}

// Only marks the effect as stopping; a finished effect stays finished.
void GeEffectImpl::Stop() {
  if (m_state == STATE_FINISHED) return;
  m_stopping = 1;
  m_state = STATE_STOPPING;
  RemoveFromBumpRegistry(this);
}

// The mark is tested on a geometry's direct parent only, so child nodes of a marked node are
// walked under their own mark.
void GeEffectImpl::ApplyColorToModel(NiAVObject* object) {
  if (!object) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (!KeepsOwnColours(geometry->GetParent())) ApplyColor(m_color, geometry);
    return;
  }
  NiNode* node = NiDynamicCast<NiNode>(object);
  if (!node) return;
  const bool keep = KeepsOwnColours(node);
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(child)) {
      if (!keep) ApplyColor(m_color, geometry);
    } else if (child) {
      ApplyColorToModel(child);
    }
  }
}

bool GeEffectImpl::KeepsOwnColours(NiNode* node) const {
  if (!node) return false;
  const auto* fade = NiDynamicCast<NiIntegerExtraData>(node->GetExtraData(m_fadeModeName));
  return fade && fade->GetValue() == 2;
}

// Scales the saved values, not the current ones: a saved red of 0.8 under 0.5 gives 0.4, and a
// later 1.0 brings back 0.8.
void GeEffectImpl::ApplyColor(const GeColor& color, NiGeometry* geometry) {
  if (!geometry) return;
  auto* material = static_cast<NiMaterialProperty*>(geometry->GetProperty(NiProperty::MATERIAL));
  auto* alpha = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
  if (!material || !alpha) {
    if (!material) {
      material = new NiMaterialProperty;
      geometry->AddProperty(material);
    }
    if (!alpha) {
      alpha = new NiAlphaProperty;
      alpha->SetFlags(236);
      geometry->AddProperty(alpha);
    }
    geometry->UpdateProperties();
  }
  NiExtraData* extra = geometry->GetExtraData(m_materialName);
  auto* saved = NiDynamicCast<EffectMaterial>(extra);
  if (!saved) {
    // An entry of another class under the name (from a file) gives way to the saved values.
    if (extra) geometry->RemoveExtraData(m_materialName);
    // Must be filled before the setters below, while the material still holds its own values.
    saved = new EffectMaterial;
    saved->m_ambient = material->GetAmbientColor();
    saved->m_diffuse = material->GetDiffuseColor();
    saved->m_emissive = material->GetEmittance();
    saved->m_alpha = material->GetAlpha();
    saved->m_blend = alpha->GetAlphaBlending() ? 1 : 0;
    saved->SetName(m_materialName);
    geometry->AddExtraData(m_materialName, saved);
  }
  material->SetAmbientColor(Scaled(saved->m_ambient, color));
  material->SetDiffuseColor(Scaled(saved->m_diffuse, color));
  material->SetEmittance(Scaled(saved->m_emissive, color));
  const float newAlpha = saved->m_alpha * color.a;
  material->SetAlpha(newAlpha);
  // A fade turns blending on, and returning to full alpha restores the saved setting. A material
  // that blended from the start keeps blending throughout.
  alpha->SetAlphaBlending(newAlpha < 0.99f || saved->m_blend != 0);
}

// Searches under the followed node, not in the effect's own model.
NiAVObject* GeEffectImpl::FindTargetSubNode(const char* name) {
  NiAVObject* node = m_binding.GetNode();
  if (!node || !name) return nullptr;
  return node->GetObjectByName(NiInternedString(name));
}

void GeEffectImpl::OnModelLoaded(NiNode* node) {
  if (!node) return;
  m_root = node;
  ApplyColorToModel(node);
  NiTimeController::StartAnimationsAtTime(node, 0.0f);
}

// The value is stored before the call because ApplyTextureTransform reads the members; the
// argument names the part that changed.
void GeEffectImpl::SetTextureTranslate(float u, float v) {
  if (u == m_textureTranslate[0] && v == m_textureTranslate[1]) return;
  m_textureTranslate[0] = u;
  m_textureTranslate[1] = v;
  ApplyTextureTransform(0);
}

void GeEffectImpl::SetTextureRotation(float angle) {
  if (angle == m_textureRotation) return;
  m_textureRotation = angle;
  ApplyTextureTransform(1);
}

void GeEffectImpl::SetTextureScale(float u, float v) {
  if (u == m_textureScale[0] && v == m_textureScale[1]) return;
  m_textureScale[0] = u;
  m_textureScale[1] = v;
  ApplyTextureTransform(2);
}

void GeEffectImpl::ApplyTextureTransform(int32_t kind) {
  // The target is kept after the first search, so later changes skip the walk through the model.
  if (!m_textureTarget) m_textureTarget = FindFirstTexturedGeometry(m_root);
  if (!m_textureTarget) return;
  auto* texturing = static_cast<NiTexturingProperty*>(m_textureTarget->GetProperty(NiProperty::TEXTURING));
  NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  if (!base) return;
  NiTextureTransform* transform = base->GetTextureTransform();
  // A map without a transform gets a neutral one, centred at 0.5 so that rotation and scale act
  // about the texture's middle.
  if (!transform) {
    transform = new NiTextureTransform;
    transform->SetTranslate(0.0f, 0.0f);
    transform->SetScale(1.0f, 1.0f);
    transform->SetRotate(0.0f);
    transform->SetCenter(0.5f, 0.5f);
    transform->SetMethod(NiTextureTransform::MAYA_TRANSFORM);
    base->SetTextureTransform(transform);
  }
  switch (kind) {
    case 0: transform->SetTranslate(m_textureTranslate[0], m_textureTranslate[1]); break;
    case 1: transform->SetRotate(m_textureRotation); break;
    case 2: transform->SetScale(m_textureScale[0], m_textureScale[1]); break;
    default: break;
  }
}

// ---- preload task

GeEffectLoadNifProcedure::GeEffectLoadNifProcedure(const std::string& modelPath, const std::string& secondPath)
    : m_modelPath(modelPath), m_secondPath(secondPath) {
  // Requests go out on construction, ahead of Run; an empty path requests nothing.
  if (!m_modelPath.empty()) m_files.RequestFile(m_modelPath, GeFileStateMgrNdls::kModel, 12, true, false);
  if (!m_secondPath.empty()) m_files.RequestFile(m_secondPath, GeFileStateMgrNdls::kFileAlone, 12, true, false);
}

// Succeeds only if the entity module exists and loads the model. The second path is requested
// above but plays no part in the result.
void GeEffectLoadNifProcedure::Run() {
  GeEntityModuleImpl* module = GeEntityModuleImpl::Peek();
  m_succeeded = module && module->LoadModel(m_modelPath.c_str()) ? 1 : 0;
}

void GeEffectLoadNifProcedure::SubmitEffect(uint8_t async, uint8_t priority) {
  // Priorities above 1 are lowered to 1, so 7 becomes 1.
  SetLoadPriority(priority > 1 ? 1 : priority);
  SubmitWith(async != 0);
}
