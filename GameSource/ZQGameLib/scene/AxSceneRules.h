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

private:
  uint64_t m_currentNpcId;
  bool m_npcActive;
};
AxNPCControl* GetNPCControl();
