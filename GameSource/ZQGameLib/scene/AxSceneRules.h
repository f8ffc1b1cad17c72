// The NPC control in least form: its construction clears the current NPC and its update names
// itself in the call-order trace.
#pragma once
#include <cstdint>

class AxNPCControl {
public:
  AxNPCControl();
  void Update(float seconds);

  // The NPC the player deals with (0 for none) and whether that NPC is active.
  uint64_t GetCurrentNpcId() const { return m_currentNpcId; }
  bool IsNpcActive() const { return m_npcActive; }
  // The NPC of the last conversation (0 for none); a new current NPC becomes the last one too.
  uint64_t GetLastNpcId() const { return m_lastNpcId; }
  void SetCurrentNpcId(uint64_t id) {
    m_currentNpcId = id;
    if (id != 0) m_lastNpcId = id;
  }
  void SetLastNpcId(uint64_t id) { m_lastNpcId = id; }
  // A talk answer for an NPC unit; accepted (it becomes the current, active NPC) for a unit id.
  bool BeginTalk(uint64_t id) {
    if (id == 0) return false;
    SetCurrentNpcId(id);
    m_npcActive = true;
    return true;
  }
  // The NPC requests name: the current one, else the last one.
  uint64_t GetTalkNpcId() const { return m_currentNpcId != 0 ? m_currentNpcId : m_lastNpcId; }

private:
  uint64_t m_currentNpcId;
  uint64_t m_lastNpcId = 0;
  bool m_npcActive;
};
AxNPCControl* GetNPCControl();
