/*
 * Builds window trees from layout documents and takes some interface settings from the scripts.
 * BuildFromFile hands each top node to BuildNode, and the recursion below it creates, registers,
 * parents and configures a window before building its children. Property setters and nested
 * controls can destroy windows, so a window is checked by its handle before it is used further or
 * returned. Mood images are loaded into a shared table, from which later calls are served.
 */
#include "ui/framework/GeUILayoutBuilder.h"

#include <algorithm>
#include <cstdio>

#include "base/GeGbk.h"
#include "base/GeGbkRule.h"
#include "engine/config/FcfDocument.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GeBoxLayout.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeUserControl.h"

std::vector<uint32_t>& GeUILayoutBuilder::LoadLayoutFile(GeWindow* parent, const char* path,
                                                         std::vector<uint32_t>& handles) {
  return BuildFromFile(handles, path, parent, true);
}

std::string GeUILayoutBuilder::GroupNameOfPath(const char* path) {
  const std::string_view p = path ? path : "";
  // The folder table writes '\\' separators: both count, outside GBK characters only.
  size_t start = 0;
  size_t dot = std::string_view::npos;
  // The second byte of a GBK character can equal '\\', so the loop steps by whole characters.
  for (size_t i = 0; i < p.size(); i += GbkCharLength(p, i)) {
    if (p[i] == '/' || p[i] == '\\') start = i + 1;
    if (p[i] == '.') dot = i;
  }
  // A dot before the last separator belongs to a folder: "ui.v2/login" gives "login". Otherwise
  // the last dot ends the name, so "ui/login.a.b" gives "login.a".
  const size_t end = dot != std::string_view::npos && dot >= start ? dot : p.size();
  return std::string(p.substr(start, end - start));
}

std::vector<uint32_t>& GeUILayoutBuilder::BuildFromFile(std::vector<uint32_t>& handles, const char* path,
                                                        GeWindow* parent, bool topLevelOnly) {
  if (!parent) return handles;
  std::unique_ptr<FcfDocument> doc = FcfDocument::Load(path ? path : "");
  if (!doc) return handles;
  const std::string group = GroupNameOfPath(path);
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeRootWindow* root = module ? module->GetRootWindow() : nullptr;
  if (!root) return handles;
  for (size_t i = 0; i < doc->GetChildCount(); ++i) {
    GeWindow* w = BuildNode(doc->GetChildAt(i), parent, group.c_str());
    // A node that yields no window is passed over; its siblings are still built.
    if (!w) continue;
    if (topLevelOnly && !GeWindowIsOfType(&GeForm::ms_kClass, w) && !GeWindowIsOfType(&GeUserControl::ms_kClass, w)) {
      module->DestroyWindow(w);
      continue;
    }
    // Only the root's own children are in its draw list.
    if (w->GetParent() == root) root->ResortChild(w);
    handles.push_back(w->GetHandle());
  }
  return handles;
}

GeWindow* GeUILayoutBuilder::BuildNode(const FcfNode* node, GeWindow* parent, const char* group) {
  // Depth 0 marks an outermost call, so the depth message can be written once per tree.
  if (m_iDepth == 0) m_bDepthLogged = false;
  return BuildNodeAt(node, parent, group);
}

