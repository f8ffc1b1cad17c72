// The combo experience bonus of a combo value, for the player's level.
#pragma once
#include <cstdint>

// The reward factor of table 203 for the combo value times the 64-bit value of the table-178 row
// of the player's level, divided by 60000 (unsigned), as its low 32 bits. 0 without either table,
// the level's row or the player's base record; a combo value without a row has factor 0.
int32_t AxGetCBEComboExp(int32_t comboValue);
