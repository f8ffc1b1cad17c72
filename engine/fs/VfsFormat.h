// Layout constants of VFS archives, the directory scrambling and the name hash.
// Shared by the reader and the packer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vfs {

constexpr uint32_t kHeaderSize = 2048;
constexpr uint32_t kVersion = 1;
constexpr uint32_t kBlockSize = 16384;
constexpr uint32_t kBlockRecordSize = 12;
constexpr uint32_t kEntryRecordSize = 44;
constexpr uint32_t kEntryFieldCount = 11;
// A lookup walks at most this many entries of a hash chain; archives with longer chains are
// refused at mount, so no entry is ever out of reach.
constexpr uint32_t kMaxChainWalk = 1000;

// Header field offsets (unscrambled).
constexpr uint32_t kHdrMagic = 0, kHdrVersion = 4, kHdrEntryCount = 8, kHdrBlockCount = 12,
                   kHdrBlockTableSize = 16, kHdrNameTableSize = 20, kHdrDirectoryOffset = 24;

// Entry record fields.
enum EntryField : uint32_t {
  kFlags = 0,
  kDataOffset = 1,
  kStoredSize = 2,
  kSize = 3,
  kBlockCountField = 7,
  kFirstBlock = 8,
  kNameLength = 9,
  kNameOffset = 10,
};
constexpr uint32_t kFlagInUse = 1;
constexpr uint32_t kFlagCompressed = 2;

// Scrambling constants: rotate left, XOR byte, rotate right (in bits) when unscrambling.
struct ScrambleKey {
  uint32_t rotateLeft;
  uint8_t xorByte;
  uint32_t rotateRight;
};
constexpr ScrambleKey kHeaderKey{13, 0x5A, 7};
constexpr ScrambleKey kEntryTableKey{5, 0xA7, 19};

// The block is one bit string, first bit = top bit of the first byte.
void RotateBitsLeft(uint8_t* data, size_t size, uint64_t bits);
void RotateBitsRight(uint8_t* data, size_t size, uint64_t bits);
void Unscramble(uint8_t* data, size_t size, const ScrambleKey& key);
void Scramble(uint8_t* data, size_t size, const ScrambleKey& key);

// Hash of a name; bytes taken as signed 8-bit values, modulo 2^32. An empty name is never
// hashed: it gives 0 without reading the name.
uint32_t NameHash(const char* name, size_t length);
// Bucket count for a number of entries.
uint32_t BucketCountFor(uint32_t entryCount);

inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace vfs
