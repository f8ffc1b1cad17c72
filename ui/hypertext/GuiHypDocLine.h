// The laid-out lines of a hypertext document, the layers holding them and the page holding the
// layers: measuring, aligning and placing the item windows into the host window, cutting lines
// with "...", and finding the windows inside a visible area.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"

class GeFont;
class GeWindow;

// What a line asks of its document.
class IGuiHypDocLineHost {
public:
  virtual ~IGuiHypDocLineHost() = default;
  // The document takes the window the line created.
  virtual void AdoptWindow(GeWindow* window) = 0;
  // The current style's font; null without one.
  virtual GeFont* GetStyleFont() = 0;
  virtual int32_t GetCharSpacing() = 0;
  virtual float GetLineHeight() = 0;
};

// One entry of a line.
struct GuiHypDocItem {
  enum Kind : int32_t {
    kSpace = 0, kObject = 1, kText = 2, kLink = 3, kMood = 4, kImage = 5, kCheckbox = 6, kContainer = 7,
    kAnimation = 8, kButton = 9,
  };
  float width = 0.0f;
  float height = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  GeWindow* window = nullptr;  // null for blank space
  int32_t side = 0;            // 0 from the left, 1 from the right
  int32_t kind = kSpace;
};

// Alignment bits of a line.
namespace GuiHypAlign {
enum : uint32_t { Left = 1, Right = 2, Centre = 4, Top = 8, Bottom = 16, Middle = 32 };
}

class IDocumentLine {
public:
  virtual ~IDocumentLine() = default;
  virtual int32_t GetWidth() const = 0;
  virtual void SetWidth(float width, float indent) = 0;
  virtual bool IsUnlimited() const = 0;
  virtual void SetUnlimited(bool on) = 0;
  virtual void SetTop(float top) = 0;
  virtual void SetAlign(uint32_t bits) = 0;
  virtual void AddTextPiece(const char16_t* text, size_t length, float width, float height, const char* styleName,
                            int32_t spacing, int32_t side) = 0;
  virtual void AddWindow(GeWindow* window, int32_t side, int32_t kind) = 0;
};

class GuiHypDocLine : public IDocumentLine {
public:
  GuiHypDocLine(GeWindow* host, IGuiHypDocLineHost* document) : m_pkHost(host), m_pkDocument(document) {}

  // -2 when unlimited.
  int32_t GetWidth() const override { return m_bUnlimited ? -2 : int32_t(m_uiWidth); }
  void SetWidth(float width, float indent) override;
  bool IsUnlimited() const override { return m_bUnlimited; }
  void SetUnlimited(bool on) override { m_bUnlimited = on; }
  void SetTop(float top) override { m_fTop = top; }
  void SetAlign(uint32_t bits) override { m_uiAlign = bits; }
  // A "GeStaticText" named "__BDI_" with the text, adopted by the document, added as kind 2.
  void AddTextPiece(const char16_t* text, size_t length, float width, float height, const char* styleName,
                    int32_t spacing, int32_t side) override;
  void AddWindow(GeWindow* window, int32_t side, int32_t kind) override;
  virtual void SetPosition(float x, float y) {
    m_fPosX = x;
    m_fPosY = y;
  }
  virtual void AddSpace(float width, float height, int32_t side);

  // 1e20 when unlimited.
  float GetRemainingWidth() const;
  void Measure();
  void PlaceItems();
  void PlaceWindows();
  // Appends the windows lying inside rect: a line with text or link items all or nothing.
  void CollectHitItems(const GeRect& rect, std::vector<GeWindow*>& out) const;
  // "ControlNode" of every item window.
  void NameItems(const char* name);
  // Ends the line with "..." in the document's current style, cutting what does not fit.
  void TruncateWithEllipsis();

  // ---- state the document and page set and read
  void SetLayoutWidth(float width) { m_fLayoutWidth = width; }
  float GetLayoutWidth() const { return m_fLayoutWidth; }
  uint32_t GetAlign() const { return m_uiAlign; }
  void SetEndsRow(bool on) { m_bEndsRow = on; }
  bool EndsRow() const { return m_bEndsRow; }
  void SetSpacingFactor(float f) { m_fSpacingFactor = f; }
  void SetMinimumHeight(float h) { m_fMinHeight = h; }
  float GetHeight() const { return m_fHeight; }
  float GetContentWidth() const { return m_fContentWidth; }
  float GetUsedWidth() const { return m_fUsedWidth; }
  float GetTop() const { return m_fTop; }
  float GetIndent() const { return m_fIndent; }
  float GetPositionX() const { return m_fPosX; }
  float GetPositionY() const { return m_fPosY; }
  // Centred and right-aligned lines take no indent.
  float EffectiveIndent() const;
  const std::vector<GuiHypDocItem>& Items() const { return m_kItems; }

private:
  void RemoveLastItem();

