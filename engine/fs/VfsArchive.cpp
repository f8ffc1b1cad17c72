/*
 * Mounts a read-only archive from a file or a memory copy, looks entries up by name and reads
 * their bytes. Open and OpenMemory both end in Load, which validates the header, tables and entry
 * ranges before it marks the archive open; Fail logs and closes it again. Callers then use Find to
 * get an index and ReadEntryData to copy a range, going through LoadBlock and a block cache they
 * supply. Both sources share ReadAt, which checks every access against the file size.
 */
#include "engine/fs/VfsArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/fs/GeFileSystem.h"
#include "engine/fs/GeFsDisk.h"
#include "windows.h"

using namespace vfs;

VfsArchive::VfsArchive() = default;

VfsArchive::~VfsArchive() { Close(); }

void VfsArchive::Close() {
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
  m_memory.clear();
  m_inMemory = false;
  m_fileSize = 0;
  m_open = false;
  // Entry names point into m_nameTable, so both are dropped together, and pointers from GetEntry
  // end here.
  m_entries.clear();
  m_blockTable.clear();
  m_nameTable.clear();
  m_buckets.clear();
}

bool VfsArchive::Open(const std::string& path) {
  Close();
  m_path = path;
  const DWORD attr = GetFileAttributesA(path.c_str());
  // A missing file or a folder returns false without a log line; Fail is for files that were
  // opened but cannot be used.
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // Sharing for reading only keeps others from writing to the file while it is mounted, so the
  // ranges checked by Load stay valid.
  m_file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(m_file, &size) || size.QuadPart < 0) return Fail("cannot measure");
  m_fileSize = static_cast<uint64_t>(size.QuadPart);
  return Load();
}

bool VfsArchive::OpenMemory(const uint8_t* data, size_t size, const std::string& label) {
  Close();
  m_path = label;
  m_inMemory = true;
  // The bytes are copied, so the caller may free its buffer after the call.
  if (size) m_memory.assign(data, data + size);
  m_fileSize = size;
  return Load();
}

bool VfsArchive::Fail(const char* reason) {
  // The message is logged before Close discards the partly loaded tables.
  gefs::FsLogError("VfsArchive::Open, bad archive " + m_path + ": " + reason);
  Close();
  return false;
}

bool VfsArchive::ReadAt(uint64_t offset, void* destination, size_t length) {
  // The second test subtracts instead of adding, so a huge length cannot wrap. With 100 bytes,
  // offset 90 and length 20, 20 exceeds the 10 left and the read is refused.
  if (offset > m_fileSize || length > m_fileSize - offset) return false;
  if (length == 0) return true;
  if (m_inMemory) {
    std::memcpy(destination, m_memory.data() + offset, length);
    return true;
  }
  // Seeking and reading share one file pointer, so the lock must span both; otherwise another
  // thread could move it in between. Memory reads need no lock.
  VrkCriticalSectionLock lock(&m_lock);
  LARGE_INTEGER pos;
  pos.QuadPart = static_cast<LONGLONG>(offset);
  if (m_file == INVALID_HANDLE_VALUE || !SetFilePointerEx(m_file, pos, nullptr, FILE_BEGIN)) return false;
  auto* out = static_cast<uint8_t*>(destination);
  while (length > 0) {  // ReadFile takes 32-bit counts
    const DWORD want = static_cast<DWORD>(std::min<size_t>(length, 0x40000000));
    DWORD got = 0;
    if (!ReadFile(m_file, out, want, &got, nullptr) || got != want) return false;
    out += got;
    length -= got;
  }
  return true;
}

