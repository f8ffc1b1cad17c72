// Widget class properties made of two functions on the widget, and the bool text rule of
// properties ("True"/"true" read as true; written "true"/"false").
#pragma once
#include <string>

#include "ui/framework/GeProperty.h"

inline bool GeWidgetTextToBool(const char* text) {
  const std::string t = text ? text : "";
  return t == "True" || t == "true";
}
inline std::string GeWidgetBoolToText(bool on) { return on ? "true" : "false"; }

// Set(widget, text) and Get(widget) → text on a widget of class W.
template <class W, class SetFn, class GetFn>
class GeWidgetProperty : public GeProperty {
public:
  GeWidgetProperty(const char* name, SetFn set, GetFn get) : GeProperty(name), m_set(set), m_get(get) {}
  void Set(GeWindow* w, const char* t) override { m_set(static_cast<W*>(w), t ? t : ""); }
  std::string Get(GeWindow* w) override { return m_get(static_cast<W*>(w)); }

private:
  SetFn m_set;
  GetFn m_get;
};

template <class W, class SetFn, class GetFn>
GeProperty* GeMakeWidgetProperty(const char* name, SetFn set, GetFn get) {
  return new GeWidgetProperty<W, SetFn, GetFn>(name, set, get);
}
