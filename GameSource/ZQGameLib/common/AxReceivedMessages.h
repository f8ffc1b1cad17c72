// What a system in least form keeps of the server messages whose work is not built yet: each
// operation names itself in the call-order trace, and the last one's name and bytes are kept
// with a count, so that what reached the system can be seen.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "net/NetMsgBody.h"

class AxReceivedMessages {
public:
  void Take(const char* operation, const NetMsgBody& body) {
    TraceGameCall(operation);
    m_last = operation ? operation : "";
    m_body.assign(s_keepBodies ? body.Size() : 0, 0);
    body.Copy(0, m_body.data(), m_body.size());
    ++m_count;
  }
  // Whether Take keeps the bytes (on unless a check of what handlers read turns it off).
  static void KeepBodies(bool keep) { s_keepBodies = keep; }
  // "" before the first.
  const char* GetLastOperation() const { return m_last; }
  const std::vector<uint8_t>& GetLastBody() const { return m_body; }
  uint32_t GetCount() const { return m_count; }
  void Clear() {
    m_last = "";
    m_body.clear();
    m_count = 0;
  }

private:
  const char* m_last = "";
  std::vector<uint8_t> m_body;
  uint32_t m_count = 0;
  static inline bool s_keepBodies = true;
};
