#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

GeGoodsBasicTable::~GeGoodsBasicTable() = default;

bool GeGoodsBasicTable::Load(const char* fileName) {
  m_fileName = fileName ? fileName : "";
  Empty();
  return false;
}

bool GeGoodsBasicTable::BuildIndex() { return true; }

AxMoneyLimitedNumTable::~AxMoneyLimitedNumTable() = default;

const tagRES_MONEY_LIMIT* AxMoneyLimitedNumTable::Find(uint64_t key, int32_t subKey) const {
  const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(key));
  for (const tagRES_MONEY_LIMIT& row : *this)
    if (row.key == low && row.subKey == subKey) return &row;
  return nullptr;
}
