// What moves a running cinematic through the world: the controller base with its callback
// object and event record, and the controller targets (units found by id, with their chest
// point and facing) that flights aim at.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiRefCountedString.h"

class UCinematicDataInstance;

// The number that the soul rise and the transform flight hand over in place of a target.
inline constexpr int32_t kControllerEventNumber = 100;

// What a controller tells its callback when a flight starts, hops or ends. The pointers are valid
// during the call only.
struct ControllerEvent {
  NiRefCountedString text;
  const uint64_t* target = nullptr;
  // kControllerEventNumber where the flight names no target (target then stays null).
  int32_t targetNumber = 0;
  const uint64_t* second = nullptr;
  UCinematicDataInstance* instance = nullptr;
  int32_t value = 0;
};

// Moves one cinematic instance; the instance holds it and updates it every frame. Counted.
class UCinematicController : public NiRefObject {
public:
  // Told when a flight starts and ends. Counted.
  class CallbackObject : public NiRefObject {
  public:
    virtual void OnStart(ControllerEvent event) {}
    virtual void OnEnd(ControllerEvent event) {}
  };

  // The base keeps the instance's position as the last position.
  virtual void Update(float time);
  virtual bool IsFinished() const { return m_finished; }
  virtual void SetObject(UCinematicDataInstance* instance) { m_object = instance; }
  // Null clears it.
  void SetCallback(CallbackObject* callback) { m_callback = callback; }

  UCinematicDataInstance* GetObject() const { return m_object; }
  CallbackObject* GetCallback() const { return m_callback; }
  const GePoint3& GetLastPosition() const { return m_lastPosition; }

protected:
  // The last position becomes the instance's position (kept without an instance).
  void KeepLastPosition();

  UCinematicDataInstance* m_object = nullptr;  // not counted: the instance owns the controller
  NiPointer<CallbackObject> m_callback;
  bool m_firstUpdate = true;
  bool m_finished = false;
  GePoint3 m_lastPosition;
};

// A unit that flights aim at. Counted; every lookup makes a new one.
class CCMTControllerTargetIntf : public NiRefObject {
public:
  // The unit's "P_Chest" point, else its position raised by the height offset; false when the
  // unit has neither.
  virtual bool GetPosition(GePoint3& out, float heightOffset) = 0;
  // The unit's facing in the ground plane (z 0).
  virtual GePoint3 GetFacing() = 0;
};

// Finds controller targets by unit id; the game installs one at start-up.
class CCMTControllerTargetManager {
public:
  virtual ~CCMTControllerTargetManager() = default;
  // A new target for the id, or null when no unit has it.
  virtual NiPointer<CCMTControllerTargetIntf> FindTarget(uint64_t id) = 0;
};
// The installed manager (not owned), or null.
void SetCtrlTargetManager(CCMTControllerTargetManager* manager);
CCMTControllerTargetManager* GetCtrlTargetManager();
// The installed manager's target for the id; null without a manager.
NiPointer<CCMTControllerTargetIntf> FindCtrlTarget(uint64_t id);
