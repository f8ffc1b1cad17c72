/*
 * Routes the mail system's calls by group number to the write or accept slot group; any other
 * number gives false, 0 or no effect.
 */
#include "GameSource/ZQGameLib/panels/ZQMailSlotGroups.h"

ZQItemSlotGroup* ZQMailSlotGroups::Group(int32_t group) {
  if (group == kWrite) return &m_write;
  if (group == kAccept) return &m_accept;
  return nullptr;
}

bool ZQMailSlotGroups::Bind(int32_t group, const std::vector<GeWindowRef>& windows, GeInfoDataBase* owner) {
  ZQItemSlotGroup* slots = Group(group);
  if (!slots || !owner) return false;
  // Each reference gets a link, found or not, so slot numbers keep matching the caller's window
  // order.
  std::vector<GeWindowLink> links;
  links.reserve(windows.size());
  for (const GeWindowRef& ref : windows) links.emplace_back(GeWindow::Resolve(ref));
  return slots->BindLinks(links, owner, AX_TIPS_CONTAINER_NORMAL);
}

bool ZQMailSlotGroups::SetSlotItem(int32_t group, int32_t slot, uint64_t id) {
  ZQItemSlotGroup* slots = Group(group);
  // True means the group has changes to commit, perhaps from an earlier set of another slot.
  return slots && slots->SetSlotItem(slot, id);
}

uint64_t ZQMailSlotGroups::GetSlotItem(int32_t group, int32_t slot) const {
  const ZQItemSlotGroup* slots = group == kWrite ? &m_write : group == kAccept ? &m_accept : nullptr;
  return slots ? slots->GetSlotItem(slot) : 0;
}

void ZQMailSlotGroups::LockItems(int32_t group, bool lock) {
  if (ZQItemSlotGroup* slots = Group(group)) slots->SetAllLocked(lock);
}

bool ZQMailSlotGroups::CommitChanges(int32_t group) {
  ZQItemSlotGroup* slots = Group(group);
  return slots && slots->CommitChanges();
}

void InstallMailSlotGroups() {
  // The static lives until the process ends, so the installed pointer stays valid, and a repeated
  // call installs the same object.
  static ZQMailSlotGroups groups;
  MailSystem::SetSlotGroups(&groups);
}
