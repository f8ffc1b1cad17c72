/*
 * Lets minizip read an archive from memory by giving the bytes a name and answering its file calls
 * from a registry of named buffers. ReadMember registers the caller's bytes, opens the generated
 * name through the callbacks, locates the member, has ReadCurrentMember copy it out in chunks, and
 * unregisters the name on success and failure alike. Each opened stream works on its own copy of
 * the record, so positions are independent while the bytes are shared. The static allocator at the
 * end is separate: it carves blocks out of reserved address space.
 */
#include "engine/fs/GeZipMgr.h"

#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "windows.h"

namespace {

struct ZipMemoryStream {
  GeZipBuffer record;
};

voidpf ZCALLBACK ZipMemoryOpen(voidpf, const char* name, int) {
  if (!name) return nullptr;
  GeZipBuffer record = GeZipMgr::Instance()->FindBuffer(name);
  if (!record.data) return nullptr;
  // The copy holds the stream's position; the registered record itself is not moved by reads.
  // ZipMemoryClose deletes it.
  auto* s = new ZipMemoryStream{record};
  s->record.position = 0;
  return s;
}

uLong ZCALLBACK ZipMemoryRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<ZipMemoryStream*>(stream);
  if (!s || !buf) return 0;
  const int64_t avail = static_cast<int64_t>(s->record.size) - s->record.position;
  if (avail <= 0) return 0;
  // Reads are cut at the end: with size 100 and position 90, a request for 64 returns 10, and the
  // next one returns 0.
  const uLong n = std::min<uLong>(size, static_cast<uLong>(avail));
  if (n == 0) return 0;
  std::memcpy(buf, s->record.data + s->record.position, n);
  s->record.position += static_cast<int32_t>(n);
  return n;
}

uLong ZCALLBACK ZipMemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

long ZCALLBACK ZipMemoryTell(voidpf, voidpf stream) {
  auto* s = static_cast<ZipMemoryStream*>(stream);
  return s ? s->record.position : -1;
}

long ZCALLBACK ZipMemorySeek(voidpf, voidpf stream, uLong offset, int origin) {
  auto* s = static_cast<ZipMemoryStream*>(stream);
  if (!s) return -1;
  int64_t pos;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: pos = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: pos = s->record.position; break;
    case ZLIB_FILEFUNC_SEEK_END: pos = s->record.size; break;
    default: return -1;
  }
  // The target is clamped to the size and still reported as success. With size 100 and position
  // 40, moving 30 from the current position gives 70, while moving 5 from the end gives 105 and
  // lands on 100.
  const uint64_t target = static_cast<uint64_t>(pos) + static_cast<uint64_t>(offset);
  s->record.position = static_cast<int32_t>(std::min<uint64_t>(target, static_cast<uint64_t>(s->record.size)));
  return 0;
}

int ZCALLBACK ZipMemoryClose(voidpf, voidpf stream) {
  auto* s = static_cast<ZipMemoryStream*>(stream);
  if (!s) return -1;
  delete s;
  return 0;
}

// Non-zero tells minizip that a read which came back short has failed, rather than reached the end
// of the file.
int ZCALLBACK ZipMemoryError(voidpf, voidpf stream) { return -1; }

}  // namespace

void ZipMemoryFunctions(void* def) {
  auto* f = static_cast<zlib_filefunc_def*>(def);
  f->zopen_file = ZipMemoryOpen;
  f->zread_file = ZipMemoryRead;
  f->zwrite_file = ZipMemoryWrite;
  f->ztell_file = ZipMemoryTell;
  f->zseek_file = ZipMemorySeek;
  f->zclose_file = ZipMemoryClose;
  f->zerror_file = ZipMemoryError;
  f->opaque = nullptr;
}

std::string GeZipMgr::RegisterBuffer(const void* data, int32_t size) {
  if (!data || size <= 0) return {};
  // The counter restarts at 1 after 2147483645. If that name is still registered, AddBuffer
  // refuses it and the result is empty, so a live buffer is not replaced.
  m_nameCounter = m_nameCounter >= 2147483645 ? 1 : m_nameCounter + 1;
  char name[16];
  std::snprintf(name, sizeof name, "*%u", static_cast<unsigned>(m_nameCounter));
  return AddBuffer(data, size, name);
}

std::string GeZipMgr::AddBuffer(const void* data, int32_t size, const std::string& name) {
  if (!data || size <= 0 || name.empty() || m_buffers.count(name)) return {};
  // Keeps the pointer, not a copy of the bytes, so the caller's memory must outlive the
  // registration and any stream opened from it.
  m_buffers[name] = GeZipBuffer{static_cast<const uint8_t*>(data), size, 0};
  return name;
}

