#include "scenegraph/core/system/NiGlobalStringTable.h"

#include <atomic>
#include <cstring>
#include <new>
#include <random>
#include <strings.h>

#include "base/GeGbk.h"

// Entry: [int32 count][uint16 length | uint16 bucket << 16][characters, zero]; a handle
// points at the characters.
//
// Lock order: the table lock is taken first and the allocator's pool locks inside it
// (NiMemAlloc/NiMemFree while the table is locked); no allocator path ever calls back
// into the table.

namespace {

NiGlobalStringTable* g_table = nullptr;

constexpr size_t kHeader = 8;

unsigned char* EntryStart(const char* handle) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(handle)) - kHeader;
}

std::atomic_ref<int32_t> Count(const char* handle) {
  return std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(EntryStart(handle)));
}

uint32_t Word(const char* handle) {
  uint32_t w;
  std::memcpy(&w, EntryStart(handle) + 4, 4);
  return w;
}

}  // namespace

namespace {

uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

void SipRound(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
  v0 += v1;
  v1 = Rotl(v1, 13);
  v1 ^= v0;
  v0 = Rotl(v0, 32);
  v2 += v3;
  v3 = Rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = Rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = Rotl(v1, 17);
  v1 ^= v2;
  v2 = Rotl(v2, 32);
}

uint64_t RandomKey() {
  std::random_device device;
  return (uint64_t(device()) << 32) ^ device();
}

}  // namespace

// SipHash-1-3 under the table's own key.
size_t NiGlobalStringTable::KeyedHash::operator()(std::string_view text) const {
  uint64_t v0 = k0 ^ 0x736f6d6570736575ull;
  uint64_t v1 = k1 ^ 0x646f72616e646f6dull;
  uint64_t v2 = k0 ^ 0x6c7967656e657261ull;
  uint64_t v3 = k1 ^ 0x7465646279746573ull;
  const size_t n = text.size();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t m = 0;
    for (int k = 7; k >= 0; --k) m = (m << 8) | p[i + k];
    v3 ^= m;
    SipRound(v0, v1, v2, v3);
    v0 ^= m;
  }
  uint64_t last = uint64_t(n) << 56;
  for (size_t k = 0; i + k < n; ++k) last |= uint64_t(p[i + k]) << (8 * k);
  v3 ^= last;
  SipRound(v0, v1, v2, v3);
  v0 ^= last;
  v2 ^= 0xff;
  SipRound(v0, v1, v2, v3);
  SipRound(v0, v1, v2, v3);
  SipRound(v0, v1, v2, v3);
  return size_t(v0 ^ v1 ^ v2 ^ v3);
}

NiGlobalStringTable::NiGlobalStringTable() : m_index(1024, KeyedHash{RandomKey(), RandomKey()}) {
  for (auto& bucket : m_buckets) bucket.SetGrowBy(NI_STRING_TABLE_GROW_BY);
}

NiGlobalStringTable::~NiGlobalStringTable() = default;

bool NiGlobalStringTable::Create() {
  if (g_table) return true;
  try {
    g_table = new NiGlobalStringTable;
  } catch (const std::bad_alloc&) {
    g_table = nullptr;
  }
  return g_table != nullptr;
}

void NiGlobalStringTable::Destroy() {
  // Entries still referenced are not freed.
  delete g_table;
  g_table = nullptr;
}

NiGlobalStringTable* NiGlobalStringTable::Get() { return g_table; }

unsigned int NiGlobalStringTable::HashText(const char* text, size_t length) {
  uint32_t h = 0;
  for (size_t i = 0; i < length; ++i) {
    h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text[i])));
  }
  return h % NI_STRING_TABLE_BUCKETS;
}

size_t NiGlobalStringTable::GetLength(Handle handle) { return handle ? (Word(handle) & 0xFFFF) : 0; }

unsigned int NiGlobalStringTable::GetBucket(Handle handle) { return handle ? (Word(handle) >> 16) : 0; }

int32_t NiGlobalStringTable::GetRefCount(Handle handle) {
  return handle ? Count(handle).load(std::memory_order_acquire) : 0;
}

void NiGlobalStringTable::IncRefCount(Handle handle) {
  if (handle) Count(handle).fetch_add(1, std::memory_order_relaxed);
}

void NiGlobalStringTable::DecRefCount(Handle handle) {
  if (!handle) return;
  std::atomic_ref<int32_t> count = Count(handle);
  // Above two references the count cannot reach the table's own by this release.
  int32_t seen = count.load(std::memory_order_acquire);
  while (seen > 2) {
    if (count.compare_exchange_weak(seen, seen - 1, std::memory_order_acq_rel)) return;
  }
  if (!g_table) {
    count.fetch_sub(1, std::memory_order_acq_rel);
    return;
  }
  // The last release and the removal happen under the table lock, where AddString takes its
  // references, so no second release can reach a freed entry.
  NiRecursiveLockGuard guard(g_table->m_lock);
  if (count.fetch_sub(1, std::memory_order_acq_rel) - 1 == 1) g_table->RemoveString(handle, GetBucket(handle));
}

