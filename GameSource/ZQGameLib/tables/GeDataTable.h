// Table templates: GeDataTable<T,Id> holds the records of one .rbin file; GeIntKeyTable adds
// an index from a 32-bit integer field, GeStrKeyTable one from the first text field. In both
// indexes the last record of a key wins; all records stay in the array in file order.
// Records live in the block they were read into (a file's block lasts until the process ends,
// a buffer's block is the caller's image), so records and texts handed out before a reload
// stay valid.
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
  // The text of a text field of a record ("" when empty); needs no table.
  static const char* TextAt(const GeRbinText& text) { return text.Get(); }

protected:
  virtual const GeRecordLayout& Layout() const = 0;
  // Decodes the image's records into rows (count × sizeof T); their texts go to pool.
  virtual void DecodeRecords(const GeRbinImage& image, uint8_t* rows, const char* pool) const = 0;
  virtual void SetRecords(const void* rows) = 0;
  virtual void ClearIndex() {}

  // Takes the records of a read image when they match T; a refused image gets one log line
  // naming where (the reader logs its own failures).
  bool Accept(bool read, GeRbinImage& image, const char* where, const char* source);
  // Builds the index; a failure writes one log line.
  bool Index(const char* where, const char* source);
  void Empty();

  int32_t m_count = 0;
  std::string m_fileName;
};

// Every index has this many buckets, whatever the size of its table.
inline constexpr unsigned int kTableIndexBuckets = 37;

// Builds "文件%s载入失败" for a path, within 255 bytes, cutting the path between characters.
std::string FormatTableLoadFailure(const std::string& path);

template <class T, int Id>
class GeDataTable : public GeDataTableBase {
  static_assert(std::is_trivially_destructible_v<T>, "table records are plain data");
  static_assert(alignof(T) <= 8, "record blocks are 8-byte aligned");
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
  const GeRecordLayout& Layout() const override { return RecordLayoutOf<T>(); }

  void DecodeRecords(const GeRbinImage& image, uint8_t* rows, const char* pool) const override {
    const ge_fields::DecodeTarget target{pool, image.byteCount};
    const uint32_t size = uint32_t(image.recordSize);
    for (uint32_t i = 0; i < image.recordCount; ++i) {
      T* row = new (rows + size_t(i) * sizeof(T)) T();
      ReadRecord(image.body + size_t(i) * size, *row, target);
    }
  }
  void SetRecords(const void* rows) override { m_records = static_cast<const T*>(rows); }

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

  // False when the index has no buckets or an entry cannot be had.
  bool BuildIndex() override {
    m_index.RemoveAll();
    if (m_index.GetHashSize() == 0) return false;
    for (int32_t i = 0; i < this->m_count; ++i) {
      const T& row = this->m_records[i];
      if (!m_index.SetAt(uint32_t(KeyOf(row)), &row)) return false;
    }
    return true;
  }

  // The record of a key, or null.
  const T* FindRow(int32_t key) const {
    const T* row = nullptr;
    return m_index.GetAt(uint32_t(key), row) ? row : nullptr;
  }
  static int32_t KeyOf(const T& row) { return static_cast<int32_t>(row.*kKey); }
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

  // False when the index has no buckets or an entry cannot be had.
  bool BuildIndex() override {
    m_index.RemoveAll();
    if (m_index.GetHashSize() == 0) return false;
    for (int32_t i = 0; i < this->m_count; ++i) {
      const T& row = this->m_records[i];
      if (!m_index.SetAt((row.*kKey).Get(), &row)) return false;
    }
    return true;
  }

  // The record whose key text equals text byte for byte, or null.
  const T* FindRow(const char* text) const {
    const T* row = nullptr;
    return text && m_index.GetAt(text, row) ? row : nullptr;
  }
  const Index& GetIndex() const { return m_index; }

protected:
  void ClearIndex() override { m_index.RemoveAll(); }

  Index m_index{kTableIndexBuckets, false};
};
