/*
 * Sends the files of layer records to the installed preload sinks, and turns damage and healing
 * results into script events. Preloading picks a handler by the record's kind, takes the file from
 * the record's class and puts the effect folder in front. The sinks are shared by the whole
 * module, so preloads have no effect until they are set. A combat event must first pass a
 * relevance test on target and caster, which falls back on a singleton's filter list.
 */
#include "GameSource/ZQGameLib/spells/SpellCombatEvents.h"

#include <map>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeLuaCall.h"

namespace {

EffectPreloadSinks g_sinks;

std::string EffectPath(const std::string& file) {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Effect") : nullptr;
  return std::string(folder ? folder : "") + file;
}

void PreloadNif(const UCinematicLayer* record) {
  const std::string file = EffectRecordFile(record);
  if (g_sinks.loadNif && !file.empty()) g_sinks.loadNif(EffectPath(file));
}

void PreloadEntity(const UCinematicLayer* record) {
  if (g_sinks.entityPreload) g_sinks.entityPreload(record, EffectPath(EffectRecordFile(record)));
}

using PreloadHandler = void (*)(const UCinematicLayer*);
const std::map<uint32_t, PreloadHandler>& PreloadTable() {
  static const std::map<uint32_t, PreloadHandler> table = {
      {2, PreloadNif}, {3, PreloadEntity}, {6, PreloadEntity}, {8, PreloadEntity}};
  return table;
}

}  // namespace

void SetEffectPreloadSinks(const EffectPreloadSinks& sinks) { g_sinks = sinks; }

std::string EffectRecordFile(const UCinematicLayer* record) {
  // The record's class decides here, not its kind number. A null record fails each cast and so
  // ends at the empty string.
  if (const auto* effect = dynamic_cast<const UEffectLayer*>(record)) return effect->effectFile;
  if (const auto* trail = dynamic_cast<const UTrailLayer*>(record)) return trail->names[0];
  if (const auto* decal = dynamic_cast<const UDecalLayer*>(record)) return decal->texture;
  if (const auto* chain = dynamic_cast<const UChainLayer*>(record)) return chain->texture;
  return std::string();
}

void PreloadEffect(const UCinematicLayer* record) {
  if (!record) return;
  const auto it = PreloadTable().find(record->GetType());
  if (it != PreloadTable().end()) it->second(record);
}

void PreloadEffectList(const std::vector<NiPointer<UCinematicLayer>>& records) {
  for (const auto& record : records) PreloadEffect(record);
}

SpellShowEffectInfo::SpellShowEffectInfo() { m_filters.push_back(&SpellShowEffectInfo::IsPlayerCompanion); }

SpellShowEffectInfo& SpellShowEffectInfo::Instance() {
  static SpellShowEffectInfo instance;
  return instance;
}

bool SpellShowEffectInfo::Accepts(uint64_t targetId, uint64_t casterId) const {
  // One accepting filter is enough, and an empty list would accept nothing.
  for (Filter filter : m_filters)
    if (filter(targetId, casterId)) return true;
  return false;
}

bool SpellShowEffectInfo::IsPlayerCompanion(uint64_t, uint64_t casterId) {
  const GeNPCData* npc = FindNPCData(casterId);
  const uint64_t player = GetMainPlayerId();
  // Without the test for 0, a stored summoner of 0 would match while there is no main player.
  return npc && npc->GetKind() == 13 && player != 0 && npc->GetStateU64(GeNPCData::kSummonerAt) == player;
}

bool IsCombatEventRelevant(uint64_t targetId, uint64_t casterId) {
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 where;
  // A target without a position ends the test at once, even when the player is the caster or the
  // target.
  if (!units.GetUnitPosition(targetId, where)) return false;
  const uint64_t player = GetMainPlayerId();
  const bool playerCasts = player != 0 && casterId == player;
  if (playerCasts) {
    if (!units.IsSpecialUnit(targetId)) return true;
    const GameSkillTest* test = GetCurrentSkillTest();
    // The player's hit on a special unit is dropped when the current skill test says the unit can
    // be attacked; with no test it is kept.
    return !(test && test->CanAttack(targetId));
  }
  if (player != 0 && targetId == player) return true;
  // where is only scratch space here: what counts is that the caster has no position while the
  // target is a known NPC.
  if (!units.GetUnitPosition(casterId, where) && units.IsKnownNpc(targetId)) return true;
  return SpellShowEffectInfo::Instance().Accepts(targetId, casterId);
}

int32_t FireCombatEvent(int32_t first, int32_t second, uint64_t targetId, uint64_t casterId, int32_t amount,
                        int32_t extra, int32_t kind) {
  // Handled before the relevance test, so kind 3 gives 2 whoever is involved.
  if (kind != 0 && kind != 1) return kind - 1;
  if (!IsCombatEventRelevant(targetId, casterId)) return 0;
  const AxIdType target = AxIdType::FromValue(targetId), caster = AxIdType::FromValue(casterId);
  const char* type = "struct AxIdType *";
  // The hurt event passes extra as its last argument; the heal event leaves it out, so its
  // handlers receive one argument fewer.
  if (kind == 0)
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "HurtEvent", first, second, GeLuaCopy<AxIdType>{target, type},
                                  GeLuaCopy<AxIdType>{caster, type}, amount, extra);
  else
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "HealEvent", first, second, GeLuaCopy<AxIdType>{target, type},
                                  GeLuaCopy<AxIdType>{caster, type}, amount);
  return 0;
}
