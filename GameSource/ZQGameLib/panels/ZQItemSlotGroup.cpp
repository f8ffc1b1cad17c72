/*
 * Binds a row of containers to item ids and keeps their icons, counts, cooldowns, tips and state
 * layers in step with the items. A successful bind registers the group as an observer of its owner
 * and makes it active; most operations do nothing while it is inactive. MarkChanged only notes
 * slots, and CommitChanges later redraws them fully, while RefreshAll makes a lighter pass for
 * cooldowns. Item details, tips, the clock and goods cooldowns come through replaceable functions
 * shared by all groups.
 */
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"

#include <algorithm>
#include <ctime>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxItemOverlays.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"

namespace {

using View = ZQItemSlotGroup::ItemView;

// Fills only what the item itself can tell; fields such as the mount times, set level and sound
// keep the values the view came with. The list is not used.
void DefaultReader(const ZQItem& item, GeInfoDataBase*, View& out) {
  out.icon = item.GetIcon();
  out.count = item.GetCount();
  out.goodsId = item.GetId();
  out.state = item.GetFlags();
  out.usable = item.CanBeUsed();
  out.localGoods = ZQItemCast<AxLocalGoods>(&item) != nullptr;
  if (const AxLocalEquip* equip = ZQItemCast<AxLocalEquip>(&item)) {
    out.localEquip = true;
    out.suitId = equip->GetSuitId();
  }
  if (const GeGemsData* gem = ZQItemCast<GeGemsData>(&item)) {
    out.gem = true;
    out.gemExp = gem->GetGem().exp;
    // With a need of 1 the gem bar is either empty (exp 0) or full (exp 1 or more); a reader that
    // knows the real need must replace it.
    out.gemNeed = 1;
  }
  if (out.localGoods) out.cooldownKey = item.GetTableId();
  out.mount = ZQItemCast<AxMountGoods>(&item) != nullptr;
}

std::string NoTips(const ZQItem&, int32_t) { return std::string(); }
int64_t WallClock() { return static_cast<int64_t>(std::time(nullptr)); }
bool NoGoodsCooldown(GeContainer*, int32_t) { return false; }

// These are never null, since each setter puts the default back when given null; callers therefore
// call them without a test.
ZQItemSlotGroup::ItemReader g_reader = &DefaultReader;
ZQItemSlotGroup::TipBuilder g_tips = &NoTips;
ZQItemSlotGroup::Clock g_clock = &WallClock;
ZQItemSlotGroup::GoodsCooldown g_goodsCooldown = &NoGoodsCooldown;

GeGoodsButton* ButtonOf(GeContainer* container) {
  return container ? dynamic_cast<GeGoodsButton*>(container->GetGoodsButton()) : nullptr;
}

}  // namespace

// Goes straight to the default whatever reader is installed, so a custom reader can start from it
// without calling itself.
void ZQItemSlotGroup::ReadItemDefaults(const ZQItem& item, GeInfoDataBase* list, ItemView& out) {
  DefaultReader(item, list, out);
}

void ZQItemSlotGroup::ReadItem(const ZQItem& item, GeInfoDataBase* list, ItemView& out) { g_reader(item, list, out); }

void ZQItemSlotGroup::SetItemReader(ItemReader reader) { g_reader = reader ? reader : &DefaultReader; }
void ZQItemSlotGroup::SetTipBuilder(TipBuilder builder) { g_tips = builder ? builder : &NoTips; }
void ZQItemSlotGroup::SetClock(Clock clock) { g_clock = clock ? clock : &WallClock; }
void ZQItemSlotGroup::SetGoodsCooldown(GoodsCooldown show) { g_goodsCooldown = show ? show : &NoGoodsCooldown; }

// Null for a level outside 2 to 5, which RedrawSlot turns into switching the animation off.
const char* ZQItemSetAnimation(int32_t level) {
  switch (level) {
    case 2: return "EquipSetAni";
    case 3: return "EquipSetAniLv1";
    case 4: return "EquipSetAniLv2";
    case 5: return "EquipSetAniLv3";
    default: return nullptr;
  }
}

// need is raised to at least 1 first, so the division never meets zero; 250 of 1000 gives 0.25,
// and results stay within 0 to 1.
float ZQGemBarRatio(int64_t exp, int64_t need) {
  if (need < 1) need = 1;
  if (exp <= 0) return 0.0f;
  if (exp >= need) return 1.0f;
  return static_cast<float>(static_cast<double>(exp) / static_cast<double>(need));
}

