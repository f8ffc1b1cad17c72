#include "ui/widgets/GeCategoryButton.h"

#include <cmath>
#include <cstdio>

#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeUIButton.h"

const GeWindowClass GeCategoryButton::ms_kClass = {"GeCategoryButton", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeCategoryButton)

namespace {

float Finite(double v) { return std::isfinite(v) ? float(v) : 0.0f; }

std::string FormatG(const char* format, float a, float b = 0.0f, float c = 0.0f, float d = 0.0f) {
  char text[160];
  std::snprintf(text, sizeof text, format, double(a), double(b), double(c), double(d));
  return text;
}

}  // namespace

GeCategoryButton::GeCategoryButton(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeCategoryButtonPropertySet::Instance();
}

GeMouseAdapter* GeCategoryButton::GetAdapter() const {
  auto* a = dynamic_cast<GeMouseAdapter*>(Resolve(adapter));
  return a && a->GetParent() == this ? a : nullptr;
}

GeCategoryButton* GeCategoryButton::GetNextCategory() const {
  return dynamic_cast<GeCategoryButton*>(Resolve(nextCategory));
}

GeCategoryButton* GeCategoryButton::GetParentCategory() const {
  return dynamic_cast<GeCategoryButton*>(Resolve(parentCategory));
}

void GeCategoryButton::SetText(const char* text) {
  const char* t = text ? text : "";
  if (GeMouseAdapter* a = GetAdapter()) a->SetText(t);
  m_kText = t;
}

void GeCategoryButton::SetStyle(const char* name) {
  const char* n = name ? name : "";
  if (GeMouseAdapter* a = GetAdapter()) a->SetStyle(n);
  m_kStyleName = n;
}

void GeCategoryButton::PlaceRow(GeWindow* row, bool throughRect) {
  const GeRect r{categoryPadding.x, categoryHigh + contentHeight + categoryPadding.y, categoryPadding.w,
                 categoryPadding.h};
  contentHeight += categoryPadding.y + categoryPadding.h;
  const GeWindowRef ref = row->GetRef();
  if (throughRect) {
    row->SetRect(r);
  } else {
    const GeRect now = row->GetRect();
    if (now.x != r.x || now.y != r.y) row->SetPosition(GePoint{r.x, r.y});
    if (IsStillRegistered(row, ref) && (now.w != r.w || now.h != r.h)) row->SetSize(GeSize{r.w, r.h});
  }
  if (IsStillRegistered(row, ref)) row->SetVisible(expanded);
}

void GeCategoryButton::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  const float s = GeWidgetScreenScale();
  categoryHigh *= s;
  contentHeight *= s;
  categoryPadding = GeRect{categoryPadding.x * s, categoryPadding.y * s, categoryPadding.w * s, categoryPadding.h * s};
  if (!ForEachLiveChild([this](GeWindow* row) { PlaceRow(row, false); })) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* made = module ? module->CreateWindow("GeMouseAdapter", "__ButtonAdapter__") : nullptr;
  auto* header = dynamic_cast<GeMouseAdapter*>(made);
  if (made && !header) module->DestroyWindow(made);
  if (header) {
    module->RegisterWindow(header, "");
    adapter = header->GetRef();
    GeWindow::AddChild(header);
    header->SetTarget(this);
    header->SetText(m_kText.c_str());
    header->SetStyle(m_kStyleName.c_str());
    header->OnLoaded();
    if (!IsStillRegistered(this, self)) return;
    if ((header = GetAdapter())) {
      const GeRect now = header->GetRect();
      if (now.x != 0.0f || now.y != 0.0f) header->SetPosition(GePoint{0.0f, 0.0f});
      if ((header = GetAdapter()) && (now.w != m_fWidth || now.h != categoryHigh))
        header->SetSize(GeSize{m_fWidth, categoryHigh});
    }
    if (!IsStillRegistered(this, self)) return;
    m_fHeight = categoryHigh;  // collapsed: as tall as the header, without a size notice
  }
  if (module) {
    const auto find = [module](const std::string& name) {
      auto* c = dynamic_cast<GeCategoryButton*>(module->FindWindow(name.c_str(), ""));
      return c ? c->GetRef() : GeWindowRef{};
    };
    nextCategory = find(nextName);
    parentCategory = find(parentName);
  }
  SetFlag(GeWindowFlag::Loaded, true);
}

void GeCategoryButton::AddChild(GeWindow* child) {
  GeWindow::AddChild(child);
  if (child && HasFlag(GeWindowFlag::Loaded) && child->GetParent() == this) PlaceRow(child, true);
}

void GeCategoryButton::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeMouseAdapter* header = GetAdapter();
  if (header && args.window == header) {
    Toggle();
    if (!IsStillRegistered(this, self)) return;
  }
  GeWindow::OnMouseUp(args);
}

