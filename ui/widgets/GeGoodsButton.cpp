/*
 * A goods button shows an item in a container slot and turns mouse input into posted messages.
 * Setters change the state flags, hover or highlight and call RebuildStateLayers, which lists the
 * layers that Render (canvas) and Draw (screen) put over the base look. The mouse handlers share
 * the armed-drag flag: a press arms it, a far enough move hands the button to the module as the
 * dragged goods, and a release ends in a click message or in Drop, which picks the message by what
 * lies under the mouse. Scripts reach the button through the Ax functions, by its own handle or
 * its container's.
 */
#include "ui/widgets/GeGoodsButton.h"

#include "ui/framework/GeContainer.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"

const GeWindowClass GeGoodsButton::ms_kClass = {"GeGoodsButton", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeGoodsButton)

namespace {

// The index is the layer number. State bits 0 to 22 use the first 23 names directly, so the order
// must match the bits; the last three are the disabled, hover and base looks. Some names repeat,
// so bits 12, 13 and 14 share one look.
const char* const kGoodsLayerStates[GeGoodsButton::kLayerCount] = {
    "E_award",         "E_picked",       "E_award",       "E_gray",          "E_limit",
    "E_red",           "E_lock",         "E_forbidden",   "E_on_sale",       "E_hot_sale",
    "E_new_item",      "E_panic_buying", "E_need_more_mp", "E_need_more_mp", "E_need_more_mp",
    "E_can_picked",    "E_mark",         "E_press",       "E_target_wrong",  "E_waiting_cast",
    "E_burst_soul",    "E_quest_requirement", "E_store",  "E_disable",       "E_hover",
    "E_base",
};
constexpr uint32_t kLastDrawnStateBit = 22;

// These checked casts give null for a window of another type, and the callers choose their case by
// that.
GeContainer* AsGoodsContainer(GeWindow* w) {
  return GeWindowIsOfType(&GeContainer::ms_kClass, w) ? static_cast<GeContainer*>(w) : nullptr;
}

GeGoodsButton* AsGoodsButton(GeWindow* w) {
  return GeWindowIsOfType(&GeGoodsButton::ms_kClass, w) ? static_cast<GeGoodsButton*>(w) : nullptr;
}

bool HasPickedBit(const GeGoodsButton* b) { return (b->GetStateFlags() & (1u << GeGoodsButtonAccess::kPickedBit)) != 0; }

// The form window exists.
bool HasLiveForm(GeWindow* w) { return w && w->GetForm() != nullptr; }

float DistanceBetween(const GePoint& a, const GePoint& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return SqrtF(dx * dx + dy * dy);
}

}  // namespace

const char* GeGoodsButton::LayerStateName(uint32_t layer) {
  return layer < kLayerCount ? kGoodsLayerStates[layer] : nullptr;
}

GeGoodsButton::GeGoodsButton(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::AlignPixel | GeWindowFlag::ScreenPassLook;
  m_pkPropertySet = GeGoodsButtonPropertySet::Instance();
}

GeGoodsButton::~GeGoodsButton() { GeUIComponent::DestroyMap(m_kOverlays); }

// ---- state

void GeGoodsButton::RebuildStateLayers() {
  // Rebuilt from scratch on each change, in drawing order. A hovered, enabled button with bits 1
  // and 5 set gets hover, 1, 5, so E_red is drawn over E_picked and both over the hover look.
  m_kLayers.clear();
  // A disabled button gets no hover layer, even while the hover flag is set.
  if (!IsEnabled(false)) {
    m_kLayers.push_back(kLayerDisable);
  } else if (m_bHover) {
    m_kLayers.push_back(kLayerHover);
  }
  for (uint32_t bit = 0; bit <= kLastDrawnStateBit; ++bit) {
    if (m_uiStateFlags & (1u << bit)) m_kLayers.push_back(bit);
  }
  InvalidateCanvas();
}

void GeGoodsButton::SetIcon(GeImage* image) {
  m_pkIcon = image;
  RebuildStateLayers();
}

