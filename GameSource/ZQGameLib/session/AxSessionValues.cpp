/*
 * Keeps a few process-wide session values behind free getter and setter functions, so report code
 * can read them without knowing who supplies them. The numbers are atomics that may be read and
 * written from different threads, while the map name is a plain string.
 */
#include "GameSource/ZQGameLib/session/AxSessionValues.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_worldId{0};
std::atomic<uint32_t> g_logicMapId{0};
std::atomic<uint32_t> g_accountNumber{0};
std::array<std::atomic<int32_t>, 4> g_objectCounts{};
std::string g_currentMapName;
}  // namespace

uint32_t WorldId() { return g_worldId.load(); }
void SetWorldId(uint32_t id) { g_worldId.store(id); }
uint32_t LogicMapId() { return g_logicMapId.load(); }
void SetLogicMapId(uint32_t id) { g_logicMapId.store(id); }
uint32_t CurrentAccountNumber() { return g_accountNumber.load(); }
void SetCurrentAccountNumber(uint32_t account) { g_accountNumber.store(account); }

// Each count is loaded on its own, so the four are not one atomic snapshot.
std::array<int32_t, 4> WorldObjectCounts() {
  std::array<int32_t, 4> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = g_objectCounts[i].load();
  return out;
}
void SetWorldObjectCounts(const std::array<int32_t, 4>& counts) {
  for (size_t i = 0; i < counts.size(); ++i) g_objectCounts[i].store(counts[i]);
}

const std::string& CurrentMapName() { return g_currentMapName; }
void SetCurrentMapName(const std::string& name) { g_currentMapName = name; }
