/*
 * Implements an actor mostly by forwarding: placement goes to a transform property, tint and
 * highlight to a colour property, effects to a component, and the name plate to a title found by
 * id. What it works out itself rests on the world bounds of its collision objects.
 * CollectCollisionSpheres gathers these and derives the footprint; Update follows the top height
 * from them, and picking and the nearest-node search test against them. Until they are collected,
 * picks miss and the top height is not tracked.
 */
#include "engine/entity/GeActorImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeActorTitleMgr.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/util/GeSaturate.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

// The collision sphere of an object: its world bound.
const NiBoundSphere& SphereOf(const NiAVObject* object) { return object->GetWorldBound(); }

// Solves the ray and sphere equation without a square root, so direction need not have unit
// length. An origin inside the sphere hits; otherwise a ray leading away (b >= 0) misses. From
// (0,0,0) along (1,0,0) with radius 2: centre (10,0,0) gives c = 96 and b = -10, and 100 >= 96
// hits; centre (10,3,0) gives c = 105, and 100 < 105 misses.
bool RayHitsSphere(const GePoint3& origin, const GePoint3& direction, const GePoint3& centre, float radius) {
  const GePoint3 v = origin - centre;
  const float c = v.Dot(v) - radius * radius;
  if (c <= 0.0f) return true;
  const float b = v.Dot(direction);
  if (b >= 0.0f) return false;
  return b * b >= c * direction.Dot(direction);
}

void CollectSpheres(NiAVObject* object, std::vector<NiPointer<NiAVObject>>& out) {
  if (!object) return;
  if (object->GetCollisionObject()) out.emplace_back(object);
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectSpheres(node->GetAt(i), out);
  }
}

}  // namespace

// ---- pick pairs

void ActorPickPair::Attach(GeActor* newSecond, GeActor* newFirst) {
  // In GeActorImpl, SetPickProxy also empties the slot that names the actor in the pair it leaves,
  // which may be this pair. Each slot is therefore assigned after the call; assigned before it, an
  // actor that already belonged here would wipe its own new entry.
  if (second) second->SetPickProxy(nullptr);
  if (newSecond) newSecond->SetPickProxy(this);
  second = newSecond;
  if (first) first->SetPickProxy(nullptr);
  if (newFirst) newFirst->SetPickProxy(this);
  first = newFirst;
}

void ActorPickPair::Detach() {
  if (second) second->SetPickProxy(nullptr);
  if (first) first->SetPickProxy(nullptr);
  second = nullptr;
  first = nullptr;
}

bool ActorPickPair::PickEither(const GePoint3& origin, const GePoint3& direction, float radiusFactor) const {
  if (first && first->PickSpheres(origin, direction, radiusFactor)) return true;
  return second && second->PickSpheres(origin, direction, radiusFactor);
}

// ---- life

GeActorImpl::GeActorImpl()
    : m_colour(new GeActorColorProperty(this)),
      m_transform(new GeActorTransformProperty(this)),
      m_highlighting(new GeActorHighLightingProperty(this)),
      m_textureChange(new GeTextureChangeComponent(this)),
      m_shaderEffect(new GeActorShderEffectComponent(this)),
      m_shaderMaps(new GeShaderMapComponent(this)),
      m_effects(new GeEffectsComponent(this)) {}

GeActorImpl::~GeActorImpl() {
  NotifyGone();
  // Clears m_effects and drops the title, so it has to run before that component is deleted below.
  ReleaseParts();
  SetAlive(false);
  delete m_colour;
  delete m_transform;
  delete m_highlighting;
  delete m_textureChange;
  delete m_shaderEffect;
  delete m_shaderMaps;
  m_shadow.Release();
  delete m_effects;
  m_effects = nullptr;
  // The pair holds plain pointers to its actors; emptying the slots keeps it from picking a
  // destroyed one.
  if (m_pickPair) {
    if (m_pickPair->first == this) m_pickPair->first = nullptr;
    if (m_pickPair->second == this) m_pickPair->second = nullptr;
    m_pickPair = nullptr;
  }
  m_spheres.clear();
  m_attachedEffects.clear();
}

