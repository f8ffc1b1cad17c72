/*
 * Shows an animated mood icon whose frames live in a shared table, keyed by mood id. SetMoodId
 * selects the id and sizes the window after the first frame, Update advances m_iFrameIndex with
 * time, and the drawing methods ask CurrentFrame for the image. The table is searched again on
 * each use, so no frame pointer is kept between calls. With selection enabled, hovering adds a
 * highlight; a click posts a message with the mood id either way. The property classes at the end
 * set the id and the selection flag from text.
 */
#include "ui/hypertext/GeUIMood.h"

#include <cstdio>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeWidgetSupport.h"

const GeWindowClass GeUIMood::ms_kClass = {"GeUIMood", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIMood)

namespace {
constexpr int kHighlightRes = 92;
const GeColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

GeUIMood::GeUIMood(const char* name) : GeWindow(name), GeFlake(kMood) {
  m_pkPropertySet = GeUIMoodPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::RootUpdated | GeWindowFlag::AlignPixel;
}

size_t GeUIMood::FrameCount() const {
  auto& table = GetUIMoodTable();
  const auto it = table.find(uint32_t(m_iMoodId));
  // An unknown id counts as 0 frames, which makes Update return at once.
  return it == table.end() ? 0 : it->second.frames.size();
}

GeImage* GeUIMood::CurrentFrame() const {
  auto& table = GetUIMoodTable();
  const auto it = table.find(uint32_t(m_iMoodId));
  // Null for an unknown id or an index past the frames; the drawing methods then draw nothing.
  if (it == table.end() || m_iFrameIndex < 0 || size_t(m_iFrameIndex) >= it->second.frames.size()) return nullptr;
  return it->second.frames[size_t(m_iFrameIndex)].Get();
}

void GeUIMood::SetMoodId(int32_t id) {
  // The new mood starts at its first frame with a full interval ahead.
  m_iFrameIndex = 0;
  m_fElapsed = 0.0f;
  m_iMoodId = id;
  // Ids outside the table have no frames; only ids it can hold are looked up (and loaded).
  if (id >= 0 && id <= kUIMaxMoodCount) GeUILayoutBuilder::GetMoodFramePaths(uint32_t(id));
  char text[16];
  // Id 7 becomes "#007". The longest result, a sign and ten digits behind the '#', fits the
  // buffer.
  std::snprintf(text, sizeof(text), "#%03d", id);
  SetText(text);
  // Has to follow the frame path call above, which loads the frames this lookup expects to find.
  auto& table = GetUIMoodTable();
  const auto it = table.find(uint32_t(id));
  // Without a first frame the window keeps its former size; with one of 24 by 24 and a scale of
  // 1.5 it becomes 36 by 36.
  if (it != table.end() && !it->second.frames.empty() && it->second.frames[0]) {
    GeImage* first = it->second.frames[0].Get();
    const float scale = GeWidgetScreenScale();
    const GeSize size = first->GetSize();
    SetSize(GeSize{size.w * scale, size.h * scale});
  }
}

void GeUIMood::Update(float seconds) {
  const size_t count = FrameCount();
  if (count == 0) return;
  m_fElapsed += seconds;
  if (m_fElapsed < m_fInterval) return;
  // Set to zero and not reduced by the interval, so a call moves on by at most one frame and the
  // surplus time is dropped: 0.25 seconds at an interval of 0.1 is still one step.
  m_fElapsed = 0.0f;
  ++m_iFrameIndex;
  // With four frames, index 3 goes to 4 and back to 0.
  if (m_iFrameIndex < 0 || size_t(m_iFrameIndex) >= count) m_iFrameIndex = 0;
  InvalidateCanvas();
}

void GeUIMood::Draw() {
  if (!m_bVisible) return;
  GeImage* frame = CurrentFrame();
  if (!frame) return;
  const float alpha = m_pkParent ? m_fAlpha * m_pkParent->GetAlpha(true) : m_fAlpha;
  GeColor colour = kWhite;
  colour.a = alpha;
  frame->Draw(m_kScreenRect, m_kClippedScreenRect, colour, 0, 0, 0.0f, GeSize{0.0f, 0.0f}, nullptr);
  if (!m_bHovered) return;
  if (GeCountedPtr<GeImage> mark = GeUIResImage(kHighlightRes)) {
    // The mark reaches 2 units past the icon on each side, so an icon 24 wide gets one of 28,
    // still cut by the icon's own clip rectangle.
    const GeRect grown{m_kScreenRect.x - 2.0f, m_kScreenRect.y - 2.0f, m_kScreenRect.w + 4.0f,
                       m_kScreenRect.h + 4.0f};
    mark->Draw(grown, m_kClippedScreenRect, colour, 0, 0, 0.0f, GeSize{0.0f, 0.0f}, nullptr);
  }
}

bool GeUIMood::IsSelfDrawn() {
  if (!m_bVisible) return true;
  GeImage* frame = CurrentFrame();
  GeCanvas* canvas = GetCanvas();
  if (!frame || !canvas) return true;
  GeColor colour = kWhite;
  colour.a = GetAlpha(true);
  canvas->DrawImage(frame, m_kCanvasRect, m_kClippedCanvasRect, colour, 0, 0, GeSize{0.0f, 0.0f});
  if (m_bHovered) {
    // On a canvas the mark covers just the icon's rectangle and is not enlarged as in Draw.
    if (GeCountedPtr<GeImage> mark = GeUIResImage(kHighlightRes))
      canvas->DrawImage(mark.Get(), m_kCanvasRect, m_kClippedCanvasRect, colour, 0, 0, GeSize{0.0f, 0.0f});
  }
  return true;
}

void GeUIMood::DrawAt(const GePoint& position, const GeRect& clip, float alpha) {
  if (!m_bVisible) return;
  GeImage* frame = CurrentFrame();
  if (!frame) return;
  GeColor colour = kWhite;
  colour.a = alpha;
  frame->Draw(GeRect{position.x, position.y, m_fWidth, m_fHeight}, clip, colour, 0, 0, 0.0f, GeSize{0.0f, 0.0f},
              nullptr);
}

std::string GeUIMood::ToMarkup() { return "<mood|id=" + std::to_string(m_iMoodId) + ">"; }

void GeUIMood::OnMouseEnter(GeMouseArgs& args) {
  if (m_bSelectEnable) m_bHovered = true;
  GeWindow::OnMouseEnter(args);
}

void GeUIMood::OnMouseLeave(GeMouseArgs& args) {
  if (m_bSelectEnable) m_bHovered = false;
  GeWindow::OnMouseLeave(args);
}

void GeUIMood::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // Letting go outside the icon posts nothing, but the base handler still runs.
  if (HasFlag(GeWindowFlag::Pressed) && m_kScreenRect.GetPointInRect(args.kMousePosition)) {
    if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
      module->PostUIMessage(2002, m_uiHandle, m_uiMessageTarget, uint32_t(m_iMoodId), 0, 0, GetFormHandle());
    // Posting can end the window's life, and the base handler must not run on a destroyed one.
    if (!IsStillRegistered(this, self)) return;
  }
  GeWindow::OnMouseUp(args);
}

