// The session functions of "GameScript": the debug overlay's switches, the general states, and
// the camera's pitch limits and video mode, and the loot roll's placeholder items.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxGameRoll.h"
#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/AxScreenInfoSystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptSessionBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxShowStatistic>("AxShowStatistic(bool)");
  m.Function<&AxShowCameraInfo>("AxShowCameraInfo(bool)");
  m.Function<&GenerateStateEnter>("GenerateStateEnter(int,float)");
  m.Function<&GenerateStateLeave>("GenerateStateLeave(int)");
  m.Function<&IsInGenerateState>("IsInGenerateState(int)");
  m.Function<&GenerateStateReload>("GenerateStateReload()");
  m.Function<&ClearFakeItemsForRoll>("ClearFakeItemsForRoll()");
  m.Function<&SetVideoMode>("SetVideoMode(bool)");
}
