#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

AxEnterWorldValues& GetEnterWorldValues() {
  static AxEnterWorldValues values;
  return values;
}

RoleAppearance* BuildRoleAppearanceById(uint64_t) {
  TraceGameCall("BuildRoleAppearanceById");
  return new RoleAppearance();
}
