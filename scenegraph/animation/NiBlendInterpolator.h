// Blend interpolators mix the values of several interpolators, each in an item slot with a
// weight, a priority and an ease factor; one class per value kind. NIF blocks
// "NiBlendTransformInterpolator" … "NiBlendBoolInterpolator": flags, array size, threshold,
// then (unless manager-controlled) the counts, priorities, cached sums, items and the single
// interpolator; the member's cached value follows.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/animation/NiInterpolator.h"

class NiBlendInterpolator : public NiInterpolator {
  NiDeclareRTTI;
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  enum : uint8_t { MANAGER_CONTROLLED_MASK = 0x01, ONLY_USE_HIGHEST_WEIGHT_MASK = 0x02, WEIGHTS_STALE_MASK = 0x04 };
  // "No slot": AddItem's failure and the single index when not exactly one item is held.
  static constexpr uint8_t INVALID_INDEX = 255;
  static constexpr int8_t NO_PRIORITY = -128;
  // Growth step of the item arrays.
  static uint8_t ms_ucArrayGrowBy;

  struct Item {
    NiPointer<NiInterpolator> m_spInterpolator;  // null: a free slot
    float m_fWeight = 0.0f;
    float m_fNormalizedWeight = 0.0f;
    int8_t m_cPriority = 0;
    float m_fEaseSpinner = 0.0f;
    float m_fUpdateTime = NI_INVALID_FLOAT;
  };

  // The slot index, INVALID_INDEX when no slot could be made (at most 255 slots, 0-254).
  virtual uint8_t AddItem(NiInterpolator* interpolator, float weight, int8_t priority, float ease);
  // The slot's interpolator; a free or missing slot is ignored (null).
  virtual NiPointer<NiInterpolator> RemoveItem(uint8_t index);
  // Whether the interpolator gives this blend's value kind.
  virtual bool AcceptsInterpolator(NiInterpolator* interpolator) const = 0;
  virtual bool GrowItems();

  void FoldConstantKeys() override;
  void EnsureKeysAtSpan(float begin, float end) override;
  void ProcessClone(NiCloningProcess& process) override;

  // The single index with one item; else the slot with the largest normalised weight above 0
  // (first on ties); INVALID_INDEX when none.
  uint8_t HighestWeightedIndex() const;
  // Recomputes the normalised weights when they are stale.
  void NormalizeWeights();

  // Item access for the sequences; the weight and ease setters mark the weights stale.
  uint8_t GetArraySize() const { return m_ucArraySize; }
  uint8_t GetInterpCount() const { return m_ucInterpCount; }
  uint8_t GetSingleIdx() const { return m_ucSingleIdx; }
  NiInterpolator* GetSingleInterpolator() const { return m_pkSingleInterpolator; }
  float GetSingleTime() const { return m_fSingleTime; }
  int8_t GetHighPriority() const { return m_cHighPriority; }
  int8_t GetNextHighPriority() const { return m_cNextHighPriority; }
  const Item* GetItem(uint8_t index) const { return index < m_ucArraySize ? &m_kItems[index] : nullptr; }
  NiInterpolator* GetInterpolator(uint8_t index) const;
  float GetNormalizedWeight(uint8_t index) const;
  void SetWeight(uint8_t index, float weight);
  void SetEaseSpinner(uint8_t index, float ease);
  // The item's sampling time; the single item's is also the single time.
  void SetTime(uint8_t index, float time);

