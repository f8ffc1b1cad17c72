// The portal records the scripts fill and read: a portal's place and its state.
#pragma once
#include <cstdint>
#include <string>

struct AxPortalPos {
  uint32_t m_uiMapId = 0;
  int x = 0;
  int y = 0;
  std::string m_kName;
  std::string GetName() const { return m_kName; }
};

struct AxPortalInfo {
  uint32_t m_dwAvailable_time = 0;
  uint32_t m_dwMax_available_time = 0;
  uint32_t m_dwDone_repair_times = 0;
  int m_iRepair_timestamp = 0;
  int m_dwPos_num = 0;
  int m_iRepair_cost = 0;
  int m_iCost_type = 0;
};
