// Makes widgets by type name and gives each its handle; the layout builder that turns a layout
// file into window trees. Least forms: the framework's own types, and layouts that make nothing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GeLookNFeel;
class GeUIModuleImpl;
class GeWindow;
class GeWindowFactory;

class GeWindowFactoryRegistry {
public:
  using Creator = GeWindow* (*)(const char* name);

  explicit GeWindowFactoryRegistry(GeUIModuleImpl* module);
  // Replaces a creator of the same type name.
  void Register(const char* typeName, Creator creator);
  // Keeps the first factory of a type name; the factory is not owned.
  void Register(GeWindowFactory* factory);
  // The widget of the type with its handle assigned; null for a type no creator serves.
  GeWindow* CreateWidget(const char* typeName, const char* name);
  bool HasType(const char* typeName) const;

private:
  GeUIModuleImpl* m_pkModule;  // not owned
  std::map<std::string, Creator> m_kCreators;
  std::map<std::string, GeWindowFactory*> m_kFactories;
};

// The widgets above the framework register through this hook, which the game layer installs: it
// runs for every registry made from then on, and at once for the current module's.
using GeWidgetFactoryHook = void (*)(GeWindowFactoryRegistry* registry);
void SetUIWidgetFactoryHook(GeWidgetFactoryHook hook);

class GeUILayoutBuilder {
public:
  // Fills handles with the top-level windows of the layout file made under root.
  virtual ~GeUILayoutBuilder() = default;
  virtual void LoadLayoutFile(GeWindow* root, const char* path, std::vector<uint32_t>& handles);
  // The cached look-and-feel of that name, else the one loaded now (cached even when null).
  static GeLookNFeel* GetLookNFeel(std::map<std::string, std::unique_ptr<GeLookNFeel>>& cache, const char* name);
  // A new look-and-feel from its document in the "LookNFeel" folder; null when it fails.
  static GeLookNFeel* LoadLookNFeel(const char* name);
  static void DestroyLookNFeels(std::map<std::string, std::unique_ptr<GeLookNFeel>>& cache);
};
