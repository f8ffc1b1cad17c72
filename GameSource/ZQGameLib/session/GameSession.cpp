#include "GameSource/ZQGameLib/session/GameSession.h"

#include "net/NetSystem.h"

namespace {

bool g_mainProcedureCurrent = false;
int g_mainOperatingMode = 0;

}  // namespace

bool CreateGame() {
  if (GetNetSystem()) return GetNetSystem()->IsInitialised();
  NetSystem* net = new NetSystem;
  SetNetSystem(net);
  return net->Init();
}

void DestroyGame() {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  if (g_mainProcedureCurrent) LeaveMainProcedure();
  net->Disconnect();
  SetNetSystem(nullptr);
  delete net;
}

void UpdateGame(float seconds) {
  if (NetSystem* net = GetNetSystem()) net->Pump(seconds);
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
}

bool IsMainProcedureCurrent() { return g_mainProcedureCurrent; }
int GetMainOperatingMode() { return g_mainOperatingMode; }
void SetMainOperatingMode(int mode) { g_mainOperatingMode = mode; }
void ResetMainOperatingMode() { g_mainOperatingMode = 0; }
