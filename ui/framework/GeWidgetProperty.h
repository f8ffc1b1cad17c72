// A typed property of one widget class: a setter and a getter on the class, applied only to
// windows of that class (others are left alone and read "").
#pragma once
#include <string>

#include "ui/framework/GeProperty.h"
#include "ui/framework/GeWindow.h"

// A property of widget class W (windows of other classes are left alone and read "").
template <class W>
class GeWidgetProperty final : public GeProperty {
public:
  using SetFn = void (*)(W*, const char*);
  using GetFn = std::string (*)(W*);
  GeWidgetProperty(const char* name, SetFn set, GetFn get) : GeProperty(name), m_set(set), m_get(get) {}
  void Set(GeWindow* w, const char* t) override {
    if (W* x = Cast(w)) m_set(x, t ? t : "");
  }
  std::string Get(GeWindow* w) override {
    W* x = Cast(w);
    return x ? m_get(x) : std::string();
  }
  // By C++ type: a class record may name a base the object does not have (the combo box's names
  // the button's), or leave out one it has (the menu's leaves out the list box's).
  static W* Cast(GeWindow* w) { return dynamic_cast<W*>(w); }

private:
  SetFn m_set;
  GetFn m_get;
};

template <class W>
GeProperty* GeMakeWidgetProperty(const char* name, typename GeWidgetProperty<W>::SetFn set,
                                 typename GeWidgetProperty<W>::GetFn get) {
  return new GeWidgetProperty<W>(name, set, get);
}
