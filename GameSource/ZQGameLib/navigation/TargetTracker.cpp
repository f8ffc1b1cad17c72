#include "GameSource/ZQGameLib/navigation/TargetTracker.h"

#include <cmath>

#include "engine/modules/GeLuaCall.h"

const TrackerType TargetTracker::kType = {"TargetTracker", nullptr};
const TrackerType TargetTimerTracker::kType = {"TargetTimerTracker", &TargetTracker::kType};

namespace {
TargetTracker::OwnerChecks g_checks;
}  // namespace

void TargetTracker::SetOwnerChecks(const OwnerChecks& checks) { g_checks = checks; }

bool TargetTracker::Begin(GePoint3& out) {
  m_haltOnEnd = false;
  m_followUp[0] = m_followUp[1] = false;
  m_running = false;
  const bool found = GetTargetPosition(out);
  m_running = true;
  if (found && m_pathForm == 1) GeLuaCall("FireEvent").CallString("ShowPathFindingForm");
  OnStart();
  return found;
}

void TargetTracker::Reset() {
  m_running = false;
  m_haltOnEnd = false;
  m_followUp[0] = m_followUp[1] = false;
  GeLuaCall("FireEvent").CallString("ClosePathFindingForm");
}

bool TargetTracker::AcceptPoint(const GePoint3& point) {
  if (!m_running) {
    m_lastAccepted = GePoint3{0.0f, 0.0f, 0.0f};
    return true;
  }
  if (point.x == m_lastAccepted.x && point.y == m_lastAccepted.y) return false;
  m_lastAccepted.x = point.x, m_lastAccepted.y = point.y;
  return true;
}

bool TargetTracker::IsBlockedByCast() const {
  return m_owner && (m_permissions & kInterruptsCast) && g_checks.blockedByCast &&
         g_checks.blockedByCast(m_owner, m_permissions);
}

bool TargetTracker::OwnerCanMove() const { return !g_checks.canMove || g_checks.canMove(m_owner, m_permissions); }

void TargetTracker::CopyBaseTo(TargetTracker& copy) const {
  copy.m_point = m_point;
  copy.m_actionFlag = m_actionFlag;
  copy.m_permissions = m_permissions;
}

bool TargetTracker::Update(float, GePoint3& out) {
  if (!m_owner || !m_running || IsBlockedByCast() || !OwnerCanMove()) return false;
  return GetTargetPosition(out);
}

bool TargetTimerTracker::Update(float seconds, GePoint3& out) {
  if (std::isfinite(seconds)) m_timer += seconds;
  if (m_timer <= kRetargetSeconds) return false;
  if (IsBlockedByCast()) {
    m_timer = 0.0f;
    return false;
  }
  if (OwnerCanMove()) {
    m_timer = 0.0f;
    return GetTargetPosition(out);
  }
  m_timer = kRefusedTimer;
  return false;
}
