/*
 * Loads window skins from documents, keeps them by name and puts them on windows. GetLookNFeel
 * asks the cache first and otherwise has LoadFromDocument fill the skin's maps of areas,
 * renderables, child windows and state looks. Applying a skin makes its child windows and then
 * sets its properties; drawing goes from skin to state look to layer to renderable. The cache owns
 * the skins and a skin owns its parts, while layers hold plain pointers to the renderables and are
 * valid only as long as their skin.
 */
#include "ui/framework/GeLookNFeel.h"

#include "base/GeGbk.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

namespace {

// Skins whose window components make windows of skins that make windows ... (a skin naming
// itself) stop here.
constexpr int kMaxApplyDepth = 16;
// Shared by all skins, so a circle through several of them is counted as well as a skin that names
// itself.
int g_applyDepth = 0;

template <class T>
T* FindIn(const std::map<std::string, std::unique_ptr<T>>& map, const char* name) {
  if (!name) return nullptr;
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}

// First definition wins; a later one is destroyed at once.
template <class T>
void Insert(std::map<std::string, std::unique_ptr<T>>& map, const std::string& name, std::unique_ptr<T> object) {
  // emplace leaves an existing entry untouched, so layers that already point at the first
  // component stay valid.
  map.emplace(name, std::move(object));
}

}  // namespace

// ---- layers and states

bool GeLayerLookNFeel::LoadFromNode(const FcfNode* node) {
  if (!node) return false;
  const FcfAttribute* component = node->FindChild("Component");
  if (!component) return true;
  GeLookNFeel* look = m_pkOwner ? m_pkOwner->GetOwner() : nullptr;
  // Looked up once, while loading, so the document must define a component before the state look
  // that uses it.
  m_pkComponent = look ? look->FindRenderable(component->GetValue()) : nullptr;
  if (!m_pkComponent) return false;
  if (const FcfAttribute* colour = node->FindChild("Color")) m_kColor = GeColorHelper::StringToColor(colour->GetValue());
  return true;
}

void GeLayerLookNFeel::Render(GeWindow* window, GeCanvas* canvas, const GePoint& origin, const GeRect& clipRect) {
  if (!window || !m_pkComponent) return;
  // The two alphas multiply: 0.5 for the window and 0.8 from its parent scale the layer's colour
  // by 0.4.
  float alpha = window->GetAlpha(false);
  if (GeWindow* parent = window->GetParent()) alpha *= parent->GetAlpha(true);
  m_pkComponent->Render(canvas, window, origin, clipRect, m_kColor * alpha);
}

bool GeStateLookNFeel::LoadFromNode(const FcfNode* node) {
  if (!node) return false;
  // Each child node counts as a layer, whatever its type. One that fails makes the state look
  // fail, and with it the whole skin.
  for (size_t i = 0; i < node->GetChildCount(); ++i) {
    auto layer = std::make_unique<GeLayerLookNFeel>(this);
    if (!layer->LoadFromNode(node->GetChildAt(i))) return false;
    m_kLayers.push_back(std::move(layer));
  }
  return true;
}

void GeStateLookNFeel::Render(GeCanvas* canvas, GeWindow* window, const GePoint& origin, const GeRect& clipRect) {
  if (!window) return;
  for (const auto& layer : m_kLayers) {
    if (layer->GetComponent()) layer->Render(window, canvas, origin, clipRect);
  }
}

// ---- the skin

GeLookNFeel::GeLookNFeel(const char* name, const char* windowType)
    : m_kName(name ? name : ""), m_kWindowType(windowType ? windowType : "") {}

// The renderables go before the layers that point at them. This works because destroying a layer
// does not touch its component; keep it so or change the order.
GeLookNFeel::~GeLookNFeel() {
  m_kRenderables.clear();
  m_kWindowComponents.clear();
  m_kProperties.clear();
  m_kStateLooks.clear();
  m_kAreas.clear();
}

