// The animated actor's side that its load tasks finish into: the model-ready step over a built
// animation manager, the proxy it plays through, the rider request and its queue, and the shadow
// and spray effects every character owns. The kinds' remaining slots are the animated actor's.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "engine/entity/GeActorImpl.h"
#include "engine/entity/GeActorProxy.h"

class NiActorManager;

class GeActorKFMImpl : public GeActorImpl {
public:
  // Makes the shadow (in the base's shadow slot) and the spray; neither is loaded yet.
  GeActorKFMImpl();
  ~GeActorKFMImpl() override;

  // The manager task's main-thread step: nothing for a null manager; otherwise the model is
  // ready, a plain proxy over the manager is installed and the model prepared for drawing.
  virtual void OnModelReady(NiActorManager* manager);
  // The proxy becomes the actor's; its playing root is brought to the actor's time and state.
  virtual void InstallProxy(GeActorProxy* proxy);

  // Loads the shadow once and makes this actor its target, following its "root".
  void InitShadow();
  // Loads the spray once and adds it to the attached effects.
  void InitSpray();

  GeActorProxy* GetProxy() const { return m_proxy; }
  NiNode* GetModelRoot() const override;
  NiNode* GetAnimatedRoot() const override;
  NiNode* GetMountRoot() const override;
  void GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const override;
  int32_t GetKind() const override { return 1; }

  // The stored rider request (the mount model's name relative to "Actor") and the queue of
  // ride builds still to finish; only its length is read.
  const std::string& GetRiderModel() const { return m_riderModel; }
  void SetRiderRequest(const std::string& model, const std::string& second, const std::string& third,
                       int32_t param, float mountScale);
  std::deque<uint32_t>& RiderQueue() { return m_riderQueue; }
  int32_t GetRideVariant() const { return m_rideVariant; }
  void SetRideVariant(int32_t variant) override { m_rideVariant = variant; }

  GeEffect* GetShadow() const { return m_shadow.Get(); }
  GeEffect* GetSpray() const { return m_spray.Get(); }
  void SetShadowEnabled(bool enabled) override;
  bool IsShadowEnabled() const override;
  void SetShadowForced(bool forced) override;
  bool IsShadowForced() const override;

protected:
  GeActorProxyPtr m_proxy;
  int32_t m_rideVariant = 0;
  std::deque<uint32_t> m_riderQueue;
  uint8_t m_riderPending = 0;
  std::string m_riderModel;
  std::string m_riderSecondFile;
  std::string m_riderThirdFile;
  int32_t m_riderParam = 0;
  float m_mountScale = 1.0f;
  GeEntityPtr m_spray;
};
