// The tables on the engine's own services: the path manager's "Table" folder, the file
// system and the platform's message box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeTableHooks.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSourceDirectory.h"
#include "engine/fs/GeFileSystem.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinWriter.h"

namespace {

struct tagservice_row {
  int32_t id;
  GeRbinText name;
  using Fields = GeRbinFields<&tagservice_row::id, &tagservice_row::name>;
};

}  // namespace

TEST(GeDataTableServices, LoadsThroughPathManagerAndFileSystem) {
  ASSERT_TRUE(tabletest::StartEngineMemory());
  TableHooks() = DefaultTableHooks();
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("zq_tables_svc_" + std::to_string(::getpid()));
  fs::create_directories(root / "data" / "table");

  rbin::RbinWriter w(8);
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 42);
  w.PutText(r, 4, "墨川");
  ASSERT_TRUE(w.WriteFile((root / "data" / "table" / "svc.rbin").string(), true));

  FcfDocument folders;
  const std::string text = "Table = Data\\Table\\\n";
  ASSERT_TRUE(folders.ParseText(text.data(), text.size()));
  PathManager::Instance()->AddFolders(folders);
  ASSERT_STREQ(PathManager::Instance()->GetFolder("Table"), "Data\\Table\\");
  GeFileSystem::Instance()->AddSource(GeFileSystem::kDirectoryLevel,
                                      std::make_unique<GeFileSourceDirectory>(root.string() + "/"));

  GeIntKeyTable<tagservice_row, 3> table;
  ASSERT_TRUE(table.Load("svc.rbin"));
  ASSERT_NE(table.FindRow(42), nullptr);
  EXPECT_STREQ(table.TextAt(table.FindRow(42)->name), "墨川");

  platform::test::SetMessageBoxEcho(false);
  platform::test::ClearMessageBoxes();
  EXPECT_FALSE(table.Load("absent.rbin"));
  const auto boxes = platform::test::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "文件Data\\Table\\absent.rbin载入失败");
  EXPECT_EQ(boxes[0].caption, "游戏数据错误");
  EXPECT_EQ(boxes[0].type, MB_OK);
  platform::test::ClearMessageBoxes();
  fs::remove_all(root);
}
