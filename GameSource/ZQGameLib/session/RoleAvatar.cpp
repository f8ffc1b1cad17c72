/*
 * Stores the three cinematic names as owned strings; reading a slot outside 0-2 returns one shared
 * empty string, so the reference stays valid.
 */
#include "GameSource/ZQGameLib/session/RoleAvatar.h"

void RoleAvatar::SetCinematicNames(const char* name0, const char* name1, const char* name2) {
  const char* names[kCinematicSlots] = {name0, name1, name2};
  for (int i = 0; i < kCinematicSlots; ++i) m_cinematicNames[i] = names[i] ? names[i] : "";
}

const std::string& RoleAvatar::GetCinematicName(int slot) const {
  static const std::string empty;
  return slot >= 0 && slot < kCinematicSlots ? m_cinematicNames[slot] : empty;
}
