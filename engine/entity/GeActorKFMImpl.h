// The animated actor (kind 1): a KFM model built by its load task, played through a proxy in a
// primary and a secondary layer under the animation lock. Requests made before the model
// arrives are kept and replayed on arrival. Raises "AnimActivated", "AnimDeactivated",
// "TextKeyEvent" and "EndOfSequence"; rides a mount through the mount proxy; owns its shadow,
// its water spray and a share of the process-wide selection rings.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/entity/GeActorImpl.h"
#include "engine/entity/GeActorProxy.h"
#include "engine/entity/GeEventSet.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "scenegraph/animation/NiActorManager.h"

class NiGeometry;
class NiLODNode;

// The selection rings every animated actor shares: the decal ring and the projected ring, each
// made once from "Selection.dds" at size 1.0, counted by the actors.
struct GeSelectionPair {
  GeEntityPtr decal;
  GeEntityPtr projected;
};
GeSelectionPair& SharedSelectionPair();
// The actors holding a share; the rings are released when it drops to zero.
uint32_t SharedSelectionShares();

GeActor* CreateKfmActor();

class GeActorKFMImpl : public GeActorImpl, public GeEventSet, public NiActorManager::CallbackObject {
public:
  static constexpr int32_t kNoSequence = -2;
  static constexpr int32_t kStopSequence = -1;
  static constexpr uint32_t kNoArmorSet = 11;
  static constexpr uint32_t kRegionWater = 0x10;

  // One layer: the sequence and how it was asked for.
  struct Layer {
    int32_t id = kNoSequence;
    float speed = 1.0f;
    float start = 0.0f;
    uint8_t force = 0;  // requested layers: replayed past the lock (made while it was clear)
  };

  // The shadow (in the base's shadow slot), the spray and a share of the selection rings; none
  // of them is loaded yet.
  GeActorKFMImpl();
  ~GeActorKFMImpl() override;

  // GeEntity
  void Update(float dt) override;
  void Draw() override;
  bool GetAnimationInfo(int32_t sequence, bool& loops, float& length) const override;
  NiLODNode* GetLODNode() const override { return m_lodNode; }

  // GeActor
  void Load() override { LoadModel(); }
  void ReleaseParts() override;
  bool Reload(const Desc& desc, bool async) override;
  void SetPositionOffset(const GePoint3& offset) override;
  void SetSelected(bool selected) override;
  void SetArmor(uint32_t setId, const std::vector<ArmorPartEntry>& parts, bool async) override;
  void GetArmor(uint32_t& setId, std::vector<ArmorPartEntry>& parts) const override;
  bool SetSequence(int32_t sequence, float speed = 1.0f, float start = 0.0f, bool force = false) override;
  bool SetSecondarySequence(int32_t sequence, float speed = 1.0f, float start = 0.0f, bool force = false) override;
  int32_t GetCurrentSequence() const override;
  int32_t GetPrimarySequence() const override;
  int32_t GetSecondarySequence() const override;
  bool SetSequenceFrequency(int32_t sequence, float value) override;
  bool GetSequenceFrequency(int32_t sequence, float& value) override;
  bool GetSequenceTime(int32_t sequence, float& time) override;
  bool SetAnimationCallback(int32_t kind, GeEventHandler* handler) override;
  void SetRider(const char* model, const char* second, const char* third, int32_t param, float mountScale) override;
  bool HasRider() const override { return !m_riderModel.empty(); }
  void StopSequence() override;
  void SetShadowEnabled(bool enabled) override;
  bool IsShadowEnabled() const override;
  void SetShadowForced(bool forced) override;
  bool IsShadowForced() const override;
  void SetRideVariant(int32_t variant) override { m_rideVariant = variant; }
  void ForEachGeometry(void (*visit)(NiGeometry* geometry, void* context), void* context) override;
  void Render() override;
  // The blob shadow, then the effects: the scene map draws actors through their passes, not Draw.
  void RenderEffects() override;
  void SetReplacementTexture(const char* file) override;
  NiNode* GetModelRoot() const override;
  NiNode* GetAnimatedRoot() const override;
  NiNode* GetMountRoot() const override;
  void GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const override;
  void ResetIdleSequences() override;
  void SetModelScale(float scale) override;
  bool InitFromDesc(const Desc& desc, bool async) override;
  int32_t GetKind() const override { return 1; }
  NiAVObject* FindNode(const char* name) override;
  void SetRememberedTexture(NiTexture* texture) override;

