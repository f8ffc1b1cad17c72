/*
 * Tests reading zip members through GeZipMgr, the in-memory file functions that minizip uses
 * underneath, and GeStaticAllocator. Archives are made with minizip on disk and then handled as
 * bytes, which lets tests cut or damage them. A buffer is registered with the manager under a
 * name, and minizip opens that name through the memory functions. Instance() returns one shared
 * manager, so tests that register buffers there remove them again. Failures are forced by a
 * replaced nothrow array new and by a read function that fails inside a chosen range.
 */
#include <gtest/gtest.h>

#include <unzip.h>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>

#include "engine/fs/GeFileSourceArchive.h"
#include "engine/fs/GeZipMgr.h"
#include "tests/engine/fs/FsTestUtil.h"
#include "tools/vfs/VfsPacker.h"
#include "windows.h"

// Allocations of arrays without throwing fail while this is set (the other forms are untouched).
std::atomic<bool> g_failNothrowArrays{false};

// This replaces the operator for the whole test program. It forwards to the ordinary array form,
// so the usual delete[] still matches, and turns its exception into null because a nothrow form
// must not throw.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failNothrowArrays) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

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
  // Closing writes the central directory, so the file is a complete archive only after this call.
  zipClose(z, nullptr);
  return ReadBytes(path);
}