// Minutes are turned into seconds, while both times are already seconds. 5 minutes with a last use
// at 1000 and now at 1100 leaves 300 - 100 = 200. A last use in the future counts as no time
// passed, and a huge minute count saturates instead of overflowing.
int64_t ZQMountCooldownLeft(int64_t minutes, int64_t lastUse, int64_t now) {
  if (minutes <= 0) return 0;
  const int64_t total = minutes > INT64_MAX / 60 ? INT64_MAX : minutes * 60;
  const int64_t elapsed = lastUse >= now ? 0 : now - lastUse;
  return total > elapsed ? total - elapsed : 0;
}

ZQItemSlotGroup::ZQItemSlotGroup() = default;

// Leaves the owner's observer list, so the owner holds no pointer to a destroyed group.
ZQItemSlotGroup::~ZQItemSlotGroup() { Leave(); }

// Notices about any other list are ignored. Clearing m_owner keeps a later Leave from calling into
// the list that is gone; the slot ids remain but are unreachable through GetSlotItem while
// inactive.
void ZQItemSlotGroup::OnContainerGone(GeInfoDataBase* container) {
  if (container != m_owner) return;
  m_owner = nullptr;
  m_active = 0;
  m_pending = 0;
}

void ZQItemSlotGroup::Leave() {
  if (m_owner) m_owner->RemoveObserver(this);
  m_owner = nullptr;
}

// One null container rejects the whole set. The call with a null owner is deliberate in effect: it
// also detaches the group from its earlier owner and leaves it inactive.
bool ZQItemSlotGroup::Bind(const std::vector<GeContainer*>& containers, GeInfoDataBase* owner, uint8_t tipsKind) {
  std::vector<GeWindowLink> links;
  links.reserve(containers.size());
  for (GeContainer* container : containers) {
    if (!container) {
      BindLinks({}, nullptr, tipsKind);
      return false;
    }
    links.emplace_back(container);
  }
  return BindLinks(links, owner, tipsKind);
}

// The display options go back to their defaults on each call, even a failing one, so callers set
// them after binding; showCount is left as it is. The old owner is left before the checks, so a
// failure ends the earlier binding too.
bool ZQItemSlotGroup::BindLinks(const std::vector<GeWindowLink>& containers, GeInfoDataBase* owner, uint8_t tipsKind) {
  showLockMark = 1;
  skipEquipSound = 0;
  refreshAll = 0;
  markUnusable = 1;
  markExtraState = 0;
  m_active = 0;
  m_pending = 0;
  Leave();
  if (!owner || !GetItemManager()) return false;
  m_changed.clear();
  m_ids.clear();
  m_records.clear();
  m_containers.clear();
  m_slots = 0;
  // The four lists grow together, one entry per container, so a single index serves them all.
  // Every slot starts with id 0, that is, empty.
  for (const GeWindowLink& container : containers) {
    m_containers.push_back(container);
    m_ids.push_back(0);
    m_changed.push_back(0);
    m_records.emplace_back();
    m_slots = m_ids.size();
  }
  m_owner = owner;
  owner->AddObserver(this);
  m_tipsKind = tipsKind;
  m_active = 1;
  return true;
}

uint64_t ZQItemSlotGroup::GetSlotItem(int32_t index) const {
  return m_active && ValidIndex(index) ? m_ids[static_cast<size_t>(index)] : 0;
}

GeContainer* ZQItemSlotGroup::Slot(size_t index) const {
  return index < m_containers.size() ? static_cast<GeContainer*>(m_containers[index].Get()) : nullptr;
}

GeContainer* ZQItemSlotGroup::GetContainer(int32_t index) const {
  return m_active && ValidIndex(index) ? Slot(static_cast<size_t>(index)) : nullptr;
}

bool ZQItemSlotGroup::IsMarked(int32_t index) const { return ValidIndex(index) && m_changed[static_cast<size_t>(index)] != 0; }

// There is no early exit, since the same item may sit in several slots and each must be marked.
// Nothing is drawn here, so many notices about an item before the next commit cost one redraw.
void ZQItemSlotGroup::MarkChanged(uint64_t id) {
  if (!m_active || id == 0) return;
  for (size_t i = 0; i < m_ids.size(); ++i) {
    if (m_ids[i] != id) continue;
    m_changed[i] = 1;
    m_pending = 1;
  }
}

// Returns whether anything was waiting, not whether a slot's look changed.
bool ZQItemSlotGroup::CommitChanges() {
  if (!m_active || !m_pending) return false;
  RefreshChanged(false);
  m_pending = 0;
  return true;
}

// With force or refreshAll set, unmarked slots are redrawn as well.
void ZQItemSlotGroup::RefreshChanged(bool force) {
  if (!m_active) return;
  for (size_t i = 0; i < m_ids.size(); ++i) {
    if (!force && !refreshAll && !m_changed[i]) continue;
    RedrawSlot(static_cast<int32_t>(i), true);
    // The size is tested again because the redraw calls out to replaceable functions, and the
    // lists may have changed meanwhile.
    if (i < m_changed.size()) m_changed[i] = 0;
  }
}

