// Shared parts of the table tests: table files served from memory or a temporary folder through
// the engine's file system, the "Table" folder of the path manager, message boxes and log lines.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeRecordFields.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSourceDirectory.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLog.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/EngineMemory.h"

namespace tabletest {

// The folder every table test reads from, as the path manager gives it.
inline constexpr char kTableFolder[] = "Data\\Table\\";
// The folders of the companion files and of the maps' own files.
inline constexpr char kConfigFolder[] = "Data\\Config\\";
inline constexpr char kMapFolder[] = "Data\\Map\\";

// Files served from memory, by normalised name.
inline std::map<std::string, std::vector<uint8_t>>& MemFiles() {
  static std::map<std::string, std::vector<uint8_t>> files;
  return files;
}
// Serves bytes under a game path ("Data\\Table\\x.rbin").
inline void PutFile(const std::string& path, std::vector<uint8_t> bytes) {
  std::string n = path;
  NormalizeFileName(n);
  MemFiles()[n] = std::move(bytes);
}
inline void PutTable(const std::string& name, std::vector<uint8_t> bytes) {
  PutFile(kTableFolder + name, std::move(bytes));
}

class MemoryFile final : public GeFile {
public:
  MemoryFile(GeFileSource* source, std::vector<uint8_t> bytes) : m_source(source), m_bytes(std::move(bytes)) {}
  uint32_t GetSize() override { return uint32_t(m_bytes.size()); }
  uint32_t GetCreationTime() override { return 0; }
  uint32_t GetModificationTime() override { return 0; }
  uint32_t Tell() override { return m_pos; }
  GeFileSource* GetSource() override { return m_source; }
  int Seek(int origin, int32_t offset) override {
    m_pos = uint32_t(origin == 0 ? offset : origin == 1 ? int32_t(m_pos) + offset : int32_t(m_bytes.size()) + offset);
    return 0;
  }
  uint32_t Read(void* buffer, uint32_t length) override {
    if (!buffer || length == 0 || uint64_t(m_pos) + length > m_bytes.size()) return 0;
    std::memcpy(buffer, m_bytes.data() + m_pos, length);
    m_pos += length;
    return length;
  }
  uint32_t Write(const void*, uint32_t) override { return 0; }

private:
  GeFileSource* m_source;
  std::vector<uint8_t> m_bytes;
  uint32_t m_pos = 0;
};

class MemorySource final : public GeFileSource {
public:
  bool IsWritable(const std::string&) override { return false; }
  bool Exists(const std::string& name) override { return MemFiles().count(name) != 0; }
  GeFile* Open(const std::string& name, int mode) override {
    auto it = MemFiles().find(name);
    if (mode != 0 || it == MemFiles().end()) return nullptr;
    return new MemoryFile(this, it->second);
  }
  void OnFileClosed() override {}
  void FindFiles(std::vector<std::string>&, const std::string&) override {}
  bool GetFullPath(const std::string&, std::string&) override { return false; }
  void ListFiles(std::vector<std::string>&, const std::string&, const std::string&, bool) override {}
};

// A temporary folder mounted once as a directory source: tables on disk go below
// DiskRoot() + "/data/table/".
inline const std::string& DiskRoot() {
  struct Root {
    std::string path;
    Root() {
      std::string base = (std::filesystem::temp_directory_path() / "zq_tables_XXXXXX").string();
      std::vector<char> buf(base.begin(), base.end());
      buf.push_back('\0');
      if (const char* made = mkdtemp(buf.data())) path = made;
    }
    ~Root() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  };
  static Root root;
  return root.path;
}

// The engine memory (index buckets and nodes), the "Table" folder and the two sources, once.
inline void InstallTableServices() {
  StartEngineMemory();
  static const bool installed = [] {
    FcfDocument folders;
    const std::string text = std::string("Table = ") + kTableFolder + "\nConfig = " + kConfigFolder +
                             "\nMap = " + kMapFolder + "\n";
    folders.ParseText(text.data(), text.size());
    PathManager::Instance()->AddFolders(folders);
    GeFileSystem* fs = GeFileSystem::Instance();
    fs->AddSource(GeFileSystem::kNdlsLevel, std::make_unique<MemorySource>());
    fs->AddSource(GeFileSystem::kDirectoryLevel, std::make_unique<GeFileSourceDirectory>(DiskRoot() + "/"));
    return true;
  }();
  (void)installed;
}

// Services installed, memory files and recorded message boxes cleared for the test's lifetime.
class TableScope {
public:
  TableScope() {
    InstallTableServices();
    MemFiles().clear();
    platform::test::SetMessageBoxEcho(false);
    platform::test::ClearMessageBoxes();
  }
  ~TableScope() {
    MemFiles().clear();
    platform::test::ClearMessageBoxes();
  }
};

inline std::vector<platform::test::MessageBoxRecord> Messages() { return platform::test::MessageBoxes(); }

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

// The text of a resolved text slot at a byte position of a record block.
inline const char* SlotText(const void* records, size_t at) {
  return reinterpret_cast<const GeRbinText*>(static_cast<const uint8_t*>(records) + at)->Get();
}

}  // namespace tabletest
