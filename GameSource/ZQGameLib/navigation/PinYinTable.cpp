/*
 * Reads a table file whole into memory and publishes the table through a global pointer. The
 * pointer follows the table constructed last, while a separate holder owns the one made by
 * CreateInstance.
 */
#include "GameSource/ZQGameLib/navigation/PinYinTable.h"

#include <memory>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"

namespace {

PinYinTable* g_pinYinTable = nullptr;

std::unique_ptr<PinYinTable>& OwnedPinYinTable() {
  static std::unique_ptr<PinYinTable> owned;
  return owned;
}

}  // namespace

PinYinTable::PinYinTable() {
  g_pinYinTable = this;
  Load();
}

PinYinTable::~PinYinTable() {
  m_bytes.clear();
  // The test keeps an older table's destruction from unregistering a newer one.
  if (g_pinYinTable == this) g_pinYinTable = nullptr;
}

bool PinYinTable::Load() {
  m_bytes.clear();
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::string path = std::string(folder ? folder : "") + "PinYin.Tab";
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str()));
  if (!file) return false;
  const uint32_t size = file->GetSize();
  // An empty file counts as loaded, although GetData then returns null.
  if (size == 0) return true;
  std::vector<uint8_t> bytes(size);
  // The bytes go to a local buffer first, so a short read leaves the table empty.
  if (file->Read(bytes.data(), size) != size) return false;
  m_bytes.swap(bytes);
  return true;
}

PinYinTable* PinYinTable::GetInstance() { return g_pinYinTable; }

PinYinTable& PinYinTable::CreateInstance() {
  if (g_pinYinTable) return *g_pinYinTable;
  OwnedPinYinTable() = std::make_unique<PinYinTable>();
  return *OwnedPinYinTable();
}

void PinYinTable::ReleaseInstance() { OwnedPinYinTable().reset(); }
