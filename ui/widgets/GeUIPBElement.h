// The pieces of a pull-down bar: the entry record it shows, the seven elements that build its
// windows and fill them from the entry, and the styles the scripts give once per process
// ("GetPulldownPosotion": eleven rectangles; "GetPulldownNormalStyle": four text style names).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/fs/GeCountedObject.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "ui/framework/GeWindow.h"

class GeImage;
class GeStyle;
class GeUIPulldownBar;

struct GeUIPBRewardItem {
  std::string Text;
  std::string Tooltip;
};

// One bar's entry, as the caller fills it.
struct GeUIPBEntry {
  int32_t KeyLow = -1;
  int32_t KeyHigh = -1;
  bool Finished = false;
  bool ExtraFlag = false;  // carried for the caller
  bool Expandable = false;
  std::string MainTitle;
  std::string OtherTitle;
  std::string IconName;
  std::string PointText;
  std::vector<GeUIPBRewardItem> Rewards;  // at most the first three show

  // Longest text a bar keeps (bytes, cut on a character boundary).
  static constexpr size_t kMaxText = 1023;
  // The copy a bar keeps: every text cut to kMaxText, and no more rewards than a bar shows.
  GeUIPBEntry Bounded() const;
};

// ---- styles

// Eleven rectangles of a bar's parts in pixels (x, y, width, height relative to the bar), read
// from the scripts by the first bar loaded and shared by all.
class GeUIPBLayoutStyle : public NiRefObject {
public:
  static constexpr int kRectCount = 11;
  // Values beyond this many pixels (either sign) are taken as this far.
  static constexpr float kMaxValue = 16384.0f;
  // A copy of rectangle index; the zero rectangle out of range.
  virtual GeRect GetRect(int index) const;
  // Asks "GetPulldownPosotion" for values 0 to 43 times the screen scale, once per process.
  virtual void Load();
  static void LoadShared();
  static bool IsLoaded();
  static GeRect SharedRect(int index);
  // Forgets the values read: the next load asks the scripts again (a new interface).
  static void ResetShared();
};

// Four text style slots (0 main title, 1 other title, 2 point text, 3 reward texts), shared by
// all bars.
class GeUIPBFontStyle : public NiRefObject {
public:
  static constexpr int kSlotCount = 4;
  // The slot's copy of its style; null out of range.
  virtual const GeStyle* GetStyle(int index) const;
  // A copy of the slot's style name; empty out of range or until loaded.
  virtual std::string GetStyleName(int index) const;
  virtual void Load() = 0;
  static void ResetShared();
};

class GeUIPBNormalStyle : public GeUIPBFontStyle {
public:
  // Asks "GetPulldownNormalStyle" for slots 0 to 3 and copies the named styles, once per process.
  void Load() override;
};

class GeUIPBLowLevelStyle : public NiRefObject {};

class GeUIPBImageStyle {
public:
  virtual ~GeUIPBImageStyle() = default;
  // Global interface resource images 59 and 57.
  virtual GeCountedPtr<GeImage> GetTitleBackground() const;
  virtual GeCountedPtr<GeImage> GetPointBackground() const;
};

class GeUIPBHighLevelStyle : public GeUIPBLowLevelStyle, public GeUIPBImageStyle {};

// ---- elements

// An element of a bar: Build makes its windows as children of the owner bar (once, when the bar
// loads); Update shows an entry's values. The windows are kept by reference: a window gone is
// skipped.
class GeUIPBElement : public NiRefObject {
public:
  explicit GeUIPBElement(GeUIPulldownBar* owner) : m_pkOwner(owner) {}
  void SetStyles(GeUIPBLayoutStyle* layout, GeUIPBFontStyle* font, GeUIPBHighLevelStyle* image) {
    LayoutStyle = layout;
    FontStyle = font;
    ImageStyle = image;
  }
  virtual void Build() = 0;
  virtual void Update(const GeUIPBEntry& entry) = 0;
  GeUIPulldownBar* GetOwner() const { return m_pkOwner; }

protected:
  // Anchor flags of a group's container.
  struct AnchorFlags {
    bool top = false, bottom = false, left = false, right = false, wrapHeight = false;
  };
  // A part window of the type under the name, passing its mouse events up; null when it
  // cannot be made.
  static GeWindow* MakePart(const char* type, const char* name);
  // A "__Achor__" container holding the children (in order) at layout rectangle index, added to
  // the owner bar and loaded; null when it cannot be made.
  GeWindow* PlaceInAnchor(const std::vector<GeWindow*>& children, AnchorFlags flags, int rectIndex,
                          bool setRectWhereDiffers = false);
  // A text part in the style of the slot.
  GeWindow* MakeText(const char* name, int slot);
  GeRect Rect(int index) const;

  GeUIPulldownBar* m_pkOwner;  // not owned: the bar owns the element
  GeUIPBFontStyle* FontStyle = nullptr;
  GeUIPBHighLevelStyle* ImageStyle = nullptr;
  GeUIPBLayoutStyle* LayoutStyle = nullptr;
};
using GeUIPBElementPtr = NiPointer<GeUIPBElement>;

class GeUIPBPoint final : public GeUIPBElement {
public:
  using GeUIPBElement::GeUIPBElement;
  void Build() override;
  void Update(const GeUIPBEntry& entry) override;
  GeWindowRef Text, Background, Anchor;
};

class GeUIPBTitle final : public GeUIPBElement {
public:
  using GeUIPBElement::GeUIPBElement;
  void Build() override;
  void Update(const GeUIPBEntry& entry) override;
  GeWindowRef MainTitle, OtherTitle, Background;
};

class GeUIPBIcon final : public GeUIPBElement {
public:
  using GeUIPBElement::GeUIPBElement;
  void Build() override;
  void Update(const GeUIPBEntry& entry) override;
  GeWindowRef Icon;
};

class GeUIPBContent final : public GeUIPBElement {
public:
  using GeUIPBElement::GeUIPBElement;
  void Build() override;
  void Update(const GeUIPBEntry& entry) override;
  // Opens or closes the content area (closing takes its windows out); the bar's height follows.
  void Toggle();
  // Arranges the table and sizes the anchor to it.
  void Relayout();
  GeWindow* GetTable() const { return GeWindow::Resolve(Table); }
  GeWindow* GetAnchor() const { return GeWindow::Resolve(Anchor); }
  bool IsOpen() const { return m_bOpen; }
  GeWindowRef Table, Anchor;

private:
  bool m_bOpen = false;
};

class GeUIPBReward final : public GeUIPBElement {
public:
  using GeUIPBElement::GeUIPBElement;
  static constexpr int kShown = 3;
  void Build() override;
  void Update(const GeUIPBEntry& entry) override;
  GeWindowRef Table, Anchor;
};

class GeUIPBCheckBox final : public GeUIPBElement {
public:
  using GeUIPBElement::GeUIPBElement;
  void Build() override {}
  void Update(const GeUIPBEntry&) override {}
  void Check() {}
};

class GeUIPBFinished final : public GeUIPBElement {
public:
  using GeUIPBElement::GeUIPBElement;
  void Build() override;
  void Update(const GeUIPBEntry& entry) override;
  GeWindowRef Anchor;
};
