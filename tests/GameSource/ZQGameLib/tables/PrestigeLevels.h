// Prestige levels for tests: table 48 with level k from threshold 1000 + 100 * k (a camp without
// a standing reads 7) (keys 0-8, names "L0"
// .. "L8"), and the main player's standing in a camp set to a level of it.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace tabletest {

inline void LoadPrestigeLevels(StoredTables& tables) {
  auto w = StoredTables::Writer<AxPrestigeThresHoldTable>();
  for (int32_t key = 0; key < 9; ++key) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, key);
    w.PutText(r, 4, "L" + std::to_string(key));
    w.PutI32(r, 8, 1000 + 100 * key);
  }
  tables.Load<AxPrestigeThresHoldTable>(w);
}

// The main player's camp at the level's threshold (level 8 and above lie past the last step).
inline void SetMainPrestigeLevel(int32_t camp, int32_t level) {
  GeBaseInfoData* me = GetOrCreateBaseInfoData(GetMainPlayerId());
  me->SetPrestigeState(uint32_t(camp), 1);
  me->SetPrestigeValues(uint32_t(camp), 1000 + 100 * level, 1000 + 100 * level);
}

}  // namespace tabletest
