// Translated GLSL of vertex and pixel programs kept on disk between runs, one file an entry:
// "GEPC", u32 format, u32 identity bytes, identity, u32 text bytes, the text's SHA-256, the text
// (little-endian). An entry is used only when its size, identity and hash all check out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3d9::gl {

class ProgramCache {
 public:
  // folder: where entries live (made when missing); identity: the driver's and translator's,
  // in every key and checked in every entry. Logs one line and stays off when the folder
  // cannot be written.
  ProgramCache(std::string folder, std::string identity);
  // The user's cache folder for programs: $XDG_CACHE_HOME (or ~/.cache) + "/ge-d3d9-programs",
  // or the absolute folder GE_D3D9_PROGRAM_CACHE names; empty (no cache) when that is "none" or
  // no folder is known.
  static std::string DefaultFolder();

  bool On() const { return on_; }
  // The GLSL stored for a program's code; false when absent, unreadable or failing a check.
  bool Find(const std::vector<uint8_t>& code, bool vertex, std::string& glsl);
  // Writes the entry through a temporary name; the first failure turns the cache off.
  void Store(const std::vector<uint8_t>& code, bool vertex, const std::string& glsl);
  // Where the entry of a program's code lives (its file may be absent).
  std::string EntryPath(const std::vector<uint8_t>& code, bool vertex) const;

  // Counts of this cache's life: entries found, stored and refused by a check.
  uint32_t found = 0, stored = 0, refused = 0;

 private:
  void TurnOff(const std::string& why);

  std::string folder_, identity_;
  bool on_ = false;
};

}  // namespace platform::d3d9::gl
