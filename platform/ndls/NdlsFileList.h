// The download library's file list "ndlsfilelist.dat" (what the server offers: name, size, MD5
// and package of every file) and the MD5 the store is checked with. Its writer is tools/ndls.
//
// Little-endian: "NDLF", u32 version 1, u32 package count, per package u16 name length + name;
// u32 file count, per file u16 name length + name (GBK, relative, `\` separated), u32 size,
// 16-byte MD5, u32 package index.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ndls {

constexpr char kListMagic[4] = {'N', 'D', 'L', 'F'};
constexpr uint32_t kListVersion = 1;
constexpr size_t kMaxNameBytes = 255;  // a task record holds the name and its terminator in 256 bytes
// The store below the working folder, and the file in it that "ndls\NDLSFileList.ini" names
// ([FileItem0] FileName): the file list.
constexpr const char* kStoreFolder = "ndls\\ndlsdownload\\";
constexpr const char* kListFileName = "ndlsfilelist.dat";
constexpr const char* kListIni = "ndls\\NDLSFileList.ini";

struct ListFile {
  std::string name;  // as listed; looked up through NormalizeName
  uint32_t size = 0;
  uint8_t md5[16] = {};
  uint32_t package = 0;
};

struct FileList {
  std::vector<std::string> packages;
  std::vector<ListFile> files;
};

// False with a reason for a short, malformed or hostile list; `out` is then empty.
bool ParseFileList(const uint8_t* data, size_t size, FileList& out, std::string& error);

// Lower-case ASCII, single `\` separators, no leading separator; double-byte characters whole.
std::string NormalizeName(std::string_view name);
// A relative name whose components are neither empty, "." nor "..", without ':' or control bytes.
bool IsSafeName(std::string_view name);

class Md5 {
public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;
  void Update(const void* data, size_t size);
  void Final(uint8_t out[16]);

private:
  void* m_ctx;
};
void Md5Of(const void* data, size_t size, uint8_t out[16]);

}  // namespace ndls
