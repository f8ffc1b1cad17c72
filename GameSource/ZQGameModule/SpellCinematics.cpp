/*
 * Turns a spell, a character and a phase number into a loaded cinematic by building a file name
 * and asking the cinematic manager for it. The phase number picks a word from a fixed table, the
 * spell's property gives the group number and the character's base record picks the gender letter.
 * Nothing is kept between calls.
 */
#include "GameSource/ZQGameModule/SpellCinematics.h"

#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeFormat.h"

namespace {

// The kind is the index, so a word's position is its meaning: slot 6 is "Cast". Null slots are
// kinds without a cinematic.
const char* const kPhaseWords[15] = {nullptr,       "Attack", "Hurt",      nullptr,     nullptr,
                                     "HurtGround",  "Cast",   "Fly",       "AttackGround", nullptr,
                                     "CastGround",  "ChongFeng", nullptr,  nullptr,     "CastFinish"};

// Each name is the caller's own string (the shared format buffer is not used).
const UCinematicData* FindByName(const UCinematicManager* cinematics, const std::string& name) {
  if (IsGameCallTraceOn()) TraceGameCall(("UCinematicManager::FindData(" + name + ")").c_str());
  return cinematics ? cinematics->FindData(name.c_str()) : nullptr;
}

}  // namespace

const char* SpellCinematicPhaseWord(uint32_t kind) { return kind < 15 ? kPhaseWords[kind] : nullptr; }

const UCinematicData* FindSpellCinematic(int32_t spellId, uint64_t characterId, uint32_t kind) {
  if (kind < 1 || kind > 14) return nullptr;
  MainWorldState* world = MainWorldState::Instance();
  USpellManager* spells = world ? world->GetSpellManager() : nullptr;
  if (!spells) return nullptr;
  const UCinematicManager* cinematics = world->GetCinematicManager();
  const GeBaseInfoData* base = FindBaseInfoData(characterId);
  if (!spells->FindSpellProperty(spellId)) return nullptr;
  const int32_t group = spells->GetCinematicGroupId(spellId);
  const char* word = SpellCinematicPhaseWord(kind);
  if (!word) return nullptr;

  // With group 120, kind 6 and gender 1 the names tried are "120f_Cast.cmt", then "120_Cast.cmt".
  // A gender other than 0 or 1 leaves this null and goes straight to the common name.
  const char* first = nullptr;
  if (!base) first = "%d_%s.cmt";
  else if (base->GetGender() == 0) first = "%dm_%s.cmt";
  else if (base->GetGender() == 1) first = "%df_%s.cmt";
  if (first)
    if (const UCinematicData* data = FindByName(cinematics, GeFormat(first, group, word))) return data;
  return FindByName(cinematics, GeFormat("%d_%s.cmt", group, word));
}
