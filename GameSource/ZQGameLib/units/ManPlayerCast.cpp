// The local player's casting: starting a cast on a target description, the per-frame driver that
// walks into range and sends the request, cancellation by phase, the range checks with their
// graces, the normal-attack combo, dismounting and the automatic mount.
#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// A 32-bit value of the first record of table 149 at the byte offset; 0 without one.
int32_t MountConfigValue(size_t offset) {
  const AxMountConfigTable* table = FindStoredTable<AxMountConfigTable>();
  int32_t value = 0;
  if (table) table->ReadFirst(offset, value);
  return value;
}

// Byte offsets into that first record, in the form MountConfigValue takes them. The first gives
// the spell CastConfiguredSpellAt starts, the second the spell CastDriver treats as the mount
// spell.
constexpr size_t kConfiguredSpellAt = AxMountConfigTable::kConfiguredSpellAt;
constexpr size_t kMountSpellAt = AxMountConfigTable::kMountSpellAt;
// Permission bits of the approach to a spell target: all but the cast interruption.
constexpr int32_t kApproachPermissions = ~TargetTracker::kInterruptsCast;

// The cast conditions of the spell against the target in a list mode (0 the ordinary ones, 1 the
// blocks); -1 when the spell may be cast.
int32_t CastCheck(int32_t spellId, const SpellTargetDesc& target, int32_t mode) {
  return SpellCanCastInstance::Instance().Check(uint32_t(spellId), 0, &target, mode);
}
void ReportCastFailure(int32_t code) { SpellCanCastInstance::Instance().ReportFailure(code); }

// Null when the table is absent as well as when no row has the id, so callers need only one test.
const AxBuffRes* BuffResource(uint32_t buffId) {
  const AxDataBuffTable* buffs = FindStoredTable<AxDataBuffTable>();
  return buffs ? buffs->FindRow(int32_t(buffId)) : nullptr;
}

// Includes the height difference. IsTooClose measures with this, while InCastRange measures in the
// plane.
float Distance3(const GePoint3& a, const GePoint3& b) {
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// The point of the unit's footprint nearest to this character, so that distances to a large unit
// are taken to its edge and not to its middle. A unit without a footprint, or a missing map logic,
// gives the plain position.
GePoint3 Man::GetTargetPoint(const Unit* unit) const {
  if (!unit) return GePoint3{0.0f, 0.0f, 0.0f};
  GePoint3 at = unit->GetPosition();
  AxMapLogic* logic = GetCurrentMapLogic();
  const uint32_t footprint = unit->GetFootprint();
  if (footprint == 0 || !logic) return at;
  const float c = float(logic->GetCellWidth() > 0 ? logic->GetCellWidth() : AxMapLogic::kCellSize);
  // The footprint packs two cell counts, x in bits 8 to 15 and y in bits 0 to 7: 0x0302 is 3 cells
  // by 2.
  const int32_t sx = int32_t(footprint >> 8 & 0xFF), sy = int32_t(footprint & 0xFF);
  const GePoint3 me = GetPosition();
  // Clamps the own position into the footprint rectangle. An odd count puts the extra cell on the
  // high side: with cells of 100, sx 3 and the unit at 1000, the rectangle runs from 900 to 1200,
  // so a character at 500 gets 900 and one at 1100 keeps 1100.
  at.x = std::min(std::max(me.x, at.x - c * float(sx / 2)), at.x + c * float(sx - sx / 2));
  at.y = std::min(std::max(me.y, at.y - c * float(sy / 2)), at.y + c * float(sy - sy / 2));
  // The clamped point can lie cells away from the unit's own position, so the height is looked up
  // again there.
  GetUnitGroundHeight(at.x, at.y, at.z);
  return at;
}

// False means there is no point to aim at: a description of kind none, or a unit that can no
// longer be found. A unit answers with its nearest footprint point, and a point with direction
// answers with the point alone.
bool ManPlayer::GetTargetPosition(const SpellTargetDesc& target, GePoint3& out) const {
  switch (target.kind) {
    case SpellTargetDesc::kSelf: out = GetPosition(); return true;
    case SpellTargetDesc::kUnit: {
      const Unit* unit = FindPlayerUnit(target.id);
      if (!unit) return false;
      out = GetTargetPoint(unit);
      return true;
    }
    case SpellTargetDesc::kPoint:
    case SpellTargetDesc::kPointDir: out = target.point; return true;
    default: return false;
  }
}

bool ManPlayer::InCastRange(int32_t spellId, const SpellTargetDesc& target) const {
  if (target.kind == SpellTargetDesc::kSelf) return true;
  GePoint3 at;
  if (!GetTargetPosition(target, at)) return false;
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells) return false;
  const GePoint3 me = GetPosition();
  const float d = std::hypot(at.x - me.x, at.y - me.y);
  // Both bounds are inclusive and scaled by their graces. With a maximum of 400 and a grace of
  // 1.1, a target at 440 is still in range; a minimum grace below 1 lets the player stand closer
  // than the table says.
  return float(spells->GetSpellRangeMin(spellId)) * m_minGrace <= d &&
         d <= float(spells->GetSpellRangeMax(spellId)) * m_maxGrace;
}

