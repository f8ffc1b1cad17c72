// A running cinematic: one play of a loaded UCinematicData for a caster, with one layer instance
// per playable layer, its motion controllers, its actor interface and its event receiver; the
// layer instances' shared timing (start and end edges, the end), the process's layer callback,
// and CinematicPlayer, with which characters and canvases play named cinematics.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/CinematicInterface.h"
#include "GameSource/ZQGameLib/spells/UCinematicController.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class UCinematicData;
class UCinematicDataInstance;
class UCinematicLayer;
class UChainLayerInstance;

// A running cinematic's 64-bit instance id; all ones is none.
inline constexpr uint64_t kNoCinematicInstance = ~uint64_t{0};

// One layer's part in a running cinematic. Times are local: the instance's start clock plus its
// elapsed time. Counted; the instance holds its layer instances.
class UCinematicLayerInstance : public NiRefObject {
public:
  // Takes the owner's interface and interface kind.
  UCinematicLayerInstance(const UCinematicLayer* layer, UCinematicDataInstance* owner);

  // The base start (the clock at the instance's start), then the absolute times.
  virtual void SetStartTime(float time);
  // The edges at local time t: start when the start lies in [last time, t), update while the
  // start lies before t and the end after it, end when the end lies in [last time, t); then the
  // finished flag once the owner's elapsed time is past the end. Nothing once finished.
  virtual void Update(float t);
  virtual void SetCaster(uint64_t id) { casterId = id; }
  virtual void Stop() { stopped = true; }
  // Stopped, without a layer, or length + 0.5 below the elapsed time.
  virtual bool IsFinished(float elapsed) const;
  virtual float GetStartTime() const { return baseStart; }
  virtual float GetLength() const { return length; }
  // The kinds set their length; the base only computes the times.
  virtual void Init() { ComputeTimes(); }
  virtual bool IsActive() const { return layer && !stopped; }
  virtual void OnStart(float t) {}
  virtual void OnUpdate(float t) {}
  virtual void OnEnd(float t) {}
  virtual void SetGroup(int32_t value) { group = value; }
  virtual int32_t GetGroup() const { return group; }
  virtual void SetVisible(bool value) { visible = value; }
  // start = first key time (0 without keys) + base start; end = length + base start.
  virtual void ComputeTimes();
  virtual void ApplyVisibility() {}

  // The owner goes before its layer instances when nobody else holds them.
  void DetachOwner() { owner = nullptr; }

  const UCinematicLayer* layer;
  UCinematicDataInstance* owner;  // not counted
  NiPointer<CinematicInterface> interface;
  uint64_t casterId = 0;
  int32_t objectKind = 0;
  float baseStart;  // the largest finite float until set
  float lastTime = 0.0f;
  float length = 0.0f;
  float start = 0.0f;
  float end = 0.0f;
  bool stopped = false;
  int32_t group = 1;
  bool visible = true;
  bool finished = false;
};

// What the process is told whenever any layer instance starts, updates or ends.
class CCMTLayerCallBack {
public:
  virtual ~CCMTLayerCallBack() = default;
  virtual void OnLayerStart(UCinematicLayerInstance* layer, float time) = 0;
  virtual void OnLayerUpdate(UCinematicLayerInstance* layer, float time) = 0;
  virtual void OnLayerEnd(UCinematicLayerInstance* layer, float time) = 0;
};
// The registered callback (not owned), or null; setting returns the pointer set.
CCMTLayerCallBack* SetCMTLayerCallback(CCMTLayerCallBack* callback);
CCMTLayerCallBack* GetCinematicLayerCallback();

class UCinematicDataInstance : public NiRefObject {
public:
  // The owner's receiver of the instance's events. Counted.
  class CallbackObject : public NiRefObject {
  public:
    virtual void OnEvent(const char* name) {}
    // A named event with the instance's target.
    virtual void OnEventKey(const char* name, const uint64_t* targetId, uint32_t value2, uint32_t value3,
                            uint32_t value4) {}
    virtual void OnEventValue(const char* name, uint32_t value) {}
    virtual void OnEventEnd(const char* name) {}
    // A named event with four values.
    virtual void OnReleaseKey(const char* name, uint32_t value1, uint32_t value2, uint32_t value3,
                              uint32_t value4) {}
    // The key of the spell instance the receiver serves (0: none).
    virtual uint64_t GetOwnerKey() const { return 0; }
  };

