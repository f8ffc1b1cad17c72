// Keeps its geometry's "NDL_UpdateTime" at the application time, so the time constants of the
// geometry's shaders change every frame.
#pragma once
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiTimeController.h"

class NiTimeSyncController : public NiTimeController {
  NiDeclareRTTI
public:
  NiTimeSyncController();
  ~NiTimeSyncController() override;

  void Update(float time) override;
  // The target's float "NDL_UpdateTime" is kept, or one with 0 is added.
  void SetTarget(NiObjectNET* target) override;
  bool HasValidTarget() const override { return GetTarget() != nullptr; }

  NiFloatExtraData* GetUpdateTime() const { return m_spUpdateTime; }
  // Attaches one to the geometry unless it already has one; the one it has.
  static NiTimeSyncController* AttachOnce(NiObjectNET* target);

private:
  NiPointer<NiFloatExtraData> m_spUpdateTime;
};