bool VfsArchive::Load() {
  if (m_fileSize == 0) {  // an empty file is an archive without entries
    m_buckets.assign(BucketCountFor(0), -1);
    m_open = true;
    return true;
  }
  uint8_t header[kHeaderSize];
  if (!ReadAt(0, header, kHeaderSize)) return Fail("short header");
  Unscramble(header, kHeaderSize, kHeaderKey);
  if (std::memcmp(header + kHdrMagic, "VFS\0", 4) != 0) return Fail("wrong magic");
  if (GetU32(header + kHdrVersion) != kVersion) return Fail("wrong version");
  // Counts are widened to 64 bits so that the products and sums below cannot wrap.
  const uint64_t entryCount = GetU32(header + kHdrEntryCount);
  const uint64_t blockCount = GetU32(header + kHdrBlockCount);
  const uint64_t nameSize = GetU32(header + kHdrNameTableSize);
  const uint64_t dirOffset = GetU32(header + kHdrDirectoryOffset);

  // The three tables must lie inside the file; this also bounds every allocation below.
  const uint64_t blockBytes = blockCount * kBlockRecordSize;
  const uint64_t entryBytes = entryCount * kEntryRecordSize;
  // The tables lie back to back from dirOffset: block records, names, then entry records.
  // dirOffset is compared with the file size first because the subtraction depends on it.
  if (dirOffset < kHeaderSize || dirOffset > m_fileSize ||
      blockBytes + nameSize + entryBytes > m_fileSize - dirOffset) {
    return Fail("directory outside the file");
  }
  std::vector<uint8_t> entryTable;
  try {
    m_blockTable.resize(blockBytes);
    m_nameTable.resize(nameSize);
    entryTable.resize(entryBytes);
    m_entries.resize(entryCount);
  } catch (const std::bad_alloc&) {
    return Fail("tables cannot be allocated");
  }
  if (!ReadAt(dirOffset, m_blockTable.data(), blockBytes) ||
      !ReadAt(dirOffset + blockBytes, m_nameTable.data(), nameSize) ||
      !ReadAt(dirOffset + blockBytes + nameSize, entryTable.data(), entryBytes)) {
    return Fail("short directory");
  }
  // Of the three tables, the entry table alone is stored scrambled; block records and names are
  // used as read.
  Unscramble(entryTable.data(), entryTable.size(), kEntryTableKey);

  // badBefore[b]: block records before b whose bytes lie outside the file. Each entry's block
  // range is then checked in one step, so mounting stays linear whatever the entries claim.
  std::vector<uint32_t> badBefore;
  try {
    badBefore.resize(blockCount + 1);
  } catch (const std::bad_alloc&) {
    return Fail("tables cannot be allocated");
  }
  // If the middle one of three blocks lies outside, badBefore becomes 0, 0, 1, 1. A range over
  // block 0 gives 0 - 0 and passes; a range over blocks 1 and 2 gives 1 - 0 and is refused.
  for (uint64_t b = 0; b < blockCount; ++b) {
    const uint8_t* br = m_blockTable.data() + b * kBlockRecordSize;
    const uint64_t off = GetU32(br);
    const uint64_t csize = GetU32(br + 4);
    const bool outside = off > m_fileSize || csize > m_fileSize - off;
    badBefore[b + 1] = badBefore[b] + (outside ? 1 : 0);
  }

  for (uint64_t i = 0; i < entryCount; ++i) {
    VfsEntry& e = m_entries[i];
    const uint8_t* rec = entryTable.data() + i * kEntryRecordSize;
    for (uint32_t f = 0; f < kEntryFieldCount; ++f) e.fields[f] = GetU32(rec + 4 * f);
    if (!e.InUse()) continue;
    const uint64_t nameOff = e.fields[kNameOffset];
    const uint64_t nameLen = e.fields[kNameLength];
    // The length excludes the terminator, so a zero byte must follow the name and none may occur
    // within it. The >= keeps that terminator inside the table.
    if (nameOff + nameLen >= nameSize || m_nameTable[nameOff + nameLen] != 0 ||
        std::memchr(m_nameTable.data() + nameOff, 0, nameLen) != nullptr) {
      return Fail("entry name outside the name table");
    }
    e.name = m_nameTable.data() + nameOff;
    const uint64_t size = e.Size();
    if (e.Compressed()) {
      const uint64_t first = e.fields[kFirstBlock];
      const uint64_t count = e.fields[kBlockCountField];
      // Rounds up: a size of kBlockSize + 1 needs 2 blocks and a size of 0 needs none. An entry
      // may list more blocks than it needs, but only the needed ones are checked against the file.
      const uint64_t needed = (size + kBlockSize - 1) / kBlockSize;
      if (count < needed || first + count > blockCount) return Fail("entry blocks outside the block table");
      if (badBefore[first + needed] != badBefore[first]) return Fail("block outside the file");
      e.firstBlock = static_cast<uint32_t>(first);
    } else {
      const uint64_t off = e.fields[kDataOffset];
      if (off > m_fileSize || size > m_fileSize - off) return Fail("entry data outside the file");
    }
  }

  // Hash chains: each entry goes to the head of its bucket, in file order. A chain longer than a
  // lookup walks would hide its first entries, so such an archive is refused.
  const uint32_t bucketCount = BucketCountFor(static_cast<uint32_t>(entryCount));
  std::vector<uint32_t> chainLength;
  try {
    m_buckets.assign(bucketCount, -1);
    chainLength.assign(bucketCount, 0);
  } catch (const std::bad_alloc&) {
    return Fail("tables cannot be allocated");
  }
  for (uint64_t i = 0; i < entryCount; ++i) {
    VfsEntry& e = m_entries[i];
    // Entries skipped here are in no chain, so Find cannot return them, though GetEntry still can.
    if (!e.InUse() || e.NameLength() == 0) continue;
    // The stored name is hashed as it is while Find normalizes the request, so a name must be
    // stored in normalized form to be found.
    const uint32_t bucket = NameHash(e.name, e.NameLength()) % bucketCount;
    if (++chainLength[bucket] > kMaxChainWalk) return Fail("hash chain longer than a lookup walks");
    // If entries 2 and 5 share a bucket, the bucket holds 5, which leads to 2, which ends at -1.
    // Of two equal names, the later entry is therefore found first.
    e.next = m_buckets[bucket];
    m_buckets[bucket] = static_cast<int32_t>(i);
  }
  m_open = true;
  return true;
}

