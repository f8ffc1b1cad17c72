/*
 * Indexes the path records by id and by map, attaching to each entry the readings that the
 * companion file holds for its two texts. BuildIndex walks the table and the companion in step:
 * the reader has one forward position, so blocks must be taken in record order, Name before Desc.
 * Any disagreement abandons the readings as a whole and the walk starts again without them, so
 * entries never hold readings for just part of the table.
 */
#include "GameSource/ZQGameLib/tables/GePathListTable.h"

#include <cstring>

#include "GameSource/ZQGameLib/navigation/GbkSearchText.h"
#include "GameSource/ZQGameLib/navigation/PinYinTable.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "platform/win32/windows.h"

namespace {

const char kPinyinMismatch[] = "PathListPinYin.bin文件和pathlist.rbin文件不对应";

std::unique_ptr<PathListPinyinReader> OpenPinyinCompanion() {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::string path = std::string(folder ? folder : "") + pathlist_pinyin::kFileName;
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str()));
  if (!file) return nullptr;
  std::vector<uint8_t> bytes(file->GetSize());
  // A failed read leaves no bytes, so not even the count can be read.
  if (!bytes.empty() && file->Read(bytes.data(), uint32_t(bytes.size())) != bytes.size()) bytes.clear();
  return std::make_unique<PathListPinyinReader>(std::move(bytes));
}

}  // namespace

bool PathListPinyinReader::ReadInt32(int32_t& out) {
  // The subtraction cannot wrap, because m_pos advances only after this check and so stays at or
  // below the size.
  if (m_bytes.size() - m_pos < 4) return false;
  const uint8_t* p = m_bytes.data() + m_pos;
  out = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
  m_pos += 4;
  return true;
}

bool PathListPinyinReader::ReadUInt16(uint16_t& out) {
  if (m_bytes.size() - m_pos < 2) return false;
  out = uint16_t(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
  m_pos += 2;
  return true;
}

bool PathListPinyinReader::ReadBytes(std::string& out, size_t length) {
  if (m_bytes.size() - m_pos < length) return false;
  out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
  m_pos += length;
  return true;
}

GePathListTable::~GePathListTable() = default;

bool GePathListTable::TextCodes(const char* text, std::vector<uint16_t>& codes) {
  std::string normal(text ? text : "");
  NormaliseSearchText(normal);
  codes.resize(normal.size());
  // The buffer is first sized for one code per byte, the most a text can give, then cut to the
  // number of codes found.
  codes.resize(SplitGbkCodes(normal.data(), normal.size(), codes.data()));
  return codes.size() <= size_t(pathlist_pinyin::kMaxCharacters);
}

bool GePathListTable::ReadTextPinyin(PathListPinyinReader* file, const char* text, int32_t& count,
                                     std::vector<uint16_t>& codes, std::vector<std::string>& readings) {
  std::vector<uint16_t> computed;
  return ReadTextPinyin(file, text, count, codes, readings, computed);
}

bool GePathListTable::ReadTextPinyin(PathListPinyinReader* file, const char* text, int32_t& count,
                                     std::vector<uint16_t>& codes, std::vector<std::string>& readings,
                                     std::vector<uint16_t>& computed) {
  if (!file) return false;
  int32_t n = 0;
  if (!file->ReadInt32(n)) return false;
  // An empty text has a block of just its zero count; the outputs stay as they were.
  if (!text || text[0] == '\0') return n == 0;
  if (n < 0 || n > pathlist_pinyin::kMaxCharacters) return false;
  if (!TextCodes(text, computed) || computed.size() != size_t(n)) return false;
  // The extra element stays 0 and ends the codes: n = 2 gives three elements.
  codes.assign(size_t(n) + 1, 0);
  for (int32_t i = 0; i < n; ++i)
    if (!file->ReadUInt16(codes[size_t(i)])) return false;
  count = n;
  readings.reserve(readings.size() + size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    // Codes are compared one by one, since a different text can have the same length. A failure
    // here leaves the outputs partly filled, so the caller must discard them.
    if (codes[size_t(i)] != computed[size_t(i)]) return false;
    int32_t length = 0;
    if (!file->ReadInt32(length) || length < 0 || length >= pathlist_pinyin::kReadingLimit) return false;
    if (!file->ReadBytes(readings.emplace_back(), size_t(length))) return false;
  }
  return true;
}

bool GePathListTable::BuildIndex() {
  ClearIndexes();
  m_file = OpenPinyinCompanion();
  int32_t count = -1;
  m_hasPinyin = m_file && m_file->ReadInt32(count) && count == m_count;
  if (!m_hasPinyin) {
    DropPinyin();
    MessageBoxA(nullptr, kPinyinMismatch, nullptr, MB_OK);
  }
  std::vector<uint16_t> computed;
  for (int32_t i = 0; i < m_count;) {
    const tagpathlist& row = GetRecords()[i];
    // A repeated id starts from a fresh entry, yet its blocks are still read, which keeps the
    // companion in step with the rows.
    PathListEntry& entry = m_ids.Set(row.ID, PathListEntry{});
    entry.record = &row;
    if (m_hasPinyin &&
        (!ReadTextPinyin(m_file.get(), row.Name.Get(), entry.nameCount, entry.nameCodes, entry.nameReadings, computed) ||
         !ReadTextPinyin(m_file.get(), row.Desc.Get(), entry.descCount, entry.descCodes, entry.descReadings,
                         computed))) {
      // This empties m_ids, so entry dangles from here on. Clearing m_maps too keeps the second
      // pass from listing ids twice; with m_hasPinyin now false, that pass cannot restart again.
      DropPinyin();
      i = 0;
      continue;
    }
    m_maps.GetOrAdd(row.MapID).push_back(row.ID);
    ++i;
  }
  m_file.reset();
  return true;
}

const PathListEntry* GePathListTable::FindEntry(int32_t targetId) const {
  // Scans every entry in id order until one fits: if ids 7 and 3 both qualify, 3 is returned.
  for (const auto& [id, entry] : m_ids) {
    const tagpathlist* row = entry.record;
    if (row && row->SpecifiedID == targetId && row->IsMonster == 0 && row->Flag == 1) return &entry;
  }
  return nullptr;
}

void GePathListTable::GetIdsOfMap(int32_t mapId, std::vector<int32_t>& out) const {
  if (const std::vector<int32_t>* ids = m_maps.Find(mapId)) out.insert(out.end(), ids->begin(), ids->end());
}

void GePathListTable::DropPinyin() {
  m_file.reset();
  m_hasPinyin = false;
  ClearIndexes();
  PinYinTable::CreateInstance();
}

void GePathListTable::ClearIndexes() {
  m_ids.Clear();
  m_maps.Clear();
}
