// The item slots of an interface list (bag, equipment, warehouse, shop, mail, stables): each
// slot is a container window showing one item id. The group observes its item list, marks the
// slots whose items changed and, on commit, redraws only those: icon, count, tooltip, lock,
// binding, usability and set marks, cool-down and the gem bar.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"

class GeContainer;
class ZQItem;

// Tooltip contexts of the slot groups (the scripts' AX_TIPS_CONTAINER_*).
enum : uint8_t {
  AX_TIPS_CONTAINER_NORMAL = 1,
  AX_TIPS_CONTAINER_BODYEQUIP = 2,
  AX_TIPS_CONTAINER_CONTRAST_EQUIP = 3,
  AX_TIPS_CONTAINER_OTHER_PLAYER_EQUIP = 4,
  AX_TIPS_CONTAINER_PITCH = 5,
  AX_TIPS_CONTAINER_PITCHBUY = 6,
  AX_TIPS_CONTAINER_SHOP = 7,
  AX_TIPS_CONTAINER_FAMILY_SHOP = 8,
  AX_TIPS_CONTAINER_SHORTCUTKEY = 9,
  AX_TIPS_CONTAINER_MALL = 10,
  AX_TIPS_CONTAINER_QUESTREWARD = 11,
  AX_TIPS_CONTAINER_BIND_UNKNOW = 12,
  AX_TIPS_CONTAINER_UNKNOW_ATTR_SKG_GOODS = 13,
  AX_TIPS_CONTAINER_COMPARE_EQUIP = 14,
};

// Per-slot values the owning panel keeps; the group only copies them.
struct ZQItemSlot {
  std::string text1;
  std::string text2;
  int32_t values[5] = {0, -1, -1, 0, 0};
};

// Goods-button state flags the group writes.
namespace item_slot_flags {
constexpr uint32_t kLocked = 0x2, kSelected = 0x4, kUnusable = 0x20, kBound = 0x40, kStatus2 = 0x80,
                   kStatus3 = 0x200000;
}

class ZQItemSlotGroup : public GeItemSlotObserver {
public:
  // What a redraw reads of an item beyond its class. The game installs the reader; without one
  // the item's own answers are used (no mount cool-down, no gem bar, no status queries).
  struct ItemView {
    std::string icon;
    int32_t count = 1;
    uint64_t goodsId = 0;
    uint32_t state = 0;  // bit 0 bound, bit 1 locked
    bool usable = true;
    bool status2 = false;
    bool status3 = false;
    bool localGoods = false;
    bool localEquip = false;
    int32_t suitId = 0;
    int32_t setLevel = 0;  // 0..5, the owner list's set level of the item
    std::string sound;     // equipment sound
    // Gem items: experience now and needed for the next level.
    bool gem = false;
    int64_t gemExp = 0;
    int64_t gemNeed = 0;
    // Mounts: the table's minutes and the last use (seconds); running when the item says so.
    bool mount = false;
    bool mountCooling = false;
    int64_t mountMinutes = 0;
    int64_t lastUse = 0;
    int32_t cooldownKey = 0;  // other goods: the table id the goods cool-downs know them by
  };
  using ItemReader = void (*)(const ZQItem& item, GeInfoDataBase* list, ItemView& out);
  static void SetItemReader(ItemReader reader);
  // What the item itself answers; the game's reader starts from it.
  static void ReadItemDefaults(const ZQItem& item, GeInfoDataBase* list, ItemView& out);
  // What the installed reader answers.
  static void ReadItem(const ZQItem& item, GeInfoDataBase* list, ItemView& out);
  // The tooltip text of an item in a context; installed by the game (tests give a fake).
  using TipBuilder = std::string (*)(const ZQItem& item, int32_t kind);
  static void SetTipBuilder(TipBuilder builder);
  // Seconds since the epoch of the world clock; settable for tests.
  using Clock = int64_t (*)();
  static void SetClock(Clock clock);
  // Goods cool-downs: true when one shows on the container.
  using GoodsCooldown = bool (*)(GeContainer* container, int32_t cooldownKey);
  static void SetGoodsCooldown(GoodsCooldown show);
  // The mount cool-down mask colour.
  static constexpr float kCooldownAlpha = 0.7f;

