// The two effects every character owns: the blob shadow ("Shadow.nif" in the "Effect" folder)
// laid on the ground at the actor's feet and tilted to the slope, and the water spray
// ("Spray.nif" in the "Effect" folder's "Marks\") shown while the actor moves through deep water.
#pragma once
#include <cstdint>

#include "engine/entity/GeEffectImpl.h"

class GeEffectShadowImpl : public GeEffectImpl {
public:
  static constexpr float kModelScale = 2.0f;
  static constexpr float kLift = 5.0f;
  static constexpr float kFootprintPerScale = 60.0f;
  static constexpr float kSmoothing = 0.2f;

  GeEffectShadowImpl() : GeEffectImpl(TYPE_NIF) {}

  // The description is not looked at: a fresh copy of the shadow model. A missing model is
  // remembered and not asked for again.
  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override;
  // Only while enabled, visible and either forced or without shadow maps.
  void Draw() override;

  bool IsEnabled() const { return m_enabled != 0; }
  void SetEnabled(bool on) { m_enabled = on ? 1 : 0; }
  bool IsForced() const { return m_forced != 0; }
  void SetForced(bool on) { m_forced = on ? 1 : 0; }
  bool IsLoaded() const { return m_loaded != 0; }
  float GetShownScale() const { return m_shownScale; }

private:
  // The effects' view of the shadow level of the graphics options.
  static bool ShadowMapsInUse();

  uint8_t m_enabled = 1;
  uint8_t m_forced = 0;
  uint8_t m_loaded = 0;
  uint8_t m_missing = 0;
  float m_shownScale = 0.0f;
  uint8_t m_frameValid = 0;
  GePoint3 m_frameNormal;
  GeMatrix3 m_frame;
};

class GeEffectSprayImpl : public GeEffectImpl {
public:
  static constexpr float kModelScale = 3.0f;
  static constexpr float kAboveWater = 10.0f;

  GeEffectSprayImpl() : GeEffectImpl(TYPE_MARK) {}

  // The description is not looked at: a fresh copy of the spray model. A missing model is
  // remembered and not asked for again.
  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override;

  bool IsLoaded() const { return m_loaded != 0; }
  const GePoint3& GetLastPosition() const { return m_lastPosition; }

private:
  GePoint3 m_lastPosition;
  uint8_t m_loaded = 0;
  uint8_t m_missing = 0;
};
