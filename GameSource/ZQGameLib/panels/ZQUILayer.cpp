/*
 * Ties a layer's form controller, panel registry and script form registry together, and gives
 * scripts free functions that act on the current layer. An open or close runs through the
 * controller, whose events reach the panel registry by way of the form event object. Interface
 * messages go to the panels first and to the script forms after them. The current layer is one
 * shared pointer that the functions read on each call.
 */
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"

#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// Not owned: setting another layer deletes nothing, and a layer that is destroyed while current
// clears it itself.
ZQUILayer* g_currentLayer = nullptr;

}  // namespace

ZQUILayer* GetCurrentUILayer() { return g_currentLayer; }
void SetCurrentUILayer(ZQUILayer* layer) { g_currentLayer = layer; }

void ZQUIFormEvent::OnFormOpened(uint32_t form) { m_layer->GetPanelRegistry().NotifySwitch(form, true); }
void ZQUIFormEvent::OnFormClosed(uint32_t form) { m_layer->GetPanelRegistry().NotifySwitch(form, false); }

// The event object only stores the pointer here; the registries it reaches through it are
// constructed later, before any form can be opened on this layer.
ZQUILayer::ZQUILayer() : m_formEvent(this) {
  m_controller.OpenedEvent().Add(&m_formEvent, &ZQUIFormEvent::OnFormOpened);
  m_controller.ClosedEvent().Add(&m_formEvent, &ZQUIFormEvent::OnFormClosed);
}

ZQUILayer::~ZQUILayer() {
  // Cleared before the panels go, so script functions called during their release find no layer.
  // If another layer has already become current, it stays.
  if (g_currentLayer == this) g_currentLayer = nullptr;
  m_console = nullptr;
  // Released in the destructor body, while the controller and both registries still exist for the
  // panels to use.
  m_panels.Release();
  m_controller.OpenedEvent().Remove(&m_formEvent, &ZQUIFormEvent::OnFormOpened);
  m_controller.ClosedEvent().Remove(&m_formEvent, &ZQUIFormEvent::OnFormClosed);
}

void ZQUILayer::Init() {
  // The qualified call runs this class's Release even for a derived layer, whose own override is
  // thus not entered from Init.
  ZQUILayer::Release();
  auto* console = new AxScriptConsolePanel();
  console->SetLayout("winScriptDebug.fcf");
  if (m_panels.Add(console)) {
    m_console = console;
  } else {
    // A panel the registry did not take still belongs to this function, and m_console stays null.
    delete console;
  }
}

void ZQUILayer::PreRender() { m_panels.PreRender(); }

void ZQUILayer::Release() {
  // Reset before the panels are deleted, so GetConsolePanel answers null during the release as
  // well.
  m_console = nullptr;
  m_panels.Release();
}

void ZQUILayer::Update(float elapsed) { m_panels.Update(elapsed); }

void ZQUILayer::OnExitRequest() {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->PostUIMessage(kExitRequestMessage, 0, 0, 0, 0, 0, 0);
}

int32_t ZQUILayer::DispatchUIMessage(const GeUIMSG& msg) {
  if (msg.SrcFormId == 0) return 0;
  // Any other answer from the panels is dropped, and the script forms' answer becomes the result.
  if (m_panels.Dispatch(msg) == UMR_HANDLE) return UMR_HANDLE;
  return m_scriptForms.Dispatch(msg);
}

AxScriptConsolePanel* ZQUILayer::GetConsolePanel() const {
  // Held panels are alive: only then is the pointer looked at.
  return m_panels.Holds(m_console) ? dynamic_cast<AxScriptConsolePanel*>(m_console) : nullptr;
}

// ---- script natives

uint32_t AxLuaLoadForm(const char* fileName) {
  ZQUILayer* layer = GetCurrentUILayer();
  return layer ? layer->GetScriptFormRegistry().LoadForm(fileName) : 0;
}

void AxLuaUnloadForm(uint32_t form) {
  ZQUILayer* layer = GetCurrentUILayer();
  if (layer && form) layer->GetScriptFormRegistry().UnloadForm(form);
}

void AxSetFormMsgCallback(uint32_t form, const char* name) {
  ZQUILayer* layer = GetCurrentUILayer();
  if (layer && form && name) layer->GetScriptFormRegistry().SetMessageHandler(form, name);
}

void AxSetFormReloadCallback(uint32_t form, const char* name) {
  ZQUILayer* layer = GetCurrentUILayer();
  if (layer && form && name) layer->GetScriptFormRegistry().SetReloadHandler(form, name);
}

void AxSetFormReleaseCallback(uint32_t form, const char* name) {
  ZQUILayer* layer = GetCurrentUILayer();
  if (layer && form && name) layer->GetScriptFormRegistry().SetReleaseHandler(form, name);
}

void AxRegisterForm(uint32_t panelForm, uint32_t form) {
  ZQUILayer* layer = GetCurrentUILayer();
  GeUIPanel* panel = layer ? layer->FindPanelByForm(panelForm) : nullptr;
  // When no panel owns panelForm, form is attached to nothing.
  if (panel) layer->AttachForm(form, panel);
}

void AxOpenForm(uint32_t form) {
  // Scripts take the same path as panels, so the owning panel is notified either way.
  if (ZQUILayer* layer = GetCurrentUILayer()) layer->OpenForm(form);
}

void AxCloseForm(uint32_t form) {
  if (ZQUILayer* layer = GetCurrentUILayer()) layer->CloseForm(form);
}
