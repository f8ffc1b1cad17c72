// The least forms of the framework's own widget classes and services.
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeValueText.h"

#include <algorithm>

const GeWindowClass GeForm::ms_kClass = {"GeForm", &GeWindow::ms_kClass};
const GeWindowClass GeButtonBase::ms_kClass = {"GeButtonBase", &GeWindow::ms_kClass};
const GeWindowClass GeTooltip::ms_kClass = {"GeTooltip", &GeForm::ms_kClass};

GE_DEFINE_WINDOW_FACTORY(GeForm)
GE_DEFINE_WINDOW_FACTORY(GeTooltip)

// ---- form

GeForm::GeForm(const char* name) : GeWindow(name) { m_pkPropertySet = GeFormPropertySet::Instance(); }

bool GeForm::IsInCurrentSpace() {
  if (m_iSpace != 1 && m_iSpace != 2) return true;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeRootWindow* root = module ? module->GetRootWindow() : nullptr;
  return !root || root->IsSpaceVisible(m_iSpace);
}

void GeForm::AdjustToTop(bool notify, bool force) {
  if (!m_pkParent || !GeWindowIsOfType(&GeRootWindow::ms_kClass, m_pkParent)) return;
  if (!force && GetUserProperty("GamePanelType") == "StaticPanel") return;
  const uint32_t self = m_uiHandle;
  m_pkParent->MoveChildInDrawList(this, true);
  m_kFrontEvent.Raise(int(self));
  if (!IsStillRegistered(this, self)) return;
  if (notify) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FormAdjustedToTop", self);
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
  BuildFocusList();  // least form: the list follows the tree as it is now
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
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

GeFormPropertySet* GeFormPropertySet::Instance() {
  static GeFormPropertySet set;
  return &set;
}

namespace {

GeForm* AsForm(GeWindow* w) { return GeWindowIsOfType(&GeForm::ms_kClass, w) ? static_cast<GeForm*>(w) : nullptr; }

class GeFormSpaceProperty final : public GeProperty {
public:
  GeFormSpaceProperty() : GeProperty("Space") {}
  void Set(GeWindow* w, const char* t) override {
    if (GeForm* f = AsForm(w)) f->SetSpace(ParsePropertyInt(t));
  }
  std::string Get(GeWindow* w) override {
    GeForm* f = AsForm(w);
    return IntToText(f ? f->GetSpace() : 0);
  }
};

class GeFormFrozenProperty final : public GeProperty {
public:
  GeFormFrozenProperty() : GeProperty("FormFrozen") {}
  void Set(GeWindow* w, const char* t) override {
    if (GeForm* f = AsForm(w)) f->SetFrozen(TextToBool(t));
  }
  std::string Get(GeWindow* w) override {
    GeForm* f = AsForm(w);
    return BoolToText(f && f->IsFrozen());
  }
};

}  // namespace

GeFormPropertySet::GeFormPropertySet() {
  Add(new GeFormSpaceProperty());
  Add(new GeFormFrozenProperty());
}

// ---- tooltip

void GeTooltip::ShowTip(const std::string& text, uint32_t owner) {
  m_kTipText = text;
  m_uiOwner = owner;
  m_eState = kWaiting;
}

void GeTooltip::Show() { m_eState = kShown; }

void GeTooltip::HideNow() {
  if (m_eState == kWaiting) m_eState = kIdle;
}

bool GeTooltip::Hide() {
  if (m_eState == kIdle) return false;
  m_eState = kIdle;
  return true;
}

// ---- cursor

void GeUICursor::SetCursorByName(const char* name, bool) {
  if (m_bFixed || !name) return;
  m_kName = name;
}

void GeUICursor::SetGoodsCursor(const char* iconName) {
  const char* name = iconName ? iconName : "";
  if (m_bFixed || (m_bGoodsActive && m_kGoodsIconName == name)) return;
  m_kGoodsIconName = name;
  m_bGoodsActive = true;
}

void GeUICursor::ClearGoodsCursor() {
  if (!m_bGoodsActive) return;
  m_kGoodsIconName.clear();
  m_bGoodsActive = false;
  if (!m_bFixed) m_kName = "Scene";
}

// ---- styles

GeStyleManager& GeStyleManager::Get() {
  static GeStyleManager manager;
  return manager;
}

GeStyle* GeStyleManager::FindStyle(const char* name) const {
  if (!name || !*name) return nullptr;
  auto it = m_kStyles.find(name);
  return it == m_kStyles.end() ? nullptr : it->second.get();
}

void GeStyleManager::AddStyle(std::unique_ptr<GeStyle> style) {
  if (style) m_kStyles[style->GetName()] = std::move(style);
}

void GeStyleManager::Clear() {
  m_kStyles.clear();
  m_bLoaded = false;
}

// ---- layouts

GeLookNFeel* GeUILayoutBuilder::GetLookNFeel(const char* name) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->FindLookNFeel(name) : nullptr;
}
