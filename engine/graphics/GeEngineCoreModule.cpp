#include "engine/graphics/GeEngineCoreModule.h"

#include <memory>
#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"

#include "scenegraph/core/memory/NiSmallBlockAllocator.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/system/NiEngineLibraries.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

// "WriteLog" of "Config" + "GeGraphicsConfig"; false without the document.
bool ReadGraphicsConfigWriteLog() {
  PathManager* paths = PathManager::Instance();
  if (!paths) return false;
  const std::string name = std::string(paths->GetFolder("Config")) + "GeGraphicsConfig";
  std::unique_ptr<FcfDocument> doc = FcfDocument::Load(name.c_str());
  return doc && doc->GetBool("WriteLog", false);
}

GeEngineCoreModuleImpl::WriteLogReader g_writeLogReader = ReadGraphicsConfigWriteLog;

}  // namespace

void GeEngineCoreModuleImpl::SetWriteLogReader(WriteLogReader reader) {
  g_writeLogReader = reader ? reader : ReadGraphicsConfigWriteLog;
}

GeEngineCoreModuleImpl::GeEngineCoreModuleImpl() {
  NiRenderInstallStartupHooks();
  NiRegisterEngineLibraries();
  if (g_writeLogReader()) {
    NiEngineStartup(nullptr);
    return;
  }
  m_allocator = new NiStandardAllocator;
  NiInitOptions* options = new NiInitOptions(m_allocator);
  NiEngineStartup(options);
  delete options;
}

GeEngineCoreModuleImpl::~GeEngineCoreModuleImpl() {
  NiEngineShutdown();
  delete m_allocator;
  m_allocator = nullptr;
}

unsigned GeEngineCoreModuleImpl::GetPooledMemoryKB() {
  if (!m_allocator) return 0;
  NiSmallBlockAllocator* pools = NiGetSmallBlockAllocator();
  if (!pools) return 0;
  unsigned total = 0;
  for (uint32_t s = 1; s <= NI_SMALL_BLOCK_CLASSES; ++s) {
    NiSizeClassPool& pool = pools->GetPool(s);
    const uint64_t bytes = static_cast<uint64_t>(pool.GetBlocksPerChunk()) * pool.GetChunkCount() * s;
    total += static_cast<unsigned>(bytes / 1024);
  }
  return total;
}

GeEngineCoreModule* GetGeEngineCoreModule() { return GeEngineCoreModuleImpl::Instance(); }
