/*
 * Builds copies of shared window trees and places them inside reference windows. A registry maps
 * normalised file names to sets, a set maps control names to nodes of its parsed document, and a
 * reference asks for its copy through the module's layout builder once it has loaded, or again
 * when one of its two names is set later. Definitions point into the document without owning the
 * nodes, so both are dropped and refilled together. Building a copy also loads it, which can run
 * scripts and reach further references; hence the nesting counters and the handle checks after
 * that step.
 */
#include "ui/framework/GeUserControl.h"

#include "base/GeFileName.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeUserControl::ms_kClass = {"GeUserControl", &GeWindow::ms_kClass};
const GeWindowClass GeUserControlRef::ms_kClass = {"GeUserControlRef", &GeWindow::ms_kClass};

GE_DEFINE_WINDOW_FACTORY(GeUserControl)
GE_DEFINE_WINDOW_FACTORY(GeUserControlRef)

namespace {

// Storing and finding a set both go through here, so spellings that normalise to the same text
// meet the same registry entry. Null counts as an empty name.
std::string NormalizedSetName(const char* name) {
  std::string n = name ? name : "";
  NormalizeFileName(n);
  return n;
}

// The class record is checked before the static_cast, so the two properties below ignore windows
// of other classes and read "" from them.
GeUserControlRef* AsRef(GeWindow* w) {
  return GeWindowIsOfType(&GeUserControlRef::ms_kClass, w) ? static_cast<GeUserControlRef*>(w) : nullptr;
}

class GeControlSetFileProperty final : public GeProperty {
public:
  GeControlSetFileProperty() : GeProperty("ControlSetFile") {}
  void Set(GeWindow* w, const char* t) override {
    if (GeUserControlRef* r = AsRef(w)) r->SetControlSetFile(t);
  }
  std::string Get(GeWindow* w) override {
    GeUserControlRef* r = AsRef(w);
    return r ? r->GetControlSetFile() : std::string();
  }
};

class GeControlNameProperty final : public GeProperty {
public:
  GeControlNameProperty() : GeProperty("ControlName") {}
  void Set(GeWindow* w, const char* t) override {
    if (GeUserControlRef* r = AsRef(w)) r->SetControlName(t);
  }
  std::string Get(GeWindow* w) override {
    GeUserControlRef* r = AsRef(w);
    return r ? r->GetControlName() : std::string();
  }
};

}  // namespace

// ---- windows

GeUserControl::GeUserControl(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUserControlPropertySet::Instance();
}

GeUserControlRef::GeUserControlRef(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUserControlRefPropertySet::Instance();
}

void GeUserControlRef::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  // Taken before the base loading, whose child loading and cursor queries can run scripts that
  // destroy this reference.
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (IsStillRegistered(this, self)) Instantiate();
}

void GeUserControlRef::Instantiate() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  // Runs before the names are tested, so clearing either name on a loaded reference leaves it
  // empty.
  module->DestroyChildWindows(this);
  if (m_kControlSetFile.empty() || m_kControlName.empty()) return;
  if (GeUILayoutBuilder* builder = module->GetLayoutBuilder()) {
    builder->InstantiateUserControl(this, module->GetUserControlSets(), m_kControlSetFile.c_str(),
                                    m_kControlName.c_str());
  }
}

void GeUserControlRef::SetControlSetFile(const char* file) {
  m_kControlSetFile = file ? file : "";
  // Before loading, the name is only stored, so a layout that gives both names builds one copy,
  // from OnLoaded. On a loaded reference each setter builds: changing the file and then the
  // control name first tries the new file with the old name.
  if (HasFlag(GeWindowFlag::Loaded)) Instantiate();
}

void GeUserControlRef::SetControlName(const char* name) {
  m_kControlName = name ? name : "";
  if (HasFlag(GeWindowFlag::Loaded)) Instantiate();
}

GeUserControlPropertySet* GeUserControlPropertySet::Instance() {
  static GeUserControlPropertySet set;
  return &set;
}

GeUserControlRefPropertySet* GeUserControlRefPropertySet::Instance() {
  static GeUserControlRefPropertySet set;
  return &set;
}

GeUserControlRefPropertySet::GeUserControlRefPropertySet() {
  Add(new GeControlSetFileProperty());
  Add(new GeControlNameProperty());
}

// ---- sets

GeUserControlSet::GeUserControlSet(std::string fileName) : m_kFileName(std::move(fileName)) {}

GeUserControlSet::~GeUserControlSet() = default;

void GeUserControlSet::Clear() {
  // The definitions go first because their node pointers lead into the document released next.
  m_kDefinitions.clear();
  m_pkDocument.reset();
}

void GeUserControlSet::Load() {
  Clear();
  std::string path = PathManager::Instance()->GetFolder("");
  if (!path.empty()) NormalizeFolderName(path);
  path += m_kFileName;
  m_pkDocument = FcfDocument::Load(path.c_str());
  if (!m_pkDocument) {
    g_logUIUserControl.Write(GE_LOG_ERROR, ("UserControlSet:" + m_kFileName + " 不存在").c_str());
    return;
  }
  for (size_t i = 0; i < m_pkDocument->GetChildCount(); ++i) AddDefinition(m_pkDocument->GetChildAt(i));
}

