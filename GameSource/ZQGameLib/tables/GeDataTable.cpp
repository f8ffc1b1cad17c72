#include "GameSource/ZQGameLib/tables/GeDataTable.h"

#include "GameSource/ZQGameLib/tables/GeTableHooks.h"
#include "engine/fs/GeZipMgr.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeGbk.h"
#include "engine/util/GeLog.h"

namespace {

const char kCaption[] = "游戏数据错误";
const char kBufferFailure[] = "RBin LoadFromBuff() Failed";
const char kFailurePrefix[] = "文件";
const char kFailureSuffix[] = "载入失败";
constexpr size_t kMessageBuffer = 256;

}  // namespace

void* AllocateTableMemory(uint32_t size) {
  if (size == 0) return nullptr;
  return GeStaticAllocator::Instance()->Allocate(size);
}

std::string FormatTableLoadFailure(const std::string& path) {
  const size_t fixed = sizeof(kFailurePrefix) - 1 + sizeof(kFailureSuffix) - 1;
  const size_t room = kMessageBuffer - 1 - fixed;
  std::string text(kFailurePrefix);
  text.append(path, 0, GbkCutLength(path, room));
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

bool GeDataTableBase::Accept(bool read, const GeRbinBlock& block, const char* where, const char* source) {
  if (!read) return false;
  auto refuse = [&](const std::string& why) {
    std::string line(where);
    if (source) line.append(", ").append(source);
    line.append(": ").append(why);
    g_logZq.Write(GE_LOG_ERROR, line.c_str());
    return false;
  };
  const uint32_t size = RecordFileSize();
  if (block.recordSize < 0 || uint32_t(block.recordSize) != size)
    return refuse(GeFormat("record size %d, expected %u", block.recordSize, size));
  if (int32_t(block.byteCount) < 0 || block.byteCount % size != 0)
    return refuse(GeFormat("%u bytes of records are not whole records", block.byteCount));
  const int32_t count = int32_t(block.byteCount / size);
  if (!TakeRecords(block.records, count)) return refuse("no memory for the records");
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
  if (Accept(read, block, "GeDataTable::Load", path.c_str())) return BuildIndex();
  TableHooks().showMessage(FormatTableLoadFailure(path).c_str(), kCaption);
  Empty();
  return false;
}

bool GeDataTableBase::LoadFromBuffer(void* image, int32_t length) {
  m_fileName.clear();
  GeRbinBlock block;
  const bool read = GeDataReader::Instance().ReadBuffer(&block, image, length);
  if (Accept(read, block, "GeDataTable::LoadFromBuffer", nullptr)) return BuildIndex();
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
