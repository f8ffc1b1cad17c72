#include "GameSource/ZQGameModule/GameProcedure.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/scene/GeSceneModule.h"

namespace {
MainProcedure* g_mainProcedure = nullptr;
}  // namespace

MainProcedure* MainProcedure::s_instance = nullptr;

void GameProcedure::RenderFrame(float time) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  GeDX9Renderer* renderer = graphics->GetRenderer();
  if (renderer) renderer->WaitForFrameFence();
  if (graphics->BeginFrame()) RenderPrePass();
  graphics->EndFrame();
  if (graphics->BeginMainFrame(false)) {
    graphics->ClearRendererCamera();
    if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) scene->Render();
    RenderScene();
    if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->FlushScreenQuads();
    graphics->FrameHook();
  }
  if (renderer) renderer->IssueFrameFence();
  graphics->PresentFrame();
}

MainProcedure::MainProcedure() {
  s_instance = this;
  m_dataStorage = new GeDataStorage();
  // Reachable before the tables load: a table's index may read the tables filed before it.
  SetDataStorage(m_dataStorage);
  m_dataStorage->Init();
}

void MainProcedure::RenderScene() { ZQUIManager::Render(); }

MainProcedure::~MainProcedure() {
  Leave();
  if (::GetDataStorage() == m_dataStorage) SetDataStorage(nullptr);
  delete m_dataStorage;
  m_dataStorage = nullptr;
  if (s_instance == this) s_instance = nullptr;
}

void CreateProcedures() {
  if (!g_mainProcedure) g_mainProcedure = new MainProcedure();
}

void DestroyProcedures() {
  delete g_mainProcedure;
  g_mainProcedure = nullptr;
}