void GeCategoryButton::Toggle() {
  expanded = !expanded;
  const GeWindowRef self = GetRef();
  const GeWindowRef header = adapter;
  if (!ForEachLiveChild([this, &header](GeWindow* c) {
        if (c->GetHandle() != header.handle || c->GetSerial() != header.serial) c->SetVisible(expanded);
      }))
    return;
  if (!IsStillRegistered(this, self)) return;
  Resize(expanded ? contentHeight : -contentHeight);
}

void GeCategoryButton::Resize(float d) {
  const GeWindowRef self = GetRef();
  SetSize(GeSize{m_fWidth, m_fHeight + d});
  if (!IsStillRegistered(this, self)) return;
  int steps = 0;
  Grow(GetParentCategory(), d, steps);
  if (!IsStillRegistered(this, self)) return;
  Shift(GetNextCategory(), d, steps);
}

void GeCategoryButton::Grow(GeCategoryButton* category, float d, int& steps) {
  if (!category || ++steps > kMaxChainSteps) return;
  const GeWindowRef ref = category->GetRef();
  category->contentHeight += d;
  category->SetSize(GeSize{category->m_fWidth, category->categoryHigh + category->contentHeight});
  if (!IsStillRegistered(category, ref)) return;
  Grow(category->GetParentCategory(), d, steps);
  if (!IsStillRegistered(category, ref)) return;
  Shift(category->GetNextCategory(), d, steps);
}

void GeCategoryButton::Shift(GeCategoryButton* category, float d, int& steps) {
  while (category && ++steps <= kMaxChainSteps) {
    const GeWindowRef ref = category->GetRef();
    category->SetPosition(GePoint{category->m_fX, category->m_fY + d});
    if (!IsStillRegistered(category, ref)) return;
    category = category->GetNextCategory();
  }
}

// ---- properties

void GeCategoryButtonCategoryHighProperty::Set(GeWindow* w, const char* text) {
  auto* c = dynamic_cast<GeCategoryButton*>(w);
  if (!c) return;
  double v = 0.0;
  if (!text || std::sscanf(text, " %lg", &v) != 1) v = 0.0;
  c->SetCategoryHigh(Finite(v));
}

std::string GeCategoryButtonCategoryHighProperty::Get(GeWindow* w) {
  auto* c = dynamic_cast<GeCategoryButton*>(w);
  return c ? FormatG("%g", c->GetCategoryHigh()) : std::string();
}

void GeCategoryButtonCategoryPaddingProperty::Set(GeWindow* w, const char* text) {
  auto* c = dynamic_cast<GeCategoryButton*>(w);
  if (!c) return;
  double v[4] = {0.0, 0.0, 0.0, 0.0};
  if (text) std::sscanf(text, " x:%lg y:%lg w:%lg h:%lg", &v[0], &v[1], &v[2], &v[3]);
  c->SetCategoryPadding(GeRect{Finite(v[0]), Finite(v[1]), Finite(v[2]), Finite(v[3])});
}

std::string GeCategoryButtonCategoryPaddingProperty::Get(GeWindow* w) {
  auto* c = dynamic_cast<GeCategoryButton*>(w);
  if (!c) return std::string();
  const GeRect& r = c->GetCategoryPadding();
  return FormatG("x:%g y:%g w:%g h:%g", r.x, r.y, r.w, r.h);
}

void GeCategoryButtonCategoryNextProperty::Set(GeWindow* w, const char* text) {
  if (auto* c = dynamic_cast<GeCategoryButton*>(w)) c->SetNextName(text);
}

std::string GeCategoryButtonCategoryNextProperty::Get(GeWindow* w) {
  auto* c = dynamic_cast<GeCategoryButton*>(w);
  return c ? c->GetNextName() : std::string();
}

void GeCategoryButtonCategoryParentProperty::Set(GeWindow* w, const char* text) {
  if (auto* c = dynamic_cast<GeCategoryButton*>(w)) c->SetParentName(text);
}

std::string GeCategoryButtonCategoryParentProperty::Get(GeWindow* w) {
  auto* c = dynamic_cast<GeCategoryButton*>(w);
  return c ? c->GetParentName() : std::string();
}

GeCategoryButtonPropertySet* GeCategoryButtonPropertySet::Instance() {
  static GeCategoryButtonPropertySet set;
  return &set;
}

GeCategoryButtonPropertySet::GeCategoryButtonPropertySet() {
  Add(new GeCategoryButtonCategoryHighProperty());
  Add(new GeCategoryButtonCategoryPaddingProperty());
  Add(new GeCategoryButtonCategoryNextProperty());
  Add(new GeCategoryButtonCategoryParentProperty());
}
