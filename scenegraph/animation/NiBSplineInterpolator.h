// Interpolators whose values come from uniform cubic B-splines over their time span instead
// of keys: the control points of an animation's channels live in one shared NiBSplineData
// (floats, or signed 16-bit numbers with a per-channel offset and half range in the "Comp"
// classes), the basis weights are cached by NiBSplineBasisData. NIF blocks: start and end
// time, links to the data and the basis, the value and one 4-byte handle per channel.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/animation/NiInterpolator.h"

// Weights of the four control points that carry a parameter t in [0, 1], cached for the
// last t.
struct NiBSplineCubicBasis {
  uint32_t m_uiNumControlPoints = 0;
  float m_afValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_fLastT = -1.0f;
  int32_t m_iLastMin = 0;
  int32_t m_iLastMax = 3;

  // The weights at t (clamped to [0, 1]) and the first and last control point they belong
  // to. Fewer than four points give the first point weight 1.
  const float* ComputeWeights(float t, int32_t& first, int32_t& last);
};

class NiBSplineBasisData : public NiObject {
  NiDeclareRTTI;
  NiDeclareCreate(NiBSplineBasisData);
  NiDeclareClone(NiBSplineBasisData);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBSplineBasisData() = default;
  explicit NiBSplineBasisData(uint32_t controlPoints) { m_kBasis.m_uiNumControlPoints = controlPoints; }

  uint32_t GetNumControlPoints() const { return m_kBasis.m_uiNumControlPoints; }
  void SetNumControlPoints(uint32_t count);
  const float* ComputeWeights(float t, int32_t& first, int32_t& last) { return m_kBasis.ComputeWeights(t, first, last); }
  const NiBSplineCubicBasis& CubicBasis() const { return m_kBasis; }

private:
  NiBSplineCubicBasis m_kBasis;
};

class NiBSplineData : public NiObject {
  NiDeclareRTTI;
  NiDeclareCreate(NiBSplineData);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  static constexpr float kCompactScale = 3.0518509e-05f;  // 1 / 32767

  NiBSplineData() = default;

  void SetControlPoints(std::vector<float> points) { m_kFloats = std::move(points); }
  void SetCompactControlPoints(std::vector<int16_t> points) { m_kCompact = std::move(points); }
  uint32_t GetControlPointCount() const { return uint32_t(m_kFloats.size()); }
  uint32_t GetCompactControlPointCount() const { return uint32_t(m_kCompact.size()); }
  const float* GetControlPoints() const { return m_kFloats.data(); }
  const int16_t* GetCompactControlPoints() const { return m_kCompact.data(); }

  // out[0 .. dimension) = the weighted sum of the four control points of `dimension` numbers
  // that carry t, read from the handle on. False (out zeroed) when they lie past the array.
  bool EvaluateControlPoints(float t, float* out, uint32_t dimension, NiBSplineBasisData* basis, uint32_t handle) const;
  // The same over the 16-bit numbers, each read as offset + halfRange * s / 32767.
  bool EvaluateCompactControlPoints(float t, float* out, uint32_t dimension, NiBSplineBasisData* basis,
                                    uint32_t handle, float offset, float halfRange) const;
  // Whether `points` records of `dimension` numbers from the handle on lie in the array.
  bool HoldsPoints(bool compact, uint32_t handle, uint32_t points, uint32_t dimension) const;

private:
  std::vector<float> m_kFloats;
  std::vector<int16_t> m_kCompact;
};

class NiBSplineInterpolator : public NiInterpolator {
  NiDeclareRTTI;
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  static constexpr uint32_t INVALID_HANDLE = 0xFFFF;
  static constexpr float UNSET_START = 3.4028235e38f;

  virtual uint16_t ChannelCount() const { return 1; }
  // The basis's point count for a channel with a handle and data; else 0.
  virtual uint32_t ChannelControlPointCount(uint16_t channel) const;
  virtual uint32_t ChannelDimension(uint16_t channel) const = 0;
  virtual uint32_t ChannelDegree(uint16_t channel) const { return channel < ChannelCount() ? 3u : 0u; }
  virtual bool IsChannelPosed(uint16_t channel) const;
  virtual bool UsesCompactControlPoints() const { return false; }
  virtual uint32_t ChannelControlPointBytes(uint16_t channel) const;
  virtual uint32_t ControlPointHandle(uint16_t channel) const = 0;
  virtual void SetControlPointHandle(uint32_t handle, uint16_t channel) = 0;

