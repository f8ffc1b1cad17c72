// The least forms of the framework's own widget classes and services.
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindowFactoryRegistry.h"
#include "engine/util/GeValueText.h"

const GeWindowClass GeRootWindow::ms_kClass = {"GeRootWindow", &GeWindow::ms_kClass};
const GeWindowClass GeForm::ms_kClass = {"GeForm", &GeWindow::ms_kClass};
const GeWindowClass GeUserControl::ms_kClass = {"GeUserControl", &GeWindow::ms_kClass};
const GeWindowClass GeButtonBase::ms_kClass = {"GeButtonBase", &GeWindow::ms_kClass};
const GeWindowClass GeTooltip::ms_kClass = {"GeTooltip", &GeForm::ms_kClass};

// ---- root window

namespace {

void UpdateTree(GeWindow* window, float seconds) {
  // Windows may leave the tree while updating: walk a copy of the children.
  const std::vector<GeWindow*> children = window->Children();
  for (GeWindow* c : children) {
    if (!c->IsVisible(false)) continue;
    if (c->HasFlag(GeWindowFlag::RootUpdated) && !c->HasFlag(GeWindowFlag::ModuleUpdated)) c->Update(seconds);
    UpdateTree(c, seconds);
  }
}

}  // namespace

void GeRootWindow::UpdateWindows(float seconds) { UpdateTree(this, seconds); }

// ---- form

GeForm::GeForm(const char* name) : GeWindow(name) { m_pkPropertySet = GeFormPropertySet::Instance(); }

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

// ---- factories and layouts

namespace {

template <class T>
GeWindow* Make(const char* name) {
  return new T(name);
}

}  // namespace

GeWindowFactoryRegistry::GeWindowFactoryRegistry(GeUIModuleImpl* module) : m_pkModule(module) {
  Register("GeWindow", &Make<GeWindow>);
  Register("GeRootWindow", &Make<GeRootWindow>);
  Register("GeForm", &Make<GeForm>);
  Register("GeUserControl", &Make<GeUserControl>);
  Register("GeTooltip", &Make<GeTooltip>);
}

void GeWindowFactoryRegistry::Register(const char* typeName, Creator creator) {
  if (typeName && creator) m_kCreators[typeName] = creator;
}

bool GeWindowFactoryRegistry::HasType(const char* typeName) const {
  return typeName && m_kCreators.count(typeName) != 0;
}

GeWindow* GeWindowFactoryRegistry::CreateWidget(const char* typeName, const char* name) {
  if (!typeName) return nullptr;
  auto it = m_kCreators.find(typeName);
  if (it == m_kCreators.end()) return nullptr;
  GeWindow* window = it->second(name ? name : "");
  if (window && m_pkModule) m_pkModule->AssignHandle(window, true);
  return window;
}

void GeUILayoutBuilder::LoadLayoutFile(GeWindow*, const char*, std::vector<uint32_t>&) {}

GeLookNFeel* GeUILayoutBuilder::GetLookNFeel(const char* name) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->FindLookNFeel(name) : nullptr;
}
