// The steering functions of "GameScript" bound so far: the NPC pick and the distance to a
// character, the interface and other-player switches, the account's hot-key list read by value.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportOverlay.h"
#include "GameSource/AxGameScript/export/AxExportSteering.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptSteeringBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxPickNpcById>("AxPickNpcById(AxIdType)");
  m.Function<&AxGetPlayerDistance>("AxGetPlayerDistance(AxIdType)");
  m.Function<&AxSwitchAllUIVisible>("AxSwitchAllUIVisible()");
  m.Function<&AxSwitchHideOtherPlayer>("AxSwitchHideOtherPlayer()");

  // Hot keys: the list and its records are copies; the records' members come with the hot keys.
  m.Class<AxAcceleratorRecord>("AxAcceleratorRecord", "_p_AxAcceleratorRecord", "AxAcceleratorRecord *");
  m.Class<AxAcceleratorDesc>("AxAcceleratorDesc", "_p_AxAcceleratorDesc", "AxAcceleratorDesc *")
      .Constructor<>("AxAcceleratorDesc::AxAcceleratorDesc()")
      .Method<&AxAcceleratorDesc::GetAt>("GetAt", "GetAt(AxAcceleratorDesc const *,unsigned char)");
  m.Function<&AxGetAcceleratorDesc>("AxGetAcceleratorDesc()");
}
