// The interface's data sources: a source gathers changes as dirty bits, polls at its interval and
// then tells its observers once which kinds of data changed. The manager of a stay in the world
// owns three: spell cool-downs, item cool-downs and the local player's portrait values. The two
// cool-down sources keep their timers in cool-down lists made by the process-wide list registry.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "base/GeTypes.h"

class AxDataResSpellTable;
class CooldownView;
class ZQItem;

class IZQDataObserver {
public:
  virtual ~IZQDataObserver() = default;
  // The dirty bits of the source (all gathered since the previous delivery).
  virtual void OnDataChanged(uint32_t bits) = 0;
};

class IZQDataSource {
public:
  virtual ~IZQDataSource() = default;
  virtual void AddObserver(IZQDataObserver* observer) = 0;
  virtual void RemoveObserver(IZQDataObserver* observer) = 0;
  virtual void MarkDirty(uint32_t bits) = 0;
  virtual void Poll(float seconds) = 0;
  virtual void Init() = 0;
  virtual void OnEnterWorld() = 0;
};

// Observers are kept in the order they were added (each once) and told over a snapshot: one may
// remove itself or another while it is told; one removed is not told after its removal.
class ZQDataSourceImpl : public IZQDataSource {
public:
  explicit ZQDataSourceImpl(float interval) : m_interval(interval) {}
  ZQDataSourceImpl(const ZQDataSourceImpl&) = delete;
  ZQDataSourceImpl& operator=(const ZQDataSourceImpl&) = delete;

  void AddObserver(IZQDataObserver* observer) override;
  void RemoveObserver(IZQDataObserver* observer) override;
  void MarkDirty(uint32_t bits) override { m_dirty |= bits; }
  void Poll(float) override {}
  void Init() override {}
  void OnEnterWorld() override {}

  // Once the interval has gathered: Poll, then one delivery of the dirty bits when any.
  void Update(float seconds);

  size_t GetObserverCount() const { return m_observers.size(); }
  bool HasObserver(const IZQDataObserver* observer) const;
  uint32_t GetDirty() const { return m_dirty; }
  float GetInterval() const { return m_interval; }

protected:
  void RemoveAllObservers() {
    m_observers.clear();
    if (m_delivering) m_snapshot.assign(m_snapshot.size(), nullptr);
  }

private:
  std::vector<IZQDataObserver*> m_observers;
  std::vector<IZQDataObserver*> m_snapshot;
  float m_accumulated = 0.0f;
  float m_interval;
  uint32_t m_dirty = 0;
  bool m_delivering = false;
};

// A lookup: id and group in; group (of the entry found), remaining, elapsed and total out.
struct CooldownQuery {
  int32_t id = 0;
  int32_t group = 0;
  float remaining = 0.0f;
  float elapsed = 0.0f;
  float total = 0.0f;
};

// Running cool-downs. Times that are not finite or below 0 count as 0; elapsed never exceeds
// total.
class CooldownList {
public:
  struct Entry {
    float total = 0.0f;
    float elapsed = 0.0f;
    int32_t group = 0;
    int32_t id = 0;  // -1: an entry that stands for a whole group
    bool active = false;
  };

  // Overwrites the active entry of the id, else reuses a free entry, else appends one.
  void Start(int32_t id, float remaining, float total, int32_t group);
  void StartFull(int32_t id, float total, int32_t group) { Start(id, total, total, group); }
  // Every active entry of the group takes the times; without one a group entry (id -1) is added.
  void SetGroupCooldown(int32_t group, float total, float remaining);
  // 1: found by id (above 0); 2: found by group (above 0); 0: nothing (the query is left alone).
  int Find(CooldownQuery& query) const;
  void Tick(float seconds);
  void ClearAll();
  void RemoveId(int32_t id);

  const std::vector<Entry>& GetEntries() const { return m_entries; }
  std::vector<Entry>& Entries() { return m_entries; }
  size_t GetFreeCount() const { return m_free; }
  size_t GetActiveCount() const { return m_entries.size() - m_free; }

private:
  static void Fill(CooldownQuery& query, const Entry& e);
  std::vector<Entry> m_entries;
  size_t m_free = 0;
};

// Every cool-down list of the process, made here on first use and deleted together.
class CooldownListRegistry {
public:
  static CooldownListRegistry& Get();
  CooldownList* Create();
  void TickAll(float seconds);
  void DeleteAll() { m_lists.clear(); }
  size_t GetCount() const { return m_lists.size(); }

private:
  std::vector<std::unique_ptr<CooldownList>> m_lists;
};

// Bit 8: the cool-downs of a cool-down source changed.
inline constexpr uint32_t kCooldownChangedBit = 8;

// Spell cool-downs, delivered every 0.2 s: per spell (the own list) and shared by a career's
// spells (the public list), shortened while the local player's combo state is 4.
class ZQSpellCDData : public ZQDataSourceImpl {
public:
  // QuerySpell's answer when the public cool-down is the longer one.
  static constexpr int kPublicResult = 3;

  ZQSpellCDData() : ZQDataSourceImpl(0.2f) {}

  void Init() override;
  // Clears both lists and removes every observer.
  void OnEnterWorld() override;
  // Follows the local player's combo-battle state.
  void Poll(float seconds) override;

