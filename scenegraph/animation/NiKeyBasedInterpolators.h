// The seven key-based interpolators: float, point, rotation, colour, bool and bool timeline
// from one channel each, and the transform from three. Each holds a cached value (its pose
// without keys), its data object and one last-key index per channel. NIF blocks: the value
// and a link to the data object ("NiFloatInterpolator" … "NiTransformInterpolator").
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiInterpolator.h"

// What one channel holds, for the single-channel classes.
struct NiFloatChannel {
  using Value = float;
  using Data = NiFloatData;
  using Key = FloatKey;
  static constexpr AnimKey::KeyContent kContent = AnimKey::FLOATCONTENT;
};
struct NiPoint3Channel {
  using Value = GePoint3;
  using Data = NiPosData;
  using Key = Point3Key;
  static constexpr AnimKey::KeyContent kContent = AnimKey::POINT3CONTENT;
};
struct NiQuaternionChannel {
  using Value = NiQuat;
  using Data = NiRotData;
  using Key = QuatKey;
  static constexpr AnimKey::KeyContent kContent = AnimKey::QUATCONTENT;
};
struct NiColorChannel {
  using Value = GeColor;
  using Data = NiColorData;
  using Key = ColorKey;
  static constexpr AnimKey::KeyContent kContent = AnimKey::COLORCONTENT;
};
// Value 0 false, 1 true, NI_INVALID_BOOL invalid.
struct NiBoolChannel {
  using Value = uint8_t;
  using Data = NiBoolData;
  using Key = BoolKey;
  static constexpr AnimKey::KeyContent kContent = AnimKey::BOOLCONTENT;
};

// What the single-channel classes share: channel access, folding, spans, streaming,
// comparison, cloning and debug texts. (Not a class of the engine's own: each class's
// record names NiKeyBasedInterpolator as its base.) Defined for the five channels above.
template <class Channel>
class NiSingleChannelInterpolator : public NiKeyBasedInterpolator {
public:
  using Value = typename Channel::Value;
  using Data = typename Channel::Data;
  using Key = typename Channel::Key;

  // The channel operations answer for channel 0 whatever the number asked.
  uint16_t ChannelCount() const override { return 1; }
  uint32_t ChannelKeyCount(uint16_t channel) const override;
  AnimKey::KeyType ChannelKeyType(uint16_t channel) const override;
  AnimKey::KeyContent ChannelContent(uint16_t channel) const override { return Channel::kContent; }
  AnimKey* ChannelKeys(uint16_t channel) const override;
  uint8_t ChannelKeyStride(uint16_t channel) const override;
  // No data object and a valid value (a data object without keys gives false).
  bool IsChannelPosed(uint16_t channel) const override;

  void FoldConstantKeys() override;
  void KeyTimeSpan(float& begin, float& end) const override;
  void EnsureKeysAtSpan(float begin, float end) override;
  NiPointer<NiInterpolator> CopyForSpan(float begin, float end) override;

  void LoadBinary(NiNifStream& stream) override;
  void LinkObject(NiNifStream& stream) override;
  bool RegisterStreamables(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerTextArray* strings) override;
  void ProcessClone(NiCloningProcess& process) override;

  // The cached value: the pose, or the last value evaluated.
  const Value& GetValue() const { return m_kValue; }
  Data* GetData() const { return m_spData; }
  uint32_t GetLastIndex() const { return m_uiLastIdx; }
  // Drops the data object and makes the value the pose.
  void SetPoseValue(const Value& pose);

protected:
  NiSingleChannelInterpolator();
  explicit NiSingleChannelInterpolator(Data* data);
  explicit NiSingleChannelInterpolator(const Value& pose);

  // The value at `time` in the cached value: true when it is valid. `out` is written on
  // the same-time path and on success only.
  bool ValueAt(float time, Value& out);
  // Replaces the data object; indices and the last answer start again.
  void ReplaceData(Data* data);
  void CopyMembers(NiSingleChannelInterpolator* dest, NiCloningProcess& process);

  Value m_kValue;
  NiPointer<Data> m_spData;
  uint32_t m_uiLastIdx = 0;
};

extern template class NiSingleChannelInterpolator<NiFloatChannel>;
extern template class NiSingleChannelInterpolator<NiPoint3Channel>;
extern template class NiSingleChannelInterpolator<NiQuaternionChannel>;
extern template class NiSingleChannelInterpolator<NiColorChannel>;
extern template class NiSingleChannelInterpolator<NiBoolChannel>;

class NiFloatInterpolator : public NiSingleChannelInterpolator<NiFloatChannel> {
  NiDeclareRTTI;
  NiDeclareCreate(NiFloatInterpolator);

public:
  NiFloatInterpolator() = default;
  explicit NiFloatInterpolator(NiFloatData* data) : NiSingleChannelInterpolator(data) {}
  explicit NiFloatInterpolator(float pose) : NiSingleChannelInterpolator(pose) {}

  bool FloatAt(float time, NiObjectNET* target, float& value) override;
  bool GivesFloat() const override { return true; }
  // Count 0 empties the data object's keys; otherwise the keys go to the data object (made
  // when there is none), whose previous array is released, and the index starts at 0.
  void SetKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type);
  NiObject* CreateClone(NiCloningProcess& process) override;
};

class NiPoint3Interpolator : public NiSingleChannelInterpolator<NiPoint3Channel> {
  NiDeclareRTTI;
  NiDeclareCreate(NiPoint3Interpolator);

public:
  NiPoint3Interpolator() = default;
  explicit NiPoint3Interpolator(NiPosData* data) : NiSingleChannelInterpolator(data) {}
  explicit NiPoint3Interpolator(const GePoint3& pose) : NiSingleChannelInterpolator(pose) {}