GeWindow* GeUILayoutBuilder::BuildNodeAt(const FcfNode* node, GeWindow* parent, const char* group) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!node || !module) return nullptr;
  if (m_iDepth >= kMaxNodeDepth) {
    if (!m_bDepthLogged) {
      g_logUI.Write(GE_LOG_ERROR, "Layout nodes nested deeper than 256 skipped");
      m_bDepthLogged = true;
    }
    return nullptr;
  }
  const char* type = node->GetType() ? node->GetType() : "";
  const char* name = node->GetName() ? node->GetName() : "";
  // A node without a type uses its name as the type: an empty type with the name "Button" creates
  // a "Button" called kNoNameWindow.
  if (!*type) {
    type = name;
    name = kNoNameWindow;
  }
  GeWindow* w = module->CreateWindow(type, name);
  if (!w) return nullptr;
  const uint32_t handle = w->GetHandle();
  module->RegisterWindow(w, group);
  if (parent) {
    parent->AddChild(w);
    // A box layout refuses what is no box container: the window goes before its subtree is built.
    if (GeWindowIsOfType(&GeBoxLayout::ms_kClass, parent) && module->GetWindow(handle) == w &&
        w->GetParent() != parent) {
      module->DestroyWindow(w);
      return nullptr;
    }
  }
  // Entries are applied before the children exist, so a setter here sees no child from this node.
  if (!ApplyEntries(node, w)) {
    module->DestroyWindow(w);
    return nullptr;
  }
  ++m_iDepth;
  for (size_t i = 0; i < node->GetChildCount(); ++i) {
    BuildNodeAt(node->GetChildAt(i), w, group);
    // A property setter or a nested control may have destroyed the window.
    if (module->GetWindow(handle) != w) break;
  }
  // Reached after the break as well, so the depth returns to its value before the loop.
  --m_iDepth;
  return module->GetWindow(handle) == w ? w : nullptr;
}

bool GeUILayoutBuilder::ApplyEntries(const FcfNode* node, GeWindow* window) {
  if (!node || !window) return false;
  for (const FcfAttribute& a : node->GetAttributes()) {
    const char* kind = a.GetKind() ? a.GetKind() : "";
    // Kinds are compared without regard to case, and other kinds are ignored.
    if (GbkEqualNoCase(kind, "Property")) {
      window->SetProperty(a.GetKey(), a.GetValue());
    } else if (GbkEqualNoCase(kind, "UserProperty")) {
      window->SetUserProperty(a.GetKey(), a.GetValue());
    }
  }
  return true;
}

// ---- script-chosen settings

void GeUILayoutBuilder::GetScrollbarDefaultWidth() {
  const float width = GeLuaCall("AxGetScrollbarAttrib").ReturnFloatOfString("DefaultWidth");
  // Anything below 1 falls back to 18: 0.5 gives 18, while 1 stays 1.
  SetUIScrollbarDefaultWidth(width < 1.0f ? 18.0f : width);
}

void GeUILayoutBuilder::GetMoodSize() {
  // A negative count from the script becomes 0, and the upper clamp bounds the loading loop below.
  const int32_t count = std::clamp(GeLuaCall("AxGetMoodSize").ReturnInt(), 0, kUIMaxMoodCount);
  SetUIMoodCount(count);
  for (int32_t i = 1; i <= count; ++i) GetMoodFramePaths(uint32_t(i));
}

GeMoodEntry& GeUILayoutBuilder::GetMoodFramePaths(uint32_t number) {
  GeMoodEntry& entry = GetUIMoodTable()[number];
  if (entry.loaded) return entry;
  std::string prefix;
  // Without a path the entry stays unloaded, so a later call asks the script again.
  if (!GeLuaCall("AxGetMoodResPath").Invoke(GeLuaReadText, &prefix, number) || prefix.empty()) return entry;
  entry.frames.clear();
  // Frames count from 01 to the first gap: with 01, 02 and 04 present, two are kept. An image with
  // an area below 1 ends the run too.
  for (int n = 1;; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), "%02d", n);
    GeCountedPtr<GeImage> image = GeImageFromName(prefix + suffix);
    if (!image) break;
    const GeSize size = image->GetSize();
    if (size.w * size.h < 1.0f) break;
    entry.frames.push_back(std::move(image));
  }
  // Set even when no frame was found, so the search is not repeated.
  entry.loaded = 1;
  return entry;
}

GeSize GeUILayoutBuilder::GetMoodFrameSize(uint32_t number) {
  GeMoodEntry& entry = GetMoodFramePaths(number);
  // An entry without frames answers a zero size.
  if (entry.frames.empty() || !entry.frames.front()) return GeSize{0.0f, 0.0f};
  return entry.frames.front()->GetSize();
}
