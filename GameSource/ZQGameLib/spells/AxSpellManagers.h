// The spell side of the world in least form (the cinematics are UCinematicManager.h and
// UCinematicInstance.h, the spell properties USpellManager.h, the relation tests GameSkillTest.h):
// the cast controller and
// the spell book and inner-power data (the spell proxies are SpellProxies.h).
// Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/spells/CastSpellController.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellProxies.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class UBinaryReader;

// The world's spell manager and relation tests (not counted): set by their owner while they live.
USpellManager* GetCurrentSpellManager();
void SetCurrentSpellManager(USpellManager* manager);