void GeActorImpl::ReleaseParts() {
  if (m_titleId) {
    // Peek serves where no manager should be created just to remove a title. The id is then
    // zeroed, so a second call does nothing here.
    if (GeActorTitleMgr* titles = GeActorTitleMgr::Peek()) titles->RemoveTitle(m_titleId);
    m_titleId = 0;
  }
  if (m_effects) m_effects->Clear();
  // Only effects still aimed at this actor lose their target; one that has since been given to
  // another actor keeps it.
  for (GeEntityPtr& effect : m_attachedEffects)
    if (effect && effect->GetTarget() == this) effect->SetTarget(nullptr);
  m_attachedEffects.clear();
  m_shadow.Release();
  m_links[0] = m_links[1] = nullptr;
}

void GeActorImpl::SetVisible(bool visible) {
  m_flags = visible ? (m_flags | FLAG_VISIBLE) : (m_flags & ~FLAG_VISIBLE);
  if (GeActorTitle* title = Title()) title->SetEnabled(visible);
}

NiAVObject* GeActorImpl::GetSceneRoot() const { return GetModelRoot(); }

namespace {
// Swaps every geometry below the object and reports whether any of them is skinned. The |= is
// needed: a short-circuiting || would stop visiting children after the first skinned one.
bool SwapBelow(NiAVObject* object, GeRenderStateSwaper& swaper) {
  if (!object) return false;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    swaper.Swap(geometry);
    return geometry->GetSkinInstance() != nullptr;
  }
  bool skinned = false;
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) skinned |= SwapBelow(node->GetAt(i), swaper);
  }
  return skinned;
}
}  // namespace

bool GeActorImpl::ApplySwapper(GeRenderStateSwaper& swaper) { return SwapBelow(GetModelRoot(), swaper); }

// Leaves out untouched when the node is not found; a null or empty name means the model root.
bool GeActorImpl::GetNodeWorldPosition(const char* node, GePoint3& out) const {
  NiAVObject* found = const_cast<GeActorImpl*>(this)->FindNode(node);
  if (!found) return false;
  out = found->GetWorldTranslate();
  return true;
}

bool GeActorImpl::GetNodeWorldRotation(const char* node, GeMatrix3& out) const {
  NiAVObject* found = const_cast<GeActorImpl*>(this)->FindNode(node);
  if (!found) return false;
  out = found->GetWorldRotate();
  return true;
}

void GeActorImpl::Update(float dt) {
  Load();
  m_time += dt;
  m_transform->Update(dt);
  m_colour->Update(dt);
  m_shaderEffect->Update(dt);
  // Comes after the transform update because the height is measured from the current position.
  if (m_flags & FLAG_TOP_TRACKING) TrackTopHeight(dt);
}

void GeActorImpl::UpdateEffects(float dt) {
  if (m_effects) m_effects->Update(dt);
  // Walks a copy, because an effect's update may attach or detach effects and so invalidate
  // iterators of the member. The copied pointers also keep each effect alive for its turn.
  const std::vector<GeEntityPtr> effects = m_attachedEffects;
  for (const GeEntityPtr& effect : effects)
    if (effect) effect->Update(dt);
}

// ---- placement

void GeActorImpl::SetPosition(const GePoint3& position) { m_transform->SetPosition(position); }
GePoint3 GeActorImpl::GetPosition() const { return m_transform->GetPosition(); }
GePoint3 GeActorImpl::GetPositionOffset() const { return m_transform->GetOffset(); }
void GeActorImpl::CommitPositionOffset() { m_transform->CommitOffset(); }

// Degrees run from the +x axis towards +y: 0 faces (1,0) and 90 faces (0,1). NaN and infinity are
// ignored, as they would spoil the facing vector.
void GeActorImpl::SetFacingDegrees(float degrees, bool immediate) {
  if (!std::isfinite(degrees)) return;
  const float radians = degrees * 3.1415927f / 180.0f;
  SetFacing(GePoint{std::cos(radians), std::sin(radians)}, immediate);
}

// atan2 yields -180 to 180, so a facing set as 270 degrees reads back as about -90.
float GeActorImpl::GetYawDegrees() const {
  const GePoint f = m_transform->GetFacing();
  return std::atan2(f.y, f.x) * 180.0f / 3.1415927f;
}

