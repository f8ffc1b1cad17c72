// Programs kept on disk between runs, one file an entry: the translated GLSL of a vertex or pixel
// program (keyed by its code) and the driver's binary of a linked pair (keyed by the two texts
// linked). An entry is "GEPC", u32 format, u32 kind, u32 identity bytes, identity, u32 payload
// bytes, a SHA-256 of the identity, the kind, the key and the payload, then the payload
// (little-endian). An entry is used only when it is a regular file of this user that no one else
// can write, and its size, identity and hash check out against the program asked for: an entry
// copied under another program's name is refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3d9::gl {

class ProgramCache {
 public:
  // folder: where entries live (made 0700 when missing); identity: the driver's and
  // translator's, in every key and checked in every entry. Logs one line and stays off when the
  // folder cannot be written, or others can write it.
  ProgramCache(std::string folder, std::string identity);
  // The user's cache folder for programs: $XDG_CACHE_HOME (or ~/.cache) + "/ge-d3d9-programs",
  // or the absolute folder GE_D3D9_PROGRAM_CACHE names; empty (no cache) when that is "none" or
  // no folder is known.
  static std::string DefaultFolder();

  bool On() const { return on_; }
  // The GLSL stored for a program's code; false when absent, unreadable or failing a check.
  bool Find(const std::vector<uint8_t>& code, bool vertex, std::string& glsl);
  // Writes the entry through a fresh temporary name; the first failure turns the cache off.
  void Store(const std::vector<uint8_t>& code, bool vertex, const std::string& glsl);
  // Where the entry of a program's code lives (its file may be absent).
  std::string EntryPath(const std::vector<uint8_t>& code, bool vertex) const;

  // The driver's binary of the program linked from the two texts, with its format.
  bool FindLinked(const std::string& vertexText, const std::string& pixelText, uint32_t& format,
                  std::string& binary);
  void StoreLinked(const std::string& vertexText, const std::string& pixelText, uint32_t format,
                   const std::string& binary);
  std::string LinkedPath(const std::string& vertexText, const std::string& pixelText) const;

  // Counts of this cache's life: text entries found, stored and refused by a check; linked
  // binaries the same.
  uint32_t found = 0, stored = 0, refused = 0;
  uint32_t linkedFound = 0, linkedStored = 0, linkedRefused = 0;

 private:
  void TurnOff(const std::string& why);
  std::string PathOf(uint32_t kind, const std::vector<const std::string*>& key) const;
  enum { kAbsent, kRefused, kFound };
  int Load(uint32_t kind, const std::vector<const std::string*>& key, std::string& payload);
  bool Save(uint32_t kind, const std::vector<const std::string*>& key, const std::string& payload);

  std::string folder_, identity_;
  bool on_ = false;
};

}  // namespace platform::d3d9::gl
