// Game texts of table 114 shown through "AxUIShowGameInfo". Least form: the text is shown as
// the record holds it (no placeholder arguments, no link-tag conversion).
#pragma once
#include <cstdint>

inline constexpr int32_t kGameErrorGlobe = -1;  // any category

// The text of (category, code) on its two channels when it is not empty and a channel is above 0;
// nothing without the record.
void ShowGameErrorInfoNoArgs(int32_t category, int32_t code);
