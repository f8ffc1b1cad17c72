/*
 * Keeps a set of weighted interpolators in numbered slots and works out how much each one counts.
 * Changes to items or blend settings only mark the weights stale; NormalizeWeights recomputes them
 * when a caller next needs them, from weight, ease and the two highest priorities in use. A slot
 * keeps its index until its item is removed, and removal leaves a gap that AddItem fills again.
 * When exactly one item is left, its index, pointer and time are mirrored in the single members,
 * which must be kept in step with the slots. Loading accepts two file layouts and then rebuilds
 * this shared state, and cloning does its work in two passes.
 */
#include "scenegraph/animation/NiBlendInterpolator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"

NiImplementRTTI(NiBlendInterpolator, NiInterpolator);

// Shared by all blend interpolators. At 0 the arrays cannot grow, and AddItem fails once every
// slot is taken.
uint8_t NiBlendInterpolator::ms_ucArrayGrowBy = 2;

namespace {

// Bytes of one stored item: link, weight, normalised weight, priority, ease.
constexpr uint64_t kItemBytes = 4 + 4 + 4 + 1 + 4;
// 20 bytes against 17, because the priority takes four bytes instead of one.
constexpr uint64_t kOldItemBytes = 4 + 4 + 4 + 4 + 4;

// Old files store priorities as 4-byte integers; INT_MIN and anything below a signed byte
// reads as -128, anything above as 127.
int8_t ClampPriority(int32_t value) { return int8_t(std::clamp<int32_t>(value, INT8_MIN, INT8_MAX)); }

}  // namespace

NiBlendInterpolator::NiBlendInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize)
    : m_uFlags(managerControlled ? MANAGER_CONTROLLED_MASK : 0), m_fWeightThreshold(weightThreshold) {
  // At most 255 slots, numbered 0 to 254, so INVALID_INDEX never names a slot and loops with a
  // byte-sized index come to an end.
  const uint8_t size = std::min<uint8_t>(arraySize, INVALID_INDEX);
  m_kItems.resize(size);
  m_ucArraySize = size;
}

NiInterpolator* NiBlendInterpolator::GetInterpolator(uint8_t index) const {
  return index < m_ucArraySize ? m_kItems[index].m_spInterpolator.Get() : nullptr;
}

float NiBlendInterpolator::GetNormalizedWeight(uint8_t index) const {
  return index < m_ucArraySize ? m_kItems[index].m_fNormalizedWeight : 0.0f;
}

void NiBlendInterpolator::MarkStale() {
  // NI_INVALID_FLOAT marks the cached sums as not computed; NormalizeWeights tests for it before
  // adding them up again.
  m_uFlags |= WEIGHTS_STALE_MASK;
  m_fHighSumOfWeights = NI_INVALID_FLOAT;
  m_fNextHighSumOfWeights = NI_INVALID_FLOAT;
  m_fHighEaseSpinner = NI_INVALID_FLOAT;
}

void NiBlendInterpolator::SetWeight(uint8_t index, float weight) {
  // Setting the same weight again costs nothing: the normalised weights stay valid.
  if (index >= m_ucArraySize || m_kItems[index].m_fWeight == weight) return;
  m_kItems[index].m_fWeight = weight;
  MarkStale();
}

void NiBlendInterpolator::SetEaseSpinner(uint8_t index, float ease) {
  if (index >= m_ucArraySize || m_kItems[index].m_fEaseSpinner == ease) return;
  m_kItems[index].m_fEaseSpinner = ease;
  MarkStale();
}

void NiBlendInterpolator::SetTime(uint8_t index, float time) {
  if (index >= m_ucArraySize) return;
  m_kItems[index].m_fUpdateTime = time;
  // Times do not affect the weights, so nothing goes stale, but the single item's time is mirrored
  // and has to follow.
  if (index == m_ucSingleIdx) m_fSingleTime = time;
}

void NiBlendInterpolator::SetOnlyUseHighestWeight(bool on) {
  // The choice is built into the normalised weights, so a change has to recompute them.
  SetFlag(ONLY_USE_HIGHEST_WEIGHT_MASK, on);
  MarkStale();
}

