// The file system: file objects, file sources and the five ordered source levels.
//
// Levels are searched 0 to 4; within a level, sources in the order they were added.
// Start-up fills them (MountVfsArchives): 0 download store, 1 working directory,
// 2 "script" archive, 3 "map" and "data" archives, 4 add-on archives.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GeFileName.h"
#include "engine/fs/VrkCriticalSection.h"

class GeFileSource;

// An open file. Small reads return 0 when they cannot get all their bytes.
class GeFile {
public:
  GeFile() = default;
  GeFile(const GeFile&) = delete;
  GeFile& operator=(const GeFile&) = delete;
  virtual ~GeFile();

  virtual uint32_t GetSize() = 0;
  // Seconds since 1970 (low 32 bits), 0 when not available.
  virtual uint32_t GetCreationTime() = 0;
  virtual uint32_t GetModificationTime() = 0;
  virtual uint32_t Tell() = 0;
  virtual GeFileSource* GetSource() = 0;
  // origin 0: from the start, 1: from the current position, 2: from the end.
  virtual int Seek(int origin, int32_t offset) = 0;
  virtual uint8_t ReadUInt8();
  virtual int8_t ReadInt8();
  virtual uint16_t ReadUInt16();
  virtual int16_t ReadInt16();
  virtual uint32_t ReadUInt32();
  virtual int32_t ReadInt32();
  virtual float ReadFloat();
  // Returns the number of bytes read (0 when the read cannot be done whole).
  virtual uint32_t Read(void* buffer, uint32_t length) = 0;
  // Returns the number of bytes written.
  virtual uint32_t Write(const void* data, uint32_t length) = 0;
};

// A source of files. Names given to a source are already normalised.
class GeFileSource {
public:
  GeFileSource() = default;
  GeFileSource(const GeFileSource&) = delete;
  GeFileSource& operator=(const GeFileSource&) = delete;
  virtual ~GeFileSource();

  virtual bool IsWritable(const std::string& name) = 0;
  virtual bool Exists(const std::string& name) = 0;
  // Mode 0 reads; any other mode writes. The caller owns the result.
  virtual GeFile* Open(const std::string& name, int mode) = 0;
  virtual void OnFileClosed() = 0;
  virtual void FindFiles(std::vector<std::string>& out, const std::string& pattern) = 0;
  virtual bool GetFullPath(const std::string& name, std::string& out) = 0;
  virtual void ListFiles(std::vector<std::string>& out, const std::string& folder,
                         const std::string& pattern, bool recursive) = 0;
};

class GeFileSystem {
public:
  static constexpr int kLevelCount = 5;
  static constexpr int kNdlsLevel = 0;
  static constexpr int kDirectoryLevel = 1;
  // Insertions past this count empty the name cache first.
  static constexpr int kCacheLimit = 2000;

  GeFileSystem();
  GeFileSystem(const GeFileSystem&) = delete;
  GeFileSystem& operator=(const GeFileSystem&) = delete;
  ~GeFileSystem();

  // The process-wide file system, created on first use.
  static GeFileSystem* Instance();

  bool IsWritable(const char* name);
  // The name cache answers first, whatever the level.
  bool ExistsAt(const char* name, int level);
  bool Exists(const char* name);
  // Not cached. Null when no source opens the name.
  GeFile* Open(const char* name, int mode);
  // Opens from the sources of one level only.
  GeFile* OpenAt(const char* name, int level, int mode = 0);
  // Names under the folder ending with the pattern, from every source; sorted, unique.
  void ListFiles(std::vector<std::string>& out, const char* folder, const char* pattern,
                 bool recursive);

  // Working-directory source at level 1.
  bool AddDirectory();
  // Download source at level 0, made by the factory the download glue registers;
  // false when none is registered.
  bool AddNdlsSource();
  using SourceFactory = std::unique_ptr<GeFileSource> (*)();
  static void SetNdlsSourceFactory(SourceFactory factory);
  // Mounts an archive under a mount name; false (and nothing added) when it fails to open.
  bool AddArchive(const char* path, int level, const char* mountName);
  // Appends any source to a level; false for a level outside 0..4 or a null source.
  bool AddSource(int level, std::unique_ptr<GeFileSource> source);

  // Records that the start-up mount ran for a working folder; false when it ran for that
  // folder already (a second mount of the same folder adds nothing).
  bool MarkMounted(const std::string& folder);

  size_t GetSourceCount(int level) const;
  GeFileSource* GetSource(int level, size_t index) const;
  size_t GetCacheSize();
  // Forgets the names found so far (files were taken away from a source).
  void ClearCache();

  // Open on the instance.
  static GeFile* OpenRead(const char* name, int mode = 0);

private:
  void CacheInsert(const std::string& spelled);
  bool CacheLookup(const std::string& spelled);

  std::vector<std::unique_ptr<GeFileSource>> m_levels[kLevelCount];
  std::map<std::string, bool> m_cache;
  GeCriticalSection m_cacheLock;
  int m_cacheInsertions = 0;
  std::vector<std::string> m_mountedFolders;
};

bool FileExists(const char* name);
// where 0: every level; 1: the download store only; anything else: false.
bool FileExistsWhere(const char* name, int where);

// The text before the last '\', or empty.
std::string GetFolderPart(const std::string& text);
// The program's folder with a trailing '\', or empty.
std::string GetExeFolder();
// Appends folder + "\" + name for each entry matching the pattern; returns the count.
int ListFolderFiles(std::vector<std::string>& out, const std::string& folder,
                    const std::string& pattern);
// Appends the bare names of the folder's sub-folders; returns the count.
int ListSubfolders(std::vector<std::string>& out, const std::string& folder);
