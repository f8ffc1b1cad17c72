/*
 * Keeps a bar's row of slots, each joining a borrowed window to the entry that draws into it.
 * BindWindows has to run before anything is placed, as it gives a slot its owner, index and
 * window. Entries come out of the manager's pool through Acquire, are drawn by Bind, and go back
 * through Release when a slot is cleared. Update polls the bag counter, role level and blocked
 * state, rebuilds the goods summary and then refreshes the entries. The bars at the end build on
 * this for saving and loading, script clicks and direct placement.
 */
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"

#include "GameSource/ZQGameLib/shortcuts/GameShortcutServices.h"

#include <cstdio>
#include <utility>

#include "GameSource/ZQGameLib/common/LayoutWindowLookup.h"
#include "GameSource/ZQGameLib/shortcuts/ShortcutServices.h"

namespace {
float g_accumulator = 0.0f;  // frame time of every manager together
ZQSkillPanelShortcut* g_skillPanelBar = nullptr;
}  // namespace

ZQSkillPanelShortcut* GetSkillPanelShortcut() { return g_skillPanelBar; }
void SetSkillPanelShortcut(ZQSkillPanelShortcut* bar) { g_skillPanelBar = bar; }

float ZQShortcutManager::GetAccumulator() { return g_accumulator; }
void ZQShortcutManager::SetAccumulator(float seconds) { g_accumulator = seconds; }

// ---- slot records ----

void ZQShortcutManager::Slot::Clear() {
  // The window is emptied even when no entry stood there, which Swap relies on. Moving the entry
  // out empties the slot before Release unbinds it, and the reset at the end covers a slot without
  // an owner.
  if (container) container->Empty();
  if (entry && owner) {
    ++owner->m_changeCount;
    owner->Release(std::move(entry));
  }
  entry.reset();
}

void ZQShortcutManager::Slot::Place(int32_t kind, int32_t id, int32_t group) {
  Clear();
  if (!owner) return;
  entry = owner->Acquire(kind, id, index);
  if (!entry) return;
  // Group and mark have to be set before Bind, which draws the new mark. The cast holds because
  // Acquire returns an entry of the kind asked for.
  if (kind == 0) {
    auto* spell = static_cast<ZQShortcut_Spell*>(entry.get());
    spell->SetGroup(group);
    spell->SetNewMark(false);
  }
  ++owner->m_changeCount;
  if (!entry->Bind()) Clear();
}

void ZQShortcutManager::Slot::SetSpell(int32_t spellId, int32_t group) { Place(0, spellId, group); }
void ZQShortcutManager::Slot::SetGoods(int32_t goodsId) { Place(1, goodsId, 0); }
void ZQShortcutManager::Slot::SetLiveSpell(int32_t id) { Place(2, id, 0); }

void ZQShortcutManager::Slot::RefreshOrClear() {
  if (entry && !entry->Refresh(shortcut_bits::kFullRefresh)) Clear();
}

void ZQShortcutManager::Slot::Swap(Slot& other) {
  std::swap(entry, other.entry);
  if (owner) ++owner->m_changeCount;
  // Entries change places while index and window stay with their slot, so SetIndex must come
  // before Bind, which finds the window by index. A slot that receives nothing, or whose new entry
  // fails to bind, is cleared: moving an entry from slot 2 to empty slot 5 thus empties window 2.
  for (Slot* record : {&other, this}) {
    if (record->entry) {
      record->entry->SetIndex(record->index);
      if (record->entry->Bind()) {
        record->entry->Refresh(shortcut_bits::kFullRefresh);
        continue;
      }
    }
    record->Clear();
  }
}

// ---- manager ----

ZQShortcutManager::ZQShortcutManager(IShortcutServices& services) : m_services(services) {}

// Entries pass through the pool first because Release detaches them from their data sources;
// destroying them directly would leave spell observers registered.
ZQShortcutManager::~ZQShortcutManager() {
  ClearAll();
  m_pool.clear();
}

void ZQShortcutManager::Attach() {
  m_lastBagChange = 0;
}

