// The data-driven float and roll controllers and the conversion of old files: after loading
// a file older than 10.1.0.104 the roll, look-at and path controllers become transform
// controllers with look-at and path interpolators. Float controllers stream their data link
// after the time-controller part.
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiPathController.h"
#include "scenegraph/core/object/NiTimeController.h"

class NiAVObject;
class NiNifStream;

// A time controller that reads one float channel directly.
class NiFloatController : public NiTimeController {
  NiDeclareRTTI;
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  void ProcessClone(NiCloningProcess& process) override;
  NiFloatData* GetFloatData() const { return m_spFloatData; }
  void SetFloatData(NiFloatData* data) {
    m_spFloatData = data;
    m_uiLastIdx = 0;
  }
  // The data's key array (null and zeros without data).
  FloatKey* GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const;
  uint32_t GetLastIndex() const { return m_uiLastIdx; }

protected:
  NiFloatController() = default;
  // The clone shares the float data.
  void CopyMembers(NiFloatController* dest, NiCloningProcess& process);

  uint32_t m_uiLastIdx = 0;
  NiPointer<NiFloatData> m_spFloatData;
};

// A roll about the target's local Z axis, added to the rotation the target has at each
// update.
class NiRollController : public NiFloatController {
  NiDeclareRTTI;
  NiDeclareCreate(NiRollController);
  NiDeclareClone(NiRollController);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  NiRollController() = default;
  bool HasValidTarget() const override;
  void Update(float time) override;
};

// Post-load pass: for files older than 10.1.0.104, converts the old controllers below the
// loaded object.
void ConvertLegacyControllers(NiNifStream& stream, NiObject* object);
// The conversion itself, whatever the file version: walks the object and its children.
void ConvertLegacyControllersBelow(NiObject* object);
