// The slots of one shortcut bar: each slot's window and the entry in it. Spell groups, goods ids
// and live skills stand on at most one slot; released entries wait in a pool; the bag's goods
// are summarised per goods id for the goods entries.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/shortcuts/ShortcutServices.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutEntries.h"

class IShortcutServices;
class IShortcutSlotView;

class ZQShortcutManager {
public:
  static constexpr int32_t kMaxSlots = 30;

  // One slot: its window (borrowed) and its entry.
  struct Slot {
    std::unique_ptr<IShortcut> entry;
    IShortcutSlotView* container = nullptr;
    ZQShortcutManager* owner = nullptr;
    int32_t index = 0;

    void Clear();
    void SetSpell(int32_t spellId, int32_t group);
    void SetGoods(int32_t goodsId);
    void SetLiveSpell(int32_t id);
    void RefreshOrClear();
    void Swap(Slot& other);

  private:
    void Place(int32_t kind, int32_t id, int32_t group);
  };

  struct GoodsSummary {
    int32_t count = 0;
    int32_t uses = 0;
    int32_t portal = 0;
    uint32_t binding = 0;  // bit 1 bound, bit 2 unbound
    uint8_t usable = 1;
    uint8_t blocked = 0;
    int32_t limitCount = 0;  // the current count of the item's count limit
  };

  explicit ZQShortcutManager(IShortcutServices& services);
  virtual ~ZQShortcutManager();
  ZQShortcutManager(const ZQShortcutManager&) = delete;
  ZQShortcutManager& operator=(const ZQShortcutManager&) = delete;

  void Attach();
  void BindWindows(const std::vector<IShortcutSlotView*>& containers);
  void Rebuild(const std::vector<IShortcutSlotView*>& containers);
  void ClearAll();
  void Update(float dt);
  void RefreshAll();
  void UseSlot(int32_t i);
  void ClearSlot(int32_t i);
  void SwapSlots(int32_t a, int32_t b);
  void DragNewSpell(int32_t spellId, int32_t i);
  void DragNewGoods(int32_t goodsId, int32_t i);
  void DragNewLiveSpell(int32_t id, int32_t i);
  void RemoveGoods(int32_t id);
  void RemoveLiveSpell(int32_t id);
  void RemoveSpell(int32_t spellId);
  void RemoveSpellGroup(int32_t group);
  int32_t FindFirstEmptySlot() const;
  IShortcutSlotView* GetContainer(int32_t i) const;
  void UpgradeSpellRank(int32_t spellId);
  void DragSpellToShortcut(int32_t spellId);
  void MarkNewSpell(int32_t spellId, bool flag);
  // A cool-down of the spell started: the entries of its group refresh their sweeps.
  void StartSpellCooldown(int32_t spellId);
  void SetSlotsDragLocked(bool flag);
  // The first goods stack of the id in bag slots 20..155; false without one.
  bool FindBagGoods(int32_t goodsId, ShortcutBagStack& stack) const;
  void RebuildGoodsSummary();
  void AddGoodsSummary(const ShortcutBagStack& stack);
  // Adds one stack to the key's record (binding 2 bound, 4 unbound); the totals saturate. The
  // portal, both bytes and the limit count are replaced by the latest stack's.
  const GoodsSummary& AddGoodsSummary(int32_t key, int32_t count, int32_t uses, int32_t portal, uint32_t binding,
                                      uint8_t usable, uint8_t blocked, int32_t limitCount);
  // The slot's button; null for an index outside the bar.
  IShortcutSlotView* GetBarButton(int32_t index) const;
  // Leaves the caller's values alone for an id the summary does not hold.
  void GetGoodsSummary(int32_t goodsId, ShortcutGoodsSummary& out) const;

  // The entry pool.
  std::unique_ptr<IShortcut> Acquire(int32_t kind, int32_t id, int32_t index);
  void Release(std::unique_ptr<IShortcut> entry);