void GeGoodsButton::SetStateBit(uint32_t bit, bool on) {
  // An out-of-range bit is ignored; a shift by 32 or more would be undefined.
  if (bit > kLastStateBit) return;
  m_uiStateFlags = on ? (m_uiStateFlags | (1u << bit)) : (m_uiStateFlags & ~(1u << bit));
  RebuildStateLayers();
}

void GeGoodsButton::SetHover(bool on) {
  m_bHover = on;
  RebuildStateLayers();
}

void GeGoodsButton::SetHighlight(const GeColor& colour) {
  m_kHighlightColour = colour;
  m_bHighlightOn = true;
  RebuildStateLayers();
}

void GeGoodsButton::ClearHighlight() {
  m_bHighlightOn = false;
  RebuildStateLayers();
}

void GeGoodsButton::SetNumber(int32_t count) {
  std::string text;
  // 9999 is the last count written out; 10000 shows "?". Only -1 clears the text, and 0 is written
  // as "0".
  if (count > 9999) {
    text = "?";
  } else if (count != -1) {
    text = std::to_string(count);
  }
  SetUserProperty("Number", text.c_str());
  InvalidateCanvas();
}

void GeGoodsButton::ClearNumber() {
  SetUserProperty("Number", "");
  InvalidateCanvas();
}

int32_t GeGoodsButton::GetSlotIndex() const {
  const GeContainer* c = AsGoodsContainer(m_pkParent);
  // -1 tells the caller that the parent is not a container.
  return c ? c->GetSlotIndex() : -1;
}

void GeGoodsButton::SetEnable(bool enable) {
  if (HasFlag(GeWindowFlag::Enable) != enable) {
    SetFlag(GeWindowFlag::Enable, enable);
    InvalidateCanvas();
  }
  // Runs after the flag has changed, because the rebuild asks IsEnabled which layer to list.
  RebuildStateLayers();
}

bool GeGoodsButton::IsVisible(bool withAncestors) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  // The dragged button counts as visible even if it or an ancestor is hidden. The handle test
  // keeps a button with handle 0 from matching a dragged value of 0.
  if (module && m_uiHandle && module->GetDraggedGoods() == m_uiHandle) return true;
  return GeWindow::IsVisible(withAncestors);
}

void GeGoodsButton::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  // The reference is taken before the base call, since the check after it must not rely on a
  // button that may be gone.
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  m_pkHighlightImage = GetUIGlobeResImage(63);
  RebuildStateLayers();
}

void GeGoodsButton::AutoSize() {
  if (!m_pkIcon) return;
  const GeSize size = m_pkIcon->GetSize();
  // Only the size follows the icon; the position stays.
  SetRect(GeRect{m_fX, m_fY, size.w, size.h});
}

void GeGoodsButton::CopyContentTo(GeWindow* target) {
  GeGoodsButton* t = AsGoodsButton(target);
  if (!t) return;
  // Hover flag, select group and overlays are not copied; the overlays are destroyed by the button
  // that holds them. The layer list is taken as it stands, so the source's hover or disabled look
  // shows until the target's next rebuild.
  t->m_pkIcon = m_pkIcon;
  t->m_ullGoodsId = m_ullGoodsId;
  t->m_bDraggable = m_bDraggable;
  t->m_iSelectValue = m_iSelectValue;
  t->m_pkHighlightImage = m_pkHighlightImage;
  t->m_bHighlightOn = m_bHighlightOn;
  t->m_kHighlightColour = m_kHighlightColour;
  t->m_kLayers = m_kLayers;
  t->m_uiStateFlags = m_uiStateFlags;
}

// ---- drawing

void GeGoodsButton::DrawLayer(uint32_t layer, bool canvasPass) {
  // A missing look set, an unknown layer or a state without a look draws nothing.
  if (!m_pkLookNFeel || layer >= kLayerCount) return;
  GeStateLookNFeel* look = m_pkLookNFeel->FindStateLook(kGoodsLayerStates[layer]);
  if (!look) return;
  if (canvasPass) {
    look->Render(GetCanvas(), this, GePoint{m_kCanvasRect.x, m_kCanvasRect.y}, m_kClippedCanvasRect);
  } else {
    look->Render(nullptr, this, GePoint{m_kScreenRect.x, m_kScreenRect.y}, m_kClippedScreenRect);
  }
}

