// What the server's answers keep for entering the world: the role id chosen by the enter-game
// answer, the role name and position of the enter-scene answer, and the look of a role of the
// role list.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "base/GeTypes.h"

struct AxEnterWorldValues {
  uint64_t roleId = 0;
  std::string roleName;
  GePoint3 position{0.0f, 0.0f, 0.0f};
};
AxEnterWorldValues& GetEnterWorldValues();

// The look of the role of that id (least form: an empty description, since the role list has
// no looks yet). The caller owns the result.
RoleAppearance* BuildRoleAppearanceById(uint64_t roleId);