// The light form leaves icon, count and state flags alone; a slot whose item no longer exists is
// still cleared.
void ZQItemSlotGroup::RefreshAll() {
  if (!m_active) return;
  for (size_t i = 0; i < m_ids.size(); ++i) RedrawSlot(static_cast<int32_t>(i), false);
}

// The id is forgotten even when the slot's window is gone; the slot's record and change mark stay.
void ZQItemSlotGroup::ClearSlot(int32_t index) {
  if (!m_active || !ValidIndex(index)) return;
  const size_t i = static_cast<size_t>(index);
  m_ids[i] = 0;
  if (GeContainer* container = Slot(i)) container->SetGoods(0, "", 0, 0);
}

// Compares with the goods id the container shows, not with the slot's id. Id 0 deselects
// everything; without that test, cleared slots, whose goods id is set to 0, would match.
void ZQItemSlotGroup::SetSelectedItem(uint64_t id) {
  if (!m_active) return;
  for (size_t i = 0; i < m_containers.size(); ++i)
    if (GeContainer* container = Slot(i))
      if (GeGoodsButton* button = ButtonOf(container)) button->SetSelectedFlag(id != 0 && container->GetGoodsId() == id);
}

void ZQItemSlotGroup::SetSlotRecord(int32_t index, const ZQItemSlot& record) {
  if (!m_active || !ValidIndex(index)) return;
  std::copy(std::begin(record.values), std::end(record.values), m_records[static_cast<size_t>(index)].values);
}

// Answers for an inactive group too. The pointer goes into m_records and must not be kept across a
// bind, which rebuilds that list.
const ZQItemSlot* ZQItemSlotGroup::GetSlotRecord(int32_t index) const {
  return ValidIndex(index) ? &m_records[static_cast<size_t>(index)] : nullptr;
}

void ZQItemSlotGroup::SetAllLocked(bool lock) {
  if (!m_active || !m_owner) return;
  const uint8_t mark = lock ? 1 : 0;
  const std::vector<uint64_t> ids = m_ids;  // notices may change the slots
  for (uint64_t id : ids) {
    if (!id) continue;
    // The owner is tested on each pass because a notice sent below may have ended the binding.
    GeInfoDataBase::IndexEntry* entry = m_owner ? m_owner->FindEntryByItemId(id) : nullptr;
    // Entries already in the asked state send no notice, so an item held in two slots is announced
    // once.
    if (!entry || entry->mark == mark) continue;
    // Set before the notice, so observers that look at the entry see the new state.
    entry->mark = mark;
    m_owner->NotifyObservers(id);
  }
}

// Table ids are matched together with the item's class, so equipment and goods sharing a number
// are kept apart. The first matching slot decides, and the result is null if its window is gone.
GeContainer* ZQItemSlotGroup::FindContainerOfType(int32_t typeId, bool equipment) const {
  ZQItemManager* items = GetItemManager();
  if (!m_active || !items) return nullptr;
  for (size_t i = 0; i < m_ids.size(); ++i) {
    const ZQItem* item = m_ids[i] ? items->FindById(m_ids[i]) : nullptr;
    if (!item || item->GetTableId() != typeId) continue;
    const bool matches = equipment ? ZQItemCast<AxLocalEquip>(item) != nullptr : ZQItemCast<AxLocalGoods>(item) != nullptr;
    if (matches) return Slot(i);
  }
  return nullptr;
}

GeWindow* ZQItemSlotGroup::FindWindowOfGoods(int32_t goodsId, bool equipment) {
  return FindContainerOfType(goodsId, equipment);
}

void ZQItemSlotGroup::ClearHover() {
  if (!m_active) return;
  for (size_t i = 0; i < m_containers.size(); ++i)
    if (GeGoodsButton* button = ButtonOf(Slot(i))) button->SetHover(false);
}