void GeGoodsButton::DrawHighlight(const GeRect& rect, const GeRect& clip, float alpha) {
  if (!m_bHighlightOn || !m_pkHighlightImage) return;
  // The alpha of the colour given to SetHighlight is overwritten here, so the highlight fades with
  // the window.
  m_kHighlightColour.a = alpha;
  m_pkHighlightImage->Draw(rect, clip, m_kHighlightColour, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{},
                           nullptr);
}

void GeGoodsButton::Render() {
  if (!IsVisible(true)) return;
  // The button's alpha times that of its parents; a practically transparent button skips the whole
  // pass.
  const float alpha = m_fAlpha * (m_pkParent ? m_pkParent->GetAlpha(true) : 1.0f);
  if (alpha < 0.001f) return;
  DrawLayer(kLayerBase, true);
  // Children go over the base look but under the state layers and the highlight. Those with a
  // canvas of their own are left out here.
  for (size_t i = 0; i < m_kDrawList.size(); ++i) {
    GeWindow* c = m_kDrawList[i];
    if (!c->HasFlag(GeWindowFlag::OwnCanvas)) c->Render();
  }
  for (uint32_t layer : m_kLayers) DrawLayer(layer, true);
  DrawHighlight(m_kCanvasRect, m_kClippedCanvasRect, alpha);
}

void GeGoodsButton::Draw() {
  if (!m_bVisible) return;
  DrawLayer(kLayerBase, false);
  for (size_t i = 0; i < m_kDrawList.size(); ++i) m_kDrawList[i]->Draw();
  for (uint32_t layer : m_kLayers) DrawLayer(layer, false);
  DrawHighlight(m_kScreenRect, m_kClippedScreenRect, m_fAlpha * (m_pkParent ? m_pkParent->GetAlpha(true) : 1.0f));
  // Runs last, so what the hook draws lies on top of the button.
  if (m_pkAfterDrawHook) m_pkAfterDrawHook->AfterDraw(this);
}

// ---- mouse
// The base handlers call scripts, which may destroy this button or the windows around it: the
// button checks its own registration after each of them and keeps only handles across calls.

void GeGoodsButton::PostGoods(uint32_t msg, uint32_t dest, uint32_t data, uint32_t wParam, uint32_t lParam,
                              uint32_t form) {
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
    module->PostUIMessage(msg, m_uiHandle, dest, data, wParam, lParam, form);
}

void GeGoodsButton::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (args.eButton == 1 && m_iSelectValue != 0) {
    // A copy of the handles is walked and each is looked up anew, so a container that has gone is
    // skipped.
    const std::vector<uint32_t> group = m_kSelectGroup;
    for (uint32_t handle : group) {
      GeContainer* c = AsGoodsContainer(module ? module->GetWindow(handle) : nullptr);
      if (!c || c->GetChildCount() < 1) continue;
      if (auto* b = dynamic_cast<GeGoodsButtonAccess*>(c->GetGoodsButton())) b->SetStateBit(kSelectedBit, false);
    }
    // Must follow the loop: if the group holds this button's own container, the loop has just
    // cleared the bit.
    SetStateBit(kSelectedBit, true);
    PostGoods(510, m_uiMessageTarget, 0, uint32_t(m_iSelectValue), uint32_t(m_ullGoodsId), GetFormHandle());
  }
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  // Pressed is read after the base handler and the registration check. Arming alone starts no
  // drag; OnMouseMove does that once the mouse has gone far enough.
  if (HasFlag(GeWindowFlag::Pressed) && m_bDraggable) m_bDragArmed = true;
  RebuildStateLayers();
}

