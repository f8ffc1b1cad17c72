/*
 * Steers the player to a target by polling: each GetTargetPosition call either writes the point to
 * walk to and returns true, or returns false, usually after Finish has ended the tracking. Moving
 * targets are held by id and looked up on every call, so they may vanish between calls. m_point
 * keeps the last known place. Clone rebuilds a tracker from its constructor arguments and then
 * lets CopyBaseTo carry over the shared state.
 */
#include "GameSource/ZQGameLib/units/TargetTrackers.h"

#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "net/GeNetClock.h"

const TrackerType EntityTargetTracker::kType = {"EntityTargetTracker", &TargetTracker::kType};
const TrackerType NPCTargetTracker::kType = {"NPCTargetTracker", &TargetTracker::kType};
const TrackerType PitchTargetTracker::kType = {"PitchTargetTracker", &TargetTracker::kType};
const TrackerType PosTargetTracker::kType = {"PosTargetTracker", &TargetTracker::kType};
// Its parent is the timer tracker's type, unlike the others, matching the class it derives from.
const TrackerType SpellTargetTracker::kType = {"SpellTargetTracker", &TargetTimerTracker::kType};

namespace {

// The main player check guards the downcast; for other owners the null result means no arrival
// action is run.
ManPlayer* PlayerOf(Man* owner) { return owner && owner->IsMainPlayer() ? static_cast<ManPlayer*>(owner) : nullptr; }

// The trigger's own activation distance (table 18) when it is positive; else 300.
float EntityRange(const AxEntity* entity) {
  // Only sub kind 1 reads the table. A row with distance 450 gives 450, while a missing row or a
  // distance of 0 falls back to 300.
  if (EntitySubKind(entity) != 1) return EntityTargetTracker::kRange;
  const AxEntityData* data = FindEntityData(entity->GetId());
  const AxDataEntityCondition* triggers = FindStoredTable<AxDataEntityCondition>();
  const tagentity_trigger* row = data && triggers ? triggers->FindRow(data->GetTriggerRowId()) : nullptr;
  return row && row->activationDistance > 0 ? float(row->activationDistance) : EntityTargetTracker::kRange;
}

}  // namespace

// ---- entity

EntityTargetTracker::~EntityTargetTracker() {
  // Undoes OnStart. The cast gives null for a vanished entity or one that is no trophy, and
  // nothing happens then.
  if (auto* trophy = dynamic_cast<AutoPickTrophy*>(FindPlayerEntity(m_entityId))) trophy->SetAutoPick(true);
}

TargetTracker* EntityTargetTracker::Clone() const {
  auto* copy = new EntityTargetTracker(m_entityId);
  CopyBaseTo(*copy);
  return copy;
}

void EntityTargetTracker::OnStart() {
  m_haltOnEnd = true;
  if (auto* trophy = dynamic_cast<AutoPickTrophy*>(FindPlayerEntity(m_entityId))) trophy->SetAutoPick(false);
}

bool EntityTargetTracker::GetTargetPosition(GePoint3& out) {
  AxEntity* entity = FindPlayerEntity(m_entityId);
  ManPlayer* player = PlayerOf(m_owner);
  if (!m_owner || !entity) {
    Finish(true);
    if (const auto& hooks = GetLocalPlayerHooks(); hooks.showGameText) hooks.showGameText("PICK_ERROR_NO_TARGET");
    return false;
  }
  const float range = EntityRange(entity);
  // Both sides are squared, so 300 is compared as 90000; standing at exactly the range does not
  // count as near.
  const bool near = UnitDistanceSquared(m_owner, entity) < range * range;
  // Without an actor the previous point is kept as the place to walk to.
  if (entity->GetActor()) m_point = entity->GetPosition();
  // The order matters: OnEntityReached acts on the entity, so it is called only in range and when
  // activation is possible. If it returns false, tracking goes on.
  if (near && entity->CanActivate() && player && player->OnEntityReached(m_entityId)) {
    Finish(false);
    return false;
  }
  if (!AcceptValidPoint(m_point)) return false;
  out = m_point;
  return true;
}

