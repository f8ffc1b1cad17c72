#include "ui/framework/GeForm.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeFormHold.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeForm::ms_kClass = {"GeForm", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeForm)

GePoint GeForm::ms_kPressPosition;

GeForm::GeForm(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeFormPropertySet::Instance();
  m_iFocusMode = 1;
}

GeForm::~GeForm() { DestroyCanvas(); }

GeCanvas* GeForm::NewCanvas() {
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->CreateCanvas() : nullptr;
}

void GeForm::DeleteCanvas(GeCanvas* canvas) {
  if (GeScreenModule* screen = GeScreenModuleImpl::Peek()) {
    screen->DestroyCanvas(canvas);
  } else {
    delete canvas;
  }
}

void GeForm::DestroyCanvas() {
  GeCanvas* canvas = m_pkCanvas;
  m_pkCanvas = nullptr;
  if (canvas) DeleteCanvas(canvas);
}

// ---- showing, space, notices

void GeForm::SetVisible(bool visible) {
  if (m_bVisible != visible) {
    const GeWindowRef self = GetRef();
    if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
      module->PostUIMessage(visible ? 2301 : 2302, self.handle, m_uiMessageTarget, 0, 0, 0, GetFormHandle());
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, visible ? "FormShow" : "FormClose", m_kName);
    if (!IsStillRegistered(this, self)) return;
  }
  GeWindow::SetVisible(visible);
}

bool GeForm::IsVisible(bool) { return m_bVisible; }

// ---- held forms

namespace {

std::vector<GeWindowRef>& HeldForms() {
  static std::vector<GeWindowRef> held;
  return held;
}

}  // namespace

void GeHoldForm(GeWindow* form, bool held) {
  std::vector<GeWindowRef>& list = HeldForms();
  // Forms gone meanwhile are forgotten.
  list.erase(std::remove_if(list.begin(), list.end(), [](const GeWindowRef& r) { return !GeWindow::Resolve(r); }), list.end());
  if (!form || !form->GetHandle()) return;
  const GeWindowRef ref = form->GetRef();
  const auto at = std::find_if(list.begin(), list.end(), [&](const GeWindowRef& r) { return r.handle == ref.handle && r.serial == ref.serial; });
  if (held && at == list.end()) list.push_back(ref);
  if (!held && at != list.end()) list.erase(at);
}

bool GeIsFormHeld(const GeWindow* form) {
  if (!form) return false;
  const std::vector<GeWindowRef>& list = HeldForms();
  return std::any_of(list.begin(), list.end(), [&](const GeWindowRef& r) {
    return r.handle == form->GetHandle() && r.serial == form->GetSerial();
  });
}

bool GeForm::IsInCurrentSpace() {
  // A held form takes no part on the screen.
  if (GeIsFormHeld(this)) return false;
  if (m_iSpace != 1 && m_iSpace != 2) return true;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeRootWindow* root = module ? module->GetRootWindow() : nullptr;
  return !root || root->IsSpaceVisible(m_iSpace);
}

void GeForm::OnMoved(GeWindowArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMoved(args);
  if (!IsStillRegistered(this, self)) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FormMove", self.handle, GeLuaCopy<GeRect>{GetRect(), "struct GeRect *"});
}

void GeForm::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self)) return;
  if (m_pkCanvas && m_fWidth >= 1.0f && m_fHeight >= 1.0f) {
    m_pkCanvas->MarkForRedraw();
    m_pkCanvas->SetSize(GeSize{m_fWidth, m_fHeight});
  }
}

void GeForm::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  BuildFocusList();
  if (m_pkParent) {
    // Anchored children follow the parent's difference from the 1024 x 768 reference.
    GeSizeArgs args;
    args.window = m_pkParent;
    const GeSize parent = m_pkParent->GetSize();
    args.kDeltaSize = GeSize{parent.w - 1024.0f, parent.h - 768.0f};
    OnSizeChanged(args);
  }
}

// ---- dragging

void GeForm::SetDraggingFlag(bool on) {
  SetFlag(GeWindowFlag::FormDragging, on);
  std::vector<GeWindow*> all;
  CollectDescendants(all);
  for (GeWindow* w : all) w->SetFlag(GeWindowFlag::FormDragging, on);
}

void GeForm::OnMouseDown(GeMouseArgs& args) {
  if (m_bMoveEnable && args.eButton == 1) {
    ms_kPressPosition = args.kMousePosition;
    SetFlag(GeWindowFlag::Pressed, true);
  }
  GeWindow::OnMouseDown(args);
}

void GeForm::OnMouseMove(GeMouseArgs& args) {
  if (!m_bMoveEnable) {
    GeWindow::OnMouseMove(args);
    return;
  }
  const GePoint& p = args.kMousePosition;
  if (!m_bDragging) {
    if (HasFlag(GeWindowFlag::Pressed) && (p.x != ms_kPressPosition.x || p.y != ms_kPressPosition.y)) {
      args.handled = true;
      m_bDragging = true;
      SetDraggingFlag(true);
      if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->SetDraggedForm(this);
    } else if (IsMsgHandle()) {
      args.handled = true;
    }
    return;
  }
  args.handled = true;
  SetRect(GeRect{m_fX + p.x - ms_kPressPosition.x, m_fY + p.y - ms_kPressPosition.y, m_fWidth, m_fHeight});
  ms_kPressPosition = p;
}

