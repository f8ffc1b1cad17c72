/*
 * Keeps shader texts and linked program binaries on disk, one file per entry, named by a SHA-256
 * over an identity string, the entry's kind and its key. The constructor prepares and probes the
 * folder, and lookups and stores do nothing unless that set on_. Find and FindLinked go through
 * Load, which checks an entry's header and digest before handing out its payload; Store and
 * StoreLinked go through Save, which writes a temporary file and renames it into place. A failed
 * write turns the cache off for the rest of the object's life, while a refused entry merely counts
 * as a miss.
 */
#include "platform/d3d9/gl/ProgramCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::gl {

namespace {

constexpr char kMagic[4] = {'G', 'E', 'P', 'C'};
constexpr uint32_t kFormat = 2;
// These numbers are hashed into file names and digests and stored in entries, so renumbering them
// orphans what is already on disk.
constexpr uint32_t kVertexText = 1, kPixelText = 2, kLinked = 3;
constexpr size_t kDigestBytes = 32;
// 16u << 20 is 16777216 bytes; ReadWhole refuses a bigger file before allocating anything for it.
constexpr uint64_t kLargestEntry = 16u << 20;  // no program text comes near

// Returns false if any digest step fails, and out is then not to be used. Once ok is false the
// remaining steps are skipped, but the context is still freed.
bool Sha256(const std::vector<const std::string*>& fields, uint8_t out[kDigestBytes]) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return false;
  bool ok = EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
  for (const std::string* field : fields) {
    // Each field's length first, so that fields cannot run into each other.
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = uint8_t(uint64_t(field->size()) >> (8 * i));
    ok = ok && EVP_DigestUpdate(ctx, length, sizeof length) == 1;
    ok = ok && EVP_DigestUpdate(ctx, field->data(), field->size()) == 1;
  }
  unsigned int size = 0;
  ok = ok && EVP_DigestFinal_ex(ctx, out, &size) == 1 && size == kDigestBytes;
  EVP_MD_CTX_free(ctx);
  return ok;
}

// Lowest byte first whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(v >> (8 * i))));
}

// Reads what PutU32 wrote and moves at past it. With fewer than 4 bytes left it returns false and
// leaves both at and v untouched. Testing at against the size first keeps the subtraction from
// wrapping.
bool GetU32(const std::string& in, size_t& at, uint32_t& v) {
  if (at > in.size() || in.size() - at < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
  at += 4;
  return true;
}

// What reading an entry found.
enum class Read { kAbsent, kRefused, kRead };

// A regular file of this user that no one else can write, opened without blocking (a named pipe
// in its place is refused, never waited on) and without following a link.
Read ReadWhole(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  // Only a missing file counts as absent; other failures, such as a link refused by O_NOFOLLOW,
  // count as refused.
  if (fd < 0) return errno == ENOENT ? Read::kAbsent : Read::kRefused;
  struct stat st {};
  // The checks use the open descriptor, not the path, so they describe the very file that is read
  // below even if the name is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && uint64_t(st.st_size) <= kLargestEntry;
  if (ok) {
    out.resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < out.size()) {
      ssize_t n = ::read(fd, &out[done], out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // Zero here means the file ended before the size fstat gave, so a file cut short during the
      // read is refused.
      if (n <= 0) ok = false;
      else done += size_t(n);
    }
  }
  ::close(fd);
  return ok ? Read::kRead : Read::kRefused;
}

// write may take fewer bytes than asked, so this loops until all are out; an interrupted call is
// retried from the same place.
bool WriteWhole(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Makes each missing parent in turn: "/a/b" tries "/a", then "/a/b". Starting at 1 skips the
// leading slash, which would give an empty prefix. EEXIST is accepted even for a plain file, hence
// the final check that the whole path is a directory.
bool MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    std::string prefix = folder.substr(0, at);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether only this user can change what the folder holds.
bool OnlyOursToWrite(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) out += kDigits[bytes[i] >> 4], out += kDigits[bytes[i] & 15];
  return out;
}

// The process id keeps processes apart and the counter keeps calls within one process apart. The
// name stays in the folder of path, so the rename in Save does not cross file systems.
std::string TemporaryName(const std::string& path) {
  static std::atomic<uint32_t> counter{0};
  return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
}

}  // namespace