bool ManPlayer::IsTooClose(int32_t spellId, const SpellTargetDesc& target) const {
  if (target.kind == SpellTargetDesc::kSelf) return false;
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells) return false;
  GePoint3 at{0.0f, 0.0f, 0.0f};
  if (target.kind == SpellTargetDesc::kUnit) {
    if (const Unit* unit = FindPlayerUnit(target.id)) at = GetTargetPoint(unit);
  } else if (target.kind == SpellTargetDesc::kPoint) {
    at = target.point;
  }
  // Strictly below the scaled minimum: with a minimum of 200 and a grace of 1, a distance of 150
  // is too close and 200 is not.
  return float(spells->GetSpellRangeMin(spellId)) * m_minGrace > Distance3(GetPosition(), at);
}

int32_t ManPlayer::CheckCastConditions(int32_t spellId, bool show, int32_t extra) {
  // Tests against m_castTarget, the target StartCast stored, and not against the current
  // selection, which may differ by now.
  const int32_t failure = CastCheck(spellId, m_castTarget, extra);
  if (failure != kSpellFailNone && show) ReportCastFailure(failure);
  return failure;
}

namespace {
// A request the server never saw: the prediction leaves the client instances.
void DropCast(USpellManager& spells, USpellInstance& cast) {
  cast.SetDropped();
  spells.RemoveClient(cast.GetRequestSerial());
}
}  // namespace

// Only prepares the cast: it checks, clears the way, creates the instance and stores the target.
// Nothing is sent here; CastDriver sends the request once the target is in range. The result is
// kSpellFailNone or the failure code, and 0 when there is no target, spell manager, instance or
// cooldown manager.
int32_t ManPlayer::StartCast(int32_t spellId, const SpellTargetDesc& target, bool show) {
  USpellManager* spells = GetCurrentSpellManager();
  if (target.kind == SpellTargetDesc::kNone || !spells) return 0;
  const int32_t failure = CastCheck(spellId, target, 0);
  if (failure != kSpellFailNone && show) ReportCastFailure(failure);
  // Runs even when the new spell was refused, so an unstarted cast is dropped either way. A late
  // wind-up is interrupted only if the new spell may be cast, and an ordinary wind-up is never
  // stopped from here.
  CancelCurrentSpell(false, failure == kSpellFailNone, true);
  if (failure != kSpellFailNone) return failure;
  // An earlier cast that was not cancelled keeps its place. The new spell is then not started,
  // although the answer is kSpellFailNone.
  if (m_cast) return kSpellFailNone;
  NiPointer<USpellInstance> instance = spells->CreateInstance(spellId);
  if (!instance) return 0;
  m_cast = instance;
  instance->SetCasterId(GetId());
  instance->SetTarget(target);
  if (!m_cooldowns) return 0;
  // The mark stays while the player walks into range; CastDriver clears it when the cast is about
  // to be sent or is given up.
  m_cooldowns->MarkPending(spellId);
  // CastDriver works from this copy, so a later change of m_combat does not by itself redirect the
  // cast.
  m_castTarget = target;
  return kSpellFailNone;
}

// What happens depends on the phase of the cast, and each flag opens one phase. True does not
// prove that the cast is gone: a wind-up that may not be stopped also answers true and goes on.
bool ManPlayer::CancelCurrentSpell(bool stopWindUp, bool sendInterrupt, bool cancelUnstarted) {
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells || !m_cast) return false;
  // Holds its own reference, so the instance outlives any release of m_cast during the calls
  // below.
  NiPointer<USpellInstance> cast = m_cast;
  const int32_t spellId = cast->GetSpellId();
  switch (cast->GetState()) {
    case USpellInstance::kWindUpLate:
      if (!sendInterrupt) return true;
      SendInterrupt();
      break;
    case USpellInstance::kWindUp:
      if (!stopWindUp) {
        ReportCastFailure(kSpellFailInCast);
        return true;
      }
      SendInterrupt();
      if (!m_cooldowns) return false;
      m_cooldowns->ResetDisplay(spellId);
      break;
    case USpellInstance::kNotStarted:
      if (!cancelUnstarted) return false;
      // The server has not heard of this cast yet, so no interrupt is sent; only the client's
      // prediction is removed.
      DropCast(*spells, *cast);
      if (!m_cooldowns) return false;
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "CancelCastSpell", spellId);
      if (m_cooldowns) m_cooldowns->ResetDisplay(spellId);
      break;
    default: return false;
  }
  SpellInstanceFinish(cast);
  // Cleared only if it still holds the same cast, so one put in its place while finishing is kept.
  if (m_cast == cast) m_cast = nullptr;
  return true;
}

