#include "GameSource/ZQGameLib/spells/SpellProxies.h"

#include <cmath>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/CastSpellController.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"

namespace {
constexpr int32_t kProxyDying = 6, kProxyFlyDying = 16;
constexpr int32_t kProxyRelationAny = 0, kProxyRelationFriendly = 2;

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
  if (GetSpellCastServices().HasPlayer() && GetCurrentSpellManager()) {
    m_waiting = 2;
    Cast();
  }
  return true;
}

// Only in a waiting state 1, which nothing sets: a click never casts through this proxy.
bool SpellProxyNormal::PickPoint(const GePoint3&) { return m_waiting == 1 && Cast(); }
bool SpellProxyNormal::PickUnit(uint64_t) { return m_waiting == 1 && Cast(); }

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
      if (selected != 0 && relations && relations->CanTarget(relation, selected))
        aimed = player.GetTargetingPosition(selected, point) && FinitePoint(point);
      if (!aimed) {
        const GePoint3 at = player.GetPosition();
        GePoint3 facing = player.GetFacing();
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
  if (spells && spells->IsCastAtOnce(spellId)) control->TryCast(spellId, target);
  else control->QueueSpell(spellId, target);
  return true;
}

// ---- regional (least form)

SpellProxyRegional& SpellProxyRegional::Instance() {
  static SpellProxyRegional proxy;
  return proxy;
}

bool SpellProxyRegional::IsInArea(const GePoint3& point, const GePoint3& centre, const GePoint3& direction,
                                  int32_t spellId) {
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells || !FinitePoint(point) || !FinitePoint(centre)) return false;
  const SpellTailBlock area = spells->GetTailBlock(spellId);
  const float dx = point.x - centre.x, dy = point.y - centre.y;
  switch (area.AreaShape) {
    case 0: return std::sqrt(dx * dx + dy * dy) < area.AreaWidth / 2.0f;
    case 2: {
      // Along the aim and across it by dot products, so that an upright aim needs no slope.
      const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
      if (!(length > 0.0f) || !std::isfinite(length)) return false;
      const float ax = direction.x / length, ay = direction.y / length;
      const float along = dx * ax + dy * ay;
      const float across = dx * ay - dy * ax;
      return std::fabs(across) <= area.AreaWidth / 2.0f && std::fabs(along) <= area.AreaLength / 2.0f;
    }
    default: return false;
  }
}

SpellProxyRotateRegionalCast& SpellProxyRotateRegionalCast::Instance() {
  static SpellProxyRotateRegionalCast proxy;
  return proxy;
}
