/*
 * Presents a list of strings as a drop-down box made of two child windows, a text and an image
 * button, which are kept as handles and looked up at each use. Build makes the parts and points
 * their messages at the box, OnCommand turns those messages into TogglePopup, and TogglePopup
 * opens the module's shared menu and keeps the serial it returns. A choice comes back as a message
 * carrying that serial, and only a match changes the box's text. Calls into the module may end
 * with the box destroyed, so the serial is written after them only when IsStillRegistered agrees.
 */
#include "ui/widgets/GeUICombox.h"

#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeStaticText.h"

const GeWindowClass GeUICombox::ms_kClass = {"GeUICombox", &GeButton::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUICombox)

GeUICombox::GeUICombox(const char* name) : GeWindow(name) { m_pkPropertySet = GeUIComboxPropertySet::Instance(); }

GeStaticText* GeUICombox::GetTextPart() const { return GeOwnChild<GeStaticText>(this, m_uiText); }

GeImageButton* GeUICombox::GetButtonPart() const { return GeOwnChild<GeImageButton>(this, m_uiButton); }

// "<3>Sword" shows as "Sword" and "<a><b>x" as "<b>x", since only the first prefix is cut. "<3"
// has no closing mark and stays whole.
std::string GeUICombox::ItemDisplayText(const std::string& item) {
  if (item.empty() || item[0] != '<') return item;
  const size_t close = item.find('>');
  return close == std::string::npos ? item : item.substr(close + 1);
}

void GeUICombox::SetItemsText(const char* text) { m_kItems = SplitUITextByBar(text ? text : ""); }

void GeUICombox::AddItem(const char* item) { m_kItems.push_back(item ? item : ""); }

void GeUICombox::SetItems(const std::vector<std::string>& items) { m_kItems = items; }

void GeUICombox::SelectItem(int32_t index) {
  if (index < 0 || index >= int32_t(m_kItems.size())) return;
  SetText(ItemDisplayText(m_kItems[size_t(index)]).c_str());
}

// The selection is not stored but worked out from the box's text. Of two items with the same
// display text the first is reported, and 0 also stands for an empty list or a text that matches
// nothing.
int32_t GeUICombox::GetSelectedIndex() {
  for (size_t i = 0; i < m_kItems.size(); ++i) {
    if (ItemDisplayText(m_kItems[i]) == m_kText) return int32_t(i);
  }
  return 0;
}

// An empty pointer means no background: Draw skips it and the "ShowBg" property reads back as
// false.
void GeUICombox::SetShowBackground(bool on) { m_pkBackground = on ? GeUIResImage(47) : GeCountedPtr<GeImage>(); }

void GeUICombox::TogglePopup() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  // A line count outside 1 to 29 falls back to 6: both 0 and 30 open with 6 lines, while 29 is
  // kept.
  const int32_t lines = m_iMaxLine < 1 || m_iMaxLine > 29 ? 6 : m_iMaxLine;
  if (m_iOpenPopup != 0) {
    // The menu is shared, so a visible one may belong to another window. Only a visible menu with
    // this box's serial is hidden; with a stale serial the code goes on and opens a new menu.
    if (module->IsPopupMenuVisible() && module->GetPopupMenuSerial() == m_iOpenPopup) {
      module->HidePopupMenu();
      m_iOpenPopup = 0;
      return;
    }
  }
  if (m_kItems.empty()) return;
  // Local copies outlive the box if it is destroyed during the PopupMenu call.
  const std::vector<std::string> items = m_kItems;
  const std::string style = m_kStyleName;
  const GeWindowRef self = GetRef();
  const int32_t serial = int32_t(module->PopupMenu(items, 0, SaturateToInt32(m_kPopupPosition.x),
                                                   SaturateToInt32(m_kPopupPosition.y), SaturateToInt32(m_fWidth),
                                                   this, style.c_str(), lines, false));
  if (IsStillRegistered(this, self)) m_iOpenPopup = serial;
}

// ---- window operations

void GeUICombox::SetEnable(bool enable) {
  if (HasFlag(GeWindowFlag::Enable) != enable) {
    SetFlag(GeWindowFlag::Enable, enable);
    InvalidateCanvas();
  }
  // Told even when the box's own flag did not change, so the button cannot stay out of step with
  // it.
  if (GeImageButton* button = GetButtonPart()) button->SetEnable(enable);
}

// m_kText is the master copy and the text part follows it. Before Build there is no part, so the
// text is only stored, and Build hands it over later.
void GeUICombox::SetText(const char* text) {
  const char* t = text ? text : "";
  if (m_kText != t) {
    m_kText = t;
    InvalidateCanvas();
  }
  if (GeStaticText* part = GetTextPart()) part->SetText(t);
}

void GeUICombox::SetStyle(const char* name) {
  if (GeStaticText* part = GetTextPart()) part->SetStyle(name);
  GeWindow::SetStyle(name);
}

void GeUICombox::OnMoved(GeWindowArgs& args) {
  GeWindow::OnMoved(args);
  // The menu hangs from the lower left corner: a box at y 100 with height 20 opens it at y 120.
  // The base call comes first so that the rectangle is read after it has handled the move.
  m_kPopupPosition = GePoint{m_kDisplayRect.x, m_kDisplayRect.y + m_kDisplayRect.h};
}