// The cast makes null or a tracker of another kind compare as different.
bool EntityTargetTracker::IsSame(const TargetTracker* other) const {
  auto* same = dynamic_cast<const EntityTargetTracker*>(other);
  return same && same->m_entityId == m_entityId;
}

// ---- NPC

NPCTargetTracker::NPCTargetTracker(uint64_t npcId, int32_t tableId, const std::string& name, const GePoint3& point,
                                   uint8_t flag)
    : m_npcId(npcId), m_tableId(tableId), m_name(name), m_flag(flag) {
  m_point = point;
}

TargetTracker* NPCTargetTracker::Clone() const {
  auto* copy = new NPCTargetTracker(m_npcId, m_tableId, m_name, m_point, m_flag);
  CopyBaseTo(*copy);
  return copy;
}

void NPCTargetTracker::OnStart() {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "NpcTrackerStart", m_tableId);
  m_haltOnEnd = true;
}

void NPCTargetTracker::OnExit() { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "NpcTrackerExit", m_tableId); }

// Three tests, from nearest to farthest. At 250 the answer is yes at once. At 700 it is yes if the
// walk has begun and the owner now stands still, or if the NPC's own talk distance is, say, 800. A
// talk distance of 300 or less adds nothing. An NPC without a record is never in range.
bool NPCTargetTracker::InTalkRange(uint64_t npcId, float d) const {
  if (!m_owner) return false;
  const GeNPCData* record = FindNPCData(npcId);
  if (!record) return false;
  if (d <= kNearRange) return true;
  if (d < kStandingRange && HasBegun() && !m_owner->IsMoving()) return true;
  const float talk = AxNpcTableProvider::GetInteractDistance(record->GetKind(), record->GetTemplateId());
  return talk > kNearRange && d < talk;
}

bool NPCTargetTracker::GetTargetPosition(GePoint3& out) {
  if (!m_owner) {
    Finish(false);
    return false;
  }
  const LocalPlayerHooks& hooks = GetLocalPlayerHooks();
  uint64_t id = m_npcId;
  Unit* npc = FindPlayerNpc(id);
  // The table id is tried before the name. The id found replaces the local one, so the range test
  // and OnNpcReached work on the NPC actually found; m_npcId stays unchanged and is tried first
  // again on the next call.
  if (!npc) {
    id = 0;
    if (m_tableId != 0 && hooks.findNpcByTable) id = hooks.findNpcByTable(m_tableId);
    if (id == 0 && !m_name.empty() && hooks.findNpcByName) id = hooks.findNpcByName(m_name.c_str());
    npc = FindPlayerNpc(id);
  }
  if (npc) {
    const float d = UnitDistance(m_owner, npc);
    if (npc->GetActor()) m_point = npc->GetPosition();
    ManPlayer* player = PlayerOf(m_owner);
    if (InTalkRange(id, d) && player && player->OnNpcReached(id)) {
      Finish(false);
      return false;
    }
  }
  // Before the walk begins, or while it lasts, the last known point is still a goal even if no NPC
  // was found; at first that is the constructor's point. An owner that has begun and now stands
  // still ends the tracking.
  if (!HasBegun() || (m_owner && m_owner->IsMoving())) {
    if (!AcceptValidPoint(m_point)) return false;
    out = m_point;
    return true;
  }
  Finish(false);
  return false;
}

// The point and the flag are left out, so the same NPC at another place still counts as the same
// target.
bool NPCTargetTracker::IsSame(const TargetTracker* other) const {
  auto* same = dynamic_cast<const NPCTargetTracker*>(other);
  return same && same->m_npcId == m_npcId && same->m_tableId == m_tableId && same->m_name == m_name;
}

// ---- stall

TargetTracker* PitchTargetTracker::Clone() const {
  auto* copy = new PitchTargetTracker(m_ownerId);
  CopyBaseTo(*copy);
  return copy;
}

