/*
 * Ties the scene-graph engine's lifetime to a singleton: the constructor starts it, the destructor
 * stops it. The "WriteLog" setting picks the memory path: when true the engine runs on its own
 * default allocator, otherwise on one this module creates and owns. A failed start is recorded in
 * m_started, which the accessor checks before handing the module out.
 */
#include "engine/graphics/GeEngineCoreModule.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"

#include "scenegraph/core/memory/NiSmallBlockAllocator.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "engine/graphics/NiEngineLibraries.h"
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
  // Null puts the configuration reader back. The constructor calls the reader, so a replacement
  // has to be set before the module is created.
  g_writeLogReader = reader ? reader : ReadGraphicsConfigWriteLog;
}

// A start that fails leaves the module unstarted; GetGeEngineCoreModule then drops it.
GeEngineCoreModuleImpl::GeEngineCoreModuleImpl() {
  try {
    NiRenderInstallStartupHooks();
    if (!NiRegisterEngineLibraries()) return;
    if (g_writeLogReader()) {
      m_started = NiEngineStartup(nullptr);
      return;
    }
    m_allocator = new NiStandardAllocator;
    const std::unique_ptr<NiInitOptions> options(new NiInitOptions(m_allocator));
    m_started = NiEngineStartup(options.get());
  } catch (const std::exception&) {
    m_started = false;
  }
}

GeEngineCoreModuleImpl::~GeEngineCoreModuleImpl() {
  // The engine stops before its allocator is deleted, since memory it frees while shutting down
  // goes back through that allocator.
  if (m_started) NiEngineShutdown();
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
    // Widened to 64 bits before multiplying. With s = 16, 256 blocks a chunk and 3 chunks this is
    // 12288 bytes, so 12 KB; each class rounds down, and one under 1024 bytes adds nothing.
    const uint64_t bytes = static_cast<uint64_t>(pool.GetBlocksPerChunk()) * pool.GetChunkCount() * s;
    total += static_cast<unsigned>(bytes / 1024);
  }
  return total;
}

GeEngineCoreModule* GetGeEngineCoreModule() {
  GeEngineCoreModuleImpl* module = GeEngineCoreModuleImpl::Instance();
  if (module && !module->IsStarted()) {
    GeEngineCoreModuleImpl::DestroyInstance();
    return nullptr;
  }
  return module;
}
