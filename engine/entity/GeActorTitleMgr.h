// Name-plate manager, least form: the singleton the entity module deletes at shutdown.
#pragma once
#include "engine/util/TSingleton.h"

class GeActorTitleMgr : public TSingleton<GeActorTitleMgr> {};
