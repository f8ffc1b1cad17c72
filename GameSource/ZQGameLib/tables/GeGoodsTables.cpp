/*
 * Joins a basic goods file with its side files into one entry per basic record, and indexes
 * dynamic awards by goods id and variant. Loading reads the basic file first, since its records
 * hold the link values that pick the side records. Entries point into the loaded bodies instead of
 * copying them, and the id index points into the entry array. A refused basic file fails the load,
 * while a refused side file is skipped.
 */
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "GameSource/ZQGameLib/tables/GeDataReader.h"
#include "engine/config/PathManager.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLittleEndian.h"
#include "platform/win32/windows.h"

namespace {

const char kGoodsBoxCaption[] = "载入失败";
const char kGoodsBoxFormat[] = "\"%s\" 表格数据载入失败!\n";
constexpr size_t kGoodsBoxBuffer = 1024;

int32_t GoodsKeyAt(const uint8_t* record, uint32_t at) { return int32_t(GetLeU32(record, at)); }

// The call returns only once the box is dismissed, so a load waits here for each refused file.
void ShowGoodsBox(const std::string& path) {
  char text[kGoodsBoxBuffer];
  const GeFormatArg args[] = {GeFormatArg::From(path.c_str())};
  GeFormatToBuffer(text, sizeof text, kGoodsBoxFormat, args, 1);
  MessageBoxA(nullptr, text, kGoodsBoxCaption, MB_OK);
}

}  // namespace

GeGoodsBasicTable::GeGoodsBasicTable() = default;
GeGoodsBasicTable::~GeGoodsBasicTable() { ClearIndex(); }

// The index goes first because its values point into the entry array.
void GeGoodsBasicTable::ClearIndex() {
  m_index.clear();
  m_entries.reset();
}

bool GeGoodsBasicTable::LoadBlock(const uint8_t** block, uint32_t* count, uint32_t recordSize,
                                  const std::string& path, bool basic, std::vector<uint32_t>* texts) {
  *block = nullptr;
  *count = 0;
  GeRbinImage image;
  // The body must outlast this local image because entries keep pointers into it. Sizes must match
  // exactly: with 100-byte records, a 250-byte body is refused.
  bool ok = GeDataReader::Instance().ReadFileImage(&image, path.c_str(), GeRbinBodyPlace::Lasting) &&
            image.recordSize >= 0 && uint32_t(image.recordSize) == recordSize && image.byteCount % recordSize == 0;
  // The name is read as a text: a basic file that does not list it as one is refused.
  if (ok && basic)
    ok = std::binary_search(image.textFields.begin(), image.textFields.end(), kGoodsNameAt);
  if (!ok) {
    ShowGoodsBox(path);
    return false;
  }
  GeDataReader::ResolveTexts(image);
  if (texts) *texts = image.textFields;
  *block = image.body;
  *count = image.byteCount / recordSize;
  return true;
}

bool GeGoodsBasicTable::Load(const char* fileName) {
  m_fileName = fileName ? fileName : "";
  m_basicTexts.clear();
  Empty();
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Table") : nullptr;
  const std::string base = std::string(folder ? folder : "") + m_fileName;
  if (base.empty()) return false;

  const uint8_t* basic = nullptr;
  uint32_t count = 0;
  if (!LoadBlock(&basic, &count, kGoodsFiles[0].recordSize, base + kGoodsFiles[0].suffix, true, &m_basicTexts)) {
    BuildIndex();
    return false;
  }
  if (count) {
    m_entries = std::make_unique<taggoods_info[]>(count);
    for (uint32_t i = 0; i < count; ++i) m_entries[i].basic = basic + size_t(i) * kGoodsFiles[0].recordSize;
  }
  for (size_t f = 1; f < std::size(kGoodsFiles); ++f) {
    const GeGoodsFile& side = kGoodsFiles[f];
    const uint8_t* block = nullptr;
    uint32_t sideCount = 0;
    if (!LoadBlock(&block, &sideCount, side.recordSize, base + side.suffix)) continue;
    // The first record of each key.
    std::unordered_map<int32_t, const uint8_t*> first;
    first.reserve(sideCount);
    for (uint32_t r = 0; r < sideCount; ++r) {
      const uint8_t* record = block + size_t(r) * side.recordSize;
      first.try_emplace(GoodsKeyAt(record, 0), record);
    }
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t key = GoodsKeyAt(m_entries[i].basic, side.linkAt);
      // A zero link means no side record. A link without a match is also passed over, leaving the
      // entry's member as it was created.
      if (key == 0) continue;
      auto it = first.find(key);
      if (it != first.end()) m_entries[i].*side.member = it->second;
    }
  }
  m_rows = m_entries.get();
  m_count = int32_t(count);
  return BuildIndex();
}

bool GeGoodsBasicTable::BuildIndex() {
  m_index.clear();
  m_index.reserve(size_t(m_count));
  for (int32_t i = 0; i < m_count; ++i) {
    const taggoods_info& entry = GetRecords()[i];
    // Assignment lets the last duplicate id win: if records 2 and 7 share an id, lookups return 7.
    // The side files keep the first instead.
    m_index[GoodsKeyAt(entry.basic, 0)] = &entry;
  }
  return true;
}

const taggoods_info* GeGoodsBasicTable::FindRow(int32_t goodsId) const {
  auto it = m_index.find(goodsId);
  return it == m_index.end() ? nullptr : it->second;
}

// An unknown id gives null here, whereas GetBasicText answers a refused offset with an empty
// string.
const char* GeGoodsBasicTable::GetGoodsName(int32_t goodsId) const {
  const taggoods_info* entry = FindRow(goodsId);
  return entry ? TextAt(*reinterpret_cast<const GeRbinText*>(entry->basic + kGoodsNameAt)) : nullptr;
}

const char* GeGoodsBasicTable::GetBasicText(const taggoods_info& entry, uint32_t at) const {
  // The reference takes four bytes, so in an 80-byte record 76 is the last offset that fits. It
  // must also be a listed text field, or plain data would be read as a text reference.
  if (!entry.basic || at + 4 > kGoodsFiles[0].recordSize ||
      !std::binary_search(m_basicTexts.begin(), m_basicTexts.end(), at))
    return "";
  return TextAt(*reinterpret_cast<const GeRbinText*>(entry.basic + at));
}

AxDynamicGoodsTable::~AxDynamicGoodsTable() = default;

bool AxDynamicGoodsTable::BuildIndex() {
  m_index.Clear();
  // The index is given row addresses, so it has to be rebuilt whenever the rows are replaced.
  for (const tagGOODS_DYNAMIC_AWARD_CFG& row : *this) m_index.AddFirst(KeyOf(row.goodsId, row.variant), &row);
  return true;
}

const tagGOODS_DYNAMIC_AWARD_CFG* AxDynamicGoodsTable::Find(int32_t goodsId, int32_t variant) const {
  return m_index.Find(KeyOf(goodsId, variant));
}
