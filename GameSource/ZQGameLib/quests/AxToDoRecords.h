// The daily to-do list's reward record as the scripts see it, over its table row (null when the
// row is missing). The draw box is held by its row's id (session/AxToDoListMgr.h).
#pragma once
#include <cstdint>
#include <string>

// The row fields the record reads.
struct ToDoRewardRow {
  std::string type;
  std::string desc;
};

struct ToDoReward {
  const ToDoRewardRow* record = nullptr;
  // The row's texts; "" without a row.
  const char* GetType() const { return record ? record->type.c_str() : ""; }
  const char* GetDesc() const { return record ? record->desc.c_str() : ""; }
};
