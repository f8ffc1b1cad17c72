/*
 * Turns a list of world objects into name labels on a full-screen window, then draws them and
 * answers the mouse. Init fixes the font, row grid and images; SetItems files objects into screen
 * rows, settles the rows from the bottom up and ends with a made-up mouse move so that the states
 * match the cursor. UpdatePositions later shifts the placed labels. The label array has a fixed
 * size, and m_iLabelCount says how many slots are live. Mouse input and the locked id both act
 * through the label state, by which Draw picks image and text colour.
 */
#include "ui/framework/GeGoodsCaption.h"

#include <algorithm>
#include <cmath>

#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"

const GeWindowClass GeGoodsCaption::ms_kClass = {"GeGoodsCaption", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeGoodsCaption)

namespace {

// Top, right, bottom, left.
float g_normalMargins[4] = {2.0f, 2.0f, 2.0f, 2.0f};
float g_state4Margins[4] = {4.0f, 2.0f, 4.0f, 2.0f};
float g_tileMargin = 2.0f;

// Interface resource numbers of the background per state.
constexpr int kCaptionImages[GeGoodsCaption::kStateCount] = {17, 16, 18, 19, 20};
const GeRect kCaptionClip{0.0f, 0.0f, 2048.0f, 2048.0f};
constexpr int32_t kCaptionSpacing = -100;

uint32_t HighHalf(uint64_t id) { return uint32_t(id >> 32); }
uint32_t LowHalf(uint64_t id) { return uint32_t(id); }

float Truncate(float v) { return float(SaturateToInt32(double(v))); }

}  // namespace

// The pointer leads into the shared arrays, so a later SetTileMargin shows through it.
const float* GeGoodsCaption::GetMargins(int32_t state) { return state == kKind2 ? g_state4Margins : g_normalMargins; }
float GeGoodsCaption::GetTileMargin() { return g_tileMargin; }

// Affects later work only: placed labels keep their rectangles, and the row height follows the
// tile margin at the next Init.
void GeGoodsCaption::SetTileMargin(int32_t kind, float top, float right, float bottom, float left) {
  float* m = kind == 4 ? g_state4Margins : g_normalMargins;
  m[0] = top;
  m[1] = right;
  m[2] = bottom;
  m[3] = left;
  if (kind != 4) g_tileMargin = (right + left) * 0.5f;
}

void GeGoodsCaption::ResetTileMargins() {
  SetTileMargin(0, 2.0f, 2.0f, 2.0f, 2.0f);
  SetTileMargin(4, 4.0f, 2.0f, 4.0f, 2.0f);
}

GeGoodsCaption::GeGoodsCaption(const char* name) : GeWindow(name), m_akLabels(kMaxLabels) {}

GeGoodsCaption::~GeGoodsCaption() = default;

// Kind 2 rests in state 4 because states 2 and 3 are the hovered and pressed looks. Any unlisted
// kind looks like kind 0 but is not clickable, since the mouse code tests the kind itself.
int32_t GeGoodsCaption::RestingState(int32_t kind) {
  if (kind == 2) return kKind2;
  if (kind == 1) return kKind1;
  return kKind0;
}

