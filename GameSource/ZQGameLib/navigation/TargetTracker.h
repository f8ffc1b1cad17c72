// The target tracker family: a counted object that tells the local player's movement controller
// where to walk. The controller begins it once, updates it every frame while it holds the move
// state and reacts to its finished and stop flags. The timer tracker re-targets at most every
// 0.2 s. Each kind answers its static type record.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class Man;

// A tracker kind's static type record: its name and the kind it derives from.
struct TrackerType {
  const char* name;
  const TrackerType* base;
};

class TargetTracker : public NiRefObject {
public:
  static const TrackerType kType;
  // Bit of the permission flags that lets the walk interrupt a running cast.
  static constexpr int32_t kInterruptsCast = 0x10;

  // What a tracker asks of its owner above this layer (the character installs them): whether the
  // owner may move with the flags now, and whether a running cast blocks the tracker.
  struct OwnerChecks {
    bool (*canMove)(Man* owner, int32_t flags) = nullptr;
    bool (*blockedByCast)(Man* owner, int32_t flags) = nullptr;
  };
  static void SetOwnerChecks(const OwnerChecks& checks);

  TargetTracker() = default;
  virtual const TrackerType& GetType() const { return kType; }
  // A new tracker of the same kind and target; null when the kind cannot be copied.
  virtual TargetTracker* Clone() const { return nullptr; }
  // The target point; false when there is none.
  virtual bool GetTargetPosition(GePoint3& out) {
    out = m_point;
    return true;
  }
  virtual bool IsCursorTracker() const { return false; }
  // Whether the other tracker follows the same target (false for the base kind).
  virtual bool IsSame(const TargetTracker* other) const { return false; }
  // Whether the end of a path may end this tracker.
  virtual bool EndsWithPath() const { return true; }
  // A new point to walk to, when the owner may move.
  virtual bool Update(float seconds, GePoint3& out);
  // The start hook: the tracker holds the move state.
  virtual void OnStart() { m_haltOnEnd = true; }
  // The kind token: an address distinct per class.
  const void* GetKindToken() const { return &GetType(); }
  virtual void OnExit() {}

  // Clears the four state flags, asks for the target point, sets begun, fires
  // "ShowPathFindingForm" when a point came and the path-form flag is 1, then runs the start hook;
  // whether a point came.
  bool Begin(GePoint3& out);
  // Clears the four state flags and fires "ClosePathFindingForm".
  void Reset();
  // Finished; with stop the walk also ends with a stop message.
  void Finish(bool stop) { m_followUp[0] = true, m_followUp[1] = stop; }
  // False when the point repeats the last accepted one after the tracker began.
  bool AcceptPoint(const GePoint3& point);
  // AcceptPoint, and never the point (0, 0).
  bool AcceptValidPoint(const GePoint3& point);
  bool IsBlockedByCast() const;

  bool IsHaltOnEnd() const { return m_haltOnEnd; }
  bool HoldsMoveState() const { return m_haltOnEnd; }
  bool IsRunning() const { return m_running; }
  bool HasBegun() const { return m_running; }
  bool IsFinished() const { return m_followUp[0]; }
  bool IsStopRequested() const { return m_followUp[1]; }
  bool IsDone() const { return m_done; }
  void SetTargetPoint(const GePoint3& point) { m_point = point; }
  const GePoint3& GetTargetPoint() const { return m_point; }
  uint8_t GetActionFlag() const { return m_actionFlag; }
  void SetActionFlag(uint8_t flag) { m_actionFlag = flag; }
  int32_t GetPermissionFlags() const { return m_permissions; }
  void SetPermissionFlags(int32_t flags) { m_permissions = flags; }
  Man* GetOwner() const { return m_owner; }
  void SetOwner(Man* owner) { m_owner = owner; }

protected:
  // Whether the owner may move with the permission flags (no owner check installed: yes).
  bool OwnerCanMove() const;
  // The base fields of a copy.
  void CopyBaseTo(TargetTracker& copy) const;

  GePoint3 m_point{0.0f, 0.0f, 0.0f};
  uint8_t m_actionFlag = 1;
  int32_t m_permissions = -1;
  GePoint3 m_lastAccepted{0.0f, 0.0f, 0.0f};
  bool m_haltOnEnd = false;
  bool m_followUp[2] = {false, false};  // finished, stop
  bool m_running = false;
  bool m_done = false;
  Man* m_owner = nullptr;
  uint8_t m_pathForm = 1;
};

class TargetTimerTracker : public TargetTracker {
public:
  static const TrackerType kType;
  static constexpr float kRetargetSeconds = 0.2f;
  // After a refused try the next one comes 0.04 s later.
  static constexpr float kRefusedTimer = 0.16f;
  const TrackerType& GetType() const override { return kType; }
  bool Update(float seconds, GePoint3& out) override;

protected:
  float m_timer = 0.0f;
};

// The ground point clicked; while the left button stays down, the ground under the cursor. The
// walk ends with the path; releasing the button finishes the tracker without a stop.
class CursorTargetTracker : public TargetTimerTracker {
public:
  static const TrackerType kType;
  explicit CursorTargetTracker(const GePoint3& point) {
    m_point = point;
    m_pathForm = 0;
  }
  // The interface's cursor position; false while the interface has no cursor.
  static void SetCursorSource(bool (*source)(int32_t& x, int32_t& y));
  const TrackerType& GetType() const override { return kType; }
  TargetTracker* Clone() const override;
  bool GetTargetPosition(GePoint3& out) override;
  bool IsCursorTracker() const override { return true; }
  bool EndsWithPath() const override { return false; }
  void OnStart() override {
    TargetTracker::OnStart();
    m_timer = 0.0f;
  }
  float GetRetargetTimer() const { return m_timer; }
  const GePoint3& GetClickPoint() const { return m_point; }
};
