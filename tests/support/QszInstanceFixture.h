// The player inside a QSZ instance, as little of it as the instance functions need: a world whose
// instance manager follows the logic-map switch (message 2157) onto the maps that table 31 lists
// (a QSZ instance of kind 7, a tower of kind 4; any other map is a field), and the reward list of
// message 5073 (type 6). The logic map the process had before comes back when it ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/HostRecordBuilder.h"
#include "zqproto.h"

namespace qszfixture {

constexpr uint32_t kQszMap = 3005, kTowerMap = 3004, kFieldMap = 1001;

class QszInstanceWorld : public MainWorldState {
public:
  QszInstanceWorld(tabletest::StoredTables& tables, uint64_t player) : m_player(player), m_previousMap(LogicMapId()) {
    m_instances = new AxInstanceManager();
    auto info = tabletest::StoredTables::Writer<AxInstanceInfoTable>();
    for (const auto& [map, kind] : {std::pair{kQszMap, 7}, std::pair{kTowerMap, 4}}) {
      const size_t row = info.AddRecord();
      info.PutI32(row, 0, int32_t(map));  // the file's columns: the instance's map, then kind at 12
      info.PutI32(row, 12, kind);
    }
    tables.Load<AxInstanceInfoTable>(info);
  }
  ~QszInstanceWorld() override { SetLogicMapId(m_previousMap); }

  // 2157 for the player: the manager makes the behaviour of the map's instance kind.
  void SwitchTo(uint32_t map) const {
    HostRecordBuilder body(sizeof(SCENE_SWITCH_LOGIC_MAP));
    body.Put<uint64_t>(offsetof(SCENE_SWITCH_LOGIC_MAP, actor_rid), m_player)
        .Put<uint32_t>(offsetof(SCENE_SWITCH_LOGIC_MAP, map_id), map);
    body.Deliver(&On_SCENE_MSGID_SWITCH_LOGIC_MAP);
  }
  // 5073 type 6: the (combo count, experience) entries in order, the rest of the eight empty.
  void Rewards(const std::vector<std::pair<uint32_t, uint64_t>>& entries) const {
    constexpr size_t list = offsetof(QSZ_INFO_SYNC, data) + offsetof(QSZ_REWARD, rewards);
    HostRecordBuilder body(sizeof(QSZ_INFO_SYNC));
    body.Put<int32_t>(offsetof(QSZ_INFO_SYNC, type), 6);
    for (size_t i = 0; i < entries.size() && i < 8; ++i) {
      const size_t at = list + i * sizeof(QSZ_COMBO_REWARD);
      body.Put<uint32_t>(at + offsetof(QSZ_COMBO_REWARD, combo_count), entries[i].first)
          .Put<uint64_t>(at + offsetof(QSZ_COMBO_REWARD, exp), entries[i].second);
    }
    body.Deliver(&On_SC_MSGID_QSZ_INFO_SYNC);
  }

private:
  uint64_t m_player;
  uint32_t m_previousMap;
};

}  // namespace qszfixture
