#include "GameSource/ZQGameLib/ui/ZQBoxPlacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GeForm.h"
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

}  // namespace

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
  GeWindow* root = ui ? ui->GetRootWindow() : nullptr;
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
    if (!w || !GeWindowIsOfType(&GeForm::ms_kClass, w) || !w->IsVisible(true) || !w->IsInCurrentSpace()) continue;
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
  // Oldest first: each box keeps clear of the HUD and of the boxes before it.
  for (auto it = m_boxes.begin(); it != m_boxes.end();) {
    GeWindow* w = GeWindow::Resolve(it->form);
    if (!w) {
      it = m_boxes.erase(it);
      continue;
    }
    Box& box = *it++;
    if (!w->IsVisible(true) || !w->IsInCurrentSpace()) {
      box.shown = false;
      continue;
    }
    GeRect r = w->GetRect();
    const bool again = !box.shown;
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
    // so it does over a layer.
    if ((w = GeWindow::Resolve(ref)) != nullptr && (!apart || underLayer(w, at))) w->BringToFront();
  }
}
