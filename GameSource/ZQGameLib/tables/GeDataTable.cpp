/*
 * Loads a table's records from a file or buffer, fits them to the layout this build expects and
 * indexes them by key. Load and LoadFromBuffer take the same path: GeDataReader gives a checked
 * image, Accept sets the rows and count, and Index builds the lookup. If any step fails, a message
 * box is shown and the table is left empty. The indexes hold pointers into the rows, so rows and
 * index must be replaced or cleared together.
 */
#include "GameSource/ZQGameLib/tables/GeDataTable.h"

#include <algorithm>
#include <cstring>

#include "engine/config/PathManager.h"
#include "engine/fs/GeZipMgr.h"
#include "engine/util/GeFormat.h"
#include "base/GeGbk.h"
#include "engine/util/GeLog.h"
#include "platform/win32/windows.h"

namespace {

const char kCaption[] = "游戏数据错误";
const char kBufferFailure[] = "RBin LoadFromBuff() Failed";
const char kFailurePrefix[] = "文件";
const char kFailureSuffix[] = "载入失败";
constexpr size_t kMessageBuffer = 256;

// The folder of the table files, to which a file name is appended directly.
std::string TableFolder() {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Table") : nullptr;
  return folder ? folder : "";
}

bool RefuseTable(const char* where, const char* source, const std::string& why) {
  std::string line(where);
  if (source) line.append(", ").append(source);
  line.append(": ").append(why);
  g_logZq.Write(GE_LOG_ERROR, line.c_str());
  return false;
}

}  // namespace

std::string FormatTableLoadFailure(const std::string& path) {
  const size_t fixed = sizeof(kFailurePrefix) - 1 + sizeof(kFailureSuffix) - 1;
  // One byte is kept for the terminator. In GBK, at two bytes a character, the fixed texts take 4
  // + 8 = 12 bytes, which leaves 255 - 12 = 243 for the path.
  const size_t room = kMessageBuffer - 1 - fixed;
  std::string text(kFailurePrefix);
  text.append(path, 0, GbkCutLength(path, room));
  text.append(kFailureSuffix);
  return text;
}

// Frees no rows: they lie in the static allocator's memory or in the buffer given to
// LoadFromBuffer.
GeDataTableBase::~GeDataTableBase() {
  m_rows = nullptr;
  m_count = 0;
}

void GeDataTableBase::Empty() {
  m_count = 0;
  m_rows = nullptr;
  ClearIndex();
}

// Sets rows and count only once every check has passed. A refusal leaves the old ones standing,
// and the callers then call Empty.
bool GeDataTableBase::Accept(bool read, GeRbinImage& image, const char* where, const char* source) {
  if (!read) return false;
  const GeRecordLayout& layout = Layout();
  const uint32_t size = layout.fileSize;
  if (size == 0) return RefuseTable(where, source, "the records of this table are not read from a file");
  // The sign is tested first, as a negative size would otherwise be compared as a large unsigned
  // one. The sizes must match even for a table without records.
  if (image.recordSize < 0 || uint32_t(image.recordSize) != size)
    return RefuseTable(where, source, GeFormat("record size %d, expected %u", image.recordSize, size));
  // Refusing byte counts above the signed maximum also makes sure that count fits m_count.
  if (int32_t(image.byteCount) < 0 || image.byteCount % size != 0)
    return RefuseTable(where, source, GeFormat("%u bytes of records are not whole records", image.byteCount));
  const uint32_t count = image.byteCount / size;
  // A text field the file does not list would hold a raw offset: refuse rather than read it.
  // Without records there is nothing to read.
  for (uint32_t t = 0; count > 0 && t < layout.textCount; ++t) {
    // Relies on the ascending order that TakeTextFields gives the list.
    if (!std::binary_search(image.textFields.begin(), image.textFields.end(), layout.texts[t]))
      return RefuseTable(where, source, GeFormat("text field at byte %u is not listed by the file", layout.texts[t]));
  }
  if (count == 0) {
    m_rows = nullptr;
  } else if (layout.inPlace && reinterpret_cast<uintptr_t>(image.body) % layout.hostAlign == 0) {
    // Used only when the body's address suits the host type. A buffer whose body lies at an
    // unsuitable address takes the copying branch instead, even for an in-place layout.
    GeDataReader::ResolveTexts(image);
    m_rows = image.body;
  } else {
    // Records and a copy of the text pool in one lasting block, so every text is within reach.
    const uint64_t rowBytes = uint64_t(count) * layout.hostSize;
    const uint32_t poolBytes = image.bodyLength - image.byteCount;
    // Summed in 64 bits, because host records can be larger than file records and the allocator
    // call below takes a 32-bit size.
    if (rowBytes + poolBytes > UINT32_MAX) return RefuseTable(where, source, "records too large");
    auto* block = static_cast<uint8_t*>(GeStaticAllocator::Instance()->Allocate(uint32_t(rowBytes + poolBytes)));
    if (!block) return RefuseTable(where, source, "no memory for the records");
    char* pool = reinterpret_cast<char*>(block + rowBytes);
    std::memcpy(pool, image.body + image.byteCount, poolBytes);
    // The image still holds raw offsets here, since ResolveTexts is not run on this branch; the
    // pool copy gives them their new base.
    DecodeRecords(image, block, pool);
    m_rows = block;
  }
  m_count = int32_t(count);
  return true;
}

