// The mall side of the world in least form: the goods manager of the system list.
#pragma once

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

class AxSKGMGoodsMgr : public AxGameSystem {};
AxSKGMGoodsMgr* GetSKGMGoodsMgr();