void GeForm::OnMouseUp(GeMouseArgs& args) {
  SetFlag(GeWindowFlag::Pressed, false);
  if (m_bMoveEnable && m_bDragging) {
    m_bDragging = false;
    SetDraggingFlag(false);
  }
  GeWindow::OnMouseUp(args);
}

// ---- drawing

void GeForm::Draw() {
  if (!m_bVisible || !IsInCurrentSpace()) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!m_pkCanvas || !module || !module->HasSeparateAlpha()) {
    GeWindow::Draw();
    return;
  }
  Render();
  RenderOverlay();
}

void GeForm::Render() {
  if (!GeWindow::IsVisible(true) || !IsInCurrentSpace()) return;
  if (m_pkCanvas && m_pkCanvas->IsInvalid()) {
    // A canvas that does not open (device lost, no target) stays marked and is tried again.
    if (m_pkCanvas->BeginDraw()) {
      GeWindow::Render();
      m_pkCanvas->EndDraw();
    }
  }
  // By index: a child's drawing may change the list.
  for (size_t i = 0; i < m_kDrawList.size(); ++i) {
    GeWindow* c = m_kDrawList[i];
    if (c && c->HasFlag(GeWindowFlag::OwnCanvas)) c->Render();
  }
}

void GeForm::RenderOverlay() {
  if (!m_bVisible || !IsInCurrentSpace()) return;
  if (m_pkCanvas) m_pkCanvas->Present(GePoint{m_fX, m_fY});
  GeWindow::RenderOverlay();
}

void GeForm::RecalcLayout() { GeWindow::RecalcLayout(); }

void GeForm::Relayout(bool recursive) {
  const GeWindowRef self = GetRef();
  GeWindow::Relayout(recursive);
  if (!IsStillRegistered(this, self)) return;
  if (m_pkCanvas) {
    m_pkCanvas->SetSize(GeSize{m_fWidth, m_fHeight});
    RecalcLayout();
  }
}

GeWindow* GeForm::CloneInto(GeWindow* parent, const char* name) {
  if (!parent) return nullptr;
  GeWindow* copy = CloneTree(this, name);
  if (!copy) return nullptr;
  // "FormMove" and the cursor queries run scripts, which may close the copy.
  const GeWindowRef ref = copy->GetRef();
  copy->Realign();
  if (!IsStillRegistered(copy, ref)) return nullptr;
  copy->OnLoaded();
  if (!IsStillRegistered(copy, ref)) return nullptr;
  parent->AddChild(copy);
  return copy;
}

// ---- canvas

void GeForm::CreateCanvas() {
  if (!m_pkCanvas) m_pkCanvas = NewCanvas();
  if (!m_pkCanvas) return;
  if (m_fWidth >= 1.0f && m_fHeight >= 1.0f) {
    m_pkCanvas->MarkForRedraw();
    m_pkCanvas->SetSize(GeSize{m_fWidth, m_fHeight});
  }
  SetFlag(GeWindowFlag::OwnCanvas, true);
}

void GeForm::SetUseCanvas(bool on) {
  // The subtree's canvas rectangles are relative to the canvas it draws into: a change of canvas
  // lays it out again.
  const bool had = HasFlag(GeWindowFlag::OwnCanvas);
  if (on) {
    if (!m_pkCanvas) CreateCanvas();
    InvalidateCanvas();
  } else {
    DestroyCanvas();
    SetFlag(GeWindowFlag::OwnCanvas, false);
  }
  if (HasFlag(GeWindowFlag::OwnCanvas) != had) {
    RecalcLayoutTree();
    if (!on && m_pkParent) m_pkParent->InvalidateCanvas();
  }
}

void GeForm::ReleaseCanvasTargets() {
  if (m_pkCanvas) m_pkCanvas->ReleaseTargets();
  OnHidden(true);
}

// ---- raising, focus

void GeForm::AdjustToTop(bool notify, bool force) {
  if (!m_pkParent || !GeWindowIsOfType(&GeRootWindow::ms_kClass, m_pkParent)) return;
  if (!force && GetUserProperty("GamePanelType") == "StaticPanel") return;
  const GeWindowRef self = GetRef();
  m_pkParent->MoveChildInDrawList(this, true);
  m_kFrontEvent.Raise(int(self.handle));
  if (!IsStillRegistered(this, self)) return;
  if (notify) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FormAdjustedToTop", self.handle);
}

void GeForm::BuildFocusList() {
  m_kFocusList.clear();
  std::vector<GeWindow*> all;
  CollectDescendants(all);
  for (GeWindow* w : all) {
    if (w->GetFocusMode() == 1 && w->GetHandle()) m_kFocusList.push_back(w->GetHandle());
  }
}