bool GeDataTableBase::Index(const char* where, const char* source) {
  if (BuildIndex()) return true;
  return RefuseTable(where, source, "the index cannot be built");
}

bool GeDataTableBase::Load(const char* fileName) {
  m_fileName = fileName ? fileName : "";
  if (m_fileName.empty()) return false;
  const std::string path = TableFolder() + m_fileName;
  GeRbinImage image;
  // An owned body dies with image at the end of Load. That suits layouts whose records are copied,
  // while in-place rows point into the body and need lasting memory.
  const GeRbinBodyPlace place = Layout().inPlace ? GeRbinBodyPlace::Lasting : GeRbinBodyPlace::Owned;
  const bool read = GeDataReader::Instance().ReadFileImage(&image, path.c_str(), place);
  const char* where = "GeDataTable::Load";
  // The order matters: BuildIndex works on the rows that Accept has just set.
  if (Accept(read, image, where, path.c_str()) && Index(where, path.c_str())) return true;
  MessageBoxA(nullptr, FormatTableLoadFailure(path).c_str(), kCaption, MB_OK);
  Empty();
  return false;
}

bool GeDataTableBase::LoadFromBuffer(void* image, int32_t length) {
  // With no name kept, a later Reload empties the table and returns false. Rows used in place stay
  // in the caller's buffer, which must then outlive them.
  m_fileName.clear();
  GeRbinImage read;
  const bool ok = GeDataReader::Instance().ReadBufferImage(&read, image, length);
  const char* where = "GeDataTable::LoadFromBuffer";
  if (Accept(ok, read, where, nullptr) && Index(where, nullptr)) return true;
  MessageBoxA(nullptr, kBufferFailure, kCaption, MB_OK);
  Empty();
  return false;
}

bool GeDataTableBase::Reload() {
  Empty();
  if (m_fileName.empty()) return false;
  // The argument points into m_fileName, which Load assigns to; std::string allows assignment from
  // its own characters.
  return Load(m_fileName.c_str());
}

GeIntKeyIndex::GeIntKeyIndex() : m_map(kTableIndexBuckets) {}
GeIntKeyIndex::~GeIntKeyIndex() = default;
void GeIntKeyIndex::Clear() { m_map.RemoveAll(); }

bool GeIntKeyIndex::Build(const void* records, int32_t count, size_t stride, int32_t (*keyOf)(const void*)) {
  m_map.RemoveAll();
  if (m_map.GetHashSize() == 0) return false;
  const auto* row = static_cast<const uint8_t*>(records);
  // Keys are stored as unsigned, so -1 is filed as 4294967295; Find converts the same way and
  // meets it. With a count of 0 the null row pointer is never read.
  for (int32_t i = 0; i < count; ++i, row += stride)
    if (!m_map.SetAt(uint32_t(keyOf(row)), row)) return false;
  return true;
}

const void* GeIntKeyIndex::Find(int32_t key) const {
  const void* row = nullptr;
  return m_map.GetAt(uint32_t(key), row) ? row : nullptr;
}

GeStrKeyIndex::GeStrKeyIndex() : m_map(kTableIndexBuckets, false) {}
GeStrKeyIndex::~GeStrKeyIndex() = default;
void GeStrKeyIndex::Clear() { m_map.RemoveAll(); }

bool GeStrKeyIndex::Build(const void* records, int32_t count, size_t stride, const char* (*keyOf)(const void*)) {
  m_map.RemoveAll();
  // A map without buckets cannot take entries, so the build fails even for an empty table.
  if (m_map.GetHashSize() == 0) return false;
  const auto* row = static_cast<const uint8_t*>(records);
  for (int32_t i = 0; i < count; ++i, row += stride)
    if (!m_map.SetAt(keyOf(row), row)) return false;
  return true;
}

const void* GeStrKeyIndex::Find(const char* text) const {
  const void* row = nullptr;
  // A null text is answered with null before the map is asked.
  return text && m_map.GetAt(text, row) ? row : nullptr;
}