void ZQShortcutManager::BindWindows(const std::vector<IShortcutSlotView*>& containers) {
  ++m_bindCount;
  for (size_t i = 0; i < m_slots.size() && i < containers.size(); ++i) {
    Slot& slot = m_slots[i];
    slot.owner = this;
    slot.index = static_cast<int32_t>(i);
    slot.container = containers[i];
    if (slot.container) slot.container->SetSlotIndex(slot.index);
    // A null window makes Bind fail, so an entry whose window is missing leaves the bar. Slots
    // beyond the end of the list keep their old window.
    if (slot.entry && !slot.entry->Bind()) slot.Clear();
  }
}

void ZQShortcutManager::Rebuild(const std::vector<IShortcutSlotView*>& containers) {
  if (containers.empty()) return;
  // ClearAll drops the slots as well, so resize creates fresh ones and the bar comes out empty; an
  // empty window list leaves the old bar standing.
  ClearAll();
  m_slots.resize(containers.size());
  BindWindows(containers);
  Attach();
}

// Goes around Slot::Clear: no window is touched and the change count stays the same. The slots
// themselves go too, so nothing can be placed until they are created again.
void ZQShortcutManager::ClearAll() {
  for (Slot& slot : m_slots)
    if (slot.entry) Release(std::move(slot.entry));
  m_slots.clear();
}

void ZQShortcutManager::Update(float dt) {
  g_accumulator += dt;
  const uint32_t bagChange = m_services.GetBagChangeCounter();
  const int32_t level = m_services.GetRoleLevel();
  const bool player = m_services.HasMainPlayer();
  const uint8_t blocked = player && m_services.IsActionBlocked() ? 1 : 0;
  // Nothing more runs until the bag counter, level or blocked state changes or a second has
  // passed; without a player the blocked state is not compared.
  if (bagChange == m_lastBagChange && g_accumulator < 1.0f && level == m_lastRoleLevel &&
      (!player || blocked == m_lastBlocked))
    return;
  m_lastRoleLevel = level;
  m_lastBagChange = bagChange;
  if (player) m_lastBlocked = blocked;
  // The summary must be new before the refresh, since goods entries decide by it whether to
  // redraw.
  RebuildGoodsSummary();
  RefreshAll();
  // A refresh caused by the bag at 0.4 s leaves the sum at 0.4, so it does not put off the timed
  // one.
  if (g_accumulator >= 1.0f) g_accumulator = 0.0f;
}

void ZQShortcutManager::RefreshAll() {
  // Refreshes reach Lua, which may change the bar: walk indices and look each entry up again.
  for (size_t i = 0; i < m_slots.size(); ++i) {
    IShortcut* entry = m_slots[i].entry.get();
    if (!entry) continue;
    const bool ok = entry->Refresh(shortcut_bits::kFullRefresh);
    // The pointer is compared because the slot may hold another entry by now, which a false from
    // the old one must not clear.
    if (!ok && i < m_slots.size() && m_slots[i].entry.get() == entry) m_slots[i].Clear();
  }
}

void ZQShortcutManager::UseSlot(int32_t i) {
  if (i >= kMaxSlots || !ValidSlot(i)) return;
  if (IShortcut* entry = m_slots[i].entry.get()) entry->Use();
}

void ZQShortcutManager::ClearSlot(int32_t i) {
  if (i >= kMaxSlots || !ValidSlot(i)) return;
  m_slots[i].Clear();
}

void ZQShortcutManager::SwapSlots(int32_t a, int32_t b) {
  if (!ValidSlot(a) || !ValidSlot(b) || a == b) return;
  m_slots[a].Swap(m_slots[b]);
}

void ZQShortcutManager::DragNewSpell(int32_t spellId, int32_t i) {
  ShortcutSpellRow row;
  if (!ValidSlot(i) || !m_services.FindSpell(spellId, row)) return;
  // Codes 5 to 9 match careers 0 to 4: code 7 needs career 2. Without base data the career is -1
  // and a career spell is refused.
  if (row.careerCode >= 5 && row.careerCode <= 9) {
    const int32_t career = m_services.GetCareer();
    if (career < 0 || row.careerCode != 5 + career) return;
  }
  m_slots[i].Clear();
  // A spell of group 0 is neither de-duplicated nor placed.
  if (row.group != 0) {
    // Clearing the group's other slots first keeps a spell from standing in the bar twice under
    // different ids. The id is removed as well, for a slot that holds it under another group
    // number.
    RemoveSpellGroup(row.group);
    RemoveSpell(spellId);
    if (ValidSlot(i)) m_slots[i].SetSpell(spellId, row.group);
  }
  if (m_services.HasSpellManager()) m_services.PreloadSpell(spellId);
}

