/*
 * Checks the binary writer and reader against real files in a temporary folder that is also the
 * working directory, so the tests can open plain relative names. A test either writes through the
 * writer and compares the raw bytes on disk, or puts raw bytes on disk and reads them back. Range
 * failures are seen through a log hook that collects lines in one process-wide list, so a test
 * that counts lines needs the list emptied first. Most cases pin the byte layout or what remains
 * of the output and the position after a failed read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/fs/UBinaryWriter.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/engine/fs/FsTestUtil.h"

namespace {

// The log hook is a plain function without a context argument, so the lines it collects live in a
// static that both the hook and the tests reach through here.
std::vector<std::string>& BinaryLogLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureBinaryLog(const char* channel, int32_t level, const char* text) {
  BinaryLogLines().push_back(std::string(channel) + "|" + std::to_string(level) + "|" + text);
}
// Channel, level and text joined the way CaptureBinaryLog joins them. It is compared as a whole,
// so a change of wording or level in the reader has to be repeated here.
const std::string kOutOfRange = "UBinaryReader|300|ReadArray is out of range!!! Read data fail!!!";

using ByteList = std::vector<uint8_t>;

// Works in a fresh folder that the process file system reads loose files from. Both classes
// are engine objects: the engine allocator runs, as it does once the engine has started.
class UBinaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Static, because Startup is given its address and runs once per process: the allocator has to
    // outlive each fixture object.
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    ASSERT_TRUE(started);
    // Once per process: other tests of this program may have put sources of their own on
    // the directory level already.
    static const bool directory = GeFileSystem::Instance()->AddDirectory();
    ASSERT_TRUE(directory);
    // The list keeps its lines from one test to the next, so it is emptied before the hook goes
    // in.
    BinaryLogLines().clear();
    SetLogHook(CaptureBinaryLog);
  }
  void TearDown() override { SetLogHook(nullptr); }

  // Closes the writer before reading the file back, so the comparison sees the finished file. The
  // name given to Open is relative and m_folder is the working directory, hence both name the same
  // file.
  ByteList Written(void (*write)(UBinaryWriter&)) {
    UBinaryWriterPtr w = new UBinaryWriter;
    EXPECT_TRUE(w->Open("out.bin"));
    write(*w);
    w->Close();
    return ReadBytes(m_folder / "out.bin");
  }
  UBinaryReaderPtr Reader(const ByteList& bytes) {
    WriteBytes(m_folder / "in.bin", bytes);
    UBinaryReaderPtr r = new UBinaryReader;
    EXPECT_TRUE(r->Open("in.bin"));
    return r;
  }

  // The order of these two members matters: m_cd is initialised from m_folder, and being declared
  // later it is destroyed first, before the folder object goes.
  TempFolder m_folder;
  ScopedChdir m_cd{m_folder.Path()};
};

// Each case gives the exact bytes expected. A string is a 32-bit length followed by its characters
// without a terminator, so "abc" takes 7 bytes, and a bool takes a full 4 bytes.
TEST_F(UBinaryTest, WritersEncodeLittleEndian) {
  const struct {
    const char* what;
    void (*write)(UBinaryWriter&);
    ByteList bytes;
  } cases[] = {
      {"string", [](UBinaryWriter& w) { EXPECT_EQ(w.WriteString("abc"), 1); }, {3, 0, 0, 0, 'a', 'b', 'c'}},
      {"empty string", [](UBinaryWriter& w) { EXPECT_EQ(w.WriteString(""), 1); }, {0, 0, 0, 0}},
      {"3x32", [](UBinaryWriter& w) { w.Write3x32(1, 0x02030405, 0xFFFFFFFF); },
       {1, 0, 0, 0, 5, 4, 3, 2, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"2x32", [](UBinaryWriter& w) { w.Write2x32(7, 0x01020304); }, {7, 0, 0, 0, 4, 3, 2, 1}},
      {"bools", [](UBinaryWriter& w) { w.WriteBool(true), w.WriteBool(false); }, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"64", [](UBinaryWriter& w) { w.Write64(0x0102030405060708ull); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"32", [](UBinaryWriter& w) { w.Write32(int32_t{-2}), w.Write32(uint32_t{0x80000000u}), w.Write32(1.0f); },
       {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0, 0, 0x80, 0x3F}},
      {"16 and 8",
       [](UBinaryWriter& w) {
         // The explicit types choose the overloads. Nothing is padded: 2 + 2 + 1 + 1 gives 6
         // bytes, with -2 stored as 0xFFFE, low byte first.
         w.Write16(int16_t{-2}), w.Write16(uint16_t{0x1234}), w.Write8(uint8_t{0xAB}), w.Write8(int8_t{-1});
       },
       {0xFE, 0xFF, 0x34, 0x12, 0xAB, 0xFF}},
      {"bytes and seek",
       [](UBinaryWriter& w) {
         EXPECT_EQ(w.WriteBytes("wxyz", 4), 1);
         EXPECT_EQ(w.WriteBytes("", 0), 0);
         // Seek takes the origin first and answers 0 on success. 'A' replaces the 'w' at offset 0,
         // then origin 2 with offset -1 lands on the last byte, where 'Z' replaces 'z'.
         EXPECT_EQ(w.Seek(0, 0), 0);
         w.Write8(uint8_t{'A'});
         EXPECT_EQ(w.Seek(2, -1), 0);
         w.Write8(uint8_t{'Z'});
       },
       {'A', 'x', 'y', 'Z'}},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.what;
}

TEST_F(UBinaryTest, WriterOpenTruncatesAndRefusesNamesOutsideTheFolder) {
  WriteText(m_folder / "old.bin", "previous content");
  UBinaryWriterPtr w = new UBinaryWriter;
  ASSERT_TRUE(w->Open("OLD.bin"));  // matched without regard to case, emptied
  EXPECT_EQ(w->GetSize(), 0);
  EXPECT_EQ(w->Write32(uint32_t{5}), 1);
  w->Close();
  EXPECT_EQ(ReadBytes(m_folder / "old.bin"), (ByteList{5, 0, 0, 0}));
  EXPECT_EQ(w->Write32(uint32_t{5}), 0);  // closed

  // A missing parent folder, names that climb out, drive letters and the empty name. The third
  // goes down one level and up two, so it would end beside the folder, not in it. A refused Open
  // leaves the writer closed, and writes then return 0.
  for (const char* bad : {"missing/folder/x.bin", "../escape.bin", "a\\..\\..\\up.bin", "c:x.bin", "d:\\x.bin", ""}) {
    EXPECT_FALSE(w->Open(bad)) << bad;
    EXPECT_FALSE(w->IsOpen());
    EXPECT_EQ(w->WriteBool(true), 0);
  }
  EXPECT_FALSE(w->Open(nullptr));
  EXPECT_FALSE(std::filesystem::exists(m_folder.Path() + "/../escape.bin"));
  // A leading separator names the working folder's root, as everywhere in the file layer.
  ASSERT_TRUE(w->Open("/Rooted.bin"));
  w->Close();
  // Opened as "Rooted.bin" but looked up in lower case: on a case-sensitive disk this passes only
  // if a new file is created under its lower-case name.
  EXPECT_TRUE(std::filesystem::exists(m_folder.Path() + "/rooted.bin"));
}

TEST_F(UBinaryTest, RoundTripOfEveryReader) {
  UBinaryWriterPtr w = new UBinaryWriter;
  ASSERT_TRUE(w->Open("round.bin"));
  w->WriteString("abc");
  w->WriteString("");
  w->WriteBool(true);
  w->Write32(uint32_t{2});
  w->Write32(1.5f);
  w->WriteBytes("xyz", 3);
  w->Close();

  UBinaryReaderPtr r = new UBinaryReader;
  ASSERT_TRUE(r->Open("round.bin"));
  // 26 bytes: "abc" with its length, the bare length of the empty string, the bool, the integer 2,
  // the float and three raw bytes.
  EXPECT_EQ(r->GetSize(), 7 + 4 + 4 + 4 + 4 + 3);
  std::string text = "keep";
  r->ReadString(text);
  EXPECT_EQ(text, "abc");
  r->ReadString(text);  // the empty string leaves the output as it was
  EXPECT_EQ(text, "abc");
  bool flag = false;
  r->ReadBool(flag);
  EXPECT_TRUE(flag);
  r->ReadBool(flag);  // a stored 2 is true
  EXPECT_TRUE(flag);
  float f = 0;
  ASSERT_EQ(r->ReadArray(&f, 1), &f);
  EXPECT_EQ(f, 1.5f);
  char raw[3] = {};
  EXPECT_TRUE(r->ReadBytes(3, raw));
  EXPECT_EQ(std::string(raw, 3), "xyz");
  EXPECT_EQ(r->GetPosition(), static_cast<uint32_t>(r->GetSize()));
  EXPECT_TRUE(BinaryLogLines().empty());
  // At the end every read fails, logs and changes nothing.
  r->ReadBool(flag);
  // The flag was true before this read, so a failed ReadBool stores false.
  EXPECT_FALSE(flag);
  EXPECT_FALSE(r->ReadBytes(1, raw));
  EXPECT_EQ(BinaryLogLines().size(), 2u);
}

TEST_F(UBinaryTest, AShortReadFailsOnceAndLeavesThePosition) {
  ByteList bytes = {9, 9, 9, 9, 9};  // 5 bytes, then 11 more
  for (uint8_t i = 0; i < 11; ++i) bytes.push_back(i);
  UBinaryReaderPtr r = Reader(bytes);
  uint32_t skip = 0;
  // Reads of 4 and 1 bytes move the position to 5, so the array reads below start at an offset
  // that is not a multiple of four. 11 bytes remain: three integers need 12 and fail, two need 8
  // and end at 13.
  ASSERT_NE(r->ReadArray(&skip, 1), nullptr);
  uint8_t pad = 0;
  ASSERT_TRUE(r->ReadBytes(1, &pad));
  uint32_t three[3] = {1, 2, 3};
  EXPECT_EQ(r->ReadArray(three, 3), nullptr);
  EXPECT_EQ(three[0], 1u);  // nothing copied
  EXPECT_EQ(r->GetPosition(), 5u);
  EXPECT_EQ(BinaryLogLines(), std::vector<std::string>{kOutOfRange});
  uint32_t two[2] = {};
  ASSERT_EQ(r->ReadArray(two, 2), two);
  EXPECT_EQ(two[0], 0x03020100u);
  EXPECT_EQ(two[1], 0x07060504u);
  // Counts whose byte size passes 32 bits are refused, not wrapped.
  EXPECT_EQ(r->ReadArray(two, 0x40000001u), nullptr);
  EXPECT_EQ(r->GetPosition(), 13u);
}

TEST_F(UBinaryTest, StringLengthsBeyondTheFileAreRefusedBeforeAllocating) {
  const struct {
    ByteList bytes;
    std::string result;
    size_t logLines;
    // A refused text leaves the position at 4, because its length has already been consumed. It
    // stays at 0 when the length itself cannot be read.
    uint32_t position;
  } cases[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}, "keep", 1, 4},  // 4 GB claimed
      {{4, 0, 0, 0, 'a', 'b', 'c'}, "keep", 1, 4},             // one byte short
      {{3, 0, 0, 0, 'a', 'b', 'c'}, "abc", 0, 7},              // exactly what is left
      {{3, 0, 0}, "keep", 1, 0},                               // not even a length
      {{0, 0, 0, 0}, "keep", 0, 4},
  };
  for (const auto& c : cases) {
    BinaryLogLines().clear();
    UBinaryReaderPtr r = Reader(c.bytes);
    std::string out = "keep";
    r->ReadString(out);
    EXPECT_EQ(out, c.result);
    EXPECT_EQ(BinaryLogLines().size(), c.logLines);
    EXPECT_EQ(r->GetPosition(), c.position);
  }
}

TEST_F(UBinaryTest, EveryTruncationOfARecordReadsSafely) {
  UBinaryWriterPtr w = new UBinaryWriter;
  ASSERT_TRUE(w->Open("record.bin"));
  w->Write32(int32_t{-7});
  w->WriteString("\xD6\xD0\xCE\xC4 name");
  w->WriteBool(true);
  w->Write32(2.5f);
  w->Close();
  const ByteList full = ReadBytes(m_folder / "record.bin");
  // The record has 25 bytes: 4 for the id, 4 + 9 for the name, 4 for the flag and 4 for the value.
  // Each prefix from 0 to 25 bytes is tried.
  for (size_t n = 0; n <= full.size(); ++n) {
    SCOPED_TRACE(n);
    BinaryLogLines().clear();
    WriteBytes(m_folder / "in.bin", ByteList(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
    UBinaryReaderPtr r = new UBinaryReader;
    // A file of zero bytes counts as a failed Open.
    EXPECT_EQ(r->Open("in.bin"), n != 0);
    int32_t id = 0;
    std::string name;
    bool flag = false;
    float value = 0;
    // The reads go on after a failure. With n = 16 the name is refused with 8 of its 9 bytes left,
    // and the flag and value are then taken from those text bytes: meaningless, but within the
    // file.
    r->ReadArray(&id, 1);
    r->ReadString(name);
    r->ReadBool(flag);
    r->ReadArray(&value, 1);
    if (n == full.size()) {
      EXPECT_EQ(id, -7);
      EXPECT_EQ(name, "\xD6\xD0\xCE\xC4 name");
      EXPECT_TRUE(flag);
      EXPECT_EQ(value, 2.5f);
      EXPECT_TRUE(BinaryLogLines().empty());
    } else {
      EXPECT_FALSE(BinaryLogLines().empty());
    }
    EXPECT_LE(r->GetPosition(), n);
  }
}

TEST_F(UBinaryTest, MissingFilesLeaveAnEmptyReader) {
  UBinaryReaderPtr r = Reader({1, 0, 0, 0});
  // A failed Open on a reader that held a file drops the old content and position, yet keeps the
  // new name.
  EXPECT_FALSE(r->Open("no-such-file.bin"));
  EXPECT_EQ(r->GetFileName(), "no-such-file.bin");
  EXPECT_EQ(r->GetSize(), 0);
  EXPECT_EQ(r->GetPosition(), 0u);
  uint32_t v = 5;
  EXPECT_EQ(r->ReadArray(&v, 1), nullptr);
  EXPECT_EQ(v, 5u);
  EXPECT_EQ(BinaryLogLines(), std::vector<std::string>{kOutOfRange});
  EXPECT_FALSE(r->Open(nullptr));
}

}  // namespace
