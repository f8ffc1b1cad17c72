#include <gtest/gtest.h>

#include <cstring>

#include "platform/ndls/NdlsFileList.h"
#include "tests/support/PlatformTempDir.h"
#include "tools/ndls/NdlsListWriter.h"

namespace {

ndls::FileList SampleList() {
  ndls::FileList list;
  EXPECT_TRUE(ndls::AddListFile(list, "Data\\Map\\a.bin", "map", {1, 2, 3}));
  EXPECT_TRUE(ndls::AddListFile(list, "Data\\Map\\\xD6\x5C.txt", "map", {}));  // trail byte 0x5C
  EXPECT_TRUE(ndls::AddListFile(list, "Script\\boot.lua", "base", {'x'}));
  return list;
}

TEST(NdlsFileList, RoundTripsAndRefusesEveryTruncation) {
  const ndls::FileList list = SampleList();
  const std::vector<uint8_t> bytes = ndls::EncodeFileList(list);
  ndls::FileList back;
  std::string error;
  ASSERT_TRUE(ndls::ParseFileList(bytes.data(), bytes.size(), back, error)) << error;
  EXPECT_EQ(back.packages, (std::vector<std::string>{"map", "base"}));
  ASSERT_EQ(back.files.size(), 3u);
  EXPECT_EQ(back.files[1].name, "Data\\Map\\\xD6\x5C.txt");
  EXPECT_EQ(back.files[2].package, 1u);
  EXPECT_EQ(back.files[0].size, 3u);
  uint8_t md5[16];
  ndls::Md5Of("\x01\x02\x03", 3, md5);
  EXPECT_EQ(std::memcmp(back.files[0].md5, md5, 16), 0);
  for (size_t n = 0; n < bytes.size(); ++n) {
    ndls::FileList cut;
    EXPECT_FALSE(ndls::ParseFileList(bytes.data(), n, cut, error)) << n;
    EXPECT_TRUE(cut.files.empty() && cut.packages.empty()) << n;
  }
}

TEST(NdlsFileList, RefusesHostileFields) {
  auto encoded = [](const ndls::FileList& l) { return ndls::EncodeFileList(l); };
  auto withFile = [](const std::string& name, uint32_t package = 0) {
    ndls::FileList l;
    l.packages = {"p"};
    ndls::ListFile f;
    f.name = name;
    f.package = package;
    l.files.push_back(f);
    return l;
  };
  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"parent", encoded(withFile("..\\secret"))},
      {"inner parent", encoded(withFile("a\\..\\..\\b"))},
      {"rooted", encoded(withFile("\\etc\\passwd"))},
      {"drive", encoded(withFile("c:\\x"))},
      {"empty component", encoded(withFile("a\\\\b"))},
      {"control byte", encoded(withFile("a\x01.txt"))},
      {"empty", encoded(withFile(""))},
      {"too long", encoded(withFile(std::string(256, 'a')))},
      {"unknown package", encoded(withFile("a.txt", 1))},
  };
  ndls::FileList twice = withFile("A.txt");
  twice.files.push_back(twice.files[0]);
  twice.files[1].name = "a.TXT";
  cases.push_back({"listed twice", encoded(twice)});
  std::vector<uint8_t> trailing = encoded(withFile("a.txt"));
  trailing.push_back(0);
  cases.push_back({"trailing bytes", trailing});
  std::vector<uint8_t> version = encoded(withFile("a.txt"));
  version[4] = 2;
  cases.push_back({"version", version});
  std::vector<uint8_t> packages = encoded(withFile("a.txt"));
  packages[8] = packages[9] = packages[10] = packages[11] = 0xFF;  // 4 billion packages in a few bytes
  cases.push_back({"package count", packages});
  std::vector<uint8_t> files = encoded(withFile("a.txt"));
  files[15] = files[16] = files[17] = files[18] = 0xFF;  // after "NDLF", version, 1, "p"
  cases.push_back({"file count", files});
  for (const auto& [what, bytes] : cases) {
    ndls::FileList out;
    std::string error;
    EXPECT_FALSE(ndls::ParseFileList(bytes.data(), bytes.size(), out, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  ndls::FileList ok;
  std::string error;
  const auto good = encoded(withFile("a\\b.txt"));
  EXPECT_TRUE(ndls::ParseFileList(good.data(), good.size(), ok, error)) << error;
}

TEST(NdlsFileList, NamesNormaliseOutsideDoubleByteCharacters) {
  struct Case {
    const char* in;
    const char* normal;
    bool safe;
  } cases[] = {
      {"Data/Map\\A.TXT", "data\\map\\a.txt", true},
      {"\\\\Data//a", "data\\a", false},
      {"\xD6\x5C\\A", "\xD6\x5C\\a", true},  // the trail byte is no separator
      {"\xC4\x41.txt", "\xC4\x41.txt", true},  // nor is a trail byte 'A' folded
      {"a:b", "a:b", false},
      {"a\\", "a", false},
      {".\\a", ".\\a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ndls::NormalizeName(c.in), c.normal) << c.in;
    EXPECT_EQ(ndls::IsSafeName(c.in), c.safe) << c.in;
  }
}

TEST(NdlsFileList, ServerFolderIsListedByFirstFolder) {
  TempDir dir;
  ASSERT_EQ(mkdir("srv", 0755), 0);
  ASSERT_EQ(mkdir("srv/Map", 0755), 0);
  TempDir::Write("srv/Map/b.txt", "bb");
  TempDir::Write("srv/Map/a.txt", "a");
  TempDir::Write("srv/top.txt", "t");
  TempDir::Write("srv/\xe4\xb8\xad.txt", "z");  // UTF-8 on disk, GBK in the list
  ndls::FileList list;
  std::string error;
  ASSERT_TRUE(ndls::ListServerFolder(dir.path() + "/srv", list, error)) << error;
  std::vector<std::string> names;
  for (const auto& f : list.files) names.push_back(f.name + "@" + list.packages[f.package]);
  EXPECT_EQ(names, (std::vector<std::string>{"Map\\a.txt@Map", "Map\\b.txt@Map", "top.txt@base",
                                             "\xD6\xD0.txt@base"}));
  ASSERT_TRUE(ndls::WriteClientFiles(list, dir.path() + "/client", error)) << error;
  EXPECT_TRUE(TempDir::Exists("client/ndls/ndlsdownload/ndlsfilelist.dat"));
  EXPECT_TRUE(TempDir::Exists("client/ndls/NDLSFileList.ini"));
  EXPECT_FALSE(ndls::ListServerFolder(dir.path() + "/none", list, error));
}

}  // namespace
