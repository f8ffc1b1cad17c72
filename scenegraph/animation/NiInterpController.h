// Controllers that ask interpolators for values and write them into their targets: the
// interpolator controller base, the single-interpolator base, the transform controller
// ("NiTransformController", also "NiKeyframeController") and the multi-target transform
// controller ("NiMultiTargetTransformController": a target count and the target links).
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/core/object/NiTimeController.h"

class NiAVObject;
class NiTransformData;

class NiInterpController : public NiTimeController {
  NiDeclareRTTI;
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  // Flag bit 5: sequences feed the controller through a blend interpolator.
  static constexpr uint16_t MANAGER_CONTROLLED_MASK = 0x0020;
  static constexpr uint16_t INVALID_INDEX = 0xFFFF;

  virtual uint16_t InterpolatorCount() const = 0;
  // Empty when the controller has no tags.
  virtual const char* InterpolatorTag(uint16_t index) const { return ""; }
  virtual uint16_t FindInterpolator(const char* tag) const = 0;
  virtual NiInterpolator* InterpolatorAt(uint16_t index) const = 0;
  virtual void ReplaceInterpolator(NiInterpolator* interpolator, uint16_t index) = 0;
  virtual void RecomputeKeyRange() = 0;
  virtual const char* ControllerTag() const { return ""; }
  virtual NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) = 0;
  virtual void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) = 0;
  virtual NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                               float weightThreshold, uint8_t arraySize) = 0;
  virtual void EnsureKeysAtSpan(float begin, float end) = 0;
  virtual bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const = 0;

  bool IsManagerControlled() const { return (m_uFlags & MANAGER_CONTROLLED_MASK) != 0; }
  void SetManagerControlled(bool on) { SetBit(MANAGER_CONTROLLED_MASK, on); }

protected:
  NiInterpController() { SetBit(MANAGER_CONTROLLED_MASK, false); }
  void CopyMembers(NiInterpController* dest, NiCloningProcess& process);
};

// A controller with exactly one interpolator.
class NiSingleInterpController : public NiInterpController {
  NiDeclareRTTI;
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  uint16_t InterpolatorCount() const override { return 1; }
  uint16_t FindInterpolator(const char*) const override { return 0; }
  NiInterpolator* InterpolatorAt(uint16_t) const override { return m_spInterpolator; }
  void ReplaceInterpolator(NiInterpolator* interpolator, uint16_t) override { m_spInterpolator = interpolator; }
  void RecomputeKeyRange() override;
  void EnsureKeysAtSpan(float begin, float end) override;
  virtual bool AcceptsTarget(NiObjectNET* target) const = 0;
  bool HasValidTarget() const override { return AcceptsTarget(m_pkTarget); }
  void ProcessClone(NiCloningProcess& process) override;

  NiInterpolator* GetInterpolator() const { return m_spInterpolator; }
  void SetInterpolator(NiInterpolator* interpolator) { m_spInterpolator = interpolator; }

protected:
  void CopyMembers(NiSingleInterpController* dest, NiCloningProcess& process);
  // The common start of an update: under a manager the scaled time becomes INVALID and
  // every call goes on; otherwise an unchanged time stops it unless the interpolator needs
  // every update. False also without an interpolator.
  bool ReadyForUpdate(float time);

  NiPointer<NiInterpolator> m_spInterpolator;
};

// Writes an object's local translation, rotation and scale.
class NiTransformController : public NiSingleInterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiTransformController);
  NiDeclareClone(NiTransformController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiTransformController() = default;

  void Update(float time) override;
  bool IsTransformController() const override { return true; }
  bool AcceptsTarget(NiObjectNET* target) const override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;

private:
  // Old files: the keyframe data, made into a transform interpolator when linking.
  bool m_bReadsData = false;
};

// Drives the transforms of many objects of one model, one embedded blend per target.
class NiMultiTargetTransformController : public NiInterpController {
  NiDeclareRTTI;
  NiDeclareCreate(NiMultiTargetTransformController);
  NiDeclareClone(NiMultiTargetTransformController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiMultiTargetTransformController() = default;
  explicit NiMultiTargetTransformController(uint16_t targets) { SetTargetCount(targets); }

  // New arrays for `count` targets (none for 0); earlier targets are dropped.
  void SetTargetCount(uint16_t count);
  // The first empty slot, now holding the object (marked as driven by this kind of
  // controller), or 0xFFFF when none is empty.
  uint16_t AddTarget(NiAVObject* object);
  NiAVObject* GetTarget(uint16_t index) const { return index < m_usNumInterps ? m_kTargets[index] : nullptr; }
  uint16_t GetTargetCount() const { return m_usNumInterps; }

  void Update(float time) override;
  bool HasValidTarget() const override;
  uint16_t InterpolatorCount() const override { return m_usNumInterps; }
  const char* InterpolatorTag(uint16_t index) const override;
  uint16_t FindInterpolator(const char* tag) const override;
  NiInterpolator* InterpolatorAt(uint16_t index) const override;
  void ReplaceInterpolator(NiInterpolator*, uint16_t) override {}
  void RecomputeKeyRange() override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator*, uint16_t) override {}
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  void EnsureKeysAtSpan(float begin, float end) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;
  void ProcessClone(NiCloningProcess& process) override;

private:
  // One blend per target, held here so that dropping other references never frees it;
  // targets are plain pointers.
  std::vector<NiPointer<NiBlendTransformInterpolator>> m_kBlends;
  std::vector<NiAVObject*> m_kTargets;
  uint16_t m_usNumInterps = 0;
};

// Flag bits 0-4, frequency, begin and end key time (not the phase).
void CopyControllerTiming(const NiTimeController* from, NiTimeController* to);

// Writes the valid parts of a transform into an object (the scale as its absolute value).
void NiWriteTransform(NiAVObject* object, const NiQuatTransform& value);