void GeGoodsButton::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  if (!IsStillRegistered(this, self)) return;
  if (HasPickedBit(this)) return;
  const GePoint at = args.kMousePosition;
  // Below the drag distance the move still counts as part of a click, the same limit OnMouseUp
  // uses.
  if (DistanceBetween(at, LastLeftPressPosition) < kDragDistance) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  if (m_bDragArmed && (at.x != LastLeftPressPosition.x || at.y != LastLeftPressPosition.y)) {
    module->SetDraggedGoods(this);
    module->HideTooltip();
    // Disarmed at once, so one press hands the button over as dragged goods only once.
    m_bDragArmed = false;
    if (!IsStillRegistered(this, self)) return;
  }
  if (GeRootWindow* root = module->GetRootWindow()) {
    GeWindow* w = root->FindDescendantAt(at);
    if (!w) w = root;
    if (w != this) {
      // A goods button stands for its slot, so the message names the container around it.
      if (AsGoodsButton(w)) w = w->GetParent();
      if (w) {
        const uint32_t over = w->GetHandle();
        if (AsGoodsContainer(w)) module->SetHoveredGoods(over);
        if (!IsStillRegistered(this, self)) return;
        PostGoods(511, m_uiMessageTarget, over, 0, 0, GetFormHandle());
      }
    }
  }
  RebuildStateLayers();
}

void GeGoodsButton::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self)) return;
  m_bDragArmed = false;
  // A picked button answers a release with 512 alone, whatever mouse button it was; neither click
  // nor drop follows.
  if (HasPickedBit(this)) {
    PostGoods(512, m_uiMessageTarget, m_uiHandle, 0, 0, GetFormHandle());
    return;
  }
  // The distance is taken from the last press of the same mouse button, so a right click is not
  // measured against an old left press.
  float distance = 0.0f;
  if (args.eButton == 2) {
    distance = DistanceBetween(args.kMousePosition, LastRightPressPosition);
  } else if (args.eButton == 1) {
    distance = DistanceBetween(args.kMousePosition, LastLeftPressPosition);
  } else {
    return;
  }
  if (distance < kDragDistance) {
    // 503 is the right click and 502 the left one, with control and shift as 1 or 0.
    PostGoods(args.eButton == 2 ? 503 : 502, m_uiMessageTarget, 0, args.bControlKeyDown ? 1 : 0,
              args.bShiftKeyDown ? 1 : 0, GetFormHandle());
    RebuildStateLayers();
    return;
  }
  // A right-button release beyond the drag distance posts nothing.
  if (args.eButton == 1 && m_bDraggable) Drop(args);
}

void GeGoodsButton::Drop(const GeMouseArgs& args) {
  // Exactly one message or none is posted: 508 for an occupied slot, 507 for an empty container,
  // 509 for a window that takes messages, 506 when no receiver is found. 507 and 508 carry the
  // target's form, 506 and 509 the source's.
  RebuildStateLayers();
  const uint32_t form = GetFormHandle();
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeRootWindow* root = module ? module->GetRootWindow() : nullptr;
  if (!root) {
    PostGoods(506, m_uiMessageTarget, 0, 0, 0, form);
    return;
  }
  const uint32_t ctrl = args.bControlKeyDown ? 1 : 0;
  const uint32_t shift = args.bShiftKeyDown ? 1 : 0;
  GeWindow* t = root->FindDescendantAt(args.kMousePosition);
  if (!t) t = root;
  if (t == this || t == m_pkParent) return;  // back onto its own slot

  if (GeGoodsButton* target = AsGoodsButton(t)) {
    GeWindow* slot = target->GetParent();
    // A disabled or picked target refuses the drop silently; it does not turn into 506.
    if (!slot || !target->IsEnabled(false) || !slot->IsEnabled(true) || HasPickedBit(target)) return;
    const uint32_t slotForm = slot->GetFormHandle();
    if (slotForm && module->GetWindow(slotForm)) PostGoods(508, slot->GetHandle(), 0, ctrl, shift, slotForm);
    return;
  }
  if (GeContainer* c = AsGoodsContainer(t)) {
    const uint32_t slotForm = c->GetFormHandle();
    // The container itself was hit, beside its goods. If it is occupied, the same refusals apply
    // as for a hit on the goods button.
    if (c->GetChildCount() > 0) {
      GeWindow* goods = c->GetGoodsButton();
      GeGoodsButton* target = AsGoodsButton(goods);
      const bool picked = target && HasPickedBit(target);
      if (goods && goods->IsEnabled(true) && !picked && HasLiveForm(c))
        PostGoods(508, c->GetHandle(), 0, ctrl, shift, slotForm);
    } else if (HasLiveForm(c)) {
      PostGoods(507, c->GetHandle(), 0, ctrl, shift, slotForm);
    }
    return;
  }
  // The root has no parent, so a drop on bare ground ends here.
  if (!t->GetParent() || !HasLiveForm(t)) {
    PostGoods(506, m_uiMessageTarget, 0, 0, 0, form);
    return;
  }
  // Climbs one parent a turn to the nearest window that takes messages. A drop on a label inside
  // such a panel posts 509 to the panel; reaching a window without parent or form posts 506.
  for (GeWindow* w = t;;) {
    if (w->IsMsgHandle()) {
      if (w->GetParent() && HasLiveForm(w)) {
        PostGoods(509, w->GetHandle(), 0, 0, 0, form);
      } else {
        PostGoods(506, m_uiMessageTarget, 0, 0, 0, form);
      }
      return;
    }
    GeWindow* up = w->GetParent();
    if (!up || !up->GetParent() || !HasLiveForm(up)) {
      PostGoods(506, m_uiMessageTarget, 0, 0, 0, form);
      return;
    }
    w = up;
  }
}

