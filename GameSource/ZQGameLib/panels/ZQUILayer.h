// An interface layer: the panels and script forms of one phase of the game (login, character
// selection, creation, the world, preload). The current layer owns every panel made while it is
// current, hands the interface messages of their forms to them, updates them each frame and
// opens and closes forms for panels and scripts. The layers' owner registers the current one.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQPanelRegistry.h"
#include "GameSource/ZQGameLib/panels/ZQScriptFormRegistry.h"
#include "GameSource/ZQGameLib/panels/ZQUIFormController.h"
#include "ui/framework/GeUIMSG.h"

class AxScriptConsolePanel;
class ZQUILayer;

// Hands the form controller's opened and closed forms to the panels owning them.
class ZQUIFormEvent {
public:
  explicit ZQUIFormEvent(ZQUILayer* layer) : m_layer(layer) {}
  void OnFormOpened(uint32_t form);
  void OnFormClosed(uint32_t form);

private:
  ZQUILayer* m_layer;
};

class ZQUILayer {
public:
  // The message the base OnExitRequest posts (the interface manager then asks the player).
  static constexpr uint32_t kExitRequestMessage = 40002;

  ZQUILayer();
  virtual ~ZQUILayer();
  ZQUILayer(const ZQUILayer&) = delete;
  ZQUILayer& operator=(const ZQUILayer&) = delete;

  // ---- virtual operations. A derived layer's Init calls this Init first, its Release ends with
  // this Release.
  // Releases what is left, then registers the script console ("winScriptDebug.fcf").
  virtual void Init();
  virtual void PreRender();
  virtual void PostRender() {}
  // Deletes every panel.
  virtual void Release();
  virtual void Update(float elapsed);
  virtual void CloseTransientForms() {}
  virtual void RebuildOverlays() {}
  // Posts 40002 when the interface module exists.
  virtual void OnExitRequest();
  // A message of a form (SrcFormId 0 reaches nothing): first the panel owning the form (UMR_DESTROY
  // deletes it and counts as handled), then, unless it answered UMR_HANDLE, the script form.
  virtual int32_t DispatchUIMessage(const GeUIMSG& msg);

  bool AddPanel(GeUIPanel* panel) { return m_panels.Add(panel); }
  void RemovePanelByForm(uint32_t form) { m_panels.RemoveByForm(form); }
  void RemovePanel(const GeUIPanel* panel) { m_panels.RemovePanel(panel); }
  GeUIPanel* FindPanelByForm(uint32_t form) const { return m_panels.FindByForm(form); }
  GeUIPanel* FindPanelByScriptName(const char* name) const { return m_panels.FindByScriptName(name); }
  void AttachForm(uint32_t form, GeUIPanel* panel) { m_panels.AttachForm(form, panel); }
  bool HoldsPanel(const GeUIPanel* panel) const { return m_panels.Holds(panel); }
  size_t GetPanelCount() const { return m_panels.GetPanelCount(); }
  void OpenForm(uint32_t form) { m_controller.OpenForm(form); }
  void CloseForm(uint32_t form) { m_controller.CloseForm(form); }
  void SwitchForm(uint32_t form) { m_controller.SwitchForm(form); }

  ZQScriptFormRegistry& GetScriptFormRegistry() { return m_scriptForms; }
  ZQPanelRegistry& GetPanelRegistry() { return m_panels; }
  ZQUIFormController& GetFormController() { return m_controller; }
  // The layer's console while the registry holds it; null before Init and after Release.
  AxScriptConsolePanel* GetConsolePanel() const;

private:
  ZQUIFormController m_controller;
  ZQUIFormEvent m_formEvent;
  ZQScriptFormRegistry m_scriptForms;
  ZQPanelRegistry m_panels;
  GeUIPanel* m_console = nullptr;  // the console, owned by m_panels
};

// The current layer, registered by the layers' owner; null when none is current.
ZQUILayer* GetCurrentUILayer();
void SetCurrentUILayer(ZQUILayer* layer);

// ---- script natives on the current layer (each does nothing, or answers 0, without one)
// "AxLuaLoadForm": the script form registry's LoadForm.
uint32_t AxLuaLoadForm(const char* fileName);
// "AxLuaUnloadForm": 0 is ignored.
void AxLuaUnloadForm(uint32_t form);
// "AxSetFormMsgCallback", "AxSetFormReloadCallback", "AxSetFormReleaseCallback": a 0 handle or a
// null name is ignored.
void AxSetFormMsgCallback(uint32_t form, const char* name);
void AxSetFormReloadCallback(uint32_t form, const char* name);
void AxSetFormReleaseCallback(uint32_t form, const char* name);
// "AxRegisterForm": the panel owning panelForm takes form as one of its forms.
void AxRegisterForm(uint32_t panelForm, uint32_t form);
// "AxOpenForm", "AxCloseForm": the layer's open and close of a form.
void AxOpenForm(uint32_t form);
void AxCloseForm(uint32_t form);