void ZQShortcutManager::DragNewGoods(int32_t goodsId, int32_t i) {
  if (!ValidSlot(i)) return;
  RemoveGoods(goodsId);
  if (ValidSlot(i)) m_slots[i].SetGoods(goodsId);
}

void ZQShortcutManager::DragNewLiveSpell(int32_t id, int32_t i) {
  if (!ValidSlot(i)) return;
  RemoveLiveSpell(id);
  if (ValidSlot(i)) m_slots[i].SetLiveSpell(id);
}

void ZQShortcutManager::ClearMatching(int32_t kind, int32_t id, int32_t group) {
  for (size_t i = 0; i < m_slots.size(); ++i) {
    IShortcut* entry = m_slots[i].entry.get();
    if (!entry || entry->GetKind() != kind) continue;
    if (entry->GetId() == id || (kind == 0 && group != 0 && entry->GetGroup() == group)) m_slots[i].Clear();
  }
}

void ZQShortcutManager::RemoveGoods(int32_t id) { ClearMatching(1, id, 0); }
void ZQShortcutManager::RemoveLiveSpell(int32_t id) { ClearMatching(2, id, 0); }
void ZQShortcutManager::RemoveSpell(int32_t spellId) { ClearMatching(0, spellId, 0); }

void ZQShortcutManager::RemoveSpellGroup(int32_t group) {
  for (size_t i = 0; i < m_slots.size(); ++i) {
    IShortcut* entry = m_slots[i].entry.get();
    if (entry && entry->GetKind() == 0 && entry->GetGroup() == group) m_slots[i].Clear();
  }
}

int32_t ZQShortcutManager::FindFirstEmptySlot() const {
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (!m_slots[i].entry || m_slots[i].entry->GetKind() == -1) return static_cast<int32_t>(i);
  return -1;
}

IShortcutSlotView* ZQShortcutManager::GetContainer(int32_t i) const { return ValidSlot(i) ? m_slots[i].container : nullptr; }

IShortcut* ZQShortcutManager::GetEntry(int32_t i) const { return ValidSlot(i) ? m_slots[i].entry.get() : nullptr; }

int32_t ZQShortcutManager::FindSpellGroupSlot(int32_t group) const {
  for (size_t i = 0; i < m_slots.size(); ++i) {
    const IShortcut* entry = m_slots[i].entry.get();
    if (entry && entry->GetKind() == 0 && entry->GetGroup() == group) return static_cast<int32_t>(i);
  }
  return -1;
}

void ZQShortcutManager::UpgradeSpellRank(int32_t spellId) {
  ShortcutSpellRow row;
  if (!m_services.FindSpell(spellId, row)) return;
  const int32_t slot = FindSpellGroupSlot(row.group);
  if (slot < 0) return;
  // The cool-down must be carried first: DragNewSpell clears the slot, and with it the old spell's
  // id.
  m_services.CarrySpellCooldown(m_slots[slot].entry->GetId(), spellId);
  DragNewSpell(spellId, slot);
}

void ZQShortcutManager::DragSpellToShortcut(int32_t spellId) {
  ShortcutSpellRow row;
  if (!m_services.FindSpell(spellId, row) || !m_services.HasDataSources()) return;
  const int32_t slot = FindSpellGroupSlot(row.group);
  if (slot >= 0) {
    if (m_services.IsSpellCooldownRunning(m_slots[slot].entry->GetId())) m_services.StartSpellCooldownGroup(spellId);
    // The spell already in its group's slot: the bar is unchanged.
    if (m_slots[slot].entry->GetId() != spellId) DragNewSpell(spellId, slot);
    return;
  }
  const int32_t empty = FindFirstEmptySlot();
  if (empty >= 0) DragNewSpell(spellId, empty);
}

