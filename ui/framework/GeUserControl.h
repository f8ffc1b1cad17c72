// User controls: window trees defined once in a user-control set file (nodes of type
// "GeUserControl" under the document's root) and placed by GeUserControlRef windows, each of
// which builds a fresh copy of its control as its only child, stretched over it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class FcfDocument;
class FcfNode;

class GeUserControl : public GeWindow {
public:
  explicit GeUserControl(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // The window's own name only: the module's indexes keep their entries.
  void SetOwnName(const std::string& name) { m_kName = name; }
};

class GeUserControlRef : public GeWindow {
public:
  explicit GeUserControlRef(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // Once: the base loading, then the copy is built.
  void OnLoaded() override;
  // The earlier copy goes; the named control of the named set is built when both are given.
  void Instantiate();

  // A loaded reference rebuilds its copy at once.
  void SetControlSetFile(const char* file);
  void SetControlName(const char* name);
  const std::string& GetControlSetFile() const { return m_kControlSetFile; }
  const std::string& GetControlName() const { return m_kControlName; }

private:
  std::string m_kControlSetFile;
  std::string m_kControlName;
};

GE_DECLARE_WINDOW_FACTORY(GeUserControl);
GE_DECLARE_WINDOW_FACTORY(GeUserControlRef);

class GeUserControlPropertySet : public GeWindowPropertySet {
public:
  static GeUserControlPropertySet* Instance();
};

// The window properties plus ControlSetFile and ControlName.
class GeUserControlRefPropertySet : public GeWindowPropertySet {
public:
  static GeUserControlRefPropertySet* Instance();

protected:
  GeUserControlRefPropertySet();
};

struct GeUserControlDef {
  int32_t nesting = 0;  // copies being built right now
  const FcfNode* node = nullptr;  // in the set's document
  std::string name;
};

class GeUserControlSet {
public:
  explicit GeUserControlSet(std::string fileName);
  ~GeUserControlSet();
  // Reads the set file under the empty folder key, binary form first; every definition of its
  // root is added. A missing file is logged and leaves the set empty.
  void Load();
  void Clear();
  // A "GeUserControl" node with a name; a later one of the same name replaces the earlier.
  void AddDefinition(const FcfNode* node);
  // False when the control is not defined or nothing was built.
  bool Instantiate(const char* controlName, GeWindow* reference);
  bool BuildInstance(GeWindow* reference, GeUserControlDef* def);

  const std::string& GetFileName() const { return m_kFileName; }
  GeUserControlDef* FindDefinition(const char* name);
  size_t GetDefinitionCount() const { return m_kDefinitions.size(); }

private:
  std::string m_kFileName;
  std::unique_ptr<FcfDocument> m_pkDocument;
  std::map<std::string, std::unique_ptr<GeUserControlDef>> m_kDefinitions;
};

// The module's sets by normalised file name.
struct GeUserControlSetRegistry {
  std::map<std::string, std::unique_ptr<GeUserControlSet>> sets;
  uint8_t loaded = 0;
};

