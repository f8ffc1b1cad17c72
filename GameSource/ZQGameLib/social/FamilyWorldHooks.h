// What the family's totems, management, council and mini info ask of the floors above: the
// ground, NPC characters, the world map, the NPC function being used, the council canvases, the
// rank of a family. The game installs them; without a hook its step does nothing (or answers
// false or 0).
#pragma once
#include <cstdint>

class GeFigureInfoData;

struct FamilyWorldHooks {
  // The ground height at (x, y); false when there is none.
  bool (*groundHeight)(float x, float y, float& height) = nullptr;
  // Whether the NPC's character exists, and its refresh from its records.
  bool (*hasNpcCharacter)(uint64_t npcId) = nullptr;
  void (*refreshNpcCharacter)(uint64_t npcId) = nullptr;
  // Showing the main layer's world map at a map.
  void (*openWorldMapAt)(int32_t mapId) = nullptr;
  // The NPC function being used; false outside the world (no function manager).
  bool (*currentNpcFunction)(int32_t& funcId) = nullptr;
  // Fills the named actor canvas with a council member's look.
  void (*showConcilAvatar)(const char* canvas, int32_t career, int32_t gender, int32_t face,
                           GeFigureInfoData& figure) = nullptr;
  // Asks the rank lists for the rank of a family.
  void (*requestFamilyRank)(uint64_t familyId) = nullptr;
};
void SetFamilyWorldHooks(const FamilyWorldHooks& hooks);
const FamilyWorldHooks& GetFamilyWorldHooks();
