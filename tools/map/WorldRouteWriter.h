// Writes the world translate table "WorldTranslateInfo.bin": maps with their two lists of
// transfer records and the records' distance arrays; counts may be declared wrong on request.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/navigation/WorldRouteTable.h"

class WorldRouteWriter {
public:
  struct Record {
    int32_t x = 0, y = 0;
    int32_t type = 0, cost = 0, var1 = 0, var2 = 0;
    int32_t destMap = 0, destX = 0, destY = 0;
    std::vector<int32_t> distances = {};
    int64_t declaredDistances = -1;  // the count written, when not the array's size
  };
  struct Map {
    int32_t id = 0;
    std::vector<Record> world;  // list A
    std::vector<Record> local;  // list B
    int64_t declaredWorld = -1;
    int64_t declaredLocal = -1;
  };

  // Starts a map; the records that follow belong to it.
  WorldRouteWriter& AddMap(int32_t id) {
    m_maps.push_back(Map{id, {}, {}});
    return *this;
  }
  WorldRouteWriter& World(const Record& r) {
    Current().world.push_back(r);
    return *this;
  }
  WorldRouteWriter& Local(const Record& r) {
    Current().local.push_back(r);
    return *this;
  }
  // Malformed counts.
  WorldRouteWriter& DeclareMapCount(uint32_t count) {
    m_declaredMaps = count;
    return *this;
  }
  WorldRouteWriter& DeclareWorldCount(uint32_t count) {
    Current().declaredWorld = count;
    return *this;
  }
  WorldRouteWriter& DeclareLocalCount(uint32_t count) {
    Current().declaredLocal = count;
    return *this;
  }

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> out;
    U32(out, m_declaredMaps >= 0 ? static_cast<uint32_t>(m_declaredMaps) : static_cast<uint32_t>(m_maps.size()));
    for (const Map& m : m_maps) {
      U32(out, static_cast<uint32_t>(m.id));
      List(out, m.world, m.declaredWorld);
      List(out, m.local, m.declaredLocal);
    }
    return out;
  }

private:
  Map& Current() {
    if (m_maps.empty()) m_maps.push_back(Map{});
    return m_maps.back();
  }
  static void U32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  static void I32(std::vector<uint8_t>& out, int32_t v) { U32(out, static_cast<uint32_t>(v)); }
  static void List(std::vector<uint8_t>& out, const std::vector<Record>& records, int64_t declared) {
    U32(out, declared >= 0 ? static_cast<uint32_t>(declared) : static_cast<uint32_t>(records.size()));
    for (const Record& r : records) {
      for (int32_t v : {r.x, r.y, r.type, r.cost, r.var1, r.var2, r.destMap, r.destX, r.destY}) I32(out, v);
      U32(out, r.declaredDistances >= 0 ? static_cast<uint32_t>(r.declaredDistances) : static_cast<uint32_t>(r.distances.size()));
      for (int32_t d : r.distances) I32(out, d);
    }
  }

  std::vector<Map> m_maps;
  int64_t m_declaredMaps = -1;
};
