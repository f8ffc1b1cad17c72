// The NPC talk control: which NPC the player talks to, and the end of the talk when the player
// walks away from it.
#pragma once
#include <cstdint>

// What the talk needs of the units and panels (installed by the world; without them every
// NPC is unknown and nothing turns or hides).
struct NpcTalkHooks {
  // -1: not a known NPC unit; 0: its talk component refuses; 1: it talks.
  int32_t (*talkTest)(uint64_t npcId) = nullptr;
  // The unit's facing target (0: none).
  void (*setFacingTarget)(uint64_t npcId, uint64_t targetId) = nullptr;
  uint64_t (*localPlayerId)() = nullptr;
  // The unit's position; false when it is not there.
  bool (*position)(uint64_t unitId, float out[3]) = nullptr;
  void (*hideNpcPanels)() = nullptr;
};
void SetNpcTalkHooks(const NpcTalkHooks& hooks);
const NpcTalkHooks& GetNpcTalkHooks();

class AxNPCControl {
public:
  static constexpr float kMinTalkDistance = 1600.0f;

  AxNPCControl();
  // Each second while talking: the talk ends when the NPC is gone or farther than
  // max(1600, its talk range).
  void Update(float seconds);

  // The NPC talked to (0 for none) and whether a talk runs.
  uint64_t GetCurrentNpcId() const { return m_currentNpcId; }
  bool IsNpcActive() const { return m_npcActive; }
  // The NPC of the last talk (0 for none).
  uint64_t GetLastNpcId() const { return m_lastNpcId; }
  void SetCurrentNpcId(uint64_t id) {
    m_currentNpcId = id;
    if (id != 0) m_lastNpcId = id;
  }
  void SetLastNpcId(uint64_t id) { m_lastNpcId = id; }
  // Ends any talk; false when the NPC refuses (nothing else changes), else the NPC turns to the
  // player and the talk runs.
  bool BeginTalk(uint64_t id);
  // The NPC turns back and the NPC panels hide.
  void EndTalk();
  // The NPC requests name: the current one, else the last one.
  uint64_t GetTalkNpcId() const { return m_currentNpcId != 0 ? m_currentNpcId : m_lastNpcId; }

private:
  uint64_t m_currentNpcId;
  uint64_t m_lastNpcId = 0;
  bool m_npcActive;
};
AxNPCControl* GetNPCControl();
// The distance watch's seconds, shared by the process.
void ResetNpcTalkClock();
