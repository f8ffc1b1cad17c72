// The table field getters and the map panel functions of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportConfig.h"
#include "GameSource/AxGameScript/export/AxExportFamily.h"
#include "GameSource/ZQGameLib/social/AxFamilyTotemEffect.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace config_bindings {

// Scripts pass the condition kind as a plain number; a negative one is no condition.
int LevelUpCondition(int level, int kind) { return kind < 0 ? 0 : AxGetFamilyLevelUpCondition(level, uint32_t(kind)); }
int LevelUpParam(int level, int kind, int which) {
  return kind < 0 ? 0 : AxGetFamilyLevelUpParam(level, uint32_t(kind), which);
}
int BuildingCopper(int, int) { return 0; }
void DrawRoute(GePoint from, GePoint to, const char* image) { AxMapDrawRoute(from, to, image); }
void AttachIcon(GePoint at, const char* icon) { AxMapAttachIconByWorldPos(at, icon); }

}  // namespace config_bindings

void DeclareGameScriptConfigBindings(ScriptBindModuleDecl& m) {
  namespace cb = config_bindings;
  using FM = SCRIPT_EXPORT_FAMILY_MONSTER;
  m.Class<FM>("SCRIPT_EXPORT_FAMILY_MONSTER", "_p_SCRIPT_EXPORT_FAMILY_MONSTER", "SCRIPT_EXPORT_FAMILY_MONSTER *")
      .Constructor<>("SCRIPT_EXPORT_FAMILY_MONSTER::SCRIPT_EXPORT_FAMILY_MONSTER()")
      .Attr<&FM::familylevel>("familylevel", "int")
      .Attr<&FM::requiredpoint>("requiredpoint", "int")
      .Attr<&FM::appearid>("appearid", "int")
      .Attr<&FM::name>("name", "std::string")
      .Attr<&FM::desc>("desc", "std::string");
  m.Function<&AxGetGoodName>("AxGetGoodName(int)");
  m.Function<&AxGetGoodIcon>("AxGetGoodIcon(int)");
  m.Function<&AxGetMonsterName>("AxGetMonsterName(int)");
  m.Function<&AxGetMonsterHeadIcon>("AxGetMonsterHeadIcon(int)");
  m.Function<&AxGetNPCName>("AxGetNPCName(int)");
  m.Function<&AxGetNPCAppearId>("AxGetNPCAppearId(int)");
  m.Function<&AxGetMountName>("AxGetMountName(int)");
  m.Function<&AxGetCampResConfig>("AxGetCampResConfig(int)");
  m.Function<&AxGetFortFort_level>("AxGetFortFort_level(int)");

  m.Function<&cb::LevelUpCondition>("AxGetFamilyLevelUpCondition", "AxGetFamilyLevelUpCondition(int,int)");
  m.Function<&cb::LevelUpParam>("AxGetFamilyLevelUpParam", "AxGetFamilyLevelUpParam(int,int,int)");
  m.Function<&AxGetFamilyLevelUpText>("AxGetFamilyLevelUpText(int)");
  m.Function<&AxGetFamilyMaxLevel>("AxGetFamilyMaxLevel(int)");
  m.Function<&AxGetFamilyBuildingName>("AxGetFamilyBuildingName(int,int)");
  m.Function<&AxGetFamilyBuildingDesc>("AxGetFamilyBuildingDesc(int,int)");
  m.Function<&AxGetFamilyBuildingMoney>("AxGetFamilyBuildingMoney(int,int)");
  m.Function<&AxGetFamilyBuildingIron>("AxGetFamilyBuildingIron(int,int)");
  m.Function<&AxGetFamilyBuildingExp>("AxGetFamilyBuildingExp(int,int)");
  m.Function<&AxGetFamilyBuildingLevelLimit>("AxGetFamilyBuildingLevelLimit(int,int)");
  m.Function<&AxGetFamilyBuildingCapital>("AxGetFamilyBuildingCapital(int,int)");
  m.Function<&AxGetFamilyBuildingFort>("AxGetFamilyBuildingFort(int,int)");
  m.Function<&cb::BuildingCopper>("AxGetFamilyBuildingCopper", "AxGetFamilyBuildingCopper(int,int)");
  m.Function<&AxGetFamilyMaxMemberCountByLv>("AxGetFamilyMaxMemberCountByLv(int)");
  m.Function<&AxGetFamilyKickMax>("AxGetFamilyKickMax(int)");
  m.Function<&AxGetFamilyKickExpCost>("AxGetFamilyKickExpCost(int)");
  m.Function<&AxGetFamilyKickMoneyCost>("AxGetFamilyKickMoneyCost(int)");
  m.Function<&AxGetFamilyMaintainCost>("AxGetFamilyMaintainCost(int)");
  m.Function<&AxGetFamilyReviveNpcCost>("AxGetFamilyReviveNpcCost(int)");
  m.Function<&AxGetFamilyReservedMoney>("AxGetFamilyReservedMoney(int)");
  m.Function<&AxGetFamilyUnfreezeCoseType>("AxGetFamilyUnfreezeCoseType(int)");
  m.Function<&AxGetFamilyUnfreezeCoseNum>("AxGetFamilyUnfreezeCoseNum(int)");
  m.Function<&AxGetFamilyChallengeLaunchCost>("AxGetFamilyChallengeLaunchCost(int)");
  m.Function<&AxGetFamilyChallengeRefuseCost>("AxGetFamilyChallengeRefuseCost(int)");
  m.Function<&AxGetFamilyWatchTotemCost>("AxGetFamilyWatchTotemCost()");
  m.Function<&AxGetTotemNpcId>("AxGetTotemNpcId(int)");
  m.Function<&AxGetTotemRange>("AxGetTotemRange(int)");
  m.Function<&GetFamilyMonsterMaxLv>("GetFamilyMonsterMaxLv()");
  m.Function<&AxGetFamilyMonsterStruct>("AxGetFamilyMonsterStruct(int)");

  m.Function<&AxGetMapDir>("AxGetMapDir(int)");
  m.Function<&AxGetMapMinmap_resource_name>("AxGetMapMinmap_resource_name(int)");
  m.Function<&AxGetMapSize>("AxGetMapSize(int)");
  m.Function<&AxGetMapMinEnterLevel>("AxGetMapMinEnterLevel(int)");
  m.Function<&AxGetMapMaxEnterLevel>("AxGetMapMaxEnterLevel(int)");
  m.Function<&AxGetMapRotate>("AxGetMapRotate(int)");
  m.Function<&AxGetMapRollover>("AxGetMapRollover(int)");
  m.Function<&AxGetMapCanShowIndex>("AxGetMapCanShowIndex(int)");
  m.Function<&AxGetAllMapIds>("AxGetAllMapIds()");

  m.Function<&AxMiniMapUpdatePKRule>("AxMiniMapUpdatePKRule()");
  m.Function<&cb::DrawRoute>("AxMapDrawRoute", "AxMapDrawRoute(GePoint,GePoint,char const *)");
  m.Function<&AxMapClearRoute>("AxMapClearRoute()");
  m.Function<&cb::AttachIcon>("AxMapAttachIconByWorldPos", "AxMapAttachIconByWorldPos(GePoint,char const *)");

  m.Function<&AxGetBagMoneyLimit>("AxGetBagMoneyLimit(int)");
  m.Function<&AxGetWhMoneyLimit>("AxGetWhMoneyLimit(int)");
  m.Function<&AxGetDealMoneyLimit>("AxGetDealMoneyLimit(int)");
  m.Function<&AxGetMailMoneyLimit>("AxGetMailMoneyLimit(int)");
  m.Function<&AxGetPitchSingleMoneyLimit>("AxGetPitchSingleMoneyLimit(int)");
  m.Function<&AxGetPitchMoneyLimit>("AxGetPitchMoneyLimit(int)");
}
