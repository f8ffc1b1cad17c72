// Activity records of the scripts: a weekend activity over its table row (null when missing), and
// the live-skill tree's base.
#pragma once
#include <cstdint>
#include <string>

struct AxWeekendActivityRow {
  static constexpr int32_t kParams = 5;
  std::string name, tips, desc, instrDesc;
  int32_t params[kParams] = {};
};

struct AxWeekendActivity {
  const AxWeekendActivityRow* record = nullptr;
  const char* GetName() const { return record ? record->name.c_str() : ""; }
  const char* GetTips() const { return record ? record->tips.c_str() : ""; }
  const char* GetDesc() const { return record ? record->desc.c_str() : ""; }
  const char* GetInstrDesc() const { return record ? record->instrDesc.c_str() : ""; }
  // -1 without a row or for an index outside 0..4.
  int32_t GetParam(int32_t index) const {
    return record && index >= 0 && index < AxWeekendActivityRow::kParams ? record->params[index] : -1;
  }
};