void NiBlendInterpolator::SetWeightThreshold(float threshold) {
  m_fWeightThreshold = threshold;
  MarkStale();
}

void NiBlendInterpolator::FeedPriority(int8_t priority) {
  // Keeps the two highest distinct priorities. Feeding 3, 5, 5, 4 gives high 5 and next 3 after
  // the second value; the repeated 5 changes nothing, and 4 then replaces 3 as next.
  if (priority <= m_cNextHighPriority) return;
  if (priority > m_cHighPriority) {
    m_cNextHighPriority = m_cHighPriority;
    m_cHighPriority = priority;
  } else if (priority != m_cHighPriority) {
    m_cNextHighPriority = priority;
  }
}

bool NiBlendInterpolator::GrowItems() {
  // The byte-sized index keeps 255 for "no slot": slots end at 254.
  if (ms_ucArrayGrowBy == 0 || m_ucArraySize >= INVALID_INDEX) return false;
  // Added in 32 bits, since a byte would wrap: 254 + 2 is 256, which is cut to 255 instead of
  // becoming 0.
  const uint8_t size = uint8_t(std::min<uint32_t>(uint32_t(m_ucArraySize) + ms_ucArrayGrowBy, INVALID_INDEX));
  m_kItems.resize(size);
  m_ucArraySize = size;
  // Lets a derived class bring its own per-slot data to the new size before the slot is used.
  OnArraySize();
  return true;
}

// Takes the first free slot and returns its index, or INVALID_INDEX when the array is full and
// cannot grow. The interpolator must not be null, because a slot counts as occupied by its pointer
// alone.
uint8_t NiBlendInterpolator::AddItem(NiInterpolator* interpolator, float weight, int8_t priority, float ease) {
  uint8_t slot = 0;
  while (slot < m_ucArraySize && m_kItems[slot].m_spInterpolator) ++slot;
  if (slot == m_ucArraySize && !GrowItems()) return INVALID_INDEX;
  // Taken only after a possible GrowItems, as resizing can move the items in memory.
  Item& item = m_kItems[slot];
  item.m_spInterpolator = interpolator;
  item.m_fWeight = weight;
  item.m_cPriority = priority;
  item.m_fEaseSpinner = ease;
  FeedPriority(priority);
  ++m_ucInterpCount;
  if (m_ucInterpCount == 1) {
    m_ucSingleIdx = slot;
    // A plain pointer; the slot holds the reference that keeps the object alive.
    m_pkSingleInterpolator = interpolator;
  } else {
    // From the second item on there is no single item, so all three mirrored members are cleared
    // together.
    m_ucSingleIdx = INVALID_INDEX;
    m_fSingleTime = NI_INVALID_FLOAT;
    m_pkSingleInterpolator = nullptr;
  }
  MarkStale();
  return slot;
}

NiPointer<NiInterpolator> NiBlendInterpolator::RemoveItem(uint8_t index) {
  if (index >= m_ucArraySize || !m_kItems[index].m_spInterpolator) return nullptr;
  Item& item = m_kItems[index];
  // Moved out first, so the reference passes to the caller and survives the reset of the slot.
  NiPointer<NiInterpolator> removed = std::move(item.m_spInterpolator);
  const int8_t priority = item.m_cPriority;
  item = Item();
  // Only these two priorities are tracked, so removing an item with a lower one needs no new
  // search. With priorities 5, 5 and 3, removing one 5 searches again and finds 5 and 3 once more.
  if (priority == m_cHighPriority || priority == m_cNextHighPriority) {
    m_cHighPriority = m_cNextHighPriority = NO_PRIORITY;
    for (const Item& other : m_kItems) {
      if (other.m_spInterpolator) FeedPriority(other.m_cPriority);
    }
  }
  --m_ucInterpCount;
  if (m_ucInterpCount == 1) {
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
      if (!m_kItems[i].m_spInterpolator) continue;
      m_ucSingleIdx = i;
      m_pkSingleInterpolator = m_kItems[i].m_spInterpolator;
      // The remaining item's own time is taken over, so it can go on as the single item without a
      // new SetTime.
      m_fSingleTime = m_kItems[i].m_fUpdateTime;
    }
  } else if (m_ucInterpCount == 0) {
    m_ucSingleIdx = INVALID_INDEX;
    m_pkSingleInterpolator = nullptr;
    m_fSingleTime = NI_INVALID_FLOAT;
  }
  MarkStale();
  return removed;
}

