/*
 * Keeps one process-wide pointer to the current spell manager, without owning it. It is null until
 * one is set, so callers test it.
 */
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"

#include <cmath>
#include <cstring>

#include "net/NetSystem.h"
#include "zqproto.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include <string>

#include "engine/fs/UBinaryReader.h"

namespace {
USpellManager* g_currentSpells = nullptr;
}  // namespace

USpellManager* GetCurrentSpellManager() { return g_currentSpells; }
void SetCurrentSpellManager(USpellManager* manager) { g_currentSpells = manager; }