ProgramCache::ProgramCache(std::string folder, std::string identity)
    : folder_(std::move(folder)), identity_(std::move(identity)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  // An empty folder is how DefaultFolder says "none", so this leaves without a log line.
  if (folder_.empty()) return;  // no cache folder known: nothing to say
  if (!MakeFolders(folder_)) {
    TurnOff("cannot make " + folder_);
    return;
  }
  if (!OnlyOursToWrite(folder_)) {
    TurnOff("others can write " + folder_);
    return;
  }
  // The folder must take a file, not just exist.
  std::string probe = TemporaryName(folder_ + "/probe");
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    TurnOff("cannot write in " + folder_);
    return;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  on_ = true;
}

// Values that do not start with '/' are passed over, so a relative setting falls through to the
// next choice. With only HOME=/home/u set, the result is /home/u/.cache/ge-d3d9-programs.
std::string ProgramCache::DefaultFolder() {
  // GE_D3D9_PROGRAM_CACHE names another folder, or "none" for no cache (the test programs' setting).
  const char* chosen = std::getenv("GE_D3D9_PROGRAM_CACHE");
  if (chosen && std::strcmp(chosen, "none") == 0) return {};
  if (chosen && chosen[0] == '/') return chosen;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/ge-d3d9-programs";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/ge-d3d9-programs";
  return {};
}

void ProgramCache::TurnOff(const std::string& why) {
  if (on_ || !folder_.empty()) detail::BackendLog("program cache off: " + why);
  on_ = false;
}

// The kind is part of the hash, so the same bytes used as vertex and as pixel code get different
// files. A changed identity also changes the name, so entries made under the old one are simply
// not found. The order of the key's fields matters.
std::string ProgramCache::PathOf(uint32_t kind, const std::vector<const std::string*>& key) const {
  const std::string kindText = std::to_string(kind);
  std::vector<const std::string*> fields = {&identity_, &kindText};
  fields.insert(fields.end(), key.begin(), key.end());
  uint8_t digest[kDigestBytes] = {};
  Sha256(fields, digest);
  return folder_ + "/" + Hex(digest, kDigestBytes) + (kind == kLinked ? ".bin" : ".glsl");
}

namespace {
// The hash an entry carries: of what it was made for (identity, kind and key) and its payload.
bool EntryDigest(const std::string& identity, uint32_t kind, const std::vector<const std::string*>& key,
                 const std::string& payload, uint8_t out[kDigestBytes]) {
  const std::string kindText = std::to_string(kind);
  std::vector<const std::string*> fields = {&identity, &kindText};
  fields.insert(fields.end(), key.begin(), key.end());
  fields.push_back(&payload);
  return Sha256(fields, out);
}
}  // namespace

// Sets payload only on kFound. The key itself is not stored in the entry but goes into its digest,
// so a file moved to another key's name is refused.
int ProgramCache::Load(uint32_t kind, const std::vector<const std::string*>& key, std::string& payload) {
  if (!on_) return kAbsent;
  std::string entry;
  const Read read = ReadWhole(PathOf(kind, key), entry);
  if (read == Read::kAbsent) return kAbsent;
  size_t at = 4;
  uint32_t format = 0, entryKind = 0, identityBytes = 0, payloadBytes = 0;
  // The order matters: each GetU32 advances at, and the identity's length is checked against the
  // bytes left before they are compared.
  bool ok = read == Read::kRead && entry.size() >= 4 && std::memcmp(entry.data(), kMagic, 4) == 0 &&
            GetU32(entry, at, format) && format == kFormat && GetU32(entry, at, entryKind) && entryKind == kind &&
            GetU32(entry, at, identityBytes) && identityBytes == identity_.size() &&
            entry.size() - at >= identityBytes && entry.compare(at, identityBytes, identity_) == 0;
  if (ok) {
    at += identityBytes;
    // The payload must end exactly where the file does. With a 10-byte identity and a 100-byte
    // payload the entry has 162 bytes; at is 30 here, and 162 - 30 = 32 + 100. The 64-bit sum
    // cannot wrap.
    ok = GetU32(entry, at, payloadBytes) && entry.size() - at == kDigestBytes + uint64_t(payloadBytes);
  }
  if (ok) {
    std::string body = entry.substr(at + kDigestBytes);
    uint8_t digest[kDigestBytes];
    ok = EntryDigest(identity_, kind, key, body, digest) && std::memcmp(digest, entry.data() + at, kDigestBytes) == 0;
    if (ok) payload = std::move(body);
  }
  return ok ? kFound : kRefused;
}

