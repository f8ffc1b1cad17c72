// The root of the world's logic objects: a MeshLoadable with the client handle its object
// manager gave it and the actor it owns, and the effect forwarders to that actor.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/units/MeshLoader.h"

class AxLogicObject : public MeshLoadable {
public:
  static const AxClassDesc kClassDesc;

  // The type id it was created under (AxObjectType).
  explicit AxLogicObject(int32_t type) : m_type(type) {}
  const AxClassDesc& GetClassDesc() const override { return kClassDesc; }
  // Deletes the actor.
  ~AxLogicObject() override;
  GeActor* GetActor() const override { return m_actor; }
  // Stores the pointer only (units replace and delete the old actor).
  GeActor* SetActor(GeActor* actor) override;
  // The id registered for the object in the id map: 0 but for the local player.
  virtual uint64_t GetRoleId() const { return 0; }
  // With an actor: record flags set hand effect, record and value to the actor's named attach;
  // flags clear attach as AttachEffect.
  virtual void AttachEffectEx(GeEffect* effect, const char* node, uint32_t flags, int32_t value);
  virtual void AttachEffect(GeEffect* effect);
  virtual void DetachEffect(GeEffect* effect);

  // The 64-bit server id; 0 for objects without one.
  virtual uint64_t GetId() const { return 0; }
  virtual void Update(float seconds) {}

  int32_t GetType() const { return m_type; }
  uint32_t GetHandle() const { return m_handle; }
  void SetHandle(uint32_t handle) { m_handle = handle; }

protected:
  GeActor* m_actor = nullptr;

private:
  int32_t m_type;
  uint32_t m_handle = 0;
};
