/*
 * Maps widget type names to factory objects and makes widgets through them. A build has two
 * passes: the installed hook first hands its factories to a temporary list, then the standard name
 * table is walked, taking the hook's factory of a name before the framework's own, with the
 * remaining hook factories added at the end. Creation by name looks in the resulting map and has
 * the UI module give the new widget a handle. The hook and the current registry are file-wide
 * state, so a hook set before the build can replace framework factories, while one set later can
 * only add names not yet taken.
 */
#include "ui/framework/GeWindowFactoryRegistry.h"

#include <algorithm>
#include <cstring>

#include "ui/framework/GeAnchorContainer.h"
#include "ui/framework/GeBoxContainer.h"
#include "ui/framework/GeBoxLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GeMovablePlane.h"
#include "ui/framework/GePitchCaption.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeSizableLocator.h"
#include "ui/framework/GeTableLayout.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUserControl.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/framework/ScreenAnimationCtrl.h"
#include "ui/framework/GeWindowFactory.h"

GE_DEFINE_WINDOW_FACTORY(GeRootWindow)

const char* const GeWindowFactoryRegistry::kStandardTypes[kStandardTypeCount] = {
    "GeButton",          "GeCanvasWindow",
    "GeCheckbox",        "GeImageButton",
    "GeProgressBar",     "GeRadioButton",
    "GeRootWindow",      "GeStaticImage",
    "GeStaticText",      "GeTooltip",
    "GeContainer",       "GeGoodsButton",
    "GeAniImage",        "GeRichText",
    "GeForm",            "GeListview",
    "GeTreeList",        "GeLink",
    "GeGoodsCaption",    "GeCooldown",
    "GeProgress",        "GeBuffGegion",
    "GeLCD",             "GeUIButton",
    "GeUIThumbButton",   "GeUIScrollBar",
    "GeLinkText",        "GeCountDown",
    "GeMultiEditbox",    "GeUIListbox",
    "GeUIMenu",          "GeUICombox",
    "GeUIMood",          "GeUILinkCake",
    "GeUIRichEditbox",   "GeUIPulldownBar",
    "GeUIPulldown",      "GeUICheckbox",
    "GeUITickbar",       "GeEffectImage",
    "GeAnchorContainer", "GeControlProxy",
    "GeCategoryButton",  "GeMouseAdapter",
    "GePickGoodEffect",  "GeFadeRichText",
    "GeTableLayout",     "GeUIBox",
    "GeUITTreeViewNode", "GeUITTreeView",
    "GeUINif",           "GePitchCaption",
    "GuiRichText",       "GuiTouchBox",
    "GeSizableLocator",  "GuiListviewItem",
    "GuiListview",       "GeBoxContainer",
    "GeVBoxLayout",      "GeHBoxLayout",
    "GeTheatreLayout",   "GeUINifArtFont",
    "GeUINifArtFontPool", "GeUINifArtTip",
    "GeUIWindowAlphaTimeInterpolator", "GeUITranslateTween",
    "GuiVideo",          "GeTestWindow",
    "ScreenAnimationCtrl", "GeFarmButton",
    "GeMovablePlane",    "GeWebBrowserWindow",
    "GuiListviewEx",     "GeUserControl",
    "GeUserControlRef",
};

namespace {

// Outlives any single registry: RegisterAll reads it on each build, so it has to be set before
// Create for its factories to win over the framework's.
GeWidgetFactoryHook g_widgetFactoryHook = nullptr;
// Borrowed: the unique_ptr returned by Create owns the registry, whose destructor resets this
// pointer.
GeWindowFactoryRegistry* g_registry = nullptr;

// The factories of the framework's own widgets.
GeWindowFactory* const kFrameworkFactories[] = {
    GeRootWindowFactory::Instance(), GeTooltipFactory::Instance(),        GeFormFactory::Instance(),
    GeUserControlFactory::Instance(), GeUserControlRefFactory::Instance(),
    // tweens and the screen animation control
    GeUITranslateTweenFactory::Instance(), GeUIWindowAlphaTimeInterpolatorFactory::Instance(),
    ScreenAnimationCtrlFactory::Instance(),
    // goods slots and world captions
    GeContainerFactory::Instance(), GeGoodsCaptionFactory::Instance(), GePitchCaptionFactory::Instance(),
    // layout containers, grips and planes
    GeAnchorContainerFactory::Instance(), GeControlProxyFactory::Instance(), GeTableLayoutFactory::Instance(),
    GeSizableLocatorFactory::Instance(), GeBoxContainerFactory::Instance(), GeVBoxLayoutFactory::Instance(),
    GeHBoxLayoutFactory::Instance(), GeTheatreLayoutFactory::Instance(), GeMovablePlaneFactory::Instance(),
};

// Linear scan by text in which the first match wins. Neither name nor a listed type name may be
// null, since strcmp reads both; Register filters such factories out before staging them.
GeWindowFactory* FindByName(const std::vector<GeWindowFactory*>& list, const char* name) {
  for (GeWindowFactory* f : list) {
    if (std::strcmp(f->GetTypeName(), name) == 0) return f;
  }
  return nullptr;
}

}  // namespace