// Reads the normalised weights as they stand, without refreshing them. Equal weights go to the
// lower slot, and INVALID_INDEX comes back when none is above 0.
uint8_t NiBlendInterpolator::HighestWeightedIndex() const {
  if (m_ucInterpCount == 1) return m_ucSingleIdx;
  uint8_t best = INVALID_INDEX;
  float bestWeight = 0.0f;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    if (m_kItems[i].m_spInterpolator && m_kItems[i].m_fNormalizedWeight > bestWeight) {
      best = i;
      bestWeight = m_kItems[i].m_fNormalizedWeight;
    }
  }
  return best;
}

// Does nothing unless the weights are stale. One item and two items have their own shorter paths;
// the general path below covers the other counts.
void NiBlendInterpolator::NormalizeWeights() {
  if ((m_uFlags & WEIGHTS_STALE_MASK) == 0) return;
  m_uFlags = uint8_t(m_uFlags & ~WEIGHTS_STALE_MASK);
  if (m_ucInterpCount == 1) {
    // A lone item counts fully, whatever its weight and ease.
    m_kItems[m_ucSingleIdx].m_fNormalizedWeight = 1.0f;
    return;
  }
  if (m_ucInterpCount == 2) {
    Item* pair[2] = {nullptr, nullptr};
    // Relies on m_ucInterpCount matching the occupied slots: both pointers are used below without
    // a check.
    for (uint8_t i = 0, n = 0; i < m_ucArraySize && n < 2; ++i) {
      if (m_kItems[i].m_spInterpolator) pair[n++] = &m_kItems[i];
    }
    Item& p = *pair[0];
    Item& q = *pair[1];
    const float wp = p.m_fWeight * p.m_fEaseSpinner;
    const float wq = q.m_fWeight * q.m_fEaseSpinner;
    // The stronger priority's ease decides how much room the other gets.
    auto lean = [](Item& high, Item& low, float wh, float wl) {
      // At ease 1 the stronger item takes everything. The weights passed in already contain the
      // ease, so it counts twice for the stronger one. With weight 1 and ease 0.5 against weight 1
      // and ease 1, wh is 0.5 and wl is 1, d is 0.25 + 0.5 = 0.75, and the shares are 1/3 and 2/3.
      const float e = high.m_fEaseSpinner;
      if (e == 1.0f) {
        high.m_fNormalizedWeight = 1.0f;
        low.m_fNormalizedWeight = 0.0f;
        return;
      }
      const float d = wh * e + wl * (1.0f - e);
      if (d == 0.0f) {
        high.m_fNormalizedWeight = low.m_fNormalizedWeight = 0.0f;
        return;
      }
      high.m_fNormalizedWeight = wh * e / d;
      low.m_fNormalizedWeight = wl * (1.0f - e) / d;
    };
    if (wp == 0.0f && wq == 0.0f) {
      p.m_fNormalizedWeight = q.m_fNormalizedWeight = 0.0f;
    } else if (p.m_cPriority > q.m_cPriority) {
      lean(p, q, wp, wq);
    } else if (q.m_cPriority > p.m_cPriority) {
      lean(q, p, wq, wp);
    } else {
      // Equal priorities share in plain proportion: 1 and 3 become 0.25 and 0.75. The test for two
      // zeros above keeps the usual division by zero away.
      p.m_fNormalizedWeight = wp / (wp + wq);
      q.m_fNormalizedWeight = wq / (wp + wq);
    }
    if (GetOnlyUseHighestWeight()) {
      // A tie, two zeros included, goes to the lower slot. In this path the threshold is not
      // applied as well.
      const bool pWins = p.m_fNormalizedWeight >= q.m_fNormalizedWeight;
      p.m_fNormalizedWeight = pWins ? 1.0f : 0.0f;
      q.m_fNormalizedWeight = pWins ? 0.0f : 1.0f;
    } else if (m_fWeightThreshold > 0.0f) {
      const bool pLow = p.m_fNormalizedWeight < m_fWeightThreshold;
      const bool qLow = q.m_fNormalizedWeight < m_fWeightThreshold;
      if (pLow) {
        // The other item takes over the whole weight unless it is below the threshold too. At 0.3
        // the shares 0.2 and 0.8 become 0 and 1; at 0.6 the shares 0.5 and 0.5 both become 0.
        p.m_fNormalizedWeight = 0.0f;
        q.m_fNormalizedWeight = qLow ? 0.0f : 1.0f;
      } else if (qLow) {
        q.m_fNormalizedWeight = 0.0f;
        p.m_fNormalizedWeight = 1.0f;
      }
    }
    return;
  }

  if (m_fHighSumOfWeights == NI_INVALID_FLOAT) {
    m_fHighSumOfWeights = m_fNextHighSumOfWeights = m_fHighEaseSpinner = 0.0f;
    for (const Item& item : m_kItems) {
      if (!item.m_spInterpolator) continue;
      const float w = item.m_fWeight * item.m_fEaseSpinner;
      // Items below the two highest priorities are not summed and end up with weight 0.
      if (item.m_cPriority == m_cHighPriority) {
        m_fHighSumOfWeights += w;
        // The greatest ease in the highest priority decides how much is left for the next one.
        if (item.m_fEaseSpinner > m_fHighEaseSpinner) m_fHighEaseSpinner = item.m_fEaseSpinner;
      } else if (item.m_cPriority == m_cNextHighPriority) {
        m_fNextHighSumOfWeights += w;
      }
    }
  }
  const float h = m_fHighEaseSpinner;
  // Example: two high items of weight 1 and ease 0.5 and one next item of weight 1 and ease 1 give
  // both sums 1 and h 0.5, so d is 1. The high items get 0.5 * 1 * 0.5 = 0.25 each and the next
  // one 0.5, together 1.
  const float d = (1.0f - h) * m_fNextHighSumOfWeights + h * m_fHighSumOfWeights;
  // With nothing to share out the factor is 0, so the weights become 0 instead of infinite.
  const float r = d > 0.0f ? 1.0f / d : 0.0f;
  for (Item& item : m_kItems) {
    if (!item.m_spInterpolator) continue;
    if (item.m_cPriority == m_cHighPriority) {
      item.m_fNormalizedWeight = item.m_fEaseSpinner * item.m_fWeight * h * r;
    } else if (item.m_cPriority == m_cNextHighPriority) {
      item.m_fNormalizedWeight = (1.0f - h) * item.m_fWeight * item.m_fEaseSpinner * r;
    } else {
      item.m_fNormalizedWeight = 0.0f;
    }
  }
  if (m_fWeightThreshold > 0.0f) {
    float sum = 0.0f;
    for (Item& item : m_kItems) {
      // Dropping small weights leaves a sum below 1, so the survivors are scaled up. At threshold
      // 0.3 the weights 0.5, 0.25 and 0.25 become 0.5, 0 and 0, and scaling by 2 gives 1, 0 and 0.
      if (item.m_fNormalizedWeight != 0.0f && item.m_fNormalizedWeight < m_fWeightThreshold) item.m_fNormalizedWeight = 0.0f;
      sum += item.m_fNormalizedWeight;
    }
    if (sum != 1.0f) {
      const float scale = sum > 0.0f ? 1.0f / sum : 0.0f;
      for (Item& item : m_kItems) {
        if (item.m_fNormalizedWeight != 0.0f) item.m_fNormalizedWeight *= scale;
      }
    }
  }
  if (GetOnlyUseHighestWeight() && m_ucArraySize > 0) {
    uint8_t best = 0;
    // Starting below 0 lets slot 0 win when all weights are 0, and equal weights go to the lower
    // index. This runs after the threshold, on the rescaled weights.
    float bestWeight = -1.0f;
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
      if (m_kItems[i].m_fNormalizedWeight > bestWeight) {
        best = i;
        bestWeight = m_kItems[i].m_fNormalizedWeight;
      }
    }
    for (uint8_t i = 0; i < m_ucArraySize; ++i) m_kItems[i].m_fNormalizedWeight = i == best ? 1.0f : 0.0f;
  }
}

