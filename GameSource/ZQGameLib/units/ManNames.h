// What the name plates of characters read outside the unit layer: the interface's name-plate
// styles, the game-name options, the relation tests and the camp, title, war and interface
// texts. Unset hooks answer: options on, no relation, no texts; unset styles are white.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

struct NamePlateStyle {
  std::string font;
  GeColor colour{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t effect = 0;
  GeColor outline{0.0f, 0.0f, 0.0f, 1.0f};
};

struct ManNameHooks {
  // Game-name option 0 own name, 1 other players, 2 monsters, 3 family line, 17 show-HP.
  bool (*option)(int32_t index) = nullptr;
  // The relation colour of a character to the local player: 8, 9, or -1 when no relation test holds.
  int32_t (*relationColour)(uint64_t id) = nullptr;
  // Family relations to the local player's family: friend, enemy, in a challenge.
  bool (*friendFamily)(uint64_t familyId) = nullptr;
  bool (*enemyFamily)(uint64_t familyId) = nullptr;
  bool (*challengeFamily)(uint64_t familyId) = nullptr;
  bool (*teammate)(uint64_t id) = nullptr;
  std::string (*campText)(int32_t value) = nullptr;
  std::string (*titleText)(int32_t titleId) = nullptr;
  std::string (*interfaceText)(int32_t index) = nullptr;
  // The character manager's title colour type of a character's line (-1 none).
  int32_t (*titleColorType)(uint64_t id, int32_t line) = nullptr;
  // Calls the function for every character of the main procedure's two character managers.
  void (*forEachMan)(void (*function)(class Man* man)) = nullptr;
  // The interface's style of a group (0 to 19); false keeps the table's entry.
  bool (*plateStyle)(int32_t index, NamePlateStyle& out) = nullptr;
};
void SetManNameHooks(const ManNameHooks& hooks);
const ManNameHooks& GetManNameHooks();
bool GetGameNameOption(int32_t index);

// The interface's 20 name-plate styles (indexes 0 to 19).
constexpr int32_t kNamePlateStyles = 20;
void SetNamePlateStyle(int32_t index, const NamePlateStyle& style);
const NamePlateStyle& GetNamePlateStyleEntry(int32_t index);

// The process-wide switch of the script's "SetTitleVisible" (on at start).
void SetTitleVisible(bool on);
bool IsTitleVisible();

// 0xAARRGGBB of a colour clamped to 0..1.
uint32_t PackPlateColour(const GeColor& colour);

// The name-colour rules by player-versus-player mode (0 to 8), 8 codes each, 0 = none.
const int32_t* GetNameColourRules(int32_t mode);
