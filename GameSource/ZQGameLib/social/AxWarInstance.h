// The client's picture of one running fort or capitol war on one map: owner, sides, phase and
// the revive count-downs. The war manager (WarManager.h) creates them on the first sync that names
// them and ticks them every frame; a fort tells the interface when its war starts and ends.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/GameMemObj.h"

class NetMsgBody;

// What the wars reach above their floor; the game module installs them.
struct WarWorldHooks {
  // A sound by its file name (AxPlaySoundImpl).
  void (*playSound)(const char* name) = nullptr;
  // Every character's title display, then the local player's.
  void (*refreshTitles)() = nullptr;
  // A client string of the interface's string table; "(null)" outside it.
  const char* (*uiString)(int32_t index) = nullptr;
  // Title icon 0..3 of "GetManTitleIcons".
  std::string (*titleIcon)(int32_t index) = nullptr;
  // A main-layer panel marked for refresh (the fort NPC panels 49 to 52).
  void (*refreshPanel)(int32_t panel) = nullptr;
  // The capitol panel: its instrument and participant views, the invitation it shows.
  void (*refreshCapitolInstruments)() = nullptr;
  void (*refreshCapitolParticipants)() = nullptr;
  void (*showCapitolInvitation)(const char* text) = nullptr;
};
void SetWarWorldHooks(const WarWorldHooks& hooks);
const WarWorldHooks& GetWarWorldHooks();

// A family id of no family (both halves -1).
inline constexpr uint64_t kNoWarFamily = ~0ull;

class AxWarInstance : public GameMemObj {
public:
  // SC_EVENT (event type 4, then four 64-bit parameters): revive start, attackers' and
  // defenders' intervals from the parameters' low halves. Nothing for null.
  void SetReviveTimes(const NetMsgBody* event);
  // Seconds to that side's next revive moment (one interval apart from the start on); 0 while the
  // start or the interval is not positive. Before the start, the whole interval.
  int GetAttackerReviveLeft() const { return ReviveLeft(m_attackerInterval); }
  int GetDefenderReviveLeft() const { return ReviveLeft(m_defenderInterval); }
  int32_t GetChangeCount() const { return m_changes; }
  virtual void Update(float seconds) = 0;

protected:
  int32_t m_changes = 0;

private:
  int ReviveLeft(int32_t interval) const;
  int32_t m_reviveStart = 0, m_attackerInterval = 0, m_defenderInterval = 0;
};

enum CapitolWarState : uint8_t { E_CS_NONE = 0, E_CS_WAR = 1, E_CS_EXT_WAR = 2 };

class AxCapitolInstance : public AxWarInstance {
public:
  static constexpr size_t kFamilyBlockSize = 1100;  // CAPITOL_WAR_FAMILY_SYNC_INFO
  static constexpr size_t kTimeBlockSize = 5;       // CAPITOL_WAR_TIME_SYNC_INFO: state 1, time left 4
  static constexpr int32_t kMaxDefenders = 5, kMaxAssistants = 64, kMaxAttackers = 64;

  AxCapitolInstance(int32_t capitolTid, int32_t mapId) : m_capitolTid(capitolTid), m_mapId(mapId) {}
  // The blocks as received (bytes past the body's end read as 0); nothing for null.
  void SetFamilySync(const NetMsgBody* block);
  void SetTimeSync(const NetMsgBody* block);
  uint8_t GetState() const { return m_state; }
  uint32_t GetTimeLeft() const { return m_timeLeft; }
  float GetPhaseTimeLeft() const { return m_phaseLeft; }
  uint64_t GetOccupyingFamily() const;
  std::string GetOccupyingFamilyName() const;
  // 1 occupier, defender or assistant; 2 attacker; 0 outside the war (and for no family).
  int32_t GetFamilySide(uint64_t familyId) const;
  int32_t GetCapitolTid() const { return m_capitolTid; }
  int32_t GetMapId() const { return m_mapId; }
  // Counts the phase down; off its map, the blocks are emptied and the war state refreshed.
  void Update(float seconds) override;

private:
  bool InList(size_t countAt, int32_t capacity, uint64_t familyId) const;
  uint8_t m_family[kFamilyBlockSize] = {};
  uint8_t m_state = E_CS_NONE;
  uint32_t m_timeLeft = 0;
  int32_t m_capitolTid = 0, m_mapId = 0;
  float m_phaseLeft = 0.0f;
};

enum FortWarState : int32_t {
  FW_STATE_INVALID = -1,
  FW_STATE_START = 0,
  FW_STATE_NORMAL = 1,
  FW_STATE_TOTEM_WEAK = 2,
  FW_STATE_ENTITY_APPEAR = 3,
  FW_STATE_ENTITY_COLLECT = 4,
  FW_STATE_FINISH = 5,
};

class AxFortInstance : public AxWarInstance {
public:
  static constexpr const char* kStartSound = "Morvath_Sound/Ui/ui_war_start";
  static constexpr int32_t kMarkKind = 176;  // the world map's mark group of forts

  AxFortInstance(int32_t fortId, int32_t mapId) : m_fortId(fortId), m_mapId(mapId) {}
  void SetOwner(uint64_t familyId) { m_owner = familyId; }
  uint64_t GetOwner() const { return m_owner; }
  void SetTotemHp(int32_t percent) { m_totemHp = percent; }
  void SetTotemInvincibleTime(int32_t seconds) { m_invincibleLeft = float(seconds); }
  // A new state moves the map mark, plays the start sound from state 0 and tells the scripts
  // "FortStarted" once per war and "FortFinished" at its end; the same state again does nothing.
  void SetState(int32_t state, int32_t secondsLeft);
  int32_t GetState() const { return m_state; }
  float GetStateTimeLeft() const { return m_stateLeft; }
  float GetTotemInvincibleTime() const { return m_invincibleLeft; }
  bool IsStarted() const { return m_started; }
  bool IsOwnerFamily(uint64_t familyId) const;
  bool IsTotemWeak() const { return m_state == FW_STATE_TOTEM_WEAK; }
  float GetTotemHpFraction() const { return float(m_totemHp) / 100.0f; }
  // The phase's line for the fort panel; empty outside states 1 to 4.
  void GetStateText(std::string& out) const;
  std::string GetDescription() const {
    std::string text;
    GetStateText(text);
    return text;
  }
  int32_t GetFortId() const { return m_fortId; }
  int32_t GetMapId() const { return m_mapId; }
  void Update(float seconds) override;

private:
  void RefreshMapMark() const;
  int32_t m_fortId = 0, m_mapId = 0;
  float m_stateLeft = 0.0f;
  int32_t m_state = FW_STATE_INVALID;
  uint64_t m_owner = kNoWarFamily;
  int32_t m_totemHp = 0;
  float m_invincibleLeft = 0.0f;
  bool m_started = false;
};

// The fort information panel's answer (FORT_WAR_INFO_RSP, 13151).
class AxFortInfoLookUpModel : public GameMemObj {
public:
  // Owner name 16 at 0, occupation time 4 at 16, next start time 4 at 20.
  void SetValue(const NetMsgBody& body);
  const std::string& GetOwnerName() const { return m_ownerName; }
  int32_t GetOccupationTime() const { return m_occupationTime; }
  uint32_t GetNextStartTime() const { return m_nextStart; }

private:
  std::string m_ownerName;
  int32_t m_occupationTime = 0;
  uint32_t m_nextStart = 0;
};