  // Start and end time; 0 and 0 when never set.
  void KeyTimeSpan(float& begin, float& end) const override;
  // B-splines cannot be cut: no copy.
  NiPointer<NiInterpolator> CopyForSpan(float begin, float end) override;
  void ProcessClone(NiCloningProcess& process) override;

  float GetStartTime() const { return m_fStartTime; }
  float GetEndTime() const { return m_fEndTime; }
  void SetTimeRange(float start, float end) {
    m_fStartTime = start;
    m_fEndTime = end;
    ForgetLastTime();
  }
  NiBSplineData* GetData() const { return m_spData; }
  NiBSplineBasisData* GetBasisData() const { return m_spBasisData; }
  void SetData(NiBSplineData* data, NiBSplineBasisData* basis);

protected:
  NiBSplineInterpolator() = default;
  NiBSplineInterpolator(NiBSplineData* data, NiBSplineBasisData* basis) : m_spData(data), m_spBasisData(basis) {}
  void CopyMembers(NiBSplineInterpolator* dest, NiCloningProcess& process);
  // The spline parameter of a time.
  float ParameterAt(float time) const;
  // Evaluates a channel into out (dimension numbers); false when it has no points.
  bool EvaluateChannel(uint16_t channel, float t, float* out) const;
  virtual void CompactRange(uint16_t, float& offset, float& halfRange) const {
    offset = 0.0f;
    halfRange = 0.0f;
  }
  // Loading: handles whose points do not fit the data become INVALID_HANDLE.
  void DropHandlesOutsideData();
  bool SameBase(NiBSplineInterpolator* other);

  float m_fStartTime = UNSET_START;
  float m_fEndTime = NI_INVALID_FLOAT;
  NiPointer<NiBSplineData> m_spData;
  NiPointer<NiBSplineBasisData> m_spBasisData;
};

class NiBSplineTransformInterpolator : public NiBSplineInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBSplineTransformInterpolator);
  NiDeclareClone(NiBSplineTransformInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  enum : uint16_t { POSITION = 0, ROTATION = 1, SCALE = 2 };

  NiBSplineTransformInterpolator() = default;
  NiBSplineTransformInterpolator(NiBSplineData* data, uint32_t translation, uint32_t rotation, uint32_t scale,
                                 NiBSplineBasisData* basis);

  bool TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool GivesTransform() const override { return true; }
  uint16_t ChannelCount() const override { return 3; }
  uint32_t ChannelDimension(uint16_t channel) const override;
  bool IsChannelPosed(uint16_t channel) const override;
  uint32_t ControlPointHandle(uint16_t channel) const override { return channel < 3 ? m_auiHandles[channel] : INVALID_HANDLE; }
  void SetControlPointHandle(uint32_t handle, uint16_t channel) override {
    if (channel < 3) m_auiHandles[channel] = handle;
  }
  const NiQuatTransform& GetValue() const { return m_kValue; }
  void SetPoseValue(const NiQuatTransform& value) { m_kValue = value; }

protected:
  NiQuatTransform m_kValue;
  uint32_t m_auiHandles[3] = {INVALID_HANDLE, INVALID_HANDLE, INVALID_HANDLE};
};

// Point, float and colour: one channel of a fixed dimension.
template <class V, uint32_t Dimension>
class NiBSplineValueInterpolator : public NiBSplineInterpolator {
public:
  uint32_t ChannelDimension(uint16_t channel) const override { return channel == 0 ? Dimension : 0u; }
  uint32_t ControlPointHandle(uint16_t channel) const override { return channel == 0 ? m_uiHandle : INVALID_HANDLE; }
  void SetControlPointHandle(uint32_t handle, uint16_t channel) override {
    if (channel == 0) m_uiHandle = handle;
  }
  const V& GetValue() const { return m_kValue; }
  void SetPoseValue(const V& value) { m_kValue = value; }

protected:
  NiBSplineValueInterpolator() = default;
  NiBSplineValueInterpolator(NiBSplineData* data, uint32_t handle, NiBSplineBasisData* basis)
      : NiBSplineInterpolator(data, basis), m_uiHandle(handle) {}
  // Steps 1-3 of every value class: the cached value at the time (always true).
  bool ValueAt(float time, V& out);

  V m_kValue{};
  uint32_t m_uiHandle = INVALID_HANDLE;
};

