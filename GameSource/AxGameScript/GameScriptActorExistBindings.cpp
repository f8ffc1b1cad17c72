// The unit functions of "GameScript" by 64-bit id: existence and kind, life, names, world and
// screen positions, facing, moves, base animation, pick priority and visibility; the appearance
// of a unit by its client id; the monsters around the main player. AxIsActorExist is the
// existence test under its second name. Then the world's view: the NPCs, monsters, trophies and
// triggers in view, nearest or under the mouse (a type of 0 or less matches every type), squared
// distances, types and owners, the global scales, a sound at a character, custom titles and the
// selection decal.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// A number for the scripts: 1 when the object manager holds the monster the NPC manager picked.
unsigned int ScriptIsMonsterDead(int typeId) { return AxIsMonsterDead(typeId) ? 1u : 0u; }

}  // namespace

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
  m.Functions({
      ScriptBindFnAt(&AxGetVisualTeamCount, "AxGetVisualTeamCount()"),
      ScriptBindFnAt(&AxIsMonsterVisual, "AxIsMonsterVisual(int)"),
      ScriptBindFnAt(&AxIsNPCVisual, "AxIsNPCVisual(int)"),
      ScriptBindFnAt(&AxIsTrophyVisual, "AxIsTrophyVisual(int)"),
      ScriptBindFnAt(&AxIsTriggerVisual, "AxIsTriggerVisual(int)"),
      ScriptBindFnAt(&AxGetNearestNPC, "AxGetNearestNPC(int)"),
      ScriptBindFnAt(&AxGetNearestNPCContainHide, "AxGetNearestNPCContainHide(int)"),
      ScriptBindFnAt(&AxGetNearestMonster, "AxGetNearestMonster(int)"),
      ScriptBindFnAt(&AxGetNearestMonsterContainHide, "AxGetNearestMonsterContainHide(int)"),
      ScriptBindFnAt(&AxGetNearestTrophy, "AxGetNearestTrophy(int)"),
      ScriptBindFnAt(&AxGetNearestTrigger, "AxGetNearestTrigger(int)"),
      ScriptBindFnAt(&AxGetHoveringMonster, "AxGetHoveringMonster(int)"),
      ScriptBindFnAt(&AxGetHoveringNPC, "AxGetHoveringNPC(int)"),
      ScriptBindFnAt(&AxGetHoveringTrophy, "AxGetHoveringTrophy(int)"),
      ScriptBindFnAt(&AxGetHoveringTrigger, "AxGetHoveringTrigger(int)"),
      ScriptBindFnAt(&ScriptIsMonsterDead, "AxIsMonsterDead(int)"),
      // Squared horizontal distances in single precision; math.huge without the object or the player.
      ScriptBindFnAt(&AxGetManDistance, "AxGetManDistance(AxIdType)"),
      ScriptBindFnAt(&AxGetEnitiyDistance, "AxGetEnitiyDistance(AxIdType)"),
      ScriptBindFnAt(&AxGetMonsterTypeId, "AxGetMonsterTypeId(AxIdType)"),
      ScriptBindFnAt(&AxGetNPCTypeId, "AxGetNPCTypeId(AxIdType)"),
      ScriptBindFnAt(&AxIsMyEntity, "AxIsMyEntity(AxIdType)"),
      ScriptBindFnAt(&AxIsMyNpc, "AxIsMyNpc(AxIdType)"),
      ScriptBindFnAt(&AxIsMonsterElite, "AxIsMonsterElite(AxIdType)"),
      ScriptBindFnAt(&AxIsManPlayerOwnMonster, "AxIsManPlayerOwnMonster(AxIdType)"),
      ScriptBindFnAt(&AxSetNPCScale, "AxSetNPCScale(float)"),
      ScriptBindFnAt(&AxSetEntityScale, "AxSetEntityScale(float)"),
      ScriptBindFnAt(&AxPlaySound3DTarget, "AxPlaySound3DTarget(AxIdType,char const *)"),
      ScriptBindFnAt(&AxSetManCustomTitle, "AxSetManCustomTitle(AxIdType,char const *)"),
      ScriptBindFnAt(&AxSetManSelectedDecalEffectShow, "AxSetManSelectedDecalEffectShow(AxIdType,bool)"),
  });
}
