/*
 * Shows progress while the game is loading: a bar with its own layout, or a transfer screen that
 * keeps the last picture of the world and the interface under a text. Both load their forms when
 * constructed and destroy them at the end, with tooltips switched back on. Their AdvanceProgress
 * draws and presents whole frames itself, so it belongs outside an open frame. The transfer screen
 * becomes active only if the hooks report an entered world and the picture could be captured, so
 * SetLoadingScreenHooks has to come first.
 */
#include "GameSource/ZQGameLib/ui/ZQLoadingBar.h"

#include <algorithm>
#include <windows.h>

#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/special/NiScreenElements.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeProgress.h"

namespace {

ZQLoadingScreenHooks g_screenHooks;

void FlushQuads() {
  if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->FlushScreenQuads();
}

void DestroyForms(const std::vector<uint32_t>& forms) {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek())
    for (uint32_t form : forms) ui->DestroyWindowByHandle(form);
}

void SetTooltips(bool on) {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetTooltipsEnabled(on);
}

}  // namespace

void SetLoadingScreenHooks(const ZQLoadingScreenHooks& hooks) { g_screenHooks = hooks; }

// Draws one window in a frame of its own. The flush comes before PresentFrame so that quads still
// queued by Draw are part of this frame.
void RenderWindowNow(uint32_t form) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* window = ui ? ui->GetWindow(form) : nullptr;
  if (!graphics || !GeScreenModuleImpl::Peek() || !window) return;
  if (graphics->BeginMainFrame(true)) {
    graphics->ClearRendererCamera();
    window->Draw();
    FlushQuads();
  }
  graphics->PresentFrame();
}

// ---- the loading bar

ZQLoadingBar::ZQLoadingBar(int32_t number, bool flag) {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) {
    ui->LoadLayout(m_forms, "winLoading.fcf");
    m_mainForm = m_forms.empty() ? 0 : m_forms.front();
    if (auto* bar = dynamic_cast<GeProgress*>(ui->FindWindow("LoadingProgressbar", ""))) {
      // Kept as a handle, so that GetProgressBar gives null once the window is destroyed, where a
      // stored pointer would dangle.
      m_progressBar = bar->GetHandle();
      bar->SetProgress(0.0f);
    }
  }
  SetTooltips(false);
  GeLuaCall("AxCallInitLoadUI").Invoke(nullptr, nullptr, number, flag);
}

ZQLoadingBar::~ZQLoadingBar() {
  DestroyForms(m_forms);
  SetTooltips(true);
}

GeProgress* ZQLoadingBar::GetProgressBar() const {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui && m_progressBar ? dynamic_cast<GeProgress*>(ui->GetWindow(m_progressBar)) : nullptr;
}

void ZQLoadingBar::AdvanceProgress(int32_t from, int32_t to) {
  from = std::clamp(from, 0, 100);
  to = std::clamp(to, 0, 100);
  // `to` is not drawn itself: 40 to 43 shows 0.40, 0.41 and 0.42, and equal or falling bounds show
  // nothing.
  for (int32_t p = from; p < to; ++p) {
    GeProgress* bar = GetProgressBar();
    if (!bar) continue;
    bar->SetProgress(float(p) / 100.0f);
    RenderWindowNow(m_mainForm);
  }
}

// ---- the transfer screen

ZQLoadingScreen::ZQLoadingScreen() {
  if (!g_screenHooks.worldEntered || !g_screenHooks.worldEntered()) return;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!ui) return;
  ui->LoadLayout(m_forms, "winSilentLoad.fcf");
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!graphics || !renderer) return;
  // The current picture once more: the world, then the interface over it.
  if (graphics->BeginMainFrame(true)) {
    if (g_screenHooks.drawWorld) g_screenHooks.drawWorld();
    graphics->ClearRendererCamera();
    ZQUIManager::Render();
    // Without this flush, quads the interface has queued would be missing from the copy.
    FlushQuads();
    // Captured before the frame is presented.
    Ni2DBuffer* back = renderer->GetDefaultBackBuffer();
    if (back && back->GetWidth() && back->GetHeight()) {
      m_background = NiRenderedTexture::Create(back->GetWidth(), back->GetHeight(), renderer);
      if (m_background && m_background->GetBuffer() &&
          renderer->Copy(back, m_background->GetBuffer(), nullptr, nullptr, Ni2DBuffer::COPY_FILTER_POINT)) {
        NiPointer<NiScreenElementsData> data = new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
        const int32_t polygon = data->Insert(4);
        // Rectangle and texture coordinates both run from 0 to 1, so the whole picture covers the
        // whole screen.
        data->SetRectangle(polygon, 0.0f, 0.0f, 1.0f, 1.0f);
        data->SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        m_quad = new NiScreenElements(data);
        auto* texturing = new NiTexturingProperty;
        texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(m_background, 0));
        texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
        m_quad->AddProperty(texturing);
        // The quad hangs in no scene that would update it, so its transform and properties are
        // brought up to date here, before its first drawing.
        m_quad->Update(0.0f);
        m_quad->UpdateProperties();
      }
    }
  }
  graphics->PresentFrame();
  // Without a captured picture the screen stays inactive and its drawing and progress calls do
  // nothing; the destructor still removes the forms loaded above.
  if (!m_quad) return;
  if (GeWindow* text = ui->FindWindow("SilentTextInfo", "")) m_textWindow = text->GetHandle();
  m_mainWindow = m_forms.empty() ? 0 : m_forms.front();
  SetTooltips(false);
  m_active = true;
}

ZQLoadingScreen::~ZQLoadingScreen() {
  DestroyForms(m_forms);
  SetTooltips(true);
  m_quad = nullptr;
  m_background = nullptr;
}

void ZQLoadingScreen::Render() {
  if (!m_active || !m_quad) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!graphics || !renderer) return;
  // DrawOver neither begins nor presents a frame, so whoever calls it must have one open.
  if (graphics->BeginMainFrame(true)) DrawOver();
  graphics->PresentFrame();
}

void ZQLoadingScreen::DrawOver() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!m_active || !m_quad || !graphics || !renderer) return;
  // What the world queued (its name plates) goes under the captured frame.
  FlushQuads();
  graphics->ClearRendererCamera();
  renderer->SetScreenSpaceCameraData(nullptr);
  m_quad->RenderImmediate(renderer);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (GeWindow* main = ui ? ui->GetWindow(m_mainWindow) : nullptr) main->Draw();
  FlushQuads();
}

void ZQLoadingScreen::AdvanceProgress(int32_t to) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!m_active || !ui || !ui->GetWindow(m_textWindow)) return;
  to = std::min(to, 100);
  static const std::string kDots = ".................";
  const std::string destination = g_screenHooks.destinationName ? g_screenHooks.destinationName() : std::string();
  // Goes on from the last progress, so a lower `to` never turns it back.
  for (int32_t i = m_progress; i < to; ++i) {
    MSG message;
    // Takes at most one waiting message per step, so the program's window still responds during
    // the transfer.
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // The pumped message may have ended the screen's windows.
    GeWindow* text = ui->GetWindow(m_textWindow);
    if (!text) break;
    // One dot per 30 steps: none up to 29, one from 30, two from 60, three from 90.
    const size_t dots = size_t(std::min(i / 30, 3));
    text->SetText(("传送到" + destination + kDots.substr(kDots.size() - dots)).c_str());
    Render();
    Sleep(0);
  }
  m_progress = std::max(m_progress, to);
}
