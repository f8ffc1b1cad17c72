// Animation data objects: the shareable, streamable owners of key arrays. Five classes hold
// one channel of one key content, NiTransformData a rotation, a position and a scale
// channel. A channel is stored as its key count, key type and keys (NIF blocks "NiFloatData",
// "NiPosData", "NiRotData", "NiColorData", "NiBoolData"/"NiVisData" and
// "NiTransformData"/"NiKeyframeData"). Clones share data objects.
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/core/object/NiObject.h"

// One owned key array with its count, type and stride. Whenever the array is null the
// count, type and size are zero; when it is set the count is at least 1.
class NiKeyChannel {
public:
  explicit NiKeyChannel(AnimKey::KeyContent content) : m_eContent(content) {}
  ~NiKeyChannel() { Release(); }
  NiKeyChannel(const NiKeyChannel&) = delete;
  NiKeyChannel& operator=(const NiKeyChannel&) = delete;

  AnimKey::KeyContent GetContent() const { return m_eContent; }
  AnimKey* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    count = m_uiNumKeys;
    type = m_eType;
    size = m_ucKeySize;
    return m_pkKeys;
  }
  uint32_t GetNumKeys() const { return m_uiNumKeys; }
  AnimKey::KeyType GetKeyType() const { return m_eType; }
  uint8_t GetKeySize() const { return m_ucKeySize; }

  // Frees the array (an Euler array with its axes) and empties the channel.
  void Release();
  // Release, then Set. Handing back the array the channel holds keeps it.
  void Replace(AnimKey* keys, uint32_t count, AnimKey::KeyType type);
  // Takes the array without freeing the current one (the caller answers for that). No
  // array, a count of 0 or a pair that is no kind leaves the channel empty.
  void Set(AnimKey* keys, uint32_t count, AnimKey::KeyType type);
  // Keys exactly at begin and end.
  void EnsureBoundaryKeys(float begin, float end);
  // This channel's keys in [begin, end], re-timed by -begin, into `dest`.
  void CopyRangeInto(NiKeyChannel& dest, float begin, float end) const;

  // Count, then type and keys when there are keys; the kind's derived values are computed.
  // `typeStored` false: the file carries no type, which is then `implied`. A pair that is
  // no kind fails the load as corrupt.
  void Load(NiNifStream& stream, bool typeStored = true, AnimKey::KeyType implied = AnimKey::NOKEY);
  void Save(NiNifStream& stream) const;
  bool SameShape(const NiKeyChannel& other) const;
  bool SameKeys(const NiKeyChannel& other) const;

private:
  const AnimKey::KeyContent m_eContent;
  uint32_t m_uiNumKeys = 0;
  AnimKey* m_pkKeys = nullptr;
  AnimKey::KeyType m_eType = AnimKey::NOKEY;
  uint8_t m_ucKeySize = 0;
};

// What the single-channel classes share: streaming, comparison and debug texts of one
// channel. (Not a class of the engine's own: each data class's record names NiObject as
// its base.)
class NiSingleKeyData : public NiObject {
public:
  uint32_t GetNumKeys() const { return m_kChannel.GetNumKeys(); }
  AnimKey::KeyType GetKeyType() const { return m_kChannel.GetKeyType(); }
  uint8_t GetKeySize() const { return m_kChannel.GetKeySize(); }
  const NiKeyChannel& GetChannel() const { return m_kChannel; }

  void LoadBinary(NiNifStream& stream) override;
  void LinkObject(NiNifStream& stream) override;
  bool RegisterStreamables(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerTextArray* strings) override;

protected:
  explicit NiSingleKeyData(AnimKey::KeyContent content) : m_kChannel(content) {}
  // Whether the file stores the channel's key type (else it is HOLDKEY).
  virtual bool StoresKeyType(const NiNifStream& stream) const;
  // A copy through the stream whose channel holds this one's keys in [begin, end].
  NiPointer<NiObject> CopyRangeOf(float begin, float end);

  NiKeyChannel m_kChannel;
};

class NiFloatData : public NiSingleKeyData {
  NiDeclareRTTI;
  NiDeclareCreate(NiFloatData);

public:
  NiFloatData() : NiSingleKeyData(AnimKey::FLOATCONTENT) {}
  FloatKey* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    return static_cast<FloatKey*>(m_kChannel.GetKeys(count, type, size));
  }
  // Type NOKEY leaves the channel empty and the array with the caller.
  void ReplaceKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type);
  void SetKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type);
  void EnsureBoundaryKeys(float begin, float end) { m_kChannel.EnsureBoundaryKeys(begin, end); }
  NiPointer<NiFloatData> CopyRange(float begin, float end);
};

