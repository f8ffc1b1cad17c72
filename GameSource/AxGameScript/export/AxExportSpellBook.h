// The spell book, xinfa and talents as the skill panels read them: the groups of the player's
// career by category, the spell of a group at a level, the learned levels, the xinfa lines and
// their spell groups, the talent rows of table 199, and the xinfa level-up request.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AxTalentInfo {
  int32_t typeId = 0;
  int32_t point = 0;
  int32_t pointmax = 0;
  std::string name;
  std::string desc;
  std::string icon;
  bool isLearnt = false;
};

namespace spellbook_wire {
inline constexpr int kXinfaLevelup = 6182;
inline constexpr size_t kXinfaLevelupSize = 20;
// Soul-gem slot entries looked at for a learnt talent, and the entries' talent kind.
inline constexpr int32_t kTalentEntries = 8;
inline constexpr uint8_t kTalentKind = 2;
}  // namespace spellbook_wire

int32_t AxSpellBookQueryCategoryCount(int32_t category);
int32_t AxSpellBookGetGroupIDAt(int32_t category, uint32_t index);
int32_t AxSpellBookGetSpellIDAtLevel(int32_t group, int32_t level);
int32_t AxSpellBookGetMaxLevel(int32_t group);
int32_t AxSpellBookGetDataVersion();
// The first category of the career holding the spell's group; -1 otherwise.
int32_t AxGetSpellCategory(int32_t spellId);
int32_t AxSpellBookGetLearnedLevel(int32_t group);
int32_t AxGetSpellIdByGroupId(uint32_t group);
int32_t AxGetSpellsToLevelCount(int32_t level);
int32_t AxXinfaQueryGroupCount(int32_t group);
int32_t AxXinfaGetIDInGroupAt(int32_t group, uint32_t index);
int32_t AxXinfaGetDataVersion();
int32_t AxXinfaGetRelatedSpellGroupID(int32_t xinfa);
// The lowest xinfa id related to the group; 0 for none.
int32_t AxSpellGroupGetRelatedXinfaId(int32_t group);
// 6182 at the NPC talked to; false while the network is not ready.
bool AxXinfaLevelup(int32_t xinfa, int32_t npcFunction, uint32_t levelupType);
AxTalentInfo AxGetTalentInfo(int32_t talent);
// The talents of a spell group in table order.
std::vector<int32_t> AxGetSpellGroupTalents(int32_t group);
