// The static actor: one NIF model under the "Actor" folder, built by a load task and run on the
// actor's clock; the model's own time controllers play at most 30 times a second.
#pragma once
#include <cstdint>

#include "engine/entity/GeActorImpl.h"
#include "scenegraph/core/scene/NiAVObject.h"

class GeActorNIFImpl : public GeActorImpl {
public:
  static constexpr float kControllerStep = 0.033333f;
  static constexpr float kLightRefreshSeconds = 0.5f;
  static constexpr float kLeastBrightness = 0.01f;

  GeActorNIFImpl() = default;
  ~GeActorNIFImpl() override;

  // GeEntity
  void Update(float dt) override;
  void Draw() override;

  // GeActor
  void Load() override { LoadModel(); }
  void ReleaseParts() override;
  bool Reload(const Desc& desc, bool async) override;
  void SetArmor(uint32_t, const std::vector<ArmorPartEntry>&, bool) override {}
  void GetArmor(uint32_t&, std::vector<ArmorPartEntry>&) const override {}
  // -1 stops the model's controllers; any other id starts them at the actor's time.
  bool SetSequence(int32_t sequence, float speed = 1.0f, float start = 0.0f, bool force = false) override;
  bool SetSecondarySequence(int32_t sequence, float speed = 1.0f, float start = 0.0f, bool force = false) override {
    return SetSequence(sequence);
  }
  int32_t GetCurrentSequence() const override { return 0; }
  int32_t GetPrimarySequence() const override { return 0; }
  int32_t GetSecondarySequence() const override { return 0; }
  bool SetAnimationCallback(int32_t kind, GeEventHandler* handler) override;
  void StopSequence() override {}
  void ForEachGeometry(void (*visit)(NiGeometry* geometry, void* context), void* context) override;
  void Render() override;
  void SetReplacementTexture(const char*) override {}
  NiNode* GetModelRoot() const override;
  NiNode* GetAnimatedRoot() const override { return nullptr; }
  void GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const override {
    first = m_model;
    second = nullptr;
  }
  void SetModelScale(float scale) override;
  bool InitFromDesc(const Desc& desc, bool async) override;
  int32_t GetKind() const override { return 0; }
  void SetRememberedTexture(NiTexture*) override {}

  // Starts the load task; false for a name without ".nif" or a model file that cannot be opened.
  bool LoadModel();
  // The load task's main-thread step: the built model becomes the actor's (null does nothing).
  void InstallModel(NiAVObject* model);

  const NifDesc& GetDesc() const { return m_desc; }
  NiAVObject* GetModel() const { return m_model; }
  float GetLastControllerUpdate() const { return m_lastControllerUpdate; }
  float GetBrightness() const { return m_brightness; }
  const GePoint3& GetLastLightPosition() const { return m_lastLightPosition; }

private:
  void Submit(bool cullTest);

  NifDesc m_desc;
  NiPointer<NiAVObject> m_model;
  GePoint3 m_lastLightPosition{-100000.0f, -100000.0f, -100000.0f};
};
