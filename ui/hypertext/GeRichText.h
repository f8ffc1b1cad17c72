// The upper-case rich text window: its text mixes plain GBK text with tags ("<COLOR|value=...>"),
// laid out line by line into child windows (texts, links, pictures, goods, buttons ...), sized to
// its content on request and scrolled vertically by wheel, commands 703-706 and a scroll bar.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/GeTypes.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeFont;
class GeUIScrollBar;

// The tag kinds, numbered as the handler table.
enum GeRichTextTag : int32_t {
  kRichImg = 0, kRichAni, kRichBr, kRichLink, kRichColor, kRichFont, kRichCursor, kRichButton, kRichReset,
  kRichBackground, kRichAnchor, kRichTab, kRichEffect, kRichEffectColor, kRichFixWidth, kRichStyle,
  kRichProgress, kRichMood, kRichSuperLink, kRichImageButton, kRichLcd, kRichChkBox, kRichLineSpace,
  kRichTagCount
};

// The kind of a tag name, ASCII case ignored; -1 for any other name.
int32_t GeRichTextTagKind(const char* name);

class GeRichText : public GeWindow, public GeRichTextView {
public:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  // One laid-out piece of text, waiting for its line to finish.
  struct TextRun {
    GeColor color;
    int32_t effect = 0;
    GeColor effectColor;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    uint32_t linkLow = 0, linkHigh = 0;
    uint32_t serial = 0;
    std::string text;
    int32_t underline = 0;
    int32_t anchor = 0;
    std::string style;
    int32_t layer = 0;
    GeFont* font = nullptr;  // not owned
  };
  enum ItemKind : int32_t {
    kPicture = 0, kGoods, kImageButton, kAnimation, kBackground, kProgress, kMood, kSuperLink, kCountDown,
    kCheckBox, kButton
  };
  // One embedded widget, waiting for its line to finish.
  struct Item {
    int32_t kind = kPicture;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    std::string name;
    std::string text;
    int32_t anchor = 0;
    std::string style;
    GeCountedPtr<GeImage> image;
    int32_t group = 0;
    int64_t id = 0;  // goods id, button ids, link type, mood id
    int32_t number = 0;
    bool mask = false, checked = false, showBackground = true;
    std::string quality;
    int32_t interval = 0, plays = 0, frames = 0;
    float value = 0.0f;  // per cent, remaining seconds
  };

  explicit GeRichText(const char* name);
  ~GeRichText() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // ---- window overrides
  void SetText(const char* text) override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  bool IsSelfDrawn() override;
  // The canvas pass of the visible list alone (no look, no hidden children).
  void Render() override;
  void OnLoaded() override;
  void Draw() override;
  // The screen rectangle of the first link piece of the id (a low half of 0 matches any); zeros
  // when there is none.
  virtual GeRect GetLinkRect(uint32_t low, uint32_t high);

  // ---- the tooltip's view
  void ClearRichText() override;
  void SetRichTextMargin(int32_t margin) override { SetMargin(float(margin)); }
  void SetRichText(const char* text) override;
  GeSize LayoutRichText() override;

  // ---- mark-up
  // Lays the whole text out again.
  void LayoutText();
  // Fills the attribute list from a tag's content; the kind or -1.
  int32_t ParseTag(const char* content);
  const Attributes& GetAttributes() const { return m_kAttributes; }
  // 0x0B, 0x0C, 0x0D become '<', '>', '|', in place.
  static void RestoreMarkupChars(std::string& text);
  // The text without mark-up; superlinks leave " text ".
  static std::string StripMarkup(const char* text);
  // Bubble texts: the mark-up stripped, the escaped characters restored.
  static std::string ParseTagAttributes(const char* text);
  float MeasureLinkText(const char* text, const char* style);

  // ---- layout
  void AddTextRun(GeFont* font, const char* text, int64_t linkId, int32_t underline);
  void AddPicture(const GeSize* size, const char* name, const char* tint);
  void AddGoods(const char* tip, const GeSize* size, const char* icon, int32_t group, int64_t goodsId, int32_t number,
                bool mask, bool checked, const char* quality, bool scale, bool showBackground);
  void AddAnimation(float width, const char* name, int32_t frames, int32_t interval, int32_t plays, float height);
  void AddImageButton(const char* name, int64_t id);
  void AddProgress(float percent);
  void AddButton(const char* image, const char* text, const char* style, int32_t id, const GeSize* size);
  GeWindow* CreateItemWindow(const Item& item);
  float FinishLine();
  void NewLine();
  void FinishLayout();
  void SetScrollPos(int32_t position);
  void ApplyScroll();

