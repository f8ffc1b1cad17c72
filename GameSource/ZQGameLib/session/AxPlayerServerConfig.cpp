/*
 * Loading and clearing only write their names to the call trace; no setting is touched.
 */
#include "GameSource/ZQGameLib/session/AxPlayerServerConfig.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

void AxPlayerServerConfig::LoadPlayerConfig() { TraceGameCall("AxPlayerServerConfig::LoadPlayerConfig"); }
void AxPlayerServerConfig::ClearSettings() { TraceGameCall("AxPlayerServerConfig::ClearSettings"); }
