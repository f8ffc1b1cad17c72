#include "ui/framework/GeAnchorContainer.h"

#include "engine/util/GeValueText.h"
#include "ui/framework/GeWidgetProperty.h"

const GeWindowClass GeAnchorContainer::ms_kClass = {"GeAnchorContainer", &GeWindow::ms_kClass};
const GeWindowClass GeControlProxy::ms_kClass = {"GeControlProxy", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeAnchorContainer)
GE_DEFINE_WINDOW_FACTORY(GeControlProxy)

GeAnchorContainer::GeAnchorContainer(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeAnchorContainerPropertySet::Instance();
}

void GeAnchorContainer::CaptureMargins() {
  if (!m_pkParent) return;
  const GeSize p = m_pkParent->GetSize();
  m_fParentWidth = p.w;
  m_fParentHeight = p.h;
  m_fLeftMargin = m_fX;
  m_fTopMargin = m_fY;
  m_fRightMargin = p.w - m_fX - m_fWidth;
  m_fBottomMargin = p.h - m_fY - m_fHeight;
}

void GeAnchorContainer::FillChildren() {
  const GeSize own = GetSize();
  ForEachLiveChild([&own](GeWindow* c) {
    const GeRect r = c->GetRect();
    if (r.x == 0.0f && r.y == 0.0f && r.w == own.w && r.h == own.h) return;
    const GeWindowRef ref = c->GetRef();
    c->SetPosition(GePoint{0.0f, 0.0f});
    if (IsStillRegistered(c, ref)) c->SetSize(own);
  });
}

void GeAnchorContainer::OnLoaded() {
  const GeWindowRef self = GetRef();
  CaptureMargins();
  FillChildren();
  if (!IsStillRegistered(this, self)) return;
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  m_bFollowing = true;
}

void GeAnchorContainer::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self) || !m_bFollowing) return;
  if (m_pkParent) {
    const GeSize p = m_pkParent->GetSize();
    if (p.w != m_fParentWidth || p.h != m_fParentHeight) {
      FollowParent();
      return;
    }
  }
  ApplyOwnSize();
}

void GeAnchorContainer::FollowParent() {
  if (!m_pkParent) return;
  const GeSize p = m_pkParent->GetSize();
  GeRect r = GetRect();
  if (m_bTopAnchor) {
    if (m_bBottomAnchor) r.h += p.h - m_fParentHeight;
  } else if (m_bBottomAnchor) {
    r.y += p.h - m_fParentHeight;
  }
  if (m_bLeftAnchor) {
    if (m_bRightAnchor) r.w += p.w - m_fParentWidth;
  } else if (m_bRightAnchor) {
    r.x += p.w - m_fParentWidth;
  }
  m_fParentWidth = p.w;
  m_fParentHeight = p.h;
  const GeWindowRef self = GetRef();
  m_bFollowing = false;
  SetRect(r);
  if (!IsStillRegistered(this, self)) return;
  m_bFollowing = true;
  FillChildren();
}

void GeAnchorContainer::ApplyOwnSize() {
  const GeWindowRef self = GetRef();
  FillChildren();
  if (!IsStillRegistered(this, self)) return;
  GePoint at = GetPosition();
  float w = m_fParentWidth, h = m_fParentHeight;
  bool moves = false, wraps = false;
  if (m_bWrapWidth) {
    w = m_fLeftMargin + m_fWidth + m_fRightMargin;
    wraps = true;
  } else if (m_bRightAnchor) {
    at.x = m_fParentWidth - m_fRightMargin - m_fWidth;
    moves = true;
  }
  if (m_bWrapHeight) {
    h = m_fTopMargin + m_fHeight + m_fBottomMargin;
    wraps = true;
  } else if (m_bBottomAnchor) {
    at.y = m_fParentHeight - m_fBottomMargin - m_fHeight;
    moves = true;
  }
  if (moves) {
    SetPosition(at);
    if (!IsStillRegistered(this, self)) return;
  }
  if (wraps && m_bVisible && m_pkParent) ResizeParent(w, h);
}

void GeAnchorContainer::ResizeParent(float w, float h) {
  m_fParentWidth = w;
  m_fParentHeight = h;
  const GeWindowRef self = GetRef();
  const bool following = m_bFollowing;
  m_bFollowing = false;
  m_pkParent->SetSize(GeSize{w, h});
  if (IsStillRegistered(this, self)) m_bFollowing = following;
}

void GeAnchorContainer::SetVisible(bool visible) {
  const GeWindowRef self = GetRef();
  GeWindow::SetVisible(visible);
  if (!IsStillRegistered(this, self) || !m_pkParent) return;
  if (!m_bWrapWidth && !m_bWrapHeight) return;
  const float w = m_bWrapWidth ? m_fLeftMargin + m_fRightMargin + (visible ? m_fWidth : 0.0f) : m_fParentWidth;
  const float h = m_bWrapHeight ? m_fTopMargin + m_fBottomMargin + (visible ? m_fHeight : 0.0f) : m_fParentHeight;
  ResizeParent(w, h);
}

// ---- the proxy: each handler hands the same record to the parent's

#define GE_PROXY_FORWARD(Handler)                       \
  void GeControlProxy::Handler(GeMouseArgs& args) {     \
    if (GeWindow* parent = GetParent()) parent->Handler(args); \
  }
GE_PROXY_FORWARD(OnMouseDown)
GE_PROXY_FORWARD(OnMouseUp)
GE_PROXY_FORWARD(OnMouseDoubleClick)
GE_PROXY_FORWARD(OnMouseMove)
GE_PROXY_FORWARD(OnMouseEnter)
GE_PROXY_FORWARD(OnMouseLeave)
GE_PROXY_FORWARD(OnMouseWheel)
#undef GE_PROXY_FORWARD

GeAnchorContainerPropertySet* GeAnchorContainerPropertySet::Instance() {
  static GeAnchorContainerPropertySet set;
  return &set;
}

GeAnchorContainerPropertySet::GeAnchorContainerPropertySet() {
  using W = GeAnchorContainer;
#define GE_ANCHOR_FLAG(name, field) \
  Add(GeMakeWidgetProperty<W>(      \
      name, [](W* w, const char* t) { w->field = TextToBool(t); }, [](W* w) { return BoolToText(w->field); }))
  GE_ANCHOR_FLAG("TopAnchor", m_bTopAnchor);
  GE_ANCHOR_FLAG("BottomAnchor", m_bBottomAnchor);
  GE_ANCHOR_FLAG("LeftAnchor", m_bLeftAnchor);
  GE_ANCHOR_FLAG("RightAnchor", m_bRightAnchor);
  GE_ANCHOR_FLAG("HorzAnchor", m_bWrapWidth);
  GE_ANCHOR_FLAG("VertAnchor", m_bWrapHeight);
#undef GE_ANCHOR_FLAG
}
