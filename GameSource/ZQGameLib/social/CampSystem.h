// Camps and prestige: camp and level names, the main player's level and progress in a camp, the
// hints, effect and sound of a prestige change, and NPC camp changes passed on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "engine/util/Event.h"

// What the camp system asks of the floors above it; the world installs it, tests give their own.
struct CampWorldHooks {
  // After a change of the main player's prestige: every character's name plate, the quest
  // triggers, the player panel's prestige page and the bag items refresh.
  void (*refreshViews)() = nullptr;
  // The name plate of the character, when it exists.
  void (*refreshPlate)(uint64_t id) = nullptr;
  // Whether the changes may be announced (the skill test of the world exists).
  bool (*canAnnounce)() = nullptr;
  // Battle hint 15 (value: the state), 16 (value: the difference) or 17 (text: the level name).
  void (*battleHint)(int32_t kind, const char* camp, int32_t value, const char* text) = nullptr;
  void (*playMainEffect)(const char* file) = nullptr;
  void (*playSound)(int32_t id) = nullptr;
};
void SetCampWorldHooks(const CampWorldHooks& hooks);

class CampSystem : public AxGameSystem, public GePrestigeListener {
public:
  static constexpr int32_t kCamps = 40;  // CAMP_MAX_COUNT
  static constexpr int32_t kLevels = 9;
  static constexpr int32_t kUnknownLevel = 7;
  static constexpr const char* kChangeEffect = "status500000006.cmt";

  // Prestige changed: the views refresh; the first one after entering is silent, later ones of
  // the main player's open camps are announced.
  void OnPrestigeChanged(uint64_t characterId, const std::vector<PrestigeChange>& changes) override;
  // Prestige synced: the main player's full sync ends the silent start.
  void Refresh(uint64_t characterId) override;
  void OnLeaveWorld() override { m_firstSync = true; }
  bool IsFirstSync() const { return m_firstSync; }

  // Table 46's name of the camp, null without the row.
  static const char* GetCampName(int32_t campId);
  // The camp name of the entity's NPC data, null without either.
  static const char* GetUnitCampName(uint64_t id);
  // Table 48's name of the level, null without the row.
  static const char* GetPrestigeLevelName(int32_t level);
  // The level whose threshold the value reaches below the next one's; -1 below the first or at
  // and above the last threshold.
  static int32_t LevelOfValue(int32_t value);
  // The main player's level in the camp (1-40) with the progress and range within it and the
  // level's name ("未知" without a row); 7 when the value lies outside the thresholds, -1
  // without the record or the camp (out values untouched then).
  int32_t GetPrestigeInfo(int32_t camp, int32_t& progress, int32_t& range, std::string& levelName) const;
  int32_t GetPrestigeLevel(int32_t camp) const;
  // The level in the camp of the entity's NPC data, -1 without it.
  int32_t GetNpcPrestigeLevel(uint64_t id) const;
  // How many camps 1-40 the player stands above the level in.
  int32_t CountCampsAtLevel(int32_t level) const;
  static std::string GetBackgroundImage(int32_t level);
  static std::string GetProgressImage(int32_t level);

  // An NPC's camp changed (16031): its plate refreshes, then the event is raised.
  void OnBcSplitNpcState(uint64_t npcId);
  Event<void(uint64_t)>& GetNpcCampEvent() { return m_npcCampEvent; }

  // What arrived, in order, the latest 256 (read by the views and tests).
  struct Received {
    uint64_t characterId = 0;
    bool refresh = false;  // a sync rather than a change list
    std::vector<PrestigeChange> changes;
  };
  const std::vector<Received>& GetReceived() const { return m_received; }
  void ClearReceived() { m_received.clear(); }

private:
  void Keep(Received received);
  void Announce(const GeBaseInfoData& info, const PrestigeChange& change) const;

  Event<void(uint64_t)> m_npcCampEvent;
  bool m_firstSync = true;
  std::vector<Received> m_received;
};

// The process-wide instance (AxSocialSystems.cpp).
CampSystem* GetCampSystem();

// The player's prestige level with the camp is above the value ("AxRolePrestigeGreater"),
// below it ("AxRolePrestigeLesser").
bool RolePrestigeGreater(int32_t value, int32_t camp);
bool RolePrestigeLesser(int32_t value, int32_t camp);