void GeActorImpl::SetUserFloat(float value) { m_transform->SetUserFloat(value); }
float GeActorImpl::GetUserFloat() const { return m_transform->GetUserFloat(); }
void GeActorImpl::SetFacing(const GePoint& facing, bool immediate) { m_transform->SetFacing(facing, immediate); }
GePoint GeActorImpl::GetFacing() const { return m_transform->GetFacing(); }
void GeActorImpl::TiltToNormal(const GePoint3& normal, float seconds) { m_transform->TiltToNormal(normal, seconds); }
void GeActorImpl::ResetTilt() { m_transform->ResetTilt(); }
GePoint3 GeActorImpl::GetDirection() const { return m_transform->GetDirection(); }
bool GeActorImpl::SetDirection(const GePoint3& direction) { return m_transform->SetDirection(direction); }
void GeActorImpl::SetScale(float scale) { m_transform->SetScale(scale); }
float GeActorImpl::GetScale() const { return m_transform->GetScale(); }

// ---- colour and highlight

void GeActorImpl::SetColor(float r, float g, float b, float a) { m_colour->SetColor(r, g, b, a); }
GeColor GeActorImpl::GetColor() const { return m_colour->GetColor(); }

uint32_t GeActorImpl::SetColorLayer(uint32_t index, float r, float g, float b, float a) {
  return m_colour->SetColorLayer(index, GeColor{r, g, b, a});
}

void GeActorImpl::ClearColorLayer(uint32_t index) { m_colour->ClearColorLayer(index); }

void GeActorImpl::SetSelected(bool selected) {
  const bool was = (m_flags & FLAG_SELECTED) != 0;
  m_flags = selected ? (m_flags | FLAG_SELECTED) : (m_flags & ~FLAG_SELECTED);
  // Raised only on a real change and not lowered here, so selecting and deselecting again still
  // leaves it set.
  if (was != selected) m_flags |= FLAG_SELECTION_CHANGED;
}

void GeActorImpl::SetHighlighted(bool highlighted) {
  if (!m_colour->SetHighlight(highlighted)) return;
  // The hook hears of the change only when the colour property returned true; switching off passes
  // 0 in place of this actor's user data.
  if (auto set = GetEntitySceneHooks().setHighlightActor) set(highlighted ? GetUserData() : 0);
}

bool GeActorImpl::IsHighlighted() const { return m_colour->IsHighlighted(); }

void GeActorImpl::SetHighlightFlag(bool on) {
  // While highlighting is not allowed the flag is frozen: a call can neither set nor clear it.
  if (!m_highlightAllowed) return;
  m_flags = on ? (m_flags | FLAG_HIGHLIGHT) : (m_flags & ~FLAG_HIGHLIGHT);
}

void GeActorImpl::SetInView(bool inView) {
  m_flags = inView ? (m_flags | FLAG_IN_VIEW) : (m_flags & ~FLAG_IN_VIEW);
}

bool GeActorImpl::IsDisplayed() const { return IsVisible() && IsInView() && !IsCulled(); }

void GeActorImpl::SetFixedTime(bool fixed) {
  // Only the switch from off to on records the time, so repeated calls with true do not move the
  // fixed moment.
  if (fixed && !m_fixedTimeFlag) m_fixedTime = m_time;
  m_fixedTimeFlag = fixed ? 1 : 0;
}

// ---- top height, spheres, footprint

int32_t GeActorImpl::GetTopHeight() const { return SaturateToInt32(m_topHeight); }

void GeActorImpl::TrackTopHeight(float dt) {
  NiAVObject* top = nullptr;
  float best = 0.0f;
  for (const NiPointer<NiAVObject>& sphere : m_spheres) {
    const NiBoundSphere& s = SphereOf(sphere);
    const float value = s.GetCenter().z + s.GetRadius();
    // The first sphere is taken whatever its height; comparing with the initial 0 alone would lose
    // an actor that stands wholly below z = 0.
    if (!top || value > best) {
      top = sphere;
      best = value;
    }
  }
  m_topSphere = top;
  if (!top) return;
  const NiBoundSphere& s = SphereOf(top);
  const int32_t value = SaturateToInt32(s.GetCenter().z - GetPosition().z + s.GetRadius());
  // A rise is taken at once, a fall only when it exceeds 20, so small dips of an animation do not
  // move the target. With a target of 100, a value of 80 changes nothing and 79 becomes the new
  // target. The sum is 64-bit because value may already be saturated at the int32 maximum.
  if (m_topTarget == 0 || m_topTarget < value || int64_t(m_topTarget) > int64_t(value) + 20) m_topTarget = value;
  const float diff = float(m_topTarget) - m_topHeight;
  // Jumps to the target on first use, over gaps above 50 and when the stored height is not finite;
  // otherwise it closes three quarters of the gap per second. From 100 to 120 with dt 0.1 the step
  // is 20 * 0.1 * 0.75 = 1.5.
  if (m_topHeight == 0.0f || std::fabs(diff) > 50.0f || !std::isfinite(m_topHeight)) m_topHeight = float(m_topTarget);
  else m_topHeight += diff * dt * 0.75f;
}

