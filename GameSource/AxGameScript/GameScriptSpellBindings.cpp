// The spell cinematic function of "GameScript": a spell's kind-named cinematic started for its
// caster, aimed at its target.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The new cinematic instance's id; 0 without the cinematic, the managers or the spell's property.
// Every kind plays at speed 1.
double PlaySpellCMT(AxIdType caster, int option, AxIdType target, unsigned int spellId, int kind) {
  if (kind < 0) return 0.0;
  const int32_t spell = static_cast<int32_t>(spellId);
  const UCinematicData* data = FindSpellCinematicData(spell, caster.ToValue(), static_cast<uint32_t>(kind));
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  USpellManager* spells = GetCurrentSpellManager();
  if (!data || !cinematics || !spells || !spells->FindSpellProperty(spell)) return 0.0;
  UCinematicDataInstance* instance = cinematics->CreateInstance(data, caster.ToValue(), option, 2);
  if (!instance) return 0.0;
  GePoint3 where;
  if (GetSpellUnitServices().GetUnitPosition(caster.ToValue(), where)) instance->position = where;
  instance->SetSpeed(1.0f);
  instance->SetTarget(target.ToValue(), 0);
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
  return static_cast<double>(instance->id);
}

}  // namespace

void DeclareGameScriptSpellBindings(ScriptBindModuleDecl& m) {
  m.Function<&PlaySpellCMT>("PlaySpellCMT(AxIdType,int,AxIdType,unsigned int,int)");
}