  // The manager's notifications, raised as the named events.
  void AnimActivated(NiActorManager* manager, int32_t code, float currentTime, float eventTime) override;
  void AnimDeactivated(NiActorManager* manager, int32_t code, float currentTime, float eventTime) override;
  void TextKeyEvent(NiActorManager* manager, int32_t code, const NiInternedString& textKey,
                    const NiActorManager::TextKeyMatcher* matcher, float currentTime, float eventTime) override;
  void EndOfSequence(NiActorManager* manager, int32_t code, float currentTime, float eventTime) override;

  // Starts the model build once per load state; false for a name without the "kfm" extension.
  bool LoadModel();
  // The manager task's main-thread step: nothing for a null manager; otherwise the model is
  // ready, a plain proxy over the manager is installed and the requests are replayed.
  virtual void OnModelReady(NiActorManager* manager);
  // The ride task's step: the proxy becomes the actor's, the primary request is replayed.
  virtual void InstallProxy(GeActorProxy* proxy);
  // The armour task's step: the merged geometry replaces "ArmorTriShape" (null does nothing).
  void OnArmorReady(NiGeometry* armor);

  // Loads the shadow once and makes this actor its target, following its "root".
  void InitShadow();
  // Loads the spray once and adds it to the attached effects.
  void InitSpray();

  GeActorProxy* GetProxy() const { return m_proxy; }
  const KfmDesc& GetDesc() const { return m_desc; }
  const Layer& GetCurrentPrimary() const { return m_primary; }
  const Layer& GetCurrentSecondary() const { return m_secondary; }
  const Layer& GetRequestedPrimary() const { return m_requestedPrimary; }
  const Layer& GetRequestedSecondary() const { return m_requestedSecondary; }
  const GeUpdateThrottle::State& GetThrottleState() const { return m_throttle; }
  float GetBrightness() const { return m_brightness; }

  // The stored rider request (the mount model's name relative to "Actor") and the queue of
  // ride builds still to finish; only its length is read.
  const std::string& GetRiderModel() const { return m_riderModel; }
  void SetRiderRequest(const std::string& model, const std::string& second, const std::string& third,
                       int32_t param, float mountScale);
  std::deque<uint32_t>& RiderQueue() { return m_riderQueue; }
  int32_t GetRideVariant() const { return m_rideVariant; }

  GeEffect* GetShadow() const { return m_shadow.Get(); }
  GeEffect* GetSpray() const { return m_spray.Get(); }

protected:
  void Fire(const char* name, int32_t code, const char* text);
  void Submit(bool cullTested);

  GeActorProxyPtr m_proxy;
  Layer m_primary;
  Layer m_secondary;
  int32_t m_rideVariant = 0;
  GePoint3 m_lastLightPosition{-100000.0f, -100000.0f, -100000.0f};
  uint8_t m_armorPending = 0;
  uint32_t m_armorSetId = kNoArmorSet;
  std::vector<ArmorPartEntry> m_armorParts;
  std::deque<uint32_t> m_riderQueue;
  uint8_t m_riderPending = 0;
  std::string m_riderModel;
  std::string m_riderSecondFile;
  std::string m_riderThirdFile;
  int32_t m_riderParam = 0;
  float m_mountScale = 1.0f;
  GeEntityPtr m_spray;
  NiPointer<NiLODNode> m_lodNode;
  KfmDesc m_desc;
  GeUpdateThrottle::State m_throttle;
  Layer m_requestedSecondary;
  Layer m_requestedPrimary;
  // Set while this actor holds its share of the selection rings: one release per addition.
  uint8_t m_holdsSelectionPair = 0;
};