void GeActorImpl::CollectCollisionSpheres(NiAVObject* root, NiAVObject* secondRoot) {
  // Brings the world bounds up to date first, since ComputeFootprint reads them below.
  if (root) root->Update(0.0f, false);
  m_spheres.clear();
  // The top sphere was chosen from the list just cleared, so it goes too; TrackTopHeight picks a
  // new one.
  m_topSphere = nullptr;
  CollectSpheres(root, m_spheres);
  CollectSpheres(secondRoot, m_spheres);
  ComputeFootprint();
}

void GeActorImpl::ComputeFootprint() {
  if (m_spheres.empty()) {
    m_footprint = kNoSphereFootprint;
    return;
  }
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (const NiPointer<NiAVObject>& sphere : m_spheres) {
    const NiBoundSphere& s = SphereOf(sphere);
    const GePoint3& c = s.GetCenter();
    const float r = s.GetRadius();
    // The first sphere seeds the box; starting from the zeros would stretch it to the world
    // origin.
    if (first) {
      minX = c.x - r, maxX = c.x + r, minY = c.y - r, maxY = c.y + r;
      first = false;
      continue;
    }
    minX = std::min(minX, c.x - r), maxX = std::max(maxX, c.x + r);
    minY = std::min(minY, c.y - r), maxY = std::max(maxY, c.y + r);
  }
  const float ex = maxX - minX, ey = maxY - minY;
  const float smaller = std::min(ex, ey), larger = std::max(ex, ey);
  m_footprint = smaller;
  // The footprint is the shorter side of the box seen from above, or the mean of both sides when
  // the box is long: 40 by 50 (ratio 1.25) gives 40, 40 by 100 (ratio 2.5) gives 70. Testing
  // smaller first avoids a division by zero.
  if (smaller > 0.0f && larger / smaller >= 1.5f) m_footprint = (larger + smaller) / 2.0f;
}

bool GeActorImpl::PickSpheres(const GePoint3& origin, const GePoint3& direction, float radiusFactor) const {
  for (const NiPointer<NiAVObject>& sphere : m_spheres) {
    const NiBoundSphere& s = SphereOf(sphere);
    const float r = s.GetRadius();
    float radius = r * radiusFactor;
    // Enlarging stops at 100, but never goes below the real radius: with factor 3, a radius of 40
    // gives 100 instead of 120, and a radius of 150 stays 150. A factor below 1 shrinks the sphere
    // without limit.
    if (radius > r && radius > 100.0f) radius = std::max(r, 100.0f);
    if (RayHitsSphere(origin, direction, s.GetCenter(), radius)) return true;
  }
  return false;
}

bool GeActorImpl::Pick(const GePoint3& origin, const GePoint3& direction, float radiusFactor) {
  if (!m_pickPair) return PickSpheres(origin, direction, radiusFactor);
  // The first actor answers for both, and the second reports no hit of its own, so a paired couple
  // is found once and as its first member.
  if (m_pickPair->first == this) return m_pickPair->PickEither(origin, direction, radiusFactor);
  return false;
}

// Leaves the old pair and records the new one, but does not enter this actor into the new pair's
// slots: ActorPickPair::Attach does that after the call.
void GeActorImpl::SetPickProxy(ActorPickPair* pair) {
  if (m_pickPair) {
    if (m_pickPair->first == this) m_pickPair->first = nullptr;
    if (m_pickPair->second == this) m_pickPair->second = nullptr;
  }
  m_pickPair = pair;
}

