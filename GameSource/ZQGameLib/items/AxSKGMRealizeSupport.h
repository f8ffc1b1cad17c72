// The soul-gem insight's answers (least form: the calls are kept until the soul-gem supports
// are built).
#pragma once
#include <cstdint>

#include "engine/util/TSingleton.h"

class AxSKGMRealizeSupport : public Singleton<AxSKGMRealizeSupport> {
public:
  static AxSKGMRealizeSupport& Instance() { return Get(); }
  // A successful insight of the item's slot.
  void OnRealizeResponse(uint64_t guid, int32_t slot) {
    ++m_responses;
    m_lastGuid = guid;
    m_lastSlot = slot;
  }
  int32_t GetResponseCount() const { return m_responses; }
  uint64_t GetLastGuid() const { return m_lastGuid; }
  int32_t GetLastSlot() const { return m_lastSlot; }

private:
  friend class Singleton<AxSKGMRealizeSupport>;
  AxSKGMRealizeSupport() = default;
  int32_t m_responses = 0;
  uint64_t m_lastGuid = 0;
  int32_t m_lastSlot = 0;
};
