// The sign-up tables handed to the scripts: tagged value cells (none, integer, 64-bit id, owned
// text) in rows of any length, and the two marriage entry views of a SIGNUP_DYNA block (681
// bytes: validity byte, 32-bit kind, then the bride data) that show the listed bride's avatar.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

class SignupDataItem {
public:
  enum Type : int32_t { kNone = 0, kInt = 1, kId = 2, kString = 3 };

  SignupDataItem() = default;
  SignupDataItem(int32_t key, int32_t value) : m_type(kInt), m_key(key) { m_value.number = value; }
  SignupDataItem(int32_t key, const AxIdType& id) : m_high(id.high), m_type(kId), m_key(key) { m_value.number = int32_t(id.low); }
  // A null text gives an item of type 0.
  SignupDataItem(int32_t key, const char* text);
  SignupDataItem(const SignupDataItem& other);
  SignupDataItem& operator=(const SignupDataItem& other);
  ~SignupDataItem();

  // The shared empty item of the scripts ("SignupDataItem_Default").
  static const SignupDataItem& Default();

  int32_t GetType() const { return m_type; }
  int32_t GetKey() const { return m_key; }
  int32_t GetInt() const { return m_type == kInt ? m_value.number : 0; }
  AxIdType GetU64() const { return m_type == kId ? AxIdType(uint32_t(m_value.number), m_high) : AxIdType(); }
  // The text of a type-3 item; "" for others.
  const char* GetString() const { return m_type == kString && m_value.text ? m_value.text : ""; }

private:
  void CopyFrom(const SignupDataItem& other);
  void Free();

  union {
    int32_t number;
    char* text;
  } m_value{};
  uint32_t m_high = 0;
  int32_t m_type = kNone;
  int32_t m_key = 0;
};

class SignupDataTable {
public:
  using Row = std::vector<SignupDataItem>;
  // The most a sign-up answer carries: 20 signers of 10 values each.
  static constexpr int32_t kMaxRows = 20, kMaxCols = 10;

  // The shared empty table ("SignupDataTable_Default"), where no list has one.
  static const SignupDataTable& Default();

  int32_t GetRowCount() const { return int32_t(m_rows.size()); }
  // 0 for a row outside the table.
  int32_t GetColCount(int32_t row) const;
  // The cell, or the default item outside the table.
  const SignupDataItem& GetItem(int32_t row, int32_t column) const;
  // Counts below 0 leave no rows; a count past kMaxRows is refused (false, the table unchanged).
  bool SetRowCount(int32_t count);
  // A row outside the table is left alone; a count past kMaxCols is refused as above.
  bool SetColCount(int32_t row, int32_t count);
  // Copies the item into a cell inside the table; nothing otherwise.
  void SetItem(int32_t row, int32_t column, const SignupDataItem& item);
  void Clear() { m_rows.clear(); }

private:
  std::vector<Row> m_rows;
};

// SIGNUP_DYNA and its bride record (SIGNUP_DYNA_DATA_BRIDE_INFO, 336 bytes).
inline constexpr size_t kSignupDynaSize = 681;
inline constexpr size_t kSignupDynaKindAt = 1;
inline constexpr size_t kSignupDynaDataAt = 5;
inline constexpr size_t kBrideInfoSize = 336;
inline constexpr size_t kBespokeFirstCharmAt = kSignupDynaDataAt + 2 * kBrideInfoSize;

// One marriage entry over a SIGNUP_DYNA block (bytes and length, copied); fields the bytes do not
// hold read as zero, and every field of an entry that is not valid reads as empty.
class DynaDataMarriageEntry {
public:
  DynaDataMarriageEntry(const uint8_t* block, size_t length, int32_t kind);
  // Valid byte 1 and the entry's own kind.
  bool IsValid() const;
  uint64_t GetFemaleRid() const;
  std::string GetFemaleName() const;
  std::string GetFemaleFamilyName() const;
  // Shows the bride in the window's avatar canvas of the current layer; nothing unless valid.
  void UpdateAvator(const char* window) const;
  // The block as copied.
  const std::vector<uint8_t>& Block() const { return m_bytes; }

protected:
  uint32_t U32(size_t at) const;
  std::string Text(size_t at, size_t width) const;

  std::vector<uint8_t> m_bytes;
  int32_t m_kind;
};

class DynaDataMarriageSignUp : public DynaDataMarriageEntry {
public:
  static constexpr int32_t kKind = 2;
  DynaDataMarriageSignUp(const uint8_t* block, size_t length) : DynaDataMarriageEntry(block, length, kKind) {}
};

class DynaDataMarriageBeSpoke : public DynaDataMarriageEntry {
public:
  static constexpr int32_t kKind = 1;
  DynaDataMarriageBeSpoke(const uint8_t* block, size_t length) : DynaDataMarriageEntry(block, length, kKind) {}
  int32_t GetFemaleCharm() const { return IsValid() ? int32_t(U32(kBespokeFirstCharmAt)) : 0; }
};
