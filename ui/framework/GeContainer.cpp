#include "ui/framework/GeContainer.h"

#include "engine/screen/GeImage.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeGoodsAccess.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeContainer::ms_kClass = {"GeContainer", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeContainer)

GeContainer::GeContainer(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::AlignPixel | GeWindowFlag::ScreenPassLook;
  m_pkPropertySet = GeContainerPropertySet::Instance();
}

GeGoodsButtonAccess* GeContainer::Button() const { return dynamic_cast<GeGoodsButtonAccess*>(GetGoodsButton()); }

void GeContainer::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  if (!QueryProperty("Empty", false).empty()) m_bEmptyLook = true;
}

std::string GeContainer::GetLookState() {
  if (!IsEnabled(false) || (m_pkParent && !m_pkParent->IsEnabled(true))) return "Disable";
  if (m_bEmptyLook) return m_bHover ? "EmptyHover" : "Empty";
  return m_bHover ? "NormalHover" : "Normal";
}

void GeContainer::CopyContentTo(GeWindow* target) {
  if (!GeWindowIsOfType(&ms_kClass, target)) return;
  auto* t = static_cast<GeContainer*>(target);
  t->m_ullGoodsId = m_ullGoodsId;
  t->m_iKind = m_iKind;
  t->m_kIconName = m_kIconName;
  t->m_iCount = m_iCount;
  t->m_iSlotIndex = m_iSlotIndex;
  t->m_bHover = m_bHover;
  t->m_bEmptyLook = m_bEmptyLook;
  t->m_iMargin = m_iMargin;
}

bool GeContainer::SetGoods(uint64_t id, const char* iconName, int32_t count, int32_t kind) {
  const std::string icon = iconName ? iconName : "";
  if (id == m_ullGoodsId && icon == m_kIconName && count == m_iCount && kind == m_iKind) return false;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (id == 0) {
    m_ullGoodsId = 0;
    if (GeWindow* button = GetGoodsButton()) {
      if (module) module->DestroyWindow(button);
    }
    InvalidateCanvas();
    return true;
  }
  const float margin = float(m_iMargin);
  const GeRect inner{margin, margin, m_fWidth - 2.0f * margin, m_fHeight - 2.0f * margin};
  const float largest = module ? float(module->GetIconConfig().maxMergeIconSize) : 40.0f;
  const bool small = inner.w < largest && inner.h < largest;
  GeCountedPtr<GeImage> image = GeImageFromName(GeMakeIconImageName(icon + ".tga", small));
  // Nothing is stored for goods that cannot be shown, so the same call may be tried again.
  if (!image) return false;

  GeWindow* window = GetGoodsButton();
  GeGoodsButtonAccess* button = Button();
  const bool made = window == nullptr;
  if (made) {
    window = module ? module->CreateAndRegisterWindow("GeGoodsButton", "Goods", "") : nullptr;
    button = dynamic_cast<GeGoodsButtonAccess*>(window);
    if (!button) {
      if (window) module->DestroyWindow(window);
      return false;
    }
  } else if (!button) {
    return false;  // a first child that is not a goods button
  }
  m_ullGoodsId = id;
  m_kIconName = icon;
  m_iCount = count;
  m_iKind = kind;

  if (!made) {
    button->ResetOverlays();
    button->SetIcon(image.Get());
    button->SetStateFlags(0);
    button->RebuildStateLayers();
  } else {
    button->SetIcon(image.Get());
  }
  button->SetGoodsId(id);
  window->SetRect(inner);
  window->SetMsgPassUp(HasFlag(GeWindowFlag::MsgPassUp));
  window->SetVisible(true);
  window->SetEnable(true);
  if (!made) window->SetParent(this);
  button->ClearHighlight();
  if (made) {
    window->OnLoaded();
    AddChild(window);
  }
  button->SetNumber(count < 2 ? -1 : count);
  window->RecalcLayout();
  SyncGoodsButtonFlag();
  InvalidateCanvas();
  return true;
}

void GeContainer::ClearGoods() {
  m_ullGoodsId = 0;
  m_iCount = 0;
  m_kIconName.clear();
  if (GeWindow* button = GetGoodsButton()) {
    if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyWindow(button);
  }
}

