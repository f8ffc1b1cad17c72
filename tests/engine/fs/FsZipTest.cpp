#include <gtest/gtest.h>

#include <unzip.h>
#include <zip.h>

#include <cstring>
#include <sstream>

#include "engine/fs/GeZipMgr.h"
#include "tests/engine/fs/FsTestUtil.h"

namespace {

// A zip archive made by minizip in a temporary file, returned as bytes.
std::vector<uint8_t> MakeZip(const std::vector<std::pair<std::string, std::string>>& members) {
  TempFolder tmp;
  const std::string path = tmp / "a.zip";
  zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, body] : members) {
    zip_fileinfo info{};
    zipOpenNewFileInZip(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(z, body.data(), static_cast<unsigned>(body.size()));
    zipCloseFileInZip(z);
  }
  zipClose(z, nullptr);
  return ReadBytes(path);
}

std::string BigText() {
  std::string s;
  for (int i = 0; i < 5000; ++i) s += "line " + std::to_string(i) + "\n";  // several 8192-byte chunks
  return s;
}

TEST(FsZip, ReadsMembersFromMemory) {
  const std::string big = BigText();
  const auto zip = MakeZip({{"Items/Table.txt", "hello"}, {"big.txt", big}});
  GeZipMgr* mgr = GeZipMgr::Instance();
  std::stringstream out;
  out << "stale";
  ASSERT_TRUE(mgr->ReadMember(zip.data(), static_cast<int32_t>(zip.size()), "items/table.TXT", out));
  EXPECT_EQ(out.str(), "hello");  // names compared without case; the stream was reset
  EXPECT_EQ(mgr->GetBufferCount(), 0u);
  ASSERT_TRUE(mgr->ReadMember(zip.data(), static_cast<int32_t>(zip.size()), "big.txt", out));
  EXPECT_EQ(out.str(), big);
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, "line 0");
}

TEST(FsZip, FailuresGiveFalse) {
  const auto zip = MakeZip({{"a.txt", "abc"}});
  GeZipMgr* mgr = GeZipMgr::Instance();
  std::stringstream out;
  EXPECT_FALSE(mgr->ReadMember(zip.data(), static_cast<int32_t>(zip.size()), "b.txt", out));
  EXPECT_FALSE(mgr->ReadMember(nullptr, 10, "a.txt", out));
  EXPECT_FALSE(mgr->ReadMember(zip.data(), 0, "a.txt", out));
  EXPECT_FALSE(mgr->ReadMember(zip.data(), -5, "a.txt", out));
  // Every truncation of the archive is refused or read whole, never overread.
  for (size_t len = 1; len < zip.size(); ++len) {
    std::vector<uint8_t> cut(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(len));
    std::stringstream s;
    if (mgr->ReadMember(cut.data(), static_cast<int32_t>(len), "a.txt", s)) {
      EXPECT_EQ(s.str(), "abc");
    }
  }
  // Damaged compressed bytes: the read fails (the CRC or the inflater notices).
  std::vector<uint8_t> bad = zip;
  const size_t body = 30 + 5;  // local header + name "a.txt"
  for (size_t i = body; i < body + 4 && i < bad.size(); ++i) bad[i] ^= 0xA5;
  std::stringstream s;
  EXPECT_FALSE(mgr->ReadMember(bad.data(), static_cast<int32_t>(bad.size()), "a.txt", s));
  EXPECT_EQ(mgr->GetBufferCount(), 0u);
}

