/*
 * Reads downloaded files through the glue and checks which reads reach the library. Small reads
 * load whole blocks of 32768 bytes and are then served from a cache, while block-sized and
 * whole-file reads go directly to the caller's buffer. The remaining tests cover the limits of
 * Seek, which files may be opened, and the mounting of the download store as a file source.
 */
#include <gtest/gtest.h>

#include "NdlsGlueFixture.h"
#include "engine/fs/GeFileSourceArchive.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using ndlstest::GlueTest;

// The shifted index makes runs of 256 bytes differ, so data from a wrong offset or block shows up:
// byte 1 is 7, byte 257 is 6.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7) ^ (i >> 8));
  return v;
}

class StoreFileTest : public GlueTest {
protected:
  // The base set-up comes first because it creates the window and the glue that InitGlue uses.
  void SetUp() override {
    GlueTest::SetUp();
    bytes = Pattern(40000);
    lib().AddFile("data\\big.bin", bytes, true);
    lib().AddFile("data\\half.bin", Pattern(100), false);
    InitGlue();
  }
  // Opens the file under another spelling than the library's and takes ownership of the returned
  // pointer.
  std::unique_ptr<GeFile> OpenBig() { return std::unique_ptr<GeFile>(glue->OpenFile("Data/Big.bin", 0)); }
  std::vector<uint8_t> bytes;
};

TEST_F(StoreFileTest, SmallReadsGoThroughWholeBlocks) {
  auto f = OpenBig();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetSize(), 40000u);
  EXPECT_EQ(f->GetSource(), nullptr);
  EXPECT_EQ(f->GetCreationTime(), 0u);
  // Ten bytes from 32760 cross the block edge: 8 come from block 0 and 2 from block 1.
  ASSERT_EQ(f->Seek(0, 32760), 0);
  uint8_t out[10];
  ASSERT_EQ(f->Read(out, 10), 10u);
  EXPECT_TRUE(std::equal(out, out + 10, bytes.begin() + 32760));
  ASSERT_EQ(lib().reads.size(), 2u);  // blocks 0 and 1, the last one short as the file ends
  EXPECT_EQ(lib().reads[0].offset, 0u);
  EXPECT_EQ(lib().reads[0].length, 32768u);
  EXPECT_EQ(lib().reads[1].offset, 32768u);
  EXPECT_EQ(lib().reads[1].length, 40000u - 32768u);
  EXPECT_EQ(f->Tell(), 32770u);
  // Further small reads in block 1 are served from the cache.
  EXPECT_EQ(f->ReadUInt32(), static_cast<uint32_t>(bytes[32770] | bytes[32771] << 8 | bytes[32772] << 16 |
                                                   static_cast<uint32_t>(bytes[32773]) << 24));
  EXPECT_EQ(lib().reads.size(), 2u);
}

TEST_F(StoreFileTest, LargeAndWholeReadsGoStraightToTheDestination) {
  auto f = OpenBig();
  std::vector<uint8_t> out(40000);
  ASSERT_EQ(f->Read(out.data(), 40000), 40000u);  // the whole file
  EXPECT_EQ(out, bytes);
  ASSERT_EQ(f->Seek(0, 100), 0);
  // A full block length goes directly to the destination even from the unaligned offset 100, so
  // the library sees 100 and not 0.
  ASSERT_EQ(f->Read(out.data(), 32768), 32768u);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 32768, bytes.begin() + 100));
  ASSERT_EQ(lib().reads.size(), 2u);
  EXPECT_EQ(lib().reads[1].offset, 100u);
  EXPECT_EQ(lib().reads[1].length, 32768u);
  // Past the end: refused, nothing read.
  ASSERT_EQ(f->Seek(0, 39999), 0);
  // Two bytes from 39999 would end at 40001. The read is refused as a whole, without giving the
  // one byte that exists, and the position stays.
  EXPECT_EQ(f->Read(out.data(), 2), 0u);
  EXPECT_EQ(f->Tell(), 39999u);
  EXPECT_EQ(f->Read(nullptr, 1), 0u);
  EXPECT_EQ(f->Read(out.data(), 0), 0u);
  EXPECT_EQ(f->Write(out.data(), 1), 0u);
}

