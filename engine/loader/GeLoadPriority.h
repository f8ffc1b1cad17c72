// Which of the loader's two lists and worker rings a load task goes to: 0 high, 1 low.
#pragma once
#include <cstdint>

class GeLoadPriority {
public:
  virtual ~GeLoadPriority() = default;
  uint8_t GetLoadPriority() const { return m_priority; }
  // Values above 1 keep low.
  void SetLoadPriority(uint8_t priority) { m_priority = priority < 2 ? priority : 1; }

  uint8_t m_priority = 1;  // other values count as 1
};
