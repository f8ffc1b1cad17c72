#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"

#include <cmath>

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include <string>

#include "engine/fs/UBinaryReader.h"

namespace {
CinematicInterfaceFactory g_interfaceFactories[kCinematicInterfaceKinds] = {};
}  // namespace

bool RegisterCinematicInterfaceFactory(int32_t kind, CinematicInterfaceFactory factory) {
  if (kind < 0 || kind >= kCinematicInterfaceKinds) return false;
  g_interfaceFactories[kind] = factory;
  return true;
}

CinematicInterfaceFactory GetCinematicInterfaceFactory(int32_t kind) {
  return kind >= 0 && kind < kCinematicInterfaceKinds ? g_interfaceFactories[kind] : nullptr;
}

ActorCinematicInterface* CreateCinematicInterface(int32_t kind) {
  CinematicInterfaceFactory factory = GetCinematicInterfaceFactory(kind);
  return factory ? factory() : nullptr;
}

uint64_t CinematicPlayer::Play(const char* name) {
  UCinematicManager* manager = GetCurrentCinematicManager();
  const UCinematicData* data = manager ? manager->FindData(name) : nullptr;
  UCinematicDataInstance* instance = data ? manager->CreateInstance(data, m_ownerId, m_mode, 0) : nullptr;
  if (!instance) return kNoCinematicInstance;
  instance->name = name;  // as the caller asked for it
  instance->BuildLayerInstances();
  instance->Start(manager->GetTime());
  return instance->id;
}

namespace {
USpellManager* g_currentSpells = nullptr;
}  // namespace

USpellManager* GetCurrentSpellManager() { return g_currentSpells; }
void SetCurrentSpellManager(USpellManager* manager) { g_currentSpells = manager; }

void CastSpellController::Reset() { TraceGameCall("CastSpellController::Reset"); }

CastSpellController* GetCastSpellController() {
  static CastSpellController controller;
  return &controller;
}

AxSpellBookData* GetSpellBookData() {
  static AxSpellBookData system;
  return &system;
}
AxPlayerXinfaData* GetPlayerXinfaData() {
  static AxPlayerXinfaData system;
  return &system;
}

void SpellProxyRotateRegional::Update(float) { TraceGameCall("SpellProxyRotateRegional::Update"); }