// A full redraw renews everything; a light one renews only the cooldown and, while that runs, the
// tip. A slot whose window is gone is skipped with its id kept, whereas an id the item manager no
// longer knows clears the slot.
void ZQItemSlotGroup::RedrawSlot(int32_t index, bool full) {
  ZQItemManager* items = GetItemManager();
  if (!m_active || !items || !ValidIndex(index)) return;
  const size_t i = static_cast<size_t>(index);
  GeContainer* container = Slot(i);
  if (!container) return;
  const ZQItem* item = m_ids[i] ? items->FindById(m_ids[i]) : nullptr;
  if (!item) {
    ClearSlot(index);
    return;
  }
  const GeInfoDataBase::IndexEntry* entry = m_owner ? m_owner->FindEntryByItemId(m_ids[i]) : nullptr;
  View view;
  g_reader(*item, m_owner, view);
  if (full) {
    ++m_fullRedraws;
    ShowItem(container, view);
  }
  // Runs after ShowItem has set the goods and before the tips, since its answer decides whether a
  // light pass rebuilds the tip text.
  const bool cooling = ShowCooldown(container, view);
  if (!full) {
    if (cooling) container->SetGoodsTooltipText(g_tips(*item, m_tipsKind).c_str());
    return;
  }
  container->SetGoodsTooltipText(g_tips(*item, m_tipsKind).c_str());
  GeGoodsButton* button = ButtonOf(container);
  if (button) {
    using namespace item_slot_flags;
    // Either source locks the slot: the mark of the list's entry, as set by SetAllLocked, or the
    // item's own flag.
    const bool locked = (entry && entry->mark != 0) || (view.state & ZQItem::kFlagLocked) != 0;
    // Only the five bits decided here are cleared; any other state of the button is carried over.
    uint32_t flags = button->GetStateFlags() & ~(kLocked | kUnusable | kBound | kStatus2 | kStatus3);
    if (locked && showLockMark) flags |= kLocked;
    if (view.state & ZQItem::kFlagBound) flags |= kBound;
    if (!view.usable && markUnusable) flags |= kUnusable;
    if (view.status2) flags |= kStatus2;
    if (view.status3 && markExtraState) flags |= kStatus3;
    button->SetStateFlags(flags);
    button->RebuildStateLayers();
    // Level 3 plays "EquipSetAniLv1", while level 1 has no name and turns the animation off. Items
    // without a suit id skip the call altogether.
    if (view.suitId != 0) {
      const char* animation = ZQItemSetAnimation(view.setLevel);
      AxShowGoodsAni(container, animation != nullptr, animation ? animation : "");
    }
    AxContainerSetItemExImpl(item, container);
  }
  // Light passes have returned by now, so refreshing cooldowns never plays the sound.
  if (!skipEquipSound && view.localEquip && !view.sound.empty()) AxPlaySoundImpl(view.sound.c_str());
}

// Sets the goods, then makes, keeps or removes the gem bar under the button. Without the
// "GlobalItemProBar" template or a button, the bar step is skipped entirely.
void ZQItemSlotGroup::ShowItem(GeContainer* container, const View& view) {
  container->SetGoods(view.goodsId, view.icon.c_str(), showCount ? view.count : 1, 0);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* button = container->GetGoodsButton();
  GeWindow* templ = ui ? ui->FindWindow("GlobalItemProBar", "") : nullptr;
  if (!templ || !button) return;
  GeWindow* bar = button->FindChild("__GlobalItemProBar");
  if (!view.gem) {
    // The slot may have held a gem before; its bar would otherwise stay over the new item.
    if (bar) ui->DestroyWindow(bar);
    return;
  }
  if (!bar) {
    bar = templ->CloneInto(button, "__GlobalItemProBar");
    if (!bar) return;
    // The clone is added only if it is not already a child of the button.
    if (bar->GetParent() != button) button->AddChild(bar);
    bar->SetVisible(true);
  }
  GeWindow* progress = bar->FindChild("ProgressBar");
  GeWindow* content = progress ? progress->FindChild("ProgressContent") : nullptr;
  if (!progress || !content) return;
  const GeSize size = progress->GetSize();
  // The content's width stands for a full bar: 40 wide with 1 of 4 exp gives 10. The height is
  // kept.
  progress->SetSize(GeSize{content->GetSize().w * ZQGemBarRatio(view.gemExp, view.gemNeed), size.h});
}

// True only while a cooldown is being shown, which tells a light pass to renew the tip. Mounts are
// settled first and never reach the goods cooldown, even if the view is marked as local goods too.
bool ZQItemSlotGroup::ShowCooldown(GeContainer* container, const View& view) {
  if (view.mount) {
    if (!view.mountCooling) return false;
    // The clock must count in the same seconds as lastUse. A 2-minute cooldown used 30 seconds ago
    // shows 90 left of 120.
    const int64_t left = ZQMountCooldownLeft(view.mountMinutes, view.lastUse, g_clock());
    if (left <= 0) return false;
    // Saturates just as ZQMountCooldownLeft does, so the time left never exceeds the total.
    const int64_t total = view.mountMinutes > INT64_MAX / 60 ? INT64_MAX : view.mountMinutes * 60;
    AxSetContainerCooldown(container, static_cast<float>(left), true, static_cast<float>(total), 1,
                           GeColor{0.0f, 0.0f, 0.0f, kCooldownAlpha});
    return true;
  }
  if (view.localGoods) return g_goodsCooldown(container, view.cooldownKey);
  return false;
}
