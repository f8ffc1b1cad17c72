// Controllers that write an interpolated value into a named extra data of their target: a
// float, one element or three elements of a float array, or a colour. The extra data is
// found by name when the target is set and after linking, and written through the kept
// reference; extra data of another class than the controller writes is left alone.
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/core/object/NiExtraData.h"

class NiExtraDataController : public NiSingleInterpController {
  NiDeclareRTTI;
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  // Drops the kept extra data and, with a target, looks the name up again (also for the
  // same target).
  void SetTarget(NiObjectNET* target) override;
  void PostLinkObject(NiNifStream& stream) override;
  // A named object that has extra data of the controller's (non-empty) name.
  bool AcceptsTarget(NiObjectNET* target) const override;
  void ProcessClone(NiCloningProcess& process) override;

  const NiInternedString& GetExtraDataName() const { return m_kExtraDataName; }
  void SetExtraDataName(const NiInternedString& name) { m_kExtraDataName = name; }
  NiExtraData* GetExtraData() const { return m_spExtraData; }

protected:
  NiExtraDataController() = default;
  explicit NiExtraDataController(const NiInternedString& name) : m_kExtraDataName(name) {}
  void CopyMembers(NiExtraDataController* dest, NiCloningProcess& process);
  void FindExtraData();
  // Old files: the data link read at load, linked by the classes that had one.
  bool m_bReadsData = false;

  NiInternedString m_kExtraDataName;
  NiPointer<NiExtraData> m_spExtraData;
};

// A NiFloatExtraData's value.
class NiFloatExtraDataController : public NiExtraDataController {
  NiDeclareRTTI;
  NiDeclareCreate(NiFloatExtraDataController);
  NiDeclareClone(NiFloatExtraDataController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiFloatExtraDataController() = default;
  explicit NiFloatExtraDataController(const NiInternedString& name) : NiExtraDataController(name) {}
  void Update(float time) override;
  const char* ControllerTag() const override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;
};

// One element of a NiFloatsExtraData.
class NiFloatsExtraDataController : public NiExtraDataController {
  NiDeclareRTTI;
  NiDeclareCreate(NiFloatsExtraDataController);
  NiDeclareClone(NiFloatsExtraDataController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiFloatsExtraDataController() = default;
  NiFloatsExtraDataController(const NiInternedString& name, int32_t index)
      : NiExtraDataController(name), m_iFloatsExtraDataIndex(index) {}
  void Update(float time) override;
  // "name[index]", made once; empty without a name.
  const char* ControllerTag() const override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;

  int32_t GetFloatsExtraDataIndex() const { return m_iFloatsExtraDataIndex; }
  void SetFloatsExtraDataIndex(int32_t index) { m_iFloatsExtraDataIndex = index; }

private:
  int32_t m_iFloatsExtraDataIndex = -1;
  mutable NiInternedString m_kCtlrTag;
};

// Three elements of a NiFloatsExtraData from the index on; elements past the array are
// dropped.
class NiFloatsExtraDataPoint3Controller : public NiExtraDataController {
  NiDeclareRTTI;
  NiDeclareCreate(NiFloatsExtraDataPoint3Controller);
  NiDeclareClone(NiFloatsExtraDataPoint3Controller);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiFloatsExtraDataPoint3Controller() = default;
  NiFloatsExtraDataPoint3Controller(const NiInternedString& name, int32_t index)
      : NiExtraDataController(name), m_iFloatsExtraDataIndex(index) {}
  void Update(float time) override;
  const char* ControllerTag() const override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;

  int32_t GetFloatsExtraDataIndex() const { return m_iFloatsExtraDataIndex; }
  void SetFloatsExtraDataIndex(int32_t index) { m_iFloatsExtraDataIndex = index; }

private:
  int32_t m_iFloatsExtraDataIndex = -1;
  mutable NiInternedString m_kCtlrTag;
};

// A NiColorExtraData's colour.
class NiColorExtraDataController : public NiExtraDataController {
  NiDeclareRTTI;
  NiDeclareCreate(NiColorExtraDataController);
  NiDeclareClone(NiColorExtraDataController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiColorExtraDataController() = default;
  explicit NiColorExtraDataController(const NiInternedString& name) : NiExtraDataController(name) {}
  void Update(float time) override;
  const char* ControllerTag() const override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;
};