void GeForm::FocusNext(uint32_t window) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module || m_kFocusList.empty()) return;
  // A copy: giving the focus runs handlers that may rebuild the list.
  const std::vector<uint32_t> list = m_kFocusList;
  const auto at = std::find(list.begin(), list.end(), window);
  if (at == list.end()) return;
  const size_t i = size_t(at - list.begin());
  for (size_t j = 1; j < list.size(); ++j) {
    GeWindow* w = module->GetWindow(list[(i + j) % list.size()]);
    if (!w || !w->IsVisible(true) || !w->IsEnabled(false)) continue;
    if (w->GetParent() && !w->GetParent()->IsEnabled(true)) continue;
    if (!w->IsMsgHandle()) continue;
    module->SetFocusWindow(w->GetHandle());
    return;
  }
  module->SetFocusWindow(window);
}

// ---- properties

GeFormPropertySet* GeFormPropertySet::Instance() {
  static GeFormPropertySet set;
  return &set;
}

namespace {

GeForm* AsForm(GeWindow* w) { return GeWindowIsOfType(&GeForm::ms_kClass, w) ? static_cast<GeForm*>(w) : nullptr; }

// A form property from a setter and a getter.
class GeFormProperty final : public GeProperty {
public:
  using Setter = void (*)(GeForm*, const char*);
  using Getter = std::string (*)(GeForm*);
  GeFormProperty(const char* name, Setter set, Getter get) : GeProperty(name), m_pfnSet(set), m_pfnGet(get) {}
  void Set(GeWindow* w, const char* t) override {
    if (GeForm* f = AsForm(w)) m_pfnSet(f, t ? t : "");
  }
  std::string Get(GeWindow* w) override {
    GeForm* f = AsForm(w);
    return f ? m_pfnGet(f) : std::string();
  }

private:
  Setter m_pfnSet;
  Getter m_pfnGet;
};

}  // namespace

GeFormPropertySet::GeFormPropertySet() {
  Add(new GeFormProperty(
      "MoveEnable", [](GeForm* f, const char* t) { f->SetMoveEnable(TextToBool(t)); },
      [](GeForm* f) { return BoolToText(f->GetMoveEnable()); }));
  Add(new GeFormProperty(
      "UseCanvas", [](GeForm* f, const char* t) { f->SetUseCanvas(TextToBool(t)); },
      [](GeForm* f) { return BoolToText(f->GetCanvas() != nullptr); }));
  Add(new GeFormProperty(
      "Switch", [](GeForm* f, const char* t) { f->SetSwitch(TextToBool(t)); },
      [](GeForm* f) { return BoolToText(f->GetSwitch()); }));
  Add(new GeFormProperty(
      "Zoom",
      [](GeForm* f, const char* t) {
        if (GeCanvas* c = f->GetCanvas()) c->SetScale(ParsePropertyFloat(t));
      },
      [](GeForm* f) { return FloatToText(f->GetCanvas() ? f->GetCanvas()->GetScale() : 1.0f); }));
  Add(new GeFormProperty(
      "FormFrozen", [](GeForm* f, const char* t) { f->SetFrozen(TextToBool(t)); },
      [](GeForm* f) { return BoolToText(f->IsFrozen()); }));
  Add(new GeFormProperty(
      "CanvasShader",
      [](GeForm* f, const char* t) {
        if (GeCanvas* c = f->GetCanvas()) c->SetShaderName(t);
      },
      [](GeForm* f) { return f->GetCanvas() ? std::string(f->GetCanvas()->GetShaderName()) : std::string(); }));
  Add(new GeFormProperty(
      "OpenSound", [](GeForm* f, const char* t) { f->SetOpenSound(t); }, [](GeForm* f) { return f->GetOpenSound(); }));
  Add(new GeFormProperty(
      "CloseSound", [](GeForm* f, const char* t) { f->SetCloseSound(t); },
      [](GeForm* f) { return f->GetCloseSound(); }));
  Add(new GeFormProperty(
      "PanelPriority", [](GeForm* f, const char* t) { f->SetPanelPriority(ParsePropertyInt(t)); },
      [](GeForm* f) { return IntToText(f->GetPanelPriority()); }));
  Add(new GeFormProperty(
      "PanelExclusive", [](GeForm* f, const char* t) { f->SetPanelExclusive(TextToBool(t)); },
      [](GeForm* f) { return BoolToText(f->IsPanelExclusive()); }));
  Add(new GeFormProperty(
      "Space",
      [](GeForm* f, const char* t) {
        // Unreadable or outside 0..2: kept.
        char* end = nullptr;
        const long long v = std::strtoll(t, &end, 10);
        if (end != t && v >= 0 && v <= 2) f->SetSpace(int32_t(v));
      },
      [](GeForm* f) { return IntToText(f->GetSpace()); }));
}
