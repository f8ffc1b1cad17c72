#include "GameSource/ZQGameLib/session/GameSession.h"

#include <memory>

#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "net/NetSystem.h"

namespace {

bool g_mainProcedureCurrent = false;  // entered: the in-game table lent
int g_curProcedureIndex = -1;
int g_mainOperatingMode = 0;
std::unique_ptr<AxMapLogic> g_mainMapLogic;

}  // namespace

bool CreateNetGame() {
  if (GetNetSystem()) return GetNetSystem()->IsInitialised();
  NetSystem* net = new NetSystem;
  SetNetSystem(net);
  return net->Init();
}

void DestroyNetGame() {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  if (g_mainProcedureCurrent) LeaveMainProcedure();
  net->Disconnect();
  SetNetSystem(nullptr);
  delete net;
}

void UpdateNetGame(float seconds) {
  if (NetSystem* net = GetNetSystem()) net->Pump(seconds);
  UpdateMainMapLogic(seconds);
}

void UpdateMainMapLogic(float seconds) {
  if (g_mainProcedureCurrent && g_mainMapLogic) g_mainMapLogic->Update(seconds);
}

void EnterMainProcedure() {
  if (g_mainProcedureCurrent) return;
  g_mainProcedureCurrent = true;
  if (NetSystem* net = GetNetSystem()) net->RegisterHandlerTable(NetSystem::kGameTable);
}

void LeaveMainProcedure() {
  if (!g_mainProcedureCurrent) return;
  g_mainProcedureCurrent = false;
  if (NetSystem* net = GetNetSystem()) net->UnregisterHandlerTable(NetSystem::kGameTable);
  g_mainMapLogic.reset();
}

void OnMainMapLoaded(const MapWalkGrid& grid, const std::string& mapFolderName) {
  if (!g_mainProcedureCurrent) return;
  SetCurrentMapFolderName(mapFolderName);
  if (!g_mainMapLogic) g_mainMapLogic = std::make_unique<AxMapLogic>();
  SetCurrentMapLogicSource(&CurrentSessionMapLogic);
  g_mainMapLogic->LoadOrBuildNaviQuad(grid);
  g_mainMapLogic->LoadLogicFile(mapFolderName.c_str());
}

AxMapLogic* GetMainMapLogic() { return g_mainMapLogic.get(); }

AxMapLogic* CurrentSessionMapLogic() {
  if (g_mainProcedureCurrent && g_mainMapLogic) return g_mainMapLogic.get();
  CharacterSceneController* scene = GetCharacterSceneController();
  return scene ? scene->GetMapLogic() : nullptr;
}

int GetCurProcedureIndex() { return g_curProcedureIndex; }
void SetCurProcedureIndex(int index) { g_curProcedureIndex = index; }
bool IsMainProcedureCurrent() { return g_curProcedureIndex == 3; }
int GetMainOperatingMode() { return g_mainOperatingMode; }
void SetMainOperatingMode(int mode) { g_mainOperatingMode = mode; }
void ResetMainOperatingMode() { g_mainOperatingMode = 0; }
