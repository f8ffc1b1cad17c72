// The server clock of the world (least form): a process-wide system of the system list.
#pragma once
#include "GameSource/ZQGameLib/session/AxGameSystem.h"

class AxServerTime : public AxGameSystem {};
AxServerTime* GetServerTime();
