// Per-entity records of the data store, in least form: one class per category 1 to 12, each a
// GeData under its name. Their fields and operations come with the code that fills them.
// The typed accessors reach the main procedure's store (GetDataStorage): without it finders
// answer null, removers false, and creators return a record they do not file.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeData.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"

class GeFigureInfoData : public GeData {};  // category 2: a character's equipment appearance
class GeQuestInfoData : public GeData {};   // category 3: the quest information of a player

// Category 4: an NPC.
class GeNPCData : public GeData {
public:
  uint32_t m_uiValue = 1;  // the one field that does not start at zero
};

class GeFightData : public GeData {};  // category 5: a character's fight state

// Category 6: item containers, under their owner's id.
class GeInfoDataBase : public GeData {};
class GeBagInfoData : public GeInfoDataBase {};       // the main player's bag
class GeOtherBagInfoData : public GeInfoDataBase {};  // the mail system's container (key 9999)

class GeMainPlayerData : public GeData {};  // category 8: the main player

// Category 9: a scene entity.
class AxEntityData : public GeData {
public:
  uint32_t m_uiKind = 0;
};

class AxLiveSpellData : public GeData {};     // category 10: the main player's craft skills
class AxComboBattleData : public GeData {};   // category 11: a character's combo-battle state
class GeDailyMissionData : public GeData {};  // category 12: the main player's daily missions

// The fixed key of the mail system's container in category 6.
inline constexpr uint64_t kOtherBagInfoKey = 9999;

GeBaseInfoData* FindBaseInfoData(uint64_t id);
GeBaseInfoData* GetOrCreateBaseInfoData(uint64_t id);
GeFigureInfoData* FindFigureInfoData(uint64_t id);
GeFigureInfoData* GetOrCreateFigureInfoData(uint64_t id);
GeQuestInfoData* GetOrCreateQuestInfoData(uint64_t id);
GeNPCData* FindNPCData(uint64_t id);
GeNPCData* GetOrCreateNPCData(uint64_t id);
GeFightData* FindFightData(uint64_t id);
GeFightData* GetOrCreateFightData(uint64_t id);
GeInfoDataBase* FindContainerData(uint64_t id);
GeFamilyData* FindFamilyData(uint64_t id);
GeFamilyData* GetOrCreateFamilyData(uint64_t id);
bool RemoveFamilyData(uint64_t id);
GeMainPlayerData* FindMainPlayerData(uint64_t id);
GeMainPlayerData* GetOrCreateMainPlayerData(uint64_t id);
bool RemoveMainPlayerData(uint64_t id);
AxEntityData* FindEntityData(uint64_t id);
AxEntityData* GetOrCreateEntityData(uint64_t id);
bool RemoveEntityData(uint64_t id);
AxLiveSpellData* FindLiveSpellData(uint64_t id);
AxLiveSpellData* GetOrCreateLiveSpellData(uint64_t id);
AxComboBattleData* FindComboBattleData(uint64_t id);
AxComboBattleData* GetOrCreateComboBattleData(uint64_t id);
bool RemoveComboBattleData(uint64_t id);
GeDailyMissionData* GetOrCreateDailyMissionData(uint64_t id);

// Removes a unit's records from categories 1, 2, 4 and 5; false only without a store.
bool RemoveUnitData(uint64_t id);
