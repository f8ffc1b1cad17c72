// The interface's event records, as scripts read them (their point and size types: GameScriptValueBindings.cpp).
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "base/GeTypes.h"
#include "engine/modules/GeInputRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeWindowArgs.h"

void DeclareGameScriptUIClasses(ScriptBindModuleDecl& m) {
  m.Class<GeWindowArgs>("GeWindowArgs", "_p_GeWindowArgs", "GeWindowArgs *");
  m.Class<GeSizeArgs>("GeSizeArgs", "_p_GeSizeArgs", "GeSizeArgs *")
      .Base<GeWindowArgs>()
      .Attr<&GeSizeArgs::kDeltaSize>("kDeltaSize", "GeSize const &");
  m.Class<GeMouseArgs>("GeMouseArgs", "_p_GeMouseArgs", "GeMouseArgs *")
      .Base<GeWindowArgs>()
      .Attr<&GeMouseArgs::kMousePosition>("kMousePosition", "GePoint const &")
      .Attr<&GeMouseArgs::kDelta>("kDelta", "GePoint const &")
      .Attr<&GeMouseArgs::fWheelChange>("fWheelChange", "float")
      .Attr<&GeMouseArgs::eButton>("eButton", "int")
      .Attr<&GeMouseArgs::bControlKeyDown>("bControlKeyDown", "bool")
      .Attr<&GeMouseArgs::bShiftKeyDown>("bShiftKeyDown", "bool");
  m.Class<GeKeyArgs>("GeKeyArgs", "_p_GeKeyArgs", "GeKeyArgs *")
      .Base<GeWindowArgs>()
      .Attr<&GeKeyArgs::eKey>("eKey", "int")
      .Attr<&GeKeyArgs::ucChar>("ucChar", "unsigned char")
      .Attr<&GeKeyArgs::bControlKeyDown>("bControlKeyDown", "bool")
      .Attr<&GeKeyArgs::bShiftKeyDown>("bShiftKeyDown", "bool");
  m.Class<GeCombinationKeyInputEvent>("GeCombinationKeyInputEvent", "_p_GeCombinationKeyInputEvent",
                                      "GeCombinationKeyInputEvent *")
      .Constructor<>("GeCombinationKeyInputEvent::GeCombinationKeyInputEvent()")
      .Attr<&GeCombinationKeyInputEvent::ucModifier>("ucModifier", "unsigned char");
  m.Class<GeKeyboardEvent>("GeKeyboardEvent", "_p_GeKeyboardEvent", "GeKeyboardEvent *")
      .Base<GeCombinationKeyInputEvent>()
      .Constructor<>("GeKeyboardEvent::GeKeyboardEvent()")
      .Attr<&GeKeyboardEvent::eKeyboardEventType>("eKeyboardEventType", "GeKeyboardEventType")
      .Attr<&GeKeyboardEvent::eKey>("eKey", "GeKey")
      .Attr<&GeKeyboardEvent::ucChar>("ucChar", "unsigned char");
  m.Class<GeMouseButtonEvent>("GeMouseButtonEvent", "_p_GeMouseButtonEvent", "GeMouseButtonEvent *")
      .Base<GeCombinationKeyInputEvent>()
      .Constructor<>("GeMouseButtonEvent::GeMouseButtonEvent()")
      .Attr<&GeMouseButtonEvent::eMouseButtonEventType>("eMouseButtonEventType", "GeMouseButtonEventType")
      .Attr<&GeMouseButtonEvent::eKey>("eKey", "GeKey")
      .Attr<&GeMouseButtonEvent::sMousePosX>("sMousePosX", "short")
      .Attr<&GeMouseButtonEvent::sMousePosY>("sMousePosY", "short");
}