  uint32_t m_uiWidth = 0;
  float m_fLayoutWidth = 0.0f;
  bool m_bUnlimited = false;
  uint32_t m_uiAlign = GuiHypAlign::Left | GuiHypAlign::Bottom;
  bool m_bEndsRow = true;
  float m_fSpacingFactor = 1.0f;
  int32_t m_iExtraHeight = 0;
  GeWindow* m_pkHost = nullptr;  // not owned
  float m_fUsedWidth = 0.0f;
  float m_fHeight = 0.0f;
  float m_fContentWidth = 0.0f;
  float m_fTop = 0.0f;
  float m_fMinHeight = 0.0f;
  std::vector<GuiHypDocItem> m_kItems;
  float m_fIndent = 0.0f;
  float m_fPosX = 0.0f;
  float m_fPosY = 0.0f;
  IGuiHypDocLineHost* m_pkDocument = nullptr;  // not owned
};

struct GuiHypDocLayer {
  std::vector<std::unique_ptr<GuiHypDocLine>> lines;
  GeWindow* host = nullptr;  // not owned
  float measuredWidth = 0.0f;
  float measuredHeight = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float widthLimit = 0.0f;
  float heightLimit = 0.0f;
  bool unlimited = false;

  void Measure();
  void SetLineWidths(float width);
  // Keeps the first n lines (handing the others to removed, else deleting them) and cuts the last
  // kept one with "..."; nothing for n < 1 or n or fewer lines.
  void TruncateLines(int32_t n, std::vector<std::unique_ptr<GuiHypDocLine>>* removed = nullptr);
  void DeleteLines() { lines.clear(); }
  // The widest line content plus indent; 0 without lines.
  float MaxLineExtent() const;
};

struct GuiHypDocRect {
  // Whether inner lies wholly inside outer.
  static bool Contains(const GeRect& outer, const GeRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
  }
};

class GuiHypDocPage {
public:
  // Vertical alignment bits of the page.
  enum : uint32_t { kAlignBottom = 1, kAlignCentre = 2 };

  void Clear();
  GuiHypDocLayer* AddLayer(const GeRect& rect);
  void Measure();
  void SetLineWidths();
  void Place(float margin);
  void CollectHitItems(const GeRect& rect, std::vector<GeWindow*>& out) const;
  // Every item window of line k of each layer gets "ControlNode" = prefix and k.
  void NameLines(const char* prefix);

  std::vector<std::unique_ptr<GuiHypDocLayer>>& Layers() { return m_kLayers; }
  GuiHypDocLayer* GetCurrentLayer() const { return m_pkCurrentLayer; }
  void SetCurrentLayer(GuiHypDocLayer* layer) { m_pkCurrentLayer = layer; }
  void SetPageSize(float width, float height) {
    m_fPageWidth = width;
    m_fPageHeight = height;
  }
  void SetUnlimited(bool on) { m_bUnlimited = on; }
  void SetHost(GeWindow* host) { m_pkHost = host; }
  void SetVerticalAlign(uint32_t bits) { m_uiVertAlign = bits; }
  float GetContentWidth() const { return m_fContentWidth; }
  float GetContentHeight() const { return m_fContentHeight; }
  const std::vector<float>& GetRowTops() const { return m_kRowTops; }
  uint32_t GetRowCount() const { return m_uiRowCount; }

private:
  std::vector<std::unique_ptr<GuiHypDocLayer>> m_kLayers;
  GuiHypDocLayer* m_pkCurrentLayer = nullptr;
  float m_fPageWidth = 0.0f;
  float m_fPageHeight = 0.0f;
  bool m_bUnlimited = false;
  GeWindow* m_pkHost = nullptr;  // not owned
  float m_fContentWidth = 0.0f;
  float m_fContentHeight = 0.0f;
  uint32_t m_uiVertAlign = 0;
  std::vector<float> m_kRowTops;
  uint32_t m_uiRowCount = 0;
};
