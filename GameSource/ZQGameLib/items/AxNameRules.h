// The name rule of player-given names (creators, mounts, families): the name is converted from
// code page 936 to UTF-16 and every unit must be a letter, a digit, a unit of 0x100 and above or
// one of the caller's extra characters.
#pragma once

// False for a null text; an empty text passes. extra (GBK, may be null) lists further allowed
// characters.
bool CheckNameCharacters(const char* text, const char* extra);
// Letters, digits and characters of 0x100 and above only.
bool AxCheckNameValidImpl(const char* name);
// A mount's given name: 1 to 6 UTF-16 units passing the rule with "·", "(" and ")" allowed.
bool AxCheckMountName(const char* name);