void GeGoodsButton::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseEnter(args);
  if (!IsStillRegistered(this, self)) return;
  // Set only after the base handler and the check, as SetHover writes to the button and rebuilds
  // its layers.
  SetHover(true);
}

void GeGoodsButton::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (!IsStillRegistered(this, self)) return;
  SetHover(false);
}

// ---- properties

namespace {

class GeGoodsButtonNormalImageProperty final : public GeProperty {
public:
  GeGoodsButtonNormalImageProperty() : GeProperty("NormalImage") {}
  void Set(GeWindow* w, const char* t) override {
    if (GeGoodsButton* b = AsGoodsButton(w)) b->SetIcon(GeImageFromName(t ? t : "").Get());
  }
  std::string Get(GeWindow* w) override {
    GeGoodsButton* b = AsGoodsButton(w);
    return b ? GeImageToName(b->GetIcon().Get()) : std::string();
  }
};

// The goods button a handle names directly or as its container.
GeGoodsButton* GoodsButtonOf(uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module ? module->GetWindow(handle) : nullptr;
  // A container is replaced by the goods button it holds, so scripts may pass either handle. Any
  // other window gives null.
  if (GeContainer* c = AsGoodsContainer(w)) w = c->GetGoodsButton();
  return AsGoodsButton(w);
}

}  // namespace

GeGoodsButtonPropertySet* GeGoodsButtonPropertySet::Instance() {
  static GeGoodsButtonPropertySet set;
  return &set;
}

GeGoodsButtonPropertySet::GeGoodsButtonPropertySet() { Add(new GeGoodsButtonNormalImageProperty()); }

// ---- script entry points

bool AxSetGoodsButtonState(uint32_t button, uint32_t bit, bool on) {
  // The result says whether a button was found, not whether the bit was valid: an out-of-range bit
  // changes nothing and still returns true.
  GeGoodsButton* b = GoodsButtonOf(button);
  if (b) b->SetStateBit(bit, on);
  return b != nullptr;
}

bool AxSetGoodsButtonHover(uint32_t button, bool on) {
  GeGoodsButton* b = GoodsButtonOf(button);
  if (b) b->SetHover(on);
  return b != nullptr;
}

// The handle may be the container's or the button's; false means that neither led to a goods
// button.
bool AxClearContainerHighlight(uint32_t button) {
  GeGoodsButton* b = GoodsButtonOf(button);
  if (b) b->ClearHighlight();
  return b != nullptr;
}
