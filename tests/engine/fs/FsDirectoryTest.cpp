/*
 * Runs a directory-backed file source over a small tree of real files with mixed-case names,
 * written afresh for each fixture test. Most tests ask the source directly, using relative names
 * with forward slashes. Two change the working directory first and go through GeFileSystem, which
 * normalises names before a source sees them. Opened files come back as raw pointers owned by the
 * caller, so the tests wrap them at once.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "engine/fs/GeFileSourceDirectory.h"
#include "windows.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/engine/fs/FsTestUtil.h"

namespace {

class FsDirectory : public ::testing::Test {
protected:
  void SetUp() override {
    // Sixteen bytes laid out for the typed reads: 01 02 is 0x0201, 05 to 08 is 0x08070605, 00 00
    // 80 3F is 1.0f and FE FF FF FF is -2.
    WriteBytes(tmp / "Data/Config/Values.BIN",
               {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x00, 0x00, 0x80, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF});
    WriteBytes(tmp / "Data/big.bin", MakeBytes(2000, true));
    WriteBytes(tmp / "Data/Hundred.bin", MakeBytes(100, false));
    WriteText(tmp / "Data/UI/a.lua", "a");
    WriteText(tmp / "Data/UI/Sub/b.LUA", "b");
    WriteText(tmp / "Data/UI/.hidden/c.lua", "c");
    WriteText(tmp / "Data/UI/readme.txt", "r");
    std::filesystem::create_directories(tmp / "Data/EmptyFolder");
    source = std::make_unique<GeFileSourceDirectory>(tmp.Path() + "/");
  }
  std::unique_ptr<GeFile> Open(const char* name, int mode = 0) {
    return std::unique_ptr<GeFile>(source->Open(name, mode));
  }

  TempFolder tmp;
  // Declared after tmp, so it is destroyed before the folder object it was built from.
  std::unique_ptr<GeFileSourceDirectory> source;
};

TEST_F(FsDirectory, MixedCaseNamesOnDiskAreFoundFromNormalisedNames) {
  EXPECT_TRUE(source->Exists("data/config/values.bin"));
  EXPECT_FALSE(source->Exists("data/config"));       // a folder counts as absent
  EXPECT_FALSE(source->Exists("data/emptyfolder"));
  EXPECT_FALSE(source->Exists("data/config/none.bin"));
  EXPECT_FALSE(source->Exists("../x"));
  EXPECT_EQ(Open("data/config"), nullptr);
  EXPECT_EQ(Open("data/none.bin"), nullptr);
}

TEST_F(FsDirectory, NamesAreUsedAsGivenAndNeverLeaveTheRoot) {
  // Both files exist with different contents, so the text read back shows which name was used.
  // Because "x" is present, a null result for "/x" means refusal and not just a missing file.
  WriteText(tmp / "..x", "dots");
  WriteText(tmp / "x", "plain");
  struct Case {
    const char* name;
    const char* content;  // null: refused
  } cases[] = {
      {"..x", "dots"},  // not normalised again: "..x" is a name of its own
      {"x", "plain"},
      {"../x", nullptr},
      {"data/../../x", nullptr},
      {"/x", nullptr},
      {"c:/x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto f = Open(c.name);
    EXPECT_EQ(source->Exists(c.name), c.content != nullptr) << c.name;
    if (!c.content) {
      EXPECT_EQ(f, nullptr) << c.name;
      // Refused names must be told apart from missing ones: a legal name with no file yet counts
      // as writable, as WriteModesAndReadOnlyFiles checks.
      EXPECT_FALSE(source->IsWritable(c.name)) << c.name;
      continue;
    }
    ASSERT_NE(f, nullptr) << c.name;
    std::string text(f->GetSize(), '\0');
    ASSERT_EQ(f->Read(text.data(), static_cast<uint32_t>(text.size())), text.size());
    EXPECT_EQ(text, c.content);
  }
}

TEST_F(FsDirectory, ALooseFileWithoutTheArchiveAttributeIsNotFoundButOpens) {
  // AddDirectory takes no path and serves the working directory, so the change of folder has to
  // come first.
  ScopedChdir cd(tmp.Path());
  GeFileSystem fs;
  ASSERT_TRUE(fs.AddDirectory());
  // FILE_ATTRIBUTE_NORMAL stands for no other attributes, so setting it clears the archive bit.
  ASSERT_TRUE(SetFileAttributesA("Data\\UI\\a.lua", FILE_ATTRIBUTE_NORMAL));
  // This must be the first question about the name: GeFileSystem caches positive answers, and an
  // earlier true would be returned again.
  EXPECT_FALSE(fs.Exists("data/ui/a.lua"));
  std::unique_ptr<GeFile> f(fs.Open("data/ui/a.lua", 0));
  EXPECT_NE(f, nullptr);
  EXPECT_TRUE(fs.Exists("data/ui/readme.txt"));
}

TEST_F(FsDirectory, SmallReadsAreLittleEndianAndShortReadsGiveZero) {
  auto f = Open("data/config/values.bin");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetSize(), 16u);
  EXPECT_EQ(f->GetSource(), source.get());
  EXPECT_NE(f->GetModificationTime(), 0u);
  // Each read moves the position on: 2, 1, 1, 4 and 4 bytes bring it to 12, where the last four
  // bytes give -2.
  EXPECT_EQ(f->ReadUInt16(), 0x0201);
  EXPECT_EQ(f->ReadUInt8(), 0x03);
  EXPECT_EQ(f->ReadInt8(), 0x04);
  EXPECT_EQ(f->ReadUInt32(), 0x08070605u);
  EXPECT_EQ(f->ReadFloat(), 1.0f);
  EXPECT_EQ(f->Tell(), 12u);
  EXPECT_EQ(f->ReadInt32(), -2);
  EXPECT_EQ(f->ReadUInt32(), 0u);  // nothing left
  // The first argument is the origin: 0 start, 1 current position, 2 end. From 12 the 16-bit read
  // leaves 14, and -4 gives 10, where 80 3F reads as 0x3F80.
  f->Seek(0, 12);
  EXPECT_EQ(f->ReadInt16(), -2);
  f->Seek(1, -4);
  EXPECT_EQ(f->ReadUInt16(), 0x3F80);
  f->Seek(2, -1);
  EXPECT_EQ(f->ReadUInt16(), 0u);  // one byte left: a short small read gives 0
}

TEST_F(FsDirectory, ReadPastTheEndKeepsWhatWasThere) {
  auto f = Open("DATA/BIG.BIN");
  ASSERT_NE(f, nullptr);
  // The 0xEE filler shows how far the read wrote: bytes 0 to 1999 change and byte 2000 does not.
  std::vector<uint8_t> buf(3000, 0xEE);
  // A short read returns 0 although the 2000 available bytes were copied, so the result cannot be
  // used as a partial count.
  EXPECT_EQ(f->Read(buf.data(), 3000), 0u);
  const auto want = MakeBytes(2000, true);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), buf.begin()));
  EXPECT_EQ(buf[2000], 0xEE);

  auto h = Open("data/hundred.bin");
  ASSERT_NE(h, nullptr);
  h->Seek(2, 10);  // C library semantics: size plus offset
  EXPECT_EQ(h->Tell(), 110u);
  h->Seek(0, 40);
  uint8_t two[2];
  EXPECT_EQ(h->Read(two, 2), 2u);
  EXPECT_EQ(two[0], MakeBytes(100, false)[40]);
}

TEST_F(FsDirectory, WriteModesAndReadOnlyFiles) {
  {
    auto w = Open("data/new/Out.dat", 1);
    EXPECT_EQ(w, nullptr);  // the folder does not exist
  }
  std::filesystem::create_directories(tmp / "Data/new");
  {
    // The inner scope closes the file before its size is read back from disk.
    auto w = Open("data/new/Out.dat", 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Write("hello", 5), 5u);
    // A zero-length write also returns 0, so 0 alone does not prove that a write was refused.
    EXPECT_EQ(w->Write("", 0), 0u);
  }
  EXPECT_EQ(ReadBytes(tmp / "Data/new/out.dat").size(), 5u);  // new names are lower case
  {
    auto w = Open("data/new/out.dat", 1);  // writing empties the file first
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Write("xy", 2), 2u);
  }
  EXPECT_EQ(ReadBytes(tmp / "Data/new/out.dat").size(), 2u);

  const std::string ro = tmp / "Data/new/out.dat";
  ::chmod(ro.c_str(), 0444);
  EXPECT_FALSE(source->IsWritable("data/new/out.dat"));
  // A missing file counts as writable, since it could still be created.
  EXPECT_TRUE(source->IsWritable("data/new/missing.dat"));
  {
    auto w = Open("data/new/out.dat", 2);  // mode 2 clears read-only first
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Write("abc", 3), 3u);
  }
  // Mode 2 leaves the file writable after closing; the read-only state is not put back.
  EXPECT_TRUE(source->IsWritable("data/new/out.dat"));
  EXPECT_EQ(ReadBytes(ro).size(), 3u);
  auto r = Open("data/new/out.dat");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Write("z", 1), 0u);  // a stream opened for reading does not write
}

TEST_F(FsDirectory, ListFilesByPatternAndDepth) {
  std::vector<std::string> flat;
  source->ListFiles(flat, "Data\\UI", ".lua", false);
  EXPECT_EQ(flat, (std::vector<std::string>{"a.lua"}));

  std::vector<std::string> deep;
  source->ListFiles(deep, "data/ui/", ".lua", true);
  // The source promises no order, so the test sorts; GeFileSystem::ListFiles returns its list
  // sorted already.
  std::sort(deep.begin(), deep.end());
  // Case-insensitive suffix, lower-cased names, folders starting with '.' skipped.
  EXPECT_EQ(deep, (std::vector<std::string>{"a.lua", "sub/b.lua"}));

  // The empty suffix would match every name, so an empty result shows that the folder itself was
  // refused.
  std::vector<std::string> none;
  source->ListFiles(none, "../", "", true);
  EXPECT_TRUE(none.empty());
}

TEST_F(FsDirectory, FileSystemServesTheWorkingDirectory) {
  ScopedChdir cd(tmp.Path());
  GeFileSystem fs;
  ASSERT_TRUE(fs.AddDirectory());
  EXPECT_TRUE(fs.Exists(".\\Data\\UI\\A.LUA"));
  std::unique_ptr<GeFile> f(fs.Open("data\\ui\\sub\\b.lua", 0));
  ASSERT_NE(f, nullptr);
  char c = 0;
  EXPECT_EQ(f->Read(&c, 1), 1u);
  EXPECT_EQ(c, 'b');
  std::vector<std::string> list;
  // The pattern is a plain suffix: "lua" without the dot finds the same files as ".lua".
  fs.ListFiles(list, "data/ui", "lua", true);
  EXPECT_EQ(list, (std::vector<std::string>{"a.lua", "sub/b.lua"}));
}

TEST(FsFolders, ListFolderFilesAndSubfolders) {
  TempFolder tmp;
  WriteText(tmp / "Addons/Extra/one.vfs", "");
  WriteText(tmp / "Addons/Extra/two.VFS", "");
  WriteText(tmp / "Addons/Extra/note.txt", "");
  std::filesystem::create_directories(tmp / "Addons/Extra/dir.vfs");
  std::filesystem::create_directories(tmp / "Addons/More");
  std::vector<std::string> subs{"keep"};
  // The count covers only the folders added by this call: "keep" was there before and stays in
  // front.
  EXPECT_EQ(ListSubfolders(subs, tmp / "Addons"), 2);
  EXPECT_EQ(subs, (std::vector<std::string>{"keep", "Extra", "More"}));
  std::vector<std::string> files;
  EXPECT_EQ(ListFolderFiles(files, tmp / "Addons/Extra", "*.vfs"), 3);  // matching folders too
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], (tmp / "Addons/Extra") + "\\dir.vfs");
  // A missing folder gives 0 and is no error.
  EXPECT_EQ(ListFolderFiles(files, tmp / "nowhere", "*"), 0);
}

TEST_F(FsDirectory, FullPathsJoinTheRootAndStayUnderIt) {
  std::string full;
  ASSERT_TRUE(source->GetFullPath("data/big.bin", full));
  // The result is the root plus the name as given, not the spelling on disk, which is
  // "Data/big.bin".
  EXPECT_EQ(full, tmp.Path() + "/data/big.bin");
  EXPECT_TRUE(source->GetFullPath("data/not/yet.bin", full));  // names of files still to be made
  EXPECT_FALSE(source->GetFullPath("../x", full));
  EXPECT_FALSE(source->GetFullPath("data/../../x", full));
  EXPECT_FALSE(source->GetFullPath("/etc/passwd", full));
}

}  // namespace