TEST_F(StoreFileTest, ShortLibraryReadsGiveNothingAndCacheNothing) {
  auto f = OpenBig();
  lib().readShortBy = 1;
  uint8_t out[10];
  // The fill value reveals any byte copied to the caller by a read that then fails.
  std::fill(out, out + 10, 0xEE);
  ASSERT_EQ(f->Seek(0, 32760), 0);
  EXPECT_EQ(f->Read(out, 10), 0u);  // the library delivers a block short
  EXPECT_TRUE(std::all_of(out, out + 10, [](uint8_t b) { return b == 0xEE; }));
  EXPECT_EQ(f->Tell(), 32760u);
  std::vector<uint8_t> big(40000);
  // This is 8 + 100 = 108 bytes, again across both blocks.
  EXPECT_EQ(f->Read(big.data(), 32768 - 32760 + 100), 0u);
  lib().readShortBy = 0;
  const size_t before = lib().reads.size();
  ASSERT_EQ(f->Seek(0, 32770), 0);
  ASSERT_EQ(f->Read(out, 4), 4u);  // block 1 is loaded again: the short one was not kept
  EXPECT_EQ(lib().reads.size(), before + 1);
  EXPECT_TRUE(std::equal(out, out + 4, bytes.begin() + 32770));
}

// Origin 0 counts from the start, 1 from the current position and 2 backwards from the end, so
// offset 10 gives 39990. The end itself, 40000, is a valid position. A refused seek, including one
// with the unknown origin 3, leaves the position unchanged.
TEST_F(StoreFileTest, SeekStaysWithinTheFile) {
  struct Case {
    uint32_t from;
    int origin;
    int32_t offset;
    int result;
    uint32_t to;
  } cases[] = {
      {0, 0, 40000, 0, 40000}, {0, 0, 40001, -1, 0},    {0, 0, -1, -1, 0},       {100, 1, -100, 0, 0},
      {100, 1, -101, -1, 100}, {100, 1, 39900, 0, 40000}, {100, 1, 39901, -1, 100}, {5, 2, 10, 0, 39990},
      {5, 2, 40000, 0, 0},     {5, 2, 40001, -1, 5},    {5, 2, -1, -1, 5},       {5, 3, 0, -1, 5},
  };
  auto f = OpenBig();
  for (const auto& c : cases) {
    ASSERT_EQ(f->Seek(0, static_cast<int32_t>(c.from)), 0);
    EXPECT_EQ(f->Seek(c.origin, c.offset), c.result) << c.origin << " " << c.offset;
    EXPECT_EQ(f->Tell(), c.to) << c.origin << " " << c.offset;
  }
}

TEST_F(StoreFileTest, OnlyWholeKnownFilesOpen) {
  EXPECT_TRUE(OpenBig());
  EXPECT_EQ(glue->OpenFile("data/big.bin", 2), nullptr);  // writing
  EXPECT_EQ(glue->OpenFile("data/half.bin", 0), nullptr);  // incomplete
  EXPECT_EQ(glue->OpenFile("data/none.bin", 0), nullptr);  // unknown
  uint32_t size = 0;
  // The size is known for an incomplete file too, although it cannot be opened.
  EXPECT_TRUE(glue->GetFileSize("DATA\\HALF.BIN", size));
  EXPECT_EQ(size, 100u);
  EXPECT_FALSE(glue->GetFileSize("data/none.bin", size));
  GeFileSourceNdls source;
  EXPECT_TRUE(source.Exists("data/big.bin"));
  EXPECT_FALSE(source.Exists("data/half.bin"));
  EXPECT_FALSE(source.IsWritable("data/big.bin"));
  std::unique_ptr<GeFile> viaSource(source.Open("data/big.bin", 0));
  EXPECT_TRUE(viaSource);
  // The source object was not told of the release, yet its answers change with the glue. The file
  // opened through it stays alive until the test ends.
  glue->Release();
  EXPECT_FALSE(source.Exists("data/big.bin"));
  EXPECT_EQ(glue->OpenFile("data/big.bin", 0), nullptr);
}

}  // namespace

namespace {

TEST(NdlsFileSource, MountingPutsTheDownloadStoreOnLevelZero) {
  TempDir dir;  // no archives here: only the store and the working folder are mounted
  GeFileSystem fs;
  // Must come before mounting, which asks the installed factory for the store.
  InstallNdlsFileSource();
  MountVfsArchives(&fs);
  ASSERT_EQ(fs.GetSourceCount(GeFileSystem::kNdlsLevel), 1u);
  EXPECT_NE(dynamic_cast<GeFileSourceNdls*>(fs.GetSource(GeFileSystem::kNdlsLevel, 0)), nullptr);
  // The factory is static and would outlive this test, so it is removed for later file systems.
  GeFileSystem::SetNdlsSourceFactory(nullptr);
}

}  // namespace
