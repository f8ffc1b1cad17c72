/*
 * Starts and stops the engine through its core module and checks the allocator, the object
 * factories and the pooled-memory count that come with it. A reader function decides whether the
 * module installs an allocator of its own (false) or leaves that to the engine (true). The reader
 * has to be set before the module is first requested, because the instance is kept once made.
 * TearDown destroys the instance and puts the reader and its flag back, so the next test makes a
 * new module.
 */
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
// Returns the flag as it stands at the call, so a test can still change it after SetUp, as long as
// the module has not been made yet.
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

  // 150 blocks of the 256-byte class, which nothing else uses: two chunks of 100 blocks,
  // each 25600 bytes = 25 KB.
  ASSERT_EQ(NiGetSmallBlockAllocator()->GetPool(256).GetChunkCount(), 0u);
  const unsigned before = module->GetPooledMemoryKB();
  std::vector<void*> blocks;
  // The allocator's own prefix counts towards the block size, so asking for 256 bytes less the
  // prefix fills a block of the 256-byte class exactly.
  for (int i = 0; i < 150; ++i) blocks.push_back(NiMemAlloc(256 - NI_MEM_PREFIX_BYTES));
  const unsigned during = module->GetPooledMemoryKB();
  EXPECT_EQ(during, before + 50);
  for (void* b : blocks) NiMemFree(b);
  EXPECT_EQ(module->GetPooledMemoryKB(), before + 25);  // one empty chunk is kept

  module->SetMemTrack(true);
  module->DumpMem();

  GeEngineCoreModuleImpl::DestroyInstance();
  EXPECT_FALSE(NiEngineIsStarted());
  EXPECT_FALSE(NiMemoryManager::IsInitialized());
  EXPECT_EQ(NiGlobalStringTable::Get(), nullptr);
  GeEngineCoreModuleImpl::DestroyInstance();  // a second call does nothing
}

TEST_F(EngineCoreModuleTest, AnEngineThatCannotStartGivesNoModule) {
  // In a fresh process, whose library table the test fills before the module is made.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        while (NiRegisterLibraryInitShutdown(nullptr, nullptr)) {
        }
        const bool refused = GetGeEngineCoreModule() == nullptr && GeEngineCoreModuleImpl::Peek() == nullptr &&
                             !NiEngineIsStarted() && !NiMemoryManager::IsInitialized();
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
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
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // module reads it.
  std::ofstream(root / "data" / "config" / "gegraphicsconfig.fcf") << "WriteLog = true\n";

  FcfDocument folders;
  // The folder is given with capitals and backslashes while the directory on disk is lower case,
  // so on a case-sensitive file system the lookup has to convert the name.
  const std::string table = "Config = Data\\Config\\\n";
  ASSERT_TRUE(folders.ParseText(table.data(), table.size()));
  PathManager::Instance()->AddFolders(folders);
  ASSERT_TRUE(GeFileSystem::Instance()->AddSource(GeFileSystem::kDirectoryLevel,
                                                  std::make_unique<GeFileSourceDirectory>(root.string() + "/")));

  GeEngineCoreModuleImpl::SetWriteLogReader(nullptr);  // the document reader
  GeEngineCoreModule* module = GetGeEngineCoreModule();
  ASSERT_NE(module, nullptr);
  // No allocator is the sign that "true" was read from the document.
  EXPECT_EQ(static_cast<GeEngineCoreModuleImpl*>(module)->GetAllocator(), nullptr);
  EXPECT_EQ(module->GetPooledMemoryKB(), 0u);
  GeEngineCoreModuleImpl::DestroyInstance();
  fs::remove_all(root);
}

}  // namespace
