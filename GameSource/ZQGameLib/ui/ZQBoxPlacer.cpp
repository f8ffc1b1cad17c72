#include "GameSource/ZQGameLib/ui/ZQBoxPlacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeFormHold.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// The step of the places tried around a box's own.
constexpr float kBoxPlaceStep = 8.0f;

bool BoxesApart(const GeRect& a, const GeRect& b, float gap) {
  return a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y || b.y + b.h + gap <= a.y;
}

bool PlaceIsFree(const GeRect& r, const std::vector<GeRect>& taken, float gap) {
  return std::all_of(taken.begin(), taken.end(), [&](const GeRect& t) { return BoxesApart(r, t, gap); });
}

bool BoxOnScreen(const GeRect& r, const GeSize& screen) {
  return r.x >= 0.0f && r.y >= 0.0f && r.x + r.w <= screen.w && r.y + r.h <= screen.h;
}

// Shown as its own code and the root's spaces have it (spaces 1 and 2 while the root shows them),
// held back or not.
bool FormUp(GeWindow* w, const GeRootWindow& root) {
  const auto* form = dynamic_cast<const GeForm*>(w);
  if (!form || !w->IsVisible(true)) return false;
  const int32_t space = form->GetSpace();
  return (space != 1 && space != 2) || root.IsSpaceVisible(space);
}

// Whether the keyboard is in the form.
bool HasFocus(GeUIModuleImpl& ui, GeWindow* form) {
  GeWindow* focus = ui.GetWindow(ui.GetFocusHandle());
  return focus && (focus == form || focus->GetFormHandle() == form->GetHandle());
}

}  // namespace

void ZQBoxPlacer::Clear() {
  for (const Box& box : m_boxes)
    if (box.waiting) GeHoldForm(GeWindow::Resolve(box.form), false);
  m_boxes.clear();
  m_lastFocus = GeWindowRef{};
}

std::vector<GeRect> ZQBoxPlacer::ShownRects() const {
  std::vector<GeRect> rects;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeRootWindow* root = ui ? ui->GetRootWindow() : nullptr;
  if (!root) return rects;
  for (const Box& box : m_boxes) {
    GeWindow* w = GeWindow::Resolve(box.form);
    if (w && box.shown && !box.waiting && FormUp(w, *root)) rects.push_back(w->GetRect());
  }
  return rects;
}

bool ZQBoxPlacer::AskedByShownBox(const GeWindow* form) const {
  for (const ZQUIPanelMsgBox* msgBox : ZQUIPanelMsgBox::LiveBoxes()) {
    if (msgBox->GetBoxHandle() != form->GetHandle() || msgBox->GetRequester() == 0) continue;
    const uint32_t asker = msgBox->GetRequester();
    return std::any_of(m_boxes.begin(), m_boxes.end(), [&](const Box& b) {
      return b.form.handle == asker && b.shown && !b.waiting && GeWindow::Resolve(b.form);
    });
  }
  return false;
}

bool ZQBoxPlacer::IsBox(GeWindow* form) { return form && form->GetUserPropertyValue("PopupBox") == "1"; }

