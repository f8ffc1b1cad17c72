// The steering functions of "GameScript": the nearest-foe and NPC picks and the distance to a
// character, the interface and other-player switches, the camera's key zoom and turn, and the
// account's hot-key list with its records.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportOverlay.h"
#include "GameSource/AxGameScript/export/AxExportSteering.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptSteeringBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxPickNearestTarget>("AxPickNearestTarget()");
  m.Function<&AxPickNpcById>("AxPickNpcById(AxIdType)");
  m.Function<&AxGetPlayerDistance>("AxGetPlayerDistance(AxIdType)");
  m.Function<&AxSwitchAllUIVisible>("AxSwitchAllUIVisible()");
  m.Function<&AxSwitchHideOtherPlayer>("AxSwitchHideOtherPlayer()");
  m.Function<&AxSetCameraMoveState>("AxSetCameraMoveState(bool,bool)");
  m.Function<&AxSetCameraYawState>("AxSetCameraYawState(bool,bool)");

  // Hot keys: the list and its records are copies; a record's key combinations are read as copies
  // and written whole.
  using R = AxAcceleratorRecord;
  m.Class<R>("AxAcceleratorRecord", "_p_AxAcceleratorRecord", "AxAcceleratorRecord *")
      .Constructor<uint8_t>("AxAcceleratorRecord(unsigned char)")
      .Attr<&R::functionId>("functionId", "unsigned char")
      .Attr<&R::combineKey1>("combineKey1", "AxCombineKey const &")
      .Attr<&R::combineKey2>("combineKey2", "AxCombineKey const &");
  using D = AxAcceleratorDesc;
  m.Class<D>("AxAcceleratorDesc", "_p_AxAcceleratorDesc", "AxAcceleratorDesc *")
      .Constructor<>("AxAcceleratorDesc::AxAcceleratorDesc()")
      .Method<&D::GetCount>("GetCount", "GetCount(AxAcceleratorDesc const *)")
      .Method<&D::Clear>("Clear", "Clear(AxAcceleratorDesc *)")
      .Method<&D::GetAt>("GetAt", "GetAt(AxAcceleratorDesc const *,unsigned char)")
      .Method<&D::Add>("Add", "Add(AxAcceleratorDesc *,AxAcceleratorRecord const &)")
      .Method<&D::Commit>("Commit", "Commit(AxAcceleratorDesc const *)");
  m.Function<&AxGetAcceleratorDesc>("AxGetAcceleratorDesc()");
}