std::string BigText() {
  std::string s;
  // The text is 48890 bytes long: 30000 for "line " and the newlines, 18890 for the digits. That
  // makes six chunks, the last one partly filled.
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
  // ReadMember leaves no registered buffer behind; the failing calls in the next test are held to
  // the same rule.
  EXPECT_EQ(mgr->GetBufferCount(), 0u);
  ASSERT_TRUE(mgr->ReadMember(zip.data(), static_cast<int32_t>(zip.size()), "big.txt", out));
  EXPECT_EQ(out.str(), big);
  // The stream is not just filled but ready to be read from its start.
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
    // A cut archive may still succeed, but then it must deliver the complete text.
    if (mgr->ReadMember(cut.data(), static_cast<int32_t>(len), "a.txt", s)) {
      EXPECT_EQ(s.str(), "abc");
    }
  }
  // Damaged compressed bytes: the read fails (the CRC or the inflater notices).
  std::vector<uint8_t> bad = zip;
  // MakeZip passes no extra field, so the compressed data follows the name directly, at offset 35.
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
  // Other tests draw names from the same manager, so only the step between two names is checked,
  // not their values.
  EXPECT_EQ(std::stoul(second.substr(1)), std::stoul(first.substr(1)) + 1);
  EXPECT_EQ(mgr->RegisterBuffer(nullptr, 3), "");
  EXPECT_EQ(mgr->RegisterBuffer(data, 0), "");
  // A name that is in use is refused with an empty string, and so is an empty name.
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
  // Each row starts where the one before ended, the first at 4. Seeking to 100 succeeds but stops
  // at the size, 10. The unknown origin 7 gives -1 and leaves the position alone.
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
  // The functions also accept a null stream and answer with their failure value.
  EXPECT_EQ(f.zread_file(nullptr, nullptr, buf, 1), 0u);
  EXPECT_EQ(f.ztell_file(nullptr, nullptr), -1);
  EXPECT_EQ(f.zseek_file(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(f.zclose_file(nullptr, nullptr), -1);
  mgr->RemoveBuffer(name);
}

TEST(FsStaticAllocator, RoundsAndPacksRegions) {
  GeStaticAllocator alloc;
  EXPECT_EQ(alloc.Allocate(0), nullptr);
  EXPECT_EQ(alloc.GetRegionCount(), 0u);
  auto* a = static_cast<uint8_t*>(alloc.Allocate(5));
  auto* b = static_cast<uint8_t*>(alloc.Allocate(5));
  ASSERT_NE(a, nullptr);
  // Five bytes are rounded up to eight, so two requests add up to the total of 16.
  EXPECT_EQ(b - a, 8);
  EXPECT_EQ(alloc.GetTotal(), 16u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 65536, 0u);  // a region starts on the allocation granularity
  std::memset(a, 0xAB, 16);  // committed and writable
  EXPECT_EQ(alloc.GetRegionCount(), 1u);
  auto* big = static_cast<uint8_t*>(alloc.Allocate(200000));  // larger than the region's rest
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(alloc.GetRegionCount(), 2u);
  EXPECT_EQ(big[0], 0);
  big[199999] = 1;
  auto* c = static_cast<uint8_t*>(alloc.Allocate(8));  // the first region still has room
  // The region that was passed over for the big request is tried again, and its next free byte is
  // at 8 + 8 = 16.
  EXPECT_EQ(c, a + 16);
  EXPECT_EQ(alloc.GetRegionCount(), 2u);
  c[7] = 1;
  // Pages past what was handed out are reserved but not committed.
  DWORD old = 0;
  // Changing protection works only on committed pages, so failure here shows that this address was
  // merely reserved.
  EXPECT_FALSE(VirtualProtect(a + 8192, 1, PAGE_READWRITE, &old));
}

TEST(FsZip, GeneratedNamesWrapAfter2147483645) {
  // The counter is the manager's own; a probe sets it.
  struct NameProbe : GeZipMgr {
    void SetCounter(int32_t value) { m_nameCounter = value; }
  };
  struct Case {
    // The counter is raised before use, so 41 gives "*42". After 2147483645 it starts again at 1,
    // two short of the int32_t maximum, so the increment cannot overflow.
    int32_t before;
    const char* name;
  } cases[] = {{0, "*1"}, {41, "*42"}, {2147483644, "*2147483645"}, {2147483645, "*1"}};
  const char data[] = "xyz";
  for (const Case& c : cases) {
    // A manager of its own for each case leaves the shared one's counter untouched.
    NameProbe probe;
    probe.SetCounter(c.before);
    const std::string name = probe.RegisterBuffer(data, 3);
    EXPECT_EQ(name, c.name) << c.before;
    EXPECT_TRUE(probe.RemoveBuffer(name));
  }
}

// Reads that fail over [g_zipFailFrom, g_zipFailTo) of the registered buffer.
long g_zipFailFrom = -1, g_zipFailTo = -1;
// Holds the original functions. The failing reader calls through this table, so it must be filled
// before that reader runs.
zlib_filefunc_def g_zipMemoryFuncs;

uLong ZCALLBACK ZipReadFailingInWindow(voidpf opaque, voidpf stream, void* buf, uLong size) {
  const long at = g_zipMemoryFuncs.ztell_file(opaque, stream);
  // True when the bytes [at, at + size) overlap the window. With both limits at -1 the first
  // comparison fails for every position from 0 up, so all reads pass.
  if (at < g_zipFailTo && at + static_cast<long>(size) > g_zipFailFrom) return 0;
  return g_zipMemoryFuncs.zread_file(opaque, stream, buf, size);
}

// Compares four bytes in little-endian order and gives the size when nothing matches, which the
// caller checks for.
size_t FindSignature(const std::vector<uint8_t>& bytes, uint32_t signature) {
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if ((uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24) ==
        signature)
      return i;
  return bytes.size();
}

TEST(FsZip, ReadCurrentMemberPrintsEachFailure) {
  const std::string body = BigText();
  const std::vector<uint8_t> good = MakeZip({{"a.txt", body}});
  const size_t central = FindSignature(good, 0x02014b50u);
  ASSERT_LT(central, good.size());
  // Bytes 26 and 27 hold the name length, 28 and 29 the extra field's length, low byte first. With
  // "a.txt" and no extra field the data starts at 30 + 5 = 35.
  const size_t dataStart = 30 + good[26] + (good[27] << 8) + good[28] + (good[29] << 8);
  std::vector<uint8_t> badCrc = good;  // the CRC of both headers, so only the final check fails
  badCrc[14] ^= 0xFF;
  badCrc[central + 16] ^= 0xFF;

  enum class Fault { NoMemory, CentralDirectory, MemberData, Crc };
  struct Case {
    Fault fault;
    int result;
    const char* printed;
  } cases[] = {
      {Fault::NoMemory, -104, "Error allocating memory\n"},
      {Fault::CentralDirectory, UNZ_ERRNO, "error -1 with zipfile in unzGetCurrentFileInfo\n"},
      {Fault::MemberData, UNZ_ERRNO, "error -1 with zipfile in unzReadCurrentFile\n"},
      {Fault::Crc, UNZ_CRCERROR, "error -105 with zipfile in unzCloseCurrentFile\n"},
  };
  GeZipMgr* mgr = GeZipMgr::Instance();
  ZipMemoryFunctions(&g_zipMemoryFuncs);
  for (const Case& c : cases) {
    const std::vector<uint8_t>& bytes = c.fault == Fault::Crc ? badCrc : good;
    const std::string name = mgr->AddBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), "faulty");
    // Only the copy gets the failing reader. Put into g_zipMemoryFuncs itself, that reader would
    // call itself without end.
    zlib_filefunc_def funcs = g_zipMemoryFuncs;
    funcs.zread_file = ZipReadFailingInWindow;
    // Opening and locating the member need the directory, so the window stays closed until both
    // are done.
    g_zipFailFrom = g_zipFailTo = -1;
    unzFile zip = unzOpen2(name.c_str(), &funcs);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(unzLocateFile(zip, "a.txt", 2), UNZ_OK);
    if (c.fault == Fault::CentralDirectory) {
      // From the central directory to the end of the file, so the member's file info can no longer
      // be read.
      g_zipFailFrom = static_cast<long>(central);
      g_zipFailTo = static_cast<long>(bytes.size());
    } else if (c.fault == Fault::MemberData) {
      // The local header before dataStart remains readable, so opening the member works and the
      // first read of its data fails.
      g_zipFailFrom = static_cast<long>(dataStart);
      g_zipFailTo = static_cast<long>(central);
    }
    std::stringstream out;
    testing::internal::CaptureStdout();
    // Set just around the call under test, so that other nothrow allocations are not affected.
    g_failNothrowArrays = c.fault == Fault::NoMemory;
    const int result = mgr->ReadCurrentMember(zip, out);
    g_failNothrowArrays = false;
    // Pushes buffered output out before the captured text is fetched.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(result, c.result) << c.printed;
    if (c.fault == Fault::Crc) {
      EXPECT_EQ(out.str(), body);  // what was read stays in the stream
    }
    unzClose(zip);
    // Every pass registers the name "faulty", and AddBuffer refuses a name in use, so it must be
    // freed here, after the zip has been closed.
    mgr->RemoveBuffer(name);
  }
  // Through ReadMember a CRC mismatch is a failure.
  std::stringstream s;
  // Captured only to keep the expected error message out of the test output.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(mgr->ReadMember(badCrc.data(), static_cast<int32_t>(badCrc.size()), "a.txt", s));
  testing::internal::GetCapturedStdout();
}

// Reads that need a block buffer and cannot have one give 0, without throwing.
TEST(FsNoMemory, ArchiveReadsWithoutBlockBuffersGiveZero) {
  vfs::VfsPacker p;
  const auto bytes = MakeBytes(40000, false);
  p.Add("c.bin", bytes, true);
  const auto image = p.Build();
  GeFileSourceArchive src("m");
  ASSERT_TRUE(src.OpenArchiveMemory(image.data(), image.size(), "m.vfs"));
  std::unique_ptr<GeFile> f(src.Open("m/c.bin", 0));
  ASSERT_NE(f, nullptr);
  uint8_t out[16];
  // The file is opened before allocations start to fail, so the failure falls on the read.
  g_failNothrowArrays = true;
  const uint32_t got = f->Read(out, sizeof out);
  g_failNothrowArrays = false;
  EXPECT_EQ(got, 0u);
  // The failed read moved nothing, so the next one starts at 0 again and shows that the file
  // recovers once memory is available.
  EXPECT_EQ(f->Tell(), 0u);
  EXPECT_EQ(f->Read(out, sizeof out), sizeof out);
  EXPECT_EQ(std::memcmp(out, bytes.data(), sizeof out), 0);
}

}  // namespace
