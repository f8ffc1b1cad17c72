/*
 * Turns an actor's wanted placement, colour, shader and point lighting into changes on its scene
 * graph. Setters mostly store a value and mark their property dirty; the next Update applies it,
 * and several properties stay dirty while there is no model, so early settings reach it once it is
 * installed. Colours are computed from original values saved on the materials themselves, never
 * from the last result. The colour property also remembers what it applied, to skip needless walks
 * over the model and to bring later attached parts into line.
 */
#include "engine/entity/GeActorProperty.h"

#include <algorithm>
#include <cmath>

#include "engine/config/PathManager.h"
#include "engine/entity/GeActorImpl.h"
#include "engine/entity/GeEntity.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeModelShading.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/util/GeSaturate.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"

// True stops the point-light updates of all actors; false, the starting value, lets them run.
bool PointLightSwitch = false;

namespace {

// Held without ownership: nothing here deletes it. While it is null, point-light updates return
// and keep their dirty mark.
GeActorLightCells* g_lightCells = nullptr;

bool Finite(const GePoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool Finite(const GePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

float Clamp1(float v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v); }

// acos over a clamped argument (dot products of unit vectors may land just past 1).
float SafeACos(float v) { return std::acos(Clamp1(v)); }

// A positive angle turns x towards y: (1, 0) turned by a quarter becomes (0, 1). TurnFacing relies
// on this sign matching Cross2.
GePoint Rotate(const GePoint& p, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return GePoint{c * p.x - s * p.y, s * p.x + c * p.y};
}

// Positive when b lies on the side of a that a positive Rotate turns to: (1, 0) and (0, 1) give 1.
float Cross2(const GePoint& a, const GePoint& b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void SetActorLightCells(GeActorLightCells* cells) { g_lightCells = cells; }
GeActorLightCells* GetActorLightCells() { return g_lightCells; }

// ---- transform

void GeActorTransformProperty::SetPosition(const GePoint3& position) {
  // An equal position leaves the property clean, so Update can return early; a value that is not
  // finite would spread into the node's transform.
  if (!Finite(position) || position == m_position) return;
  m_position = position;
  MarkDirty();
}

void GeActorTransformProperty::SetOffset(const GePoint3& offset) {
  if (!Finite(offset) || offset == m_offset) return;
  m_offset = offset;
  MarkDirty();
}

// The model is drawn at position plus offset, so folding one into the other moves nothing:
// position 10 with offset 2 becomes position 12 with offset 0.
void GeActorTransformProperty::CommitOffset() {
  m_position = m_position + m_offset;
  m_offset = GePoint3{};
  MarkDirty();
}

void GeActorTransformProperty::SetFacing(const GePoint& facing, bool immediate) {
  if (!Finite(facing)) return;
  GePoint f = facing;
  f.Unitize();
  // Only the target changes unless immediate is set; Update then turns m_facing towards it step by
  // step. The level direction is stored too, for the case where Update builds the rotation from
  // m_direction.
  m_targetFacing = f;
  if (immediate) m_facing = f;
  GePoint3 d{f.x, f.y, 0.0f};
  NiUnitize(d);
  m_direction = d;
  MarkDirty();
}

void GeActorTransformProperty::SetScale(float scale) {
  if (!std::isfinite(scale) || scale == m_scale) return;
  m_scale = scale;
  MarkDirty();
}

bool GeActorTransformProperty::SetDirection(const GePoint3& direction) {
  if (!Finite(direction)) return false;
  GePoint3 d = direction;
  NiUnitize(d);
  m_direction = d;
  // From now on Update takes the rotation from the whole direction, including its slope, in place
  // of the level facing.
  m_directionTilt = 1;
  MarkDirty();
  return true;
}

void GeActorTransformProperty::ResetTilt() {
  m_tilting = 0;
  m_tiltTime = 0.0f;
  m_tiltDuration = 1.0f;
}

// Prepares a turn that brings the model's up axis onto the normal; Update plays it. Without a
// model, or with a normal of no length or not finite, a running tilt is cancelled instead.
void GeActorTransformProperty::TiltToNormal(const GePoint3& normal, float seconds) {
  NiNode* root = m_actor ? m_actor->GetModelRoot() : nullptr;
  GePoint3 n = normal;
  if (!root || !Finite(n) || NiUnitize(n) <= 0.0f) {
    ResetTilt();
    return;
  }
  m_tiltTime = 0.0f;
  // A duration of 0 makes Update go straight to the target rotation.
  m_tiltDuration = std::isfinite(seconds) ? seconds : 0.0f;
  GePoint3 up;
  root->GetRotate().GetCol(2, up);
  NiUnitize(up);
  // The squared distance 0.01 is a distance of 0.1 between unit vectors, or a little under 6
  // degrees; smaller tilts are not worth playing.
  if (NiSqrLength(n - up) < 0.01f) {
    ResetTilt();
    return;
  }
  // Normal cross up, not up cross normal: rotations here run clockwise about their axis, so this
  // order carries up onto the normal.
  GePoint3 axis = NiCross(n, up);
  if (NiUnitize(axis) <= 0.0f) axis = GePoint3{1.0f, 0.0f, 0.0f};  // opposite: any level axis
  GeMatrix3 turn;
  turn.MakeRotation(SafeACos(up.Dot(n)), axis);
  m_tiltStart = root->GetLocalTransform();
  m_tiltTarget = m_tiltStart;
  // The turn is multiplied on the left because up and the normal are both given in the parent's
  // space, outside the model's present rotation.
  m_tiltTarget.rotation = turn * m_tiltStart.rotation;
  m_tilting = 1;
}

// Moves m_facing at most one step towards the target and returns true if it changed. Update uses
// that to stay dirty, so the turn goes on next frame.
bool GeActorTransformProperty::TurnFacing(float seconds) {
  // The exact comparison does end the turn, because the last step copies the target instead of
  // computing it.
  if (m_facing.x == m_targetFacing.x && m_facing.y == m_targetFacing.y) return false;
  const float angle = SafeACos(m_facing.x * m_targetFacing.x + m_facing.y * m_targetFacing.y);
  const float step = seconds * kTurnSpeed;
  // Less than one step is left, so the facing lands on the target instead of swinging past it. A
  // step that is not finite ends here too.
  if (!std::isfinite(step) || angle - step < 1e-6f) {
    m_facing = m_targetFacing;
    return true;
  }
  GePoint towards = m_targetFacing;
  float cross = Cross2(m_facing, towards);
  if (std::fabs(cross) < 1e-6f) {
    // Parallel or opposite: turn by way of an auxiliary direction.
    const bool targetIsAux = std::fabs(m_targetFacing.x - 0.6f) < 1e-6f && std::fabs(m_targetFacing.y - 0.8f) < 1e-6f;
    // For exactly opposite directions the cross product is 0 and gives no side to turn to. Facing
    // (0, -1) with target (0, 1) yields 0, but against (0.6, 0.8) it yields 0.6, a positive turn.
    // The second direction serves a target that is itself (0.6, 0.8), where the first would again
    // give 0.
    towards = targetIsAux ? GePoint{0.8f, 0.6f} : GePoint{0.6f, 0.8f};
    const float auxAngle = SafeACos(m_facing.x * towards.x + m_facing.y * towards.y);
    if (auxAngle - step < 1e-6f) {
      m_facing = m_targetFacing;
      return true;
    }
    cross = Cross2(m_facing, towards);
  }
  GePoint turned = Rotate(m_facing, cross < 0.0f ? -step : step);
  // Restoring unit length each step keeps rounding errors from building up over a long turn. The
  // negated test also catches a length that is not a number.
  if (!(turned.Unitize() > 0.0f)) turned = m_targetFacing;
  m_facing = turned;
  return true;
}

void GeActorTransformProperty::Update(float seconds) {
  NiNode* root = m_actor ? m_actor->GetModelRoot() : nullptr;
  // Returns before the dirty mark is cleared, so a placement set before the model exists is
  // applied when it arrives.
  if (!root) return;
  if (!m_dirty && !m_tilting) return;
  // Cleared before TurnFacing, which may need to set it again for an unfinished turn.
  m_dirty = 0;
  root->SetTranslate(m_position + m_offset);
  if (TurnFacing(seconds)) m_dirty = 1;

  // The facing matrix of a unit facing f: columns (-f.y, f.x, 0), -f and up, orthonormal as
  // they stand; a zero facing keeps the rotation.
  GeMatrix3 rotation = root->GetRotate();
  // A facing of (0, -1) gives the identity matrix: the unturned model looks along negative y, the
  // same forward axis the direction branch uses.
  if (m_facing.x != 0.0f || m_facing.y != 0.0f)
    rotation = GeMatrix3(GePoint3{-m_facing.y, m_facing.x, 0.0f}, GePoint3{-m_facing.x, -m_facing.y, 0.0f},
                         GePoint3{0.0f, 0.0f, 1.0f});
  if (m_directionTilt) {
    GePoint3 d = m_direction;
    if (NiUnitize(d) > 0.0f) {
      const GePoint3 forward{0.0f, -1.0f, 0.0f};
      GePoint3 axis = NiCross(forward, d);
      // The cross product vanishes when d lies along the y axis. About the vertical, (0, -1, 0)
      // then gives angle 0 and (0, 1, 0) a half turn.
      if (NiUnitize(axis) <= 0.0f) axis = GePoint3{0.0f, 0.0f, 1.0f};
      // The engine's rotations turn clockwise about their axis: the negated angle carries the
      // model's forward axis onto d, for either sign of d.x.
      rotation.MakeRotation(-SafeACos(-d.y), axis);
    }
  }
  root->SetRotate(rotation);
  m_actor->SetModelScale(m_scale);

  // Comes last because it overwrites the rotation set above. With a duration of 2, a tilt time of
  // 0.5 interpolates a quarter of the way; once the time has run out, the target rotation is
  // written on each update.
  if (m_tilting) {
    m_tiltTime += seconds;
    if (m_tiltDuration > 0.0f && m_tiltTime <= m_tiltDuration) {
      const GeTransform t = GeTransform::Interpolate(m_tiltTime / m_tiltDuration, m_tiltStart, m_tiltTarget);
      root->SetRotate(t.rotation);
    } else {
      root->SetRotate(m_tiltTarget.rotation);
    }
  }
}

// ---- colour

namespace {

// The saved own values' names, interned once for a walk over a model (not kept in a static: the
// engine's string table does not outlive one).
struct OwnNames {
  NiInternedString name[4] = {NiInternedString("AmbientColor"), NiInternedString("DiffuseColor"),
                              NiInternedString("Alpha"), NiInternedString("AlphaBlending")};
};

struct MaterialRequest {
  bool ownColours = false;  // ambient and diffuse: own x factor; otherwise the factor itself
  float factor[3] = {1.0f, 1.0f, 1.0f};
  float alpha = 1.0f;  // times the own alpha
  OwnNames own;
};

// The first call stores the present colour on the material as its own; later calls return the
// stored one. Without it factors would pile up: an own 0.8 with factor 0.5 must stay 0.4 on every
// update, not fall to 0.2 on the second.
NiColor OwnColour(NiMaterialProperty* material, const NiInternedString& name, const NiColor& current) {
  auto* saved = NiDynamicCast<NiFloatsExtraData>(material->GetExtraData(name));
  if (saved && saved->GetSize() >= 3) return NiColor{saved->GetValue(0), saved->GetValue(1), saved->GetValue(2)};
  const float values[3] = {current.r, current.g, current.b};
  material->AddExtraData(name, new NiFloatsExtraData(3, values));
  return current;
}

// Saves and returns the own alpha by the same scheme, so repeated fades start from the original
// value.
float OwnAlpha(NiMaterialProperty* material, const NiInternedString& name) {
  if (auto* saved = NiDynamicCast<NiFloatExtraData>(material->GetExtraData(name))) return saved->GetValue();
  auto* extra = new NiFloatExtraData;
  extra->SetValue(material->GetAlpha());
  material->AddExtraData(name, extra);
  return material->GetAlpha();
}

NiAlphaProperty* AlphaOf(NiGeometry* geometry, const NiInternedString& blendingName) {
  NiPropertyState* state = geometry->GetPropertyState();
  NiProperty* shared = NiPropertyState::GetDefaultProperty(NiProperty::ALPHA);
  auto* alpha = static_cast<NiAlphaProperty*>(state ? state->GetProperty(NiProperty::ALPHA) : nullptr);
  // The default property is shared, so changing it would change other geometry as well; the
  // geometry's own list is tried next.
  if (!alpha || alpha == shared) alpha = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
  if (!alpha) {
    alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(false);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    // Blending starts off, and the test drops only texels with alpha 0 or 1 of 255, so a new
    // property leaves opaque geometry looking as before.
    alpha->SetAlphaTesting(true);
    alpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
    alpha->SetTestRef(1);
    geometry->AddProperty(alpha);
    // The property state already exists and is looked up first, so the new property must be
    // entered there as well as in the geometry's list.
    if (state) state->SetProperty(alpha);
  }
  // Saved before the caller switches blending on, so that the original setting can be put back.
  if (!alpha->GetExtraData(blendingName)) {
    auto* saved = new NiIntegerExtraData;
    saved->SetValue(alpha->GetAlphaBlending() ? 1 : 0);
    alpha->AddExtraData(blendingName, saved);
  }
  return alpha;
}

void ApplyToGeometry(NiGeometry* geometry, const MaterialRequest& request, bool underEffect) {
  NiPropertyState* state = geometry->GetPropertyState();
  auto* material = static_cast<NiMaterialProperty*>(state ? state->GetProperty(NiProperty::MATERIAL) : nullptr);
  if (!material) material = static_cast<NiMaterialProperty*>(geometry->GetProperty(NiProperty::MATERIAL));
  // The shared default material is left alone, since a change would show on other geometry too.
  if (!material || material == NiPropertyState::GetDefaultProperty(NiProperty::MATERIAL)) return;

  const NiInternedString* names = request.own.name;
  // All own values are read before any setter runs; on a first visit they are taken from the
  // material as it stands.
  const NiColor ownAmbient = OwnColour(material, names[0], material->GetAmbientColor());
  const NiColor ownDiffuse = OwnColour(material, names[1], material->GetDiffuseColor());
  const float ownAlpha = OwnAlpha(material, names[2]);
  const float* f = request.factor;
  if (request.ownColours) {
    material->SetAmbientColor(NiColor{ownAmbient.r * f[0], ownAmbient.g * f[1], ownAmbient.b * f[2]});
    material->SetDiffuseColor(NiColor{ownDiffuse.r * f[0], ownDiffuse.g * f[1], ownDiffuse.b * f[2]});
  } else {
    material->SetAmbientColor(NiColor{f[0], f[1], f[2]});
    material->SetDiffuseColor(NiColor{f[0], f[1], f[2]});
  }
  // The request scales the own alpha: an own 0.5 faded by 0.5 gives 0.25.
  const float alphaValue = ownAlpha * request.alpha;
  material->SetAlpha(alphaValue);

  NiAlphaProperty* alpha = AlphaOf(geometry, names[3]);
  if (alphaValue < 0.99f) {
    alpha->SetAlphaBlending(true);
    // Parts under an effect node keep their own blend modes, such as additive ones, and only fade.
    if (!underEffect) {
      alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
      alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    }
  } else if (auto* saved = NiDynamicCast<NiIntegerExtraData>(alpha->GetExtraData(names[3]))) {
    // Nearly opaque again: the blending setting saved by AlphaOf returns, so a part that was
    // blended from the start stays blended.
    alpha->SetAlphaBlending(saved->GetValue() != 0);
  }
}

void ApplyToTree(NiAVObject* object, const MaterialRequest& request, bool underEffect) {
  // Child slots of a node can be empty.
  if (!object) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    ApplyToGeometry(geometry, request, underEffect);
    return;
  }
  NiNode* node = NiDynamicCast<NiNode>(object);
  if (!node) return;
  // The mark is passed down, so everything below an effect node counts as effect, whatever its own
  // name.
  const bool effect = underEffect || IsEffectPartName(node->GetName().c_str());
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyToTree(node->GetAt(i), request, effect);
}

}  // namespace

// Negative components let a caller change one channel: (-1, -1, -1, 0.5) sets only alpha. The
// colour shows at the next Update, and false means nothing changed.
bool GeActorColorProperty::SetColor(float r, float g, float b, float a) {
  GeColor next = m_colour;
  // Negative components, and values that are not numbers, keep the old value.
  if (r >= 0.0f && std::isfinite(r)) next.r = r;
  if (g >= 0.0f && std::isfinite(g)) next.g = g;
  if (b >= 0.0f && std::isfinite(b)) next.b = b;
  if (a >= 0.0f && std::isfinite(a)) next.a = a;
  if (next.r == m_colour.r && next.g == m_colour.g && next.b == m_colour.b && next.a == m_colour.a) return false;
  m_colour = next;
  MarkDirty();
  // Dropping the record forces the next Update to walk the model, and keeps ApplyToAttachedPart
  // from using outdated values.
  m_appliedValid = 0;
  return true;
}

uint32_t GeActorColorProperty::SetColorLayer(uint32_t index, const GeColor& colour) {
  GeColor c = colour;
  for (float* v : {&c.r, &c.g, &c.b, &c.a})
    if (!std::isfinite(*v)) *v = 1.0f;
  // The first inactive slot is reused before the list grows, so the indices held for other layers
  // stay valid. With slots 0 and 2 active, a new layer gets 1.
  if (index == kNewLayer) {
    uint32_t slot = 0;
    while (slot < m_layers.size() && m_layers[slot].active) ++slot;
    if (slot == m_layers.size()) m_layers.emplace_back();
    m_layers[slot].active = 1;
    m_layers[slot].colour = c;
    // A new layer is shown at once instead of waiting for its turn.
    m_current = slot;
    MarkDirty();
    m_appliedValid = 0;
    return slot;
  }
  if (index >= m_layers.size()) return 0;
  m_layers[index].active = 1;
  m_layers[index].colour = c;
  MarkDirty();
  m_appliedValid = 0;
  return index;
}

void GeActorColorProperty::ClearColorLayer(uint32_t index) {
  if (index >= m_layers.size()) return;
  // The slot stays in the list, since removing it would shift the later indices. If this layer was
  // showing, Update picks another.
  m_layers[index].active = 0;
  MarkDirty();
  m_appliedValid = 0;
}

void GeActorColorProperty::SetTint(float r, float g, float b) {
  if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b)) return;
  if (r == m_tint[0] && g == m_tint[1] && b == m_tint[2]) return;
  m_tint[0] = r;
  m_tint[1] = g;
  m_tint[2] = b;
  MarkDirty();
  m_appliedValid = 0;
  // Applied at once, with no time passing, so the layers' timer does not advance.
  Update(0.0f);
}

