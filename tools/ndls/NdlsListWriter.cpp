/*
 * Turns a folder tree into a list of names, sizes, MD5 digests and package indices, and that list
 * into little-endian bytes on disk. ListServerFolder hands each file's bytes to AddListFile, which
 * rejects bad entries and resolves the package; WriteClientFiles then encodes the finished list
 * and writes it before the ini that names it. The two folder-level functions report failure by
 * false and a message.
 */
#include "tools/ndls/NdlsListWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/util/GeCodePage.h"

namespace ndls {

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 16-bit byte count, then the bytes with no terminator. Longer text is cut at 65535 bytes, so
// the count agrees with what follows it.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 0xFFFF);
  PutU16(out, static_cast<uint16_t>(n));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// Written under a temporary name, then renamed.
bool WriteBytesFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the file takes its final name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

}  // namespace

// Every variable part follows its own count, so a reader can walk the bytes in one pass. A file
// with a 5-byte name takes 2 + 5 + 4 + 16 + 4 = 31 bytes.
std::vector<uint8_t> EncodeFileList(const FileList& list) {
  std::vector<uint8_t> out(kListMagic, kListMagic + 4);
  PutU32(out, kListVersion);
  PutU32(out, static_cast<uint32_t>(list.packages.size()));
  for (const std::string& p : list.packages) PutText(out, p);
  PutU32(out, static_cast<uint32_t>(list.files.size()));
  for (const ListFile& f : list.files) {
    PutText(out, f.name);
    PutU32(out, f.size);
    out.insert(out.end(), f.md5, f.md5 + 16);
    PutU32(out, f.package);
  }
  return out;
}

bool AddListFile(FileList& list, const std::string& name, const std::string& package,
                 const std::vector<uint8_t>& bytes) {
  if (!IsSafeName(name) || package.empty() || package.size() > kMaxNameBytes || bytes.size() > 0xFFFFFFFFu)
    return false;
  // Names are compared in normalized form, so two spellings that normalize alike count as a
  // repeat; the first one's own spelling stays in the list.
  const std::string key = NormalizeName(name);
  for (const ListFile& f : list.files) {
    if (NormalizeName(f.name) == key) return false;
  }
  auto p = std::find(list.packages.begin(), list.packages.end(), package);
  // Packages are only appended, so indices already stored in files stay valid. With {base, ui},
  // "ui" gives 1, and a new "fx" is added and gives 2. The returned iterator replaces p, which the
  // insertion may invalidate.
  if (p == list.packages.end()) p = list.packages.insert(list.packages.end(), package);
  ListFile f;
  f.name = name;
  f.size = static_cast<uint32_t>(bytes.size());
  Md5Of(bytes.data(), bytes.size(), f.md5);
  f.package = static_cast<uint32_t>(p - list.packages.begin());
  list.files.push_back(std::move(f));
  return true;
}

bool ListServerFolder(const std::string& folder, FileList& out, std::string& error) {
  namespace fs = std::filesystem;
  out = FileList();
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) {
    error = "cannot read " + folder;
    return false;
  }
  std::vector<fs::path> files;
  for (; it != end; it.increment(ec)) {
    if (ec) {
      error = "cannot read " + folder;
      return false;
    }
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // The walk's order is unspecified; sorting makes the file order, and with it the package
  // numbering, repeatable.
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    const std::string rel = fs::relative(p, folder).generic_string();
    std::string name = Utf8ToCodePage(rel, GE_CP_GBK);
    // Replacing after the conversion is sound because no GBK trail byte equals '/'. "ui/a.dds" is
    // listed as "ui\a.dds" in package "ui", "a.txt" in "base".
    std::replace(name.begin(), name.end(), '/', '\\');
    const size_t slash = rel.find('/');
    const std::string package = slash == std::string::npos ? "base" : Utf8ToCodePage(rel.substr(0, slash), GE_CP_GBK);
    std::ifstream in(p, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      error = "cannot read " + rel;
      return false;
    }
    if (!AddListFile(out, name, package, bytes)) {
      error = "cannot list " + rel;
      return false;
    }
  }
  return true;
}

bool WriteClientFiles(const FileList& list, const std::string& clientFolder, std::string& error) {
  const std::filesystem::path ndls = std::filesystem::path(clientFolder) / "ndls";
  if (!WriteBytesFile(ndls / "ndlsdownload" / kListFileName, EncodeFileList(list))) {
    error = "cannot write the file list";
    return false;
  }
  const std::string ini = std::string("[FileItem0]\r\nFileName=") + kListFileName + "\r\n";
  if (!WriteBytesFile(ndls / "NDLSFileList.ini", std::vector<uint8_t>(ini.begin(), ini.end()))) {
    error = "cannot write NDLSFileList.ini";
    return false;
  }
  return true;
}

}  // namespace ndls