void NiBlendInterpolator::FoldConstantKeys() {
  // The single pointer leads to the same object the loop would find, so the slots need no search.
  if (m_ucInterpCount == 1 && m_pkSingleInterpolator) {
    m_pkSingleInterpolator->FoldConstantKeys();
    return;
  }
  for (Item& item : m_kItems) {
    if (item.m_spInterpolator) item.m_spInterpolator->FoldConstantKeys();
  }
}

void NiBlendInterpolator::EnsureKeysAtSpan(float begin, float end) {
  if (m_ucInterpCount == 1 && m_pkSingleInterpolator) {
    m_pkSingleInterpolator->EnsureKeysAtSpan(begin, end);
    return;
  }
  for (Item& item : m_kItems) {
    if (item.m_spInterpolator) item.m_spInterpolator->EnsureKeysAtSpan(begin, end);
  }
}

// ---- streaming ----

bool NiBlendInterpolator::IsOldLayout(const NiNifStream& stream) {
  return stream.GetFileVersion() < NiNifStream::GetVersion(10, 1, 0, 112);
}

void NiBlendInterpolator::LoadBinary(NiNifStream& stream) {
  NiInterpolator::LoadBinary(stream);
  if (IsOldLayout(stream)) {
    LoadOldLayout(stream);
  } else {
    LoadCurrentLayout(stream);
  }
  // Neither layout reader leaves a state ready for use; the counts, the single item and the stale
  // flag are settled here for both.
  CheckLoadedItems(stream);
}