// Builds the row grid from the current screen and font. With a tile margin of 2 and a line height
// of 16 a row is 20 high; a 768 high screen then gives 768 / 20 + 1 = 39.4 rows, held in 40 lists.
bool GeGoodsCaption::Init() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  m_pkCaptionFont = m_pkFont ? m_pkFont : (module ? module->GetDefaultFont() : nullptr);
  if (!m_pkCaptionFont) return false;
  m_kRows.clear();
  m_kScreenRectAtInit = module ? module->GetScreenRect() : GeRect{0.0f, 0.0f, 1024.0f, 768.0f};
  m_iAvailableWidth = SaturateToInt32(double(m_kScreenRectAtInit.w));
  m_fRowHeight = g_tileMargin + (g_tileMargin + m_pkCaptionFont->GetLineHeight());
  // A row lower than a pixel holds no label: margins from scripts that cancel the line height
  // leave no rows, rather than one row per fraction of a pixel.
  m_fRowCount = 0.0f;
  if (m_fRowHeight >= 1.0f && std::isfinite(m_fRowHeight)) {
    const float rows = m_kScreenRectAtInit.h / m_fRowHeight + 1.0f;
    if (rows > 0.0f && rows <= float(kMaxRows)) {
      m_fRowCount = rows;
      m_kRows.resize(size_t(std::ceil(rows)));
    }
  }
  for (const int state : {kKind0, kHovered, kPressed, kKind1, kKind2}) {
    m_apkImages[state] = GetUIGlobeResImage(kCaptionImages[state]);
    if (!m_apkImages[state]) return false;
  }
  // While this is set, OnSizeChanged does not start Init again, so the resize made here cannot
  // recurse.
  m_bResizing = true;
  SetSize(GeSize{m_kScreenRectAtInit.w, m_kScreenRectAtInit.h});
  m_bResizing = false;
  SetVisible(true);
  SetFlag(GeWindowFlag::Loaded, true);
  m_bInitialised = true;
  return true;
}

// The base handler may leave this window unregistered, so the reference is taken first and checked
// before any member is used again.
void GeGoodsCaption::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self)) return;
  if (HasFlag(GeWindowFlag::Loaded) && !m_bResizing) Init();
}

// An empty list succeeds at once and leaves the window's visibility alone. Otherwise the labels
// are rebuilt from nothing, and the item pointers in the rows are valid only during this call.
bool GeGoodsCaption::SetItems(const std::vector<GeGoodsCaptionItem>& items) {
  m_iLabelCount = 0;
  if (items.empty()) return true;
  if (!m_bInitialised && !Init()) return false;
  for (auto& row : m_kRows) row.clear();
  const float screenW = m_kScreenRectAtInit.w;
  const float screenH = m_kScreenRectAtInit.h;
  const float line = m_pkCaptionFont->GetLineHeight();
  for (const GeGoodsCaptionItem& item : items) {
    if (m_kRows.empty()) break;
    // With rows 20 high, an object at y 50 gives 2.5 and goes to row 2. The negated comparisons
    // also drop a NaN position.
    const float at = item.y / m_fRowHeight;
    if (!(at >= 0.0f) || !(at < m_fRowCount) || item.name.empty() || !item.visible) continue;
    const size_t row = size_t(at);
    if (row >= m_kRows.size()) continue;
    const float* m = GetMargins(RestingState(item.kind));
    RowEntry e;
    e.item = &item;
    e.rect.w = m_pkCaptionFont->GetTextWidth(item.name.c_str(), kCaptionSpacing) + m[1] + m[3] + line * 0.5f;
    e.rect.h = line + m[0] + m[2];
    // One row higher than the object's own, so row 2 puts the label at y 20. Rows 0 and 1 give -20
    // and 0, which the test below rejects.
    e.rect.y = (float(row) - 1.0f) * m_fRowHeight;
    // Centred on the object: a label 72 wide for an object at x 400 starts at 364. One whose left
    // edge falls off the screen is dropped, not shifted.
    e.rect.x = item.x - e.rect.w / 2.0f;
    if (!(e.rect.y > 0.0f && e.rect.x > 0.0f && e.rect.x < screenW && e.rect.y < screenH)) continue;
    m_kRows[row].push_back(e);
  }
  // Bottom row first: LayoutRow pushes labels that do not fit into the row above, which must still
  // be waiting for its own layout.
  for (size_t r = m_kRows.size(); r-- > 0;) LayoutRow(r);
  for (auto& row : m_kRows) row.clear();  // entries point into items
  ResetStates();
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeMouseArgs args;
  args.window = this;
  if (module && module->GetCursorState()) args.kMousePosition = module->GetCursorState()->GetMousePosition();
  // Gives the label under a resting mouse its hovered look at once. If this move hits a clickable
  // label it also releases the lock; otherwise the locked label is highlighted again.
  OnMouseMove(args);
  if (!args.handled) ApplyLockedHighlight();
  SetVisible(true);
  return true;
}

