#include "GameSource/ZQGameLib/session/BrisanSso.h"

// The shell's sign-on component ("Brisan\SSOPlatform.dll") has no stand-in yet: no ticket is
// asked for, and the launch hand-off goes on without it.
bool BrisanSso::Login(uint32_t) { return false; }
