// The network classes of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "net/AxReconnector.h"

void DeclareGameScriptNetClasses(ScriptBindModuleDecl& m) {
  m.Class<AxReconnectorConfig>("AxReconnectorConfig", "_p_AxReconnectorConfig", "AxReconnectorConfig *")
      .Constructor<>("AxReconnectorConfig::AxReconnectorConfig()")
      .Attr<&AxReconnectorConfig::StartInterval>("StartInterval", "float")
      .Attr<&AxReconnectorConfig::StartTimes>("StartTimes", "unsigned int")
      .Attr<&AxReconnectorConfig::GameInterval>("GameInterval", "float")
      .Attr<&AxReconnectorConfig::GameTimes>("GameTimes", "unsigned int")
      .Attr<&AxReconnectorConfig::PingTimeOut>("PingTimeOut", "DWORD")
      .Attr<&AxReconnectorConfig::PingRepeatTime>("PingRepeatTime", "int");
}