void GeContainer::SetHover(bool on) {
  if (m_bHover == on) return;
  m_bHover = on;
  InvalidateCanvas();
}

void GeContainer::SetGoodsTooltipText(const char* text) {
  if (!m_bTipsEnabled) return;
  if (GeWindow* button = GetGoodsButton()) button->SetTooltipText(text);
}

void GeContainer::SetGoodsDynamicTooltip(const char* text) {
  if (!m_bTipsEnabled) return;
  if (GeWindow* button = GetGoodsButton()) button->SetDynamicTooltipText(text);
}

void GeContainer::SetGoodsButtonFlag(uint8_t flag) {
  m_ucGoodsButtonFlag = flag;
  SyncGoodsButtonFlag();
}

void GeContainer::SyncGoodsButtonFlag() {
  if (GeGoodsButtonAccess* button = Button()) button->SetDraggable(m_ucGoodsButtonFlag != 0);
}

void GeContainer::SetGoodsSelected(bool on) { SetGoodsStateBit(GeGoodsButtonAccess::kSelectedBit, on); }

void GeContainer::SetGoodsStateBit(uint32_t bit, bool on) {
  if (bit > GeGoodsButtonAccess::kLastStateBit) return;
  if (GeGoodsButtonAccess* button = Button()) button->SetStateBit(bit, on);
}

void GeContainer::SetGoodsBit17(bool on) { SetGoodsStateBit(17, on); }
void GeContainer::SetGoodsBit16() { SetGoodsStateBit(16, true); }
void GeContainer::ClearGoodsBit16() { SetGoodsStateBit(16, false); }

void GeContainer::SetGoodsColor(const char* text) {
  if (GeGoodsButtonAccess* button = Button()) button->SetHighlight(GeColorHelper::StringToColor(text ? text : ""));
}

void GeContainer::SetGoodsNumber(int32_t count) {
  if (GeGoodsButtonAccess* button = Button()) button->SetNumber(count);
}

void GeContainer::ClearGoodsNumber() {
  if (GeGoodsButtonAccess* button = Button()) button->ClearNumber();
}

void GeContainer::SetGoodsSelectValue(int32_t value) {
  if (GeGoodsButtonAccess* button = Button()) button->SetSelectValue(value);
}

int32_t GeContainer::GetGoodsSelectValue() const {
  const GeGoodsButtonAccess* button = Button();
  return button ? button->GetSelectValue() : 0;
}

// ---- properties

namespace {

class GeContainerMarginProperty final : public GeProperty {
public:
  GeContainerMarginProperty() : GeProperty("Margin") {}
  void Set(GeWindow* w, const char* t) override {
    if (GeWindowIsOfType(&GeContainer::ms_kClass, w)) static_cast<GeContainer*>(w)->SetMargin(ParsePropertyInt(t));
  }
  std::string Get(GeWindow* w) override {
    if (!GeWindowIsOfType(&GeContainer::ms_kClass, w)) return std::string();
    return IntToText(static_cast<GeContainer*>(w)->GetMargin());
  }
};

GeContainer* ContainerOf(uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module ? module->GetWindow(handle) : nullptr;
  return GeWindowIsOfType(&GeContainer::ms_kClass, w) ? static_cast<GeContainer*>(w) : nullptr;
}

}  // namespace

GeContainerPropertySet* GeContainerPropertySet::Instance() {
  static GeContainerPropertySet set;
  return &set;
}

GeContainerPropertySet::GeContainerPropertySet() { Add(new GeContainerMarginProperty()); }

// ---- script entry points

bool AxSetContainerSelect(uint32_t container, bool on) {
  GeContainer* c = ContainerOf(container);
  if (c) c->SetGoodsSelected(on);
  return c != nullptr;
}

bool AxContainerSetState(uint32_t container, uint32_t bit, bool on) {
  GeContainer* c = ContainerOf(container);
  if (c) c->SetGoodsStateBit(bit, on);
  return c != nullptr;
}

bool AxClearContainerNum(uint32_t container) {
  GeContainer* c = ContainerOf(container);
  if (c) c->ClearGoodsNumber();
  return c != nullptr;
}

bool AxSetContainerTipsEnable(uint32_t container, bool on) {
  GeContainer* c = ContainerOf(container);
  if (c) c->SetTipsEnabled(on);
  return c != nullptr;
}
