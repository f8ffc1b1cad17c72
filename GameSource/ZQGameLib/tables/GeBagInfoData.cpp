/*
 * Lays the container kinds out over one flat run of slots and answers counting, search and
 * placement questions about the items in it. SetSizes brings the open and total counts from the
 * server, while Rebuild recounts the occupied slots, so the parts of a triple are refreshed at
 * different times. Placement searches are steered by the server's counts, whereas most item
 * searches walk fixed ranges. Item properties are fetched through FactsOf at each use and are not
 * kept here.
 */
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"

#include "engine/util/GeFormat.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"

namespace {

// A half-open run of slots: first is included, first + count is not.
struct Range {
  int32_t first;
  int32_t count;
};
// Fixed ranges of kinds 1..7.
constexpr Range kRanges[8] = {{0, 0}, {0, 20}, {20, 96}, {116, 40}, {156, 6}, {162, 3}, {165, 1}, {166, 3}};

// The stored order of the triples and the body offsets of their open values; totals are 32
// bytes further. The soul-gem equipment and the goods extensions share the fourth pair.
constexpr int32_t kTripleKinds[6] = {2, 3, 4, 7, 5, 6};
// Runs parallel to kTripleKinds, so the two arrays must be changed together. The last total is
// read at 24 + 32 = 56 and ends at byte 60, which is exactly kBagInfoSize.
constexpr size_t kOpenAt[6] = {8, 12, 16, 20, 20, 24};
constexpr size_t kTotalFromOpen = 32;

// The warehouse's extension area starts at slot 112.
constexpr int32_t kStoreExtraFirst = 112;

// Shared by all bags; while it is null, both store lookups return false.
GeBagInfoData::StoreDataGetter g_storeDataGetter = nullptr;

// 20 + a shown count from the server, kept within the bag (169 = nothing left to place in).
int32_t SlotAfterGoods(int32_t goodsTotal) {
  // The sum is made in 64 bits so that a huge count cannot overflow. A total of 96 gives slot 116,
  // and a total of -30 gives -1, which FirstEmptyIn refuses.
  const int64_t slot = 20 + static_cast<int64_t>(goodsTotal);
  return slot < 0 ? -1 : slot > 169 ? 169 : static_cast<int32_t>(slot);
}

bool Matches(const GeContainerItems::Facts& item, int32_t filter) {
  if (filter == 1) return item.bound;
  if (filter == 2) return !item.bound;
  return true;
}

// The facts of the item (the items are installed whenever an item is at hand).
GeContainerItems::Facts FactsOf(const ZQItem& item) { return GetContainerItems()->FactsOf(item); }

}  // namespace

int32_t GeBagInfoData::ToSlot(int32_t kind, int32_t index) {
  if (kind < 1 || kind > 7) return -1;
  return kRanges[kind].first + index;
}

bool GeBagInfoData::FromSlot(int32_t slot, int32_t& kind, uint16_t& index) {
  if (slot < 0 || slot >= kSlotCount) return false;
  for (int32_t k = 1; k <= 7; ++k) {
    // The ranges adjoin in ascending order, so testing the upper end is enough. Slot 120 fails
    // against 20 and 116, passes against 156, and becomes kind 3, index 4.
    if (slot < kRanges[k].first + kRanges[k].count) {
      kind = k;
      index = static_cast<uint16_t>(slot - kRanges[k].first);
      return true;
    }
  }
  return false;
}

int32_t GeBagInfoData::KindOfContainerType(int32_t containerType) {
  switch (containerType) {
    case 3: return kWorn;
    case 4: return kGoods;
    case 5: return kMaterials;
    case 6: return kMounts;
    case 8: return kGoodsExtension;
    case 9: return kMaterialsExtension;
    case 11: return kSoulGem;
    default: return 0;
  }
}

