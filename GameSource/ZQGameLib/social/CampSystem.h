// The camp system, in the least form the character base record needs: it takes the prestige
// change lists and refresh requests of characters and keeps the local player's pending ones
// for the camp views.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"

// The character records report to it once the game installs it (GeBaseInfoData::SetPrestigeListener).
class CampSystem : public AxGameSystem, public GePrestigeListener {
public:
  // A character's changed prestige entries.
  void OnPrestigeChanged(uint64_t characterId, const std::vector<PrestigeChange>& changes) override;
  // Clears the pending state of a character's camp views.
  void Refresh(uint64_t characterId) override;

  // What arrived, in order, the latest 256 (the views read and drop it).
  struct Received {
    uint64_t characterId = 0;
    bool refresh = false;  // a refresh rather than a change list
    std::vector<PrestigeChange> changes;
  };
  const std::vector<Received>& GetReceived() const { return m_received; }
  void ClearReceived() { m_received.clear(); }

  // The main player's prestige level (0 to 8) in a camp 1 to 40; -1 for any other camp. Least
  // form: the level given, else 7 (the level of a camp without thresholds).
  int32_t GetPrestigeLevel(int32_t camp) const;
  void SetPrestigeLevel(int32_t camp, int32_t level);
  // An NPC's camp data changed (least form: the last NPC and a count).
  void OnBcSplitNpcState(uint64_t npcId) { m_lastNpc = npcId, ++m_npcStates; }
  uint64_t GetLastNpcState() const { return m_lastNpc; }
  int32_t GetNpcStateCount() const { return m_npcStates; }

private:
  uint64_t m_lastNpc = 0;
  int32_t m_npcStates = 0;
  void Keep(Received received);

  static constexpr int32_t kCamps = 40;
  int32_t m_levels[kCamps + 1] = {};
  bool m_levelSet[kCamps + 1] = {};

  std::vector<Received> m_received;
};

// The process-wide instance (AxSocialSystems.cpp).
CampSystem* GetCampSystem();

// The player's prestige level with the camp is above the value ("AxRolePrestigeGreater"),
// below it ("AxRolePrestigeLesser").
bool RolePrestigeGreater(int32_t value, int32_t camp);
bool RolePrestigeLesser(int32_t value, int32_t camp);