void NiBlendInterpolator::LoadCurrentLayout(NiNifStream& stream) {
  stream.ReadValue(m_uFlags);
  // Staleness belongs to the running object and is not a stored setting.
  m_uFlags = uint8_t(m_uFlags & ~WEIGHTS_STALE_MASK);
  stream.ReadValue(m_ucArraySize);
  stream.ReadValue(m_fWeightThreshold);
  if (m_ucArraySize == INVALID_INDEX) {
    stream.SetCorrupt();
    m_ucArraySize = 0;
  }
  m_kItems.assign(m_ucArraySize, Item());
  // Managed objects are stored without items, so nothing of this class follows; SaveBinary stops
  // at the same point.
  if (GetManagerControlled()) return;
  stream.ReadValue(m_ucInterpCount);
  stream.ReadValue(m_ucSingleIdx);
  stream.ReadValue(m_cHighPriority);
  stream.ReadValue(m_cNextHighPriority);
  stream.ReadValue(m_fSingleTime);
  stream.ReadValue(m_fHighSumOfWeights);
  stream.ReadValue(m_fNextHighSumOfWeights);
  stream.ReadValue(m_fHighEaseSpinner);
  // Tested before the loop, so a large count in a short file does not start reading items. The
  // blank slots left by the return are dealt with in CheckLoadedItems.
  if (!stream.CheckAvailable(m_ucArraySize, kItemBytes)) return;
  for (Item& item : m_kItems) {
    item.m_spInterpolator = NiReadLinkedObject<NiInterpolator>(stream);
    stream.ReadValue(item.m_fWeight);
    stream.ReadValue(item.m_fNormalizedWeight);
    stream.ReadValue(item.m_cPriority);
    stream.ReadValue(item.m_fEaseSpinner);
  }
  // Read to keep the stream position; CheckLoadedItems replaces it with the pointer from the
  // single slot.
  m_pkSingleInterpolator = NiReadLinkedObject<NiInterpolator>(stream);
}