  bool Point3At(float time, NiObjectNET* target, GePoint3& value) override;
  bool GivesPoint3() const override { return true; }
  // As NiFloatInterpolator::SetKeys.
  void SetKeys(Point3Key* keys, uint32_t count, AnimKey::KeyType type);
  NiObject* CreateClone(NiCloningProcess& process) override;
};

class NiQuaternionInterpolator : public NiSingleChannelInterpolator<NiQuaternionChannel> {
  NiDeclareRTTI;
  NiDeclareCreate(NiQuaternionInterpolator);

public:
  NiQuaternionInterpolator() = default;
  explicit NiQuaternionInterpolator(NiRotData* data) : NiSingleChannelInterpolator(data) {}

  bool QuaternionAt(float time, NiObjectNET* target, NiQuat& value) override;
  bool GivesQuaternion() const override { return true; }
  NiObject* CreateClone(NiCloningProcess& process) override;
};

class NiColorInterpolator : public NiSingleChannelInterpolator<NiColorChannel> {
  NiDeclareRTTI;
  NiDeclareCreate(NiColorInterpolator);

public:
  NiColorInterpolator() = default;
  explicit NiColorInterpolator(NiColorData* data) : NiSingleChannelInterpolator(data) {}
  explicit NiColorInterpolator(const GeColor& pose) : NiSingleChannelInterpolator(pose) {}

  bool ColorAt(float time, NiObjectNET* target, GeColor& value) override;
  bool GivesColor() const override { return true; }
  NiObject* CreateClone(NiCloningProcess& process) override;
};

class NiBoolInterpolator : public NiSingleChannelInterpolator<NiBoolChannel> {
  NiDeclareRTTI;
  NiDeclareCreate(NiBoolInterpolator);

public:
  NiBoolInterpolator() = default;
  explicit NiBoolInterpolator(NiBoolData* data) : NiSingleChannelInterpolator(data) {}
  explicit NiBoolInterpolator(bool pose) : NiSingleChannelInterpolator(uint8_t(pose ? 1 : 0)) {}

  // Writes false on failure.
  bool BoolAt(float time, NiObjectNET* target, bool& value) override;
  bool GivesBool() const override { return true; }
  void SetPoseValue(bool pose) { NiSingleChannelInterpolator::SetPoseValue(uint8_t(pose ? 1 : 0)); }
  // The data's key array, or null with count, type and stride 0 without data.
  BoolKey* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& stride) const;
  NiObject* CreateClone(NiCloningProcess& process) override;
};

// Reports a brief change of state between two calls: a key of the opposite value passed
// since the previous call (also across a wrap to the start) is reported once.
class NiBoolTimelineInterpolator : public NiBoolInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBoolTimelineInterpolator);

public:
  NiBoolTimelineInterpolator() = default;
  explicit NiBoolTimelineInterpolator(NiBoolData* data) : NiBoolInterpolator(data) {}
  explicit NiBoolTimelineInterpolator(bool pose) : NiBoolInterpolator(pose) {}

  bool BoolAt(float time, NiObjectNET* target, bool& value) override;
  void GetViewerStrings(NiViewerTextArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

private:
  uint32_t m_uiPreviousIdx = 0;
  uint8_t m_ucPreviousValue = 0;
};

// Translation from the position keys, rotation from the rotation keys (Euler arrays too),
// scale from the scale keys; a part without keys keeps its pose.
class NiTransformInterpolator : public NiKeyBasedInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiTransformInterpolator);
  NiDeclareClone(NiTransformInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  enum Channel : uint16_t { POSITION = 0, ROTATION = 1, SCALE = 2 };

  NiTransformInterpolator() = default;
  explicit NiTransformInterpolator(NiTransformData* data) : m_spData(data) {}
  explicit NiTransformInterpolator(const NiQuatTransform& pose) : m_kValue(pose) {}

  // Writes the cached value in every case.
  bool TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool GivesTransform() const override { return true; }

  uint16_t ChannelCount() const override { return 3; }
  uint32_t ChannelKeyCount(uint16_t channel) const override;
  AnimKey::KeyType ChannelKeyType(uint16_t channel) const override;
  AnimKey::KeyContent ChannelContent(uint16_t channel) const override;
  AnimKey* ChannelKeys(uint16_t channel) const override;
  uint8_t ChannelKeyStride(uint16_t channel) const override;
  bool IsChannelPosed(uint16_t channel) const override;

  void FoldConstantKeys() override;
  void KeyTimeSpan(float& begin, float& end) const override;
  void EnsureKeysAtSpan(float begin, float end) override;
  NiPointer<NiInterpolator> CopyForSpan(float begin, float end) override;
  void ProcessClone(NiCloningProcess& process) override;

  const NiQuatTransform& GetValue() const { return m_kValue; }
  NiTransformData* GetData() const { return m_spData; }
  // Replaces the data object; the three indices start again at 0.
  void SetData(NiTransformData* data);
  // Each valid part (rotation, scale, translation) becomes the pose of its part and loses
  // its keys in the data object; invalid parts are left alone.
  void SetPoseValue(const NiQuatTransform& pose);
  uint32_t GetLastTranslateIndex() const { return m_uiLastTransIdx; }
  uint32_t GetLastRotateIndex() const { return m_uiLastRotIdx; }
  uint32_t GetLastScaleIndex() const { return m_uiLastScaleIdx; }

private:
  NiQuatTransform m_kValue;
  NiPointer<NiTransformData> m_spData;
  uint32_t m_uiLastTransIdx = 0;
  uint32_t m_uiLastRotIdx = 0;
  uint32_t m_uiLastScaleIdx = 0;
};
