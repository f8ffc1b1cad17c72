/*
 * Turns a chosen spell and the picks that follow into a target for the cast controller. The normal
 * proxy casts straight from Begin, using the selected unit. The regional proxy shows a decal that
 * Update moves to the ground under the cursor, marks the characters inside its area and queues the
 * spell on a pick. The rotating proxy needs two steps: PickPoint fixes the centre and starts the
 * turn, then Confirm casts along the chosen direction. The spell id, point and direction are kept
 * in members between these calls, so they must be set before Cast reads them.
 */
#include "GameSource/ZQGameLib/spells/SpellProxies.h"

#include <cmath>
#include <vector>

#include "engine/entity/GeEntityModule.h"

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/CastSpellController.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"

namespace {
constexpr int32_t kProxyDying = 6, kProxyPitch = 15, kProxyFlyDying = 16;
constexpr int32_t kProxyRelationAny = 0, kProxyRelationFriendly = 2;

// NaN and infinite coordinates are stopped here because they would otherwise spread through the
// distance sums into decals and targets.
bool FinitePoint(const GePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

bool SpellProxy::Cast() {
  GetCastSpellController()->SetEngaged(true);
  return true;
}

// ---- normal

SpellProxyNormal& SpellProxyNormal::Instance() {
  static SpellProxyNormal proxy;
  return proxy;
}

bool SpellProxyNormal::Begin(int32_t spellId) {
  m_spellId = uint32_t(spellId);
  // Without a player or a spell manager the id is stored but nothing is cast, and the result is
  // still true.
  if (GetSpellCastServices().HasPlayer() && GetCurrentSpellManager()) {
    m_waiting = 2;
    Cast();
  }
  return true;
}

// Only in a waiting state 1, which nothing sets: a click never casts through this proxy.
bool SpellProxyNormal::PickPoint(const GePoint3&) { return m_waiting == 1 && Cast(); }
bool SpellProxyNormal::PickUnit(uint64_t) { return m_waiting == 1 && Cast(); }

// The spell's target kind selects the form: 0 and 7 give self, 5 a point, the rest a unit. refused
// is set only when a unit is needed, none is selected and the relation is neither any nor
// friendly.
SpellTarget SpellProxyNormal::BuildTarget(int32_t spellId, bool& refused) {
  refused = false;
  SpellTarget target;
  target.kind = SpellTarget::kSelf;
  target.id = 0;
  USpellManager* spells = GetCurrentSpellManager();
  SpellCastServices& player = GetSpellCastServices();
  if (!spells) {
    target.kind = SpellTarget::kNone;
    return target;
  }
  const int32_t kind = spells->GetSpellTargetKind(spellId);
  const int32_t relation = spells->GetRelationKind(spellId);
  const uint64_t selected = player.GetSelectedTarget();
  const GameSkillTest* relations = GetCurrentSkillTest();
  switch (kind) {
    case 0:
    case 7:
      target.kind = SpellTarget::kSelf;
      target.id = ~uint64_t(0);
      return target;
    case 5: {
      GePoint3 point;
      bool aimed = false;
      // The selected unit is the aim only if the spell's relation allows it and its position is
      // finite; otherwise a point ahead of the player is used.
      if (selected != 0 && relations && relations->CanTarget(relation, selected))
        aimed = player.GetTargetingPosition(selected, point) && FinitePoint(point);
      if (!aimed) {
        const GePoint3 at = player.GetPosition();
        GePoint3 facing = player.GetFacing();
        // A zero facing puts the point on the player's own position, where a NaN would have made
        // the whole target unusable.
        if (!std::isfinite(facing.x) || !std::isfinite(facing.y)) facing = GePoint3{0.0f, 0.0f, 0.0f};
        const float reach = float(spells->GetSpellRangeMax(spellId)) * kAheadOfRange;
        point = GePoint3{at.x + facing.x * reach, at.y + facing.y * reach, at.z};
      }
      target.kind = SpellTarget::kPoint;
      target.pointValue = GetSpellUnitServices().GetCurrentMapId();
      target.point = point;
      return target;
    }
    default:
      target.kind = SpellTarget::kUnit;
      if (selected != 0) {
        const bool enemy = relations && relations->IsEnemy(selected);
        // A friendly spell with an enemy selected goes to the player instead of failing.
        target.id = enemy && relation == kProxyRelationFriendly ? player.GetPlayerId() : selected;
      } else if (relation == kProxyRelationFriendly || relation == kProxyRelationAny) {
        target.id = player.GetPlayerId();
      } else {
        refused = true;
        target.kind = SpellTarget::kNone;
      }
      return target;
  }
}

bool SpellProxyNormal::Cast() {
  GetCastSpellController()->SetEngaged(true);
  SpellCastServices& player = GetSpellCastServices();
  if (!player.HasPlayer()) return true;
  const int32_t state = player.GetActionState();
  // A dying player's cast is dropped without a report and still returns true; false is kept for a
  // refused target.
  if (state == kProxyDying || state == kProxyFlyDying) return true;
  const int32_t spellId = int32_t(m_spellId);
  bool refused = false;
  const SpellTarget target = BuildTarget(spellId, refused);
  if (refused) {
    SpellCanCastInstance::Instance().ReportFailure(kSpellFailNoTarget);
    return false;
  }
  USpellManager* spells = GetCurrentSpellManager();
  CastSpellController* control = GetCastSpellController();
  // Without a spell manager BuildTarget answers kNone without refusing, and that target goes to
  // the queue.
  if (spells && spells->IsCastAtOnce(spellId)) control->TryCast(spellId, target);
  else control->QueueSpell(spellId, target);
  return true;
}

// ---- regional

SpellProxyRegional& SpellProxyRegional::Instance() {
  static SpellProxyRegional proxy;
  return proxy;
}

void SpellProxyRegional::ReleaseDecals() {
  // The rotating proxy is a separate instance with its own inherited decal and marks, so both
  // singletons are cleared.
  for (SpellProxyRegional* proxy : {&Instance(), static_cast<SpellProxyRegional*>(&SpellProxyRotateRegional::Instance())}) {
    proxy->ClearAreaTargets();
    DetachSceneEffect(proxy->m_decal);
  }
}

GeEffect* SpellProxyRegional::GetDecal() const { return m_decal ? m_decal->Get() : nullptr; }

GePoint3 SpellProxyRegional::GetDecalPoint() const {
  GeEffect* decal = GetDecal();
  // With no decal, the last picked point is used.
  return decal ? decal->GetPosition() : m_point;
}

void SpellProxyRegional::SetDecalPoint(const GePoint3& point) {
  if (GeEffect* decal = GetDecal(); decal && FinitePoint(point)) decal->SetPosition(point);
}

void SpellProxyRegional::SetDecalDirection(float x, float y) {
  const float length = std::sqrt(x * x + y * y);
  // The negated comparison also catches NaN. A vector (3, 4) has length 5 and is stored as (0.6,
  // 0.8), while a zero vector leaves the previous direction in place.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  m_direction = GePoint3{x / length, y / length, 0.0f};
  if (GeEffect* decal = GetDecal()) {
    GeMatrix3 turn;
    // The angle counts from +x, the direction CreateDecal gives a new decal, so an aim of (0, 1)
    // gives pi / 2.
    turn.MakeZRotation(std::atan2(m_direction.y, m_direction.x));
    decal->SetRotation(turn);
  }
}

// Returns false when placing has started and a pick is awaited, and true when nothing is left to
// wait for because the spell could not start.
bool SpellProxyRegional::BeginPlacing(int32_t spellId) {
  // The old decal is hidden first, so that a failed check does not leave it on show.
  if (GeEffect* decal = GetDecal()) decal->SetVisible(false);
  const SpellTarget none;
  SpellCanCastInstance& checks = SpellCanCastInstance::Instance();
  // No target exists yet, so an empty one is passed; -1 means that no check failed.
  const int32_t code = checks.Check(uint32_t(spellId), 0, &none, 0, 0);
  if (code != -1) {
    checks.ReportFailure(code);
    return true;
  }
  SpellCastServices& player = GetSpellCastServices();
  if (!player.HasPlayer()) return true;
  const int32_t state = player.GetActionState();
  if (state == kProxyDying || state == kProxyFlyDying || state == kProxyPitch) return true;
  // The order matters: CreateDecal reads the area through m_spellId, and the direction is measured
  // from the player to the decal, so the decal must be positioned first.
  m_spellId = uint32_t(spellId);
  m_state = kPlacing;
  CreateDecal();
  UpdateDecalPosition();
  UpdateDecalDirection();
  CastSpellController* control = GetCastSpellController();
  control->SetEngaged(false);
  control->ClearPending();
  return false;
}

bool SpellProxyRegional::Begin(int32_t spellId) { return BeginPlacing(spellId); }

void SpellProxyRegional::CreateDecal() {
  DetachSceneEffect(m_decal);
  USpellManager* spells = GetCurrentSpellManager();
  GeEntityModule* entities = GeEntityModuleImpl::Peek();
  if (!spells || !entities) return;
  const SpellTailBlock area = spells->GetTailBlock(int32_t(m_spellId));
  GeEffect::DirectDecalDesc desc;
  desc.textureFile = area.DecalTexture;
  desc.emissiveTextureFile = area.DecalTexture2;
  desc.width = area.AreaWidth;
  desc.length = area.AreaLength;
  desc.direction = GePoint3{1.0f, 0.0f, 0.0f};
  // Resets the stored aim to match the unturned decal. Shapes that UpdateDecalDirection does not
  // turn keep this value.
  m_direction = desc.direction;
  m_decal = AttachSceneEffect(entities->CreateEffect(desc, 0));
}

void SpellProxyRegional::UpdateDecalPosition() {
  if (!GetDecal()) return;
  GePoint3 ground;
  // When the cursor finds no ground, the decal stays where it was.
  if (GetSpellCastServices().PickGroundAtCursor(ground)) SetDecalPoint(ground);
}

void SpellProxyRegional::UpdateDecalDirection() {
  SpellCastServices& player = GetSpellCastServices();
  USpellManager* spells = GetCurrentSpellManager();
  if (!player.HasPlayer() || !spells || !GetDecal()) return;
  const GePoint3 at = GetDecalPoint(), from = player.GetPosition();
  const float dx = at.x - from.x, dy = at.y - from.y;
  // Shape 1 lies across the line from the player and shape 2 along it. With the decal 3 units away
  // along +x, shape 1 gets (0, -1) and shape 2 gets (1, 0).
  switch (spells->GetTailBlock(int32_t(m_spellId)).AreaShape) {
    case 1: SetDecalDirection(dy, -dx); break;
    case 2: SetDecalDirection(dx, dy); break;
    default: break;
  }
}

void SpellProxyRegional::Update(float) {
  SpellCastServices& player = GetSpellCastServices();
  GeEffect* decal = GetDecal();
  if (!player.HasPlayer() || !decal) return;
  UpdateDecalPosition();
  UpdateDecalDirection();
  const GePoint3 at = GetDecalPoint();
  SpellTarget target;
  target.kind = SpellTarget::kPoint;
  target.pointValue = GetSpellUnitServices().GetCurrentMapId();
  target.point = at;
  // Range only changes the colour here; PickPoint queues the spell without testing it.
  if (player.IsInSpellRange(int32_t(m_spellId), target)) decal->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
  else decal->SetColor(0.7f, 0.7f, 0.0f, 1.0f);
  UpdateAreaTargets(at.x, at.y, m_direction, int32_t(m_spellId));
}

// Compares who is inside now with m_marks, so the mark cinematic starts on entry and stops on exit
// instead of restarting with each update.
void SpellProxyRegional::UpdateAreaTargets(float x, float y, const GePoint3& direction, int32_t spellId) {
  std::vector<uint64_t> ids;
  ids.swap(m_areaIds);  // a nested walk finds it empty and makes its own
  GetSpellCastServices().GetCharacterIds(ids);
  SpellUnitServices& units = GetSpellUnitServices();
  const GameSkillTest* relations = GetCurrentSkillTest();
  const GePoint3 centre{x, y, 0.0f};
  // The spell's relation and area, read once for the walk.
  int32_t relation = 0;
  SpellTailBlock area;
  bool read = false;
  for (const uint64_t id : ids) {
    GePoint3 at;
    if (!units.GetUnitPosition(id, at)) continue;
    USpellManager* spells = GetCurrentSpellManager();
    if (!spells) break;
    if (!read) relation = spells->GetRelationKind(spellId), area = spells->GetTailBlock(spellId), read = true;
    if (!relations || !relations->CanTarget(relation, id)) continue;
    // The area test is flat, and clearing the height also keeps a non-finite z from failing the
    // point check in IsInShape.
    at.z = 0.0f;
    const bool inside = IsInShape(area, at, centre, direction);
    auto mark = m_marks.find(id);
    if (inside && mark == m_marks.end()) {
      const uint64_t instance = GetSpellCastServices().PlayCharacterCinematic(id, kMarkCinematic);
      // A cinematic that did not start is not recorded, so the next update tries again.
      if (instance != kNoCinematicInstance) m_marks.emplace(id, instance);
    } else if (!inside && mark != m_marks.end()) {
      // The instance must be stopped before the erase, which invalidates mark.
      UCinematicManager::StopInstanceGlobal(mark->second);
      m_marks.erase(mark);
    }
  }
  // The emptied buffer is handed back so that the next walk can reuse its capacity.
  ids.clear();
  if (m_areaIds.empty()) m_areaIds.swap(ids);
}

void SpellProxyRegional::ClearAreaTargets() {
  for (const auto& [id, instance] : m_marks) UCinematicManager::StopInstanceGlobal(instance);
  m_marks.clear();
}

bool SpellProxyRegional::PickPoint(const GePoint3& point) {
  if (!FinitePoint(point)) return false;
  // Cast builds its target from m_point, so the point is stored first. Cancel then removes only
  // what is visible and leaves the spell id and direction alone.
  m_point = point;
  Cast();
  Cancel();
  m_state = kIdle;
  return true;
}

bool SpellProxyRegional::PickUnit(uint64_t unitId) {
  GePoint3 at;
  // A unit without a position gives true but no cast, and placing goes on.
  if (!GetSpellUnitServices().GetUnitPosition(unitId, at)) return true;
  return PickPoint(at);
}

bool SpellProxyRegional::Dismiss(const GePoint3&) {
  Cancel();
  GetCastSpellController()->SetEngaged(true);
  return true;
}

// The decal is hidden, not detached; that is left to the next CreateDecal or to ReleaseDecals.
void SpellProxyRegional::Cancel() {
  if (GeEffect* decal = GetDecal()) decal->SetVisible(false);
  ClearAreaTargets();
}

void SpellProxyRegional::ShowDecal(int32_t shown) {
  if (GeEffect* decal = GetDecal()) decal->SetVisible(shown != 0);
}

namespace {
// The target of an area cast: a point, or a line from the point along the direction.
SpellTarget AreaTarget(int32_t kind, const GePoint3& point, const GePoint3& direction) {
  SpellTarget target;
  // Kinds other than 4, 8 and 9 keep this self target with id 0, which the Cast methods use by
  // passing -1.
  target.kind = SpellTarget::kSelf;
  target.id = 0;
  const int32_t map = GetSpellUnitServices().GetCurrentMapId();
  if (kind == 4) {
    target.kind = SpellTarget::kPoint;
    target.pointValue = map;
    target.point = point;
  } else if (kind == 8 || kind == 9) {
    target.kind = SpellTarget::kPointDir;
    target.pointValue = map;
    target.point = point;
    // The second point lies 10 units along the unit direction: from (2, 3) with direction (0, 1)
    // it is (2, 13).
    target.point2 = GePoint3{point.x + 10.0f * direction.x, point.y + 10.0f * direction.y, point.z};
  }
  return target;
}
}  // namespace

bool SpellProxyRegional::Cast() {
  CastSpellController* control = GetCastSpellController();
  control->SetEngaged(true);
  USpellManager* spells = GetCurrentSpellManager();
  const int32_t kind = spells ? spells->GetSpellTargetKind(int32_t(m_spellId)) : -1;
  // Kind 9 needs a turned direction and is left to the rotating proxy, so here it becomes a self
  // target.
  control->QueueSpell(int32_t(m_spellId), AreaTarget(kind == 9 ? -1 : kind, m_point, m_direction));
  return true;
}

// ---- rotate

SpellProxyRotateRegional& SpellProxyRotateRegional::Instance() {
  static SpellProxyRotateRegional proxy;
  return proxy;
}

bool SpellProxyRotateRegional::Begin(int32_t spellId) {
  // Set before BeginPlacing, because the position and direction updates below follow the cursor
  // from the player only in this state.
  m_turning = kTurnPlacing;
  return BeginPlacing(spellId);
}

void SpellProxyRotateRegional::UpdateDecalPosition() {
  // Once turning starts, the centre stays at the picked point and only the direction changes.
  if (m_turning == kTurnPlacing) SpellProxyRegional::UpdateDecalPosition();
}

void SpellProxyRotateRegional::UpdateDecalDirection() {
  if (m_turning == kTurnPlacing) {
    SpellProxyRegional::UpdateDecalDirection();
    return;
  }
  GePoint3 ground;
  if (m_turning != kTurnDragging || !GetDecal() || !GetSpellCastServices().PickGroundAtCursor(ground)) return;
  // The drag is measured from where the turn began, not from the player. Going from (10, 10) to
  // (13, 14) is 5 units and aims along (0.6, 0.8) if that reaches kDragMinimum; shorter drags keep
  // the old aim, so small jitters do not swing it.
  const float dx = ground.x - m_pressX, dy = ground.y - m_pressY;
  if (std::sqrt(dx * dx + dy * dy) >= kDragMinimum) SetDecalDirection(dx, dy);
}

bool SpellProxyRotateRegional::PickPoint(const GePoint3& point) {
  if (!FinitePoint(point)) return false;
  m_turning = kTurnDragging;
  if (GeEffect* decal = GetDecal()) decal->SetVisible(true);
  SetDecalPoint(point);
  m_point = point;
  // Preset to the picked point, so the drag still has a start if the cursor pick leaves it
  // untouched.
  GePoint3 ground = point;
  GetSpellCastServices().PickGroundAtCursor(ground);
  m_pressX = ground.x, m_pressY = ground.y;
  m_state = kTurning;
  // False because nothing is cast yet: the spell waits for Confirm.
  return false;
}

bool SpellProxyRotateRegional::Confirm(const GePoint3&) {
  // A confirmation counts only after PickPoint has started the turn.
  if (m_turning != kTurnDragging) return false;
  m_turning = kTurnCasting;
  Cast();
  Cancel();
  m_turning = kTurnIdle;
  return true;
}

bool SpellProxyRotateRegional::Dismiss(const GePoint3&) {
  m_turning = kTurnIdle;
  Cancel();
  GetCastSpellController()->SetEngaged(true);
  return true;
}

bool SpellProxyRotateRegional::Cast() {
  CastSpellController* control = GetCastSpellController();
  control->SetEngaged(true);
  m_state = kIdle;
  USpellManager* spells = GetCurrentSpellManager();
  const int32_t kind = spells ? spells->GetSpellTargetKind(int32_t(m_spellId)) : -1;
  // The reverse of the regional Cast: only kind 9 yields a line here, and other kinds become a
  // self target.
  SpellTarget target = AreaTarget(kind == 9 ? 9 : -1, m_point, m_direction);
  control->QueueSpell(int32_t(m_spellId), target);
  return true;
}

bool SpellProxyRegional::IsInArea(const GePoint3& point, const GePoint3& centre, const GePoint3& direction,
                                  int32_t spellId) {
  USpellManager* spells = GetCurrentSpellManager();
  return spells && IsInShape(spells->GetTailBlock(spellId), point, centre, direction);
}

bool SpellProxyRegional::IsInShape(const SpellTailBlock& area, const GePoint3& point, const GePoint3& centre,
                                   const GePoint3& direction) {
  if (!FinitePoint(point) || !FinitePoint(centre)) return false;
  const float dx = point.x - centre.x, dy = point.y - centre.y;
  switch (area.AreaShape) {
    // AreaWidth is a diameter and the edge is outside: with width 10, a point exactly 5 away does
    // not count. The box below includes its edges.
    case 0: return std::sqrt(dx * dx + dy * dy) < area.AreaWidth / 2.0f;
    case 2: {
      // Along the aim and across it by dot products, so that an upright aim needs no slope.
      const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
      // A box without a usable direction has no orientation, so nothing is inside it.
      if (!(length > 0.0f) || !std::isfinite(length)) return false;
      const float ax = direction.x / length, ay = direction.y / length;
      const float along = dx * ax + dy * ay;
      // With width 4, length 10 and aim (0, 1), an offset of (1, 4) gives along 4 and across 1,
      // which is inside; (3, 0) gives across 3, beyond the half width of 2.
      const float across = dx * ay - dy * ax;
      return std::fabs(across) <= area.AreaWidth / 2.0f && std::fabs(along) <= area.AreaLength / 2.0f;
    }
    default: return false;
  }
}