bool GeActorColorProperty::SetHighlight(bool on) {
  if (uint8_t(on) == m_highlight) return false;
  m_highlight = on ? 1 : 0;
  const float m = on ? 2.5f : 1.0f;
  m_multiplier[0] = m_multiplier[1] = m_multiplier[2] = m;
  MarkDirty();
  m_appliedValid = 0;
  Update(0.0f);
  return true;
}

bool GeActorColorProperty::AnyLayerActive() const {
  for (const Layer& layer : m_layers)
    if (layer.active) return true;
  return false;
}

bool GeActorColorProperty::PickOtherLayer() {
  // Searches from the highest index down and skips the layer now showing. With layers 0 and 2
  // active, 2 gives way to 0 and 0 to 2. With no other active layer it returns false and the
  // present one stays.
  for (size_t i = m_layers.size(); i-- > 0;) {
    if (m_layers[i].active && i != m_current) {
      m_current = uint32_t(i);
      return true;
    }
  }
  return false;
}

void GeActorColorProperty::Update(float seconds) {
  if (!m_dirty) return;
  GeColor chosen = m_colour;
  const bool layered = AnyLayerActive();
  if (layered) {
    m_layerTimer += seconds;
    if (m_layerTimer > kLayerSeconds) {
      m_layerTimer = 0.0f;
      PickOtherLayer();
    } else if (m_current >= m_layers.size() || !m_layers[m_current].active) {
      // The showing layer was cleared, so another takes over without waiting for the timer.
      PickOtherLayer();
    }
    // Checked again because no layer may have been picked; the base colour then stands.
    if (m_current < m_layers.size() && m_layers[m_current].active) chosen = m_layers[m_current].colour;
  }

  MaterialRequest request;
  // White stands for no recolouring: the materials keep their own colours, scaled by tint and
  // multiplier. Tint 0.8 with the highlight's 2.5 gives factor 2, turning an own 0.4 into 0.8. Any
  // other colour replaces the materials' ambient and diffuse.
  if (chosen.r == 1.0f && chosen.g == 1.0f && chosen.b == 1.0f) {
    request.ownColours = true;
    for (int i = 0; i < 3; ++i) request.factor[i] = m_tint[i] * m_multiplier[i];
  } else {
    request.factor[0] = m_tint[0] * chosen.r;
    request.factor[1] = m_tint[1] * chosen.g;
    request.factor[2] = m_tint[2] * chosen.b;
  }
  request.alpha = chosen.a;

  NiAVObject* roots[2] = {nullptr, nullptr};
  if (m_actor) m_actor->GetRenderRoots(roots[0], roots[1]);
  const float applied[5] = {request.ownColours ? 1.0f : 0.0f, request.factor[0], request.factor[1], request.factor[2],
                            request.alpha};
  const uint32_t generation = m_actor ? m_actor->GetModelGeneration() : 0;
  // With layers active this runs on every update, so the walk is skipped while roots and values
  // are unchanged. The generation is compared too, because a new model may sit at the address of
  // the one it replaced.
  const bool same = m_appliedValid && roots[0] == m_appliedRoots[0] && roots[1] == m_appliedRoots[1] &&
                    generation == m_appliedGeneration && std::equal(applied, applied + 5, m_applied);
  if (!same) {
    for (NiAVObject* root : roots) ApplyToTree(root, request, false);
    std::copy(applied, applied + 5, m_applied);
    m_appliedRoots[0] = roots[0];
    m_appliedRoots[1] = roots[1];
    m_appliedGeneration = generation;
    m_appliedValid = 1;
  }
  // Layers take turns: the property keeps updating while one is active.
  m_dirty = layered ? 1 : 0;
}