TEST(FsZip, BufferRegistry) {
  GeZipMgr* mgr = GeZipMgr::Instance();
  const char data[] = "xyz";
  const std::string first = mgr->RegisterBuffer(data, 3);
  const std::string second = mgr->RegisterBuffer(data, 3);
  ASSERT_EQ(first[0], '*');
  EXPECT_EQ(std::stoul(second.substr(1)), std::stoul(first.substr(1)) + 1);
  EXPECT_EQ(mgr->RegisterBuffer(nullptr, 3), "");
  EXPECT_EQ(mgr->RegisterBuffer(data, 0), "");
  EXPECT_EQ(mgr->AddBuffer(data, 3, first), "");  // already registered
  EXPECT_EQ(mgr->AddBuffer(data, 3, ""), "");
  EXPECT_EQ(mgr->AddBuffer(data, 3, "named"), "named");
  EXPECT_EQ(mgr->FindBuffer("named").size, 3);
  const GeZipBuffer none = mgr->FindBuffer("missing");
  EXPECT_EQ(none.data, nullptr);
  EXPECT_EQ(none.size, 0);
  EXPECT_TRUE(mgr->RemoveBuffer(first));
  EXPECT_TRUE(mgr->RemoveBuffer(second));
  EXPECT_TRUE(mgr->RemoveBuffer("named"));
  EXPECT_FALSE(mgr->RemoveBuffer("named"));
}

TEST(FsZip, MemoryFileFunctions) {
  GeZipMgr* mgr = GeZipMgr::Instance();
  const char data[] = "0123456789";
  const std::string name = mgr->AddBuffer(data, 10, "mem");
  zlib_filefunc_def f;
  ZipMemoryFunctions(&f);
  EXPECT_EQ(f.zopen_file(nullptr, "nothing", 0), nullptr);
  voidpf s = f.zopen_file(nullptr, name.c_str(), 0);
  ASSERT_NE(s, nullptr);
  char buf[16] = {};
  EXPECT_EQ(f.zread_file(nullptr, s, buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(f.ztell_file(nullptr, s), 4);
  EXPECT_EQ(f.zwrite_file(nullptr, s, "x", 1), 0u);
  struct Seek { uLong offset; int origin; long result; long position; };
  const Seek seeks[] = {
      {3, ZLIB_FILEFUNC_SEEK_SET, 0, 3}, {2, ZLIB_FILEFUNC_SEEK_CUR, 0, 5}, {0, ZLIB_FILEFUNC_SEEK_END, 0, 10},
      {100, ZLIB_FILEFUNC_SEEK_SET, 0, 10}, {1, 7, -1, 10},
  };
  for (const Seek& k : seeks) {
    EXPECT_EQ(f.zseek_file(nullptr, s, k.offset, k.origin), k.result);
    EXPECT_EQ(f.ztell_file(nullptr, s), k.position);
  }
  EXPECT_EQ(f.zread_file(nullptr, s, buf, 4), 0u);  // at the end
  f.zseek_file(nullptr, s, 8, ZLIB_FILEFUNC_SEEK_SET);
  EXPECT_EQ(f.zread_file(nullptr, s, buf, 16), 2u);  // cut to what is left
  EXPECT_EQ(f.zerror_file(nullptr, s), -1);
  EXPECT_EQ(f.zclose_file(nullptr, s), 0);
  EXPECT_EQ(f.zread_file(nullptr, nullptr, buf, 1), 0u);
  EXPECT_EQ(f.ztell_file(nullptr, nullptr), -1);
  EXPECT_EQ(f.zseek_file(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(f.zclose_file(nullptr, nullptr), -1);
  mgr->RemoveBuffer(name);
}

TEST(FsStaticAllocator, RoundsAndPacksRegions) {
  GeStaticAllocator alloc;
  auto* a = static_cast<uint8_t*>(alloc.Allocate(5));
  auto* b = static_cast<uint8_t*>(alloc.Allocate(5));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b - a, 8);
  EXPECT_EQ(alloc.GetTotal(), 16u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
  std::memset(a, 0xAB, 16);  // committed and writable
  EXPECT_EQ(alloc.GetRegionCount(), 1u);
  auto* big = static_cast<uint8_t*>(alloc.Allocate(200000));  // larger than the region's rest
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(alloc.GetRegionCount(), 2u);
  big[199999] = 1;
  auto* c = static_cast<uint8_t*>(alloc.Allocate(8));  // the first region still has room
  EXPECT_EQ(c, a + 16);
  EXPECT_EQ(alloc.GetRegionCount(), 2u);
}

}  // namespace
