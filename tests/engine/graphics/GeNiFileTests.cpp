/*
 * Checks that the scene library's file calls reach the game file system once the hooks are
 * installed. A source that keeps files in memory is added once for the suite and plays the
 * archive; tests put bytes in its map under lower-case names with forward slashes, then open them
 * through NiFile or load them as a NIF stream. The hooks go in after the engine has started and
 * come out before it stops. Saving is checked against a real file on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeNiFile.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "tests/support/NifEngineFixture.h"

namespace {

// A read-only source of files held in memory, standing for an archive.
class InMemoryNiFile : public GeFile {
public:
  explicit InMemoryNiFile(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  uint32_t GetSize() override { return uint32_t(m_bytes.size()); }
  uint32_t GetCreationTime() override { return 0; }
  uint32_t GetModificationTime() override { return 0; }
  uint32_t Tell() override { return m_at; }
  GeFileSource* GetSource() override { return nullptr; }
  // Origin 0 counts from the start, 1 from the current position and any other value from the end.
  // The sum is done in 64 bits so that it cannot wrap. A target outside 0 to the size returns -1
  // and leaves the position alone; the size itself is allowed, so with 10 bytes a seek to 10 works
  // and one to 11 fails.
  int Seek(int origin, int32_t offset) override {
    const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(m_at) : int64_t(m_bytes.size());
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(m_bytes.size())) return -1;
    m_at = uint32_t(target);
    return 0;
  }
  // Reads all or nothing: at position 8 of 10, a request for 4 bytes returns 0, not 2, and the
  // position stays at 8. Widening the sum to 64 bits keeps a huge length from wrapping below the
  // size.
  uint32_t Read(void* buffer, uint32_t length) override {
    if (uint64_t(m_at) + length > m_bytes.size()) return 0;
    std::memcpy(buffer, m_bytes.data() + m_at, length);
    m_at += length;
    return length;
  }
  uint32_t Write(const void*, uint32_t) override { return 0; }

private:
  std::vector<uint8_t> m_bytes;
  uint32_t m_at = 0;
};

class MemorySource : public GeFileSource {
public:
  std::map<std::string, std::vector<uint8_t>> files;
  bool IsWritable(const std::string&) override { return false; }
  bool Exists(const std::string& name) override { return files.count(name) != 0; }
  // Mode 0 is the one mode that opens. Each call returns a new file with its own copy of the bytes
  // and its own position, so replacing a map entry does not disturb a file already open.
  GeFile* Open(const std::string& name, int mode) override {
    auto it = files.find(name);
    return (mode == 0 && it != files.end()) ? new InMemoryNiFile(it->second) : nullptr;
  }
  void OnFileClosed() override {}
  void FindFiles(std::vector<std::string>&, const std::string&) override {}
  bool GetFullPath(const std::string&, std::string&) override { return false; }
  void ListFiles(std::vector<std::string>&, const std::string&, const std::string&, bool) override {}
};

class GeNiFileTest : public niftest::NifEngineTest {
protected:
  static void SetUpTestSuite() {
    auto source = std::make_unique<MemorySource>();
    // The raw pointer is taken before the move below empties the unique_ptr; from then on the file
    // system owns the source and the tests borrow it.
    s_source = source.get();
    GeFileSystem::Instance()->AddSource(2, std::move(source));
  }
  void SetUp() override {
    NifEngineTest::SetUp();
    GeNiFile::InstallHooks();
  }
  void TearDown() override {
    NiFile::SetCreateHook(nullptr);
    NiFile::SetAccessHook(nullptr);
    NifEngineTest::TearDown();
  }
  static MemorySource* s_source;
};
MemorySource* GeNiFileTest::s_source = nullptr;

TEST_F(GeNiFileTest, ArchiveFileOpensForReadingWithItsSize) {
  s_source->files["models/box.bin"] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The name has capitals and a backslash while the map key has neither, so the path is converted
  // on its way to the source.
  EXPECT_TRUE(NiFile::Access("Models\\Box.bin", NiFile::READ_ONLY));
  std::unique_ptr<NiFile> file(NiFile::Create("Models\\Box.bin", NiFile::READ_ONLY, 32768));
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->IsGood());
  EXPECT_EQ(file->GetFileSize(), 10u);
  uint8_t bytes[4] = {};
  EXPECT_EQ(file->BinaryRead(bytes, 4, nullptr, 0), 4u);
  EXPECT_EQ(bytes[3], 4);
  EXPECT_EQ(file->GetPosition(), 4u);
  // Writes never reach any storage.
  EXPECT_EQ(file->BinaryWrite(bytes, 4, nullptr, 0), 0u);

  std::unique_ptr<NiFile> missing(NiFile::Create("models/none.bin", NiFile::READ_ONLY, 32768));
  // Create returns an object even for a missing file, so a caller has to ask IsGood instead of
  // testing the pointer for null.
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->IsGood());
  EXPECT_EQ(missing->GetFileSize(), 0u);
  EXPECT_EQ(missing->BinaryRead(bytes, 1, nullptr, 0), 0u);
  EXPECT_FALSE(NiFile::Access("models/none.bin", NiFile::READ_ONLY));
}

TEST_F(GeNiFileTest, SeeksFollowTheOriginAndIgnoreOthers) {
  s_source->files["seek.bin"] = {0, 1, 2, 3, 4, 5, 6, 7};
  std::unique_ptr<NiFile> file(NiFile::Create("seek.bin", NiFile::READ_ONLY, 0));
  file->Seek(2, NiFile::ms_iSeekSet);
  EXPECT_EQ(file->GetPosition(), 2u);
  file->Seek(3, NiFile::ms_iSeekCur);
  EXPECT_EQ(file->GetPosition(), 5u);
  file->Seek(-1, NiFile::ms_iSeekEnd);
  EXPECT_EQ(file->GetPosition(), 7u);
  // The second argument is the origin, and 7 is none of the three constants. The position stays at
  // 7, where the end seek left it (8 - 1), instead of moving by 1.
  file->Seek(1, 7);
  EXPECT_EQ(file->GetPosition(), 7u);
  file->SeekRelative(-4);
  EXPECT_EQ(file->GetPosition(), 3u);
}

TEST_F(GeNiFileTest, SwappedReadsReverseEachValue) {
  s_source->files["be.bin"] = {0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D};
  std::unique_ptr<NiFile> file(NiFile::Create("be.bin", NiFile::READ_ONLY, 0));
  file->SetEndianSwap(true);
  uint32_t values[2] = {};
  ASSERT_TRUE(file->ReadValues(values, 2));
  // A little-endian read of 01 02 03 04 gives 0x04030201, and the swap turns it into 0x01020304.
  // The swap works within each value, so the two values keep their places.
  EXPECT_EQ(values[0], 0x01020304u);
  EXPECT_EQ(values[1], 0x0A0B0C0Du);
  EXPECT_EQ(file->BinaryWrite(values, 8, nullptr, 0), 0u);
}

TEST_F(GeNiFileTest, SavingWritesADiskFileEvenForAnArchiveName) {
  char pattern[] = "/tmp/genifileXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/saved.nif";
  NiPointer<NiIntegerExtraData> value = new NiIntegerExtraData(12345);
  {
    NiNifStream out;
    out.InsertObject(value);
    ASSERT_TRUE(out.Save(path.c_str()));
  }
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The same bytes in the archive load through the game file system.
  std::vector<uint8_t> bytes(size_t(st.st_size));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  s_source->files["effects/value.nif"] = bytes;
  NiNifStream in;
  ASSERT_TRUE(in.Load("Effects\\Value.nif")) << in.GetLastErrorMessage();
  EXPECT_TRUE(value->IsEqual(in.GetObjectAt(0)));
  // A cut copy in the archive is refused as corrupt, whatever the cut.
  for (size_t cut : {size_t(1), size_t(5), bytes.size() / 2}) {
    s_source->files["effects/cut.nif"] = std::vector<uint8_t>(bytes.begin(), bytes.end() - long(cut));
    NiNifStream cutIn;
    EXPECT_FALSE(cutIn.Load("effects/cut.nif")) << cut;
    EXPECT_EQ(cutIn.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << cut;
  }
  EXPECT_FALSE(in.Load("effects/absent.nif"));
  EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CANNOT_OPEN));
  std::filesystem::remove_all(pattern);
}

}  // namespace