// ---- properties

class GeUIMoodIdProperty final : public GeProperty {
public:
  GeUIMoodIdProperty() : GeProperty("MoodId") {}
  void Set(GeWindow* w, const char* t) override {
    int v = 0;
    // Null or unreadable text selects mood 0, while "12abc" is read as 12.
    if (!t || std::sscanf(t, " %d", &v) != 1) v = 0;
    if (auto* m = dynamic_cast<GeUIMood*>(w)) m->SetMoodId(v);
  }
  std::string Get(GeWindow* w) override {
    auto* m = dynamic_cast<GeUIMood*>(w);
    return m ? std::to_string(m->GetMoodId()) : std::string();
  }
};

class GeUIMoodSelectEnableProperty final : public GeProperty {
public:
  GeUIMoodSelectEnableProperty() : GeProperty("SelectEnable") {}
  void Set(GeWindow* w, const char* t) override {
    const std::string s = t ? t : "";
    // Just these two spellings switch selection on; "TRUE" or "1" switches it off.
    if (auto* m = dynamic_cast<GeUIMood*>(w)) m->SetSelectEnable(s == "True" || s == "true");
  }
  std::string Get(GeWindow* w) override {
    auto* m = dynamic_cast<GeUIMood*>(w);
    return m ? (m->GetSelectEnable() ? "true" : "false") : std::string();
  }
};

GeUIMoodPropertySet* GeUIMoodPropertySet::Instance() {
  // Built on first use and shared by the mood windows, whose constructor takes this pointer.
  static GeUIMoodPropertySet set;
  return &set;
}

GeUIMoodPropertySet::GeUIMoodPropertySet() {
  Add(new GeUIMoodIdProperty());
  Add(new GeUIMoodSelectEnableProperty());
}
