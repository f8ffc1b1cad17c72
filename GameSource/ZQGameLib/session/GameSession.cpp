/*
 * Holds the game's process-wide NetSystem from creation to deletion, the current procedure index
 * and the operating mode, and ties map loads to the world's map logic. Creation comes first; the
 * per-frame update and the teardown do nothing while no NetSystem is set.
 */
#include "GameSource/ZQGameLib/session/GameSession.h"

#include <memory>

#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "net/NetSystem.h"

namespace {

int g_curProcedureIndex = -1;
int g_mainOperatingMode = 0;

}  // namespace

bool CreateNetGame() {
  // A repeated call builds nothing and reports the state of the existing one.
  if (GetNetSystem()) return GetNetSystem()->IsInitialised();
  NetSystem* net = new NetSystem;
  // Registered before Init and left registered when Init fails, so DestroyNetGame is needed in
  // that case too.
  SetNetSystem(net);
  return net->Init();
}

void DestroyNetGame() {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  net->Disconnect();
  // Cleared before the delete, so GetNetSystem does not hand out a deleted object.
  SetNetSystem(nullptr);
  delete net;
}

void UpdateNetGame(float seconds) {
  if (NetSystem* net = GetNetSystem()) net->Pump(seconds);
}

void OnMainMapLoaded(const MapWalkGrid& grid, const std::string& mapFolderName) {
  MainWorldState* world = MainWorldState::Instance();
  if (!world || !IsMainProcedureCurrent()) return;
  SetCurrentMapFolderName(mapFolderName);
  AxMapLogic* logic = world->CreateMapLogicOnce();
  // The source is a function, so the logic is looked up at each use and no pointer to it is stored
  // here.
  SetCurrentMapLogicSource(&CurrentSessionMapLogic);
  logic->LoadOrBuildNaviQuad(grid);
  logic->LoadLogicFile(mapFolderName.c_str());
}

AxMapLogic* GetMainMapLogic() {
  MainWorldState* world = MainWorldState::Instance();
  return world ? world->GetMapLogic() : nullptr;
}

// Falls back to the character scene both without a world and while the world has no map logic yet.
AxMapLogic* CurrentSessionMapLogic() {
  if (AxMapLogic* logic = GetMainMapLogic()) return logic;
  CharacterSceneController* scene = GetCharacterSceneController();
  return scene ? scene->GetMapLogic() : nullptr;
}

int GetCurProcedureIndex() { return g_curProcedureIndex; }
// Just records the number; asking for a switch goes through RequestProcedureChange.
void SetCurProcedureIndex(int index) { g_curProcedureIndex = index; }
bool IsMainProcedureCurrent() { return g_curProcedureIndex == 3; }

namespace {
void (*g_procedureChanger)(int) = nullptr;
}  // namespace

void SetProcedureChanger(void (*change)(int index)) { g_procedureChanger = change; }
void RequestProcedureChange(int index) {
  if (g_procedureChanger) g_procedureChanger(index);
}
int GetMainOperatingMode() { return g_mainOperatingMode; }
void SetMainOperatingMode(int mode) { g_mainOperatingMode = mode; }
void ResetMainOperatingMode() { g_mainOperatingMode = 0; }
