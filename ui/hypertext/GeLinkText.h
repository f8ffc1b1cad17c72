// A light text widget that lays out and draws its own content: wrapped text in colours, links and
// small images written in a mark-up of its own ("<color=FFRRGGBB>", "<link=id|colour|text>",
// "<img=name|group|id>", "<br>"). A pressed link posts 701 with its 64-bit id, a clicked image
// with an id 702; a separate scroll bar named by the user property "Scrollbar" scrolls it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/fs/GeCountedObject.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeCanvas;
class GeFont;
class GeImage;

class GeLinkText : public GeWindow {
public:
  struct LinkRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    int64_t linkId = 0;
  };
  struct TextRun {
    float x = 0.0f, y = 0.0f;
    GeColor colour;
    GeColor savedColour;
    int64_t linkId = 0;
    std::string text;
  };
  struct ImageRun {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    GeCountedPtr<GeImage> image;
    int32_t group = 0;
    int64_t linkId = 0;
    bool selected = false;
  };

  explicit GeLinkText(const char* name);
  ~GeLinkText() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  void SetText(const char* text) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  bool IsSelfDrawn() override;
  // The content drawn in the screen pass (forms drawn into their canvas render instead).
  void Draw() override;
  void OnLoaded() override;
  // Among the link rectangles whose id's high half is idHigh, the index-th, in content
  // coordinates; all zero when there is none.
  virtual GeRect GetLinkRect(int32_t index, uint32_t idHigh);

  void LayoutText();

  // ---- state
  bool IsInitialised() const { return m_bInitialised; }
  int32_t GetFontHeight() const { return m_iFontHeight; }
  int32_t GetDefaultLineHeight() const { return m_iDefaultLineHeight; }
  int32_t GetTotalHeight() const { return m_iTotalHeight; }
  int32_t GetScrollPosition() const { return m_iScrollPosition; }
  int32_t GetMaxScroll() const { return m_iMaxScroll; }
  uint32_t GetScrollBarHandle() const { return m_uiScrollBar; }
  int64_t GetPressedLink() const { return m_iPressedLink; }
  const std::vector<LinkRect>& GetLinkRects() const { return m_kLinkRects; }
  const std::vector<TextRun>& GetTextRuns() const { return m_kTextRuns; }
  const std::vector<ImageRun>& GetImageRuns() const { return m_kImageRuns; }

  // Longest tag body read; the rest of a longer tag is ignored.
  static constexpr size_t kMaxTagBytes = 259;

private:
  void Initialise();
  // The runs at the origin, clipped: into the canvas when there is one, else on the screen.
  void DrawContent(GeCanvas* canvas, GeFont* font, const GePoint& origin, const GeRect& clip, float alpha);
  GeFont* LayoutFont() const;
  // Lays a text out at the pen in the current colour; links also get rectangles.
  void LayoutPiece(const std::string& text, int64_t linkId, bool link);
  void AddImage(const std::string& value);
  void AddLink(const std::string& value);
  void CommitLine();
  void NewLine();
  float ClientWidth() const { return m_fWidth; }
  float ClientHeight() const { return m_fHeight; }

  bool m_bInitialised = false;
  bool m_bLoadedOnce = false;
  int32_t m_iFontHeight = 0;
  int32_t m_iDefaultLineHeight = 0;
  int32_t m_iLineHeight = 0;
  int32_t m_iTotalHeight = 0;
  int32_t m_iScrollPosition = 0;
  int32_t m_iMaxScroll = 0;
  uint32_t m_uiScrollBar = 0;
  GeColor m_kColour;
  float m_fPenX = 0.0f;
  float m_fPenY = 0.0f;
  int64_t m_iPressedLink = 0;
  std::vector<LinkRect> m_kLinkRects;
  std::vector<TextRun> m_kTextRuns;
  std::vector<ImageRun> m_kImageRuns;
  std::vector<TextRun> m_kPendingText;
  std::vector<ImageRun> m_kPendingImages;
  std::vector<LinkRect> m_kPendingLinks;
  GeFont* m_pkLayoutFont = nullptr;  // the font of the layout running; not owned
};

GE_DECLARE_WINDOW_FACTORY(GeLinkText);