  bool GetManagerControlled() const { return (m_uFlags & MANAGER_CONTROLLED_MASK) != 0; }
  void SetManagerControlled(bool on) { SetFlag(MANAGER_CONTROLLED_MASK, on); }
  bool GetOnlyUseHighestWeight() const { return (m_uFlags & ONLY_USE_HIGHEST_WEIGHT_MASK) != 0; }
  void SetOnlyUseHighestWeight(bool on);
  float GetWeightThreshold() const { return m_fWeightThreshold; }
  void SetWeightThreshold(float threshold);
  uint8_t GetFlags() const { return m_uFlags; }

protected:
  NiBlendInterpolator() = default;
  NiBlendInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize);

  void SetFlag(uint8_t bit, bool on) { m_uFlags = uint8_t(on ? (m_uFlags | bit) : (m_uFlags & ~bit)); }
  void MarkStale();
  void FeedPriority(int8_t priority);
  // The sampling time of a slot and of the single item for a request at `time`.
  float ItemTime(uint8_t index, float time) const {
    return GetManagerControlled() ? m_kItems[index].m_fUpdateTime : time;
  }
  float SingleTime(float time) const { return GetManagerControlled() ? m_fSingleTime : time; }
  // Whether slot i takes part in a blend.
  bool Contributes(uint8_t index) const {
    return m_kItems[index].m_spInterpolator && m_kItems[index].m_fNormalizedWeight > 0.0f;
  }
  // Member parts of loading: the base part read a file of this version.
  static bool IsOldLayout(const NiNifStream& stream);
  // Called when the array grows or is read, so members keep per-slot arrays in step.
  virtual void OnArraySize() {}
  void CopyMembers(NiBlendInterpolator* dest, NiCloningProcess& process);

  uint8_t m_uFlags = 0;
  uint8_t m_ucArraySize = 0;
  uint8_t m_ucInterpCount = 0;
  uint8_t m_ucSingleIdx = INVALID_INDEX;
  int8_t m_cHighPriority = NO_PRIORITY;
  int8_t m_cNextHighPriority = NO_PRIORITY;
  std::vector<Item> m_kItems;
  NiInterpolator* m_pkSingleInterpolator = nullptr;
  float m_fWeightThreshold = 0.0f;
  float m_fSingleTime = NI_INVALID_FLOAT;
  float m_fHighSumOfWeights = NI_INVALID_FLOAT;
  float m_fNextHighSumOfWeights = NI_INVALID_FLOAT;
  float m_fHighEaseSpinner = NI_INVALID_FLOAT;

private:
  void LoadOldLayout(NiNifStream& stream);
  void LoadCurrentLayout(NiNifStream& stream);
  // Count, single index and single interpolator agree with the items read.
  void CheckLoadedItems(NiNifStream& stream);
};

using NiBlendInterpolatorPtr = NiPointer<NiBlendInterpolator>;

class NiBlendTransformInterpolator : public NiBlendInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBlendTransformInterpolator);
  NiDeclareClone(NiBlendTransformInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBlendTransformInterpolator() = default;
  NiBlendTransformInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize = 2)
      : NiBlendInterpolator(managerControlled, weightThreshold, arraySize) {}

  bool TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool GivesTransform() const override { return true; }
  bool AcceptsInterpolator(NiInterpolator* interpolator) const override;
};

class NiBlendQuaternionInterpolator : public NiBlendInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBlendQuaternionInterpolator);
  NiDeclareClone(NiBlendQuaternionInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBlendQuaternionInterpolator();
  NiBlendQuaternionInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize = 2);

  bool QuaternionAt(float time, NiObjectNET* target, NiQuat& value) override;
  bool GivesQuaternion() const override { return true; }
  bool AcceptsInterpolator(NiInterpolator* interpolator) const override;
  const NiQuat& GetValue() const { return m_kQuaternionValue; }

private:
  NiQuat m_kQuaternionValue;
};

class NiBlendPoint3Interpolator : public NiBlendInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBlendPoint3Interpolator);
  NiDeclareClone(NiBlendPoint3Interpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBlendPoint3Interpolator();
  NiBlendPoint3Interpolator(bool managerControlled, float weightThreshold, uint8_t arraySize = 2);

  bool Point3At(float time, NiObjectNET* target, GePoint3& value) override;
  bool GivesPoint3() const override { return true; }
  bool AcceptsInterpolator(NiInterpolator* interpolator) const override;
  const GePoint3& GetValue() const { return m_kPoint3Value; }
  bool IsValueValid() const { return m_bValidValue != 0; }

private:
  GePoint3 m_kPoint3Value;
  uint8_t m_bValidValue = 0;
};

