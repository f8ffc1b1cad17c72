// Layouts written from a manifest: a list of controls {type, name, parent, properties} in the
// order they appear. A control whose parent is empty is a top-level form; any other parent names
// the latest control of that name listed before it. A control with a count is a loop: its name,
// its parent and its property values are formatted with the index ("Bag%d" -> "Bag0".."Bag9") and
// its rectangle moves by (dx, dy) per index. Omitted controls are left out with their children.
#pragma once
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace layoutmanifest {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Control {
  std::string type;
  std::string name;
  std::string parent;  // empty: a top-level form
  Rect rect;
  // "Name" = value lines after the rectangle; a name starting with '@' is a user property.
  std::vector<std::pair<std::string, std::string>> properties{};
  int count = 0;  // a loop of count controls, indices first..first + count - 1
  int first = 0;
  int dx = 0, dy = 0;
};

using Manifest = std::vector<Control>;

namespace detail {

inline std::string WithIndex(const std::string& pattern, int index) {
  if (pattern.find('%') == std::string::npos) return pattern;
  char text[256];
  std::snprintf(text, sizeof text, pattern.c_str(), index);
  return text;
}

}  // namespace detail

// The loops expanded: one control a window, in order.
inline Manifest Expand(const Manifest& manifest) {
  Manifest out;
  for (const Control& c : manifest) {
    if (c.count <= 0) {
      out.push_back(c);
      continue;
    }
    for (int i = 0; i < c.count; ++i) {
      const int index = c.first + i;
      Control one = c;
      one.count = 0;
      one.name = detail::WithIndex(c.name, index);
      one.parent = detail::WithIndex(c.parent, index);
      one.rect.x += c.dx * i;
      one.rect.y += c.dy * i;
      for (auto& p : one.properties) p.second = detail::WithIndex(p.second, index);
      out.push_back(one);
    }
  }
  return out;
}

// The names of the expanded controls that are not forms.
inline std::vector<std::string> ControlNames(const Manifest& manifest) {
  std::vector<std::string> names;
  for (const Control& c : Expand(manifest))
    if (!c.parent.empty()) names.push_back(c.name);
  return names;
}

// The anchor that keeps a form placed on the 1024 x 768 screen the layouts are drawn for at the same
// edges of any screen: a form centred across stays centred, one right of the middle keeps its
// distance to the right edge, one below the middle its distance to the bottom; "" at the top left.
inline std::string EdgeAnchor(const Rect& r) {
  std::string a;
  const int across = 2 * r.x + r.w - 1024;
  if (across >= -2 && across <= 2) a = "HorzCenter";
  else if (2 * r.x + r.w > 1024) a = "HorzRightOffset";
  if (2 * r.y + r.h > 768) a += std::string(a.empty() ? "" : "|") + "VertBottomOffset";
  return a;
}

// The manifest with its top-level forms of those names marked as boxes that open on their own
// ("PopupBox" 1): the world keeps them clear of the other forms and of each other.
inline Manifest PopupBoxes(Manifest manifest, const std::set<std::string>& forms) {
  for (Control& c : manifest)
    if (c.parent.empty() && c.type == "GeForm" && forms.count(c.name)) c.properties.emplace_back("@PopupBox", "1");
  return manifest;
}

// The manifest with each top-level form that has no anchor of its own anchored by EdgeAnchor.
inline Manifest EdgeAnchored(Manifest manifest) {
  for (Control& c : manifest) {
    if (!c.parent.empty() || c.type != "GeForm") continue;
    bool own = false;
    for (const auto& p : c.properties) own = own || p.first == "Anchor";
    const std::string a = EdgeAnchor(c.rect);
    if (!own && !a.empty()) c.properties.emplace_back("Anchor", a);
  }
  return manifest;
}

// The layout text, without the omitted controls and their children.
inline std::string Write(const Manifest& manifest, const std::set<std::string>& omit = {}) {
  const Manifest controls = Expand(manifest);
  // parent index of every control (-1: a form; -2: its parent is unknown, so it is left out)
  std::vector<int> parent(controls.size(), -1);
  std::vector<bool> kept(controls.size(), false);
  for (size_t i = 0; i < controls.size(); ++i) {
    if (!controls[i].parent.empty()) {
      parent[i] = -2;
      for (size_t j = i; j-- > 0;) {
        if (controls[j].name == controls[i].parent) {
          parent[i] = int(j);
          break;
        }
      }
    }
    kept[i] = !omit.count(controls[i].name) && parent[i] != -2 && (parent[i] < 0 || kept[size_t(parent[i])]);
  }
  std::string text;
  const auto emit = [&](const auto& self, size_t i, const std::string& indent) -> void {
    const Control& c = controls[i];
    text += indent + c.type + " " + c.name + "\n" + indent + "{\n";
    text += indent + "\tProperty Rect = x:" + std::to_string(c.rect.x) + " y:" + std::to_string(c.rect.y) +
            " w:" + std::to_string(c.rect.w) + " h:" + std::to_string(c.rect.h) + "\n";
    for (const auto& p : c.properties) {
      const bool user = !p.first.empty() && p.first[0] == '@';
      text += indent + "\t" + (user ? "UserProperty " + p.first.substr(1) : "Property " + p.first) + " = " + p.second +
              "\n";
    }
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (kept[j] && parent[j] == int(i)) self(self, j, indent + "\t");
    text += indent + "}\n";
  };
  for (size_t i = 0; i < controls.size(); ++i)
    if (kept[i] && parent[i] == -1) emit(emit, i, "");
  return text;
}

}  // namespace layoutmanifest