void ZQShortcutManager::MarkNewSpell(int32_t spellId, bool flag) {
  ShortcutSpellRow row;
  if (!m_services.FindSpell(spellId, row)) return;
  const int32_t slot = FindSpellGroupSlot(row.group);
  // Sets the flag alone; the window shows it at the next full or cool-down refresh, so a caller
  // that needs it at once follows with RefreshAll. The cast holds because FindSpellGroupSlot finds
  // spell entries alone.
  if (slot >= 0) static_cast<ZQShortcut_Spell*>(m_slots[slot].entry.get())->SetNewMark(flag);
}

void ZQShortcutManager::StartSpellCooldown(int32_t spellId) {
  ShortcutSpellRow row;
  if (!m_services.FindSpell(spellId, row)) return;
  for (size_t i = 0; i < m_slots.size(); ++i) {
    IShortcut* entry = m_slots[i].entry.get();
    if (entry && entry->GetKind() == 0 && entry->GetGroup() == row.group) entry->Refresh(shortcut_bits::kCooldownReason);
  }
}

void ZQShortcutManager::SetSlotsDragLocked(bool flag) {
  for (Slot& slot : m_slots)
    if (slot.container) slot.container->SetDragLocked(flag);
}

bool ZQShortcutManager::FindBagGoods(int32_t goodsId, ShortcutBagStack& found) const {
  for (const ShortcutBagStack& stack : m_services.GetBagStacks()) {
    if (stack.goodsId != goodsId || stack.slot < IShortcutServices::kFirstBagSlot || stack.slot > IShortcutServices::kLastBagSlot)
      continue;
    found = stack;
    return true;
  }
  return false;
}