// Entry layout: magic, format, kind, identity length, identity, payload length, digest, payload.
// Load reads the same order, so a change to it needs a new kFormat.
bool ProgramCache::Save(uint32_t kind, const std::vector<const std::string*>& key, const std::string& payload) {
  if (!on_) return false;
  uint8_t digest[kDigestBytes];
  if (!EntryDigest(identity_, kind, key, payload, digest)) return false;
  std::string entry(kMagic, 4);
  PutU32(entry, kFormat);
  PutU32(entry, kind);
  PutU32(entry, uint32_t(identity_.size()));
  entry += identity_;
  PutU32(entry, uint32_t(payload.size()));
  entry.append(reinterpret_cast<const char*>(digest), kDigestBytes);
  entry += payload;
  const std::string path = PathOf(kind, key);
  const std::string temporary = TemporaryName(path);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    TurnOff("cannot write in " + folder_);
    return false;
  }
  bool ok = WriteWhole(fd, entry);
  // close comes first in the expression so that the descriptor is released even after a failed
  // write; an error it reports also fails the save.
  ok = ::close(fd) == 0 && ok;
  // rename replaces an older or refused entry in one step, so a reader sees either the old file or
  // the complete new one.
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    TurnOff("cannot write " + path);
    return false;
  }
  return true;
}

std::string ProgramCache::EntryPath(const std::vector<uint8_t>& code, bool vertex) const {
  const std::string bytes(reinterpret_cast<const char*>(code.data()), code.size());
  return PathOf(vertex ? kVertexText : kPixelText, {&bytes});
}

// On a miss glsl keeps its old value. Absent entries leave the counters alone; refused ones are
// counted apart.
bool ProgramCache::Find(const std::vector<uint8_t>& code, bool vertex, std::string& glsl) {
  if (!on_) return false;
  const std::string bytes(reinterpret_cast<const char*>(code.data()), code.size());
  std::string text;
  const int result = Load(vertex ? kVertexText : kPixelText, {&bytes}, text);
  if (result == kRefused) ++refused;
  if (result != kFound) return false;
  glsl = std::move(text);
  ++found;
  return true;
}

void ProgramCache::Store(const std::vector<uint8_t>& code, bool vertex, const std::string& glsl) {
  const std::string bytes(reinterpret_cast<const char*>(code.data()), code.size());
  if (Save(vertex ? kVertexText : kPixelText, {&bytes}, glsl)) ++stored;
}

std::string ProgramCache::LinkedPath(const std::string& vertexText, const std::string& pixelText) const {
  return PathOf(kLinked, {&vertexText, &pixelText});
}

// The payload is the driver's format number in 4 bytes, then the binary. A payload too short for
// that number counts as refused, although Load accepted its digest.
bool ProgramCache::FindLinked(const std::string& vertexText, const std::string& pixelText, uint32_t& format,
                              std::string& binary) {
  std::string payload;
  size_t at = 0;
  const int result = Load(kLinked, {&vertexText, &pixelText}, payload);
  if (result == kAbsent) return false;
  if (result == kRefused || !GetU32(payload, at, format)) {
    ++linkedRefused;
    return false;
  }
  binary = payload.substr(at);
  ++linkedFound;
  return true;
}

// The key is the two texts, vertex first, as in FindLinked; swapping them would name another file.
void ProgramCache::StoreLinked(const std::string& vertexText, const std::string& pixelText, uint32_t format,
                               const std::string& binary) {
  std::string payload;
  PutU32(payload, format);
  payload += binary;
  if (Save(kLinked, {&vertexText, &pixelText}, payload)) ++linkedStored;
}

}  // namespace platform::d3d9::gl