// The caller must have checked that m_iLabelCount is below kMaxLabels, as the slot is taken
// without a test.
void GeGoodsCaption::Place(const RowEntry& entry) {
  const GeGoodsCaptionItem& item = *entry.item;
  GeGoodsCaptionLabel& label = m_akLabels[size_t(m_iLabelCount++)];
  label.text = item.name;
  label.rect = entry.rect;
  label.id = item.id;
  label.kind = item.kind;
  label.state = RestingState(item.kind);
  label.colourA = label.colourB = label.colourC = item.colour;
  label.anchor = GePoint{item.x, item.y};
  const float* m = GetMargins(label.state);
  label.textRect = GeRect{label.rect.x + m[3], label.rect.y + m[0], label.rect.w - m[3] - m[1],
                          label.rect.h - m[0] - m[2]};
  label.base = GePoint{label.rect.x, label.rect.y};
  label.textBase = GePoint{label.textRect.x, label.textRect.y};
}

// Needs row above 0, which both callers check. The entry keeps its x, including any shift to the
// right it got in the lower row.
void GeGoodsCaption::MoveUp(RowEntry entry, size_t row) {
  entry.rect.y -= m_fRowHeight;
  m_kRows[row - 1].push_back(entry);
}

void GeGoodsCaption::LayoutRow(size_t r) {
  if (m_iLabelCount >= kMaxLabels || r >= m_kRows.size() || m_kRows[r].empty()) return;
  // Labels pushed up go to the row above, another list: this one stays valid while it is walked.
  std::vector<RowEntry>& row = m_kRows[r];
  // Both layouts below work from left to right; the stable sort keeps item order for equal x.
  std::stable_sort(row.begin(), row.end(), [](const RowEntry& a, const RowEntry& b) { return a.rect.x < b.rect.x; });
  const int32_t width = m_iAvailableWidth;
  const float w = float(width);
  int32_t total = 0;
  for (const RowEntry& l : row) total = SaturateToInt32(double(float(total) + l.rect.w));
  // Crowded means at least seven eighths of the width is taken: 896 of 1024. The labels are then
  // packed from the left edge, giving up their own x. One that does not fit goes up, or is dropped
  // in row 0, and a narrower one after it may still fit.
  if (total >= width - (width >> 3)) {
    float cursor = 0.0f;
    for (RowEntry& l : row) {
      if (m_iLabelCount >= kMaxLabels) break;
      if (cursor + l.rect.w < w) {
        l.rect.x = cursor;
        Place(l);
        cursor = Truncate(l.rect.x + l.rect.w + 1.0f);
      } else if (r > 0) {
        MoveUp(l, r);
      }
    }
  } else {
    // With room to spare, a label moves right only as far as its neighbour forces it. After one at
    // x 100 and 50 wide the cursor is 151, so a label wanting 120 lands at 151. The negative start
    // leaves the first label where it is.
    float cursor = -200.0f;
    for (RowEntry& l : row) {
      l.rect.x = std::max(l.rect.x, cursor);
      if (l.rect.x > w && r > 0) {
        MoveUp(l, r);
        continue;
      }
      if (m_iLabelCount >= kMaxLabels) break;
      Place(l);
      cursor = Truncate(l.rect.x + l.rect.w + 1.0f);
    }
  }
  row.clear();
}

