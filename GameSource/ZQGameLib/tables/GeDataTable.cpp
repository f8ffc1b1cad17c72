#include "GameSource/ZQGameLib/tables/GeDataTable.h"

#include "GameSource/ZQGameLib/tables/GeTableHooks.h"
#include "engine/fs/GeZipMgr.h"

namespace {

const char kCaption[] = "游戏数据错误";
const char kBufferFailure[] = "RBin LoadFromBuff() Failed";
const char kFailurePrefix[] = "文件";
const char kFailureSuffix[] = "载入失败";
constexpr size_t kMessageBuffer = 256;

// Length of the longest prefix of text within limit bytes that ends between GBK characters.
size_t CutBetweenCharacters(const std::string& text, size_t limit) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t step = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace

void* AllocateTableMemory(uint32_t size) {
  if (size == 0) return nullptr;
  return GeStaticAllocator::Instance()->Allocate(size);
}

std::string FormatTableLoadFailure(const std::string& path) {
  const size_t fixed = sizeof(kFailurePrefix) - 1 + sizeof(kFailureSuffix) - 1;
  const size_t room = kMessageBuffer - 1 - fixed;
  std::string text(kFailurePrefix);
  text.append(path, 0, CutBetweenCharacters(path, room));
  text.append(kFailureSuffix);
  return text;
}

GeDataTableBase::~GeDataTableBase() { m_count = 0; }

void GeDataTableBase::Empty() {
  m_count = 0;
  DropRecords();
  ClearIndex();
  m_block = GeRbinBlock();
}

bool GeDataTableBase::Accept(bool read, const GeRbinBlock& block) {
  const uint32_t size = RecordFileSize();
  if (!read || block.recordSize < 0 || uint32_t(block.recordSize) != size) return false;
  if (int32_t(block.byteCount) < 0 || block.byteCount % size != 0) return false;
  const int32_t count = int32_t(block.byteCount / size);
  if (!TakeRecords(block.records, count)) return false;
  m_count = count;
  m_block = block;
  return true;
}

bool GeDataTableBase::Load(const char* fileName) {
  m_fileName = fileName ? fileName : "";
  if (m_fileName.empty()) return false;
  const std::string path = TableHooks().tableFolder() + m_fileName;
  GeRbinBlock block;
  const bool read = GeDataReader::Instance().ReadFile(&block, path.c_str());
  if (Accept(read, block)) return BuildIndex();
  TableHooks().showMessage(FormatTableLoadFailure(path).c_str(), kCaption);
  Empty();
  return false;
}

bool GeDataTableBase::LoadFromBuffer(void* image, int32_t length) {
  m_fileName.clear();
  GeRbinBlock block;
  const bool read = GeDataReader::Instance().ReadBuffer(&block, image, length);
  if (Accept(read, block)) return BuildIndex();
  TableHooks().showMessage(kBufferFailure, kCaption);
  Empty();
  return false;
}

bool GeDataTableBase::Reload() {
  m_count = 0;
  DropRecords();
  m_block = GeRbinBlock();
  if (m_fileName.empty()) return false;
  return Load(m_fileName.c_str());
}
