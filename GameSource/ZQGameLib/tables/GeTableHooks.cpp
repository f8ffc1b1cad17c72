/*
 * Default services behind the table hooks: files come from the engine's file system, the folder
 * from the path manager, and messages and captions go to Win32. Callers reach them through the one
 * shared set that TableHooks returns. OpenDiskTableFile stands outside that set and serves as a
 * ready replacement for the openRead hook.
 */
#include "GameSource/ZQGameLib/tables/GeTableHooks.h"

#include <cstdio>
#include <string>

#include "engine/app/GeApplication.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeGbkRule.h"
#include "platform/win32/windows.h"

namespace {

class DiskTableFile final : public GeTableFile {
public:
  // Takes ownership of f, which must not be null: the destructor closes it.
  explicit DiskTableFile(std::FILE* f) : m_file(f) {}
  ~DiskTableFile() override { std::fclose(m_file); }
  uint64_t Length() override {
    if (std::fseek(m_file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(m_file);
    // Measuring moved the stream to its end, so it goes back to where reading stopped. After a
    // Read of 16 bytes, Length leaves the next Read at byte 16.
    std::fseek(m_file, m_pos, SEEK_SET);
    return end < 0 ? 0 : uint64_t(end);
  }
  uint32_t Read(void* dst, uint32_t size) override {
    const size_t got = std::fread(dst, 1, size, m_file);
    // Advances by the bytes really read, so a short read at the end of the file keeps m_pos true.
    m_pos += long(got);
    return uint32_t(got);
  }

private:
  std::FILE* m_file;
  long m_pos = 0;
};

// A file of the engine's file system.
class EngineTableFile final : public GeTableFile {
public:
  explicit EngineTableFile(GeFile* f) : m_file(f) {}
  uint64_t Length() override { return m_file->GetSize(); }
  uint32_t Read(void* dst, uint32_t size) override { return size ? m_file->Read(dst, size) : 0; }

private:
  std::unique_ptr<GeFile> m_file;
};

std::unique_ptr<GeTableFile> OpenEngineFile(const char* path) {
  GeFile* f = GeFileSystem::OpenRead(path, 0);
  if (!f) return nullptr;
  return std::make_unique<EngineTableFile>(f);
}

std::string TableFolder() {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Table") : nullptr;
  return folder ? folder : "";
}

void ShowMessageBox(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }

// Appends the suffix to the main window's caption (at most 256 characters are read).
void ExtendMainCaption(const char16_t* suffix) {
  GeApplicationImpl* app = GetApplication();
  HWND hwnd = app ? app->GetWindowHandle() : nullptr;
  if (!hwnd || !suffix) return;
  WCHAR caption[257] = {};
  const int n = GetWindowTextW(hwnd, caption, 257);
  // A count of 0, for an empty caption or a failed call, leaves the suffix as the whole caption.
  std::u16string text(caption, caption + (n > 0 ? (n < 256 ? n : 256) : 0));
  text += suffix;
  SetWindowTextW(hwnd, text.c_str());
}

}  // namespace

std::unique_ptr<GeTableFile> OpenDiskTableFile(const char* path) {
  if (!path || !*path) return nullptr;
  std::string p(path);
  // A backslash can be the trail byte of a GBK character: step over double-byte characters.
  for (size_t i = 0; i < p.size(); ++i) {
    if (GbkCharLength(p, i) == 2) {
      // Together with the loop's own step this passes both bytes: in 0x95 0x5C the second byte
      // equals a backslash but stays as it is.
      ++i;
    } else if (p[i] == '\\') {
      p[i] = '/';
    }
  }
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return nullptr;
  return std::make_unique<DiskTableFile>(f);
}

GeTableHooks DefaultTableHooks() {
  return GeTableHooks{&OpenEngineFile, &TableFolder, &ShowMessageBox, &ExtendMainCaption};
}

GeTableHooks& TableHooks() {
  // Built on the first call and then shared, so a replaced member stays in force for later callers
  // until it is set back.
  static GeTableHooks hooks = DefaultTableHooks();
  return hooks;
}
