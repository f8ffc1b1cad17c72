#include "GameSource/ZQGameLib/navigation/TargetTracker.h"

#include "engine/modules/GeLuaCall.h"

const TrackerType TargetTracker::kType = {"TargetTracker", nullptr};
const TrackerType TargetTimerTracker::kType = {"TargetTimerTracker", &TargetTracker::kType};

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
  m_haltOnEnd = false;
  m_followUp[0] = m_followUp[1] = false;
  m_running = false;
  GeLuaCall("FireEvent").CallString("ClosePathFindingForm");
}
