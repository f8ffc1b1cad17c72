// A VFS archive mounted under a name, its entry files, and the start-up mount order.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/fs/VfsArchive.h"

class GeFileSourceArchive;

// What an archive source shares with the files it opened: the archive and the count of files
// still open. It lives until the source and its last file are gone, so a file may outlive its
// source (it then reads on and reports no source).
struct GeArchiveShared {
  VfsArchive archive;
  std::atomic<int> openFiles{0};
  std::atomic<GeFileSourceArchive*> source{nullptr};
};

class GeFileSourceArchive : public GeFileSource {
public:
  explicit GeFileSourceArchive(std::string mountName);
  ~GeFileSourceArchive() override;

  bool OpenArchive(const std::string& path);
  bool OpenArchiveMemory(const uint8_t* data, size_t size, const std::string& label);

  bool IsWritable(const std::string&) override { return false; }
  bool Exists(const std::string& name) override;
  // Mode 0 only.
  GeFile* Open(const std::string& name, int mode) override;
  void OnFileClosed() override;
  void FindFiles(std::vector<std::string>& out, const std::string& pattern) override;
  bool GetFullPath(const std::string& name, std::string& out) override;
  void ListFiles(std::vector<std::string>& out, const std::string& folder,
                 const std::string& pattern, bool recursive) override;

  VfsArchive& GetArchive() { return m_shared->archive; }
  const std::string& GetMountName() const { return m_mountName; }
  int GetOpenFileCount() const { return m_shared->openFiles.load(); }

private:
  friend class GeFileVfsImpl;
  // The main thread and the loader thread open and close entries at the same time.
  std::shared_ptr<GeArchiveShared> m_shared;
  std::string m_mountName;
  std::string m_basePath;
};

// An open archive entry. Reads past the end are refused; seeks are not bounded.
class GeFileVfsImpl : public GeFile {
public:
  GeFileVfsImpl(GeFileSourceArchive* source, int entryIndex);
  ~GeFileVfsImpl() override;

  uint32_t GetSize() override { return m_size; }
  uint32_t GetCreationTime() override { return 0; }
  uint32_t GetModificationTime() override { return 0; }
  uint32_t Tell() override { return m_position; }
  // Null once the source is released.
  GeFileSource* GetSource() override;
  // From the end: size minus offset.
  int Seek(int origin, int32_t offset) override;
  uint32_t Read(void* buffer, uint32_t length) override;
  uint32_t Write(const void*, uint32_t) override { return 0; }
  double ReadDouble();

private:
  std::shared_ptr<GeArchiveShared> m_shared;
  int m_entryIndex;
  uint32_t m_size;
  uint32_t m_position = 0;
  VfsBlockCache m_cache;
};

// The rest of name inside the archive mounted as mountName; false when the first path
// component (at most 64 bytes) is not the mount name (ASCII case ignored).
bool StripMountName(const std::string& name, const std::string& mountName, std::string& rest);

// Fills the levels at start-up: download store, "script", "map" and "data" archives,
// add-on archives, then the working directory. Archives that fail to open are skipped. A
// second call for the same working folder does nothing.
void MountVfsArchives(GeFileSystem* fs = nullptr);
// Level 4: every "*.vfs" of every sub-folder of exeFolder + "Addons", mounted under the
// sub-folder's name. Returns the number mounted.
int MountOtherVfs(GeFileSystem* fs, const std::string& exeFolder);
