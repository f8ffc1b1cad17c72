// Makes widgets by type name: one factory object per widget class, registered under the class
// name in the order of the standard widget table, and the hook through which the widget library
// above the framework adds its factories.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GeUIModuleImpl;
class GeWindow;
class GeWindowFactory;

class GeWindowFactoryRegistry {
public:
  // The standard widget type names, in registration order.
  static constexpr size_t kStandardTypeCount = 75;
  static const char* const kStandardTypes[kStandardTypeCount];

  // Builds the registry, makes it the module-wide one and runs RegisterAll.
  static std::unique_ptr<GeWindowFactoryRegistry> Create(GeUIModuleImpl* module);
  // The module-wide registry; null while none exists.
  static GeWindowFactoryRegistry* Get();

  explicit GeWindowFactoryRegistry(GeUIModuleImpl* module);
  // Empties the map and clears the module-wide pointer; the factories stay.
  ~GeWindowFactoryRegistry();
  GeWindowFactoryRegistry(const GeWindowFactoryRegistry&) = delete;
  GeWindowFactoryRegistry& operator=(const GeWindowFactoryRegistry&) = delete;

  // The standard types in table order: the widget hook's factory of a name, else the
  // framework's; a type nobody serves yet is skipped at its place. Hook factories of other
  // names follow in the order the hook gave them.
  void RegisterAll();
  // Keeps the first factory of a type name; the factory is not owned. Null does nothing.
  void Register(GeWindowFactory* factory);
  // The widget of the type with its handle assigned; null for a type no factory serves.
  GeWindow* CreateWidget(const char* typeName, const char* name);
  bool HasType(const char* typeName) const;
  GeWindowFactory* FindFactory(const char* typeName) const;
  // Type names in the order they were registered.
  const std::vector<std::string>& GetRegistrationOrder() const { return m_kOrder; }

private:
  GeUIModuleImpl* m_pkModule;  // not owned
  std::map<std::string, GeWindowFactory*> m_kFactories;
  std::vector<std::string> m_kOrder;
  // While RegisterAll runs the hook, its factories wait here for their places.
  std::vector<GeWindowFactory*>* m_pkStaging = nullptr;
};

// The widgets above the framework register through this hook, which the game layer installs: it
// runs for every registry made from then on, and at once for the current module's.
using GeWidgetFactoryHook = void (*)(GeWindowFactoryRegistry* registry);
void SetUIWidgetFactoryHook(GeWidgetFactoryHook hook);
GeWidgetFactoryHook GetUIWidgetFactoryHook();
