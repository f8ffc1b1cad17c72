// Table templates: GeDataTable<T,Id> holds the records of one .rbin file; GeIntKeyTable adds
// an index from a 32-bit integer field, GeStrKeyTable one from the first text field. In both
// indexes the last record of a key wins; all records stay in the array in file order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "GameSource/ZQGameLib/tables/GeData.h"
#include "GameSource/ZQGameLib/tables/GeDataReader.h"
#include "GameSource/ZQGameLib/tables/GeRecordFields.h"
#include "scenegraph/core/system/NiTMap.h"

// Load, reload and failure handling shared by every table type.
class GeDataTableBase : public GeData {
public:
  ~GeDataTableBase() override;

  // Loads the table again from its file name; false (and empty) when there is none.
  bool Reload() override;
  // Builds the table's index after a load; true when it is ready.
  virtual bool BuildIndex() { return true; }
  // Loads the file of that name under the "Table" folder.
  virtual bool Load(const char* fileName);
  // Loads a table image in memory; the image is changed by the read and must outlive the table's use.
  virtual bool LoadFromBuffer(void* image, int32_t length);

  int32_t GetCount() const { return m_count; }
  const std::string& GetFileName() const { return m_fileName; }
  // The text of a text field of one of this table's records ("" when empty).
  const char* TextAt(GeRbinText text) const { return m_block.TextAt(text.offset); }

protected:
  virtual uint32_t RecordFileSize() const = 0;
  // Decodes count records from their file bytes; false when no memory is left.
  virtual bool TakeRecords(const uint8_t* bytes, int32_t count) = 0;
  virtual void DropRecords() = 0;
  virtual void ClearIndex() {}

  // Takes the records of a read block when it matches T; a refused read block gets one log
  // line naming where (the reader logs its own failures).
  bool Accept(bool read, const GeRbinBlock& block, const char* where, const char* source);
  void Empty();

  int32_t m_count = 0;
  std::string m_fileName;
  GeRbinBlock m_block;
};

// Every index has this many buckets, whatever the size of its table.
inline constexpr unsigned int kTableIndexBuckets = 37;

// Memory that lasts until the process ends (the engine's static allocator); null when none.
void* AllocateTableMemory(uint32_t size);

// Builds "文件%s载入失败" for a path, within 255 bytes, cutting the path between characters.
std::string FormatTableLoadFailure(const std::string& path);

template <class T, int Id>
class GeDataTable : public GeDataTableBase {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "table records are plain data");
  static_assert(kRecordFileSize<T> > 0);

public:
  using Record = T;
  static constexpr int kTableId = Id;

  ~GeDataTable() override { m_records = nullptr; }

  // The records in file order (null when nothing is loaded) and one record by position.
  const T* GetRecords() const { return m_records; }
  const T* GetRecord(int32_t i) const { return (i >= 0 && i < m_count) ? m_records + i : nullptr; }
  const T* begin() const { return m_records; }
  const T* end() const { return m_records ? m_records + m_count : nullptr; }

protected:
  uint32_t RecordFileSize() const override { return kRecordFileSize<T>; }

  bool TakeRecords(const uint8_t* bytes, int32_t count) override {
    m_records = nullptr;
    if (count <= 0) return true;
    const uint64_t total = uint64_t(uint32_t(count)) * sizeof(T);
    if (total > UINT32_MAX) return false;
    T* rows = static_cast<T*>(AllocateTableMemory(uint32_t(total)));
    if (!rows) return false;
    for (int32_t i = 0; i < count; ++i) {
      T* row = new (rows + i) T();
      ReadRecord(bytes + size_t(i) * kRecordFileSize<T>, *row);
    }
    m_records = rows;
    return true;
  }
  void DropRecords() override { m_records = nullptr; }

  const T* m_records = nullptr;
};

template <class T, int Id>
class GeIntKeyTable : public GeDataTable<T, Id> {
  static constexpr auto kKey = ge_fields::KeyMember<T>();
  using KeyType = ge_fields::MemberType<kKey>;
  static_assert(sizeof(KeyType) == 4 && (std::is_integral_v<KeyType> || std::is_enum_v<KeyType>),
                "the key of an integer-keyed table is a 32-bit integer field");

public:
  using Index = NiTPointerMap<uint32_t, const T*>;

  bool Reload() override {
    m_index.RemoveAll();
    return GeDataTable<T, Id>::Reload();
  }

  bool BuildIndex() override {
    m_index.RemoveAll();
    for (int32_t i = 0; i < this->m_count; ++i) {
      const T& row = this->m_records[i];
      m_index.SetAt(uint32_t(KeyOf(row)), &row);
    }
    return true;
  }

  // The record of a key, or null.
  const T* FindRow(int32_t key) const {
    const T* row = nullptr;
    return m_index.GetAt(uint32_t(key), row) ? row : nullptr;
  }
  static int32_t KeyOf(const T& row) { return static_cast<int32_t>(row.*kKey); }
  // The bucket of a key: the key taken as unsigned 32-bit, modulo the bucket count.
  static unsigned int BucketOf(int32_t key) {
    return NiTMapHashFunctor<uint32_t>::KeyToHashIndex(uint32_t(key), kTableIndexBuckets);
  }
  const Index& GetIndex() const { return m_index; }

protected:
  void ClearIndex() override { m_index.RemoveAll(); }

  Index m_index{kTableIndexBuckets};
};

template <class T, int Id>
class GeStrKeyTable : public GeDataTable<T, Id> {
  static constexpr auto kKey = ge_fields::KeyMember<T>();
  static_assert(std::is_same_v<ge_fields::MemberType<kKey>, GeRbinText>,
                "the key of a text-keyed table is a text field");

public:
  // Keys are not copied: they are the texts of the records themselves.
  using Index = NiTStringPointerMap<const T*>;

  bool Reload() override {
    m_index.RemoveAll();
    return GeDataTable<T, Id>::Reload();
  }

  bool BuildIndex() override {
    m_index.RemoveAll();
    for (int32_t i = 0; i < this->m_count; ++i) {
      const T& row = this->m_records[i];
      m_index.SetAt(this->TextAt(row.*kKey), &row);
    }
    return true;
  }

  // The record whose key text equals text byte for byte, or null.
  const T* FindRow(const char* text) const {
    const T* row = nullptr;
    return text && m_index.GetAt(text, row) ? row : nullptr;
  }
  static unsigned int BucketOf(const char* text) {
    return NiStringHashFunctor::KeyToHashIndex(text, kTableIndexBuckets);
  }
  const Index& GetIndex() const { return m_index; }

protected:
  void ClearIndex() override { m_index.RemoveAll(); }

  Index m_index{kTableIndexBuckets, false};
};