// Reads the nodes in document order and passes over unknown types. After a failure the maps are
// left partly filled, so the object is only fit to be destroyed, as LoadLookNFeel does.
bool GeLookNFeel::LoadFromDocument(const FcfDocument& document) {
  const FcfNode* root = document.GetRoot();
  const FcfAttribute* type = root->FindChild("WindowType");
  if (!type) return false;
  m_kWindowType = type->GetValue();
  for (const FcfAttribute& a : root->GetAttributes()) {
    if (GbkEqualNoCase(a.GetKind(), "Property")) m_kProperties.emplace(a.GetKey(), a.GetValue());
  }
  for (size_t i = 0; i < root->GetChildCount(); ++i) {
    const FcfNode* node = root->GetChildAt(i);
    const char* kind = node->GetType();
    const std::string name = node->GetName();
    if (GbkEqualNoCase(kind, "AreaComponent")) {
      auto area = std::make_unique<GeAreaComponent>(name.c_str());
      if (!area->LoadFromNode(node)) return false;
      Insert(m_kAreas, name, std::move(area));
    } else if (GbkEqualNoCase(kind, "ImageComponent") || GbkEqualNoCase(kind, "TextComponent")) {
      std::unique_ptr<GeRenderableComponent> component;
      if (GbkEqualNoCase(kind, "ImageComponent")) {
        component = std::make_unique<GeImageComponent>(name.c_str());
      } else {
        component = std::make_unique<GeTextComponent>(name.c_str());
      }
      if (!component->LoadFromNode(node)) return false;
      Insert(m_kRenderables, name, std::move(component));
    } else if (GbkEqualNoCase(kind, "WindowComponent")) {
      // Filed under the child's own name, not the node's, because Remove and Layout use the key to
      // find the child window. A component lacking either name is skipped without failing the
      // skin.
      const std::string childName = node->GetText("Name", "");
      if (name.empty() || childName.empty()) continue;
      auto component = std::make_unique<GeWindowComponent>(name.c_str(), childName.c_str());
      if (!component->LoadFromNode(node)) return false;
      Insert(m_kWindowComponents, childName, std::move(component));
    } else if (GbkEqualNoCase(kind, "StateLookNFeel")) {
      auto state = std::make_unique<GeStateLookNFeel>(this, name.c_str());
      if (!state->LoadFromNode(node)) return false;
      Insert(m_kStateLooks, name, std::move(state));
    }
  }
  return true;
}

GeRenderableComponent* GeLookNFeel::FindRenderable(const char* name) const { return FindIn(m_kRenderables, name); }

GeAreaComponent* GeLookNFeel::FindAreaComponent(const char* name) const { return FindIn(m_kAreas, name); }

GeStateLookNFeel* GeLookNFeel::FindStateLook(const char* name) const { return FindIn(m_kStateLooks, name); }

GeWindowComponent* GeLookNFeel::FindWindowComponent(const char* name) const {
  return FindIn(m_kWindowComponents, name);
}

// The window must already carry this skin. Past the depth limit the child windows are left out,
// but the properties are still set; the log line is written once for all skins together.
void GeLookNFeel::ApplyToWindow(GeWindow* window) {
  if (!window || window->GetLookNFeel() != this) return;
  if (!m_kWindowComponents.empty()) {
    if (g_applyDepth >= kMaxApplyDepth) {
      static bool logged = false;
      if (!logged) {
        logged = true;
        WriteLog("UI", GE_LOG_ERROR, ("look-and-feel \"" + m_kName + "\": child windows nested too deep, skipped").c_str());
      }
    } else {
      ++g_applyDepth;
      for (const auto& entry : m_kWindowComponents) {
        entry.second->CreateOrAttach(window);
        // Making a child may change the window's skin, and then the remaining components no longer
        // belong on it.
        if (window->GetLookNFeel() != this) break;
      }
      --g_applyDepth;
    }
  }
  for (const auto& p : m_kProperties) window->SetProperty(p.first.c_str(), p.second.c_str());
}