void ManPlayer::CancelCast() { CancelCurrentSpell(true, true, true); }

void ManPlayer::AttackTarget(uint64_t id) {
  TraceGameCall("ManPlayer::AttackTarget");
  m_request = ActRequest{kActAttack, id, GePoint3{}};
  if (Dying()) return;
  // The selection comes first, so that a cast started on the combat target finds this unit in
  // m_combat. A non-zero override then replaces the base attack.
  SetTarget(id, false);
  if (USpellManager* spells = GetCurrentSpellManager())
    spells->FireSpell(m_attackOverride != 0 ? m_attackOverride : m_attackBase);
}

void ManPlayer::CastConfiguredSpellAt(uint64_t id) {
  if (Dying() || !GetMoveController().CanMove(-1, true)) return;
  const int32_t spellId = MountConfigValue(kConfiguredSpellAt);
  // Must come before StartCast, which is given m_combat as its target.
  SetTarget(id, false);
  StartCast(spellId, m_combat, true);
}

// Advances the normal-attack chain after a finished spell. With base 100 and length 3, the spells
// 100, 101, 102 and 103 move the step through 1, 2 and 3 and then back to 1, so the chain repeats
// from 101 and not from 100.
void ManPlayer::CountCombo(int32_t spellId) {
  const int32_t career = EnterCareer();
  if (career != 0 && career != 1) return;
  const int32_t base = m_attackBase;
  if (spellId == base + m_comboStep || m_comboFlag) {
    ++m_comboStep;
    if (m_comboFlag && m_comboStep > m_comboLength) m_comboStep = 1;
  }
  m_comboFlag = true;
  // A spell outside base to base + length breaks the chain, and the next normal attack starts
  // again at the base.
  if (spellId < base || spellId > base + m_comboLength) {
    m_comboFlag = false;
    m_comboStep = 0;
  }
}

void ManPlayer::RequestDismount() {
  const GeBaseInfoData* info = GetBaseInfo();
  int32_t ridingBuff = 0;
  if (!info || !GetLocalPlayerHooks().ridingItem || !GetLocalPlayerHooks().ridingItem(ridingBuff) || ridingBuff == 0)
    return;
  // Stops after two matches, which leaves room for one buff of each kind handled below: the riding
  // item's own buff, removed by a request to the server, and a type 12 buff, ended by taking the
  // mount off locally.
  int matches = 0;
  const size_t count = std::min<size_t>(info->GetBuffCount(), AxBuffData::kMaxEntries);
  for (size_t i = 0; i < count && matches < 2; ++i) {
    const AxBuffInfo& entry = info->GetBuffEntry(i);
    const AxBuffRes* res = BuffResource(entry.buffId);
    const int32_t type = res ? res->GetType() : 0;
    if (type == 4 && entry.buffId == ridingBuff) {
      // Buff id, the two words of the instance id, then 1 and 0.
      const uint32_t body[5] = {uint32_t(entry.buffId), uint32_t(entry.instanceId), uint32_t(entry.instanceId >> 32),
                                1u, 0u};
      if (NetSystem* net = GetNetSystem()) net->SendMessage(REQ_BUFF_REMOVE, body, int(sizeof body));
      ++matches;
    } else if (type == 12) {
      SetMount(0, false);
      ++matches;
    }
  }
}

void ManPlayer::TryAutoMount() {
  if (GetBasicStateId() != EXPORT_STATE_MOVE) return;
  // Short walks are not worth a mount: a route of 5 waypoints returns here, one of 6 goes on.
  if (GetMoveController().GetRoute().WaypointCount() < kAutoMountWaypoints) return;
  if (IsStealthed() || IsRiding() || GetMountId() != 0) return;
  if (const GeBaseInfoData* info = GetBaseInfo()) {
    for (size_t i = 0; i < info->GetBuffCount(); ++i) {
      const AxBuffRes* res = BuffResource(info->GetBuffEntry(i).buffId);
      if (res && res->GetBuffGroupId() == kNoMountBuffGroup) return;
    }
  }
  // Only the presence of a riding item counts here; the buff id it reports is not looked at.
  int32_t ridingBuff = 0;
  if (!GetLocalPlayerHooks().ridingItem || !GetLocalPlayerHooks().ridingItem(ridingBuff)) return;
  if (USpellManager* spells = GetCurrentSpellManager()) spells->FireSpell(kMountSpell);
}

