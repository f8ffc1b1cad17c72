/*
 * Reads the binary file list, defines how file names are compared and which are accepted, and
 * computes the MD5 digests that files are checked with. ParseFileList pulls the bytes through
 * ListReader, passes each file name through IsSafeName and uses NormalizeName to find duplicates.
 * It builds the list aside and hands it over once the last byte is accounted for. Md5 wraps an
 * OpenSSL digest context for data that arrives in pieces, and Md5Of does the same for one block.
 */
#include "platform/ndls/NdlsFileList.h"

#include <openssl/evp.h>

#include <cstring>
#include <set>

#include "base/GeGbkRule.h"

namespace ndls {

namespace {

// A cursor over borrowed bytes, which must outlive it. Each read compares with Left() before it
// moves m_pos, so m_pos never passes m_size and the unsigned subtraction in Left() cannot wrap.
class ListReader {
public:
  ListReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  size_t Left() const { return m_size - m_pos; }
  bool U16(uint16_t& v) {
    if (Left() < 2) return false;
    v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (Left() < 4) return false;
    v = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
        (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
    m_pos += 4;
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (Left() < n) return false;
    std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return true;
  }
  // The bytes 03 00 61 62 63 give "abc". The text has no terminator, and a length of 0 gives an
  // empty string.
  bool Text(std::string& out) {
    uint16_t n = 0;
    if (!U16(n) || Left() < n) return false;
    out.assign(reinterpret_cast<const char*>(m_data + m_pos), n);
    m_pos += n;
    return true;
  }

private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

bool Fail(std::string& error, FileList& out, const std::string& why) {
  error = why;
  out = FileList();
  return false;
}

}  // namespace

// "/Data//Pic/A.TGA" becomes "data\pic\a.tga". The scan steps by GBK character because the second
// byte of a double-byte character can equal '\\' or an ASCII letter and must be copied unchanged.
std::string NormalizeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool separator = true;  // nothing written yet: a leading separator is dropped
  for (size_t i = 0; i < name.size();) {
    const size_t n = GbkCharLength(name, i);
    if (n == 2) {
      out.append(name.substr(i, 2));
      separator = false;
    } else {
      char c = name[i];
      if (c == '\\' || c == '/') {
        if (!separator) out += '\\';
        separator = true;
      } else {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out += c;
        separator = false;
      }
    }
    i += n;
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// Collects one component at a time and tests it at each separator and at the end. A leading,
// doubled or trailing separator leaves an empty component and is refused, and "a\..\b" fails at
// its second separator. Refusing ':' keeps out drive prefixes such as "C:".
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  std::string component;
  auto componentOk = [&component] { return !component.empty() && component != "." && component != ".."; };
  for (size_t i = 0; i < name.size();) {
    const size_t n = GbkCharLength(name, i);
    if (n == 2) {
      component.append(name.substr(i, 2));
    } else {
      const auto c = static_cast<unsigned char>(name[i]);
      if (c < 0x20 || c == 0x7F || c == ':') return false;
      if (c == '\\' || c == '/') {
        if (!componentOk()) return false;
        component.clear();
      } else {
        component += static_cast<char>(c);
      }
    }
    i += n;
  }
  return componentOk();
}

bool ParseFileList(const uint8_t* data, size_t size, FileList& out, std::string& error) {
  out = FileList();
  if (!data) return Fail(error, out, "no data");
  ListReader r(data, size);
  char magic[4];
  uint32_t version = 0, packageCount = 0, fileCount = 0;
  if (!r.Bytes(magic, 4) || std::memcmp(magic, kListMagic, 4) != 0) return Fail(error, out, "not a file list");
  if (!r.U32(version) || version != kListVersion) return Fail(error, out, "unknown file list version");
  // Every record takes at least its length field: counts beyond the bytes left are refused
  // before anything is reserved.
  if (!r.U32(packageCount) || packageCount > r.Left() / 2) return Fail(error, out, "bad package count");
  // Filled aside, so `out` stays empty until every check has passed.
  FileList list;
  list.packages.reserve(packageCount);
  for (uint32_t i = 0; i < packageCount; ++i) {
    std::string name;
    if (!r.Text(name)) return Fail(error, out, "truncated package table");
    if (name.empty() || name.size() > kMaxNameBytes) return Fail(error, out, "bad package name");
    list.packages.push_back(std::move(name));
  }
  // The smallest file record is 26 bytes: name length, size, digest and package index. With 260
  // bytes left, a count above 10 is refused before memory is reserved.
  constexpr size_t kFileRecordMin = 2 + 4 + 16 + 4;
  if (!r.U32(fileCount) || fileCount > r.Left() / kFileRecordMin) return Fail(error, out, "bad file count");
  list.files.reserve(fileCount);
  std::set<std::string> seen;
  for (uint32_t i = 0; i < fileCount; ++i) {
    ListFile f;
    if (!r.Text(f.name) || !r.U32(f.size) || !r.Bytes(f.md5, 16) || !r.U32(f.package))
      return Fail(error, out, "truncated file table");
    if (!IsSafeName(f.name)) return Fail(error, out, "unsafe file name in the list");
    // Later code can use the package index on the package table without testing it again.
    if (f.package >= list.packages.size()) return Fail(error, out, "file in an unknown package");
    // Names that differ in case or separator, such as "A/b" and "a\B", count as the same file, as
    // they would share one key in a lookup by normalized name.
    if (!seen.insert(NormalizeName(f.name)).second) return Fail(error, out, "file listed twice");
    list.files.push_back(std::move(f));
  }
  if (r.Left() != 0) return Fail(error, out, "bytes after the file table");
  out = std::move(list);
  error.clear();
  return true;
}

// If no context can be allocated, m_ctx stays null, Update does nothing and Final yields sixteen
// zero bytes.
Md5::Md5() : m_ctx(EVP_MD_CTX_new()) {
  if (m_ctx) EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_ctx), EVP_md5(), nullptr);
}

Md5::~Md5() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_ctx)); }

void Md5::Update(const void* data, size_t size) {
  if (m_ctx && size) EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_ctx), data, size);
}

// Ends the digest. The context is not started again here, so an object serves for one digest.
void Md5::Final(uint8_t out[16]) {
  unsigned int length = 0;
  std::memset(out, 0, 16);
  if (m_ctx) EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(m_ctx), out, &length);
}

void Md5Of(const void* data, size_t size, uint8_t out[16]) {
  Md5 md5;
  md5.Update(data, size);
  md5.Final(out);
}

}  // namespace ndls