class NiBSplinePoint3Interpolator : public NiBSplineValueInterpolator<GePoint3, 3> {
  NiDeclareRTTI;
  NiDeclareCreate(NiBSplinePoint3Interpolator);
  NiDeclareClone(NiBSplinePoint3Interpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBSplinePoint3Interpolator() = default;
  NiBSplinePoint3Interpolator(NiBSplineData* data, uint32_t handle, NiBSplineBasisData* basis)
      : NiBSplineValueInterpolator(data, handle, basis) {}
  bool Point3At(float time, NiObjectNET* target, GePoint3& value) override { return ValueAt(time, value); }
  bool GivesPoint3() const override { return true; }
};

class NiBSplineFloatInterpolator : public NiBSplineValueInterpolator<float, 1> {
  NiDeclareRTTI;
  NiDeclareCreate(NiBSplineFloatInterpolator);
  NiDeclareClone(NiBSplineFloatInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBSplineFloatInterpolator() = default;
  NiBSplineFloatInterpolator(NiBSplineData* data, uint32_t handle, NiBSplineBasisData* basis)
      : NiBSplineValueInterpolator(data, handle, basis) {}
  bool FloatAt(float time, NiObjectNET* target, float& value) override { return ValueAt(time, value); }
  bool GivesFloat() const override { return true; }
};

class NiBSplineColorInterpolator : public NiBSplineValueInterpolator<GeColor, 4> {
  NiDeclareRTTI;
  NiDeclareCreate(NiBSplineColorInterpolator);
  NiDeclareClone(NiBSplineColorInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBSplineColorInterpolator() { m_kValue = GeColor{0.0f, 0.0f, 0.0f, 0.0f}; }
  NiBSplineColorInterpolator(NiBSplineData* data, uint32_t handle, NiBSplineBasisData* basis)
      : NiBSplineValueInterpolator(data, handle, basis) {
    m_kValue = GeColor{0.0f, 0.0f, 0.0f, 0.0f};
  }
  bool ColorAt(float time, NiObjectNET* target, GeColor& value) override { return ValueAt(time, value); }
  bool GivesColor() const override { return true; }
};

// The compact forms: per channel an offset and a half range (initially 3.4028235e38).
class NiBSplineCompTransformInterpolator : public NiBSplineTransformInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBSplineCompTransformInterpolator);
  NiDeclareClone(NiBSplineCompTransformInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBSplineCompTransformInterpolator() = default;
  NiBSplineCompTransformInterpolator(NiBSplineData* data, uint32_t translation, uint32_t rotation, uint32_t scale,
                                     NiBSplineBasisData* basis)
      : NiBSplineTransformInterpolator(data, translation, rotation, scale, basis) {}
  bool UsesCompactControlPoints() const override { return true; }
  void SetCompactRange(uint16_t channel, float offset, float halfRange) {
    if (channel >= 3) return;
    m_afOffset[channel] = offset;
    m_afHalfRange[channel] = halfRange;
    ForgetLastTime();
  }

protected:
  void CompactRange(uint16_t channel, float& offset, float& halfRange) const override;

  float m_afOffset[3] = {UNSET_START, UNSET_START, UNSET_START};
  float m_afHalfRange[3] = {UNSET_START, UNSET_START, UNSET_START};
};

#define NI_BSPLINE_COMPACT_CLASS(Name, Base)                                                         \
  class Name : public Base {                                                                         \
    NiDeclareRTTI;                                                                                   \
    NiDeclareCreate(Name);                                                                           \
    NiDeclareClone(Name);                                                                            \
    NiDeclareStream;                                                                                 \
    NiDeclareViewerStrings;                                                                          \
                                                                                                     \
  public:                                                                                            \
    Name() = default;                                                                                \
    Name(NiBSplineData* data, uint32_t handle, NiBSplineBasisData* basis) : Base(data, handle, basis) {} \
    bool UsesCompactControlPoints() const override { return true; }                                  \
    void SetCompactRange(float offset, float halfRange) {                                            \
      m_fOffset = offset;                                                                            \
      m_fHalfRange = halfRange;                                                                      \
      ForgetLastTime();                                                                              \
    }                                                                                                \
                                                                                                     \
  protected:                                                                                         \
    void CompactRange(uint16_t, float& offset, float& halfRange) const override {                   \
      offset = m_fOffset;                                                                            \
      halfRange = m_fHalfRange;                                                                      \
    }                                                                                                \
    float m_fOffset = UNSET_START;                                                                   \
    float m_fHalfRange = UNSET_START;                                                                \
  };

NI_BSPLINE_COMPACT_CLASS(NiBSplineCompPoint3Interpolator, NiBSplinePoint3Interpolator)
NI_BSPLINE_COMPACT_CLASS(NiBSplineCompFloatInterpolator, NiBSplineFloatInterpolator)
NI_BSPLINE_COMPACT_CLASS(NiBSplineCompColorInterpolator, NiBSplineColorInterpolator)
#undef NI_BSPLINE_COMPACT_CLASS
