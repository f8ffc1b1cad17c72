// Player-versus-player: kill and gem notices on the system chat channel, the fights with other
// players counted, the death effect and the PK mode the player cycles through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

// What the system asks of the floors above it; the world installs it, tests give their own.
struct PVPWorldHooks {
  // Whether the unit is another player's character.
  bool (*isOtherPlayer)(uint64_t id) = nullptr;
  bool (*isGameplayOpen)(int32_t id) = nullptr;
  // The head panel shows the mode.
  void (*showPKMode)(int32_t mode) = nullptr;
  void (*setPostProcess)(int32_t effect, float value) = nullptr;
  void (*soulFly)(uint64_t from, uint64_t to, float a, float b) = nullptr;
  // The names of a goods item of a table id and of an item of kind 9.
  std::string (*goodsName)(uint32_t tableId) = nullptr;
  std::string (*itemName)(uint32_t tableId) = nullptr;
};
void SetPVPWorldHooks(const PVPWorldHooks& hooks);
const PVPWorldHooks& GetPVPWorldHooks();

class AxPVPSystem : public AxGameSystem {
public:
  static constexpr int32_t kChatChannel = 19;
  static constexpr int32_t kDeadEffect = 8;
  static constexpr size_t kModeChangeSize = 16;
  static constexpr size_t kResultNodes = 64;
  static constexpr size_t kResultNodeSize = 30;
  static constexpr size_t kResultListAt = 84;

  // Message 2165 when the main player is the killer: another player's death is counted (when
  // both have base records) and told on the system channel.
  void OnKill(uint64_t victimId);
  // Message 2165 when the main player is the victim: a death by another player is told.
  void OnKilledBy(uint64_t killerId);
  // A destroyed-gem drop of message 2093 (drop type 2): the killer or the victim hears of it when
  // that is the main player. `gemTid` is the drop's original gem, `itemTid` its source item.
  void OnPkResult(uint64_t killerId, const std::string& killerName, uint64_t victimId, const std::string& victimName,
                  uint32_t gemTid, uint32_t itemTid);
  // A soul of message 2093 flies from the one who dropped it to the one who took it; the counts
  // are not shown.
  void OnSoulTransfer(uint64_t dropId, uint64_t absorbId, uint32_t dropCount, uint32_t absorbCount);
  // A legal defence of message 2093: "RoleLegalDefEvent" with the attacker when the main player
  // is the victim.
  void OnLegalDefence(uint64_t attackerId, uint64_t victimId);
  // A spell hit on the main player by that caster.
  void OnCombatWith(uint64_t casterId);
  // Post-process effect 8, the death screen.
  void ToggleDeadEffect(bool on);
  void OnLeaveWorld() override;
  // Sends 2091 when the mode differs from the player's; the answer changes the record.
  void SetPVPMode(int32_t mode);
  // The next (or previous) mode the player may choose: 1, 2, 3, 5, and 8 while gameplay 2 is open.
  void ChangePVPMode(bool forward);
  void RefreshPKModeDisplay();
  // The mode a cycle from that mode reaches, -1 when none may be chosen.
  static int32_t NextPVPMode(int32_t mode, bool forward, bool gameplayOpen);

  int32_t GetAttackedByPlayerCount() const { return m_attackedByPlayer; }
  int32_t GetKillValidPlayerCount() const { return m_kills; }
  uint64_t GetLastCaster() const { return m_lastCaster; }

private:
  int32_t m_attackedByPlayer = 0;
  int32_t m_kills = 0;
  uint64_t m_lastCaster = 0;
};
AxPVPSystem* GetPVPSystem();
