// A window skin read from a document of the "LookNFeel" folder: the widget type its windows are
// made as, the properties they get, the areas, images and texts of its picture, the child windows
// it adds and, per widget state, the layers drawn.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "ui/framework/GeLookNFeelComponents.h"

class FcfDocument;
class FcfNode;
class GeCanvas;
class GeLookNFeel;
class GeStateLookNFeel;
class GeWindow;

// The UI module's look-and-feels by name; a name whose document failed maps to null.
using GeLookNFeelCache = std::map<std::string, std::unique_ptr<GeLookNFeel>>;

// One drawing step: a renderable of the skin in a colour.
class GeLayerLookNFeel {
public:
  explicit GeLayerLookNFeel(GeStateLookNFeel* owner) : m_pkOwner(owner) {}
  // No "Component": a layer that draws nothing. A component the skin does not (yet) have fails.
  bool LoadFromNode(const FcfNode* node);
  void Render(GeWindow* window, GeCanvas* canvas, const GePoint& origin, const GeRect& clipRect);
  GeRenderableComponent* GetComponent() const { return m_pkComponent; }
  const GeColor& GetColor() const { return m_kColor; }

private:
  GeStateLookNFeel* m_pkOwner;                   // not owned
  GeRenderableComponent* m_pkComponent = nullptr;  // the skin's, not owned
  GeColor m_kColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// The picture of one widget state: its layers in document order.
class GeStateLookNFeel : public GeElementContainer {
public:
  GeStateLookNFeel(GeLookNFeel* owner, const char* name) : m_pkOwner(owner), m_kName(name ? name : "") {}
  bool LoadFromNode(const FcfNode* node);
  void Render(GeCanvas* canvas, GeWindow* window, const GePoint& origin, const GeRect& clipRect);
  GeLookNFeel* GetOwner() const { return m_pkOwner; }
  const std::string& GetName() const { return m_kName; }
  size_t GetLayerCount() const { return m_kLayers.size(); }
  GeLayerLookNFeel* GetLayer(size_t index) const { return index < m_kLayers.size() ? m_kLayers[index].get() : nullptr; }

private:
  GeLookNFeel* m_pkOwner;  // not owned
  std::string m_kName;
  std::vector<std::unique_ptr<GeLayerLookNFeel>> m_kLayers;
};

class GeLookNFeel : public GeElementContainer {
public:
  explicit GeLookNFeel(const char* name, const char* windowType = "");
  ~GeLookNFeel() override;
  GeLookNFeel(const GeLookNFeel&) = delete;
  GeLookNFeel& operator=(const GeLookNFeel&) = delete;

  const std::string& GetName() const { return m_kName; }
  // The widget type windows of this look are made as.
  const std::string& GetWindowType() const { return m_kWindowType; }
  // False without "WindowType" or when a component or state look fails to load.
  bool LoadFromDocument(const FcfDocument& document);

  GeRenderableComponent* FindRenderable(const char* name) const;
  GeAreaComponent* FindAreaComponent(const char* name) const;
  GeStateLookNFeel* FindStateLook(const char* name) const;
  GeWindowComponent* FindWindowComponent(const char* name) const;
  const std::map<std::string, std::string>& GetProperties() const { return m_kProperties; }

  // Each does nothing unless window's look-and-feel is this one. Apply makes or reuses the child
  // windows and sets the properties (both in name order); Remove destroys the child windows this
  // skin made (marked "CreateFromLookNFeel", named as a window component).
  virtual void ApplyToWindow(GeWindow* window);
  virtual void RemoveFromWindow(GeWindow* window);
  virtual void LayoutWindowComponents(GeWindow* window);
  // Draws the state look the window names; rect's top-left is the window's drawing origin.
  // canvas null: straight to the screen.
  virtual void Render(GeWindow* window, GeCanvas* canvas, const GeRect& clipRect, const GeRect& rect);

private:
  std::string m_kName;
  std::string m_kWindowType;
  std::map<std::string, std::unique_ptr<GeRenderableComponent>> m_kRenderables;
  std::map<std::string, std::string> m_kProperties;
  std::map<std::string, std::unique_ptr<GeAreaComponent>> m_kAreas;
  std::map<std::string, std::unique_ptr<GeWindowComponent>> m_kWindowComponents;
  std::map<std::string, std::unique_ptr<GeStateLookNFeel>> m_kStateLooks;
  std::set<std::string> m_kMissingStates;  // states drawn by the normal look, logged once
};
