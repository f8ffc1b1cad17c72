#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

namespace {

// Categories of the records.
enum : uint32_t {
  kBaseInfo = 1,
  kFigureInfo = 2,
  kQuestInfo = 3,
  kNpc = 4,
  kFight = 5,
  kContainer = 6,
  kFamily = 7,
  kMainPlayer = 8,
  kEntity = 9,
  kLiveSpell = 10,
  kComboBattle = 11,
  kDailyMission = 12,
};

template <class T>
T* FindRecord(uint32_t category, uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  return store ? static_cast<T*>(store->Get(category, id)) : nullptr;
}

template <class T>
T* FindOrCreateRecord(uint32_t category, uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  if (!store) return new T();
  if (GeData* found = store->Get(category, id)) return static_cast<T*>(found);
  T* record = new T();
  store->Add(category, id, record);
  return record;
}

bool RemoveRecord(uint32_t category, uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  return store && store->GetCategory(category)->Remove(id);
}

}  // namespace

GeBaseInfoData* FindBaseInfoData(uint64_t id) { return FindRecord<GeBaseInfoData>(kBaseInfo, id); }
GeBaseInfoData* GetOrCreateBaseInfoData(uint64_t id) { return FindOrCreateRecord<GeBaseInfoData>(kBaseInfo, id); }
GeFigureInfoData* FindFigureInfoData(uint64_t id) { return FindRecord<GeFigureInfoData>(kFigureInfo, id); }
GeFigureInfoData* GetOrCreateFigureInfoData(uint64_t id) {
  return FindOrCreateRecord<GeFigureInfoData>(kFigureInfo, id);
}
GeQuestInfoData* GetOrCreateQuestInfoData(uint64_t id) { return FindOrCreateRecord<GeQuestInfoData>(kQuestInfo, id); }
GeNPCData* FindNPCData(uint64_t id) { return FindRecord<GeNPCData>(kNpc, id); }
GeNPCData* GetOrCreateNPCData(uint64_t id) { return FindOrCreateRecord<GeNPCData>(kNpc, id); }
GeFightData* FindFightData(uint64_t id) { return FindRecord<GeFightData>(kFight, id); }
GeFightData* GetOrCreateFightData(uint64_t id) { return FindOrCreateRecord<GeFightData>(kFight, id); }
GeInfoDataBase* FindContainerData(uint64_t id) { return FindRecord<GeInfoDataBase>(kContainer, id); }
GeFamilyData* FindFamilyData(uint64_t id) { return FindRecord<GeFamilyData>(kFamily, id); }
GeFamilyData* GetOrCreateFamilyData(uint64_t id) { return FindOrCreateRecord<GeFamilyData>(kFamily, id); }
bool RemoveFamilyData(uint64_t id) { return RemoveRecord(kFamily, id); }
GeMainPlayerData* FindMainPlayerData(uint64_t id) { return FindRecord<GeMainPlayerData>(kMainPlayer, id); }
GeMainPlayerData* GetOrCreateMainPlayerData(uint64_t id) {
  return FindOrCreateRecord<GeMainPlayerData>(kMainPlayer, id);
}
bool RemoveMainPlayerData(uint64_t id) { return RemoveRecord(kMainPlayer, id); }
AxEntityData* FindEntityData(uint64_t id) { return FindRecord<AxEntityData>(kEntity, id); }
AxEntityData* GetOrCreateEntityData(uint64_t id) { return FindOrCreateRecord<AxEntityData>(kEntity, id); }
bool RemoveEntityData(uint64_t id) { return RemoveRecord(kEntity, id); }
AxLiveSpellData* FindLiveSpellData(uint64_t id) { return FindRecord<AxLiveSpellData>(kLiveSpell, id); }
AxLiveSpellData* GetOrCreateLiveSpellData(uint64_t id) { return FindOrCreateRecord<AxLiveSpellData>(kLiveSpell, id); }
AxComboBattleData* FindComboBattleData(uint64_t id) { return FindRecord<AxComboBattleData>(kComboBattle, id); }
AxComboBattleData* GetOrCreateComboBattleData(uint64_t id) {
  return FindOrCreateRecord<AxComboBattleData>(kComboBattle, id);
}
bool RemoveComboBattleData(uint64_t id) { return RemoveRecord(kComboBattle, id); }
GeDailyMissionData* GetOrCreateDailyMissionData(uint64_t id) {
  return FindOrCreateRecord<GeDailyMissionData>(kDailyMission, id);
}

bool RemoveUnitData(uint64_t id) {
  GeDataStorage* store = GetDataStorage();
  if (!store) return false;
  for (uint32_t category : {kBaseInfo, kFigureInfo, kNpc, kFight}) store->GetCategory(category)->Remove(id);
  return true;
}

// ---- base record setters

void GeBaseInfoData::SetTitle(const char* title) {
  const char* text = title ? title : "";
  if (m_title == text) return;
  m_title = text;
  ++m_changeCounter;
}

void GeBaseInfoData::SetTitleFromNpcTable(int32_t npcTableKind, int32_t key) {
  const char* title = AxNpcTableProvider::GetTitle(npcTableKind, key);
  if (title && *title) SetTitle(title);
}
