// What a KFM actor plays through: the plain proxy over the actor's own animation manager, and
// the mount proxy over the actor's manager and a mount's, the rider's "Bip01" seated on the
// mount's "P_Ride". Counted; swapping the proxy is how an actor mounts and dismounts, the
// actor's own manager surviving the swap.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/entity/GeEntity.h"
#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/scene/NiAVObject.h"

class GeActorKFMImpl;
class NiTexture;

using GeGeometryVisitor = void (*)(NiGeometry* geometry, void* context);

class GeActorProxy : public NiRefObject {
public:
  static constexpr float kLeastSpeed = 0.1f;

  // 0 plain, 1 mount.
  virtual int32_t GetProxyKind() const = 0;
  // The root and manager that play the actor's sequences (the mount's while riding).
  virtual NiAVObject* GetPlayingRoot() const = 0;
  virtual NiAVObject* GetOwnRoot() const = 0;
  virtual NiActorManager* GetPlayingManager() const = 0;
  virtual NiActorManager* GetOwnManager() const = 0;
  virtual NiActorManager* GetMountManager() const { return nullptr; }
  // Loop flag (cycle type loop) and length (end key minus begin key); false for an unknown id.
  virtual bool GetSequenceInfo(int32_t id, bool& loops, float& length) const;
  virtual bool HasSequence(int32_t id) const;
  virtual bool SetSequenceFrequency(int32_t id, float speed);
  virtual bool GetSequenceFrequency(int32_t id, float& speed) const;
  // 0 for an inactive sequence, else its current scaled time; false for an unknown id.
  virtual bool GetSequenceTime(int32_t id, float& time) const;
  // Advances the managers to the time.
  virtual void Update(float time) = 0;
  // Hands the model to the graphics module; true when it is visible.
  virtual bool SubmitModel() = 0;
  virtual void SetScale(float scale) = 0;
  virtual void SetRideVariant(int32_t variant) {}
  // The weapon effects' geometry, then every geometry of the model.
  virtual void VisitGeometry(const std::vector<GeEntityPtr>& effects, GeGeometryVisitor visit, void* context);
  // A geometry gets the texture as base texture; a node passes it on unless named "ArmorFxNode".
  virtual bool ApplyTexture(NiAVObject* object, NiTexture* texture);
  // The first base texture found below the object, depth first.
  virtual NiTexture* FindTexture(NiAVObject* object);
  virtual bool PlayPrimary(int32_t id, float speed, float start) = 0;
  virtual bool PlaySecondary(int32_t id, float speed, float start) = 0;
  virtual bool StopSecondary(int32_t id) = 0;
  virtual int32_t GetPrimaryId() const = 0;

  // Text keys holding "foot" and the activated, deactivated and end events of the sequence, on
  // the playing manager; nothing for -2.
  void RegisterFootCallbacks(int32_t id);
  void UnregisterFootCallbacks(int32_t id);
  // Every geometry of the weapon effects (types 4 and 5) of the list.
  static void VisitWeaponEffects(const std::vector<GeEntityPtr>& effects, GeGeometryVisitor visit, void* context);
  // The actor is going: the proxy no longer calls it.
  void ForgetActor() { m_actor = nullptr; }
  GeActorKFMImpl* GetActor() const { return m_actor; }

protected:
  explicit GeActorProxy(GeActorKFMImpl* actor) : m_actor(actor) {}

  GeActorKFMImpl* m_actor;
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
  bool SubmitModel() override;
  // Local scale abs(scale); NaN is refused.
  void SetScale(float scale) override;
  // -1 clears the primary and the manager's target; speeds below 0.1 (and NaN) play at 0.1.
  bool PlayPrimary(int32_t id, float speed, float start) override;
  bool PlaySecondary(int32_t id, float speed, float start) override;
  bool StopSecondary(int32_t id) override;
  int32_t GetPrimaryId() const override { return m_primaryId; }
  float GetLastTime() const { return m_lastTime; }

private:
  float m_lastTime = 0.0f;
  NiPointer<NiActorManager> m_manager;
  NiPointer<NiAVObject> m_root;
  int32_t m_primaryId = -2;
  float m_reservedTime = -3.4028235e38f;
  int32_t m_reserved = 0;
  std::vector<int32_t> m_secondaries;  // ids whose callbacks this proxy registered
};

class GeActorProxyRideKfmImpl : public GeActorProxy {
public:
  static constexpr int32_t kRidePose = 2400;
  static constexpr int32_t kStandPose = 2500;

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
  // Without "Bip01" or "P_Ride" nothing; else both advance and the rider sits on "P_Ride".
  void Update(float time) override;
  bool SubmitModel() override;
  void SetScale(float scale) override;
  void SetRideVariant(int32_t variant) override;
  void VisitGeometry(const std::vector<GeEntityPtr>& effects, GeGeometryVisitor visit, void* context) override;
  bool PlayPrimary(int32_t id, float speed, float start) override;
  bool PlaySecondary(int32_t id, float speed, float start) override;
  bool StopSecondary(int32_t id) override;
  int32_t GetPrimaryId() const override { return m_gameId; }

  float GetMountScale() const { return m_mountScale; }
  int32_t GetRideVariant() const { return m_rideVariant; }
  int32_t GetPoseId() const { return m_poseId; }
  NiAVObject* GetRiderBone() const { return m_ownBip01; }
  NiAVObject* GetRideBone() const { return m_mountRide; }

private:
  // The mount back to the initial id, the pose chosen, the mount root placed and scaled.
  void PlaceMount();
  // 2400 + variant for 100 and 101, else 2500 + variant, as the own manager's target.
  void ChoosePose();

  NiPointer<NiActorManager> m_ownManager;
  int32_t m_poseId = -2;
  NiPointer<NiAVObject> m_ownRoot;
  NiPointer<NiAVObject> m_ownBip01;
  NiPointer<NiActorManager> m_mountManager;
  int32_t m_initialId;
  NiPointer<NiAVObject> m_mountRoot;
  NiPointer<NiAVObject> m_mountRide;
  float m_mountScale;
  int32_t m_gameId = -2;
  float m_gameSpeed = 1.0f;
  float m_gameStart = 0.0f;
  float m_reservedTime = -3.4028235e38f;
  uint8_t m_playRequested = 1;
  int32_t m_rideVariant = 0;
};
