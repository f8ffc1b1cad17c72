// The stall the local player is looking at. Least form: its owner (0: none); the stall's places,
// prices and purchase log come with the stall answers.
#pragma once
#include <cstdint>

class AxPitchBuySupport {
public:
  static AxPitchBuySupport& Instance();
  uint64_t GetOwnerId() const { return m_ownerId; }
  void SetOwnerId(uint64_t id) { m_ownerId = id; }

private:
  uint64_t m_ownerId = 0;
};