void GeUserControlSet::AddDefinition(const FcfNode* node) {
  if (!node || !node->GetType() || std::string_view(node->GetType()) != "GeUserControl") return;
  if (!node->GetName() || !*node->GetName()) return;
  const std::string name = node->GetName();
  if (m_kDefinitions.count(name)) {
    g_logUIUserControl.Write(GE_LOG_ERROR, ("UserControl:" + name + " 重复定义").c_str());
  }
  // A duplicate is only logged, not refused: the assignment below destroys the earlier definition,
  // so the last node of that name wins.
  auto def = std::make_unique<GeUserControlDef>();
  def->node = node;
  def->name = name;
  m_kDefinitions[name] = std::move(def);
}

GeUserControlDef* GeUserControlSet::FindDefinition(const char* name) {
  if (!name) return nullptr;
  auto it = m_kDefinitions.find(name);
  return it == m_kDefinitions.end() ? nullptr : it->second.get();
}

bool GeUserControlSet::Instantiate(const char* controlName, GeWindow* reference) {
  GeUserControlDef* def = FindDefinition(controlName);
  return def && BuildInstance(reference, def);
}

bool GeUserControlSet::BuildInstance(GeWindow* reference, GeUserControlDef* def) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeUILayoutBuilder* builder = module ? module->GetLayoutBuilder() : nullptr;
  if (!reference || !def || !def->node || !builder) return false;
  // Copies load the references inside them: a chain of distinct controls recurses once per link.
  static int s_iChain = 0;
  static bool s_bChainLogged = false;
  // Reset by the outermost build, so one chain that grows too deep logs a single line however many
  // references it skips.
  if (s_iChain == 0) s_bChainLogged = false;
  if (s_iChain >= GeUILayoutBuilder::kMaxNodeDepth) {
    if (!s_bChainLogged) g_logUIUserControl.Write(GE_LOG_ERROR, "User controls nested deeper than 256 skipped");
    s_bChainLogged = true;
    return false;
  }
  // The destructor counts down on every return below, including the early failures.
  struct ChainStep {
    ChainStep() { ++s_iChain; }
    ~ChainStep() { --s_iChain; }
  } step;
  const uint32_t refHandle = reference->GetHandle();
  GeWindow* w = builder->BuildNode(def->node, reference, reference->GetGroupName().c_str());
  if (!w) return false;
  const uint32_t handle = w->GetHandle();
  ++def->nesting;
  // Stops a control that contains a reference to itself. The outer build holds nesting at 1 while
  // it loads; the inner one raises it to 2, puts it back to 1 and returns before loading its
  // window, so the recursion ends there.
  if (def->nesting >= 2) {
    g_logAssert.Write(GE_LOG_ERROR, ".\\GeUserControlSet(72)");
    --def->nesting;
    return false;
  }
  // The "__" prefix makes GeWindow::CloneTree pass over this window: a cloned reference builds its
  // own copy when it loads instead of receiving a second one.
  if (GeWindowIsOfType(&GeUserControl::ms_kClass, w)) static_cast<GeUserControl*>(w)->SetOwnName("__" + def->name);
  w->SetVisible(true);
  // With all four anchors set, AnchorResize adds the parent's size change to the copy's width and
  // height, so it keeps covering the reference after later resizes.
  w->SetFlag(GeWindowFlag::AnchorAtTop | GeWindowFlag::AnchorAtLeft | GeWindowFlag::AnchorAtRight |
                 GeWindowFlag::AnchorAtBottom,
             true);
  w->OnLoaded();
  --def->nesting;
  // Loading ran scripts and nested controls: either window may be gone.
  if (module->GetWindow(handle) != w || module->GetWindow(refHandle) != reference) return false;
  const GeRect r = reference->GetRect();
  // Positions are relative to the parent, so 0, 0 with the reference's own size covers it exactly.
  w->SetRect(GeRect{0.0f, 0.0f, r.w, r.h});
  return true;
}

// ---- the builder's side

void GeUILayoutBuilder::ClearUserControlSets(GeUserControlSetRegistry* registry) {
  if (registry) registry->sets.clear();
}

void GeUILayoutBuilder::LoadUserControlSet(GeUserControlSetRegistry* registry, const char* fileName) {
  if (!registry) return;
  const std::string name = NormalizedSetName(fileName);
  // Indexing adds an empty slot for a new name; for a known one the same set object is kept and
  // read again.
  std::unique_ptr<GeUserControlSet>& set = registry->sets[name];
  if (!set) set = std::make_unique<GeUserControlSet>(name);
  set->Load();
}

void GeUILayoutBuilder::LoadUserControlSets(GeUserControlSetRegistry* registry) {
  if (!registry) return;
  ClearUserControlSets(registry);
  const std::string path = std::string(PathManager::Instance()->GetFolder("Layout")) + "UserControlSets.fcf";
  std::unique_ptr<FcfDocument> doc = FcfDocument::Load(path.c_str());
  if (!doc) {
    g_logUIUserControl.Write(GE_LOG_ERROR, "UserControlSets.fcf文件不存在！");
    return;
  }
  // Only the attribute values matter here: each one is the file name of a set.
  for (const FcfAttribute& a : doc->GetRoot()->GetAttributes()) LoadUserControlSet(registry, a.GetValue());
}

bool GeUILayoutBuilder::InstantiateUserControl(GeWindow* reference, GeUserControlSetRegistry* registry,
                                               const char* setFile, const char* controlName) {
  if (!registry) return false;
  // Uses find, not indexing, so asking for an unknown set fails without adding an empty entry.
  auto it = registry->sets.find(NormalizedSetName(setFile));
  if (it == registry->sets.end() || !it->second) return false;
  return it->second->Instantiate(controlName, reference);
}