  // ---- window operations
  bool Initialise();
  void SetMargin(float margin) { m_fMargin = margin; }
  float GetMargin() const { return m_fMargin; }
  void SetAutoWrap(bool on) { m_bAutoWrapProperty = m_bAutoWrap = on; }
  bool GetAutoWrap() const { return m_bAutoWrapProperty; }
  void ModifyText(const char* text);
  float GetContentHeight() const { return m_fContentHeight; }
  float GetContentWidth() const { return m_fContentWidth; }
  bool IsContentTaller() const { return m_fContentHeight > m_fHeight; }
  bool IsScrolledToBottom() const;
  void FitScrollbarWidth();
  void SyncScrollBar();
  void SyncScrollBarPosition();
  int32_t GetLineHeight() const { return m_iLineHeight; }
  int32_t GetScrollPos() const { return m_iScrollPos; }
  int32_t GetMaxScroll() const { return m_iMaxScroll; }
  bool IsInitialised() const { return m_bInitialised; }
  GeUIScrollBar* GetScrollBar() const;

  // ---- properties
  bool GetHorzAutoWrap() const { return m_bHorzAutoWrap; }
  void SetHorzAutoWrap(bool on) { m_bHorzAutoWrap = on; }
  bool GetSegmentShow() const { return m_bSegmentShow; }
  void SetSegmentShow(bool on) { m_bSegmentShow = on; }
  float GetLineSpace() const { return m_fLineSpace; }
  void SetLineSpace(float factor);

  // ---- state tests and scripts read
  std::vector<GeWindow*> GetVisibleWindows() const;
  // The laid-out place of a child; false when it has none.
  bool GetHomePosition(const GeWindow* child, GePoint& out) const;
  GePoint GetPen() const { return GePoint{m_fPenX, m_fPenY}; }
  int32_t GetLineLimit() const { return m_iLineLimit; }
  int32_t GetEffect() const { return m_iEffect; }
  const GeColor& GetTextColor() const { return m_kTextColor; }
  float GetLineSpaceFactor() const { return m_fLineSpaceFactor; }
  GeFont* GetCurrentFont() const { return m_pkCurrentFont; }

protected:
  struct HomeEntry {
    GeWindowRef window;
    float x = 0.0f, y = 0.0f;
  };
  void ResetLayout();
  void RunTag(int32_t kind);
  // The wrap rule and the item's place at the pen; false when it is dropped.
  bool PlaceItem(Item& item);
  void AddChildWindow(GeWindow* w);
  void CreateRunWindow(const TextRun& run);
  void ArrangeChildren();
  void SetHome(GeWindow* w, float x, float y);
  GeFont* WindowFont() const;
  void PostScrolled();
  float ScaleOfUI() const;

  // mark-up handlers
  void OnImg();
  void OnAni();
  void OnBr();
  void OnLink();
  void OnColor();
  void OnFont();
  void OnCursor();
  void OnButton();
  void OnReset();
  void OnBackground();
  void OnAnchor();
  void OnTab();
  void OnEffect();
  void OnEffectColor();
  void OnFixWidth();
  void OnStyle();
  void OnProgress();
  void OnMood();
  void OnSuperLink();
  void OnImageButton();
  void OnLcd();
  void OnChkBox();
  void OnLineSpace();

  Attributes m_kAttributes;

  // layout state
  float m_fPenX = 0.0f, m_fPenY = 0.0f;
  GeColor m_kTextColor;
  int32_t m_iEffect = 0;
  GeColor m_kEffectColor;
  GeFont* m_pkCurrentFont = nullptr;  // not owned
  GeFont* m_pkTagFont = nullptr;      // set by FONT; not owned
  std::string m_kStyleName;
  int32_t m_iLayer = 0;
  int32_t m_iAnchorWord = 0;
  float m_fLineSpaceFactor = 1.15f;
  float m_fSavedPenX = 0.0f, m_fSavedPenY = 0.0f;
  int32_t m_iLineLimit = 0;
  int32_t m_iFixedWidth = 0;
  bool m_bFixedWidth = false;
  bool m_bAutoWrap = true;
  float m_fMargin = 0.0f;
  int32_t m_iLineHeight = 0;
  float m_fLastLineBottom = 0.0f;
  float m_fContentWidth = 0.0f, m_fContentHeight = 0.0f;
  std::vector<TextRun> m_kPendingRuns;
  std::vector<Item> m_kPendingItems;
  std::vector<HomeEntry> m_kHomes;
  std::vector<GeWindowRef> m_kBackgrounds;
  std::vector<GeWindowRef> m_kLinkPieces;
  std::vector<GeWindowRef> m_kVisible;
  std::vector<std::pair<GeWindowRef, int32_t>> m_kGoodsGroups;
  int32_t m_iScrollPos = 0;
  int32_t m_iMaxScroll = 0;

  // window state
  bool m_bInitialised = false;
  bool m_bAutoWrapProperty = true;
  bool m_bHorzAutoWrap = false;
  bool m_bSegmentShow = false;
  float m_fLineSpace = 1.15f;
  bool m_bAutoScrollbar = false;
  float m_fFullWidth = 0.0f, m_fNarrowWidth = 0.0f;
  uint32_t m_uiScrollBar = 0;  // handle; the bar may go first
  int32_t m_iLayoutDepth = 0;
};

class GeRichTextPropertySet : public GeWindowPropertySet {
public:
  static GeRichTextPropertySet* Instance();

protected:
  GeRichTextPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeRichText);
