// A goods item of the local goods class, in least form: its goods record names the item's
// template and may carry a teleport destination (map id, x, y).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/items/ZQItem.h"

struct AxLocalGoodsRecord {
  int32_t templateId = 0;
  bool hasTeleport = false;
  int32_t teleportMap = 0;
  int32_t teleportX = 0;
  int32_t teleportY = 0;
};

class AxLocalGoods : public ZQItem {
public:
  AxLocalGoods(const Params& params, const AxLocalGoodsRecord* record) : ZQItem(params), m_record(record) {}

  // The record's template id; the goods id without a record.
  int32_t GetTemplateId() const { return m_record ? m_record->templateId : GetGoodsId(); }
  // False when the goods record carries no teleport destination.
  bool GetTeleportDestination(int32_t& map, int32_t& x, int32_t& y) const {
    if (!m_record || !m_record->hasTeleport) return false;
    map = m_record->teleportMap;
    x = m_record->teleportX;
    y = m_record->teleportY;
    return true;
  }

private:
  const AxLocalGoodsRecord* m_record = nullptr;
};
