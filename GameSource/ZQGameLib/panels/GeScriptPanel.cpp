#include "GameSource/ZQGameLib/panels/GeScriptPanel.h"

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scriptbind/ScriptBindNumber.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// The goods messages of item buttons (SrcWindowId: the button; its parent: the container).
enum : uint32_t {
  kGoodsLeftClick = 502,
  kGoodsRightClick = 503,
  kGoodsDragIn = 504,
  kGoodsDragOut = 505,
  kGoodsDiscard = 506,
  kGoodsDragPosition = 507,
  kGoodsExchange = 508,
  kGoodsDragOther = 509,
};

constexpr const char* kMessageType = "struct GeUIMSG *";

// The message as the scripts get it: clicks, discards and drops name the source window's parent
// (the container), discards and drags elsewhere read as drags out, drops as drags in. A drop (507,
// 508) also posts the drag out, from the source container's form, for the next frame.
GeUIMSG MapGoodsMessage(const GeUIMSG& in) {
  GeUIMSG out = in;
  switch (in.Msg) {
    case kGoodsLeftClick:
    case kGoodsRightClick:
    case kGoodsDiscard:
    case kGoodsDragOther:
    case kGoodsDragPosition:
    case kGoodsExchange:
      break;
    default:
      return out;
  }
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* source = ui ? ui->GetWindow(in.SrcWindowId) : nullptr;
  GeWindow* parent = source ? source->GetParent() : nullptr;
  if (parent) out.SrcWindowId = parent->GetHandle();
  if (in.Msg == kGoodsDiscard || in.Msg == kGoodsDragOther) out.Msg = kGoodsDragOut;
  if (in.Msg == kGoodsDragPosition || in.Msg == kGoodsExchange) {
    out.Msg = kGoodsDragIn;
    const uint32_t sourceForm = source ? source->GetFormHandle() : 0;
    if (parent && sourceForm)
      ui->PostUIMessage(kGoodsDragOut, parent->GetHandle(), in.DestWindowId, in.MsgData, in.wParam, in.lParam,
                        sourceForm);
  }
  return out;
}

}  // namespace

GeScriptPanel::GeScriptPanel(const char* name) : GeUIPanel(kUpdatePeriod) { m_scriptName = name ? name : ""; }

// A panel no layer took never started: its scripts hear nothing of it (a script attaching again
// from "OnPanelRelease" while its layer goes cannot recurse).
GeScriptPanel::~GeScriptPanel() {
  if (m_initialised) GeLuaCall("OnPanelRelease").CallString(m_scriptName.c_str());
}

void GeScriptPanel::OnInit() {
  m_initialised = true;
  GeLuaCall("OnPanelInit").CallString(m_scriptName.c_str());
}

void GeScriptPanel::OnBeginReload() { GeLuaCall("OnPanelReload").Invoke(nullptr, nullptr, m_scriptName, true); }

void GeScriptPanel::OnEndReload() { GeLuaCall("OnPanelReload").Invoke(nullptr, nullptr, m_scriptName, false); }

int32_t GeScriptPanel::OnMessage(const GeUIMSG& msg) {
  const GeUIMSG mapped = MapGoodsMessage(msg);
  double result = 0.0;
  // The name is copied: the scripts may end the panel during the call.
  const std::string name = m_scriptName;
  if (!GeLuaCall("OnPanelMessage").Invoke(&GeLuaReadNumber, &result, name, GeLuaCopy<GeUIMSG>{mapped, kMessageType}))
    return UMR_PASS;
  return ScriptBindToInt32(result);
}

void GeScriptPanel::OnSwitch(uint32_t form, bool shown) {
  const std::string name = m_scriptName;
  GeLuaCall("OnPanelSwitch").Invoke(nullptr, nullptr, name, form, shown);
}

// ---- natives

namespace {

GeScriptPanel* FindScriptPanel(ZQUILayer* layer, const char* name) {
  return layer && name ? dynamic_cast<GeScriptPanel*>(layer->FindPanelByScriptName(name)) : nullptr;
}

}  // namespace

uint32_t AxAttachScriptPanel(const char* name, const char* layoutFile) {
  if (!name || !layoutFile || !GetCurrentUILayer()) return 0;
  if (GeScriptPanel* panel = FindScriptPanel(GetCurrentUILayer(), name)) return panel->GetMainForm();
  auto* panel = new GeScriptPanel(name);
  panel->SetLayout(layoutFile);
  // The layout's scripts may have switched the layer meanwhile: the panel goes to the current one.
  ZQUILayer* layer = GetCurrentUILayer();
  const uint32_t mainForm = panel->GetMainForm();
  if (!layer || !layer->AddPanel(panel)) {
    delete panel;
    return 0;
  }
  return mainForm;
}

uint32_t AxFindScriptPanel(const char* name) {
  GeScriptPanel* panel = FindScriptPanel(GetCurrentUILayer(), name);
  return panel ? panel->GetMainForm() : 0;
}

void AxSwitchScriptPanel(const char* name, GeUIPanelStateSwitch kind) {
  if (GeScriptPanel* panel = FindScriptPanel(GetCurrentUILayer(), name)) panel->ShowForm(kind, 0);
}

void AxDetachScriptPanel(const char*) {}
