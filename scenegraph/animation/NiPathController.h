// Controllers that move their target without an interpolator: along a curve of position
// keys as the path interpolator computes it ("NiPathController": flags, bank direction, max
// bank angle, smoothing, follow axis, links to the path and percent data), and turned so
// that one axis points at another object ("NiLookAtController": flags, look-at link).
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiPathInterpolator.h"
#include "scenegraph/core/object/NiTimeController.h"

class NiAVObject;

class NiPathController : public NiTimeController {
  NiDeclareRTTI;
  NiDeclareCreate(NiPathController);
  NiDeclareClone(NiPathController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  using Flag = NiPathInterpolator::Flag;

  NiPathController();
  bool HasValidTarget() const override;
  // Writes the local translation (and, with Follow, the local rotation) at the scaled time.
  void Update(float time) override;
  void ProcessClone(NiCloningProcess& process) override;

  // The arc-length table and total, as the path interpolator keeps them.
  float ComputeLengths() { return m_spPath->ComputeLengths(); }
  float SegmentLength(uint32_t a, uint32_t b, float u) const { return m_spPath->SegmentLength(a, b, u); }

  // The path interpolator's flag bits (LengthsStale 0x01 … Flip 0x40).
  uint16_t GetPathFlags() const { return m_spPath->GetFlags(); }
  void SetPathFlags(uint16_t flags) { m_spPath->SetFlags(flags); }
  bool GetFlag(Flag flag) const { return m_spPath->GetFlag(flag); }
  void SetFlag(Flag flag, bool on) { m_spPath->SetFlag(flag, on); }
  NiPosData* GetPathData() const { return m_spPath->GetPathData(); }
  void SetPathData(NiPosData* data) { m_spPath->SetPathData(data); }
  NiFloatData* GetPercentData() const { return m_spPath->GetPercentData(); }
  void SetPercentData(NiFloatData* data) { m_spPath->SetPercentData(data); }
  int32_t GetBankDirection() const { return m_spPath->GetBankDirection(); }
  void SetBankDirection(int32_t direction) { m_spPath->SetBankDirection(direction); }
  float GetMaxBankAngle() const { return m_spPath->GetMaxBankAngle(); }
  void SetMaxBankAngle(float radians) { m_spPath->SetMaxBankAngle(radians); }
  float GetSmoothing() const { return m_spPath->GetSmoothing(); }
  void SetSmoothing(float smoothing) { m_spPath->SetSmoothing(smoothing); }
  int16_t GetFollowAxis() const { return m_spPath->GetFollowAxis(); }
  void SetFollowAxis(int16_t axis) { m_spPath->SetFollowAxis(axis); }
  float GetMaxCurvature() const { return m_spPath->GetMaxCurvature(); }
  float GetTotalLength() const { return m_spPath->GetTotalLength(); }
  uint32_t GetLastPathIndex() const { return m_spPath->GetLastPathIndex(); }
  uint32_t GetLastPercentIndex() const { return m_spPath->GetLastPercentIndex(); }

private:
  // The curve, its settings, lengths and search indices: the path interpolator's own
  // computation, never shared with another controller.
  NiPointer<NiPathInterpolator> m_spPath;
};

class NiLookAtController : public NiTimeController {
  NiDeclareRTTI;
  NiDeclareCreate(NiLookAtController);
  NiDeclareClone(NiLookAtController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  enum : uint16_t { FLIP_MASK = 0x0001, AXIS_MASK = 0x0006, AXIS_POS = 1 };

  NiLookAtController() { SetBit(COMPUTESCALEDTIME_MASK, false); }
  bool HasValidTarget() const override;
  // Turns the target (when active and given a look-at target); the time is not used.
  void Update(float time) override;
  void SetTarget(NiObjectNET* target) override;
  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

  uint16_t GetLookAtFlags() const { return m_uLookAtFlags; }
  void SetLookAtFlags(uint16_t flags) { m_uLookAtFlags = flags; }
  bool GetFlip() const { return (m_uLookAtFlags & FLIP_MASK) != 0; }
  // 0 X, 1 Y, 2 Z; the stored value 3 counts as X.
  uint16_t GetAxis() const;
  NiAVObject* GetLookAt() const { return m_pkLookAt; }
  // Null forgets the look-at target.
  void SetLookAt(NiAVObject* target);

private:
  // The look-at target is held (so it cannot vanish under the controller) unless it is an
  // ancestor of the target, which owns the target already: holding it would be a cycle.
  void RefreshHold();

  uint16_t m_uLookAtFlags = 0;
  NiAVObject* m_pkLookAt = nullptr;
  NiPointer<NiObject> m_spLookAtHold;
};
