// Process-wide table of interned texts: each distinct text exists once, handles point to
// its characters, so equal names compare by pointer.
//
// The 513 buckets hold the entries, each doubling when full; a second index by text, under a hash seeded per process,
// finds an entry and its slot without walking a bucket, so texts crafted to share a bucket
// cost no more than any others.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/system/NiTArray.h"

inline constexpr unsigned int NI_STRING_TABLE_BUCKETS = 513;
inline constexpr unsigned int NI_STRING_TABLE_GROW_BY = 10;
inline constexpr size_t NI_STRING_TABLE_MAX_LENGTH = 0xFFFF;

class NiGlobalStringTable : public NiMemObject {
public:
  using Handle = const char*;

  // Makes and deletes the one table (at the core library's start-up and shut-down).
  static bool Create();
  static void Destroy();
  static NiGlobalStringTable* Get();

  // A handle with one new reference for the caller. Null for a null text, a text longer
  // than 65535 bytes, when no table exists or when memory runs out.
  static Handle AddString(const char* text);
  // Takes one reference on a non-null handle.
  static void IncRefCount(Handle handle);
  // Drops one reference; the entry leaves the table when only the table's remains.
  static void DecRefCount(Handle handle);
  // Header fields of a non-null handle.
  static size_t GetLength(Handle handle);
  static unsigned int GetBucket(Handle handle);
  static int32_t GetRefCount(Handle handle);

  // h = h * 33 + c over the bytes taken as signed, modulo 513.
  static unsigned int HashText(const char* text, size_t length);

  // Entry or null; no reference is taken.
  Handle FindString(const char* text, size_t length);
  void RemoveString(const Handle& handle, unsigned int bucket);
  unsigned int GetBucketSize(unsigned int bucket) const;

private:
  NiGlobalStringTable();
  ~NiGlobalStringTable();
  bool InsertEntry(Handle entry, unsigned int bucket);

  struct Slot {
    Handle handle;
    unsigned int index;  // in its bucket
  };
  struct KeyedHash {
    uint64_t k0, k1;
    size_t operator()(std::string_view text) const;
  };

  NiTPrimitiveArray<char*> m_buckets[NI_STRING_TABLE_BUCKETS];
  NiRecursiveLock m_lock;
  std::unordered_map<std::string_view, Slot, KeyedHash> m_index;
  // Emptied slots of each bucket, reused before the bucket grows.
  std::vector<uint16_t> m_freeSlots[NI_STRING_TABLE_BUCKETS];
};

// A handle to an interned text (null or an entry of the global string table).
class NiInternedString {
public:
  NiInternedString() = default;
  NiInternedString(const char* text) : m_handle(NiGlobalStringTable::AddString(text)) {}
  NiInternedString(const NiInternedString& other) : m_handle(other.m_handle) {
    NiGlobalStringTable::IncRefCount(m_handle);
  }
  NiInternedString(NiInternedString&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
  ~NiInternedString() { NiGlobalStringTable::DecRefCount(m_handle); }

  static NiInternedString FromText(const char* text) { return NiInternedString(text); }

  void Assign(const NiInternedString& other);
  NiInternedString& operator=(const NiInternedString& other) {
    Assign(other);
    return *this;
  }
  NiInternedString& operator=(NiInternedString&& other) noexcept;
  NiInternedString& operator=(const char* text);

  const char* c_str() const { return m_handle; }
  operator const char*() const { return m_handle; }
  bool Exists() const { return m_handle != nullptr; }
  size_t GetLength() const { return m_handle ? NiGlobalStringTable::GetLength(m_handle) : 0; }

  bool EqualsText(const char* text) const;
  bool EqualsTextNoCase(const char* text) const;
  // True for the handle's own text; false when either is null or empty; otherwise whether the
  // text occurs anywhere in this one, ASCII letter case ignored.
  bool Contains(const char* text) const;
  bool operator==(const NiInternedString& other) const { return m_handle == other.m_handle; }
  bool operator!=(const NiInternedString& other) const { return m_handle != other.m_handle; }
  bool operator==(const char* text) const { return EqualsText(text); }
  bool operator!=(const char* text) const { return !EqualsText(text); }

private:
  const char* m_handle = nullptr;
};