  // Flag 2: the own cool-down; flag 1: the public one (spells with a known career only).
  void StartSpell(int32_t spellId, uint32_t flags);
  // Every spell sharing the spell's cool-down key starts the full own cool-down.
  void StartOwnCooldown(int32_t spellId);
  // Every spell of the spell's list key and career index (-1 to 4) starts its public cool-down.
  void StartPublicCooldown(int32_t spellId);
  // A cool-down the server reports as still running, with the remaining seconds.
  void ApplyRemaining(int32_t spellId, float remaining);
  // A fresh cool-down of a whole spell group in the own list (a server cool-down).
  void SetGroupCooldown(int32_t group, float seconds);
  // The own list's answer, or 3 with the public entry when that one is found and longer.
  int QuerySpell(CooldownQuery& query) const;
  bool IsPublicCooldownActive(int32_t spellId) const;
  void RemoveSpell(int32_t spellId);
  void ClearAll();
  void SetComboState(uint8_t state);

  // From table 20 in seconds, less the combo reduction while reduced; never below 0.
  float OwnCooldownOf(int32_t spellId) const;
  float PublicCooldownOf(int32_t spellId) const;
  // From table 202 (through the spell's record) in seconds; 0 without either record.
  float OwnReductionOf(int32_t spellId) const;
  float PublicReductionOf(int32_t spellId) const;

  CooldownList* GetOwnList() const { return m_own; }
  CooldownList* GetPublicList() const { return m_public; }
  uint8_t GetComboState() const { return m_comboState; }
  bool IsReduced() const { return m_reduced; }

private:
  const AxDataResSpellTable* Spells() const;
  float ReductionOf(int32_t spellId, bool own) const;
  void Shorten(CooldownList* list, bool own);
  void Restore(CooldownList* list, bool own);

  CooldownList* m_own = nullptr;
  CooldownList* m_public = nullptr;
  uint8_t m_comboState = 1;
  bool m_reduced = false;
};

// Item cool-downs, delivered every 0.2 s.
class ZQGoodsCDData : public ZQDataSourceImpl {
public:
  ZQGoodsCDData() : ZQDataSourceImpl(0.2f) {}

  void Init() override;
  void OnEnterWorld() override { ClearAll(); }

  // A fresh cool-down of the whole group.
  void SetGroupCooldown(int32_t group, float seconds);
  // The item's cool-down and group from the goods table; nothing for an item without a row.
  void StartItem(int32_t itemId);
  int QueryItem(CooldownQuery& query) const;
  void ClearAll();

  CooldownList* GetList() const { return m_list; }

private:
  CooldownList* m_list = nullptr;
};

// The local player's portrait and target values, compared every frame.
class ZQPlayerAppearData : public ZQDataSourceImpl {
public:
  enum : uint32_t {
    kManaBit = 1,
    kHpBit = 2,
    kCastBit = 4,
    kTargetBit = 16,
    kTargetPositionBit = 32,
    kFamilyBit = 64,
    kStateBit = 128,
    kFightBit = 256,
    kComboBit = 512,
    kMapBit = 1024,
  };

  ZQPlayerAppearData() : ZQDataSourceImpl(0.0f) {}
  void Init() override;
  void Poll(float seconds) override;

private:
  struct Values {
    int32_t mana = 0;
    int32_t hp = 0;
    GePoint3 position{0.0f, 0.0f, 0.0f};
    int32_t castSpell = 0;
    uint64_t target = 0;
    GePoint3 targetOffset{0.0f, 0.0f, 0.0f};
    const void* family = nullptr;
    uint32_t familyChanges = 0;
    uint32_t fightValue = 0;
    uint8_t comboState = 0;
    bool comboBurst = false;
    uint32_t mapId = 0;
  };
  Values m_last;
};

// The data sources of a stay in the world, ticked while enabled (between entering and leaving).
// The live instance is reachable while it exists.
class ZQGmDSManager : public AxGameSystem {
public:
  ZQGmDSManager();
  // Deletes every cool-down list of the registry, then the sources.
  ~ZQGmDSManager() override;
  static ZQGmDSManager* GetInstance();

  void OnEnterWorld() override;
  void OnLeaveWorld() override { m_enabled = false; }
  // The sources in order, then the registry's lists.
  void Update(float seconds) override;

  ZQSpellCDData& GetSpellCD() { return m_spellCD; }
  ZQGoodsCDData& GetGoodsCD() { return m_goodsCD; }
  ZQPlayerAppearData& GetPlayerAppear() { return m_playerAppear; }
  bool IsEnabled() const { return m_enabled; }

private:
  ZQSpellCDData m_spellCD;
  ZQGoodsCDData m_goodsCD;
  ZQPlayerAppearData m_playerAppear;
  ZQDataSourceImpl* m_sources[3];
  bool m_enabled = false;
};

// The cool-down overlays of interface buttons. Each answers whether an overlay runs now; when the
// cool-down is over (or there is none) the overlay is cleared and the answer is whether it ran.
bool ShowSpellCooldown(CooldownView& overlay, int32_t spellId);
bool ShowItemCooldown(CooldownView& overlay, int32_t itemId);
// Goods items only; false for others.
bool ShowGoodsCooldown(CooldownView& overlay, const ZQItem* item);
// The combo-battle system's colour for the spell, else white at alpha 0.7.
GeColor CooldownColourOf(int32_t spellId);
// A running cool-down of the first spell carried over to the second with its remaining time.
void CopySpellCooldown(int32_t fromSpellId, int32_t toSpellId);
