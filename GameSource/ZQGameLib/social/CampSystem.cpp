#include "GameSource/ZQGameLib/social/CampSystem.h"

#include <cstddef>
#include <utility>

namespace {
// Older entries leave once this many wait.
constexpr size_t kMaxReceived = 256;
}  // namespace

void CampSystem::Keep(Received received) {
  if (m_received.size() >= kMaxReceived) m_received.erase(m_received.begin());
  m_received.push_back(std::move(received));
}

void CampSystem::OnPrestigeChanged(uint64_t characterId, const std::vector<PrestigeChange>& changes) {
  Keep({characterId, false, changes});
}

void CampSystem::Refresh(uint64_t characterId) { Keep({characterId, true, {}}); }

int32_t CampSystem::GetPrestigeLevel(int32_t camp) const {
  if (camp < 1 || camp > kCamps) return -1;
  return m_levelSet[camp] ? m_levels[camp] : 7;
}

void CampSystem::SetPrestigeLevel(int32_t camp, int32_t level) {
  if (camp < 1 || camp > kCamps) return;
  m_levels[camp] = level;
  m_levelSet[camp] = true;
}

bool RolePrestigeGreater(int32_t value, int32_t camp) { return value < GetCampSystem()->GetPrestigeLevel(camp); }
bool RolePrestigeLesser(int32_t value, int32_t camp) { return GetCampSystem()->GetPrestigeLevel(camp) < value; }
