// The emitter controller: from a birth rate (particles per second, interpolator "BirthRate") and
// an on/off state ("EmitterActive") it works out each update which particles were born in the
// interval since the previous one and how old each already is, and has its emitter create them,
// so that emission does not depend on the frame rate. Birth instants lie 1 / rate apart from the
// start of each active run. NiPSysEmitterCtlrData holds the keys of files before 10.1.0.104,
// turned into the two interpolators when such a file is linked.
// NIF blocks: the modifier controller part, then a link (the emitter-active interpolator; in
// old files the key data). The data: birth-rate key count, type and keys; emitter-active key
// count, type (10.1.0.104 on; older files hold step keys) and keys.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/particle/NiPSysModifierCtlr.h"

class NiBoolInterpolator;
class NiFloatInterpolator;

class NiPSysEmitterCtlrData : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysEmitterCtlrData)
  NiDeclareClone(NiPSysEmitterCtlrData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysEmitterCtlrData() : m_kBirthRate(AnimKey::FLOATCONTENT), m_kEmitterActive(AnimKey::BOOLCONTENT) {}

  const NiKeyChannel& GetBirthRateKeys() const { return m_kBirthRate; }
  const NiKeyChannel& GetEmitterActiveKeys() const { return m_kEmitterActive; }
  // The data takes the arrays (made by their kind's CreateKeyArray).
  void SetBirthRateKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type) { m_kBirthRate.Replace(keys, count, type); }
  void SetEmitterActiveKeys(BoolKey* keys, uint32_t count, AnimKey::KeyType type) {
    m_kEmitterActive.Replace(keys, count, type);
  }
  // New data objects with copies of the keys (none without keys); the arrays here are freed.
  NiPointer<NiFloatData> TakeBirthRateKeys();
  NiPointer<NiBoolData> TakeEmitterActiveKeys();

private:
  NiKeyChannel m_kBirthRate;
  NiKeyChannel m_kEmitterActive;
};

class NiPSysEmitterCtlr : public NiPSysModifierCtlr {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysEmitterCtlr)
  NiDeclareClone(NiPSysEmitterCtlr)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr uint16_t BIRTH_RATE_INDEX = 0;
  static constexpr uint16_t EMITTER_ACTIVE_INDEX = 1;
  static constexpr float NEVER_UPDATED = -3.4028235e38f;

  NiPSysEmitterCtlr() = default;
  explicit NiPSysEmitterCtlr(const NiInternedString& emitterName) : NiPSysModifierCtlr(emitterName) {}

  void Update(float time) override;
  void Stop() override;

  uint16_t InterpolatorCount() const override { return 2; }
  const char* InterpolatorTag(uint16_t index) const override;
  // "BirthRate" 0, "EmitterActive" 1 (any case); else INVALID_INDEX.
  uint16_t FindInterpolator(const char* tag) const override;
  NiInterpolator* InterpolatorAt(uint16_t index) const override;
  void ReplaceInterpolator(NiInterpolator* interpolator, uint16_t index) override;
  void RecomputeKeyRange() override;
  void EnsureKeysAtSpan(float begin, float end) override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator*, uint16_t) override {}
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;
  void ProcessClone(NiCloningProcess& process) override;

  // Emits the births of one active run (start d, end e, rate r) that fall into the window
  // (c, b], each with its age at the window's end b, at emission time a. Public for the tests.
  void EmitRun(float emitTime, float windowEnd, float windowStart, float runStart, float runEnd, float rate);

  NiInterpolator* GetBirthRateInterpolator() const { return m_spInterpolator; }
  NiInterpolator* GetEmitterActiveInterpolator() const { return m_spEmitterActiveInterpolator; }
  float GetLastEmitTime() const { return m_fLastEmitTime; }
  bool GetLastActive() const { return m_bLastActive; }
  // The reused ages array's capacity (it only grows).
  size_t GetAgesCapacity() const { return m_kAges.capacity(); }

protected:
  bool AcceptsModifier(const NiPSysModifier* modifier) const override;

private:
  // One piece of keyed activity after another, from `from` (state `wasActive`) to t.
  void EmitKeyedRuns(NiBoolInterpolator* active, NiFloatInterpolator* rate, float t, float systemTime);
  float RateAt(NiFloatInterpolator* rate, float time);
  bool ActiveAt(NiBoolInterpolator* active, float time);
  // The system's time plus the interval; the controller's time t for a system never stepped.
  float EmitTime(float systemTime, float interval, float t) const;

  NiPointer<NiInterpolator> m_spEmitterActiveInterpolator;
  // The birth-rate source of the previous update (compared only).
  const NiInterpolator* m_pkLastBirthRateInterpolator = nullptr;
  float m_fLastEmitTime = NEVER_UPDATED;
  bool m_bLastActive = false;
  uint32_t m_uiLastActiveIndex = 0;
  bool m_bSystemUnstepped = false;
  std::vector<float> m_kAges;
  // Old files: the key data link read at load.
  bool m_bReadsData = false;
};
