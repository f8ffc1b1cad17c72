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
constexpr uint32_t kFormat = 1;
constexpr size_t kDigestBytes = 32;
constexpr uint64_t kLargestEntry = 16u << 20;  // no program text comes near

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

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(v >> (8 * i))));
}

bool GetU32(const std::string& in, size_t& at, uint32_t& v) {
  if (at > in.size() || in.size() - at < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
  at += 4;
  return true;
}

bool ReadWhole(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kLargestEntry;
  if (ok) {
    out.resize(size_t(st.st_size));
    size_t done = 0;
    while (ok && done < out.size()) {
      ssize_t n = ::read(fd, &out[done], out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += size_t(n);
    }
  }
  ::close(fd);
  return ok;
}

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

bool MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    std::string prefix = folder.substr(0, at);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) out += kDigits[bytes[i] >> 4], out += kDigits[bytes[i] & 15];
  return out;
}

std::string TemporaryName(const std::string& path) {
  static std::atomic<uint32_t> counter{0};
  return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
}

}  // namespace

ProgramCache::ProgramCache(std::string folder, std::string identity)
    : folder_(std::move(folder)), identity_(std::move(identity)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  if (folder_.empty()) return;  // no cache folder known: nothing to say
  if (!MakeFolders(folder_)) {
    TurnOff("cannot make " + folder_);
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

std::string ProgramCache::EntryPath(const std::vector<uint8_t>& code, bool vertex) const {
  const std::string kind = vertex ? "vertex" : "pixel";
  const std::string bytes(reinterpret_cast<const char*>(code.data()), code.size());
  uint8_t key[kDigestBytes] = {};
  Sha256({&identity_, &kind, &bytes}, key);
  return folder_ + "/" + Hex(key, kDigestBytes) + ".glsl";
}

bool ProgramCache::Find(const std::vector<uint8_t>& code, bool vertex, std::string& glsl) {
  if (!on_) return false;
  std::string entry;
  if (!ReadWhole(EntryPath(code, vertex), entry)) return false;
  size_t at = 4;
  uint32_t format = 0, identityBytes = 0, textBytes = 0;
  bool ok = entry.size() >= 4 && std::memcmp(entry.data(), kMagic, 4) == 0 && GetU32(entry, at, format) &&
            format == kFormat && GetU32(entry, at, identityBytes) && identityBytes == identity_.size() &&
            entry.size() - at >= identityBytes && entry.compare(at, identityBytes, identity_) == 0;
  if (ok) {
    at += identityBytes;
    ok = GetU32(entry, at, textBytes) && entry.size() - at == kDigestBytes + uint64_t(textBytes);
  }
  if (ok) {
    std::string text = entry.substr(at + kDigestBytes);
    uint8_t digest[kDigestBytes];
    ok = Sha256({&text}, digest) && std::memcmp(digest, entry.data() + at, kDigestBytes) == 0;
    if (ok) glsl = std::move(text);
  }
  if (!ok) ++refused;
  else ++found;
  return ok;
}

void ProgramCache::Store(const std::vector<uint8_t>& code, bool vertex, const std::string& glsl) {
  if (!on_) return;
  uint8_t digest[kDigestBytes];
  if (!Sha256({&glsl}, digest)) return;
  std::string entry(kMagic, 4);
  PutU32(entry, kFormat);
  PutU32(entry, uint32_t(identity_.size()));
  entry += identity_;
  PutU32(entry, uint32_t(glsl.size()));
  entry.append(reinterpret_cast<const char*>(digest), kDigestBytes);
  entry += glsl;
  const std::string path = EntryPath(code, vertex);
  const std::string temporary = TemporaryName(path);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return TurnOff("cannot write in " + folder_);
  bool ok = WriteWhole(fd, entry);
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return TurnOff("cannot write " + path);
  }
  ++stored;
}

}  // namespace platform::d3d9::gl
