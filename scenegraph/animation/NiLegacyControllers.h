// The data-driven float and roll controllers; the look-at and path controllers of old files,
// as far as their conversion reads them, and the conversion itself: after loading a file
// older than 10.1.0.104 they become transform controllers with look-at and path
// interpolators. Float controllers stream their data link after the time-controller part.
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiAnimationData.h"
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

// Turns its target so that one axis points at another object.
class NiLookAtController : public NiTimeController {
  NiDeclareRTTI;

public:
  enum : uint16_t { FLIP_MASK = 0x0001, AXIS_MASK = 0x0006, AXIS_POS = 1 };

  NiLookAtController() { SetBit(COMPUTESCALEDTIME_MASK, false); }
  bool HasValidTarget() const override;

  uint16_t GetLookAtFlags() const { return m_uLookAtFlags; }
  void SetLookAtFlags(uint16_t flags) { m_uLookAtFlags = flags; }
  bool GetFlip() const { return (m_uLookAtFlags & FLIP_MASK) != 0; }
  // 0 X, 1 Y, 2 Z.
  uint16_t GetAxis() const { return uint16_t((m_uLookAtFlags & AXIS_MASK) >> AXIS_POS); }
  // Not counted: it must outlive the controller.
  NiAVObject* GetLookAt() const { return m_pkLookAt; }
  void SetLookAt(NiAVObject* target) { m_pkLookAt = target; }

private:
  uint16_t m_uLookAtFlags = 0;
  NiAVObject* m_pkLookAt = nullptr;
};

// Moves its target along a curve, as the path interpolator does, with the same settings.
class NiPathController : public NiTimeController {
  NiDeclareRTTI;

public:
  NiPathController() = default;
  bool HasValidTarget() const override;

  // The path interpolator's flag bits (LengthsStale 0x01 … Flip 0x40).
  uint16_t GetPathFlags() const { return m_uPathFlags; }
  void SetPathFlags(uint16_t flags) { m_uPathFlags = flags; }
  NiPosData* GetPathData() const { return m_spPathData; }
  void SetPathData(NiPosData* data) { m_spPathData = data; }
  NiFloatData* GetPercentData() const { return m_spPctData; }
  void SetPercentData(NiFloatData* data) { m_spPctData = data; }
  int32_t GetBankDirection() const { return m_iBankDir; }
  void SetBankDirection(int32_t direction) { m_iBankDir = direction; }
  float GetMaxBankAngle() const { return m_fMaxBankAngle; }
  void SetMaxBankAngle(float radians) { m_fMaxBankAngle = radians; }
  float GetSmoothing() const { return m_fSmoothing; }
  void SetSmoothing(float smoothing) { m_fSmoothing = smoothing; }
  int16_t GetFollowAxis() const { return m_sFollowAxis; }
  void SetFollowAxis(int16_t axis) { m_sFollowAxis = axis; }

private:
  uint16_t m_uPathFlags = 0x01 | 0x02;
  NiPointer<NiPosData> m_spPathData;
  NiPointer<NiFloatData> m_spPctData;
  float m_fMaxBankAngle = 0.0f;
  float m_fSmoothing = 0.0f;
  int16_t m_sFollowAxis = 0;
  int32_t m_iBankDir = 1;
};

// Post-load pass: for files older than 10.1.0.104, converts the old controllers below the
// loaded object.
void ConvertLegacyControllers(NiNifStream& stream, NiObject* object);
// The conversion itself, whatever the file version: walks the object and its children.
void ConvertLegacyControllersBelow(NiObject* object);
