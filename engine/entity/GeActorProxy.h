// What a KFM actor plays through: the plain proxy over the actor's own animation manager, and
// the mount proxy over the actor's manager and a mount's. Counted; swapping the proxy is how an
// actor mounts and dismounts, the actor's own manager surviving the swap.
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/scene/NiAVObject.h"

class GeActorKFMImpl;

class GeActorProxy : public NiRefObject {
public:
  // 0 plain, 1 mount.
  virtual int32_t GetProxyKind() const = 0;
  // The root and manager that play the actor's sequences (the mount's while riding).
  virtual NiAVObject* GetPlayingRoot() const = 0;
  virtual NiAVObject* GetOwnRoot() const = 0;
  virtual NiActorManager* GetPlayingManager() const = 0;
  virtual NiActorManager* GetOwnManager() const = 0;
  virtual NiActorManager* GetMountManager() const { return nullptr; }
  // Advances the managers to the time.
  virtual void Update(float time) = 0;
  virtual void SetRideVariant(int32_t variant) {}
  virtual int32_t GetPrimaryId() const = 0;
};
using GeActorProxyPtr = NiPointer<GeActorProxy>;

class GeActorProxyKfmImpl : public GeActorProxy {
public:
  // Takes the manager and its model root; the actor receives the manager's notifications.
  GeActorProxyKfmImpl(NiActorManager* manager, GeActorKFMImpl* actor);
  ~GeActorProxyKfmImpl() override;
  int32_t GetProxyKind() const override { return 0; }
  NiAVObject* GetPlayingRoot() const override { return m_root; }
  NiAVObject* GetOwnRoot() const override { return m_root; }
  NiActorManager* GetPlayingManager() const override { return m_manager; }
  NiActorManager* GetOwnManager() const override { return m_manager; }
  void Update(float time) override;
  int32_t GetPrimaryId() const override { return m_primaryId; }

private:
  GeActorKFMImpl* m_actor;
  float m_lastTime = 0.0f;
  NiPointer<NiActorManager> m_manager;
  NiPointer<NiAVObject> m_root;
  int32_t m_primaryId = -2;
};

class GeActorProxyRideKfmImpl : public GeActorProxy {
public:
  // The actor's own manager rides the mount's; the mount plays the actor's sequences.
  GeActorProxyRideKfmImpl(NiActorManager* ownManager, GeActorKFMImpl* actor, NiActorManager* mountManager,
                          int32_t initialId, float mountScale);
  ~GeActorProxyRideKfmImpl() override;
  int32_t GetProxyKind() const override { return 1; }
  NiAVObject* GetPlayingRoot() const override { return m_mountRoot; }
  NiAVObject* GetOwnRoot() const override { return m_ownRoot; }
  NiActorManager* GetPlayingManager() const override { return m_mountManager; }
  NiActorManager* GetOwnManager() const override { return m_ownManager; }
  NiActorManager* GetMountManager() const override { return m_mountManager; }
  void Update(float time) override;
  void SetRideVariant(int32_t variant) override { m_rideVariant = variant; }
  int32_t GetPrimaryId() const override { return m_initialId; }
  float GetMountScale() const { return m_mountScale; }
  int32_t GetRideVariant() const { return m_rideVariant; }

private:
  GeActorKFMImpl* m_actor;
  NiPointer<NiActorManager> m_ownManager;
  NiPointer<NiAVObject> m_ownRoot;
  NiPointer<NiActorManager> m_mountManager;
  int32_t m_initialId;
  NiPointer<NiAVObject> m_mountRoot;
  float m_mountScale;
  int32_t m_rideVariant = 0;
};