const GeBagInfoData::Triple* GeBagInfoData::TripleOf(int32_t kind) const {
  for (int i = 0; i < 6; ++i)
    if (kTripleKinds[i] == kind) return &m_triples[i];
  return nullptr;
}

GeBagInfoData::Triple* GeBagInfoData::TripleOf(int32_t kind) {
  // The search lives in the const overload alone; casting const away is valid because this
  // overload runs on a non-const object.
  return const_cast<Triple*>(static_cast<const GeBagInfoData*>(this)->TripleOf(kind));
}

void GeBagInfoData::SetItem(ZQItem* item) {
  GeContainerItems* items = GetContainerItems();
  // The slot comes from the item's own key, so an item whose key lies outside 0..168 is dropped
  // before the base class sees it.
  if (!item || !items || !IsValidSlot(items->KeyOf(*item).slot)) return;
  GeInfoDataBase::SetItem(item);
}

void GeBagInfoData::ClearSlot(int32_t slot) {
  if (!IsValidSlot(slot)) return;
  GeInfoDataBase::ClearSlot(slot);
}

int32_t GeBagInfoData::CountOccupied(int32_t first, int32_t count) const {
  int32_t n = 0;
  // Slots past the end of m_resolved count as empty instead of being read.
  for (int32_t slot = first; slot < first + count; ++slot)
    if (static_cast<size_t>(slot) < m_resolved.size() && m_resolved[static_cast<size_t>(slot)]) ++n;
  return n;
}

void GeBagInfoData::Rebuild() {
  GeInfoDataBase::Rebuild();
  // Counted from the slots the rebuild resolved.
  for (int i = 0; i < 6; ++i) {
    const Range& r = kRanges[kTripleKinds[i]];
    m_triples[i].occupied.Set(CountOccupied(r.first, r.count));
  }
}

