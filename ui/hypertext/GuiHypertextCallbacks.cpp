/*
 * Collects windows while a document is being filled and ties them together when it ends.
 * OnObjectAdded sorts references by group, and OnDocumentEnd turns each group into a list of
 * handles that its members receive. References are resolved only when used, so windows destroyed
 * in between are skipped. The award groups are dropped after that, while the link lists stay for
 * FindLinkRect until ClearState.
 */
#include "ui/hypertext/GuiHypertextCallbacks.h"

#include <cerrno>
#include <cstdlib>

#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeLink.h"

namespace {
GeGoodsButton* GoodsButtonOf(GeWindow* container) {
  auto* c = dynamic_cast<GeContainer*>(container);
  return c ? dynamic_cast<GeGoodsButton*>(c->GetGoodsButton()) : nullptr;
}

// The whole text as an unsigned decimal 64-bit number; false for anything else.
bool ParseId(const std::string& text, uint64_t* out) {
  // strtoull would accept leading blanks and a sign, turning "-1" into the largest number, so the
  // first character must be a digit.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  // strtoull leaves errno alone on success, so an old ERANGE would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || !end || *end != 0) return false;
  *out = uint64_t(v);
  return true;
}
}  // namespace

void GuiHec_Award::OnObjectAdded(GeWindow* window) {
  if (!GeWindowIsOfType(&GeContainer::ms_kClass, window)) return;
  GeGoodsButton* button = GoodsButtonOf(window);
  // A container without a goods button joins group 0, together with buttons whose select value is
  // 0.
  m_kGroups[button ? button->GetSelectValue() : 0].push_back(window->GetRef());
}

void GuiHec_Award::OnDocumentEnd() {
  for (const auto& [group, refs] : m_kGroups) {
    std::vector<GeWindow*> live;
    std::vector<uint32_t> handles;
    for (const GeWindowRef& ref : refs) {
      GeWindow* w = GeWindow::Resolve(ref);
      if (!w) continue;
      live.push_back(w);
      handles.push_back(w->GetHandle());
    }
    // A second pass, because each button needs the complete list, which includes its own
    // container.
    for (GeWindow* w : live)
      if (GeGoodsButton* button = GoodsButtonOf(w)) button->SetSelectGroup(handles);
  }
  m_kGroups.clear();
}

void GuiHec_Link::OnObjectAdded(GeWindow* window) {
  if (GeWindowIsOfType(&GeLink::ms_kClass, window)) {
    auto* link = static_cast<GeLink*>(window);
    if (link->GetLinkGroup() == 0) return;
    m_kGroups[link->GetLinkGroup()].push_back(window->GetRef());
    m_kLinks.push_back(window->GetRef());
  } else if (GeWindowIsOfType(&GeUILinkCake::ms_kClass, window)) {
    m_kSuperlinks.push_back(window->GetRef());
  }
}

void GuiHec_Link::OnDocumentEnd() {
  for (const auto& [group, refs] : m_kGroups) {
    std::vector<GeLink*> live;
    std::vector<uint32_t> handles;
    for (const GeWindowRef& ref : refs) {
      auto* link = dynamic_cast<GeLink*>(GeWindow::Resolve(ref));
      if (!link) continue;
      live.push_back(link);
      handles.push_back(link->GetHandle());
    }
    for (GeLink* link : live) link->SetListeners(handles);
  }
}

void GuiHec_Link::ClearState() {
  m_kGroups.clear();
  m_kLinks.clear();
  m_kSuperlinks.clear();
}

GeRect GuiHec_Link::FindLinkRect(uint32_t low, uint32_t high) const {
  bool hidden = false;
  // With high 5 and low 7 only the id 5 * 4294967296 + 7 matches; low 0 accepts every id whose
  // high half is 5.
  auto matches = [&](uint64_t id) { return uint32_t(id >> 32) == high && (low == 0 || uint32_t(id) == low); };
  auto visible = [&](const GeWindow* w) {
    const GeRect& r = w->GetClippedScreenRect();
    if (r.w < 3.0f || r.h < 3.0f) {
      // A match out of view does not end the search, since a later piece of the same link may be
      // visible. The id is tested first, so hidden is set only for a wanted link.
      hidden = true;
      return false;
    }
    return true;
  };
  for (const GeWindowRef& ref : m_kLinks) {
    auto* link = dynamic_cast<GeLink*>(GeWindow::Resolve(ref));
    if (link && matches(link->GetLinkData()) && visible(link)) return link->GetScreenRect();
  }
  for (const GeWindowRef& ref : m_kSuperlinks) {
    auto* piece = dynamic_cast<GeUILinkCake*>(GeWindow::Resolve(ref));
    uint64_t id = 0;
    if (piece && ParseId(piece->GetData(), &id) && matches(id) && visible(piece)) return piece->GetScreenRect();
  }
  return hidden ? GeRect{-1000.0f, -1000.0f, 1.0f, 1.0f} : GeRect{0.0f, 0.0f, 0.0f, 0.0f};
}