// Replays the recorded request on a part added after the last walk. The roots and the generation
// can stay the same when a part is added, so Update alone could take the model as already done.
void GeActorColorProperty::ApplyToAttachedPart(NiAVObject* part) {
  // Without a valid record the next update walks the whole model anyway.
  if (!part || !m_appliedValid) return;
  MaterialRequest request;
  request.ownColours = m_applied[0] != 0.0f;
  std::copy(m_applied + 1, m_applied + 4, request.factor);
  request.alpha = m_applied[4];
  ApplyToTree(part, request, false);
}

// ---- highlighting and point lights

void GeActorHighLightingProperty::Update(float) {
  if (m_dirty && m_actor && m_actor->GetModelRoot()) m_dirty = 0;
}

void GeActorPointLightingProperty::Update(float) {
  if (PointLightSwitch || !m_actor) return;
  GeActorLightCells* cells = GetActorLightCells();
  if (!cells) return;
  const float size = cells->GetLightCellSize();
  // The negated comparison refuses a size that is not a number along with zero and negative ones,
  // before the division.
  if (!(size > 0.0f) || !std::isfinite(size)) return;
  const GePoint3 at = m_actor->GetPosition();
  // Converting a float outside the integer's range is undefined in C++, hence the saturating
  // conversion.
  const int32_t x = SaturateToInt32(at.x / size);
  const int32_t y = SaturateToInt32(at.y / size);
  // Lighting is applied only on entering another cell or after MarkDirty, not on every frame.
  if (x == m_cellX && y == m_cellY && !m_dirty) return;
  NiNode* root = m_actor->GetModelRoot();
  // Tested before the cell is stored. Otherwise the cell would count as done, and a model arriving
  // later in the same cell would get no light.
  if (!root) return;
  m_cellX = x;
  m_cellY = y;
  cells->ApplyLightCell(x, y, root);
  m_dirty = 0;
}

