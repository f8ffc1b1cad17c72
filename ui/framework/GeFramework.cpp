// The least forms of the framework's own widget classes and services.
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/framework/GeWindowFactoryRegistry.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeValueText.h"

#include <algorithm>

const GeWindowClass GeUserControl::ms_kClass = {"GeUserControl", &GeWindow::ms_kClass};
const GeWindowClass GeButtonBase::ms_kClass = {"GeButtonBase", &GeWindow::ms_kClass};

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

GeWidgetFactoryHook g_widgetFactoryHook = nullptr;

}  // namespace

void SetUIWidgetFactoryHook(GeWidgetFactoryHook hook) {
  g_widgetFactoryHook = hook;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (hook && module && module->GetFactoryRegistry()) hook(module->GetFactoryRegistry());
}

GeWindowFactoryRegistry::GeWindowFactoryRegistry(GeUIModuleImpl* module) : m_pkModule(module) {
  Register("GeWindow", &Make<GeWindow>);
  Register("GeRootWindow", &Make<GeRootWindow>);
  Register(GeFormFactory::Instance());
  Register("GeUserControl", &Make<GeUserControl>);
  Register(GeTooltipFactory::Instance());
  Register(GePlainRichTextFactory::Instance());
  if (g_widgetFactoryHook) g_widgetFactoryHook(this);
}

void GeWindowFactoryRegistry::Register(const char* typeName, Creator creator) {
  if (typeName && creator) m_kCreators[typeName] = creator;
}

void GeWindowFactoryRegistry::Register(GeWindowFactory* factory) {
  if (!factory || !factory->GetTypeName()) return;
  m_kFactories.emplace(factory->GetTypeName(), factory);
}

bool GeWindowFactoryRegistry::HasType(const char* typeName) const {
  return typeName && (m_kCreators.count(typeName) != 0 || m_kFactories.count(typeName) != 0);
}

GeWindow* GeWindowFactoryRegistry::CreateWidget(const char* typeName, const char* name) {
  if (!typeName) return nullptr;
  GeWindow* window = nullptr;
  if (auto it = m_kCreators.find(typeName); it != m_kCreators.end()) {
    window = it->second(name ? name : "");
  } else if (auto f = m_kFactories.find(typeName); f != m_kFactories.end()) {
    window = f->second->Create(name ? name : "");
  } else {
    return nullptr;
  }
  if (window && m_pkModule) m_pkModule->AssignHandle(window, true);
  return window;
}

void GeUILayoutBuilder::LoadLayoutFile(GeWindow*, const char*, std::vector<uint32_t>&) {}

GeLookNFeel* GeUILayoutBuilder::GetLookNFeel(const char* name) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->FindLookNFeel(name) : nullptr;
}
