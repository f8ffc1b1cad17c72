/*
 * Implements cells that own their text, a bounds-checked table of them, and a reader for the bride
 * in a marriage block. Each text cell has its own heap copy, so rows can be resized and tables
 * copied without sharing memory. The entry copies the block once; U32 and Text check offsets
 * against the bytes held, and the bride getters and UpdateAvator go through IsValid before using
 * them.
 */
#include "GameSource/ZQGameLib/session/SignupData.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "engine/util/GeLittleEndian.h"

namespace {

// The bride record (from the entry's data) and ACTOR_MODEL within it.
constexpr size_t kBrideAt = kSignupDynaDataAt;
// Offsets within the bride record, which itself starts at byte 5 of the block: the name is at 5 +
// 12 = 17.
constexpr size_t kBrideRidAt = 0;
constexpr size_t kBrideNameAt = 12;
constexpr size_t kBrideNameSize = 32;
constexpr size_t kBrideCareerAt = 44;
constexpr size_t kBrideFamilyAt = 48;
constexpr size_t kBrideFamilySize = 16;
constexpr size_t kBrideGenderAt = 64;
constexpr size_t kBrideFaceAt = 84;
constexpr size_t kBrideAvatarsAt = 96;  // after the avatar count at 92

// The caller owns the copy and must release it with delete[].
char* CopyText(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

SignupDataItem::SignupDataItem(int32_t key, const char* text) : m_key(key) {
  if (!text) return;
  m_type = kString;
  m_value.text = CopyText(text);
}

SignupDataItem::SignupDataItem(const SignupDataItem& other) { CopyFrom(other); }

SignupDataItem& SignupDataItem::operator=(const SignupDataItem& other) {
  // Assigned to itself, the item keeps its text.
  if (this == &other) return *this;
  Free();
  CopyFrom(other);
  return *this;
}

SignupDataItem::~SignupDataItem() { Free(); }

const SignupDataItem& SignupDataItem::Default() {
  static const SignupDataItem item;
  return item;
}

// Overwrites m_value without releasing it, so an existing text must go through Free first, as the
// assignment does.
void SignupDataItem::CopyFrom(const SignupDataItem& other) {
  m_type = other.m_type;
  m_key = other.m_key;
  m_high = 0;
  m_value.number = 0;
  if (m_type == kInt || m_type == kId) {
    m_value.number = other.m_value.number;
    m_high = other.m_high;
  } else if (m_type == kString) {
    m_value.text = CopyText(other.GetString());
  }
}

void SignupDataItem::Free() {
  if (m_type == kString) delete[] m_value.text;
  m_value.number = 0;
  // With the type reset, a second Free does not delete the text again.
  m_type = kNone;
}

const SignupDataTable& SignupDataTable::Default() {
  static const SignupDataTable table;
  return table;
}

int32_t SignupDataTable::GetColCount(int32_t row) const {
  return row >= 0 && size_t(row) < m_rows.size() ? int32_t(m_rows[size_t(row)].size()) : 0;
}

const SignupDataItem& SignupDataTable::GetItem(int32_t row, int32_t column) const {
  if (column < 0 || column >= GetColCount(row)) return SignupDataItem::Default();
  return m_rows[size_t(row)][size_t(column)];
}

bool SignupDataTable::SetRowCount(int32_t count) {
  if (count > kMaxRows) return false;
  // New rows start without cells, and SetColCount must size them before SetItem has any effect.
  m_rows.resize(size_t(std::max(count, 0)));
  return true;
}

bool SignupDataTable::SetColCount(int32_t row, int32_t count) {
  if (count > kMaxCols) return false;
  if (row >= 0 && size_t(row) < m_rows.size()) m_rows[size_t(row)].resize(size_t(std::max(count, 0)));
  return true;
}

void SignupDataTable::SetItem(int32_t row, int32_t column, const SignupDataItem& item) {
  if (column < 0 || column >= GetColCount(row)) return;
  m_rows[size_t(row)][size_t(column)] = item;
}

DynaDataMarriageEntry::DynaDataMarriageEntry(const uint8_t* block, size_t length, int32_t kind) : m_kind(kind) {
  if (block) m_bytes.assign(block, block + std::min(length, kSignupDynaSize));
}

// The test lets a value end exactly at the block's end: the charm at 677 needs 677 + 4 = 681
// bytes, a full block; one byte less reads 0.
uint32_t DynaDataMarriageEntry::U32(size_t at) const { return at + 4 <= m_bytes.size() ? GetLeU32(m_bytes.data(), at) : 0; }

std::string DynaDataMarriageEntry::Text(size_t at, size_t width) const {
  if (at >= m_bytes.size()) return std::string();
  const char* text = reinterpret_cast<const char*>(m_bytes.data() + at);
  // Stops at the first zero byte, the field's width or the end of the block, so a name that fills
  // its field needs no terminator.
  return std::string(text, strnlen(text, std::min(width, m_bytes.size() - at)));
}

bool DynaDataMarriageEntry::IsValid() const {
  return !m_bytes.empty() && m_bytes[0] == 1 && int32_t(U32(kSignupDynaKindAt)) == m_kind;
}

// Each reader checks the entry first: another kind's data holds no bride of this kind.
uint64_t DynaDataMarriageEntry::GetFemaleRid() const {
  if (!IsValid()) return 0;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return U32(kBrideAt + kBrideRidAt) | uint64_t(U32(kBrideAt + kBrideRidAt + 4)) << 32;
}
std::string DynaDataMarriageEntry::GetFemaleName() const {
  return IsValid() ? Text(kBrideAt + kBrideNameAt, kBrideNameSize) : std::string();
}
std::string DynaDataMarriageEntry::GetFemaleFamilyName() const {
  return IsValid() ? Text(kBrideAt + kBrideFamilyAt, kBrideFamilySize) : std::string();
}

void DynaDataMarriageEntry::UpdateAvator(const char* window) const {
  if (!IsValid()) return;
  GameInterface& ui = GetGameInterface();
  if (!ui.HasAvatarCanvases()) return;
  GeBaseInfoData base;
  base.SetCareer(U32(kBrideAt + kBrideCareerAt));
  base.SetGender(uint8_t(U32(kBrideAt + kBrideGenderAt)));
  base.SetLook(U32(kBrideAt + kBrideFaceAt), 0);
  GeFigureInfoData figure;
  const size_t avatars = kBrideAt + kBrideAvatarsAt;
  // Avatar slots start at 5 + 96 = 101; a block that ends before them leaves the figure as
  // constructed.
  if (avatars < m_bytes.size())
    figure.SetSlots(m_bytes.data() + avatars, kEquipSlotCount, m_bytes.size() - avatars);
  const AxAppearanceDesc desc = BuildAppearanceFromRecords(&base, &figure);
  ui.SetManAvatar(window, desc, figure);
}