// Must run while the window still has this skin, or nothing is removed. Children without the mark
// were only attached to, so they stay.
void GeLookNFeel::RemoveFromWindow(GeWindow* window) {
  if (!window || window->GetLookNFeel() != this) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  for (const auto& entry : m_kWindowComponents) {
    GeWindow* child = window->FindChild(entry.first.c_str());
    if (child && child->GetUserProperty("CreateFromLookNFeel") == "true") module->DestroyWindow(child);
  }
}

// Each child's rectangle is worked out afresh from the window, so this has to be repeated when the
// window's size changes. Missing children are passed over.
void GeLookNFeel::LayoutWindowComponents(GeWindow* window) {
  if (!window || window->GetLookNFeel() != this) return;
  for (const auto& entry : m_kWindowComponents) {
    if (GeWindow* child = window->FindChild(entry.first.c_str())) child->SetRect(entry.second->GetRect(window));
  }
}

void GeLookNFeel::Render(GeWindow* window, GeCanvas* canvas, const GeRect& clipRect, const GeRect& rect) {
  if (!window) return;
  const GePoint origin{rect.x, rect.y};
  // A window that names a state gets that one state look. An empty name means the window lists its
  // layers instead, and they are drawn in index order.
  const std::string state = window->GetLookState();
  if (!state.empty()) {
    GeStateLookNFeel* look = FindStateLook(state.c_str());
    // Only these three states fall back to the normal look; another unknown state draws nothing
    // and logs nothing.
    if (!look && (state == "Hover" || state == "Push" || state == "Disable")) {
      // A button skin without the state's look draws its normal one; said once a skin and state.
      look = FindStateLook("Normal");
      // insert reports true only the first time, which keeps a message from being written on every
      // draw.
      if (m_kMissingStates.insert(state).second)
        g_logUI.Write(GE_LOG_ERROR, ("Skin " + m_kName + " has no state " + state +
                                     (look ? "; its Normal state drawn" : "; nothing drawn")).c_str());
    }
    if (look) look->Render(canvas, window, origin, clipRect);
    return;
  }
  const int count = window->GetLookLayerCount();
  for (int i = 0; i < count; ++i) {
    GeStateLookNFeel* look = FindStateLook(window->GetLookLayerName(i).c_str());
    // The first unknown name ends the drawing: if layer 2 of 0 to 3 is missing, layer 3 is not
    // drawn either.
    if (!look) break;
    look->Render(canvas, window, origin, clipRect);
  }
}

// ---- the layout builder's cache

GeLookNFeel* GeUILayoutBuilder::GetLookNFeel(GeLookNFeelCache& cache, const char* name) {
  if (!name) return nullptr;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second.get();
  GeLookNFeel* look = LoadLookNFeel(name);
  // A failed load is stored as null too, so the document is not read again until the cache is
  // emptied. Callers borrow the pointer and must not delete it.
  cache.emplace(name, std::unique_ptr<GeLookNFeel>(look));
  return look;
}

GeLookNFeel* GeUILayoutBuilder::LoadLookNFeel(const char* name) {
  if (!name || !*name) return nullptr;
  // The folder and name are joined as they are, so the folder has to end in a separator.
  const std::string path = std::string(PathManager::Instance()->GetFolder("LookNFeel")) + name + ".fcf";
  std::unique_ptr<FcfDocument> document = FcfDocument::Load(path.c_str());
  if (!document) return nullptr;
  auto look = std::make_unique<GeLookNFeel>(name);
  if (!look->LoadFromDocument(*document)) return nullptr;
  // Ownership passes to the caller; GetLookNFeel hands the pointer straight to the cache.
  return look.release();
}

void GeUILayoutBuilder::DestroyLookNFeels(GeLookNFeelCache& cache) {
  GeLookNFeelCache doomed;
  // Emptying the cache first means that a lookup made while the skins are being destroyed cannot
  // find a dying one.
  doomed.swap(cache);
  doomed.clear();
}
