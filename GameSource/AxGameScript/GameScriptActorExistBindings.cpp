// The unit functions of "GameScript" by 64-bit id: existence and kind, life, names, world and
// screen positions, facing, moves, base animation, pick priority and visibility; the appearance
// of a unit by its client id; the monsters around the main player. AxIsActorExist is the
// existence test under its second name.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptActorExistBindings(ScriptBindModuleDecl& m) {
  m.Functions({
      ScriptBindFnAt(&AxIsUnitExist, "AxIsUnitExist(AxIdType)"),
      ScriptBindFnAt(&AxIsUnitExist, "AxIsActorExist(AxIdType)"),
      ScriptBindFnAt(&AxIsPlayer, "AxIsPlayer(AxIdType)"),
      ScriptBindFnAt(&AxGetUnitAlive, "AxGetUnitAlive(AxIdType)"),
      ScriptBindFnAt(&AxGetUnitHp, "AxGetUnitHp(AxIdType)"),
      ScriptBindFnAt(&AxGetUnitMaxHp, "AxGetUnitMaxHp(AxIdType)"),
      ScriptBindFnAt(&AxGetUnitName, "AxGetUnitName(AxIdType)"),
      ScriptBindFnAt(&AxGetUnitFamilyName, "AxGetUnitFamilyName(AxIdType)"),
      ScriptBindFnAt(&AxGetUnitPos, "AxGetUnitPos(AxIdType)"),
      ScriptBindFnAt(&AxGetUnitDirection, "AxGetUnitDirection(AxIdType)"),
      ScriptBindFnAt(&AxGetUnitCenterScreenPos, "AxGetUnitCenterScreenPos(AxIdType,GePoint &)"),
      ScriptBindFnAt(&AxSetUnitPos, "AxSetUnitPos(AxIdType,float,float,float)"),
      ScriptBindFnAt(&AxSetUnitDirectionToTarget, "AxSetUnitDirectionToTarget(AxIdType,AxIdType)"),
      ScriptBindFnAt(&AxSetUnitBaseAnim, "AxSetUnitBaseAnim(AxIdType,unsigned int)"),
      ScriptBindFnAt(&AxSetUnitName, "AxSetUnitName(AxIdType,char const *)"),
      ScriptBindFnAt(&AxSetUnitFamilyName, "AxSetUnitFamilyName(AxIdType,char const *)"),
      ScriptBindFnAt(&AxSetUnitPickPriority, "AxSetUnitPickPriority(AxIdType,int)"),
      ScriptBindFnAt(&AxSetUnitVisible, "AxSetUnitVisible(AxIdType,bool,UnitMasks::UNIT_VISIBLE)"),
      ScriptBindFnAt(&AxGetUnitAppearId, "AxGetUnitAppearId(client_id_type)"),
      // The monsters' ids within the radius of the main player, taken as it is.
      ScriptBindFnAt(&AxGetMonsterListByRange, "AxGetMonsterListByRange(float)"),
  });
}
