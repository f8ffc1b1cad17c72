// A pinyin table made by the writer from (GBK character, reading) pairs, in the process-wide
// table for a test's scope; empty again afterwards.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "tools/rbin/PinyinTableWriter.h"

class ScopedPinyinTable {
public:
  explicit ScopedPinyinTable(std::initializer_list<std::pair<const char*, const char*>> readings) {
    rbin::PinyinTableWriter writer;
    for (const auto& [character, reading] : readings) writer.AddText(character, {reading});
    const std::vector<uint8_t> bytes = writer.Build();
    loaded_ = AxPinyinTable::Instance().LoadBytes(bytes.data(), bytes.size());
  }
  ~ScopedPinyinTable() { AxPinyinTable::Instance().Clear(); }
  ScopedPinyinTable(const ScopedPinyinTable&) = delete;
  ScopedPinyinTable& operator=(const ScopedPinyinTable&) = delete;
  bool loaded() const { return loaded_; }

private:
  bool loaded_ = false;
};