bool PitchTargetTracker::GetTargetPosition(GePoint3& out) {
  Unit* stall = FindPlayerOther(m_ownerId);
  if (!m_owner || !stall) {
    Finish(true);
    return false;
  }
  const float d = UnitDistance(m_owner, stall);
  if (stall->GetActor()) m_point = stall->GetPosition();
  const bool begun = HasBegun();
  // At 500 the stall opens without walking if the walk has not begun, but once it has, the player
  // must come closer than 200. Only then is there a movement to stop.
  if (begun ? d < kNearRange : d < kOpenRange) {
    if (begun) m_owner->GetMoveController().StopMove();
    if (const auto& hooks = GetLocalPlayerHooks(); hooks.requestPitchData) hooks.requestPitchData(m_ownerId);
    Finish(false);
    return false;
  }
  if (!AcceptValidPoint(m_point)) return false;
  out = m_point;
  return true;
}

// Uses the unit passed in rather than m_owner and does not finish the tracker. True means the unit
// is in range, even when no request hook is set.
bool PitchTargetTracker::OpenIfNear(Unit* unit) const {
  Unit* stall = FindPlayerOther(m_ownerId);
  if (!unit || !stall || UnitDistance(unit, stall) >= kOpenRange) return false;
  if (const auto& hooks = GetLocalPlayerHooks(); hooks.requestPitchData) hooks.requestPitchData(m_ownerId);
  return true;
}

bool PitchTargetTracker::IsSame(const TargetTracker* other) const {
  auto* same = dynamic_cast<const PitchTargetTracker*>(other);
  return same && same->m_ownerId == m_ownerId;
}

// ---- point

TargetTracker* PosTargetTracker::Clone() const {
  auto* copy = new PosTargetTracker(m_point);
  CopyBaseTo(*copy);
  return copy;
}

bool PosTargetTracker::IsSame(const TargetTracker* other) const {
  auto* same = dynamic_cast<const PosTargetTracker*>(other);
  // Exact comparison: points that differ by the smallest fraction are different targets.
  return same && same->m_point.x == m_point.x && same->m_point.y == m_point.y && same->m_point.z == m_point.z;
}

// ---- spell target

bool SpellTargetTracker::GetTargetPosition(GePoint3& out) {
  switch (m_target.kind) {
    case SpellTargetDesc::kUnit: {
      if (!m_owner) return false;
      Unit* unit = FindPlayerUnit(m_target.id);
      const Man* man = unit && unit->IsMan() ? static_cast<const Man*>(unit) : nullptr;
      // Being invisible alone does not lose the unit; it must also be a stealthed man.
      if (unit && (unit->IsVisible() || !(man && man->IsStealthed()))) {
        m_point = m_owner->GetTargetPoint(unit);
        const int rate = GetTickRate();
        // Sets the timer 20 ticks short of kRetargetSeconds; at 10 ticks per second that is 2
        // seconds. The check on the rate prevents a division by zero.
        if (rate > 0) m_timer = kRetargetSeconds - float(kRetargetTicks) / float(rate);
        if (!AcceptValidPoint(m_point)) return false;
        out = m_point;
        return true;
      }
      Finish(true);
      return false;
    }
    // These kinds hand out the stored point as it is and need neither an owner nor a lookup.
    case 3:
    case SpellTargetDesc::kPoint:
    case SpellTargetDesc::kPointDir: out = m_target.point; return true;
    default: Finish(true); return false;
  }
}

bool SpellTargetTracker::IsSame(const TargetTracker* other) const {
  auto* same = dynamic_cast<const SpellTargetTracker*>(other);
  if (!same || same->m_target.kind != m_target.kind) return false;
  if (m_target.kind == SpellTargetDesc::kUnit) return same->m_target.id == m_target.id;
  // Height is ignored for points. Kinds not handled here are never the same, not even with equal
  // contents.
  if (m_target.kind == SpellTargetDesc::kPoint)
    return same->m_target.point.x == m_target.point.x && same->m_target.point.y == m_target.point.y;
  return false;
}
