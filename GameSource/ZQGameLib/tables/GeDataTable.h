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
  virtual void ClearIndex() {}

  // Takes the records of a read image when they match T; a refused image gets one log line
  // naming where (the reader logs its own failures).
  bool Accept(bool read, GeRbinImage& image, const char* where, const char* source);
  // Builds the index; a failure writes one log line.
  bool Index(const char* where, const char* source);
  void Empty();

  const void* m_rows = nullptr;  // the first record, or null
  int32_t m_count = 0;
  std::string m_fileName;
};

// Every index has this many buckets, whatever the size of its table.
inline constexpr unsigned int kTableIndexBuckets = 37;

// Builds "文件%s载入失败" for a path, within 255 bytes, cutting the path between characters.
std::string FormatTableLoadFailure(const std::string& path);

// The index of an integer-keyed table, whatever its record type: key -> record.
class GeIntKeyIndex {
public:
  using Map = NiTPointerMap<uint32_t, const void*>;

  GeIntKeyIndex();
  ~GeIntKeyIndex();

  // Maps the key of each of count records, stride bytes apart, in order (the last of a key
  // wins); false when the map has no buckets or an entry cannot be had.
  bool Build(const void* records, int32_t count, size_t stride, int32_t (*keyOf)(const void*));
  const void* Find(int32_t key) const;
  void Clear();
  const Map& GetMap() const { return m_map; }

private:
  Map m_map;
};

// The index of a text-keyed table: the key texts are the records' own, never copied.
class GeStrKeyIndex {
public:
  using Map = NiTStringPointerMap<const void*>;

  GeStrKeyIndex();
  ~GeStrKeyIndex();

  bool Build(const void* records, int32_t count, size_t stride, const char* (*keyOf)(const void*));
  // The record whose key text equals text byte for byte, or null.
  const void* Find(const char* text) const;
  void Clear();
  const Map& GetMap() const { return m_map; }

private:
  Map m_map;
};

template <class T, int Id>
class GeDataTable : public GeDataTableBase {
  static_assert(std::is_trivially_destructible_v<T>, "table records are plain data");
  static_assert(alignof(T) <= 8, "record blocks are 8-byte aligned");
  static_assert(ge_fields::HasRecordSize<T>(), "a record read from files has a size");

public:
  using Record = T;
  static constexpr int kTableId = Id;

  // The records in file order (null when nothing is loaded) and one record by position.
  const T* GetRecords() const { return static_cast<const T*>(m_rows); }
  const T* GetRecord(int32_t i) const { return (i >= 0 && i < m_count) ? GetRecords() + i : nullptr; }
  const T* begin() const { return GetRecords(); }
  const T* end() const { return m_rows ? GetRecords() + m_count : nullptr; }

protected:
  const GeRecordLayout& Layout() const override { return RecordLayoutOf<T>(); }

  void DecodeRecords(const GeRbinImage& image, uint8_t* rows, const char* pool) const override {
    if constexpr (GeFileRecord<T>) {
      const ge_fields::DecodeTarget target{pool, image.byteCount};
      const uint32_t size = uint32_t(image.recordSize);
      for (uint32_t i = 0; i < image.recordCount; ++i) {
        T* row = new (rows + size_t(i) * sizeof(T)) T();
        ReadRecord(image.body + size_t(i) * size, *row, target);
      }
    }
  }
};

template <class T, int Id>
class GeIntKeyTable : public GeDataTable<T, Id> {
  static constexpr auto kKey = ge_fields::KeyMember<T>();
  using KeyType = ge_fields::MemberType<kKey>;
  static_assert(sizeof(KeyType) == 4 && (std::is_integral_v<KeyType> || std::is_enum_v<KeyType>),
                "the key of an integer-keyed table is a 32-bit integer field");

public:
  using Index = GeIntKeyIndex::Map;

  // False when the index has no buckets or an entry cannot be had.
  bool BuildIndex() override { return m_index.Build(this->m_rows, this->m_count, sizeof(T), &KeyOfRow); }

  // The record of a key, or null.
  const T* FindRow(int32_t key) const { return static_cast<const T*>(m_index.Find(key)); }
  static int32_t KeyOf(const T& row) { return static_cast<int32_t>(row.*kKey); }
  const Index& GetIndex() const { return m_index.GetMap(); }

protected:
  void ClearIndex() override { m_index.Clear(); }

  GeIntKeyIndex m_index;

private:
  static int32_t KeyOfRow(const void* row) { return KeyOf(*static_cast<const T*>(row)); }
};

template <class T, int Id>
class GeStrKeyTable : public GeDataTable<T, Id> {
  static constexpr auto kKey = ge_fields::KeyMember<T>();
  static_assert(std::is_same_v<ge_fields::MemberType<kKey>, GeRbinText>,
                "the key of a text-keyed table is a text field");

public:
  // Keys are not copied: they are the texts of the records themselves.
  using Index = GeStrKeyIndex::Map;

  // False when the index has no buckets or an entry cannot be had.
  bool BuildIndex() override { return m_index.Build(this->m_rows, this->m_count, sizeof(T), &KeyOfRow); }

  // The record whose key text equals text byte for byte, or null.
  const T* FindRow(const char* text) const { return static_cast<const T*>(m_index.Find(text)); }
  const Index& GetIndex() const { return m_index.GetMap(); }

protected:
  void ClearIndex() override { m_index.Clear(); }

  GeStrKeyIndex m_index;

private:
  static const char* KeyOfRow(const void* row) { return (static_cast<const T*>(row)->*kKey).Get(); }
};