class NiBlendFloatInterpolator : public NiBlendInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBlendFloatInterpolator);
  NiDeclareClone(NiBlendFloatInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBlendFloatInterpolator() = default;
  NiBlendFloatInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize = 2)
      : NiBlendInterpolator(managerControlled, weightThreshold, arraySize) {}

  bool FloatAt(float time, NiObjectNET* target, float& value) override;
  bool GivesFloat() const override { return true; }
  bool AcceptsInterpolator(NiInterpolator* interpolator) const override;
  float GetValue() const { return m_fFloatValue; }

private:
  float m_fFloatValue = NI_INVALID_FLOAT;
};

class NiBlendColorInterpolator : public NiBlendInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBlendColorInterpolator);
  NiDeclareClone(NiBlendColorInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBlendColorInterpolator();
  NiBlendColorInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize = 2);

  bool ColorAt(float time, NiObjectNET* target, GeColor& value) override;
  bool GivesColor() const override { return true; }
  bool AcceptsInterpolator(NiInterpolator* interpolator) const override;
  const GeColor& GetValue() const { return m_kColorValue; }
  bool IsValueValid() const { return m_bValidValue != 0; }

private:
  GeColor m_kColorValue;
  uint8_t m_bValidValue = 0;
};

class NiBlendBoolInterpolator : public NiBlendInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBlendBoolInterpolator);
  NiDeclareClone(NiBlendBoolInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiBlendBoolInterpolator() = default;
  NiBlendBoolInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize = 2)
      : NiBlendInterpolator(managerControlled, weightThreshold, arraySize) {}

  bool BoolAt(float time, NiObjectNET* target, bool& value) override;
  bool GivesBool() const override { return true; }
  bool AcceptsInterpolator(NiInterpolator* interpolator) const override;
  // 0 false, 1 true, NI_INVALID_BOOL no value.
  uint8_t GetValue() const { return m_bBoolValue; }

private:
  uint8_t m_bBoolValue = NI_INVALID_BOOL;
};

// Accumulates the motion of a cumulative model's root: looping clips carry the root forward
// at every wrap, and items joining or leaving keep the root where it stands. NIF block
// "NiBlendAccumTransformInterpolator": the base part, one record per slot (last value, last
// step, reference frame), then the accumulated transform.
class NiBlendAccumTransformInterpolator : public NiBlendInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiBlendAccumTransformInterpolator);
  NiDeclareClone(NiBlendAccumTransformInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  struct AccumRecord {
    float m_fLastTime = NI_INVALID_FLOAT;
    NiQuatTransform m_kLastValue;
    NiQuatTransform m_kDeltaValue;
    GeMatrix3 m_kRefFrame;  // identity
  };

  NiBlendAccumTransformInterpolator() = default;
  NiBlendAccumTransformInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize = 2);

  uint8_t AddItem(NiInterpolator* interpolator, float weight, int8_t priority, float ease) override;
  NiPointer<NiInterpolator> RemoveItem(uint8_t index) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator) const override;

  bool TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool GivesTransform() const override { return true; }
  // False while nothing has accumulated; with one item the accumulation times its last value.
  bool GetAccumulatedTransform(NiQuatTransform& value) const;

  const NiQuatTransform& GetAccumulation() const { return m_kAccumulatedTransform; }
  const AccumRecord* GetRecord(uint8_t index) const { return index < m_kRecords.size() ? &m_kRecords[index] : nullptr; }
  bool GetRestart() const { return m_bReset != 0; }

protected:
  void OnArraySize() override { m_kRecords.resize(m_ucArraySize); }

private:
  bool SingleTransform(float time, NiObjectNET* target, NiQuatTransform& value);
  bool BlendTransforms(float time, NiObjectNET* target, NiQuatTransform& value);
  void UpdateRecord(uint8_t index, float time, NiObjectNET* target);

  NiQuatTransform m_kAccumulatedTransform;
  std::vector<AccumRecord> m_kRecords;
  uint8_t m_bReset = 0;
};
