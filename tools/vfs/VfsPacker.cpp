#include "tools/vfs/VfsPacker.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/fs/GeFileSystem.h"
#include "engine/fs/VfsFormat.h"
#include "engine/util/GeCodePage.h"

namespace vfs {
namespace {

void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  PutU32(b, v);
  out.insert(out.end(), b, b + 4);
}

struct Block {
  uint32_t offset, csize, usize;
};

// Compresses data into blocks of kBlockSize; false when a block does not fit in one.
bool CompressBlocks(const std::vector<uint8_t>& data, std::vector<std::vector<uint8_t>>& blocks) {
  for (size_t pos = 0; pos < data.size(); pos += kBlockSize) {
    const size_t n = std::min<size_t>(kBlockSize, data.size() - pos);
    uLongf cap = compressBound(n);
    std::vector<uint8_t> out(cap);
    if (compress2(out.data(), &cap, data.data() + pos, n, Z_BEST_COMPRESSION) != Z_OK) return false;
    if (cap > kBlockSize) return false;
    out.resize(cap);
    blocks.push_back(std::move(out));
  }
  return true;
}

}  // namespace

void VfsPacker::Add(const std::string& name, std::vector<uint8_t> data, bool compress) {
  PackEntry e;
  e.name = name;
  NormalizeFileName(e.name);
  e.data = std::move(data);
  e.compress = compress;
  m_entries.push_back(std::move(e));
}

void VfsPacker::AddUnused() {
  PackEntry e;
  e.inUse = false;
  m_entries.push_back(std::move(e));
}

bool VfsPacker::AddFolder(const std::string& folder, bool compress) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) return false;
  std::vector<fs::path> files;
  for (; it != end; it.increment(ec)) {
    if (ec) return false;
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Names on disk are UTF-8; the game's names are GBK.
    Add(Utf8ToCodePage(fs::relative(p, folder).generic_string(), GE_CP_GBK), std::move(data), compress);
  }
  return true;
}

std::vector<uint8_t> VfsPacker::Build() const {
  std::vector<uint8_t> out(kHeaderSize, 0);
  std::vector<Block> blockTable;
  std::string names;
  std::vector<uint8_t> entryTable;

  for (const PackEntry& e : m_entries) {
    uint32_t f[kEntryFieldCount] = {};
    if (e.inUse) {
      std::vector<std::vector<uint8_t>> blocks;
      const bool compressed = e.compress && CompressBlocks(e.data, blocks);
      f[kFlags] = kFlagInUse | (compressed ? kFlagCompressed : 0);
      f[kDataOffset] = static_cast<uint32_t>(out.size());
      f[kSize] = static_cast<uint32_t>(e.data.size());
      if (compressed) {
        f[kFirstBlock] = static_cast<uint32_t>(blockTable.size());
        f[kBlockCountField] = static_cast<uint32_t>(blocks.size());
        uint32_t stored = 0;
        size_t pos = 0;
        for (const auto& b : blocks) {
          const uint32_t usize = static_cast<uint32_t>(std::min<size_t>(kBlockSize, e.data.size() - pos));
          blockTable.push_back({static_cast<uint32_t>(out.size()), static_cast<uint32_t>(b.size()), usize});
          out.insert(out.end(), b.begin(), b.end());
          stored += static_cast<uint32_t>(b.size());
          pos += usize;
        }
        f[kStoredSize] = stored;
      } else {
        out.insert(out.end(), e.data.begin(), e.data.end());
        f[kStoredSize] = static_cast<uint32_t>(e.data.size());
      }
      f[kNameLength] = static_cast<uint32_t>(e.name.size());
      f[kNameOffset] = static_cast<uint32_t>(names.size());
      names += e.name;
      names += '\0';
    }
    for (uint32_t v : f) AppendU32(entryTable, v);
  }

  const uint32_t dirOffset = static_cast<uint32_t>(out.size());
  for (const Block& b : blockTable) {
    AppendU32(out, b.offset);
    AppendU32(out, b.csize);
    AppendU32(out, b.usize);
  }
  out.insert(out.end(), names.begin(), names.end());
  Scramble(entryTable.data(), entryTable.size(), kEntryTableKey);
  out.insert(out.end(), entryTable.begin(), entryTable.end());

  uint8_t* h = out.data();
  h[0] = 'V';
  h[1] = 'F';
  h[2] = 'S';
  h[3] = 0;
  PutU32(h + kHdrVersion, kVersion);
  PutU32(h + kHdrEntryCount, static_cast<uint32_t>(m_entries.size()));
  PutU32(h + kHdrBlockCount, static_cast<uint32_t>(blockTable.size()));
  PutU32(h + kHdrBlockTableSize, static_cast<uint32_t>(blockTable.size() * kBlockRecordSize));
  PutU32(h + kHdrNameTableSize, static_cast<uint32_t>(names.size()));
  PutU32(h + kHdrDirectoryOffset, dirOffset);
  Scramble(h, kHeaderSize, kHeaderKey);
  return out;
}

bool VfsPacker::WriteFile(const std::string& path) const {
  const std::vector<uint8_t> bytes = Build();
  if (bytes.size() > 0xFFFFFFFFull) return false;  // offsets are 32-bit
  const std::string temp = path + ".tmp";
  bool written = false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.close();
      written = !out.fail();
    }
  }
  std::error_code ec;
  if (written) std::filesystem::rename(temp, path, ec);
  if (!written || ec) {
    std::filesystem::remove(temp, ec);  // nothing is left behind
    return false;
  }
  return true;
}

}  // namespace vfs
