#include "ui/widgets/GePickGoodEffect.h"

#include <cmath>

#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeEffectImage.h"

const GeWindowClass GePickGoodEffect::ms_kClass = {"GePickGoodEffect", &GeWindow::ms_kClass};

GE_DEFINE_WINDOW_FACTORY(GePickGoodEffect)

namespace {

class GePickGoodEffectPropertySet final : public GeWindowPropertySet {
public:
  static GePickGoodEffectPropertySet* Instance() {
    static GePickGoodEffectPropertySet set;
    return &set;
  }

private:
  GePickGoodEffectPropertySet() {
    using P = GePickGoodEffect;
    Add(GeMakeWidgetProperty<P>(
        "Image",
        [](P* w, const char* t) {
          w->m_kImageName = t;
          w->OnImageNameSet();
        },
        [](P* w) { return w->m_kImageName; }));
    Add(GeMakeWidgetProperty<P>(
        "EffectImage", [](P* w, const char* t) { w->m_kEffectImageName = t; },
        [](P* w) { return w->m_kEffectImageName; }));
    AddFloat<&P::m_fRangeX>("RangeX");
    AddFloat<&P::m_fRangeY>("RangeY");
    AddFloat<&P::m_fBlinkPosition>("BlinkPosition");
    AddFloat<&P::m_fScale>("Scale");
    AddFloat<&P::m_fLimit>("Limit");
    AddFloat<&P::m_fDelay>("Delay");
    AddFloat<&P::m_fDuration>("Duration");
    Add(GeMakeWidgetProperty<P>(
        "LoopPlay", [](P* w, const char* t) { w->m_bLoop = TextToBool(t); },
        [](P* w) { return BoolToText(w->m_bLoop); }));
  }
  template <float GePickGoodEffect::*Field>
  void AddFloat(const char* name) {
    Add(GeMakeWidgetProperty<GePickGoodEffect>(
        name, [](GePickGoodEffect* w, const char* t) { w->*Field = GeParseFiniteFloat(t); },
        [](GePickGoodEffect* w) { return FloatToText(w->*Field); }));
  }
};

}  // namespace

GePickGoodEffect::GePickGoodEffect(const char* name) : GeWindow(name) {
  m_pkPropertySet = GePickGoodEffectPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::ModuleUpdated;
}

GePickGoodEffect::~GePickGoodEffect() = default;

void GePickGoodEffect::OnImageNameSet() { m_pkImage = GeImageFromName(m_kImageName); }

void GePickGoodEffect::AddItem(GeImage* icon) {
  if (!icon) return;
  Item item;
  item.icon = GeCountedPtr<GeImage>(icon);
  item.overlay = m_pkOverlay;
  m_kItems.push_back(std::move(item));
}

GeEffectImage* GePickGoodEffect::GetEffectImage() const {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module && m_uiEffectImage ? module->GetWindow(m_uiEffectImage) : nullptr;
  return GeWindowIsOfType(&GeEffectImage::ms_kClass, w) ? static_cast<GeEffectImage*>(w) : nullptr;
}

void GePickGoodEffect::OnLoaded() {
  m_pkImage = GeImageFromName(m_kImageName);
  m_uiEffectImage = 0;
  if (!m_kEffectImageName.empty()) {
    GeUIModuleImpl* module = GeUIModuleImpl::Peek();
    GeWindow* w = module ? module->FindWindow(m_kEffectImageName.c_str(), "") : nullptr;
    if (GeWindowIsOfType(&GeEffectImage::ms_kClass, w)) m_uiEffectImage = w->GetHandle();
  }
  m_pkOverlay = GetUIGlobeResImage(kOverlayResource);
  GeWindow::OnLoaded();
}

void GePickGoodEffect::Update(float seconds) {
  if (!std::isfinite(seconds)) seconds = 0.0f;
  for (auto it = m_kItems.begin(); it != m_kItems.end();) {
    Item& item = *it;
    if (item.done) {
      it = m_kItems.erase(it);
      continue;
    }
    ++it;
    if (!(item.delayClock > m_fDelay)) {
      item.delayClock += seconds;
      continue;
    }
    item.flightClock += seconds;
    if (item.flightClock > m_fDuration * m_fBlinkPosition && !item.flashed) {
      if (GeEffectImage* effect = GetEffectImage()) effect->Play();
      item.flashed = true;
    }
    if (item.flightClock >= m_fDuration) {
      item.flightClock = 0.0f;
      item.done = true;
      item.flashed = false;
    }
  }
}

float GePickGoodEffect::GetShare(float flightClock) const {
  if (!(m_fDuration > 0.0f)) return 1.0f;
  const float angle = flightClock * 3.1415927f * 0.5f / m_fDuration;
  return 1.0f - (1.0f - std::cos(angle)) * m_fLimit;
}

void GePickGoodEffect::Draw() {
  GeWindow::Draw();
  const GeRect s = m_kScreenRect;
  const float cx = s.x + s.w * 0.5f;
  const float cy = s.y + s.h * 0.5f;
  for (const Item& item : m_kItems) {
    if (item.done || !item.icon) continue;
    const float b = GetShare(item.flightClock);
    const float px = cx - s.w * m_fRangeX * b;
    const float py = cy - s.h * m_fRangeY * b;
    const GeSize size = item.icon->GetSize();
    const float w = size.w * b * m_fScale;
    const float h = size.h * b * m_fScale;
    const GeRect rect{px - w * 0.5f, py - h * 0.5f, w, h};
    const GeColor colour{1.0f, 1.0f, 1.0f, b};
    item.icon->Draw(rect, rect, colour, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, m_fZDepth, GeSize{}, nullptr);
    if (item.overlay)
      item.overlay->Draw(rect, rect, colour, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, m_fZDepth, GeSize{}, nullptr);
  }
}
