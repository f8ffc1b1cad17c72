// The help tips (main-layer panel 73, "winHelpTip.fcf"): small forms that point at an interface
// window, a link of a rich text, a bag item or a unit, follow it while it moves and fade in and out.
// Lua picks each tip's style (a form of the layout), places and aims it and gives the fade speeds.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "base/GeTypes.h"

// What a tip points at. The id comes from a process-wide counter (1, 2, 3 ...).
class ZQHelpTipTarget {
public:
  struct Style {
    bool flag1 = false;
    bool flag2 = false;
    uint32_t value = 0;
    int32_t layer = 0;
    bool pointer = false;
  };
  ZQHelpTipTarget(const char* text, const Style& style);
  virtual ~ZQHelpTipTarget();
  // True when the rectangle changed (the new one is stored).
  virtual bool UpdateRect() = 0;
  virtual bool IsAvailable() = 0;
  // The drawing order of the tip form.
  virtual int32_t GetOrder() const { return m_style.layer + 350; }

  // The panel's test of a target each update: IsAvailable, then UpdateRect when it is available
  // (changed: the rectangle changed). A kind may do both in one pass.
  virtual bool Check(bool& changed) {
    if (!IsAvailable()) return false;
    changed = UpdateRect();
    return true;
  }

  uint32_t GetId() const { return m_id; }
  const GeRect& GetRect() const { return m_rect; }
  const std::string& GetText() const { return m_text; }
  const Style& GetStyle() const { return m_style; }

protected:
  // Stores the rectangle; true when it differs from the last one.
  bool StoreRect(const GeRect& rect) {
    const bool changed = rect != m_rect;
    m_rect = rect;
    return changed;
  }

private:
  uint32_t m_id;
  GeRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
  std::string m_text;
  Style m_style;
};

class ZQHelpTipUITarget : public ZQHelpTipTarget {
public:
  ZQHelpTipUITarget(const char* window, const char* text, const Style& style);
  bool UpdateRect() override;
  bool IsAvailable() override;
  // One lookup of the window for both.
  bool Check(bool& changed) override;

protected:
  // The window, looked up by name again when it is missing.
  GeWindow* Window();
  // The window as last found, null when it is gone.
  GeWindow* FoundWindow() const;

private:
  std::string m_name;
  GeWindowRef m_window;
};

class ZQHelpTipLinkTarget : public ZQHelpTipUITarget {
public:
  ZQHelpTipLinkTarget(const char* window, const char* text, uint32_t linkA, uint32_t linkB, const Style& style);
  bool UpdateRect() override;
  bool IsAvailable() override;
  bool Check(bool& changed) override { return ZQHelpTipTarget::Check(changed); }

private:
  // The link's screen rectangle; false when the window holds no link text or the link is empty.
  bool LinkRect(GeRect& out);
  uint32_t m_a;
  uint32_t m_b;
};

class ZQHelpTipItemTarget : public ZQHelpTipTarget {
public:
  static constexpr uint8_t kGraceUpdates = 30;
  ZQHelpTipItemTarget(int32_t goodsId, bool equipment, const char* text, const Style& style);
  bool UpdateRect() override;
  bool IsAvailable() override;
  uint8_t GetGraceCounter() const { return m_counter; }

private:
  GeWindow* SlotWindow() const;
  int32_t m_goodsId;
  bool m_equipment;
  bool m_grace = false;
  uint8_t m_counter = 0;
};

class ZQHelpTipUnitTarget : public ZQHelpTipTarget {
public:
  // Where a unit stands on the screen at a height above it; false when it is missing, cannot be
  // pointed at or is not projected. Source 0: the character manager, 1: the entity manager.
  using Locator = std::function<bool(uint64_t id, int32_t source, float height, float& x, float& y)>;
  static void SetLocator(Locator locator);

  ZQHelpTipUnitTarget(uint64_t unitId, int32_t source, float height, float halfWidth, const char* text,
                      const Style& style);
  bool UpdateRect() override;
  bool IsAvailable() override;

private:
  bool Locate(float& x, float& y) const;
  uint64_t m_unitId;
  int32_t m_source;
  float m_height;
  float m_halfWidth;
};

class ZQUIPanelHelpTip : public AxNamedPanel {
public:
  ZQUIPanelHelpTip() : AxNamedPanel("ZQUIPanelHelpTip", 0.0f) {}
  ~ZQUIPanelHelpTip() override;
  void Update(float elapsed) override;
  void OnInit() override;
  void OnBeginReload() override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  uint32_t PopupAtUIWindow(const char* window, const char* text, const ZQHelpTipTarget::Style& style);
  uint32_t PopupAtLink(const char* window, const char* text, uint32_t linkB, uint32_t linkA,
                       const ZQHelpTipTarget::Style& style);
  uint32_t PopupAtItem(int32_t goodsId, bool equipment, const char* text, const ZQHelpTipTarget::Style& style);
  uint32_t PopupAtUnit(uint32_t idLow, uint32_t idHigh, int32_t source, const char* text, float height, float halfWidth,
                       const ZQHelpTipTarget::Style& style);
  // False for an unknown tip; a tip with a form starts fading out; one without is removed at once.
  bool CloseTip(uint32_t tipId);

  size_t GetTipCount() const { return m_tips.size(); }
  // The tip's form, null while it has none or for an unknown tip.
  GeWindow* GetTipForm(uint32_t tipId) const;
  size_t GetPoolSize(const std::string& style) const;
  size_t GetShownCount() const { return m_shown.size(); }
  bool IsFadingOut(const GeWindow* form) const;
  bool IsFadingIn(const GeWindow* form) const;

private:
  struct Tip {
    std::unique_ptr<ZQHelpTipTarget> target;
    GeWindowRef form;
  };
  struct Fading {
    GeWindowRef form;
    bool notify = false;
  };
  uint32_t AddTip(ZQHelpTipTarget* target);
  Tip* FindTip(uint32_t tipId);
  Tip* FindTipOfForm(const GeWindow* form);
  GeWindow* TakeForm(const std::string& style);
  bool GiveBack(GeWindow* form);
  bool StartFadeOut(GeWindow* form, bool notify);
  void CloseForm(GeWindow* form, bool notify);
  void RemoveTip(uint32_t tipId);
  void DropAll();
  // A tip whose target is not available: its shown form is noted to fade out.
  void NoteUnavailable(const Tip& tip);
  // A tip whose rectangle changed: its style asked of Lua, its form taken or changed, placed.
  void RestyleTip(uint32_t tipId);

  std::vector<GeWindowRef> m_shown;
  std::map<std::string, GeWindowRef> m_templates;
  std::map<std::string, std::vector<GeWindowRef>> m_pool;
  std::map<uint32_t, std::string> m_formStyles;  // form handle -> style
  std::vector<Tip> m_tips;
  std::vector<Fading> m_fadingOut;
  std::vector<GeWindowRef> m_fadingIn;
  // Update's reused buffers.
  std::vector<uint32_t> m_ids;
  std::vector<GeWindowRef> m_hide;
};

// The script API's forms (0 or false without the main layer's panel 73).
uint32_t HelpTipPopupAndPointAtUIWindow(const char* window, const char* text, bool flag1, bool flag2, int32_t layer,
                                        uint32_t styleValue, bool pointer);
bool HelpTipCloseTip(uint32_t tipId);
// The panel the script functions use; the world's interface installs it.
void SetHelpTipPanelFinder(ZQUIPanelHelpTip* (*finder)());
