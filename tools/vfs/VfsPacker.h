// Builds VFS archives: entries stored whole or as zlib blocks, header and entry table
// scrambled with the reader's constants.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vfs {

struct PackEntry {
  std::string name;  // normalised when added
  std::vector<uint8_t> data;
  bool compress = false;
  bool inUse = true;
};

class VfsPacker {
public:
  // The name is normalised (lower case, '/' separators). A block that zlib cannot shrink
  // below 16384 bytes makes the entry stored whole.
  void Add(const std::string& name, std::vector<uint8_t> data, bool compress);
  // An entry record not in use (its name and data are not written).
  void AddUnused();
  // Adds every file below folder, named relative to it. False when the folder cannot be read.
  bool AddFolder(const std::string& folder, bool compress);

  std::vector<uint8_t> Build() const;
  // Written to a temporary name, then renamed. False for archives past 4 GiB.
  bool WriteFile(const std::string& path) const;

  const std::vector<PackEntry>& GetEntries() const { return m_entries; }

private:
  std::vector<PackEntry> m_entries;
};

}  // namespace vfs
