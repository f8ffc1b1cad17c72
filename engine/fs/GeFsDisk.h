// Disk access of the file layer, in one place, over the platform's file calls: game paths
// use '\' or '/' separators and match existing components without regard to ASCII case.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/GeGbk.h"

namespace gefs {

struct DiskAttributes {
  bool exists = false;
  bool directory = false;
  bool readOnly = false;
  bool archive = false;
  uint32_t creationTime = 0;
  uint32_t modificationTime = 0;
};

struct DiskEntry {
  std::string name;
  bool directory = false;
};

DiskAttributes DiskGetAttributes(const std::string& path);
// Opens with a C library mode ("rb", "wb"); folders are refused.
FILE* DiskOpen(const std::string& path, const char* mode);
bool DiskClearReadOnly(const std::string& path);
// Entries of a folder ("." and ".." left out) matching the wildcard pattern, sorted by
// name. False when the folder cannot be read.
bool DiskListFolder(const std::string& folder, const std::string& pattern,
                    std::vector<DiskEntry>& out);
// The program file's full path with '\' separators, or empty.
std::string DiskExePath();

// Error line of the file layer (channel "FileSystem", level 300).
void FsLogError(const std::string& text);

// True when a double-byte GBK character starts at s[i].
inline bool IsGbkPair(const std::string& s, size_t i) { return GbkCharLength(s, i) == 2; }

}  // namespace gefs
