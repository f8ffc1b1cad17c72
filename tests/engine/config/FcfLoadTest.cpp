#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/engine/config/FcfDump.h"
#include "tests/support/MemoryFileSource.h"
#include "tools/fcb/FcbWriter.h"

using MemorySource = MemoryFileSource;

namespace {

MemorySource* Mounted() { return MemoryFileSource::Mounted(); }

std::vector<uint8_t> Fcb(const std::string& text) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(ConvertFcfToFcb(text, out));
  return out;
}

TEST(FcfLoad, EmptyNameGivesAnEmptyDocument) {
  auto doc = FcfDocument::Load("");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetAttributeCount() + doc->GetChildCount(), 0u);
  EXPECT_NE(FcfDocument::Load(nullptr), nullptr);
}

TEST(FcfLoad, ChoosesTheForm) {
  MemorySource* fs = Mounted();
  fs->Put("cfg/TextOnly.fcf", "k = text\n");
  fs->Put("cfg/Both.fcf", "k = text\n");
  fs->Put("cfg/Both.fcb", Fcb("k = binary\n"));
  fs->Put("cfg/BadMagic.fcb", std::string("XXXX\0\0\0\0", 8));
  fs->Put("cfg/BadMagic.fcf", "k = text\n");
  fs->Put("cfg/BrokenText.fcf", "}\n");
  std::vector<uint8_t> cut = Fcb("a = 1\nb = 2\nN n\n{\n}\n");
  cut.resize(cut.size() - 3);
  fs->Put("cfg/Cut.fcb", cut);
  fs->Put("cfg/Cut.fcf", "c = 3\n");
  // Cut inside the value of the third of three root attributes (the count still fits the bytes
  // left): the two before it stay.
  std::vector<uint8_t> cutList = Fcb("a = 1\nb = 2\nc = 3\n");
  cutList.resize(4 + 4 + 2 * 14 + 4 + 5 + 2);
  fs->Put("cfg/CutList.fcb", cutList);
  fs->Put("cfg/CutList.fcf", "d = 4\n");

  struct Case {
    const char* name;
    const char* tree;  // null: no document
  } cases[] = {
      {"cfg/TextOnly", "[|k|text]"},
      {"Cfg\\TEXTONLY.fcf", "[|k|text]"},
      {"cfg/Both", "[|k|binary]"},
      {"cfg/BadMagic", "[|k|text]"},
      {"cfg/BrokenText", nullptr},
      {"cfg/Missing", nullptr},
      // A binary file that ends early keeps what it read; the text form is added after it.
      {"cfg/Cut", "[|a|1][|b|2][|c|3]"},
      {"cfg/CutList", "[|a|1][|b|2][|d|4]"},
  };
  for (const Case& c : cases) {
    fs->ClearOpened();
    auto doc = FcfDocument::Load(c.name);
    if (!c.tree) {
      EXPECT_EQ(doc, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(doc, nullptr) << c.name;
    EXPECT_EQ(FcfDump(*doc->GetRoot()), c.tree) << c.name;
  }
  fs->ClearOpened();
  FcfDocument::Load("cfg/Both");
  EXPECT_EQ(fs->Opened(), std::vector<std::string>{"cfg/both.fcb"});  // the text form is not read
}

TEST(FcfLoad, BinaryReadStopsAtAWrongMagic) {
  MemorySource* fs = Mounted();
  struct Case {
    std::vector<uint8_t> bytes;
    bool loads;
    uint32_t position;  // where the file is left
  } cases[] = {
      {std::vector<uint8_t>(4096, 'x'), false, 4},
      {Fcb("k = v\n"), true, static_cast<uint32_t>(Fcb("k = v\n").size())},
      {{0xD0, 0xB4, 0x7F}, false, 0},
  };
  for (const Case& c : cases) {
    MemoryFile file(fs, c.bytes);
    FcfDocument doc;
    EXPECT_EQ(doc.LoadBinary(&file), c.loads) << c.bytes.size();
    EXPECT_EQ(file.Tell(), c.position) << c.bytes.size();
  }
}

TEST(PathManager, FolderTable) {
  MemorySource* fs = Mounted();
  fs->Put("Data/Config/GeFileFolders.fcf",
          "Config = Data\\Config\\\nTable = Data\\Table\\\nConfig = Other\\\nVideo = 用户\\\n"
          "Node n\n{\nInner = x\n}\nint Effect = Data\\Effect\\\n");
  PathManager* pm = PathManager::Instance();
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm, PathManager::Instance());
  ASSERT_TRUE(pm->Load("Data\\Config\\GeFileFolders"));
  struct Case {
    const char* key;
    const char* path;
  } cases[] = {
      {"Config", "Data\\Config\\"},  // the first of two wins
      {"config", ""},                // keys are case-sensitive
      {"Table", "Data\\Table\\"},
      {"Video", "用户\\"},  // UserData is left to the user-file tests
      {"Effect", "Data\\Effect\\"},  // the kind is ignored
      {"Inner", ""},                 // nodes are ignored
      {"", ""},
      {"Missing", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(pm->GetFolder(c.key), c.path) << c.key;
  EXPECT_STREQ(pm->GetFolder(nullptr), "");

  // Loading again never replaces; a later document only adds keys.
  const char* config = pm->GetFolder("Config");
  fs->Put("Data/Config/More.fcb", Fcb("Config = Changed\\\nMusic = Data\\Music\\\n"));
  ASSERT_TRUE(pm->Load("Data/Config/More"));
  EXPECT_EQ(pm->GetFolder("Config"), config);
  EXPECT_STREQ(pm->GetFolder("Music"), "Data\\Music\\");
  EXPECT_FALSE(pm->Load("Data/Config/Absent"));
  PathManager::DestroyInstance();
}

}  // namespace
