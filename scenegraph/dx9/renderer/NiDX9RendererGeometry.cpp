// The renderer's geometry buffer managers: made with the device, their default-pool buffers
// released around a reset, deleted with the renderer.
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiDX9IndexBufferManager.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"

bool NiDX9Renderer::CreateGeometryManagers() {
  if (!m_pkD3DDevice9) return false;
  // A second call starts afresh: the old managers are given up before their pointers are
  // overwritten.
  DestroyGeometryManagers();
  m_pkVBManager = new NiDX9VertexBufferManager(m_pkD3DDevice9);
  // This reference is the renderer's own and is returned by Release in DestroyGeometryManagers;
  // the index buffer manager is held the same way.
  m_pkVBManager->AddReference();
  m_pkIBManager = new NiDX9IndexBufferManager(m_pkD3DDevice9);
  m_pkIBManager->AddReference();
  m_pkGeometryDataManager = new NiDX9GeometryDataManager(m_pkD3DDevice9, m_pkVBManager);
  m_pkGeometryDataManager->SetHardwareSkinning((m_uiRendererFlags & CAPS_HARDWARESKINNING) != 0);
  // Both packers are groups obtained from the data manager. The renderer does not delete them
  // itself.
  m_pkDefaultPacker = m_pkGeometryDataManager->GetGroup(NiDX9GeometryDataManager::UNSHARED);
  m_pkVolatilePacker = m_pkGeometryDataManager->GetGroup(NiDX9GeometryDataManager::DYNAMIC);
  return true;
}

void NiDX9Renderer::ReleaseGeometryManagerResources() {
  if (m_pkIBManager) m_pkIBManager->ReleaseResources();
  if (m_pkVBManager) m_pkVBManager->ReleaseResetBuffers();
}

void NiDX9Renderer::PurgeVolatileGeometryBuffers() {
  // Without managers there is no packer and the call does nothing.
  if (m_pkVolatilePacker) m_pkVolatilePacker->Purge();
}

// Can be called repeatedly or before creation, since each pointer is set to null once given up.
void NiDX9Renderer::DestroyGeometryManagers() {
  if (m_pkVBManager) m_pkVBManager->Release();
  m_pkVBManager = nullptr;
  if (m_pkIBManager) m_pkIBManager->Release();
  m_pkIBManager = nullptr;
  m_pkDefaultPacker = nullptr;
  m_pkVolatilePacker = nullptr;
  delete m_pkGeometryDataManager;
  m_pkGeometryDataManager = nullptr;
}
