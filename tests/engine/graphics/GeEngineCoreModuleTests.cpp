#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSourceDirectory.h"
#include "engine/fs/GeFileSystem.h"

#include "engine/graphics/GeEngineCoreModule.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiSmallBlockAllocator.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

bool g_writeLog = false;
bool ReadWriteLog() { return g_writeLog; }

class EngineCoreModuleTest : public ::testing::Test {
protected:
  void SetUp() override { GeEngineCoreModuleImpl::SetWriteLogReader(ReadWriteLog); }
  void TearDown() override {
    GeEngineCoreModuleImpl::DestroyInstance();
    GeEngineCoreModuleImpl::SetWriteLogReader(nullptr);
    g_writeLog = false;
  }
};

unsigned ExpectedKB() {
  unsigned kb = 0;
  for (uint32_t s = 1; s <= NI_SMALL_BLOCK_CLASSES; ++s) {
    NiSizeClassPool& pool = NiGetSmallBlockAllocator()->GetPool(s);
    kb += s * pool.GetBlocksPerChunk() * pool.GetChunkCount() / 1024;
  }
  return kb;
}

TEST_F(EngineCoreModuleTest, OwnAllocatorStartsAndStopsTheEngine) {
  GeEngineCoreModule* module = GetGeEngineCoreModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetGeEngineCoreModule(), module);  // created once
  EXPECT_TRUE(NiEngineIsStarted());
  EXPECT_NE(NiGlobalStringTable::Get(), nullptr);  // the core library started with the engine
  // Scene classes and core classes are creatable by name once the engine runs.
  for (const char* name : {"NiNode", "NiCamera", "NiStringExtraData", "NiAlphaProperty", "NiSourceTexture"})
    EXPECT_NE(NiObjectFactory::GetCreateFunction(name), nullptr) << name;
  auto* impl = static_cast<GeEngineCoreModuleImpl*>(module);
  ASSERT_NE(impl->GetAllocator(), nullptr);
  EXPECT_EQ(NiMemoryManager::GetAllocator(), impl->GetAllocator());

  const unsigned before = module->GetPooledMemoryKB();
  // 600 raw blocks of 100 bytes: at least two new chunks of the 128-byte class (200 blocks
  // each), whatever the start-up's own objects left free in it.
  std::vector<void*> blocks;
  for (int i = 0; i < 600; ++i) blocks.push_back(NiMemAlloc(100));
  const unsigned during = module->GetPooledMemoryKB();
  EXPECT_EQ(during, ExpectedKB());
  EXPECT_GE(during, before + 2 * 128 * 200 / 1024);
  for (void* b : blocks) NiMemFree(b);
  EXPECT_LT(module->GetPooledMemoryKB(), during);  // emptied chunks given back

  module->SetMemTrack(true);
  module->DumpMem();

  GeEngineCoreModuleImpl::DestroyInstance();
  EXPECT_FALSE(NiEngineIsStarted());
  EXPECT_FALSE(NiMemoryManager::IsInitialized());
  EXPECT_EQ(NiGlobalStringTable::Get(), nullptr);
  GeEngineCoreModuleImpl::DestroyInstance();  // a second call does nothing
}

TEST_F(EngineCoreModuleTest, WriteLogLeavesTheAllocatorToTheEngine) {
  g_writeLog = true;
  GeEngineCoreModule* module = GetGeEngineCoreModule();
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(NiEngineIsStarted());
  EXPECT_EQ(static_cast<GeEngineCoreModuleImpl*>(module)->GetAllocator(), nullptr);
  void* p = NiMemAlloc(64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(module->GetPooledMemoryKB(), 0u);
  NiMemFree(p);
  GeEngineCoreModuleImpl::DestroyInstance();
  EXPECT_FALSE(NiEngineIsStarted());
}

TEST_F(EngineCoreModuleTest, WriteLogIsReadFromTheGraphicsConfigDocument) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "ge-core-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path root(tmpl);
  fs::create_directories(root / "data" / "config");
  std::ofstream(root / "data" / "config" / "gegraphicsconfig.fcf") << "WriteLog = true\n";

  FcfDocument folders;
  const std::string table = "Config = Data\\Config\\\n";
  ASSERT_TRUE(folders.ParseText(table.data(), table.size()));
  PathManager::Instance()->AddFolders(folders);
  ASSERT_TRUE(GeFileSystem::Instance()->AddSource(GeFileSystem::kDirectoryLevel,
                                                  std::make_unique<GeFileSourceDirectory>(root.string() + "/")));

  GeEngineCoreModuleImpl::SetWriteLogReader(nullptr);  // the document reader
  GeEngineCoreModule* module = GetGeEngineCoreModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(static_cast<GeEngineCoreModuleImpl*>(module)->GetAllocator(), nullptr);
  EXPECT_EQ(module->GetPooledMemoryKB(), 0u);
  GeEngineCoreModuleImpl::DestroyInstance();
  fs::remove_all(root);
}

}  // namespace
