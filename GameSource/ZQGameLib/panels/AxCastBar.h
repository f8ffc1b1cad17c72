// The local player's cast bar (least form): the key of the cast it shows, its length and how
// the last cast ended.
#pragma once
#include <cstdint>

class AxCastBar {
public:
  enum End : int32_t { kRunning, kCompleted, kBroken };
  static AxCastBar& Instance();

  void BeginIntonate(uint64_t key, uint32_t milliseconds) { m_key = key, m_length = milliseconds, m_end = kRunning, m_shown = true; }
  // Only the cast the bar shows ends it.
  void CompleteIntonate(uint64_t key) { End(key, kCompleted); }
  void BreakIntonate(uint64_t key) { End(key, kBroken); }
  bool IsShown() const { return m_shown; }
  uint64_t GetKey() const { return m_key; }
  uint32_t GetLength() const { return m_length; }
  int32_t GetEnd() const { return m_end; }

private:
  void End(uint64_t key, int32_t how) {
    if (!m_shown || key != m_key) return;
    m_shown = false;
    m_end = how;
  }
  uint64_t m_key = 0;
  uint32_t m_length = 0;
  int32_t m_end = kRunning;
  bool m_shown = false;
};