GePoint ZQBoxPlacer::FreePlace(const GePoint& home, float w, float h, const GeSize& screen, const std::vector<GeRect>& taken) {
  const GeRect own{std::floor(home.x), std::floor(home.y), w, h};
  if (BoxOnScreen(own, screen) && PlaceIsFree(own, taken, kGap)) return GePoint{own.x, own.y};
  bool found = false;
  // With no place free: its own, moved onto the screen where it fits.
  GePoint best{w <= screen.w ? std::clamp(own.x, 0.0f, std::floor(screen.w - w)) : own.x,
               h <= screen.h ? std::clamp(own.y, 0.0f, std::floor(screen.h - h)) : own.y};
  float bestDistance = 0.0f;
  // The places on the step's grid, the box's own row and column, and the screen's last row and
  // column.
  std::vector<float> xs, ys;
  for (float x = 0.0f; x + w <= screen.w; x += kBoxPlaceStep) xs.push_back(x);
  for (float y = 0.0f; y + h <= screen.h; y += kBoxPlaceStep) ys.push_back(y);
  if (own.x >= 0.0f && own.x + w <= screen.w) xs.push_back(own.x);
  if (own.y >= 0.0f && own.y + h <= screen.h) ys.push_back(own.y);
  if (screen.w >= w) xs.push_back(std::floor(screen.w - w));
  if (screen.h >= h) ys.push_back(std::floor(screen.h - h));
  for (float y : ys)
    for (float x : xs) {
      const float dx = x - home.x, dy = y - home.y, distance = dx * dx + dy * dy;
      if (found && distance >= bestDistance) continue;
      if (!PlaceIsFree(GeRect{x, y, w, h}, taken, kGap)) continue;
      found = true;
      best = GePoint{x, y};
      bestDistance = distance;
    }
  return best;
}

