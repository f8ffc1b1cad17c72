// Whether an NPC can be talked to, and its talk mark: hostile NPCs never show it, an NPC in a
// map state other than the plain one neither, nor one whose talk was switched off.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/units/Unit.h"

class AxNPCTalkable : public AxTalkable {
public:
  explicit AxNPCTalkable(Unit* owner) : m_owner(owner) {}
  bool CanTalk() const override;
  // Only an NPC character has a mark: hidden while the player's camp relation to it is below 3
  // (interactive then while below 2), hidden and not interactive while its base record's map
  // state is not the plain one or talk is off, else shown and interactive.
  void RefreshTalkMark() override;
  // Sets the talkable flag, then refreshes the mark.
  void EnableTalk(bool on) override;
  bool IsTalkEnabled() const { return m_talkable != 0; }
  void ForgetOwner() { m_owner = nullptr; }

private:
  Unit* m_owner;
  uint8_t m_talkable = 1;
};