  ZQItemSlotGroup();
  ~ZQItemSlotGroup() override;
  ZQItemSlotGroup(const ZQItemSlotGroup&) = delete;
  ZQItemSlotGroup& operator=(const ZQItemSlotGroup&) = delete;

  bool Bind(const std::vector<GeContainer*>& containers, GeInfoDataBase* owner, uint8_t tipsKind);
  // The same over held container windows (the raw form refuses a null one): a window gone since,
  // or a null link, keeps its slot, which shows nothing.
  bool BindLinks(const std::vector<GeWindowLink>& containers, GeInfoDataBase* owner, uint8_t tipsKind);
  // Inline: a panel sets every slot of its list on each refresh, most of them unchanged.
  bool SetSlotItem(int32_t index, uint64_t id) {
    if (!m_active || !ValidIndex(index)) return false;
    const size_t i = static_cast<size_t>(index);
    if (id == 0 && m_ids[i] == 0) return m_pending != 0;
    // A slot marked before stays marked, even when set back to its item.
    if (id != m_ids[i]) m_changed[i] = 1;
    m_ids[i] = id;
    if (m_changed[i]) m_pending = 1;
    return m_pending != 0;
  }
  uint64_t GetSlotItem(int32_t index) const;
  GeContainer* GetContainer(int32_t index) const;
  GeInfoDataBase* GetOwnerList() const { return m_owner; }
  void MarkChanged(uint64_t id);
  bool CommitChanges();
  // The changed marks cleared, the changed slots redrawn; whether there were any is not asked.
  void ClearChanged() { CommitChanges(); }
  void RefreshChanged(bool force);
  void RefreshAll() override;
  void ClearSlot(int32_t index);
  void SetSelectedItem(uint64_t id);
  void SetSlotRecord(int32_t index, const ZQItemSlot& record);
  const ZQItemSlot* GetSlotRecord(int32_t index) const;
  void SetAllLocked(bool lock);
  GeContainer* FindContainerOfType(int32_t typeId, bool equipment) const;
  void ClearHover();
  // The owner list went away: forgets it without leaving it.
  void ForgetOwner() { m_owner = nullptr; }
  bool IsActive() const { return m_active != 0; }
  bool IsPending() const { return m_pending != 0; }
  bool IsMarked(int32_t index) const;
  int32_t GetSlotCount() const { return static_cast<int32_t>(m_ids.size()); }
  // Full and quick redraws done, for tests and the bench.
  uint32_t GetFullRedraws() const { return m_fullRedraws; }

  // ---- GeItemSlotObserver
  void OnItemChanged(uint64_t itemId) override { MarkChanged(itemId); }
  GeWindow* FindWindowOfGoods(int32_t goodsId, bool equipment) override;
  // The owner list goes: the group forgets it and goes idle.
  void OnContainerGone(GeInfoDataBase* container) override;

  // Options the owning panel may change after Bind.
  uint8_t showLockMark = 1;
  uint8_t skipEquipSound = 0;
  uint8_t refreshAll = 0;
  uint8_t markUnusable = 1;
  uint8_t markExtraState = 0;
  uint8_t showCount = 1;

private:
  // m_slots: the slots Bind gave all four lists.
  bool ValidIndex(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < m_slots; }
  void RedrawSlot(int32_t index, bool full);
  void ShowItem(GeContainer* container, const ItemView& view);
  bool ShowCooldown(GeContainer* container, const ItemView& view);
  void Leave();

  size_t m_slots = 0;
  std::vector<uint8_t> m_changed;  // bytes: the marks are read and written on every set
  std::vector<uint64_t> m_ids;
  std::vector<ZQItemSlot> m_records;
  // The container of the slot while its window lives.
  GeContainer* Slot(size_t index) const;

  std::vector<GeWindowLink> m_containers;
  GeInfoDataBase* m_owner = nullptr;
  uint8_t m_active = 0;
  uint8_t m_pending = 0;
  uint8_t m_tipsKind = 0;
  uint32_t m_fullRedraws = 0;
};

// The equipment-set animation of a set level (0..5): null stops it.
const char* ZQItemSetAnimation(int32_t level);
// The gem bar's fill: experience over need (a need below 1 counts as 1), clamped to 0..1.
float ZQGemBarRatio(int64_t exp, int64_t need);
// Seconds of a mount cool-down still to run at now; 0 when it ran out.
int64_t ZQMountCooldownLeft(int64_t minutes, int64_t lastUse, int64_t now);
