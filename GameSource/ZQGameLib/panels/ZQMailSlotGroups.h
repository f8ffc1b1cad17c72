// The mail interface's two item slot groups as the mail system asks for them: the write panel's
// over the player's bag and the read panel's over the mail container, each a ZQItemSlotGroup.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"

class ZQMailSlotGroups : public MailSlotGroups {
public:
  bool Bind(int32_t group, const std::vector<GeWindowRef>& windows, GeInfoDataBase* owner) override;
  bool SetSlotItem(int32_t group, int32_t slot, uint64_t id) override;
  uint64_t GetSlotItem(int32_t group, int32_t slot) const override;
  void LockItems(int32_t group, bool lock) override;
  bool CommitChanges(int32_t group) override;
  // Null for a group other than write and accept.
  ZQItemSlotGroup* Group(int32_t group);

private:
  ZQItemSlotGroup m_write;
  ZQItemSlotGroup m_accept;
};
// The process's groups, installed for the mail system.
void InstallMailSlotGroups();