float GeActorImpl::GroundShadeFactor() const {
  int32_t side = 0;
  auto layer = GetEntitySceneHooks().collisionLayer;
  const uint8_t* cells = layer ? layer(side) : nullptr;
  // Without a layer the ground counts as fully lit.
  if (!cells || side <= 0) return 1.0f;
  const GePoint3 at = GetPosition();
  const int32_t cx = SaturateToInt32(at.x / kWalkCellSize);
  const int32_t cy = SaturateToInt32(at.y / kWalkCellSize);
  static const int32_t kSteps[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  float sum = 0.0f;
  for (const auto& step : kSteps) {
    // 64-bit, because cx and cy may be saturated at the int32 limits and a step of 1 would
    // overflow there.
    const int64_t x = int64_t(cx) + step[0], y = int64_t(cy) + step[1];
    if (x < 0 || y < 0 || x >= side || y >= side) continue;
    // Averages the actor's cell and its four neighbours, a cell with the high bit set counting
    // 0.1. No such cell gives 1.0, one gives 4.1 * 0.2 = 0.82, five give 0.1. Cells off the map
    // add nothing, yet the divisor stays 5.
    sum += (cells[y * side + x] & 0x80) ? 0.1f : 1.0f;
  }
  return sum * 0.2f;
}

// ---- nodes and effects

NiAVObject* GeActorImpl::FindNode(const char* name) {
  NiNode* root = GetModelRoot();
  if (!root) return nullptr;
  if (!name || !*name) return root;
  return root->GetObjectByName(NiInternedString(name));
}

GePoint3 GeActorImpl::GetNodePosition(const char* name) {
  NiAVObject* node = FindNode(name);
  // An unknown node gives the zero point, which looks like a real position; GetNodeWorldPosition
  // reports the difference.
  return node ? node->GetWorldTranslate() : GePoint3{};
}

void GeActorImpl::FindNearestNode(const GePoint3& point, NiAVObject* node, NiAVObject*& best, float& bestDistance) {
  if (!node) return;
  const float distance = NiLength(point - node->GetWorldTranslate());
  if (distance < bestDistance) {
    // A nearer node counts only if the point lies in one of the actor's spheres. The test does not
    // depend on the node, so for a point outside them all best stays null. The strict comparison
    // above keeps the earlier of two equally near nodes.
    for (const NiPointer<NiAVObject>& sphere : m_spheres) {
      const NiBoundSphere& s = SphereOf(sphere);
      if (NiSqrLength(point - s.GetCenter()) <= s.GetRadius() * s.GetRadius()) {
        best = node;
        bestDistance = distance;
        break;
      }
    }
  }
  if (NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) FindNearestNode(point, parent->GetAt(i), best, bestDistance);
  }
}

void GeActorImpl::AttachEffectNear(const GePoint3& point, GeEffect* effect) {
  NiAVObject* best = nullptr;
  // The starting distance is also the search limit: nodes this far away or farther are not
  // considered.
  float distance = 100000.0f;
  FindNearestNode(point, GetModelRoot(), best, distance);
  if (best) AttachEffectAt(best->GetName().c_str(), effect, 0);
}

void GeActorImpl::AttachEffect(GeEffect* effect) { m_effects->Add(effect); }
void GeActorImpl::AttachEffectAt(const char* node, GeEffect* effect, int32_t mode) {
  m_effects->AttachAt(node, effect, mode);
}
void GeActorImpl::DetachEffect(GeEffect* effect) { m_effects->Remove(effect); }

void GeActorImpl::AddAttachedEffect(const GeEntityPtr& effect) {
  if (!effect) return;
  effect->SetTarget(this);
  // Duplicates are not filtered: an effect added twice is updated and drawn twice, and
  // RemoveAttachedEffect takes out both entries.
  m_attachedEffects.push_back(effect);
}

void GeActorImpl::RemoveAttachedEffect(const GeEntityPtr& effect) {
  if (!effect) return;
  // A shared effect attached to another actor keeps that target.
  if (effect->GetTarget() == this) effect->SetTarget(nullptr);
  // The parameter may refer to an element of the very vector being compacted; comparing with the
  // plain pointer stays right while the elements move.
  const GeEffect* raw = effect.Get();
  m_attachedEffects.erase(std::remove_if(m_attachedEffects.begin(), m_attachedEffects.end(),
                                         [raw](const GeEntityPtr& e) { return e.Get() == raw; }),
                          m_attachedEffects.end());
}

