/*
 * Lets a window be dragged inside its parent within limits set by its move mode. Mouse down
 * records the grab point together with the position and size at that moment, and each move derives
 * the new position from those three values, so a drag depends on mouse down having run first. The
 * base handler runs first in every mouse method, and the window's registration is checked again
 * before any member is touched.
 */
#include "ui/framework/GeMovablePlane.h"

#include <cstring>

#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWidgetProperty.h"

const GeWindowClass GeMovablePlane::ms_kClass = {"GeMovablePlane", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeMovablePlane)

GeMovablePlane::GeMovablePlane(const char* name) : GeWindow(name) {
  // Replaces the set chosen by the base constructor; the derived set still holds the general
  // window properties, as its own base constructor adds them.
  m_pkPropertySet = GeMovablePlanePropertySet::Instance();
}

void GeMovablePlane::OnMouseDown(GeMouseArgs& args) {
  // The reference is taken before the base handler runs, because that handler may lead to the
  // window's destruction; afterwards only the reference can tell whether this object still exists.
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  m_kGrabPoint = args.kMousePosition;
  m_kStartPosition = GetPosition();
  m_kStartSize = GetSize();
}

void GeMovablePlane::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self)) return;
  m_kStartPosition = GetPosition();
  m_kStartSize = GetSize();
  m_kGrabPoint = GePoint{};
}

void GeMovablePlane::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  if (!IsStillRegistered(this, self)) return;
  if (!HasFlag(GeWindowFlag::Pressed) || m_iMoveMode == kNone || !m_pkParent) return;
  const float pw = m_pkParent->GetSize().w, ph = m_pkParent->GetSize().h;
  const float sw = m_kStartSize.w, sh = m_kStartSize.h;
  // Computed from the start of the drag, not from the last step: start x -100, grabbed at 300,
  // mouse at 340 gives -60. Clamping therefore adds up no error, and the plane meets the cursor
  // again when it comes back from beyond an edge.
  GePoint p{m_kStartPosition.x + args.kMousePosition.x - m_kGrabPoint.x,
            m_kStartPosition.y + args.kMousePosition.y - m_kGrabPoint.y};
  if (m_iMoveMode == kTerrainMode) {
    // The plane must be at least as large as its parent, or the limits below would contradict each
    // other. For a parent 800 wide and a plane 2000 wide, x stays between -1200 and 0.
    if (pw > m_fWidth || ph > m_fHeight) return;
    if (p.x > 0.0f) p.x = 0.0f;
    if (p.y > 0.0f) p.y = 0.0f;
    if (sw + p.x < pw) p.x = pw - sw;
    if (sh + p.y < ph) p.y = ph - sh;
  } else if (m_iMoveMode == kChildMode) {
    // The reverse condition: a plane 200 wide in a parent 800 wide keeps x between 0 and 600.
    if (m_fWidth > pw || m_fHeight > ph) return;
    if (p.x < 0.0f) p.x = 0.0f;
    if (p.y < 0.0f) p.y = 0.0f;
    if (sw + p.x > pw) p.x = pw - sw;
    if (sh + p.y > ph) p.y = ph - sh;
  } else {
    return;
  }
  SetRect(GeRect{p.x, p.y, sw, sh});
  // Changing the rectangle may run further handlers, so the window is checked once more.
  if (!IsStillRegistered(this, self)) return;
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->HideTooltip();
}

GeMovablePlanePropertySet* GeMovablePlanePropertySet::Instance() {
  static GeMovablePlanePropertySet set;
  return &set;
}

GeMovablePlanePropertySet::GeMovablePlanePropertySet() {
  using W = GeMovablePlane;
  Add(GeMakeWidgetProperty<W>(
      "MoveMode",
      [](W* w, const char* t) {
        // Any other text, "None" and "" included, switches dragging off.
        w->m_iMoveMode = std::strcmp(t, "ChildMode") == 0     ? W::kChildMode
                         : std::strcmp(t, "TerrainMode") == 0 ? W::kTerrainMode
                                                              : W::kNone;
      },
      [](W* w) -> std::string {
        return w->m_iMoveMode == W::kTerrainMode ? "TerrainMode" : w->m_iMoveMode == W::kChildMode ? "ChildMode" : "None";
      }));
}
