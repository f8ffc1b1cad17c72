// The tower challenge's functions of "GameScript": the tower record's levels, counts and limits,
// the opened boxes and drops, the layers of table 150 and the enter request; and the JYZ
// battlefield's ranks and money reward.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/AxGameScript/export/AxExportTower.h"
#include "GameSource/ZQGameLib/quests/AxTTTSystem.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace {

const AxTTTSystem& Tower() { return *GetTTTSystem(); }

const tagRES_RACE_LAYER_TTT* TowerLayer(int level) {
  const AxTTTRaceLayerInfoTable* layers = FindStoredTable<AxTTTRaceLayerInfoTable>();
  return layers ? layers->FindRow(level) : nullptr;
}

int AxGetTTTSuccessChallengeLevel() { return Tower().GetSuccessChallengeLevel(); }
int AxGetTTTLayerByMapId(int mapId) {
  const AxTTTRaceLayerInfoTable* layers = FindStoredTable<AxTTTRaceLayerInfoTable>();
  return layers ? layers->GetLayerByMapId(mapId) : -1;
}
int AxGetTTTMapIdByLayer(int level) {
  const tagRES_RACE_LAYER_TTT* row = TowerLayer(level);
  return row ? row->mapId : -1;
}
int AxGetTTTCurrentChallengingLevel() { return std::max(0, AxGetTTTLayerByMapId(int(LogicMapId()))); }
bool AxGetTTTIsHistoryChallengeLevel(int level) { return Tower().IsHistoryChallengeLevel(level); }
int AxGetTTTLevelBestTime(int level) { return Tower().GetLevelBestTime(level); }
int AxGetTTTLevelActorHp(int level) { return Tower().GetLevelActorHp(level); }
int AxGetTTTNormalEnterCount() { return Tower().GetNormalEnterCount(); }
int AxGetTTTGoodsEnterCount() { return Tower().GetGoodsEnterCount(); }
int AxGetTTTFreeEnterLimit() { return Tower().GetFreeEnterLimit(); }
int AxGetTTTChargedEnterLimit() { return Tower().GetChargedEnterLimit(); }
int AxGetTTTEnterTimeRefreshDays() { return Tower().GetEnterTimeRefreshDays(); }
bool AxGetTTTRewardBoxIsOpened(int level) { return Tower().IsRewardBoxOpened(level); }
const char* AxGetTTTTotalDropReward() { return Tower().GetTotalDropReward().c_str(); }
void AxClearTTTTotalDropReward() { GetTTTSystem()->ClearTotalDropReward(); }
void AxSendTTTEnterReq(int level, bool useGoods) { GetTTTSystem()->SendEnterReq(level, useGoods); }

int AxGetTTTRaceFightPoint(int level) {
  const tagRES_RACE_LAYER_TTT* row = TowerLayer(level);
  return row ? row->fightPoints : 0;
}
bool AxGetTTTRaceLevelCanSelect(int level) {
  const tagRES_RACE_LAYER_TTT* row = TowerLayer(level);
  return row && row->selectFlag == 0;
}
int AxGetTTTEnterLevel(int level) {
  const tagRES_RACE_LAYER_TTT* row = TowerLayer(level);
  return row ? row->enterLevel : 0;
}
const char* AxGetTTTLevelIntro(int level) {  // nil without the row
  const tagRES_RACE_LAYER_TTT* row = TowerLayer(level);
  return row ? row->intro.Get() : nullptr;
}
const char* AxGetTTTIconImage(int level) {
  const tagRES_RACE_LAYER_TTT* row = TowerLayer(level);
  return row ? row->icon.Get() : "";
}

int AxGetTTTRaceExpReward(int level) { return Tower().GetRaceExpReward(level); }
bool AxGetTTTCanRepeatExp(int level) { return Tower().CanRepeatExp(level); }
const char* AxGetTTTRaceMonsterIcon(int level) {
  static std::string icon;  // one buffer, overwritten by the next call
  icon = Tower().GetRaceMonsterIcon(level);
  return icon.c_str();
}
const char* AxGetTTTLevelBoxName(int level) { return Tower().GetLevelBoxName(level); }
unsigned AxGetTTTLevelBoxItem(int level, int index) { return GetTTTSystem()->GetLevelBoxItem(level, index); }
const char* AxGetTTTLevelRecommend(int level) { return GetTTTSystem()->BuildInfoText(level); }
std::vector<AxTTTTargetInfo> AxGetTTTRaceTarget(int level) { return Tower().GetRaceTarget(level); }
std::vector<client_id_type> AxGetTTTDeleteBuffIds() {
  std::vector<uint32_t> ids;
  Tower().GetDeleteBuffIds(ids);
  return ids;
}

}  // namespace

void DeclareGameScriptTowerBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetTTTSuccessChallengeLevel>("AxGetTTTSuccessChallengeLevel()");
  m.Function<&AxGetTTTLayerByMapId>("AxGetTTTLayerByMapId(int)");
  m.Function<&AxGetTTTMapIdByLayer>("AxGetTTTMapIdByLayer(int)");
  m.Function<&AxGetTTTCurrentChallengingLevel>("AxGetTTTCurrentChallengingLevel()");
  m.Function<&AxGetTTTIsHistoryChallengeLevel>("AxGetTTTIsHistoryChallengeLevel(int)");
  m.Function<&AxGetTTTLevelBestTime>("AxGetTTTLevelBestTime(int)");
  m.Function<&AxGetTTTLevelActorHp>("AxGetTTTLevelActorHp(int)");
  m.Function<&AxGetTTTNormalEnterCount>("AxGetTTTNormalEnterCount()");
  m.Function<&AxGetTTTGoodsEnterCount>("AxGetTTTGoodsEnterCount()");
  m.Function<&AxGetTTTFreeEnterLimit>("AxGetTTTFreeEnterLimit()");
  m.Function<&AxGetTTTChargedEnterLimit>("AxGetTTTChargedEnterLimit()");
  m.Function<&AxGetTTTEnterTimeRefreshDays>("AxGetTTTEnterTimeRefreshDays()");
  m.Function<&AxGetTTTRewardBoxIsOpened>("AxGetTTTRewardBoxIsOpened(int)");
  m.Function<&AxGetTTTTotalDropReward>("AxGetTTTTotalDropReward()");
  m.Function<&AxClearTTTTotalDropReward>("AxClearTTTTotalDropReward()");
  m.Function<&AxSendTTTEnterReq>("AxSendTTTEnterReq(int,bool)");
  m.Function<&AxGetTTTRaceFightPoint>("AxGetTTTRaceFightPoint(int)");
  m.Function<&AxGetTTTRaceLevelCanSelect>("AxGetTTTRaceLevelCanSelect(int)");
  m.Function<&AxGetTTTEnterLevel>("AxGetTTTEnterLevel(int)");
  m.Function<&AxGetTTTLevelIntro>("AxGetTTTLevelIntro(int)");
  m.Function<&AxGetTTTIconImage>("AxGetTTTIconImage(int)");
  m.Function<&AxGetTTTRaceExpReward>("AxGetTTTRaceExpReward(int)");
  m.Function<&AxGetTTTCanRepeatExp>("AxGetTTTCanRepeatExp(int)");
  m.Function<&AxGetTTTRaceMonsterIcon>("AxGetTTTRaceMonsterIcon(int)");
  m.Function<&AxGetTTTLevelBoxName>("AxGetTTTLevelBoxName(int)");
  m.Function<&AxGetTTTLevelBoxItem>("AxGetTTTLevelBoxItem(int,int)");
  m.Function<&AxGetTTTLevelRecommend>("AxGetTTTLevelRecommend(int)");
  m.Function<&AxGetTTTDeleteBuffIds>("AxGetTTTDeleteBuffIds()");
  m.Class<AxTTTTargetInfo>("AxTTTTargetInfo", "_p_AxTTTTargetInfo", "AxTTTTargetInfo *")
      .Constructor<>("AxTTTTargetInfo::AxTTTTargetInfo()")
      .Attr<&AxTTTTargetInfo::iNum>("iNum", "int")
      .Attr<&AxTTTTargetInfo::strTarget>("strTarget", "std::string const &");
  // max_size of the 32-bit build: 4294967295 divided by the element's 32 bytes there.
  ScriptBindDeclareVector<AxTTTTargetInfo, 134217727u>(
      m, {"AxTTTTargetInfoVector", "_p_std__vectorT_AxTTTTargetInfo_t",
          "std::vector< AxTTTTargetInfo > *", "std::vector< AxTTTTargetInfo >",
          "std::vector<(AxTTTTargetInfo)>", "AxTTTTargetInfo"});
  m.Function<&AxGetTTTRaceTarget>("AxGetTTTRaceTarget(int)");

  m.Function<&AxGetJYZRankName>("AxGetJYZRankName(int)");
  m.Function<&AxGetJYZRankRid>("AxGetJYZRankRid(int)");
  m.Function<&AxGetJYZRankPoint>("AxGetJYZRankPoint(int)");
  m.Function<&AxGetJYZSelfRank>("AxGetJYZSelfRank()");
  m.Function<&AxGetJYZTotalRankNum>("AxGetJYZTotalRankNum()");
  m.Function<&AxGetJYZSelfMoneyReward>("AxGetJYZSelfMoneyReward()");

  using SB = FAMILY_SCAR_BASIC_INFO;
  m.Class<SB>("FAMILY_SCAR_BASIC_INFO", "_p_FAMILY_SCAR_BASIC_INFO", "FAMILY_SCAR_BASIC_INFO *")
      .Constructor<>("FAMILY_SCAR_BASIC_INFO()")
      .Attr<&SB::iActor_scar_interval>("iActor_scar_interval", "int")
      .Attr<&SB::iFamily_scar_interval>("iFamily_scar_interval", "int");
  m.Class<ZQScarSystem>("ZQScarSystem", "_p_ZQScarSystem", "ZQScarSystem *").Constructor<>("ZQScarSystem::ZQScarSystem()");
  m.Function<&ZQScarSystem::GetScarBasicInfo>("ZQScarSystem_GetScarBasicInfo", "ZQScarSystem::GetScarBasicInfo()");
}