void GeActorImpl::RenderLateEffects() {
  // Needs visibility only, whereas RenderEffects also requires the in-view flag.
  if (IsVisible() && m_effects) m_effects->RenderFlagged();
}

void GeActorImpl::RenderEffects() {
  if (!IsVisible() || !IsInView()) return;
  if (m_effects) m_effects->Render();
  const std::vector<GeEntityPtr> effects = m_attachedEffects;
  for (const GeEntityPtr& effect : effects)
    if (effect) effect->Draw();
}

void GeActorImpl::SetLink(void* object, int32_t index) {
  // Links are plain pointers that the actor does not own: ReleaseParts nulls them and deletes
  // nothing. Other indices are ignored.
  if (index == 0 || index == 1) m_links[index] = object;
}

void* GeActorImpl::GetLink(int32_t index) const { return index == 0 || index == 1 ? m_links[index] : nullptr; }

// ---- name plate

namespace {

// A title image by name; null for none or an unknown one.
GeCountedPtr<GeImage> TitleImage(const char* name) {
  return name && *name ? GeImageFromName(name) : GeCountedPtr<GeImage>();
}

}  // namespace

GeActorTitle* GeActorImpl::Title(bool create) {
  GeActorTitleMgr* titles = create ? GeActorTitleMgr::Instance() : GeActorTitleMgr::Peek();
  if (!titles) return nullptr;
  // Id 0 means no title yet. The actor keeps the id and looks the entry up on each call, so a
  // title the manager no longer has yields null, not a stale pointer. An id already set is not
  // replaced, even if its entry is gone.
  if (!m_titleId && create) m_titleId = titles->CreateTitle(this);
  GeActorTitleMgr::Entry* entry = m_titleId ? titles->FindTitle(m_titleId) : nullptr;
  return entry ? entry->plate.get() : nullptr;
}

GeActorTitle* GeActorImpl::Title() const {
  GeActorTitleMgr* titles = GeActorTitleMgr::Peek();
  GeActorTitleMgr::Entry* entry = titles && m_titleId ? titles->FindTitle(m_titleId) : nullptr;
  return entry ? entry->plate.get() : nullptr;
}

void GeActorImpl::MarkTitleDrawn() {
  GeActorTitleMgr* titles = GeActorTitleMgr::Peek();
  GeActorTitleMgr::Entry* entry = titles && m_titleId ? titles->FindTitle(m_titleId) : nullptr;
  if (entry && IsVisible()) entry->drawnThisFrame = true;
}

bool GeActorImpl::IsTitleShown() const {
  const GeActorTitle* title = Title();
  return title && title->IsShown();
}

void GeActorImpl::ShowTitle(bool shown) {
  if (GeActorTitle* title = Title(true)) title->SetShown(shown);
}

void GeActorImpl::SetTitleAnchorBone(bool on) {
  // Kept in the actor as well, because ProjectTitleAnchor reads it without going through the
  // title.
  m_titleAnchorBone = on ? 1 : 0;
  if (GeActorTitle* title = Title(true)) title->SetAnchorBone(on);
}

bool GeActorImpl::GetTitleAnchorBone() const {
  const GeActorTitle* title = Title();
  return title && title->GetAnchorBone();
}

void GeActorImpl::SetTitleAlpha(float alpha) {
  if (GeActorTitle* title = Title(true)) title->SetAlpha(alpha);
}

void GeActorImpl::SetTitleText(int32_t line, const char* text) {
  GeActorTitle* title = Title(true);
  if (!title) return;
  // The second line (the title) stands in angle brackets.
  if (line == 1 && text && *text) {
    const std::string bracketed = std::string("<") + text + ">";
    title->SetLineText(line, bracketed.c_str());
  } else {
    // Null or empty text goes through without brackets, so an empty second line does not become
    // "<>".
    title->SetLineText(line, text);
  }
}

void GeActorImpl::SetTitleTextStyle(int32_t line, const char* font, uint32_t colour, int32_t effect,
                                    uint32_t effectColour) {
  if (GeActorTitle* title = Title(true)) title->SetLineStyle(line, font, colour, effect, effectColour);
}

void GeActorImpl::SetTitleImage(int32_t index, const char* image) {
  if (GeActorTitle* title = Title(true)) title->SetImage(index, TitleImage(image));
}