NiGlobalStringTable::Handle NiGlobalStringTable::AddString(const char* text) {
  if (!text || !g_table) return nullptr;
  const size_t length = std::strlen(text);
  if (length > NI_STRING_TABLE_MAX_LENGTH) return nullptr;  // the header holds 16 bits
  NiGlobalStringTable& table = *g_table;
  NiRecursiveLockGuard guard(table.m_lock);  // table lock first; NiMemAlloc takes a pool lock inside it
  // Looked up here, under the lock already held (FindString would take it again).
  if (auto it = table.m_index.find(std::string_view(text, length)); it != table.m_index.end()) {
    Count(it->second.handle).fetch_add(1, std::memory_order_relaxed);
    return it->second.handle;
  }
  const size_t blockSize = (length + 9 + 3) & ~static_cast<size_t>(3);
  auto* block = static_cast<unsigned char*>(NiMemAlloc(blockSize));
  if (!block) return nullptr;
  const unsigned int bucket = HashText(text, length);
  const int32_t count = 2;
  const uint32_t word = static_cast<uint32_t>(length) | static_cast<uint32_t>(bucket) << 16;
  std::memcpy(block, &count, 4);
  std::memcpy(block + 4, &word, 4);
  std::memcpy(block + kHeader, text, length + 1);
  Handle entry = reinterpret_cast<const char*>(block + kHeader);
  if (!table.InsertEntry(entry, bucket)) {
    NiMemFree(block);
    return nullptr;
  }
  return entry;
}

NiGlobalStringTable::Handle NiGlobalStringTable::FindString(const char* text, size_t length) {
  if (!text) return nullptr;
  NiRecursiveLockGuard guard(m_lock);
  auto it = m_index.find(std::string_view(text, length));
  return it == m_index.end() ? nullptr : it->second.handle;
}

// Called by AddString with the table lock held.
bool NiGlobalStringTable::InsertEntry(Handle entry, unsigned int bucket) {
  if (!entry || bucket >= NI_STRING_TABLE_BUCKETS) return false;
  NiTPrimitiveArray<char*>& slots = m_buckets[bucket];
  std::vector<uint16_t>& free = m_freeSlots[bucket];
  unsigned int index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
    slots.SetAt(index, const_cast<char*>(entry));
  } else {
    // A full bucket doubles (its first growth is the step), so that texts sharing one bucket
    // load in linear time; a failed doubling leaves Add its own step.
    const unsigned int capacity = slots.GetAllocatedSize();
    if (slots.GetSize() >= capacity) {
      unsigned int grown = capacity < NI_STRING_TABLE_GROW_BY ? NI_STRING_TABLE_GROW_BY : capacity * 2;
      if (grown > NI_ARRAY_MAX_SIZE) grown = NI_ARRAY_MAX_SIZE;
      if (grown > capacity) slots.SetSize(grown);
    }
    index = slots.Add(const_cast<char*>(entry));
    if (index == NI_ARRAY_INVALID_INDEX) return false;
  }
  try {
    m_index.emplace(std::string_view(entry, GetLength(entry)), Slot{entry, index});
  } catch (const std::bad_alloc&) {
    slots.RemoveAt(index);
    free.push_back(uint16_t(index));
    return false;
  }
  return true;
}

void NiGlobalStringTable::RemoveString(const Handle& handle, unsigned int bucketIndex) {
  if (!handle || bucketIndex >= NI_STRING_TABLE_BUCKETS) return;
  NiRecursiveLockGuard guard(m_lock);  // table lock first; NiMemFree takes a pool lock inside it
  auto it = m_index.find(std::string_view(handle, GetLength(handle)));
  if (it == m_index.end() || it->second.handle != handle) return;
  const unsigned int index = it->second.index;
  NiTPrimitiveArray<char*>& bucket = m_buckets[bucketIndex];
  if (bucket.GetAt(index) != handle) return;
  int32_t expected = 1;
  if (!Count(handle).compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) return;
  m_index.erase(it);
  bucket.RemoveAt(index);
  try {
    m_freeSlots[bucketIndex].push_back(uint16_t(index));
  } catch (const std::bad_alloc&) {
    // The slot is found again by the bucket's own first-empty search.
  }
  NiMemFree(EntryStart(handle));
}

unsigned int NiGlobalStringTable::GetBucketSize(unsigned int bucket) const {
  return bucket < NI_STRING_TABLE_BUCKETS ? m_buckets[bucket].GetEffectiveSize() : 0;
}

void NiInternedString::Assign(const NiInternedString& other) {
  if (m_handle == other.m_handle) return;
  NiGlobalStringTable::IncRefCount(other.m_handle);
  NiGlobalStringTable::DecRefCount(m_handle);
  m_handle = other.m_handle;
}

NiInternedString& NiInternedString::operator=(NiInternedString&& other) noexcept {
  if (this != &other) {
    NiGlobalStringTable::DecRefCount(m_handle);
    m_handle = other.m_handle;
    other.m_handle = nullptr;
  }
  return *this;
}

NiInternedString& NiInternedString::operator=(const char* text) {
  if (text == m_handle) return *this;
  const char* fresh = NiGlobalStringTable::AddString(text);
  NiGlobalStringTable::DecRefCount(m_handle);
  m_handle = fresh;
  return *this;
}

bool NiInternedString::EqualsText(const char* text) const {
  if (text == m_handle) return true;
  if (!text || !m_handle) return false;
  return std::strcmp(m_handle, text) == 0;
}

bool NiInternedString::Contains(const char* text) const {
  if (text == m_handle && text) return true;
  if (!text || !m_handle || !*text || !*m_handle) return false;
  return GbkFindNoCase(std::string_view(m_handle, GetLength()), text) != std::string_view::npos;
}

bool NiInternedString::EqualsTextNoCase(const char* text) const {
  if (text == m_handle) return true;
  if (!text || !m_handle) return false;
  return strcasecmp(m_handle, text) == 0;
}