bool GeBagInfoData::SetSizes(const void* body, size_t length) {
  if (!body || length < kBagInfoSize) {
    g_logZq.Write(GE_LOG_ERROR, GeFormat("bag info refused: %d bytes of %d", static_cast<int32_t>(body ? length : 0),
                                         static_cast<int32_t>(kBagInfoSize))
                                    .c_str());
    return false;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(body);
  for (int i = 0; i < 6; ++i) {
    // Counts are stored as received, even negative or oversized ones. GetSizes passes them on
    // unchanged, and the methods that scan with them apply their own limits.
    m_triples[i].open.Set(static_cast<int32_t>(GetLeU32(bytes, kOpenAt[i])));
    m_triples[i].total.Set(static_cast<int32_t>(GetLeU32(bytes, kOpenAt[i] + kTotalFromOpen)));
  }
  AddChange();
  ++m_sizeChanges;
  return true;
}

void GeBagInfoData::GetSizes(int32_t kind, int32_t& open, int32_t& total) const {
  // Kinds 2 to 6 all have a triple, so the pointer below cannot be null. Soul-gem equipment has
  // one too but is not reported here.
  if (kind < kGoods || kind > kMaterialsExtension) return;
  const Triple* t = TripleOf(kind);
  open = t->open.Get();
  total = t->total.Get();
}

int32_t GeBagInfoData::GetOccupiedCount(int32_t kind) const {
  if (kind < kGoods || kind > kSoulGem) return 0;
  return TripleOf(kind)->occupied.Get();
}

int32_t GeBagInfoData::FirstEmptyIn(int32_t first, int32_t count) const {
  if (!GetContainerItems() || first < 0 || count <= 0) return -1;
  // The 64-bit end keeps a large server count from overflowing, and IsValidSlot stops the walk
  // after slot 168.
  const int64_t end = static_cast<int64_t>(first) + count;
  for (int32_t slot = first; slot < end && IsValidSlot(slot); ++slot)
    if (!GetItemAt(slot)) return slot;
  return -1;
}

int32_t GeBagInfoData::FirstEmptySlot(int32_t kind) const {
  if (kind == kGoods) return FirstEmptyIn(kGoodsFirst, TripleOf(kGoods)->open.Get());
  // Materials are searched from the end of the goods total, not from the fixed slot 116: with a
  // total of 48 the search starts at 20 + 48 = 68.
  if (kind == kMaterials)
    return FirstEmptyIn(SlotAfterGoods(TripleOf(kGoods)->total.Get()), TripleOf(kMaterials)->open.Get());
  return -1;
}

bool GeBagInfoData::FindDestinationSlot(const ZQItem* item, int32_t& slot) const {
  if (!item || !GetContainerItems()) return false;
  const GeContainerItems::Facts facts = FactsOf(*item);
  int32_t first = kGoodsFirst;
  int32_t count = TripleOf(kGoods)->open.Get();
  if (IsMaterialItem(item)) {
    first = SlotAfterGoods(TripleOf(kGoods)->total.Get());
    count = TripleOf(kMaterials)->open.Get();
  }
  // Found before the stacks are examined, because whether a free slot exists decides if a stack of
  // the other bound state is acceptable.
  const int32_t empty = FirstEmptyIn(first, count);
  if (facts.maxAddNum > 1 && first >= 0) {
    const int64_t end = static_cast<int64_t>(first) + count;
    for (int32_t s = first; s < end && IsValidSlot(s); ++s) {
      const ZQItem* heldItem = GetItemAt(s);
      if (!heldItem) continue;
      const GeContainerItems::Facts held = FactsOf(*heldItem);
      if (held.tableId != facts.tableId) continue;
      // The whole incoming stack must fit. With 95 held and a limit of 99, 4 more are accepted and
      // 5 are not. Adding in 64 bits avoids overflow.
      if (static_cast<int64_t>(held.maxAddNum) < static_cast<int64_t>(held.count) + facts.count) continue;
      // With no free slot, the first stack with room is taken, even if a later one has the
      // matching bound state.
      if (held.bound == facts.bound || empty == -1) {
        slot = s;
        return true;
      }
    }
  }
  // On failure the output is overwritten with -1, unlike the early return above, which leaves it
  // untouched.
  slot = empty;
  return empty >= 0;
}

void GeBagInfoData::SetStoreDataGetter(StoreDataGetter getter) { g_storeDataGetter = getter; }

bool GeBagInfoData::FindDestinationForStoreItem(int32_t storeSlot, int32_t& slot) const {
  GeInfoDataBase* store = g_storeDataGetter ? g_storeDataGetter() : nullptr;
  return store && FindDestinationSlot(store->GetItemAt(storeSlot), slot);
}

bool GeBagInfoData::FindDestinationForStoreExtraItem(int32_t storeIndex, int32_t& slot) const {
  GeInfoDataBase* store = g_storeDataGetter ? g_storeDataGetter() : nullptr;
  // The upper limit keeps kStoreExtraFirst + storeIndex within int32_t.
  if (!store || storeIndex < 0 || storeIndex > 0x7FFFFFFF - kStoreExtraFirst) return false;
  return FindDestinationSlot(store->GetItemAt(kStoreExtraFirst + storeIndex), slot);
}

// Walks the whole bag, so worn items and those in extension places are counted along with the
// goods.
int32_t GeBagInfoData::CountItem(int32_t goodsId, int32_t filter) const {
  int32_t sum = 0;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const ZQItem* item = GetItemAt(slot);
    if (!item) continue;
    const GeContainerItems::Facts facts = FactsOf(*item);
    if (facts.tableId == goodsId && Matches(facts, filter)) sum += facts.count;
  }
  return sum;
}

int32_t GeBagInfoData::CountItemByBound(int32_t goodsId, int32_t bound) const {
  int32_t sum = 0;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const ZQItem* item = GetItemAt(slot);
    if (!item) continue;
    const GeContainerItems::Facts facts = FactsOf(*item);
    // A value of 2 matches nothing here and gives 0, while 2 as the filter of CountItem selects
    // unbound items.
    if (facts.tableId == goodsId && (facts.bound ? 1 : 0) == bound) sum += facts.count;
  }
  return sum;
}

