// The bool text rule of the media widgets' properties ("True"/"true" read as true; written
// "true"/"false"); their properties are GeWidgetProperty (GeWidgetSupport.h).
#pragma once
#include <string>

#include "ui/widgets/GeWidgetSupport.h"

inline bool GeWidgetTextToBool(const char* text) {
  const std::string t = text ? text : "";
  return t == "True" || t == "true";
}
inline std::string GeWidgetBoolToText(bool on) { return on ? "true" : "false"; }