// With a registry already up, the hook runs outside staging and its factories go straight into the
// map: a name already served keeps its factory, new names go to the end of the order. A null hook
// only keeps later builds from calling one; factories registered before stay.
void SetUIWidgetFactoryHook(GeWidgetFactoryHook hook) {
  g_widgetFactoryHook = hook;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (hook && module && module->GetFactoryRegistry()) hook(module->GetFactoryRegistry());
}

GeWidgetFactoryHook GetUIWidgetFactoryHook() { return g_widgetFactoryHook; }

std::unique_ptr<GeWindowFactoryRegistry> GeWindowFactoryRegistry::Create(GeUIModuleImpl* module) {
  auto registry = std::make_unique<GeWindowFactoryRegistry>(module);
  // Set before RegisterAll, so that a hook calling Get during the build finds this registry.
  g_registry = registry.get();
  registry->RegisterAll();
  return registry;
}

GeWindowFactoryRegistry* GeWindowFactoryRegistry::Get() { return g_registry; }

GeWindowFactoryRegistry::GeWindowFactoryRegistry(GeUIModuleImpl* module) : m_pkModule(module) {}

GeWindowFactoryRegistry::~GeWindowFactoryRegistry() {
  m_kFactories.clear();
  // A newer registry may have taken the pointer over; destroying the older one must then leave it
  // alone.
  if (g_registry == this) g_registry = nullptr;
}

void GeWindowFactoryRegistry::RegisterAll() {
  std::vector<GeWindowFactory*> hooked;
  if (g_widgetFactoryHook) {
    // While this is set, Register diverts into the local list. It must be null again before the
    // loops below, or their factories would never reach the map.
    m_pkStaging = &hooked;
    g_widgetFactoryHook(this);
    m_pkStaging = nullptr;
  }
  const std::vector<GeWindowFactory*> framework(std::begin(kFrameworkFactories), std::end(kFrameworkFactories));
  // If the hook gives Foo, GeForm and GeButton, the order starts GeButton, GeRootWindow,
  // GeTooltip, GeContainer, GeForm: the hook's GeForm displaces the framework's, GeCanvasWindow is
  // passed over, and Foo comes last.
  for (const char* type : kStandardTypes) {
    GeWindowFactory* f = FindByName(hooked, type);
    if (!f) f = FindByName(framework, type);
    if (f) Register(f);  // a type nobody serves yet stays out
  }
  // Hook factories already placed by the table are offered again here and dropped by the duplicate
  // test in Register.
  for (GeWindowFactory* f : hooked) Register(f);
}

void GeWindowFactoryRegistry::Register(GeWindowFactory* factory) {
  if (!factory || !factory->GetTypeName()) return;
  if (m_pkStaging) {
    if (!FindByName(*m_pkStaging, factory->GetTypeName())) m_pkStaging->push_back(factory);
    return;
  }
  // emplace reports false for a name already in the map, which keeps m_kOrder free of repeats and
  // in step with the map's keys.
  if (m_kFactories.emplace(factory->GetTypeName(), factory).second) m_kOrder.push_back(factory->GetTypeName());
}

GeWindowFactory* GeWindowFactoryRegistry::FindFactory(const char* typeName) const {
  // A std::string key cannot be built from a null pointer.
  if (!typeName) return nullptr;
  auto it = m_kFactories.find(typeName);
  return it == m_kFactories.end() ? nullptr : it->second;
}

bool GeWindowFactoryRegistry::HasType(const char* typeName) const { return FindFactory(typeName) != nullptr; }

GeWindow* GeWindowFactoryRegistry::CreateWidget(const char* typeName, const char* name) {
  GeWindowFactory* factory = FindFactory(typeName);
  if (!factory) return nullptr;
  GeWindow* window = factory->Create(name ? name : "");
  // A registry built with a null module still makes widgets, but no handle is assigned here.
  if (window && m_pkModule) m_pkModule->AssignHandle(window, true);
  return window;
}
