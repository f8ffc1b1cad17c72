#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"

#include <cmath>

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include <string>

#include "engine/fs/UBinaryReader.h"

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