namespace {
int32_t SaturatingAdd(int32_t a, int32_t b) {
  // The 64-bit sum cannot overflow; 2147483647 plus 5 stays at 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}
}  // namespace

void ZQShortcutManager::AddGoodsSummary(const ShortcutBagStack& stack) {
  AddGoodsSummary(stack.goodsId, stack.count, stack.useCounter, stack.portal, stack.bound ? 2u : 4u,
                  stack.usable ? 1 : 0, stack.blocked ? 1 : 0, 0);
}

const ZQShortcutManager::GoodsSummary& ZQShortcutManager::AddGoodsSummary(int32_t key, int32_t count, int32_t uses,
                                                                          int32_t portal, uint32_t binding,
                                                                          uint8_t usable, uint8_t blocked,
                                                                          int32_t limitCount) {
  auto it = m_goodsSummary.find(key);
  if (it == m_goodsSummary.end()) {
    GoodsSummary record;
    record.count = count;
    record.uses = uses;
    record.binding = binding;
    record.portal = portal;
    record.usable = usable;
    record.blocked = blocked;
    record.limitCount = limitCount;
    return m_goodsSummary.emplace(key, record).first->second;
  }
  GoodsSummary& record = it->second;
  // Counts and uses add up and the binding bits are combined, but portal, usable, blocked and
  // limit values are those of the last stack. A bound stack of 3 and an unbound one of 5 give
  // count 8 and binding 2 | 4 = 6, which GetGoodsSummary reports as 2.
  record.count = SaturatingAdd(record.count, count);
  record.uses = SaturatingAdd(record.uses, uses);
  record.binding |= binding;
  record.portal = portal;
  record.usable = usable;
  record.blocked = blocked;
  record.limitCount = limitCount;
  return record;
}

IShortcutSlotView* ZQShortcutManager::GetBarButton(int32_t index) const {
  return ValidSlot(index) ? m_slots[static_cast<size_t>(index)].container : nullptr;
}

void ZQShortcutManager::RebuildGoodsSummary() {
  m_goodsSummary.clear();
  for (const ShortcutBagStack& stack : m_services.GetBagStacks())
    if (stack.slot >= IShortcutServices::kFirstBagSlot && stack.slot <= IShortcutServices::kLastBagSlot) AddGoodsSummary(stack);
}

void ZQShortcutManager::GetGoodsSummary(int32_t goodsId, ShortcutGoodsSummary& out) const {
  auto it = m_goodsSummary.find(goodsId);
  // Unknown goods leave out as the caller set it up, so its default count of 0 means none in the
  // bag.
  if (it == m_goodsSummary.end()) return;
  out.count = it->second.count;
  out.uses = it->second.uses;
  out.portal = it->second.portal;
  out.binding = (it->second.binding & 2u) ? 2 : 4;
  out.usable = it->second.usable;
  out.blocked = it->second.blocked;
}

std::unique_ptr<IShortcut> ZQShortcutManager::Acquire(int32_t kind, int32_t id, int32_t index) {
  if (kind < 0 || kind > 2 || index < 0 || index >= kMaxSlots) return nullptr;
  for (auto it = m_pool.begin(); it != m_pool.end(); ++it) {
    if ((*it)->GetKind() != kind) continue;
    std::unique_ptr<IShortcut> entry = std::move(*it);
    m_pool.erase(it);
    // Index and id are enough here: Release has reset the rest, and the pool holds entries of this
    // manager alone, so the owner is right.
    entry->SetIndex(index);
    entry->SetId(id);
    return entry;
  }
  switch (kind) {
    case 0: return std::make_unique<ZQShortcut_Spell>(id, index, this);
    case 1: return std::make_unique<ZQShortcut_Goods>(id, index, this);
    default: return std::make_unique<ZQShortcut_LiveSpell>(id, index, this);
  }
}

void ZQShortcutManager::Release(std::unique_ptr<IShortcut> entry) {
  if (!entry || entry->GetKind() > 2) return;
  // Reset clears the id but leaves a spell's observing flag, so Unbind still detaches it. The
  // entry then lives on in the pool, which lets a refresh that was under way when it was cleared
  // finish on a live object.
  entry->Reset();
  entry->Unbind();
  m_pool.push_back(std::move(entry));
}

// ---- the skill panel's bar ----

ZQSkillPanelShortcut::ZQSkillPanelShortcut(IShortcutServices& services)
    : ZQShortcutManager(services),
      m_loadHandlers{&ZQShortcutManager::DragNewSpell, &ZQShortcutManager::DragNewGoods, &ZQShortcutManager::DragNewLiveSpell} {}

void ZQSkillPanelShortcut::LoadFrom(IShortcutStream& stream) {
  stream.BeginRead();
  int32_t kind = 0, id = 0, index = 0;
  // Handlers are indexed by kind; the unsigned cast turns a negative kind into a large number, so
  // it is skipped like those above 2. Loading goes through the normal drag calls, so career checks
  // and duplicate removal apply.
  while (stream.Read(kind, id, index))
    if (static_cast<uint32_t>(kind) <= 2) (this->*m_loadHandlers[kind])(id, index);
  stream.Reset();
  // Placing clears an entry's new mark: spells still new get theirs back.
  bool marked = false;
  for (Slot& slot : m_slots) {
    IShortcut* entry = slot.entry.get();
    if (entry && entry->GetKind() == 0 && m_newSpells.count(entry->GetId())) {
      static_cast<ZQShortcut_Spell*>(entry)->SetNewMark(true);
      marked = true;
    }
  }
  if (marked) RefreshAll();
}

void ZQSkillPanelShortcut::DropOnSlot(int32_t kind, int32_t id, int32_t slot) {
  if (!ValidSlot(slot)) return;
  if (kind == 1) {
    DragNewGoods(id, slot);
  } else if (kind == 2) {
    DragNewLiveSpell(id, slot);
  } else if (kind == 0) {
    DragNewSpell(id, slot);
    // Placing the spell reset its mark, so a spell still in the new set is marked again and drawn.
    if (m_newSpells.count(id)) {
      MarkNewSpell(id, true);
      RefreshAll();
    }
  }
}

void ZQSkillPanelShortcut::UpdateNewSpellSet(int32_t spellId, bool flag) {
  if (flag)
    m_newSpells.insert(spellId);
  else
    m_newSpells.erase(spellId);
}

// The set outlives the entry, so the mark can come back when the spell is placed later.
void ZQSkillPanelShortcut::UpdateSpellState(int32_t spellId, bool flag) {
  MarkNewSpell(spellId, flag);
  UpdateNewSpellSet(spellId, flag);
}

std::vector<IShortcutSlotView*> ZQSkillPanelShortcut::FindBarWindows(WindowFinder find, void* context) {
  std::vector<IShortcutSlotView*> windows(kMaxSlots, nullptr);
  for (int32_t i = 0; i < kMaxSlots; ++i) {
    char name[16];
    std::snprintf(name, sizeof(name), "Skill%03d", i);
    windows[i] = find ? find(context, name) : nullptr;
    if (!windows[i]) m_services.ShowMessageBox(kLayoutWindowMissingText, name);
  }
  return windows;
}

void ZQSkillPanelShortcut::BindBarWindows(WindowFinder find, void* context) {
  if (m_windowsBound) return;
  // Rebuild needs every slot even where a window is missing.
  std::vector<IShortcutSlotView*> windows = FindBarWindows(find, context);
  ClearAll();
  m_slots.resize(windows.size());
  BindWindows(windows);
  Attach();
  m_windowsBound = true;
}

// Unlike BindBarWindows this keeps the entries and binds them again in their new windows.
void ZQSkillPanelShortcut::RebindBarWindows(WindowFinder find, void* context) { BindWindows(FindBarWindows(find, context)); }

void ZQSkillPanelShortcut::Save(IShortcutStream& stream) const {
  stream.BeginWrite();
  for (const Slot& slot : m_slots)
    if (slot.entry) slot.entry->Save(stream);
  stream.EndWrite();
}

// ---- script bars ----

AxSpellShortcutMgr::AxSpellShortcutMgr() : ZQShortcutManager(GameShortcutServices::Instance()) {}

// The entries go before the views they draw into.
AxSpellShortcutMgr::~AxSpellShortcutMgr() { ClearAll(); }

void AxSpellShortcutMgr::Create(std::vector<std::unique_ptr<IShortcutSlotView>> views) {
  if (views.empty()) return;
  std::vector<IShortcutSlotView*> containers;
  for (const auto& view : views) containers.push_back(view.get());
  // The old views live in m_views until the next line, so the old slots go before them. Moving the
  // vector keeps the view objects at their addresses, so the raw pointers in the slots stay good.
  Rebuild(containers);
  m_views = std::move(views);
}

void AxSpellShortcutMgr::LeftClick(int32_t slot) {
  if (ValidSlot(slot) && m_slots[slot].entry) m_slots[slot].entry->Use();
}

// A spell becomes the auto spell, a live skill acts as on a left click, and goods do nothing.
void AxSpellShortcutMgr::RightClick(int32_t slot) {
  if (ValidSlot(slot) && m_slots[slot].entry) m_slots[slot].entry->UseSecondary();
}

void AxSpellShortcutMgr::SetSpell(int32_t slot, int32_t group, int32_t spellId) {
  // Unlike DragNewSpell this has no career check and no duplicate removal, so one spell can stand
  // in several slots.
  if (ValidSlot(slot)) m_slots[slot].SetSpell(spellId, group);
}

void AxSpellShortcutMgr::SetLiveSpell(int32_t slot, int32_t id) {
  if (ValidSlot(slot)) m_slots[slot].SetLiveSpell(id);
}

// ---- the shikigami panel's bar ----

void ZQShikigamiShortcut::BindSlots(const std::vector<IShortcutSlotView*>& views) {
  if (!m_bound) {
    m_bound = true;
    Rebuild(views);
    // An empty view list leaves no slots, and the flag is taken back so the next call builds the
    // bar. Once built, later calls keep the entries and change their windows.
    if (m_slots.empty()) m_bound = false;
    return;
  }
  BindWindows(views);
}

void ZQShikigamiShortcut::EmptySlots() {
  for (size_t i = 0; i < m_slots.size(); ++i) m_slots[i].Clear();
}

int32_t ZQShikigamiShortcut::FindFreeSlot() const {
  for (size_t i = 0; i < m_slots.size(); ++i) {
    const IShortcut* entry = m_slots[i].entry.get();
    if (!entry || entry->GetId() == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

bool ZQShikigamiShortcut::HoldsSpell(int32_t spellId) const {
  for (const Slot& slot : m_slots)
    if (slot.entry && slot.entry->GetKind() == 0 && slot.entry->GetId() == spellId) return true;
  return false;
}

bool ZQShikigamiShortcut::PlaceSpell(int32_t i, int32_t spellId, int32_t group) {
  if (!ValidSlot(i)) return false;
  m_slots[i].SetSpell(spellId, group);
  // The entry is null when Bind failed and Place cleared the slot again, so true means that the
  // spell really stands in the bar.
  return m_slots[i].entry != nullptr;
}
