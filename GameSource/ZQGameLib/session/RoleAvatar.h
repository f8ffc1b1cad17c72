// A posed character of the selection and creation scene. So far its three cinematic names:
// entering the selected pose (0), the selected loop (1) and leaving it (2).
#pragma once
#include <string>

class RoleAvatar {
public:
  static constexpr int kCinematicSlots = 3;

  // The three names are always replaced together; a null name stores an empty one.
  void SetCinematicNames(const char* name0, const char* name1, const char* name2);
  // The slot's name; empty for a slot outside 0-2.
  const std::string& GetCinematicName(int slot) const;

private:
  std::string m_cinematicNames[kCinematicSlots];
};