// ---- shader components

std::vector<NiAVObject*> GeShderEffectComponent::GetTargets() const {
  std::vector<NiAVObject*> targets;
  if (NiAVObject* object = GetSceneObject()) targets.push_back(object);
  return targets;
}

void GeShderEffectComponent::SetShaderName(const char* name) {
  const std::string next = name ? name : "";
  if (next == m_shaderName) return;
  m_shaderName = next;
  m_dirty = 1;
  // Point lighting pauses with the new name until a caller lifts the suspension; the shader itself
  // is still assigned by Update.
  SetSuspended(1);
}

void GeShderEffectComponent::Update(float) {
  if (!m_dirty) return;
  const std::vector<NiAVObject*> targets = GetTargets();
  // With no model yet the dirty mark stays, and the assignment is tried again on the next update.
  if (targets.empty()) return;
  for (NiAVObject* target : targets) {
    if (m_shaderName == kDefaultShader) AssignModelShaders(target, 0, 0, 0, 0);
    else AssignSkinnedShader(target, m_shaderName.c_str());
  }
  m_dirty = 0;
}

GeActorShderEffectComponent::GeActorShderEffectComponent(GeEntity* entity) : GeShderEffectComponent(entity) {
  // Only actors get point lighting; for other entities the pointer is tested before each use.
  if (auto* actor = dynamic_cast<GeActorImpl*>(entity)) m_pointLighting = new GeActorPointLightingProperty(actor);
}

