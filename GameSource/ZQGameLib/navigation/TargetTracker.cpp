/*
 * Supplies points to walk to: Begin asks for the first one, and Update asks again while casting
 * and movement rules allow it. m_running separates the two phases, and both GetTargetPosition and
 * AcceptPoint behave differently by it. The owner checks and the cursor source are global
 * callbacks shared by the trackers, and they may be left unset.
 */
#include "GameSource/ZQGameLib/navigation/TargetTracker.h"

#include <cmath>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "engine/scene/GeScene.h"
#include "platform/win32/winuser.h"

#include "engine/modules/GeLuaCall.h"

const TrackerType TargetTracker::kType = {"TargetTracker", nullptr};
const TrackerType TargetTimerTracker::kType = {"TargetTimerTracker", &TargetTracker::kType};
const TrackerType CursorTargetTracker::kType = {"CursorTargetTracker", &TargetTimerTracker::kType};

namespace {
TargetTracker::OwnerChecks g_checks;
bool (*g_cursorSource)(int32_t&, int32_t&) = nullptr;
}  // namespace

void TargetTracker::SetOwnerChecks(const OwnerChecks& checks) { g_checks = checks; }

bool TargetTracker::Begin(GePoint3& out) {
  m_haltOnEnd = false;
  m_followUp[0] = m_followUp[1] = false;
  // Must be false during the first query: the cursor tracker then uses the clicked point without
  // looking at the button, and AcceptPoint takes any point.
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
    // The point accepted here is not remembered. (5, 7) passes before the start, passes once more
    // after it, and is refused the next time.
    m_lastAccepted = GePoint3{0.0f, 0.0f, 0.0f};
    return true;
  }
  // Height is ignored, so a change in z alone still counts as a repeat.
  if (point.x == m_lastAccepted.x && point.y == m_lastAccepted.y) return false;
  m_lastAccepted.x = point.x, m_lastAccepted.y = point.y;
  return true;
}

bool TargetTracker::AcceptValidPoint(const GePoint3& point) {
  return AcceptPoint(point) && !(point.x == 0.0f && point.y == 0.0f);
}

bool TargetTracker::IsBlockedByCast() const {
  // The default flags of -1 have every bit set, so the cast check applies unless that bit is
  // cleared.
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
  // A NaN sum would fail the comparison below and skip the wait.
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

void CursorTargetTracker::SetCursorSource(bool (*source)(int32_t&, int32_t&)) { g_cursorSource = source; }

TargetTracker* CursorTargetTracker::Clone() const {
  auto* copy = new CursorTargetTracker(m_point);
  CopyBaseTo(*copy);
  return copy;
}

bool CursorTargetTracker::GetTargetPosition(GePoint3& out) {
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return false;
  if (HasBegun()) {
    // GetAsyncKeyState sets the top bit of its signed 16-bit result while the key is down, which
    // makes the value negative.
    if (::GetAsyncKeyState(VK_LBUTTON) < 0) {
      int32_t x = 0, y = 0;
      if (g_cursorSource && g_cursorSource(x, y)) {
        const MapPickResult pick = logic->PickAtCursor(x, y, false, false);
        // A pick of another kind gives no point this time but keeps the previous m_point.
        if (pick.kind != 2) return false;
        m_point = GePoint3{pick.point.x, pick.point.y, 0.0f};
      }
    } else {
      Finish(false);
      return false;
    }
  }
  // This must precede the casts to int32_t below, which are undefined for NaN or infinity.
  if (!std::isfinite(m_point.x) || !std::isfinite(m_point.y)) return false;
  if (!logic->IsWorldPointInGrid(MapPoint{int32_t(m_point.x), int32_t(m_point.y)})) return false;
  out = m_point;
  return true;
}
