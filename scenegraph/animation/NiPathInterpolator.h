// Moves an object along a curve of position keys, its progress given by percent keys over
// time; it can turn the object to follow the curve, bank it into bends and flip it. NIF
// block "NiPathInterpolator": flags, bank direction, max bank angle, smoothing, follow
// axis, links to the path data (NiPosData) and the percent data (NiFloatData).
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiInterpolator.h"

class NiPathInterpolator : public NiKeyBasedInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiPathInterpolator);
  NiDeclareClone(NiPathInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  enum Flag : uint16_t {
    LengthsStale = 0x01,      // the partial lengths must be recomputed
    OpenCurve = 0x02,         // smoothing never blends the last segment with the first
    CurveNormalFrame = 0x04,  // the follow frame comes from the curve's normal, not the world up axis
    Bank = 0x08,
    ConstantVelocity = 0x10,  // the percent is a fraction of the arc length
    Follow = 0x20,            // compute a rotation that follows the curve
    Flip = 0x40,              // half a turn about the follow frame's third axis
  };
  enum : uint16_t { PATH_CHANNEL = 0, PERCENT_CHANNEL = 1 };

  NiPathInterpolator();
  // Either may be null.
  NiPathInterpolator(NiPosData* path, NiFloatData* percent);
  ~NiPathInterpolator() override;

  // Translation (and, with Follow, rotation); the scale of `value` is not touched.
  bool TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool GivesTransform() const override { return true; }

  // The position at a time (and, given a frame, the follow frame), without the cached
  // answer; false without percent keys or two path keys.
  bool PathAt(float time, GePoint3& position, GeMatrix3* frame);

  // Channel 0 the path keys, 1 the percent keys; never posed.
  uint16_t ChannelCount() const override { return 2; }
  uint32_t ChannelKeyCount(uint16_t channel) const override;
  AnimKey::KeyType ChannelKeyType(uint16_t channel) const override;
  AnimKey::KeyContent ChannelContent(uint16_t channel) const override;
  AnimKey* ChannelKeys(uint16_t channel) const override;
  uint8_t ChannelKeyStride(uint16_t channel) const override;
  bool IsChannelPosed(uint16_t) const override { return false; }

  // The span and the copy concern the percent keys only.
  void KeyTimeSpan(float& begin, float& end) const override;
  void EnsureKeysAtSpan(float begin, float end) override;
  NiPointer<NiInterpolator> CopyForSpan(float begin, float end) override;
  void ProcessClone(NiCloningProcess& process) override;

  // The arc lengths from the first key to each key; the total is kept once known (while
  // the table fits the path's keys). No keys: 0 and no table.
  float ComputeLengths();
  // ComputeLengths when LengthsStale is set, which it then clears.
  void RefreshLengths();
  // Speed |dP/du| and length from 0 to u of the segment between keys a and b (0 for keys
  // that do not exist).
  float SegmentSpeed(uint32_t a, uint32_t b, float u) const;
  float SegmentLength(uint32_t a, uint32_t b, float u) const;
  // The path key array (null and zeros without path data).
  Point3Key* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& stride) const;

  NiPosData* GetPathData() const { return m_spPathData; }
  NiFloatData* GetPercentData() const { return m_spPctData; }
  // New path data: the lengths become stale, the total unknown, the curvature the new keys'.
  void SetPathData(NiPosData* path);
  void SetPercentData(NiFloatData* percent);

  uint16_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint16_t flags) { m_uFlags = flags; }
  bool GetFlag(Flag flag) const { return (m_uFlags & flag) != 0; }
  void SetFlag(Flag flag, bool on) { m_uFlags = uint16_t(on ? (m_uFlags | flag) : (m_uFlags & ~flag)); }
  int32_t GetBankDirection() const { return m_iBankDir; }
  void SetBankDirection(int32_t direction) { m_iBankDir = direction; }
  float GetMaxBankAngle() const { return m_fMaxBankAngle; }
  void SetMaxBankAngle(float radians) { m_fMaxBankAngle = radians; }
  float GetSmoothing() const { return m_fSmoothing; }
  void SetSmoothing(float smoothing) { m_fSmoothing = smoothing; }
  // 0 X, 1 Y, 2 Z; any other axis follows as X.
  int16_t GetFollowAxis() const { return m_sFollowAxis; }
  void SetFollowAxis(int16_t axis) { m_sFollowAxis = axis; }
  float GetMaxCurvature() const { return m_fMaxCurvature; }
  float GetTotalLength() const { return m_fTotalLength; }
  // The partial-length table (null without one).
  const float* GetPartialLengths(uint32_t& count) const {
    count = m_uiNumLengths;
    return m_pfPartialLength;
  }
  uint32_t GetLastPathIndex() const { return m_uiLastPathIdx; }
  uint32_t GetLastPercentIndex() const { return m_uiLastPctIdx; }

private:
  // Segment (i0, i1) and parameter u of a percent; false when none fits (keys out of order).
  bool FindSegment(float percent, uint32_t& i0, uint32_t& i1, float& u);
  bool SearchByLength(float percent, uint32_t& i0, uint32_t& i1, float& u);
  // Lengths made for the current path keys (computed when they are not).
  bool EnsureLengths();
  void FreeLengths();
  void UpdateMaxCurvature();
  // The rotation that follows the curve at u of segment (i0, i1).
  GeMatrix3 FollowFrame(uint32_t i0, uint32_t i1, float u) const;
  void SegmentNormal(uint32_t a, uint32_t b, float u, GePoint3& normal, float& curvature) const;

  uint16_t m_uFlags = LengthsStale | OpenCurve;
  uint32_t m_uiLastPathIdx = 0;
  uint32_t m_uiLastPctIdx = 0;
  NiPointer<NiPosData> m_spPathData;
  NiPointer<NiFloatData> m_spPctData;
  float* m_pfPartialLength = nullptr;
  uint32_t m_uiNumLengths = 0;
  float m_fTotalLength = -1.0f;
  float m_fMaxBankAngle = 0.0f;
  float m_fSmoothing = 0.0f;
  int16_t m_sFollowAxis = 0;
  float m_fMaxCurvature = 0.0f;
  int32_t m_iBankDir = 1;
  NiQuat m_kRotation;
  GePoint3 m_kPosition;
};
