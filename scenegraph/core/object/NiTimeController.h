// Base of the time controllers that animate named objects: a singly linked chain hung off
// its owner. The animation classes derive from it.
#pragma once
#include "scenegraph/core/object/NiObject.h"

class NiObjectNET;

class NiTimeController : public NiObject {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // Flag word: animation type, cycle type, active, play backwards, update check.
  enum : uint16_t {
    ANIMTYPE_MASK = 0x0001,
    CYCLETYPE_MASK = 0x0006,
    CYCLETYPE_POS = 1,
    ACTIVE_MASK = 0x0008,
    DIRECTION_MASK = 0x0010,
    FILE_FLAG_5 = 0x0020,
    COMPUTESCALEDTIME_MASK = 0x0040,
    FORCEUPDATE_MASK = 0x0080,
    DEFAULT_FLAGS = 0x004C,
  };
  enum AnimType : uint16_t { APP_TIME = 0, APP_INIT = 1 };
  enum CycleType : uint16_t { LOOP = 0, REVERSE = 1, CLAMP = 2 };
  static constexpr float TIME_UNSET_LOW = 3.4028235e38f;
  static constexpr float TIME_UNSET_HIGH = -3.4028235e38f;

  NiTimeController() = default;
  ~NiTimeController() override;
  // Longest controller chain a file may build (chains are walked and cloned link by link).
  static constexpr uint32_t MAX_LOADED_CHAIN = 1024;

  virtual void Start(float time);
  virtual void Stop();
  // Concrete controllers animate their target here.
  virtual void Update(float time);
  virtual void SetTarget(NiObjectNET* target);
  virtual bool IsTransformController() const { return false; }
  virtual bool IsVertexController() const { return false; }
  // Application time -> controller time by frequency, phase, cycle type and key times.
  virtual float ComputeScaledTime(float time);
  // True when there is nothing to do at this time: inactive, or the time (or, with the
  // scaled-time bit, the scaled time) unchanged without a forced update. Stores the new
  // scaled time and clears the forced update otherwise.
  bool SkipsUpdate(float time);
  virtual void FlushPendingUpdate() {}

  NiTimeController* GetNext() const { return m_spNext; }
  void SetNext(NiTimeController* next) { m_spNext = next; }
  // Only streamable controllers are saved with their owner.
  virtual bool IsStreamable() const { return true; }
  // Whether the target is of the kind the controller drives.
  virtual bool HasValidTarget() const { return false; }

  uint16_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint16_t flags) { m_uFlags = flags; }
  AnimType GetAnimType() const { return AnimType(m_uFlags & ANIMTYPE_MASK); }
  void SetAnimType(AnimType type) { SetBit(ANIMTYPE_MASK, type == APP_INIT); }
  CycleType GetCycleType() const { return CycleType((m_uFlags & CYCLETYPE_MASK) >> CYCLETYPE_POS); }
  void SetCycleType(CycleType type) {
    m_uFlags = uint16_t((m_uFlags & ~CYCLETYPE_MASK) | ((uint16_t(type) << CYCLETYPE_POS) & CYCLETYPE_MASK));
  }
  bool GetActive() const { return (m_uFlags & ACTIVE_MASK) != 0; }
  void SetActive(bool on) { SetBit(ACTIVE_MASK, on); }
  bool GetPlayBackwards() const { return (m_uFlags & DIRECTION_MASK) != 0; }
  void SetPlayBackwards(bool on) { SetBit(DIRECTION_MASK, on); }
  float GetFrequency() const { return m_fFrequency; }
  void SetFrequency(float f) { m_fFrequency = f; }
  float GetPhase() const { return m_fPhase; }
  void SetPhase(float p) { m_fPhase = p; }
  float GetBeginKeyTime() const { return m_fLoKeyTime; }
  float GetEndKeyTime() const { return m_fHiKeyTime; }
  void SetBeginKeyTime(float t) { m_fLoKeyTime = t; }
  void SetEndKeyTime(float t) { m_fHiKeyTime = t; }
  float GetStartTime() const { return m_fStartTime; }
  float GetLastTime() const { return m_fLastTime; }
  float GetLastScaledTime() const { return m_fLastScaledTime; }
  void SetLastScaledTime(float t) { m_fLastScaledTime = t; }
  NiObjectNET* GetTarget() const { return m_pkTarget; }
  // Called by a dying target for the controllers of its chain: the pointer holds no reference.
  void ForgetTarget(const NiObjectNET* target) {
    if (m_pkTarget == target) m_pkTarget = nullptr;
  }

  // Start, start at a time, or stop every controller of the object's subtree (properties
  // and children of scene objects included).
  static void StartAnimations(NiObjectNET* object);
  static void StartAnimationsAtTime(NiObjectNET* object, float time);
  static void StopAnimations(NiObjectNET* object);
  // Installed by the geometry classes: marks the target's geometry data volatile when a
  // vertex controller takes it.
  static void SetVertexTargetHook(void (*hook)(NiObjectNET* target));

  void ProcessClone(NiCloningProcess& process) override;
  // Loading: a controller heads one object's chain or follows one controller. A second link to
  // it from the file gives null and one log line.
  static NiTimeController* ClaimChainLink(NiNifStream& stream, NiTimeController* controller);
  // A target read from a file is kept only when the target owns this controller (has it in
  // its chain); otherwise it is cleared.
  void PostLinkObject(NiNifStream& stream) override;

protected:
  void CopyMembers(NiTimeController* dest, NiCloningProcess& process);
  void SetBit(uint16_t bit, bool on) { m_uFlags = uint16_t(on ? (m_uFlags | bit) : (m_uFlags & ~bit)); }

  uint16_t m_uFlags = DEFAULT_FLAGS;
  float m_fFrequency = 1.0f;
  float m_fPhase = 0.0f;
  float m_fLoKeyTime = TIME_UNSET_LOW;
  float m_fHiKeyTime = TIME_UNSET_HIGH;
  float m_fStartTime = TIME_UNSET_HIGH;
  float m_fLastTime = TIME_UNSET_HIGH;
  float m_fAccumulatedTime = 0.0f;
  float m_fLastScaledTime = TIME_UNSET_HIGH;
  NiObjectNET* m_pkTarget = nullptr;
  NiPointer<NiTimeController> m_spNext;
};

using NiTimeControllerPtr = NiPointer<NiTimeController>;
