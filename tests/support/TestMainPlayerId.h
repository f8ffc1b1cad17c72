// Gives GetMainPlayerId a fixed answer in tests that have no world; 0 removes the source.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"

inline uint64_t& TestMainPlayerIdValue() {
  static uint64_t id = 0;
  return id;
}

inline void SetTestMainPlayerId(uint64_t id) {
  TestMainPlayerIdValue() = id;
  SetMainPlayerIdSource(id ? +[]() { return TestMainPlayerIdValue(); } : nullptr);
}
