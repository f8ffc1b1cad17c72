// Reader of one VFS archive: scrambled header and entry table, block table, name table,
// entries stored whole or as zlib blocks of 16384 bytes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/VrkCriticalSection.h"
#include "engine/fs/VfsFormat.h"

struct VfsEntry {
  uint32_t fields[vfs::kEntryFieldCount] = {};
  const char* name = nullptr;   // inside the name table; null for entries not in use
  uint32_t firstBlock = 0;      // index into the block table
  int32_t next = -1;            // hash chain

  bool InUse() const { return (fields[vfs::kFlags] & vfs::kFlagInUse) != 0; }
  bool Compressed() const { return (fields[vfs::kFlags] & vfs::kFlagCompressed) != 0; }
  uint32_t Size() const { return fields[vfs::kSize]; }
  uint32_t NameLength() const { return fields[vfs::kNameLength]; }
};

// The last block a file object expanded, and its two buffers.
struct VfsBlockCache {
  int64_t block = -1;
  std::unique_ptr<uint8_t[]> input;
  std::unique_ptr<uint8_t[]> output;
  uint32_t outputLength = 0;
};

class VfsArchive {
public:
  VfsArchive();
  ~VfsArchive();
  VfsArchive(const VfsArchive&) = delete;
  VfsArchive& operator=(const VfsArchive&) = delete;

  // Opens an archive file (game path). A file of length 0 opens with no entries.
  // A damaged archive (bad header, tables or offsets outside the file, a hash chain longer than
  // a lookup walks) is refused with a log line; a missing file is refused silently.
  bool Open(const std::string& path);
  // Opens an archive held in memory (copied).
  bool OpenMemory(const uint8_t* data, size_t size, const std::string& label);
  void Close();
  bool IsOpen() const { return m_open; }

  // The entry of a name, or -1; walks at most kMaxChainWalk entries of the name's chain.
  int Find(const std::string& name) const;
  // Copies length bytes of an entry from position into destination. False when the
  // range leaves the entry or a block cannot be read or expanded.
  bool ReadEntryData(int index, void* destination, uint32_t position, uint32_t length,
                     VfsBlockCache& cache);

  uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }
  const VfsEntry* GetEntry(int index) const;
  const std::string& GetPath() const { return m_path; }
  uint32_t GetBucketCount() const { return static_cast<uint32_t>(m_buckets.size()); }

private:
  bool Load();
  bool Fail(const char* reason);
  bool ReadAt(uint64_t offset, void* destination, size_t length);
  bool LoadBlock(const VfsEntry& entry, uint32_t block, VfsBlockCache& cache);

  std::string m_path;
  void* m_file = reinterpret_cast<void*>(static_cast<intptr_t>(-1));  // file handle
  std::vector<uint8_t> m_memory;
  bool m_inMemory = false;
  uint64_t m_fileSize = 0;
  bool m_open = false;
  std::vector<VfsEntry> m_entries;
  std::vector<uint8_t> m_blockTable;
  std::vector<char> m_nameTable;
  std::vector<int32_t> m_buckets;
  VrkCriticalSection m_lock;
};
