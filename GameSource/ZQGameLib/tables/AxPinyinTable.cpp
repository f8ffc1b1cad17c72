#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"

AxPinyinTable& AxPinyinTable::Instance() {
  static AxPinyinTable table;
  return table;
}

bool AxPinyinTable::Load() { return m_loaded; }