GeActorShderEffectComponent::~GeActorShderEffectComponent() { delete m_pointLighting; }

std::vector<NiAVObject*> GeActorShderEffectComponent::GetTargets() const {
  std::vector<NiAVObject*> targets;
  auto* actor = dynamic_cast<GeActor*>(m_entity);
  if (!actor) return GeShderEffectComponent::GetTargets();  // a weapon effect: its model
  NiAVObject* roots[2] = {nullptr, nullptr};
  actor->GetRenderRoots(roots[0], roots[1]);
  for (NiAVObject* root : roots)
    if (root) targets.push_back(root);
  return targets;
}

void GeActorShderEffectComponent::SetSuspended(uint8_t suspended) {
  // Compared with the old state, so this must come before the assignment. On resuming, the dirty
  // mark makes the light cell apply again although the actor may not have left it.
  if (m_suspended && !suspended && m_pointLighting) m_pointLighting->MarkDirty();
  m_suspended = suspended;
}

void GeActorShderEffectComponent::Update(float seconds) {
  // Shaders are assigned first, and also while suspended; only the point lighting waits.
  GeShderEffectComponent::Update(seconds);
  if (!m_suspended && m_pointLighting) m_pointLighting->Update(seconds);
}

namespace {
template <class Visit>
void ForEachTexturedGeometry(NiAVObject* object, Visit&& visit) {
  if (!object) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiPropertyState* state = geometry->GetPropertyState();
    auto* texturing = static_cast<NiTexturingProperty*>(state ? state->GetProperty(NiProperty::TEXTURING) : nullptr);
    if (!texturing) texturing = static_cast<NiTexturingProperty*>(geometry->GetProperty(NiProperty::TEXTURING));
    // The shared default is passed over, since a map set on it would reach other geometry.
    if (texturing && texturing != NiPropertyState::GetDefaultProperty(NiProperty::TEXTURING)) visit(texturing);
    return;
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    // Here visit is a named variable and so an lvalue: every level calls the same object, and none
    // is moved from.
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachTexturedGeometry(node->GetAt(i), visit);
  }
}
}  // namespace