int32_t GeBagInfoData::CountGoodsOfUseKind(int32_t useKind) const {
  int32_t sum = 0;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const ZQItem* item = GetItemAt(slot);
    if (!item) continue;
    const GeContainerItems::Facts facts = FactsOf(*item);
    if (!facts.equip && facts.goodsEntry && facts.useType == useKind) sum += facts.count;
  }
  return sum;
}

ZQItem* GeBagInfoData::FindGoodsItem(int32_t goodsId) const {
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    ZQItem* item = GetItemAt(slot);
    if (!item) continue;
    const GeContainerItems::Facts facts = FactsOf(*item);
    // Equipment is skipped even when its table id equals goodsId; among the rest, the lowest slot
    // wins.
    if (!facts.equip && facts.tableId == goodsId) return item;
  }
  return nullptr;
}

bool GeBagInfoData::IsEquipped(int32_t goodsId) const {
  // Only slots 0..19 are looked at, so soul-gem equipment in 166..168 does not count as equipped.
  for (int32_t slot = 0; slot < kWornCount; ++slot) {
    const ZQItem* item = GetItemAt(slot);
    if (item && FactsOf(*item).tableId == goodsId) return true;
  }
  return false;
}

bool GeBagInfoData::HasMountById(int32_t mountId, int32_t minLevel) const {
  const Range& r = kRanges[kMounts];
  for (int32_t slot = r.first; slot < r.first + r.count; ++slot) {
    const ZQItem* item = GetItemAt(slot);
    if (!item) continue;
    const GeContainerItems::Facts facts = FactsOf(*item);
    if (facts.mount && facts.mountKindId == mountId && facts.mountLevel >= minLevel) return true;
  }
  return false;
}

bool GeBagInfoData::HasMountByKind(int32_t mountKind, int32_t minLevel) const {
  const Range& r = kRanges[kMounts];
  for (int32_t slot = r.first; slot < r.first + r.count; ++slot) {
    const ZQItem* item = GetItemAt(slot);
    if (!item) continue;
    const GeContainerItems::Facts facts = FactsOf(*item);
    // Compares mountSpecies where HasMountById compares mountKindId; in both, a mount exactly at
    // minLevel qualifies.
    if (facts.mount && facts.mountSpecies == mountKind && facts.mountLevel >= minLevel) return true;
  }
  return false;
}

const AxMountGoods* GeBagInfoData::FindActiveMount() const {
  const Range& r = kRanges[kMounts];
  for (int32_t slot = r.first; slot < r.first + r.count; ++slot) {
    const ZQItem* item = GetItemAt(slot);
    if (!item) continue;
    const GeContainerItems::Facts facts = FactsOf(*item);
    if (facts.mount && facts.mountRidden) return facts.mount;
  }
  return nullptr;
}

bool GeBagInfoData::ChooseGoodsExtensionSlot(int32_t& index) const {
  if (!GetContainerItems()) return false;
  const Range& r = kRanges[kGoodsExtension];
  // The open count comes from the server: look no further than the kind's own places.
  int32_t open = TripleOf(kGoodsExtension)->open.Get();
  if (open > r.count) open = r.count;
  int32_t best = -1;
  // Starting at 169 means that an extension adding that many slots or more is not chosen for
  // replacement.
  int32_t fewest = kSlotCount;
  for (int32_t i = 0; i < open; ++i) {
    const ZQItem* item = GetItemAt(r.first + i);
    if (!item) {
      index = i;
      return true;
    }
    const GeContainerItems::Facts goods = FactsOf(*item);
    // The strict comparison keeps the earliest of equals: values 12, 8, 8 choose index 1. An
    // occupied place that holds no goods extension is passed over.
    if (goods.goodsEntry && goods.useType == kUseExtendsGoods && goods.useValue < fewest) {
      fewest = goods.useValue;
      best = i;
    }
  }
  // Reached with no choice when no place is open or no held item qualifies; index is then left
  // untouched.
  if (best < 0) return false;
  index = best;
  return true;
}

