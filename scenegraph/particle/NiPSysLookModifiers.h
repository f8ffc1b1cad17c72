// Modifiers that shape how particles look: rotation (each new particle gets an axis, an angle and
// a spin speed; every step turns it, wrapping the angle), grow/fade (a size growing at the start of
// a generation's life and shrinking at its end, never below 0.0001) and colour (the colour keys at
// the fraction of its life a particle has lived; a shared NiColorData). NIF blocks, after the
// modifier part: rotation: speed, then (20.0.0.2 on) speed variation, angle, angle variation and
// random speed sign (uint8), then random axis (uint8) and axis (3 floats), always written whole;
// grow/fade: grow time, grow generation (uint16), fade time, fade generation; colour: a link to
// its colour data.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/particle/NiPSysModifier.h"

class NiPSysRotationModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysRotationModifier)
  NiDeclareClone(NiPSysRotationModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysRotationModifier() = default;
  NiPSysRotationModifier(const char* name, uint32_t order) : NiPSysModifier(name, order) {}

  bool Update(float time, NiPSysData* data) override;
  void Initialize(NiPSysData* data, uint16_t particle) override;
  // Files of 20.0.0.1 and older carry no speeds: the live particles take the initial speed.
  void PostLinkObject(NiNifStream& stream) override;

  // The setters take finite values only.
  float GetInitialRotSpeed() const { return m_fInitialRotSpeed; }
  void SetInitialRotSpeed(float v);
  float GetInitialRotSpeedVar() const { return m_fInitialRotSpeedVar; }
  void SetInitialRotSpeedVar(float v);
  float GetInitialRotAngle() const { return m_fInitialRotAngle; }
  void SetInitialRotAngle(float v);
  float GetInitialRotAngleVar() const { return m_fInitialRotAngleVar; }
  void SetInitialRotAngleVar(float v);
  const GePoint3& GetInitialAxis() const { return m_kInitialAxis; }
  void SetInitialAxis(const GePoint3& axis) { m_kInitialAxis = axis; }
  bool GetRandomInitialAxis() const { return m_bRandomInitialAxis; }
  void SetRandomInitialAxis(bool v) { m_bRandomInitialAxis = v; }
  bool GetRandomRotSpeedSign() const { return m_bRandomRotSpeedSign; }
  void SetRandomRotSpeedSign(bool v) { m_bRandomRotSpeedSign = v; }

private:
  float m_fInitialRotSpeed = 0.0f;
  float m_fInitialRotSpeedVar = 0.0f;
  float m_fInitialRotAngle = 0.0f;
  float m_fInitialRotAngleVar = 0.0f;
  GePoint3 m_kInitialAxis{1.0f, 0.0f, 0.0f};
  bool m_bRandomInitialAxis = true;
  bool m_bRandomRotSpeedSign = false;
};

class NiPSysGrowFadeModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysGrowFadeModifier)
  NiDeclareClone(NiPSysGrowFadeModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysGrowFadeModifier() = default;
  NiPSysGrowFadeModifier(const char* name, uint32_t order, float growTime, uint16_t growGeneration, float fadeTime,
                         uint16_t fadeGeneration)
      : NiPSysModifier(name, order), m_fGrowTime(growTime), m_usGrowGeneration(growGeneration),
        m_fFadeTime(fadeTime), m_usFadeGeneration(fadeGeneration) {}

  bool Update(float time, NiPSysData* data) override;

  float GetGrowTime() const { return m_fGrowTime; }
  void SetGrowTime(float v) { m_fGrowTime = v; }
  uint16_t GetGrowGeneration() const { return m_usGrowGeneration; }
  void SetGrowGeneration(uint16_t v) { m_usGrowGeneration = v; }
  float GetFadeTime() const { return m_fFadeTime; }
  void SetFadeTime(float v) { m_fFadeTime = v; }
  uint16_t GetFadeGeneration() const { return m_usFadeGeneration; }
  void SetFadeGeneration(uint16_t v) { m_usFadeGeneration = v; }

private:
  float m_fGrowTime = 0.0f;
  uint16_t m_usGrowGeneration = 0;
  float m_fFadeTime = 0.0f;
  uint16_t m_usFadeGeneration = 0;
};

class NiPSysColorModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysColorModifier)
  NiDeclareClone(NiPSysColorModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysColorModifier() = default;
  NiPSysColorModifier(const char* name, uint32_t order, NiColorData* data) : NiPSysModifier(name, order) {
    SetColorData(data);
  }

  // Without colour data the step does nothing.
  bool Update(float time, NiPSysData* data) override;

  NiColorData* GetColorData() const { return m_spColorData; }
  // Holds the data (shared, not copied) and caches its first and last key times.
  void SetColorData(NiColorData* data);
  float GetFirstKeyTime() const { return m_fLoKeyTime; }
  float GetLastKeyTime() const { return m_fHiKeyTime; }

private:
  NiPointer<NiColorData> m_spColorData;
  float m_fLoKeyTime = 0.0f;
  float m_fHiKeyTime = 0.0f;
};