int VfsArchive::Find(const std::string& name) const {
  if (!m_open || m_buckets.empty()) return -1;
  std::string n = name;
  NormalizeFileName(n);
  if (n.empty()) return -1;
  const uint32_t bucket = NameHash(n.data(), n.size()) % m_buckets.size();
  uint32_t walked = 0;
  for (int32_t i = m_buckets[bucket]; i >= 0 && walked < kMaxChainWalk; ++walked) {
    const VfsEntry& e = m_entries[static_cast<size_t>(i)];
    if (e.NameLength() == n.size() && std::memcmp(e.name, n.data(), n.size()) == 0) return i;
    i = e.next;
  }
  return -1;
}

const VfsEntry* VfsArchive::GetEntry(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
  return &m_entries[static_cast<size_t>(index)];
}

bool VfsArchive::LoadBlock(const VfsEntry& e, uint32_t block, VfsBlockCache& cache) {
  // The cache is marked empty before its buffers are touched, so a failed load cannot pass for the
  // block held earlier.
  cache.block = -1;
  if (!cache.input) cache.input.reset(new (std::nothrow) uint8_t[kBlockSize]);
  if (!cache.output) cache.output.reset(new (std::nothrow) uint8_t[kBlockSize]);
  if (!cache.input || !cache.output) return false;
  if (e.Compressed()) {
    const uint8_t* br = m_blockTable.data() + (static_cast<uint64_t>(e.firstBlock) + block) * kBlockRecordSize;
    const uint64_t off = GetU32(br);
    const uint32_t csize = GetU32(br + 4);
    const uint32_t usize = GetU32(br + 8);
    // Both sizes come from the archive and must fit the fixed buffers before anything is read or
    // unpacked.
    if (csize > kBlockSize || usize > kBlockSize) return false;
    if (!ReadAt(off, cache.input.get(), csize)) return false;
    uLongf got = usize;
    // The unpacked length must match the recorded one exactly; a shorter result is refused as
    // well.
    if (::uncompress(cache.output.get(), &got, cache.input.get(), csize) != Z_OK || got != usize) {
      return false;
    }
    cache.outputLength = usize;
  } else {
    const uint64_t start = static_cast<uint64_t>(block) * kBlockSize;
    // The last block may be short: for an entry of kBlockSize + 10 bytes, block 1 holds 10.
    // ReadEntryData has checked the range, so start lies below the size.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kBlockSize, e.Size() - start));
    if (!ReadAt(static_cast<uint64_t>(e.fields[kDataOffset]) + start, cache.output.get(), n)) return false;
    cache.outputLength = n;
  }
  cache.block = block;
  return true;
}

// The cache is matched by block number alone, so it must not carry over from one entry to another
// without its block being reset. On false, part of destination may already have been written.
bool VfsArchive::ReadEntryData(int index, void* destination, uint32_t position, uint32_t length,
                               VfsBlockCache& cache) {
  const VfsEntry* e = GetEntry(index);
  if (!e || !e->InUse() || !destination) return false;
  if (static_cast<uint64_t>(position) + length > e->Size()) return false;
  auto* out = static_cast<uint8_t*>(destination);
  // Large or whole-entry reads of uncompressed data go straight to the destination; smaller ones
  // use the cache, so that neighbouring reads share one disk access.
  if (!e->Compressed() && (length >= kBlockSize || length == e->Size())) {
    return ReadAt(static_cast<uint64_t>(e->fields[kDataOffset]) + position, out, length);
  }
  uint64_t pos = position;
  uint32_t left = length;
  while (left > 0) {
    const uint32_t block = static_cast<uint32_t>(pos / kBlockSize);
    const uint32_t offset = static_cast<uint32_t>(pos % kBlockSize);
    // Each pass stops at a block boundary: 10 bytes from position kBlockSize - 4 are copied as 4
    // from the first block and 6 from the next.
    const uint32_t piece = std::min(kBlockSize - offset, left);
    if (cache.block != block && !LoadBlock(*e, block, cache)) return false;
    // A compressed block may record fewer bytes than its position in the entry implies, so the
    // piece is checked against what was unpacked.
    if (static_cast<uint64_t>(offset) + piece > cache.outputLength) return false;
    std::memcpy(out, cache.output.get() + offset, piece);
    out += piece;
    pos += piece;
    left -= piece;
  }
  return true;
}