void GeGoodsCaption::UpdatePositions(const std::vector<GeGoodsCaptionItem>& items) {
  // Kept between calls: moving the labels every frame allocates nothing once warm.
  std::vector<GeGoodsCaptionLabel>& moved = m_kMovedLabels;
  moved.clear();
  // Labels end up in item order. An item without a label is skipped, and a label without an item
  // disappears. The state is copied along, so a highlight survives the move.
  for (const GeGoodsCaptionItem& item : items) {
    if (moved.size() >= size_t(kMaxLabels)) break;
    for (int32_t i = 0; i < m_iLabelCount; ++i) {
      const GeGoodsCaptionLabel& old = m_akLabels[size_t(i)];
      if (old.id != item.id) continue;
      GeGoodsCaptionLabel l = old;
      // Measured from the placement, not from the last move, so no error builds up and the
      // layout's shifts are kept: anchor 400, label 364 and object now at 410 give 374.
      const float dx = item.x - l.anchor.x;
      const float dy = item.y - l.anchor.y;
      l.rect.x = l.base.x + dx;
      l.rect.y = l.base.y + dy;
      l.textRect.x = l.textBase.x + dx;
      l.textRect.y = l.textBase.y + dy;
      l.colourA = item.colour;
      l.colourB.a = item.colour.a;
      l.colourC.a = item.colour.a;
      moved.push_back(std::move(l));
      break;
    }
  }
  for (size_t i = 0; i < moved.size(); ++i) std::swap(m_akLabels[i], moved[i]);
  m_iLabelCount = std::min<int32_t>(int32_t(moved.size()), kMaxLabels - 1);
}

void GeGoodsCaption::ResetStates() {
  for (int32_t i = 0; i < m_iLabelCount; ++i) m_akLabels[size_t(i)].state = RestingState(m_akLabels[size_t(i)].kind);
}

// An id of 0 means no lock. A locked id without a label is kept, and SetItems tries it again after
// the next layout.
void GeGoodsCaption::ApplyLockedHighlight() {
  ResetStates();
  if (m_ullLockedId == 0) return;
  for (int32_t i = 0; i < m_iLabelCount; ++i) {
    if (m_akLabels[size_t(i)].id == m_ullLockedId) {
      m_akLabels[size_t(i)].state = kHovered;
      return;
    }
  }
}

// Labels of every kind count here, so callers that want a clickable one test for kind 0. The
// pointer names a slot that the next layout or move may refill.
GeGoodsCaptionLabel* GeGoodsCaption::LabelAt(const GePoint& point) {
  for (int32_t i = 0; i < m_iLabelCount; ++i) {
    if (m_akLabels[size_t(i)].rect.GetPointInRect(point)) return &m_akLabels[size_t(i)];
  }
  return nullptr;
}

bool GeGoodsCaption::HitLabel(const GePoint& point) {
  const GeGoodsCaptionLabel* l = LabelAt(point);
  return l && l->kind == 0;
}

void GeGoodsCaption::Clear() {
  SetVisible(false);
  m_iLabelCount = 0;
}

void GeGoodsCaption::ShowTip(const char* text, const GePoint& position, uint64_t id, const GeColor& colour) {
  if (!m_bInitialised && !Init()) return;
  m_kTipText = text ? text : "";
  m_ullTipId = id;
  m_kTipColour = colour;
  m_kTipRect.w = m_pkCaptionFont->GetTextWidth(m_kTipText.c_str(), kCaptionSpacing) + 2.0f * g_tileMargin;
  m_kTipRect.h = m_pkCaptionFont->GetLineHeight() + g_tileMargin;
  // MoveTip centres by the tip's size, so width and height must be set first. A tip 64 by 18 at
  // (400, 300) lands at (368, 271).
  MoveTip(position);
  m_bTipVisible = true;
}

void GeGoodsCaption::MoveTip(const GePoint& position) {
  m_kTipRect.x = position.x - m_kTipRect.w / 2.0f;
  m_kTipRect.y = position.y - m_kTipRect.h / 2.0f - 20.0f;
}

void GeGoodsCaption::HideCaption(uint64_t id) {
  if (id == m_ullTipId || id == UINT64_MAX) m_bTipVisible = false;
}

void GeGoodsCaption::SetLocked(uint64_t id) {
  m_ullLockedId = id;
  ApplyLockedHighlight();
}