  // No data, no caster, no interface.
  UCinematicDataInstance();
  // The interface is made from the interface kind (none for a kind without factory).
  UCinematicDataInstance(const UCinematicData* data, uint64_t casterId, int32_t interfaceKind,
                         int32_t visibilityMode);
  ~UCinematicDataInstance() override;

  // One layer instance per playable layer (none without data or caster): conditional layers
  // only when the interface accepts them for the caster, chains only with a target, screen
  // layers only when the interface allows them, residue layers never.
  void BuildLayerInstances();
  // Every layer instance starts at the clock; elapsed stays 0.
  void Start(float clock);
  // Advances to the clock when due; false when skipped by the update budget.
  virtual bool Update(float clock);
  // Due every frame when the interface says the local player is involved, else once the budget
  // has passed.
  bool IsDue(float candidate) const;
  // Every layer instance and every controller finished (true with neither).
  virtual bool IsFinished() const;
  // Once: sets stopped and stops every layer instance.
  void Stop();
  // Stores the target and turns the face point to its position (through the interface).
  void SetTarget(uint64_t target, int32_t kind);
  // Null is ignored.
  void AddController(UCinematicController* controller);
  void SetCallback(CallbackObject* object) { callback = object; }
  void SetTag(int32_t value) { tag = value; }
  // A speed that is not finite or is negative counts as 1.0.
  void SetSpeed(float value);
  float GetSpeed() const { return speed; }
  void SetLayersVisible(bool visible);
  void RemoveLayersOfGroup(int32_t value);
  // Sets the discard flag: the manager drops the instance after its next update.
  void RequestStop() { discard = true; }

  std::vector<NiPointer<UCinematicLayerInstance>> layers;
  std::vector<NiPointer<UCinematicController>> controllers;
  const UCinematicData* data = nullptr;
  uint64_t casterId = 0;
  uint64_t targetId = 0;
  uint64_t attackId = kNoCinematicInstance;  // all ones: no attack
  uint64_t ownerKey = 0;
  GePoint3 position;
  GePoint3 origin;
  GeMatrix3 rotation;
  float scale = 1.0f;
  NiPointer<CallbackObject> callback;
  NiPointer<CinematicInterface> interface;
  bool stopped = false;
  bool discard = false;
  GePoint3 facePoint;
  int32_t interfaceKind = 0;
  int32_t targetKind = 0;
  uint64_t id = kNoCinematicInstance;
  bool hitShown = false;
  int32_t tag = 13;
  float lastUpdateClock = 0.0f;
  float elapsed = 0.0f;
  float startClock = 0.0f;
  float speed = 1.0f;
  int32_t visibilityMode = 0;

  std::string name;  // the name it was played under
  // Keeps the data alive when the manager loads a cinematic of the same name again.
  NiPointer<UCinematicData> dataHold;

private:
  // Calls visit on every layer instance of the list as it was when the walk began.
  template <class F>
  void ForEachLayer(F&& visit);
  // Drops a layer instance from its list; kept until the running walks end.
  void Retire(NiPointer<UCinematicLayerInstance>& layer);

  int32_t m_walking = 0;
  std::vector<NiPointer<UCinematicLayerInstance>> m_retired;
};

// Plays named cinematics for one owner (a character, a client-side character or an avatar
// canvas) through the current manager. Counted.
class CinematicPlayer : public NiRefObject {
public:
  static constexpr int32_t kCreateCharacterMode = 4;

  explicit CinematicPlayer(int32_t interfaceKind) : m_interfaceKind(interfaceKind) {}
  int32_t GetMode() const { return m_interfaceKind; }
  uint64_t GetOwnerId() const { return m_ownerId; }
  void SetOwnerId(uint64_t id) { m_ownerId = id; }
  // Found, created for the owner with the interface kind and visibility mode 2, built and
  // started on the manager's clock; null for an interface kind of 6 or more, an empty or
  // unknown name, or no current manager.
  UCinematicDataInstance* Play(const char* name);
  // The played instance's id, or kNoCinematicInstance.
  uint64_t PlayForId(const char* name);

private:
  uint64_t m_ownerId = kNoCinematicInstance;
  int32_t m_interfaceKind;
  int32_t m_visibilityMode = 2;
};
