// The tower challenge's functions of "GameScript": the tower record's levels, counts and limits,
// the opened boxes and drops, the layers of table 150 and the enter request; and the JYZ
// battlefield's ranks and money reward.
#include <algorithm>
#include <cstdint>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/ZQGameLib/quests/AxTTTSystem.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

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
std::string AxGetTTTTotalDropReward() { return Tower().GetTotalDropReward(); }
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
std::string AxGetTTTLevelIntro(int level) {
  const tagRES_RACE_LAYER_TTT* row = TowerLayer(level);
  return row ? row->intro.Get() : "";
}
std::string AxGetTTTIconImage(int level) {
  const tagRES_RACE_LAYER_TTT* row = TowerLayer(level);
  return row ? row->icon.Get() : "";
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

  m.Function<&AxGetJYZRankName>("AxGetJYZRankName(int)");
  m.Function<&AxGetJYZRankRid>("AxGetJYZRankRid(int)");
  m.Function<&AxGetJYZRankPoint>("AxGetJYZRankPoint(int)");
  m.Function<&AxGetJYZSelfRank>("AxGetJYZSelfRank()");
  m.Function<&AxGetJYZTotalRankNum>("AxGetJYZTotalRankNum()");
  m.Function<&AxGetJYZSelfMoneyReward>("AxGetJYZSelfMoneyReward()");
}