bool GeUICombox::OnCommand(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case 105:
      // The handle test for zero keeps a missing part from matching a message whose source is 0.
      if (m_uiText && msg.SrcWindowId == m_uiText) TogglePopup();
      return true;
    case 401:
      if (m_uiButton && msg.SrcWindowId == m_uiButton) TogglePopup();
      return true;
    case 1301: {
      // The menu's serial travels in wParam; a choice made in a menu that another window opened is
      // left unhandled.
      if (int32_t(msg.wParam) != m_iOpenPopup) return false;
      GeUIModuleImpl* module = GeUIModuleImpl::Peek();
      if (!module) return true;
      const GeWindowRef self = GetRef();
      const std::string text = module->GetPopupMenuItemText(int32_t(msg.MsgData));
      SetText(text.c_str());
      module->SendUIMessage(2201, m_uiHandle, m_uiMessageTarget, msg.MsgData, 0, 0, GetFormHandle());
      // Handlers run by SetText or by the 2201 message may destroy the box, so the member is
      // touched only after this check.
      if (IsStillRegistered(this, self)) m_iOpenPopup = 0;
      return true;
    }
    case 1303: m_iOpenPopup = 0; return false;
    default: return GeWindow::OnCommand(msg);
  }
}

void GeUICombox::Build() {
  if (m_bBuilt) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  // Set only once the module is there, so a call made too early can be repeated.
  m_bBuilt = true;
  GeWindow* text = module->CreateAndRegisterWindow("GeStaticText", "__NoName__", "");
  GeWindow* button = module->CreateAndRegisterWindow("GeImageButton", "__NoName__", "");
  // A window of another type is destroyed and counted as missing, which keeps the static_cast to
  // GeImageButton further down valid.
  if (!dynamic_cast<GeStaticText*>(text)) text = (module->DestroyWindow(text), nullptr);
  if (!dynamic_cast<GeImageButton*>(button)) button = (module->DestroyWindow(button), nullptr);
  if (text) text->SetStyle(m_kStyleName.c_str());
  if (button) {
    button->SetFocusMode(2);
    // With UseLoadUI set, the button starts disabled until the box's resources are ready.
    const bool enabled =
        HasFlag(GeWindowFlag::Enable) && (!HasFlag(GeWindowFlag::UseLoadUI) || AreResourcesReady());
    button->SetEnable(enabled);
  }
  if (text && !m_kText.empty()) text->SetText(m_kText.c_str());
  if (text) AddChild(text);
  if (button) AddChild(button);
  m_uiText = text ? text->GetHandle() : 0;
  m_uiButton = button ? button->GetHandle() : 0;
  if (!text || !button) return;
  const float W = m_fWidth, H = m_fHeight;
  // In a 120 x 20 box the text gets 110 x 18 at (8, 1), and the button is a 20 x 20 square at x
  // 100.
  text->SetRect(GeRect{8.0f, 1.0f, W - 10.0f, H - 2.0f});
  button->SetRect(GeRect{W - H, 0.0f, H, H});
  auto* b = static_cast<GeImageButton*>(button);
  b->SetNormalImage(GeUIResImage(48).Get());
  b->SetHoverImage(GeUIResImage(49).Get());
  b->SetPushImage(GeUIResImage(50).Get());
  b->SetDisableImage(GeUIResImage(51).Get());
  // OnCommand compares source handles, so both parts must send their messages to this box for a
  // click to open the menu.
  text->SetMessageTarget(m_uiHandle);
  button->SetMessageTarget(m_uiHandle);
  m_kPopupPosition = GePoint{m_kDisplayRect.x, m_kDisplayRect.y + m_kDisplayRect.h};
}

// May run more than once: Build guards itself with m_bBuilt, and the Loaded flag keeps the base
// loading from being repeated.
void GeUICombox::OnLoaded() {
  const GeWindowRef self = GetRef();
  Build();
  // The window's own loading, once, with the parts.
  if (!HasFlag(GeWindowFlag::Loaded)) {
    GeWindow::OnLoaded();
    if (!IsStillRegistered(this, self)) return;
  }
  if (GeStaticText* part = GetTextPart(); part && !m_kText.empty()) part->SetText(m_kText.c_str());
}

void GeUICombox::Draw() {
  // Drawn before the base class draws, so the background lies beneath the rest.
  if (m_bVisible && m_pkBackground)
    m_pkBackground->Draw(m_kDisplayRect, m_kClippedDisplayRect, GeColor{1.0f, 1.0f, 1.0f, 1.0f}, GE_ALIGN_STRETCHED,
                         GE_ALIGN_STRETCHED, m_fZDepth, GeSize{}, nullptr);
  GeWindow::Draw();
}

// ---- properties

GeUIComboxPropertySet* GeUIComboxPropertySet::Instance() {
  static GeUIComboxPropertySet set;
  return &set;
}

GeUIComboxPropertySet::GeUIComboxPropertySet() {
  using W = GeUICombox;
  Add(GeMakeWidgetProperty<W>(
      "ReadOnly", [](W* w, const char* t) { w->SetReadOnly(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetReadOnly()); }));
  Add(GeMakeWidgetProperty<W>(
      "ShowBg", [](W* w, const char* t) { w->SetShowBackground(TextToBool(t)); },
      [](W* w) { return BoolToText(bool(w->GetBackgroundImage())); }));
  // Stored unchecked; the range is applied when the menu opens. A value of 50 reads back as 50 but
  // opens 6 lines.
  Add(GeMakeWidgetProperty<W>(
      "MaxLine", [](W* w, const char* t) { w->SetMaxLine(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetMaxLine()); }));
  // Write-only in effect: the getter returns an empty string whatever the list holds.
  Add(GeMakeWidgetProperty<W>(
      "Items", [](W* w, const char* t) { w->SetItemsText(t); }, [](W*) { return std::string(); }));
}
