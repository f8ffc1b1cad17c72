// The target tracker family in least form: a counted tracker with a target point and the state
// flags that the main player's movement control reads when it starts and ends tracking; the timer
// tracker adds a timer. Each kind answers its static type record.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

// A tracker kind's static type record: its name and the kind it derives from.
struct TrackerType {
  const char* name;
  const TrackerType* base;
};

class TargetTracker : public NiRefObject {
public:
  static const TrackerType kType;

  TargetTracker() = default;
  virtual const TrackerType& GetType() const { return kType; }
  // Clears the four state flags, asks for the target point, sets running, fires
  // "ShowPathFindingForm" when a point came and the path-form flag is 1, then runs the start hook;
  // whether a point came.
  bool Begin(GePoint3& out);
  // Clears the four state flags and fires "ClosePathFindingForm".
  void Reset();
  // The target point; false when there is none.
  virtual bool GetTargetPosition(GePoint3& out) { return false; }
  // The start hook: tracking that ends halts the character's move.
  virtual void OnStart() { m_haltOnEnd = true; }
  virtual void Update(float seconds) {}

  bool IsHaltOnEnd() const { return m_haltOnEnd; }
  bool IsRunning() const { return m_running; }
  bool IsDone() const { return m_done; }

protected:
  bool m_haltOnEnd = false;
  bool m_followUp[2] = {false, false};
  bool m_running = false;
  bool m_done = false;
  uint8_t m_pathForm = 1;
};

class TargetTimerTracker : public TargetTracker {
public:
  static const TrackerType kType;
  const TrackerType& GetType() const override { return kType; }

protected:
  float m_timer = 0.0f;
};