class NiPosData : public NiSingleKeyData {
  NiDeclareRTTI;
  NiDeclareCreate(NiPosData);

public:
  NiPosData() : NiSingleKeyData(AnimKey::POINT3CONTENT) {}
  Point3Key* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    return static_cast<Point3Key*>(m_kChannel.GetKeys(count, type, size));
  }
  void ReplaceKeys(Point3Key* keys, uint32_t count, AnimKey::KeyType type) { m_kChannel.Replace(keys, count, type); }
  void SetKeys(Point3Key* keys, uint32_t count, AnimKey::KeyType type) { m_kChannel.Set(keys, count, type); }
  void EnsureBoundaryKeys(float begin, float end) { m_kChannel.EnsureBoundaryKeys(begin, end); }
  NiPointer<NiPosData> CopyRange(float begin, float end);
};

class NiRotData : public NiSingleKeyData {
  NiDeclareRTTI;
  NiDeclareCreate(NiRotData);

public:
  NiRotData() : NiSingleKeyData(AnimKey::QUATCONTENT) {}
  QuatKey* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    return static_cast<QuatKey*>(m_kChannel.GetKeys(count, type, size));
  }
  void ReplaceKeys(QuatKey* keys, uint32_t count, AnimKey::KeyType type) { m_kChannel.Replace(keys, count, type); }
  // The rotation interpolator's boundary keys, stored back in place.
  void EnsureBoundaryKeys(float begin, float end) { m_kChannel.EnsureBoundaryKeys(begin, end); }
  NiPointer<NiRotData> CopyRange(float begin, float end);
};

class NiColorData : public NiSingleKeyData {
  NiDeclareRTTI;
  NiDeclareCreate(NiColorData);

public:
  NiColorData() : NiSingleKeyData(AnimKey::COLORCONTENT) {}
  ColorKey* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    return static_cast<ColorKey*>(m_kChannel.GetKeys(count, type, size));
  }
  void ReplaceKeys(ColorKey* keys, uint32_t count, AnimKey::KeyType type) { m_kChannel.Replace(keys, count, type); }
  void EnsureBoundaryKeys(float begin, float end) { m_kChannel.EnsureBoundaryKeys(begin, end); }
  NiPointer<NiColorData> CopyRange(float begin, float end);
};

// Also made for "NiVisData" blocks.
class NiBoolData : public NiSingleKeyData {
  NiDeclareRTTI;
  NiDeclareCreate(NiBoolData);

public:
  NiBoolData() : NiSingleKeyData(AnimKey::BOOLCONTENT) {}
  BoolKey* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    return static_cast<BoolKey*>(m_kChannel.GetKeys(count, type, size));
  }
  void ReplaceKeys(BoolKey* keys, uint32_t count, AnimKey::KeyType type) { m_kChannel.Replace(keys, count, type); }
  // The bool interpolators' boundary keys, stored back in place.
  void EnsureBoundaryKeys(float begin, float end) { m_kChannel.EnsureBoundaryKeys(begin, end); }
  NiPointer<NiBoolData> CopyRange(float begin, float end);

protected:
  // Files before 10.1.0.104 store no type: their keys hold (HOLDKEY).
  bool StoresKeyType(const NiNifStream& stream) const override;
};

// Rotation, position and scale channels. Also made for "NiKeyframeData" blocks.
class NiTransformData : public NiObject {
  NiDeclareRTTI;
  NiDeclareCreate(NiTransformData);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiTransformData()
      : m_kRotation(AnimKey::QUATCONTENT), m_kPosition(AnimKey::POINT3CONTENT), m_kScale(AnimKey::FLOATCONTENT) {}

  QuatKey* GetRotationKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    return static_cast<QuatKey*>(m_kRotation.GetKeys(count, type, size));
  }
  Point3Key* GetPositionKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    return static_cast<Point3Key*>(m_kPosition.GetKeys(count, type, size));
  }
  FloatKey* GetScaleKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
    return static_cast<FloatKey*>(m_kScale.GetKeys(count, type, size));
  }
  uint32_t GetNumRotKeys() const { return m_kRotation.GetNumKeys(); }
  uint32_t GetNumPosKeys() const { return m_kPosition.GetNumKeys(); }
  uint32_t GetNumScaleKeys() const { return m_kScale.GetNumKeys(); }

  void ReplaceRotationKeys(QuatKey* keys, uint32_t count, AnimKey::KeyType type) { m_kRotation.Replace(keys, count, type); }
  void ReplacePositionKeys(Point3Key* keys, uint32_t count, AnimKey::KeyType type) { m_kPosition.Replace(keys, count, type); }
  void ReplaceScaleKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type) { m_kScale.Replace(keys, count, type); }
  void SetPositionKeys(Point3Key* keys, uint32_t count, AnimKey::KeyType type) { m_kPosition.Set(keys, count, type); }
  void SetScaleKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type) { m_kScale.Set(keys, count, type); }
  // Rotation, position, scale: each channel with keys gets keys at begin and end.
  void EnsureBoundaryKeys(float begin, float end);
  NiPointer<NiTransformData> CopyRange(float begin, float end);

private:
  NiKeyChannel m_kRotation;
  NiKeyChannel m_kPosition;
  NiKeyChannel m_kScale;
};
