#include <gtest/gtest.h>

#include "engine/fs/GeFileSystem.h"

namespace {

struct NameCase {
  const char* in;
  const char* out;
};

TEST(FsNames, NormalizeFileName) {
  const NameCase cases[] = {
      {".\\Data\\\\Config\\x.fcf", "data/config/x.fcf"},
      {"//a", "a"},
      {"A/B.NIF", "a/b.nif"},
      {"a\\b.nif", "a/b.nif"},
      {"./x", "x"},
      {".x", "x"},          // one leading '.' goes, whatever follows
      {"..\\x", "./x"},     // only one '.' and then one '/' are removed
      {"", ""},
      {"dir/", "dir/"},
      {"a///b\\/c", "a/b/c"},
      // GBK: lead 0xD6 + trail 0x5C ('\') and lead 0xB0 + trail 0x41 ('A') stay whole.
      {"UI\\\xD6\x5C\\\xB0\x41.lua", "ui/\xD6\x5C/\xB0\x41.lua"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    NormalizeFileName(s);
    EXPECT_EQ(s, c.out) << "input: " << c.in;
  }
}

TEST(FsNames, NormalizeFolderAndBackslash) {
  const NameCase folders[] = {
      {"Data", "data/"}, {"Data\\", "data/"}, {"a/b/", "a/b/"}, {"", "/"},
      {"\xD6\x5C", "\xD6\x5C/"},  // the trail byte is not a separator
  };
  for (const auto& c : folders) {
    std::string s = c.in;
    NormalizeFolderName(s);
    if (std::string(c.in).empty()) {
      EXPECT_EQ(s, "");  // "/" loses its leading separator
    } else {
      EXPECT_EQ(s, c.out) << "input: " << c.in;
    }
  }
  const NameCase back[] = {
      {"/Data//UI/x.DDS", "data\\ui\\x.dds"},
      {"a\\\\b", "a\\b"},
      {"\xD6\x5C/x", "\xD6\x5C\\x"},
  };
  for (const auto& c : back) EXPECT_EQ(NormalizeFileNameBackslash(c.in), c.out) << "input: " << c.in;
}

TEST(FsNames, SafeNamesCollapseDotsAndRefuseEscapes) {
  const NameCase accepted[] = {
      {"a/../b.lua", "b.lua"},
      {"A\\B\\..\\..\\C.lua", "c.lua"},
      {"./a/./b", "a/b"},
      {"/etc/passwd", "etc/passwd"},  // a leading separator is dropped: still under the root
      {"a/b/", "a/b/"},
      {"a..b/c..", "a..b/c.."},
      {"..x", ".x"},
      {"..../x", ".../x"},
      {"x/.../y", "x/.../y"},
      {"Data\\Bench\\Layer0.DDS", "data/bench/layer0.dds"},
      {"a//b", "a/b"},
      {"\xD6\x5C\\X", "\xD6\x5C/x"},  // the trail byte '\' is no separator
  };
  for (const auto& c : accepted) {
    std::string s = c.in;
    ASSERT_TRUE(NormalizeSafeFileName(s)) << "input: " << c.in;
    EXPECT_EQ(s, c.out) << "input: " << c.in;
  }
  const char* refused[] = {
      "../x", "a/../../x", "data\\..\\..\\..\\etc\\passwd", "c:\\windows\\x.ini", "C:x", "a/b:stream",
      "x/../..",
      // The normaliser drops one leading '.', so a first component "..." would become "..".
      "...\\x", ".../x", "...",
  };
  for (const char* r : refused) {
    std::string s = r;
    EXPECT_FALSE(NormalizeSafeFileName(s)) << "input: " << r;
  }
}

TEST(FsNames, GetFolderPart) {
  EXPECT_EQ(GetFolderPart("a\\b\\c.txt"), "a\\b");
  EXPECT_EQ(GetFolderPart("c.txt"), "");
  EXPECT_EQ(GetFolderPart("a/b"), "");
  EXPECT_EQ(GetFolderPart("a\\\xD6\x5C"), "a");  // the trail byte is not the last separator
}

TEST(FsNames, ExeFolderEndsWithBackslash) {
  const std::string folder = GetExeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
}

}  // namespace