void ZQBoxPlacer::Update() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeRootWindow* root = ui ? ui->GetRootWindow() : nullptr;
  if (!root) return;
  const GeRect rootRect = root->GetRect();
  const GeSize screen{rootRect.w, rootRect.h};
  // What the boxes keep clear of: the shown forms that are no boxes and no layer over (most of)
  // the screen, the HUD's among them.
  std::vector<GeRect> taken;
  std::vector<GeWindow*> fresh;
  // The layers with their places in the draw list (later ones are drawn in front).
  std::vector<std::pair<int, GeRect>> layers;
  // The shown boxes' places in the same list.
  std::vector<std::pair<const GeWindow*, int>> boxAt;
  for (int i = 0; i < root->GetDrawListCount(); ++i) {
    GeWindow* w = root->GetDrawListChild(i);
    if (!w || !GeWindowIsOfType(&GeForm::ms_kClass, w) || !FormUp(w, *root)) continue;
    const GeRect r = w->GetRect();
    if (IsBox(w)) {
      boxAt.emplace_back(w, i);
      const bool known = std::any_of(m_boxes.begin(), m_boxes.end(), [&](const Box& b) {
        return b.form.handle == w->GetHandle() && b.form.serial == w->GetSerial();
      });
      if (!known) fresh.push_back(w);
    } else if (r.w * r.h < 0.5f * screen.w * screen.h) {
      taken.push_back(r);
    } else {
      layers.emplace_back(i, r);
    }
  }
  // Whether a layer drawn after the box covers part of it.
  const auto underLayer = [&](const GeWindow* box, const GeRect& r) {
    if (layers.empty()) return false;
    const auto found = std::find_if(boxAt.begin(), boxAt.end(), [&](const auto& b) { return b.first == box; });
    const int at = found == boxAt.end() ? -1 : found->second;
    return std::any_of(layers.begin(), layers.end(), [&](const auto& l) { return l.first > at && !BoxesApart(r, l.second, 0.0f); });
  };
  for (GeWindow* w : fresh) m_boxes.push_back(Box{w->GetRef(), w->GetPosition(), GePoint{-1.0f, -1.0f}, false});

  // The queue. Gone boxes are forgotten, hidden ones leave it; the slot is taken while a box that
  // showed before still shows.
  bool slotTaken = false;
  for (auto it = m_boxes.begin(); it != m_boxes.end();) {
    GeWindow* w = GeWindow::Resolve(it->form);
    if (!w) {
      it = m_boxes.erase(it);
      continue;
    }
    Box& box = *it++;
    if (!FormUp(w, *root)) {
      if (box.waiting) GeHoldForm(w, false);
      box.waiting = box.shown = false;
    } else if (box.shown && !box.waiting) {
      slotTaken = true;
    }
  }
  // A box that comes while the slot is taken waits (a message box the showing box asked for
  // excepted); the keyboard it took goes back to where the last update left it.
  for (Box& box : m_boxes) {
    GeWindow* w = GeWindow::Resolve(box.form);
    if (!w || box.shown || box.waiting || !FormUp(w, *root)) continue;
    if (!slotTaken || AskedByShownBox(w)) {
      slotTaken = true;
      continue;
    }
    box.waiting = true;
    box.ticket = ++m_tickets;
    box.tookFocus = HasFocus(*ui, w);
    GeHoldForm(w, true);
    g_logUI.Write(100, GeFormat("box %s waits", w->GetName().c_str()).c_str());
    if (box.tookFocus) {
      GeWindow* before = GeWindow::Resolve(m_lastFocus);
      ui->SetFocusWindow(before && before != w && before->GetFormHandle() != w->GetHandle() ? before->GetHandle() : 0);
    }
  }
  // The slot free: the box that has waited longest shows.
  const GeWindow* released = nullptr;
  if (!slotTaken) {
    Box* next = nullptr;
    for (Box& box : m_boxes)
      if (box.waiting && (!next || box.ticket < next->ticket)) next = &box;
    if (GeWindow* w = next ? GeWindow::Resolve(next->form) : nullptr) {
      next->waiting = false;
      GeHoldForm(w, false);
      released = w;
      if (next->tookFocus) ui->SetFocusWindow(w->GetHandle());
    }
  }

  // Oldest first: each box keeps clear of the HUD and of the boxes before it.
  for (Box& box : m_boxes) {
    GeWindow* w = GeWindow::Resolve(box.form);
    if (!w || box.waiting || !FormUp(w, *root)) continue;
    GeRect r = w->GetRect();
    const bool again = !box.shown, waited = w == released;
    box.shown = true;
    // Shown again somewhere its own code chose: that is its place now.
    if (again && (r.x != box.placed.x || r.y != box.placed.y)) box.home = GePoint{r.x, r.y};
    // Where it stands is free, or nothing has changed since no place was; unless its own place,
    // left for another, is free again.
    const bool stays = !again && r.x == box.placed.x && r.y == box.placed.y;
    const GeRect own{std::floor(box.home.x), std::floor(box.home.y), r.w, r.h};
    const bool backHome = (own.x != r.x || own.y != r.y) && BoxOnScreen(own, screen) && PlaceIsFree(own, taken, kGap);
    if (stays && !backHome &&
        ((BoxOnScreen(r, screen) && PlaceIsFree(r, taken, kGap)) || (box.covered && box.coveredBy == taken))) {
      taken.push_back(r);
      // A layer opened over it (a form of most of the screen) leaves it in front, to be read.
      if (underLayer(w, r)) w->BringToFront();
      continue;
    }
    const GePoint place = FreePlace(box.home, r.w, r.h, screen, taken);
    const GeRect at{place.x, place.y, r.w, r.h};
    const bool apart = BoxOnScreen(at, screen) && PlaceIsFree(at, taken, kGap);
    box.covered = !apart;
    box.coveredBy = apart ? std::vector<GeRect>() : taken;
    box.placed = place;
    taken.push_back(at);
    g_logUI.Write(100, GeFormat("box %s stands at %d %d%s", w->GetName().c_str(), int(place.x), int(place.y),
                                apart ? "" : " in front: no place is free").c_str());
    const GeWindowRef ref = w->GetRef();
    if (place.x != r.x || place.y != r.y) w->SetPosition(place);
    // Where it cannot stand apart it stands in front of what it covers, so its answer can be given;
    // so it does over a layer, and a box that waited over what opened meanwhile.
    if ((w = GeWindow::Resolve(ref)) != nullptr && (!apart || underLayer(w, at) || waited)) w->BringToFront();
  }
  GeWindow* focus = ui->GetWindow(ui->GetFocusHandle());
  m_lastFocus = focus ? focus->GetRef() : GeWindowRef{};
}
