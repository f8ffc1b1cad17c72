// The spell cinematic look-up: a spell phase's ".cmt" definition found by a name that joins the
// spell's cinematic group number, the character's gender letter and the phase word.
#pragma once
#include <cstdint>

struct UCinematicData;

// Kinds 1, 2, 5, 6, 7, 8, 10, 11 and 14 have a phase word; any other kind gives null, as do a
// missing main procedure, spell manager or spell property and a name that is not loaded. The
// gender form ("m" for gender 0, "f" for 1) is looked up first, then the common form; a character
// without a base record looks the common form up twice.
const UCinematicData* FindSpellCinematic(int32_t spellId, uint64_t characterId, uint32_t kind);
// The phase word of a kind; null for a kind without one.
const char* SpellCinematicPhaseWord(uint32_t kind);
