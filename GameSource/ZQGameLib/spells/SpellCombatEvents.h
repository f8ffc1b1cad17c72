// Effect preloading ahead of a spell's first cast, and the combat script events "HurtEvent" and
// "HealEvent" for the damage and healing results that concern the local player.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"

class UCinematicLayer;

// Where preloads go: kind 2 loads a NIF effect, kinds 3, 6 and 8 go to the entity module. The
// game installs both while its main procedure and entity module live; none installed skips them.
struct EffectPreloadSinks {
  void (*loadNif)(const std::string& path) = nullptr;
  void (*entityPreload)(const UCinematicLayer* record, const std::string& path) = nullptr;
};
void SetEffectPreloadSinks(const EffectPreloadSinks& sinks);

// The file a layer record preloads ("" for none): effect 2 its effect file, trail 3 its first
// name, decal 6 and chain 8 their texture.
std::string EffectRecordFile(const UCinematicLayer* record);
// Runs the preload handler of the record's kind; unknown kinds, null and empty names do nothing.
void PreloadEffect(const UCinematicLayer* record);
void PreloadEffectList(const std::vector<NiPointer<UCinematicLayer>>& records);

// The relevance filters of combat events.
class SpellShowEffectInfo {
public:
  using Filter = bool (*)(uint64_t targetId, uint64_t casterId);
  static SpellShowEffectInfo& Instance();
  bool Accepts(uint64_t targetId, uint64_t casterId) const;
  // The companion test: the caster's NPC data have kind 13 and name the local player.
  static bool IsPlayerCompanion(uint64_t targetId, uint64_t casterId);

private:
  SpellShowEffectInfo();
  std::vector<Filter> m_filters;
};

bool IsCombatEventRelevant(uint64_t targetId, uint64_t casterId);
// Kind 0 "HurtEvent", 1 "HealEvent" when relevant (0); 0 when not relevant; other kinds
// kind - 1 without an event.
int32_t FireCombatEvent(int32_t first, int32_t second, uint64_t targetId, uint64_t casterId, int32_t amount,
                        int32_t extra, int32_t kind);
