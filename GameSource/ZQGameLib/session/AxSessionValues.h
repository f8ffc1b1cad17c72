// Values of the game session that the engine's reports read: the world the player logged into,
// the current logic map (both 0 until known) and the world-object manager's four counts that the
// position-correction report carries (0 until that manager keeps them).
#pragma once
#include <array>
#include <cstdint>
#include <string>

uint32_t WorldId();
void SetWorldId(uint32_t id);
uint32_t LogicMapId();
void SetLogicMapId(uint32_t id);
// The logged-in player's account number, set when the login request leaves (the script's
// "AxGetRoleAccount"); 0 before.
uint32_t CurrentAccountNumber();
void SetCurrentAccountNumber(uint32_t account);
std::array<int32_t, 4> WorldObjectCounts();
void SetWorldObjectCounts(const std::array<int32_t, 4>& counts);

// The current map's title that the scene rules keep (its name, with the line on multi-line maps;
// the script's "AxGetCurMapName"). Main thread only.
const std::string& CurrentMapName();
void SetCurrentMapName(const std::string& name);
