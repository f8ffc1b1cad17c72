// The daily to-do list's records as the scripts see them: a reward and a draw box, each over its
// table row (null when the row is missing).
#pragma once
#include <cstdint>
#include <string>

// The row fields these records read.
struct ToDoRewardRow {
  std::string type;
  std::string desc;
};
struct ToDoDrawBoxRow {
  static constexpr int32_t kItemGens = 7;
  int32_t itemGenIds[kItemGens] = {};
};

struct ToDoReward {
  const ToDoRewardRow* record = nullptr;
  // The row's texts; "" without a row.
  const char* GetType() const { return record ? record->type.c_str() : ""; }
  const char* GetDesc() const { return record ? record->desc.c_str() : ""; }
};

struct ToDoDrawBoxInfo {
  const ToDoDrawBoxRow* record = nullptr;
  // -1 without a row; item generation id number index (1..7) when asked by index, else (and for
  // an index outside 1..7) the first.
  int32_t GetItemGenId(bool useIndex, int32_t index) const {
    if (!record) return -1;
    if (useIndex && index >= 1 && index <= ToDoDrawBoxRow::kItemGens) return record->itemGenIds[index - 1];
    return record->itemGenIds[0];
  }
};