void NiBlendInterpolator::LoadOldLayout(NiNifStream& stream) {
  // The wide form has 16-bit counts and 32-bit priorities where later files have single bytes.
  const bool wide = stream.GetFileVersion() < NiNifStream::GetVersion(10, 1, 0, 110);
  uint32_t size = 0;
  if (wide) {
    uint16_t stored = 0;
    uint16_t ignored = 0;
    stream.ReadValue(stored);
    // The value is not used, but its two bytes must be consumed for the fields after it to line
    // up.
    stream.ReadValue(ignored);
    size = stored;
  } else {
    uint8_t stored = 0;
    stream.ReadValue(stored);
    size = stored;
  }
  if (size >= INVALID_INDEX) {
    stream.SetCorrupt();
    size = 0;
  }
  m_ucArraySize = uint8_t(size);
  m_kItems.assign(m_ucArraySize, Item());
  if (!stream.CheckAvailable(m_ucArraySize, wide ? kOldItemBytes : kItemBytes)) return;
  for (Item& item : m_kItems) {
    item.m_spInterpolator = NiReadLinkedObject<NiInterpolator>(stream);
    stream.ReadValue(item.m_fWeight);
    stream.ReadValue(item.m_fNormalizedWeight);
    if (wide) {
      int32_t priority = 0;
      stream.ReadValue(priority);
      item.m_cPriority = ClampPriority(priority);
    } else {
      stream.ReadValue(item.m_cPriority);
    }
    stream.ReadValue(item.m_fEaseSpinner);
  }
  // Here the flags follow the items, unlike in the current layout, so the items are read before it
  // is known whether the object is managed.
  uint8_t managed = 0;
  stream.ReadValue(managed);
  stream.ReadValue(m_fWeightThreshold);
  uint8_t onlyHighest = 0;
  stream.ReadValue(onlyHighest);
  m_uFlags = uint8_t((managed ? MANAGER_CONTROLLED_MASK : 0) | (onlyHighest ? ONLY_USE_HIGHEST_WEIGHT_MASK : 0));
  if (wide) {
    uint16_t count = 0;
    uint16_t single = 0;
    stream.ReadValue(count);
    stream.ReadValue(single);
    if (count > m_ucArraySize) stream.SetCorrupt();
    m_ucInterpCount = uint8_t(std::min<uint16_t>(count, m_ucArraySize));
    // Tested before narrowing, because a plain cast would turn 256 into slot 0.
    m_ucSingleIdx = single >= INVALID_INDEX ? INVALID_INDEX : uint8_t(single);
  } else {
    stream.ReadValue(m_ucInterpCount);
    stream.ReadValue(m_ucSingleIdx);
  }
  // Older files lack these two fields. The pointer is derived again from the slots after loading,
  // while the time keeps its initial value.
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(10, 1, 0, 108)) {
    m_pkSingleInterpolator = NiReadLinkedObject<NiInterpolator>(stream);
    stream.ReadValue(m_fSingleTime);
  }
  if (wide) {
    int32_t high = 0;
    int32_t next = 0;
    stream.ReadValue(high);
    stream.ReadValue(next);
    m_cHighPriority = ClampPriority(high);
    m_cNextHighPriority = ClampPriority(next);
  } else {
    stream.ReadValue(m_cHighPriority);
    stream.ReadValue(m_cNextHighPriority);
  }
  // The cached sums were not stored: recomputed at the first blend.
  MarkStale();
}

void NiBlendInterpolator::CheckLoadedItems(NiNifStream& stream) {
  OnArraySize();
  if (GetManagerControlled()) {
    // No items are kept: they come back when sequences activate.
    m_ucInterpCount = 0;
    m_ucSingleIdx = INVALID_INDEX;
    m_pkSingleInterpolator = nullptr;
    m_cHighPriority = m_cNextHighPriority = NO_PRIORITY;
    return;
  }
  // The stored count must equal the occupied slots, and a stored single index must name one of
  // them. Other methods index by these members without checking, so on a mismatch the stream is
  // marked corrupt and every slot is emptied, though the array keeps its size.
  uint32_t occupied = 0;
  for (const Item& item : m_kItems) occupied += item.m_spInterpolator ? 1 : 0;
  const bool singleOk = m_ucSingleIdx == INVALID_INDEX ||
                        (m_ucSingleIdx < m_ucArraySize && m_kItems[m_ucSingleIdx].m_spInterpolator);
  if (occupied != m_ucInterpCount || !singleOk || stream.IsCorrupt()) {
    stream.SetCorrupt();
    m_kItems.assign(m_ucArraySize, Item());
    m_ucInterpCount = 0;
    m_ucSingleIdx = INVALID_INDEX;
    m_pkSingleInterpolator = nullptr;
    return;
  }
  // Stored normalised weights may predate the last weight change: they are made again.
  MarkStale();
  // The single interpolator is a plain pointer: it must be the single slot's.
  m_ucSingleIdx = INVALID_INDEX;
  m_pkSingleInterpolator = nullptr;
  if (m_ucInterpCount == 1) {
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
      // The count was checked above, so exactly one slot matches and the index used below is
      // valid.
      if (m_kItems[i].m_spInterpolator) m_ucSingleIdx = i;
    }
    m_pkSingleInterpolator = m_kItems[m_ucSingleIdx].m_spInterpolator;
  }
}

