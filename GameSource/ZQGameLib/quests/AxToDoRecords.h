// The daily to-do list's views on rows of its tables as the scripts hold them: a reward line of an
// activity, a draw's box, an item generation and one of its conditions. Each refers to its row,
// or to none (null); copies refer to the same row. The tables belong to the main procedure's data
// store, which is made at start-up and goes only after the game module, so a row outlives every
// script that can hold a view on it.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxToDoTables.h"

using LPTODOLIST_REWARD = const tagTODOLIST_REWARD*;
using LPRES_TODOLIST_LOTTERY_BOX = const tagRES_TODOLIST_LOTTERY_BOX*;
using LPRES_TODOLIST_GENITEM_COND = const tagRES_TODOLIST_GENITEM_COND*;
using LPRES_TODOLIST_LOTTERY_GENITEM = const tagRES_TODOLIST_LOTTERY_GENITEM*;

struct ToDoReward {
  LPTODOLIST_REWARD record = nullptr;

  ToDoReward() = default;
  explicit ToDoReward(LPTODOLIST_REWARD row) : record(row) {}
  // The row's texts; "" without a row.
  const char* GetType() const { return record ? record->type.Get() : ""; }
  const char* GetDesc() const { return record ? record->desc.Get() : ""; }
};

struct ToDoDrawBoxInfo {
  LPRES_TODOLIST_LOTTERY_BOX record = nullptr;

  ToDoDrawBoxInfo() = default;
  explicit ToDoDrawBoxInfo(LPRES_TODOLIST_LOTTERY_BOX row) : record(row) {}
  // The condition type, 0 without a row; its parameter, -1 without a row.
  int32_t GetBoxCondType() const { return record ? record->conditionType : 0; }
  int32_t GetBoxCondParam() const { return record ? record->conditionParam : -1; }
  // -1 without a row; the id at position index when asked by an index of 1..7, else the first.
  int32_t GetItemGenId(bool useIndex, int32_t index) const {
    if (!record) return -1;
    if (useIndex && index >= 1 && index < tagRES_TODOLIST_LOTTERY_BOX::kItemGens) return record->itemGenIds[index];
    return record->itemGenIds[0];
  }
};

struct ToDoDrawItemGenCond {
  LPRES_TODOLIST_GENITEM_COND record = nullptr;

  ToDoDrawItemGenCond() = default;
  explicit ToDoDrawItemGenCond(LPRES_TODOLIST_GENITEM_COND row) : record(row) {}
  // The condition's type and argument; -1 without a row.
  int32_t GetType() const { return record ? record->type : -1; }
  int32_t GetArg() const { return record ? record->argument : -1; }
};

struct ToDoDrawItemGenInfo {
  LPRES_TODOLIST_LOTTERY_GENITEM record = nullptr;

  ToDoDrawItemGenInfo() = default;
  explicit ToDoDrawItemGenInfo(LPRES_TODOLIST_LOTTERY_GENITEM row) : record(row) {}
  // The row's id, -1 without a row; its texts, "" without a row.
  int32_t GetId() const { return record ? record->id : -1; }
  const char* GetIcon() const { return record ? record->icon.Get() : ""; }
  const char* GetDesc() const { return record ? record->desc.Get() : ""; }
  // The row's two conditions in row order; empty without a row.
  std::vector<ToDoDrawItemGenCond> GetConds() const {
    if (!record) return {};
    return {ToDoDrawItemGenCond(&record->conditions[0]), ToDoDrawItemGenCond(&record->conditions[1])};
  }
};