void GeShaderMapComponent::SetShaderMap(int32_t slot, const char* textureName) {
  NiAVObject* root = m_entity ? m_entity->GetSceneRoot() : nullptr;
  if (!root || !textureName) return;
  // Slots come from scripts: the texturing property grows its array up to the slot.
  if (slot < 0 || slot > int32_t(NiTexturingProperty::MAX_DECALS)) return;
  auto it = m_maps.find(slot);
  // A repeated request for the same slot and name costs no texture lookup and no walk.
  if (it != m_maps.end() && it->second == textureName) return;
  m_maps[slot] = textureName;
  auto sceneFactory = GetEntitySceneHooks().assetFactory;
  GeAssetFactory* factory = sceneFactory ? sceneFactory() : nullptr;
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Avatar") : nullptr;
  if (!factory) return;
  // Without a registered folder the bare texture name is used.
  const std::string file = std::string(folder ? folder : "") + textureName;
  NiPointer<NiTexture> texture = factory->GetTexture(file.c_str(), true);
  if (!texture) return;
  ForEachTexturedGeometry(root, [&](NiTexturingProperty* texturing) {
    // Each texturing property gets a map object of its own; the one texture is shared among them.
    texturing->SetShaderMap(uint32_t(slot), new NiTexturingProperty::ShaderMap(texture, 0));
  });
}
