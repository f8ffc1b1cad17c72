// The player-action functions of "GameScript": the local player's scale, visibility, cinematics,
// walks, meditation, renaming and character switch; its position and facing; distances between
// characters; the logged-in game's account, map, time and speed values; direction conversions.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportAction.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void MoveToPos4(int map, int x, int y, int npc) { AxMoveToPos(map, x, y, npc); }
void MoveToPos3(int map, int x, int y) { AxMoveToPos(map, x, y, 0); }
void MoveToLocalPos3(int x, int y, int npc) { AxMoveToLocalPos(x, y, npc); }
void MoveToLocalPos2(int x, int y) { AxMoveToLocalPos(x, y, 0); }
float DistanceOfIds(AxIdType a, AxIdType b) { return AxGetUnitDistance(a, b); }
float DistanceToPoint(AxIdType id, float x, float y) { return AxGetUnitDistance(id, x, y); }
float DistanceOfClient(uint32_t client, AxIdType b) { return AxGetUnitDistance(client, b); }
std::string CurMapName() { return CurrentMapName(); }
// nil without the table or the map.
const char* MapNameOf(int mapId) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(mapId) : nullptr;
  return map ? map->name.Get() : nullptr;
}

}  // namespace

void DeclareGameScriptActionBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxSetRoleScale>("AxSetRoleScale(float)");
  m.Function<&AxSetRoleVisible>("AxSetRoleVisible(bool)");
  m.Function<&AxRolePlayCmt>("AxRolePlayCmt(char const *)");
  m.Function<&AxRoleMoveTo>("AxRoleMoveTo(int,int)");
  m.Function<&AxRoleFollow>("AxRoleFollow(AxIdType)");
  m.Function<&AxMoveByPathId>("AxMoveByPathId(int)");
  m.Overloads("AxMoveToPos", {ScriptBindFn<&MoveToPos4>("AxMoveToPos(int,int,int,int)"),
                              ScriptBindFn<&MoveToPos3>("AxMoveToPos(int,int,int)")});
  m.Overloads("AxMoveToLocalPos", {ScriptBindFn<&MoveToLocalPos3>("AxMoveToLocalPos(int,int,int)"),
                                   ScriptBindFn<&MoveToLocalPos2>("AxMoveToLocalPos(int,int)")});
  m.Function<&AxSetRoleMeditation>("AxSetRoleMeditation(bool)");
  m.Function<&AxLoginRename>("AxLoginRename(AxIdType,char const *)");
  m.Function<&AxSwitchRole>("AxSwitchRole()");

  m.Function<&AxGetRolePos>("AxGetRolePos()");
  m.Function<&AxGetRoleDir>("AxGetRoleDir()");
  m.Overloads("AxGetUnitDistance",
              {ScriptBindFn<&DistanceOfIds>("AxGetUnitDistance(AxIdType const,AxIdType const)"),
               ScriptBindFn<&DistanceOfClient>("AxGetUnitDistance(client_id_type const,AxIdType const)"),
               ScriptBindFn<&DistanceToPoint>("AxGetUnitDistance(AxIdType const,float,float)")});

  m.Function<&AxGetPZNum>("AxGetPZNum()");
  m.Function<&AxCurMapId>("AxCurMapId()");
  m.Function<&AxCurMapSize>("AxCurMapSize()");
  m.Function<&CurMapName>("AxGetCurMapName()");
  m.Function<&MapNameOf>("AxGetMapName", "AxGetMapName(int)");
  m.Function<&AxCurMapUid>("AxCurMapUid()");
  m.Function<&AxGetMapGrpId>("AxGetMapGrpId()");
  m.Function<&AxGetClientTime>("AxGetClientTime()");
  m.Function<&AxGetTickCount>("AxGetTickCount()");
  m.Function<&AxSetRealGameSpeed>("AxSetRealGameSpeed(float)");
  m.Function<&AxGetRealGameSpeed>("AxGetRealGameSpeed()");
  m.Function<&AxSetIfUISpeedAffect>("AxSetIfUISpeedAffect(bool)");
  m.Function<&AxSetHorseScale>("AxSetHorseScale(float)");
  m.Function<&AxSetActorHeadInfoVisible>("AxSetActorHeadInfoVisible(bool)");
  m.Function<&AxConvertServerIntDir>("AxConvertServerIntDir(unsigned int)");
  m.Function<&AxConvertZRotationToDir>("AxConvertZRotationToDir(int)");
}
