// Shared pieces of the table tests: in-memory files, recorded message boxes, temp folders.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableHooks.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace tabletest {

// Files served from memory through the table hooks, by path.
inline std::map<std::string, std::vector<uint8_t>>& MemFiles() {
  static std::map<std::string, std::vector<uint8_t>> files;
  return files;
}

class MemFile final : public GeTableFile {
public:
  explicit MemFile(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  uint64_t Length() override { return m_bytes.size(); }
  uint32_t Read(void* dst, uint32_t size) override {
    const size_t n = std::min<size_t>(size, m_bytes.size() - m_pos);
    if (n) std::memcpy(dst, m_bytes.data() + m_pos, n);
    m_pos += n;
    return uint32_t(n);
  }

private:
  std::vector<uint8_t> m_bytes;
  size_t m_pos = 0;
};

inline std::unique_ptr<GeTableFile> OpenMemFile(const char* path) {
  auto it = MemFiles().find(path);
  if (it == MemFiles().end()) return nullptr;
  return std::make_unique<MemFile>(it->second);
}

struct Message {
  std::string text;
  std::string caption;
};
inline std::vector<Message>& Messages() {
  static std::vector<Message> messages;
  return messages;
}
inline void RecordMessage(const char* text, const char* caption) { Messages().push_back({text, caption}); }

inline std::vector<std::u16string>& Captions() {
  static std::vector<std::u16string> captions;
  return captions;
}
inline void RecordCaption(const char16_t* suffix) { Captions().push_back(suffix); }

struct LogLine {
  std::string channel;
  int32_t level;
  std::string text;
};
inline std::vector<LogLine>& LogLines() {
  static std::vector<LogLine> lines;
  return lines;
}
inline void RecordLog(const char* channel, int32_t level, const char* text) {
  LogLines().push_back({channel, level, text});
}

// Records log lines for the scope's lifetime.
class LogScope {
public:
  LogScope() : m_previous(GetLogHook()) {
    LogLines().clear();
    SetLogHook(&RecordLog);
  }
  ~LogScope() { SetLogHook(m_previous); }

private:
  GeLogHook m_previous;
};

inline std::string& Folder() {
  static std::string folder;
  return folder;
}
inline std::string CurrentFolder() { return Folder(); }

// The indexes take their buckets and nodes from the engine allocator, which the engine starts
// before any table exists; tests start it once for the whole program.
inline bool StartEngineMemory() {
  static NiStandardAllocator allocator;
  static const bool started = NiMemoryManager::Startup(&allocator);
  return started;
}

// Installs recording hooks for the test's lifetime; files come from memory unless onDisk.
class HookScope {
public:
  explicit HookScope(bool onDisk = false) {
    StartEngineMemory();
    MemFiles().clear();
    Messages().clear();
    Captions().clear();
    GeTableHooks& h = TableHooks();
    h.openRead = onDisk ? &OpenDiskTableFile : &OpenMemFile;
    h.tableFolder = &CurrentFolder;
    h.showMessage = &RecordMessage;
    h.extendCaption = &RecordCaption;
    Folder() = onDisk ? MakeTempFolder() : std::string("Table\\");
  }
  ~HookScope() {
    TableHooks() = DefaultTableHooks();
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }

private:
  std::string MakeTempFolder() {
    std::string base = std::filesystem::temp_directory_path() / "zq_tables_XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    m_dir = made ? made : "";
    return m_dir + "/";
  }
  std::string m_dir;
};

}  // namespace tabletest
