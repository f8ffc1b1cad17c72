// The parts of a look-and-feel: named rectangles scaling with the window (URect), the images and
// texts drawn in them, the child windows every window of the skin gets, and the overlay
// components widgets carry by name.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/GeTypes.h"
#include "engine/fs/GeCountedObject.h"

class FcfNode;
class GeCanvas;
class GeFont;
class GeImage;
class GeWindow;

// Common base of the look-and-feel containers.
class GeElementContainer {
public:
  virtual ~GeElementContainer();
};

// A named area: for each of x, y, width and height a part relative to the window's size and a
// part in pixels at the screen scale. Default: the whole window.
class GeAreaComponent {
public:
  explicit GeAreaComponent(const char* name);
  virtual ~GeAreaComponent();
  // False for a null node; reads "URect" "x:(r a) y:(r a) w:(r a) h:(r a)" when present.
  virtual bool LoadFromNode(const FcfNode* node);

  const std::string& GetName() const { return m_kName; }
  // Relative to the window's top-left corner; a null window counts as 0 by 0.
  GeRect GetRect(const GeWindow* window) const;
  // All relative parts 0, the absolute parts the rectangle.
  void SetAbsoluteRect(const GeRect& rect);
  // x rel, x abs, y rel, y abs, w rel, w abs, h rel, h abs.
  const float* GetArea() const { return m_afArea; }

protected:
  std::string m_kName;
  float m_afArea[8] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
};

class GeRenderableComponent : public GeAreaComponent {
public:
  enum Kind : int32_t { kImage = 1, kText = 2 };

  explicit GeRenderableComponent(const char* name) : GeAreaComponent(name) {}
  bool LoadFromNode(const FcfNode* node) override;
  virtual int32_t GetKind() const = 0;
  // origin: the window's top-left drawing position; clipRect in the same space; colour: the
  // layer's colour at the window's alpha. canvas null: straight to the screen.
  virtual void Render(GeCanvas* canvas, GeWindow* window, const GePoint& origin, const GeRect& clipRect,
                      const GeColor& colour) = 0;
  // The window's property named by the colour property (ARGB) when set; else the own colour.
  GeColor GetColor(GeWindow* window) const;

protected:
  // The area's rectangle moved by origin; false when it or the clip is below 0.99 pixel.
  bool DrawRect(GeWindow* window, const GePoint& origin, const GeRect& clipRect, GeRect& rect) const;

  GeColor m_kColor{1.0f, 1.0f, 1.0f, 1.0f};
  std::string m_kColorProperty;
};

class GeImageComponent : public GeRenderableComponent {
public:
  explicit GeImageComponent(const char* name);
  ~GeImageComponent() override;
  bool LoadFromNode(const FcfNode* node) override;
  int32_t GetKind() const override { return kImage; }
  void Render(GeCanvas* canvas, GeWindow* window, const GePoint& origin, const GeRect& clipRect,
              const GeColor& colour) override;
  // The image named by the window's image property when set; else the own image.
  GeCountedPtr<GeImage> GetImage(GeWindow* window) const;
  int32_t GetVertFormat() const { return m_iVertFormat; }
  int32_t GetHorzFormat() const { return m_iHorzFormat; }

private:
  GeCountedPtr<GeImage> m_spImage;
  std::string m_kImageProperty;
  int32_t m_iVertFormat = 3;
  std::string m_kVertFormatProperty;
  int32_t m_iHorzFormat = 3;
  std::string m_kHorzFormatProperty;
};

class GeTextComponent : public GeRenderableComponent {
public:
  explicit GeTextComponent(const char* name) : GeRenderableComponent(name) {}
  bool LoadFromNode(const FcfNode* node) override;
  int32_t GetKind() const override { return kText; }
  void Render(GeCanvas* canvas, GeWindow* window, const GePoint& origin, const GeRect& clipRect,
              const GeColor& colour) override;
  GeFont* GetFont() const { return m_pkFont; }
  int32_t GetVertFormat() const { return m_iVertFormat; }
  int32_t GetHorzFormat() const { return m_iHorzFormat; }
  int32_t GetEffect() const { return m_iEffect; }

  // The text tables: vertical "Center" 1, "Bottom" 2, else 0; horizontal "Center" 1, "Right" 2,
  // "WordWrapLeft" 3, "WordWrapCenter" 4, "WordWrapRight" 5, else 0; effect "Shadow" 1,
  // "Stroke" 2, else 0. Exact case.
  static int32_t ParseVert(const char* text);
  static int32_t ParseHorz(const char* text);
  static int32_t ParseEffect(const char* text);

private:
  GeFont* m_pkFont = nullptr;  // not owned
  std::string m_kText;
  std::string m_kTextProperty;
  int32_t m_iVertFormat = 0;
  std::string m_kVertFormatProperty;
  int32_t m_iHorzFormat = 0;
  std::string m_kHorzFormatProperty;
  int32_t m_iEffect = 0;
  std::string m_kEffectProperty;
  GeColor m_kEffectColor;
  std::string m_kEffectColorProperty;
};

// A child window every window of the skin gets; its area name is the child's name.
class GeWindowComponent : public GeAreaComponent, public GeElementContainer {
public:
  GeWindowComponent(const char* windowType, const char* name);
  // The area, then the entries of kind "Property" (first of a key wins).
  bool LoadFromNode(const FcfNode* node) override;
  // Gives an existing child of the name the look-and-feel of the window type, or makes the
  // child (marked "CreateFromLookNFeel"); then sets the properties in name order.
  void CreateOrAttach(GeWindow* window);
  const std::string& GetWindowType() const { return m_kWindowType; }
  const std::map<std::string, std::string>& GetProperties() const { return m_kProperties; }

private:
  std::string m_kWindowType;
  std::map<std::string, std::string> m_kProperties;
};

// An overlay attached to a widget by name; it makes and manages a decoration window of its own.
class GeUIComponent {
public:
  using Map = std::map<std::string, std::unique_ptr<GeUIComponent>>;

  explicit GeUIComponent(const char* name) : m_kName(name ? name : "") {}
  virtual ~GeUIComponent();
  GeUIComponent(const GeUIComponent&) = delete;
  GeUIComponent& operator=(const GeUIComponent&) = delete;
  virtual bool OnAttach() { return false; }
  virtual void OnDetach() {}
  virtual void Reset() {}

  // False for a null window; otherwise the owner becomes window and OnAttach answers.
  bool Attach(GeWindow* window);
  GeWindow* GetOwner() const { return m_pkOwner; }
  const std::string& GetName() const { return m_kName; }

  // Takes the component when its name is free; false (the caller keeps it) otherwise.
  static bool AddToMap(Map& map, GeUIComponent* component);
  static GeUIComponent* FindInMap(const Map& map, const char* name);
  static void DestroyMap(Map& map);
  // Reset on every component in name order.
  static void ResetMap(Map& map);

protected:
  GeWindow* m_pkOwner = nullptr;  // not owned
  std::string m_kName;
};