// Side columns: the left one and the right one alike.
void GeActorImpl::SetTitleLeftText(int32_t index, const char* text) {
  // UpdateVisible runs only when the side's setter returns true; the position setters leave it
  // out.
  if (GeActorTitle* title = Title(true); title && title->GetLeftSide().SetText(index, text)) title->UpdateVisible();
}

void GeActorImpl::SetTitleRightText(int32_t index, const char* text) {
  if (GeActorTitle* title = Title(true); title && title->GetRightSide().SetText(index, text)) title->UpdateVisible();
}

void GeActorImpl::SetTitleLeftTextPos(int32_t index, float x, float y) {
  if (GeActorTitle* title = Title(true)) title->GetLeftSide().SetTextPos(index, x, y);
}

void GeActorImpl::SetTitleRightTextPos(int32_t index, float x, float y) {
  if (GeActorTitle* title = Title(true)) title->GetRightSide().SetTextPos(index, x, y);
}

void GeActorImpl::SetTitleLeftTextStyle(int32_t index, const char* font, uint32_t colour, int32_t effect,
                                        uint32_t effectColour) {
  GeActorTitle* title = Title(true);
  if (title && title->GetLeftSide().SetTextStyle(index, font, colour, effect, effectColour)) title->UpdateVisible();
}

void GeActorImpl::SetTitleLeftIcon(int32_t index, const char* image) {
  if (GeActorTitle* title = Title(true); title && title->GetLeftSide().SetIcon(index, TitleImage(image)))
    title->UpdateVisible();
}

void GeActorImpl::SetTitleRightIcon(int32_t index, const char* image) {
  if (GeActorTitle* title = Title(true); title && title->GetRightSide().SetIcon(index, TitleImage(image)))
    title->UpdateVisible();
}

void GeActorImpl::SetTitleLeftIconPos(int32_t index, float x, float y) {
  if (GeActorTitle* title = Title(true)) title->GetLeftSide().SetIconPos(index, x, y);
}

void GeActorImpl::SetTitleRightIconPos(int32_t index, float x, float y) {
  if (GeActorTitle* title = Title(true)) title->GetRightSide().SetIconPos(index, x, y);
}

bool GeActorImpl::SetTitleMark(int32_t index, const char* image, const GePoint& offset, const GeSize& size) {
  GeActorTitle* title = Title(true);
  return title && title->SetMark(index, TitleImage(image), offset, size);
}

void GeActorImpl::HideTitleMark(int32_t index) {
  if (GeActorTitle* title = Title(true)) title->HideMark(index);
}

void GeActorImpl::HideTitleMarks() {
  if (GeActorTitle* title = Title(true)) title->HideMarks();
}

float GeActorImpl::GetTitleHeight() const {
  // Although const, this creates the title if the actor has none, so asking for the height can
  // have a lasting effect.
  const GeActorTitle* title = const_cast<GeActorImpl*>(this)->Title(true);
  return title ? title->GetHeight() : 0.0f;
}

bool GeActorImpl::ProjectTitleAnchor(float& x, float& y, float& depth, float heightFactor) {
  auto project = GetEntitySceneHooks().projectToScreenDepth;
  // Written as a negated comparison so that a NaN factor is refused too. The height is 0 until
  // tracking has run, so there is no anchor before that.
  if (!project || !(heightFactor >= 0.0f) || GetTopHeight() <= 0) return false;
  GePoint3 anchor = GetPosition();
  if (m_titleAnchorBone) {
    if (NiAVObject* bone = FindNode("Bip01")) {
      // Only x and y follow the bone; the height still starts from the actor's position, so the
      // anchor moves sideways with the body but does not bob with it.
      anchor.x = bone->GetWorldTranslate().x;
      anchor.y = bone->GetWorldTranslate().y;
    }
  }
  // At z = 10, with a height of 180 and a factor of 1.5, the anchor lies at 10 + 270 = 280.
  anchor.z += float(GetTopHeight()) * heightFactor;
  float d = 0.0f;
  if (!project(anchor, x, y, d)) return false;
  if (!(d >= 0.0f && d <= 1.0f)) return false;
  // Scales 0..1 to 0..10000, so 0.5 becomes 5000. It is written only on success, while x and y go
  // straight to the hook and may have changed even when the result is false.
  depth = d * 10000.0f;
  return true;
}