void NiBlendInterpolator::LinkObject(NiNifStream& stream) { NiInterpolator::LinkObject(stream); }

bool NiBlendInterpolator::RegisterStreamables(NiNifStream& stream) {
  if (!NiInterpolator::RegisterStreamables(stream)) return false;
  // Must agree with SaveBinary, which writes no links for a managed object. The single
  // interpolator needs no registration of its own, as it is also in a slot.
  if (GetManagerControlled()) return true;
  for (Item& item : m_kItems) {
    if (item.m_spInterpolator) item.m_spInterpolator->RegisterStreamables(stream);
  }
  return true;
}

void NiBlendInterpolator::SaveBinary(NiNifStream& stream) {
  NiInterpolator::SaveBinary(stream);
  // The stored normalised weights are current ones: a reader takes them as they are.
  if (!GetManagerControlled() && m_ucInterpCount > 1) NormalizeWeights();
  // The fields from here on must keep the order in which LoadCurrentLayout reads them.
  stream.WriteValue(uint8_t(m_uFlags & ~WEIGHTS_STALE_MASK));
  stream.WriteValue(m_ucArraySize);
  stream.WriteValue(m_fWeightThreshold);
  if (GetManagerControlled()) return;
  stream.WriteValue(m_ucInterpCount);
  stream.WriteValue(m_ucSingleIdx);
  stream.WriteValue(m_cHighPriority);
  stream.WriteValue(m_cNextHighPriority);
  stream.WriteValue(m_fSingleTime);
  // These sums can go out as NI_INVALID_FLOAT, for instance with two items, whose path never fills
  // them. Loading discards them through MarkStale.
  stream.WriteValue(m_fHighSumOfWeights);
  stream.WriteValue(m_fNextHighSumOfWeights);
  stream.WriteValue(m_fHighEaseSpinner);
  for (const Item& item : m_kItems) {
    stream.SaveLinkID(item.m_spInterpolator);
    stream.WriteValue(item.m_fWeight);
    stream.WriteValue(item.m_fNormalizedWeight);
    stream.WriteValue(item.m_cPriority);
    stream.WriteValue(item.m_fEaseSpinner);
  }
  stream.SaveLinkID(m_pkSingleInterpolator);
}

bool NiBlendInterpolator::IsEqual(NiObject* other) {
  // Requires exactly the same class, which also makes the cast below valid.
  if (!NiInterpolator::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiBlendInterpolator*>(other);
  if (m_ucArraySize != o->m_ucArraySize) return false;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    const Item& a = m_kItems[i];
    const Item& b = o->m_kItems[i];
    // Both slots must be empty or both occupied; only then are the interpolators compared, by
    // content and not by address.
    if (!a.m_spInterpolator != !b.m_spInterpolator) return false;
    if (a.m_spInterpolator && !a.m_spInterpolator->IsEqual(b.m_spInterpolator)) return false;
    // The normalised weights are compared as they stand, without being refreshed first.
    if (a.m_fWeight != b.m_fWeight || a.m_fNormalizedWeight != b.m_fNormalizedWeight ||
        a.m_cPriority != b.m_cPriority || a.m_fEaseSpinner != b.m_fEaseSpinner) {
      return false;
    }
  }
  if (!m_pkSingleInterpolator != !o->m_pkSingleInterpolator) return false;
  if (m_pkSingleInterpolator && !m_pkSingleInterpolator->IsEqual(o->m_pkSingleInterpolator)) return false;
  // The stale bit is masked out, since it says nothing about the settings, and the cached sums are
  // left out as well.
  return (m_uFlags & ~WEIGHTS_STALE_MASK) == (o->m_uFlags & ~WEIGHTS_STALE_MASK) &&
         m_fWeightThreshold == o->m_fWeightThreshold && m_ucInterpCount == o->m_ucInterpCount &&
         m_ucSingleIdx == o->m_ucSingleIdx && m_fSingleTime == o->m_fSingleTime &&
         m_cHighPriority == o->m_cHighPriority && m_cNextHighPriority == o->m_cNextHighPriority;
}

void NiBlendInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBlendInterpolator"));
  strings->Add(NiGetViewerUIntString("m_ucArraySize", m_ucArraySize));
  strings->Add(NiGetViewerUIntString("ms_ucArrayGrowBy", ms_ucArrayGrowBy));
  strings->Add(NiGetViewerBoolString("ManagerControlled", GetManagerControlled()));
  strings->Add(NiGetViewerValueString("m_fWeightThreshold", m_fWeightThreshold));
  strings->Add(NiGetViewerBoolString("m_bOnlyUseHighestWeight", GetOnlyUseHighestWeight()));
  strings->Add(NiGetViewerUIntString("m_ucInterpCount", m_ucInterpCount));
  strings->Add(NiGetViewerUIntString("m_ucSingleIdx", m_ucSingleIdx));
}

// ---- cloning ----

void NiBlendInterpolator::CopyMembers(NiBlendInterpolator* dest, NiCloningProcess& process) {
  NiInterpolator::CopyMembers(dest, process);
  dest->m_uFlags = m_uFlags;
  dest->m_ucArraySize = m_ucArraySize;
  dest->m_fWeightThreshold = m_fWeightThreshold;
  dest->m_kItems.assign(m_ucArraySize, Item());
  // Lets the destination size its per-slot data before a derived CopyMembers fills it.
  dest->OnArraySize();
  // A managed clone gets its settings and empty slots, but no items.
  if (GetManagerControlled()) return;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    const Item& from = m_kItems[i];
    Item& to = dest->m_kItems[i];
    to = from;
    // The plain copy also took the original's pointer; it is cleared so that the clone gets a
    // clone of the item or nothing, never the original itself.
    to.m_spInterpolator = nullptr;
    if (from.m_spInterpolator) to.m_spInterpolator = NiDynamicCast<NiInterpolator>(from.m_spInterpolator->FindOrCreateClone(process));
  }
  dest->m_ucInterpCount = m_ucInterpCount;
  dest->m_ucSingleIdx = m_ucSingleIdx;
  dest->m_fSingleTime = m_fSingleTime;
  dest->m_cHighPriority = m_cHighPriority;
  dest->m_cNextHighPriority = m_cNextHighPriority;
  // The cached sums were not copied, so the clone has to compute its weights itself.
  dest->MarkStale();
}

// Second pass, run once CopyMembers has filled the clone's slots. It passes the call on to the
// items and then sets the single pointer, which CopyMembers leaves alone.
void NiBlendInterpolator::ProcessClone(NiCloningProcess& process) {
  NiInterpolator::ProcessClone(process);
  auto* clone = NiDynamicCast<NiBlendInterpolator>(process.GetClone(this));
  for (Item& item : m_kItems) {
    // Items already processed are skipped, so one that can be reached by several ways is not
    // handled again.
    if (item.m_spInterpolator && !process.IsProcessed(item.m_spInterpolator)) item.m_spInterpolator->ProcessClone(process);
  }
  if (!clone || clone == this) return;
  // The clone's single interpolator is its own single slot's (the clone of ours).
  clone->m_pkSingleInterpolator = nullptr;
  // INVALID_INDEX is never below the array size, so a clone without a single item keeps the null
  // pointer.
  if (clone->m_ucSingleIdx < clone->m_ucArraySize) {
    clone->m_pkSingleInterpolator = clone->m_kItems[clone->m_ucSingleIdx].m_spInterpolator;
  }
}
