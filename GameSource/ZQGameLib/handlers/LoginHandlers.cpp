#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"

// NetSystem is not built yet: there is no connection to log out of or to close.
void SwitchToRoleSelect(int) {}