  IShortcutServices& GetServices() const { return m_services; }
  // Raised whenever a slot gains, loses or exchanges its entry.
  uint32_t GetChangeCount() const { return m_changeCount; }
  // Grows each time windows are bound to the slots.
  uint32_t GetBindCount() const { return m_bindCount; }
  size_t GetSlotCount() const { return m_slots.size(); }
  IShortcut* GetEntry(int32_t i) const;
  size_t GetPoolSize() const { return m_pool.size(); }
  // The frame time gathered by every manager together.
  static float GetAccumulator();
  static void SetAccumulator(float seconds);

protected:
  bool ValidSlot(int32_t i) const { return i >= 0 && static_cast<size_t>(i) < m_slots.size(); }
  // The slot of the first spell entry of the group, -1 when none.
  int32_t FindSpellGroupSlot(int32_t group) const;
  void ClearMatching(int32_t kind, int32_t id, int32_t group);

  IShortcutServices& m_services;
  std::vector<Slot> m_slots;
  std::vector<std::unique_ptr<IShortcut>> m_pool;
  uint32_t m_lastBagChange = 0;
  int32_t m_lastRoleLevel = 0;
  uint8_t m_lastBlocked = 0;
  std::map<int32_t, GoodsSummary> m_goodsSummary;
  uint32_t m_changeCount = 0;
  uint32_t m_bindCount = 0;
};

// The 30-slot bar of the skill panel; loads itself from the settings block.
class ZQSkillPanelShortcut : public ZQShortcutManager {
public:
  // The bar's windows by name ("Skill000".."Skill029"); null when missing.
  using WindowFinder = IShortcutSlotView* (*)(void* context, const char* name);

  explicit ZQSkillPanelShortcut(IShortcutServices& services);
  void LoadFrom(IShortcutStream& stream);
  void DropOnSlot(int32_t kind, int32_t id, int32_t slot);
  void UpdateNewSpellSet(int32_t spellId, bool flag);
  // A spell became newly learned (true) or was cast (false): its mark and the new-spell set.
  void UpdateSpellState(int32_t spellId, bool flag);
  void BindBarWindows(WindowFinder find, void* context);
  void RebindBarWindows(WindowFinder find, void* context);
  void Save(IShortcutStream& stream) const;
  bool AreWindowsBound() const { return m_windowsBound; }
  bool IsNewSpell(int32_t spellId) const { return m_newSpells.count(spellId) != 0; }

private:
  std::vector<IShortcutSlotView*> FindBarWindows(WindowFinder find, void* context);

  using LoadHandler = void (ZQShortcutManager::*)(int32_t, int32_t);
  LoadHandler m_loadHandlers[3];
  bool m_windowsBound = false;
  std::set<int32_t> m_newSpells;
};

// The skill panel's bar while the panel lives (it registers itself), for the message handlers.
ZQSkillPanelShortcut* GetSkillPanelShortcut();
void SetSkillPanelShortcut(ZQSkillPanelShortcut* bar);

// The shikigami panel's bar of three spell slots.
class ZQShikigamiShortcut : public ZQShortcutManager {
public:
  static constexpr int32_t kSlots = 3;
  using ZQShortcutManager::ZQShortcutManager;
  // The first binding makes the slots, later ones only give them the new windows.
  void BindSlots(const std::vector<IShortcutSlotView*>& views);
  bool IsBound() const { return m_bound; }
  // Every slot empty; the slots stay.
  void EmptySlots();
  // The first slot without an entry or with spell 0; -1 when none.
  int32_t FindFreeSlot() const;
  bool HoldsSpell(int32_t spellId) const;
  // Slot i takes a spell entry with its group; false outside the bar or when it cannot bind.
  bool PlaceSpell(int32_t i, int32_t spellId, int32_t group);

private:
  bool m_bound = false;
};

// A bar that scripts create and fill. It keeps the slot views its windows were given.
class AxSpellShortcutMgr : public ZQShortcutManager {
public:
  // The running game's services.
  AxSpellShortcutMgr();
  explicit AxSpellShortcutMgr(IShortcutServices& services) : ZQShortcutManager(services) {}
  ~AxSpellShortcutMgr() override;
  // One slot per view, in order; no views keeps the bar as it was.
  void Create(std::vector<std::unique_ptr<IShortcutSlotView>> views);
  void Clear() { ClearAll(); }
  void SetSpell(int32_t slot, int32_t group, int32_t spellId);
  void SetLiveSpell(int32_t slot, int32_t id);
  void LeftClick(int32_t slot);
  void RightClick(int32_t slot);

private:
  std::vector<std::unique_ptr<IShortcutSlotView>> m_views;
};
