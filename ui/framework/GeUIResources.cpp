#include "ui/framework/GeUIResources.h"

namespace {

struct Resources {
  std::string names[kUIGlobeResCount];
  std::string superLinkStyle = "__UI_SLS";
  float scrollbarWidth = 18.0f;
};

Resources& State() {
  static Resources r;
  return r;
}

}  // namespace

void ReloadUIRes() {
  Resources& r = State();
  for (std::string& n : r.names) n.clear();
  r.superLinkStyle = "__UI_SLS";
}

const std::string& GetUIGlobeResName(int index) {
  static const std::string empty;
  return index >= 0 && index < kUIGlobeResCount ? State().names[index] : empty;
}

void SetUIGlobeResName(int index, const char* name) {
  if (index >= 0 && index < kUIGlobeResCount) State().names[index] = name ? name : "";
}

const std::string& GetSuperLinkDefaultStyle() { return State().superLinkStyle; }

float GetScrollbarDefaultWidth() { return State().scrollbarWidth; }
