// The receivers a running spell's cinematics and controllers notify: hits released at the cast's
// event key, projectiles arriving, chain hops, and souls carried to the unit that absorbs them.
// Each finds its spell instance again by key when called, so an ended spell makes it a no-op.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/spells/UCinematicController.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"

class USpellInstance;

// The running spell instance of a key (held), null outside the world or when it has ended.
NiPointer<USpellInstance> FindLiveSpellInstance(uint64_t key);

class UEventCallbackObject : public UCinematicDataInstance::CallbackObject {
public:
  explicit UEventCallbackObject(uint64_t key) : m_key(key) {}
  // An event key with a target: the instance's hit (all results at once for fly speed 0).
  void OnEventKey(const char* name, const uint64_t* targetId, uint32_t value2, uint32_t value3,
                  uint32_t value4) override;
  // The release key: the instance's effect index becomes the first value, its hurts are scheduled.
  void OnReleaseKey(const char* name, uint32_t value1, uint32_t value2, uint32_t value3, uint32_t value4) override;
  uint64_t GetOwnerKey() const override { return m_key; }
  void SetEffectIndex(int32_t index) { m_effectIndex = index; }
  int32_t GetEffectIndex() const { return m_effectIndex; }

private:
  uint64_t m_key;
  int32_t m_effectIndex = 0;
};

// The fly callbacks of the spell builder, by the fly block's TargetMode.
class UFlyCallbackObject : public UCinematicController::CallbackObject {
public:
  explicit UFlyCallbackObject(uint64_t key) : m_key(key) {}
  // The results of the arrived projectile's effect (the event's value).
  void OnEnd(ControllerEvent event) override;
  virtual uint64_t GetOwnerKey() const { return m_key; }

protected:
  uint64_t m_key;
};

class UFLyCallbackByTarget : public UFlyCallbackObject {
public:
  using UFlyCallbackObject::UFlyCallbackObject;
  // The results of the reached target only; nothing without a target.
  void OnEnd(ControllerEvent event) override;
};

class UFlyChainCallbackByTarget : public UFLyCallbackByTarget {
public:
  using UFLyCallbackByTarget::UFLyCallbackByTarget;
  // A hop: the chain cinematic from the previous target to the new one.
  void OnStart(ControllerEvent event) override;
};

// A rising soul: on its end the soul follows the absorbing unit and hurts it on arrival.
class USoulFlyCallbackObject : public UCinematicController::CallbackObject {
public:
  static constexpr const char* kCommonHurt = "common_soul_hurt.cmt";
  USoulFlyCallbackObject(UCinematicDataInstance* soul, int32_t soulType, uint64_t unitId, float flightTime,
                         int32_t hurtKind);
  void OnEnd(ControllerEvent event) override;
  void SetMode(int32_t mode) { m_mode = mode; }
  void SetHurtName(const char* name) { m_hurtName = name ? name : ""; }
  const std::string& GetHurtName() const { return m_hurtName; }

private:
  NiPointer<UCinematicDataInstance> m_soul;
  int32_t m_soulType;
  int32_t m_mode = 0;
  uint64_t m_unitId;
  float m_flightTime;
  int32_t m_hurtKind;
  std::string m_hurtName = kCommonHurt;
};

// The soul reached the unit: "soul_fail_NN.cmt" when absorbed in mode 2 by a unit whose
// combo-battle state is 5, else "soul_hurt_NN.cmt".
class USoulHurtCallbackObject : public UCinematicController::CallbackObject {
public:
  USoulHurtCallbackObject(int32_t soulType, uint64_t unitId, int32_t mode)
      : m_soulType(soulType), m_unitId(unitId), m_mode(mode) {}
  void OnEnd(ControllerEvent event) override;

private:
  int32_t m_soulType;
  uint64_t m_unitId;
  int32_t m_mode;
};

class UCommonSoulHurtCallBack : public UCinematicController::CallbackObject {
public:
  UCommonSoulHurtCallBack(uint64_t unitId, std::string name) : m_unitId(unitId), m_name(std::move(name)) {}
  void OnEnd(ControllerEvent event) override;

private:
  uint64_t m_unitId;
  std::string m_name;
};