// Moves the current cast one step on. A finished cast is released and settles the automatic
// attack; an unstarted one is sent, dropped or walked closer to its target; a cast already
// requested is left alone until it finishes.
void ManPlayer::CastDriver() {
  if (!m_cast) return;
  USpellManager* spells = GetCurrentSpellManager();
  CastSpellController* controller = GetCastSpellController();
  NiPointer<USpellInstance> cast = m_cast;
  const int32_t spellId = cast->GetSpellId();
  if (cast->IsFinished()) {
    m_cast = nullptr;
    bool first = false, second = false;
    // The automatic attack goes on only while the selected unit is still the one the cast was
    // aimed at and the controller is engaged. Both flags also need the target in range.
    if (m_combat.kind == SpellTargetDesc::kUnit && m_castTarget.kind == SpellTargetDesc::kUnit &&
        m_combat.id == m_castTarget.id && controller->IsEngaged()) {
      const bool inRange = InCastRange(spellId, m_castTarget);
      first = spellId == controller->GetCurrentSpell() && inRange;
      second = spells && spells->IsAutoAttackFollow(spellId) && inRange;
    }
    controller->SetAutoAttack(first, second);
    CountCombo(spellId);
    return;
  }
  if (cast->GetState() == USpellInstance::kNotStarted && spells) {
    if (m_castTarget.kind == SpellTargetDesc::kUnit && m_castTarget.id != 0) {
      const Unit* unit = FindPlayerUnit(m_castTarget.id);
      const Man* man = unit && unit->IsMan() ? static_cast<const Man*>(unit) : nullptr;
      // The target vanished or died during the approach, so the cast is dropped without a failure
      // message.
      if (!unit || (man && (man->GetActionStateId() == EXPORT_STATE_DYING || man->GetActionStateId() == EXPORT_STATE_FLYDIE))) {
        DropCast(*spells, *cast);
        if (m_cooldowns) m_cooldowns->ClearPending(spellId);
        m_cast = nullptr;
        return;
      }
    }
    bool started = false;
    if (InCastRange(spellId, m_castTarget)) {
      const int32_t failure = CastCheck(spellId, m_castTarget, 0);
      if (failure == kSpellFailNone) {
        if (m_cooldowns) m_cooldowns->ClearPending(spellId);
        // Checked again now that the pending mark is gone. A failure here ends both cast and walk,
        // while a failure of the first check is only reported and falls through to the distance
        // test below.
        if (CheckCastConditions(spellId, true, 0) != kSpellFailNone) {
          DropCast(*spells, *cast);
          m_cast = nullptr;
          GetMoveController().StopMove();
          return;
        }
        // Cloned before any stop, so that the walk can be taken up again after the cast or the
        // dismount.
        NiPointer<TargetTracker> copy = GetMoveController().CloneActiveTracker();
        if (const NiPointer<USpellProperty> property = spells->FindSpellProperty(spellId))
          if (property->flagD) GetMoveController().StopMove();
        // The mount spell works as a switch: while mounted it sends no cast request, but dismounts
        // and resumes the walk. The test for 0 matters because MountConfigValue answers 0 without
        // a table.
        if (spellId == MountConfigValue(kMountSpellAt) && spellId != 0) {
          if (IsRiding() || GetMountId() != 0) {
            m_cast = nullptr;
            RequestDismount();
            if (copy) GetMoveController().MoveByTracker(copy);
            return;
          }
        }
        controller->QueueMove(copy);
        RequestDismount();
        controller->StartCooldowns(spellId);
        if (!controller->SendCastRequest(cast, m_castTarget)) {
          m_cast = nullptr;
          return;
        }
        // Leaves the unstarted state, so the next call does not send the request a second time.
        cast->SetState(USpellInstance::kRequested);
        cast->Start(m_clock);
        controller->SetCurrentSpell(spellId);
        started = true;
      } else {
        ReportCastFailure(failure);
      }
    }
    if (!started) {
      // Tracking leads towards the target and cannot cure too small a distance, so the cast is
      // given up here.
      if (IsTooClose(spellId, m_castTarget)) {
        if (m_cooldowns) m_cooldowns->ClearPending(spellId);
        DropCast(*spells, *cast);
        m_cast = nullptr;
        GetMoveController().StopMove();
        ReportCastFailure(kSpellFailTooNear);
        return;
      }
      // The cast stays in m_cast, and the next call tests the range again. The approach lacks the
      // permission to interrupt casts, as it would otherwise cancel the very cast it serves.
      StartTargetTracking(m_castTarget, 0, uint32_t(kApproachPermissions));
      return;
    }
  }
  // Reached only by a cast that finished during this call, since the test at the top has already
  // handled the others.
  if (m_cast && m_cast->IsFinished()) {
    SpellInstanceFinish(m_cast);
    m_cast = nullptr;
    PlayStanceAction(true);
  }
}
