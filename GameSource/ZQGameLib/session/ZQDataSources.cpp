/*
 * Tracks the spell and goods cool-downs and the main player's state, and tells observers which
 * parts changed. The manager's Update runs the sources first: each gathers time, polls, and hands
 * its dirty bits to its observers in one delivery. TickAll then moves the cool-down lists forward.
 * The registry owns those lists and the sources hold plain pointers to them, so starts and queries
 * do nothing until Init has made the lists. The helpers at the end reach the sources through the
 * global manager and also cope without one.
 */
#include "GameSource/ZQGameLib/session/ZQDataSources.h"

#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"

namespace {

// A time from a table, the server or a script: not finite or below 0 counts as 0.
float Seconds(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// The manager constructed last, not owned here; its destructor sets this back to null.
ZQGmDSManager* g_dsManager = nullptr;

// Two steps: the spell's row gives a cbeSpellId, and that id finds the record. A missing table or
// row on the way gives null.
const tagres_cbe_spell* CbeRecordOf(const AxDataResSpellTable* spells, int32_t spellId) {
  const AxCbeSpellTable* cbe = FindStoredTable<AxCbeSpellTable>();
  const tagres_spell* row = spells ? spells->FindRow(spellId) : nullptr;
  return row && cbe ? cbe->FindRow(row->cbeSpellId) : nullptr;
}

// The goods table's cool-down of an item: seconds and group; false without a row.
bool GoodsCooldownOf(int32_t itemId, float& seconds, int32_t& group) {
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  const taggoods_info* entry = goods ? goods->FindRow(itemId) : nullptr;
  if (!entry || !entry->basic) return false;
  // The table holds milliseconds: 1500 becomes 1.5 seconds.
  seconds = Seconds(float(GetLeI32(entry->basic, kGoodsCooldownMsAt)) / 1000.0f);
  group = GetLeI32(entry->basic, kGoodsCooldownGroupAt);
  return true;
}

}  // namespace

// ---- ZQDataSourceImpl

void ZQDataSourceImpl::AddObserver(IZQDataObserver* observer) {
  // Null and repeated observers are ignored, so an observer is told at most once in a delivery.
  if (observer && !HasObserver(observer)) m_observers.push_back(observer);
}

void ZQDataSourceImpl::RemoveObserver(IZQDataObserver* observer) {
  auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  if (it == m_observers.end()) return;
  // Erasing here is possible during a delivery because Update walks m_snapshot instead. The
  // snapshot slot is nulled, not erased, so that the walk's index skips nobody.
  m_observers.erase(it);
  // One removed while the observers are told is not told after its removal.
  if (m_delivering) std::replace(m_snapshot.begin(), m_snapshot.end(), observer, static_cast<IZQDataObserver*>(nullptr));
}

bool ZQDataSourceImpl::HasObserver(const IZQDataObserver* observer) const {
  return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void ZQDataSourceImpl::Update(float seconds) {
  if (m_delivering) return;  // an observer updating its own source
  m_accumulated += Seconds(seconds);
  if (m_interval > m_accumulated) return;
  // Time beyond the interval is not carried over: with an interval of 0.1 and steps of 0.04 the
  // poll comes at 0.12 and counting starts again from 0.
  m_accumulated = 0.0f;
  // Poll gets this call's seconds, not the gathered time. It runs before the dirty test, so what
  // it marks goes out at once.
  Poll(seconds);
  if (m_dirty == 0) return;
  // Bits marked while the observers are told go into the next delivery.
  const uint32_t bits = m_dirty;
  m_dirty = 0;
  // An observer added during the delivery is not in this copy and is first told in the next one.
  m_snapshot.assign(m_observers.begin(), m_observers.end());
  m_delivering = true;
  for (size_t i = 0; i < m_snapshot.size(); ++i) {
    if (IZQDataObserver* observer = m_snapshot[i]) observer->OnDataChanged(bits);
  }
  m_delivering = false;
  m_snapshot.clear();
}

// ---- CooldownList

void CooldownList::Fill(CooldownQuery& query, const Entry& e) {
  // The query's id is left alone, so after a match by group it is still the id asked for.
  query.group = e.group;
  query.total = e.total;
  query.elapsed = e.elapsed;
  query.remaining = e.total - e.elapsed;
}

// Takes the active entry of this id, else an inactive slot, else a new one. m_free must equal the
// number of inactive entries, because the slot search is skipped when it is 0.
void CooldownList::Start(int32_t id, float remaining, float total, int32_t group) {
  total = Seconds(total);
  // Capped at the total so that elapsed never starts below 0: a total of 10 with 4 remaining gives
  // 6 elapsed.
  remaining = std::min(Seconds(remaining), total);
  Entry* target = nullptr;
  for (Entry& e : m_entries) {
    if (e.active && e.id == id) {
      target = &e;
      break;
    }
  }
  if (!target && m_free > 0) {
    for (Entry& e : m_entries) {
      if (!e.active) {
        target = &e;
        --m_free;
        break;
      }
    }
  }
  if (!target) {
    m_entries.emplace_back();
    target = &m_entries.back();
  }
  target->total = total;
  target->elapsed = total - remaining;
  target->group = group;
  target->id = id;
  target->active = true;
}

void CooldownList::SetGroupCooldown(int32_t group, float total, float remaining) {
  total = Seconds(total);
  const float elapsed = total - std::min(Seconds(remaining), total);
  // One walk finds the group's entries and the first free slot; it ends once every active
  // entry was seen and a free slot found (or none exists).
  bool any = false;
  Entry* free = nullptr;
  // The number of active entries still ahead of the walk.
  size_t unseen = m_entries.size() - m_free;
  for (Entry& e : m_entries) {
    if (e.active) {
      --unseen;
      // All active entries of the group take the new times, those started for a single id
      // included; they keep their ids.
      if (e.group == group) {
        e.total = total;
        e.elapsed = elapsed;
        any = true;
      }
    } else if (!free) {
      free = &e;
    }
    if (unseen == 0 && (free || m_free == 0)) break;
  }
  if (any) return;
  // A free slot first: lists cleared and refilled by every cool-down sync must not grow.
  if (free && m_free > 0) {
    *free = Entry{total, elapsed, group, -1, true};
    --m_free;
    return;
  }
  // The id -1 marks an entry that stands for the group alone. Find compares ids above 0 only, so
  // it is reached through its group.
  m_entries.push_back(Entry{total, elapsed, group, -1, true});
}

// Returns 1 for a match by id, 2 for one by group and 0 for none, which leaves the query as it
// was. The id goes first because an entry of its own describes the asked id more closely than
// another member of the group.
int CooldownList::Find(CooldownQuery& query) const {
  if (query.id > 0) {
    for (const Entry& e : m_entries) {
      if (e.active && e.id == query.id) {
        Fill(query, e);
        return 1;
      }
    }
  }
  if (query.group > 0) {
    for (const Entry& e : m_entries) {
      if (e.active && e.group == query.group) {
        Fill(query, e);
        return 2;
      }
    }
  }
  return 0;
}

void CooldownList::Tick(float seconds) {
  seconds = Seconds(seconds);
  for (Entry& e : m_entries) {
    if (!e.active) continue;
    e.elapsed += seconds;
    // An entry with a total of 0 ends at the first tick. The slot stays in the list, only marked
    // inactive and counted in m_free for reuse.
    if (e.elapsed >= e.total) {
      e.elapsed = e.total;
      e.active = false;
      ++m_free;
    }
  }
}

void CooldownList::ClearAll() {
  for (Entry& e : m_entries) e.active = false;
  m_free = m_entries.size();
}

void CooldownList::RemoveId(int32_t id) {
  for (Entry& e : m_entries) {
    if (e.active && e.id == id) {
      e.active = false;
      // Kept in step with the flag, or Start would overlook this slot.
      ++m_free;
    }
  }
}

// ---- CooldownListRegistry

CooldownListRegistry& CooldownListRegistry::Get() {
  static CooldownListRegistry registry;
  return registry;
}

CooldownList* CooldownListRegistry::Create() {
  // Each list is allocated on its own, so the pointers handed out stay valid when m_lists grows.
  m_lists.push_back(std::make_unique<CooldownList>());
  return m_lists.back().get();
}

void CooldownListRegistry::TickAll(float seconds) {
  for (const std::unique_ptr<CooldownList>& list : m_lists) list->Tick(seconds);
}

// ---- ZQSpellCDData

const AxDataResSpellTable* ZQSpellCDData::Spells() const { return FindStoredTable<AxDataResSpellTable>(); }

void ZQSpellCDData::Init() {
  m_own = CooldownListRegistry::Get().Create();
  m_public = CooldownListRegistry::Get().Create();
}

void ZQSpellCDData::OnEnterWorld() {
  ClearAll();
  RemoveAllObservers();
}

void ZQSpellCDData::Poll(float) {
  const uint64_t id = GetMainPlayerId();
  // Without a combo record the last state stays, and with it any shortening.
  if (const AxComboBattleData* combo = id ? FindComboBattleData(id) : nullptr) SetComboState(combo->GetState());
}

// Bit 2 starts the spell's own cool-down and bit 1 the public one; 3 starts both. The public one
// also needs a spell whose career is known.
void ZQSpellCDData::StartSpell(int32_t spellId, uint32_t flags) {
  if (flags & 2) StartOwnCooldown(spellId);
  if (flags & 1) {
    const AxDataResSpellTable* spells = Spells();
    if (spells && spells->IsCareerKnown(spellId)) StartPublicCooldown(spellId);
  }
}

void ZQSpellCDData::StartOwnCooldown(int32_t spellId) {
  const AxDataResSpellTable* spells = Spells();
  if (!spells || !m_own) return;
  const float total = OwnCooldownOf(spellId);
  const int32_t key = spells->GetCooldownKey(spellId);
  if (key > 0) {
    // All spells that share the key get the total of the spell that was cast, not their own.
    for (int32_t s : spells->GetSpellsOfCooldownKey(key)) m_own->StartFull(s, total, 0);
  }
  MarkDirty(kCooldownChangedBit);
}

void ZQSpellCDData::StartPublicCooldown(int32_t spellId) {
  const AxDataResSpellTable* spells = Spells();
  if (!spells || !m_public) return;
  const int32_t listKey = spells->GetListKey(spellId);
  const int32_t career = spells->GetCareerIndex(spellId);
  if (listKey > 0 && career >= -1 && career <= 4) {
    // Here each spell runs its own public duration. The career comes from the cast spell and may
    // be -1, while ApplyRemaining uses the player's career and takes 0 to 4.
    for (int32_t s : spells->GetSpellsOfCareer(listKey, career)) m_public->StartFull(s, PublicCooldownOf(s), 0);
  }
  MarkDirty(kCooldownChangedBit);
}

void ZQSpellCDData::ApplyRemaining(int32_t spellId, float remaining) {
  const AxDataResSpellTable* spells = Spells();
  if (!spells || !m_own || !m_public) return;
  remaining = Seconds(remaining);
  const int32_t key = spells->GetCooldownKey(spellId);
  if (key > 0) {
    // The remaining time is shared but each total is the spell's own: 5 seconds left of a total of
    // 8 gives 3 elapsed. Start cuts a remaining time above the total.
    for (int32_t s : spells->GetSpellsOfCooldownKey(key)) m_own->Start(s, remaining, OwnCooldownOf(s), 0);
  }
  const int32_t career = GetMainPlayerCareer();
  if (career >= 0 && career <= 4) {
    for (int32_t s : spells->GetSpellsOfCareer(spells->GetListKey(spellId), career))
      m_public->Start(s, remaining, PublicCooldownOf(s), 0);
  }
  MarkDirty(kCooldownChangedBit);
}

// Returns the list's 1 or 2 for the own cool-down, kPublicResult for the public one and 0 for
// neither.
int ZQSpellCDData::QuerySpell(CooldownQuery& query) const {
  const int own = m_own ? m_own->Find(query) : 0;
  const AxDataResSpellTable* spells = Spells();
  if (!m_public || !spells || !spells->IsCareerKnown(query.id)) return own;
  CooldownQuery pub;
  pub.id = query.id;
  if (m_public->Find(pub) == 0) return own;
  // The longer wait wins and a tie goes to the own cool-down: 3 seconds own against 1 public
  // reports the own one.
  if (own != 0 && !(pub.remaining > query.remaining)) return own;
  query = pub;
  return kPublicResult;
}

bool ZQSpellCDData::IsPublicCooldownActive(int32_t spellId) const {
  const AxDataResSpellTable* spells = Spells();
  if (!m_public || !spells || !spells->IsCareerKnown(spellId)) return false;
  CooldownQuery q;
  q.id = spellId;
  return m_public->Find(q) == 1 && q.remaining > 0.0f;
}

void ZQSpellCDData::RemoveSpell(int32_t spellId) {
  if (m_own) m_own->RemoveId(spellId);
  if (m_public) m_public->RemoveId(spellId);
  MarkDirty(kCooldownChangedBit);
}

void ZQSpellCDData::ClearAll() {
  if (m_own) m_own->ClearAll();
  if (m_public) m_public->ClearAll();
  MarkDirty(kCooldownChangedBit);
}

float ZQSpellCDData::ReductionOf(int32_t spellId, bool own) const {
  const tagres_cbe_spell* record = CbeRecordOf(Spells(), spellId);
  if (!record) return 0.0f;
  const int32_t ms = own ? record->ownReductionMs : record->publicReductionMs;
  return Seconds(float(ms) / 1000.0f);
}

float ZQSpellCDData::OwnReductionOf(int32_t spellId) const { return ReductionOf(spellId, true); }
float ZQSpellCDData::PublicReductionOf(int32_t spellId) const { return ReductionOf(spellId, false); }

float ZQSpellCDData::OwnCooldownOf(int32_t spellId) const {
  const AxDataResSpellTable* spells = Spells();
  float t = spells ? Seconds(spells->GetCooldownSeconds(spellId)) : 0.0f;
  // In the reduced state a cool-down of 10 seconds with a reduction of 2.5 gives 7.5; a larger
  // reduction than the cool-down gives 0.
  if (m_reduced) t -= OwnReductionOf(spellId);
  return std::max(0.0f, t);
}

float ZQSpellCDData::PublicCooldownOf(int32_t spellId) const {
  const AxDataResSpellTable* spells = Spells();
  float t = spells ? Seconds(spells->GetSecondDurationSeconds(spellId)) : 0.0f;
  if (m_reduced) t -= PublicReductionOf(spellId);
  return std::max(0.0f, t);
}

void ZQSpellCDData::Shorten(CooldownList* list, bool own) {
  if (!list) return;
  for (CooldownList::Entry& e : list->Entries()) {
    // Very short totals are left alone, which also keeps the division below away from 0.
    if (!e.active || e.total < 0.1f) continue;
    // Only whole seconds are taken off a running cool-down.
    const float reduction = std::trunc(ReductionOf(e.id, own));
    const float total = std::max(0.0f, e.total - reduction);
    // Keeps the share already done and must run before e.total changes. For a total of 10, 4
    // elapsed and a reduction of 2.5, 2 seconds come off: the total becomes 8, elapsed 3.2 and
    // remaining 4.8.
    e.elapsed = e.elapsed * total / e.total;
    e.total = total;
  }
}

void ZQSpellCDData::Restore(CooldownList* list, bool own) {
  if (!list) return;
  for (CooldownList::Entry& e : list->Entries()) {
    if (!e.active) continue;
    // Keeps the time left, not the share: 4.8 seconds left with a restored total of 10 gives 5.2
    // elapsed.
    const float remaining = std::max(0.0f, e.total - e.elapsed);
    const float total = own ? OwnCooldownOf(e.id) : PublicCooldownOf(e.id);
    e.total = total;
    // A remaining time above the restored total starts it over rather than going below 0.
    e.elapsed = std::max(0.0f, total - remaining);
  }
}

void ZQSpellCDData::SetComboState(uint8_t state) {
  // Poll calls this again and again; without this return a lasting state 4 would shorten the lists
  // at each poll.
  if (state == m_comboState) return;
  if (state == 4) {
    m_reduced = true;
    Shorten(m_own, true);
    Shorten(m_public, false);
    MarkDirty(kCooldownChangedBit);
  } else if (m_comboState == 4) {
    // Must be cleared before Restore, which asks for the totals through functions that subtract
    // the reduction while this is set.
    m_reduced = false;
    Restore(m_own, true);
    Restore(m_public, false);
    MarkDirty(kCooldownChangedBit);
  }
  m_comboState = state;
}

// ---- ZQGoodsCDData

void ZQGoodsCDData::Init() { m_list = CooldownListRegistry::Get().Create(); }

void ZQSpellCDData::SetGroupCooldown(int32_t group, float seconds) {
  if (!m_own) return;
  // The same value as total and remaining starts the group at its full length.
  m_own->SetGroupCooldown(group, seconds, seconds);
  MarkDirty(kCooldownChangedBit);
}

void ZQGoodsCDData::SetGroupCooldown(int32_t group, float seconds) {
  if (!m_list) return;
  m_list->SetGroupCooldown(group, seconds, seconds);
  MarkDirty(kCooldownChangedBit);
}

void ZQGoodsCDData::StartItem(int32_t itemId) {
  float seconds = 0.0f;
  int32_t group = 0;
  // An item without a table row starts nothing and marks nothing.
  if (!m_list || !GoodsCooldownOf(itemId, seconds, group)) return;
  m_list->Start(itemId, seconds, seconds, group);
  MarkDirty(kCooldownChangedBit);
}

int ZQGoodsCDData::QueryItem(CooldownQuery& query) const {
  if (!m_list) return 0;
  float tableTotal = 0.0f;
  bool fromTable = false;
  // Without a group in the query, the table supplies it, so that an item is also found through the
  // cool-down of another item in its group.
  if (query.group <= 0) {
    int32_t group = 0;
    fromTable = GoodsCooldownOf(query.id, tableTotal, group);
    if (fromTable) query.group = group;
  }
  const int result = m_list->Find(query);
  // Shows the wait against this item's own total. With 20 seconds left from another item and a
  // table total of 25, elapsed becomes 5; with a table total of 10 it becomes 0. The remaining
  // time is not changed.
  if (result != 0 && fromTable && tableTotal > 0.0f) {
    query.total = tableTotal;
    query.elapsed = std::max(0.0f, tableTotal - query.remaining);
  }
  return result;
}

void ZQGoodsCDData::ClearAll() {
  if (m_list) m_list->ClearAll();
  MarkDirty(kCooldownChangedBit);
}

// ---- ZQPlayerAppearData

void ZQPlayerAppearData::Init() { m_last = Values(); }

void ZQPlayerAppearData::Poll(float) {
  const uint64_t id = GetMainPlayerId();
  ManPlayer* player = GetMainPlayer();
  const GePoint3 origin{0.0f, 0.0f, 0.0f};
  const GePoint3& position = player ? player->GetPosition() : origin;
  uint32_t bits = 0;

  // A missing record reads as 0, so losing it is reported as a change like any other.
  const GeBaseInfoData* base = id ? FindBaseInfoData(id) : nullptr;
  const int32_t mana = base ? base->GetMp() : 0;
  const int32_t hp = base ? base->GetHp() : 0;
  // Movement raises the mana bit as well, so its observers are also told when only the position
  // changed.
  if (mana != m_last.mana || !(position == m_last.position)) bits |= kManaBit;
  if (hp != m_last.hp) bits |= kHpBit;
  m_last.mana = mana;
  m_last.hp = hp;
  m_last.position = position;

  // The cast controller keeps no casting state yet: no spell is being cast.
  if (m_last.castSpell != 0) bits |= kCastBit;
  m_last.castSpell = 0;

  const uint64_t target = player ? GetMainPlayerTargetId() : 0;
  const Unit* targetUnit = target ? FindAnyUnitById(target) : nullptr;
  GePoint3 offset{0.0f, 0.0f, 0.0f};
  if (targetUnit) {
    const GePoint3& p = targetUnit->GetPosition();
    offset = GePoint3{p.x - position.x, p.y - position.y, p.z - position.z};
  }
  // A new target raises the target bit alone; the position bit is for the same target. The offset
  // is relative to the player, so a step by either of them counts.
  if (target != m_last.target) {
    bits |= kTargetBit;
    m_last.target = target;
  } else if (!(offset == m_last.targetOffset)) {
    bits |= kTargetPositionBit;
  }
  m_last.targetOffset = offset;

  const GeFamilyData* family = id ? FindFamilyData(id) : nullptr;
  const uint32_t familyChanges = family ? family->GetChangeCount() : 0;
  // The pointer is compared too, since another record could have the same change count.
  if (family != m_last.family || familyChanges != m_last.familyChanges) bits |= kFamilyBit;
  m_last.family = family;
  m_last.familyChanges = familyChanges;

  const AxComboBattleData* combo = id ? FindComboBattleData(id) : nullptr;
  const uint8_t comboState = combo ? combo->GetState() : 0;
  const bool burst = comboState == 4;
  if (comboState != m_last.comboState || burst != m_last.comboBurst) bits |= kComboBit;
  m_last.comboState = comboState;
  m_last.comboBurst = burst;

  const uint32_t mapId = LogicMapId();
  if (mapId != m_last.mapId) bits |= kMapBit;
  m_last.mapId = mapId;

  if (bits) MarkDirty(bits);
}

// ---- ZQGmDSManager

ZQGmDSManager::ZQGmDSManager() : m_sources{&m_spellCD, &m_goodsCD, &m_playerAppear} {
  // The global is set before the sources' Init, which creates the cool-down lists.
  g_dsManager = this;
  for (ZQDataSourceImpl* source : m_sources) source->Init();
}

ZQGmDSManager::~ZQGmDSManager() {
  CooldownListRegistry::Get().DeleteAll();
  // Compared first so that destroying an older manager does not unset a newer one.
  if (g_dsManager == this) g_dsManager = nullptr;
}

ZQGmDSManager* ZQGmDSManager::GetInstance() { return g_dsManager; }

void ZQGmDSManager::OnEnterWorld() {
  for (ZQDataSourceImpl* source : m_sources) source->OnEnterWorld();
  m_enabled = true;
}

void ZQGmDSManager::Update(float seconds) {
  if (!m_enabled) return;
  // The sources go before the tick, so observers see the cool-downs without this step's time. The
  // tick marks nothing dirty: a cool-down that runs out is not announced.
  for (ZQDataSourceImpl* source : m_sources) source->Update(seconds);
  CooldownListRegistry::Get().TickAll(seconds);
}

// ---- interface helpers

GeColor CooldownColourOf(int32_t spellId) {
  if (const AxCbeSystem* cbe = AxCbeSystem::GetInstance()) {
    const AxComboBattleData* combo = FindComboBattleData(GetMainPlayerId());
    return cbe->GetCooldownColor(spellId, combo ? combo->GetState() : 0);
  }
  return GeColor{1.0f, 1.0f, 1.0f, 0.7f};
}

// Returns whether the overlay was set or a running one was cleared; false means there was nothing
// to show before or after.
bool ShowSpellCooldown(CooldownView& overlay, int32_t spellId) {
  ZQGmDSManager* manager = ZQGmDSManager::GetInstance();
  CooldownQuery q;
  q.id = spellId;
  const int result = manager ? manager->GetSpellCD().QuerySpell(q) : 0;
  if (result != 0 && q.remaining > 0.01f) {
    overlay.Set(q.remaining, result == 1, q.total, result != ZQSpellCDData::kPublicResult, CooldownColourOf(spellId));
    return true;
  }
  // Read before Clear, which would lose the answer.
  const bool was = overlay.IsRunning();
  overlay.Clear();
  return was;
}

bool ShowItemCooldown(CooldownView& overlay, int32_t itemId) {
  ZQGmDSManager* manager = ZQGmDSManager::GetInstance();
  CooldownQuery q;
  q.id = itemId;
  const int result = manager ? manager->GetGoodsCD().QueryItem(q) : 0;
  // A rest of 0.01 seconds or less counts as finished.
  if (result != 0 && q.remaining > 0.01f) {
    overlay.Set(q.remaining, result == 1, q.total, true, GeColor{0.0f, 0.0f, 0.0f, 0.7f});
    return true;
  }
  const bool was = overlay.IsRunning();
  overlay.Clear();
  return was;
}

bool ShowGoodsCooldown(CooldownView& overlay, const ZQItem* item) {
  // For anything but goods the overlay is left as it is, not cleared.
  if (!item || !item->IsGoods()) return false;
  return ShowItemCooldown(overlay, item->GetTableId());
}

void CopySpellCooldown(int32_t fromSpellId, int32_t toSpellId) {
  ZQGmDSManager* manager = ZQGmDSManager::GetInstance();
  if (!manager) return;
  CooldownQuery q;
  q.id = fromSpellId;
  // Passes on the time left, not the total, and ApplyRemaining spreads it to the spells that share
  // the target's key. A source spell that is not cooling down leaves the target alone.
  if (manager->GetSpellCD().QuerySpell(q) != 0 && q.remaining > 0.0f)
    manager->GetSpellCD().ApplyRemaining(toSpellId, q.remaining);
}