bool GeBagInfoData::ChooseMaterialsExtensionSlot(int32_t& index) const {
  // This kind has a single place, so the answer is index 0 whether or not it is occupied.
  index = 0;
  return true;
}

int32_t GeBagInfoData::CountWornSetPieces(const ZQItem* item) const {
  if (!item || !GetContainerItems()) return 0;
  const GeContainerItems::Facts equip = FactsOf(*item);
  // A suit id of 0 means no set; without this test, all worn pieces lacking a set would match each
  // other.
  if (!equip.localEquip || equip.suitId == 0) return 0;
  int32_t pieces = 0;
  for (int32_t slot = 0; slot < kWornCount; ++slot) {
    const ZQItem* wornItem = GetItemAt(slot);
    if (!wornItem) continue;
    const GeContainerItems::Facts worn = FactsOf(*wornItem);
    // The item itself is counted as well if it is among the worn ones.
    if (worn.localEquip && worn.suitId == equip.suitId) ++pieces;
  }
  return pieces;
}

void GeBagInfoData::CollectPass(GeStackRequest& request, int32_t filter, uint32_t excludedHandle, bool& covered) const {
  const Range& r = kRanges[kGoods];
  // Covers all 96 places of the goods range, not just the open ones. The recorded index is
  // relative to the kind, so global slot 23 is stored as 3.
  for (int32_t i = 0; i < r.count && !covered; ++i) {
    const ZQItem* heldItem = GetItemAt(r.first + i);
    if (!heldItem) continue;
    const GeContainerItems::Facts item = FactsOf(*heldItem);
    if (item.key.handle == excludedHandle || !Matches(item, filter)) continue;
    if (item.tableId != request.goodsId) continue;
    const uint32_t count = static_cast<uint32_t>(item.count);
    // The last stack is taken only in part. With 30 needed and stacks of 20 and 15, the picks are
    // 20 and 10. If needed is already 0, the first matching stack adds a pick of 0 and counts as
    // covering the request.
    if (count >= request.needed) {
      request.picks.push_back({static_cast<uint8_t>(kGoods), static_cast<uint16_t>(i), request.needed});
      request.needed = 0;
      covered = true;
    } else {
      request.picks.push_back({static_cast<uint8_t>(kGoods), static_cast<uint16_t>(i), count});
      request.needed -= count;
    }
  }
}

// When the result is false, the picks made so far and the lowered needed stay in the request, so a
// caller wanting to retry must start from a fresh one.
bool GeBagInfoData::CollectStacks(GeStackRequest& request, int32_t boundOrder, uint32_t excludedHandle) const {
  bool covered = false;
  CollectPass(request, boundOrder, excludedHandle, covered);
  if (covered || boundOrder == 0) return covered;
  // A first pass over all items has seen every stack already: taking them again would count
  // each stack twice.
  if (boundOrder != 1 && boundOrder != 2) return false;
  // Continues on the same request and takes only the remainder. For order 1 with 30 needed, 12
  // bound and 50 unbound items, the passes take 12 and then 18.
  CollectPass(request, boundOrder == 1 ? 2 : 1, excludedHandle, covered);
  return covered;
}

bool GeBagInfoData::IsMaterialItem(const ZQItem* item) {
  if (!item || !GetContainerItems()) return false;
  const GeContainerItems::Facts goods = FactsOf(*item);
  // An item without a goods entry is not a material, so FindDestinationSlot sends it to the goods
  // range.
  return goods.goodsEntry && goods.bagKind == kMaterialsBagKind;
}
