/*
 * Packs small archives into temporary folders, mounts them beside loose files and checks which
 * source answers a name. Mounting puts the working directory on level 1, script and data archives
 * on levels 2 and 3, and addons on level 4; lower levels win. An archive's entries are reached
 * through a mount prefix, such as "script/" or the addon's folder name. The last test compares the
 * script archive made by the build with the files it was packed from.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/fs/GeFileSourceArchive.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/engine/fs/FsTestUtil.h"
#include "tools/vfs/VfsPacker.h"

namespace {

// ASSERT_TRUE needs a function returning void, and on failure it leaves only Pack: the calling
// test goes on.
void Pack(const std::string& path, const std::string& name, const std::string& body) {
  vfs::VfsPacker p;
  p.Add(name, std::vector<uint8_t>(body.begin(), body.end()), true);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(p.WriteFile(path));
}

std::string Content(GeFileSystem& fs, const char* name) {
  std::unique_ptr<GeFile> f(fs.Open(name, 0));
  if (!f) return "<none>";
  std::string s(f->GetSize(), '\0');
  if (!s.empty()) f->Read(s.data(), static_cast<uint32_t>(s.size()));
  return s;
}

TEST(FsMount, StartUpOrderFillsTheLevels) {
  TempFolder tmp;
  Pack(tmp / "vfs/script.vfs", "ui/main.lua", "from script.vfs");
  Pack(tmp / "vfs/data.vfs", "config/a.fcf", "from data.vfs");
  WriteText(tmp / "Data/Config/A.fcf", "loose data");
  WriteText(tmp / "script/ui/main.lua", "loose script");
  WriteText(tmp / "script/ui/only.lua", "loose only");
  WriteBytes(tmp / "vfs/map.vfs", std::vector<uint8_t>(10, 0));  // damaged: skipped
  // The archives are looked up under the working directory, so this must precede mounting.
  ScopedChdir cd(tmp.Path());
  GeFileSystem fs;
  MountVfsArchives(&fs);
  EXPECT_EQ(fs.GetSourceCount(0), 0u);  // no download glue registered
  EXPECT_EQ(fs.GetSourceCount(1), 1u);
  EXPECT_EQ(fs.GetSourceCount(2), 1u);
  // Only data.vfs counts here: script.vfs is on level 2, and the damaged map.vfs adds no source.
  EXPECT_EQ(fs.GetSourceCount(3), 1u);
  // The loose files on level 1 come before the archives.
  EXPECT_EQ(Content(fs, "script/ui/main.lua"), "loose script");
  EXPECT_EQ(Content(fs, "data\\config\\a.fcf"), "loose data");
  std::unique_ptr<GeFile> f(fs.OpenAt("script/ui/main.lua", 2));
  ASSERT_NE(f, nullptr);
  // The size tells the two files apart: "from script.vfs" has 15 characters, "loose script" has
  // 12.
  EXPECT_EQ(f->GetSize(), 15u);
  EXPECT_TRUE(fs.ExistsAt("script/ui/main.lua", 2));
  // The entry is stored as "ui/main.lua" but is visible only with its "script/" prefix.
  EXPECT_FALSE(fs.ExistsAt("ui/main.lua", 2));
  std::vector<std::string> list;
  fs.ListFiles(list, "script/ui", ".lua", false);
  // main.lua exists both loose and in the archive but is listed once.
  EXPECT_EQ(list, (std::vector<std::string>{"main.lua", "only.lua"}));
  std::string full;
  ASSERT_TRUE(fs.GetSource(2, 0)->GetFullPath("script/ui/main.lua", full));
  const std::string tail = "\\vfs\\script.vfsui/main.lua";  // base path, then the entry name directly
  // Stops the test if the path is too short, as the unsigned subtraction below would wrap around.
  ASSERT_GT(full.size(), tail.size());
  EXPECT_EQ(full.substr(full.size() - tail.size()), tail);

  // Mounting the same folder again adds nothing; another working folder is mounted too.
  MountVfsArchives(&fs);
  for (int level = 0; level < GeFileSystem::kLevelCount; ++level) {
    EXPECT_EQ(fs.GetSourceCount(level), level == 0 || level == 4 ? 0u : 1u) << level;
  }
  TempFolder other;
  Pack(other / "vfs/script.vfs", "ui/other.lua", "other");
  ScopedChdir cdOther(other.Path());
  MountVfsArchives(&fs);
  EXPECT_EQ(fs.GetSourceCount(2), 2u);
  EXPECT_EQ(Content(fs, "script/ui/other.lua"), "other");
}

TEST(FsMount, AddonsMountUnderTheirFolderNames) {
  TempFolder tmp;
  Pack(tmp / "Addons/Extra/one.vfs", "a.txt", "one");
  Pack(tmp / "Addons/Extra/Two.VFS", "b.txt", "two");
  Pack(tmp / "Addons/Other/x.vfs", "a.txt", "other");
  WriteText(tmp / "Addons/Other/readme.txt", "not an archive");
  GeFileSystem fs;
  // Three archives count: one.vfs, Two.VFS and x.vfs. The extension matches in either case, and
  // readme.txt is passed over.
  EXPECT_EQ(MountOtherVfs(&fs, tmp.Path() + "/"), 3);
  EXPECT_EQ(fs.GetSourceCount(4), 3u);
  EXPECT_EQ(Content(fs, "extra/a.txt"), "one");
  EXPECT_EQ(Content(fs, "EXTRA\\b.txt"), "two");
  // Both addons hold an "a.txt"; the folder prefix keeps them apart.
  EXPECT_EQ(Content(fs, "other/a.txt"), "other");
  EXPECT_EQ(Content(fs, "a.txt"), "<none>");
  EXPECT_EQ(MountOtherVfs(&fs, tmp / "nowhere/"), 0);
}

}  // namespace

namespace {

// The build packs the game's scripts into script.vfs: every file is in it, byte for byte.
TEST(FsMount, BuiltScriptArchiveHoldsTheSampleScripts) {
  const std::filesystem::path scripts = GE_SCRIPT_SOURCE;
  const std::string archive = GE_SCRIPT_VFS;
  ASSERT_TRUE(std::filesystem::exists(scripts));
  ASSERT_TRUE(std::filesystem::exists(archive));
  GeFileSystem fs;
  ASSERT_TRUE(fs.AddArchive(archive.c_str(), 2, "script"));
  int checked = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(scripts)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = "Script\\" + std::filesystem::relative(e.path(), scripts).generic_string();
    std::unique_ptr<GeFile> f(fs.OpenAt(rel.c_str(), 2));
    ASSERT_NE(f, nullptr) << rel;
    std::vector<uint8_t> bytes(f->GetSize());
    if (!bytes.empty()) {
      ASSERT_EQ(f->Read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    }
    EXPECT_EQ(bytes, ReadBytes(e.path().string())) << rel;
    ++checked;
  }
  // With an empty script folder the loop would check nothing and still pass.
  EXPECT_GT(checked, 0);
}

}  // namespace
