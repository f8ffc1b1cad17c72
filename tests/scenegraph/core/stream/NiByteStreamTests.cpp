/*
 * Exercises the byte layer below the scene files: swapping byte groups, streams in memory, files
 * on disk and the editing of paths. Memory and file streams share reading and writing calls that
 * return the number of bytes moved, so the tests compare these counts and the positions with the
 * data delivered. The file tests work in a fresh folder each and judge the buffering by the size
 * on disk after each step. The path tests edit character arrays owned by the caller.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/stream/NiPath.h"
#include "tests/support/NifEngineFixture.h"

namespace {

using niftest::NifEngineTest;

// The group sizes repeat until the byte count is used up: 12 bytes with sizes 2 and 4 are taken as
// 2, 4, 2, 4, so bytes 2 to 5 come out as 5, 4, 3, 2.
TEST(NiBinaryStreamSwap, ComponentGroupsAreSwappedInTurn) {
  uint8_t bytes[12];
  for (int i = 0; i < 12; ++i) bytes[i] = uint8_t(i);
  const uint32_t sizes[] = {2, 4};
  NiBinaryStream::SwapBytes(bytes, 12, sizes, 2);
  const uint8_t expected[12] = {1, 0, 5, 4, 3, 2, 7, 6, 11, 10, 9, 8};
  EXPECT_EQ(0, std::memcmp(bytes, expected, 12));

  uint8_t one[3] = {1, 2, 3};
  const uint32_t size1 = 1;
  NiBinaryStream::SwapBytes(one, 3, &size1, 1);
  EXPECT_EQ(one[0], 1);
  EXPECT_EQ(one[2], 3);

  uint8_t eight[16];
  for (int i = 0; i < 16; ++i) eight[i] = uint8_t(i);
  NiBinaryStream::SwapEightByteValues(eight, 2);
  EXPECT_EQ(eight[0], 7);
  EXPECT_EQ(eight[7], 0);
  EXPECT_EQ(eight[8], 15);

  // A group that does not fit the byte count never swaps past it.
  uint8_t shortBuf[5] = {0, 1, 2, 3, 4};
  const uint32_t four = 4;
  NiBinaryStream::SwapBytes(shortBuf, 3, &four, 1);
  EXPECT_EQ(shortBuf[0], 0);
  EXPECT_EQ(shortBuf[3], 3);
}

class MemoryStreamTest : public NifEngineTest {};

// The capacity includes the terminator, and the result counts bytes taken from the stream, not
// characters stored. With capacity 10, carriage return and line feed are consumed but not kept: 4
// taken, 2 stored. With capacity 3 the line ending stays for the next read.
TEST_F(MemoryStreamTest, ReadLineStopsAtLineFeedAndCapacity) {
  const char data[] = {'a', 'b', '\r', '\n', 'c', 'd'};
  struct Case {
    uint32_t capacity;
    const char* stored;
    uint32_t consumed;
  } cases[] = {{10, "ab", 4}, {2, "a", 1}, {3, "ab", 2}};
  for (const Case& c : cases) {
    NiMemoryStream s(data, sizeof data);
    char line[16];
    EXPECT_EQ(s.ReadLine(line, c.capacity), c.consumed) << c.capacity;
    EXPECT_STREQ(line, c.stored) << c.capacity;
    EXPECT_EQ(s.GetPosition(), c.consumed);
  }
  // Capacity 1 has room for the terminator alone, so the text becomes empty and the position
  // stays.
  NiMemoryStream s(data, sizeof data);
  char line[4] = "xyz";
  EXPECT_EQ(s.ReadLine(line, 1), 0u);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(s.GetPosition(), 0u);
}

TEST_F(MemoryStreamTest, WritableStreamGrowsAndHandsOverItsBuffer) {
  // The arguments act as capacity, bytes to write and bytes still free. 1500 bytes with 1024 free
  // are covered by doubling to 2048; 5000 are not, so the capacity becomes exactly that. At 64 MiB
  // a small write adds 32 MiB instead of doubling.
  EXPECT_EQ(NiMemoryStreamGrowth(1024, 1500, 1024), 2048u);
  EXPECT_EQ(NiMemoryStreamGrowth(1024, 5000, 1024), 5000u);
  EXPECT_EQ(NiMemoryStreamGrowth(64u << 20, 100, 0), (64u << 20) + (32u << 20));
  EXPECT_EQ(NiMemoryStreamGrowth(64u << 20, 40u << 20, 0), (128u << 20));

  std::vector<uint8_t> big(5000, 0x5A);
  NiMemoryStream grow;
  EXPECT_EQ(grow.GetCapacity(), 1024u);
  EXPECT_EQ(grow.Write(big.data(), 1500), 1500u);
  EXPECT_EQ(grow.GetCapacity(), 2048u);
  NiMemoryStream exact;
  EXPECT_EQ(exact.Write(big.data(), 5000), 5000u);
  EXPECT_EQ(exact.GetCapacity(), 5000u);

  // Overwriting earlier bytes does not move the end.
  exact.SeekRelative(-4000);
  // The position is now 5000 - 4000 = 1000, so the word covers bytes 1000 to 1003, low byte 0x44
  // first on a little-endian host.
  const uint32_t word = 0x11223344;
  EXPECT_TRUE(exact.WriteValue(word));
  EXPECT_EQ(exact.GetSize(), 5000u);
  char* taken = static_cast<char*>(exact.TakeBuffer());
  EXPECT_EQ(uint8_t(taken[1000]), 0x44);
  EXPECT_EQ(uint8_t(taken[4999]), 0x5A);
  NiMemFree(taken);
}

// A refused seek leaves the position alone instead of clamping it. From 6, a read of 4 delivers
// the last 2 bytes, and the next one returns 0.
TEST_F(MemoryStreamTest, ReadOnlyStreamRefusesWritesAndBadSeeks) {
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  NiMemoryStream s(data, sizeof data);
  EXPECT_EQ(s.Write(data, 4), 0u);
  s.SeekRelative(-1);
  EXPECT_EQ(s.GetPosition(), 0u);
  s.SeekRelative(8);  // the end is not a valid target
  EXPECT_EQ(s.GetPosition(), 0u);
  s.SeekRelative(6);
  uint8_t out[4] = {};
  EXPECT_EQ(s.BinaryRead(out, 4, nullptr, 0), 2u);
  EXPECT_EQ(out[1], 8);
  EXPECT_EQ(s.BinaryRead(out, 4, nullptr, 0), 0u);
  uint64_t left = 99;
  EXPECT_TRUE(s.GetBytesLeft(left));
  EXPECT_EQ(left, 0u);
}

// With swapping on, 0x01020304 is stored high byte first on a little-endian host, and a second
// swapped stream turns it back.
TEST_F(MemoryStreamTest, SwappedStreamReadsAndWritesOtherByteOrder) {
  NiMemoryStream out;
  out.SetEndianSwap(true);
  const uint32_t values[2] = {0x01020304, 0x0A0B0C0D};
  EXPECT_TRUE(out.WriteValues(values, 2));
  EXPECT_EQ(values[0], 0x01020304u);  // the caller's data stay untouched
  const uint8_t* bytes = static_cast<const uint8_t*>(out.GetBuffer());
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[3], 0x04);

  NiMemoryStream in(out.GetBuffer(), out.GetSize());
  in.SetEndianSwap(true);
  uint32_t back[2] = {};
  EXPECT_TRUE(in.ReadValues(back, 2));
  EXPECT_EQ(back[1], 0x0A0B0C0Du);
}

// ---- files ------------------------------------------------------------------------------------

class FileTest : public NifEngineTest {
protected:
  void SetUp() override {
    NifEngineTest::SetUp();
    // mkdtemp writes the folder's final name over the X characters, so the pattern has to be a
    // writable array.
    char pattern[] = "/tmp/nifstreamXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(m_dir);
    NifEngineTest::TearDown();
  }
  std::string Path(const char* name) const { return m_dir + "/" + name; }
  // Uses the C library, so that NiFile's reads are checked against bytes it did not write itself.
  void WriteDisk(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(Path(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Gives -1 for a missing file, which keeps it apart from an empty one. Bytes still in a NiFile
  // buffer do not count.
  long DiskSize(const char* name) const {
    struct stat st {};
    return stat(Path(name).c_str(), &st) == 0 ? long(st.st_size) : -1;
  }
  // The i / 251 term breaks the 256-byte period of i * 7. Byte 0 is 0 but byte 32768 is 130, so a
  // buffer delivered twice or out of turn cannot match.
  static std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 7 + i / 251);
    return v;
  }
  std::string m_dir;
};

TEST_F(FileTest, ShortFileReadsWhatItHas) {
  WriteDisk("four.bin", {1, 2, 3, 4});
  std::unique_ptr<NiFile> f(NiFile::Create(Path("four.bin").c_str(), NiFile::READ_ONLY, 32768));
  ASSERT_TRUE(f && f->IsGood());
  uint8_t buf[10] = {};
  EXPECT_EQ(f->BinaryRead(buf, 10, nullptr, 0), 4u);
  EXPECT_EQ(f->BinaryRead(buf, 10, nullptr, 0), 0u);
  EXPECT_EQ(f->GetFileSize(), 4u);
  EXPECT_EQ(f->GetPosition(), 4u);
}

// Create returns an object even when the file cannot be opened, so callers have to ask IsGood.
// Reads then give 0 and seeks leave the position at 0.
TEST_F(FileTest, MissingFileIsNotGoodAndTransfersNothing) {
  std::unique_ptr<NiFile> f(NiFile::Create(Path("none.bin").c_str(), NiFile::READ_ONLY, 32768));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->IsGood());
  uint8_t b = 0;
  EXPECT_EQ(f->Read(&b, 1), 0u);
  f->Seek(0, NiFile::ms_iSeekEnd);
  EXPECT_EQ(f->GetPosition(), 0u);
  EXPECT_FALSE(NiFile::Access(Path("none.bin").c_str(), NiFile::READ_ONLY));
}

TEST_F(FileTest, ReadsAroundTheBufferDeliverTheFileInOrder) {
  const std::vector<uint8_t> data = Pattern(100000);
  WriteDisk("big.bin", data);
  // Exactly the buffer size, one more than it, then small reads across the refills.
  for (uint32_t first : {32768u, 32769u, 3u}) {
    std::unique_ptr<NiFile> f(NiFile::Create(Path("big.bin").c_str(), NiFile::READ_ONLY, 32768));
    std::vector<uint8_t> got(data.size());
    uint32_t at = f->Read(got.data(), first);
    EXPECT_EQ(at, first);
    // Starting from 3, the reads of 1000 reach 32003, and the next one spans the end of the first
    // 32768-byte buffer. A read of 0 has to break the loop, which would otherwise never end.
    while (at < data.size()) {
      const uint32_t n = f->Read(got.data() + at, 1000);
      if (n == 0) break;
      at += n;
    }
    EXPECT_EQ(at, data.size());
    EXPECT_EQ(got, data) << first;
  }
}

TEST_F(FileTest, SeeksInsideAndOutsideTheReadBuffer) {
  const std::vector<uint8_t> data = Pattern(100000);
  WriteDisk("seek.bin", data);
  std::unique_ptr<NiFile> f(NiFile::Create(Path("seek.bin").c_str(), NiFile::READ_ONLY, 32768));
  uint8_t b[16];
  ASSERT_EQ(f->BinaryRead(b, 4, nullptr, 0), 4u);
  ASSERT_EQ(f->BinaryRead(b, 16, nullptr, 0), 16u);
  f->SeekRelative(-10);  // back inside the buffer
  EXPECT_EQ(f->GetPosition(), 10u);
  ASSERT_EQ(f->BinaryRead(b, 1, nullptr, 0), 1u);
  EXPECT_EQ(b[0], data[10]);
  f->SeekRelative(40000);  // past the buffered data
  EXPECT_EQ(f->GetPosition(), 40011u);
  ASSERT_EQ(f->BinaryRead(b, 1, nullptr, 0), 1u);
  EXPECT_EQ(b[0], data[40011]);
  f->Seek(-1, NiFile::ms_iSeekEnd);
  ASSERT_EQ(f->BinaryRead(b, 4, nullptr, 0), 1u);
  EXPECT_EQ(b[0], data.back());
}

// A full buffer waits until more data arrive, so 32768 bytes leave the disk file empty. Of 40000,
// the first 32768 go out and 7232 wait. Of 70000, the 37232 left after one buffer are more than a
// buffer holds, and everything reaches the disk at once.
TEST_F(FileTest, WritesFillTheBufferBeforeTheDisk) {
  const std::vector<uint8_t> data = Pattern(70000);
  struct Case {
    uint32_t first;
    long onDiskAfterFirst;
  } cases[] = {{32768, 0}, {40000, 32768}, {70000, 70000}};
  for (const Case& c : cases) {
    {
      // Opening for writing empties the file left by the previous case. The size check after 40000
      // bytes depends on it, as 32769 bytes were there before.
      std::unique_ptr<NiFile> f(NiFile::Create(Path("out.bin").c_str(), NiFile::WRITE_ONLY, 32768));
      ASSERT_TRUE(f->IsGood());
      EXPECT_EQ(f->Write(data.data(), c.first), c.first);
      EXPECT_EQ(DiskSize("out.bin"), c.onDiskAfterFirst) << c.first;
      if (c.first == 32768) {
        // The next write flushes the full buffer first.
        EXPECT_EQ(f->Write(data.data() + c.first, 1), 1u);
        EXPECT_EQ(DiskSize("out.bin"), 32768);
      }
    }
    const long expected = c.first == 32768 ? 32769 : long(c.first);
    EXPECT_EQ(DiskSize("out.bin"), expected);
  }
}

// /dev/full can be opened but fails writes for lack of space, so the error appears only at the
// flush. From then on the file stays unusable.
TEST_F(FileTest, FailedFlushClosesTheFile) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  std::unique_ptr<NiFile> f(NiFile::Create("/dev/full", NiFile::WRITE_ONLY, 16));
  ASSERT_TRUE(f->IsGood());
  const uint8_t bytes[32] = {};
  EXPECT_EQ(f->Write(bytes, 16), 16u);  // fills the buffer only
  EXPECT_EQ(f->Write(bytes, 1), 0u);    // the flush fails
  EXPECT_FALSE(f->IsGood());
  EXPECT_EQ(f->Write(bytes, 1), 0u);
  EXPECT_FALSE(f->Flush());
}

TEST_F(FileTest, SwappedFileReadsReverseEachValue) {
  WriteDisk("be.bin", {0x01, 0x02, 0x03, 0x04, 0xA0, 0xB0, 0xC0, 0xD0});
  std::unique_ptr<NiFile> f(NiFile::Create(Path("be.bin").c_str(), NiFile::READ_ONLY, 32768));
  f->SetEndianSwap(true);
  uint32_t v[2] = {};
  ASSERT_TRUE(f->ReadValues(v, 2));
  EXPECT_EQ(v[0], 0x01020304u);
  EXPECT_EQ(v[1], 0xA0B0C0D0u);
}

// Opening with WRITE_ONLY empties a file, so Access has to answer without such an open. For a name
// not there yet the folder decides, and a folder itself does not pass as a readable file.
TEST_F(FileTest, AccessForWritingNeverEmptiesAFile) {
  WriteDisk("keep.bin", {9, 8, 7});
  EXPECT_TRUE(NiFile::Access(Path("keep.bin").c_str(), NiFile::WRITE_ONLY));
  EXPECT_TRUE(NiFile::Access(Path("keep.bin").c_str(), NiFile::APPEND_ONLY));
  EXPECT_EQ(DiskSize("keep.bin"), 3);
  // A new file in a writable folder can be written, and asking does not create it.
  EXPECT_TRUE(NiFile::Access(Path("new.bin").c_str(), NiFile::WRITE_ONLY));
  EXPECT_EQ(DiskSize("new.bin"), -1);
  EXPECT_FALSE(NiFile::Access(Path("nofolder/new.bin").c_str(), NiFile::WRITE_ONLY));
  EXPECT_TRUE(NiFile::Access(Path("keep.bin").c_str(), NiFile::READ_ONLY));
  EXPECT_FALSE(NiFile::Access(m_dir.c_str(), NiFile::READ_ONLY));
}

int g_hookCount = 0;
// Goes on to DefaultCreate, since calling Create here would enter this hook again.
NiFile* CountingCreate(const char* path, uint32_t mode, uint32_t size) {
  ++g_hookCount;
  return NiFile::DefaultCreate(path, mode, size);
}
bool NeverAccess(const char*, uint32_t) { return false; }

TEST_F(FileTest, HooksReplaceCreationAndAccessUntilReset) {
  WriteDisk("h.bin", {1});
  NiFile::SetCreateHook(&CountingCreate);
  NiFile::SetAccessHook(&NeverAccess);
  delete NiFile::Create(Path("h.bin").c_str(), NiFile::READ_ONLY, 16);
  EXPECT_EQ(g_hookCount, 1);
  EXPECT_FALSE(NiFile::Access(Path("h.bin").c_str(), NiFile::READ_ONLY));
  // The hooks are shared by the whole process and must be reset, or later tests would open files
  // through them.
  NiFile::SetCreateHook(nullptr);
  NiFile::SetAccessHook(nullptr);
  delete NiFile::Create(Path("h.bin").c_str(), NiFile::READ_ONLY, 16);
  EXPECT_EQ(g_hookCount, 1);
  EXPECT_TRUE(NiFile::Access(Path("h.bin").c_str(), NiFile::READ_ONLY));
}

TEST_F(FileTest, CreateDirectoryRecursiveMakesEveryLevel) {
  const std::string deep = m_dir + "\\a\\b\\c";
  EXPECT_TRUE(NiFile::CreateDirectoryRecursive(deep.c_str()));
  EXPECT_TRUE(NiFile::DirectoryExists((m_dir + "/a/b").c_str()));
  EXPECT_TRUE(NiFile::DirectoryExists((m_dir + "/a/b/c").c_str()));
  EXPECT_TRUE(NiFile::CreateDirectoryRecursive(deep.c_str()));
  EXPECT_FALSE(NiFile::CreateDirectoryRecursive(std::string(300, 'x').c_str()));
}

// ---- paths ------------------------------------------------------------------------------------

TEST(NiPathTest, StandardizeSeparators) {
  // The text is changed in place. Two or more leading separators become the pair that starts a
  // network path, later runs shrink to one backslash, and the return value tells whether anything
  // changed.
  struct Case {
    const char* in;
    const char* out;
    bool changed;
  } cases[] = {
      {"\\\\server\\share\\x", "\\\\server\\share\\x", false},
      {"//server//share", "\\\\server\\share", true},
      {"a//b\\\\c/d", "a\\b\\c\\d", true},
      {"\\\\\\a", "\\\\a", true},
      {"plain", "plain", false},
      // A GBK character whose trail byte is 0x5C stays whole.
      {"\xD5\x5C\\x", "\xD5\x5C\\x", false},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::strcpy(buf, c.in);
    EXPECT_EQ(NiPath::StandardizeSeparators(buf), c.changed) << c.in;
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

// A drive letter with a colon makes a path absolute even without a separator after it, but the
// digit in "1:x" is no drive. SkipRoot drops the server name of a network path and keeps the
// share.
TEST(NiPathTest, IsRelativeAndSkipRoot) {
  EXPECT_FALSE(NiPath::IsRelative("c:name"));
  EXPECT_FALSE(NiPath::IsRelative("C:\\x"));
  EXPECT_FALSE(NiPath::IsRelative("/abs"));
  EXPECT_TRUE(NiPath::IsRelative("\\"));
  EXPECT_TRUE(NiPath::IsRelative("a"));
  EXPECT_TRUE(NiPath::IsRelative("1:x"));
  EXPECT_STREQ(NiPath::SkipRoot("\\\\srv\\share\\x"), "share\\x");
  EXPECT_STREQ(NiPath::SkipRoot("\\a\\b"), "a\\b");
  EXPECT_STREQ(NiPath::SkipRoot("c:\\a"), "a");
  EXPECT_STREQ(NiPath::SkipRoot("a\\b"), "a\\b");
}

// Each ".." removes the part before it if there is one; a leading ".." stays. Forward slashes come
// out as backslashes, and a path that cancels itself out becomes empty.
TEST(NiPathTest, RemoveDotDotsAndCurrentDirs) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\b\\..\\c", "a\\c"},
      {"b\\..\\c", "c"},
      {"a/./b/../c", "a\\c"},
      {"c:\\x\\y\\..\\..\\z", "c:\\z"},
      {"..\\a\\b\\..", "..\\a"},
      {"a\\..", ""},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::strcpy(buf, c.in);
    NiPath::RemoveDotDots(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

// The result is the length without the terminator: "c:\base\y.nif" has 13 characters. A path that
// does not fit gives 0 and an empty string, never a shortened path.
TEST(NiPathTest, ConvertToAbsoluteFitsOrEmpties) {
  char out[64];
  EXPECT_EQ(NiPath::ConvertToAbsolute(out, sizeof out, "x\\..\\y.nif", "c:\\base"), 13u);
  EXPECT_STREQ(out, "c:\\base\\y.nif");
  EXPECT_EQ(NiPath::ConvertToAbsolute(out, sizeof out, "y.nif", "c:\\base\\"), 13u);
  char small[8] = "keep";
  EXPECT_EQ(NiPath::ConvertToAbsolute(small, sizeof small, "y.nif", "c:\\base"), 0u);
  EXPECT_STREQ(small, "");
  char inPlace[16] = "y.nif";
  EXPECT_EQ(NiPath::ConvertToAbsoluteInPlace(inPlace, sizeof inPlace, "c:\\dir"), 12u);
  EXPECT_STREQ(inPlace, "c:\\dir\\y.nif");
  char cwd[16] = "y.nif";
  const size_t n = NiPath::ConvertToAbsoluteFromCwd(cwd, 4);
  EXPECT_EQ(n, 0u);
  EXPECT_STREQ(cwd, "");
}

}  // namespace