// Posts only on a change, with 0 for no label: 0 to 7 sends 2902, 7 to 0 sends 2901, and a change
// between two labels sends both, 2901 first.
void GeGoodsCaption::SetHover(uint64_t id) {
  if (id == m_ullHoverId) return;
  if (m_ullHoverId != 0) PostUIMessage(2901, 0, 0, HighHalf(id), LowHalf(id));
  m_ullHoverId = id;
  if (id != 0) PostUIMessage(2902, 0, 0, HighHalf(id), LowHalf(id));
}

// ---- mouse

void GeGoodsCaption::OnMouseDown(GeMouseArgs& args) {
  GeGoodsCaptionLabel* l = LabelAt(args.kMousePosition);
  if (!l || l->kind != 0) return;
  // Must come before the pressed state is set, or it would wipe it. It changes states only, so the
  // label pointer stays valid.
  ResetStates();
  args.handled = true;
  l->state = kPressed;
  PostUIMessage(1501, 0, 0, HighHalf(l->id), LowHalf(l->id));
}

void GeGoodsCaption::OnMouseMove(GeMouseArgs& args) {
  GeGoodsCaptionLabel* l = LabelAt(args.kMousePosition);
  const bool hit = l && l->kind == 0;
  if (hit) ApplyCursor(1);
  // A lock holds its highlight until the mouse reaches a clickable label. That move only releases
  // the lock; the hover id and its messages wait for the next move.
  if (m_ullLockedId != 0) {
    if (!hit) return;
    ResetStates();
    l->state = kHovered;
    m_ullLockedId = 0;
    args.handled = true;
    return;
  }
  ResetStates();
  if (!l) {
    SetHover(0);
  } else if (hit) {
    l->state = kHovered;
    SetHover(l->id);
    args.handled = true;
  }
}

void GeGoodsCaption::OnMouseUp(GeMouseArgs& args) {
  if (m_ullLockedId == 0 && HitLabel(args.kMousePosition)) ApplyCursor(1);
  // The release is left unhandled even over a label, and the pressed look stays until the states
  // are next reset.
  args.handled = false;
}

// ---- drawing

void GeGoodsCaption::Draw() {
  // The tip is drawn last, over the labels, and also when there are none. Backgrounds are tinted
  // white with the label's alpha, so they fade together with the object's colour.
  if (!m_bVisible) return;
  if (m_iLabelCount > 0 && m_pkCaptionFont) {
    for (int32_t i = 0; i < m_iLabelCount; ++i) {
      const GeGoodsCaptionLabel& l = m_akLabels[size_t(i)];
      if (l.state >= 0 && l.state < kStateCount && m_apkImages[l.state]) {
        m_apkImages[l.state]->Draw(l.rect, kCaptionClip, GeColor{1.0f, 1.0f, 1.0f, l.colourA.a}, GE_ALIGN_STRETCHED,
                                   GE_ALIGN_STRETCHED, 0.0f, GeSize{}, nullptr);
      }
      const GeColor& text = l.state == kHovered ? l.colourC : l.colourB;
      m_pkCaptionFont->DrawText(l.text.c_str(), l.textRect, kCaptionClip, &text, 1, 2, 0, nullptr, nullptr,
                                kCaptionSpacing, 0, 1.0f, nullptr);
    }
  }
  if (m_bTipVisible && m_pkCaptionFont) {
    if (m_apkImages[kHovered]) {
      m_apkImages[kHovered]->Draw(m_kTipRect, kCaptionClip, GeColor{1.0f, 1.0f, 1.0f, 1.0f}, GE_ALIGN_STRETCHED,
                                  GE_ALIGN_STRETCHED, 0.0f, GeSize{}, nullptr);
    }
    m_pkCaptionFont->DrawText(m_kTipText.c_str(), m_kTipRect, kCaptionClip, &m_kTipColour, 1, 1, 0, nullptr, nullptr,
                              kCaptionSpacing, 0, 1.0f, nullptr);
  }
}