GeZipBuffer GeZipMgr::FindBuffer(const std::string& name) const {
  auto it = m_buffers.find(name);
  return it == m_buffers.end() ? GeZipBuffer{} : it->second;
}

bool GeZipMgr::RemoveBuffer(const std::string& name) { return m_buffers.erase(name) != 0; }

bool GeZipMgr::ReadMember(const void* data, int32_t size, const std::string& memberName,
                          std::stringstream& stream) {
  if (!data || size <= 0) return false;
  const std::string name = RegisterBuffer(data, size);
  if (name.empty()) return false;
  // clear resets state flags such as end-of-file left by earlier use, which would make the writes
  // fail; str then drops the old text. A failed read can still leave part of the member in the
  // stream.
  stream.clear();
  stream.str(std::string());
  bool ok = false;
  zlib_filefunc_def funcs;
  ZipMemoryFunctions(&funcs);
  if (unzFile zip = unzOpen2(name.c_str(), &funcs)) {
    if (unzLocateFile(zip, memberName.c_str(), 2) == UNZ_OK) {
      ok = ReadCurrentMember(zip, stream) == 0;
    }
    unzClose(zip);
  }
  RemoveBuffer(name);
  return ok;
}

int GeZipMgr::ReadCurrentMember(void* handle, std::stringstream& stream) {
  unzFile zip = static_cast<unzFile>(handle);
  std::unique_ptr<char[]> chunk(new (std::nothrow) char[8192]);
  if (!chunk) {
    std::printf("Error allocating memory\n");
    return -104;
  }
  int err = unzOpenCurrentFile(zip);
  if (err != UNZ_OK) return err;
  char fileName[260];
  unz_file_info info;
  err = unzGetCurrentFileInfo(zip, &info, fileName, sizeof fileName, nullptr, 0, nullptr, 0);
  if (err != UNZ_OK) {
    std::printf("error %d with zipfile in unzGetCurrentFileInfo\n", err);
    unzCloseCurrentFile(zip);
    return err;
  }
  // Zero marks the end of the member and a negative value is an error code. Chunks written before
  // an error stay in the stream, so callers must go by the result.
  for (;;) {
    const int n = unzReadCurrentFile(zip, chunk.get(), 8192);
    if (n < 0) {
      err = n;
      std::printf("error %d with zipfile in unzReadCurrentFile\n", err);
      break;
    }
    if (n == 0) break;
    stream.write(chunk.get(), n);
  }
  // Closing is where minizip reports a checksum mismatch after a full read, so its result counts
  // too. An earlier read error takes precedence.
  const int closeErr = unzCloseCurrentFile(zip);
  if (err == UNZ_OK && closeErr != UNZ_OK) {
    std::printf("error %d with zipfile in unzCloseCurrentFile\n", closeErr);
    err = closeErr;
  }
  return err;
}

// ---- GeStaticAllocator ----

GeStaticAllocator::GeStaticAllocator() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  // Allocate divides by the granularity, so it must not be zero.
  m_granularity = info.dwAllocationGranularity ? info.dwAllocationGranularity : 65536;
}

GeStaticAllocator::~GeStaticAllocator() {
  // MEM_RELEASE needs the original base and a size of 0, which is why each region keeps its base.
  // Pointers handed out earlier end here.
  for (const Region& r : m_regions) VirtualFree(r.base, 0, MEM_RELEASE);
}

void* GeStaticAllocator::Allocate(uint32_t size) {
  if (size == 0) return nullptr;
  // Multiples of 8 keep pointers and doubles aligned on 64-bit builds.
  const size_t rounded = (static_cast<size_t>(size) + 7) & ~static_cast<size_t>(7);
  m_total += static_cast<uint32_t>(rounded);
  // The first region with enough room serves the request. Committing pages that are already
  // committed keeps their contents, so neighbouring blocks can share a page.
  for (Region& r : m_regions) {
    if (r.left < rounded) continue;
    uint8_t* p = r.next;
    if (!VirtualAlloc(p, rounded, MEM_COMMIT, PAGE_READWRITE)) return nullptr;
    r.next += rounded;
    r.left -= rounded;
    return p;
  }
  // Rounds up to whole granules: with a granularity of 65536, a request for 100 becomes 104,
  // reserves 65536 and leaves 65432 for later calls. Only the requested part is committed now.
  const size_t regionSize = (rounded + m_granularity - 1) / m_granularity * m_granularity;
  auto* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, regionSize, MEM_RESERVE | MEM_TOP_DOWN, PAGE_READWRITE));
  if (!base) return nullptr;
  if (!VirtualAlloc(base, rounded, MEM_COMMIT, PAGE_READWRITE)) {
    VirtualFree(base, 0, MEM_RELEASE);
    return nullptr;
  }
  m_regions.push_back({base, base + rounded, regionSize - rounded, regionSize});
  return base;
}
