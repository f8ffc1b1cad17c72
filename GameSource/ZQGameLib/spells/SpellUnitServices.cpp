/*
 * Holds two process-wide hooks for spells: the unit services and the cinematic finder. Neither is
 * ever empty to a caller, since clearing one falls back to a neutral object or the default finder.
 * The services pointer is borrowed, so its owner must clear it before destroying the object.
 */
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"

#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "engine/util/GeFormat.h"

namespace {

SpellUnitServices* g_services = nullptr;

const char* const kKindWords[15] = {nullptr,      "Attack", "Hurt",         nullptr, nullptr,
                                    "HurtGround", "Cast",   "Fly",          "AttackGround", nullptr,
                                    "CastGround", "ChongFeng", nullptr,     nullptr, "CastFinish"};

const UCinematicData* DefaultFinder(int32_t spellId, uint64_t, uint32_t kind) {
  const UCinematicManager* cinematics = GetCurrentCinematicManager();
  // The bound is tested before the table is indexed; kinds with a null word have no cinematic.
  if (!cinematics || kind >= 15 || !kKindWords[kind]) return nullptr;
  const USpellManager* spells = GetCurrentSpellManager();
  const int32_t group = spells ? spells->GetCinematicGroupId(spellId) : spellId;
  // Group 120 with kind 7 looks up "120_Fly.cmt".
  return cinematics->FindData(GeFormat("%d_%s.cmt", group, kKindWords[kind]).c_str());
}

SpellCinematicFinder g_finder = DefaultFinder;

}  // namespace

SpellUnitServices& GetSpellUnitServices() {
  static SpellUnitServices neutral;
  return g_services ? *g_services : neutral;
}

void SetSpellUnitServices(SpellUnitServices* services) { g_services = services; }

void SetSpellCinematicFinder(SpellCinematicFinder finder) { g_finder = finder ? finder : DefaultFinder; }

const UCinematicData* FindSpellCinematicData(int32_t spellId, uint64_t characterId, uint32_t kind) {
  return g_finder(spellId, characterId, kind);
}
